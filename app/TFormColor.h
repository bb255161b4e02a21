// TFormColor: the small always-on-top colour window. It edits the current
// foreground colour with the picker's hue strip and saturation/value square,
// shows the foreground and background colours in a swatch that swaps them
// when clicked, the foreground's R, G and B, its ink density when it is a
// grey, and its "#RRGGBB" text, which a pop-up menu copies to the clipboard.
// The colours live in the main window's drawing controls. Created once,
// owned by the main window. User-interface thread only.
#pragma once

#include "app/CColorPalette.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TImage.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPopupMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace tesk {

class CConfigFile;
class TMainForm;

// The label texts of a foreground colour (engine text, plain ASCII here).
struct TColorLabels {
  std::string r, g, b;
  std::string density;  // "[ d % ]" for a grey, else empty
  std::string rgb;      // "#RRGGBB"
};
TColorLabels MakeColorLabels(std::uint32_t color);
// What the copy puts on the clipboard: six upper-case hexadecimal digits,
// red first, without the "#".
std::string ColorCopyText(std::uint32_t color);

// What the colour window asks of the windows that follow the colour.
struct TColorWindowSeams {
  // The palette window selects the first entry of the foreground colour.
  std::function<void()> selectPaletteEntry;
};

class TFormColor : public TForm {
public:
  explicit TFormColor(TMainForm& mainForm);
  ~TFormColor() override;

  // Directly left of the navigator window, shown.
  void ResetPosition();
  // "Left", "Top" and "Visible" of section "ColorWindow".
  void SavePosition(CConfigFile& config) const;
  // The foreground colour changed elsewhere: the picker finds it, the
  // window and the windows that show the colour follow.
  void SyncForeColor();
  // The window painted from the picker and the colours, labels rewritten.
  void PaintWindow();
  void UpdateLabels();
  void ShowFromTab(bool show);

  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(bool buttonHeld, int x, int y);
  void FormMouseUp(TMouseButton button, int x, int y);
  void FormMouseWheel(bool down);
  void FormClose();
  void CopyItemClick();

  TPaintBox PaintBoxC{this};
  TPaintBox PaintBox{this};
  TImage ImageHue{this};
  TImage ImageHuePos{this};
  TLabel LabelR{this};
  TLabel LabelG{this};
  TLabel LabelB{this};
  TLabel LabelDensity{this};
  TLabel LabelRGB{this};
  TPopupMenu PopupMenu;
  TMenuItem CopyItem;

  TColorWindowSeams Seams;
  CColorPalette Palette;
  CImageView BackBuffer{206, 136};
  bool WindowShown = false;

private:
  void FormCreate();
  // Back buffer pixels of the swatch at its place.
  void PaintSwatch(std::uint32_t panel);

  TMainForm& mainForm_;
  std::unique_ptr<QObject> wheel_;
  int lastPressX_ = 0;
  int lastPressY_ = 0;
  TMouseButton lastPressButton_ = TMouseButton::mbLeft;
  bool painted_ = false;  // the back buffer is in the window's backing image
};

// The main window's colour window: created in the start-up order, its
// settings written at shut-down, its refresh effects and seams filled.
void InstallColorWindow(TMainForm& mainForm);

}  // namespace tesk
