// An element's inherited style properties kept once found. The engine
// finds a property an element does not set itself by asking its parent,
// and so on up to the page's root: every element reads some twenty of
// them (its font, colour, white space, ...), so that an element nested N
// deep cost N lookups each. An element made here keeps what it found, so
// that the elements below it find it there: a lookup costs what it costs
// at the top of the page, at any depth. What it keeps is forgotten when
// its styles are worked out again (they are from the top of the page
// down, a parent's before its children's).
#pragma once

#include "core/types.h"  // before litehtml's includes, for the platform's TRUE and FALSE

#include <litehtml.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace folio::html {

template <class Base>
class InheritedStyles : public Base {
 public:
  using Base::Base;

  const litehtml::tchar_t* get_style_property(const litehtml::tchar_t* name, bool inherited,
                                              const litehtml::tchar_t* def) const override {
    if (!inherited || !name) return Base::get_style_property(name, inherited, def);
    auto [found, added] = m_inherited.try_emplace(name);
    if (added)
      if (const litehtml::tchar_t* value = Base::get_style_property(name, true, nullptr)) found->second = value;
    return found->second ? found->second->c_str() : def;
  }

  void parse_styles(bool isReparse) override {
    m_inherited.clear();
    Base::parse_styles(isReparse);
  }

  void refresh_styles() override {
    m_inherited.clear();
    Base::refresh_styles();
  }

 private:
  // By the property's name: its value as found here or above, none where
  // no element sets it. (The values are kept as text of their own: the
  // style they were found in may be worked out again.)
  mutable std::unordered_map<std::string, std::optional<std::string>> m_inherited;
};

}  // namespace folio::html
