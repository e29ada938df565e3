// Reading a resource script: the preprocessor lines (#include, #define,
// conditionals) and the tokens of what remains.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace folio::rc {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Token {
  enum class Kind { Word, Number, String, Punct, End } kind = Kind::End;
  std::string text;       // the word, the punctuation, or the string's UTF-8 contents
  long long value = 0;    // a number's value
  bool wide = false;      // L"..."
  bool longNumber = false;  // a number with an L suffix
  std::string where;      // file:line
};

class Source {
 public:
  explicit Source(std::vector<std::filesystem::path> includeDirs) : m_includes(std::move(includeDirs)) {}
  // Reads a file and what it includes; the tokens of its statements follow.
  void Read(const std::filesystem::path& file);
  const std::vector<Token>& Tokens() const { return m_tokens; }
  const std::map<std::string, std::string>& Defines() const { return m_defines; }
  // Every file read, for the build's dependency list.
  const std::vector<std::filesystem::path>& Files() const { return m_files; }
  void AddFile(const std::filesystem::path& file) { m_files.push_back(file); }
  std::filesystem::path Find(const std::string& name, const std::filesystem::path& from) const;
  // The tokens of one line of text (a definition's value, say).
  static void Tokenize(const std::string& line, const std::string& where, std::vector<Token>& out);

 private:
  void ReadFile(const std::filesystem::path& file, int depth);
  void Directive(const std::string& line, const std::filesystem::path& file, int lineNo, int depth);
  bool Evaluate(const std::string& expr, const std::string& where) const;
  bool Active() const;

  std::vector<std::filesystem::path> m_includes;
  std::vector<Token> m_tokens;
  std::map<std::string, std::string> m_defines;
  std::vector<std::filesystem::path> m_files;
  // Conditional blocks: whether each is taken, and whether one branch was.
  struct Cond {
    bool taking;
    bool taken;
  };
  std::vector<Cond> m_conds;
};

}  // namespace folio::rc
