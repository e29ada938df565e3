#include "office/held_book.h"

#include <memory>
#include <string>

#include "com/activation.h"
#include "com/dispatch.h"
#include "com/persist.h"
#include "core/char_case.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "net/running_objects.h"
#include "shell/files.h"

namespace folio::office {

namespace {

// A path folded to lower case as the thread's ANSI functions fold it.
std::u16string Folded(std::u16string_view path) {
  std::string ansi = core::ToNarrow(path, CP_THREAD_ACP);
  CharLowerBuffA(ansi.data(), static_cast<DWORD>(ansi.size()));
  return core::ToWide(ansi, CP_THREAD_ACP);
}

using Step = HeldBookFailure::Step;

class Search {
 public:
  explicit Search(HeldBookFailure* failure) : m_failure(failure) {}

  HRESULT Fail(HRESULT hr, Step step, const char16_t* member = nullptr) {
    if (m_failure) *m_failure = {step, member, member ? m_book : 0};
    return hr;
  }

  // A property of `object` read by name (with its index when given) into
  // *result, which must then be of type `type`.
  HRESULT Get(IDispatch* object, const char16_t* member, VARTYPE type, VARIANT* result,
              com::DispArgs* index = nullptr) {
    DISPID id = 0;
    if (HRESULT hr = com::GetDispId(object, member, &id); FAILED(hr)) return Fail(hr, Step::kLookup, member);
    if (HRESULT hr = com::GetProperty(object, id, result, index); FAILED(hr)) return Fail(hr, Step::kCall, member);
    if (result->vt != type || (type == VT_DISPATCH && !result->pdispVal)) {
      VariantClear(result);
      return Fail(E_FAIL, Step::kResult, member);
    }
    return S_OK;
  }

  // The book of the program's `workbooks` named `wanted` and not
  // read-only: S_OK with it, S_FALSE when the program has none such.
  HRESULT FindIn(IDispatch* workbooks, const std::u16string& wanted, com::ComPtr<IDispatch>* book) {
    m_book = 0;
    core::Variant count;
    if (HRESULT hr = Get(workbooks, u"Count", VT_I4, &count); FAILED(hr)) return hr;
    for (m_book = 1; m_book <= count.lVal; ++m_book) {
      com::DispArgs position{core::Variant(static_cast<int>(m_book))};
      core::Variant item, fullName, readOnly;
      if (HRESULT hr = Get(workbooks, u"Item", VT_DISPATCH, &item, &position); FAILED(hr)) return hr;
      if (HRESULT hr = Get(item.pdispVal, u"FullName", VT_BSTR, &fullName); FAILED(hr)) return hr;
      if (HRESULT hr = Get(item.pdispVal, u"ReadOnly", VT_BOOL, &readOnly); FAILED(hr)) return hr;
      if (readOnly.boolVal == VARIANT_FALSE && Folded(core::BstrView(fullName.bstrVal)) == wanted) {
        *book = item.pdispVal;
        return S_OK;
      }
    }
    m_book = 0;
    return S_FALSE;
  }

 private:
  HeldBookFailure* m_failure;
  LONG m_book = 0;  // the position of the book being read, from 1
};

}  // namespace

HRESULT FindHeldBook(std::u16string_view path, HeldBook* found, HeldBookFailure* failure) {
  Search search(failure);
  const std::u16string wanted = Folded(path);
  CLSID bookClass{};
  if (HRESULT hr = CLSIDFromProgID(u"Excel.Sheet.8", &bookClass); FAILED(hr))
    return search.Fail(hr, Step::kBookClass);
  com::ComPtr<IRunningObjectTable> table;
  com::ComPtr<IEnumMoniker> running;
  HRESULT hr = GetRunningObjectTable(0, table.put());
  if (SUCCEEDED(hr)) hr = table->EnumRunning(running.put());
  if (FAILED(hr)) return search.Fail(hr, Step::kRunningTable);
  for (com::ComPtr<IMoniker> name; running->Next(1, name.put(), nullptr) == S_OK;) {
    com::ComPtr<IUnknown> object;
    if (FAILED(table->GetObject(name.get(), object.put())) || !object) continue;
    CLSID clsid{};
    com::ComPtr<IPersist> persist;
    if (SUCCEEDED(object->QueryInterface(IPersist::iid, persist.put_void()))) persist->GetClassID(&clsid);
    if (clsid != bookClass) continue;
    com::ComPtr<IDispatch> book;
    if (FAILED(hr = object->QueryInterface(IDispatch::iid, book.put_void())))
      return search.Fail(hr, Step::kBookInterface);
    // The program that has the book, and its books.
    core::Variant parent;
    if (FAILED(hr = search.Get(book.get(), u"Parent", VT_DISPATCH, &parent)))
      return search.Fail(hr, Step::kProgram);
    com::ComPtr<IDispatch> application(parent.pdispVal);
    core::Variant workbooks;
    if (FAILED(hr = search.Get(application.get(), u"Workbooks", VT_DISPATCH, &workbooks))) return hr;
    com::ComPtr<IDispatch> match;
    if ((hr = search.FindIn(workbooks.pdispVal, wanted, std::addressof(match))) != S_FALSE) {
      if (FAILED(hr)) return hr;
      found->application = std::move(application);
      found->workbooks = workbooks.pdispVal;
      found->workbook = std::move(match);
      return S_OK;
    }
  }
  return S_FALSE;
}

bool FileHeldByWriter(std::u16string_view path) {
  // Opened for writing without sharing only to learn that.
  HANDLE probe = CreateFileW(std::u16string(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace folio::office
