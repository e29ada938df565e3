// What a tree view shows, worked out by the window layer for the drawing
// layer to paint: the rows on the screen with their lines, buttons, images,
// labels and highlights.
#pragma once

#include <string>
#include <vector>

#include "win/messages.h"

namespace folio::win {

struct TreeViewRowPicture {
  RECT row{};    // the whole row across the client area
  RECT label{};  // the label: the text with 2 pixels either side
  // The item's own line column (its centre), or -1 when the item has none
  // (a root without lines at the root).
  int column = -1;
  bool lineUp = false;    // a line up to the item before it (sibling or parent)
  bool lineDown = false;  // a line down to the next sibling
  // Centres of the columns of ancestors whose lines go on past this row.
  std::vector<int> passing;
  bool button = false;
  bool expanded = false;
  int stateImage = 0;  // the state image's index in the state list; 0: none
  int stateLeft = 0;
  int image = -1;      // index in the normal list, -1 none
  int iconLeft = 0;
  std::u16string text;
  bool bold = false;
  bool selected = false;
  bool dropHighlighted = false;
  bool hot = false;  // under the mouse with TVS_TRACKSELECT
};

struct TreeViewPicture {
  RECT client{};
  COLORREF back = 0;  // resolved colours
  COLORREF text = 0;
  COLORREF line = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool lines = false;
  bool buttons = false;
  bool showSelectionAlways = false;
  bool fullRowSelect = false;
  HANDLE normalImages = nullptr;
  HANDLE stateImages = nullptr;
  std::vector<TreeViewRowPicture> rows;
};

}  // namespace folio::win
