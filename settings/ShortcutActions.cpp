#include "settings/ShortcutActions.h"

#include <algorithm>

namespace tesk {

const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions{{
    {"ToolBrush", 0x42, false},          // B
    {"ToolErase", 0x45, false},          // E
    {"ToolDot", 0, false},
    {"ToolStamp", 0x53, false},          // S
    {"ToolFillRect", 0x4E, false},       // N
    {"ToolFillEllipse", 0, false},
    {"ToolFillPolygon", 0, false},
    {"ToolFillLine", 0, false},
    {"ToolFillFrame", 0, false},
    {"ToolFillRectFrame", 0, false},
    {"ToolText", 0x54, false},           // T
    {"ToolObject", 0x4F, false},         // O
    {"ToolBucket", 0x47, false},         // G
    {"ToolGrad", 0, false},
    {"ToolMove", 0x56, false},           // V
    {"ToolRotate", 0, false},
    {"ToolSelectRect", 0x4D, false},     // M
    {"ToolSelectEllipse", 0, false},
    {"ToolSelectPolygon", 0, false},
    {"ToolSelectRope", 0, false},
    {"ToolSelectWand", 0x57, false},     // W
    {"ToolSelectRange", 0, false},
    {"ToolSelectPen", 0, false},
    {"ToolSelectErase", 0, false},
    {"ToolSpoit", 0x49, false},          // I
    {"ToolRuler", 0, false},
    {"ToolHandMove", 0x48, false},       // H
    {"ToolHandRot", 0x52, false},        // R
    {"ToolZoomIn", 0, false},
    {"ToolZoomOut", 0, false},
    {"ForeBGChange", 0x58, false},       // X
    {"ForeBGInit", 0x44, false},         // D
    {"BeginSnap", 0x51, false},          // Q
    {"BrushPrev", 0xDB, false},          // [
    {"BrushNext", 0xDD, false},          // ]
    {"ViewRotRight90", 0x27, false},     // Right
    {"ViewRotLeft90", 0x25, false},      // Left
    {"ViewRotRight15", 0x27, true},      // Shift+Right, the fine step
    {"ViewRotLeft15", 0x25, true},       // Shift+Left
    {"ViewRotReset", 0x26, false},       // Up
    {"ViewRotMirror", 0x28, false},      // Down
    {"ViewZoomIn", 0x21, false},         // PageUp
    {"ViewZoomOut", 0x22, false},        // PageDown
    {"BrushInterpolate", 0x43, false},   // C
    {"Snap0", 0x31, false},              // main-keyboard digits 1 to 7
    {"Snap1", 0x32, false},
    {"Snap2", 0x33, false},
    {"Snap3", 0x34, false},
    {"Snap4", 0x35, false},
    {"Snap5", 0x36, false},
    {"Snap6", 0x37, false},
    {"Undo", 0, false},
    {"Redo", 0, false},
}};

std::string ShortcutActionIdentifier(int index) {
  return kShortcutActions[std::clamp(index, 0, kShortcutActionCount - 1)].identifier;
}

std::optional<int> FindShortcutAction(std::string_view identifier) {
  for (int i = 0; i < kShortcutActionCount; ++i) {
    if (identifier == kShortcutActions[i].identifier) return i;
  }
  return std::nullopt;
}

}  // namespace tesk
