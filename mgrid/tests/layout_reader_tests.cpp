// The column layout language: cleaning, the reader's records for a layout
// that uses every element and attribute, and the edge cases of reading.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_dataset.h"
#include "layout_dump.h"
#include "layout_test_host.h"
#include "mgrid/layout/layout_reader.h"

namespace folio::mgrid::testing {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(MGRID_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::u16string U(const std::string& s) { return core::Utf8ToUtf16(s); }

// The columns of a text as dumps, or "FAIL" and the count read before it.
std::string Read(LayoutTestHost& host, const std::string& text, std::vector<CMColumn>* out = nullptr) {
  std::vector<CMColumn> columns;
  const bool ok = ReadColumnLayout(host, U(text).c_str(), columns);
  std::string dump = ok ? "" : "FAIL after " + std::to_string(columns.size()) + "\n";
  LayoutDumper dumper(&host.sources);
  for (size_t i = 0; i < columns.size(); ++i) dump += "[" + std::to_string(i) + "]\n" + dumper.Column(columns[i]);
  if (out) *out = std::move(columns);
  return dump;
}

TEST(ColumnLayout, FixtureUsingEveryElementDumpsAsExpected) {
  LayoutTestHost host;
  auto codes = com::Make<common::testing::FakeDataSet>();
  host.dataSets[u"codes"] = com::ComPtr<IDataSet>(codes.get());
  std::string dump = Read(host, ReadFixture("full_layout.xml"));
  dump += LayoutDumper().Tree(host.tree);
  const std::string expected = ReadFixture("full_layout.dump");
  if (dump != expected) std::ofstream(::testing::TempDir() + "full_layout.dump") << dump;
  EXPECT_EQ(dump, expected) << "actual dump written to " << ::testing::TempDir() << "full_layout.dump";
  EXPECT_EQ(host.downloads, std::vector<std::u16string>{u"http://pictures/head.png"});
  EXPECT_EQ(host.compileFailures, 0);
}

}  // namespace
}  // namespace folio::mgrid::testing
