// CFrameset (coclass Frameset, "Aurelin.Frameset"): divides the client
// area of a frame into a row or a column of child frames sized in pixels,
// per cent or the remaining space, with frames stacked on an entry and
// nested framesets. A frame provider makes one (its CreateFrameset) and
// hands it its size changes; the frameset creates its frames through that
// provider and places each one through the frame's own provider.
//
//   var fs = window.external.CreateFrameset("cols");
//   fs.AddFrame("LIST", "list.fol", 200);
//   fs.AddFrame("DETAIL", "detail.fol", "*");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/object.h"
#include "com/registration.h"
#include "com/safety.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "core/windef.h"

namespace folio::dochost {

struct IFrameProvider;

inline constexpr CLSID CLSID_Frameset = folio::core::MakeGuid("251466DF-923C-4FE8-BEAE-94679A37321F");

// The id a nested frameset's entry carries.
inline constexpr char16_t kSubFramesetId[] = u"SubFramesetUnit";

struct IFrameset : IDispatch {
  FOLIO_IID("5B1E7A2C-3D4F-4C61-9A8E-2F6D0B7C9E14");
  virtual HRESULT AddFrame(BSTR bstrID, BSTR bstrURL, VARIANT varSize, VARIANT varShow, VARIANT varBorder,
                           VARIANT varResize, VARIANT varEventChain) = 0;
  virtual HRESULT OverlapFrame(BSTR bstrID, BSTR bstrURL, VARIANT varShow, VARIANT varBorder,
                               VARIANT varEventChain) = 0;
  virtual HRESULT get_CreateSubFrameset(BSTR bstrSortType, VARIANT varSize, IDispatch** pVal) = 0;
  virtual HRESULT get_size(BSTR bstrID, VARIANT* pVal) = 0;
  virtual HRESULT put_size(BSTR bstrID, VARIANT newVal) = 0;
  // The area to divide, in the parent frame's client coordinates; from C++
  // callers only.
  virtual HRESULT _OnResizeEvent(LONG x, LONG y, LONG width, LONG height) = 0;
  // Whether the id is a frame of this frameset (or of a nested one): S_OK
  // with the index in its entry's overlap list (-1 for the entry's own
  // frame), S_FALSE (and -1) when not. Nothing of the entry itself leaves
  // the frameset.
  virtual HRESULT _GetFrameLinkInfoById(BSTR bstrID, LONG* pnOverlapIndex) = 0;

 protected:
  ~IFrameset() = default;
};

// ---- the layout, apart from windows

// A requested size: pixels, a percentage, or the remaining space.
struct FramesetSize {
  enum Kind { Pixels, Percent, Rest };
  Kind kind = Rest;
  LONG value = 0;
};

// An area as x, y, width and height.
struct FramesetBox {
  LONG x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FramesetBox&) const = default;
};

// A size as a script gives it: nothing or null the remaining space; a text
// its leading number, per cent with a "%" anywhere, the remaining space
// with a "*" before any "%"; any other value its 32-bit number in pixels.
FramesetSize ParseFramesetSize(const VARIANT& value);
// The size as a script reads it: "*", "<n>%" or the number of pixels.
HRESULT FramesetSizeToVariant(const FramesetSize& size, VARIANT* out);
// The entries' boxes in `base`, one after another across (orientation 0,
// columns) or down (1, rows); the last one ends at the base's far edge.
std::vector<FramesetBox> LayoutFrameset(int orientation, const FramesetBox& base,
                                        const std::vector<FramesetSize>& sizes);

const com::DispatchTable& FramesetTable();

class CFrameset final : public com::Object<com::DispatchImpl<IFrameset, FramesetTable>, com::ObjectSafetyImpl<>> {
 public:
  static com::ClassRegistration Registration();

  // A frameset of that provider (not held), orientation and base.
  void Initialize(IFrameProvider* provider, int orientation, const FramesetBox& base);

  HRESULT AddFrame(BSTR bstrID, BSTR bstrURL, VARIANT varSize, VARIANT varShow, VARIANT varBorder, VARIANT varResize,
                   VARIANT varEventChain) override;
  HRESULT OverlapFrame(BSTR bstrID, BSTR bstrURL, VARIANT varShow, VARIANT varBorder,
                       VARIANT varEventChain) override;
  HRESULT get_CreateSubFrameset(BSTR bstrSortType, VARIANT varSize, IDispatch** pVal) override;
  HRESULT get_size(BSTR bstrID, VARIANT* pVal) override;
  HRESULT put_size(BSTR bstrID, VARIANT newVal) override;
  HRESULT _OnResizeEvent(LONG x, LONG y, LONG width, LONG height) override;
  HRESULT _GetFrameLinkInfoById(BSTR bstrID, LONG* pnOverlapIndex) override;

  // The provider is going: nothing is created or placed through it any more
  // (nested framesets likewise).
  void ForgetProvider();
  // The boxes of the last layout, in entry order.
  std::vector<FramesetBox> Boxes() const;

 private:
  struct Entry {
    std::u16string id;
    com::ComPtr<IFrameset> subFrameset;
    std::vector<std::u16string> overlaps;
    FramesetBox box;
    FramesetSize size;
  };

  HRESULT CreateFrame(BSTR id, BSTR url, const VARIANT& show, const VARIANT& border, const VARIANT& eventChain);
  // The entry that holds the id (its own frame, or in its overlap list), in
  // this frameset only.
  Entry* Find(std::u16string_view id, LONG* overlapIndex);
  void Layout();
  void PlaceFrames();
  void Place(const std::u16string& id, const FramesetBox& box);

  IFrameProvider* m_provider = nullptr;
  int m_orientation = 0;
  FramesetBox m_base;
  std::vector<Entry> m_entries;
};

}  // namespace folio::dochost
