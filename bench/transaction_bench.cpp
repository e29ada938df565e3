// A transaction's Post on a page of `folio run`: 10,000 changed rows of 10
// columns posted to the loopback test server, and the server's answer of
// 10,000 rows loaded into the output data set; the page times each Post
// (which returns once the answer is loaded). Beside it, libcurl posting the
// same body with the same headers to the same server and reading the same
// answer into memory. Each side makes kPosts posts per iteration; the time
// is that of the posts alone (the page's start and the making of its rows
// are not counted).
//
// Counters:
//   ms_per_post   one post
//   x_curl        the page's time over curl's for the same posts
//   body_KiB      the request body; answer_KiB the answer
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "answer_table.h"
#include "common/dataset_interfaces.h"
#include "common/packet_writer.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "net_testserver/test_server.h"
#include "process_run.h"

namespace {

using folio::net::testing::Reply;
using folio::net::testing::ServerRequest;
using folio::net::testing::TestServer;
namespace fs = std::filesystem;

constexpr int kRows = 10000;
constexpr int kPosts = 10;
constexpr char kTransaction[] = "78E24950-4295-43D8-9B1A-1F41CD7130E5";

// Runs `folio` with the arguments under $FOLIO_HOME = home.
folio::bench::ProcessRun RunFolio(std::vector<std::string> args, const fs::path& scratch, const fs::path& home) {
  args.insert(args.begin(), FOLIO_PROGRAM);
  return folio::bench::RunProcess(args, scratch, home);
}

size_t Collect(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

class Bench {
 public:
  Bench() : m_dir(fs::temp_directory_path() / ("folio-transaction-" + std::to_string(::getpid()))) {
    fs::create_directories(m_dir / "home");
    const std::string csv = folio::bench::CsvAnswer(kRows);
    // The page's rows come from the same table: loaded, then imported into
    // the input data set as inserted rows.
    m_server.Answer("/app/rows.csv", Reply::Text(csv, "text/plain"));
    folio::common::PacketOptions named;
    named.name = "dsOut";
    m_answer = folio::common::WritePacket(0, "<Root><DataList>dsOut</DataList></Root>") +
               folio::common::WritePacket(1, folio::bench::TableOf(csv).body, named) +
               folio::common::WriteResultPacket(true, "UserMsg", "0", "Saved");
    m_server.Answer("/app/svc.do", Reply::Text(m_answer, "application/octet-stream"));
    m_server.Answer("/app/post.html", Reply::Text(Page(csv.substr(0, csv.find('\n'))), "text/html"));
    for (const char* server : {FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvDataSet}) {
      folio::bench::ProcessRun registered = RunFolio({"regsvr", server}, m_dir, m_dir / "home");
      if (registered.exitCode != 0) m_error = "folio regsvr: " + registered.out;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~Bench() {
    m_server.Stop();
    curl_global_cleanup();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  const std::string& Error() const { return m_error; }
  size_t AnswerBytes() const { return m_answer.size(); }

  // The page's posts: their milliseconds, or empty with `error` set.
  std::vector<double> PagePosts(std::string& error) {
    const folio::bench::ProcessRun run = RunFolio({"run", m_server.Url("/app/post.html"), "--timeout", "600"}, m_dir, m_dir / "home");
    std::istringstream words(run.out);
    std::string first;
    words >> first;
    std::vector<double> times;
    if (run.exitCode != 0 || first != "posted") {
      error = "page: exit " + std::to_string(run.exitCode) + ", " + run.out;
      return times;
    }
    int inRows = 0, outRows = 0;
    words >> inRows >> outRows;
    if (inRows != kRows || outRows != kRows) {
      error = "page: " + run.out;
      return times;
    }
    for (double ms; words >> ms;) times.push_back(ms);
    return times;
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
    return curl_easy_perform(curl) == CURLE_OK && answer.size() == m_answer.size();
  }

 private:
  // Rows made before the clock starts; each Post timed on its own. With
  // StatusResetType 2 the inputs keep their inserted rows, so every post
  // sends all of them again.
  static std::string Page(const std::string& header) {
    const std::string dataSet =
        folio::core::Utf16ToUtf8(folio::core::GuidToWString(CLSID_QvDataSet)).substr(1, 36);
    auto object = [&](const std::string& id) {
      return "<object id=\"" + id + "\" classid=\"clsid:" + dataSet + "\"></object>\n";
    };
    return "<html><body>\n" + object("src") + object("dsIn") + object("dsOut") +
           "<object id=\"tr\" classid=\"clsid:" + kTransaction +
           "\">"
           "<param name=\"Action\" value=\"svc.do\"><param name=\"KeyName\" value=\"keys\">"
           "<param name=\"KeyValue\" value=\"Svc(I:a=dsIn,O:r=dsOut)\">"
           "<param name=\"StatusResetType\" value=\"2\"><param name=\"Capture\" value=\"0\"></object>\n"
           "<script>\n"
           "src.SyncLoad = true; src.DataID = 'rows.csv'; src.Reset();\n"
           "dsIn.SetDataHeader('" + header + "');\n"
           "dsIn.ImportData(src.ExportData(1, src.CountRow, false));\n"
           "var times = [];\n"
           "for (var i = 0; i < " + std::to_string(kPosts) + "; ++i) {\n"
           "  var start = new Date().getTime();\n"
           "  tr.Post();\n"
           "  times.push(new Date().getTime() - start);\n"
           "  if (tr.Status != 4) { alert('failed ' + tr.ErrorCode + ' ' + tr.ErrorMsg); window.close(); }\n"
           "}\n"
           "alert('posted ' + dsIn.CountRow + ' ' + dsOut.CountRow + ' ' + times.join(' '));\n"
           "window.close();\n"
           "</script></body></html>\n";
  }

  fs::path m_dir;
  TestServer m_server;
  std::string m_answer;
  std::string m_error;
  ServerRequest m_lastPost;
};

Bench& TheBench() {
  static Bench* bench = new Bench;
  return *bench;
}

double g_curlSeconds = 0;  // kPosts posts by curl, for the page's ratio

void Fail(benchmark::State& state, const std::string& error) {
  state.SkipWithError(error.c_str());
  for (auto _ : state) {
  }
}

void BM_CurlPost(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.Error().empty()) return Fail(state, bench.Error());
  // The page posts once first, so that curl sends exactly what it sent.
  std::string error;
  if (bench.PagePosts(error).empty()) return Fail(state, error);
  const ServerRequest* request = bench.LastPost();
  if (!request) return Fail(state, "the page posted nothing");
  curl_slist* headers = nullptr;
  for (const auto& field : request->headers)
    if (field.name == "Content-Type" || field.name.rfind("X-", 0) == 0)
      headers = curl_slist_append(headers, (field.name + ": " + field.value).c_str());
  headers = curl_slist_append(headers, "Expect:");
  CURL* curl = curl_easy_init();
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPosts; ++i)
      if (!bench.CurlPost(curl, *request, headers)) {
        state.SkipWithError("curl: no whole answer");
        break;
      }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    ++rounds;
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  g_curlSeconds = rounds ? total / rounds : 0;
  state.counters["ms_per_post"] = g_curlSeconds * 1000 / kPosts;
  state.counters["body_KiB"] = static_cast<double>(request->body.size()) / 1024;
  state.counters["answer_KiB"] = static_cast<double>(bench.AnswerBytes()) / 1024;
}

void BM_TransactionPost(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.Error().empty()) return Fail(state, bench.Error());
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    std::string error;
    const std::vector<double> times = bench.PagePosts(error);
    if (times.size() != static_cast<size_t>(kPosts)) {
      state.SkipWithError(error.empty() ? "page: too few posts" : error.c_str());
      break;
    }
    double ms = 0;
    for (double t : times) ms += t;
    state.SetIterationTime(ms / 1000);
    total += ms / 1000;
    ++rounds;
  }
  if (!rounds) return;
  const double seconds = total / rounds;
  state.counters["ms_per_post"] = seconds * 1000 / kPosts;
  if (g_curlSeconds > 0) state.counters["x_curl"] = seconds / g_curlSeconds;
  if (const ServerRequest* request = bench.LastPost())
    state.counters["body_KiB"] = static_cast<double>(request->body.size()) / 1024;
  state.counters["answer_KiB"] = static_cast<double>(bench.AnswerBytes()) / 1024;
}

// curl first: the page's ratio is to curl's posts of moments before.
BENCHMARK(BM_CurlPost)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionPost)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
