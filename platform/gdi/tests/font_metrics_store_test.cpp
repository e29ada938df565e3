// The font metrics kept between runs: found again by the next run while
// what they came from is unchanged, and forgotten when it changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "font_metrics_store.h"

namespace folio::gdi {
namespace {

namespace fs = std::filesystem;

class FontMetricsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("folio-font-metrics-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "fonts");
    Touch("fonts.conf", "<fontconfig/>");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  void Touch(const std::string& name, const std::string& text) {
    std::ofstream(m_dir / name, std::ios::binary) << text;
  }
  std::string File() const { return (m_dir / "cache" / "font-metrics").string(); }

  // A store as a run makes it, its sources read only when it writes.
  FontMetricsStore Store(const std::string& context = "fontconfig 1;") {
    const std::vector<std::string> paths{(m_dir / "fonts.conf").string(), (m_dir / "fonts").string(),
                                         (m_dir / "user.conf").string()};
    return FontMetricsStore(File(), context, [paths, this] {
      ++m_sourcesAsked;
      FontMetricsStore::Sources sources;
      for (const std::string& path : paths) sources.emplace_back(path, FontMetricsStore::StateOf(path));
      return sources;
    });
  }

  fs::path m_dir;
  int m_sourcesAsked = 0;
};

const StoredMetrics kSerif16{16, 15, 4, 19, 3, 0, 7, 15};
const StoredMetrics kSans12{12, 11, 3, 14, 2, 1, 6, 13};

TEST_F(FontMetricsStoreTest, TheNextRunFindsWhatThisOneKept) {
  // Keys hold any text a page may give as a face.
  const std::string odd = "Odd%Face\n400\r\t-\nko\ncell 20";
  {
    FontMetricsStore first = Store();
    EXPECT_FALSE(first.Find("Liberation Serif\nem 16"));
    first.Keep("Liberation Serif\nem 16", kSerif16);
    first.Keep(odd, kSans12);
    EXPECT_EQ(first.Find(odd), kSans12);
  }
  FontMetricsStore next = Store();
  EXPECT_EQ(next.Find("Liberation Serif\nem 16"), kSerif16);
  EXPECT_EQ(next.Find(odd), kSans12);
  EXPECT_FALSE(next.Find("Liberation Serif\nem 17"));
  // A third font joins the two kept, under the sources already known.
  next.Keep("DejaVu Sans\nem 12", kSans12);
  EXPECT_EQ(m_sourcesAsked, 1);
  FontMetricsStore third = Store();
  EXPECT_EQ(third.Find("Liberation Serif\nem 16"), kSerif16);
  EXPECT_EQ(third.Find("DejaVu Sans\nem 12"), kSans12);
}

TEST_F(FontMetricsStoreTest, AChangedSourceOrContextForgetsEveryMetric) {
  struct Case {
    const char* change;
    std::function<void()> make;
    std::string context = "fontconfig 1;";
  };
  const Case cases[] = {
      {"a configuration file edited", [this] { Touch("fonts.conf", "<fontconfig><dir/>"); }},
      {"a font installed", [this] { Touch("fonts/new.ttf", "font"); }},
      {"a missing file appearing", [this] { Touch("user.conf", "<fontconfig/>"); }},
      {"a configuration folder removed", [this] { fs::remove_all(m_dir / "fonts"); }},
      {"another version", [] {}, "fontconfig 2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    SetUp();
    Store().Keep("Liberation Serif\nem 16", kSerif16);
    ASSERT_EQ(Store().Find("Liberation Serif\nem 16"), kSerif16);
    c.make();
    FontMetricsStore after = Store(c.context);
    EXPECT_FALSE(after.Find("Liberation Serif\nem 16"));
    // Metrics computed again are kept under the sources as they are now.
    after.Keep("DejaVu Sans\nem 12", kSans12);
    FontMetricsStore next = Store(c.context);
    EXPECT_EQ(next.Find("DejaVu Sans\nem 12"), kSans12);
    EXPECT_FALSE(next.Find("Liberation Serif\nem 16"));
  }
}

TEST_F(FontMetricsStoreTest, ADamagedOrSourcelessFileIsNoStore) {
  const std::string lines[] = {
      "",
      "folio-font-metrics 0\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nmetrics 16 15 4 19 3 0 7 15 Liberation Serif\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nsource missing " + (m_dir / "user.conf").string() +
          "\nmetrics 16 15 4 Liberation Serif\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nsource missing " + (m_dir / "user.conf").string() +
          "\nmetrics 16 15 4 19 3 0 7 15 Bad%G1\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nsource missing " + (m_dir / "user.conf").string() +
          "\nwhat 1\nmetrics 16 15 4 19 3 0 7 15 Liberation Serif\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nsource missing " + (m_dir / "user.conf").string() +
          "\nmetrics 16 15 4 99999999 3 0 7 15 Liberation Serif\n",
      "folio-font-metrics 1\ncontext fontconfig 1;\nsource missing " + (m_dir / "user.conf").string() +
          "\nmetrics 0 15 4 19 3 0 7 15 Liberation Serif\n",
  };
  for (const std::string& text : lines) {
    SCOPED_TRACE(text);
    fs::create_directories(m_dir / "cache");
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    FontMetricsStore store = Store();
    EXPECT_FALSE(store.Find("Liberation Serif"));
    // Written anew, whole.
    store.Keep("Liberation Serif", kSerif16);
    EXPECT_EQ(Store().Find("Liberation Serif"), kSerif16);
  }
}

TEST_F(FontMetricsStoreTest, ManyFontsStartTheFileAgain) {
  // Read at every start, the file stays small: past its bound it holds the
  // newest font only.
  FontMetricsStore store = Store();
  for (int size = 1; size <= 256; ++size) store.Keep("DejaVu Sans\nem " + std::to_string(size), kSans12);
  EXPECT_EQ(Store().Find("DejaVu Sans\nem 256"), kSans12);
  EXPECT_EQ(Store().Find("DejaVu Sans\nem 1"), kSans12);
  store.Keep("DejaVu Sans\nem 257", kSerif16);
  FontMetricsStore next = Store();
  EXPECT_EQ(next.Find("DejaVu Sans\nem 257"), kSerif16);
  EXPECT_FALSE(next.Find("DejaVu Sans\nem 1"));
}

TEST_F(FontMetricsStoreTest, NoSourcesNoFile) {
  // Fontconfig not loaded: nothing could tell the metrics stale.
  FontMetricsStore store(File(), "fontconfig 1;", [] { return FontMetricsStore::Sources{}; });
  store.Keep("Liberation Serif", kSerif16);
  EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
}  // namespace folio::gdi
