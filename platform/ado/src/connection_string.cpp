#include "connection_string.h"

#include <algorithm>
#include <optional>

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

// MSDASQL, which is also the provider of a string that names none.
bool IsMsdasql(std::u16string_view provider) {
  provider = core::Trim(provider);
  return provider.empty() || core::WcsIEqualAscii(provider, u"MSDASQL") ||
         (provider.size() > 8 && core::WcsIEqualAscii(provider.substr(0, 8), u"MSDASQL."));
}

// The attributes a connection text may carry, as they are written to the
// driver manager.
constexpr std::u16string_view kDriver = u"Driver", kDsn = u"DSN", kDatabase = u"Database", kTimeout = u"Timeout",
                              kUser = u"UID", kPassword = u"PWD";
constexpr std::u16string_view kKnownAttributes[] = {kDriver, kDsn, kDatabase, kTimeout, kUser, kPassword};

std::optional<std::u16string_view> KnownAttribute(std::u16string_view key) {
  for (std::u16string_view known : kKnownAttributes)
    if (core::WcsIEqualAscii(key, known)) return known;
  return std::nullopt;
}

struct Attribute {
  std::u16string_view key;  // one of kKnownAttributes
  std::u16string value;
};

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

bool Refuse(ConnectionTextRefusal* refusal, std::u16string text) {
  if (refusal) *refusal = {false, std::move(text)};
  return false;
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
                              const ValueReadingOf& readingOf, OdbcConnectionString* out,
                              ConnectionTextRefusal* refusal) {
  out->text.clear();
  out->secrets.clear();
  std::vector<Attribute> attributes;
  if (given.find(u'=') == std::u16string_view::npos) {
    if (!core::Trim(given).empty()) attributes.push_back({kDsn, std::u16string(core::Trim(given))});
  } else {
    for (Item& item : SplitItems(given)) {
      if (core::WcsIEqualAscii(item.key, u"Provider")) {
        if (IsMsdasql(item.value)) continue;
        if (refusal) *refusal = {true, std::u16string(core::Trim(item.value))};
        return false;
      }
      const std::optional<std::u16string_view> key = KnownAttribute(item.key);
      if (!key)
        return Refuse(refusal, u"The connection string's attribute " + Quoted(item.key.empty() ? item.text : item.key) +
                                   u" is refused: a connection string names only Driver, DSN, Database, Timeout, "
                                   u"UID and PWD (a data source's other settings belong in its definition).");
      for (const Attribute& earlier : attributes)
        if (earlier.key == *key)
          return Refuse(refusal, u"The connection string's attribute " + Quoted(*key) + u" is given twice.");
      if (*key == kPassword && !item.value.empty()) out->secrets.push_back(item.value);
      attributes.push_back({*key, std::move(item.value)});
    }
  }
  // The user and password given beside the string replace its own.
  auto replace = [&](std::u16string_view key, std::u16string_view value) {
    if (value.empty()) return;
    std::erase_if(attributes, [&](const Attribute& a) { return a.key == key; });
    attributes.push_back({key, std::u16string(value)});
  };
  replace(kUser, user);
  replace(kPassword, password);
  if (!password.empty()) out->secrets.emplace_back(password);

  // Whether the two readings part anywhere: then the driver's decides.
  const bool differ = std::any_of(attributes.begin(), attributes.end(),
                                  [](const Attribute& a) { return QuoteAttributeValue(a.value) != a.value; });
  ValueReading reading = ValueReading::kBraces;
  if (differ) {
    std::u16string_view driver, dataSource;
    for (const Attribute& a : attributes) {
      if (a.key == kDriver) driver = a.value;
      if (a.key == kDsn) dataSource = a.value;
    }
    reading = readingOf ? readingOf(driver, dataSource) : ValueReading::kToSemicolon;
  }
  for (const Attribute& a : attributes) {
    if (reading == ValueReading::kToSemicolon) {
      if (a.value.find(u';') != std::u16string::npos)
        return Refuse(refusal, u"The connection string's attribute " + Quoted(a.key) +
                                   u" holds \";\", where its driver ends the value and reads what follows as "
                                   u"attributes of its own: refused.");
      if (!a.value.empty() && a.value.front() == u'{')
        return Refuse(refusal, u"The connection string's attribute " + Quoted(a.key) +
                                   u" begins with \"{\", which its driver reads as part of the value: refused.");
    }
    if (!out->text.empty()) out->text += u';';
    out->text += a.key;
    out->text += u'=';
    out->text += reading == ValueReading::kBraces ? QuoteAttributeValue(a.value) : a.value;
  }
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
  // A driver is named by its entry in the driver list, or by the path of
  // its library, which the driver manager would load.
  if (is(u"Driver"))
    return item.value.find_first_of(u"/\\") == std::u16string::npos ? std::nullopt : std::optional(NamedFile::kLibrary);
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
