#include "html/page_layout.h"

#include <algorithm>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "com/dispatch.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "crowded_tags.h"
#include "element_impl.h"
#include "forms.h"
#include "layout_container.h"
#include "long_text.h"
#include "markup.h"
#include "util.h"
#include "win/controls.h"
#include "win/metrics.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

enum class BoxKind { Control, TextField, Button, Check, Radio, Select, ListBox, TextArea, Text };

struct Box {
  ComPtr<Element> element;  // none for a text
  BoxKind kind;
  SIZE size;
  std::shared_ptr<LongText> text = nullptr;
  LONG listRow = 0;  // a list's row, as the layout measured it
};

// The attribute that numbers the elements written for the engine, so that
// what it lays out leads back to the page's elements.
constexpr char16_t kNumberAttribute[] = u"folio-element";
// The attribute as the engine names it.
const char* EngineNumberAttribute() {
  static const std::string name = folio::core::Utf16ToUtf8(kNumberAttribute);
  return name.c_str();
}

// The most columns and rows a table cell spans, as browsers have it.
constexpr LONG kMostColumnsSpanned = 1000;
constexpr LONG kMostRowsSpanned = 65534;

// A length in pixels an attribute gives, within reason.
std::optional<LONG> Pixels(const Element& element, std::u16string_view name) {
  std::optional<std::u16string> text = element.GetAttribute(name);
  std::optional<LONG> pixels = text ? PixelsOf(*text, 0) : std::nullopt;
  if (!pixels || *pixels < 0) return std::nullopt;
  return std::min<LONG>(*pixels, 1000);
}

// A count a field's attribute gives (size, cols, rows).
LONG CountAttribute(const Element& element, std::u16string_view name, LONG fallback) {
  std::optional<LONG> count = Pixels(element, name);
  return count && *count > 0 ? *count : fallback;
}

// A table cell's span as browsers read it: its leading number, 1 where
// there is none or it is not positive, at most `most`. The engine takes the
// attribute as it stands and adds a grid cell for every column spanned.
LONG SpanOf(const Element& cell, std::u16string_view name, LONG most) {
  std::optional<std::u16string> text = cell.GetAttribute(name);
  const long span = text ? folio::core::WToL(text->c_str()) : 0;
  return span > 0 ? std::min<LONG>(span, most) : 1;
}

bool IsTableCell(const Element& element) { return element.Tag() == u"td" || element.Tag() == u"th"; }

// The rows a list box shows.
LONG ListRows(const Element& select) {
  const LONG rows = CountAttribute(select, u"size", 1);
  return rows > 1 ? rows : 4;
}

// The sunken edge about a list's rows (each side): the list box window's.
LONG ListEdge() { return GetSystemMetrics(SM_CYEDGE); }

// A table's border attribute: "border" alone is one pixel.
std::optional<LONG> TableBorder(const Element& table) {
  std::optional<std::u16string> text = table.GetAttribute(u"border");
  if (!text) return std::nullopt;
  if (core::TrimHtmlSpace(*text).empty()) return 1;
  return Pixels(table, u"border");
}

// The model written for the engine: scripts left out, controls and form
// fields as empty boxes numbered in the order they are met, every element
// numbered.
class LayoutWriter final : public MarkupWriter {
 public:
  // `firstTextSize`: the size a long text's box has until it is wrapped.
  LayoutWriter(LayoutHost& host, HDC measure, std::vector<Box>& boxes,
               std::unordered_map<const Element*, size_t>& numbers, std::vector<ComPtr<Element>>& elements,
               SIZE firstTextSize)
      : m_host(host),
        m_measure(measure),
        m_boxes(boxes),
        m_numbers(numbers),
        m_elements(elements),
        m_firstTextSize(firstTextSize) {}

  // Whether elements nested too deep for the engine were laid out after one
  // another.
  bool Flattened() const { return m_flattened; }

 protected:
  size_t MostDepth() const override { return kMostLaidOutDepth; }
  void WroteBelowDeepest(const Element&) override { m_flattened = true; }

  // Every element written is numbered, so that its box is found again in
  // what the engine laid out, and the element again at a point.
  void WriteOwnAttributes(const Element& element, std::u16string& out) override {
    const size_t number = m_numbers.size();
    m_numbers.emplace(&element, number);
    m_elements.emplace_back(const_cast<Element*>(&element));
    WriteAttribute(kNumberAttribute, folio::core::FormatUInt(number), out);
    if (IsTableCell(element)) {
      if (element.GetAttribute(u"colspan"))
        WriteAttribute(u"colspan", folio::core::FormatInt(SpanOf(element, u"colspan", kMostColumnsSpanned)), out);
      if (element.GetAttribute(u"rowspan"))
        WriteAttribute(u"rowspan", folio::core::FormatInt(SpanOf(element, u"rowspan", kMostRowsSpanned)), out);
    }
  }

  // What the page shows: its comments are not.
  bool WritesComments() const override { return false; }

  bool Written(const Element& element) override {
    const std::u16string& tag = element.Tag();
    if (tag == u"script" || tag == u"param") return false;
    return !(tag == u"input" && folio::core::ToLowerAscii(element.GetAttribute(u"type").value_or(u"")) == u"hidden");
  }

  // The engine looks every attribute of a tag up among those before it:
  // beyond the first kMaxParsedAttributes only those it lays out by are
  // written (the style is written apart).
  // A cell's spans are written apart, within the bounds browsers keep.
  bool WrittenAttribute(const Element& element, const Attribute& attribute, size_t index) override {
    if (IsTableCell(element) && (attribute.name == u"colspan" || attribute.name == u"rowspan")) return false;
    return index < kMaxParsedAttributes || attribute.name == u"class" || attribute.name == u"id";
  }

  // What the attributes of tables say of their borders and spacing, which
  // the engine leaves to the browser.
  std::u16string HintedStyle(const Element& element) override {
    const std::u16string& tag = element.Tag();

    if (tag == u"table") {
      std::u16string style;
      if (std::optional<LONG> border = TableBorder(element); border && *border > 0)
        style += u"border: " + folio::core::FormatInt(*border) + u"px outset #808080;";
      if (std::optional<LONG> spacing = Pixels(element, u"cellspacing"))
        style += u"border-spacing: " + folio::core::FormatInt(*spacing) + u"px;";
      return style;
    }
    if (tag != u"td" && tag != u"th") return {};
    const Element* table = element.Parent();
    while (table && table->Tag() != u"table") table = table->Parent();
    if (!table) return {};
    std::u16string style;
    if (std::optional<LONG> border = TableBorder(*table); border && *border > 0) style += u"border: 1px inset #808080;";
    if (std::optional<LONG> padding = Pixels(*table, u"cellpadding"))
      style += u"padding: " + folio::core::FormatInt(*padding) + u"px;";
    return style;
  }

  // A long text is a box of its own (long_text.h); its length and a digest
  // of it stand in the markup, so that a changed text lays the page out anew.
  bool WriteText(const Element& parent, const std::u16string& text, std::u16string& out) override {
    if (!IsLongText(parent, text.size())) return false;
    const size_t index = m_boxes.size();
    m_boxes.push_back(Box{nullptr, BoxKind::Text, m_firstTextSize,
                          std::make_shared<LongText>(folio::core::Utf16ToUtf8(text))});
    out += u"<img src=\"" + folio::core::Utf8ToUtf16(BoxSource(index)) + u"\" alt=\"" +
           folio::core::FormatInt(static_cast<long long>(text.size())) + u":" +
           folio::core::FormatInt(static_cast<long long>(std::hash<std::u16string>()(text) >> 1)) +
           u"\" style=\"display: block\">";
    return true;
  }

  bool WriteReplaced(const Element& element, std::u16string& out) override {
    std::optional<Box> box = BoxOf(element);
    if (!box) return false;
    if (box->kind == BoxKind::ListBox) box->listRow = ListRowHeight();
    const size_t index = m_boxes.size();
    m_boxes.push_back(std::move(*box));
    const SIZE size = m_boxes.back().size;
    std::u16string asked;
    if (m_boxes.back().kind == BoxKind::Control) {
      const LayoutHost::AskedSize sides = m_host.ControlAskedSize(const_cast<Element&>(element));
      if (sides.width) asked += u"width: " + folio::core::FormatInt(*sides.width) + u"px;";
      if (sides.height) asked += u"height: " + folio::core::FormatInt(*sides.height) + u"px;";
    }
    WriteStartTag(element, out, true, asked);
    out.pop_back();
    WriteAttribute(u"src", folio::core::Utf8ToUtf16(BoxSource(index)), out);
    // A side the page does not give is the box's own: a box is never
    // scaled as a picture is to keep its proportions.
    if (!element.GetAttribute(u"width")) WriteAttribute(u"width", folio::core::FormatInt(size.cx), out);
    if (!element.GetAttribute(u"height")) WriteAttribute(u"height", folio::core::FormatInt(size.cy), out);
    out += u'>';
    if (!IsVoidElement(element.Tag())) out += u"</" + element.Tag() + u">";
    return true;
  }

 private:
  SIZE TextSize(std::u16string_view text) {
    HGDIOBJ old = SelectObject(m_measure, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(m_measure, text.empty() ? u" " : text.data(), text.empty() ? 1 : static_cast<int>(text.size()),
                          &size);
    if (text.empty()) size.cx = 0;
    SelectObject(m_measure, old);
    return size;
  }

  // A list's row: the list box window's own, in the fields' font, so that
  // the window shows its rows whole. Measured once a layout.
  LONG ListRowHeight() {
    if (!m_listRow) m_listRow = folio::win::ListBoxItemHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    return m_listRow;
  }
  // A drop-down list's height: the combo box window's own, in the fields'
  // font. Measured once a layout.
  LONG DropDownHeight() {
    if (!m_dropDown) m_dropDown = folio::win::ComboBoxHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    return m_dropDown;
  }

  // The fields' font's average character and line: measured once a
  // layout, when the first field is met.
  LONG AverageCharWidth() {
    if (!m_averageChar) {
      HGDIOBJ old = SelectObject(m_measure, GetStockObject(DEFAULT_GUI_FONT));
      TEXTMETRICW tm{};
      GetTextMetricsW(m_measure, &tm);
      SelectObject(m_measure, old);
      m_averageChar = std::max<LONG>(1, tm.tmAveCharWidth);
    }
    return m_averageChar;
  }
  LONG LineHeight() {
    if (!m_line) m_line = TextSize(u"Xg").cy;
    return m_line;
  }
  // The width of an option's text, measured once a layout: the same lists
  // stand in row after row of a page.
  LONG OptionWidth(const std::u16string& text) {
    auto [found, added] = m_optionWidths.try_emplace(text, 0);
    if (added) found->second = TextSize(text).cx;
    return found->second;
  }

  std::optional<Box> BoxOf(const Element& element) {
    const std::u16string& tag = element.Tag();
    Element& e = const_cast<Element&>(element);
    if (tag == u"object" || tag == u"iframe") {
      std::optional<SIZE> size = m_host.ControlSize(e);
      if (!size) return std::nullopt;
      return Box{ComPtr<Element>(&e), BoxKind::Control, *size};
    }
    FormControl* field = e.AsFormControl();
    if (!field) return std::nullopt;
    const LONG line = LineHeight();
    const std::u16string type = field->Type();
    if (type == u"textarea") {
      const LONG cols = CountAttribute(element, u"cols", 20), rows = CountAttribute(element, u"rows", 2);
      return Box{ComPtr<Element>(&e), BoxKind::TextArea, {cols * AverageCharWidth() + 24, rows * line + 6}};
    }
    if (type == u"select-one" || type == u"select-multiple") {
      LONG widest = 0;
      for (const FormControl::Option& option : field->Options()) widest = std::max(widest, OptionWidth(option.text));
      if (field->ShownAsList())
        return Box{ComPtr<Element>(&e), BoxKind::ListBox,
                   {widest + 24, ListRows(element) * ListRowHeight() + 2 * ListEdge()}};
      return Box{ComPtr<Element>(&e), BoxKind::Select,
                 {folio::win::ComboBoxWidth(static_cast<int>(widest)), DropDownHeight()}};
    }
    if (type == u"checkbox") return Box{ComPtr<Element>(&e), BoxKind::Check, {13, 13}};
    if (type == u"radio") return Box{ComPtr<Element>(&e), BoxKind::Radio, {13, 13}};
    if (type == u"button" || type == u"submit" || type == u"reset" || type == u"image")
      return Box{ComPtr<Element>(&e), BoxKind::Button, {TextSize(field->Caption()).cx + 16, line + 8}};
    const LONG chars = CountAttribute(element, u"size", 20);
    return Box{ComPtr<Element>(&e), BoxKind::TextField, {chars * AverageCharWidth() + 8, line + 6}};
  }

  LayoutHost& m_host;
  HDC m_measure;
  std::vector<Box>& m_boxes;
  std::unordered_map<const Element*, size_t>& m_numbers;
  std::vector<ComPtr<Element>>& m_elements;
  SIZE m_firstTextSize;
  LONG m_listRow = 0;   // measured when the first list is met
  LONG m_dropDown = 0;  // measured when the first drop-down list is met
  LONG m_averageChar = 0, m_line = 0;  // measured when the first field is met
  std::unordered_map<std::u16string, LONG> m_optionWidths;
  bool m_flattened = false;
};

// The fields as the page's window shows them (in the system's colours),
// where no window of the host shows them.
void DrawField(const Box& box, HDC dc, RECT r) {
  FormControl* field = box.element->AsFormControl();
  if (!field) return;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  auto text = [&](std::u16string_view t, RECT inner, UINT format) {
    InflateRect(&inner, -3, -2);
    DrawTextW(dc, t.data(), static_cast<int>(t.size()), &inner, DT_NOPREFIX | DT_SINGLELINE | format);
  };
  switch (box.kind) {
    case BoxKind::Button:
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
      text(field->Caption(), r, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
      break;
    case BoxKind::Check:
    case BoxKind::Radio:
      DrawFrameControl(dc, &r, DFC_BUTTON,
                       (box.kind == BoxKind::Check ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) |
                           (field->Checked() ? DFCS_CHECKED : 0));
      break;
    case BoxKind::Select:
    case BoxKind::ListBox: {
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      const std::vector<FormControl::Option> options = field->Options();
      if (box.kind == BoxKind::Select) {
        RECT button{r.right - 18, r.top + 2, r.right - 2, r.bottom - 2};
        DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        RECT inner{r.left, r.top, button.left, r.bottom};
        for (const FormControl::Option& option : options)
          if (option.selected) {
            text(option.text, inner, DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
            break;
          }
      } else {
        // Rows inside the sunken edge; a height the page gave may cut the
        // last one, which shows down to the edge only.
        const LONG side = GetSystemMetrics(SM_CXEDGE), edge = ListEdge();
        const RECT inner{r.left + side, r.top + edge, r.right - side, r.bottom - edge};
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        RECT row{inner.left, inner.top, inner.right, inner.top + box.listRow};
        for (size_t i = 0; i < options.size() && row.top < inner.bottom; ++i) {
          if (options[i].selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          }
          text(options[i].text, row, DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
          SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
          OffsetRect(&row, 0, box.listRow);
        }
        RestoreDC(dc, saved);
      }
      break;
    }
    case BoxKind::TextArea:
    case BoxKind::TextField: {
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      std::u16string value = field->Value();
      if (field->Type() == u"password") value.assign(value.size(), u'*');
      if (box.kind == BoxKind::TextArea) {
        RECT inner = r;
        InflateRect(&inner, -3, -2);
        DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &inner, DT_NOPREFIX | DT_WORDBREAK);
      } else {
        text(value, r, DT_LEFT | DT_VCENTER);
      }
      break;
    }
    case BoxKind::Control:
    case BoxKind::Text: break;
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

}  // namespace

struct PageLayout::State {
  State(Document& d, LayoutHost& h) : document(d), host(h), container(h) {
    quirks.load_master_stylesheet(DefaultStyleSheet());
    quirks.load_master_stylesheet(QuirksStyleSheet());
    standards.load_master_stylesheet(DefaultStyleSheet());
  }
  Document& document;
  LayoutHost& host;
  LayoutContainer container;
  // The browser's style sheet, for each mode.
  litehtml::context quirks, standards;
  litehtml::document::ptr page;
  CompatMode mode = CompatMode::Quirks;  // the page's as it was laid out
  bool toldDepth = false;                // that elements are nested too deep
  std::u16string markup;
  SIZE viewport{-1, -1};
  // The document's count of changes the markup was written at.
  std::uint64_t changes = 0;
  std::vector<Box> boxes;
  std::unordered_map<const Element*, size_t> boxOf;  // the box of each control and field
  std::vector<std::optional<RECT>> places;  // each box's place, page pixels
  POINT scroll{0, 0};
  // The elements of the page by the number they were written with, the
  // numbers by element, and the engine's element laid out for each number.
  std::vector<ComPtr<Element>> elements;
  std::unordered_map<const Element*, size_t> numbers;
  std::vector<litehtml::element::ptr> laidOut;
};

PageLayout::PageLayout(Document& document, LayoutHost& host) : m_state(std::make_unique<State>(document, host)) {
  m_state->container.SetBoxPainter([state = m_state.get()](size_t index, HDC dc) {
    if (index >= state->boxes.size() || index >= state->places.size() || !state->places[index]) return;
    const RECT r = OffsetClamped(*state->places[index], -1LL * state->scroll.x, -1LL * state->scroll.y);
    const Box& box = state->boxes[index];
    if (box.kind == BoxKind::Control) state->host.DrawControl(*box.element, dc, r);
    else if (box.kind == BoxKind::Text) box.text->Draw(state->container, dc, r);
    else if (!state->host.ShowsField(*box.element)) DrawField(box, dc, r);
  });
}

PageLayout::~PageLayout() = default;

void PageLayout::Invalidate() { m_state->markup.clear(); }

namespace {
// Where the engine put each box: the content box of its element, when it
// and everything above it is shown. (The engine takes a negative width or
// height from a style as it stands, in a table cell for one: a box is never
// less than empty.)
// `elements`: each box's element in the engine.
void FindPlaces(const litehtml::element::ptr& element, std::vector<std::optional<RECT>>& places,
                std::vector<litehtml::element::ptr>& elements) {
  if (!element) return;
  if (const litehtml::tchar_t* src = element->get_attr("src")) {
    if (std::optional<size_t> index = BoxIndex(src); index && *index < places.size()) {
      if (*index < elements.size()) elements[*index] = element;
      bool shown = true;
      for (litehtml::element::ptr e = element; e && shown; e = e->parent()) shown = e->is_visible();
      if (shown) {
        const litehtml::position p = element->get_placement();
        const RECT r = RectOf(p);
        places[*index] = RECT{r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
      }
    }
  }
  for (size_t i = 0; i < element->get_children_count(); ++i)
    FindPlaces(element->get_child(static_cast<int>(i)), places, elements);
}

// The width a long text's lines may take: the content width of the block
// it stands in.
int AvailableWidth(const litehtml::element::ptr& element, int fallback) {
  for (litehtml::element::ptr e = element->parent(); e; e = e->parent())
    if (e->get_display() != litehtml::display_inline && e->get_display() != litehtml::display_inline_text)
      return std::max(e->get_placement().width, 1);
  return fallback;
}

// The engine's elements by the number the writer gave them.
void FindNumbered(const litehtml::element::ptr& element, std::vector<litehtml::element::ptr>& laidOut) {
  if (!element) return;
  if (const litehtml::tchar_t* number = element->get_attr(EngineNumberAttribute()))
    if (std::optional<long long> n = folio::core::ParseInt64(std::string_view(number));
        n && *n >= 0 && static_cast<size_t>(*n) < laidOut.size())
      laidOut[static_cast<size_t>(*n)] = element;
  for (size_t i = 0; i < element->get_children_count(); ++i)
    FindNumbered(element->get_child(static_cast<int>(i)), laidOut);
}

RECT Outset(const litehtml::position& box, const litehtml::margins& by) {
  return RECT{box.x - by.left, box.y - by.top, box.x + std::max(0, box.width) + by.right,
              box.y + std::max(0, box.height) + by.bottom};
}
}  // namespace

bool PageLayout::Update(SIZE viewport) {
  State& s = *m_state;
  const bool sameSize = viewport.cx == s.viewport.cx && viewport.cy == s.viewport.cy;
  // Nothing the markup is written from changed (Invalidate forgets it).
  const std::uint64_t changes = s.document.Changes();
  const CompatMode mode = s.document.GetCompatMode();
  // Only the size changed, if anything: the markup would be written as it
  // was, for the same elements.
  const bool unchanged = s.page && !s.markup.empty() && changes == s.changes && mode == s.mode;
  if (unchanged && sameSize) return false;
  s.changes = changes;
  Element* root = s.document.Root();
  std::vector<Box> boxes;
  std::u16string markup;
  // Numbered again each time: the same text may be of other elements now
  // (a script wrote the same innerHTML again).
  if (!unchanged) {
    s.numbers.clear();
    s.elements.clear();
  }
  if (root && !unchanged) {
    // Until a long text is wrapped its box is as wide as the window, as its
    // line would be, so that a block sized by its content takes the room
    // the text would have given it.
    LayoutWriter writer(s.host, s.container.MeasureDc(), boxes, s.numbers, s.elements,
                        SIZE{std::max<LONG>(1, viewport.cx), 0});
    writer.WriteElement(*root, markup);
    if (writer.Flattened() && !s.toldDepth) {
      s.toldDepth = true;
      s.host.Tell("elements are nested more than " + std::to_string(kMostLaidOutDepth) +
                  " deep: those below that depth are laid out one after another at it");
    }
  }
  const bool sameModel = unchanged || (markup == s.markup && mode == s.mode);
  if (s.page && sameModel && sameSize) return false;
  s.container.SetViewport(viewport);
  s.container.SetPageUrl(s.document.Info().url);
  if (!s.page || !sameModel) {
    std::vector<SIZE> sizes;
    for (const Box& box : boxes) sizes.push_back(box.size);
    s.container.SetBoxSizes(std::move(sizes));
    s.boxes = std::move(boxes);
    s.boxOf.clear();
    for (size_t i = 0; i < s.boxes.size(); ++i)
      if (s.boxes[i].element) s.boxOf.emplace(s.boxes[i].element.get(), i);
    s.markup = std::move(markup);
    s.mode = mode;
    s.container.Cells().Forget();
    s.page = litehtml::document::createFromUTF8(folio::core::Utf16ToUtf8(s.markup).c_str(), &s.container,
                                                mode == CompatMode::Quirks ? &s.quirks : &s.standards);
  } else {
    s.page->media_changed();
  }
  s.viewport = viewport;
  s.places.assign(s.boxes.size(), std::nullopt);
  s.laidOut.assign(s.numbers.size(), nullptr);
  if (s.page) {
    const int width = std::max<LONG>(1, viewport.cx);
    s.container.Cells().Render(*s.page, width);
    std::vector<litehtml::element::ptr> elements(s.boxes.size());
    FindPlaces(s.page->root(), s.places, elements);
    // Long texts are wrapped for the width the layout gave them, and the
    // page laid out again with the heights their lines take.
    bool wrapped = false;
    for (size_t i = 0; i < s.boxes.size(); ++i) {
      Box& box = s.boxes[i];
      if (box.kind != BoxKind::Text || !elements[i]) continue;
      const int available = AvailableWidth(elements[i], width);
      if (available == box.text->WrappedWidth()) continue;
      box.size = SIZE{available, box.text->Wrap(s.container, elements[i], available)};
      wrapped = true;
    }
    if (wrapped) {
      std::vector<SIZE> sizes;
      for (const Box& box : s.boxes) sizes.push_back(box.size);
      s.container.SetBoxSizes(std::move(sizes));
      s.container.Cells().Render(*s.page, width);
      s.places.assign(s.boxes.size(), std::nullopt);
      FindPlaces(s.page->root(), s.places, elements);
    }
    FindNumbered(s.page->root(), s.laidOut);
  }
  return true;
}

namespace {

// The engine's element laid out for a page's element; null when it was not
// laid out.
litehtml::element::ptr LaidOutOf(const PageLayout::State& s, const Element& element) {
  auto number = s.numbers.find(&element);
  if (number == s.numbers.end() || number->second >= s.laidOut.size()) return nullptr;
  return s.laidOut[number->second];
}

}  // namespace

std::optional<PageView::Box> PageLayout::ElementBox(const Element& element) const {
  const litehtml::element::ptr laid = LaidOutOf(*m_state, element);
  if (!laid) return std::nullopt;
  for (litehtml::element::ptr e = laid; e; e = e->parent())
    if (e->get_display() == litehtml::display_none) return std::nullopt;
  PageView::Box box{};
  box.positioned = laid->get_element_position() != litehtml::element_position_static;
  if (laid->get_display() == litehtml::display_inline) {
    // An inline element is the union of the pieces it has on its lines,
    // which the engine places in its containing block.
    litehtml::position::vector pieces;
    laid->get_inline_boxes(pieces);
    litehtml::element::ptr block = laid->parent();
    while (block && block->get_display() == litehtml::display_inline) block = block->parent();
    const litehtml::position origin = block ? block->get_placement() : litehtml::position();
    bool any = false;
    for (const litehtml::position& piece : pieces) {
      const RECT r = OffsetClamped(RectOf(piece), origin.x, origin.y);
      if (!any) box.border = r;
      box.border.left = std::min(box.border.left, r.left);
      box.border.top = std::min(box.border.top, r.top);
      box.border.right = std::max(box.border.right, r.right);
      box.border.bottom = std::max(box.border.bottom, r.bottom);
      any = true;
    }
    if (!any) return std::nullopt;
    box.padding = box.border;
    box.scroll = box.padding;
    return box;
  }
  const litehtml::position content = laid->get_placement();
  const litehtml::margins paddings = laid->get_paddings();
  box.padding = Outset(content, paddings);
  litehtml::margins outer = paddings;
  const litehtml::margins borders = laid->get_borders();
  outer.left += borders.left;
  outer.top += borders.top;
  outer.right += borders.right;
  outer.bottom += borders.bottom;
  box.border = Outset(content, outer);
  // What its content reaches, however far past its box (text that cannot
  // wrap, a wider child), with its padding after it: what scrolls in it.
  // A child that clips its own content counts its own box only.
  litehtml::position reached = content;
  for (size_t i = 0; i < laid->get_children_count(); ++i)
    if (const litehtml::element::ptr child = laid->get_child(static_cast<int>(i));
        child && child->get_element_position() != litehtml::element_position_fixed)
      child->get_redraw_box(reached, content.x, content.y);
  box.scroll = box.padding;
  box.scroll.right = std::max<LONG>(box.padding.right, static_cast<LONG>(std::min<long long>(
                                                           static_cast<long long>(reached.right()) + paddings.right,
                                                           std::numeric_limits<LONG>::max())));
  box.scroll.bottom = std::max<LONG>(box.padding.bottom, static_cast<LONG>(std::min<long long>(
                                                             static_cast<long long>(reached.bottom()) + paddings.bottom,
                                                             std::numeric_limits<LONG>::max())));
  return box;
}

std::optional<PageView::Colors> PageLayout::ElementColors(const Element& element) const {
  const litehtml::element::ptr laid = LaidOutOf(*m_state, element);
  if (!laid) return std::nullopt;
  PageView::Colors colors;
  colors.text = ColorOf(laid->get_color("color", true, litehtml::web_color(0, 0, 0)));
  for (litehtml::element::ptr e = laid; e; e = e->parent()) {
    const litehtml::background* own = e->get_background(true);
    if (own && own->m_color.alpha != 0) {
      colors.back = ColorOf(own->m_color);
      break;
    }
  }
  return colors;
}

SIZE PageLayout::PageSize() const {
  const State& s = *m_state;
  SIZE size{std::max<LONG>(0, s.viewport.cx), std::max<LONG>(0, s.viewport.cy)};
  if (s.page) {
    size.cx = std::max<LONG>(size.cx, s.page->width());
    size.cy = std::max<LONG>(size.cy, s.page->height());
  }
  return size;
}

std::optional<RECT> PageLayout::BoxOf(const Element& element) const {
  const State& s = *m_state;
  const auto found = s.boxOf.find(&element);
  return found == s.boxOf.end() ? std::nullopt : s.places[found->second];
}

std::vector<Element*> PageLayout::Fields() const {
  std::vector<Element*> out;
  // A long text's box stands for no element.
  for (const Box& box : m_state->boxes)
    if (box.kind != BoxKind::Control && box.kind != BoxKind::Text) out.push_back(box.element.get());
  return out;
}

Element* PageLayout::ElementAt(POINT point) const {
  const State& s = *m_state;
  if (!s.page || !s.page->root()) return nullptr;
  for (litehtml::element::ptr e = s.page->root()->get_element_by_point(point.x, point.y, point.x - s.scroll.x,
                                                                       point.y - s.scroll.y);
       e; e = e->parent()) {
    const litehtml::tchar_t* mark = e->get_attr(EngineNumberAttribute());
    std::optional<long long> number = mark ? folio::core::ParseInt64(std::string_view(mark)) : std::nullopt;
    if (number && *number >= 0 && static_cast<size_t>(*number) < s.elements.size())
      return s.elements[static_cast<size_t>(*number)].get();
  }
  return nullptr;
}

void PageLayout::Draw(HDC dc, POINT scroll, const RECT& clip) {
  State& s = *m_state;
  FillRect(dc, &clip, GetSysColorBrush(COLOR_WINDOW));
  if (!s.page) return;
  s.scroll = scroll;
  s.container.BeginDraw(dc, clip);
  const litehtml::position area(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  s.page->draw(reinterpret_cast<litehtml::uint_ptr>(dc), -scroll.x, -scroll.y, &area);
  s.container.EndDraw();
}

}  // namespace folio::html
