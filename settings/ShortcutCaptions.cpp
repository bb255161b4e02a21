// The View menu's key captions.
#include "settings/ShortcutCaptions.h"

#include "app/TMainForm.h"
#include "core/MessageTable.h"
#include "settings/ShortcutKeys.h"

#include <cstdint>

namespace tesk {
namespace {

// The message numbers exceed 127, so they need the unsigned type; the action indices below fit a
// signed byte.
constexpr std::uint8_t kZoomInMessage = 216;   // "ズームイン(&I)"
constexpr std::uint8_t kZoomOutMessage = 217;  // "ズームアウト(&O)"
constexpr std::uint8_t kAllEndMessage = 218;   // "回転・反転の解除(&N)"
constexpr std::uint8_t kMirrorMessage = 220;   // "左右反転(&M)"

// The actions that do from the canvas what the items do.
constexpr std::int8_t kViewRotReset = 39;
// These are positions in kShortcutActions and have to move with its rows. A stale one would show
// another action's key without any compile error.
constexpr std::int8_t kViewRotMirror = 40;
constexpr std::int8_t kViewZoomIn = 41;
constexpr std::int8_t kViewZoomOut = 42;

// The fixed zoom keys stand after the assigned one.
std::string WithFixedKey(const std::string& key, const char* fixed) {
  // "PageUp" becomes "PageUp / Ctrl+ +"; without an assigned key the fixed one stands alone, with
  // no slash.
  return key.empty() ? std::string(fixed) : key + " / " + fixed;
}

}  // namespace

TViewShortcutCaptions BuildViewShortcutCaptions(const std::string& zoomInKey, const std::string& zoomOutKey,
                                                const std::string& mirrorKey, const std::string& resetKey) {
  TViewShortcutCaptions captions;
  captions.zoomIn = GetUiMessage(kZoomInMessage) + "\t" + WithFixedKey(zoomInKey, "Ctrl+ +");
  captions.zoomOut = GetUiMessage(kZoomOutMessage) + "\t" + WithFixedKey(zoomOutKey, "Ctrl+ -");
  // Mirror and reset have no fixed key, so without an assigned one their captions end at the tab.
  captions.mirror = GetUiMessage(kMirrorMessage) + "\t" + mirrorKey;
  captions.allEnd = GetUiMessage(kAllEndMessage) + "\t" + resetKey;
  return captions;
}

void ApplyShortcutCaptions(TMainForm& form) {
  // All four arguments are strings, so only their order ties a key to its item: mirror (40) goes
  // before reset (39).
  const TViewShortcutCaptions captions =
      BuildViewShortcutCaptions(ShortcutKeyName(kViewZoomIn), ShortcutKeyName(kViewZoomOut),
                                ShortcutKeyName(kViewRotMirror), ShortcutKeyName(kViewRotReset));
  form.ViewZoomInItem.SetCaption(captions.zoomIn);
  form.ViewZoomOutItem.SetCaption(captions.zoomOut);
  form.ViewMirrorItem.SetCaption(captions.mirror);
  form.ViewAllEndItem.SetCaption(captions.allEnd);
}

}  // namespace tesk
