#include "common/message_catalog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::common {
namespace {

constexpr int kErrorTextBytes = 2048;

const MessageCatalog::Row* RowFor(const MessageCatalog& catalog, UINT codePage) {
  for (const auto& row : catalog.rows)
    if (row.codePage == codePage) return &row;
  return catalog.rows.empty() ? nullptr : &catalog.rows.front();
}

// Conversions with a code page the platform cannot convert fall back to the
// system ANSI code page rather than losing the text.
UINT Convertible(UINT codePage) { return IsValidCodePage(core::ResolveCodePage(codePage)) ? codePage : CP_ACP; }

}  // namespace

MessageTable::MessageTable(UINT codePage, const MessageSource* source) : m_codePage(codePage) {
  for (const MessageSource* e = source; e && e->number != 0; ++e)
    m_entries.emplace_back(e->number, core::ToNarrow(e->text ? e->text : u"", codePage));
}

const std::string* MessageTable::Find(int number) const {
  for (const auto& [n, text] : m_entries)
    if (n == number) return &text;
  return nullptr;
}

std::vector<int> MessageTable::Numbers() const {
  std::vector<int> out;
  for (const auto& entry : m_entries) out.push_back(entry.first);
  return out;
}

LanguageCatalog::LanguageCatalog(const MessageSource* english, const MessageSource* korean,
                                 const MessageSource* japanese)
    : m_english(1252, english), m_korean(949, korean) {
  m_catalog.rows = {{1252, kDefaultCharset, &m_english}, {949, kHangulCharset, &m_korean}};
  if (japanese) m_catalog.rows.push_back({932, kShiftJisCharset, &m_japanese.emplace(932, japanese)});
}

int LoadMessageText(const MessageCatalog& catalog, UINT codePage, int number, LPSTR target, int size) {
  if (!target || size <= 0) return 0;
  target[0] = '\0';
  const MessageCatalog::Row* row = RowFor(catalog, codePage);
  const std::string* text = row && row->table ? row->table->Find(number) : nullptr;
  if (!text) return 0;
  size_t n = core::CutToBytes(*text, static_cast<size_t>(size - 1), row->table->CodePage());
  std::memcpy(target, text->data(), n);
  target[n] = '\0';
  return 1;
}

std::u16string LoadMessageTextW(const MessageCatalog& catalog, UINT codePage, int number) {
  const MessageCatalog::Row* row = RowFor(catalog, codePage);
  const std::string* text = row && row->table ? row->table->Find(number) : nullptr;
  return text ? core::ToWide(*text, Convertible(row->table->CodePage())) : std::u16string();
}

int GetCatalogCharset(const MessageCatalog& catalog, UINT codePage) {
  const MessageCatalog::Row* row = RowFor(catalog, codePage);
  return row ? row->charset : kDefaultCharset;
}

std::u16string ComposeErrorText(const MessageCatalog& catalog, std::string_view tag, UINT codePage, int number,
                                std::optional<std::u16string_view> detail) {
  return ComposeTaggedText(catalog, tag, codePage, number, number, detail);
}

std::u16string ComposeTaggedText(const MessageCatalog& catalog, std::string_view tag, UINT codePage, int shownNumber,
                                 int textNumber, std::optional<std::u16string_view> detail) {
  std::string work = "[" + std::string(tag) + "-" + std::to_string(shownNumber) + "] ";
  const int room = kErrorTextBytes - static_cast<int>(work.size());
  if (room > 0) {
    std::string text(static_cast<size_t>(room), '\0');
    LoadMessageText(catalog, codePage, textNumber, text.data(), room);
    work += text.c_str();
  }
  std::u16string message = core::ToWide(work, Convertible(codePage));
  if (detail) {
    message += u'\n';
    message += *detail;
  }
  return message;
}

UINT NormalizePageCodePage(UINT codePage) { return codePage == 50949 || codePage == 51949 ? 949 : codePage; }

}  // namespace folio::common
