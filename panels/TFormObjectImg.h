// TFormObjectImg: the image object dialog "画像オブジェクトのプロパティ":
// name, opacity (a one-thumb slider drawn in the form), resolution,
// magnification and repeat counts, with a reduced picture of the image.
// Releasing the mouse over the form applies the values to the object being
// edited at once, so the canvas shows them while the dialog is open; the
// caller keeps the properties from before in SavedProp, puts them back on
// Cancel, and on OK puts them back before it records the undo step and
// stores the dialog's values. Made once at start-up and kept, so what a
// showing leaves in the controls is there at the next one.
// User-interface thread only.
#pragma once

#include "engine/TMangaVectorProp.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CMangaVector;

// Resolutions an image object may be given, in dots per inch.
inline constexpr std::int32_t kMinImageObjectDpi = 1;
inline constexpr std::int32_t kMaxImageObjectDpi = 9600;

// The opacity label: the slider's value (0 .. 255) as a whole percentage
// truncated toward zero, followed by "%".
std::string OpacityPercentText(double value);
// Where a picture of picW x picH goes in a preview of previewW x previewH:
// centred, each half truncated toward zero.
void CenteredPicturePosition(int previewW, int previewH, int picW, int picH, int& x, int& y);
// A resolution typed in the dialog: a whole decimal number in
// kMinImageObjectDpi .. kMaxImageObjectDpi. False, dpi untouched, otherwise.
bool ParseImageObjectDpi(const std::string& text, std::int32_t& dpi);
// The message for a refused resolution (engine text).
std::string ImageObjectDpiMessage(const std::string& text);

// What the dialog's controls hold, as the store reads it.
struct TImageObjectValues {
  double alpha = 255.0;          // the slider's value
  std::string dpiText;           // the resolution as typed
  std::int32_t zoomPercent = 100;
  std::int32_t loadedZoomPercent = 100;  // what the dialog showed when it was loaded
  std::int32_t repeatX = 1;
  std::int32_t repeatY = 1;
};
// Stores the values into the properties, all or nothing: a resolution that
// ParseImageObjectDpi refuses changes nothing and answers false. The zoom is
// written (to both axes) only when it differs from the loaded one, so an
// object scaled unevenly keeps its shape unless the user changes the zoom.
bool StoreImageObjectValues(const TImageObjectValues& values, TMangaVectorProp& prop);

class TFormObjectImg : public TForm {
public:
  static constexpr int kPreviewWidth = 150;
  static constexpr int kPreviewHeight = 181;

  // liveApplied runs after a mouse release stored the values into the
  // object being edited: it redraws the document.
  explicit TFormObjectImg(std::function<void(CMangaVector&)> liveApplied = {});

  // The controls from the object, which becomes the one the live
  // application writes to; the object must outlive the showing.
  void LoadObject(CMangaVector& object);
  // The controls' values into the properties (StoreImageObjectValues); false,
  // nothing changed, for a resolution that is not accepted.
  bool StoreObject(TMangaVectorProp& prop) const;
  // Picture from the object's image reduced to fit the preview with its
  // aspect kept (1- and 8-bit images painted in the object's colour over
  // white), and the status text of its size and depth.
  void LoadPicture(CMangaVector& object);
  // The controls as the store reads them.
  TImageObjectValues Values() const;

  void PaintPreview();
  void FormMouseDown(int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(int x, int y);
  void FormActivate();
  // OK: a resolution that is not accepted keeps the dialog open with a message.
  void BitBtnOkClick();

  TLabel LabelName{this}, LabelAlphaTitle{this}, LabelAlpha{this}, LabelDpi{this}, LabelDpiUnit{this},
      LabelZoom{this}, LabelZoomUnit{this}, LabelRepeat{this}, LabelRepeatX{this}, LabelRepeatY{this};
  TEdit EditName{this};
  TPaintBox PaintBoxAlpha{this};  // hidden: where the slider is drawn
  TComboBox ComboBoxDpi{this};
  TEdit EditZoom{this};
  TUpDown UpDownZoom{this};
  TEdit EditRepeatX{this};
  TUpDown UpDownRepeatX{this};
  TEdit EditRepeatY{this};
  TUpDown UpDownRepeatY{this};
  TPaintBox PaintBoxPreview{this};  // hidden: where the preview is drawn
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  CImageView PreviewImage;
  CImage32 Picture;
  std::int32_t PictureX = 0;
  std::int32_t PictureY = 0;
  CMultiTrackBar AlphaBar;
  // The edited object's properties from before the dialog; the caller's.
  TMangaVectorProp SavedProp;

private:
  // Tells a refused resolution once per text typed, so that releases do not repeat it.
  void WarnDpi();

  std::function<void(CMangaVector&)> liveApplied_;
  CMangaVector* object_ = nullptr;
  std::int32_t loadedZoom_ = 100;
  std::string warnedDpi_;
  bool warned_ = false;
  bool drawn_ = false;
};

}  // namespace tesk
