// Window manager hints on X11: the frame actions in the Motif hints (five
// 32-bit words: flags, functions, decorations, input mode, status), and the
// transient parent in WM_TRANSIENT_FOR.
#include "platform_qt/internal/WindowManagerHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tesk::platform_qt::internal {
namespace {

// Writes two window properties straight over Qt's own X connection: the Motif hints of a window
// without frame buttons, and the transient parent. Both functions replace the whole property
// without reading the old value, and both return quietly when there is no X11 connection.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorResize = 1u << 2;
constexpr std::uint32_t kDecorTitle = 1u << 3;
constexpr std::uint32_t kDecorMenu = 1u << 4;
constexpr char kHintsAtom[] = "_MOTIF_WM_HINTS";

xcb_connection_t* Connection() {
  // Null before the application object exists and on a platform other than X11.
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool AsksForNoButtons(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  const Qt::WindowType type = window.windowType();
  // Types are compared whole because they share bits: Qt::Tool contains those of Qt::Dialog.
  if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
  if (!flags.testFlag(Qt::CustomizeWindowHint) || !flags.testFlag(Qt::WindowTitleHint)) return false;
  if (flags.testFlag(Qt::FramelessWindowHint)) return false;
  return !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

}  // namespace

void RestrictFrameFunctions(QWidget& window) {
  if (!window.isWindow() || !AsksForNoButtons(window)) return;
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());

  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(kHintsAtom), kHintsAtom), nullptr);
  if (atom == nullptr) return;
  const xcb_atom_t hints = atom->atom;
  std::free(atom);

  // The frame Qt would ask for (border, title, the system menu when asked),
  // with no action beyond moving and resizing.
  std::array<std::uint32_t, 5> words{};
  // Both flags are needed, as a window manager ignores a word whose flag is clear. The functions
  // come to 6 and the decorations to 14, or 30 with the system menu.
  words[0] = kHintFunctions | kHintDecorations;
  words[1] = kFunctionMove | kFunctionResize;
  words[2] = kDecorBorder | kDecorResize | kDecorTitle;
  if (window.windowFlags().testFlag(Qt::WindowSystemMenuHint)) words[2] |= kDecorMenu;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, words.size(), words.data());
  xcb_flush(connection);
}

void AnnounceTransientParent(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const QWindow* handle = window.windowHandle();
  const QWindow* owner = handle ? handle->transientParent() : nullptr;
  // A null handle leaves owner null too, so this check also covers the use of handle below.
  if (connection == nullptr || owner == nullptr) return;
  const auto id = static_cast<xcb_window_t>(handle->winId());
  const auto ownerId = static_cast<xcb_window_t>(owner->winId());
  // Replacing a property notifies the window manager even when the value is the same, which is
  // what makes it read the parent again. Both atoms are predefined in X11, so no lookup is needed.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                      &ownerId);
  // xcb queues requests, so without the flush the change could wait for later traffic.
  xcb_flush(connection);
}

}  // namespace tesk::platform_qt::internal
