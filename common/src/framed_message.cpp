#include "common/framed_message.h"

#include "common/answer_text.h"

namespace folio::common::framing {

bool Mark(std::string_view b, std::size_t at) { return at < b.size() && static_cast<unsigned char>(b[at]) == kMark; }

bool Number(std::string_view b, std::size_t at, bool sign, long long& value) {
  return at <= b.size() && b.size() - at >= 10 && answer::FieldNumber(b.substr(at, 10), sign, value);
}

std::optional<bool> BeginsParts(std::string_view b, bool final) {
  if (b.size() < kHeadSize) return std::nullopt;
  long long block = 0;
  const bool blockKnown = Mark(b, 11) && b[12] == 'E' && Number(b, 13, false, block) &&
                          block >= static_cast<long long>(kMinErrorBlock);
  if (blockKnown && b.size() < 37 + static_cast<unsigned long long>(block) && !final) return std::nullopt;
  if (!Mark(b, 0) || !blockKnown || static_cast<unsigned long long>(block) + 37 > b.size()) return false;
  const std::size_t l = static_cast<std::size_t>(block);
  return Mark(b, 23) && Mark(b, 24 + l) && Mark(b, 35 + l) && b[36 + l] == 'S';
}

std::optional<BlockHead> ReadBlockHead(std::string_view b) {
  BlockHead head;
  long long block = 0;
  if (!Mark(b, 0) || !Number(b, 1, false, head.total) || !Mark(b, 11) || b.size() < 13 || b[12] != 'E' ||
      !Number(b, 13, false, block) || block < static_cast<long long>(kMinErrorBlock) || block > head.total - 24 ||
      !Mark(b, 23) || !Number(b, 24, true, head.code))
    return std::nullopt;
  head.errorBlock = static_cast<std::size_t>(block);
  const std::size_t textAt = 34;
  if (b.size() < textAt) return std::nullopt;
  head.text = b.substr(textAt, head.errorBlock - 10);
  return head;
}

}  // namespace folio::common::framing
