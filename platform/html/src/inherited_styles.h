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
#include <deque>

namespace folio::html {

template <class Base>
class InheritedStyles : public Base {
 public:
  using Base::Base;

  const litehtml::tchar_t* get_style_property(const litehtml::tchar_t* name, bool inherited,
                                              const litehtml::tchar_t* def) const override {
    if (!inherited || !name) return Base::get_style_property(name, inherited, def);
    const Found* found = Find(name);
    if (!found) {
      const litehtml::tchar_t* value = Base::get_style_property(name, true, nullptr);
      found = &m_inherited.emplace_back(
          Found{name, name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    return found->value ? found->value->c_str() : def;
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
  // A property's value as found here or above, none where no element sets
  // it. (The values are kept as text of their own: the style they were
  // found in may be worked out again.)
  struct Found {
    const litehtml::tchar_t* asked;  // the text of the name last asked by
    std::string name;
    std::optional<std::string> value;
  };

  // The engine asks by names of its own, the same text each time: they are
  // found by where that text is first, and by what it says where it is not.
  const Found* Find(const litehtml::tchar_t* name) const {
    for (const Found& found : m_inherited)
      if (found.asked == name && found.name == name) return &found;
    for (Found& found : m_inherited)
      if (found.name == name) {
        found.asked = name;
        return &found;
      }
    return nullptr;
  }

  // The two dozen or so properties the engine reads of an element; kept
  // where they are as more come (the engine holds the values it was given).
  mutable std::deque<Found> m_inherited;
};

}  // namespace folio::html
