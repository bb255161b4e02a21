// The new-document dialog's two preview pictures, drawn into a 121 × 153
// image: the paper's shape with a 1 cm grid, or a template's thumbnail.
#pragma once

namespace tesk {

class CImage32;

inline constexpr int kNewPreviewWidth = 121;
inline constexpr int kNewPreviewHeight = 153;

// The largest w × h of the aspect width : height inside boxW × boxH, each
// side at least 1 (an empty source gives the whole box).
void FitAspect(int width, int height, int boxW, int boxH, int& w, int& h);

// The size page's picture for a document of widthPixels × heightPixels at
// dpi: grey ground, the fitted paper centred as a checkerboard, a blue line
// every centimetre. image is resized to the preview size.
void DrawSizePreview(CImage32& image, int widthPixels, int heightPixels, int dpi);

// The template page's picture: grey ground with the thumbnail copied into
// the centre; null: ground only.
void DrawTemplatePreview(CImage32& image, const CImage32* thumbnail);

}  // namespace tesk
