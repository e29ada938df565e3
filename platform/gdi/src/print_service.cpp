#include "print_service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>

#include "core/wtext.h"
#include "cups_library.h"
#include "paper_table.h"

namespace folio::gdi::service {

namespace {

using core::Clock;

// ---- Asking on a thread of its own, within the answer time ----

// What a question's thread shares with the one waiting for it.
struct Asking {
  std::mutex lock;
  std::condition_variable changed;
  bool done = false;
  Clock::time_point heard{};  // when the service last answered a part
  std::string server;         // where the service is, as libcups finds it
  std::string unreachable;    // why the service could not be reached
};

// The services set aside after they did not answer, and those whose
// trouble was said, by where they are ($CUPS_SERVER, or "" for the usual
// place).
struct Troubles {
  std::mutex lock;
  std::set<std::string> silent, said;
};
Troubles& TheTroubles() {
  static Troubles* troubles = new Troubles();
  return *troubles;
}

std::string ServerKey() {
  const char* server = std::getenv("CUPS_SERVER");
  return server ? server : "";
}

void SayOnce(const std::string& key, const std::string& text) {
  auto& t = TheTroubles();
  {
    std::lock_guard guard(t.lock);
    if (!t.said.insert(key).second) return;
  }
  std::fprintf(stderr, "folio: %s; the printers are the folder printers only\n", text.c_str());
}

// The connection of a question's thread to the service.
class Connection {
 public:
  Connection(const CupsLibrary& cups, Asking& asking) : m_cups(cups) {
    const char* server = cups.cupsServer();
    {
      std::lock_guard guard(asking.lock);
      asking.server = server ? server : "";
    }
    const int port = cups.ippPort();
    m_http = cups.httpConnect2(server, port, nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, 30000, nullptr);
    std::lock_guard guard(asking.lock);
    if (server && *server != '/') asking.server += ":" + std::to_string(port);
    if (!m_http) asking.unreachable = "no connection";
  }
  ~Connection() {
    if (m_http) m_cups.httpClose(m_http);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return m_http; }

 private:
  const CupsLibrary& m_cups;
  http_t* m_http = nullptr;
};

// The service's queues, freed with the list.
class DestList {
 public:
  DestList(const CupsLibrary& cups, http_t* http) : m_cups(cups) { m_count = cups.cupsGetDests2(http, &m_dests); }
  ~DestList() { m_cups.cupsFreeDests(m_count, m_dests); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;
  // The queue of that name (the service's comparison); the default one for
  // an empty name. Instances of a queue (lpoptions) are not printers here.
  cups_dest_t* Find(const std::string& name) const {
    return m_cups.cupsGetDest(name.empty() ? nullptr : name.c_str(), nullptr, m_count, m_dests);
  }
  std::span<cups_dest_t> All() const { return {m_dests, static_cast<size_t>(std::max(m_count, 0))}; }

 private:
  const CupsLibrary& m_cups;
  cups_dest_t* m_dests = nullptr;
  int m_count = 0;
};

// Asks `work` on a thread of its own and waits for it while the service
// goes on answering; nothing when the service could not be reached or did
// not answer in time (said once, and a service that did not answer is set
// aside).
template <class Result>
std::optional<Result> Ask(std::function<Result(const CupsLibrary&, Asking&, const std::function<void()>& heard)> work) {
  const std::string key = ServerKey();
  {
    auto& t = TheTroubles();
    std::lock_guard guard(t.lock);
    if (t.silent.count(key)) return std::nullopt;
  }
  const CupsLibrary* cups = Cups();
  if (!cups) {
    SayOnce(key, "the print service's library (libcups) cannot be loaded");
    return std::nullopt;
  }
  struct Call : Asking {
    Result result{};
  };
  auto call = std::make_shared<Call>();
  call->heard = core::CurrentClock().Now();
  std::thread([call, cups, work = std::move(work)] {
    auto heard = [&call] {
      {
        std::lock_guard guard(call->lock);
        call->heard = core::CurrentClock().Now();
      }
      call->changed.notify_all();
    };
    Result result = work(*cups, *call, heard);
    {
      std::lock_guard guard(call->lock);
      call->result = std::move(result);
      call->done = true;
    }
    call->changed.notify_all();
  }).detach();

  std::unique_lock guard(call->lock);
  for (;;) {
    const Clock::time_point heard = call->heard;
    if (core::WaitUntil(call, guard, heard + kServiceAnswerTime, [&] { return call->done || call->heard != heard; })) {
      if (call->done) break;
      continue;
    }
    const std::string where = call->server.empty() ? (key.empty() ? std::string("its usual place") : key) : call->server;
    guard.unlock();
    {
      auto& t = TheTroubles();
      std::lock_guard troubles(t.lock);
      t.silent.insert(key);
    }
    SayOnce(key, "the print service at " + where + " did not answer within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kServiceAnswerTime).count()) +
                     " seconds");
    return std::nullopt;
  }
  if (!call->unreachable.empty()) {
    const std::string text = "no print service answers at " + call->server;
    guard.unlock();
    SayOnce(key, text);
    return std::nullopt;
  }
  return std::move(call->result);
}

// ---- What a queue offers ----

std::u16string Wide(const char* text) { return text ? core::Utf8ToUtf16(text) : std::u16string(); }

const char* Option(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  return cups.cupsGetOption(name, dest.num_options, dest.options);
}

// The queue's papers as the service lists them (hundredths of a millimetre
// there, tenths here), one per code: where it lists a paper borderless and
// with edges, the one with edges.
std::vector<PrinterPaper> Papers(const CupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  std::vector<PrinterPaper> papers;
  short nextOwnCode = DMPAPER_USER + 1;
  const int count = cups.cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cups.cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    if (std::strncmp(size.media, "custom_", 7) == 0 || size.width <= 0 || size.length <= 0) continue;
    PrinterPaper paper;
    paper.media = size.media;
    paper.width = (size.width + 5) / 10;
    paper.height = (size.length + 5) / 10;
    paper.marginLeft = (size.left + 5) / 10;
    paper.marginTop = (size.top + 5) / 10;
    paper.marginRight = (size.right + 5) / 10;
    paper.marginBottom = (size.bottom + 5) / 10;
    const pwg_media_t* known = cups.pwgMediaForPWG(size.media);
    paper.name = Wide(known && known->ppd ? known->ppd : size.media);
    paper.code = CommonPaperCode(paper.width, paper.height);
    auto same = std::find_if(papers.begin(), papers.end(), [&](const PrinterPaper& p) {
      return paper.code ? p.code == paper.code : p.width == paper.width && p.height == paper.height;
    });
    if (same != papers.end()) {
      const bool borderless = !same->marginLeft && !same->marginTop && !same->marginRight && !same->marginBottom;
      if (borderless) *same = PrinterPaper{same->code, paper.name, paper.width, paper.height, paper.marginLeft,
                                           paper.marginTop, paper.marginRight, paper.marginBottom, paper.media};
      continue;
    }
    if (!paper.code) paper.code = nextOwnCode++;
    papers.push_back(std::move(paper));
  }
  return papers;
}

PrinterSettings Describe(const CupsLibrary& cups, http_t* http, cups_dest_t* dest) {
  PrinterSettings s;
  s.queue = dest->name;
  s.name = Wide(dest->name);
  s.description = Wide(Option(cups, *dest, "printer-info"));
  s.location = Wide(Option(cups, *dest, "printer-location"));
  const char* state = Option(cups, *dest, "printer-state");
  s.stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
  const char* reasons = Option(cups, *dest, "printer-state-reasons");
  if (reasons && std::strcmp(reasons, "none") != 0) s.stateMessage = Wide(reasons);
  cups_dinfo_t* info = cups.cupsCopyDestInfo(http, dest);
  if (!info) return s;
  s.papers = Papers(cups, http, dest, info);
  cups_size_t preferred{};
  const PrinterPaper* chosen = nullptr;
  if (cups.cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &preferred))
    for (const PrinterPaper& p : s.papers)
      if (p.media == preferred.media) chosen = &p;
  if (!chosen && !s.papers.empty()) chosen = &s.papers.front();
  if (chosen) {
    s.paperWidth = chosen->width;
    s.paperHeight = chosen->height;
    s.marginLeft = chosen->marginLeft;
    s.marginTop = chosen->marginTop;
    s.marginRight = chosen->marginRight;
    s.marginBottom = chosen->marginBottom;
  }
  if (ipp_attribute_t* copies = cups.cupsFindDestSupported(http, dest, info, CUPS_COPIES)) {
    int upper = 1;
    cups.ippGetRange(copies, 0, &upper);
    s.maxCopies = std::clamp(upper, 1, 9999);
  }
  s.collates = cups.cupsCheckDestSupported(http, dest, info, "multiple-document-handling",
                                           "separate-documents-uncollated-copies") != 0;
  s.duplex = cups.cupsCheckDestSupported(http, dest, info, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT) != 0;
  cups.cupsFreeDestInfo(info);
  return s;
}

// Whether the queue takes jobs now, and why not: its state as the service
// tells it when asked (the list's copy holds no reason).
std::optional<std::u16string> Refusal(const CupsLibrary& cups, http_t* http, const cups_dest_t& dest) {
  const char* uri = Option(cups, dest, "printer-uri-supported");
  if (!uri) return std::nullopt;
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cups.cupsDoRequest(http, request, "/");
  if (!response) return std::nullopt;  // the job's own requests will say what is wrong
  std::optional<std::u16string> refusal;
  ipp_attribute_t* state = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* message = cups.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
  const char* why = message ? cups.ippGetString(message, 0, nullptr) : nullptr;
  const std::u16string printer = u"The printer \"" + Wide(dest.name) + u"\"";
  const std::u16string reason = why && *why ? u": " + Wide(why) : std::u16string();
  if (state && cups.ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
    refusal = printer + u" is stopped" + reason;
  else if (accepting && !cups.ippGetBoolean(accepting, 0))
    refusal = printer + u" is not accepting jobs" + reason;
  cups.ippDelete(response);
  return refusal;
}

// The job's name: the document's name as plain text of at most 255 bytes
// (IPP's names), control characters as spaces.
std::string JobTitle(const std::u16string& title) {
  std::u16string plain;
  for (char16_t c : title) plain += (c < 0x20 || c == 0x7F) ? u' ' : c;
  std::string text = core::Utf16ToUtf8(plain);
  if (text.size() > 255) {
    size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text.empty() ? "document" : text;
}

std::u16string LastError(const CupsLibrary& cups) { return Wide(cups.cupsLastErrorString()); }

}  // namespace

std::optional<Queues> ListQueues() {
  return Ask<Queues>([](const CupsLibrary& cups, Asking& asking, const std::function<void()>&) {
    Queues queues;
    Connection http(cups, asking);
    if (!http.get()) return queues;
    DestList list(cups, http.get());
    for (const cups_dest_t& dest : list.All()) {
      if (dest.instance) continue;
      queues.names.push_back(Wide(dest.name));
      if (dest.is_default) queues.defaultName = queues.names.back();
    }
    return queues;
  });
}

std::optional<PrinterSettings> QueueSettings(std::u16string_view name) {
  std::string wanted = core::Utf16ToUtf8(name);
  auto answer = Ask<std::optional<PrinterSettings>>(
      [wanted](const CupsLibrary& cups, Asking& asking, const std::function<void()>&) -> std::optional<PrinterSettings> {
        Connection http(cups, asking);
        if (!http.get()) return std::nullopt;
        DestList list(cups, http.get());
        cups_dest_t* dest = list.Find(wanted);
        if (!dest) return std::nullopt;
        return Describe(cups, http.get(), dest);
      });
  return answer ? *answer : std::nullopt;
}

std::optional<std::u16string> SendJob(const JobTicket& ticket, const std::string& pdfPath) {
  auto answer = Ask<std::optional<std::u16string>>(
      [ticket, pdfPath](const CupsLibrary& cups, Asking& asking,
                        const std::function<void()>& heard) -> std::optional<std::u16string> {
        Connection http(cups, asking);
        if (!http.get()) return std::nullopt;
        DestList list(cups, http.get());
        cups_dest_t* dest = list.Find(ticket.queue);
        if (!dest) return u"The print service has no printer \"" + Wide(ticket.queue.c_str()) + u"\"";
        heard();
        if (auto refusal = Refusal(cups, http.get(), *dest)) return refusal;
        heard();
        const int file = ::open(pdfPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return Wide(std::strerror(errno));
        cups_dinfo_t* info = cups.cupsCopyDestInfo(http.get(), dest);
        cups_option_t* options = nullptr;
        int count = 0;
        const std::string copies = std::to_string(std::max(ticket.copies, 1));
        count = cups.cupsAddOption(CUPS_COPIES, copies.c_str(), count, &options);
        if (ticket.copies > 1)
          count = cups.cupsAddOption("multiple-document-handling",
                                     ticket.collate ? "separate-documents-collated-copies"
                                                    : "separate-documents-uncollated-copies",
                                     count, &options);
        if (ticket.duplex)
          count = cups.cupsAddOption(CUPS_SIDES,
                                     ticket.duplex == DMDUP_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                                     : ticket.duplex == DMDUP_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                         : CUPS_SIDES_ONE_SIDED,
                                     count, &options);
        if (!ticket.media.empty()) count = cups.cupsAddOption(CUPS_MEDIA, ticket.media.c_str(), count, &options);
        const std::string title = JobTitle(ticket.title);
        std::optional<std::u16string> failure;
        int job = 0;
        if (cups.cupsCreateDestJob(http.get(), dest, info, &job, title.c_str(), count, options) >
                IPP_STATUS_OK_CONFLICTING ||
            job <= 0) {
          failure = LastError(cups);
        } else if (heard(); cups.cupsStartDestDocument(http.get(), dest, info, job, title.c_str(), CUPS_FORMAT_PDF,
                                                      0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
          failure = LastError(cups);
        } else {
          char buffer[65536];
          for (;;) {
            const ssize_t n = ::read(file, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
              failure = Wide(std::strerror(errno));
              break;
            }
            if (n == 0) break;
            if (cups.cupsWriteRequestData(http.get(), buffer, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE) {
              failure = LastError(cups);
              break;
            }
            heard();
          }
          const ipp_status_t finished = cups.cupsFinishDestDocument(http.get(), dest, info);
          if (!failure && finished > IPP_STATUS_OK_CONFLICTING) failure = LastError(cups);
        }
        if (failure && job > 0) cups.cupsCancelDestJob(http.get(), dest, job);
        cups.cupsFreeOptions(count, options);
        if (info) cups.cupsFreeDestInfo(info);
        ::close(file);
        return failure;
      });
  if (!answer) return u"The print service did not take the job: it cannot be reached or did not answer";
  return *answer;
}

}  // namespace folio::gdi::service
