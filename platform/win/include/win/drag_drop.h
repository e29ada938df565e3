// OLE drag and drop between the windows of the process: windows register
// the drop target they want told of drags over them, and DoDragDrop runs
// the drag as a modal loop over the thread's mouse and key input (injected
// input included), asking the source whether to go on and telling the
// target under the pointer, window by window.
#pragma once

#include <functional>

#include "com/drag_drop.h"
#include "core/windef.h"

// The window's drop target, held (AddRef) until it is revoked.
// DRAGDROP_E_INVALIDHWND for no window, DRAGDROP_E_ALREADYREGISTERED when
// the window has one.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
// DRAGDROP_E_NOTREGISTERED when the window has none.
HRESULT RevokeDragDrop(HWND hwnd);

// The drag of `pDataObj` until the source drops or cancels:
//  - the target is the registered one of the window under the pointer or
//    of its nearest ancestor that has one; it gets DragEnter when the
//    pointer comes to it, DragOver while the pointer moves or a key
//    changes over it, DragLeave when the pointer leaves it or the drag is
//    cancelled, and Drop when the source drops over it with an effect;
//  - each of them is handed the allowed effects and what it answers is
//    kept only as far as they allow (the two intersect); the source then
//    gets GiveFeedback with it;
//  - the source's QueryContinueDrag is asked at every mouse and key message
//    (Escape pressed or not, the MK_ state of buttons, Ctrl and Shift).
// Mouse and key messages go to the drag, not to the windows; other
// messages (paint, timers, posted work) are dispatched meanwhile. Answers
// DRAGDROP_S_DROP with the drop's effect, or DRAGDROP_S_CANCEL with
// DROPEFFECT_NONE (also for a drop where no target would take it).
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect);

namespace folio::win {

// Where a modal loop that follows the mouse (the drag loop) gets more input
// when the thread has none queued and the loop has not ended: a person
// would move the mouse or press a key. The source queues the next input
// (the page host plays its next input line) and answers true, or answers
// false when no more will come. Without a source, or once it answers
// false, the drag is given up as by Escape. Null removes it. Per thread.
using ModalInputSource = std::function<bool()>;
void SetModalInputSource(ModalInputSource source);

}  // namespace folio::win
