// Resources of the MORVANE library.
#pragma once

#define IDS_MORVANE 1
#define IDS_MORVANE_PAGE_CLASS 2
#define IDS_MORVANE_PAGE 3
#define IDB_MORVANE 1
#define IDD_MORVANE_PAGE 200
