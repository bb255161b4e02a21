// The bits of the refresh mask that edits, commands and input handlers give
// back to the main window, which repaints or re-lays out exactly the windows
// they name. Several bits may be set; 0 refreshes nothing.
#pragma once

#include <cstdint>

namespace tesk {

inline constexpr std::uint32_t kRefreshLayerList = 0x1;         // layer window: list and its controls
inline constexpr std::uint32_t kRefreshObjectList = 0x2;        // object window: list
inline constexpr std::uint32_t kRefreshBrushSize = 0x4;         // brush control: size slider and status
inline constexpr std::uint32_t kRefreshColor = 0x8;             // colour window: repaint
inline constexpr std::uint32_t kRefreshNavi = 0x10;             // navigator: its image
inline constexpr std::uint32_t kRefreshNaviLayout = 0x20;       // navigator: re-lay out
inline constexpr std::uint32_t kRefreshSnap = 0x40;             // snap window: settings and status
inline constexpr std::uint32_t kRefreshObjectLayout = 0x80;     // object window: re-lay out
inline constexpr std::uint32_t kRefreshCanvas = 0x100;          // the active document's canvas
inline constexpr std::uint32_t kRefreshDocumentLayout = 0x200;  // the active document window: re-lay out
inline constexpr std::uint32_t kRefreshBrushWindow = 0x400;     // brush window: re-lay out and repaint
inline constexpr std::uint32_t kRefreshLayerLayout = 0x800;     // layer window: re-lay out
inline constexpr std::uint32_t kRefreshForeColor = 0x1000;      // colour window: take the foreground colour
inline constexpr std::uint32_t kRefreshUnused = 0x2000;         // has no effect
inline constexpr std::uint32_t kRefreshFill = 0x4000;           // object-fill window: repaint
inline constexpr std::uint32_t kRefreshFillLayout = 0x8000;     // object-fill window: re-lay out
inline constexpr std::uint32_t kRefreshToolbar = 0x10000;       // toolbar icons, then the option previews
inline constexpr std::uint32_t kRefreshTool = 0x20000;          // the current tool chosen again
inline constexpr std::uint32_t kRefreshRange = 0x40000;         // colour-range window
inline constexpr std::uint32_t kRefreshPreviews = 0x80000;      // tool-option window previews
inline constexpr std::uint32_t kRefreshLayerScroll = 0x100000;  // layer window scrolled to the current layer
inline constexpr std::uint32_t kRefreshScrollBars = 0x200000;   // the view's scroll bars
inline constexpr std::uint32_t kRefreshEmphasis = 0x400000;     // the canvas with the emphasised layer

}  // namespace tesk
