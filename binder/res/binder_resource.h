// Resources of QvBinder: its picture, its name and its property page.
#pragma once

#define IDB_BINDER 101
#define IDS_PROJNAME 100
#define IDS_BINDPAGE_TITLE 103
#define IDS_BINDPAGE_DOCSTRING 105
#define IDD_BINDPAGE 107

#define IDC_DATAID 202
#define IDC_ACTIVEBIND 204
#define IDC_DISABLE 205
#define IDC_ENABLE 206
#define IDC_READONLY 207
#define IDC_BINDLIST 211
#define IDC_ACTION 218
#define IDC_LIMIT 219
#define IDC_DATAID_GROUP 220
#define IDC_ADD 221
#define IDC_DELETE 222
#define IDC_MODIFY 223
#define IDC_BINDINFO 224
#define IDC_PARAM 225
#define IDC_COLUMN 627
#define IDC_CONTROL 628
