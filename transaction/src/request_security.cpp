#include "transaction/request_security.h"

#include <zlib.h>

#include <new>
#include <span>
#include <vector>

#include "common/base64.h"
#include "common/security_sink.h"
#include "common/session_key.h"
#include "common/text_array.h"
#include "common/tokenizers.h"

namespace folio::transaction {

namespace {

std::span<const BYTE> Bytes(std::string_view text) {
  return std::span(reinterpret_cast<const BYTE*>(text.data()), text.size());
}

// The items of Parameters and the two sides of each; nothing for an item
// with more than one "=".
struct Item {
  std::string name;
  std::string value;
};
std::optional<std::vector<Item>> SplitParameters(std::string_view parameters, UINT codePage) {
  const std::string text(parameters);
  common::CTextArrayA items;
  common::TxtSplitA(text.c_str(), items, ",", '\\', true, true, true, codePage);
  std::vector<Item> out;
  for (int i = 0; i < items.GetCount(); ++i) {
    common::CTextArrayA sides;
    common::TxtSplitA(items.GetAt(i), sides, "=", '\\', true, true, true, codePage);
    if (sides.GetCount() > 2) return std::nullopt;
    Item item;
    if (sides.GetAt(0)) item.name = sides.GetAt(0);
    if (sides.GetAt(1)) item.value = sides.GetAt(1);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

std::optional<std::string> CompressData(std::string_view data) {
  try {
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) return std::nullopt;
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int finished = deflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    if (deflateEnd(&stream) != Z_OK || finished != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::string> EncryptSeed(std::string_view sessionKey, std::string_view data) {
  if (sessionKey.empty()) return std::nullopt;
  try {
    const std::vector<BYTE> enciphered = common::EncipherSessionBody(sessionKey, Bytes(data));
    return std::string(enciphered.begin(), enciphered.end());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::string> EncryptByPlugin(IQvSecurityCrypto* crypto, std::string_view data) {
  if (!crypto) return std::nullopt;
  std::string enciphered;
  if (!common::SecurityEncrypt(crypto, common::Base64Encode(data), enciphered)) return std::nullopt;
  return CompressData(enciphered);
}

std::optional<std::string> NewSessionKey() { return common::MakeSessionKey(); }

std::optional<std::string> EncryptSessionKey(std::string_view sessionKey, std::string_view rsaPublicKeyPem) {
  return common::EncryptSessionKey(sessionKey, rsaPublicKeyPem);
}

std::optional<std::string> FormatParameters(std::string_view parameters, UINT codePage) {
  auto items = SplitParameters(parameters, codePage);
  if (!items) return std::nullopt;
  std::string text;
  for (const Item& item : *items) {
    if (!text.empty()) text += ", ";
    text += item.name + " = " + item.value;
  }
  return text;
}

std::optional<std::string> EncodeParametersByPlugin(IQvSecurityCrypto* crypto, std::string_view parameters,
                                                    UINT codePage) {
  if (!crypto) return std::nullopt;
  auto items = SplitParameters(parameters, codePage);
  if (!items) return std::nullopt;
  std::string text;
  for (const Item& item : *items) {
    std::string enciphered;
    // The value goes with its terminating zero.
    if (!common::SecurityEncrypt(crypto, std::string_view(item.value.c_str(), item.value.size() + 1), enciphered))
      return std::nullopt;
    if (!text.empty()) text += ", ";
    text += item.name + "=" + enciphered;
  }
  return text;
}

DecipheredBody DecipherAnswerBody(bool useEncrypt, std::string_view sessionKey, IQvSecurityCrypto* crypto,
                                  std::string_view body) {
  DecipheredBody out;
  std::string plain;
  if (useEncrypt) {
    std::vector<BYTE> work(body.begin(), body.end());
    auto decoded = common::DecipherSessionBody(sessionKey, work);
    if (!decoded) {
      out.error = 51021;
      return out;
    }
    if (decoded->empty() && !body.empty()) {
      out.error = 51031;
      return out;
    }
    out.bytes.assign(decoded->begin(), decoded->end());
    return out;
  }
  if (!crypto || !common::SecurityDecrypt(crypto, body, plain)) {
    out.error = 51021;
    return out;
  }
  common::Base64Decoded decoded = common::Base64Decode(plain);
  if (decoded.bytes.empty() && !plain.empty()) {
    out.error = 51031;
    return out;
  }
  out.bytes.assign(decoded.bytes.begin(), decoded.bytes.end());
  return out;
}

}  // namespace folio::transaction
