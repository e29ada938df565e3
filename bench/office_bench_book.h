// What the spreadsheet benchmarks share: a folder of their own for the
// books they write, and the sheet they read: `rows` x 10 cells of texts
// (Korean and Japanese among them), whole and fractional numbers and dates,
// written as .xlsx by libxlsxwriter; `amounts`, when given, formats the
// third column.
#pragma once

#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>

// A folder of the benchmark's own under /tmp, made on first use and
// removed at the end.
inline const std::string& BenchFolder() {
  static const struct Temporary {
    Temporary() {
      char pattern[] = "/tmp/office_bench_XXXXXX";
      if (const char* made = ::mkdtemp(pattern)) path = made;
    }
    ~Temporary() {
      if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
  } folder;
  return folder.path;
}

inline void WriteBenchSheet(const std::string& path, int rows, const char* amounts = nullptr) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
  lxw_format* day = workbook_add_format(book);
  format_set_num_format(day, "yyyy-mm-dd");
  lxw_format* amount = nullptr;
  if (amounts) {
    amount = workbook_add_format(book);
    format_set_num_format(amount, amounts);
  }
  char text[64];
  for (int r = 0; r < rows; ++r) {
    std::snprintf(text, sizeof text, "code %d", r % 1000);
    worksheet_write_string(sheet, r, 0, text, nullptr);
    worksheet_write_number(sheet, r, 1, r, nullptr);
    worksheet_write_number(sheet, r, 2, r * 1.25, amount);
    worksheet_write_number(sheet, r, 3, 36526 + r % 9000, day);
    std::snprintf(text, sizeof text, "이름 %d", r % 500);
    worksheet_write_string(sheet, r, 4, text, nullptr);
    worksheet_write_number(sheet, r, 5, r % 97, nullptr);
    worksheet_write_number(sheet, r, 6, -r / 8.0, nullptr);
    std::snprintf(text, sizeof text, "memo of row %d", r);
    worksheet_write_string(sheet, r, 7, text, nullptr);
    worksheet_write_number(sheet, r, 8, r * 1000.0, nullptr);
    std::snprintf(text, sizeof text, "東京 %d", r % 50);
    worksheet_write_string(sheet, r, 9, text, nullptr);
  }
  workbook_close(book);
}
