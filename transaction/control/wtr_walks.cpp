// The walks over the page: before a post, the input data sets give their
// bytes (or, in the older syntax, their text forms become parts of the
// request); after the answer, the outputs get their tables and the inputs
// are reset. Data sets are the objects of the page's OBJECT elements whose
// ids the binding names (ASCII case ignored); the transaction meets them
// through IDataSetBuf, IDataSet and late-bound calls.
#include <algorithm>
#include <new>
#include <tuple>

#include "common/dataset_interfaces.h"
#include "common/page_elements.h"
#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "html/mshtml.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

constexpr LCID kNeutralLocale = 1024;
// Data sets of this version on tell the transaction their column layout.
constexpr long kFirstLayoutVersion = 89;

// The text after the last "," of a data set's version, its digits read.
long VersionNumber(IDataSet* dataSet) {
  core::Bstr version;
  if (FAILED(dataSet->get_Version(&version))) return 0;
  const std::string text = core::ToNarrow(version.view(), CP_ACP);
  const size_t comma = text.rfind(',');
  const std::string digits = common::TxtDigitsA((comma == std::string::npos ? text : text.substr(comma + 1)).c_str());
  if (digits.empty() || digits.size() > 9) return 0;
  return std::stol(digits);
}

// A form field of the older syntax that sends its value: a hidden or text
// input, or a text area.
std::optional<std::u16string> FieldValue(IDispatch* element) {
  com::ComPtr<IHTMLElement> html;
  core::Bstr tag;
  if (FAILED(element->QueryInterface(IHTMLElement::iid, html.put_void())) || !html || FAILED(html->get_tagName(&tag)))
    return std::nullopt;
  core::Variant value, type;
  const bool textArea = core::WcsIEqualAscii(tag.view(), u"TEXTAREA");
  if (!textArea) {
    if (!core::WcsIEqualAscii(tag.view(), u"INPUT")) return std::nullopt;
    DISPID typeId = DISPID_UNKNOWN;
    if (FAILED(com::GetDispId(element, u"type", &typeId)) || FAILED(com::GetProperty(element, typeId, &type)))
      return std::nullopt;
    const std::u16string kind = core::VariantToText(type);
    if (!core::WcsIEqualAscii(kind, u"hidden") && !core::WcsIEqualAscii(kind, u"text")) return std::nullopt;
  }
  DISPID valueId = DISPID_UNKNOWN;
  if (FAILED(com::GetDispId(element, u"value", &valueId)) || FAILED(com::GetProperty(element, valueId, &value)))
    return std::nullopt;
  return core::VariantToText(value);
}

}  // namespace

HRESULT CPaxelWTR::CallByName(IDispatch* object, std::u16string_view name, WORD flags, VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  // A name the data set does not know gives its failure back unreported.
  if (HRESULT hr = com::GetDispId(object, name, &id); FAILED(hr)) return hr;
  DISPPARAMS none{};
  HRESULT hr = object->Invoke(id, IID_NULL, kNeutralLocale, flags, &none, result, nullptr, nullptr);
  if (FAILED(hr)) ReportDispatchError(hr);
  return hr;
}

HRESULT CPaxelWTR::ReadSyncData(IDispatch* dataSet, std::u16string_view id) {
  core::Variant leave;
  HRESULT hr = CallByName(dataSet, u"SyncData", DISPATCH_PROPERTYGET, &leave);
  // A data set that kept its current row (a bound field refused what was
  // typed and told the person why) fails the post as any failure does:
  // ErrorCode, ErrorMsg naming the data set, and OnFail.
  if (SUCCEEDED(hr) && leave.vt == VT_BOOL && leave.boolVal == VARIANT_FALSE) {
    SetError(kErrorRowKept, id);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CPaxelWTR::CallReset(IDispatch* dataSet) {
  const char16_t* method = m_statusResetType == 0 ? u"ResetStatus" : m_statusResetType == 1 ? u"Reset" : nullptr;
  if (!method) return S_OK;
  core::Variant ignored;
  return CallByName(dataSet, method, DISPATCH_METHOD, &ignored);
}

HRESULT CPaxelWTR::VisitDataSets(int direction, bool outputsOnly) {
  return m_binding.syntaxMode == 0 ? VisitPairs(direction) : VisitBindings(direction, outputsOnly);
}

HRESULT CPaxelWTR::VisitBindings(int direction, bool outputsOnly) {
  bool matched = false;
  HRESULT result = S_OK;
  // Before the post every input gives its bytes first; an output's layout
  // is taken after, so that no data set is cleared before it was gathered.
  const int passes = direction == 1 && m_sendDataHeader ? 2 : 1;
  for (int pass = 0; pass < passes && SUCCEEDED(result); ++pass) {
    common::ForEachPageElement(ClientSite(), [&](IDispatch* element, std::u16string_view id) {
      const std::string name = core::ToNarrow(id, m_codePage);
      if (name.empty()) return true;
      for (size_t i = 0; i < m_binding.entries.size(); ++i) {
        CKeyValueInfo& entry = m_binding.entries[i];
        if (!entry.clientDataSet || !core::StrIEqualAscii(*entry.clientDataSet, name)) continue;
        HRESULT hr = S_OK;
        if (direction == 1) {
          matched = true;
          const bool input = entry.direction == kInput;
          if (!input && !m_sendDataHeader) continue;
          if (passes == 2 && (pass == 0) != input) continue;
          if (m_binding.IsClientDone(kStored, name)) entry.state = kStored;  // gathered for an earlier entry
          else hr = GatherInput(element, entry);
        } else if (entry.direction == kInput) {
          if (!outputsOnly && !m_binding.IsClientDone(kDelivered, name)) hr = ResetInput(element, entry);
        } else if (!m_binding.IsClientDone(kDelivered, name)) {
          hr = LoadOutput(element, entry);
        }
        if (FAILED(hr)) {
          result = hr;
          return false;
        }
      }
      return true;
    });
  }
  if (direction == 1 && !matched) {
    SetError(kErrorKeyValue, u"Not Found DataSet!\nKeyValue=" + std::u16string(m_keyValue.view()));
    return E_FAIL;
  }
  return result;
}

HRESULT CPaxelWTR::GatherInput(IDispatch* element, CKeyValueInfo& entry) {
  // Another element of the data set's id is passed over: the data sets
  // after it are still gathered.
  com::ComPtr<IDispatch> dataSet = common::ObjectOfElement(element);
  if (!dataSet) return S_OK;
  if (FAILED(ReadSyncData(dataSet.get(), core::ToWide(entry.clientDataSet ? *entry.clientDataSet : "", m_codePage))))
    return E_FAIL;
  BinaryBuffer buffer = GetBinaryBuffer(dataSet.get(), entry);
  if (!buffer.bytes.empty()) {
    entry.StoreBytes(std::move(buffer.bytes), buffer.rows);
    if (buffer.rows != 0) m_hasChanges = true;
    return S_OK;
  }
  if (buffer.size == -1) return E_FAIL;  // reported already
  entry.StoreCopy(nullptr, buffer.size, 0);
  return S_OK;
}

CPaxelWTR::BinaryBuffer CPaxelWTR::GetBinaryBuffer(IDispatch* dataSet, const CKeyValueInfo& entry) {
  BinaryBuffer out;
  auto take = [&](IDataSetBuf* buffer) {
    LONG size = 0, rows = 0;
    LPSTR data = nullptr;
    const HRESULT hr = buffer->GetBuffer2(&size, &data, &rows);
    std::string bytes = data && size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
    CoTaskMemFree(data);
    return std::tuple{hr, std::move(bytes), rows};
  };
  try {
    com::ComPtr<IDataSet> layout;
    if (m_sendDataHeader && entry.direction == kOutput) {
      dataSet->QueryInterface(IDataSet::iid, layout.put_void());
      if (!layout || VersionNumber(layout.get()) < kFirstLayoutVersion) return out;
      layout->SetSendDataHeader(VARIANT_TRUE);
    }
    com::ComPtr<IDataSetBuf> buffer;
    if (SUCCEEDED(dataSet->QueryInterface(IDataSetBuf::iid, buffer.put_void())) && buffer) {
      auto [hr, bytes, rows] = take(buffer.get());
      // An output sends its layout without rows: cleared only when its
      // buffer would otherwise carry some.
      if (layout && SUCCEEDED(hr) && rows > 0) {
        layout->ClearData();
        std::tie(hr, bytes, rows) = take(buffer.get());
      }
      if (hr == E_OUTOFMEMORY) {
        out.size = -1;
        SetError(kErrorNoResources);
      } else if (FAILED(hr)) {
        out.size = -1;
        SetError(kErrorFormat);
      } else {
        out.bytes = std::move(bytes);
        out.size = static_cast<LONG>(out.bytes.size());
        out.rows = rows;
      }
    }
    if (layout) layout->SetSendDataHeader(VARIANT_FALSE);
  } catch (const std::bad_alloc&) {
    out = BinaryBuffer{};
    SetError(kErrorFormat);
  }
  return out;
}

HRESULT CPaxelWTR::ResetInput(IDispatch* element, CKeyValueInfo& entry) {
  com::ComPtr<IDispatch> dataSet = common::ObjectOfElement(element);
  if (!dataSet) return S_OK;
  if (HRESULT hr = CallReset(dataSet.get()); FAILED(hr)) return hr;
  entry.state = kDelivered;
  for (CKeyValueInfo& other : m_binding.entries)
    if (other.state == kNothingStored && other.clientDataSet &&
        core::StrIEqualAscii(*other.clientDataSet, entry.clientDataSet.value_or("")))
      other.state = kDelivered;
  return S_OK;
}

HRESULT CPaxelWTR::LoadOutput(IDispatch* element, CKeyValueInfo& entry) {
  com::ComPtr<IDispatch> dataSet = common::ObjectOfElement(element);
  if (!dataSet) return S_OK;
  PutBuffer(dataSet.get(), entry);
  entry.state = kDelivered;
  return S_OK;
}

void CPaxelWTR::PutBuffer(IDispatch* dataSet, const CKeyValueInfo& entry) {
  com::ComPtr<IDataSetBuf> buffer;
  if (FAILED(dataSet->QueryInterface(IDataSetBuf::iid, buffer.put_void())) || !buffer) return;
  const int form = m_reader.Form();
  // The data set copies what it needs; the bytes stay the entry's.
  LPSTR data = entry.GetSize() > 0 ? const_cast<LPSTR>(entry.GetData()) : nullptr;
  HRESULT hr = S_OK;
  if (form == kFormStream || form == kFormStreamParts) hr = buffer->SetBuffer2(entry.GetSize(), data);
  else if (form == kFormPackets) hr = buffer->SetBufferMP(entry.GetSize(), data, entry.partPosition, entry.partMode);
  // Other failures are the data set's own to report.
  if (hr == E_OUTOFMEMORY) SetError(kErrorNoResources);
}

HRESULT CPaxelWTR::VisitPairs(int direction) {
  HRESULT result = S_OK;
  const CPaxelStrArray& pairs = m_binding.pairs;
  common::ForEachPageElement(ClientSite(), [&](IDispatch* element, std::u16string_view id) {
    const std::string name = core::ToNarrow(id, m_codePage);
    if (name.empty()) return true;
    for (int i = 0; i + 1 < pairs.GetCount(); i += 2) {
      if (!core::StrIEqualAscii(pairs.GetAt(i + 1), name)) continue;
      HRESULT hr = direction == 1 ? AddServicePart(element, id, pairs.GetAt(i)) : ResetPairDataSet(element);
      if (FAILED(hr)) {
        result = hr;
        return false;
      }
      // A data set bound by several pairs is reset once.
      if (direction == 0) break;
    }
    return true;
  });
  return result;
}

HRESULT CPaxelWTR::ResetPairDataSet(IDispatch* element) {
  com::ComPtr<IDispatch> dataSet = common::ObjectOfElement(element);
  if (dataSet) CallReset(dataSet.get());
  return S_OK;
}

HRESULT CPaxelWTR::AddServicePart(IDispatch* element, std::u16string_view id, const std::string& service) {
  int added = 1;
  if (com::ComPtr<IDispatch> dataSet = common::ObjectOfElement(element)) {
    if (FAILED(ReadSyncData(dataSet.get(), id))) return E_FAIL;
    LONG size = 0;
    std::string text;
    com::ComPtr<IDataSetBuf> buffer;
    if (SUCCEEDED(dataSet->QueryInterface(IDataSetBuf::iid, buffer.put_void())) && buffer) {
      LPSTR data = nullptr;
      const HRESULT hr = buffer->GetBuffer(&size, &data);
      if (SUCCEEDED(hr) && data && size > 0) text.assign(data, static_cast<size_t>(size));
      CoTaskMemFree(data);
      if (FAILED(hr)) {
        SetError(hr == E_OUTOFMEMORY ? kErrorNoResources : kErrorFormat);
        return E_FAIL;
      }
    }
    // A header without rows sends an empty part.
    const bool rows = m_sendNullData != VARIANT_FALSE || std::count(text.begin(), text.end(), '\n') >= 2;
    if (rows) m_hasChanges = true;
    added = m_post.AddPart(service, rows ? std::string_view(text) : std::string_view(), StandardCD());
  } else if (auto value = FieldValue(element); value && !value->empty()) {
    added = m_post.AddPart(service, core::ToNarrow(*value, m_codePage), StandardCD());
  }
  if (!added) {
    SetError(kErrorNoResources);
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace folio::transaction
