// Reading a post's answer as it arrives. The server answers in one of four
// forms, recognised from the first bytes:
//
//   50    data-set packets (common/packet_format.h): type 0 names the
//         answer's data sets, type 1 carries a table, type 99 the result
//         and error lines; each packet is read as soon as it is complete
//   40    a stream of 0xFF-framed messages (common/framed_message.h), each
//         with a result and its data sets
//   4022  the same, its first data set marked "S"
//   30    result lines, read at the end of the answer
//
// However the transfer cuts the answer into chunks, the same is read. What
// the answer does to the post (errors, results, tables handed to the page's
// data sets) goes to the AnswerSink, which the control implements. Every
// size the server gives is checked against the bytes received before use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/packet_reader.h"
#include "common/server_errors.h"
#include "core/types.h"
#include "transaction/request_security.h"

namespace folio::transaction {

inline constexpr int kFormUnknown = 0;
inline constexpr int kFormLines = 30;
inline constexpr int kFormStream = 40;
inline constexpr int kFormStreamParts = 4022;
inline constexpr int kFormPackets = 50;

class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  // The control's error and result routines.
  virtual void Error(int code, std::optional<std::u16string> detail = std::nullopt) = 0;
  virtual void Result(int code, std::optional<std::u16string> text, bool serverResult) = 0;
  // A table's packet for the page data set `name`: stored by the first
  // entry that receives output for that name, then handed over; false when
  // no entry takes it.
  virtual bool DeliverPart(std::string_view name, std::string_view body, char part, char kind) = 0;
  // A table's packet read as it comes, so that its body is never held
  // whole: once its header has come, BeginPart asks whether the page data
  // set `name` takes the body in pieces (the body's bytes, inflated when
  // compressed; `bodySize` negative when known only at its end). When it
  // does, FeedPart gets the pieces in order and EndPart ends it (`whole`
  // false: the answer ended before the body did, or failed, and the part
  // is forgotten); else the packet comes whole to DeliverPart.
  virtual bool BeginPart(std::string_view /*name*/, char /*part*/, char /*kind*/, long long /*bodySize*/) {
    return false;
  }
  virtual void FeedPart(std::string_view /*bytes*/) {}
  virtual void EndPart(bool /*whole*/) {}
  // A data set of a message (its wrapped buffer): the same for those forms.
  virtual bool DeliverMessageDataSet(std::string_view name, std::string_view wrapped) = 0;
  // The server names a row of a service.
  virtual void MarkErrorRow(std::string_view service, LONG row) = 0;
  // No XML document could be made for the control packet.
  virtual void NoXmlDocument() = 0;
  // An enciphered body read back.
  virtual DecipheredBody Decipher(std::string_view body) = 0;
};

class AnswerReader {
 public:
  explicit AnswerReader(AnswerSink& sink);
  ~AnswerReader();

  // A new post's answer: Protocol, the page's code page and the request's
  // framing mode (which form of result lines a form-30 answer has).
  void Begin(short protocol, UINT codePage, int framingMode);
  // One chunk: recognises the form, reads what is complete. False once the
  // answer has ended (a malformed packet or message, an error packet, a
  // result packet, memory that failed): what follows is not read.
  bool Take(std::string_view chunk);
  // The end of the transfer: a packet stream without its control packet is
  // an error (53930); result lines are read now.
  void End();
  // Reads a whole answer that has no end of its own (the local database's):
  // as Take, without End's checks.
  bool TakeWhole(std::string_view answer) { return Take(answer); }

  int Form() const { return m_form; }
  bool Success() const { return m_success; }
  bool Ended() const { return m_ended; }
  bool FinalPart() const { return m_finalPart; }
  bool ControlPacket() const { return m_controlPacket; }
  const std::vector<std::string>& ControlLines() const { return m_controlLines; }
  const std::vector<std::string>& DataListNames() const { return m_dataList; }
  const common::ServerErrors& ServerErrors() const { return m_serverErrors; }
  size_t Held() const { return m_buffer.size(); }

 private:
  void Recognise(std::string_view bytes);
  // Packets and messages at the front of the buffer, each as it completes.
  void ReadPackets();
  // The whole packets at the front of `bytes` (the buffer's): the bytes
  // they took (what follows is a packet still coming, or nothing). Reading
  // stops when the answer ends or a new one begins.
  size_t ReadPacketsIn(std::string_view bytes);
  void ReadMessages();
  // A table's packet whose header (at the front of `bytes`) has come and
  // whose body has not: read as it comes when the sink takes it so; the
  // bytes taken then (all of `bytes`).
  bool StartPartStream(const common::packet::HeaderRead& header, std::string_view bytes);
  // Body bytes of the part read as it comes: answers what follows its end.
  std::string_view FeedPartStream(std::string_view bytes);
  void FeedPartBody(std::string_view bytes);
  // The part's body has come: the sink loads it.
  void EndPartStream();
  // A part under way forgotten (the answer failed, ended or begins anew).
  void DropPartStream();
  // One packet: the bytes it took, or a negative error (-50015: the result
  // lines were read).
  long long ReadPacket(const common::packet::HeaderRead& packet);
  long long ReadControlLines(std::string_view body);
  // The result line of the control lines.
  void ResultStep();
  // One message; 0 when it ended the answer.
  int ReadMessage(std::string_view b, size_t size);
  // The result text of a message, or of the second form of result lines.
  int MessageResult(long long code, std::string_view text);
  // Form 30: the result lines of the whole answer.
  void ParseResult(std::string_view text);
  // Ends the answer with an error: nothing more is read, and the answer
  // gave no success.
  void Stop(int error, std::optional<std::u16string> detail = std::nullopt);
  std::u16string Wide(std::string_view text) const;

  AnswerSink& m_sink;
  std::string m_buffer;
  struct PartStream;
  std::unique_ptr<PartStream> m_part;  // a table's packet read as it comes
  bool m_partAsked = false;            // whether the packet at the front was offered as one
  unsigned m_answer = 0;  // counts Begin: a new answer begun while one is read
  short m_protocol = 0;
  UINT m_codePage = 0;
  int m_framingMode = 0;
  int m_form = kFormUnknown;
  bool m_success = false;
  bool m_ended = false;
  bool m_finalPart = false;
  bool m_controlPacket = false;
  std::vector<std::string> m_controlLines;
  std::vector<std::string> m_dataList;
  common::ServerErrors m_serverErrors;
};

}  // namespace folio::transaction
