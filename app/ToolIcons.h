// The pictures of the toolbar's 30 tools, drawn by the program itself: each
// a 24 x 24 picture in the icon format (red the opacity, green the grey
// level, blue unused, every pixel's alpha byte 0xFF), as ConvertToolIcon
// reads it. User-interface thread only.
#pragma once

namespace tesk {

class CImage32;

// Draws slot's picture into picture (resized to 24 x 24); false for a slot
// outside 0 .. 29 or when the picture cannot be sized.
bool DrawToolIconPicture(int slot, CImage32& picture);

}  // namespace tesk
