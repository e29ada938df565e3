// Resources of the update manager's library: the wait dialog and the texts
// of the results reported to the page.
#pragma once

#define IDS_PROJNAME 100
#define IDB_HESTOR4 101
#define IDD_WAIT_DIALOG 202
#define IDC_WAIT_TEXT 206

#define IDS_ERROR_START 1001
#define IDS_ERROR_CANCELLED 1002
#define IDS_ERROR_NO_START_MESSAGE 1003
#define IDS_ERROR_WINDOW 1004
#define IDS_ERROR_DELETE 1005
#define IDS_ERROR_UPDATE 1006
#define IDS_ERROR_CREATE 1007
#define IDS_ERROR_DOWNLOAD 1008
#define IDS_ERROR_PATH 1009
#define IDS_ERROR_OTHER_HOST 1010
#define IDS_ERROR_NOT_XML 1011
#define IDS_ERROR_NO_DOCUMENT 1012
