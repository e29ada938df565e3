// The BindInfo language, the number format of decimal columns, and the
// property page's reading and writing of bindings.
#include <gtest/gtest.h>

#include <limits>

#include "binder/bind_info.h"
#include "binder/bind_rows.h"

namespace folio::binder {
namespace {

struct Expected {
  int kind;
  std::u16string column, control, param, enable, disable, limit, action;
  bool readOnly, numeric;
};

void ExpectEntry(const BindEntry& e, const Expected& x) {
  EXPECT_EQ(x.kind, e.kind);
  EXPECT_EQ(x.column, e.column);
  EXPECT_EQ(x.control, e.control);
  EXPECT_EQ(x.param, e.param);
  EXPECT_EQ(x.enable, e.enable);
  EXPECT_EQ(x.disable, e.disable);
  EXPECT_EQ(x.limit, e.limit);
  EXPECT_EQ(x.action, e.action);
  EXPECT_EQ(x.readOnly, e.readOnly);
  EXPECT_EQ(x.numeric, e.numericForCheckBox);
}

TEST(BindInfo, TagsAndAttributeSpellings) {
  struct Case {
    const char16_t* text;
    std::vector<Expected> entries;
  } cases[] = {
      {u"<C>Col=NAME Ctrl=txtName Param=value ReadOnly</C>",
       {{1, u"NAME", u"txtName", u"value", u"", u"", u"", u"", true, false}}},
      {u"<s>col=NAME ctrl=lbl param=innerText</s>", {{0, u"NAME", u"lbl", u"innerText", u"", u"", u"", u"", false, false}}},
      {u"<C>Col=A Ctrl=b Param=value ReadOnly=FALSE</C>", {{1, u"A", u"b", u"value", u"", u"", u"", u"", false, false}}},
      // Every spelling of every field; a later attribute replaces an earlier.
      {u"<C>data=a fld=b object=o val=v run=r enabled=e disabled=d width=w read=yes</C>",
       {{1, u"b", u"o", u"v", u"e", u"d", u"w", u"r", true, false}}},
      {u"<C>column=a obj=o value=v invoke=i enable=e disable=d size=s limit=l</C>",
       {{1, u"a", u"o", u"v", u"e", u"d", u"l", u"i", false, false}}},
      {u"<C>COL=a CTRL=o PARAM=checked NumericForCheckBox=TRUE</C>",
       {{1, u"a", u"o", u"checked", u"", u"", u"", u"", false, true}}},
      {u"<C>Col=a NumericForCheckBox=yes</C>", {{1, u"a", u"", u"", u"", u"", u"", u"", false, false}}},
      // Unknown attributes and tags are passed over; attributes outside a
      // binding set nothing.
      {u"<X>Col=z</X><C>Col=a Colour=red Ctrl=o</C> Col=q <S>Col=b</S>",
       {{1, u"a", u"o", u"", u"", u"", u"", u"", false, false}, {0, u"b", u"", u"", u"", u"", u"", u"", false, false}}},
      {u"", {}},
      {u"no tags at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const std::vector<BindEntry> entries = ParseBindInfo(c.text);
    ASSERT_EQ(c.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) ExpectEntry(entries[i], c.entries[i]);
  }
}

TEST(BindInfo, NumberFormat) {
  constexpr LONG kDropZeros = 0x7FFF0000;
  struct Case {
    double value;
    LONG decimals;
    const char16_t* text;
  } cases[] = {
      {1234.5678, 2, u"1234.56"},  // cut at the count after rounding to one more
      {1.9999, 2, u"2.00"},
      {-1.9999, 2, u"-2.00"},
      {-0.004, 2, u"-0.00"},
      {12.5, 0, u"12"},
      {1.5, kDropZeros | 3, u"1.5"},
      {2.0, kDropZeros | 2, u"2"},
      {1234.5678, static_cast<LONG>(0x80000000u), u"1234.567800"},  // negative: six decimals
      {0.25, -5 & ~kDropZeros, u"0.250000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(std::u16string(c.text), FormatBindNumber(c.value, c.decimals));
  }
  // A count whose high bits are all set is the drop-zeros flag, whatever
  // the sign: -1 asks for 65535 decimals of which the zeros go.
  EXPECT_EQ(u"0.5", FormatBindNumber(0.5, -1));
  // No fixed buffer: 1e300 has 301 digits before the point.
  const std::u16string big = FormatBindNumber(1e300, 2);
  ASSERT_EQ(301u + 3u, big.size());
  EXPECT_EQ(u"1", big.substr(0, 1));
  EXPECT_EQ(u".00", big.substr(301));
  EXPECT_EQ(u"inf", FormatBindNumber(std::numeric_limits<double>::infinity(), 2));
}

TEST(PageBindings, RowsInThePagesOwnForm) {
  const PageBindings read = ReadPageBindings(
      u"<C>Col=NAME Ctrl=txtName Param=value Action=run Limit=maxLength Disable=disabled Enable=enable ReadOnly</C>\r\n"
      u"<c>col = QTY  ctrl=txtQty param= value </c>");
  ASSERT_EQ(2u, read.rows.size());
  EXPECT_TRUE(read.kept.empty());
  EXPECT_EQ((BindRow{u"NAME", u"txtName", u"value", u"run", u"maxLength", u"disabled", u"enable", true}), read.rows[0]);
  EXPECT_EQ((BindRow{u"QTY", u"txtQty", u"value", u"", u"", u"", u"", false}), read.rows[1]);
  EXPECT_EQ(u"<C>Col=NAME Ctrl=txtName Param=value Action=run Limit=maxLength Disable=disabled Enable=enable "
            u"ReadOnly</C>\r\n<C>Col=QTY Ctrl=txtQty Param=value</C>",
            WritePageBindings(read));
}

TEST(PageBindings, WhatThePageCannotShowIsKeptUnchanged) {
  struct Case {
    const char16_t* text;
    size_t rows;
    std::u16string written;  // after the rows, as the page writes it
  } cases[] = {
      // "<C>" without "</C>": no rows, the text kept whole.
      {u"<C>Col=a Ctrl=b Param=value", 0, u"<C>Col=a Ctrl=b Param=value"},
      // Other spellings and attributes the page has no field for.
      {u"<C>column=a Ctrl=b Param=value</C>\r\n<C>Col=x Ctrl=y Param=value</C>", 1,
       u"<C>Col=x Ctrl=y Param=value</C>\r\n<C>column=a Ctrl=b Param=value</C>"},
      {u"<C>Col=a Ctrl=b Param=checked NumericForCheckBox=true</C>", 0,
       u"<C>Col=a Ctrl=b Param=checked NumericForCheckBox=true</C>"},
      // "S" bindings and ReadOnly where the page does not write it.
      {u"<S>Col=a Ctrl=b Param=value</S> <C>Col=x Ctrl=y Param=value</C>", 1,
       u"<C>Col=x Ctrl=y Param=value</C>\r\n<S>Col=a Ctrl=b Param=value</S>"},
      {u"<C>ReadOnly Col=a Ctrl=b Param=value</C>", 0, u"<C>ReadOnly Col=a Ctrl=b Param=value</C>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    PageBindings read = ReadPageBindings(c.text);
    EXPECT_EQ(c.rows, read.rows.size());
    EXPECT_EQ(c.written, WritePageBindings(read));
    // What the control reads from the rewritten text is what it read before.
    EXPECT_EQ(ParseBindInfo(c.text).size(), ParseBindInfo(WritePageBindings(read)).size());
  }
  // A new row goes before what was kept, and keeps it.
  PageBindings read = ReadPageBindings(u"<S>Col=a Ctrl=b Param=value</S>");
  read.rows.push_back({u"n", u"c", u"value", u"", u"", u"", u"", false});
  EXPECT_EQ(u"<C>Col=n Ctrl=c Param=value</C>\r\n<S>Col=a Ctrl=b Param=value</S>", WritePageBindings(read));
}

}  // namespace
}  // namespace folio::binder
