// The View menu items that the canvas keys can do too show those keys after
// a tab: the assigned key of the matching shortcut action and, for the two
// zoom items, the fixed Ctrl-plus and Ctrl-minus.
#pragma once

#include <string>

namespace tesk {

class TMainForm;

// Engine text: the item's own caption, a tab, the key texts.
struct TViewShortcutCaptions {
  std::string zoomIn;   // ViewZoomInItem
  std::string zoomOut;  // ViewZoomOutItem
  std::string mirror;   // ViewMirrorItem
  std::string allEnd;   // ViewAllEndItem
};

// Each key text is the shortcut action's key name, "" for an action without
// a key: ViewZoomIn, ViewZoomOut, ViewRotMirror and ViewRotReset. Built
// afresh each time.
TViewShortcutCaptions BuildViewShortcutCaptions(const std::string& zoomInKey, const std::string& zoomOutKey,
                                                const std::string& mirrorKey, const std::string& resetKey);

// The four View items' captions from the global shortcut table; at start-up
// after shortcut.xml is read, and after the preferences are confirmed.
void ApplyShortcutCaptions(TMainForm& form);

}  // namespace tesk
