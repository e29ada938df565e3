// CFrameMaker: the window of a frame. A dialog made from one of the
// library's templates (modeless inside its parent frame, or modal for a
// dialog frame) in which the frame provider places its browser. It turns
// the window's commands, activation, caption clicks, moves and size changes
// into frame events for its provider, presses and releases the caption's
// image buttons, snaps to the parent's edges (CDockingWindowImpl) and keeps
// the provider's placement up to date.
//
//   CFrameMaker maker(&envManager, &provider);
//   maker.templateId = 203;
//   HWND frame = maker.Create(parentFrame, 0);
#pragma once

#include "core/types.h"
#include "core/windef.h"
#include "dochost/frames/frame_placement.h"
#include "win/dialog_impl.h"

namespace folio::dochost {

class CEnvManager;

// The dialog templates of frame windows.
inline constexpr WORD IDD_FRAME_BAR = 103;
inline constexpr WORD IDD_FRAME_WINDOW = 111;
inline constexpr WORD IDD_SESSION = 123;
inline constexpr WORD IDD_FRAME_SUNKEN = 203;
inline constexpr WORD IDD_FRAME_TOOL = 204;
inline constexpr WORD IDD_DIALOG_FRAME = 211;
inline constexpr WORD IDD_DIALOG_FRAME_SIZABLE = 212;
inline constexpr WORD IDD_DIALOG_FRAME_PLAIN = 213;
inline constexpr WORD IDI_FRAME = 214;

// The caption double click's forms of maximize and restore.
inline constexpr WPARAM SC_MAXIMIZE_CAPTION = 0xF032;
inline constexpr WPARAM SC_RESTORE_CAPTION = 0xF122;

// What a frame window asks of its frame provider.
class IFrameMakerProvider {
 public:
  // The provider's event dispatcher: a frame event, or (type 16) a message
  // of a dialog frame's loop as a MSG*. Non-zero when it took it.
  virtual LRESULT DispatchFrameEvent(int type, LPARAM parameter) = 0;
  // The caption image button under a screen point, or -1.
  virtual int HitTestCaptionButton(POINT screen) = 0;
  // Shows a button pressed or released; index -1: every button released.
  virtual void ShowCaptionButton(int index, bool pressed) = 0;
  virtual void PaintCaptionButtons() = 0;
  virtual void RunCaptionButton(int index) = 0;
  virtual bool FrameLocked() = 0;
  virtual bool SizeEventEnabled() = 0;
  // The window runs without thick frame and caption.
  virtual bool XpBorder() = 0;
  // Per-cent positions applied again.
  virtual void ResizeToPlacement() = 0;
  virtual FramePlacement* Placement() = 0;
  // The browser laid out in the window's client area.
  virtual void LayoutBrowser() = 0;
  // A dialog frame's start: the browser attached to the window.
  virtual bool StartDialogFrame(HWND window, LPARAM parameter) = 0;

 protected:
  ~IFrameMakerProvider() = default;
};

// Snapping a window to its parent's edges, and docking it there.
class CDockingWindowImpl {
 public:
  HWND window = nullptr;
  int dockedLeft = 0, dockedTop = 0, dockedRight = 0, dockedBottom = 0;
  // Snap distances in pixels; 0: no snapping on that edge.
  int snapTop = 0, snapBottom = 0, snapLeft = 0, snapRight = 0;
  RECT lastRect{};  // the drag rectangle of the previous move (screen)
  RECT freeRect{};  // where the window would be without snapping (screen)

  // WM_MOVING's rectangle (screen coordinates), snapped.
  void OnMoving(RECT* proposed);
  void OnNonClientPress() { dockedLeft = dockedTop = dockedRight = dockedBottom = 0; }
  void DockLeft();
  void DockRight();
  void DockTop();
  void DockBottom();

 private:
  // The window's and its parent's window rectangles; false when the move
  // cannot be made (no window, maximized, no parent).
  bool Rects(RECT* window, RECT* parent) const;
  // To (x, y) of the parent, size kept.
  void MoveTo(LONG x, LONG y);
};

class CFrameMaker : public win::DialogImpl<CFrameMaker> {
 public:
  CFrameMaker(CEnvManager* envManager, IFrameMakerProvider* frameProvider)
      : m_envManager(envManager), m_frameProvider(frameProvider) {}
  ~CFrameMaker();
  CFrameMaker(const CFrameMaker&) = delete;
  CFrameMaker& operator=(const CFrameMaker&) = delete;

  // The modeless window of templateId in `parent`, or null.
  HWND Create(HWND parent, LPARAM parameter);
  // A dialog frame: runs until closed; 0 when closed, -1 when it could not
  // start.
  INT_PTR DoModal(HWND parent, LPARAM parameter);
  bool IsDialogFrame() const;
  HWND Window() const { return m_hWnd; }

  CDockingWindowImpl docking;
  WORD templateId = IDD_FRAME_WINDOW;
  VARIANT_BOOL showMaxCaption = -1;
  int pressedButton = -1;
  int capturing = 0;
  int modal = 0;

 private:
  friend class win::DialogImpl<CFrameMaker>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  // False: the message goes on to the default handling.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  LRESULT OnInitDialog(LPARAM parameter);
  bool OnNcActivate(WPARAM wParam, LPARAM lParam, LRESULT* result);
  bool OnSysCommand(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The style changed; the frame redrawn to it when `applyFrame`.
  void ChangeStyle(DWORD remove, DWORD add, bool applyFrame = true);
  int ModalLoop();

  CEnvManager* m_envManager;
  IFrameMakerProvider* m_frameProvider;
  // What Create or DoModal was given, for the start of the window.
  LPARAM m_startParameter = 0;
};

}  // namespace folio::dochost
