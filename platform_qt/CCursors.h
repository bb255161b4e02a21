// The screen's numbered cursors: the tool cursors by slot (5 .. 66) and by
// resource name, the system cursors, and setting a window's cursor only when
// it changes. Without the program's artwork every named slot starts as a Qt
// shape close to its meaning; an image cursor can replace it.
// User-interface thread only; bitmap cursors need the QGuiApplication.
#pragma once

#include <QCursor>

#include <array>
#include <cstdint>
#include <string_view>

class QImage;
class QPoint;
class QWidget;

namespace tesk::platform_qt {

inline constexpr int kFirstCursorSlot = 5;
inline constexpr int kLastCursorSlot = 66;

// The system cursors the tools ask for besides their own.
enum class TSystemCursor : std::uint8_t { kArrow, kNotAllowed, kHourglass, kIBeam };

class CCursors {
public:
  CCursors();

  // The resource name of a slot ("BRUSH" for 5), or "" for an empty slot
  // (7, 59) and for numbers outside the table.
  static std::string_view SlotName(int slot);
  // The slot of a resource name (exact, upper case), or -1.
  static int SlotOf(std::string_view name);
  static QCursor System(TSystemCursor cursor);

  // The cursor of a slot; the arrow for an empty or unknown slot.
  const QCursor& Cursor(int slot) const;

  // Gives a named slot an image cursor (alpha kept) with its hot spot in
  // image pixels. False, and the slot unchanged, for an empty or unknown
  // slot, a null image or a hot spot outside the image.
  bool SetImage(int slot, const QImage& image, QPoint hotSpot);

private:
  std::array<QCursor, kLastCursorSlot + 1> cursors_;
};

// The screen's table, made on first use and released with the application.
CCursors& ScreenCursors();

// Whether two cursors look the same: the shape, and for image cursors the
// image and the hot spot.
bool SameCursor(const QCursor& a, const QCursor& b);

// Sets the widget's cursor unless it already shows that one; true when it was set.
bool SetCursorIfDifferent(QWidget& widget, const QCursor& cursor);

}  // namespace tesk::platform_qt
