// The grid's side of its expressions: the bound data set answers what a
// compiled expression reads (columns of the evaluation row, the system
// variables and the group values), and the compiled modules live here until
// the layout is rebuilt.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "mgrid/expr/expr_engine.h"

namespace folio::mgrid {

class CMGridExprHost : public XExprParent {
 public:
  CMGridExprHost();
  ~CMGridExprHost() override;

  void SetDataSet(IDataSet* dataSet) { m_dataSet = dataSet; }
  IDataSet* GetDataSet() const { return m_dataSet.get(); }
  // The data-set row whose values expressions read when they name no row.
  void SetEvaluationRow(long row) { m_evaluationRow = row; }
  long GetEvaluationRow() const { return m_evaluationRow; }
  // Called when a text fails to compile; the control raises its error 4.
  void SetCompileFailureHandler(std::function<void()> handler) { m_onCompileFailure = std::move(handler); }

  // A module for the text, kept until FreeExpressions; nothing (and the
  // failure handler called) when the text does not compile.
  XExprModule* CompileExpression(LPCWSTR text);
  // The group the modules compiled from now on belong to (0 at first): a
  // layout that is read again frees its own modules, never those that other
  // layouts still hold.
  void SetCompileGroup(int group) { m_group = group; }
  // Refills the parser's column names from the data set's column ids.
  void LoadExpressionColumns();
  // Deletes every compiled module, or those of one group.
  void FreeExpressions();
  void FreeExpressions(int group);
  int GetExpressionCount() const { return static_cast<int>(m_modules.size()); }
  XExprParser& GetParser() { return m_parser; }

  long FindColumn(LPCWSTR name) override;
  HRESULT GetColumnValue(long row, long column, VARIANT* value) override;
  HRESULT GetSystemVariable(long index, VARIANT* value) override;
  HRESULT GetGroupValue(long kind, LPCWSTR columnName, long level, VARIANT* value) override;

 private:
  com::ComPtr<IDataSet> m_dataSet;
  long m_evaluationRow = 0;
  XExprParser m_parser;
  XExprWorker m_worker;
  struct Compiled {
    int group;
    std::unique_ptr<XExprModule> module;
  };
  std::vector<Compiled> m_modules;
  int m_group = 0;
  std::function<void()> m_onCompileFailure;
};

}  // namespace folio::mgrid
