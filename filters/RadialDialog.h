// "放射状ぼかし": the radial (zoom) blur of the current 32-bit or 8-bit
// layer about a centre. Its panel shows a thumbnail of the whole layer
// blurred at the thumbnail's scale, with a mark at the centre, which a click
// or a drag in the panel moves; the canvas shows nothing until OK, which
// blurs the layer as one undo step. The strength carries over between
// showings. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TTrackBar.h"

namespace tesk {

class TMainForm;

class TFormFilterRadial : public TForm {
public:
  explicit TFormFilterRadial(TMainForm& mainForm);
  // The centre (the document's, or the selection's in layer pixels) and the
  // layer's thumbnail fitted into the panel.
  void PrepareThumbnail();
  // The blurred thumbnail and the centre mark onto the form.
  void DrawPanel();
  // A press or drag in the panel at (x, y): the centre there, in layer pixels.
  void PlaceCentre(int x, int y);
  void ApplyFilter();
  static TFilterKernels Kernels(double strength, int cx, int cy);

  TPaintBox PaintBox{this};
  TLabel LabelStrength{this};
  TTrackBar TrackBarStrength{this};
  TLabel LabelStrengthValue{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  CImageView Panel;
  CImage32 Thumbnail32;
  CImage8 Thumbnail8;
  int centreX = 0, centreY = 0;
  int thumbnailX = 0, thumbnailY = 0;
  double scale = 1.0;  // thumbnail width / layer width

private:
  TMainForm& mainForm_;
};

void ExecuteFilterRadial(TMainForm& mainForm, TFormFilterRadial& dialog);

}  // namespace tesk
