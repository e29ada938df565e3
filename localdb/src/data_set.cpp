#include "localdb/data_set.h"

#include <algorithm>
#include <new>

#include "common/packet_writer.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "localdb/local_messages.h"

namespace folio::localdb {

void XDataSet::TaskFree::operator()(char* p) const { CoTaskMemFree(p); }

void XDataSet::ClearError() {
  m_errorCode = 0;
  m_errorMessage.clear();
}

XDataTable* XDataSet::AddTable(std::u16string_view name) {
  std::unique_ptr<XDataTable> table(new (std::nothrow) XDataTable(name));
  if (!table) return nullptr;
  table->SetCodePage(m_codePage);
  XDataTable* added = table.get();
  if (m_tables.Add(std::move(table)) < 0) return nullptr;
  return added;
}

void XDataSet::SetCodePage(UINT codePage) {
  m_codePage = codePage;
  for (auto& table : m_tables) table->SetCodePage(codePage);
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
    // The message as the page can read it: in English where the page's code
    // page cannot write the Korean one.
    const std::u16string shown = LocalMessageForPage(message, m_codePage);
    return common::WriteResultPacket(code == 0, core::ToNarrow(resultName, m_codePage),
                                     core::Utf16ToUtf8(core::FormatInt(code)), core::ToNarrow(shown, m_codePage));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

LONG XDataSet::BuildAnswer(const std::vector<std::u16string>& pairs, std::u16string_view resultName, LONG code,
                           std::u16string& message) {
  m_answer.reset();
  m_answerSize = 0;
  try {
    // Sizes first, then every packet written in place in the one block the
    // caller gets: a large table is copied once.
    struct Part {
      XDataTable* table;
      size_t size;
    };
    std::vector<Part> parts;
    size_t total = 0;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
      XDataTable* table = FindTable(pairs[k]);
      if (!table) {
        m_errorCode = 100;
        m_errorMessage = message::kNoData.Text() + u" [" + pairs[k] + u"]";
        return -1;
      }
      table->SetName(pairs[k + 1]);
      const size_t size = table->PacketSize();
      if (size == 0) throw std::bad_alloc();
      parts.push_back({table, size});
      total += size + 1;
    }
    std::string result = BuildResultPacket(resultName, code, message);
    if (result.empty()) throw std::bad_alloc();
    total += result.size();
    if (total > 0x7FFFFFFF) throw std::bad_alloc();
    std::unique_ptr<char, TaskFree> answer(static_cast<char*>(CoTaskMemAlloc(total + 1)));
    if (!answer) throw std::bad_alloc();
    char* at = answer.get();
    for (size_t k = 0; k < parts.size(); ++k) {
      // Named again: a table in two pairs goes out under each name.
      parts[k].table->SetName(pairs[2 * k + 1]);
      parts[k].table->WritePacketTo(at, parts[k].size);
      at += parts[k].size;
      *at++ = '\0';
    }
    std::copy(result.begin(), result.end(), at);
    at[result.size()] = '\0';
    m_answer = std::move(answer);
    m_answerSize = static_cast<LONG>(total);
    return m_answerSize;
  } catch (const std::bad_alloc&) {
    m_errorCode = 11;
    m_errorMessage = message::kNoPacketMemory.Text();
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
