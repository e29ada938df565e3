// Resources: the handler's members, resource files from the loopback server
// in three encodings, and ${name} placeholders in translated output.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "com/ptr.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/resource/data_loader.h"
#include "dochost/resource/resource_changer.h"
#include "dochost/resource/resource_handler.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "xml/xml.h"

using namespace folio::dochost;
using folio::core::Bstr;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

struct ResourceTest : ::testing::Test {
  void SetUp() override { folio::xml::RegisterClasses(); }
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
};

std::u16string Value(CResourceHandler& handler, const char16_t* key) {
  Bstr value;
  if (FAILED(handler.get_Resource(Bstr(key), &value))) return u"<none>";
  return std::u16string(value.view());
}

HRESULT Insert(CResourceHandler& handler, const char16_t* key, const char16_t* value, bool update) {
  Bstr text = value ? Bstr(value) : Bstr();
  return handler.Insert(Bstr(key), text, update ? VARIANT_TRUE : VARIANT_FALSE);
}

}  // namespace

TEST(ResourceValues, AreStoredEscaped) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"a<b&\"c", u"a&lt;b&amp;&quot;c"},
      {u"x\\<y", u"x<y"},
      {u"1 > 0", u"1 &gt; 0"},
      {u"back\\\\slash", u"back\\slash"},
      {u"end\\", u"end"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeResourceValue(c.in), c.out);
}

TEST(ResourceFiles, PairsNeedAnEqualsSignAndTwoNonEmptyStrings) {
  const struct {
    std::u16string text;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
  } cases[] = {
      {u"\"a\" = \"1\"\r\n\"b\"=\"2\"", {{u"a", u"1"}, {u"b", u"2"}}},
      {u"/* note \"x\" = \"y\" */ \"a\" = \"say \"\"hi\"\"\"", {{u"a", u"say \"hi\""}}},
      {u"\"a\" \"1\" \"b\" = \"2\"", {{u"b", u"2"}}},  // no equals sign: nothing
      {u"\"a\" = \"\" \"b\" = \"2\"", {{u"b", u"2"}}},  // an empty value: nothing
      {u"\"a\" = \"1\" /* to the end \"b\" = \"2\"", {{u"a", u"1"}}},
      {u"\"a\" = \"open", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::u16string, std::u16string>> read;
    EXPECT_TRUE(ReadResourceFile(c.text, [&](const std::u16string& k, const std::u16string& v) {
      read.emplace_back(k, v);
      return true;
    }));
    EXPECT_EQ(read, c.pairs) << folio::core::Utf16ToUtf8(c.text);
  }
  // A refused pair stops the reading.
  int calls = 0;
  EXPECT_FALSE(ReadResourceFile(u"\"a\"=\"1\" \"b\"=\"2\"", [&](const std::u16string&, const std::u16string&) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

TEST_F(ResourceTest, MembersOfTheHandler) {
  auto handler = folio::com::Make<CResourceHandler>();
  LONG count = -1;
  EXPECT_EQ(handler->get_Count(&count), S_FALSE);  // no tree yet
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Insert(*handler, u"k", u"v", false), E_FAIL);
  EXPECT_EQ(handler->CollectResource(), S_FALSE);
  ASSERT_EQ(handler->CreateResource(100), S_OK);

  EXPECT_EQ(Insert(*handler, u"k", u"a<b&\"c", false), S_OK);
  EXPECT_EQ(Value(*handler, u"k"), u"a&lt;b&amp;&quot;c");
  EXPECT_EQ(Insert(*handler, u"K", u"other", false), E_FAIL);  // keys ignore case
  EXPECT_EQ(Value(*handler, u"k"), u"a&lt;b&amp;&quot;c");
  EXPECT_EQ(Insert(*handler, u"K", u"other", true), S_OK);
  EXPECT_EQ(Value(*handler, u"k"), u"other");
  EXPECT_EQ(Insert(*handler, u"null", nullptr, false), S_OK);  // a null text is the empty text
  EXPECT_EQ(Value(*handler, u"null"), u"");
  EXPECT_EQ(Value(*handler, u"missing"), u"<none>");

  EXPECT_EQ(handler->Delete(Bstr(u"absent")), S_OK);
  EXPECT_EQ(handler->Delete(Bstr(u"null")), S_OK);
  ASSERT_EQ(handler->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);

  ASSERT_EQ(Insert(*handler, u"second", u"2", false), S_OK);
  ASSERT_EQ(handler->CollectResource(), S_OK);
  std::vector<std::u16string> names;
  for (int i = 0;; ++i) {
    Bstr name, value;
    if (FAILED(handler->get_ItemName(i, &name))) {
      EXPECT_EQ(i, 2);  // the index equal to the number collected fails
      break;
    }
    ASSERT_EQ(handler->get_ItemValue(i, &value), S_OK);
    names.push_back(std::u16string(name.view()) + u"=" + std::u16string(value.view()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"K=other", u"second=2"}));  // the updating key

  EXPECT_EQ(handler->ClearResource(), S_OK);
  ASSERT_EQ(handler->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(handler->CreateResource(100), E_FAIL);  // the folder exists: the handler lets go of its tree
  EXPECT_EQ(handler->get_Count(&count), S_FALSE);
}

TEST_F(ResourceTest, EachThreadHasItsOwnFolderInASharedTree) {
  CPTree tree;
  PageFolder* root = nullptr;
  ASSERT_EQ(tree.CreateFolder(nullptr, &root, u"ROOT", 10), PT_OK);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_UI1;
  ref.pbVal = reinterpret_cast<BYTE*>(&tree);

  auto handler = folio::com::Make<CResourceHandler>();
  ASSERT_EQ(handler->Attach(ref), S_OK);
  ASSERT_EQ(handler->CreateResource(100), S_OK);
  ASSERT_EQ(Insert(*handler, u"k", u"main", false), S_OK);

  std::thread other([&] {
    auto second = folio::com::Make<CResourceHandler>();
    second->Attach(ref);
    EXPECT_EQ(second->ClearResource(), S_OK);  // creates this thread's folder
    EXPECT_EQ(Insert(*second, u"k", u"other", false), S_OK);
    EXPECT_EQ(Value(*second, u"k"), u"other");
  });
  other.join();
  EXPECT_EQ(Value(*handler, u"k"), u"main");
  EXPECT_EQ(tree.CountEntries(root), 2);
  handler->ReleaseResource();  // an attached tree stays
  EXPECT_EQ(tree.GetRoot(), root);
}

TEST_F(ResourceTest, ResourceFilesLoadInEveryEncodingAndAnErrorPageLoadsNothing) {
  TestServer server;
  const std::u16string text = u"/* 자원 */ \"title\" = \"제목 <1>\"\r\n\"note\" = \"a\"\"b\"";
  const std::string utf8 = "\xEF\xBB\xBF" + folio::core::Utf16ToUtf8(text);
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : text) utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  server.Answer("/utf8.txt", Reply::Text(utf8));
  server.Answer("/utf16.txt", Reply::Text(utf16));
  server.Answer("/ansi.txt", Reply::Text(folio::core::ToNarrow(text, 949)));
  server.Answer("/missing.txt", Reply::Status(404, "\"title\" = \"error page\""));

  folio::core::SetSystemAnsiCodePage(949);
  for (const char* path : {"/utf8.txt", "/utf16.txt", "/ansi.txt"}) {
    auto handler = folio::com::Make<CResourceHandler>();
    ASSERT_EQ(handler->Load(Bstr(server.WUrl(path)), VARIANT_FALSE), S_OK) << path;
    EXPECT_EQ(Value(*handler, u"title"), u"제목 &lt;1&gt;") << path;
    EXPECT_EQ(Value(*handler, u"note"), u"a&quot;b") << path;
  }
  auto handler = folio::com::Make<CResourceHandler>();
  EXPECT_EQ(handler->Load(Bstr(server.WUrl("/missing.txt")), VARIANT_FALSE), E_FAIL);
  LONG count = -1;
  EXPECT_EQ(handler->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);

  // A duplicate key stops a load that does not overwrite; the pairs before it stay.
  server.Answer("/dup.txt", Reply::Text("\"a\"=\"1\" \"a\"=\"2\" \"b\"=\"3\""));
  auto dup = folio::com::Make<CResourceHandler>();
  EXPECT_EQ(dup->Load(Bstr(server.WUrl("/dup.txt")), VARIANT_FALSE), E_FAIL);
  EXPECT_EQ(Value(*dup, u"a"), u"1");
  EXPECT_EQ(Value(*dup, u"b"), u"<none>");
  EXPECT_EQ(dup->Load(Bstr(server.WUrl("/dup.txt")), VARIANT_TRUE), S_OK);
  EXPECT_EQ(Value(*dup, u"a"), u"2");
}

TEST_F(ResourceTest, PlaceholdersAreReplacedAcrossPieces) {
  CPTree tree;
  PageFolder* root = nullptr;
  ASSERT_EQ(tree.CreateFolder(nullptr, &root, u"ROOT", 10), PT_OK);
  CResourceChanger changer;
  ASSERT_EQ(changer.Init(2048, &tree), S_OK);
  EXPECT_EQ(changer.Init(2048, &tree), S_FALSE);
  const char16_t* text = u"a${x}b";
  EXPECT_EQ(changer.Apply(text), text);  // not switched on: the text itself
  changer.Enable(true);

  // The handler of the changer keeps the thread's resources in the tree.
  auto handler = folio::com::Make<CResourceHandler>();
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_UI1;
  ref.pbVal = reinterpret_cast<BYTE*>(&tree);
  handler->Attach(ref);
  ASSERT_EQ(handler->CreateResource(100), S_OK);
  ASSERT_EQ(Insert(*handler, u"x", u"<X>", false), S_OK);
  ASSERT_EQ(Insert(*handler, u"empty", u"", false), S_OK);

  auto apply = [&](const char16_t* piece) {
    LPCWSTR out = changer.Apply(piece);
    return out ? std::u16string(out) : std::u16string(u"<null>");
  };
  EXPECT_EQ(apply(u"a${x}b"), u"a&lt;X&gt;b");
  EXPECT_EQ(apply(u"a${y}b"), u"a${y}b");
  EXPECT_EQ(apply(u"$x {x} $"), u"$x {x} $");
  EXPECT_EQ(apply(u"${empty}"), u"<null>");
  EXPECT_EQ(apply(u"before ${"), u"before ");
  EXPECT_EQ(apply(u"x} after"), u"&lt;X&gt; after");
  const std::u16string longName(kMaxResourceName, u'n');
  EXPECT_EQ(apply((u"${" + longName + u"}").c_str()), u"${" + longName + u"}");
}
