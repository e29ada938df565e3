#include "compile.h"

#include <algorithm>
#include <map>
#include <optional>

#include "binary.h"
#include "core/ascii_text.h"
#include "reader.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/resource.h"
#include "win/scrollbar.h"
#include "win/window.h"

namespace folio::rc {

namespace {

// A name or ordinal inside a dialog template.
struct NameOrOrdinal {
  bool ordinal = false;
  unsigned id = 0;
  std::u16string name;
  void Write(Bytes& b) const {
    if (ordinal) {
      b.Word(0xFFFF);
      b.Word(id);
    } else {
      b.Text(name);
    }
  }
};

struct Control {
  std::uint32_t style = 0, exStyle = 0, helpId = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t id = 0;
  NameOrOrdinal cls, text;
};

class Parser : private TokenReader {
 public:
  Parser(Source& source, const std::filesystem::path& script) : TokenReader(source, script, source.Tokens()) {}

  std::vector<Resource> Run() {
    while (!AtEnd()) Statement();
    Flush();
    return std::move(m_out);
  }

 private:
  void Add(Id type, Id name, std::vector<std::uint8_t> data) {
    for (const Resource& r : m_out)
      if (r.type.isNumber == type.isNumber && r.type.number == type.number && r.type.name == type.name &&
          r.name.isNumber == name.isNumber && r.name.number == name.number && r.name.name == name.name)
        throw Error(Where() + "a resource of that type and name is defined twice");
    m_out.push_back({std::move(type), std::move(name), std::move(data)});
  }
  static Id Type(std::uintptr_t rt) { return Id{true, static_cast<std::uint16_t>(rt), {}}; }

  // --- statements
  void Statement() {
    if (AcceptWord("LANGUAGE")) {
      Expr();
      Expect(",");
      Expr();
      return;
    }
    if (AcceptWord("STRINGTABLE")) {
      SkipMemoryFlags();
      SkipOptionalStatements();
      ExpectBegin();
      while (!AcceptEnd()) {
        long long id = Expr();
        AcceptPunct(",");
        Token t = Take();
        if (t.kind != Token::Kind::String) throw Error(t.where + ": a string expected");
        if (id < 0 || id > 0xFFFF) throw Error(t.where + ": string id out of range");
        if (m_strings.count(static_cast<unsigned>(id))) throw Error(t.where + ": string " + std::to_string(id) + " is defined twice");
        m_strings[static_cast<unsigned>(id)] = Utf16(t.text);
      }
      return;
    }
    Id name = NameOrId();
    Token type = Take();
    std::string kind = type.kind == Token::Kind::Word ? core::ToUpperAscii(type.text) : std::string();
    SkipMemoryFlags();
    if (kind == "BITMAP") Bitmap(name);
    else if (kind == "ICON" || kind == "CURSOR") IconOrCursor(name, kind == "ICON");
    else if (kind == "DIALOG" || kind == "DIALOGEX") Dialog(name, kind == "DIALOGEX");
    else if (kind == "ACCELERATORS") Accelerators(name);
    else if (kind == "RCDATA") Data(Type(10), name);
    else if (kind == "HTML") Data(Type(23), name);
    else if (kind == "MENU" || kind == "MENUEX" || kind == "VERSIONINFO" || kind == "TOOLBAR" || kind == "DLGINIT" ||
             kind == "TEXTINCLUDE" || kind == "MESSAGETABLE")
      throw Error(type.where + ": " + kind + " resources are not supported by this resource compiler");
    else {
      // A type of the script's own: a number, a defined name or a text.
      Id custom;
      if (type.kind == Token::Kind::Number) custom.number = static_cast<std::uint16_t>(type.value);
      else if (auto v = type.kind == Token::Kind::Word ? Symbol(type.text) : std::nullopt) custom.number = static_cast<std::uint16_t>(*v);
      else
        custom.isNumber = false, custom.name = core::ToUpperAscii(type.text);
      Data(custom, name);
    }
  }

  void Bitmap(const Id& name) {
    auto file = ReadBinary(Resolve(FileName()));
    // A .bmp file without its 14-byte file header is the resource.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') throw Error(Where() + "not a BMP file");
    Add(Type(2), name, std::vector<std::uint8_t>(file.begin() + 14, file.end()));
  }

  void IconOrCursor(const Id& name, bool icon) {
    std::filesystem::path path = Resolve(FileName());
    auto file = ReadBinary(path);
    if (file.size() < 6 || Le16(file, 0) != 0 || Le16(file, 2) != (icon ? 1u : 2u))
      throw Error(Where() + path.filename().string() + " is not " + (icon ? "an icon" : "a cursor") + " file");
    unsigned count = Le16(file, 4);
    if (count == 0 || file.size() < 6 + count * 16u) throw Error(Where() + path.filename().string() + " is cut short");
    Bytes group;
    group.Word(0);
    group.Word(icon ? 1 : 2);
    group.Word(count);
    for (unsigned i = 0; i < count; ++i) {
      size_t e = 6 + i * 16u;
      std::uint32_t size = Le32(file, e + 8), offset = Le32(file, e + 12);
      if (offset > file.size() || size > file.size() - offset || size < 40)
        throw Error(Where() + path.filename().string() + " has an image outside the file");
      std::vector<std::uint8_t> image(file.begin() + offset, file.begin() + offset + size);
      unsigned bitCount = image.size() >= 16 ? Le16(image, 14) : 0;
      unsigned id = icon ? ++m_iconIds : ++m_cursorIds;
      if (icon) {
        group.Byte(file[e]);
        group.Byte(file[e + 1]);
        group.Byte(file[e + 2]);
        group.Byte(0);
        group.Word(1);
        group.Word(bitCount);
        group.Dword(size);
        Add(Type(3), Id{true, static_cast<std::uint16_t>(id), {}}, std::move(image));
      } else {
        unsigned width = file[e] ? file[e] : 256, height = file[e + 1] ? file[e + 1] : 256;
        group.Word(width);
        group.Word(height * 2);
        group.Word(1);
        group.Word(bitCount);
        group.Dword(size + 4);
        Bytes data;
        data.Word(Le16(file, e + 4));  // the hot spot, kept in front of the image
        data.Word(Le16(file, e + 6));
        data.data.insert(data.data.end(), image.begin(), image.end());
        Add(Type(1), Id{true, static_cast<std::uint16_t>(id), {}}, std::move(data.data));
      }
      group.Word(id);
    }
    Add(Type(icon ? 14 : 12), name, std::move(group.data));
  }

  void Data(const Id& type, const Id& name) {
    // A file to embed, or the data itself between BEGIN and END.
    if (Peek().kind == Token::Kind::String ||
        (Peek().kind == Token::Kind::Word && !IsWord("BEGIN") && !IsWord("LANGUAGE") && !IsWord("CHARACTERISTICS") &&
         !IsWord("VERSION"))) {
      Add(type, name, ReadBinary(Resolve(FileName())));
      return;
    }
    SkipOptionalStatements();
    ExpectBegin();
    Bytes b;
    while (!AcceptEnd()) {
      const Token& t = Peek();
      if (t.kind == Token::Kind::String) {
        Token s = Take();
        if (s.wide) {
          for (char16_t c : Utf16(s.text)) b.Word(c);
        } else {
          for (char c : s.text) b.Byte(static_cast<unsigned char>(c));
        }
      } else {
        bool wide = t.kind == Token::Kind::Number && t.longNumber;
        long long v = Expr();
        if (wide) b.Dword(static_cast<std::uint32_t>(v));
        else b.Word(static_cast<unsigned>(v));
      }
      AcceptPunct(",");
    }
    Add(type, name, std::move(b.data));
  }

  void Accelerators(const Id& name) {
    SkipOptionalStatements();
    ExpectBegin();
    struct Entry {
      unsigned flags, key, id;
    };
    std::vector<Entry> entries;
    while (!AcceptEnd()) {
      Entry e{0, 0, 0};
      const bool fromText = Peek().kind == Token::Kind::String;
      if (fromText) {
        Token s = Take();
        if (s.text.size() == 2 && s.text[0] == '^') {
          e.key = static_cast<unsigned>(core::ToUpperAscii(s.text[1]) - 'A' + 1);
        } else if (s.text.size() == 1) {
          e.key = static_cast<unsigned char>(s.text[0]);
        } else {
          throw Error(s.where + ": an accelerator key is one character or ^ and a letter");
        }
      } else {
        e.key = static_cast<unsigned>(Expr());
      }
      Expect(",");
      e.id = static_cast<unsigned>(Expr());
      while (AcceptPunct(",")) {
        if (AcceptWord("VIRTKEY")) e.flags |= 0x01;
        else if (AcceptWord("ASCII")) e.flags &= ~0x01u;
        else if (AcceptWord("NOINVERT")) e.flags |= 0x02;
        else if (AcceptWord("SHIFT")) e.flags |= 0x04;
        else if (AcceptWord("CONTROL")) e.flags |= 0x08;
        else if (AcceptWord("ALT")) e.flags |= 0x10;
        else throw Error(Where() + "an accelerator option expected");
      }
      // A letter given as text is, for a virtual key, its upper-case key.
      if (fromText && (e.flags & 0x01) && e.key >= 'a' && e.key <= 'z') e.key -= 'a' - 'A';
      entries.push_back(e);
    }
    Bytes b;
    for (size_t i = 0; i < entries.size(); ++i) {
      b.Word(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
      b.Word(entries[i].key);
      b.Word(entries[i].id);
      b.Word(0);
    }
    Add(Type(9), name, std::move(b.data));
  }

  NameOrOrdinal ControlText() {
    NameOrOrdinal t;
    const Token& tok = Peek();
    if (tok.kind == Token::Kind::String) {
      t.name = Utf16(Take().text);
    } else if (tok.kind == Token::Kind::Word && !Symbol(tok.text)) {
      t.name = Utf16(Take().text);
    } else {
      t.ordinal = true;
      t.id = static_cast<unsigned>(Expr());
    }
    return t;
  }

  static NameOrOrdinal ClassOf(const std::string& name) {
    static const std::map<std::string, unsigned> predefined = {{"BUTTON", 0x80}, {"EDIT", 0x81},
                                                               {"STATIC", 0x82}, {"LISTBOX", 0x83},
                                                               {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    NameOrOrdinal c;
    auto it = predefined.find(core::ToUpperAscii(name));
    if (it != predefined.end()) {
      c.ordinal = true;
      c.id = it->second;
    } else {
      c.name = Utf16(name);
    }
    return c;
  }

  void Rect(Control& c) {
    c.x = static_cast<int>(Expr());
    Expect(",");
    c.y = static_cast<int>(Expr());
    Expect(",");
    c.cx = static_cast<int>(Expr());
    Expect(",");
    c.cy = static_cast<int>(Expr());
  }

  // The optional style, extended style and help id at a statement's end.
  // The optional style, extended style and help id; true when a style was
  // given.
  bool Tail(Control& c, bool extended) {
    if (!AcceptPunct(",")) return false;
    c.style = Style(c.style);
    if (AcceptPunct(",")) {
      c.exStyle = Style(c.exStyle);
      if (extended && AcceptPunct(",")) c.helpId = static_cast<std::uint32_t>(Expr());
    }
    return true;
  }

  Control ParseControl(bool extended) {
    Control c;
    const std::uint32_t base = WS_CHILD | WS_VISIBLE;
    Token keyword = Take();
    std::string k = core::ToUpperAscii(keyword.text);
    static const std::map<std::string, std::pair<const char*, std::uint32_t>> texts = {
        {"LTEXT", {"STATIC", SS_LEFT | WS_GROUP}},
        {"RTEXT", {"STATIC", SS_RIGHT | WS_GROUP}},
        {"CTEXT", {"STATIC", SS_CENTER | WS_GROUP}},
        {"PUSHBUTTON", {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP}},
        {"DEFPUSHBUTTON", {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP}},
        {"PUSHBOX", {"BUTTON", BS_PUSHBOX | WS_TABSTOP}},
        {"CHECKBOX", {"BUTTON", BS_CHECKBOX | WS_TABSTOP}},
        {"AUTOCHECKBOX", {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP}},
        {"RADIOBUTTON", {"BUTTON", BS_RADIOBUTTON}},
        {"AUTORADIOBUTTON", {"BUTTON", BS_AUTORADIOBUTTON}},
        {"STATE3", {"BUTTON", BS_3STATE | WS_TABSTOP}},
        {"AUTO3STATE", {"BUTTON", BS_AUTO3STATE | WS_TABSTOP}},
        {"GROUPBOX", {"BUTTON", BS_GROUPBOX}},
    };
    static const std::map<std::string, std::pair<const char*, std::uint32_t>> boxes = {
        {"EDITTEXT", {"EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP}},
        {"COMBOBOX", {"COMBOBOX", CBS_SIMPLE | WS_TABSTOP}},
        {"LISTBOX", {"LISTBOX", LBS_NOTIFY | WS_BORDER}},
        {"SCROLLBAR", {"SCROLLBAR", SBS_HORZ}},
    };
    if (k == "CONTROL") {
      c.text = ControlText();
      Expect(",");
      c.id = static_cast<std::uint32_t>(Expr());
      Expect(",");
      Token cls = Take();
      if (cls.kind != Token::Kind::String && cls.kind != Token::Kind::Word)
        throw Error(cls.where + ": a control class expected");
      c.cls = ClassOf(cls.text);
      Expect(",");
      c.style = Style(base);
      Expect(",");
      Rect(c);
      if (AcceptPunct(",")) {
        c.exStyle = Style(0);
        if (extended && AcceptPunct(",")) c.helpId = static_cast<std::uint32_t>(Expr());
      }
      return c;
    }
    if (auto it = texts.find(k); it != texts.end()) {
      c.text = ControlText();
      Expect(",");
      c.id = static_cast<std::uint32_t>(Expr());
      Expect(",");
      Rect(c);
      c.cls = ClassOf(it->second.first);
      c.style = base | it->second.second;
      Tail(c, extended);
      return c;
    }
    if (auto it = boxes.find(k); it != boxes.end()) {
      c.id = static_cast<std::uint32_t>(Expr());
      Expect(",");
      Rect(c);
      c.cls = ClassOf(it->second.first);
      if (k == "COMBOBOX") {
        // A combo box is simple unless its style gives its kind (simple,
        // drop-down or drop-down list); the kinds are values, not flags.
        c.style = base | WS_TABSTOP;
        if (!Tail(c, extended) || (c.style & 0x3) == 0) c.style |= CBS_SIMPLE;
        return c;
      }
      c.style = base | it->second.second;
      Tail(c, extended);
      return c;
    }
    if (k == "ICON") {
      c.text = ControlText();
      Expect(",");
      c.id = static_cast<std::uint32_t>(Expr());
      Expect(",");
      c.x = static_cast<int>(Expr());
      Expect(",");
      c.y = static_cast<int>(Expr());
      c.cls = ClassOf("STATIC");
      c.style = base | SS_ICON;
      if (AcceptPunct(",")) {
        c.cx = static_cast<int>(Expr());
        Expect(",");
        c.cy = static_cast<int>(Expr());
        Tail(c, extended);
      }
      return c;
    }
    throw Error(keyword.where + ": unknown control statement " + keyword.text);
  }

  void Dialog(const Id& name, bool extended) {
    Control frame;
    Rect(frame);
    std::uint32_t helpId = 0;
    if (extended && AcceptPunct(",")) helpId = static_cast<std::uint32_t>(Expr());
    std::optional<std::uint32_t> style;
    std::uint32_t exStyle = 0;
    std::u16string caption, face;
    bool hasCaption = false, hasFont = false;
    unsigned pointSize = 0, weight = 400, italic = 0, charset = 1;
    NameOrOrdinal menu, cls;
    for (;;) {
      if (AcceptWord("STYLE")) {
        style = Style(0);
      } else if (AcceptWord("EXSTYLE")) {
        exStyle = Style(0);
      } else if (AcceptWord("CAPTION")) {
        Token t = Take();
        if (t.kind != Token::Kind::String) throw Error(t.where + ": a caption is a string");
        caption = Utf16(t.text);
        hasCaption = true;
      } else if (AcceptWord("FONT")) {
        hasFont = true;
        pointSize = static_cast<unsigned>(Expr());
        Expect(",");
        Token t = Take();
        if (t.kind != Token::Kind::String) throw Error(t.where + ": a font name is a string");
        face = Utf16(t.text);
        if (AcceptPunct(",")) {
          weight = static_cast<unsigned>(Expr());
          if (AcceptPunct(",")) {
            italic = static_cast<unsigned>(Expr());
            if (AcceptPunct(",")) charset = static_cast<unsigned>(Expr());
          }
        }
      } else if (AcceptWord("CLASS")) {
        Token t = Take();
        if (t.kind == Token::Kind::String) cls.name = Utf16(t.text);
        else cls.ordinal = true, cls.id = static_cast<unsigned>(t.value);
      } else if (AcceptWord("MENU")) {
        Id m = NameOrId();
        if (m.isNumber) menu.ordinal = true, menu.id = m.number;
        else menu.name = Utf16(m.name);
      } else if (!SkipOptionalStatement()) {
        break;
      }
    }
    std::uint32_t dialogStyle = style ? *style : (WS_POPUP | WS_BORDER | WS_SYSMENU);
    if (hasCaption) dialogStyle |= WS_CAPTION;
    if (hasFont) dialogStyle |= DS_SETFONT;
    ExpectBegin();
    std::vector<Control> controls;
    while (!AcceptEnd()) controls.push_back(ParseControl(extended));
    Bytes b;
    if (extended) {
      b.Word(1);
      b.Word(0xFFFF);
      b.Dword(helpId);
      b.Dword(exStyle);
      b.Dword(dialogStyle);
    } else {
      b.Dword(dialogStyle);
      b.Dword(exStyle);
    }
    b.Word(static_cast<unsigned>(controls.size()));
    for (int v : {frame.x, frame.y, frame.cx, frame.cy}) b.Word(static_cast<unsigned>(v) & 0xFFFF);
    menu.Write(b);
    cls.Write(b);
    b.Text(caption);
    if (hasFont) {
      b.Word(pointSize);
      if (extended) {
        b.Word(weight);
        b.Byte(italic);
        b.Byte(charset);
      }
      b.Text(face);
    }
    for (const Control& c : controls) {
      b.Align(4);
      if (extended) {
        b.Dword(c.helpId);
        b.Dword(c.exStyle);
        b.Dword(c.style);
      } else {
        b.Dword(c.style);
        b.Dword(c.exStyle);
      }
      for (int v : {c.x, c.y, c.cx, c.cy}) b.Word(static_cast<unsigned>(v) & 0xFFFF);
      if (extended) b.Dword(c.id);
      else b.Word(c.id & 0xFFFF);
      c.cls.Write(b);
      c.text.Write(b);
      b.Word(0);
    }
    Add(Type(5), name, std::move(b.data));
  }

  // String tables go out as blocks of sixteen: block id / 16 + 1.
  void Flush() {
    std::map<unsigned, std::map<unsigned, std::u16string>> blocks;
    for (auto& [id, text] : m_strings) blocks[id / 16 + 1][id % 16] = text;
    for (auto& [block, strings] : blocks) {
      Bytes b;
      for (unsigned i = 0; i < 16; ++i) {
        auto it = strings.find(i);
        if (it == strings.end()) {
          b.Word(0);
          continue;
        }
        if (it->second.size() > 0xFFFF) throw Error("string " + std::to_string((block - 1) * 16 + i) + " is too long");
        b.Word(static_cast<unsigned>(it->second.size()));
        for (char16_t c : it->second) b.Word(c);
      }
      m_out.push_back({Type(6), Id{true, static_cast<std::uint16_t>(block), {}}, std::move(b.data)});
    }
  }

  std::vector<Resource> m_out;
  std::map<unsigned, std::u16string> m_strings;
  unsigned m_iconIds = 0;
  unsigned m_cursorIds = 0;
};

}  // namespace

std::vector<Resource> Compile(Source& source, const std::filesystem::path& script) {
  return Parser(source, script).Run();
}

}  // namespace folio::rc
