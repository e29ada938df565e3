// Resource numbers of the grid's library: the bitmaps every grid draws and
// the cursors of its header actions.
#pragma once

// Indicator marks of the row states: a grey form, the coloured form and
// their mask.
#define IDB_INSERT_GREY 201
#define IDB_INSERT 202
#define IDB_INSERT_MASK 203
#define IDB_UPDATE_GREY 204
#define IDB_UPDATE 205
#define IDB_UPDATE_MASK 206
#define IDB_DELETE_GREY 207
#define IDB_DELETE 208
#define IDB_DELETE_MASK 209
// The current-row mark and its mask.
#define IDB_CURRENT_MASK 211
#define IDB_CURRENT 212
// Sort marks and their one mask.
#define IDB_SORTED_UP 216
#define IDB_SORTABLE 217
#define IDB_SORTED_DOWN 218
#define IDB_SORT_MASK 219
// Status balls and their mask.
#define IDB_BALL_MASK 221
#define IDB_BALL_GREY 222
#define IDB_BALL_RED 223
#define IDB_BALL_GREEN 224
#define IDB_PAGE 225
// The corner mark of a cell, the header drop-down arrow, the list button,
// the pop-up button and the check mark, each with its mask.
#define IDB_CORNER_MASK 226
#define IDB_CORNER 227
#define IDB_HEADER_ARROW_MASK 228
#define IDB_HEADER_ARROW 229
#define IDB_LIST_BUTTON_MASK 231
#define IDB_LIST_BUTTON 232
#define IDB_POPUP_BUTTON_MASK 233
#define IDB_POPUP_BUTTON 234
#define IDB_CHECK_MASK 241
#define IDB_CHECK 242

// Cursors: a column carried by the pointer, the divider being dragged, no
// place to drop, and the grid's own pointer.
#define IDC_GRID_MOVE 221
#define IDC_GRID_SIZE 222
#define IDC_GRID_NODROP 223
#define IDC_GRID_HAND 501

// The progress dialogs of the long exports and their controls (the same
// numbers in all three).
#define IDD_EXCEL_PROGRESS 113
#define IDD_VIROZA_PROGRESS 115
#define IDD_OFFICE_PROGRESS 116
#define IDC_EXPORT_PROGRESS 306
#define IDC_EXPORT_STEP_PROGRAM 307
#define IDC_EXPORT_STEP_HEADER 308
#define IDC_EXPORT_STEP_ROWS 309
#define IDC_EXPORT_STEP_COMPLETING 310
#define IDC_EXPORT_PERCENT 311
#define IDC_EXPORT_STEP_OFFICE 312
