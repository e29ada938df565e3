// What a translation asks of whoever runs it: a place for the translated
// text, a way to download included documents, and, when the holder has
// them, its project manager and resource changer. The translate buffer, the
// export tool and the broker's connections implement it; the engine never
// casts its caller to find them.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::dochost {

class CResourceChanger;

// The project manager as the translator uses it (the manager file of a
// document's mgrfile attribute, and whether resources were loaded).
class ITranslateProject {
 public:
  virtual ~ITranslateProject() = default;
  virtual HRESULT LoadManager(const std::u16string& url) = 0;
  virtual long ResourceCount() = 0;
};

class ITranslateHost {
 public:
  virtual ~ITranslateHost() = default;
  // A piece of translated text; in line collection, no text and the line
  // of a script start tag.
  virtual int Output(const char16_t* text, const int* line) = 0;
  // A piece of translated text whose length is known (its terminator
  // follows it); hosts that need no terminator take the length.
  virtual int OutputText(std::u16string_view text) { return Output(text.data(), nullptr); }
  // A piece of translated text in UTF-8, as the translator keeps it; hosts
  // that write bytes take it as it is, the others get it as OutputText.
  virtual int OutputUtf8(std::string_view text);
  // Whether OutputUtf8 may be given several pieces joined in one (the bytes
  // written are the same): the translator then hands text over in larger
  // pieces. Asked again after every parse call and every folio root.
  virtual bool JoinsOutput() { return false; }
  // Text joined for a host that JoinsOutput, handed over as OutputUtf8
  // would take it; the host may take the string itself (its bytes as they
  // are) and leave an empty one of its own in its place. text is empty
  // afterwards.
  virtual int TakeUtf8(std::string& text) {
    const int result = OutputUtf8(text);
    text.clear();
    return result;
  }
  // Downloads the document at url (resolved against the document's own
  // address) and appends its bytes; a result above 0 is success.
  virtual int Include(const std::u16string& url, std::string& bytes) = 0;
  virtual ITranslateProject* Project() { return nullptr; }
  virtual CResourceChanger* ResourceChanger() { return nullptr; }
};

}  // namespace folio::dochost
