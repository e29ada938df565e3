#include "localdb/data_set.h"

#include <algorithm>
#include <new>

#include "common/packet_writer.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::localdb {

void XDataSet::TaskFree::operator()(char* p) const { CoTaskMemFree(p); }

void XDataSet::ClearError() {
  m_errorCode = 0;
  m_errorMessage.clear();
}

XDataTable* XDataSet::AddTable(std::u16string_view name) {
  std::unique_ptr<XDataTable> table(new (std::nothrow) XDataTable(name));
  if (!table) return nullptr;
  XDataTable* added = table.get();
  if (m_tables.Add(std::move(table)) < 0) return nullptr;
  return added;
}

XDataTable* XDataSet::FindTable(std::u16string_view name) {
  for (auto& table : m_tables)
    if (table->Name() == name) return table.get();
  m_errorCode = 100;
  m_errorMessage = u"Not Found DataTable";
  return nullptr;
}

void XDataSet::Clear() { m_tables.RemoveAll(); }

std::string XDataSet::BuildResultPacket(std::u16string_view resultName, LONG code, std::u16string& message) {
  if (code == 0) message = u"Success";
  else if (message.size() < 2) message = u"Fail";
  try {
    return common::WriteResultPacket(code == 0, core::ToNarrow(resultName, CP_ACP),
                                     core::Utf16ToUtf8(core::FormatInt(code)), core::ToNarrow(message, CP_ACP));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

LONG XDataSet::BuildAnswer(const std::vector<std::u16string>& pairs, std::u16string_view resultName, LONG code,
                           std::u16string& message) {
  m_answer.reset();
  m_answerSize = 0;
  try {
    std::vector<std::string> packets;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
      XDataTable* table = FindTable(pairs[k]);
      if (!table) {
        m_errorCode = 100;
        m_errorMessage = u"해당하는 데이터를 찿을수없습니다. [" + pairs[k] + u"]";
        return -1;
      }
      table->SetName(pairs[k + 1]);
      packets.push_back(table->WritePacket());
      if (packets.back().empty()) throw std::bad_alloc();
    }
    std::string result = BuildResultPacket(resultName, code, message);
    if (result.empty()) throw std::bad_alloc();
    size_t total = result.size();
    for (const std::string& p : packets) total += p.size() + 1;
    if (total > 0x7FFFFFFF) throw std::bad_alloc();
    std::unique_ptr<char, TaskFree> answer(static_cast<char*>(CoTaskMemAlloc(total + 1)));
    if (!answer) throw std::bad_alloc();
    char* at = answer.get();
    for (const std::string& p : packets) {
      std::copy(p.begin(), p.end(), at);
      at += p.size();
      *at++ = '\0';
    }
    std::copy(result.begin(), result.end(), at);
    at[result.size()] = '\0';
    m_answer = std::move(answer);
    m_answerSize = static_cast<LONG>(total);
    return m_answerSize;
  } catch (const std::bad_alloc&) {
    m_errorCode = 11;
    m_errorMessage = u"메모리할당에 실패하였습니다.(ErrorPacket)";
    return -1;
  }
}

void XDataSet::DetachAnswer(LPSTR* buffer, LONG* size) {
  const LONG answerSize = m_answer ? m_answerSize : 0;
  if (buffer) *buffer = m_answer.release();
  else m_answer.reset();
  if (size) *size = answerSize;
  m_answerSize = 0;
}

}  // namespace folio::localdb
