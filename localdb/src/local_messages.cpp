#include "localdb/local_messages.h"

#include "core/codepage.h"

namespace folio::localdb {

std::u16string LocalMessageInEnglish(std::u16string_view message) {
  using namespace message;
  // Longer texts before those they begin with.
  static constexpr const LocalMessage* kAll[] = {
      &kRefusedZone,    &kRefusedFile, &kRefusedConnectionFile, &kVariableExists,    &kNoVariableMemory, &kNoVariable,         &kNoData,
      &kNoPacketMemory, &kNoMemory,          &kBadBuffer,        &kNoRowMemory,        &kNoColumn,
      &kNoRow,          &kNoStatementMemory, &kNoStatement,      &kNoConnectionObject, &kRowsExist,
      &kNoRecordset,    &kBadColumnId,       &kBadColumnName,    &kRequestBusy,        &kNoPacket,
      &kBadPacket,      &kNoControl,         &kBadControl,       &kBadSqlType,         &kNothingToBind};
  for (const LocalMessage* m : kAll)
    if (message.starts_with(m->korean))
      return std::u16string(m->english) + std::u16string(message.substr(m->korean.size()));
  return std::u16string(message);
}

std::u16string LocalMessageForPage(std::u16string_view message, UINT codePage) {
  return core::ResolveCodePage(codePage) == 949 ? std::u16string(message) : LocalMessageInEnglish(message);
}

}  // namespace folio::localdb
