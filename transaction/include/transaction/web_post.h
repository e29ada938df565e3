// The transaction request: the address a post goes to and the multipart
// body the application server reads byte for byte. The body is not standard
// form data: every part carries a binary length between two 0xFF bytes, the
// boundary is fixed, and the header line takes a colon before "name" unless
// StandardCD asks for the semicolon.
//
//   part  = "--" boundary CR LF
//           "Content-Disposition: form-data:name=\"" name "\"" CR LF CR LF
//           0xFF length 0xFF data CR LF
//   body  = part* "--" boundary "--" CR LF
//
// Length fields: mode 1 (the newer binding syntax) writes the data length
// plus one as ten zero-filled digits ("0000000000" for no data); mode 0
// (the older syntax) the length as it is ("0" for no data).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/post_callback.h"
#include "core/types.h"
#include "transaction/key_value.h"

namespace folio::transaction {

inline constexpr std::string_view kBoundary = common::kTransactionBoundary;

// CWebPost2: the body, built once in memory, part by part.
class CWebPost2 {
 public:
  CWebPost2();

  // The framing: 1 for the newer binding syntax, 0 for the older.
  void SetMode(int mode) { m_mode = mode; }
  int Mode() const { return m_mode; }

  // Appends a part in the mode's framing; `data` null or empty is a part
  // without data. The header line takes "form-data;name=" with standardCD,
  // else "form-data:name=". 0 (nothing added) for an empty name or when
  // memory fails.
  int AddPart(std::string_view name, const char* data, size_t length, bool standardCD);
  int AddPart(std::string_view name, std::string_view data, bool standardCD) {
    return AddPart(name, data.data(), data.size(), standardCD);
  }
  // Appends the closing boundary; 1, or 0 when memory fails.
  int AddClosing();
  // An empty body; the success flag clears.
  void Reset();
  // Hands the body to the sender (the control's send routine) and answers
  // the success flag: a synchronous post's answer has been read by then.
  bool Send(const std::function<bool(std::string_view body)>& sender) {
    sender(m_body);
    return m_success;
  }

  const std::string& Body() const { return m_body; }
  // Set by the answer when a message or packet was read, or a result said so.
  bool Success() const { return m_success; }
  void SetSuccess(bool success) { m_success = success; }

 private:
  std::string m_body;
  int m_mode = 0;
  bool m_success = false;
};

// The address of a post: Action alone without a server; the server as it is
// when it begins with "http" (any case); else "https://" or "http://" by
// the SSL flag, then the server. Action follows with nothing between.
std::u16string RequestUrl(std::u16string_view serverIp, bool ssl, std::u16string_view action);

// The texts the control part carries after the binding.
struct ControlTextParts {
  std::string binding;     // the working binding text (page code page)
  std::string parameters;  // the working Parameters, encoded as the post requires
  // A ready security plug-in that answered its algorithm and session key.
  std::optional<std::pair<std::string, std::string>> plugin;
  // UseEncrypt without the plug-in: the RSA-enciphered session key.
  std::optional<std::string> seedKey;
};

// The control text:
//   binding [CR LF parameters]                                      plain, or a plug-in without a key
//   binding CR LF parameters ", Algorithm=" name ", SessionKey=" key  a plug-in's key
//   binding CR LF "Algorithm=" name ", SessionKey=" key               the same without parameters
//   binding CR LF parameters ", Algorithm = SEED, SessionKey = " key  UseEncrypt
//   binding CR LF CR LF "Algorithm = SEED, SessionKey = " key         the same without parameters
std::string BuildControlText(const ControlTextParts& parts);

// The data part: "E0000000010" 0xFF "0000000000" 0xFF, the count of the
// data sets that follow (ten digits), then the stored bytes of the entries
// taking part, back to back: the inputs whose page data set is not "NULL",
// or every entry with sendDataHeader. Entries that stored nothing add
// nothing and are not counted.
std::string BuildDataPart(const std::vector<CKeyValueInfo>& entries, bool sendDataHeader);

}  // namespace folio::transaction
