// CTranslateBuffer: what the MIME filter, the line-sync object and the tools
// hold to translate one screen document after another. It owns the engine
// of the current document, collects the translated page as bytes in the
// page's encoding, and hands those bytes out again in pieces of any size.
//
// The page's encoding: on a Unicode page (the table's UNICODE_PAGE is 1),
// UTF-8 with EF BB BF for a document in UTF-8 or without a mark, UTF-16
// little-endian with FF FE for a UTF-16 document; otherwise the system's
// ANSI code page without a mark.
#pragma once

#include <memory>
#include <string>

#include "core/hresult.h"
#include "dochost/resource/project_manager.h"
#include "dochost/resource/resource_changer.h"
#include "dochost/store/piece_queue.h"
#include "dochost/store/text_conversion.h"
#include "dochost/translate/translate_engine.h"
#include "dochost/translate/translate_host.h"

namespace folio::dochost {

class CBaseTranslateBuffer {
 public:
  virtual ~CBaseTranslateBuffer() = default;
  virtual HRESULT Init(const CPTree* mappingTable, CPTree* pageTree, const std::u16string& url,
                       ITranslateHost* host = nullptr) = 0;
  virtual HRESULT Finish() = 0;
  virtual int HasOutput() = 0;
  virtual int ReadOutput(void* destination, int size) = 0;
  virtual int Feed(const void* bytes, int count) = 0;
};

struct TranslateState {
  std::unique_ptr<TranslateEngine> engine;
  std::u16string url;
  PieceQueue output;  // the page's bytes not read yet
  int encodingKind = ENCODING_NO_MARK;
  bool finalParsed = false;
};

class CTranslateBuffer : public CBaseTranslateBuffer, public ITranslateHost, private ITranslateProject {
 public:
  CTranslateBuffer();
  ~CTranslateBuffer() override;

  // Starts a new document (a previous one is dropped). With no host the
  // buffer itself takes the output (DefaultOutput) and downloads includes
  // (DefaultInclude). Always S_OK.
  HRESULT Init(const CPTree* mappingTable, CPTree* pageTree, const std::u16string& url,
               ITranslateHost* host = nullptr) override;
  // 1, or 0 after a parse failure (its message box shown).
  int Feed(const void* bytes, int count) override;
  // The final parse, after which the output is still there to read; 1 or 0.
  int FeedFinal();
  // Ends the document short of its end for `reason` (a line of its own),
  // told as a document that could not be read is; what was translated
  // stays to be read.
  void Refuse(const std::u16string& reason);
  // Ends the document (with the final parse when FeedFinal did not run):
  // S_OK, E_FAIL when that parse failed. The output goes with the state.
  HRESULT Finish() override;
  int HasOutput() override;
  int ReadOutput(void* destination, int size) override;

  // DefaultOutput and DefaultInclude.
  int Output(const char16_t* text, const int* line) override;
  int OutputText(std::u16string_view text) override;
  int OutputUtf8(std::string_view text) override;
  bool JoinsOutput() override { return !m_resourceChanger.Enabled(); }
  // Joined text whose bytes go in as they are becomes the page's next
  // piece as it is (the text gets the room of a piece read to its end).
  int TakeUtf8(std::string& text) override;
  int Include(const std::u16string& url, std::string& bytes) override;
  CResourceChanger* ResourceChanger() override { return &m_resourceChanger; }
  // The document's project manager (created by class id, as the page's own
  // scripts may create it), when there is one.
  ITranslateProject* Project() override { return m_project ? this : nullptr; }
  IProjectManager* ProjectManager() const { return m_project.get(); }

  const TranslateState* State() const { return m_state.get(); }
  // The current document's engine (line collection and export modes).
  TranslateEngine* Engine() { return m_state ? m_state->engine.get() : nullptr; }

 protected:
  // Tells the user why the document could not be read (the engine's error
  // text with the document's address); a box of the buffer's own by default.
  virtual void ShowParseError(const std::u16string& text);
  // Whether a document gets a project manager; a holder with no page of its
  // own to serve translates without one.
  virtual bool UsesProjectManager() const { return true; }

 private:
  bool Report(int parseResult);
  int Append(std::u16string_view piece);
  // whole: the string piece is, which may be taken as the page's bytes.
  int AppendUtf8(std::string_view piece, std::string* whole = nullptr);
  HRESULT LoadManager(const std::u16string& url) override;
  long ResourceCount() override;

  std::unique_ptr<TranslateState> m_state;
  bool m_bomWritten = false;
  bool m_unicodePage = false;
  std::string m_scratch;  // the bytes of one piece of ASCII output
  std::u16string m_wide;  // a piece of UTF-8 output for the resource changer
  CResourceChanger m_resourceChanger;
  com::ComPtr<IProjectManager> m_project;
};

}  // namespace folio::dochost
