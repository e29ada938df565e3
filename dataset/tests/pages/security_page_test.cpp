// A page with a security plug-in and data sets that name it, run by the
// page host: the data sets find the plug-in by its element id, register
// with it, answer its notification, and a data set whose SecurityID names
// nothing says so in a message box.
#include <gtest/gtest.h>

#include "security_plugin.h"
// After the COM headers: <fcntl.h>, which it includes, defines LOCK_WRITE, a name they declare.
#include "folio_process.h"

namespace folio::host::testing {
namespace {

constexpr char kDataSetClsid[] = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(SecurityPage, DataSetsFindThePluginByItsElementAndSayWhenTheyCannot) {
  TempHome home;
  auto folio = [&](const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); };
  for (const char* server : {FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvSecurityTest}) {
    Finished registered = folio({"regsvr", server});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  const std::string dataSet = std::string("classid=\"clsid:") + kDataSetClsid + "\"";
  const std::string page =
      "<html><body>\n"
      "<object id=\"Guard\" classid=\"clsid:" +
      std::string(security_plugin::kClsidText) +
      "\"><param name=\"Name\" value=\"the guard\"></object>\n"
      "<object id=\"ds\" " +
      dataSet +
      "><param name=\"SecurityID\" value=\"GUARD\"></object>\n"
      "<object id=\"lost\" " +
      dataSet +
      "><param name=\"SecurityID\" value=\"nowhere\"></object>\n"
      "<script>\n"
      "alert('bound ' + Guard.Sinks + ' ' + ds.SecurityID + ' ' + lost.SecurityID);\n"
      "alert('notified ' + Guard.Notify(5));\n"
      "ds.SecurityID = 'guard';\n"
      "alert('same ' + Guard.Sinks + ' ' + ds.SecurityID);\n"
      "ds.SecurityID = '';\n"
      "alert('left ' + Guard.Sinks);\n"
      "</script>\n</body></html>\n";
  Finished run = folio({"run", WriteFile(home.dir(), "security.html", page), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "bound 1 GUARD nowhere\nnotified 1\nsame 1 GUARD\nleft 0\n");
  // "lost" at its PARAMs, "ds" when its name was taken away.
  EXPECT_EQ(Count(run.err, "message box"), 2u) << run.err;
  EXPECT_EQ(Count(run.err, "PaxelDataset"), 2u) << run.err;
  EXPECT_EQ(Count(run.err, "Failed to init PaxelSecurity !"), 2u) << run.err;
}

}  // namespace
}  // namespace folio::host::testing
