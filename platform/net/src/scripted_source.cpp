#include "net/scripted_source.h"

#include <list>
#include <mutex>
#include <stdexcept>

#include "core/wtext.h"
#include "net/http_status.h"
#include "net/url.h"

namespace folio::net {

namespace {

constexpr int kMaxRedirections = 20;

// "*" matches any run of characters, everything else itself.
bool GlobMatch(std::u16string_view pattern, std::u16string_view text) {
  size_t p = 0, t = 0, star = std::u16string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool IsEnd(Script::Step::Kind kind) {
  return kind == Script::Step::Kind::Finish || kind == Script::Step::Kind::Fail ||
         kind == Script::Step::Kind::Redirect;
}

Script::Step MakeStep(Script::Step::Kind kind) {
  Script::Step step;
  step.kind = kind;
  return step;
}

Response MakeResponse(const Script::Step& step, std::optional<ULONGLONG> size) {
  Response r;
  r.statusCode = step.status;
  r.statusText = std::u16string(ReasonPhrase(step.status));
  r.mimeType = MediaType(step.text);
  r.totalSize = size;
  r.headers = u"HTTP/1.1 " + core::FormatUInt(step.status) + u" " + r.statusText + u"\r\n";
  if (!step.text.empty()) r.headers += u"Content-Type: " + step.text + u"\r\n";
  if (size) r.headers += u"Content-Length: " + core::FormatUInt(*size) + u"\r\n";
  r.headers += step.headers;
  if (!r.headers.ends_with(u"\r\n")) r.headers += u"\r\n";
  return r;
}

}  // namespace

// ---- Script ----

Script& Script::At(Duration at) {
  m_at = std::max(m_at, at);
  return *this;
}

Script& Script::Add(Step step) {
  bool responded = false;
  for (const auto& s : m_steps) {
    if (IsEnd(s.kind)) throw std::logic_error("a script step after the end of the script");
    if (s.kind == Step::Kind::Respond) responded = true;
  }
  if (step.kind == Step::Kind::Data && !responded) throw std::logic_error("script data before its response");
  if (step.kind == Step::Kind::Respond && responded) throw std::logic_error("a script with two responses");
  if (step.kind == Step::Kind::Redirect && responded) throw std::logic_error("a script redirects after responding");
  step.at = m_at;
  m_steps.push_back(std::move(step));
  return *this;
}

Script& Script::Respond(DWORD status, std::u16string mimeType, std::u16string headers) {
  Step s = MakeStep(Step::Kind::Respond);
  s.status = status;
  s.text = std::move(mimeType);
  s.headers = std::move(headers);
  return Add(std::move(s));
}

Script& Script::TotalSize(std::optional<ULONGLONG> size) {
  m_sizeGiven = true;
  m_size = size;
  return *this;
}

Script& Script::Data(std::string bytes) {
  Step s = MakeStep(Step::Kind::Data);
  s.bytes = std::move(bytes);
  return Add(std::move(s));
}

Script& Script::Data(std::string bytes, size_t times, Duration every) {
  if (times == 0) return *this;
  Step s = MakeStep(Step::Kind::Data);
  s.bytes = std::move(bytes);
  s.times = times;
  s.every = std::max(every, Duration::zero());
  const Duration last = s.every * static_cast<Duration::rep>(times - 1);
  Add(std::move(s));
  m_at += last;
  return *this;
}

Script& Script::Finish() { return Add(MakeStep(Step::Kind::Finish)); }

Script& Script::Fail(HRESULT result, std::u16string text) {
  Step s = MakeStep(Step::Kind::Fail);
  s.result = result;
  s.text = std::move(text);
  return Add(std::move(s));
}

Script& Script::Redirect(std::u16string location) {
  Step s = MakeStep(Step::Kind::Redirect);
  s.text = std::move(location);
  return Add(std::move(s));
}

Script Script::Ok(std::string body, std::u16string mimeType) {
  Script s;
  s.Respond(200, std::move(mimeType)).Data(std::move(body)).Finish();
  return s;
}

std::optional<ULONGLONG> Script::AnnouncedSize() const {
  if (m_sizeGiven) return m_size;
  ULONGLONG total = 0;
  for (const auto& s : m_steps)
    if (s.kind == Step::Kind::Data) total += s.bytes.size() * s.times;
  return total;
}

// ---- ScriptedSource ----

struct ScriptedSource::State {
  struct Running {
    std::uint64_t id;
    std::shared_ptr<TransferChannel> channel;
    std::u16string url;
    std::shared_ptr<const Script> script;
    size_t next = 0;
    core::Clock::time_point base;
    int redirections = 0;
    size_t repeated = 0;  // pieces of the next step already delivered

    // When the next step (or its next piece) is due.
    core::Clock::time_point Due() const {
      const Script::Step& step = script->Steps()[next];
      return base + step.at + step.every * static_cast<Script::Duration::rep>(repeated);
    }
  };

  explicit State(std::shared_ptr<core::VirtualClock> c) : clock(std::move(c)) {}

  std::shared_ptr<const Script> FindLocked(std::u16string_view url) const {
    for (const auto& [pattern, script] : rules)
      if (GlobMatch(pattern, url)) return script;
    return nullptr;
  }

  void Pump();
  void Execute(std::uint64_t id, const std::shared_ptr<TransferChannel>& channel, const Script::Step& step,
               const std::u16string& url, std::optional<ULONGLONG> size, core::Clock::time_point due);
  void FollowRedirect(std::uint64_t id, const std::shared_ptr<TransferChannel>& channel, const std::u16string& target,
                      core::Clock::time_point due);

  std::shared_ptr<core::VirtualClock> clock;
  mutable std::mutex lock;
  std::vector<std::pair<std::u16string, std::shared_ptr<const Script>>> rules;
  std::vector<Request> requests;
  std::list<Running> running;
  std::uint64_t nextId = 1;
  bool pumping = false;
  bool pumpAgain = false;
};

void ScriptedSource::State::Pump() {
  {
    std::lock_guard guard(lock);
    // One thread delivers at a time; a call meanwhile (from another thread,
    // or from inside an event) makes that thread look again.
    if (pumping) {
      pumpAgain = true;
      return;
    }
    pumping = true;
  }
  for (;;) {
    std::uint64_t id = 0;
    std::shared_ptr<TransferChannel> channel;
    std::shared_ptr<const Script> script;  // holds the step while it is delivered
    const Script::Step* step = nullptr;
    std::u16string url;
    std::optional<ULONGLONG> size;
    core::Clock::time_point due;
    {
      std::lock_guard guard(lock);
      running.remove_if([](const Running& r) { return r.channel->IsComplete(); });
      auto now = clock->Now();
      Running* first = nullptr;
      for (auto& r : running) {
        if (r.next >= r.script->Steps().size()) continue;
        auto when = r.Due();
        if (when <= now && (!first || when < first->Due())) first = &r;
      }
      if (!first) {
        if (pumpAgain) {
          pumpAgain = false;
          continue;
        }
        pumping = false;
        return;
      }
      due = first->Due();
      script = first->script;
      step = &script->Steps()[first->next];
      if (++first->repeated >= step->times) {
        ++first->next;
        first->repeated = 0;
      }
      id = first->id;
      channel = first->channel;
      url = first->url;
      size = script->AnnouncedSize();
    }
    Execute(id, channel, *step, url, size, due);
  }
}

void ScriptedSource::State::Execute(std::uint64_t id, const std::shared_ptr<TransferChannel>& channel,
                                    const Script::Step& step, const std::u16string& url,
                                    std::optional<ULONGLONG> size, core::Clock::time_point due) {
  using Kind = Script::Step::Kind;
  switch (step.kind) {
    case Kind::Respond:
      channel->Respond(MakeResponse(step, size));
      break;
    case Kind::Data:
      channel->Data(step.bytes);
      break;
    case Kind::Finish:
      channel->Complete(S_OK);
      break;
    case Kind::Fail:
      channel->Complete(step.result, step.text);
      break;
    case Kind::Redirect: {
      auto target = ResolveUrl(url, step.text);
      if (!target) {
        channel->Complete(INET_E_REDIRECT_FAILED, u"Redirection refused: " + step.text);
      } else if (channel->GetRequest().flags & kRequestNoRedirect) {
        Script::Step answer = MakeStep(Kind::Respond);
        answer.status = 302;
        answer.headers = u"Location: " + *target + u"\r\n";
        if (channel->Respond(MakeResponse(answer, 0))) channel->Complete(S_OK);
      } else {
        FollowRedirect(id, channel, *target, due);
      }
      break;
    }
  }
}

void ScriptedSource::State::FollowRedirect(std::uint64_t id, const std::shared_ptr<TransferChannel>& channel,
                                           const std::u16string& target, core::Clock::time_point due) {
  if (!channel->Redirect(target)) return;
  HRESULT failure = S_OK;
  std::u16string text;
  {
    std::lock_guard guard(lock);
    auto it = std::find_if(running.begin(), running.end(), [id](const Running& r) { return r.id == id; });
    if (it == running.end()) return;
    auto script = FindLocked(target);
    if (!script) {
      failure = INET_E_RESOURCE_NOT_FOUND;
      text = u"No scripted answer for " + target;
    } else if (++it->redirections > kMaxRedirections) {
      failure = INET_E_REDIRECT_FAILED;
      text = u"Too many redirections.";
    } else {
      it->url = target;
      it->script = std::move(script);
      it->next = 0;
      it->repeated = 0;
      it->base = due;
      Request hop = channel->GetRequest();
      hop.url = target;
      requests.push_back(std::move(hop));
    }
  }
  if (FAILED(failure)) channel->Complete(failure, text);
}

ScriptedSource::ScriptedSource(std::shared_ptr<core::VirtualClock> clock)
    : m_state(std::make_shared<State>(std::move(clock))) {
  std::weak_ptr<State> weak = m_state;
  m_subscription = m_state->clock->Subscribe([weak] {
    if (auto state = weak.lock()) state->Pump();
  });
}

ScriptedSource::~ScriptedSource() {
  m_state->clock->Unsubscribe(m_subscription);
  std::list<State::Running> left;
  {
    std::lock_guard guard(m_state->lock);
    left.swap(m_state->running);
  }
  for (auto& r : left) r.channel->Abort();
}

void ScriptedSource::On(std::u16string pattern, Script script) {
  std::lock_guard guard(m_state->lock);
  m_state->rules.emplace_back(std::move(pattern), std::make_shared<const Script>(std::move(script)));
}

std::vector<Request> ScriptedSource::Requests() const {
  std::lock_guard guard(m_state->lock);
  return m_state->requests;
}

size_t ScriptedSource::Running() const {
  std::lock_guard guard(m_state->lock);
  size_t n = 0;
  for (const auto& r : m_state->running)
    if (!r.channel->IsComplete()) ++n;
  return n;
}

bool ScriptedSource::Claims(std::u16string_view url) const {
  std::lock_guard guard(m_state->lock);
  return m_state->FindLocked(url) != nullptr;
}

void ScriptedSource::Begin(std::shared_ptr<TransferChannel> channel) {
  {
    std::lock_guard guard(m_state->lock);
    auto script = m_state->FindLocked(channel->GetRequest().url);
    m_state->requests.push_back(channel->GetRequest());
    if (script) {
      m_state->running.push_back(
          State::Running{m_state->nextId++, channel, channel->GetRequest().url, script, 0, m_state->clock->Now()});
      channel = nullptr;
    }
  }
  if (channel) {
    channel->Complete(INET_E_RESOURCE_NOT_FOUND, u"No scripted answer for " + channel->GetRequest().url);
    return;
  }
  m_state->Pump();
}

}  // namespace folio::net
