// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) read into one form.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/types.h"

namespace folio::win::detail {

// A name or an ordinal, as templates give classes, menus and texts.
struct NameOrId {
  std::u16string name;
  WORD id = 0;
  bool isId = false;
  bool empty() const { return !isId && name.empty(); }
};

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrId cls;
  NameOrId title;
  std::vector<BYTE> extra;
};

struct DialogTemplate {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD helpId = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu;
  NameOrId cls;
  std::u16string title;
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 400;
  bool italic = false;
  BYTE charset = 1;
  std::u16string face;
  std::vector<DialogItem> items;
};

// Checks every size and offset against the bytes given; nullopt for a
// template that does not hold together.
std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, size_t size);

// The class of a predefined control ordinal (0x80 Button ... 0x85 ComboBox).
const char16_t* PredefinedClass(WORD atom);

}  // namespace folio::win::detail
