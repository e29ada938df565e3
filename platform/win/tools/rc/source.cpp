#include "source.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "core/ascii_text.h"

namespace folio::rc {

namespace {

// A line's text without the blanks around it (the line has no line end).
std::string Trimmed(std::string_view text) { return std::string(core::Trim(text, core::kLineBlanksA)); }

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::filesystem::path Source::Find(const std::string& name, const std::filesystem::path& from) const {
  std::filesystem::path direct = from.parent_path() / name;
  if (std::filesystem::exists(direct)) return direct;
  for (const auto& dir : m_includes)
    if (std::filesystem::exists(dir / name)) return dir / name;
  if (std::filesystem::exists(name)) return name;
  throw Error("cannot find \"" + name + "\"");
}

void Source::Read(const std::filesystem::path& file) { ReadFile(file, 0); }

bool Source::Active() const {
  for (const Cond& c : m_conds)
    if (!c.taking) return false;
  return true;
}

void Source::ReadFile(const std::filesystem::path& file, int depth) {
  if (depth > 16) throw Error(file.string() + ": includes nest too deep");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("cannot read " + file.string());
  m_files.push_back(file);
  // A header gives only its definitions, as for the Windows resource compiler.
  const std::string ext = core::ToLowerAscii(file.extension().string());
  const bool header = ext == ".h" || ext == ".hpp" || ext == ".hh";
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (content.size() >= 3 && static_cast<unsigned char>(content[0]) == 0xEF) content.erase(0, 3);  // UTF-8 mark
  // Comments go first, keeping line numbers.
  std::string clean;
  bool inString = false;
  for (size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (inString) {
      clean += c;
      if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      clean += c;
    } else if (c == '/' && i + 1 < content.size() && content[i + 1] == '/') {
      while (i < content.size() && content[i] != '\n') ++i;
      clean += '\n';
    } else if (c == '/' && i + 1 < content.size() && content[i + 1] == '*') {
      i += 2;
      while (i + 1 < content.size() && !(content[i] == '*' && content[i + 1] == '/')) {
        if (content[i] == '\n') clean += '\n';
        ++i;
      }
      ++i;
    } else {
      clean += c;
    }
  }
  std::istringstream lines(clean);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    std::string where = file.filename().string() + ":" + std::to_string(lineNo);
    std::string t = Trimmed(line);
    if (!t.empty() && t[0] == '#') {
      try {
        Directive(t, file, lineNo, depth);
      } catch (const Error& e) {
        throw Error(where + ": " + e.what());
      }
      continue;
    }
    if (!Active() || header || t.empty()) continue;
    try {
      Tokenize(t, where, m_tokens);
    } catch (const Error& e) {
      throw Error(where + ": " + e.what());
    }
  }
}

void Source::Directive(const std::string& line, const std::filesystem::path& file, int, int depth) {
  std::string body = Trimmed(line.substr(1));
  size_t space = body.find_first_of(" \t");
  std::string name = body.substr(0, space);
  std::string rest = space == std::string::npos ? std::string() : Trimmed(body.substr(space));
  if (name == "ifdef" || name == "ifndef") {
    bool defined = m_defines.count(rest) > 0;
    bool take = name == "ifdef" ? defined : !defined;
    m_conds.push_back({take, take});
    return;
  }
  if (name == "if") {
    bool take = Evaluate(rest, "");
    m_conds.push_back({take, take});
    return;
  }
  if (name == "elif") {
    if (m_conds.empty()) throw Error("#elif without #if");
    Cond& c = m_conds.back();
    c.taking = !c.taken && Evaluate(rest, "");
    c.taken |= c.taking;
    return;
  }
  if (name == "else") {
    if (m_conds.empty()) throw Error("#else without #if");
    Cond& c = m_conds.back();
    c.taking = !c.taken;
    c.taken = true;
    return;
  }
  if (name == "endif") {
    if (m_conds.empty()) throw Error("#endif without #if");
    m_conds.pop_back();
    return;
  }
  if (!Active()) return;
  if (name == "include") {
    if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<')) throw Error("#include needs a file name");
    std::string target = rest.substr(1, rest.find_first_of("\">", 1) - 1);
    // The Windows headers' names are known without reading them.
    if (target == "windows.h" || target == "winres.h" || target == "afxres.h" || target == "commctrl.h" ||
        target == "richedit.h" || target == "winuser.h")
      return;
    ReadFile(Find(target, file), depth + 1);
    return;
  }
  if (name == "define") {
    size_t end = 0;
    while (end < rest.size() && IsWordChar(rest[end])) ++end;
    if (end == 0) throw Error("#define needs a name");
    if (end < rest.size() && rest[end] == '(') return;  // function-like macros are not for resources
    m_defines[rest.substr(0, end)] = Trimmed(rest.substr(end));
    return;
  }
  if (name == "undef") {
    m_defines.erase(rest);
    return;
  }
  // #pragma and anything else: nothing for the resources.
}

bool Source::Evaluate(const std::string& expr, const std::string&) const {
  std::string e = Trimmed(expr);
  bool negate = false;
  if (!e.empty() && e[0] == '!') {
    negate = true;
    e = Trimmed(e.substr(1));
  }
  bool value;
  if (e.rfind("defined", 0) == 0) {
    std::string inner = Trimmed(e.substr(7));
    if (!inner.empty() && inner.front() == '(') inner = Trimmed(inner.substr(1, inner.find(')') - 1));
    value = m_defines.count(inner) > 0;
  } else {
    auto it = m_defines.find(e);
    std::string text = it != m_defines.end() ? it->second : e;
    try {
      value = std::stoll(text, nullptr, 0) != 0;
    } catch (...) {
      value = false;
    }
  }
  return negate ? !value : value;
}

void Source::Tokenize(const std::string& line, const std::string& where, std::vector<Token>& out) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token t;
    t.where = where;
    bool wide = false;
    if ((c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"') {
      wide = true;
      c = '"';
      ++i;
    }
    if (c == '"') {
      t.kind = Token::Kind::String;
      t.wide = wide;
      ++i;
      for (;;) {
        if (i >= line.size()) throw Error("a string does not end on its line");
        char ch = line[i++];
        if (ch == '"') {
          if (i < line.size() && line[i] == '"') {
            t.text += '"';
            ++i;
            continue;
          }
          break;
        }
        if (ch == '\\' && i < line.size()) {
          char esc = line[i++];
          switch (esc) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case 'r': t.text += '\r'; break;
            case 'a': t.text += '\a'; break;
            case '0': t.text += '\0'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case 'x': {
              unsigned code = 0;
              int n = 0;
              while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])) && n < 4) {
                code = code * 16 + static_cast<unsigned>(std::stoi(std::string(1, line[i]), nullptr, 16));
                ++i, ++n;
              }
              AppendUtf8(t.text, code);
              break;
            }
            default: t.text += '\\', t.text += esc; break;
          }
          continue;
        }
        t.text += ch;
      }
    } else if (core::IsAsciiDigit(c)) {
      t.kind = Token::Kind::Number;
      size_t used = 0;
      t.value = static_cast<long long>(std::stoull(line.substr(i), &used, 0));
      i += used;
      while (i < line.size() && (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u')) {
        if (line[i] == 'L' || line[i] == 'l') t.longNumber = true;
        ++i;
      }
    } else if (IsWordStart(c)) {
      t.kind = Token::Kind::Word;
      size_t end = i;
      while (end < line.size() && (IsWordChar(line[end]) || line[end] == '.')) ++end;
      t.text = line.substr(i, end - i);
      i = end;
    } else {
      t.kind = Token::Kind::Punct;
      t.text = std::string(1, c);
      ++i;
    }
    out.push_back(std::move(t));
  }
}

}  // namespace folio::rc
