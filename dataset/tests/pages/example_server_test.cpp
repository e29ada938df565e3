// The example application server of the page author's guide
// (examples/dataset/server.py) answers its page as the guide says: the page
// loads the orders, edits them, sends the changes, exports the table (a
// site's page: the user confirms the file) and loads the orders again.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "folio_process.h"

namespace folio::host::testing {
namespace {

// The server, started on a free port of the loopback address and stopped
// at the end.
class ExampleServer {
 public:
  ExampleServer() {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = FOLIO_EXAMPLE_SERVER;
    const char* argv[] = {"python3", script.c_str(), "--port", "0", nullptr};
    if (posix_spawnp(&m_pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Its first line names the page.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const std::size_t at = line.find("http://");
    if (at != std::string::npos) m_page = line.substr(at);
  }
  ~ExampleServer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ExampleServer(const ExampleServer&) = delete;
  ExampleServer& operator=(const ExampleServer&) = delete;
  const std::string& Page() const { return m_page; }

 private:
  pid_t m_pid = 0;
  std::string m_page;
};

TEST(ExampleServerTest, ThePageLoadsEditsSavesExportsAndLoadsAgain) {
  TempHome home;
  Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_QvDataSet}, home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  ExampleServer server;
  ASSERT_TRUE(server.Page().ends_with("/orders.html")) << "the example server did not start";

  Finished run = RunProgram(FOLIO_PROGRAM, {"run", server.Page(), "--answer", "ok", "--timeout", "60"}, home.dir());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "loaded 3 orders: 1 pencil x12, 3 eraser x5, 2 notebook x3",
                "changed: id:INT:KEYVALUETYPE:NORMALKEY,item:STRING:NORMALTYPE:NORMALKEY,qty:INT:NORMALTYPE:"
                "NORMALKEY,price:DECIMAL:NORMALTYPE:NORMALKEY | U,2,\"notebook\",4,2.75 | I,4,\"ruler\",2,1.2 | ",
                "server: saved 2 rows",
                "exported",
                "reloaded 4 orders: 1 pencil x12, 3 eraser x5, 2 notebook x4, 4 ruler x2",
            }))
      << run.err;
  // The site's page asked where the export goes, proposing its path.
  EXPECT_NE(run.err.find("dialog: Save As: C:\\orders.xml"), std::string::npos) << run.err;
  const std::string exported = ReadFile(home.dir() + "/drive_c/orders.xml");
  EXPECT_NE(exported.find("<Row><Data>4</Data><Data>ruler</Data><Data>2</Data><Data>1.2</Data></Row>"),
            std::string::npos)
      << exported;
}

}  // namespace
}  // namespace folio::host::testing
