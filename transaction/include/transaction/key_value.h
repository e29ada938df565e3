// The KeyValue binding: which data sets of the server's service a post
// sends and which receive the answer, bound to data sets of the page by
// their element ids. Two syntaxes:
//
//   older  Svc1=dsOne,Svc2=dsTwo                       (pairs: service, element id)
//   newer  Sales(I:master=dsMaster, O:result=dsResult)  (groups of bindings)
//
// A text holding a "(" is in the newer syntax. An older text under the
// KeyName "paxel_dataid4" (any case) becomes groups first, each pair an
// input named "input1": S1=D1 gives S1(I:input1=D1).
//
//   KeyValueBinding binding;
//   if (auto usage = ParseKeyValue(binding, keyValue, keyName, codePage)) ... 50042 with *usage
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "transaction/str_array.h"

namespace folio::transaction {

// Directions and states of a binding entry.
inline constexpr int kOutput = 0;
inline constexpr int kInput = 1;
inline constexpr int kNothingStored = 0;
inline constexpr int kStored = 1;     // input bytes gathered, or an answer part stored
inline constexpr int kDelivered = 2;  // the input reset, or the output given its answer

// The row count an answer part is stored with.
inline constexpr LONG kAnswerPartRows = 9999;

// One binding of the newer syntax: a service's data set and the page's.
class CKeyValueInfo {
 public:
  CKeyValueInfo() = default;
  // Copies keep the names, direction, state and part letters, not the bytes.
  CKeyValueInfo(const CKeyValueInfo& other);
  CKeyValueInfo& operator=(const CKeyValueInfo& other);
  CKeyValueInfo(CKeyValueInfo&&) noexcept = default;
  CKeyValueInfo& operator=(CKeyValueInfo&&) noexcept = default;

  // The bytes go; state 0, size and row count 0, first part, mode 1.
  void Reset();
  // Keeps a copy of the input's bytes: with a size above 0, state 1 and the
  // row count; the size is kept in any case. 0 when memory fails.
  int StoreCopy(const char* bytes, LONG size, LONG rowCount);
  // The same, taking the bytes themselves.
  void StoreBytes(std::string bytes, LONG rowCount);
  // Keeps an answer part: state 1, row count 9999, and by the kind letter
  // "F" (part mode 1: position "S" 0, "C" 1, "F" 2) or "A" (part mode 0:
  // "S" 0, "F" 2). 0 for any other letter or a negative size. The bytes
  // are lent, not copied: they stay the caller's, who delivers them at
  // once and then calls EndLending.
  int StoreResponsePart(const char* bytes, LONG size, char position, char kind);
  // The lent bytes of an answer part go: a part its data set took needs
  // them no more; one still waiting for its data set keeps a copy. 0 when
  // memory fails.
  int EndLending();

  LONG GetSize() const { return m_size; }
  const char* GetData() const { return m_lent ? m_lent : m_data.data(); }

  std::optional<std::string> serviceDataSet;  // before "=": the service's name
  std::optional<std::string> clientDataSet;   // after "=": the page's element id
  int direction = kInput;
  int state = kNothingStored;
  int partPosition = 0;  // the part flag of SetBufferMP: 0 first, 1 next, 2 last
  int partMode = 1;      // SetBufferMP's nPType
  LONG rowCount = 0;
  // The answer gave this entry a first part ("S") of its own.
  bool firstPartGiven = false;

 private:
  std::string m_data;
  const char* m_lent = nullptr;  // an answer part's bytes, the caller's
  LONG m_size = 0;
};

// One group of the newer syntax: the service and its entries [first, end).
struct CService {
  std::u16string name;
  int first = -1;
  int end = -1;
};

// The binding of the last parse.
struct KeyValueBinding {
  int syntaxMode = 0;  // 0 older, 1 newer: also the request's framing mode
  bool parsed = false;
  std::u16string workingText;  // KeyValue, or its conversion to groups
  CPaxelStrArray pairs;        // older: service, element id, service, element id ...
  std::vector<CService> services;
  std::vector<CKeyValueInfo> entries;

  // Whether some entry names the page's data set (ASCII case ignored) and
  // is in that state.
  bool IsClientDone(int state, std::string_view clientDataSet) const;
  bool HasInput() const;
};

// Parses KeyValue afresh into `binding` (every list rebuilt). Answers the
// detail of error 50042 when the text is malformed (the parsed flag then
// stays clear); nothing otherwise. An empty text parses, with nothing in it.
std::optional<std::u16string> ParseKeyValue(KeyValueBinding& binding, std::u16string_view keyValue,
                                            std::u16string_view keyName, UINT codePage);

// The pairs as groups: "S1(I:input1=D1),S2(I:input1=D2)".
std::u16string PairsToGroups(const CPaxelStrArray& pairs, UINT codePage);
// Every group of the text into services and entries; 0 at the first that
// does not parse.
int ParseGroupList(KeyValueBinding& binding, std::u16string_view text, UINT codePage);
// One group "Svc(I:a=b[,O:c=d])" into `service` and the binding's entries.
int ParseGroup(KeyValueBinding& binding, std::string_view group, CService& service, UINT codePage);

}  // namespace folio::transaction
