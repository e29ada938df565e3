// An XML part read as a stream of elements (libxml2's SAX2 push parser),
// the way the .xlsx reader reads every part: elements are matched by their
// local name, attributes come as views, text is gathered only where the
// reader asks for it.
//
// Office parts never carry a document type: a part that declares one is
// refused, so no entity is ever defined, expanded or fetched; nothing is
// read from the network.
#pragma once

#include <string>
#include <string_view>

#include "zip_package.h"

namespace folio::office {

class XmlStream {
 public:
  struct Attribute {
    std::string_view name;  // local name
    std::string_view value;
  };
  class Attributes {
   public:
    Attributes(const char** raw, int count) : m_raw(raw), m_count(count) {}
    // The value of the attribute of that local name; empty when absent.
    std::string_view Get(std::string_view name) const;
    bool Has(std::string_view name) const;

   private:
    const char** m_raw;
    int m_count;
  };

  virtual ~XmlStream() = default;

  // Reads the part through the handlers below; false with *error set when
  // it cannot be read, is not well-formed XML, or a handler failed.
  bool ReadPart(const ZipPackage& package, std::string_view part, std::string* error);

 protected:
  virtual void Start(std::string_view name, const Attributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  // Text arrives only while Gather() is on; it is added to the gathered
  // text, which stays until Clear().
  void Gather(bool on) { m_gathering = on; }
  void Clear() { m_text.clear(); }
  const std::string& Gathered() const { return m_text; }
  // Stops the read with a reason.
  void Fail(std::string reason);

 private:
  friend struct XmlStreamCallbacks;
  void* m_context = nullptr;
  bool m_gathering = false;
  std::string m_text;
  std::string m_failure;
};

}  // namespace folio::office
