// TFormAlign: the small always-on-top window "スナップ設定" that chooses how
// strokes follow a guide (brush snap: off, parallel, vertical/horizontal, 3D
// perspective, radial, concentric, curve) and how shapes snap (off, grid,
// ruler cm, ruler mm), with a button that starts placing the guide on the
// canvas and a status line naming both modes. The snap state it sets is
// the application's one (TMainForm::Align), which every document points
// at. Created once, owned by the main window. User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TStatusBar.h"

#include <array>
#include <memory>

class QObject;

namespace tesk {

class CConfigFile;
class CMangaAlign;
class TMainForm;

// A pad of the window: its place on the client.
struct TSnapPad {
  int left, top, width, height;
  bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};
inline constexpr TSnapPad kPadBrushOff{40, 8, 18, 18};
inline constexpr TSnapPad kPadBrush{64, 8, 108, 18};
inline constexpr TSnapPad kPadShapeOff{40, 32, 18, 18};
inline constexpr TSnapPad kPadShape{64, 32, 54, 18};

// The glyph of brush mode 0 .. 6 (shape false) or shape mode 0 .. 3, 18 x 18.
bool DrawSnapGlyph(bool shape, int mode, CImage32& glyph);
// The face of a button of the curve guide's panel (0 close, 1 mirror top to
// bottom, 2 mirror left to right, 3 rotate), 20 x 20.
bool DrawCurvePanelIcon(int button, CImage32& icon);
// Greys a pad cell that is not the current mode: white, then black, each at 64 of 255.
void DimSnapCell(CImage32& image, int x);

class TFormAlign : public TForm {
public:
  explicit TFormAlign(TMainForm& mainForm);
  ~TFormAlign() override;

  // The consequences of a mode change (guide placement, the button) and the status line.
  void UpdateSnapStatus();
  // The centre/angle button: a parallel snap takes its direction from the
  // view's centre, the radial, concentric, curve and perspective snaps
  // start placing their guide points; nothing without a document.
  void BeginSnapPlacement();
  // Both rows drawn with the current modes lit.
  void PaintSnapButtons();
  // Pad presses at x, y of each pad.
  void PaintBoxBrushOffMouseDown();
  void PaintBoxBrushMouseDown(int x);
  void PaintBoxShapeOffMouseDown();
  void PaintBoxShapeMouseDown(int x);
  // Directly below the navigator, shown.
  void ResetPosition();
  // "Left", "Top" and "Visible" of section "AlignWindow".
  void SavePosition(CConfigFile& config) const;
  void ShowFromTab(bool show);
  // Left and bottom edge, for the tool option window's default place.
  bool PlaceBelow(int& left, int& bottom) const;

  void FormMouseDown(int x, int y);

  CMangaAlign& Align;
  TButton SpeedButtonBrush{this};
  TStatusBar StatusBar{this};
  bool WindowShown = false;
  bool Placeable = false;
  std::array<CImage32, 7> BrushGlyphs;
  std::array<CImage32, 4> ShapeGlyphs;
  CImage32 ImageBrushOff, ImageBrush, ImageShapeOff, ImageShape;
  std::unique_ptr<CImageView> BackBuffer;

private:
  void FormCreate();
  void FormPaint();

  TMainForm& mainForm_;
  std::unique_ptr<QObject> wheel_;
  bool shown_ = false;  // the back buffer is in the window's backing image
};

// The main window's snap window: created in the start-up order, its place
// written at shut-down, and the seams that reach it filled.
void InstallSnapWindow(TMainForm& mainForm);

}  // namespace tesk
