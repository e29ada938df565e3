// The file chooser's resources: its toolbox picture, the property page's
// dialog and strings.
#pragma once

#define IDS_FILECONTROL_PROJNAME 100
#define IDB_FILECONTROL_TOOLBOX 101
#define IDS_FILECONTROLPAGE_TITLE 103
#define IDS_FILECONTROLPAGE_HELPFILE 104
#define IDS_FILECONTROLPAGE_DOCSTRING 105
#define IDD_FILECONTROLPAGE 107

#define IDC_FILE_TEXT 201
#define IDC_FILE_VALUE 202
#define IDC_FILE_ENABLE 203
