// A data set for the walks of a post that writes down every call the
// transaction makes on it: the late-bound "SyncData", "ResetStatus" and
// "Reset", the buffer interface's gets and loads, and the layout calls of
// IDataSet; it answers with the buffer, rows and version the test gives.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "com/object.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/taskmem.h"
#include "fake_dataset_base.h"

namespace folio::transaction::testing {

class RecordingDataSet final : public com::Object<common::testing::FakeDataSetBase, IDataSetBuf> {
 public:
  explicit RecordingDataSet(std::string name) : name(std::move(name)) {}

  // What it answers.
  std::string buffer;  // GetBuffer2's bytes (without rows once cleared)
  LONG rows = 0;
  std::u16string version = u"2,5,0,90";
  bool leaveRow = true;  // SyncData
  std::string text;      // GetBuffer's send text

  std::vector<std::string> calls;

  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const std::u16string_view name(names[0]);
    for (size_t i = 0; i < kNames.size(); ++i)
      if (name == kNames[i]) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > kNames.size()) return DISP_E_MEMBERNOTFOUND;
    const std::u16string_view name = kNames[static_cast<size_t>(id) - 1];
    calls.push_back(std::string(name.begin(), name.end()));
    if (name == u"SyncData" && result) {
      result->vt = VT_BOOL;
      result->boolVal = leaveRow ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  }
  HRESULT get_Version(BSTR* pVal) override {
    *pVal = core::Bstr(version).Detach();
    return S_OK;
  }
  HRESULT SetSendDataHeader(VARIANT_BOOL send) override {
    calls.push_back(send ? "SetSendDataHeader(TRUE)" : "SetSendDataHeader(FALSE)");
    return S_OK;
  }
  HRESULT ClearData() override {
    calls.push_back("ClearData");
    rows = 0;
    return S_OK;
  }

  // IDataSetBuf
  HRESULT GetBuffer(LONG* size, LPSTR* data) override {
    calls.push_back("GetBuffer");
    return Give(text, size, data);
  }
  HRESULT GetBuffer2(LONG* size, LPSTR* data, LONG* count) override {
    calls.push_back("GetBuffer2");
    *count = rows;
    return Give(buffer + std::string(static_cast<size_t>(rows), 'r'), size, data);
  }
  HRESULT SetBuffer2(LONG size, LPSTR data) override {
    calls.push_back("SetBuffer2 " + std::string(data ? data : "", static_cast<size_t>(size > 0 ? size : 0)));
    return S_OK;
  }
  HRESULT SetBufferMP(LONG size, LPSTR data, int nCFlag, int nPType) override {
    calls.push_back("SetBufferMP " + std::to_string(nCFlag) + "," + std::to_string(nPType) + " " +
                    std::string(data ? data : "", static_cast<size_t>(size > 0 ? size : 0)));
    return S_OK;
  }

  std::string name;

 private:
  static constexpr std::array<std::u16string_view, 5> kNames = {u"SyncData", u"ResetStatus", u"Reset", u"ErrorRow",
                                                                 u"RowPosition"};
  static HRESULT Give(const std::string& bytes, LONG* size, LPSTR* data) {
    *size = static_cast<LONG>(bytes.size());
    *data = nullptr;
    if (bytes.empty()) return S_OK;
    *data = static_cast<LPSTR>(CoTaskMemAlloc(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), *data);
    return S_OK;
  }
};

}  // namespace folio::transaction::testing
