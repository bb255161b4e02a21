// The clipboard seam over the system clipboard (QClipboard). Engine text is
// offered as UTF-8 text; a DIB as an image other programs can paste and, for
// this program, as the exact DIB under a private MIME type (alpha and
// palettes unchanged); the own block under a private MIME type of its own.
// Both private forms travel with this process's random token and are taken
// back only beside it: another process (another instance included) that
// puts data under the private types is treated as any other program.
// Creating or installing it never changes what the clipboard holds.
// Created once a QGuiApplication exists; user-interface thread only.
#pragma once

#include "platform/CClipboard.h"

#include <memory>

namespace tesk::platform_qt {

inline constexpr char kOwnBlockMime[] = "application/x-kestrawindzel-block";
inline constexpr char kOwnDibMime[] = "application/x-kestrawindzel-dib";
inline constexpr char kOwnTokenMime[] = "application/x-kestrawindzel-token";

class CQtClipboard final : public platform::CClipboard {
public:
  CQtClipboard() = default;
  // Puts back the clipboard that was in force when this one was installed.
  ~CQtClipboard() override;
  CQtClipboard(const CQtClipboard&) = delete;
  CQtClipboard& operator=(const CQtClipboard&) = delete;

  bool Clear() override;
  bool Put(platform::TClipboardFormat format, std::span<const std::uint8_t> data, bool emptyFirst) override;
  // A DIB comes from the private form when it is there and sound, else from
  // any image another program put (converted as DibFromImage says).
  std::optional<std::vector<std::uint8_t>> Get(platform::TClipboardFormat format) override;
  bool Has(platform::TClipboardFormat format) override;

private:
  friend std::unique_ptr<CQtClipboard> InstallQtClipboard();

  bool installed_ = false;
  platform::CClipboard* previous_ = nullptr;
};

// Creates the Qt clipboard and makes it the one in force until it is
// destroyed. Call at start-up, once the QApplication exists.
std::unique_ptr<CQtClipboard> InstallQtClipboard();

}  // namespace tesk::platform_qt
