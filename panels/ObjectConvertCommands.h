// The object window's conversions of the one selected object of the current
// vector layer: a panel frame into a polygon, a polygon or rectangular frame
// into a panel frame, an axis-aligned panel frame into a rectangular frame.
// Each records the object as "Vector Convert" first and answers refresh
// flags; nothing happens (0, nothing recorded) unless exactly one object is
// selected and it is of the kind the conversion takes. Like the menu, they
// do not look at the layer's lock. Window-message thread only.
#pragma once

#include <cstdint>

namespace tesk {

class CMangaEvent;

// Canvas, navigator, layer list, object window and object-fill window.
inline constexpr std::uint32_t kObjectConvertFlags = 0x88A0;

std::uint32_t ConvertFrameToPolygon(CMangaEvent& event);
// New frames take the tool options' line width; a rectangular frame keeps its own.
std::uint32_t ConvertToFrame(CMangaEvent& event);
std::uint32_t ConvertFrameToRectFrame(CMangaEvent& event);

}  // namespace tesk
