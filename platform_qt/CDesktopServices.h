// Opening web addresses, files and folders with the desktop's own programs.
// Everything goes through QDesktopServices as a URL, never a command line, so
// no character of a path or address can become part of a command. Addresses
// are checked first: a stored address may have been edited by hand.
// User-interface thread only.
#pragma once

#include <QUrl>

#include <cstdint>
#include <functional>
#include <string_view>

namespace tesk::platform_qt {

enum class TOpenResult : std::uint8_t {
  kOpened,
  kRefused,  // not an address or path of the kind asked for; nothing was started
  kFailed,   // handed to the desktop, which could not open it
};

// What hands a URL to the desktop; answers whether it was opened.
using TUrlOpener = std::function<bool(const QUrl&)>;

// Replaces the opener (tests record instead of launching) and returns the one
// before; an empty one restores QDesktopServices::openUrl.
TUrlOpener SetUrlOpener(TUrlOpener opener);

// An http or https address with a host (UTF-8).
TOpenResult OpenWebAddress(std::string_view address);
// An absolute path (file-system bytes) of an existing file, or of a folder.
TOpenResult OpenLocalFile(std::string_view path);
TOpenResult OpenLocalFolder(std::string_view path);

}  // namespace tesk::platform_qt
