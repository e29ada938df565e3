// Resources of the transaction's property page (in the transaction's
// library).
#pragma once

#define IDS_TRPAGE_TITLE 700
#define IDS_TRPAGE_HELPFILE 701
#define IDS_TRPAGE_DOCSTRING 702
#define IDD_TRPAGE 704

// The connection and its options.
#define IDC_TR_SERVERIP 211
#define IDC_TR_ACTION 212
#define IDC_TR_KEYNAME 621
#define IDC_TR_STATUSRESETTYPE 622
#define IDC_TR_SENDNULLDATA 623
#define IDC_TR_PROTOCOL 624
#define IDC_TR_SSLFLAG 626

// The bindings: the list, its editors, Add, Modify and Delete, and the
// hidden KeyValue text.
#define IDC_TR_BINDINGS 632
#define IDC_TR_SERVICENAME 625
#define IDC_TR_INPUT 629
#define IDC_TR_OUTPUT 630
#define IDC_TR_RECORDSETID 628
#define IDC_TR_DATASETID 627
#define IDC_TR_BINDINGADD 221
#define IDC_TR_BINDINGDELETE 222
#define IDC_TR_BINDINGMODIFY 223
#define IDC_TR_KEYVALUE 634

// The parameters: the list, its editors, Add, Modify and Delete, and the
// hidden Parameters text.
#define IDC_TR_PARAMETERS 633
#define IDC_TR_VARIABLE 631
#define IDC_TR_VALUE 214
#define IDC_TR_PARAMETERADD 224
#define IDC_TR_PARAMETERDELETE 225
#define IDC_TR_PARAMETERMODIFY 226
#define IDC_TR_PARAMETERSTEXT 635
