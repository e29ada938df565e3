#include "vbs_regexp.h"

#include <algorithm>

#include "../js_text.h"
#include "com/dispatch.h"
#include "com/enum_variant.h"
#include "com/errorinfo.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "duktape.h"
#include "vbs_errors.h"
#include "vbs_native.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;
using folio::core::Variant;

void Fatal(void*, const char*) { std::abort(); }

struct FindCall {
  std::u16string_view pattern;
  const char* flags;
  std::u16string_view input;
  size_t from;
  bool all;
  bool compile;
  std::vector<PatternMatch>* out;
};

PatternMatch MatchAt(duk_context* ctx, duk_idx_t result) {
  PatternMatch m;
  duk_get_prop_string(ctx, result, "index");
  m.index = static_cast<size_t>(duk_get_number(ctx, -1));
  duk_pop(ctx);
  const duk_size_t length = duk_get_length(ctx, result);
  for (duk_size_t i = 0; i < length; ++i) {
    duk_get_prop_index(ctx, result, static_cast<duk_uarridx_t>(i));
    std::optional<std::u16string> text;
    if (duk_is_string(ctx, -1)) text = detail::ToText(ctx, -1);
    duk_pop(ctx);
    if (i == 0) m.value = text.value_or(u"");
    else m.groups.push_back(std::move(text));
  }
  return m;
}

// In the stash: "re" the compiled pattern, "input" the text it runs over.
duk_ret_t FindBody(duk_context* ctx, void* udata) {
  auto& call = *static_cast<FindCall*>(udata);
  duk_push_global_stash(ctx);
  const duk_idx_t stash = duk_get_top_index(ctx);
  if (call.compile) {
    duk_get_global_string(ctx, "RegExp");
    detail::PushText(ctx, call.pattern);
    duk_push_string(ctx, call.flags);
    duk_new(ctx, 2);
    duk_put_prop_string(ctx, stash, "re");
  }
  duk_get_prop_string(ctx, stash, "re");
  const duk_idx_t re = duk_get_top_index(ctx);
  detail::PushText(ctx, call.input);
  const duk_idx_t input = duk_get_top_index(ctx);
  size_t from = call.from;
  for (;;) {
    duk_push_number(ctx, static_cast<duk_double_t>(from));
    duk_put_prop_string(ctx, re, "lastIndex");
    duk_get_prop_string(ctx, re, "exec");
    duk_dup(ctx, re);
    duk_dup(ctx, input);
    duk_call_method(ctx, 1);
    if (duk_is_null_or_undefined(ctx, -1)) break;
    PatternMatch m = MatchAt(ctx, duk_get_top_index(ctx));
    duk_pop(ctx);
    // An empty match moves on by one, so that a global search ends.
    from = m.index + std::max<size_t>(m.value.size(), 1);
    call.out->push_back(std::move(m));
    if (!call.all || from > call.input.size()) break;
  }
  return 0;
}

// A pattern's fault as the language names it.
int PatternError(std::u16string_view message, std::u16string_view pattern) {
  const std::u16string lower = folio::core::ToLowerAscii(message);
  auto has = [&](std::u16string_view what) { return lower.find(what) != std::u16string::npos; };
  if (has(u"quantifier")) return kRegExpQuantifier;
  if (has(u"character class")) return kRegExpBracket;
  if (has(u"range")) return kRegExpRange;
  if (has(u"group")) return kRegExpParen;
  if (has(u"end of pattern")) {
    // A group left open.
    const auto opened = std::count(pattern.begin(), pattern.end(), u'(');
    const auto closed = std::count(pattern.begin(), pattern.end(), u')');
    if (opened > closed) return kRegExpParen;
  }
  return kRegExpSyntax;
}

}  // namespace

struct RegExpEngine::Heap {
  duk_context* ctx = nullptr;
  bool ready = false;
  std::u16string pattern;
  std::string flags;
  ~Heap() {
    if (ctx) duk_destroy_heap(ctx);
  }
};

RegExpEngine::RegExpEngine() : m_heap(std::make_unique<Heap>()) {}
RegExpEngine::~RegExpEngine() = default;

std::optional<PatternMatch> RegExpEngine::Find(std::u16string_view pattern, bool ignoreCase, bool multiline,
                                               std::u16string_view input, size_t from) {
  if (from > input.size()) return std::nullopt;
  std::vector<PatternMatch> found;
  std::string flags = "g";
  if (ignoreCase) flags += 'i';
  if (multiline) flags += 'm';
  if (!m_heap->ctx) {
    m_heap->ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal);
    if (!m_heap->ctx) Throw(kOutOfMemory);
  }
  const bool compile = !m_heap->ready || m_heap->pattern != pattern || m_heap->flags != flags;
  FindCall call{pattern, flags.c_str(), input, from, false, compile, &found};
  duk_context* ctx = m_heap->ctx;
  if (duk_safe_call(ctx, FindBody, &call, 0, 1) != DUK_EXEC_SUCCESS) {
    std::u16string message;
    if (duk_is_error(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "message");
      message = detail::SafeText(ctx, -1);
      duk_pop(ctx);
    }
    const bool syntax = duk_get_error_code(ctx, -1) == DUK_ERR_SYNTAX_ERROR;
    duk_pop(ctx);
    if (compile) m_heap->ready = false;
    if (syntax) Throw(PatternError(message, pattern));
    Throw(message.find(u"memory") != std::u16string::npos ? kOutOfMemory : kOutOfStack);
  }
  duk_pop(ctx);
  if (compile) {
    m_heap->ready = true;
    m_heap->pattern = std::u16string(pattern);
    m_heap->flags = flags;
  }
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

namespace {

// ---- the objects ----

struct ISubMatches : IDispatch {
  FOLIO_IID("3F4DACB3-160D-11D2-A8E9-00104B365C9F");
  virtual HRESULT get_Item(LONG index, VARIANT* value) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** items) = 0;

 protected:
  ~ISubMatches() = default;
};

struct IMatch2 : IDispatch {
  FOLIO_IID("3F4DACB1-160D-11D2-A8E9-00104B365C9F");
  virtual HRESULT get_Value(BSTR* value) = 0;
  virtual HRESULT get_FirstIndex(LONG* index) = 0;
  virtual HRESULT get_Length(LONG* length) = 0;
  virtual HRESULT get_SubMatches(IDispatch** groups) = 0;

 protected:
  ~IMatch2() = default;
};

struct IMatchCollection2 : IDispatch {
  FOLIO_IID("3F4DACB2-160D-11D2-A8E9-00104B365C9F");
  virtual HRESULT get_Item(LONG index, IDispatch** match) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** items) = 0;

 protected:
  ~IMatchCollection2() = default;
};

struct IRegExp2 : IDispatch {
  FOLIO_IID("3F4DACB0-160D-11D2-A8E9-00104B365C9F");
  virtual HRESULT get_Pattern(BSTR* pattern) = 0;
  virtual HRESULT put_Pattern(BSTR pattern) = 0;
  virtual HRESULT get_IgnoreCase(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_IgnoreCase(VARIANT_BOOL on) = 0;
  virtual HRESULT get_Global(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_Global(VARIANT_BOOL on) = 0;
  virtual HRESULT get_Multiline(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_Multiline(VARIANT_BOOL on) = 0;
  virtual HRESULT Execute(BSTR source, IDispatch** matches) = 0;
  virtual HRESULT Test(BSTR source, VARIANT_BOOL* found) = 0;
  virtual HRESULT Replace(BSTR source, VARIANT replacement, BSTR* result) = 0;

 protected:
  ~IRegExp2() = default;
};

const folio::com::DispatchTable& SubMatchesTable() {
  using namespace folio::com;
  using S = ISubMatches;
  static const DispatchTable table(ISubMatches::iid, u"ISubMatches",
                                   {
                                       PropGet(u"Item", DISPID_VALUE, &S::get_Item, {u"index"}),
                                       PropGet(u"Count", 1, &S::get_Count),
                                       PropGet(u"_NewEnum", DISPID_NEWENUM, &S::get__NewEnum),
                                   });
  return table;
}

const folio::com::DispatchTable& MatchTable() {
  using namespace folio::com;
  using M = IMatch2;
  static const DispatchTable table(IMatch2::iid, u"IMatch2",
                                   {
                                       PropGet(u"Value", DISPID_VALUE, &M::get_Value),
                                       PropGet(u"FirstIndex", 10001, &M::get_FirstIndex),
                                       PropGet(u"Length", 10002, &M::get_Length),
                                       PropGet(u"SubMatches", 10003, &M::get_SubMatches),
                                   });
  return table;
}

const folio::com::DispatchTable& MatchesTable() {
  using namespace folio::com;
  using C = IMatchCollection2;
  static const DispatchTable table(IMatchCollection2::iid, u"IMatchCollection2",
                                   {
                                       PropGet(u"Item", DISPID_VALUE, &C::get_Item, {u"index"}),
                                       PropGet(u"Count", 1, &C::get_Count),
                                       PropGet(u"_NewEnum", DISPID_NEWENUM, &C::get__NewEnum),
                                   });
  return table;
}

const folio::com::DispatchTable& RegExpTable() {
  using namespace folio::com;
  using R = IRegExp2;
  static const DispatchTable table(IRegExp2::iid, u"IRegExp2",
                                   {
                                       Prop(u"Pattern", 10001, &R::get_Pattern, &R::put_Pattern),
                                       Prop(u"IgnoreCase", 10002, &R::get_IgnoreCase, &R::put_IgnoreCase).Type(VT_BOOL),
                                       Prop(u"Global", 10003, &R::get_Global, &R::put_Global).Type(VT_BOOL),
                                       Method(u"Execute", 10004, &R::Execute, {u"sourceString"}),
                                       Method(u"Test", 10005, &R::Test, {u"sourceString"}).Type(VT_BOOL),
                                       Method(u"Replace", 10006, &R::Replace, {u"sourceString", u"replaceVar"}),
                                       Prop(u"Multiline", 10007, &R::get_Multiline, &R::put_Multiline).Type(VT_BOOL),
                                   });
  return table;
}

HRESULT OutOfRange() { return ErrorCode(kInvalidCall); }

// What a collection's _NewEnum answers: an enumerator of the values.
HRESULT Enumerate(std::vector<Variant> values, IUnknown** items) {
  if (!items) return E_POINTER;
  ComPtr<IEnumVARIANT> list = folio::com::MakeVariantEnum(std::move(values));
  *items = list.Detach();
  return *items ? S_OK : E_OUTOFMEMORY;
}

class SubMatches final : public folio::com::Object<folio::com::DispatchImpl<ISubMatches, SubMatchesTable>, INativeObject> {
 public:
  explicit SubMatches(std::vector<std::optional<std::u16string>> groups) : m_groups(std::move(groups)) {}

  HRESULT get_Item(LONG index, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (index < 0 || static_cast<size_t>(index) >= m_groups.size()) return OutOfRange();
    // A group that took part in no match is Empty.
    if (m_groups[static_cast<size_t>(index)]) Variant(std::u16string_view(*m_groups[static_cast<size_t>(index)])).Detach(value);
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override { return folio::core::Answer(count, static_cast<LONG>(m_groups.size())); }
  HRESULT get__NewEnum(IUnknown** items) override {
    std::vector<Variant> values;
    for (const auto& group : m_groups) values.push_back(group ? Variant(std::u16string_view(*group)) : Variant());
    return Enumerate(std::move(values), items);
  }
  const char16_t* NativeTypeName() override { return u"ISubMatches"; }
  bool CallNative(Runtime&, std::u16string_view, WORD, std::span<Variant>, Variant&) override { return false; }

 private:
  std::vector<std::optional<std::u16string>> m_groups;
};

class Match final : public folio::com::Object<folio::com::DispatchImpl<IMatch2, MatchTable>, INativeObject> {
 public:
  explicit Match(PatternMatch match) : m_match(std::move(match)) {}
  HRESULT get_Value(BSTR* value) override { return folio::core::Answer(value, m_match.value); }
  HRESULT get_FirstIndex(LONG* index) override { return folio::core::Answer(index, static_cast<LONG>(m_match.index)); }
  HRESULT get_Length(LONG* length) override {
    return folio::core::Answer(length, static_cast<LONG>(m_match.value.size()));
  }
  HRESULT get_SubMatches(IDispatch** groups) override {
    if (!groups) return E_POINTER;
    auto made = folio::com::Make<SubMatches>(m_match.groups);
    *groups = static_cast<ISubMatches*>(made.Detach());
    return *groups ? S_OK : E_OUTOFMEMORY;
  }
  const char16_t* NativeTypeName() override { return u"IMatch2"; }
  bool CallNative(Runtime&, std::u16string_view, WORD, std::span<Variant>, Variant&) override { return false; }

 private:
  PatternMatch m_match;
};

class Matches final
    : public folio::com::Object<folio::com::DispatchImpl<IMatchCollection2, MatchesTable>, INativeObject> {
 public:
  explicit Matches(std::vector<PatternMatch> matches) {
    for (PatternMatch& m : matches) m_items.push_back(folio::com::Make<Match>(std::move(m)));
  }
  HRESULT get_Item(LONG index, IDispatch** match) override {
    if (!match) return E_POINTER;
    *match = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return OutOfRange();
    *match = static_cast<IMatch2*>(m_items[static_cast<size_t>(index)].get());
    (*match)->AddRef();
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override { return folio::core::Answer(count, static_cast<LONG>(m_items.size())); }
  HRESULT get__NewEnum(IUnknown** items) override {
    std::vector<Variant> values;
    for (const auto& m : m_items) values.emplace_back(static_cast<IDispatch*>(static_cast<IMatch2*>(m.get())));
    return Enumerate(std::move(values), items);
  }
  const char16_t* NativeTypeName() override { return u"IMatchCollection2"; }
  bool CallNative(Runtime&, std::u16string_view, WORD, std::span<Variant>, Variant&) override { return false; }

 private:
  std::vector<ComPtr<Match>> m_items;
};

// The replacement text of one match: $1 ... $99, $& the match, $` what
// stands before it, $' what follows it, $$ a dollar.
void Expand(std::u16string& out, std::u16string_view replacement, const PatternMatch& m, std::u16string_view input) {
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char16_t c = replacement[i];
    if (c != u'$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char16_t next = replacement[i + 1];
    if (next == u'$') {
      out += u'$';
      ++i;
    } else if (next == u'&') {
      out += m.value;
      ++i;
    } else if (next == u'`') {
      out += input.substr(0, m.index);
      ++i;
    } else if (next == u'\'') {
      out += input.substr(std::min(input.size(), m.index + m.value.size()));
      ++i;
    } else if (next >= u'0' && next <= u'9') {
      size_t group = next - u'0';
      size_t used = 1;
      if (i + 2 < replacement.size() && replacement[i + 2] >= u'0' && replacement[i + 2] <= u'9') {
        const size_t two = group * 10 + (replacement[i + 2] - u'0');
        if (two >= 1 && two <= m.groups.size()) group = two, used = 2;
      }
      if (group >= 1 && group <= m.groups.size()) {
        if (m.groups[group - 1]) out += *m.groups[group - 1];
        i += used;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
}

class RegExp final : public folio::com::Object<folio::com::DispatchImpl<IRegExp2, RegExpTable>,
                                               folio::com::SupportErrorInfoImpl<IRegExp2>, INativeObject> {
 public:
  explicit RegExp(Runtime& runtime) : m_runtime(runtime.Handle()) {}

  HRESULT get_Pattern(BSTR* pattern) override { return folio::core::Answer(pattern, m_pattern); }
  HRESULT put_Pattern(BSTR pattern) override {
    m_pattern = folio::core::BstrView(pattern);
    return S_OK;
  }
  HRESULT get_IgnoreCase(VARIANT_BOOL* on) override { return Flag(on, m_ignoreCase); }
  HRESULT put_IgnoreCase(VARIANT_BOOL on) override { return SetFlag(m_ignoreCase, on); }
  HRESULT get_Global(VARIANT_BOOL* on) override { return Flag(on, m_global); }
  HRESULT put_Global(VARIANT_BOOL on) override { return SetFlag(m_global, on); }
  HRESULT get_Multiline(VARIANT_BOOL* on) override { return Flag(on, m_multiline); }
  HRESULT put_Multiline(VARIANT_BOOL on) override { return SetFlag(m_multiline, on); }

  HRESULT Execute(BSTR source, IDispatch** matches) override {
    if (!matches) return E_POINTER;
    *matches = nullptr;
    return Guard([&] {
      auto made = folio::com::Make<Matches>(All(folio::core::BstrView(source), m_global));
      *matches = static_cast<IMatchCollection2*>(made.Detach());
    });
  }
  HRESULT Test(BSTR source, VARIANT_BOOL* found) override {
    if (!found) return E_POINTER;
    return Guard([&] { *found = All(folio::core::BstrView(source), false).empty() ? VARIANT_FALSE : VARIANT_TRUE; });
  }
  HRESULT Replace(BSTR source, VARIANT replacement, BSTR* result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    return Guard([&] {
      const LCID lcid = *m_runtime ? (*m_runtime)->Locale() : LOCALE_USER_DEFAULT;
      const std::u16string with = IsMissing(replacement) ? std::u16string() : TextOf(replacement, lcid);
      const std::u16string_view input = folio::core::BstrView(source);
      std::u16string out;
      size_t done = 0;
      for (const PatternMatch& m : All(input, m_global)) {
        out += input.substr(done, m.index - done);
        Expand(out, with, m, input);
        done = m.index + m.value.size();
        if (out.size() > kMaxTextLength) Throw(kOutOfStringSpace);
      }
      out += input.substr(std::min(done, input.size()));
      *result = SysAllocStringLen(out.data(), static_cast<UINT>(out.size()));
      if (!*result) Throw(kOutOfMemory);
    });
  }

  const char16_t* NativeTypeName() override { return u"IRegExp2"; }
  bool CallNative(Runtime&, std::u16string_view, WORD, std::span<Variant>, Variant&) override { return false; }

 private:
  static HRESULT Flag(VARIANT_BOOL* on, bool value) {
    if (!on) return E_POINTER;
    *on = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  static HRESULT SetFlag(bool& flag, VARIANT_BOOL on) {
    flag = on != VARIANT_FALSE;
    return S_OK;
  }

  std::vector<PatternMatch> All(std::u16string_view input, bool all) {
    Runtime* runtime = *m_runtime;
    if (!runtime) Throw(kObjectRequired);
    std::vector<PatternMatch> found;
    size_t from = 0;
    while (std::optional<PatternMatch> m =
               runtime->Patterns().Find(m_pattern, m_ignoreCase, m_multiline, input, from)) {
      from = m->index + std::max<size_t>(m->value.size(), 1);
      found.push_back(std::move(*m));
      if (!all || from > input.size()) break;
    }
    return found;
  }

  // The language's errors leave the call as its error object.
  template <class Body>
  HRESULT Guard(Body body) {
    try {
      body();
      return S_OK;
    } catch (const ScriptFailure& f) {
      return LeaveErrorInfo(f, u"VBScript runtime error");
    }
  }

  std::shared_ptr<Runtime*> m_runtime;
  std::u16string m_pattern;
  bool m_ignoreCase = false;
  bool m_global = false;
  bool m_multiline = false;
};

}  // namespace

ComPtr<IDispatch> MakeRegExp(Runtime& runtime) {
  auto made = folio::com::Make<RegExp>(runtime);
  return ComPtr<IDispatch>(static_cast<IRegExp2*>(made.get()));
}

}  // namespace folio::script::vbs
