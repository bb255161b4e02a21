// The dialogs of the document-wide Edit commands, made once and kept: the
// new pixel size and resolution (also used for one layer's scaling), the new
// canvas size with its anchor, and how the document is flattened into one
// image. The callers prime them, show them modally (OK answers mrOk) and
// read them back; a value that cannot be used keeps the dialog open with a
// warning, so what the caller reads after OK is always a number.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"

#include <optional>
#include <string>

namespace tesk {

class CMangaEngine;

// "'<text>' は正しい数値ではありません" / "... 整数値 ...": the warnings for an
// edit whose text is not a number (engine text in and out).
std::string NotANumberText(const std::string& text);
std::string NotAnIntegerText(const std::string& text);

// New width and height in pixel, cm, inch or % (both in one unit), and the
// resolution. Reference mode 0 locks the aspect to the document, 1 to the
// current layer's image.
class TFormResample : public TForm {
public:
  TFormResample();
  // The caller's set-up, in the order the aspect lock needs: size in pixels
  // at the document's resolution without the lock firing, then the mode, the
  // caption (engine text), the resolution text and whether it can change.
  void Prepare(CMangaEngine* document, int width, int height, int referenceMode, const std::string& caption,
               bool dpiEnabled);
  void BeforeShow() {}
  // The resolution typed; nullopt when it is not an integer.
  std::optional<int> GetDpi() const;
  // OK's check of the three edits; false with the warning (engine text).
  bool Validate(std::string& message);
  void OkClick();

  void EditWidthKeyUp();
  void EditHeightKeyUp();
  void ComboBoxXSelect();
  void ComboBoxYSelect();
  void EditDpiKeyUp();
  void SyncHeightFromWidth(int dpi);
  void SyncWidthFromHeight(int dpi);

  TLabel LabelWidth{this}, LabelHeight{this}, LabelReso{this}, Label3{this};
  TEdit EditWidth{this}, EditHeight{this}, EditDpi{this};
  TComboBox ComboBoxX{this}, ComboBoxY{this};
  TCheckBox CheckBoxAspect{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  CUnitSizeEdit SizeEdit;
  bool Suppress = false;
  int ReferenceMode = 0;
  CMangaEngine* Document = nullptr;

private:
  // The size the aspect follows; false without a usable one.
  bool ReferenceSize(double& width, double& height) const;
};

// New canvas width and height, in pixel, cm, inch or %, and the anchor 0 .. 8
// (rows of left, centre, right) the old content keeps.
class TFormResize2 : public TForm {
public:
  TFormResize2();
  void Prepare(CMangaEngine* document, const std::string& caption);
  // The document drawn small into the preview, with its scales.
  void PrepareThumbnail();
  void DrawPanels();
  // The anchor cell under a point of the anchor box.
  void PaintBoxMouseDown(int x, int y);
  // The new canvas's outline in preview pixels.
  NRECT OutlineRect() const;
  bool Validate(std::string& message);
  void OkClick();

  void EditWidthKeyUp();
  void EditHeightKeyUp();

  TPaintBox PaintBox2{this};
  TLabel LabelDatums{this};
  TPaintBox PaintBox{this};
  TLabel LabelWidth{this}, LabelHeight{this};
  TEdit EditWidth{this}, EditHeight{this};
  TComboBox ComboBoxX{this}, ComboBoxY{this};
  TCheckBox CheckBoxAspect{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  CUnitSizeEdit SizeEdit;
  CMangaEngine* Document = nullptr;
  int Anchor = 4;
  double ScaleX = 1.0, ScaleY = 1.0;
  CImageView AnchorImage;
  CImage32 Thumbnail;
  CImageView PreviewImage;

private:
  int Dpi() const;
};

// Depth (0: 32 bits colour, 1: 8 bits grey), colours forced to black or
// white, halftone ignored. Callers set the enabled states and the choice.
class TFormRasterizeOption : public TForm {
public:
  TFormRasterizeOption();
  void FormActivate();
  // For printing project pages: always 8-bit grey (the depth list off), the
  // halftone box on; the colour box stays as the last caller left it.
  void PrepareForPrint();

  TLabel LabelBpp{this};
  TComboBox ComboBoxBpp{this};
  TCheckBox CheckBoxColor{this};
  TCheckBox CheckBoxHalftone{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};
};

}  // namespace tesk
