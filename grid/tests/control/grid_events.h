// What the page's script hears from a grid, and what it answers: the shared
// event recorder over _IGridEvents.
#pragma once

#include <string>

#include "grid_fixture.h"
#include "test_page.h"

namespace folio::grid::testing {

using com::testing::EventLog;
using ScriptSink = com::testing::EventRecorder;

inline ComPtr<ScriptSink> MakeScriptSink(std::string name, EventLog* log) {
  return com::Make<ScriptSink>(GridEventsTable(), DIID__IGridEvents, std::move(name), log);
}

// Connects a script sink to a grid's events for the life of the object.
struct Connected : com::testing::ConnectedRecorder {
  Connected(CPaxelWGrid* grid, std::string name, EventLog* log)
      : ConnectedRecorder(grid, GridEventsTable(), DIID__IGridEvents, std::move(name), log) {}
};

}  // namespace folio::grid::testing
