#include "transaction/key_value.h"

#include <new>

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::transaction {

namespace {

// Usage details of 50042 are cut at this many characters.
constexpr size_t kUsageChars = 1023;

std::u16string Usage(std::u16string text) {
  if (text.size() > kUsageChars) text.resize(kUsageChars);
  return text;
}

std::u16string OlderUsage(std::u16string_view keyValue) {
  return Usage(u"Usage)\n ServiceName=DataSetID,[ServiceName=DataSetID]\nKeyValue=[" + std::u16string(keyValue) +
               u"]");
}

std::u16string NewerUsage(std::u16string_view text) {
  return Usage(
      u"Usage)\n ServiceName(I:ServiceDataSetID=ClientDataSetID[,{I|O}:ServiceDataSetID=ClientDataSetID])\n"
      u"KeyValue=" +
      std::u16string(text));
}

std::optional<std::string> NameOrNone(std::optional<std::string_view> token) {
  std::string name = token ? TrimToken(*token) : std::string();
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace

// ---- CKeyValueInfo -------------------------------------------------------------

CKeyValueInfo::CKeyValueInfo(const CKeyValueInfo& other)
    : serviceDataSet(other.serviceDataSet),
      clientDataSet(other.clientDataSet),
      direction(other.direction),
      state(other.state),
      partPosition(other.partPosition),
      partMode(other.partMode) {}

CKeyValueInfo& CKeyValueInfo::operator=(const CKeyValueInfo& other) {
  if (this == &other) return *this;
  serviceDataSet = other.serviceDataSet;
  clientDataSet = other.clientDataSet;
  direction = other.direction;
  state = other.state;
  partPosition = other.partPosition;
  partMode = other.partMode;
  return *this;
}

void CKeyValueInfo::Reset() {
  m_data.clear();
  m_data.shrink_to_fit();
  m_lent = nullptr;
  m_size = 0;
  state = kNothingStored;
  rowCount = 0;
  partPosition = 0;
  partMode = 1;
  firstPartGiven = false;
}

int CKeyValueInfo::StoreCopy(const char* bytes, LONG size, LONG rows) {
  m_lent = nullptr;
  m_data.clear();
  m_size = size;
  if (size <= 0) return 1;
  try {
    m_data.assign(bytes, static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    m_size = 0;
    return 0;
  }
  state = kStored;
  rowCount = rows;
  return 1;
}

void CKeyValueInfo::StoreBytes(std::string bytes, LONG rows) {
  m_lent = nullptr;
  m_size = static_cast<LONG>(bytes.size());
  m_data = std::move(bytes);
  if (m_size <= 0) return;
  state = kStored;
  rowCount = rows;
}

int CKeyValueInfo::StoreResponsePart(const char* bytes, LONG size, char position, char kind) {
  m_lent = nullptr;
  m_data.clear();
  m_size = 0;
  if (size < 0) return 0;
  state = kStored;
  int at = -1;
  if (kind == 'F') {
    partMode = 1;
    at = position == 'S' ? 0 : position == 'C' ? 1 : position == 'F' ? 2 : -1;
  } else if (kind == 'A') {
    partMode = 0;
    at = position == 'S' ? 0 : position == 'F' ? 2 : -1;
  }
  if (at < 0) return 0;
  partPosition = at;
  if (size > 0) m_lent = bytes;
  m_size = size;
  rowCount = kAnswerPartRows;
  return 1;
}

int CKeyValueInfo::EndLending() {
  if (!m_lent) return 1;
  const char* lent = m_lent;
  m_lent = nullptr;
  if (state == kDelivered) {
    m_size = 0;
    return 1;
  }
  try {
    m_data.assign(lent, static_cast<size_t>(m_size));
  } catch (const std::bad_alloc&) {
    m_size = 0;
    return 0;
  }
  return 1;
}

// ---- The binding ---------------------------------------------------------------

bool KeyValueBinding::IsClientDone(int wanted, std::string_view clientDataSet) const {
  for (const CKeyValueInfo& entry : entries)
    if (entry.state == wanted && core::StrIEqualAscii(entry.clientDataSet.value_or(""), clientDataSet)) return true;
  return false;
}

bool KeyValueBinding::HasInput() const {
  for (const CKeyValueInfo& entry : entries)
    if (entry.direction == kInput) return true;
  return false;
}

std::u16string PairsToGroups(const CPaxelStrArray& pairs, UINT codePage) {
  std::string groups;
  for (int i = 0; i < pairs.GetCount(); i += 2) {
    if (i) groups += ',';
    groups += pairs.GetAt(i) + "(I:input1=" + (i + 1 < pairs.GetCount() ? pairs.GetAt(i + 1) : "") + ")";
  }
  return core::ToWide(groups, codePage);
}

int ParseGroup(KeyValueBinding& binding, std::string_view group, CService& service, UINT codePage) {
  std::string text(group);
  binding.pairs.RemoveAll();
  service.first = static_cast<int>(binding.entries.size());
  service.end = -1;
  // The parentheses become the separators of the tokens: "(" the first
  // ",", ")" a blank; a group has exactly one of each.
  int replaced = 0;
  for (char& c : text) {
    if (c == '(') c = ',', ++replaced;
    else if (c == ')') c = ' ', ++replaced;
  }
  if (replaced != 2) return 0;
  KeyValueCursor cursor(text);
  auto name = NextKeyValueToken(cursor);
  if (!name) return 0;
  service.name = core::ToWide(TrimToken(*name), codePage);
  auto token = NextKeyValueToken(cursor);
  if (!token || *token != ",") return 0;
  while ((token = NextKeyValueToken(cursor))) {
    CKeyValueInfo entry;
    const std::string direction = TrimToken(*token);
    if (direction.starts_with('I')) entry.direction = kInput;
    else if (direction.starts_with('O')) entry.direction = kOutput;
    else return 0;
    if (token = NextKeyValueToken(cursor); !token || *token != ":") return 0;
    entry.serviceDataSet = NameOrNone(NextKeyValueToken(cursor));
    if (token = NextKeyValueToken(cursor); !token || *token != "=") return 0;
    entry.clientDataSet = NameOrNone(NextKeyValueToken(cursor));
    binding.entries.push_back(std::move(entry));
    token = NextKeyValueToken(cursor);
    if (!token) break;
    if (*token != ",") return 0;
  }
  service.end = static_cast<int>(binding.entries.size());
  return 1;
}

int ParseGroupList(KeyValueBinding& binding, std::u16string_view text, UINT codePage) {
  CPaxelStrArray groups;
  if (!groups.ParseGroups(core::ToNarrow(text, codePage))) return 0;
  binding.entries.clear();
  binding.services.clear();
  for (int i = 0; i < groups.GetCount(); ++i) {
    CService service;
    if (!ParseGroup(binding, groups.GetAt(i), service, codePage)) return 0;
    binding.services.push_back(std::move(service));
  }
  return 1;
}

std::optional<std::u16string> ParseKeyValue(KeyValueBinding& binding, std::u16string_view keyValue,
                                            std::u16string_view keyName, UINT codePage) {
  // Every parse starts from nothing, whichever syntax came before.
  binding.parsed = false;
  binding.pairs.RemoveAll();
  binding.services.clear();
  binding.entries.clear();
  try {
    binding.workingText = keyValue;
    binding.syntaxMode = keyValue.find(u'(') != std::u16string_view::npos ? 1 : 0;
    if (binding.syntaxMode == 0) {
      const std::string pairs = core::ToNarrow(keyValue, codePage);
      if (pairs.empty()) {
        binding.parsed = true;
        return std::nullopt;
      }
      if (!binding.pairs.ParsePairs(pairs)) {
        binding.pairs.RemoveAll();
        return OlderUsage(keyValue);
      }
      if (!core::WcsIEqualAscii(keyName, u"paxel_dataid4")) {
        binding.parsed = true;
        return std::nullopt;
      }
      binding.syntaxMode = 1;
      binding.workingText = PairsToGroups(binding.pairs, codePage);
    }
    if (!ParseGroupList(binding, binding.workingText, codePage)) return NewerUsage(binding.workingText);
    binding.parsed = true;
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return NewerUsage(binding.workingText);
  }
}

}  // namespace folio::transaction
