#include "transaction/web_post.h"

#include <cstdio>
#include <new>

#include "core/wtext.h"

namespace folio::transaction {

namespace {

constexpr std::string_view kStandardStart = "Content-Disposition: form-data;name=\"";
constexpr std::string_view kDefaultStart = "Content-Disposition: form-data:name=\"";
constexpr std::string_view kHeaderEnd = "\"\r\n\r\n";
constexpr char kLengthMark = '\xFF';

// The closing boundary: always provided for, so that closing never grows
// the body.
std::string Closing() { return "--" + std::string(kBoundary) + "--\r\n"; }

std::string TenDigits(unsigned long long value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%010llu", value);
  return digits;
}

}  // namespace

CWebPost2::CWebPost2() { m_body.reserve(1024); }

int CWebPost2::AddPart(std::string_view name, const char* data, size_t length, bool standardCD) {
  if (name.empty()) return 0;
  if (!data) length = 0;
  std::string field;
  if (m_mode == 1) field = length > 0 ? TenDigits(length + 1) : TenDigits(0);
  else field = std::to_string(length);
  const std::string_view start = standardCD ? kStandardStart : kDefaultStart;
  try {
    m_body.reserve(m_body.size() + 2 + kBoundary.size() + 2 + start.size() + name.size() + kHeaderEnd.size() + 2 +
                   field.size() + length + 2 + Closing().size() + 1);
    m_body.append("--").append(kBoundary).append("\r\n");
    m_body.append(start).append(name).append(kHeaderEnd);
    m_body.append(1, kLengthMark).append(field).append(1, kLengthMark);
    if (length > 0) m_body.append(data, length);
    m_body.append("\r\n");
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CWebPost2::AddClosing() {
  try {
    m_body += Closing();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void CWebPost2::Reset() {
  m_body.clear();
  m_success = false;
}

std::u16string RequestUrl(std::u16string_view serverIp, bool ssl, std::u16string_view action) {
  if (serverIp.empty()) return std::u16string(action);
  std::u16string url;
  if (serverIp.size() < 4 || !core::WcsIEqualAscii(serverIp.substr(0, 4), u"http")) url = ssl ? u"https://" : u"http://";
  url += serverIp;
  url += action;
  return url;
}

std::string BuildControlText(const ControlTextParts& parts) {
  std::string text = parts.binding;
  const bool hasParameters = !parts.parameters.empty();
  if (parts.seedKey) {
    // The SEED form keeps the line of the parameters even when empty.
    text += "\r\n" + parts.parameters;
    text += hasParameters ? ", Algorithm = " : "\r\nAlgorithm = ";
    text += "SEED, SessionKey = " + *parts.seedKey;
    return text;
  }
  if (hasParameters) text += "\r\n" + parts.parameters;
  if (parts.plugin) {
    text += hasParameters ? ", Algorithm=" : "\r\nAlgorithm=";
    text += parts.plugin->first + ", SessionKey=" + parts.plugin->second;
  }
  return text;
}

std::string BuildDataPart(const std::vector<CKeyValueInfo>& entries, bool sendDataHeader) {
  auto takesPart = [&](const CKeyValueInfo& entry) {
    return (sendDataHeader || (entry.direction == kInput && entry.clientDataSet != "NULL")) && entry.GetSize() > 0;
  };
  // The head, then the bytes of every entry, made in one piece of memory.
  size_t count = 0, bytes = 0;
  for (const CKeyValueInfo& entry : entries)
    if (takesPart(entry)) ++count, bytes += static_cast<size_t>(entry.GetSize());
  std::string part;
  const std::string digits = TenDigits(count);
  part.reserve(11 + 1 + 10 + 1 + digits.size() + bytes);
  part = "E0000000010";
  part += kLengthMark;
  part += "0000000000";
  part += kLengthMark;
  part += digits;
  for (const CKeyValueInfo& entry : entries)
    if (takesPart(entry)) part.append(entry.GetData(), static_cast<size_t>(entry.GetSize()));
  return part;
}

}  // namespace folio::transaction
