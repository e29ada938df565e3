// Resources of the data set's property page (in the data set's library).
#pragma once

#define IDS_DATAPAGE_TITLE 103
#define IDS_DATAPAGE_HELPFILE 104
#define IDS_DATAPAGE_DOCSTRING 105
#define IDD_DATAPAGE 107

// The flags and Protocol.
#define IDC_CACHELOAD 623
#define IDC_LOGICAL 624
#define IDC_READONLY 626
#define IDC_VIEWDELETEDROW 641
#define IDC_SYNCLOAD 640
#define IDC_USEFILTER 642
#define IDC_USEUPDATE 643
#define IDC_USECHANGEINFO 644
#define IDC_PROTOCOL 645

// DataID: the hidden text, its built parts, the logical choice and the
// input variables.
#define IDC_DATAID 245
#define IDC_SERVERIP 211
#define IDC_SERVICEID 212
#define IDC_WEBAGENT 213
#define IDC_DATAIDKEY 631
#define IDC_LOGICALDATAID 633
#define IDC_VARLIST 635
#define IDC_VARID 634
#define IDC_VARVALUE 214
#define IDC_VARADD 224
#define IDC_VARDELETE 225
#define IDC_VARMODIFY 226

// GroupExpr.
#define IDC_GROUPEXPR 208
#define IDC_YLIST 647
#define IDC_YCOLUMN 650
#define IDC_YADD 230
#define IDC_YDELETE 231
#define IDC_YMODIFY 232
#define IDC_GROUPCOLUMN 646
#define IDC_XLIST 648
#define IDC_XCOLUMN 651
#define IDC_XADD 233
#define IDC_XDELETE 234
#define IDC_XMODIFY 235

// SortExpr.
#define IDC_SORTEXPR 210
#define IDC_SORTLIST 639
#define IDC_SORTTYPE 649
#define IDC_SORTCOLUMN 637
#define IDC_SORTADD 227
#define IDC_SORTDELETE 228
#define IDC_SORTMODIFY 229

// SubsumExpr.
#define IDC_SUBSUMEXPR 216
#define IDC_SUBSUMLIST 632
#define IDC_SUBSUMTOTAL 1000
#define IDC_SUBSUMLEVEL 215
#define IDC_SUBSUMCOLUMNS 249
#define IDC_SUBSUMADD 221
#define IDC_SUBSUMDELETE 222
#define IDC_SUBSUMMODIFY 223
