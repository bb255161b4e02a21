// TFormTextureName: the small modal dialog that gives the selected pattern a
// new file name. The brush window fills it with the pattern's path, runs the
// check once and shows it; the dialog edits the name without its extension
// and allows OK only for a valid name that no file in the pattern's folder
// has yet. Created with the brush window. User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"

#include <optional>
#include <string>

class QWidget;

namespace tesk {

class TFormTextureName : public TForm {
public:
  explicit TFormTextureName(QWidget* owner);

  // The pattern to rename (its path; empty: none selected): the edit gets
  // its name without the extension, the label the extension.
  void SetPattern(const std::string& path);
  // Enables OK only for a valid name not taken in the pattern's folder, and
  // shows why not.
  void ValidateName();
  // The typed name as file-system bytes; none when it has no such form.
  std::optional<std::string> NewName() const;

  TEdit EditName{this};
  TLabel LabelExt{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  std::string folder_;     // of the pattern, with its "/"; empty: none selected
  std::string extension_;  // with its dot
};

}  // namespace tesk
