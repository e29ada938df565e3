// The system's print service (CUPS, through libcups, loaded when printers
// are first asked for): its queues, what each offers, and the jobs sent to
// them.
//
// Every question is asked on a thread of its own and waited for on the
// current clock (core/clock.h): a service that has not answered within
// kServiceAnswerTime is set aside for the rest of the process, so that a
// page never hangs on printing. A service that cannot be reached or that
// stopped answering is said once on standard error, and the printers are
// then the folder printers alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "gdi/settings.h"

namespace folio::gdi::service {

// How long the service may take to answer a question (or, while a job is
// sent, between two pieces of it).
inline constexpr core::Clock::duration kServiceAnswerTime = std::chrono::seconds(5);

// The queues the service lists, with the name of its default one (empty
// when it has none). Nothing when there is no service or it did not answer.
struct Queues {
  std::vector<std::u16string> names;
  std::u16string defaultName;
};
std::optional<Queues> ListQueues();

// The settings of the queue of that name (compared as the service does,
// without regard to case; an empty name is the service's default queue):
// its papers with their unprintable edges, the default paper, copies,
// collation and sides. Nothing when the service has no such queue, has
// none, or did not answer.
std::optional<PrinterSettings> QueueSettings(std::u16string_view name);

// What a job asks of the queue besides its document.
struct JobTicket {
  std::string queue;     // a queue the service listed
  std::u16string title;  // the document's name, as the job's name
  int copies = 1;
  bool collate = true;
  short duplex = 0;   // DMDUP_SIMPLEX, DMDUP_VERTICAL or DMDUP_HORIZONTAL; 0 leaves the queue's default
  std::string media;  // the service's name of the paper; empty leaves the queue's default
};

// Sends the PDF file to the queue as one job. Nothing when the service
// accepted the whole of it; otherwise why not, in the service's words when
// it gave any (a stopped queue: its reason).
std::optional<std::u16string> SendJob(const JobTicket& ticket, const std::string& pdfPath);

}  // namespace folio::gdi::service
