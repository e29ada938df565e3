// The parts of a request as a post adds them: the service names of the
// older syntax, the control text and the single data part of the newer,
// compressed or enciphered as the control is set.
#include <new>

#include "core/codepage.h"
#include "transaction/request_security.h"
#include "wtr.h"

namespace folio::transaction {

namespace {

// What a plug-in says as a narrow text; nothing when it fails.
std::optional<std::string> PluginText(HRESULT (IQvSecurityCrypto::*call)(BSTR*), IQvSecurityCrypto* crypto,
                                      UINT codePage, HRESULT* result) {
  BSTR text = nullptr;
  *result = (crypto->*call)(&text);
  core::Bstr owned = core::Bstr::Attach(text);
  if (FAILED(*result)) return std::nullopt;
  return core::ToNarrow(owned.view(), codePage);
}

}  // namespace

bool CPaxelWTR::AddServiceNamesPart() {
  std::string names;
  try {
    for (int i = 0; i < m_binding.pairs.GetCount(); i += 2) {
      if (i) names += ',';
      names += m_binding.pairs.GetAt(i);
    }
  } catch (const std::bad_alloc&) {
    SetError(kErrorNoResources);
    return false;
  }
  return m_post.AddPart(core::ToNarrow(m_keyName.view(), m_codePage), names, StandardCD()) != 0;
}

bool CPaxelWTR::AddControlPart() {
  ControlTextParts parts;
  parts.binding = core::ToNarrow(m_binding.workingText, m_codePage);
  parts.parameters = core::ToNarrow(m_workParameters.view(), m_codePage);
  const bool hasParameters = !parts.parameters.empty();
  if (m_pluginReady && m_crypto) {
    HRESULT result = S_OK;
    std::optional<std::string> algorithm =
        PluginText(&IQvSecurityCrypto::get_Algorithm, m_crypto.get(), m_codePage, &result);
    std::optional<std::string> key;
    if (m_makeSessionKey == VARIANT_TRUE) {
      key = PluginText(&IQvSecurityCrypto::MakeSessionKey, m_crypto.get(), m_codePage, &result);
      if (!key) {
        SetError(kErrorPluginSessionKey);
        return false;
      }
    } else {
      // A plug-in that keeps no key: neither algorithm nor key is sent.
      key = PluginText(&IQvSecurityCrypto::get_SessionKey, m_crypto.get(), m_codePage, &result);
    }
    if (key) parts.plugin = std::pair{algorithm.value_or(""), *key};
    if (m_paramEncode == VARIANT_TRUE && hasParameters) {
      auto encoded = EncodeParametersByPlugin(m_crypto.get(), parts.parameters, m_codePage);
      if (!encoded) {
        SetError(kErrorEncodeParameters);
        return false;
      }
      parts.parameters = std::move(*encoded);
    }
  } else if (m_useEncrypt == VARIANT_TRUE) {
    if (hasParameters) {
      auto formatted = FormatParameters(parts.parameters, m_codePage);
      if (!formatted) {
        SetError(kErrorEncodeParameters);
        return false;
      }
      parts.parameters = std::move(*formatted);
    }
    parts.seedKey = m_encipheredSessionKey.value_or("");
  }
  std::string text;
  try {
    text = BuildControlText(parts);
  } catch (const std::bad_alloc&) {
    SetError(kErrorNoResources);
    return false;
  }
  return m_post.AddPart("control", text, StandardCD()) != 0;
}

bool CPaxelWTR::AddDataPart() {
  std::string data;
  try {
    data = BuildDataPart(m_binding.entries, m_sendDataHeader);
  } catch (const std::bad_alloc&) {
    SetError(kErrorNoResources);
    return false;
  }
  std::string_view name = "dataset";
  std::optional<std::string> transformed;
  if (m_packetSecurity != VARIANT_FALSE) {
    name = "encryptdataset";
    transformed = EncryptByPlugin(m_pluginReady ? m_crypto.get() : nullptr, data);
  } else if (m_useEncrypt == VARIANT_TRUE) {
    name = "encryptdataset";
    transformed = EncryptSeed(m_sessionKey, data);
  } else if (m_compress != VARIANT_FALSE) {
    name = "compressdataset";
    transformed = CompressData(data);
  }
  if (name != "dataset") {
    if (!transformed) {
      SetError(kErrorEncrypt);
      return false;
    }
    data = std::move(*transformed);
  }
  return m_post.AddPart(name, data, StandardCD()) && m_post.AddClosing();
}

}  // namespace folio::transaction
