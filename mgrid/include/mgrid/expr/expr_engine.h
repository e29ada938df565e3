// The multi-row grid's expression language: layout attributes that begin
// with "@" are compiled once into a flat list of steps over value slots and
// run for every painted cell.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/text_array.h"
#include "core/types.h"
#include "core/variant.h"

namespace folio::mgrid {

// What an expression reads of its host (the grid).
class XExprParent {
 public:
  virtual ~XExprParent() = default;
  // 1-based column index of the data set; 0 for no such column; -1 without
  // a data set.
  virtual long FindColumn(LPCWSTR name) = 0;
  // Row -1 is the host's evaluation row.
  virtual HRESULT GetColumnValue(long row, long column, VARIANT* value) = 0;
  virtual HRESULT GetSystemVariable(long index, VARIANT* value) = 0;
  virtual HRESULT GetGroupValue(long kind, LPCWSTR columnName, long level, VARIANT* value) = 0;
};

// The context handed to every step.
class XExprWorker {
 public:
  explicit XExprWorker(XExprParent* host = nullptr) : m_host(host) {}
  virtual ~XExprWorker() = default;
  XExprParent* GetHost() const { return m_host; }
  void SetHost(XExprParent* host) { m_host = host; }

 private:
  XExprParent* m_host;
};

enum XExprError {
  kExprSyntax = 0,
  kExprMissingChar = 1,
  kExprDateMismatch = 2,
  kExprTypeMismatch = 3,
  kExprArgumentType = 4,
  kExprUnknownVariable = 5,
  kExprUnknownFunction = 6,
  kExprTooFewArguments = 7,
  kExprTooManyArguments = 8,
  kExprInvalidArguments = 9,
  kExprSqrtNegative = 10,
  kExprLogNegative = 11,
  kExprLog10Negative = 12,
  kExprDateText = 13,
  kExprDivideByZero = 14,
  kExprPowerDomain = 15,
  kExprMissingOperand = 16,
  kExprMissingParenthesis = 17,
  kExprMissingExpression = 18,
  kExprMissingOperator = 19,
  kExprNoEqualArgument = 20,
};

// The errors of one compilation (in the order found) or the one error of a
// failed run.
class XExprParserException {
 public:
  struct Entry {
    int number;
    std::u16string text;  // formatted message, ending in "\n"
  };
  explicit XExprParserException(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
  virtual ~XExprParserException() = default;

  // Copies the current entry's text (at most size - 1 characters) and a
  // terminating zero; FALSE when there is no entry.
  virtual BOOL GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext = nullptr);

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  void SetCurrent(int index) { m_current = index; }
  int GetCurrent() const { return m_current; }
  const Entry& GetEntry(int index) const { return m_entries[index]; }

 private:
  std::vector<Entry> m_entries;
  int m_current = 0;
};

// Formats message `number` with its values: "%s" takes `text`, "%c" its first
// character, "%d" takes `value`.
std::u16string ExprErrorText(int number, std::u16string_view text = {}, int value = 0);
// Throws a run-time error at once.
[[noreturn]] void ThrowExprError(int number, std::u16string_view text = {}, int value = 0);

class XExprModule;
using XExprFunction = void (*)(XExprWorker* worker, VARIANT** args, int count, VARIANT* result);

// One entry of the function table.
struct XExprFunctionInfo {
  struct Argument {
    VARTYPE kind;  // VT_R8, VT_BSTR, VT_DATE, VT_BOOL or kExprAny
    const char16_t* defaultText;
  };
  const char16_t* name;
  XExprFunction function;
  VARTYPE result;
  USHORT minArgs;
  USHORT maxArgs;  // 0xFFFF: no maximum
  Argument args[6];
};

inline constexpr VARTYPE kExprAny = 13;
inline constexpr USHORT kExprNoMaximum = 0xFFFF;
inline constexpr int kExprFunctionCount = 93;
inline constexpr int kExprSystemVariableCount = 10;

const XExprFunctionInfo* ExprFunctionTable();
const char16_t* const* ExprSystemVariables();

// One compiled expression.
class XExprModule {
 public:
  XExprModule() = default;
  ~XExprModule();
  XExprModule(const XExprModule&) = delete;
  XExprModule& operator=(const XExprModule&) = delete;

  void Init(XExprWorker* worker);
  // Runs every step and answers the result slot (owned by the module, valid
  // until the next run). Throws XExprParserException on a run-time error.
  VARIANT* Run();

  int GetStepCount() const { return static_cast<int>(m_steps.size()); }
  int GetFunctionStepCount() const { return m_functionSteps; }
  int GetOperatorStepCount() const { return m_operatorSteps; }
  // The compiled chains as text, parenthesised as they run: "A + (B * C)".
  // Column n is shown as names[n - 1] when given.
  std::u16string Dump(const common::CTextArray* names = nullptr) const;

 private:
  friend class XExprParser;
  friend class ExprEmitter;
  struct Step {
    int op;  // operator code, or -1 for a function step
    const XExprFunctionInfo* function;
    bool runtimeTyped;
    std::vector<int> operands;  // slot indexes
    int result;
  };
  void Clear();
  void NewConstantZero();
  void RunOperator(const Step& step);

  XExprWorker* m_worker = nullptr;
  std::vector<VARIANT> m_slots;
  std::vector<Step> m_steps;
  std::vector<VARIANT*> m_argBuffer;
  int m_functionSteps = 0;
  int m_operatorSteps = 0;
  int m_result = 0;
#ifndef NDEBUG
  std::thread::id m_owner;
#endif
};

// Reads and compiles expression texts for one host.
class XExprParser {
 public:
  explicit XExprParser(XExprParent* host = nullptr) : m_host(host) {}
  void SetHost(XExprParent* host) { m_host = host; }
  // The host's column names (filled by the host).
  common::CTextArray& GetColumnNames() { return m_columns; }

  // Compiles `text` into `module` (already given its worker); throws one
  // XExprParserException with every error found, in text order.
  void Compile(LPCWSTR text, XExprModule* module);

  struct Node;

 private:
  XExprParent* m_host;
  common::CTextArray m_columns;
};

// Runs a module and copies its result; a run-time error (or no module)
// answers false and VT_EMPTY. Every evaluation site of the grid goes through
// here, so that no error of a layout's expression leaves a paint or a COM
// call as an exception.
bool EvaluateExpression(XExprModule* module, VARIANT* result);

}  // namespace folio::mgrid
