// The new-document dialog's preview pictures.
#include "app/NewDocumentPreview.h"

#include "image/CImage32.h"

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kGround = 0xFF707070u;
constexpr std::uint32_t kGridColor = 0xFF0000FFu;
constexpr std::uint8_t kGridOpacity = 64;

// Sizes the image anew for each picture, so the drawing below can count on the preview's width and
// height whatever the caller passed in.
void Ground(CImage32& image) {
  image.Resize(kNewPreviewWidth, kNewPreviewHeight);
  image.Fill(kGround);
}

}  // namespace

// Cross products compare the aspects without fractions. A 2100 × 2970 source in the 121 × 153 box
// gives 321300 < 359370, so the height fills the box and the width is 2100 × 153 / 2970 = 108.
void FitAspect(int width, int height, int boxW, int boxH, int& w, int& h) {
  w = boxW;
  h = boxH;
  if (width < 1 || height < 1) return;
  // 64-bit products: document sides go up to 32760.
  if (static_cast<std::int64_t>(width) * boxH >= static_cast<std::int64_t>(height) * boxW) {
    h = static_cast<int>(static_cast<std::int64_t>(height) * boxW / width);
  } else {
    w = static_cast<int>(static_cast<std::int64_t>(width) * boxH / height);
  }
  // A very long source truncates to 0 on its short side: 10000 × 10 in a box 121 wide gives height
  // 0, raised to 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void DrawSizePreview(CImage32& image, int widthPixels, int heightPixels, int dpi) {
  Ground(image);
  int w = 0;
  int h = 0;
  FitAspect(widthPixels, heightPixels, kNewPreviewWidth, kNewPreviewHeight, w, h);
  const int left = (kNewPreviewWidth - w) / 2;
  const int top = (kNewPreviewHeight - h) / 2;
  image.FillCheckerRect(left, top, w, h, 0xFFFFFFFFu, 0xFFE0E0E0u, 8, 0, 0);
  if (dpi < 1 || widthPixels < 0 || heightPixels < 0) return;
  // scale is preview pixels per document pixel and step is document pixels per centimetre. 2100
  // pixels at 300 dpi, drawn 108 wide, give about 6.07 preview pixels per centimetre and 17 whole
  // columns.
  const double scale = widthPixels == 0 ? 1.0 : static_cast<double>(w) / widthPixels;
  const double step = dpi / 2.54;
  const int columns = static_cast<int>(widthPixels * 2.54 / dpi);
  const int rows = static_cast<int>(heightPixels * 2.54 / dpi);
  const TPaintColor grid{kGridColor, kGridOpacity};
  for (int i = 0; i <= columns; ++i) {
    // Each position is multiplied out from the edge, so truncation errors do not add up from line
    // to line.
    image.BlendVLine(left + static_cast<int>(step * scale * i), top, top + h - 1, grid);
  }
  for (int j = 0; j <= rows; ++j) {
    image.BlendHLine(left, left + w - 1, top + static_cast<int>(step * scale * j), grid);
  }
}

void DrawTemplatePreview(CImage32& image, const CImage32* thumbnail) {
  Ground(image);
  if (thumbnail == nullptr || thumbnail->GetWidth() < 1 || thumbnail->GetHeight() < 1) return;
  // Copied at its own size, not scaled: a thumbnail 101 pixels wide starts at column 10.
  image.BltCopy((kNewPreviewWidth - thumbnail->GetWidth()) / 2, (kNewPreviewHeight - thumbnail->GetHeight()) / 2,
                *thumbnail);
}

}  // namespace tesk
