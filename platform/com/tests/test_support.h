// Helpers shared by the COM runtime tests: a private $FOLIO_HOME and a
// thread in a single-threaded apartment.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "com/apartment.h"
#include "com/message_queue.h"

namespace folio::com::testing {

// Points FOLIO_HOME at a new empty folder for the life of the object.
class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-home-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
    if (const char* old = std::getenv("FOLIO_HOME")) m_previous = old;
    ::setenv("FOLIO_HOME", m_dir.c_str(), 1);
  }
  ~TempHome() {
    if (m_previous) ::setenv("FOLIO_HOME", m_previous->c_str(), 1);
    else ::unsetenv("FOLIO_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& dir() const { return m_dir; }

 private:
  std::string m_dir;
  std::optional<std::string> m_previous;
};

// One private home for a whole test program, made before its first test
// and removed after its last, for programs whose processes must share one:
// a process's windows are seen by others under the home it first made a
// window in. The program registers it once, at namespace scope:
//   ::testing::AddGlobalTestEnvironment(new com::testing::ProgramHome);
class ProgramHome : public ::testing::Environment {
 public:
  void SetUp() override { Home() = std::make_unique<TempHome>(); }
  void TearDown() override { Home().reset(); }
  // The home's folder, while the tests run.
  static const std::string& Dir() { return Home()->dir(); }

 private:
  static std::unique_ptr<TempHome>& Home() {
    static std::unique_ptr<TempHome> home;
    return home;
  }
};

// The test's thread as a single-threaded apartment.
class StaThread {
 public:
  StaThread() { EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
  ~StaThread() {
    PumpMessages();
    CoUninitialize();
  }
  StaThread(const StaThread&) = delete;
  StaThread& operator=(const StaThread&) = delete;
};

// Serves the thread's queue until `done` answers true, giving the threads
// that answer it the processor between rounds. Work done on another thread
// takes its own time, which a loaded machine stretches: only a test that
// fails waits out the bound. Answers whether `done` came true.
template <class Done>
bool PumpUntil(Done&& done, std::chrono::seconds bound = std::chrono::seconds(120)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    PumpMessages();
    if (done()) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace folio::com::testing
