// The rulers along the top and left edges of the view: centimetres measured
// from the canvas origin at the view's zoom and scroll, with millimetre
// ticks, numbered centimetres and the pointer's mark, laid over the frame.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "engine/CMangaEngine.h"
#include "image/CTextRender.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace tesk {
namespace {

constexpr int kRulerSize = 20;  // thickness, and the side of the shared corner square
constexpr int kBaseLine = 19;   // the inner edge; a second edge line lies at 18
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint8_t kPointerOpacity = 128;
constexpr int kCornerFill = 19;     // side of the white corner square
constexpr int kCornerOutline = 18;  // side of its grey outline
constexpr std::uint8_t kCornerOutlineOpacity = 127;
constexpr double kTickGap = 4.0;     // ticks off the number step lie further apart than this
constexpr double kNumberGap = 20.0;  // and numbers further than this
constexpr double kMillimetresFrom = 50.0;  // window pixels per centimetre below which only centimetres show
constexpr int kNumberHeight = 12;
constexpr double kNone = -9999999.0;  // position of the tick and number before the first

// One ruler: its image, the axis it measures along and its colours.
struct TRuler {
  CImage32* image;
  bool horizontal;        // the top ruler; the left one measures downward
  int canvasPixels;       // the canvas side it measures
  double origin;          // window position of the canvas origin along the axis
  double direction;       // -1 when the numbers grow leftward (mirrored)
  std::uint32_t paper;    // the background
  std::uint32_t ink;      // edges, ticks and numbers
  std::uint32_t pointer;  // the pointer's mark
  int pointerAt;          // the pointer's window position along the axis
};

// A line across the ruler at position `at` along it, from depth `from` to `to`
// (0 at the outer edge); positions past the image are clipped.
void Across(const TRuler& ruler, double at, double from, double to, TPaintColor paint) {
  if (ruler.horizontal) {
    CImage32::DrawLine(*ruler.image, at, from, at, to, paint);
  } else {
    CImage32::DrawLine(*ruler.image, from, at, to, at, paint);
  }
}

// Edge lines, ticks every millimetre (5, 10 and 15 pixels long) on both sides
// of the origin, thinned where they crowd, numbers, and the pointer's mark.
void DrawRuler(const TRuler& ruler, int dpi, double zoom, bool turned, CTextRender& text) {
  CImage32& image = *ruler.image;
  const int length = ruler.horizontal ? image.GetWidth() : image.GetHeight();
  const TPaintColor ink{ruler.ink, 255};
  for (const int edge : {kBaseLine, kBaseLine - 1}) {
    if (ruler.horizontal) {
      CImage32::DrawLine(image, 0, edge, length, edge, ink);
    } else {
      CImage32::DrawLine(image, edge, 0, edge, length, ink);
    }
  }

  int count = TruncateToInt32(PixelToCm(ruler.canvasPixels * 10.0, dpi));  // whole millimetres
  if (turned) count = TruncateToInt32(count * 1.5);  // a turned canvas reaches further along the axis
  const double perCm = CmToPixel(1.0, dpi) * zoom;
  const int numberStep = count / 10 >= 1000 ? 1000 : count / 10 >= 100 ? 100 : 10;
  text.SetColor(ruler.ink, ruler.paper);
  for (const double side : {1.0, -1.0}) {
    double lastTick = kNone, lastNumber = kNone;
    for (int i = 0; i <= count; ++i) {
      const bool first = i == 0;
      const int tickLength = i % 10 == 0 ? 15 : i % 5 == 0 ? 10 : 5;
      const bool onStep = i % numberStep == 0;
      // Whole pixels, kept as doubles: far scrolls stay defined and simply miss the image.
      const double at = std::floor(side * ruler.direction * i * perCm * 0.1 + ruler.origin);
      const bool number = onStep && (first || std::fabs(at - lastNumber) > kNumberGap);
      bool tick = std::fabs(at - lastTick) > kTickGap || onStep;
      if (perCm < kMillimetresFrom && tickLength != 15) tick = false;
      if (first) tick = true;
      if (tick) lastTick = at;
      if (number) lastNumber = at;

      if (tick) {
        Across(ruler, at, kBaseLine - tickLength, kBaseLine, ink);
        if (i % (10 * numberStep) == 0) Across(ruler, at + 1.0, kBaseLine - tickLength, kBaseLine, ink);
      }
      if (number && at + kNumberGap >= 0.0 && at - kNumberGap <= length) {
        text.SetBold(first);
        const std::string label = IntToString(i / 10);  // unsigned on both sides
        const int along = TruncateToInt32(at + 4.0);
        if (ruler.horizontal) {
          text.DrawText(image, label.c_str(), along, 1, nullptr, true);
        } else {
          text.DrawText(image, label.c_str(), 1, along, nullptr, true);
        }
      }
    }
  }
  Across(ruler, ruler.pointerAt, 0, kRulerSize, TPaintColor{ruler.pointer, kPointerOpacity});
}

// The corner square where the rulers meet, painted into the left ruler.
void PaintCorner(CImage32& left) {
  left.FillRectBlend(0, 0, kCornerFill, kCornerFill, kWhite, 255);
  CImage32::DrawRect(left, 0, 0, kCornerOutline, kCornerOutline, TPaintColor{kBlack, kCornerOutlineOpacity});
}

// The top ruler, then the left one with the corner over the top's first columns.
void LayOver(CImage32& frame, const CImage32& top, const CImage32& left) {
  frame.BltCopy(0, 0, top);
  frame.BltCopy(0, 0, left);
}

}  // namespace

void CMangaView::DrawRulers() {
  // Mirrored left-right, the top ruler turns white on black.
  const bool mirrored = info_->IsMirrored();
  const std::uint32_t topPaper = mirrored ? kBlack : kWhite, topInk = mirrored ? kWhite : kBlack;
  topRulerImage->Fill(topPaper);
  leftRulerImage->Fill(kWhite);
  if (!engine_) return;
  double ox = 0.0, oy = 0.0;
  CanvasToWindow(0.0, 0.0, &ox, &oy);
  CTextRender text;
  text.SetHeight(kNumberHeight);
  const int dpi = engine_->GetDpi();
  const double zoom = info_->zoom;
  const bool turned = info_->IsRotatedOrFlipped();
  DrawRuler(TRuler{topRulerImage.get(), true, engine_->GetWidth(), ox, mirrored ? -1.0 : 1.0, topPaper, topInk,
                   mirrored ? kWhite : kRed, cursorX},
            dpi, zoom, turned, text);
  DrawRuler(TRuler{leftRulerImage.get(), false, engine_->GetHeight(), oy, 1.0, kWhite, kBlack, kRed, cursorY}, dpi,
            zoom, turned, text);
}

void CMangaView::DrawRulerOverlay() {
  if (!Settings().rulerShow) return;
  DrawRulers();
  PaintCorner(*leftRulerImage);
  PresentRulers();
}

void CMangaView::PresentRulers() {
  if (!Settings().rulerShow) return;
  // The presented frame is one of the view's own buffers, which it may change.
  LayOver(const_cast<CImageView&>(PresentedFrame()), *topRulerImage, *leftRulerImage);
}

void CMangaView::PresentRulers(platform::TWindowHandle window) {
  if (!Settings().rulerShow) return;
  DrawRulers();
  PaintCorner(*leftRulerImage);
  const CImageView& top = *topRulerImage;
  const CImageView& left = *leftRulerImage;
  top.DrawToWindowRect(window, blitX + kRulerSize, blitY, kRulerSize, 0, top.GetWidth() - kRulerSize, kRulerSize);
  left.DrawToWindowRect(window, blitX, blitY + kRulerSize, 0, kRulerSize, kRulerSize, left.GetHeight() - kRulerSize);
}

void CMangaView::PresentWithRulers(platform::TWindowHandle window) {
  if (Settings().rulerShow) {
    DrawRulers();
    PaintCorner(*leftRulerImage);
    LayOver(*backBuffer, *topRulerImage, *leftRulerImage);
  }
  backBuffer->PresentToWindowAt(window, blitX, blitY);
}

}  // namespace tesk
