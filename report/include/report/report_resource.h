// The report's resources: its toolbox picture, drawn on the page too.
#pragma once

#define IDS_REPORT_PROJNAME 100
#define IDB_REPORT_TOOLBOX 101
#define IDD_REPORT_DOWNLOAD 103
#define IDD_REPORT_PRINTING 107
#define IDD_REPORT_PREVIEW 105
