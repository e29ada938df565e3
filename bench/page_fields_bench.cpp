// Pages at the size business screens reach, each a `folio run` of its own:
// - a page of N form fields (text fields, drop-downs, check boxes and text
//   areas in the rows of a table) loaded: the process's wall time less an
//   empty page's, per field (us_per_field), at 250, 1,000 and 4,000 fields;
// - Tab through the fields of that page, 200 times, timed by the page's own
//   clock from the first key to the last (each key played once the page is
//   idle again, as `--input` plays them): per Tab (us_per_tab);
// - typing into a text field, 1,000, 4,000 and 16,000 keys, timed by the
//   page: per key (us_per_key);
// - 20,000 events fired at an element 10, 40 and 160 divisions deep, each
//   with an id, every other one with a click handler of a `<script for>`
//   block or a VBScript Sub: the event runs the one handler at the top,
//   timed by the page: per event (us_per_event).
// - a key typed at the end of a text field holding 1,000, 4,000, 16,000 and
//   64,000 characters, 200 keys, timed by the page: per key.
// With FOLIO_PEER_PROGRAM set to another build's `folio` (the previous
// main's), each measurement is run with both in turn, the first of a pair
// alternating, and the peer's figure and the ratio (ours over the peer's,
// medians of the pairs') are printed beside ours, each pair as it is taken.
// With FOLIO_BENCH_INSTRUCTIONS set, each measurement is instead counted by
// callgrind, once: the instructions of the run less those of the same run
// without the units (the empty page; the input with only its first few
// keys or Tabs, which pay what comes once), per unit
// (instructions_per_<unit>), which no load on the machine changes. The
// program's debug sections must be readable by valgrind (or stripped).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paired.h"
#include "process_run.h"

namespace {

namespace fs = std::filesystem;

class Pages {
 public:
  Pages() : m_dir(fs::temp_directory_path() / ("folio-page-fields-" + std::to_string(::getpid()))) {
    fs::create_directories(m_dir / "home");
    fs::create_directories(m_dir / "peer-home");
    Write("empty.html", "<html><body><script>alert('0')</script></body></html>");
  }
  ~Pages() {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The page of `fields` fields, once; it tells their count when loaded
  // (`told`), or says nothing (its input's script then tells the time).
  std::string Fields(int fields, bool told) {
    const std::string name = "fields" + std::to_string(fields) + (told ? "-told" : "") + ".html";
    if (fs::exists(m_dir / name)) return name;
    std::string page = "<html><body><form name=\"f\"><table>\n";
    for (int i = 0; i < fields; ++i) {
      const std::string n = std::to_string(i);
      std::string field;
      switch (i % 4) {
        case 0: field = "<input name=\"t" + n + "\" value=\"v" + n + "\" size=\"20\">"; break;
        case 1: field = "<select name=\"s" + n + "\"><option>one<option selected>two<option>three</select>"; break;
        case 2: field = "<input type=\"checkbox\" name=\"c" + n + "\">"; break;
        default: field = "<textarea name=\"a" + n + "\" rows=\"2\" cols=\"20\">text " + n + "</textarea>";
      }
      page += "<tr><td>Field " + n + "</td><td>" + field + "</td></tr>\n";
    }
    const std::string script = told ? "<script>alert('" + std::to_string(fields) + "')</script>" : "";
    Write(name, page + "</table></form>" + script + "</body></html>");
    return name;
  }
  // `depth` divisions in each other, the innermost firing `events` events
  // that bubble up to the one handler of the outermost; it tells the
  // milliseconds they took.
  std::string Nested(int depth, int events) {
    const std::string name = "nested" + std::to_string(depth) + ".html";
    std::string page = "<html><body>\n";
    for (int i = 0; i < depth; ++i) page += "<div id=\"d" + std::to_string(i) + "\">";
    page += "<span id=\"inner\">x</span>";
    for (int i = 0; i < depth; ++i) page += "</div>";
    std::string subs = "<script language=\"VBScript\">\n";
    for (int i = 0; i < depth; i += 2) {
      const std::string id = "d" + std::to_string(i);
      if (i % 4 == 0)
        page += "\n<script for=\"" + id + "\" event=\"onclick\">n++;</script>";
      else
        subs += "Sub " + id + "_onclick\nEnd Sub\n";
    }
    const std::string fire =
        "<script>\nvar n = 0;\nd0.onmousemove = function () { n++; };\nvar t0 = new Date();\n"
        "for (var i = 0; i < " +
        std::to_string(events) + "; ++i) inner.fireEvent('onmousemove');\nalert(new Date() - t0);\n</script>";
    Write(name, page + "\n" + subs + "</script>\n" + fire + "</body></html>");
    return name;
  }
  std::string Typing() {
    Write("typing.html", "<html><body><input id=\"t\" size=\"40\"></body></html>");
    return "typing.html";
  }
  // An input file: a script that starts the page's clock, the steps, and a
  // script that tells the milliseconds since.
  std::string Input(const std::string& name, const std::string& start, const std::string& steps) {
    Write(name, "script " + start + "window.t0 = new Date()\n" + steps +
                    "script alert(new Date() - window.t0)\n");
    return (m_dir / name).string();
  }

  // A text field holding `length` characters, focused with its caret at the
  // end.
  std::string LongText(int length) {
    const std::string name = "long" + std::to_string(length) + ".html";
    if (!fs::exists(m_dir / name))
      Write(name, "<html><body><input id=\"t\" size=\"40\" value=\"" + std::string(static_cast<size_t>(length), 'x') +
                      "\"></body></html>");
    return name;
  }
  // The instructions a run of our program executes (callgrind); -1 when it
  // failed.
  double Count(const std::string& page, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{FOLIO_PROGRAM, "run", (m_dir / page).string(), "--timeout", "36000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return folio::bench::CountInstructions(args, m_dir, m_dir / "home");
  }

  // A run of `program` (ours, or the peer's with its own home); the seconds
  // it took, and its first line of output.
  folio::bench::ProcessRun Run(const std::string& program, bool peer, const std::string& page,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{program, "run", (m_dir / page).string(), "--timeout", "3600"};
    args.insert(args.end(), extra.begin(), extra.end());
    return folio::bench::RunProcess(args, m_dir, m_dir / (peer ? "peer-home" : "home"));
  }

 private:
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(m_dir / name, std::ios::binary) << content;
  }
  fs::path m_dir;
};

Pages& ThePages() {
  static Pages pages;
  return pages;
}

const char* Peer() {
  const char* peer = std::getenv("FOLIO_PEER_PROGRAM");
  return peer && *peer ? peer : nullptr;
}

// The cost per unit of `measure(program, peer)` (seconds, negative when it
// failed), for ours and, with a peer, the peer's in turn.
template <class Measure>
void PerUnit(benchmark::State& state, const char* unit, double units, Measure measure) {
  const std::string ours = FOLIO_PROGRAM;
  const char* peer = Peer();
  folio::bench::PairNames names{std::string("us_per_") + unit, std::string("peer_us_per_") + unit, "ratio", 1e6 / units};
  if (peer) {
    folio::bench::Alternate(
        state, [&] { return measure(ours, false); }, [&] { return measure(std::string(peer), true); }, names);
    return;
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    const double s = measure(ours, false);
    if (s < 0) {
      state.SkipWithError("the page did not run");
      return;
    }
    seconds.push_back(s);
  }
  state.counters[names.ours] = folio::bench::Median(seconds) * names.scale;
}

bool CountingInstructions() {
  const char* counting = std::getenv("FOLIO_BENCH_INSTRUCTIONS");
  return counting && *counting;
}

// The instructions per unit of a run over its base run (the same less the
// units), counted once; the benchmark's one iteration.
void InstructionsPerUnit(benchmark::State& state, const char* unit, double units, const std::string& page,
                         const std::vector<std::string>& extra, const std::string& basePage,
                         const std::vector<std::string>& baseExtra) {
  double per = 0;
  // Once first, its count dropped: a fresh home's stores (the fonts'
  // metrics, which differ under callgrind) are filled by the first run,
  // which would count them.
  ThePages().Count(page, extra);
  for (auto _ : state) {
    const double run = ThePages().Count(page, extra), base = ThePages().Count(basePage, baseExtra);
    if (run < 0 || base < 0) {
      state.SkipWithError("the page did not run");
      return;
    }
    per = (run - base) / units;
    std::fprintf(stderr, "%s: %.0f instructions, %.0f without the units (%s): %.0f per %s\n", page.c_str(), run, base,
                 basePage.c_str(), per, unit);
  }
  state.counters[std::string("instructions_per_") + unit] = per;
}

// The milliseconds a run's page told, in seconds; negative when it failed.
double Told(const folio::bench::ProcessRun& run) {
  if (run.exitCode != 0 || run.out.empty()) return -1;
  return std::strtod(run.out.c_str(), nullptr) / 1e3;
}

void BM_PageOfFieldsLoaded(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  const std::string page = ThePages().Fields(fields, true);
  if (CountingInstructions()) return InstructionsPerUnit(state, "field", fields, page, {}, "empty.html", {});
  PerUnit(state, "field", fields, [&](const std::string& program, bool peer) {
    const folio::bench::ProcessRun empty = ThePages().Run(program, peer, "empty.html");
    const folio::bench::ProcessRun run = ThePages().Run(program, peer, page);
    if (run.exitCode != 0 || run.out != std::to_string(fields) || empty.exitCode != 0) return -1.0;
    return run.seconds - empty.seconds;
  });
}
BENCHMARK(BM_PageOfFieldsLoaded)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kSecond)->UseRealTime();

void BM_TabThroughFields(benchmark::State& state) {
  constexpr int kTabs = 200;
  const int fields = static_cast<int>(state.range(0));
  const std::string page = ThePages().Fields(fields, false);
  std::string steps;
  for (int i = 0; i < kTabs; ++i) steps += "key Tab\n";
  const std::string input = ThePages().Input("tabs.txt", "document.f.elements[0].focus(); ", steps);
  if (CountingInstructions()) {
    // Both runs press some, so that what the first Tab costs once is in both.
    constexpr int kFirst = 10;
    std::string first;
    for (int i = 0; i < kFirst; ++i) first += "key Tab\n";
    return InstructionsPerUnit(
        state, "tab", kTabs, page,
        {"--input", ThePages().Input("more-tabs.txt", "document.f.elements[0].focus(); ", first + steps)}, page,
        {"--input", ThePages().Input("first-tabs.txt", "document.f.elements[0].focus(); ", first)});
  }
  PerUnit(state, "tab", kTabs, [&](const std::string& program, bool peer) {
    return Told(ThePages().Run(program, peer, page, {"--input", input}));
  });
}
BENCHMARK(BM_TabThroughFields)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kSecond)->UseRealTime();

void BM_TypingIntoAField(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string page = ThePages().Typing();
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < keys; ++i) text += "word" + std::to_string(i % 10) + ' ';
  text.resize(static_cast<size_t>(keys));
  const std::string input =
      ThePages().Input("type" + std::to_string(keys) + ".txt", "t.focus(); ", "type " + text + "\n");
  PerUnit(state, "key", keys, [&](const std::string& program, bool peer) {
    return Told(ThePages().Run(program, peer, page, {"--input", input}));
  });
}
BENCHMARK(BM_TypingIntoAField)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kSecond)->UseRealTime();

void BM_KeyIntoALongText(benchmark::State& state) {
  constexpr int kKeys = 200;
  const int length = static_cast<int>(state.range(0));
  const std::string page = ThePages().LongText(length);
  const std::string start = "t.focus(); ";
  const std::string input = ThePages().Input("keys-at" + std::to_string(length) + ".txt", start,
                                             "key End\ntype " + std::string(kKeys, 'y') + "\n");
  if (CountingInstructions()) {
    // Both runs type some keys, so that what the first key costs once (a
    // font realized, a line measured) is in both: the difference is keys.
    constexpr int kFirst = 20;
    const std::string first = "key End\ntype " + std::string(kFirst, 'y') + "\n";
    return InstructionsPerUnit(state, "key", kKeys, page,
                               {"--input", ThePages().Input("more-keys-at" + std::to_string(length) + ".txt", start,
                                                            first + "type " + std::string(kKeys, 'y') + "\n")},
                               page,
                               {"--input", ThePages().Input("first-keys-at" + std::to_string(length) + ".txt", start, first)});
  }
  PerUnit(state, "key", kKeys, [&](const std::string& program, bool peer) {
    return Told(ThePages().Run(program, peer, page, {"--input", input}));
  });
}
BENCHMARK(BM_KeyIntoALongText)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kSecond)->UseRealTime();

void BM_EventsUpNestedElements(benchmark::State& state) {
  constexpr int kEvents = 20000;
  const std::string page = ThePages().Nested(static_cast<int>(state.range(0)), kEvents);
  PerUnit(state, "event", kEvents,
          [&](const std::string& program, bool peer) { return Told(ThePages().Run(program, peer, page)); });
}
BENCHMARK(BM_EventsUpNestedElements)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
