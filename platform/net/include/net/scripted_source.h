// A source for tests: URLs matching a pattern are answered by a script of
// timed steps (a response, pieces of the body, an end, a failure, a
// redirection) on a virtual clock. Nothing happens between advances of the
// clock, so a test steps through a download, or lets minutes of waiting
// pass for a time-out, in no real time and always in the same order.
//
//   auto clock = std::make_shared<core::VirtualClock>();
//   auto source = std::make_shared<ScriptedSource>(clock);
//   ScopedSource installed(source);
//   source->On(u"http://server.test/data*", Script()
//       .Respond(200, u"text/plain").Data("first")
//       .At(5s).Data("second").Finish());
//
// Steps due at the start of a transfer are delivered inside StartTransfer;
// later ones inside VirtualClock::Advance, on the advancing thread, in the
// order of their times (transfers started earlier first on a tie).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "net/source.h"

namespace folio::net {

class Script {
 public:
  using Duration = core::Clock::duration;

  // The steps added after this happen `at` after the request started (or
  // after the redirection that led to this script). Times never go back:
  // a step is never earlier than the one before it.
  Script& At(Duration at);
  // The response. Unless TotalSize says otherwise, it announces the sum of
  // the Data steps as the total size.
  Script& Respond(DWORD status = 200, std::u16string mimeType = u"text/plain", std::u16string headers = {});
  // The total size the response announces; nothing for an unknown size.
  Script& TotalSize(std::optional<ULONGLONG> size);
  Script& Data(std::string bytes);
  // The same bytes `times` times, one piece every `every` from now on (a
  // long body without holding it whole); the steps after it come after
  // the last piece.
  Script& Data(std::string bytes, size_t times, Duration every);
  // Ends the transfer with success.
  Script& Finish();
  // Ends the transfer with a failure, before or after a response.
  Script& Fail(HRESULT result, std::u16string text);
  // A redirection to another URL (relative to the request's URL), which the
  // scripted source answers in turn. A script without Finish, Fail or
  // Redirect hangs after its last step until the transfer is aborted.
  Script& Redirect(std::u16string location);

  // Respond(200, mimeType), Data(body), Finish(): all at once.
  static Script Ok(std::string body, std::u16string mimeType = u"text/plain");

  struct Step {
    enum class Kind { Respond, Data, Finish, Fail, Redirect };
    Kind kind = Kind::Finish;
    Duration at{0};
    DWORD status = 0;
    std::u16string text;  // mime type, failure text or location
    std::u16string headers;
    std::string bytes;
    HRESULT result = S_OK;
    size_t times = 1;  // Data: pieces of these bytes, the k-th at `at` + k * `every`
    Duration every{0};
  };
  const std::vector<Step>& Steps() const { return m_steps; }
  // The total size the response announces.
  std::optional<ULONGLONG> AnnouncedSize() const;

 private:
  Script& Add(Step step);

  Duration m_at{0};
  std::vector<Step> m_steps;
  bool m_sizeGiven = false;
  std::optional<ULONGLONG> m_size;
};

class ScriptedSource final : public Source {
 public:
  explicit ScriptedSource(std::shared_ptr<core::VirtualClock> clock);
  // Aborts the transfers still running: each still gets its completion.
  ~ScriptedSource() override;
  ScriptedSource(const ScriptedSource&) = delete;
  ScriptedSource& operator=(const ScriptedSource&) = delete;

  // Answers URLs that match the pattern ("*" stands for any run of
  // characters; the rest compares exactly) with the script, every time one is
  // asked for. The rule added first wins among those that match.
  void On(std::u16string pattern, Script script);

  // Every request the source answered, redirected ones included, in order.
  std::vector<Request> Requests() const;
  // Transfers started and not yet complete.
  size_t Running() const;

  bool Claims(std::u16string_view url) const override;
  void Begin(std::shared_ptr<TransferChannel> channel) override;

 private:
  struct State;
  std::shared_ptr<State> m_state;
  int m_subscription = 0;
};

}  // namespace folio::net
