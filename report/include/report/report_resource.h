// The report's resources: its toolbox picture, drawn on the page too.
#pragma once

#define IDS_REPORT_PROJNAME 100
#define IDB_REPORT_TOOLBOX 101
#define IDD_REPORT_DOWNLOAD 103
#define IDD_REPORT_PRINTING 107
#define IDD_REPORT_PREVIEW 105
#define IDD_REPORT_SAVE 113

// The property page: its strings and its dialog.
#define IDS_REPORT_PAGE_TITLE 108
#define IDS_REPORT_PAGE_HELPFILE 109
#define IDS_REPORT_PAGE_DOCSTRING 110
#define IDD_REPORT_PROPPAGE 112
