// An AnswerSink that writes down what the reader of an answer tells the
// post, one line a call: for the reader's tests and its fuzz target.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "transaction/answer_reader.h"

namespace folio::transaction::testing {

using Heard = std::vector<std::string>;

class RecordingSink final : public AnswerSink {
 public:
  void Error(int code, std::optional<std::u16string> detail) override {
    heard.push_back("error " + std::to_string(code) + (detail ? " " + core::Utf16ToUtf8(*detail) : ""));
  }
  void Result(int code, std::optional<std::u16string> text, bool server) override {
    heard.push_back("result " + std::to_string(code) + (text ? " " + core::Utf16ToUtf8(*text) : "") +
                    (server ? " (server)" : ""));
  }
  bool DeliverPart(std::string_view name, std::string_view body, char part, char kind) override {
    heard.push_back(PartLine(name, part, kind, body));
    return name != "unknown";
  }
  // With `streams`, a table's body is taken in pieces (heard as it would be
  // whole); `held` is the most the reader held meanwhile, when it is given.
  bool BeginPart(std::string_view name, char part, char kind, long long bodySize) override {
    if (!streams || name == "unknown") return false;
    m_stream = {std::string(name), part, kind, bodySize, {}};
    m_streaming = true;
    return true;
  }
  void FeedPart(std::string_view bytes) override {
    if (!m_streaming) heard.push_back("piece without a part");
    m_stream.body.append(bytes);
    ++pieces;
    if (reader) held = std::max(held, reader->Held());
  }
  void EndPart(bool whole) override {
    if (!m_streaming) return heard.push_back("end without a part");
    m_streaming = false;
    if (!whole) return heard.push_back("dropped " + m_stream.name);
    if (m_stream.size >= 0 && static_cast<size_t>(m_stream.size) != m_stream.body.size())
      heard.push_back("size told " + std::to_string(m_stream.size));
    heard.push_back(PartLine(m_stream.name, m_stream.part, m_stream.kind, m_stream.body));
  }
  bool DeliverMessageDataSet(std::string_view name, std::string_view wrapped) override {
    heard.push_back("data set " + std::string(name) + " " + std::to_string(wrapped.size()));
    return name != "unknown";
  }
  void MarkErrorRow(std::string_view service, LONG row) override {
    heard.push_back("row " + std::string(service) + " " + std::to_string(row));
  }
  void NoXmlDocument() override { heard.push_back("no document"); }
  DecipheredBody Decipher(std::string_view body) override {
    DecipheredBody out;
    if (!body.starts_with("SECRET:")) out.error = 51021;
    else out.bytes = std::string(body.substr(7));
    return out;
  }
  Heard heard;
  bool streams = false;
  int pieces = 0;
  const AnswerReader* reader = nullptr;
  size_t held = 0;

 private:
  // A long body is heard by its size and its first and last bytes.
  static std::string PartLine(std::string_view name, char part, char kind, std::string_view body) {
    const std::string shown = body.size() <= 64 ? std::string(body)
                                                : std::to_string(body.size()) + " bytes " + std::string(body.substr(0, 8)) +
                                                      ".." + std::string(body.substr(body.size() - 8));
    return "part " + std::string(name) + " " + part + kind + " " + shown;
  }
  struct Stream {
    std::string name;
    char part = 0, kind = 0;
    long long size = 0;
    std::string body;
  };
  Stream m_stream;
  bool m_streaming = false;
};

}  // namespace folio::transaction::testing
