// The shared ruling box.
#include "panels/RulingBox.h"

#include "app/DialogLayout.h"
#include "panels/LayerCommands.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"

namespace tesk {

// Offers preset rulings and later checks the text with the same parser the dialogs read it by. A
// true result from RefuseRuling means the caller must leave its dialog open.
void MakeRulingBox(TComboBox& box, const std::string& text) {
  box.SetStyle(TComboBoxStyle::csDropDown);
  for (const char* lines : {"80", "70", "60", "50", "40", "30", "20", "10"}) box.Items().Add(lines);
  box.SetText(text);
}

bool RefuseRuling(TForm& dialog, TComboBox& box) {
  if (ParseHalftoneLine(box.GetText())) return false;
  Warn(dialog, HalftoneLineMessage(box.GetText()));
  box.SetFocus();
  return true;
}

}  // namespace tesk
