// The tree's background picture: downloaded from the BackImage URL, decoded
// into a DIB section and tiled behind the nodes, showing wherever the tree
// window paints in the system window colour.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "com/registry.h"
#include "com/stream.h"
#include "core/property_answer.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

namespace {

// Bind flags of the download: asynchronous, to an asynchronous storage,
// read straight from the source.
constexpr DWORD kBackImageBindFlags = 0x20003;

// "MaxBackImageMB" (REG_DWORD) under HKEY_LOCAL_MACHINE: the largest
// picture the tree takes, in MiB; missing or 0 gives 64 MiB.
constexpr char16_t kTreeSettingsKey[] = u"SOFTWARE\\Folio\\Tree";
constexpr size_t kDefaultMaxBackImage = size_t{64} << 20;

size_t MaxBackImageSize() {
  DWORD megabytes = 0;
  if (com::RegGetDword(HKEY_LOCAL_MACHINE, kTreeSettingsKey, u"MaxBackImageMB", &megabytes) != ERROR_SUCCESS ||
      megabytes == 0)
    return kDefaultMaxBackImage;
  return static_cast<size_t>(megabytes) << 20;
}

HTREEITEM Next(HWND tree, UINT how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

// Scoped memory DC with a bitmap selected into it.
struct OffScreen {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  OffScreen(HDC like, int width, int height, bool mono) {
    dc = CreateCompatibleDC(like);
    bitmap = mono ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(like, width, height);
    if (dc && bitmap) old = SelectObject(dc, bitmap);
  }
  ~OffScreen() {
    if (old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  OffScreen(const OffScreen&) = delete;
  OffScreen& operator=(const OffScreen&) = delete;
  bool Ready() const { return old != nullptr; }
};

}  // namespace

HRESULT CPaxelWTree::put_BackImage(BSTR newVal) {
  Saved().Mark(dispid::kBackImage);
  m_bstrBackImage = core::Bstr(core::BstrView(newVal));
  // One download at a time: a running one is stopped and forgotten, so
  // that the bytes of two pictures never mix.
  StopBackDownload();
  if (m_bstrBackImage.view().empty()) {
    ClearBackImage();
    Repaint();
    return S_OK;
  }
  StartBackDownload();
  return S_OK;
}

void CPaxelWTree::StartBackDownload() {
  com::ComPtr<BackDownload> download;
  if (FAILED(BackDownload::CreateInstance(std::addressof(download)))) return;
  m_pBackDownload = download;
  m_backBytes.clear();
  m_bBackTooLarge = false;
  com::ComPtr<IOleClientSite> site(ClientSite());
  // The picture is only drawn: no cross-domain rule applies to it.
  const HRESULT hr = download->StartAsyncDownload(this, PageCodePage(), &CPaxelWTree::OnBackData,
                                                  &CPaxelWTree::OnBackStatus, m_bstrBackImage.get(), site.get(),
                                                  kBackImageBindFlags, true, false);
  if (FAILED(hr) && m_pBackDownload.get() == download.get()) FinishBackDownload(false);
}

void CPaxelWTree::StopBackDownload() {
  if (!m_pBackDownload) return;
  com::ComPtr<BackDownload> running = std::move(m_pBackDownload);
  running->Detach();
  running->Abort(false);
  m_backBytes.clear();
  m_backBytes.shrink_to_fit();
}

void CPaxelWTree::OnBackData(BackDownload* download, const char* bytes, DWORD count) {
  if (download != m_pBackDownload.get()) return;
  if (!bytes) {
    FinishBackDownload(!m_bBackTooLarge);
    return;
  }
  if (m_bBackTooLarge) return;
  if (m_backBytes.size() + count > MaxBackImageSize()) {
    // Too large a picture is not kept at all.
    m_bBackTooLarge = true;
    m_backBytes.clear();
    m_backBytes.shrink_to_fit();
    return;
  }
  m_backBytes.append(bytes, count);
}

// A failed download ends as one without data: no picture.
void CPaxelWTree::OnBackStatus(BackDownload* download, LONG code, LPCWSTR) {
  if (download != m_pBackDownload.get() || code == BINDSTATUS_REDIRECTING) return;
  FinishBackDownload(false);
}

void CPaxelWTree::FinishBackDownload(bool ok) {
  com::ComPtr<BackDownload> done = std::move(m_pBackDownload);
  if (done) done->Detach();
  std::string bytes = std::move(m_backBytes);
  m_backBytes.clear();
  DecodeBackImage(ok ? bytes : std::string());
  Repaint();
}

void CPaxelWTree::ClearBackImage() {
  if (m_hBackBitmap) DeleteObject(m_hBackBitmap);
  if (m_hBackPalette) DeleteObject(m_hBackPalette);
  m_hBackBitmap = nullptr;
  m_hBackPalette = nullptr;
  m_nBackWidth = m_nBackHeight = 0;
}

void CPaxelWTree::DecodeBackImage(const std::string& bytes) {
  ClearBackImage();
  if (bytes.empty()) return;
  com::ComPtr<IStream> stream = com::CreateMemoryStream(bytes.data(), bytes.size());
  com::ComPtr<IPicture> picture;
  if (!stream || FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(std::min<size_t>(bytes.size(), 0x7FFFFFFF)),
                                       FALSE, IPicture::iid, picture.put_void())) ||
      !picture)
    return;
  SHORT type = 0;
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)) || !handle)
    return;
  // The picture keeps its own bitmap (and deletes it when released): the
  // tree takes a copy of it.
  m_hBackBitmap = static_cast<HBITMAP>(
      CopyImage(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!m_hBackBitmap) return;
  DIBSECTION dib{};
  if (!GetObjectW(m_hBackBitmap, sizeof dib, &dib)) {
    ClearBackImage();
    return;
  }
  m_nBackWidth = dib.dsBm.bmWidth;
  m_nBackHeight = dib.dsBm.bmHeight;
  const unsigned long long colours =
      dib.dsBmih.biClrUsed ? dib.dsBmih.biClrUsed : 1ULL << std::min<unsigned>(dib.dsBmih.biBitCount, 32u);
  if (colours <= 256) {
    std::vector<BYTE> infoBlock(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biBitCount = dib.dsBmih.biBitCount;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, m_hBackBitmap, 0, 0, nullptr, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    const auto* table = reinterpret_cast<const RGBQUAD*>(infoBlock.data() + sizeof(BITMAPINFOHEADER));
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colours);
    PALETTEENTRY* entries = palette->palPalEntry;
    for (size_t i = 0; i < colours; ++i)
      entries[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_hBackPalette = CreatePalette(palette);
  } else {
    HDC screen = GetDC(nullptr);
    m_hBackPalette = CreateHalftonePalette(screen);
    ReleaseDC(nullptr, screen);
  }
}

// Where the tiles start: the top of the first root's row (none: the
// client's top), moving with the nodes as they scroll.
int CPaxelWTree::BackTilesTop() const {
  HTREEITEM root = Next(m_hTree, TVGN_ROOT, nullptr);
  RECT rect{};
  std::memcpy(&rect, &root, sizeof root);
  if (root && SendMessageW(m_hTree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect))) return rect.top;
  return 0;
}

void CPaxelWTree::TileBackImage(HDC dc, const RECT& client) {
  if (!m_hBackBitmap || m_nBackWidth <= 0 || m_nBackHeight <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, m_hBackBitmap);
  const int top = BackTilesTop();
  for (int x = -GetScrollPos(m_hTree, SB_HORZ); x < client.right; x += m_nBackWidth)
    for (int y = top; y < client.bottom; y += m_nBackHeight) BitBlt(dc, x, y, m_nBackWidth, m_nBackHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void CPaxelWTree::PaintWithBackImage(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC window = BeginPaint(hwnd, &ps);
  if (!window) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT clip{}, client{};
  GetClipBox(window, &clip);
  GetClientRect(hwnd, &client);
  const int width = std::max<int>(client.right, 1), height = std::max<int>(client.bottom, 1);
  OffScreen tree(window, width, height, false), mask(window, width, height, true), back(window, width, height, false);
  if (!tree.Ready() || !mask.Ready() || !back.Ready()) {
    EndPaint(hwnd, &ps);
    return;
  }
  const bool custom = HasCustomDraw();
  // The tree paints everything but the texts drawn here: those of nodes
  // neither selected nor drop-highlighted are blanked meanwhile, and the
  // repaints that causes are only validated.
  std::vector<HTREEITEM> blanked;
  if (custom) {
    const int shown = static_cast<int>(SendMessageW(hwnd, TVM_GETVISIBLECOUNT, 0, 0)) + 1;
    HTREEITEM node = Next(hwnd, TVGN_FIRSTVISIBLE, nullptr);
    for (int i = 0; node && i < shown; ++i, node = Next(hwnd, TVGN_NEXTVISIBLE, node)) {
      if (SendMessageW(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_SELECTED | TVIS_DROPHILITED))
        continue;
      SetNodeText(node, u"");
      blanked.push_back(node);
    }
  }
  CallWindowProcW(m_treeProc, hwnd, WM_PAINT, reinterpret_cast<WPARAM>(tree.dc), 0);
  if (custom) {
    for (HTREEITEM node : blanked)
      if (const TREE_ITEM_DATA* record = Record(node)) SetNodeText(node, FromPage(record->szText));
    DrawVisibleItems(tree.dc);
  }
  // The mask: 1 where the tree shows the window colour.
  SetBkColor(tree.dc, GetSysColor(COLOR_WINDOW));
  BitBlt(mask.dc, 0, 0, width, height, tree.dc, 0, 0, SRCCOPY);
  if (m_hBackPalette && (GetDeviceCaps(window, RASTERCAPS) & RC_PALETTE)) {
    SelectPalette(window, m_hBackPalette, FALSE);
    RealizePalette(window);
    SelectPalette(back.dc, m_hBackPalette, FALSE);
  }
  TileBackImage(back.dc, client);
  const int cw = clip.right - clip.left, ch = clip.bottom - clip.top;
  // The tree's window-coloured pixels go black; the picture keeps only
  // those; the two together.
  SetBkColor(tree.dc, 0x000000);
  SetTextColor(tree.dc, 0xFFFFFF);
  BitBlt(tree.dc, clip.left, clip.top, cw, ch, mask.dc, clip.left, clip.top, SRCAND);
  SetBkColor(back.dc, 0xFFFFFF);
  SetTextColor(back.dc, 0x000000);
  BitBlt(back.dc, clip.left, clip.top, cw, ch, mask.dc, clip.left, clip.top, SRCAND);
  BitBlt(back.dc, clip.left, clip.top, cw, ch, tree.dc, clip.left, clip.top, SRCPAINT);
  BitBlt(window, clip.left, clip.top, cw, ch, back.dc, clip.left, clip.top, SRCCOPY);
  EndPaint(hwnd, &ps);
}

void CPaxelWTree::SetNodeText(HTREEITEM node, const std::u16string& text) {
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = node;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  m_bPaintEnabled = false;
  SendMessageW(m_hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

}  // namespace folio::tree
