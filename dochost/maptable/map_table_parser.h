// CMapTableParser: reads a mapping table (bytes in the system's ANSI code
// page) into the rule model of a page tree (map_table_model.h).
//
// The language, in short (docs/dochost.md has the author's guide):
//   define = ( FOLIO_PREFIX = "..."; Variable:( name = "value"; ) element = ( ... ) )
//   description = ( element = ( start = ( ... ) desc = ( ... ) end = ( ... ) ^sub = ( ... ) ) )
// with `,` and blanks separating, `=` or `:` joining a name to its value,
// double quotes quoting, `;` ending a statement and `#` commenting up to the
// next `;`. Keywords are read in any case; inside define and description
// every other name is an element, and inside an element a nested element is
// written ^name.
//
// The parse stops at the first mistake, with its message, line and column.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "dochost/maptable/map_table_model.h"
#include "dochost/store/delimiter_tokenizer.h"

namespace folio::dochost {

// Results of Begin.
inline constexpr int MAPTABLE_NO_TREE = 30;
inline constexpr int MAPTABLE_NO_TOKENIZER = 31;
inline constexpr int MAPTABLE_NO_STACK = 32;

// The longest use or jmp path, with "/FOLIOS" before it.
inline constexpr size_t kMaxRulePath = 129;

// Rewrites the table's escapes in place: "##" is "#", "#hl" the character of
// the two hexadecimal digits, and a "#" with fewer than two characters after
// it ends the text.
void DecodeTableEscapes(std::u16string& text);

class CMapTableParser {
 public:
  struct Keyword;
  struct KeywordTable;

  CMapTableParser();
  ~CMapTableParser();
  CMapTableParser(const CMapTableParser&) = delete;
  CMapTableParser& operator=(const CMapTableParser&) = delete;

  // Creates the holder's table tree with ROOT, ROOT/FOLIOS and its three
  // sections: 0, PT_FOLDER_EXISTS when the holder has a tree already (it is
  // left as it is), or the page tree's code.
  static int CreateTableTree(PageTreeHolder& holder);
  // Deletes the holder's tree with the table in it.
  static void ReleaseTableTree(PageTreeHolder& holder);

  // 0, or MAPTABLE_NO_TREE / MAPTABLE_NO_TOKENIZER / MAPTABLE_NO_STACK.
  int Begin(CPTree* tree);
  // Reads the whole text; true when the parse failed (Line, Column and
  // Message then tell where and why).
  bool Feed(const void* bytes, size_t length);
  void End();

  int Line() const { return m_line; }
  int Column() const { return m_column; }
  const std::u16string& Message() const { return m_message; }
  // What the tokenizer noticed without failing: groups left open, a quote
  // left open at the end.
  const std::string& Diagnostics() const { return m_diagnostics; }

 private:
  struct Frame;

  static int Callback(DelimiterTokenizer* tokenizer, BYTE character, int event, int detail, const char* text,
                      const char* text2, void* userData);
  int OnEvent(int event, int detail, const char* text, const char* text2);
  int Fail(std::u16string message);
  int OnToken(const std::u16string& text);
  int OnPair(const std::u16string& name, const std::u16string& value, WCHAR binder);
  int OpenGroup(const std::u16string& name);
  int CloseGroup(const std::u16string& name);
  int OpenBlock(const Keyword& keyword, const std::u16string& written);
  int LinkRule(const std::u16string& path, bool jump);
  bool InsertText(PageFolder* folder, const std::u16string& name, const std::u16string& value);
  void AddTextItem(WCHAR separator, std::u16string left, const std::u16string* right);

  CPTree* m_tree = nullptr;
  std::unique_ptr<DelimiterTokenizer> m_tokenizer;
  const KeywordTable* m_table = nullptr;
  PageFolder* m_node = nullptr;
  std::vector<Frame> m_frames;
  std::u16string m_pendingGroup;
  bool m_hasPendingGroup = false;
  std::u16string m_message;
  std::string m_diagnostics;
  int m_line = 0;
  int m_column = 0;
};

}  // namespace folio::dochost
