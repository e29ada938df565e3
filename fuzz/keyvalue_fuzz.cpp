// The KeyValue binding under arbitrary texts, with both kinds of KeyName
// (the first byte chooses): a parse never fails other than with its usage,
// what it gives is consistent (services cover the entries in order, every
// entry has a direction, the older syntax holds whole pairs), and a second
// parse of the same text gives the same binding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/codepage.h"
#include "transaction/key_value.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "keyvalue: %s\n", what);
  std::abort();
}

std::string Describe(const folio::transaction::KeyValueBinding& b) {
  std::string out = std::to_string(b.syntaxMode) + (b.parsed ? "+" : "-");
  for (int i = 0; i < b.pairs.GetCount(); ++i) out += "|" + b.pairs.GetAt(i);
  for (const auto& e : b.entries)
    out += "|" + std::to_string(e.direction) + e.serviceDataSet.value_or("-") + "=" + e.clientDataSet.value_or("-");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace folio::transaction;
  if (size == 0) return 0;
  const std::u16string keyName = data[0] & 1 ? u"PAXEL_DATAID4" : u"keys";
  const std::u16string keyValue =
      folio::core::ToWide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 949);

  KeyValueBinding binding;
  auto usage = ParseKeyValue(binding, keyValue, keyName, 949);
  if (usage.has_value() == binding.parsed) Fail("a usage and a parse, or neither");
  if (usage && usage->size() > 1023) Fail("a usage longer than 1023 characters");
  if (binding.parsed) {
    if (binding.syntaxMode == 0 && binding.pairs.GetCount() % 2 != 0) Fail("half a pair");
    int next = 0;
    for (const CService& s : binding.services) {
      if (s.first != next || s.end < s.first || s.end > static_cast<int>(binding.entries.size()))
        Fail("services that do not cover the entries in order");
      next = s.end;
    }
    if (binding.syntaxMode == 1 && next != static_cast<int>(binding.entries.size())) Fail("entries of no service");
    for (const CKeyValueInfo& e : binding.entries)
      if (e.direction != kInput && e.direction != kOutput) Fail("an entry without a direction");
  }
  KeyValueBinding again;
  ParseKeyValue(again, keyValue, keyName, 949);
  if (Describe(again) != Describe(binding)) Fail("two parses of one text differ");
  return 0;
}
