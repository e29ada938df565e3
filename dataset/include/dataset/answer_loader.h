// AnswerLoader: how a server's answer to a data-set load becomes rows of
// the record store. The data-set control keeps one for its life and drives
// it: BeginLoad when Reset or Append starts a load, Receive for every chunk
// the download callback delivers and ReceiveEnd when the download ends,
// ReadWholeAnswer for the local database and the XML adapter, DownloadStatus
// for the download's errors. Each call answers the events the control then
// carries out (load_events.h); a step that `completes` asks the control to
// refresh its view (filter, sort, subtotals) and then call CompleteLoad.
//
// Answer forms, recognised from the first bytes: the data-set packet stream
// (50, packet_format.h), two older framings of 0xFF-delimited blocks (40: one
// stream read at the end; 4022: parts read as they complete), and CSV text
// (30). However the download cuts an answer into chunks, the same table and
// the same events come of it (apart from the count of OnLoadProcess, one per
// chunk that brought data).
//
// A bad answer never passes silently and never adds a row made of garbage:
// every count, length and offset is checked against the bytes received, and
// a packet or part that fails its checks ends the load with an error; what
// was loaded before it stays.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/body_inflater.h"
#include "common/server_error.h"
#include "common/text_splitter.h"
#include "core/hresult.h"
#include "core/types.h"
#include "dataset/buffer_context.h"
#include "dataset/load_events.h"
#include "common/receive_buffer.h"

namespace folio::dataset {

class RowStore;
struct BufferLoad;

// Answer forms (the data set's protocol number).
inline constexpr int kFormUnknown = 0;
inline constexpr int kFormCsv = 30;
inline constexpr int kFormOneStream = 40;
inline constexpr int kFormParts = 4022;
inline constexpr int kFormPackets = 50;

// The longest line of a CSV answer, in bytes (64 MB): a longer one fails
// the load, naming its line, where it passes this size; every shorter one
// loads whole, however the download cuts it.
inline constexpr std::size_t kMaxAnswerLine = std::size_t{64} << 20;

// The default of the data set's "MaxInflatedMB" setting, in bytes.
inline constexpr unsigned long long kDefaultMaxInflatedSize = common::packet::kDefaultMaxInflatedSize;

// What the control sets from its properties before a load.
struct LoadSettings {
  bool useEncrypt = false;  // UseEncrypt: compressed bodies of types 0, 1 and 3 are deciphered
  std::string sessionKey;   // the session key of the last Reset with UseEncrypt
  short protocol = 0;       // Protocol: CSV text is recognised only while it is 0
  bool rawSave = false;     // Do "StartWriteBinary": the chunks go to a file and nothing is read
  std::u16string dataId;    // DataID as the load requested it (for the "DataID=" detail)
  // The most a compressed packet body may inflate to (its claimed original
  // size); a larger claim fails as a body that cannot be uncompressed.
  unsigned long long maxInflatedSize = kDefaultMaxInflatedSize;
};

// One call's answer.
struct LoadStep {
  LoadEvents events;
  // The load completed: refresh the view (filter pass, sort, subtotals, the
  // file store's end), then call CompleteLoad and carry out its events.
  bool completes = false;
  // ReadWholeAnswer: the load failed. Its failure events, the page's
  // OnLoadError included, are in the list: the control fires nothing more.
  bool failed = false;
};

class AnswerLoader {
 public:
  // The store and the context (code page, size check, security plug-in)
  // are the control's and outlive the loader.
  AnswerLoader(RowStore& store, const BufferContext& context);
  AnswerLoader(const AnswerLoader&) = delete;
  AnswerLoader& operator=(const AnswerLoader&) = delete;
  ~AnswerLoader();
  // The store loads go to from now on: the one the data set uses after its
  // record type changed.
  void UseStore(RowStore& store) { m_store = &store; }

  LoadSettings settings;

  // ---- Driving a load ------------------------------------------------------
  // The load state a Reset (append false) or an Append starts from: form 0,
  // the running flag, no told flags, last-load result 0, no current row,
  // counters, receive buffer, result lines and server errors cleared; a
  // Reset also frees the header text. A download is expected (Receive)
  // unless `download` is false.
  void BeginLoad(bool append, bool download = true);
  // A chunk of the download (the receive procedure).
  LoadStep Receive(const void* data, std::size_t size);
  // The download's end (the receive procedure called without data).
  LoadStep ReceiveEnd();
  // A whole answer at once (local database, XML adapter): read as a packet
  // stream, then completed.
  LoadStep ReadWholeAnswer(const void* data, std::size_t size);
  // The completion sequence after the view refresh: the download let go, the
  // last completed DataID, the current row marked, and unless the load
  // failed Status 4 and OnLoadCompleted.
  LoadEvents CompleteLoad();
  // The download callback's status routine: a redirection (code 3), a
  // time-out or any other failure of the download ends the load.
  LoadEvents DownloadStatus(long code, std::u16string_view text);
  // A load that could not start (the download refused, the page element of
  // the route missing, the request not made): Status 2, the error (without
  // a detail: "DataID=" and the DataID), the download aborted, then the
  // end of the load-failure sequence (load_start.cpp).
  LoadEvents StartFailed(int error, const std::u16string* detail = nullptr);

  // ---- State the control reads or shares ------------------------------------
  int Form() const { return m_form; }
  bool Loading() const { return m_loading; }
  // The load's end has been reported (completed, failed, or ended by the
  // answer itself); what comes after is ignored.
  bool Ended() const { return m_ended; }
  bool Appending() const { return m_append; }
  HRESULT LastLoadResult() const { return m_lastLoadResult; }
  int DataSetsLoaded() const { return m_dataSets; }
  int LastPacketType() const { return m_lastPacketType; }
  // The current header text (shared with SetDataHeader): "50", "4022",
  // "4.0" or a CSV header line after a load.
  std::string& HeaderText() { return m_headerText; }
  // The current row (-1 for none), which the load sequences move; the
  // control keeps it in step with its own.
  int currentRow = -1;
  std::u16string& LastCompletedDataId() { return m_lastCompletedDataId; }
  const std::vector<std::string>& ResultLines() const { return m_resultLines; }
  const std::vector<common::CServerError>& ServerErrors() const { return m_serverErrors; }
  const std::vector<std::string>& DataListNames() const { return m_dataListNames; }

 private:
  // How a packet or part reader ended.
  struct ReadResult {
    enum Kind {
      kIncomplete,  // wait for more bytes (`consumed`: how many the packet needs, when known)
      kRead,        // `consumed` bytes read; `loaded` when data went into the store
      kFailed,      // Status 2 and `error`, then the stream-failure sequence
      kEnded,       // the reader already ended the load (its events are out)
    } kind = kIncomplete;
    std::size_t consumed = 0;
    bool loaded = false;
    int error = 0;
    std::u16string detail;
  };

  // A packet whose body is read as it comes (packet_stream.h).
  struct PacketStream;

  // Receive procedure (receive_procedure.cpp).
  void Recognise(bool final);
  void EndReading(LoadEvents& events, bool abort);
  void ReadPackets(LoadEvents& events, bool final, bool& loadedData);
  // What follows a packet read (or failed): false when the reading stops.
  bool AfterPacket(const ReadResult& r, LoadEvents& events, bool& loadedData);
  void ReadParts(LoadEvents& events, bool final, bool& loadedData);
  void Layout(LoadEvents& events);
  void Expect(std::size_t total);

  // Packets (packet_reader.cpp).
  ReadResult ReadPacket(LoadEvents& events, bool final);
  ReadResult ReadResultPacket(std::string_view text, LoadEvents& events);
  int ReadDataSetBody(std::string_view body, LoadEvents& events);
  // The table of a Reset's answer, when its packet's body is still on its
  // way, is read as it comes (its rows kept aside until the body is whole
  // and sound): true when the packet at the front of the buffer started so.
  bool StartStream();
  // Bytes of the download for the packet being read as it comes: answers
  // how many it took (the rest belong to what follows it).
  std::size_t FeedStream(std::string_view bytes, LoadEvents& events, bool& loadedData);
  void FeedBody(PacketStream& stream, std::string_view bytes);
  ReadResult FinishStream(LoadEvents& events);
  int ReadXmlList(std::string_view body, LoadEvents& events);

  // Older framings (older_framing.cpp).
  int RecogniseFramed(bool final) const;
  // The buffer holds exactly one end part ("X"), which is not read.
  bool EndPartLeft() const;
  ReadResult ReadFramed(LoadEvents& events, bool final, bool parts);
  bool ImportWrapped(std::string_view wrapped, bool replace, int partFlag, LoadEvents& events);

  // CSV text (csv_loader.cpp).
  // Cuts `bytes` into lines and loads them: the receive buffer's
  // (`buffered`, what is read is taken off it), or a chunk read where it
  // lies (what it ends with that is not read waits in the buffer). True
  // when the load has ended.
  bool LoadCsvStream(std::string_view bytes, bool buffered, LoadEvents& events);
  // The end of a streamed text: its last line without an LF.
  void CsvEnd(LoadEvents& events);
  int LoadCsvBody(std::string_view body, LoadEvents& events);
  void CsvLine(std::string_view line, LoadEvents& events);
  // A line of the stream cut, or the one being cut: false, after failing
  // the load, when it passes kMaxAnswerLine.
  bool CsvLineFits(std::size_t length, LoadEvents& events);
  bool CsvHeaderLine(std::string_view line, LoadEvents& events);
  void AddConstantColumns(std::string_view line);
  void CsvRow(std::string_view line);
  int OnResultLine(const std::string* line, LoadEvents& events);

  // Load sequences (load_sequences.cpp).
  void LoadFailure(int error, std::u16string_view detail, LoadEvents& events, bool fromStep2 = false);
  // A table the import did not load: the load fails. True when the reading
  // goes on all the same (the size check's refusal).
  bool ImportRefused(const BufferLoad& load, LoadEvents& events);
  void StreamFailure(LoadEvents& events);
  void ReleaseDownload(LoadEvents& events);
  // The bound controls' OnLoadCompleted (after Status 4 when the load
  // completed) and OnRowPosChanged when the current row was set: once per load.
  void TellSinks(LoadEvents& events, bool moved, bool completed = false);
  // The page's OnLoadCompleted or OnLoadError, once per load; false when
  // already told.
  bool TellPage(LoadEvents& events, bool completed);
  void PageRowPosition(LoadEvents& events);
  // Clears the marks, makes the first row current when there is none and
  // marks it; answers whether the current row was set here.
  bool SettleCurrentRow(bool alsoWhenFirst = false);
  long RowCount() const;
  std::u16string DataIdDetail() const;
  std::u16string Wide(std::string_view narrow, std::size_t maxChars = std::u16string::npos) const;

  RowStore* m_store;
  const BufferContext& m_context;

  // The load.
  bool m_loading = false;
  bool m_download = false;   // a current download exists
  bool m_ended = false;      // the load's end has been reported: the rest of the answer is ignored
  bool m_appendLoad = false; // started by Append
  bool m_append = false;     // the append flag (a Reset load's type-2 bodies set it)
  bool m_sinksTold = false;
  bool m_pageTold = false;
  HRESULT m_lastLoadResult = S_OK;
  int m_form = kFormUnknown;
  std::string m_headerText;
  std::string m_headerTextBefore;  // the header text as the load began
  int m_dataSets = 0;
  int m_lastPacketType = -1;
  std::u16string m_lastCompletedDataId;
  common::ReceiveBuffer m_buffer;
  std::unique_ptr<PacketStream> m_stream;  // a packet being read as it comes
  std::vector<std::string> m_resultLines;
  std::vector<common::CServerError> m_serverErrors;
  std::vector<std::string> m_dataListNames;

  // The CSV stream loader: its line cutter and where it stands.
  enum class CsvPhase { kFirstLine, kHeader, kRows, kResultNext, kDone };
  common::TextSplitter<char> m_csvLines;
  CsvPhase m_csvPhase = CsvPhase::kFirstLine;
  bool m_csvAfterEmpty = false;  // an empty line came before the header
  bool m_csvDropNext = false;    // "usetitle": the line after the marker goes too
  bool m_csvFailed = false;      // the stream loader refused the rest
  int m_csvLine = 1;             // the line of the answer the next line begins on
};

}  // namespace folio::dataset
