#include "common/packet_reader.h"

#include "common/answer_text.h"

namespace folio::common::packet {
namespace {

// The bytes in which an answer's packet stream must begin.
constexpr std::size_t kRecogniseWindow = 16;

int TypeOf(std::string_view digits) {
  if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return -1;
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

bool ReadNumber(std::string_view field, NumberFields numbers, long long& value) {
  if (numbers == NumberFields::kStrict) return answer::FieldNumber(field, false, value);
  value = answer::LeadingNumber(field);
  return true;
}

}  // namespace

std::optional<bool> BeginsPackets(std::string_view b) {
  const std::size_t start = b.substr(0, kRecogniseWindow).find(static_cast<char>(kStart));
  if (start == std::string_view::npos) {
    if (b.size() < kRecogniseWindow) return std::nullopt;
    return false;
  }
  if (b.size() < start + kMagicAt + kMagic.size()) return std::nullopt;
  return HasMagic(b.substr(start));
}

bool HasMagic(std::string_view b) {
  return b.size() >= kMagicAt + kMagic.size() && b.substr(kMagicAt, kMagic.size()) == kMagic;
}

HeaderRead ReadHeader(std::string_view b, NumberFields numbers) {
  HeaderRead read;
  read.numbers = numbers;
  auto missing = [&](int error) {
    read.outcome = HeaderRead::kIncomplete;
    read.error = error;
    return read;
  };
  auto failed = [&](int error) {
    read.outcome = HeaderRead::kFailed;
    read.error = error;
    return read;
  };
  if (b.size() < kMagicAt + kMagic.size()) return missing(kErrorMagicIdSize);
  if (!HasMagic(b)) return failed(kErrorNoMagic);
  if (b.size() < kHeaderSize) {
    if (b.size() == kVersionAt + 1) return missing(kErrorNoMagicId);
    return missing(b.size() < kTypeAt + 2 ? kErrorTypeSize : kErrorDataSizeSize);
  }
  read.type = TypeOf(b.substr(kTypeAt, 2));
  const std::string_view name = b.substr(kNameAt, kNameSize);
  read.name = name.substr(0, name.find('\0'));
  read.part = b[kPartAt];
  read.kind = b[kKindAt];
  read.compression = b[kCompressAt];
  read.originalSize = b.substr(kOriginalSizeAt, kNumberSize);
  read.cipher = b[kCipherAt];
  long long size = 0;
  if (!ReadNumber(b.substr(kBodySizeAt, kNumberSize), numbers, size) || size < 0) return failed(kErrorFormat);
  read.size = kHeaderSize + static_cast<std::size_t>(size);
  if (b.size() - kHeaderSize < static_cast<unsigned long long>(size)) return missing(kErrorDataSize);
  read.body = b.substr(kHeaderSize, static_cast<std::size_t>(size));
  read.outcome = HeaderRead::kComplete;
  return read;
}

bool InflateBody(const HeaderRead& packet, unsigned long long limit, InflatedBody& out) {
  const std::optional<unsigned long long> claim = InflateClaim(packet, packet.body.size(), limit);
  return claim && out.Inflate(packet.body, *claim, limit);
}

std::optional<unsigned long long> InflateClaim(const HeaderRead& packet, std::size_t bodySize,
                                               unsigned long long limit) {
  long long original = 0;
  if (!ReadNumber(packet.originalSize, packet.numbers, original) || original < 0 ||
      !BelievableClaim(bodySize, static_cast<unsigned long long>(original), limit))
    return std::nullopt;
  return static_cast<unsigned long long>(original);
}

}  // namespace folio::common::packet
