// The frame actions of a top-level window on X11, in the Motif window
// manager hints that window managers read (five 32-bit words: flags,
// functions, decorations, input mode, status).
#include "platform_qt/internal/FrameFunctions.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tesk::platform_qt::internal {
namespace {

// Limits a title-only window's frame to moving and resizing by rewriting one X11 property. The
// window's flags, the X connection and the property's atom are checked in turn, and a failure at
// any of them ends the call with nothing written. The property is then read, changed in its first
// two words and written back, so Qt's decorations survive only if Qt wrote them before the call.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr char kHintsAtom[] = "_MOTIF_WM_HINTS";

bool AsksForNoButtons(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  const Qt::WindowType type = window.windowType();
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
  if (!flags.testFlag(Qt::CustomizeWindowHint) || !flags.testFlag(Qt::WindowTitleHint)) return false;
  if (flags.testFlag(Qt::FramelessWindowHint)) return false;
  return !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

}  // namespace

void RestrictFrameFunctions(QWidget& window) {
  if (!window.isWindow() || !AsksForNoButtons(window)) return;
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());

  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(kHintsAtom), kHintsAtom), nullptr);
  if (atom == nullptr) return;
  const xcb_atom_t hints = atom->atom;
  std::free(atom);

  // Keep the decorations Qt chose; only the offered functions change.
  std::array<std::uint32_t, 5> words{};
  xcb_get_property_reply_t* old =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, hints, hints, 0, 5), nullptr);
  // A property that is absent or of another type gives length 0 and the words stay zero; a longer
  // value is cut to the array's 20 bytes.
  if (old != nullptr) {
    const int length = xcb_get_property_value_length(old);
    std::memcpy(words.data(), xcb_get_property_value(old),
                static_cast<std::size_t>(std::min<int>(length, static_cast<int>(sizeof words))));
    std::free(old);
  }
  // The flag is added with OR so that a decorations flag already set still counts. Bit 0 of the
  // functions word would turn the list into exceptions from all actions, so it stays clear.
  words[0] |= kHintFunctions;
  words[1] = kFunctionMove | kFunctionResize;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, words.size(), words.data());
  xcb_flush(connection);
}

}  // namespace tesk::platform_qt::internal
