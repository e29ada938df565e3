// A small host for expression tests: named columns over rows of values, and
// a log of the system-variable and group calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/text_functions.h"
#include "core/variant.h"
#include "mgrid/expr/expr_engine.h"

namespace folio::mgrid::testing {

class FakeHost : public XExprParent {
 public:
  std::vector<std::u16string> columns;
  std::vector<std::vector<core::Variant>> rows;  // rows[r - 1][c - 1]
  long evaluationRow = 1;
  bool hasData = true;
  std::map<long, core::Variant> systemVariables;
  std::vector<std::pair<long, std::u16string>> groupCalls;

  long FindColumn(LPCWSTR name) override {
    if (!hasData) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
      if (common::TxtCmpIW(columns[i].c_str(), name) == 0) return long(i + 1);
    return 0;
  }
  HRESULT GetColumnValue(long row, long column, VARIANT* value) override {
    if (!hasData) return E_NOTIMPL;
    if (row == -1) row = evaluationRow;
    VariantClear(value);
    if (row >= 1 && row <= long(rows.size()) && column >= 1 && column <= long(rows[row - 1].size()))
      VariantCopy(value, &rows[row - 1][column - 1]);
    return S_OK;
  }
  HRESULT GetSystemVariable(long index, VARIANT* value) override {
    auto it = systemVariables.find(index);
    if (!hasData || it == systemVariables.end()) return E_NOTIMPL;
    VariantClear(value);
    VariantCopy(value, &it->second);
    return S_OK;
  }
  HRESULT GetGroupValue(long kind, LPCWSTR columnName, long, VARIANT* value) override {
    if (!hasData) return E_NOTIMPL;
    groupCalls.push_back({kind, columnName});
    VariantClear(value);
    value->vt = VT_R8, value->dblVal = kind * 100.0;
    return S_OK;
  }
};

// A parser, a worker and the modules they compile, over one FakeHost.
class ExprFixture {
 public:
  explicit ExprFixture(std::vector<std::u16string> columns = {u"A", u"B", u"C", u"D", u"X", u"AMT", u"NAME"}) {
    host.columns = std::move(columns);
    parser.SetHost(&host);
    worker.SetHost(&host);
    for (const auto& c : host.columns) parser.GetColumnNames().Add(c.c_str());
  }
  FakeHost host;
  XExprParser parser;
  XExprWorker worker;

  // Compiles into `module`; answers the exception's entries joined ("" on success).
  std::u16string Compile(const std::u16string& text, XExprModule& module) {
    module.Init(&worker);
    try {
      parser.Compile(text.c_str(), &module);
    } catch (XExprParserException& e) {
      std::u16string all;
      for (int i = 0; i < e.GetCount(); ++i) all += e.GetEntry(i).text;
      return all;
    }
    return u"";
  }
};

}  // namespace folio::mgrid::testing

namespace folio::mgrid::testing {

inline std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? char(c) : '?';
  return out;
}
inline std::u16string Wide(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// "N:7", "S:abc", "L:T", "D:39478", "I8:13", "E" (empty); a run-time error as
// "!" and its message.
inline std::string Render(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_EMPTY: return "E";
    case VT_R8: std::snprintf(buffer, sizeof buffer, "N:%.10g", v.dblVal); return buffer;
    case VT_DATE: std::snprintf(buffer, sizeof buffer, "D:%.10g", v.date); return buffer;
    case VT_I8: return "I8:" + std::to_string(v.llVal);
    case VT_BOOL: return v.boolVal ? "L:T" : "L:F";
    case VT_BSTR: return "S:" + Narrow(core::BstrView(v.bstrVal));
    default: return "vt" + std::to_string(v.vt);
  }
}

// Compiles and runs a text: its rendered result, "!" and a run-time error's
// message, or "compile:" and the compile errors.
inline std::string Evaluate(ExprFixture& f, const std::string& text) {
  XExprModule module;
  std::u16string errors = f.Compile(Wide(text), module);
  if (!errors.empty()) return "compile:" + Narrow(errors);
  try {
    return Render(*module.Run());
  } catch (XExprParserException& e) {
    WCHAR message[200];
    e.GetErrorMessage(message, 200);
    std::string m = Narrow(message);
    if (!m.empty() && m.back() == '\n') m.pop_back();
    return "!" + m;
  }
}

}  // namespace folio::mgrid::testing
