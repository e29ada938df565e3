// CPaxelWData: the data set as a page sees it, the COM face of QvDataSet
// over the record store. Scripts call IDataSet and receive _IDataSetEvents;
// the transaction moves whole tables through IDataSetBuf; bound controls
// register IDataSetNotify sinks (AddDataSink) and are told of every change
// before the scripts are.
//
// Layout: every member of IDataSet is declared here once; its body lives in
// the source file of the concern it belongs to (wdata_<concern>.cpp), and
// the state each concern keeps sits in its own block below, so that work on
// one concern touches its own file and block.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/com.h"
#include "common/bind_status_callback.h"
#include "common/dataset_interfaces.h"
#include "common/dataset_sink.h"
#include "common/design_view.h"
#include "common/localdb_interfaces.h"
#include "common/security_sink.h"
#include "common/thread_timer.h"
#include "common/xml_adapter.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_context.h"
#include "dataset/buffer_interface.h"
#include "dataset/csv_import.h"
#include "dataset/data_frame_factory.h"
#include "dataset/excel_application.h"
#include "dataset/load_events.h"
#include "dataset/record_store.h"
#include "dataset/row_store.h"
#include "dataset/security_codec.h"
#include "dataset/subtotals.h"
#include "dataset/view_expressions.h"
#include "dataset/xml_exchange.h"
#include "shell/script_files.h"

namespace folio::dataset {

// Script numbers as store positions: column n and row n > 0 are position
// n - 1, row n < 0 the filtered position -n - 1; -1 for none.
inline int ColumnAt(LONG column) { return column >= 1 ? static_cast<int>(column - 1) : -1; }
inline int LiveAt(LONG row) { return row >= 1 ? static_cast<int>(row - 1) : -1; }
inline int FilteredAt(LONG row) { return row <= -1 ? static_cast<int>(-(row + 1)) : -1; }

// Switches and values of ExtProp and Do that other parts of the data set read.
struct ExtensionSettings {
  bool dataDump = false;               // "SaveData": loads copy what they receive into a file
  bool ignoreI8AtSum = false;          // "IgnoreI8AtSum"
  bool ignoreHugeFile = false;         // "IgnoreHugeFile"
  bool fileUploadShareWrite = false;   // "FileUploadShareWrite"
  bool topPositionSubSum = false;      // "TopPositionSubSum": subtotal rows above their group
  bool rejectFindFilteredRow = false;  // "RejectFindFilteredRow"
  bool rawSave = false;                // "StartWriteBinary" until "StopWriteBinary"
  std::u16string rawSavePath;          // the local file the page was given
  std::u16string xmlHeaderInfo;  // "XMLSetHeaderInfo", for the adapter's open
};

// The tables that describe the class (wdata_class.cpp).
const com::DispatchTable& DataSetTable();
const com::DispatchTable& DataSetEventsTable();
const com::ControlClass& DataSetClass();
com::ClassRegistration DataSetRegistration();

class CPaxelWData final
    : public com::Object<com::DispatchImpl<IDataSet, DataSetTable>, IDataSetBuf, IDataSetBufStream,
                         com::Control<DataSetClass>,
                         com::SupportErrorInfoImpl<IDataSet>, common::DesignTimeView>,
      public common::CPaxelDataNotifyImpl,
      public common::CPaxelSecurityNotifyImpl {
 public:
  using com::ControlCore::GetExtent;  // IOleObject's, beside the view's
  CPaxelWData();

  // ---- IDataSet: properties of the object (wdata_properties.cpp) ------------
  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT get_Logical(VARIANT_BOOL* pVal) override;
  HRESULT put_Logical(VARIANT_BOOL newVal) override;  // wdata_follow.cpp
  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_Protocol(short newVal) override;
  HRESULT put_ReadOnly(VARIANT_BOOL newVal) override;
  HRESULT get_ViewDeletedRow(VARIANT_BOOL* pVal) override;
  HRESULT put_SyncLoad(VARIANT_BOOL newVal) override;
  HRESULT put_CacheLoad(VARIANT_BOOL newVal) override;
  HRESULT get_SubsumExpr(BSTR* pVal) override;
  HRESULT get_SortExpr(BSTR* pVal) override;
  HRESULT put_UseFilter(VARIANT_BOOL newVal) override;
  HRESULT put_UseUpdate(VARIANT_BOOL newVal) override;
  HRESULT put_UseChangeInfo(VARIANT_BOOL newVal) override;
  HRESULT put_EncodeColumns(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;  // wdata_object.cpp
  HRESULT put_TimeOut(LONG newVal) override;
  HRESULT SetSendDataHeader(VARIANT_BOOL send) override;
  HRESULT put_UseEncrypt(VARIANT_BOOL newVal) override;
  HRESULT put_EncryptMethod(BSTR newVal) override;
  HRESULT put_RSAPK(BSTR newVal) override;
  HRESULT put_EditableSubSumColumn(VARIANT_BOOL newVal) override;
  HRESULT get_RunTimeCheck(VARIANT_BOOL* pVal) override;
  HRESULT put_RunTimeCheck(VARIANT_BOOL newVal) override;
  HRESULT get_SizeOverCheck(VARIANT_BOOL* pVal) override;
  HRESULT put_SizeOverCheck(VARIANT_BOOL newVal) override;
  HRESULT get_SendUUIDKey(VARIANT_BOOL* pVal) override;
  HRESULT put_SendUUIDKey(VARIANT_BOOL newVal) override;
  HRESULT put_UUIDKeyType(LONG newVal) override;

  // ---- Errors (wdata_errors.cpp) ----------------------------------------------
  HRESULT get_ErrorMsg(BSTR* pVal) override;

  // ---- Bound controls (wdata_sinks.cpp) ---------------------------------------
  HRESULT AddDataSink(IUnknown* sink, LONG number) override;
  HRESULT RemoveDataSink(IUnknown* sink) override;

  // ---- Current row (wdata_position.cpp) -----------------------------------------
  HRESULT get_RowPosition(LONG* pVal) override;
  HRESULT put_RowPosition(LONG newVal) override;
  HRESULT get_SyncData(VARIANT_BOOL* pVal) override;

  // ---- Buffer interface and send text (wdata_buffer.cpp) ------------------------
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT GetBuffer(LONG* size, LPSTR* data) override;
  HRESULT GetBuffer2(LONG* size, LPSTR* data, LONG* rows) override;
  HRESULT SetBuffer2(LONG size, LPSTR data) override;
  HRESULT SetBufferMP(LONG size, LPSTR data, int nCFlag, int nPType) override;
  HRESULT BeginBodyMP(LONGLONG size, int nCFlag, int nPType) override;
  HRESULT FeedBodyMP(LONG size, LPCSTR data) override;
  HRESULT EndBodyMP(VARIANT_BOOL whole) override;

  // ---- Loading (wdata_loading.cpp) ----------------------------------------------
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT Reset() override;
  HRESULT Append() override;

  // ---- Reading rows and cells (wdata_rows.cpp) ------------------------------------
  HRESULT get_IsUpdated(VARIANT_BOOL* pVal) override;
  HRESULT get_ColumnIndex(BSTR columnId, LONG* pVal) override;
  HRESULT get_CountColumn(LONG* pVal) override;
  HRESULT get_ColumnID(LONG column, BSTR* pVal) override;
  HRESULT get_ColumnType(LONG column, LONG* pVal) override;
  HRESULT get_ColumnProp(LONG column, LONG* pVal) override;
  HRESULT get_ColumnSize(LONG column, LONG* pVal) override;
  HRESULT get_ColumnDec(LONG column, LONG* pVal) override;
  HRESULT get_CountIndex(LONG* pVal) override;
  HRESULT get_IndexID(LONG index, BSTR* pVal) override;
  HRESULT get_IndexDirect(LONG index, LONG* pVal) override;
  HRESULT get_CountKey(LONG* pVal) override;
  HRESULT get_KeyID(LONG index, BSTR* pVal) override;
  HRESULT get_CountRow(LONG* pVal) override;
  HRESULT get_CountFiltered(LONG* pVal) override;
  HRESULT get_RowStatus(LONG row, LONG* pVal) override;
  HRESULT get_SysStatus(LONG row, LONG* pVal) override;
  HRESULT get_RowLevel(LONG row, LONG* pVal) override;
  HRESULT get_UserStatus(LONG row, LONG* pVal) override;
  HRESULT get_RWStatus(LONG row, LONG column, LONG* pVal) override;
  HRESULT get_NameStatus(LONG row, BSTR columnId, LONG* pVal) override;
  HRESULT get_RowMark(LONG row, LONG* pVal) override;
  HRESULT get_ConstValue(LONG column, VARIANT* pVal) override;
  HRESULT get_ConstString(LONG column, BSTR* pVal) override;
  HRESULT get_ColumnValue(LONG row, LONG column, VARIANT* pVal) override;
  HRESULT get_NameValue(LONG row, BSTR columnId, VARIANT* pVal) override;
  HRESULT get_ColumnString(LONG row, LONG column, BSTR* pVal) override;
  HRESULT get_NameString(LONG row, BSTR columnId, BSTR* pVal) override;
  HRESULT get_OrgValue(LONG row, LONG column, VARIANT* pVal) override;
  HRESULT get_OrgNameValue(LONG row, BSTR columnId, VARIANT* pVal) override;
  HRESULT get_OrgString(LONG row, LONG column, BSTR* pVal) override;
  HRESULT get_OrgNameString(LONG row, BSTR columnId, BSTR* pVal) override;
  HRESULT get_EncodeString(LONG row, LONG column, BSTR* pVal) override;
  HRESULT get_NameEncodeString(LONG row, BSTR columnId, BSTR* pVal) override;
  HRESULT get_NameSum(BSTR columnId, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_NameMax(BSTR columnId, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_NameMin(BSTR columnId, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_NameAvg(BSTR columnId, LONG start, LONG end, double* pVal) override;
  HRESULT get_Sum(LONG column, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_Max(LONG column, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_Min(LONG column, LONG start, LONG end, VARIANT* pVal) override;
  HRESULT get_Avg(LONG column, LONG start, LONG end, double* pVal) override;
  HRESULT get_RealCount(LONG start, LONG end, LONG* pVal) override;
  HRESULT get_LevelStartRow(LONG row, LONG level, LONG* pVal) override;
  HRESULT get_LevelEndRow(LONG row, LONG level, LONG* pVal) override;
  HRESULT get_NextRow(LONG row, LONG offset, LONG* pVal) override;
  HRESULT get_ErrorRow(LONG n, LONG* pVal) override;
  HRESULT get_ValueRow(LONG column, BSTR text, LONG* pVal) override;
  HRESULT get_NameValueRow(BSTR columnId, BSTR text, LONG* pVal) override;

  // ---- Editing rows and cells (wdata_editing.cpp) ----------------------------------
  HRESULT put_ViewDeletedRow(VARIANT_BOOL newVal) override;
  HRESULT put_UserStatus(LONG row, LONG newVal) override;
  HRESULT put_RowMark(LONG row, LONG newVal) override;
  HRESULT put_ConstValue(LONG column, VARIANT newVal) override;
  HRESULT put_ConstString(LONG column, BSTR newVal) override;
  HRESULT put_ColumnValue(LONG row, LONG column, VARIANT newVal) override;
  HRESULT put_NameValue(LONG row, BSTR columnId, VARIANT newVal) override;
  HRESULT put_ColumnString(LONG row, LONG column, BSTR newVal) override;
  HRESULT put_NameString(LONG row, BSTR columnId, BSTR newVal) override;
  HRESULT MarkAll() override;
  HRESULT MarkRows(LONG from, LONG to) override;
  HRESULT ClearAllMark() override;
  HRESULT AddRow() override;
  HRESULT InsertRow(LONG row) override;
  HRESULT DeleteRow(LONG row) override;
  HRESULT DeleteAll() override;
  HRESULT DeleteMarked() override;
  HRESULT ResetStatus() override;
  HRESULT ResetUserStatus() override;
  HRESULT ClearData() override;
  HRESULT ClearAll() override;
  HRESULT Undo(LONG row) override;
  HRESULT UndoAll() override;
  HRESULT UndoMarked() override;

  // ---- View: sort, filter, subtotals (wdata_view.cpp) --------------------------------
  HRESULT put_SortExpr(BSTR newVal) override;
  HRESULT put_SortExpr2(BSTR newVal) override;
  HRESULT put_SubsumExpr(BSTR newVal) override;
  HRESULT put_GroupExpr(BSTR newVal) override;
  HRESULT Sort() override;
  HRESULT Filter() override;
  HRESULT ResetSubsum() override;

  // ---- Data header (wdata_header.cpp) ---------------------------------------------
  HRESULT SetDataHeader(BSTR header) override;
  HRESULT get_DataHeader(BSTR* pVal) override;

  // ---- CSV text (wdata_csv.cpp) ---------------------------------------------------
  HRESULT ImportData(BSTR data) override;
  HRESULT get_ExportData(LONG startrow, LONG rowcnt, VARIANT_BOOL includeconst, BSTR* pVal) override;

  // ---- Server errors of packets (wdata_packet.cpp) --------------------------------
  HRESULT get_SrvErrCode(BSTR type, LONG index, VARIANT* pVal) override;
  HRESULT get_SrvErrMsg(BSTR type, LONG index, BSTR* pVal) override;
  HRESULT get_SrvErrCount(BSTR type, LONG* pVal) override;

  // ---- Extension properties and commands (wdata_extension.cpp) ---------------------
  HRESULT get_ExtProp(BSTR name, VARIANT param, BSTR* pVal) override;
  HRESULT put_ExtProp(BSTR name, VARIANT param, BSTR newVal) override;
  HRESULT Do(BSTR name, VARIANT param) override;

  // ---- Security plug-in (wdata_security.cpp) ----------------------------------------
  HRESULT put_SecurityID(BSTR newVal) override;
  // The plug-in's notification changes nothing.
  HRESULT OnSecurityNotify(LONG code) override;

  // ---- Container activation and persistence (wdata_object.cpp) -------------------------
  HRESULT QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
  // PARAM loading ends with one Reset when it succeeded.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  HRESULT Load(IStream* pStm) override;

  // ---- For the data set's own code and its tests ----------------------------------
  // The record store the data set uses now (see CDataFrameFactory).
  RowStore& Store() { return m_stores.Store(); }
  CDataFrameFactory& Stores() { return m_stores; }
  UINT PageCodePage() const { return m_codePage; }
  LONG CurrentRow() const { return m_currentRow; }
  AnswerLoader& Loader() { return m_answer; }
  // The adapter element an "XMLAdapter://" load found, with its row path.
  void AttachXmlAdapter(IXMLAdapterData* adapter, std::u16string_view rowPath);
  // Diagnosis copies of loads ("SaveData"): starts the dump file anew for
  // this load; answers whether it can be written.
  bool PrepareDataDump();
  const std::u16string& DataDumpPath() const { return m_dumpPath; }
  const ExtensionSettings& Extension() const { return m_ext; }
  bool SyncDataEvent() const { return m_syncDataEvent; }

  // ---- Downloads (wdata_download.cpp) ----------------------------------------------
  using DownloadCallback = common::CPaxelBindStatusCallback<CPaxelWData>;
  // The time-out timer of the data set's loads.
  common::CThreadTimer& DownloadTimer() { return m_timer; }

 protected:
  ~CPaxelWData() override;

  // The property bag writes only the marked properties, without the extent.
  HRESULT PersistSaveExtent(com::PropertyEntry::Kind, VARIANT*) override { return E_NOTIMPL; }

  // Following another data set (wdata_follow.cpp).
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT OnRowsetChanged(LONG index) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& DataSetTable();

  // ---- Errors and script events (wdata_errors.cpp) ----------------------------------
  // Sets ErrorCode and ErrorMsg ("[DSET-n] " and the catalogue text in the
  // page's language, then the detail on a new line); fires nothing.
  void ReportError(int number, std::optional<std::u16string_view> detail = std::nullopt);
  void FireScript(DISPID id, std::initializer_list<core::Variant> args = {});
  // Events whose answer counts (CanRowPosChange, OnFilter): the last script
  // sink's answer; none, or an empty one, is TRUE.
  bool AskScript(DISPID id, LONG row);

  // ---- Bound controls: one fan-out per notification (wdata_sinks.cpp) ------------------
  template <class Call>
  HRESULT ForEachSink(Call call);
  HRESULT SinksLoadStarted();
  HRESULT SinksLayoutChanged(LONG columns);
  HRESULT SinksLoadProcess(LONG rows);
  HRESULT SinksLoadCompleted(LONG rows);
  // The first sink answering FALSE stops the walk; TRUE when none did.
  bool SinksCanRowPosChange(LONG row);
  HRESULT SinksRowPosChanged(LONG row);
  HRESULT SinksRowsetChanged();
  HRESULT SinksRowStatChanged(LONG row);
  HRESULT SinksRowInserted(LONG row);
  HRESULT SinksRowDeleted(LONG row);
  HRESULT SinksColumnChanged(LONG row, LONG column);
  void ReleaseSinks();

  // ---- Properties (wdata_properties.cpp) --------------------------------------------
  // Stores a property's new value, and marks the property for saving when
  // the value is not its default.
  template <class T>
  HRESULT Keep(T& field, T value, bool notDefault, DISPID dispid) {
    field = std::move(value);
    if (notDefault) Saved().Mark(dispid);
    return S_OK;
  }

  // ---- Page code page and module (wdata_object.cpp) -----------------------------------
  // Reads the ambient code page (-725): 50949 and 51949 become 949; 50001
  // is refused (code page 0, 50080 and OnLoadError).
  void ReadPageCodePage();
  bool InUserMode();
  std::u16string ElementId();

  // ---- Current row (wdata_position.cpp) ---------------------------------------------
  // Whether the current row may be left: the bound controls, then (with
  // askScript) the script, then the checks of an inserted or updated row
  // (50018, 50019, 50020 with OnDataError).
  bool CanLeaveCurrentRow(bool askScript = true);
  LONG RowCount() { return Store().GetRowCount(); }
  // Clears the marks, makes the first row current when there is none, marks
  // the current row; answers whether it made a row current.
  bool PlaceCurrentRow();

  // ---- Rows and cells (wdata_rows.cpp, wdata_aggregates.cpp, wdata_navigation.cpp) ----
  // The id of column n (1-based), empty when there is none.
  std::u16string ColumnIdOf(LONG column);
  // A column id from a script (null: empty) as a 0-based column, -1 when none.
  int ColumnOf(BSTR columnId);
  // RWStatus without ReadOnly: the store's rule, then the subtotal groups.
  LONG CellWritable(LONG row, LONG column);
  // Whether a subtotal definition has that level.
  bool DefinesLevel(LONG level);

  // ---- Editing rows and cells (wdata_editing.cpp, wdata_row_edits.cpp, wdata_undo.cpp) ----
  // A refused edit: the error with "RowIndex=%d,ColumnID=" (or "ColumnID="
  // for row 0 of a constant) and the id, then OnDataError (row, id).
  void RefuseCell(int error, LONG row, LONG column, bool constant);
  HRESULT WriteCell(LONG row, LONG column, const VARIANT* value, BSTR text);
  // The 1-based column of an id; 0 after reporting 50030 for an id no column has.
  LONG NamedColumn(LONG row, BSTR columnId);
  HRESULT WriteConstant(LONG column, const VARIANT* value, BSTR text);
  HRESULT AddRowAt(LONG row, bool append);
  // The record of the current row, none for no row or a subtotal row.
  RowId CurrentRecord();
  // Makes the row of the record current again; else the first row (none
  // when empty). Answers whether the current row changed.
  bool FindCurrentAgain(RowId record);
  // What follows OnRowsetChanged, to the sinks and then to the script:
  // nothing; OnRowPosChanged (pos) while the OnRowsetChanged before it did
  // not move the current row, or always; OnColumnChanged (pos, 0 or "All")
  // while it did not.
  enum class RowsetFollow { kNothing, kPosition, kPositionAlways, kColumn };
  void NotifyRowset(RowsetFollow follow);
  // Deletes every live row (DeleteRow (0)), all rows (DeleteAll) or the
  // marked ones, and notifies.
  void DeleteRows(int which);

  // ---- Ends of loads (wdata_load_end.cpp) ------------------------------------------
  // OnLoadStarted and OnRowPosChanged (0) to the bound controls, then to the script.
  void NotifyLoadStarted();
  // The load-failure sequence: Status 2, the error, then EndFailedLoad.
  void LoadFailed(int error, std::optional<std::u16string_view> detail = std::nullopt);
  // Marks and current row, last-load result E_FAIL, OnLoadCompleted to the
  // bound controls and OnLoadError to the script, each once per load.
  void EndFailedLoad();

  // ---- Buffer loads (wdata_buffer.cpp) -----------------------------------------------
  void SyncBufferContext();
  // What SetBufferMP and EndBodyMP do before the load: the load told as
  // started (a first part), the form and header text of packets.
  void StartBufferLoadMP(int nCFlag);
  HRESULT FinishBufferLoad(const BufferLoad& load);

  // ---- View (wdata_view.cpp) ---------------------------------------------------------
  // The filter, sort and subtotal steps every load ends with; rereadSubsum
  // first resolves the subtotal columns against the columns now present.
  void RefreshView(bool rereadSubsum = true);
  // Asks OnFilter for every live row (last first), then every filtered row;
  // answers the rows moved.
  int FilterPass();
  HRESULT PutSortText(BSTR newVal, core::Bstr& stored, DISPID id, bool brackets);
  void ParseSubsumExpr();
  void ParseGroupExpr();
  // Before a reordering: the current row's record (none for a subtotal
  // row, which also leaves no current row); in the file-backed mode its
  // record number in the file. After it: that record found again, else the
  // first row.
  struct RememberedRow {
    RowId row = kNoRow;
    int record = -1;
  };
  RememberedRow RememberCurrentRow();
  void KeepCurrentRow(const RememberedRow& remembered);
  // OnRowsetChanged and OnRowPosChanged to the bound controls, then to the
  // script; OnRowPosChanged only while nobody moved the current row.
  void NotifyReordered();
  // Builds the subtotal rows (the old ones already gone); answers how many.
  int BuildSubtotals();
  // Removes and builds the subtotal rows when definitions exist.
  void RebuildSubtotals();
  // A catalogue text in the page's language.
  std::u16string CatalogText(int number);

  // ---- Data header (wdata_header.cpp) ---------------------------------------------------
  // Everything out of the store, with the notifications of ClearAll.
  void ClearTable();

  // ---- Following another data set (wdata_follow.cpp, wdata_crosstab.cpp) ---------------
  // Rebuilds from the followed data set (its Reset); a rebuild that would
  // start while one runs is skipped, so data sets that follow each other
  // do not recurse.
  HRESULT RebuildFromFollowed();
  HRESULT BuildCrossTab();

  // ---- Loading (wdata_loading.cpp) ----------------------------------------------------
  HRESULT StartLoad(bool append);
  // The request URL of a load into DataID; false when the enciphered load
  // could not be prepared (the load has failed then).
  bool BuildRequestUrl(bool append);

  // ---- Downloads and the page's data sources (wdata_download.cpp, wdata_page_sources.cpp)
  // Steps shared by Reset and Append: the earlier download let go, a new
  // callback, the load state, the timer. False when no callback could be made.
  bool BeginLoad(bool append);
  HRESULT DownloadRoute(bool append);
  HRESULT LocalDbRoute();
  HRESULT XmlAdapterRoute();
  void OnDownloadData(DownloadCallback* callback, const char* bytes, DWORD count);
  void OnDownloadStatus(DownloadCallback* callback, LONG code, LPCWSTR text);
  // On the page's thread, when a load's wait ran out.
  static void OnLoadTimeOut(void* owner, UINT id);
  // A load that cannot start or finds nothing to read from: the timer
  // stops, then Status 2, the error and the end of the load-failure
  // sequence (no detail: "DataID=" and the DataID).
  void FailStart(int error, const std::u16string* detail = nullptr);
  // Aborts the current download and lets it go.
  void ReleaseDownload();
  // The data set goes: every download it started is stopped, and none can
  // reach it any more.
  void LetGoOfDownloads();
  // The answer loader's view of the control before a call, and the
  // control's state after it.
  void ToAnswerLoader();
  void FromAnswerLoader();
  // Carries out a load's events in order (the download's own here, the
  // rest by CarryOutLoadEvents); stops when one of them (a script) started
  // another load.
  void RunLoadEvents(const LoadEvents& events);
  void RunLoadStep(const LoadStep& step);
  void CompleteLoad();
  // A whole answer of the local database or the XML adapter.
  void ReadWholeAnswer(LPSTR bytes, LONG size);
  // The first element of the page whose id is `id` (ASCII case ignored)
  // and that answers `first` and `second`; the latter's interface goes to
  // `out`.
  HRESULT FindPageElement(std::u16string_view id, REFIID first, REFIID second, void** out);

  // ---- File-backed mode (wdata_frame.cpp) ---------------------------------------------
  // The extension properties of the mode; false when `name` is none of them.
  bool PutFrameProperty(BSTR name, const VARIANT& param, BSTR value, HRESULT* result);
  // A load in the mode: names the record file after DataID and, when a kept
  // file may be reopened, reopens it and ends the load; true when it did.
  bool StartFrameLoad();
  int FrameFilterPass();
  int BuildFrameSubtotals();

  // ---- Security plug-in (wdata_security.cpp) -----------------------------------------
  void ReleaseSecurity();

  // ---- State of the object ---------------------------------------------------------
  CDataFrameFactory m_stores;
  VARIANT_BOOL m_hugeRecord = VARIANT_FALSE;  // rows in a record file
  core::Bstr m_name;
  VARIANT_BOOL m_logical = VARIANT_FALSE;
  VARIANT_BOOL m_readOnly = VARIANT_FALSE;
  VARIANT_BOOL m_viewDeletedRow = VARIANT_FALSE;
  VARIANT_BOOL m_syncLoad = VARIANT_FALSE;
  VARIANT_BOOL m_cacheLoad = VARIANT_FALSE;
  VARIANT_BOOL m_editableSubSumColumn = VARIANT_FALSE;
  VARIANT_BOOL m_useFilter = VARIANT_FALSE;
  VARIANT_BOOL m_useUpdate = VARIANT_TRUE;
  VARIANT_BOOL m_useChangeInfo = VARIANT_TRUE;
  VARIANT_BOOL m_useEncrypt = VARIANT_FALSE;
  LONG m_status = 0;
  LONG m_statusDetail = 0;
  LONG m_timeOut = 120000;
  LONG m_readyState = 4;
  DWORD m_sizeOverCheck = 0;
  DWORD m_sendUUIDKey = 0;
  DWORD m_runTimeCheck = 0;
  LONG m_uuidKeyType = 1;
  short m_protocol = 0;
  core::Bstr m_encodeColumns;
  core::Bstr m_encryptMethod;
  core::Bstr m_rsapk;
  LONG m_currentRow = -1;  // index into the live rows; -1 none
  UINT m_codePage = 0;     // the page's; 0 until known (the system ANSI code page meanwhile)

  // Errors.
  LONG m_errorCode = 0;
  core::Bstr m_errorMsg;

  // Bound controls, in registration order, one reference each.
  struct SinkEntry {
    com::ComPtr<IDataSetNotify> sink;
    LONG number;
  };
  std::vector<SinkEntry> m_sinks;

  // Following another data set: the sink registered with it, the data set
  // it follows, and whether a rebuild it started is running.
  com::ComPtr<common::CPaxelDataset> m_follower;
  com::ComPtr<IDataSet> m_followed;
  bool m_following = false;

  // Buffers: the switches the buffer writers and readers read; the
  // send-data-header flag lives here between SetSendDataHeader and the
  // build that consumes it.
  BufferContext m_buffer;
  std::unique_ptr<BufferPartStream> m_partStream;  // a body coming in pieces (BeginBodyMP)
  int m_partCFlag = 0;                             // its flag

  // Loading.
  core::Bstr m_dataId;
  core::Bstr m_rawDataId;   // as last assigned; every Reset starts from it
  core::Bstr m_lastDataId;  // of the last completed load
  bool m_loading = false;
  bool m_sinksTold = false;  // the bound controls heard the end of this load
  bool m_pageTold = false;   // the script heard the end of this load
  HRESULT m_loadResult = S_OK;
  VARIANT_BOOL m_appendLoad = VARIANT_FALSE;
  int m_answerForm = 0;
  std::string m_headerText;

  // View.
  core::Bstr m_sortExpr;
  core::Bstr m_sortExpr2;
  core::Bstr m_subsumExpr;
  core::Bstr m_groupExpr;
  Subtotals m_subtotals;  // the definitions of SubsumExpr and the placement
  GroupExpression m_group;

  // Security plug-in: the sink registered with it (created with the
  // object), its crypto interface and ready flag (the buffer's codec).
  core::Bstr m_securityId;
  com::ComPtr<common::CPaxelSecurity> m_security = com::Make<common::CPaxelSecurity>();
  SecurityCodec m_securityCodec;

  // Extension flags.
  bool m_syncDataEvent = true;

  // Downloads: the answer loader, the current download callback (one
  // reference) and the ones let go whose binding has not stopped yet, the
  // timer, the loads started so far (a load's events stop when a script
  // starts another), the run-time check texts, the session key, the page's
  // data sources.
  AnswerLoader m_answer{m_stores.Store(), m_buffer};
  com::ComPtr<DownloadCallback> m_download;
  std::vector<com::ComPtr<DownloadCallback>> m_leavingDownloads;
  common::CThreadTimer m_timer;
  unsigned m_loadSerial = 0;
  std::u16string m_runTimeText;
  std::u16string m_lastRunTimeText;
  bool m_hasLastRunTime = false;
  std::string m_sessionKey;
  com::ComPtr<ILocalDBDataBuf> m_localDb;
  std::u16string m_adapterId;
  std::u16string m_adapterTable;
  std::u16string m_adapterRowPath;

  // ---- Extension keywords (wdata_extension.cpp, wdata_apply_xml.cpp) ------------------
  // Runs Do "ImportData(first,count,position)" with the data.
  void DoImportData(std::u16string_view name, BSTR data);
  void ApplyXml();
  // Shows or hides the deleted rows for ApplyXML, keeping the current row,
  // without notifications.
  void ShowDeletedRowsQuietly(bool show);
  // Carries out what a reader of loads and imports asks, in order.
  void CarryOutLoadEvents(const LoadEvents& events);
  // A file a page script named, where the page may have it (its zone, or
  // the user's choice in a dialog proposing the path): the local path, or
  // nothing when refused.
  std::optional<std::string> ScriptFile(std::u16string_view path, shell::ScriptFileAccess access,
                                        const WCHAR* filter = nullptr);
  // The diagnosis copies of a received chunk ("SaveData", "StartWriteBinary").
  void CopyReceived(const char* bytes, DWORD count);
  ExtensionSettings m_ext;
  std::u16string m_dumpPath;      // the "SaveData" file of the running load
  ImportOptions m_importOptions;  // "ImportData(first,count,position)"
  com::ComPtr<IXMLAdapterData> m_xmlAdapter;
  std::u16string m_xmlRowPath;

  // ---- Excel import (wdata_excel.cpp) ----------------------------------------------------
  // "LoadExcelData": the path, sheet, first row and column, and flags of its
  // parameter, then the import.
  void DoLoadExcelData(const std::u16string& parameter);
  // The reader kit's import of the stored settings; answers whether the
  // sheet was read.
  bool LoadExcelData();
  // The load completion of the Excel imports, when rows were read: the
  // view refreshed, DataID cleared, the first row (or the remembered
  // record's) current and marked, Status 4, then OnRowsetChanged and, when
  // the current row moved from `before`, OnRowPosChanged.
  void FinishExcelLoad(LONG before, RowId remembered = kNoRow);
  // A message box of the imports (caption "Dataset", OK).
  void ExcelMessage(const std::u16string& text);
  // Why an import stopped, which the page reads as ExtProp("ExcelError")
  // and which goes to standard error; with a failure's box.
  void ExcelStopped(const std::u16string& reason);
  void ExcelFailure(const std::u16string& message, const std::u16string& reason);
  struct ExcelSettings {
    std::u16string path;        // at most 2048 characters
    std::u16string sheet;       // at most 31 characters
    LONG firstRow = 0;          // 0-based
    LONG firstColumn = 0;       // 0-based
    DWORD loadFlags = 0;        // 1 sheet by index, 2 Open dialog, 4 keep fractions
  } m_excel;
  // "Excel.Application": a book's file name (ending in .xls or .xlsx,
  // optionally in single quotes) and the options after it; the import
  // through the spreadsheet program.
  void LoadExcelByAutomation(const std::u16string& parameter);
  // "Excel.Close": the kept program's book closed, the program ended.
  void CloseExcel();
  // The program kept between imports, from the data set's creation to its
  // end; it holds a book while m_excelKeptOpen.
  CExcelApplication m_excelApplication;
  bool m_excelKeptOpen = false;
  bool m_excelXlsx = false;   // the last automation import's book was an .xlsx
  LONG m_excelReadCount = 0;  // rows read by the last automation import ("ExcelReadCount")
  std::u16string m_excelError;  // why the last import failed, empty when it did not ("ExcelError")

  // ---- XML import and export (wdata_xml.cpp) ---------------------------------------------
  struct XmlImportJob;  // what the page's thread and the import's worker share
  HRESULT ExportXML(std::u16string_view fileName, std::u16string_view encoding);
  HRESULT ImportXML(std::u16string_view xmlUrl, std::u16string_view xslUrl, LONG interval);
  // The URL resolved against the page; as given when the page offers no bind host.
  std::u16string ResolveAgainstPage(std::u16string_view url);
  // For a load's URL that names a file of this machine the page may not
  // read itself: the file: URL of the file its user chose, or an empty
  // text when the user chose none. Nothing for any other URL.
  std::optional<std::u16string> LoadedLocalFile(std::u16string_view url);
  // What an import reads: the URL resolved against the page, or for a
  // local file the one the page may read; nothing when refused.
  std::optional<std::u16string> ImportSource(std::u16string_view url);
  void FireLayoutChanged();
  void FireLoadProcess();
  void FinishXmlImport();
  // What the worker read, applied on the page's thread.
  void XmlImportColumns(const std::vector<XmlColumn>& columns);
  void XmlImportRows(const std::vector<XmlRow>& rows);
  void XmlImportFailed(int error, std::u16string_view detail);
  void XmlImportEnded(bool complete);
  // Stops the worker and waits for it to end; its later posts find no data set.
  void StopXmlImport();
  std::shared_ptr<XmlImportJob> m_xmlImport;  // while an import runs
  std::u16string m_xmlImportUrl;
  std::u16string m_xslImportUrl;
  LONG m_xmlImportInterval = 0;
};

}  // namespace folio::dataset
