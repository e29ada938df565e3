// The pictures a grid shows besides its own bitmaps: those the page assigns
// by URL to the grid's states (the indicator's states, the cell buttons,
// the sort marks), one slot per state, and the cell pictures the image set
// gives by the names a picture column's cells hold, each name asked once
// per filling of the cache. The grid's COM getters and setters read and
// write the slots through it; the painters ask it for what to draw.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/variant.h"
#include "grid/cells/cell_host.h"
#include "grid/cells/picture_host.h"
#include "grid/cells/url_picture.h"
#include "grid/grid_model.h"
#include "grid/picture_cache.h"

namespace folio::grid {

class GridPictures final : private UrlPictureOwner {
 public:
  static constexpr int kUrlSlotCount = 15;

  GridPictures(CGridModel& model, CellHost& cells, PictureHost& host) : m_model(model), m_cells(cells), m_host(host) {}
  ~GridPictures() { ReleaseUrlImages(); }
  GridPictures(const GridPictures&) = delete;
  GridPictures& operator=(const GridPictures&) = delete;

  // ---- URL pictures, by slot (UrlImageType) ----
  // The slots a text of <I> tags fills (Type, Url, Fit, Align, Flat; names
  // and values ASCII case ignored), every slot emptied first. A later
  // picture of one type wins before any download starts; one of no known
  // type is let go.
  void AssignUrlImages(std::u16string_view text);
  // One slot from the attributes of one tag (its Type not read).
  void AssignUrlImage(int slot, std::u16string_view attributes);
  // A new picture in the slot from `url`, keeping the old one's fit and
  // alignment.
  void SetUrlImageUrl(int slot, std::u16string_view url);
  // Fit, Align or Flat of a filled slot; other names and values change
  // nothing.
  void SetUrlImageAttribute(int slot, std::u16string_view name, std::u16string_view value);
  // "Url='...', Fit='...', Flat='...'" of a filled slot.
  std::optional<std::u16string> UrlImageText(int slot) const;
  // Url, Fit, Align or Flat of a filled slot as text; empty for another
  // name.
  std::optional<std::u16string> UrlImageAttribute(int slot, std::u16string_view name) const;
  // Every slot let go; downloads still running end without reaching the
  // grid.
  void ReleaseUrlImages();
  // The slot's picture once it can be drawn, else null.
  const CUrlImageBindStatusCallback* ReadyUrlImage(int slot) const;

  // ---- Cell pictures from the image set ----
  void ClearCellPictures() { m_cache.Clear(); }
  // Every row's text in the column of that id names a picture, asked of
  // the image set unless it was.
  void LoadColumnPictures(const std::u16string& id);
  // The cache filled anew from every picture column.
  void ReloadColumnPictures();
  // One changed cell (0-based row, 1-based data-set column): the picture
  // columns that show that data-set column ask for its new name.
  void ReloadCellPicture(int row, int dataColumn);
  // The picture a cell's value names; null for none.
  IPicture* CellPicture(const VARIANT& value) const;
  const PictureCache& Cache() const { return m_cache; }

 private:
  void OnUrlImageReady() override { m_host.UrlPictureArrived(); }
  CUrlImageBindStatusCallback* Slot(int slot) const;
  void SetSlot(int slot, std::shared_ptr<CUrlImageBindStatusCallback> picture);
  void AskCellPicture(IImageSetBuf* buffer, int row, int column);

  CGridModel& m_model;
  CellHost& m_cells;
  PictureHost& m_host;
  std::array<std::shared_ptr<CUrlImageBindStatusCallback>, kUrlSlotCount> m_urlSlots;
  PictureCache m_cache;
};

}  // namespace folio::grid
