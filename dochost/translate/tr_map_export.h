// CTrMapExport: translates a screen-document file or text into its page for
// a tool, in the encoding asked for, through a mapping table of its own
// read from the built-in table.
//
//   export->TrmExportFile(u"a.fol", u"a.html", u"utf8", missing);  // EF BB BF, then UTF-8
//   export->TrmExportSource(text, u"unicode", &bytes, &length);     // FF FE, then UTF-16LE
//
// Encodings, by name without regard to case: "utf8" UTF-8 with its mark;
// "utf16" and "unicode" UTF-16 little-endian with its mark; anything else
// the system's ANSI code page without a mark. The object reads and writes
// the files its caller names: it is a tool's object, not one for pages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "core/bstr.h"
#include "dochost/translate/translate_buffer.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_TrMapExport = folio::core::MakeGuid("D6F67F74-966C-49A2-82D7-E6DB5E392A36");

// Results: S_OK, or S_FALSE with the error text (GetErrorMsg) set.
struct ITrMapExport : IDispatch {
  FOLIO_IID("FCE6EE7F-2AF3-4F9C-9E08-B8E6FB886648");
  virtual HRESULT TrmEnvInitialize() = 0;
  // bstrParameter: a query text for the document's project manager
  // (optional: VT_ERROR when missing).
  virtual HRESULT TrmExportFile(BSTR bstrSourceFile, BSTR bstrTargetFile, BSTR bstrEncoding,
                                VARIANT bstrParameter) = 0;
  // The page's bytes as an array of bytes (VT_ARRAY | VT_UI1) and their
  // number.
  virtual HRESULT TrmExportSource(BSTR bstrSource, BSTR bstrEncoding, VARIANT* cspExport, LONG* nLength) = 0;
  virtual HRESULT GetErrorMsg(BSTR* pbstrErrorMsg) = 0;

 protected:
  ~ITrMapExport() = default;
};

const com::DispatchTable& TrMapExportTable();

class CTrMapExport final : public com::Object<com::DispatchImpl<ITrMapExport, TrMapExportTable>,
                                              com::SupportErrorInfoImpl<ITrMapExport>>,
                           private ITranslateHost {
 public:
  CTrMapExport() = default;
  ~CTrMapExport();
  static com::ClassRegistration Registration();

  HRESULT TrmEnvInitialize() override;
  HRESULT TrmExportFile(BSTR bstrSourceFile, BSTR bstrTargetFile, BSTR bstrEncoding, VARIANT bstrParameter) override;
  HRESULT TrmExportSource(BSTR bstrSource, BSTR bstrEncoding, VARIANT* cspExport, LONG* nLength) override;
  HRESULT GetErrorMsg(BSTR* pbstrErrorMsg) override;

 private:
  enum class Encoding { Ansi, Utf8, Utf16 };
  static Encoding EncodingOf(BSTR name);

  int Output(const char16_t* text, const int* line) override;
  // The translator's UTF-8 goes into the page's bytes as it is (UTF-8 page)
  // or converted once (the others); with the resource changer at work, as
  // UTF-16 through Output, which the changer reads.
  int OutputUtf8(std::string_view text) override;
  bool JoinsOutput() override { return !ChangesResources(); }
  // Whether the resource changer rewrites what is written (it reads UTF-16).
  bool ChangesResources() {
    CResourceChanger* changer = ResourceChanger();
    return changer && changer->Enabled();
  }
  // Puts the mark first when the page's encoding has one.
  void BeginPiece();
  // In a file export the page's bytes go to the file a block at a time
  // (WriteOut), the rest when the export ends (force).
  void WriteOut(bool force);
  int Include(const std::u16string& url, std::string& bytes) override;
  ITranslateProject* Project() override;
  CResourceChanger* ResourceChanger() override;

  PageTreeHolder m_table;
  bool m_fileMode = false;
  bool m_bomWritten = false;
  Encoding m_encoding = Encoding::Ansi;
  int m_target = -1;
  bool m_writeFailed = false;
  std::string m_output;  // the page's bytes (in a file export, those not written yet)
  std::u16string m_error = u"Ok";
  std::u16string m_targetName;
  CTranslateBuffer* m_buffer = nullptr;  // while a file export runs
};

}  // namespace folio::dochost
