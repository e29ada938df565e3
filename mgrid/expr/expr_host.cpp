// The grid's answers to its expressions, from the bound data set.
#include <algorithm>

#include "mgrid/expr/expr_host.h"

#include "common/text_functions.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "expr_ops.h"

namespace folio::mgrid {

namespace {

// Numbers reach the engine as VT_R8.
void ToNumber(VARIANT* value) {
  if (value->vt == VT_I4 || value->vt == VT_R4 || value->vt == VT_I8) VariantChangeType(value, value, 0, VT_R8);
}

const char16_t* StatusLetter(LONG status) {
  switch (status) {
    case 1: return u"I";
    case 2: return u"D";
    case 3: return u"U";
    case 4: return u"L";
    default: return u"N";
  }
}

}  // namespace

CMGridExprHost::CMGridExprHost() : m_parser(this), m_worker(this) {}

CMGridExprHost::~CMGridExprHost() = default;

XExprModule* CMGridExprHost::CompileExpression(LPCWSTR text) {
  auto module = std::make_unique<XExprModule>();
  module->Init(&m_worker);
  try {
    m_parser.Compile(text, module.get());
  } catch (const XExprParserException&) {
    if (m_onCompileFailure) m_onCompileFailure();
    return nullptr;
  }
  m_modules.push_back({m_group, std::move(module)});
  return m_modules.back().module.get();
}

void CMGridExprHost::LoadExpressionColumns() {
  if (!m_dataSet) return;
  common::CTextArray& names = m_parser.GetColumnNames();
  names.RemoveAll();
  LONG count = 0;
  if (FAILED(m_dataSet->get_CountColumn(&count))) return;
  for (LONG i = 1; i <= count; ++i) {
    core::Bstr id;
    if (FAILED(m_dataSet->get_ColumnID(i, &id))) continue;
    bool present = false;
    for (int k = 0; k < names.GetCount() && !present; ++k) present = common::TxtCmpIW(names.GetAt(k), id.get()) == 0;
    if (!present) names.Add(id.get());
  }
}

void CMGridExprHost::FreeExpressions() { m_modules.clear(); }

void CMGridExprHost::FreeExpressions(int group) {
  m_modules.erase(std::remove_if(m_modules.begin(), m_modules.end(), [group](const Compiled& c) { return c.group == group; }),
                  m_modules.end());
}

long CMGridExprHost::FindColumn(LPCWSTR name) {
  if (!m_dataSet) return -1;
  core::Bstr id(name);
  LONG index = 0;
  if (FAILED(m_dataSet->get_ColumnIndex(id.get(), &index))) return 0;
  return index;
}

HRESULT CMGridExprHost::GetColumnValue(long row, long column, VARIANT* value) {
  if (!m_dataSet) return E_NOTIMPL;
  if (row == -1) row = m_evaluationRow;
  core::Variant read;
  m_dataSet->get_ColumnValue(row, column, &read);
  ToNumber(&read);
  VariantClear(value);
  read.Detach(value);
  return S_OK;
}

HRESULT CMGridExprHost::GetSystemVariable(long index, VARIANT* value) {
  if (!m_dataSet || index < 0 || index > 9) return E_NOTIMPL;
  long row = m_evaluationRow;
  LONG n = 0;
  switch (index) {
    case 0: m_dataSet->get_RowLevel(row, &n); break;
    case 1: n = row; break;
    case 2: m_dataSet->get_CountRow(&n), n = n > 0 ? 1 : 0; break;
    case 3: case 7: m_dataSet->get_CountRow(&n); break;
    case 4: m_dataSet->get_NextRow(row, 1, &n); break;
    case 5: m_dataSet->get_NextRow(row, -1, &n); break;
    case 6: m_dataSet->get_RealCount(0, 0, &n); break;
    case 8: m_dataSet->get_RowStatus(row, &n); return ExprSetText(value, StatusLetter(n)), S_OK;
    default: m_dataSet->get_SysStatus(row, &n); return ExprSetText(value, StatusLetter(n)), S_OK;
  }
  ExprSetNumber(value, n);
  return S_OK;
}

HRESULT CMGridExprHost::GetGroupValue(long kind, LPCWSTR columnName, long, VARIANT* value) {
  if (!m_dataSet || kind < 1 || kind > 10) return E_NOTIMPL;
  LONG column = 0;
  core::Bstr id(columnName);
  m_dataSet->get_ColumnIndex(id.get(), &column);
  // The sub-group kinds cover the evaluation row's group at its own level.
  LONG start = 0, end = 0;
  if (kind >= 4 && kind <= 9) {
    LONG level = 0;
    m_dataSet->get_RowLevel(m_evaluationRow, &level);
    m_dataSet->get_LevelStartRow(m_evaluationRow, level, &start);
    m_dataSet->get_LevelEndRow(m_evaluationRow, level, &end);
  }
  core::Variant result;
  double average = 0;
  LONG count = 0;
  switch (kind) {
    case 1: case 4: m_dataSet->get_Avg(column, start, end, &average), result = core::Variant(average); break;
    case 2: case 6: m_dataSet->get_Max(column, start, end, &result); break;
    case 3: case 7: m_dataSet->get_Min(column, start, end, &result); break;
    case 5: result = core::Variant(double(end - start + 1)); break;
    case 8: m_dataSet->get_RealCount(start, end, &count), result = core::Variant(double(count)); break;
    default: m_dataSet->get_Sum(column, start, end, &result); break;
  }
  if (result.vt != VT_R8 && FAILED(result.ChangeType(VT_R8))) result = core::Variant(0.0);
  VariantClear(value);
  result.Detach(value);
  return S_OK;
}

}  // namespace folio::mgrid
