// The registry's file: a text of our own, one section per key
//   FOLIO-REGISTRY 1
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{...}]
//   ""=sz:"QvDataSet Class"
//   "Count"=dword:00000001
//   "Data"=hex(3):0102fe
// Texts are UTF-8; control characters, '%', '"', DEL and lone surrogates are
// written as %XXXX.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "com/registry.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "registry_store.h"

namespace folio::com::registry {

namespace {

// Text escaping shared by key paths, value names and texts: control
// characters, '%', '"', DEL and lone surrogates become %XXXX; the rest is
// UTF-8.
void Escape(std::u16string_view s, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += folio::core::Utf16ToUtf8(s.substr(i, 2));
      ++i;
    } else if (high || low || c < 0x20 || c == u'%' || c == u'"' || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += folio::core::Utf16ToUtf8(s.substr(i, 1));
    }
  }
}

std::optional<std::u16string> Unescape(std::string_view s) {
  // Most names and texts are plain ASCII: each byte is its character.
  if (std::all_of(s.begin(), s.end(), [](char c) { return c != '%' && static_cast<unsigned char>(c) < 0x80; }))
    return std::u16string(s.begin(), s.end());
  std::u16string out;
  std::string pending;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      pending += s[i];
      continue;
    }
    unsigned value = 0;
    for (size_t k = 1; k <= 4; ++k) {
      if (i + k >= s.size()) return std::nullopt;
      char h = s[i + k];
      const int d = core::HexDigitValue(h);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(d);
    }
    out += folio::core::Utf8ToUtf16(pending);
    pending.clear();
    out += static_cast<char16_t>(value);
    i += 4;
  }
  out += folio::core::Utf8ToUtf16(pending);
  return out;
}

void Hex(const std::vector<BYTE>& data, std::string& out) {
  static const char digits[] = "0123456789abcdef";
  for (BYTE b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

std::optional<std::vector<BYTE>> Unhex(std::string_view s) {
  if (s.size() % 2) return std::nullopt;
  std::vector<BYTE> out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      char h = s[i + k];
      const int d = core::HexDigitValue(h);
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out.push_back(static_cast<BYTE>(v));
  }
  return out;
}

// A text value that reads back the same without its terminator: whole
// characters, one terminator at the end and none before it.
std::optional<std::u16string> PlainText(const Value& v) {
  if ((v.type != REG_SZ && v.type != REG_EXPAND_SZ) || v.data.size() < 2 || v.data.size() % 2) return std::nullopt;
  std::u16string text(v.data.size() / 2, u'\0');
  std::memcpy(text.data(), v.data.data(), v.data.size());
  if (text.back() != 0) return std::nullopt;
  text.pop_back();
  if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
  return text;
}

void SerializeKey(const Key& key, const std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const Value& v : key.values) {
    out += '"';
    Escape(v.name, out);
    out += "\"=";
    if (auto text = PlainText(v)) {
      out += v.type == REG_SZ ? "sz:\"" : "expand_sz:\"";
      Escape(*text, out);
      out += '"';
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      DWORD d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(d));
      out += buf;
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
      Hex(v.data, out);
    }
    out += '\n';
  }
  for (const auto& sub : key.subkeys) {
    std::string child = path + "\\";
    Escape(sub->name, child);
    SerializeKey(*sub, child, out);
  }
}

constexpr std::string_view kHeader = "FOLIO-REGISTRY 1";

std::optional<Value> ParseValue(std::string_view line) {
  // "name"=kind:payload
  if (line.size() < 3 || line[0] != '"') return std::nullopt;
  size_t close = line.find('"', 1);
  if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=') return std::nullopt;
  auto name = Unescape(line.substr(1, close - 1));
  if (!name) return std::nullopt;
  Value v;
  v.name = *name;
  std::string_view rest = line.substr(close + 2);
  auto quoted = [](std::string_view s) -> std::optional<std::u16string> {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    return Unescape(s.substr(1, s.size() - 2));
  };
  auto asData = [](const std::u16string& text) {
    std::vector<BYTE> data((text.size() + 1) * 2, 0);
    std::memcpy(data.data(), text.data(), text.size() * 2);
    return data;
  };
  if (rest.starts_with("sz:") || rest.starts_with("expand_sz:")) {
    bool expand = rest.starts_with("expand_sz:");
    auto text = quoted(rest.substr(expand ? 10 : 3));
    if (!text) return std::nullopt;
    v.type = expand ? REG_EXPAND_SZ : REG_SZ;
    v.data = asData(*text);
  } else if (rest.starts_with("dword:")) {
    auto bytes = Unhex(rest.substr(6));
    if (!bytes || bytes->size() != 4) return std::nullopt;
    DWORD d = (DWORD(bytes->at(0)) << 24) | (DWORD(bytes->at(1)) << 16) | (DWORD(bytes->at(2)) << 8) | bytes->at(3);
    v.type = REG_DWORD;
    v.data.resize(4);
    std::memcpy(v.data.data(), &d, 4);
  } else if (rest.starts_with("hex(")) {
    size_t end = rest.find("):");
    if (end == std::string_view::npos) return std::nullopt;
    auto type = folio::core::ParseInt64(rest.substr(4, end - 4));
    if (!type || *type < 0 || *type > 0xFFFFFFFFll) return std::nullopt;
    auto bytes = Unhex(rest.substr(end + 2));
    if (!bytes) return std::nullopt;
    v.type = static_cast<DWORD>(*type);
    v.data = std::move(*bytes);
  } else {
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::string Serialize(const Tree& tree) {
  std::string out(kHeader);
  out += '\n';
  for (int r = 0; r < kRootCount; ++r) SerializeKey(tree.roots[r], RootName(static_cast<Root>(r)), out);
  return out;
}

std::optional<Tree> Parse(std::string_view text) {
  Tree tree;
  Key* current = nullptr;
  // The last section's path: each part as written and its key; the root first.
  std::vector<std::pair<std::string_view, Key*>> chain(1, {{}, nullptr});
  bool first = true;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      std::string_view path = line.substr(1, line.size() - 2);
      size_t slash = path.find('\\');
      std::string_view rootName = path.substr(0, slash);
      current = nullptr;
      for (int r = 0; r < kRootCount; ++r)
        if (rootName == RootName(static_cast<Root>(r))) current = &tree.roots[r];
      if (!current) return std::nullopt;
      // Sections come parent first: the keys of the part this path shares
      // with the one before are known already.
      size_t depth = 0;
      if (current != chain.front().second) chain.assign(1, {{}, current});
      while (slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        if (++depth < chain.size() && chain[depth].first == part) {
          current = chain[depth].second;
          continue;
        }
        chain.resize(depth);
        auto name = Unescape(part);
        if (!name || name->empty()) return std::nullopt;
        current = current->FindOrAdd(*name, nullptr);
        chain.emplace_back(part, current);
      }
      chain.resize(depth + 1);
      continue;
    }
    if (!current) return std::nullopt;
    auto value = ParseValue(line);
    if (!value) return std::nullopt;
    current->SetValue(value->name, value->type, std::move(value->data));
  }
  if (first) return std::nullopt;
  tree.EnsureClassesRoot();
  return tree;
}

}  // namespace folio::com::registry
