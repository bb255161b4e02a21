// The shape commands on raster and vector layers.
#include "commands/ShapeFill.h"

#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "commands/EditCommandSteps.h"
#include "commands/VectorShape.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TiledPolygonFill.h"
#include "image/ImageTypes.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace tesk {
namespace {

// Message numbers of the object names' stems.
constexpr std::uint8_t kStemRect = 35;       // "矩形"
constexpr std::uint8_t kStemEllipse = 37;    // "楕円"
constexpr std::uint8_t kStemPolygon = 38;    // "多角形"
constexpr std::uint8_t kStemLine = 39;       // "ライン"
constexpr std::uint8_t kStemFrame = 43;      // "フレーム"
constexpr std::uint8_t kStemRectFrame = 44;  // "矩形フレーム"

// The labels of one shape on a raster and on a vector layer.
struct TShapeLabels {
  const char* fill;
  const char* add;
  // Message number handed to AddNamedObject, from which the new object gets its name; the raster
  // path has no use for it.
  std::uint8_t stem;
};

std::string LabelFor(const CMangaLayer& layer, const TShapeLabels& labels) {
  return layer.kind == kLayerKindVector ? labels.add : labels.fill;
}

// Without a view the angle is 0, so the commands take their unturned branches. Other values go to
// std::cos and std::sin in FillShapeRectFrame and are therefore radians.
double ViewAngle(const CMangaEvent& event) { return event.view != nullptr ? event.view->GetInfo().angle : 0.0; }

// The scan converters' options from the anti-alias switch.
TShapeFillInfo FillInfo(const CMangaControl& control) {
  TShapeFillInfo info;
  // One switch sets both options, so smoothing along a row and sub-scanlines are on or off
  // together.
  info.antialias = control.fillAA;
  info.subScanlines = control.fillAA;
  return info;
}

// Empties the clicked points (storage freed) on every way out.
class CPointListConsumer {
public:
  explicit CPointListConsumer(std::vector<CVector2<double>>& points) : points_(points) {}
  // Swapping with an empty temporary gives the storage back, which clear() would not do because it
  // keeps the capacity.
  ~CPointListConsumer() { std::vector<CVector2<double>>().swap(points_); }
  CPointListConsumer(const CPointListConsumer&) = delete;
  CPointListConsumer& operator=(const CPointListConsumer&) = delete;

private:
  // A reference to the caller's list, not a copy: the command reads its points through the same
  // list until it returns, and the caller then sees it empty. The list must outlive this object.
  std::vector<CVector2<double>>& points_;
};

// A closing point that repeats the first is dropped.
void DropClosingPoint(std::vector<CVector2<double>>& points) {
  // The size test keeps front() and back() valid and saves a lone point, which would otherwise
  // equal itself and be dropped. The comparison is exact, and one point at most goes: (0,0) (10,0)
  // (10,10) (0,0) becomes the first three.
  if (points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y) {
    points.pop_back();
  }
}

// Renders into a fresh canvas mask and blends it into the raster layer.
template <class TRender>
void FillRaster(const TEditTarget& target, std::string label, std::uint32_t color, TRender render) {
  CImageTile8 mask;
  // When no mask can be made the command ends here, before render runs and before the layer is
  // touched.
  if (!MakeShapeMask(*target.engine, mask)) return;
  // The callers' render functions write the opacity as the mask value, so the blend below gets the
  // colour from its argument and the opacity through the mask.
  render(mask);
  ApplyShapeMask(target, mask, color, std::move(label));
}

// A new object of the shape with the command's colour, opacity and
// anti-alias switch; style sets what the kind keeps besides.
template <class TStyle>
void AddShapeObject(CMangaEvent& event, const TEditTarget& target, const TShapeLabels& labels,
                    const TVectorShape& shape, std::uint32_t color, std::uint8_t opacity, TStyle style) {
  CMangaVectorBase* object = AddNamedObject(target, labels.add, labels.stem);
  // No object means no edit to finish: the shape and its properties are dropped.
  if (object == nullptr) return;
  MakeVectorShape(*object, shape);
  // A copy, taken after MakeVectorShape so that properties not named here keep what the object has
  // by then. Nothing changes in the object until SetProp hands the copy back.
  TMangaVectorProp prop = object->GetProp();
  prop.color = color;
  prop.alpha = opacity;
  // event.control needs no test here because OpenCommand has already refused a null one.
  prop.aa = event.control->fillAA;
  // Runs after the common settings and before SetProp, so a style can add to them or override
  // them.
  style(prop);
  object->SetProp(prop);
  // Comes last, when geometry and properties are both complete.
  FinishLayerEdit(event, *target.layer, object);
}

// For the ellipse, the line and the two frames, which need no property beyond the common ones.
void NoStyle(TMangaVectorProp&) {}

// The three rectangle-form commands after their opening.
bool OpenCommand(CMangaEvent& event, TEditTarget& target) {
  // All six shape commands pass through here. The order matters: the null test lets them
  // dereference event.control afterwards, and BeginLayerCommand must succeed before target.layer
  // is read. Layers that are neither raster nor vector are refused.
  return event.control != nullptr && BeginLayerCommand(event, target) &&
         (target.layer->IsRaster() || target.layer->kind == kLayerKindVector);
}

constexpr TShapeLabels kRectLabels{"Fill (Rect)", "Add (Rect)", kStemRect};
constexpr TShapeLabels kEllipseLabels{"Fill (Ellipse)", "Add (Ellipse)", kStemEllipse};
constexpr TShapeLabels kRectFrameLabels{"Fill (RectFrame)", "Add (RectFrame)", kStemRectFrame};
constexpr TShapeLabels kPolygonLabels{"Fill (Polygon)", "Add (Polygon)", kStemPolygon};
constexpr TShapeLabels kLineLabels{"Fill (Line)", "Add (Line)", kStemLine};
constexpr TShapeLabels kFrameLabels{"Fill (Frame)", "Add (Frame)", kStemFrame};

// Turns a drag to the left or upwards into the same rectangle with positive sides: x 50 with width
// -20 becomes x 30 with width 20.
void NormaliseRect(double& x, double& y, double& width, double& height) {
  if (width < 0.0) {
    // x moves while width is still negative; with the sign flipped first, the example would end at
    // 70 instead of 30.
    x += width;
    width = -width;
  }
  if (height < 0.0) {
    y += height;
    height = -height;
  }
}

// Sets the kind and the box alone; a caller that needs more, such as the line width of a
// rectangular frame, fills it in afterwards.
TVectorShape BoxShape(std::int8_t kind, double x, double y, double width, double height) {
  TVectorShape shape;
  shape.kind = kind;
  shape.x = x;
  shape.y = y;
  shape.width = width;
  shape.height = height;
  return shape;
}

}  // namespace

void FillShapeRect(CMangaEvent& event, platform::TWindowHandle, double x, double y, double width, double height,
                   double viewWidth, double viewHeight, std::uint32_t color, std::uint8_t opacity) {
  NormaliseRect(x, y, width, height);
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    // The product is 0 as soon as one side is, so a click or a perfectly flat drag adds no object.
    if (width * height == 0.0) return;
    AddShapeObject(event, target, kRectLabels, BoxShape(kVectorKindRectangle, x, y, width, height), color, opacity,
                   [&](TMangaVectorProp& prop) {
                     // The vector object keeps the rounding as a property next to a plain box,
                     // whereas the raster branch builds it into the outline.
                     prop.round = control.fillRound;
                     prop.roundRate = control.fillRoundRate;
                   });
    return;
  }
  const double angle = ViewAngle(event);
  // The lambda captures locals by reference, which holds because FillRaster calls it before
  // returning.
  FillRaster(target, LabelFor(*target.layer, kRectLabels), color, [&](CImageTile8& mask) {
    // Position and size are truncated separately: x 10.7 with width 5.6 starts at pixel 10 and
    // covers 5 pixels, although the sum 16.3 lies beyond pixel 15. Turned or rounded rectangles
    // need the scan converter below.
    if (angle == 0.0 && !control.fillRound) {
      // Hard edges on whole pixels, whatever the anti-alias switch says.
      mask.ApplyRowOp(TRowOp8{1, 255, opacity}, TruncateToInt32(x), TruncateToInt32(y), TruncateToInt32(width),
                      TruncateToInt32(height));
      return;
    }
    // The centre comes from the canvas rectangle, while the side lengths come from the view, so
    // turning by the view's angle leaves the middle where it was dragged.
    const double cx = x + width / 2, cy = y + height / 2;
    CShape outline;
    if (control.fillRound) {
      outline.MakeRoundRect(cx, cy, viewWidth, viewHeight, angle, control.fillRoundRate);
    } else {
      outline.MakeRect(cx, cy, viewWidth, viewHeight, angle);
    }
    TShapeFillInfo info = FillInfo(control);
    FillPolygonEvenOdd(&mask, outline, opacity, 255, &info);
  });
}

void FillShapeEllipse(CMangaEvent& event, platform::TWindowHandle, double x, double y, double width, double height,
                      double viewWidth, double viewHeight, std::uint32_t color, std::uint8_t opacity) {
  NormaliseRect(x, y, width, height);
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    if (width * height == 0.0) return;
    AddShapeObject(event, target, kEllipseLabels, BoxShape(kVectorKindEllipse, x, y, width, height), color, opacity,
                   NoStyle);
    return;
  }
  const double angle = ViewAngle(event);
  FillRaster(target, LabelFor(*target.layer, kEllipseLabels), color, [&](CImageTile8& mask) {
    const double cx = x + width / 2, cy = y + height / 2;
    CShape outline;
    // On an unturned view the ellipse fills the dragged canvas box; on a turned one it takes the
    // sides as the view shows them, rotated about the same centre.
    if (angle == 0.0) {
      outline.MakeEllipse(cx, cy, width, height, 0.0);
    } else {
      outline.MakeEllipse(cx, cy, viewWidth, viewHeight, angle);
    }
    TShapeFillInfo info = FillInfo(control);
    FillPolygonEvenOdd(&mask, outline, opacity, 255, &info);
  });
}

void FillShapeRectFrame(CMangaEvent& event, platform::TWindowHandle, double x, double y, double width,
                        double height, double viewWidth, double viewHeight, std::uint32_t color,
                        std::uint8_t opacity) {
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    // The sides go in with the sign of the drag, since this command does not call NormaliseRect.
    TVectorShape shape = BoxShape(kVectorKindRectFrame, x, y, width, height);
    shape.lineWidth = control.fillWidth;
    AddShapeObject(event, target, kRectFrameLabels, shape, color, opacity, NoStyle);
    return;
  }
  const double angle = ViewAngle(event);
  FillRaster(target, LabelFor(*target.layer, kRectFrameLabels), color, [&](CImageTile8& mask) {
    std::array<CVector2<double>, 4> corners{};
    if (angle == 0.0) {
      // The corners run round the rectangle, not row by row, because MakeFrame gets them as a
      // closed outline.
      corners = {{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}};
    } else {
      const double hw = viewWidth / 2, hh = viewHeight / 2;
      const double cx = x + width / 2, cy = y + height / 2;
      const double c = std::cos(angle), s = std::sin(angle);
      const std::array<CVector2<double>, 4> local{{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}};
      for (std::size_t i = 0; i < corners.size(); ++i) {
        // Rotates the corner about the origin, then moves it to the centre. With half sides 20 and
        // 10, a quarter turn and the centre at (100, 50), the corner (-20, -10) turns to (10, -20)
        // and lands on (110, 30).
        corners[i] = {local[i].x * c - local[i].y * s + cx, local[i].y * c + local[i].x * s + cy};
      }
    }
    CShape2 frame;
    frame.MakeFrame(corners, control.fillWidth);
    TShapeFillInfo info = FillInfo(control);
    FillShape2EvenOdd(&mask, frame, opacity, 255, &info);
  });
}

void FillShapePolygon(CMangaEvent& event, platform::TWindowHandle, std::vector<CVector2<double>>& points,
                      std::uint32_t color, std::uint8_t opacity) {
  // Must stand before the consumer: while the engine is busy the caller keeps its points, but from
  // the next line on any return empties the list.
  if (IsEngineBusy()) return;
  // The object needs its name; an unnamed temporary would be destroyed at the end of this
  // statement and empty the list before it is read.
  const CPointListConsumer consume(points);
  if (points.size() < 3) return;
  DropClosingPoint(points);
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    TVectorShape shape;
    shape.kind = kVectorKindPolygon;
    shape.points = points;
    shape.round = control.fillRound;
    shape.roundRate = control.fillRoundRate;
    AddShapeObject(event, target, kPolygonLabels, shape, color, opacity,
                   [&](TMangaVectorProp& prop) { prop.oddEven = control.fillOddEven; });
    return;
  }
  FillRaster(target, LabelFor(*target.layer, kPolygonLabels), color, [&](CImageTile8& mask) {
    CShape outline;
    // The clicked points are the fallback: they are replaced by the flattened curve only if
    // MakeSmoothClosed succeeds, so a failure still fills the straight-sided polygon.
    outline.points = points;
    if (control.fillRound) {
      CBezierPath path;
      CShape smooth;
      if (path.MakeSmoothClosed(points, control.fillRoundRate)) {
        path.Flatten(smooth);
        outline = std::move(smooth);
      }
    }
    TShapeFillInfo info = FillInfo(control);
    // The rules differ where the outline crosses itself. In a five-pointed star drawn in one go
    // the middle is wound round twice: even-odd leaves it open, non-zero fills it.
    if (control.fillOddEven) {
      FillPolygonEvenOdd(&mask, outline, opacity, 255, &info);
    } else {
      FillPolygonNonZero(&mask, outline, opacity, 255, &info);
    }
  });
}

void FillShapeLine(CMangaEvent& event, platform::TWindowHandle, std::vector<CVector2<double>>& points,
                   std::uint32_t color, std::uint8_t opacity) {
  if (IsEngineBusy()) return;
  const CPointListConsumer consume(points);
  // Two points already make a line. No closing point is dropped here, because a last point equal
  // to the first is a real segment of the line.
  if (points.size() < 2) return;
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    TVectorShape shape;
    shape.kind = kVectorKindLine;
    shape.points = points;
    shape.round = control.fillRound;
    shape.roundRate = control.fillRoundRate;
    shape.lineWidth = control.fillWidth;
    AddShapeObject(event, target, kLineLabels, shape, color, opacity, NoStyle);
    return;
  }
  FillRaster(target, LabelFor(*target.layer, kLineLabels), color, [&](CImageTile8& mask) {
    CShape outline;
    outline.MakeThickPolyline(points, control.fillWidth);
    TShapeFillInfo info = FillInfo(control);
    // Non-zero keeps places filled that the outline winds round twice, as a line crossing itself
    // can cause; even-odd would leave holes there.
    FillPolygonNonZero(&mask, outline, opacity, 255, &info);
  });
}

void FillShapeFrame(CMangaEvent& event, platform::TWindowHandle, std::vector<CVector2<double>>& points,
                    std::uint32_t color, std::uint8_t opacity) {
  if (IsEngineBusy()) return;
  const CPointListConsumer consume(points);
  if (points.size() < 3) return;
  // Without this, a list that ends on its first point would give the frame a side of length zero.
  DropClosingPoint(points);
  TEditTarget target;
  if (!OpenCommand(event, target)) return;
  const CMangaControl& control = *event.control;
  if (target.layer->kind == kLayerKindVector) {
    TVectorShape shape;
    shape.kind = kVectorKindPolygonFrame;
    shape.points = points;
    shape.lineWidth = control.fillWidth;
    AddShapeObject(event, target, kFrameLabels, shape, color, opacity, NoStyle);
    return;
  }
  FillRaster(target, LabelFor(*target.layer, kFrameLabels), color, [&](CImageTile8& mask) {
    CShape2 frame;
    frame.MakeFrame(points, control.fillWidth);
    TShapeFillInfo info = FillInfo(control);
    FillShape2EvenOdd(&mask, frame, opacity, 255, &info);
  });
}

}  // namespace tesk
