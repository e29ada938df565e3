// An AnswerSink that writes down what the reader of an answer tells the
// post, one line a call: for the reader's tests and its fuzz target.
#pragma once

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
    heard.push_back("part " + std::string(name) + " " + part + kind + " " + std::string(body));
    return name != "unknown";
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
};

}  // namespace folio::transaction::testing
