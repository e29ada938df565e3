// A transaction's Post in this process, as a page makes it: 10,000
// changed rows of 10 columns posted to the loopback test server, and the
// server's answer of 10,000 rows loaded into the output data set (Post
// returns once the answer is loaded). Beside it, libcurl posting the same
// body with the same headers to the same server and reading the same
// answer into memory. Each pair is one post by each, in turn, timed by a
// steady clock (the server is another thread): the rows are made before.
// Both sides keep their connection between posts (the transaction through
// the connections its downloads share, curl through its handle), so
// neither pays a connect in a timed post; post_connects and curl_connects
// count the connections opened during the pairs, 0 when both kept theirs.
//
// Counters:
//   post_ms, curl_ms   one post (medians)
//   x_curl             the post's time over curl's (the median of the pairs)
//   post_cpu_ms        the processor time of this process during a post
//                      (its threads and the server's)
//   body_KiB           the request body; answer_KiB the answer
//   post_connects, curl_connects   connections opened in the timed posts
// Every pair is printed as it is taken. Run under callgrind
// (`valgrind --tool=callgrind --collect-atstart=no transaction_bench
// --benchmark_filter=PostOverCurl`), the pairs are instead the instructions
// of each side's post (post_Minstructions, curl_Minstructions, in millions),
// which no load changes, and x_curl their ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <valgrind/callgrind.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "answer_table.h"
#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/packet_writer.h"
#include "common/transaction_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "net_testserver/test_server.h"
#include "paired.h"
#include "plugin_page.h"
#include "test_page.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;
using folio::net::testing::Reply;
using folio::net::testing::ServerRequest;
using folio::net::testing::TestServer;

constexpr int kRows = 10000;

size_t Collect(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

// The server's answer: the control packet, a table of `rows` rows for
// dsOut, the result packet.
std::string AnswerOf(int rows) {
  folio::common::PacketOptions named;
  named.name = "dsOut";
  return folio::common::WritePacket(0, "<Root><DataList>dsOut</DataList></Root>") +
         folio::common::WritePacket(1, folio::bench::TableOf(folio::bench::CsvAnswer(rows)).body, named) +
         folio::common::WriteResultPacket(true, "UserMsg", "0", "Saved");
}

class Bench {
 public:
  // `serverUrl`: a server of another process, which answers with
  // `answerRows` rows; empty: this process's test server answers with
  // kRows rows.
  explicit Bench(std::string serverUrl = {}, int answerRows = kRows) : m_answerRows(answerRows) {
    if (!folio::bench::StartProcess(m_home, "transaction", {FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvDataSet})) {
      m_error = "the servers cannot be registered";
      return;
    }
    m_url = serverUrl.empty() ? m_server.Url("") : serverUrl;
    if (serverUrl.empty()) {
      m_answer = AnswerOf(kRows);
      m_server.Answer("/app/svc.do", Reply::Text(m_answer, "application/octet-stream"));
    }
    if (!MakePage(folio::bench::CsvAnswer(kRows))) return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~Bench() {
    m_server.Stop();
    curl_global_cleanup();
    if (m_trObject) m_trObject->SetClientSite(nullptr);
    m_page.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
  }
  const std::string& Error() const { return m_error; }
  size_t AnswerBytes() const { return m_answer.size(); }
  // The connections the server accepted; those curl's posts opened.
  size_t Connections() const { return m_server.Connections(); }
  long CurlConnects() const { return m_curlConnects; }

  // One post by the transaction; false unless every row went and every
  // row of the answer came back.
  bool Post() {
    namespace dispid = folio::common::transaction_dispid;
    LONG in = 0, out = 0;
    Variant status, message;
    if (FAILED(m_tr->Post()) || FAILED(folio::com::GetProperty(m_tr.get(), dispid::kStatus, &status)) ||
        status.vt != VT_I4 || status.lVal != 4) {
      folio::com::GetProperty(m_tr.get(), dispid::kErrorMsg, &message);
      m_error = "the post failed: " + folio::core::Utf16ToUtf8(folio::core::VariantToText(message));
      return false;
    }
    m_in->get_CountRow(&in);
    m_out->get_CountRow(&out);
    return in == kRows && out == m_answerRows;
  }

  // The last post the server received: what curl sends again.
  const ServerRequest* LastPost() {
    const auto requests = m_server.Requests();
    for (auto r = requests.rbegin(); r != requests.rend(); ++r)
      if (r->path == "/app/svc.do") {
        m_lastPost = *r;
        return &m_lastPost;
      }
    return nullptr;
  }

  // One post by libcurl of the request's body and headers; false when the
  // answer is not the whole answer.
  bool CurlPost(CURL* curl, const ServerRequest& request, curl_slist* headers) {
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, m_server.Url(request.target).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (curl_easy_perform(curl) != CURLE_OK || answer.size() != m_answer.size()) return false;
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    m_curlConnects += connects;
    return true;
  }

 private:
  // The page (a page document holding the data sets in OBJECT elements, as
// the transaction finds them): the input data set holding the rows as inserted rows (made
  // as a page makes them, exported from a data set that loaded them), the
  // output data set, and the transaction between them. With
  // StatusResetType 2 the inputs keep their inserted rows, so every post
  // sends all of them again.
  bool MakePage(const std::string& csv) {
    ComPtr<IDataSet> source;
    if (FAILED(folio::com::CreateInstance(CLSID_QvDataSet, &source)) ||
        FAILED(folio::com::CreateInstance(CLSID_QvDataSet, &m_in)) ||
        FAILED(folio::com::CreateInstance(CLSID_QvDataSet, &m_out)) ||
        FAILED(CoCreateInstance(CLSID_QvLogicalTR, nullptr, CLSCTX_INPROC_SERVER, ILogicalTr::iid, m_tr.put_void()))) {
      m_error = "the objects cannot be made";
      return false;
    }
    const size_t lineEnd = csv.find('\n');
    const Bstr header(folio::core::Utf8ToUtf16(csv.substr(0, lineEnd)));
    source->SetDataHeader(header.get());
    source->ImportData(Bstr(folio::core::Utf8ToUtf16(csv.substr(lineEnd + 1))).get());
    LONG count = 0;
    source->get_CountRow(&count);
    Bstr rows;
    source->get_ExportData(1, count, VARIANT_FALSE, &rows);
    m_in->SetDataHeader(header.get());
    m_in->ImportData(rows.get());
    m_page = std::make_unique<security_plugin::PluginPage>(std::vector<security_plugin::PluginPage::Placed>{
        {u"object", u"dsIn", m_in.get()}, {u"object", u"dsOut", m_out.get()}});
    m_site = folio::com::Make<folio::com::testing::PlaceSite>(Variant(), true, nullptr, m_page->Container());
    m_trObject = m_tr.As<IOleObject>();
    if (!m_trObject || FAILED(m_trObject->SetClientSite(m_site.get()))) {
      m_error = "the transaction cannot be placed";
      return false;
    }
    m_tr->put_ServerIP(Bstr(folio::core::Utf8ToUtf16(m_url)).get());
    m_tr->put_Action(Bstr(u"/app/svc.do").get());
    m_tr->put_KeyName(Bstr(u"keys").get());
    m_tr->put_KeyValue(Bstr(u"Svc(I:a=dsIn,O:r=dsOut)").get());
    m_tr->put_StatusResetType(2);
    m_tr->put_Capture(VARIANT_FALSE);
    return true;
  }

  std::string m_home;
  int m_answerRows;
  std::string m_url;  // of the server answering the post
  long m_curlConnects = 0;  // the connections curl's posts opened
  TestServer m_server;
  std::string m_answer;
  std::string m_error;
  ServerRequest m_lastPost;
  std::unique_ptr<security_plugin::PluginPage> m_page;
  ComPtr<folio::com::testing::PlaceSite> m_site;
  ComPtr<IDataSet> m_in, m_out;
  ComPtr<ILogicalTr> m_tr;
  ComPtr<IOleObject> m_trObject;
};

Bench& TheBench() {
  static Bench* bench = new Bench;
  return *bench;
}

void Fail(benchmark::State& state, const std::string& error) {
  state.SkipWithError(error.c_str());
  for (auto _ : state) {
  }
}

// The instructions `work` executes, counted by callgrind: collected around
// it alone, then dumped and read back from the dump (callgrind.out.PID.N);
// negative when the work or the count failed.
int g_dumps = 0;  // callgrind's dumps so far, of every kind of work

template <class Work>
double Counted(const char* what, Work&& work) {
  int& dumps = g_dumps;
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  const bool ok = work();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(what);
  if (!ok) return -1;
  std::ifstream dump("callgrind.out." + std::to_string(getpid()) + "." + std::to_string(++dumps));
  for (std::string line; std::getline(dump, line);)
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      return std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  return -1;
}

// Starts a new peak of the resident set (Linux: 5 to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}

// The memory a post takes while its answer of about `state.range(0)` MB
// (one table for dsOut) comes and is loaded: the most the posting process
// held during the post over what it held before (resident set, its peak
// started anew), beside the answer's size. The server is a process of its
// own, made before anything of this one starts a thread, so that the
// answer it keeps and copies counts for neither side.
// Counters: answer_MB, peak_MB (over the process before the post),
// peak_x_answer; rows_loaded.
void BM_TransactionAnswerMemory(benchmark::State& state) {
  constexpr double kRowBytes = 122;  // a row of the table as it travels, about
  const int rows = static_cast<int>(static_cast<double>(state.range(0)) * 1e6 / kRowBytes);
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return Fail(state, "no pipe");
  const pid_t server = fork();
  if (server == 0) {
    close(up[0]);
    close(down[1]);
    const std::string answer = AnswerOf(rows);
    TestServer http;
    http.Answer("/app/svc.do", Reply::Text(answer, "application/octet-stream"));
    const std::string told = http.Url("") + " " + std::to_string(answer.size()) + "\n";
    if (write(up[1], told.data(), told.size()) < 0) _exit(1);
    char ignored;
    while (read(down[0], &ignored, 1) > 0) {
    }
    http.Stop();
    _exit(0);
  }
  close(up[1]);
  close(down[0]);
  std::string told;
  char c;
  while (read(up[0], &c, 1) == 1 && c != '\n') told += c;
  close(up[0]);
  const size_t space = told.find(' ');
  double peakMb = 0, answerMb = 0;
  std::string error;
  if (space == std::string::npos) {
    error = "the server did not start";
  } else {
    answerMb = std::strtod(told.c_str() + space + 1, nullptr) / (1 << 20);
    Bench bench(told.substr(0, space), rows);
    error = bench.Error();
    for (auto _ : state) {
      if (!error.empty()) break;
      const long before = StatusKb("VmRSS:");
      ResetPeak();
      if (!bench.Post()) error = bench.Error().empty() ? "rows lost" : bench.Error();
      peakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024;
    }
  }
  close(down[1]);
  waitpid(server, nullptr, 0);
  if (!error.empty()) return Fail(state, error);
  state.counters["answer_MB"] = answerMb;
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_x_answer"] = peakMb / answerMb;
  state.counters["rows_loaded"] = rows;
}
// First: the server's process is made before any other benchmark's threads.
BENCHMARK(BM_TransactionAnswerMemory)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TransactionPostOverCurl(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.Error().empty()) return Fail(state, bench.Error());
  // The transaction posts once first, so that curl sends exactly what it sent.
  if (!bench.Post()) return Fail(state, bench.Error().empty() ? "rows lost" : bench.Error());
  const ServerRequest* request = bench.LastPost();
  if (!request) return Fail(state, "the transaction posted nothing");
  curl_slist* headers = nullptr;
  for (const auto& field : request->headers)
    if (field.name == "Content-Type" || field.name.rfind("X-", 0) == 0)
      headers = curl_slist_append(headers, (field.name + ": " + field.value).c_str());
  headers = curl_slist_append(headers, "Expect:");
  CURL* curl = curl_easy_init();
  // curl posts once too before the pairs, so that neither side's first
  // timed post is its first post (the connection, the first buffers).
  if (!bench.CurlPost(curl, *request, headers)) {
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return Fail(state, "curl's post failed");
  }
  using folio::bench::Clock;
  if (RUNNING_ON_VALGRIND) {
    // Counted by callgrind (run with --collect-atstart=no): the instructions
    // of each side's post, this process's threads and the server's, which
    // no load on the machine changes.
    folio::bench::Alternate(
        state, [&] { return Counted("post", [&] { return bench.Post(); }); },
        [&] { return Counted("curl", [&] { return bench.CurlPost(curl, *request, headers); }); },
        {"post_Minstructions", "curl_Minstructions", "x_curl", 1e-6});
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return;
  }
  std::vector<double> postCpu;
  long postConnects = 0;
  const long curlConnects = bench.CurlConnects();
  folio::bench::Alternate(
      state,
      [&] {
        bool ok = false;
        const double cpu = folio::bench::Seconds(Clock::Process);
        const size_t connections = bench.Connections();
        const double seconds = folio::bench::TimeOf(Clock::Wall, [&] { ok = bench.Post(); });
        postCpu.push_back(folio::bench::Seconds(Clock::Process) - cpu);
        postConnects += static_cast<long>(bench.Connections() - connections);
        return ok ? seconds : -1;
      },
      [&] {
        bool ok = false;
        const double seconds = folio::bench::TimeOf(Clock::Wall, [&] { ok = bench.CurlPost(curl, *request, headers); });
        return ok ? seconds : -1;
      },
      {"post_ms", "curl_ms", "x_curl"});
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  state.counters["post_cpu_ms"] = folio::bench::Median(postCpu) * 1e3;
  state.counters["post_connects"] = static_cast<double>(postConnects);
  state.counters["curl_connects"] = static_cast<double>(bench.CurlConnects() - curlConnects);
  state.counters["body_KiB"] = static_cast<double>(request->body.size()) / 1024;
  state.counters["answer_KiB"] = static_cast<double>(bench.AnswerBytes()) / 1024;
}

BENCHMARK(BM_TransactionPostOverCurl)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
