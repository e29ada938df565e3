// The text area's resources: its toolbox picture, the keyboard-shortcut
// table, the property page's dialog and strings.
#pragma once

#define IDS_TEXTAREA_PROJNAME 100
#define IDB_TEXTAREA_TOOLBOX 101
#define IDS_TEXTAREAPAGE_TITLE 103
#define IDS_TEXTAREAPAGE_HELPFILE 104
#define IDS_TEXTAREAPAGE_DOCSTRING 105
#define IDD_TEXTAREAPAGE 107
#define IDR_TEXTAREA_ACCEL 206

#define IDC_TEXT_ENABLE 201
#define IDC_TEXT_READONLY 202
#define IDC_TEXT_CACHELOAD 203
#define IDC_TEXT_SYNCLOAD 204
#define IDC_TEXT_SRC 205
#define IDC_TEXT_TEXT 206
#define IDC_TEXT_LANGUAGE 207
#define IDC_TEXT_WANTRETURN 208

// The commands of the shortcut table and of the context menu.
#define ID_TEXT_CUT 32768
#define ID_TEXT_COPY 32769
#define ID_TEXT_PASTE 32770
#define ID_TEXT_UNDO 32771
#define ID_TEXT_DELETE 32772
#define ID_TEXT_SELECTALL 32773
