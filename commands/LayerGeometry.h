// The commits of the move, selection-move, rotate and transform tools: each
// makes the pending change of a drag (layer move offsets, the view's floating
// pixels, objects' pending angles) permanent as one undo step. Called on the
// tool's release or confirmation; each answers refresh flags (0 when it did
// nothing). Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// What a commit answers when it did its work: canvas, layer and object
// lists, navigator layout.
inline constexpr std::uint32_t kGeometryCommitFlags = 0x123;

// Every layer's pending move offset back to (0, 0).
void ClearMoveOffsets(CMangaEvent& event);
// The current layer's move offset, rounded half up, applied to it (or to its
// link group) as one undo step; snap puts moved objects on the shape snap.
// The offsets are cleared before anything moves.
std::uint32_t ApplyMoveTool(CMangaEvent& event, platform::TWindowHandle owner, bool snap);
// ApplyMoveTool, then every move offset cleared whatever it answered.
std::uint32_t CommitMove(CMangaEvent& event, platform::TWindowHandle owner, bool snap);
// The view's floating pixels dropped at the rounded move offset ("Move
// Selected" takes them from their place and the selection follows, "Copy
// Selected" leaves both).
std::uint32_t CommitSelectionMove(CMangaEvent& event, platform::TWindowHandle owner);
// The selected objects turned during the drag recorded as "Rotate Layer"
// and snapped; every selected object's pending angle returns to 0.
std::uint32_t CommitVectorRotate(CMangaEvent& event, platform::TWindowHandle owner, double cx, double cy);
// The selected objects moved so that their mean centre is the canvas centre.
std::uint32_t CenterSelectedVectors(CMangaEvent& event, platform::TWindowHandle owner);
// The transform tool's floating pixels drawn turned and scaled into the
// layer as "Layer Transform"; smooth samples bilinearly (never on 1 bit).
std::uint32_t CommitLayerTransform(CMangaEvent& event, platform::TWindowHandle owner, bool smooth);

}  // namespace tesk
