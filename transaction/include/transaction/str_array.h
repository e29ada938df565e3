// The transaction's pieces for reading binding texts: the tokenizer of
// KeyValue (NextKeyValueToken), and CPaxelStrArray, the list of narrow
// texts that the two binding forms are read into.
//
//   CPaxelStrArray pairs;
//   pairs.ParsePairs("S1=D1,S2=D2");          // 1: S1, D1, S2, D2
//   CPaxelStrArray groups;
//   groups.ParseGroups("Svc(I:a=b),Svc2(O:c=d)");  // 1: Svc(I:a=b), Svc2(O:c=d)
//
// Every parse keeps its own tokenizer state, so parses of several pages
// and threads never meet; texts of any length are read whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::transaction {

// Where a tokenizer stands in its text.
struct KeyValueCursor {
  explicit KeyValueCursor(std::string_view text) : text(text) {}
  std::string_view text;
  size_t position = 0;
};

// The next token of the cursor's text, or nothing at its end. The seven
// delimiters "(", ")", "=", ",", ";", ":" and line feed are tokens of one
// character each; every other run of characters up to the next delimiter
// is one token, blanks and double quotes included (callers trim).
std::optional<std::string_view> NextKeyValueToken(KeyValueCursor& cursor);

// The token without blanks and tabs at either end.
std::string TrimToken(std::string_view token);

class CPaxelStrArray {
 public:
  CPaxelStrArray() = default;
  virtual ~CPaxelStrArray() = default;

  // The older binding form, name=value pairs separated by any one token:
  // appends name, value, name, value ... (names and values keep their
  // blanks; a value missing at the very end is empty). 1 when the text
  // holds pairs only; 0 for an empty text, a name without "=", or a value
  // followed by a further value. What was appended before a 0 stays.
  int ParsePairs(std::string_view text);
  // The newer form, service groups "Name(I:a=b[,O:c=d])" separated by ",":
  // appends each whole group, every token trimmed ("Svc ( I : a = b )"
  // gives "Svc(I:a=b)"). 1 when read to the end or to a blank after a
  // ")" (what follows is ignored); a group without its ")" is dropped.
  // 0 for an empty text, or a word after a ")" where "," belongs.
  int ParseGroups(std::string_view text);

  // Callers keep the index below GetCount().
  const std::string& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  void Add(std::string text) { m_items.push_back(std::move(text)); }
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<std::string> m_items;
};

}  // namespace folio::transaction
