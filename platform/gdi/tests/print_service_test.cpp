// The print service's queues as the platform's printers, against a private
// CUPS scheduler whose queues print to a listener of the test; and the
// failures a job can meet: a stopped queue, a service that never answers,
// a full disk under a folder printer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/print.h"
#include "gdi/print_dialog.h"
#include "gdi/printers.h"
#include "gdi/settings.h"
#include "print_server.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace {

using folio::gdi::testing::JobListener;
using folio::gdi::testing::PdfDocuments;
using folio::gdi::testing::PrintServer;

std::string U8(const std::u16string& text) { return folio::core::Utf16ToUtf8(text); }

// How many times `needle` occurs in `haystack`.
size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The pages and the page size pdfinfo reads in one PDF document.
std::string PdfInfo(const std::string& pdf) {
  const auto path = std::filesystem::path(::testing::TempDir()) / ("job_" + std::to_string(::getpid()) + ".pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  std::string text;
  if (FILE* pipe = ::popen(("pdfinfo '" + path.string() + "' 2>&1 | grep -E '^(Pages|Page size)' | tr -s ' '").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  return text;
}

// One scheduler for the suite: two queues, "Office" (the default, A5 paper)
// and "Labels", each printing to a listener of its own.
class PrintServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new PrintServer();
    office = new JobListener();
    labels = new JobListener();
    if (!server->running()) return;
    ready = server->AddQueue("Office", office->device(), "iso_a5_148x210mm", "Office printer", "Room 2") &&
            server->AddQueue("Labels", labels->device()) && server->SetDefault("Office");
  }
  static void TearDownTestSuite() {
    delete labels;
    delete office;
    delete server;
  }
  void SetUp() override {
    if (!server->running()) GTEST_SKIP() << server->problem();
    ASSERT_TRUE(ready) << server->Log();
    service = std::make_unique<folio::gdi::testing::ServerSetting>(server->socket());
  }
  void TearDown() override { service.reset(); }
  std::unique_ptr<folio::gdi::testing::ServerSetting> service;

  // A job of `pages` pages on the printer, with the DEVMODE given.
  static int PrintPages(const char16_t* printer, const DEVMODEW* mode, const char16_t* title, int pages, HDC* kept = nullptr) {
    HDC dc = CreateDCW(nullptr, printer, nullptr, mode);
    if (!dc) return -100;
    DOCINFOW info{sizeof(DOCINFOW), title, nullptr, nullptr, 0};
    int result = StartDocW(dc, &info);
    for (int i = 0; i < pages && result > 0; ++i) {
      result = StartPage(dc);
      if (result > 0) {
        TextOutW(dc, 100, 100, u"Page", 4);
        result = EndPage(dc);
      }
    }
    if (result > 0) result = EndDoc(dc);
    if (kept)
      *kept = dc;
    else
      DeleteDC(dc);
    return result;
  }

  static PrintServer* server;
  static JobListener* office;
  static JobListener* labels;
  static bool ready;
};
PrintServer* PrintServiceTest::server = nullptr;
JobListener* PrintServiceTest::office = nullptr;
JobListener* PrintServiceTest::labels = nullptr;
bool PrintServiceTest::ready = false;

// The queues are printers beside the folder printer, the service's default
// is the default printer, and what each offers is the service's.
TEST_F(PrintServiceTest, TheQueuesArePrintersWithWhatTheServiceSaysOfThem) {
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
  ASSERT_GT(needed, 0u);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count));
  const auto* infos = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  std::vector<std::string> listed;
  for (DWORD i = 0; i < count; ++i) {
    const auto& p = infos[i];
    listed.push_back(U8(p.pPrinterName) + ((p.Attributes & PRINTER_ATTRIBUTE_DEFAULT) ? " (default)" : "") + " [" +
                     U8(p.pPortName) + "|" + U8(p.pComment) + "|" + U8(p.pLocation) + "]");
    ASSERT_NE(p.pDevMode, nullptr);
  }
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].rfind("Folio PDF [", 0), 0u) << listed[0];
  EXPECT_EQ(listed[1], "Labels [CUPS:Labels||]");
  EXPECT_EQ(listed[2], "Office (default) [CUPS:Office|Office printer|Room 2]");
  EXPECT_EQ(infos[2].pDevMode->dmPaperSize, DMPAPER_A5);

  WCHAR name[64] = {};
  DWORD size = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(U8(name), "Office");

  // The papers, the copies, collation and both sides.
  const int papers = DeviceCapabilitiesW(u"Office", nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(papers, 3);
  std::vector<WORD> codes(papers);
  std::vector<WCHAR> names(papers * kPaperNameLength);
  std::vector<POINT> sizes(papers);
  DeviceCapabilitiesW(u"Office", nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
  DeviceCapabilitiesW(u"Office", nullptr, DC_PAPERNAMES, names.data(), nullptr);
  DeviceCapabilitiesW(u"Office", nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
  std::vector<std::string> offered;
  for (int i = 0; i < papers; ++i)
    offered.push_back(std::to_string(codes[i]) + " " + U8(names.data() + i * kPaperNameLength) + " " +
                      std::to_string(sizes[i].x) + "x" + std::to_string(sizes[i].y));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"1 Letter 2159x2794", "11 A5 1482x2099", "9 A4 2099x2970"}));
  EXPECT_EQ(DeviceCapabilitiesW(u"Office", nullptr, DC_COPIES, nullptr, nullptr), 9999);
  EXPECT_EQ(DeviceCapabilitiesW(u"Office", nullptr, DC_COLLATE, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesW(u"Office", nullptr, DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesW(u"Folio PDF", nullptr, DC_COPIES, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesW(u"Nowhere", nullptr, DC_COPIES, nullptr, nullptr), -1);

  // The print dialog lists them.
  std::vector<std::string> choices;
  auto responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
  folio::win::SetResponder(responder);
  responder->Push([&](const folio::win::Question& q) {
    HWND list = GetDlgItem(q.dialog, folio::gdi::kPrintDlgPrinter);
    const int n = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR item[64] = {};
      SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      choices.push_back(U8(item));
    }
    return static_cast<int>(IDCANCEL);
  });
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  EXPECT_FALSE(PrintDlgW(&dialog));
  folio::win::SetResponder(nullptr);
  EXPECT_EQ(choices, (std::vector<std::string>{"Folio PDF", "Labels", "Office"}));
}

// The paper and its unprintable edges are the queue's: its default paper,
// or the one the DEVMODE asks for.
TEST_F(PrintServiceTest, PaperAndEdgesFollowTheQueue) {
  HDC dc = CreateDCW(nullptr, u"Office", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  auto mm = [](int pixels) { return (pixels * 254 + 300) / 600; };  // 0.1 mm at 600 dpi
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALWIDTH)), 1482);
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALHEIGHT)), 2099);
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALOFFSETX)), 100);
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALOFFSETY)), 100);
  EXPECT_EQ(mm(GetDeviceCaps(dc, VERTRES)), 2099 - 100 - 50);
  DeleteDC(dc);

  DEVMODEW a4{};
  a4.dmSize = sizeof a4;
  a4.dmFields = DM_PAPERSIZE;
  a4.dmPaperSize = DMPAPER_A4;
  dc = CreateDCW(nullptr, u"Office", nullptr, &a4);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALWIDTH)), 2099);
  EXPECT_EQ(mm(GetDeviceCaps(dc, PHYSICALOFFSETX)), 50);
  EXPECT_EQ(mm(GetDeviceCaps(dc, HORZRES)), 2099 - 50 - 99);
  DeleteDC(dc);
}

// A job is one PDF document sent as one job: its pages once, the copies
// and collation as the job's options (the printer repeats the document),
// its title plain text that asks nothing of the service.
TEST_F(PrintServiceTest, AJobIsOnePdfWithTheCopiesAsOptions) {
  const size_t before = office->Jobs().size();
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_COPIES | DM_COLLATE;
  mode.dmCopies = 2;
  mode.dmCollate = DMCOLLATE_TRUE;
  ASSERT_GT(PrintPages(u"Office", &mode, u"Order 1001\ncopies=7 job-hold-until=indefinite", 3), 0);
  const auto jobs = office->WaitForJobs(before + 1);
  ASSERT_EQ(jobs.size(), before + 1) << server->Log();
  const auto documents = PdfDocuments(jobs.back());
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], documents[1]);
  const std::string info = PdfInfo(documents[0]);
  EXPECT_NE(info.find("Pages: 3"), std::string::npos) << info;
  EXPECT_NE(info.find("x 594.992 pts (A5)"), std::string::npos) << info;  // the queue's A5

  // Without a DEVMODE's copies: one document.
  ASSERT_GT(PrintPages(u"Labels", nullptr, u"Labels", 1), 0);
  const auto labelJobs = labels->WaitForJobs(1);
  ASSERT_EQ(labelJobs.size(), 1u);
  EXPECT_EQ(PdfDocuments(labelJobs[0]).size(), 1u);
}

// A stopped queue takes no job: EndDoc fails with its reason, and nothing
// reaches the printer.
TEST_F(PrintServiceTest, AStoppedQueueRefusesTheJobWithItsReason) {
  ASSERT_TRUE(server->Stop("Labels", "Paper jam in tray 2"));
  const size_t before = labels->Jobs().size();
  HDC dc = nullptr;
  EXPECT_EQ(PrintPages(u"Labels", nullptr, u"Labels", 1, &dc), SP_ERROR);
  EXPECT_EQ(U8(folio::gdi::PrintJobFailure(dc)), "The printer \"Labels\" is stopped: Paper jam in tray 2");
  DeleteDC(dc);
  ASSERT_TRUE(server->Start("Labels"));
  // The next job goes through, and it is the only one the printer gets.
  ASSERT_GT(PrintPages(u"Labels", nullptr, u"Labels", 1), 0);
  EXPECT_EQ(labels->WaitForJobs(before + 1).size(), before + 1);
}

// A service that takes the connection and never answers: after the answer
// time on the clock (a virtual one here, moved by the test once the
// request arrived), the printers are the folder printers, said once, and
// the service is not asked again.
TEST(PrintServiceTimeout, AServiceThatDoesNotAnswerLeavesTheFolderPrinters) {
  const std::string path = "/tmp/folio-mute-" + std::to_string(::getpid()) + ".sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ::unlink(path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scoped(clock);
  auto service = std::make_unique<folio::gdi::testing::ServerSetting>(path);
  int client = -1;
  std::thread mute([&] {
    pollfd wait{listener, POLLIN, 0};
    if (::poll(&wait, 1, 60000) <= 0) return;
    client = ::accept(listener, nullptr, nullptr);
    char request[256];
    pollfd in{client, POLLIN, 0};
    if (::poll(&in, 1, 60000) > 0 && ::read(client, request, sizeof request) > 0)
      clock->Advance(std::chrono::seconds(6));
  });
  ::testing::internal::CaptureStderr();
  auto printer = folio::gdi::GetPrinterSettings(u"");
  mute.join();
  // Asked again: the answer is at once, and nothing more is said.
  auto again = folio::gdi::GetPrinterSettings(u"");
  const auto names = folio::gdi::PrinterNames();
  const std::string said = ::testing::internal::GetCapturedStderr();
  service.reset();
  if (client >= 0) ::close(client);
  ::close(listener);
  ::unlink(path.c_str());
  ASSERT_TRUE(printer);
  EXPECT_EQ(U8(printer->name), "Folio PDF");
  ASSERT_TRUE(again);
  EXPECT_EQ(U8(again->name), "Folio PDF");
  EXPECT_EQ(names, std::vector<std::u16string>{u"Folio PDF"});
  EXPECT_EQ(Count(said, "did not answer within 5 seconds"), 1u) << said;
}

// A folder printer whose disk is full: the job fails with the system's
// reason and leaves no file (the job's file is /dev/full, which takes no
// byte).
TEST(FolderPrinterFailures, AFullDiskFailsTheJobAndLeavesNoFile) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("full_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto target = dir / "order.pdf";
  std::filesystem::create_symlink("/dev/full", dir / "order.pdf.part");
  HDC dc = CreateDCW(nullptr, u"Folio PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const std::u16string output = folio::core::Utf8ToUtf16(target.string());
  DOCINFOW info{sizeof(DOCINFOW), u"order", output.c_str(), nullptr, 0};
  int result = StartDocW(dc, &info);
  if (result > 0) result = StartPage(dc);
  if (result > 0) {
    TextOutW(dc, 100, 100, u"Order", 5);
    result = EndPage(dc);
  }
  if (result > 0) result = EndDoc(dc);
  EXPECT_LT(result, 0);
  EXPECT_NE(U8(folio::gdi::PrintJobFailure(dc)).find("No space left on device"), std::string::npos)
      << U8(folio::gdi::PrintJobFailure(dc));
  DeleteDC(dc);
  EXPECT_FALSE(std::filesystem::exists(target));
  std::filesystem::remove_all(dir);
}

}  // namespace
