// Record dumps for the layout tests: one line per field that differs from
// a fresh record of the same kind, expression slots with their source text.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "expr_test_host.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/layout_reader.h"

namespace folio::mgrid::testing {

class LayoutDumper {
 public:
  explicit LayoutDumper(const std::map<const XExprModule*, std::u16string>* sources = nullptr) : m_sources(sources) {}

  std::string Column(const CMColumn& c) {
    const CMColumn d;
    m_out.clear();
    m_prefix = "";
    Text("id", c.id, d.id);
    Text("referencecolumnid", c.referencecolumnid, d.referencecolumnid);
    Text("xl_cellformat", c.xl_cellformat, d.xl_cellformat);
    Int("visible", c.visible, d.visible);
    Int("tree", c.tree, d.tree);
    Int("index", c.index, d.index);
    m_prefix = "header.";
    Header(c, d);
    m_prefix = "view.";
    View(c.view, d.view);
    m_prefix = "summary.";
    Style(c.summary, d.summary);
    Text("text", c.summary.GetText(), d.summary.GetText());
    for (size_t i = 0; i < c.groups.size(); ++i) {
      const CGroupCell g;
      m_prefix = "group" + std::to_string(i) + ".";
      Style(c.groups[i], g);
      m_out += m_prefix + "text=" + Narrow(c.groups[i].GetText().view()) + "\n";
      Int("level", c.groups[i].level, g.level);
    }
    m_prefix = "";
    for (size_t i = 0; i < c.suppress.size(); ++i)
      m_out += "suppress" + std::to_string(i) + "=" + Narrow(c.suppress[i].refcolid.view()) + "\n";
    m_prefix = "child.";
    Child(c.child, d.child);
    return m_out;
  }

  std::string Tree(const CTreeSettings& t) {
    const CTreeSettings d;
    m_out.clear();
    m_prefix = "tree.";
    Int("type", t.type, d.type);
    Int("expand", t.expand, d.expand);
    Text("levelcolumn", t.levelcolumn, d.levelcolumn);
    Int("hasline", t.hasline, d.hasline);
    Int("indentwidth", t.indentwidth, d.indentwidth);
    Int("thumbsize", t.thumbsize, d.thumbsize);
    Int("iconsize", t.iconsize, d.iconsize);
    Text("imageccolumn", t.imageccolumn, d.imageccolumn);
    Text("imageecolumn", t.imageecolumn, d.imageecolumn);
    return m_out;
  }

  std::string Style(const CCellStyle& s, const CCellStyle& d) {
    Int("imagemode", s.imagemode, d.imagemode);
    Int("alpharate", s.alpharate, d.alpharate);
    Hex("transcolor", s.transcolor, d.transcolor);
    Flag("image", s.image != nullptr, d.image != nullptr);
    Int("leftmargin", s.leftmargin, d.leftmargin);
    Int("topmargin", s.topmargin, d.topmargin);
    Int("rightmargin", s.rightmargin, d.rightmargin);
    Int("bottommargin", s.bottommargin, d.bottommargin);
    Int("align", s.align, d.align);
    Int("borderstyle", s.borderstyle, d.borderstyle);
    Hex("bordercolor", s.bordercolor, d.bordercolor);
    Hex("color", s.color, d.color);
    Hex("bgcolor", s.bgcolor, d.bgcolor);
    Int("fontsize", s.GetFontSize(), d.GetFontSize());
    Int("fontstyle", s.GetFontStyle(), d.GetFontStyle());
    Int("lfHeight", s.GetLogFont().lfHeight, d.GetLogFont().lfHeight);
    Int("lfWeight", s.GetLogFont().lfWeight, d.GetLogFont().lfWeight);
    Int("lfItalic", s.GetLogFont().lfItalic, d.GetLogFont().lfItalic);
    Int("lfUnderline", s.GetLogFont().lfUnderline, d.GetLogFont().lfUnderline);
    if (std::string(s.GetFontName()) != d.GetFontName()) m_out += m_prefix + "fontname=" + s.GetFontName() + "\n";
    Text("displayformat", s.displayformat, d.displayformat);
    Int("decimals", s.decimals, d.decimals);
    Hex("exprflags", s.GetExprFlags(), d.GetExprFlags());
    for (int slot = 0; slot < kExprSlotCount; ++slot) {
      if (!s.GetExpression(slot)) continue;
      std::string source = "?";
      if (m_sources) {
        auto it = m_sources->find(s.GetExpression(slot));
        if (it != m_sources->end()) source = Narrow(it->second);
      }
      m_out += m_prefix + "slot" + std::to_string(slot) + "=" + source + "\n";
    }
    return m_out;
  }

 private:
  void Header(const CHeaderCell& h, const CHeaderCell& d) {
    Style(h, d);
    Int("left", h.left, d.left);
    Int("top", h.top, d.top);
    Int("right", h.right, d.right);
    Int("bottom", h.bottom, d.bottom);
    Int("cursor", h.cursor, d.cursor);
    Int("fix", h.fix, d.fix);
    Text("text", h.GetText(), d.GetText());
    Text("imagepath", h.imagepath, d.imagepath);
    Int("origleft", h.origleft, d.origleft);
    Int("origright", h.origright, d.origright);
    Int("check", h.check, d.check);
  }
  void View(const CViewCell& v, const CViewCell& d) {
    Style(v, d);
    Int("left", v.left, d.left);
    Int("top", v.top, d.top);
    Int("right", v.right, d.right);
    Int("bottom", v.bottom, d.bottom);
    Int("cursor", v.cursor, d.cursor);
    Int("origleft", v.origleft, d.origleft);
    Int("origright", v.origright, d.origright);
    Text("text", v.GetText(), d.GetText());
    Int("sort", v.sort, d.sort);
  }
  void Child(const CChildInfo& c, const CChildInfo& d) {
    Style(c, d);
    for (size_t i = 0; i < c.comboitems.size(); ++i)
      m_out += m_prefix + "comboitem" + std::to_string(i) + "=" + Narrow(c.comboitems[i].code.view()) + ":" +
               Narrow(c.comboitems[i].text.view()) + "\n";
    Int("type", c.type, d.type);
    Int("subtype", c.subtype, d.subtype);
    Int("limitlength", c.limitlength, d.limitlength);
    Int("inputtype", c.inputtype, d.inputtype);
    Int("ime", c.ime, d.ime);
    Int("decimal", c.decimal, d.decimal);
    Int("select", c.select, d.select);
    Int("showitemcount", c.showitemcount, d.showitemcount);
    Text("lookupdataid", c.lookupdataid, d.lookupdataid);
    Flag("lookupdataset", c.GetLookupDataSet() != nullptr, false);
    Text("lookupcode", c.lookupcode, d.lookupcode);
    Text("lookuptext", c.lookuptext, d.lookuptext);
    Text("checktext", c.checktext, d.checktext);
    Flag("checkimages", c.checkimages[0] && c.checkimages[1], false);
    Text("radiotext", c.radiotext, d.radiotext);
    Flag("radioimages", c.radioimages[0] && c.radioimages[1], false);
    Int("min", c.min, d.min);
    Int("max", c.max, d.max);
    Int("baralign", c.align, d.align);
    Hex("barcolor", c.color, d.color);
    Hex("barbgcolor", c.bgcolor, d.bgcolor);
    Text("text", c.text, d.text);
    Text("editable", c.GetEditable(), d.GetEditable());
  }

  void Int(const char* name, long long value, long long fresh) {
    if (value != fresh) m_out += m_prefix + name + "=" + std::to_string(value) + "\n";
  }
  void Hex(const char* name, COLORREF value, COLORREF fresh) {
    if (value == fresh) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
    m_out += m_prefix + name + "=" + buffer + "\n";
  }
  void Flag(const char* name, bool value, bool fresh) {
    if (value != fresh) m_out += m_prefix + name + "=" + (value ? "set" : "none") + "\n";
  }
  void Text(const char* name, const common::CWideString& value, const common::CWideString& fresh) {
    if (value.view() != fresh.view()) m_out += m_prefix + name + "=" + Narrow(value.view()) + "\n";
  }

  const std::map<const XExprModule*, std::u16string>* m_sources;
  std::string m_out;
  std::string m_prefix;
};

}  // namespace folio::mgrid::testing
