#include "com_errors.h"

#include <cstdio>

#include "core/wtext.h"

namespace folio::script::detail {

namespace {

struct KnownCode {
  HRESULT hr;
  const char16_t* text;
};

constexpr KnownCode kKnownCodes[] = {
    {E_FAIL, u"Unspecified error"},
    {E_NOTIMPL, u"Not implemented"},
    {E_OUTOFMEMORY, u"Out of memory"},
    {E_INVALIDARG, u"Invalid procedure call or argument"},
    {E_NOINTERFACE, u"No such interface supported"},
    {E_POINTER, u"Invalid pointer"},
    {E_UNEXPECTED, u"Catastrophic failure"},
    {E_ACCESSDENIED, u"Permission denied"},
    {E_ABORT, u"Operation aborted"},
    {DISP_E_MEMBERNOTFOUND, u"Member not found"},
    {DISP_E_UNKNOWNNAME, u"Unknown name"},
    {DISP_E_TYPEMISMATCH, u"Type mismatch"},
    {DISP_E_BADPARAMCOUNT, u"Wrong number of arguments or invalid property assignment"},
    {DISP_E_PARAMNOTOPTIONAL, u"Argument not optional"},
    {DISP_E_PARAMNOTFOUND, u"Parameter not found"},
    {DISP_E_OVERFLOW, u"Overflow"},
    {DISP_E_NONAMEDARGS, u"Object doesn't support named arguments"},
    {DISP_E_BADVARTYPE, u"Variable uses an Automation type not supported"},
    {DISP_E_BADINDEX, u"Subscript out of range"},
    {DISP_E_DIVBYZERO, u"Division by zero"},
    {DISP_E_EXCEPTION, u"Exception occurred"},
    {RPC_E_WRONG_THREAD, u"The object was called from another thread"},
    {RPC_E_DISCONNECTED, u"The object has disconnected from its clients"},
    {CO_E_OBJNOTCONNECTED, u"Object is not connected to server"},
    {SCRIPT_E_REPORTED, u"A script called from this one failed"},
};

std::u16string Hex(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return folio::core::Widen(buffer);
}

}  // namespace

std::u16string HResultText(HRESULT hr) {
  for (const KnownCode& known : kKnownCodes)
    if (known.hr == hr) return std::u16string(known.text) + u" (" + Hex(hr) + u")";
  return u"Automation error " + Hex(hr);
}

}  // namespace folio::script::detail
