/*
 * Holds the fixed table of shortcut actions and three lookups over it: index to identifier,
 * identifier to index, and index to display name. The shortcut table takes its starting keys from
 * here, the file code goes through the identifiers in both directions, and the dialog and the
 * conflict report use the names. The rows are built from constants alone, so they are ready before
 * a static initialiser can build the global shortcut table.
 */
#include "settings/ShortcutActions.h"

#include "platform/TextConvert.h"

#include <algorithm>

namespace tesk {

// A row's position is its action index, so moving or inserting a row also shifts the indices 39 to
// 42 that the caption code holds as numbers. With too few rows the rest would have null
// identifiers, which FindShortcutAction cannot compare. Right is the default key of both 35 and
// 37, and only the Shift flag keeps them apart.
const std::array<TShortcutAction, kShortcutActionCount> kShortcutActions{{
    {"ToolBrush", 0x42, false, "ブラシツール"},  // B
    {"ToolErase", 0x45, false, "消しゴムツール"},  // E
    {"ToolDot", 0, false, "ドットツール"},
    {"ToolStamp", 0x53, false, "スタンプツール"},  // S
    {"ToolFillRect", 0x4E, false, "矩形描画ツール"},  // N
    {"ToolFillEllipse", 0, false, "楕円描画ツール"},
    {"ToolFillPolygon", 0, false, "多角形描画ツール"},
    {"ToolFillLine", 0, false, "ライン描画ツール"},
    {"ToolFillFrame", 0, false, "フレーム描画ツール"},
    {"ToolFillRectFrame", 0, false, "矩形フレーム描画ツール"},
    {"ToolText", 0x54, false, "テキストツール"},  // T
    {"ToolObject", 0x4F, false, "オブジェクト操作ツール"},  // O
    {"ToolBucket", 0x47, false, "バケツツール"},  // G
    {"ToolGrad", 0, false, "グラデーションツール"},
    {"ToolMove", 0x56, false, "移動ツール"},  // V
    {"ToolRotate", 0, false, "回転ツール"},
    {"ToolSelectRect", 0x4D, false, "矩形選択ツール"},  // M
    {"ToolSelectEllipse", 0, false, "楕円選択ツール"},
    {"ToolSelectPolygon", 0, false, "多角形選択ツール"},
    {"ToolSelectRope", 0, false, "投げなわ選択ツール"},
    {"ToolSelectWand", 0x57, false, "自動選択ツール"},  // W
    {"ToolSelectRange", 0, false, "色域選択ツール"},
    {"ToolSelectPen", 0, false, "選択ペンツール"},
    {"ToolSelectErase", 0, false, "選択消しツール"},
    {"ToolSpoit", 0x49, false, "スポイトツール"},  // I
    {"ToolRuler", 0, false, "定規ツール"},
    {"ToolHandMove", 0x48, false, "手のひらツール"},  // H
    {"ToolHandRot", 0x52, false, "手のひら回転ツール"},  // R
    {"ToolZoomIn", 0, false, "拡大表示ツール"},
    {"ToolZoomOut", 0, false, "縮小表示ツール"},
    {"ForeBGChange", 0x58, false, "前景色・背景色を交換"},  // X
    {"ForeBGInit", 0x44, false, "前景色・背景色を初期化"},  // D
    {"BeginSnap", 0x51, false, "スナップ設定の開始"},  // Q
    {"BrushPrev", 0xDB, false, "前のブラシ"},  // [
    {"BrushNext", 0xDD, false, "次のブラシ"},  // ]
    {"ViewRotRight90", 0x27, false, "右に表示回転"},  // Right
    {"ViewRotLeft90", 0x25, false, "左に表示回転"},  // Left
    {"ViewRotRight15", 0x27, true, "右に表示回転 (細かく)"},  // Shift+Right, the fine step
    {"ViewRotLeft15", 0x25, true, "左に表示回転 (細かく)"},  // Shift+Left
    {"ViewRotReset", 0x26, false, "回転・反転表示の解除"},  // Up
    {"ViewRotMirror", 0x28, false, "反転表示"},  // Down
    {"ViewZoomIn", 0x21, false, "拡大表示"},  // PageUp
    {"ViewZoomOut", 0x22, false, "縮小表示"},  // PageDown
    {"BrushInterpolate", 0x43, false, "手ぶれ補正切り替え"},  // C
    {"Snap0", 0x31, false, "スナップ: なし"},  // main-keyboard digits 1 to 7
    {"Snap1", 0x32, false, "スナップ: 平行線/グリッド"},
    {"Snap2", 0x33, false, "スナップ: 縦横/cm"},
    {"Snap3", 0x34, false, "スナップ: 3Dパース/mm"},
    {"Snap4", 0x35, false, "スナップ: 放射状"},
    {"Snap5", 0x36, false, "スナップ: 同心円"},
    {"Snap6", 0x37, false, "スナップ: 曲線"},
    {"Undo", 0, false, "取り消し (Undo)"},
    {"Redo", 0, false, "やり直し (Redo)"},
}};

std::string ShortcutActionIdentifier(int index) {
  // An index of -1 gives "ToolBrush" and 60 gives "Redo".
  return kShortcutActions[std::clamp(index, 0, kShortcutActionCount - 1)].identifier;
}

std::optional<int> FindShortcutAction(std::string_view identifier) {
  for (int i = 0; i < kShortcutActionCount; ++i) {
    // The comparison covers the whole length, so "Snap" does not find "Snap0", while "Undo" gives
    // 51.
    if (identifier == kShortcutActions[i].identifier) return i;
  }
  return std::nullopt;
}

std::string ActionNameJapanese(std::int8_t index) {
  // A bad index gets no name here, whereas ShortcutActionIdentifier falls back to the nearest
  // action.
  if (index < 0 || index >= kShortcutActionCount) return {};
  return platform::Utf8ToSjis(kShortcutActions[index].displayName);
}

}  // namespace tesk
