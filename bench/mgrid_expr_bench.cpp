// Grid expressions over a million rows of a fake data set, beside Lua 5.4
// running the same expressions as compiled chunks whose values are handed
// in by a C function. Each iteration evaluates every row once.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "core/variant.h"
#include "mgrid/expr/expr_engine.h"

namespace {

using namespace folio;

constexpr int kRows = 1000000;

// Columns AMT, NAME, QTY of kRows rows.
struct Table {
  std::vector<double> amt, qty;
  std::vector<std::u16string> name;
  std::vector<std::string> name8;
  Table() {
    static const char* const kNames[] = {"apple", "pear", "fig", "kiwi", "banana", "cherry"};
    for (int i = 0; i < kRows; ++i) {
      amt.push_back((i * 37) % 250 + 0.5);
      qty.push_back(i % 1000);
      name8.push_back(kNames[i % 6]);
      name.push_back(std::u16string(name8.back().begin(), name8.back().end()));
    }
  }
};

const Table& Data() {
  static Table table;
  return table;
}

class TableHost : public mgrid::XExprParent {
 public:
  long row = 0;
  long FindColumn(LPCWSTR name) override {
    std::u16string_view n(name);
    return n == u"AMT" ? 1 : n == u"NAME" ? 2 : n == u"QTY" ? 3 : 0;
  }
  HRESULT GetColumnValue(long r, long column, VARIANT* value) override {
    if (r == -1) r = row;
    const Table& t = Data();
    VariantClear(value);
    if (column == 2) {
      const std::u16string& s = t.name[r];
      value->vt = VT_BSTR, value->bstrVal = SysAllocStringLen(s.data(), UINT(s.size()));
    } else {
      value->vt = VT_R8, value->dblVal = column == 1 ? t.amt[r] : t.qty[r];
    }
    return S_OK;
  }
  HRESULT GetSystemVariable(long, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetGroupValue(long, LPCWSTR, long, VARIANT*) override { return E_NOTIMPL; }
};

void RunGrid(benchmark::State& state, const char16_t* text) {
  Data();
  TableHost host;
  mgrid::XExprParser parser(&host);
  for (const char16_t* c : {u"AMT", u"NAME", u"QTY"}) parser.GetColumnNames().Add(c);
  mgrid::XExprWorker worker(&host);
  mgrid::XExprModule module;
  module.Init(&worker);
  parser.Compile(text, &module);
  for (auto _ : state) {
    for (long r = 0; r < kRows; ++r) {
      host.row = r;
      benchmark::DoNotOptimize(module.Run());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

long g_luaRow = 0;
int LuaColumn(lua_State* L) {
  const Table& t = Data();
  switch (lua_tointeger(L, 1)) {
    case 1: lua_pushnumber(L, t.amt[g_luaRow]); break;
    case 2: lua_pushlstring(L, t.name8[g_luaRow].data(), t.name8[g_luaRow].size()); break;
    default: lua_pushnumber(L, t.qty[g_luaRow]); break;
  }
  return 1;
}

void RunLua(benchmark::State& state, const char* chunk) {
  Data();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "col", LuaColumn);
  if (luaL_loadstring(L, chunk) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  for (auto _ : state) {
    for (long r = 0; r < kRows; ++r) {
      g_luaRow = r;
      lua_pushvalue(L, -1);
      lua_call(L, 0, 1);
      lua_pop(L, 1);
    }
  }
  lua_close(L);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// IIF evaluates both sides, and so does the Lua chunk.
void GridChoice(benchmark::State& state) { RunGrid(state, u"IIF(AMT > 100, AMT * 1.1, AMT)"); }
void LuaChoice(benchmark::State& state) {
  RunLua(state, "local a = col(1) local b = col(1) * 1.1 local c = col(1) if a > 100 then return b else return c end");
}
void GridText(benchmark::State& state) { RunGrid(state, u"LEFT(NAME, 3) + STR(QTY)"); }
void LuaText(benchmark::State& state) {
  RunLua(state, "return string.sub(col(2), 1, 3) .. string.format('%10.0f', col(3))");
}

BENCHMARK(GridChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(GridText)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaText)->Unit(benchmark::kMillisecond);

}  // namespace
