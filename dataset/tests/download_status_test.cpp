// The download's own errors: what the callback reports when its binding
// stops, and what the data set makes of it.
#include <gtest/gtest.h>

#include "answer_fixtures.h"
#include "dataset/download_status.h"

using namespace folio;
using namespace folio::dataset;
using Lines = std::vector<std::string>;

namespace {

constexpr HRESULT kNotFound = static_cast<HRESULT>(0x800C0005);  // INET_E_RESOURCE_NOT_FOUND

TEST(DownloadStatus, MapsTheStatusRoutinesCodes) {
  DownloadError e = MapDownloadStatus(3, u"http://elsewhere/");
  EXPECT_EQ(e.code, 50075);
  EXPECT_EQ(e.detail, u"http://elsewhere/");
  e = MapDownloadStatus(E_ABORT, u"timeout after 120 s");
  EXPECT_EQ(e.code, 50073);
  EXPECT_EQ(e.detail, u"");
  e = MapDownloadStatus(kNotFound, u"404 Not Found");
  EXPECT_EQ(e.code, 50017);
  EXPECT_EQ(e.detail, u"404 Not Found");
}

TEST(DownloadStatus, AFailedBindingReachesTheStatusRoutine) {
  BindingStop s = OnBindingStopped(kNotFound, u"404 Not Found", false, true);
  EXPECT_EQ(s.report, BindingStop::kStatus);
  EXPECT_EQ(s.code, kNotFound);
  EXPECT_EQ(s.text, u"404 Not Found");
  s = OnBindingStopped(kNotFound, nullptr, false, true);
  EXPECT_EQ(s.text, u"0x800C0005");
  s = OnBindingStopped(E_ABORT, nullptr, true, true);
  EXPECT_EQ(s.report, BindingStop::kStatus);
  EXPECT_EQ(s.text, u"TimeOut");
  // The owner's own abort and a binding that succeeded end the data.
  EXPECT_EQ(OnBindingStopped(E_ABORT, u"aborted", false, true).report, BindingStop::kEndOfData);
  EXPECT_EQ(OnBindingStopped(S_OK, nullptr, false, true).report, BindingStop::kEndOfData);
  EXPECT_EQ(OnBindingStopped(S_OK, nullptr, false, false).report, BindingStop::kNothing);
}

TEST(DownloadStatus, TheLoadFailsWithTheError) {
  CPaxelRecord store;
  BufferContext context;
  AnswerLoader loader(store, context);
  loader.BeginLoad(false);
  const BindingStop stop = OnBindingStopped(kNotFound, u"404 Not Found", false, true);
  EXPECT_EQ(Describe(loader.DownloadStatus(stop.code, stop.text)),
            (Lines{"Status 2", "ReleaseDownload", "ReportError 50017 404 Not Found", "sinks OnLoadCompleted 0",
                   "page OnLoadError"}));
  EXPECT_EQ(loader.LastLoadResult(), E_FAIL);
  EXPECT_FALSE(loader.Loading());
  // The released download's final call, should it still come, changes nothing.
  EXPECT_TRUE(loader.ReceiveEnd().events.empty());
  EXPECT_TRUE(loader.DownloadStatus(3, u"x").empty());
}

}  // namespace
