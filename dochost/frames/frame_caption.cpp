// What a frame shows in its caption: the icon a page gives it and up to
// nine image buttons left of the system buttons, drawn right to left, with
// their pressed state and the function a click runs.
#include <algorithm>

#include "com/stream.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_provider.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

namespace {

constexpr int kButtonSlots = 10;
// Space a slot without an image still takes, and the gap before each slot.
constexpr int kEmptySlotWidth = 8;
constexpr int kSlotGap = 2;

HBITMAP BitmapOf(IPicture* picture) {
  SHORT type = 0;
  OLE_HANDLE handle = 0;
  if (!picture || FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
    return nullptr;
  return reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
}

bool HasCaption(HWND window) {
  return window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) != 0;
}

}  // namespace

com::ComPtr<IPicture> CFrameProvider::PublicPicture(BSTR id) const {
  std::string bytes;
  if (!id || !m_envManager || !m_envManager->GetPublicData(id, &bytes) || bytes.empty()) return nullptr;
  com::ComPtr<IStream> stream = com::CreateMemoryStream(bytes.data(), bytes.size());
  com::ComPtr<IPicture> picture;
  if (!stream || FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(std::min<size_t>(bytes.size(), 0x7FFFFFFF)),
                                       FALSE, IPicture::iid, picture.put_void())))
    return nullptr;
  return picture;
}

HRESULT CFrameProvider::SetTitleIcon(BSTR bstrInnerDataID) {
  if (!bstrInnerDataID) return E_INVALIDARG;
  com::ComPtr<IPicture> picture = PublicPicture(bstrInnerDataID);
  SHORT type = 0;
  OLE_HANDLE handle = 0;
  if (!picture || FAILED(picture->get_Type(&type)) || type != PICTYPE_ICON || FAILED(picture->get_Handle(&handle)))
    return S_OK;
  // The picture owns the icon; it is kept while the window shows it.
  m_titleIcon = picture;
  if (m_frameWindow) {
    const auto icon = static_cast<LPARAM>(handle);
    SendMessageW(m_frameWindow, WM_SETICON, ICON_BIG, icon);
    SendMessageW(m_frameWindow, WM_SETICON, ICON_SMALL, icon);
    SendMessageW(m_frameWindow, WM_NCPAINT, 0, 0);
  }
  return S_OK;
}

// ---- caption image buttons

HRESULT CFrameProvider::SetImageButton(LONG index, BSTR imageId, BSTR pressedImageId, IDispatch* function,
                                       const std::u16string* functionName, const VARIANT& maskColor) {
  if (!imageId || !pressedImageId) return E_INVALIDARG;
  if (index < 1 || index >= kButtonSlots) return E_FAIL;
  ImageButton& button = m_imageButtons[static_cast<size_t>(index - 1)];
  button = ImageButton{};
  if (!*imageId) {
    PaintCaptionButtons();
    return S_OK;
  }
  // An omitted colour arrives as VT_ERROR: still a mask, of its value.
  button.hasMask = true;
  core::Variant colour;
  if (SUCCEEDED(VariantChangeType(&colour, &maskColor, 0, VT_UI4))) button.maskColor = colour.ulVal;
  else button.maskColor = maskColor.ulVal;
  com::ComPtr<IPicture> image = PublicPicture(imageId), pressed = PublicPicture(pressedImageId);
  if (functionName) {
    button.byName = true;
    button.functionName = *functionName;
  } else {
    button.function = function;
  }
  if (BitmapOf(image.get())) {
    button.image = image;
    button.visible = true;
  }
  if (BitmapOf(pressed.get())) button.pressedImage = pressed;
  PaintCaptionButtons();
  return S_OK;
}

HRESULT CFrameProvider::SetImgAction(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, VARIANT eventFunc,
                                     VARIANT varMaskColor) {
  IDispatch* function = eventFunc.vt == VT_DISPATCH ? eventFunc.pdispVal : nullptr;
  return SetImageButton(nIndex, bstrImageID, bstrPressImageID, function, nullptr, varMaskColor);
}

HRESULT CFrameProvider::SetImgAction2(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, BSTR bstrEventFunc,
                                      VARIANT varMaskColor) {
  // A name of any length is kept whole.
  const std::u16string name = bstrEventFunc ? std::u16string(bstrEventFunc) : std::u16string();
  return SetImageButton(nIndex, bstrImageID, bstrPressImageID, nullptr, &name, varMaskColor);
}

void CFrameProvider::PaintCaptionButtons() {
  if (!HasCaption(m_frameWindow)) return;
  HDC dc = GetWindowDC(m_frameWindow);
  if (!dc) return;
  PaintCaptionButtonsOn(dc);
  ReleaseDC(m_frameWindow, dc);
}

void CFrameProvider::PaintCaptionButtonsOn(HDC dc) {
  if (!dc || !HasCaption(m_frameWindow)) return;
  const LONG_PTR style = GetWindowLongPtrW(m_frameWindow, GWL_STYLE);
  const int systemButtons =
      !(style & WS_SYSMENU) ? 0 : (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 3 : 1;
  RECT window{};
  GetWindowRect(m_frameWindow, &window);
  const int frame = GetSystemMetrics(SM_CXFRAME), buttonHeight = GetSystemMetrics(SM_CYSIZE);
  int x = (window.right - window.left) - systemButtons * GetSystemMetrics(SM_CXSIZE) - frame -
          GetSystemMetrics(SM_CXBORDER);
  HDC memory = CreateCompatibleDC(dc);
  for (ImageButton& button : m_imageButtons) {
    x -= kSlotGap;
    IPicture* picture = button.pressed && button.pressedImage ? button.pressedImage.get() : button.image.get();
    HBITMAP bitmap = button.visible ? BitmapOf(picture) : nullptr;
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
      x -= kEmptySlotWidth;
      continue;
    }
    const int width = info.bmWidth;
    int height = info.bmHeight;
    int y = GetSystemMetrics(SM_CYFRAME);
    if (height > buttonHeight) height = buttonHeight;
    else y += (buttonHeight - height) / 2;
    x -= width;
    button.rect = RECT{x - frame, y, x + width - frame, y + height};
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (button.hasMask) TransparentBlt(dc, x, y, width, height, memory, 0, 0, width, height, button.maskColor);
    else BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
  }
  DeleteDC(memory);
}

int CFrameProvider::HitTestCaptionButton(POINT screen) {
  if (!HasCaption(m_frameWindow)) return -1;
  POINT at = screen;
  ScreenToClient(m_frameWindow, &at);
  const bool onCaptionRow =
      at.y + GetSystemMetrics(SM_CYSIZE) + 1 >= 0 && (at.y < 0 || IsIconic(m_frameWindow));
  if (!onCaptionRow) return -1;
  for (int i = 0; i < kButtonSlots; ++i) {
    const ImageButton& button = m_imageButtons[static_cast<size_t>(i)];
    if (button.visible && at.x >= button.rect.left && at.x < button.rect.right) return i;
  }
  return -1;
}

void CFrameProvider::ShowCaptionButton(int index, bool pressed) {
  if (index == -1 && !pressed) {
    for (ImageButton& button : m_imageButtons) button.pressed = false;
  } else {
    if (index < 0 || index >= kButtonSlots) return;
    ImageButton& button = m_imageButtons[static_cast<size_t>(index)];
    if (!button.visible || !button.image || !button.pressedImage) return;
    button.pressed = pressed;
  }
  PaintCaptionButtons();
}

void CFrameProvider::RunCaptionButton(int index) {
  if (index < 0 || index >= kButtonSlots) return;
  ImageButton& button = m_imageButtons[static_cast<size_t>(index)];
  if (button.byName) {
    const std::u16string name = button.functionName;
    if (CallOpenerMethod(name) == DISP_E_EXCEPTION) {
      m_imageButtons[static_cast<size_t>(index)].byName = false;
      m_imageButtons[static_cast<size_t>(index)].functionName.clear();
    }
    return;
  }
  // Held for the call: the page may change the button meanwhile.
  com::ComPtr<IDispatch> function = button.function;
  if (!function) return;
  DISPPARAMS none{};
  core::Variant ignored;
  if (function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &ignored, nullptr,
                       nullptr) == DISP_E_EXCEPTION &&
      m_imageButtons[static_cast<size_t>(index)].function == function)
    m_imageButtons[static_cast<size_t>(index)].function = nullptr;
}

}  // namespace folio::dochost
