// The named cursor slots and their stand-in shapes.
#include "platform_qt/CCursors.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>

namespace tesk::platform_qt {
namespace {

// Keeps an array of cursors indexed by slot number, filled from one constant list of slot, name
// and shape. Lookups by number or name scan that list, so the list alone decides which numbers
// count as named, and both reading a cursor and replacing it with an image ask it before touching
// the array. ScreenCursors builds the shared table at its first call and hands out a reference.
// The two comparison functions do not use the table: they weigh a wanted cursor against the one a
// widget already has.
struct TNamedSlot {
  int slot;
  std::string_view name;
  Qt::CursorShape shape;  // until an image replaces it
};

// Painting and picking tools aim with a cross; moving shows the move arrows,
// hands the hand, forbidden states the forbidden sign.
constexpr std::array<TNamedSlot, 60> kSlots = {{
    {5, "BRUSH", Qt::CrossCursor},
    {6, "ERASER", Qt::CrossCursor},
    {8, "SELECT", Qt::CrossCursor},
    {9, "SELECTPLUS", Qt::CrossCursor},
    {10, "SELECTMINUS", Qt::CrossCursor},
    {11, "BUCKET", Qt::PointingHandCursor},
    {12, "SELECTWAND", Qt::PointingHandCursor},
    {13, "SELECTWANDPLUS", Qt::PointingHandCursor},
    {14, "SELECTWANDMINUS", Qt::PointingHandCursor},
    {15, "ZOOMIN", Qt::CrossCursor},
    {16, "ZOOMOUT", Qt::CrossCursor},
    {17, "SPOIT", Qt::CrossCursor},
    {18, "RULER", Qt::CrossCursor},
    {19, "STAMP", Qt::CrossCursor},
    {20, "STAMPGET", Qt::DragCopyCursor},
    {21, "SELECTRANGE", Qt::CrossCursor},
    {22, "SELECTRANGEPLUS", Qt::CrossCursor},
    {23, "SELECTRANGEMINUS", Qt::CrossCursor},
    {24, "BRUSHDIS", Qt::ForbiddenCursor},
    {25, "SELECTMOVE", Qt::SizeAllCursor},
    {26, "BRUSHRULER", Qt::CrossCursor},
    {27, "GRADATION", Qt::CrossCursor},
    {28, "BRUSHV", Qt::CrossCursor},
    {29, "MYCROSS", Qt::CrossCursor},
    {30, "BRUSHSTR", Qt::CrossCursor},
    {31, "MOVESELECT", Qt::SizeAllCursor},
    {32, "MOVESELECTCOPY", Qt::DragCopyCursor},
    {33, "LAYERACTIVE", Qt::PointingHandCursor},
    {34, "SELECTROPE", Qt::CrossCursor},
    {35, "SELECTROPEPLUS", Qt::CrossCursor},
    {36, "SELECTROPEMINUS", Qt::CrossCursor},
    {37, "SELECTPOLYGON", Qt::CrossCursor},
    {38, "SELECTPOLYGONPLUS", Qt::CrossCursor},
    {39, "SELECTPOLYGONMINUS", Qt::CrossCursor},
    {40, "SELECTELLIPSE", Qt::CrossCursor},
    {41, "SELECTELLIPSEPLUS", Qt::CrossCursor},
    {42, "SELECTELLIPSEMINUS", Qt::CrossCursor},
    {43, "PATH", Qt::CrossCursor},
    {44, "PATHMOVE", Qt::SizeAllCursor},
    {45, "PATHPLUS", Qt::CrossCursor},
    {46, "PATHMINUS", Qt::CrossCursor},
    {47, "PATHWIDTH", Qt::SizeHorCursor},
    {48, "PATH2", Qt::CrossCursor},
    {49, "PATHMOVE2", Qt::SizeAllCursor},
    {50, "PATHPLUS2", Qt::CrossCursor},
    {51, "PATHMINUS2", Qt::CrossCursor},
    {52, "MOVE", Qt::SizeAllCursor},
    {53, "ROT", Qt::ClosedHandCursor},
    {54, "PATHLR", Qt::SizeHorCursor},
    {55, "PATHUD", Qt::SizeVerCursor},
    {56, "STAMPTEX", Qt::CrossCursor},
    {57, "HANDMOVE", Qt::OpenHandCursor},
    {58, "HANDROT", Qt::ClosedHandCursor},
    {60, "CLIP_ENABLE", Qt::PointingHandCursor},
    {61, "CLIP_DISABLE", Qt::ForbiddenCursor},
    {62, "MASK_ENABLE", Qt::PointingHandCursor},
    {63, "MASK_DISABLE", Qt::ForbiddenCursor},
    {64, "LAYERLINK_ENABLE", Qt::PointingHandCursor},
    {65, "LAYERLINK_DISABLE", Qt::ForbiddenCursor},
    {66, "MOVELINK", Qt::SizeAllCursor},
}};

// The numbers have gaps at 7 and 59, so a slot is searched for and not used as an index: slot 8 is
// the third entry. The pointer goes into the constant list and stays valid.
const TNamedSlot* Find(int slot) {
  for (const TNamedSlot& s : kSlots) {
    if (s.slot == slot) return &s;
  }
  return nullptr;
}

}  // namespace

// The array has indices 0 to kLastCursorSlot, so a slot added to the list above that constant
// would be written past its end. Index 0 belongs to no named slot and keeps its arrow, which
// Cursor relies on as its fallback.
CCursors::CCursors() {
  for (const TNamedSlot& s : kSlots) cursors_[std::size_t(s.slot)] = QCursor(s.shape);
}

std::string_view CCursors::SlotName(int slot) {
  const TNamedSlot* s = Find(slot);
  return s ? s->name : std::string_view();
}

int CCursors::SlotOf(std::string_view name) {
  for (const TNamedSlot& s : kSlots) {
    if (s.name == name) return s.slot;
  }
  return -1;
}

QCursor CCursors::System(TSystemCursor cursor) {
  switch (cursor) {
    // Built anew at each call, so a system cursor is never affected by SetImage.
    case TSystemCursor::kNotAllowed: return QCursor(Qt::ForbiddenCursor);
    case TSystemCursor::kHourglass: return QCursor(Qt::WaitCursor);
    case TSystemCursor::kIBeam: return QCursor(Qt::IBeamCursor);
    // The arrow shares the return after the switch, which also answers a value outside the
    // enumerators.
    case TSystemCursor::kArrow: break;
  }
  return QCursor(Qt::ArrowCursor);
}

// The reference is to the table's own element: a later SetImage on that slot changes what it
// shows, and it ends with the table. Copy the cursor to keep it.
const QCursor& CCursors::Cursor(int slot) const {
  // Empty slots hold the default-constructed arrow.
  return Find(slot) ? cursors_[std::size_t(slot)] : cursors_[0];
}

bool CCursors::SetImage(int slot, const QImage& image, QPoint hotSpot) {
  // A hot spot must be a pixel of the image: for 32 by 32, (31, 31) is taken and (32, 32) is not.
  // Negative values must not get through, since QCursor reads them as a request for the centre.
  if (!Find(slot) || image.isNull() || !image.rect().contains(hotSpot)) return false;
  cursors_[std::size_t(slot)] = QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
  return true;
}

CCursors& ScreenCursors() {
  // Held through a pointer so that the post routine can destroy the table while the application
  // object is being torn down; a plain static would last until after main. The reset leaves the
  // pointer empty, so a later call builds a new table.
  static std::unique_ptr<CCursors> cursors;
  if (!cursors) {
    cursors = std::make_unique<CCursors>();
    // Image cursors hold pixmaps, which must go before the application does.
    if (QCoreApplication::instance()) qAddPostRoutine([] { cursors.reset(); });
  }
  return *cursors;
}

bool SameCursor(const QCursor& a, const QCursor& b) {
  if (a.shape() != b.shape()) return false;
  if (a.shape() != Qt::BitmapCursor) return true;
  // The cache key stands for the pixmap's shared data, not its content. Copies of one cursor
  // match, while two pixmaps made separately from the same image differ, which costs
  // SetCursorIfDifferent no more than one needless set.
  return a.hotSpot() == b.hotSpot() && a.pixmap().cacheKey() == b.pixmap().cacheKey();
}

bool SetCursorIfDifferent(QWidget& widget, const QCursor& cursor) {
  // A widget without a cursor of its own reports its parent's. Without the attribute test an equal
  // inherited cursor would pass for its own, and the widget would change later when the parent
  // does.
  if (widget.testAttribute(Qt::WA_SetCursor) && SameCursor(widget.cursor(), cursor)) return false;
  widget.setCursor(cursor);
  return true;
}

}  // namespace tesk::platform_qt
