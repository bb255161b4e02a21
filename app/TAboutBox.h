// TAboutBox: the version box of Help > Version: the picture (about.bmp beside
// the program when there is one), the version, and the libraries this build
// uses with the versions they run with.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TImage.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMemo.h"
#include "platform_qt/TStatusBar.h"

#include <string>

namespace tesk {

class TAboutBox : public TForm {
public:
  explicit TAboutBox(const std::string& programFolder);

  TImage Image{this};
  TLabel Label1{this};
  TLabel Label2{this};
  TMemo Memo{this};
  TButton BitBtn{this};
  TStatusBar StatusBar{this};

private:
  void FormCreate(const std::string& programFolder);
};

// The memo's text: the thanks line, an empty line, one line per library.
std::string AboutLibrariesText();

}  // namespace tesk
