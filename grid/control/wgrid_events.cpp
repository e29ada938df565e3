// Delivering the grid's events: to every connected sink in connection
// order, the answer taken from the last one; and, while an export runs on a
// worker thread, the one sink marshalled to that worker.
#include "com/git.h"
#include "core/bstr_text.h"
#include "grid/input/cell_editing.h"
#include "wgrid.h"

namespace folio::grid {

core::Variant CPaxelWGrid::FireEvent(DISPID id, std::initializer_list<core::Variant> args) {
  core::Variant answer;
  ControlCore::FireEvent(id, args, &answer);
  return answer;
}

std::u16string CPaxelWGrid::FireTextEvent(DISPID id, std::initializer_list<core::Variant> args) {
  if (id == event::kOnUserColor && m_exportWorkerThread != 0 && GetCurrentThreadId() == m_exportWorkerThread) {
    // On the worker only its own sink may be called: the page's sinks live
    // on the page's thread. Without it, or when it fails, no colour.
    if (!m_workerSink) return std::u16string();
    com::DispArgs params{std::vector<core::Variant>(args)};
    core::Variant answer;
    if (FAILED(m_workerSink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params.get(), &answer, nullptr,
                                    nullptr)))
      return std::u16string();
    return std::u16string(core::TextOf(answer));
  }
  return std::u16string(core::TextOf(FireEvent(id, args)));
}

// No answer (or an empty one) allows the move; only an explicit zero
// refuses it.
bool CPaxelWGrid::FireCanColumnPosChange(LONG row, std::u16string_view colid) {
  // A text the cell refused keeps the cell current until it is mended.
  if (m_editing->HoldsRefusedText()) return false;
  core::Variant answer = FireEvent(event::kCanColumnPosChange, {core::Variant(row), core::Variant(colid)});
  if (answer.vt == VT_EMPTY) return true;
  core::Variant number;
  if (FAILED(VariantChangeType(&number, &answer, 0, VT_I4))) return true;
  return number.lVal != 0;
}

VARIANT_BOOL CPaxelWGrid::FireBoolEvent(DISPID id, std::initializer_list<core::Variant> args) {
  core::Variant answer = FireEvent(id, args);
  if (answer.vt == VT_EMPTY) return VARIANT_TRUE;
  core::Variant value;
  if (FAILED(VariantChangeType(&value, &answer, 0, VT_I2))) return VARIANT_TRUE;
  return value.iVal;
}

std::optional<SHORT> CPaxelWGrid::FireDragQuestion(DISPID id, LONG row, std::u16string_view colid) {
  core::Variant answer = FireEvent(id, {core::Variant(row), core::Variant(colid)});
  core::Variant value;
  if (answer.vt == VT_EMPTY || FAILED(VariantChangeType(&value, &answer, 0, VT_I2))) return std::nullopt;
  return value.iVal;
}

HRESULT CPaxelWGrid::MarshalSinksForWorker(DWORD workerThread) {
  FreeMarshalledSinks();
  m_exportWorkerThread = workerThread;
  if (!Events()) return S_OK;
  for (auto& sink : Events()->Sinks(IID_IDispatch)) {
    IStream* stream = nullptr;
    if (SUCCEEDED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, sink.get(), &stream)))
      m_workerStreams.push_back(stream);
  }
  return S_OK;
}

// The first sink is the worker's; the others give their references back at
// once.
void CPaxelWGrid::UnmarshalSinks() {
  for (size_t i = 0; i < m_workerStreams.size(); ++i) {
    if (i == 0) {
      CoGetInterfaceAndReleaseStream(m_workerStreams[0], IID_IDispatch, m_workerSink.put_void());
    } else {
      CoReleaseMarshalData(m_workerStreams[i]);
      m_workerStreams[i]->Release();
    }
  }
  m_workerStreams.clear();
}

void CPaxelWGrid::ReleaseWorkerSink() { m_workerSink = nullptr; }

void CPaxelWGrid::FreeMarshalledSinks() {
  for (IStream* stream : m_workerStreams) {
    CoReleaseMarshalData(stream);
    stream->Release();
  }
  m_workerStreams.clear();
  m_workerSink = nullptr;
  m_exportWorkerThread = 0;
}

}  // namespace folio::grid
