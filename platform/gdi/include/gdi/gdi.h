// Everything of the drawing layer in one include.
#pragma once

#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi_types.h"
#include "gdi/objects.h"
#include "gdi/print.h"
#include "gdi/settings.h"
#include "gdi/surface.h"
#include "gdi/syscolor.h"
#include "gdi/imagelist.h"
#include "gdi/metafile.h"
#include "gdi/picture.h"
#include "gdi/text.h"
#include "gdi/window_dc.h"
