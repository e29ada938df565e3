#include "column_format_tree.h"

#include <utility>

#include "core/wtext.h"
#include "win/send.h"

namespace folio::grid {

namespace {

using Field = core::Bstr COLUMN_FORMAT_ENTRY::*;

bool Has(std::u16string_view text, char16_t ch) { return text.find(ch) != std::u16string_view::npos; }

// A column's attributes in the order they are written: the keyword, and
// the value (compared without regard to ASCII case) that is not written;
// null: an empty value is not written.
struct WrittenAttribute {
  Field field;
  const char16_t* keyword;
  const char16_t* omitted;
};

// `show` and `sort` are written by their own rules between these.
const WrittenAttribute kBeforeShow[] = {
    {&COLUMN_FORMAT_ENTRY::id, u" ID=", nullptr},
    {&COLUMN_FORMAT_ENTRY::align, u" Align=", nullptr},
    {&COLUMN_FORMAT_ENTRY::bgColor, u" BgColor=", u"#ffffff"},
};
const WrittenAttribute kBeforeData[] = {
    {&COLUMN_FORMAT_ENTRY::checkBoxText, u" CheckBoxText=", nullptr},
    {&COLUMN_FORMAT_ENTRY::color, u" Color=", u"#000000"},
    {&COLUMN_FORMAT_ENTRY::cursor, u" Cursor=", nullptr},
};
const WrittenAttribute kAfterData[] = {
    {&COLUMN_FORMAT_ENTRY::dec, u" Dec=", nullptr},
    {&COLUMN_FORMAT_ENTRY::edit, u" Edit=", nullptr},
    {&COLUMN_FORMAT_ENTRY::editStyle, u" EditStyle=", nullptr},
    {&COLUMN_FORMAT_ENTRY::fontStyle, u" FontStyle=", nullptr},
    {&COLUMN_FORMAT_ENTRY::headAlign, u" HeadAlign=", nullptr},
    {&COLUMN_FORMAT_ENTRY::headBgColor, u" HeadBgColor=", u"#ece9d8"},
    {&COLUMN_FORMAT_ENTRY::headColor, u" HeadColor=", u"#000000"},
    {&COLUMN_FORMAT_ENTRY::language, u" language=", nullptr},
    {&COLUMN_FORMAT_ENTRY::listCount, u" ListCount=", nullptr},
    {&COLUMN_FORMAT_ENTRY::mask, u" Mask=", nullptr},
    {&COLUMN_FORMAT_ENTRY::nameMask, u" NameMask=", nullptr},
    {&COLUMN_FORMAT_ENTRY::subBgColor, u" SubBgColor=", u"#000000"},
    {&COLUMN_FORMAT_ENTRY::subColor, u" SubColor=", u"#000000"},
    {&COLUMN_FORMAT_ENTRY::subSumText, u" SubSumText=", nullptr},
    {&COLUMN_FORMAT_ENTRY::sumBgColor, u" SumBgColor=", u"#ece9d8"},
    {&COLUMN_FORMAT_ENTRY::sumColor, u" SumColor=", u"#000000"},
    {&COLUMN_FORMAT_ENTRY::sumText, u" SumText=", nullptr},
    {&COLUMN_FORMAT_ENTRY::suppress, u" Suppress=", nullptr},
    {&COLUMN_FORMAT_ENTRY::value, u" Value=", nullptr},
    {&COLUMN_FORMAT_ENTRY::width, u" Width=", nullptr},
};

void AppendAttributes(std::u16string& out, const COLUMN_FORMAT_ENTRY& entry, const WrittenAttribute* begin,
                      const WrittenAttribute* end) {
  for (const WrittenAttribute* a = begin; a != end; ++a) {
    std::u16string_view value = (entry.*(a->field)).view();
    if (value.empty() || (a->omitted && core::WcsIEqualAscii(value, a->omitted))) continue;
    out += a->keyword;
    out += value;
  }
}

// A name as the Format needs it: a text with a double quote as it stands;
// else one with a semicolon in single quotes, one with a blank in double
// quotes.
void AppendName(std::u16string& out, std::u16string_view name) {
  if (name.empty()) return;
  out += u" Name=";
  if (Has(name, u'"'))
    out += name;
  else if (Has(name, u';'))
    out.append(u"'").append(name).append(u"'");
  else if (Has(name, u' '))
    out.append(u"\"").append(name).append(u"\"");
  else
    out += name;
}

// The attribute names a text is read from, ASCII case ignored.
struct ReadAttribute {
  const char16_t* name;
  Field field;
};
const ReadAttribute kReadFrom[] = {
    {u"name", &COLUMN_FORMAT_ENTRY::name},
    {u"title", &COLUMN_FORMAT_ENTRY::name},
    {u"ID", &COLUMN_FORMAT_ENTRY::id},
    {u"ALIGN", &COLUMN_FORMAT_ENTRY::align},
    {u"BGCOLOR", &COLUMN_FORMAT_ENTRY::bgColor},
    {u"CHECKBOXTEXT", &COLUMN_FORMAT_ENTRY::checkBoxText},
    {u"COLOR", &COLUMN_FORMAT_ENTRY::color},
    {u"TEXTCOLOR", &COLUMN_FORMAT_ENTRY::color},
    {u"CURSOR", &COLUMN_FORMAT_ENTRY::cursor},
    {u"CURSORTYPE", &COLUMN_FORMAT_ENTRY::cursor},
    {u"POINTER", &COLUMN_FORMAT_ENTRY::cursor},
    {u"DATA", &COLUMN_FORMAT_ENTRY::data},
    {u"DEC", &COLUMN_FORMAT_ENTRY::dec},
    {u"EDIT", &COLUMN_FORMAT_ENTRY::edit},
    {u"EDITSTYLE", &COLUMN_FORMAT_ENTRY::editStyle},
    {u"FONTSTYLE", &COLUMN_FORMAT_ENTRY::fontStyle},
    {u"HEADALIGN", &COLUMN_FORMAT_ENTRY::headAlign},
    {u"HEADBGCOLOR", &COLUMN_FORMAT_ENTRY::headBgColor},
    {u"HEADCOLOR", &COLUMN_FORMAT_ENTRY::headColor},
    {u"language", &COLUMN_FORMAT_ENTRY::language},
    {u"LISTCOUNT", &COLUMN_FORMAT_ENTRY::listCount},
    {u"MASK", &COLUMN_FORMAT_ENTRY::mask},
    {u"DISPMASK", &COLUMN_FORMAT_ENTRY::mask},
    {u"NAMEMASK", &COLUMN_FORMAT_ENTRY::nameMask},
    {u"SUBBGCOLOR", &COLUMN_FORMAT_ENTRY::subBgColor},
    {u"SUBCOLOR", &COLUMN_FORMAT_ENTRY::subColor},
    {u"SUBSUMTEXT", &COLUMN_FORMAT_ENTRY::subSumText},
    {u"SUMBGCOLOR", &COLUMN_FORMAT_ENTRY::sumBgColor},
    {u"sumcolor", &COLUMN_FORMAT_ENTRY::sumColor},
    {u"SUMTEXT", &COLUMN_FORMAT_ENTRY::sumText},
    {u"SUPPRESS", &COLUMN_FORMAT_ENTRY::suppress},
    {u"VALUE", &COLUMN_FORMAT_ENTRY::value},
    {u"WIDTH", &COLUMN_FORMAT_ENTRY::width},
    {u"SIZE", &COLUMN_FORMAT_ENTRY::width},
    {u"sort", &COLUMN_FORMAT_ENTRY::sort},
};

LONG KindOfTag(std::u16string_view tag) {
  for (int kind = 0; kind < kColumnKindCount; ++kind)
    if (core::WcsIEqualAscii(tag, kColumnKindTags[kind])) return kind;
  return -1;
}

}  // namespace

std::u16string CutLabel(std::u16string label) {
  if (label.size() > static_cast<size_t>(kLabelLimit)) label.resize(kLabelLimit);
  return label;
}

// ---------------------------------------------------------------------------
// The tree.

HTREEITEM CColumnFormatTree::Relative(HTREEITEM item, UINT code) const {
  if (!m_tree) return nullptr;
  if (!item && code != TVGN_ROOT && code != TVGN_CARET) return nullptr;
  return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM CColumnFormatTree::InsertItem(HTREEITEM parent, HTREEITEM after, std::u16string_view label, LPARAM value) {
  std::u16string text = CutLabel(std::u16string(label));
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text.data();
  insert.item.lParam = value;
  return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::u16string CColumnFormatTree::ItemText(HTREEITEM item) const {
  WCHAR buffer[kLabelLimit + 1] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = kLabelLimit + 1;
  if (!item || !SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return {};
  return buffer;
}

void CColumnFormatTree::SetItemText(HTREEITEM item, std::u16string_view label) {
  std::u16string text = CutLabel(std::u16string(label));
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = text.data();
  SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

LPARAM CColumnFormatTree::ItemValue(HTREEITEM item) const {
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!item || !SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return kRootItemValue;
  return tv.lParam;
}

COLUMN_FORMAT_ENTRY* CColumnFormatTree::EntryOf(HTREEITEM item) const {
  const LPARAM value = ItemValue(item);
  if (value < 0 || static_cast<size_t>(value) >= entries.size()) return nullptr;
  return entries[static_cast<size_t>(value)].get();
}

// ---------------------------------------------------------------------------
// Writing.

void CColumnFormatTree::RebuildFormat() {
  formatText.Reset();
  AppendItemFormat(m_root);
}

void CColumnFormatTree::AppendItemFormat(HTREEITEM item) {
  // Depth first without recursion: a text may nest tags as deep as it
  // likes. Each open item waits for its closing tag on the stack.
  std::u16string out(formatText.view());
  const bool hadText = formatText.get() != nullptr;
  struct Open {
    HTREEITEM item;
    LONG kind;
  };
  std::vector<Open> open;
  HTREEITEM child = Relative(item, TVGN_CHILD);
  for (;;) {
    while (!child && !open.empty()) {
      const LONG kind = open.back().kind;
      if (kind >= 0 && kind < kColumnKindCount) out.append(u" </").append(kColumnKindTags[kind]).append(u">");
      child = Relative(open.back().item, TVGN_NEXT);
      open.pop_back();
    }
    if (!child) break;
    const COLUMN_FORMAT_ENTRY* entry = EntryOf(child);
    const LONG kind = entry ? entry->kind : -1;
    if (kind >= 0 && kind < kColumnKindCount) {
      out.append(u" <").append(kColumnKindTags[kind]).append(u">");
      if (kind <= 6) out += BuildAttributeText(*entry).view();
    }
    open.push_back({child, kind});
    child = Relative(child, TVGN_CHILD);
  }
  if (!out.empty() || hadText) formatText = core::Bstr(std::u16string_view(out));
}

core::Bstr CColumnFormatTree::BuildAttributeText(const COLUMN_FORMAT_ENTRY& entry) {
  std::u16string out;
  if (IsGroupKind(entry.kind)) {
    AppendName(out, entry.name.view());
    auto append = [&out](std::u16string_view keyword, std::u16string_view value, const char16_t* omitted) {
      if (value.empty() || core::WcsIEqualAscii(value, omitted)) return;
      out.append(keyword).append(value);
    };
    append(u" HeadAlign=", entry.headAlign.view(), u"center");
    append(u" HeadBgColor=", entry.headBgColor.view(), u"#ece9d8");
    append(u" HeadColor=", entry.headColor.view(), u"#000000");
    return core::Bstr(std::u16string_view(out));
  }
  if (entry.kind == 7) return core::Bstr(u"");
  AppendName(out, entry.name.view());
  AppendAttributes(out, entry, std::begin(kBeforeShow), std::end(kBeforeShow));
  if (entry.show == 0) out += u" Show=FALSE";
  AppendAttributes(out, entry, std::begin(kBeforeData), std::end(kBeforeData));
  if (!entry.data.empty()) {
    core::Bstr bare = RemoveChar(RemoveChar(entry.data.view(), u'\'').view(), u'"');
    out.append(u" Data='").append(bare.view()).append(u"'");
  }
  AppendAttributes(out, entry, std::begin(kAfterData), std::end(kAfterData));
  if (core::WcsIEqualAscii(entry.sort.view(), u"true")) out.append(u" Sort=").append(entry.sort.view());
  return core::Bstr(std::u16string_view(out));
}

core::Bstr CColumnFormatTree::RemoveChar(std::u16string_view text, WCHAR ch) {
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text)
    if (c != ch) kept += c;
  return core::Bstr(std::u16string_view(kept));
}

// ---------------------------------------------------------------------------
// Reading.

void CColumnFormatTree::ReadFormatText(LPCWSTR text) {
  parser.Parse(text);
  if (!m_tree) return;
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  std::u16string label = u"Column Format";
  insert.item.pszText = label.data();
  insert.item.cChildren = 1;
  insert.item.lParam = kRootItemValue;
  m_root = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  m_lastParent = m_root;
  m_reading = nullptr;

  HTREEITEM parent = m_root;
  int closing = 0;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parser.GetAt(i);
    if (e->kind == common::PARSE_ELEMENT::kClosingTag) {
      // The closing tag of a tag the page does not know closes no level:
      // that tag made none.
      if (KindOfTag(core::BstrView(e->name)) >= 0) ++closing;
      continue;
    }
    if (closing > 0) {
      // Each closing tag leaves one level: the first the level of the
      // last tag read, the others one more each. Leaving the root puts
      // what follows beside it.
      parent = m_lastParent;
      for (int j = 1; j < closing; ++j) parent = Relative(parent, TVGN_PARENT);
    }
    templateEntry.Reset();
    i = ReadTag(parent, i);
    closing = 0;
  }
  SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_root));
}

int CColumnFormatTree::ReadTag(HTREEITEM parent, int index) { return ReadRun(parent, index, true); }

int CColumnFormatTree::ReadAttributes(HTREEITEM item, int index) { return ReadRun(item, index, false); }

// A tag's attributes fill its entry; a tag that follows them (or follows a
// tag) without a closing tag in between becomes its child. Read as a loop,
// so that a text of many unclosed tags does not go deep into the stack.
int CColumnFormatTree::ReadRun(HTREEITEM owner, int index, bool tagAtIndex) {
  const int count = parser.GetCount();
  for (;;) {
    if (tagAtIndex) {
      m_lastParent = owner;
      if (HTREEITEM item = MakeTagItem(owner, index)) owner = item;
    } else {
      ApplyAttribute(*parser.GetAt(index));
    }
    const int next = index + 1;
    if (next >= count) return index;
    const INT32 kind = parser.GetAt(next)->kind;
    if (kind == common::PARSE_ELEMENT::kTag) {
      templateEntry.Reset();
      tagAtIndex = true;
    } else if (kind == common::PARSE_ELEMENT::kAttribute) {
      tagAtIndex = false;
    } else {
      return index;
    }
    index = next;
  }
}

// The entry and item of a known tag; an unknown tag (or an attribute
// standing where a tag was expected) makes none, and the attributes after
// it fill nothing.
HTREEITEM CColumnFormatTree::MakeTagItem(HTREEITEM parent, int index) {
  m_reading = nullptr;
  const common::PARSE_ELEMENT* element = parser.GetAt(index);
  if (!element || element->kind != common::PARSE_ELEMENT::kTag) return nullptr;
  const LONG kind = KindOfTag(core::BstrView(element->name));
  if (kind < 0) return nullptr;

  // The label's name and id: the first "name" and "id" attributes up to
  // the next opening tag.
  std::u16string_view name, id;
  bool nameFound = false, idFound = false;
  for (int i = index + 1; i < parser.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parser.GetAt(i);
    if (e->kind == common::PARSE_ELEMENT::kTag) break;
    if (e->kind != common::PARSE_ELEMENT::kAttribute) continue;
    std::u16string_view attribute = core::BstrView(e->name);
    if (!nameFound && core::WcsIEqualAscii(attribute, u"name")) {
      nameFound = true;
      name = core::BstrView(e->value);
    } else if (!idFound && core::WcsIEqualAscii(attribute, u"id")) {
      idFound = true;
      id = core::BstrView(e->value);
    }
  }

  templateEntry.kind = kind;
  std::u16string label = u"<";
  label += kColumnKindTags[kind];
  label += u">";
  if (kind != 7) {
    label.append(u" name=").append(name);
    if (IsColumnKind(kind) && !id.empty()) label.append(u" id=").append(id);
  }
  HTREEITEM item = InsertItem(parent, TVI_LAST, label, static_cast<LPARAM>(entries.size()));
  if (!item) return nullptr;
  if (kind >= 1) SendMessageW(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  entries.push_back(std::make_unique<COLUMN_FORMAT_ENTRY>(templateEntry));
  m_reading = entries.back().get();
  SendMessageW(m_tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  return item;
}

void CColumnFormatTree::ApplyAttribute(const common::PARSE_ELEMENT& attribute) {
  if (!m_reading || attribute.kind != common::PARSE_ELEMENT::kAttribute) return;
  std::u16string_view name = core::BstrView(attribute.name);
  std::u16string_view value = core::BstrView(attribute.value);
  if (core::WcsIEqualAscii(name, u"SHOW")) {
    if (core::WcsIEqualAscii(value, u"false") || value == u"0") m_reading->show = 0;
    return;
  }
  for (const ReadAttribute& r : kReadFrom) {
    if (!core::WcsIEqualAscii(name, r.name)) continue;
    m_reading->*(r.field) = core::Bstr(value);
    return;
  }
}

}  // namespace folio::grid
