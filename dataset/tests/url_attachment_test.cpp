// Attached data of url columns in the send text and the data-set buffer:
// from a file named by a value set on this client, from a page control, and
// never from a file named by a value that came with the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "buffer_fixtures.h"
#include "dataset/buffer_context.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

// Page controls of a test page: id -> what their GetBuffer2 and GetBuffer answer.
class FakePage : public IAttachmentSource {
 public:
  struct Control {
    HRESULT buffer2 = S_OK, buffer = S_OK;
    std::string bytes2, bytes;
  };
  std::map<std::u16string, Control> controls;
  std::vector<std::u16string> asked;

  std::unique_ptr<IPageBuffer> FindPageBuffer(std::u16string_view id) override {
    asked.emplace_back(id);
    for (auto& [name, control] : controls)
      if (core::WcsIEqualAscii(name, id)) return std::make_unique<Buffer>(control);
    return nullptr;
  }

 private:
  struct Buffer : IPageBuffer {
    explicit Buffer(const Control& c) : control(c) {}
    HRESULT GetBuffer2(std::string& bytes) override { return bytes = control.bytes2, control.buffer2; }
    HRESULT GetBuffer(std::string& bytes) override { return bytes = control.bytes, control.buffer; }
    const Control& control;
  };
};

class UrlAttachmentTest : public StoreTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("folio-url-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    picture = (dir / "pic.v2.jpg").string();
    std::ofstream(picture, std::ios::binary) << std::string("JPG\xFF\0data", 9);
    std::ofstream((dir / "empty.txt").string());

    context.ownId = u"ds";
    context.page = &page;
    store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
    store.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // An inserted row whose url the user set.
  void UserRow(const std::string& url) {
    int row = store.InsertBlankRow(store.GetRowCount(), kRowInserted, 0);
    store.SetCellString(row, 0, u"k", true);
    store.SetCellString(row, 1, core::Utf8ToUtf16(url).c_str(), true);
  }
  std::string Line(HRESULT* hr = nullptr) {
    std::string text = SendTextOf(store, context, hr);
    size_t at = text.find("\r\n");
    return at == std::string::npos ? text : text.substr(at + 2);
  }
  // The type, size and data columns of the first record of the image.
  std::string Wire(HRESULT* hr = nullptr) {
    std::string image = ImageOf(store, context, nullptr, hr);
    CBinaryDataBuffer buffer;
    std::vector<WireValue> values;
    if (buffer.LoadWrapped(image.data(), image.size()) < 1) return "<none>";
    buffer.GetRow(1, values);
    return std::string(values[1].bytes.data()) + "|" + std::to_string(values[2].integer) + "|" +
           std::string(values[3].bytes);
  }

  std::filesystem::path dir;
  std::string picture;
  FakePage page;
  BufferContext context;
};

TEST_F(UrlAttachmentTest, FileNamedOnThisClientIsAttached) {
  UserRow(picture);
  EXPECT_EQ(Line(), "I,\"k\",\xFFjpg\xFF" "9\xFFJPG\xFF" + std::string("\0data", 5) + "\xFF\r\n");
  EXPECT_EQ(Wire(), "jpg|9|JPG\xFF" + std::string("\0data", 5));
  // A file without a dot has the type "NULL".
  std::ofstream((dir / "plain").string()) << "x";
  store.SetCellString(0, 1, core::Utf8ToUtf16((dir / "plain").string()).c_str(), true);
  EXPECT_EQ(Wire(), "NULL|1|x");
  // An empty cell, or an empty file, attaches nothing.
  store.SetCellString(0, 1, core::Utf8ToUtf16((dir / "empty.txt").string()).c_str(), true);
  EXPECT_EQ(Line(), "I,\"k\",\xFFNULL\xFF" "0\xFF\xFF\r\n");
  EXPECT_EQ(Wire(), "|0|");
  store.SetCellString(0, 1, u"", true);
  EXPECT_EQ(Line(), "I,\"k\",\xFFNULL\xFF" "0\xFF\xFF\r\n");
  // The wide text carries the url's text instead.
  core::Bstr text;
  ASSERT_EQ(BuildSendTextW(store, context, &text), S_OK);
  EXPECT_EQ(text.utf8().substr(text.utf8().find("\r\n") + 2), "I,\"k\",\"\"\r\n");
}

TEST_F(UrlAttachmentTest, FileThatCannotBeReadFailsTheSend) {
  for (std::string path : {(dir / "missing.jpg").string(), dir.string(), std::string("ds")}) {
    store.ClearRows();
    UserRow(path);
    HRESULT hr = S_OK;
    EXPECT_EQ(Line(&hr), "") << path;
    EXPECT_EQ(hr, E_FAIL) << path;
    EXPECT_EQ(Wire(&hr), "<none>") << path;
    EXPECT_EQ(hr, E_FAIL) << path;
  }
}

// A url that came with the data is sent as its text, and no file is read,
// whatever it names; once the user sets it, the file goes.
TEST_F(UrlAttachmentTest, UrlFromTheServerIsSentAsText) {
  std::string line = "k1," + picture;
  store.AppendRowTextW(core::Utf8ToUtf16(line).c_str(), kRowNormal, 0);
  context.useChangeInfo = false;  // every row goes as inserted, with attached data
  std::string quoted = "\"" + picture + "\"";
  EXPECT_EQ(Line(), "I,\"k1\"," + quoted + "\r\n");
  EXPECT_EQ(Wire(), "|" + std::to_string(picture.size()) + "|" + picture);

  // Loaded through a buffer, too.
  CPaxelRecord loaded;
  std::string body = Body("t", {{"k", 1, 0, 11, 0}, {"u", 10, 0, 2048, 0}},
                          {Record(2, {Terminated("k1"), Terminated(picture)})});
  const std::string image = Wrap('G', body);
  ASSERT_EQ(LoadDataSetBuffer(loaded, context, image.data(), static_cast<long>(image.size())).outcome,
            BufferLoad::kLoaded);
  std::string sent = SendTextOf(loaded, context);
  EXPECT_EQ(sent.substr(sent.find("\r\n") + 2), "I,\"k1\"," + quoted + "\r\n");

  // Changed on this client, the url names a file to send.
  context.useChangeInfo = true;
  std::ofstream((dir / "plain.txt").string()) << "ok";
  store.SetCellString(0, 1, core::Utf8ToUtf16((dir / "plain.txt").string()).c_str(), true);
  EXPECT_EQ(Line(), "D,\"k1\",\r\nI,\"k1\",\xFFtxt\xFF" "2\xFFok\xFF\r\n");
}

TEST_F(UrlAttachmentTest, PageControlsGiveTheirContent) {
  page.controls[u"Memo1"] = {S_OK, S_OK, "rich text", "send text"};
  UserRow("memo1");
  EXPECT_EQ(Line(), "I,\"k\",\xFFRTF\xFF" "9\xFFrich text\xFF\r\n");
  EXPECT_EQ(Wire(), "RTF|9|rich text");

  // GetBuffer2 failing: GetBuffer instead.
  page.controls[u"Memo1"].buffer2 = E_FAIL;
  EXPECT_EQ(Wire(), "RTF|9|send text");
  // Running out of memory in either, or failing in both, fails the send.
  struct Case {
    HRESULT buffer2, buffer, result;
  } cases[] = {{E_OUTOFMEMORY, S_OK, E_OUTOFMEMORY}, {E_FAIL, E_OUTOFMEMORY, E_OUTOFMEMORY}, {E_FAIL, E_FAIL, E_FAIL}};
  for (const auto& c : cases) {
    page.controls[u"Memo1"].buffer2 = c.buffer2;
    page.controls[u"Memo1"].buffer = c.buffer;
    HRESULT hr = S_OK;
    Line(&hr);
    EXPECT_EQ(hr, c.result);
    Wire(&hr);
    EXPECT_EQ(hr, c.result);
  }
  // Texts with a dot, a slash, a backslash or a colon, or the data set's own
  // id, are never looked up on the page.
  page.asked.clear();
  for (const char* text : {"a.b", "a/b", "a\\b", "a:b", "DS"}) {
    store.SetCellString(0, 1, core::Utf8ToUtf16(text).c_str(), true);
    Line();
  }
  EXPECT_TRUE(page.asked.empty());
}

}  // namespace
}  // namespace folio::dataset::testing
