// System colours. GetSysColor is the window layer's (win/metrics.h); there
// is no desktop theme here: the colours are a fixed table, the standard
// colours of a Windows 7 / 10 desktop:
//   SCROLLBAR C8C8C8, BACKGROUND 000000, ACTIVECAPTION 99B4D1,
//   INACTIVECAPTION BFCDDB, MENU F0F0F0, WINDOW FFFFFF, WINDOWFRAME 646464,
//   MENUTEXT 000000, WINDOWTEXT 000000, CAPTIONTEXT 000000,
//   ACTIVEBORDER B4B4B4, INACTIVEBORDER F4F7FC, APPWORKSPACE ABABAB,
//   HIGHLIGHT 3399FF, HIGHLIGHTTEXT FFFFFF, BTNFACE F0F0F0,
//   BTNSHADOW A0A0A0, GRAYTEXT 6D6D6D, BTNTEXT 000000,
//   INACTIVECAPTIONTEXT 434E54, BTNHIGHLIGHT FFFFFF, 3DDKSHADOW 696969,
//   3DLIGHT E3E3E3, INFOTEXT 000000, INFOBK FFFFE1, (25) B5B5B5,
//   HOTLIGHT 0066CC, GRADIENTACTIVECAPTION B9D1EA,
//   GRADIENTINACTIVECAPTION D7E4F2, MENUHILIGHT 3399FF, MENUBAR F0F0F0
// (red, green, blue in hexadecimal).
#pragma once

#include "gdi/gdi_types.h"

// A brush of the system colour; it belongs to the system (DeleteObject
// leaves it). Null for an index outside the table.
HBRUSH GetSysColorBrush(int index);
