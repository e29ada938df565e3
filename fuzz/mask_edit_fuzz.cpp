// The mask edit's engine under arbitrary input: the first byte picks the
// page code page (949 or 1252) and the settings, the mask follows up to a
// zero byte, then each byte is an operation (typing, deleting, selecting,
// pasting, assigning Text, switching modes). The value and the display never
// outgrow their buffers.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/codepage.h"
#include "maskedit/mask_engine.h"
#include "win/responder.h"

using folio::maskedit::MaskEngine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    folio::win::SetResponder(std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {}));
    return true;
  }();
  (void)quiet;
  if (size < 2) return 0;
  const std::uint8_t settings = data[0];
  const UINT codePage = settings & 1 ? 949 : 1252;
  MaskEngine engine(codePage);
  engine.hasWindow = settings & 2;
  engine.focused = settings & 4;
  engine.showLiteral = !(settings & 8);
  engine.usePartMask = settings & 16;
  engine.overWriteMode = settings & 32;
  engine.overWrite = settings & 64;
  engine.upperFlag = data[1] % 3;
  engine.maxDecimalPlace = static_cast<int>(data[1] >> 2) % 5 - 1;
  engine.dateModify = data[1] & 0x80;

  std::size_t at = 2;
  std::string mask;
  while (at < size && data[at]) mask += static_cast<char>(data[at++]);
  ++at;
  if (!mask.empty() || !(settings & 128)) {
    std::u16string wide = folio::core::ToWide(mask, codePage);
    engine.SetFormat(wide.c_str());
  }

  auto text = [&](std::size_t count) {
    std::string bytes;
    while (at < size && bytes.size() < count && data[at]) bytes += static_cast<char>(data[at++]);
    return bytes;
  };
  while (at < size) {
    const std::uint8_t op = data[at++];
    const int arg = at < size ? data[at] : 0;
    switch (op % 16) {
      case 0: case 1: case 2: case 3: case 4:
        if (at < size) engine.EnterChar(static_cast<char>(data[at++]));
        break;
      case 5:
        engine.KeyBackspace();
        engine.CollapseSelection();
        break;
      case 6:
        engine.KeyDelete();
        break;
      case 7:
        ++at;
        engine.selStart = arg % 40 - 4;
        engine.selEnd = engine.selStart + (op >> 4) - 2;
        engine.dispCaret = engine.selStart;
        engine.dataCaret = engine.DataIndexOf(engine.selStart);
        break;
      case 8: {
        std::string bytes = text(64);
        engine.Paste(bytes);
        break;
      }
      case 9: {
        std::u16string wide = folio::core::ToWide(text(2000), codePage);
        engine.SetText(wide.c_str());
        break;
      }
      case 10: {
        std::u16string wide = folio::core::ToWide(text(12), codePage);
        engine.SetNumericRange(wide.c_str());
        break;
      }
      case 11:
        engine.SetNumeric(op & 16);
        break;
      case 12:
        engine.SetGeneralEdit(op & 16);
        break;
      case 13:
        engine.GetText();
        engine.RestoreUndo();
        if (op & 16) engine.RecheckOnLeave();
        break;
      case 14: {
        std::string bytes = text(16);
        engine.PutSelText(arg - 8, (op >> 4) - 3, bytes);
        break;
      }
      default:
        engine.FixTrailingPoint();
        engine.SaveUndo();
        if (op & 16) {
          std::u16string wide = folio::core::ToWide(text(40), codePage);
          engine.SetInputFormat(wide.c_str());
        }
        break;
    }
    if (engine.Value().size() > folio::maskedit::kMaxText || engine.Display().size() > folio::maskedit::kMaxText)
      std::abort();
  }
  return 0;
}
