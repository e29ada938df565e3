// Image lists: images of one size kept side by side, each with its mask,
// drawn transparently, blended or on a background colour.
#pragma once

#include "gdi/gdi_types.h"

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the images of a bitmap as wide as a whole number of images; answers
// the index of the first, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask comes from the pixels of colour `maskColor`, which become black
// in the stored image.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Replaces image `index` with an icon, or adds it when `index` is -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Removes image `index`, or all of them for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);

// The drag image: one image of a list (copied, so the list may go) drawn
// over a window while something is dragged, its hot spot at the pointer.
// Shown, the image is drawn on the locked window's window DC and what lay
// under it is kept, so that moving or hiding it puts the window back as it
// was; a window that repaints beneath a shown image hides the image first
// (ImageList_DragShowNolock).
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot);
// Locks the image to a window (the desktop for null) and shows it at x, y,
// relative to the window's top-left corner (not its client area).
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
// Hides the image and lets the window go.
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The image being dragged (null when none), where the pointer is in the
// locked window and the hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot);
