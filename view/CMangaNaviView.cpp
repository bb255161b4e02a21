// The navigator: the document's thumbnail with the frame of the shown part,
// and pan and zoom drags handed to the document window's input controller.
#include "view/CMangaNaviView.h"

#include "core/MathUtil.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CImageView.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kFrameHighlight = 0xFFFFFFFFu;
constexpr std::uint8_t kFrameHighlightOpacity = 96;

// The document's thumbnail, or null when there is none to show or it has no
// area. An image keeps at least one pixel a side, so a canvas far wider (or
// taller) than the navigator leaves a stand-in one pixel thick in which the
// canvas's own shape has no height; mapping through it would divide by that.
const CImage32* ShownThumbnail(const CMangaView* view) {
  const CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  if (engine == nullptr) return nullptr;
  const CImage32& thumbnail = *engine->previewImage;
  NRECT shape;
  FitAspectRect(thumbnail.GetWidth(), thumbnail.GetHeight(), engine->GetWidth(), engine->GetHeight(), shape);
  return shape.width > 0 && shape.height > 0 ? &thumbnail : nullptr;
}

// base + trunc(v), held well inside the int range so that the inner frames'
// corners can still be offset from it.
int Offset(int base, double v) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{base} + TruncateToInt32(v), -kLimit, kLimit));
}

// The view an input controller belongs to, when it is a canvas view.
CMangaView* ViewOf(const CMangaEventBase* event) {
  CMangaView* view = event ? dynamic_cast<CMangaView*>(event->GetView()) : nullptr;
  return view && view->GetEngine() ? view : nullptr;
}

// The part of the canvas the document window shows, at thumbnail scale at
// (ox, oy) of image: a double red rectangle with a faint white one inside
// while the view is straight (mirrored or not), else the turned window
// outline in thick red lines.
void DrawShownFrame(CImage32& image, const CMangaView& view, const CImage32& thumbnail, int ox, int oy) {
  const CMangaEngine& engine = *view.GetEngine();
  const CMangaViewInfo& info = view.GetInfo();
  const double sx = static_cast<double>(thumbnail.GetWidth()) / engine.GetWidth();
  const double sy = static_cast<double>(thumbnail.GetHeight()) / engine.GetHeight();
  const double cw = view.GetClientWidth(), ch = view.GetClientHeight();
  double cx = 0, cy = 0;
  view.WindowToCanvas(cw * 0.5, ch * 0.5, &cx, &cy);
  const TPaintColor red{CMangaNaviView::kFrameColor, 255};
  if (info.angle == 0.0) {
    const int x = Offset(ox, (cx - cw * 0.5 / info.zoom) * sx);
    const int y = Offset(oy, (cy - ch * 0.5 / info.zoom) * sy);
    const int w = TruncateToInt32(cw / info.zoom * sx), h = TruncateToInt32(ch / info.zoom * sy);
    CImage32::DrawRect(image, x, y, w, h, red);
    CImage32::DrawRect(image, x + 1, y + 1, w - 2, h - 2, red);
    CImage32::DrawRect(image, x + 2, y + 2, w - 4, h - 4, TPaintColor{kFrameHighlight, kFrameHighlightOpacity});
    return;
  }
  const int a = TruncateToInt32(cw / info.zoom), b = TruncateToInt32(ch / info.zoom);
  // Corners in canvas pixels about the centre, halved toward zero.
  const int half[4][2] = {{-(a / 2), -(b / 2)}, {a / 2, -(b / 2)}, {a / 2, b / 2}, {-(a / 2), b / 2}};
  const double c = std::cos(info.angle), s = std::sin(info.angle);
  const auto panel = [&](int i, double* px, double* py) {
    const double x = half[i][0], y = half[i][1];
    *px = ox + (cx + (x * c - y * s)) * sx;
    *py = oy + (cy + (x * s + y * c)) * sy;
  };
  for (int i = 0; i < 4; ++i) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    panel(i, &x0, &y0);
    panel((i + 1) % 4, &x1, &y1);
    CMangaNaviView::DrawThickLine(image, x0, y0, x1, y1, CMangaNaviView::kFrameColor, 255);
  }
}

}  // namespace

CMangaNaviView::CMangaNaviView() : naviImage_(std::make_unique<CImageView>()) {}

CMangaNaviView::~CMangaNaviView() = default;

void CMangaNaviView::RenderThumbnail(CMangaView* view, int width, int height, bool highQuality) {
  // A view without a document counts as none: the image then covers the tool
  // bar's place too, as Draw shows it.
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  if (engine) height -= topOffset_;
  naviImage_->Resize(width, height);
  if (engine == nullptr) return;
  NRECT fitted;
  FitAspectRect(naviImage_->GetWidth(), naviImage_->GetHeight(), engine->GetWidth(), engine->GetHeight(), fitted);
  engine->SetPreviewSize(fitted.width, fitted.height);
  view->RenderToImage(engine->quarterImage.get(), engine->previewScale);
  ReduceThumbnail(*engine->previewImage, *engine->quarterImage, highQuality);
}

void CMangaNaviView::ReduceThumbnail(CImage32& destination, const CImage32& source, bool highQuality) {
  const std::int64_t pixels = std::int64_t{destination.GetWidth()} * destination.GetHeight();
  if (pixels > kAveragedPixels && !highQuality) {
    destination.StretchFrom(source);
  } else {
    destination.Stretch(source, kStretchAreaAverage, nullptr);
  }
}

void CMangaNaviView::Draw(platform::TWindowHandle window, CMangaView* view) {
  naviImage_->Fill(kGround);
  if (view == nullptr || view->GetEngine() == nullptr) {
    naviImage_->DrawToWindowAt(window, 0, 0);
    return;
  }
  // The window keeps its last picture rather than read a document being rebuilt.
  if (IsEngineBusy()) return;
  if (const CImage32* thumbnail = ShownThumbnail(view)) {
    int ox = 0, oy = 0;
    GetThumbOffset(view, &ox, &oy);
    naviImage_->BltCopy(ox, oy, *thumbnail);
    DrawShownFrame(*naviImage_, *view, *thumbnail, ox, oy);
  }
  naviImage_->DrawToWindowAt(window, 0, topOffset_);
}

void CMangaNaviView::GetThumbOffset(const CMangaView* view, int* x, int* y) const {
  const CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  if (engine == nullptr) {
    *x = 0;
    *y = 0;
    return;
  }
  *x = naviImage_->GetWidth() / 2 - engine->previewImage->GetWidth() / 2;
  *y = naviImage_->GetHeight() / 2 - engine->previewImage->GetHeight() / 2;
}

void CMangaNaviView::PanelToCanvas(const CMangaView* view, int x, int y, double* cx, double* cy) const {
  *cx = 0.0;
  *cy = 0.0;
  const CImage32* thumbnail = ShownThumbnail(view);
  if (thumbnail == nullptr) return;
  const CMangaEngine& engine = *view->GetEngine();
  int ox = 0, oy = 0;
  GetThumbOffset(view, &ox, &oy);
  const double sx = static_cast<double>(thumbnail->GetWidth()) / engine.GetWidth();
  const double sy = static_cast<double>(thumbnail->GetHeight()) / engine.GetHeight();
  *cx = (x - ox) / sx;
  *cy = (y - oy) / sy;
}

void CMangaNaviView::OnMouseDown(platform::TWindowHandle window, platform::TWindowHandle docWindow,
                                 CMangaEventBase* event, int x, int y, int mode) {
  dragging_ = true;
  if (event == nullptr) return;
  if (const CMangaView* view = ViewOf(event)) {
    // The back buffer's centre is the window centre's canvas point in every
    // mode: a turned un-centred view turns about the centre of that square.
    const CImageView& shown = *view->backBuffer;
    double cx = 0, cy = 0;
    view->GetInfo().WindowToCanvas(shown.GetWidth() / 2, shown.GetHeight() / 2, &cx, &cy);
    anchorX_ = TruncateToInt32(cx);
    anchorY_ = TruncateToInt32(cy);
  }
  lastY_ = y;
  OnMouseMove(window, docWindow, event, x, y, mode);
}

void CMangaNaviView::OnMouseMove(platform::TWindowHandle window, platform::TWindowHandle docWindow,
                                 CMangaEventBase* event, int x, int y, int mode) {
  if (event == nullptr || !dragging_) return;
  CMangaView* view = ViewOf(event);
  if (view == nullptr) return;
  if (mode == 0) {
    if (ShownThumbnail(view) == nullptr) return;  // nothing to pan over
    double cx = 0, cy = 0;
    PanelToCanvas(view, x, y - topOffset_, &cx, &cy);
    // Space held pans with quick draws.
    const bool full = !platform::UiServices().IsKeyDown(platform::vk::kSpace);
    event->NaviScrollTo(docWindow, TruncateToInt32(cx), TruncateToInt32(cy), full);
  } else {
    event->NaviZoomDrag(docWindow, anchorX_, anchorY_, lastY_ - y);
    lastY_ = y;
  }
  view->UpdateScrollPos();
  Draw(window, view);
}

void CMangaNaviView::OnMouseUp(platform::TWindowHandle, platform::TWindowHandle docWindow, CMangaEventBase* event) {
  dragging_ = false;
  if (event) event->NaviDragEnd(docWindow);
}

void CMangaNaviView::DrawThickLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint32_t color,
                                   std::uint8_t opacity) {
  const TPaintColor paint{color, opacity};
  CImage32::DrawLine(image, x0, y0, x1, y1, paint);
  if (std::fabs(x0 - x1) > std::fabs(y0 - y1)) {
    CImage32::DrawLine(image, x0, y0 + 1.0, x1, y1 + 1.0, paint);
  } else {
    CImage32::DrawLine(image, x0 + 1.0, y0, x1 + 1.0, y1, paint);
  }
}

}  // namespace tesk
