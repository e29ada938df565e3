// The page model's events and forms as the host drives them: an event's way
// up the page with window.event, cancelBubble and returnValue; a click's
// default actions and their undoing; the options of lists; forms found by
// name, reset, and submitted as a query in the page's code page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/object.h"
#include "page_fixture.h"

namespace folio::html::testing {
namespace {

// A handler as COM calls it: it runs `body` and answers what it returns.
class Handler final : public folio::com::Object<IDispatch> {
 public:
  explicit Handler(std::function<Variant()> body) : m_body(std::move(body)) {}
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    Variant answer = m_body();
    if (result) answer.Detach(result);
    return S_OK;
  }

 private:
  std::function<Variant()> m_body;
};

class FormsTest : public PageTest {
 protected:
  ComPtr<IDispatch> On(std::function<Variant()> body) { return folio::com::Make<Handler>(std::move(body)); }
  // window.event while a handler runs.
  ComPtr<IDispatch> Event() { return document->GetWindow().Event(); }
  Element& ElementById(std::u16string_view id) { return *document->FindElementById(id); }
  bool Checked(std::u16string_view id) { return Get(ById(id).get(), u"checked").boolVal != VARIANT_FALSE; }
};

TEST_F(FormsTest, AnEventGoesUpThePageWithItsEventObjectUntilABubbleIsCancelled) {
  Load(u"<body><div id=outer><p id=middle><span id=inner>x</span></p></div></body>");
  std::vector<std::string> heard;
  bool stopAtMiddle = false;
  auto record = [&](std::string who) {
    return On([&, who] {
      ComPtr<IDispatch> event = Event();
      heard.push_back(who + " " + Text(event.get(), u"type") + " " +
                      Narrow(ComPtr<IDispatch>(Get(event.get(), u"srcElement").pdispVal).get() ? u"src" : u"none"));
      if (who == "middle" && stopAtMiddle) Put(event.get(), u"cancelBubble", Variant(true));
      return Variant();
    });
  };
  ASSERT_EQ(Put(ById(u"inner").get(), u"onclick", Variant(record("inner").get())), S_OK);
  Variant added;
  ASSERT_EQ(Call(ById(u"inner").get(), u"attachEvent", {Variant(u"onclick"), Variant(record("attached").get())}, &added),
            S_OK);
  EXPECT_EQ(added.vt, VT_BOOL);
  ASSERT_EQ(Put(ById(u"middle").get(), u"onclick", Variant(record("middle").get())), S_OK);
  ASSERT_EQ(Put(ById(u"outer").get(), u"onclick", Variant(record("outer").get())), S_OK);
  ASSERT_EQ(Put(document->Html(), u"onclick", Variant(record("document").get())), S_OK);

  EventInfo click;
  click.type = u"click";
  EXPECT_FALSE(FireEvent(ElementById(u"inner"), click).cancelled);
  EXPECT_EQ(heard, (std::vector<std::string>{"inner click src", "attached click src", "middle click src",
                                             "outer click src", "document click src"}));
  EXPECT_FALSE(Event()) << "window.event is null between events";

  heard.clear();
  stopAtMiddle = true;
  FireEvent(ElementById(u"inner"), click);
  EXPECT_EQ(heard, (std::vector<std::string>{"inner click src", "attached click src", "middle click src"}));
}

TEST_F(FormsTest, AFalseAnswerOrReturnValueCancelsAndKeyCodeChangesTheKey) {
  Load(u"<body><input id=t></body>");
  IDispatch* field = ById(u"t").get();
  Put(field, u"onkeypress", Variant(On([&] {
        Put(Event().get(), u"keyCode", Variant(65));
        return Variant();
      }).get()));
  EventInfo press;
  press.type = u"keypress";
  press.keyCode = 97;
  EventOutcome outcome = FireEvent(ElementById(u"t"), press);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.keyCode, 65);

  Put(field, u"onkeydown", Variant(On([] { return Variant(false); }).get()));
  EventInfo down;
  down.type = u"keydown";
  EXPECT_TRUE(FireEvent(ElementById(u"t"), down).cancelled);
  Put(field, u"onkeydown", Variant(On([&] {
        Put(Event().get(), u"returnValue", Variant(false));
        return Variant(true);  // a handler's own answer does not undo returnValue
      }).get()));
  EXPECT_TRUE(FireEvent(ElementById(u"t"), down).cancelled);
}

TEST_F(FormsTest, AClickChangesChecksAndGoesBackWhenCancelledAndFollowsLinks) {
  Load(u"<body><input type=checkbox id=c><input type=radio name=g id=r1 checked><input type=radio name=g id=r2>"
       u"<a id=a href='next.html'><b id=bold>go</b></a><a id=js href='javascript:run()'>js</a></body>");
  bool cancel = true;
  for (const char16_t* id : {u"c", u"r2"})
    Put(ById(id).get(), u"onclick", Variant(On([&] { return Variant(!cancel); }).get()));
  Click(ElementById(u"c"), {});
  Click(ElementById(u"r2"), {});
  EXPECT_FALSE(Checked(u"c"));
  EXPECT_TRUE(Checked(u"r1"));
  EXPECT_FALSE(Checked(u"r2"));
  cancel = false;
  Click(ElementById(u"c"), {});
  Click(ElementById(u"r2"), {});
  EXPECT_TRUE(Checked(u"c"));
  EXPECT_FALSE(Checked(u"r1"));
  EXPECT_TRUE(Checked(u"r2"));
  // A click inside a link follows it; fireEvent does not.
  Variant fired;
  ASSERT_EQ(Call(ById(u"bold").get(), u"fireEvent", {Variant(u"onclick")}, &fired), S_OK);
  EXPECT_TRUE(host.navigations.empty());
  Click(ElementById(u"bold"), {});
  Click(ElementById(u"js"), {});
  EXPECT_EQ(host.navigations, (std::vector<std::u16string>{u"next.html"}));
  EXPECT_EQ(host.executed, (std::vector<std::u16string>{u"javascript:run()"}));
}

TEST_F(FormsTest, ListsKeepTheirChoiceInTheirOptions) {
  Load(u"<body><select id=one><option value=a>Apple<option value=b>Banana</select>"
       u"<select id=many multiple><option>P<option selected>Q<option>R</select></body>");
  IDispatch* one = ById(u"one").get();
  EXPECT_EQ(Text(one, u"selectedIndex"), "0") << "a drop-down shows its first option";
  EXPECT_EQ(Text(one, u"value"), "a");
  Put(one, u"value", Variant(u"b"));
  EXPECT_EQ(Text(one, u"selectedIndex"), "1");
  Put(one, u"selectedIndex", Variant(-1));
  EXPECT_EQ(Text(one, u"value"), "");
  // Options made by a script go where they are added; their texts show.
  ComPtr<IDispatch> doc;
  ASSERT_EQ(document->Html()->QueryInterface(IID_IDispatch, doc.put_void()), S_OK);
  Variant option;
  ASSERT_EQ(Call(doc.get(), u"createElement", {Variant(u"option")}, &option), S_OK);
  Put(option.pdispVal, u"text", Variant(u"Cherry"));
  Put(option.pdispVal, u"value", Variant(u"c"));
  Variant options = Get(one, u"options");
  ASSERT_EQ(Call(options.pdispVal, u"add", {Variant(option), Variant(0)}), S_OK);
  EXPECT_EQ(Text(options.pdispVal, u"length"), "3");
  Put(option.pdispVal, u"selected", Variant(true));
  EXPECT_EQ(Text(one, u"value"), "c");
  EXPECT_EQ(Text(option.pdispVal, u"index"), "0");
  ASSERT_EQ(Call(one, u"remove", {Variant(0)}), S_OK);
  EXPECT_EQ(Text(one, u"length"), "2");

  FormControl* many = ElementById(u"many").AsFormControl();
  ASSERT_TRUE(many);
  many->TakeSelection({0, 2});
  std::vector<std::string> chosen;
  for (const FormControl::Option& o : many->Options()) chosen.push_back(Narrow(o.text) + (o.selected ? "+" : "-"));
  EXPECT_EQ(chosen, (std::vector<std::string>{"P+", "Q-", "R+"}));
  EXPECT_EQ(Text(ById(u"many").get(), u"selectedIndex"), "0");
}

// A form: found by name, its fields by name, put back by reset, sent as a
// query of its fields in the page's code page (949 here).
TEST_F(FormsTest, AFormIsFoundByNameResetAndSubmittedInThePagesCodePage) {
  Load(u"<body><form name=order action='save.html?old=1#top'><input name=who id=who value='김'>"
       u"<input type=checkbox name=rush checked><textarea name=memo>one\ntwo</textarea>"
       u"<select name=size><option value=S>S<option value=L selected>L</select>"
       u"<input type=submit name=go value=Go></form></body>");
  ComPtr<IDispatch> doc;
  document->Html()->QueryInterface(IID_IDispatch, doc.put_void());
  Variant form = Get(doc.get(), u"order");
  ASSERT_EQ(form.vt, VT_DISPATCH);
  EXPECT_EQ(Text(Get(doc.get(), u"forms").pdispVal, u"length"), "1");
  EXPECT_EQ(Text(Get(form.pdispVal, u"elements").pdispVal, u"length"), "5");
  EXPECT_EQ(Text(Get(form.pdispVal, u"who").pdispVal, u"id"), "who");

  Put(ById(u"who").get(), u"value", Variant(u"Lee & Kim"));
  ElementById(u"who").AsFormControl()->TakeValue(u"이 & 박");
  ASSERT_EQ(Call(form.pdispVal, u"submit", {}), S_OK);
  ASSERT_EQ(host.navigations.size(), 1u);
  EXPECT_EQ(Narrow(host.navigations[0]), "save.html?who=%C0%CC+%26+%B9%DA&rush=on&memo=one%0Atwo&size=L");

  ASSERT_EQ(Call(form.pdispVal, u"reset", {}), S_OK);
  EXPECT_EQ(Text(ById(u"who").get(), u"value"), "김");

  Put(form.pdispVal, u"method", Variant(u"POST"));
  ASSERT_EQ(Call(form.pdispVal, u"submit", {}), S_OK);
  EXPECT_EQ(host.navigations.size(), 1u);
  ASSERT_EQ(host.unsupported.size(), 1u);
  EXPECT_NE(host.unsupported[0].find(u"POST"), std::u16string::npos);
}

}  // namespace
}  // namespace folio::html::testing
