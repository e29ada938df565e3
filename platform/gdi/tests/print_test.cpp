// Printer DCs writing PDF jobs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../../com/tests/test_support.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "test_canvas.h"

namespace fs = std::filesystem;
using folio::gdi::PrinterSettings;

namespace {

std::string Run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

std::string PdfInfo(const fs::path& file, const std::string& field) {
  std::string info = Run("pdfinfo '" + file.string() + "' 2>&1");
  size_t at = info.find(field + ":");
  if (at == std::string::npos) return "missing: " + info;
  size_t end = info.find('\n', at);
  std::string value = info.substr(at + field.size() + 1, end - at - field.size() - 1);
  return value.substr(value.find_first_not_of(' '));
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::path(::testing::TempDir()) / ("folio_print_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::path folder = m_folder;
    folio::gdi::SetPrinterSettingsSource([folder](std::u16string_view name) -> std::optional<PrinterSettings> {
      if (!name.empty() && name != u"Office" && name != u"Folio PDF") return std::nullopt;
      PrinterSettings s;
      s.name = name.empty() ? u"Office" : std::u16string(name);
      s.outputFolder = folder.string();
      return s;
    });
  }
  void TearDown() override {
    folio::gdi::SetPrinterSettingsSource(nullptr);
    fs::remove_all(m_folder);
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    if (fs::exists(m_folder))
      for (const auto& e : fs::directory_iterator(m_folder)) out.push_back(e.path());
    return out;
  }
  fs::path m_folder;
};

void DrawPage(HDC dc, const char16_t* text) {
  SetMapMode(dc, MM_LOMETRIC);
  Rectangle(dc, 100, -100, 1000, -500);
  HFONT font = folio::gdi::testing::TestFont(-50);
  HGDIOBJ old = SelectObject(dc, font);
  TextOutW(dc, 120, -120, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST_F(Printing, PrinterDcReportsPaperAndMargins) {
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);   // 210 mm at 600 dpi
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);  // 297 mm
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 99);   // 4.2 mm
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4762);
  // The offsets in 0.1 mm, as the report computes them.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX) * 254 / GetDeviceCaps(dc, LOGPIXELSX), 41);
  DeleteDC(dc);
  EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
}

TEST_F(Printing, TwoPageJobWritesTwoPagePdf) {
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  DOCINFOW info{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &info), 0);
  for (const char16_t* text : {u"Page one", u"\uD398\uC774\uC9C0 2"}) {
    EXPECT_GT(StartPage(dc), 0);
    DrawPage(dc, text);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_FALSE(fs::exists(m_folder / "Report.pdf"));  // not before the job ends
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  fs::path file = m_folder / "Report.pdf";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(PdfInfo(file, "Pages"), "2");
  EXPECT_EQ(PdfInfo(file, "Page size").substr(0, 22), "595.276 x 841.89 pts (");
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(Printing, LandscapeFromTheDevModeAndNumberedFileNames) {
  for (int job = 0; job < 2; ++job) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPaperSize = DMPAPER_A4;
    HDC dc = CreateDCW(nullptr, u"Office", nullptr, &mode);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 7016);
    DOCINFOW info{sizeof(DOCINFOW), u"Wide", nullptr, nullptr, 0};
    StartDocW(dc, &info);
    StartPage(dc);
    DrawPage(dc, u"Landscape");
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
  }
  EXPECT_EQ(PdfInfo(m_folder / "Wide.pdf", "Page size").substr(0, 22), "841.89 x 595.276 pts (");
  EXPECT_TRUE(fs::exists(m_folder / "Wide (2).pdf"));
}

TEST_F(Printing, AbortedJobsLeaveNoFile) {
  DOCINFOW info{sizeof(DOCINFOW), u"Cancelled", nullptr, nullptr, 0};
  // AbortDoc part way.
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  StartDocW(dc, &info);
  StartPage(dc);
  DrawPage(dc, u"one");
  EndPage(dc);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_LT(EndDoc(dc), 0);
  DeleteDC(dc);
  // A DC deleted in the middle of a job.
  dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  StartDocW(dc, &info);
  StartPage(dc);
  DeleteDC(dc);
  // An abort procedure that answers FALSE at the end of the first page.
  static int calls;
  calls = 0;
  dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 3; });
  EXPECT_GT(StartDocW(dc, &info), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_LT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(Files().empty());
}

TEST_F(Printing, DocumentNamesCannotLeaveTheOutputFolder) {
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  DOCINFOW info{sizeof(DOCINFOW), u"../../etc/report:1", nullptr, nullptr, 0};
  StartDocW(dc, &info);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  auto files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string(), "_.._etc_report_1.pdf");
}

TEST_F(Printing, SpoolerAnswersForTheConfiguredPrinters) {
  WCHAR name[64];
  DWORD size = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Office");
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEW)));
  DEVMODEW in{}, out{};
  in.dmFields = DM_ORIENTATION;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  WCHAR missing[] = u"Missing";
  EXPECT_FALSE(OpenPrinterW(missing, &printer, nullptr));
}

}  // namespace

// Printers as the registry configures them: named printers with their
// paper, margins and resolution, the default one, values out of range
// taken at their defaults, and the built-in printer always there.
TEST(PrinterRegistry, NamedAndDefaultPrintersComeFromTheRegistry) {
  folio::com::testing::TempHome home;
  using folio::com::RegSetDword;
  using folio::com::RegSetString;
  const std::u16string key = std::u16string(folio::gdi::kPrintersKey) + u"\\Label Printer";
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"PaperWidth", 1000), ERROR_SUCCESS);   // 100 x 50 mm
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"PaperHeight", 500), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"MarginLeft", 100), ERROR_SUCCESS);    // 10 mm
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"MarginTop", 0), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"MarginRight", 600), ERROR_SUCCESS);   // more than half: default
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, key, u"Resolution", 254), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, key, u"Output", folio::core::Utf8ToUtf16(home.dir() + "/labels")),
            ERROR_SUCCESS);

  // No default named yet: the built-in printer.
  WCHAR name[64];
  DWORD size = std::size(name);
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), folio::gdi::kDefaultPrinterName);
  auto builtIn = folio::gdi::GetPrinterSettings(u"");
  ASSERT_TRUE(builtIn);
  EXPECT_EQ(builtIn->outputFolder, home.dir() + "/printed");

  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, folio::gdi::kPrintersKey, u"Default", u"label printer"), ERROR_SUCCESS);
  size = std::size(name);
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Label Printer");  // as configured

  HDC dc = CreateDCW(u"WINSPOOL", name, nullptr, nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 254);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1000);  // 100 mm at 10 dots per mm
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 500);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 100);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1000 - 100 - 42);  // the right margin at its default
  DOCINFOW info{sizeof(DOCINFOW), u"Labels", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(fs::exists(fs::path(home.dir()) / "labels" / "Labels.pdf"));

  // The built-in printer is still there by name; others are not.
  HDC builtInDc = CreateDCW(nullptr, u"Folio PDF", nullptr, nullptr);
  EXPECT_TRUE(builtInDc);
  DeleteDC(builtInDc);
  EXPECT_FALSE(folio::gdi::GetPrinterSettings(u"Nobody"));
}
