#include "connection_string.h"

#include "ado/connection_files.h"
#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::ado {

namespace {

struct Item {
  std::u16string key;    // trimmed
  std::u16string value;  // as read: braces removed, doubled braces made single
  std::u16string text;   // the item as written
};

// "key=value;key={va;lue};..." into items; a braced value runs to its
// closing brace ("}}" inside stands for one brace).
std::vector<Item> SplitItems(std::u16string_view text) {
  std::vector<Item> items;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const size_t eq = text.find(u'=', i);
    const size_t semi = text.find(u';', i);
    if (eq == std::u16string_view::npos || (semi != std::u16string_view::npos && semi < eq)) {
      // An item without "=": kept as written.
      const size_t end = semi == std::u16string_view::npos ? text.size() : semi;
      if (!core::Trim(text.substr(start, end - start)).empty())
        items.push_back({std::u16string(core::Trim(text.substr(start, end - start))), u"",
                         std::u16string(text.substr(start, end - start))});
      i = end + 1;
      continue;
    }
    Item item;
    item.key = core::Trim(text.substr(start, eq - start));
    size_t j = eq + 1;
    while (j < text.size() && (text[j] == u' ' || text[j] == u'\t')) ++j;
    if (j < text.size() && text[j] == u'{') {
      ++j;
      while (j < text.size()) {
        if (text[j] == u'}') {
          if (j + 1 < text.size() && text[j + 1] == u'}') {
            item.value += u'}';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        item.value += text[j++];
      }
      while (j < text.size() && text[j] != u';') ++j;
    } else {
      const size_t end = text.find(u';', j);
      const size_t stop = end == std::u16string_view::npos ? text.size() : end;
      item.value = core::Trim(text.substr(j, stop - j));
      j = stop;
    }
    item.text = text.substr(start, j - start);
    items.push_back(std::move(item));
    i = j + 1;
  }
  return items;
}

bool IsMsdasql(std::u16string_view provider) {
  provider = core::Trim(provider);
  return core::WcsIEqualAscii(provider, u"MSDASQL") ||
         (provider.size() > 8 && core::WcsIEqualAscii(provider.substr(0, 8), u"MSDASQL."));
}

}  // namespace

std::u16string QuoteAttributeValue(std::u16string_view value) {
  const bool plain = value.find_first_of(u";{}=") == std::u16string_view::npos && core::Trim(value).size() == value.size();
  if (plain) return std::u16string(value);
  std::u16string quoted = u"{";
  for (char16_t c : value) {
    quoted += c;
    if (c == u'}') quoted += u'}';
  }
  quoted += u'}';
  return quoted;
}

bool MakeOdbcConnectionString(std::u16string_view given, std::u16string_view user, std::u16string_view password,
                              OdbcConnectionString* out, std::u16string* refusedProvider) {
  out->text.clear();
  out->secrets.clear();
  if (!password.empty()) out->secrets.emplace_back(password);
  if (given.find(u'=') == std::u16string_view::npos) {
    if (!core::Trim(given).empty()) out->text = u"DSN=" + QuoteAttributeValue(core::Trim(given));
  } else {
    for (Item& item : SplitItems(given)) {
      if (core::WcsIEqualAscii(item.key, u"Provider")) {
        if (IsMsdasql(item.value)) continue;
        if (refusedProvider) *refusedProvider = core::Trim(item.value);
        return false;
      }
      const bool isUser = core::WcsIEqualAscii(item.key, u"UID");
      const bool isPassword = core::WcsIEqualAscii(item.key, u"PWD");
      if (isPassword && !item.value.empty()) out->secrets.push_back(item.value);
      if ((isUser && !user.empty()) || (isPassword && !password.empty())) continue;
      if (!out->text.empty()) out->text += u';';
      out->text += item.text;
    }
  }
  auto add = [&](std::u16string_view key, std::u16string_view value) {
    if (value.empty()) return;
    if (!out->text.empty()) out->text += u';';
    out->text += key;
    out->text += u'=';
    out->text += QuoteAttributeValue(value);
  };
  add(u"UID", user);
  add(u"PWD", password);
  return true;
}

namespace {

// The kind of file an item names, or nothing.
std::optional<NamedFile> FileItemKind(const Item& item) {
  auto is = [&](std::u16string_view key) { return core::WcsIEqualAscii(item.key, key); };
  if (is(u"Database")) {
    const std::u16string_view value = core::Trim(item.value);
    if (value.empty() || core::WcsIEqualAscii(value, u":memory:")) return std::nullopt;
    return NamedFile::kDatabase;
  }
  if (is(u"LoadExt")) return core::Trim(item.value).empty() ? std::nullopt : std::optional(NamedFile::kLibrary);
  // A driver is named by its entry in the driver list, or by the path of
  // its library, which the driver manager would load.
  if (is(u"Driver"))
    return item.value.find_first_of(u"/\\") == std::u16string::npos ? std::nullopt : std::optional(NamedFile::kLibrary);
  if (is(u"FILEDSN") || is(u"SAVEFILE")) return NamedFile::kDataSourceFile;
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> VetNamedFiles(
    std::u16string_view connectionString,
    const std::function<std::optional<std::u16string>(NamedFile kind, std::u16string_view value)>& vet) {
  if (connectionString.find(u'=') == std::u16string_view::npos) return std::u16string(connectionString);
  std::u16string out;
  for (const Item& item : SplitItems(connectionString)) {
    std::u16string text = item.text;
    if (const std::optional<NamedFile> kind = FileItemKind(item)) {
      const std::optional<std::u16string> value = vet(*kind, core::Trim(item.value));
      if (!value) return std::nullopt;
      text = item.key + u"=" + QuoteAttributeValue(*value);
    }
    if (!out.empty()) out += u';';
    out += text;
  }
  return out;
}

}  // namespace folio::ado
