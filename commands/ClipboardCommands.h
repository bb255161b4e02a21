// The Edit menu's clipboard commands on raster layers: Copy, Copy Combined,
// Cut and Paste, and the pastes of a plain image of each depth as a new
// layer (or, on a vector layer, a new image object). Copies remember where
// the pixels came from through the copy-record services, so that a paste
// into the same document lands over them. The user's clipboard is replaced
// only when a copy yields an image. Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <string>

namespace tesk {

class CMangaEvent;

// Update flags of the commands.
inline constexpr std::uint32_t kCutFlags = 0x121;
inline constexpr std::uint32_t kPasteFlags = 0x9A0;

// The current raster layer, the selected part masked by the selection (a
// half-selected pixel keeps that share of its alpha or ink; 1 bit: the
// pixels selected 128 or more), or without a selection the layer image from
// its content's corner. A vector layer or no layer copies nothing. Pixels
// that cannot reach the clipboard (an image past the clipboard's limit,
// memory short, a clipboard that refuses) leave it and the copy record as
// they were, and a message over owner says so: message 3 for an image too
// large, otherwise that the copy did not go through.
void CopyLayerToClipboard(CMangaEvent& event, platform::TWindowHandle owner);
// The selected part of the document's composite on transparency; without a
// selection nothing. A failure is told as for the copy.
void CopyCombinedToClipboard(CMangaEvent& event, platform::TWindowHandle owner);
// The copy of a selection, then the selected pixels erased as one undo step
// "Cut"; kCutFlags, or 0 when nothing was cut (no selection, a vector or
// locked layer, or a copy that failed, which is told as for the copy).
std::uint32_t CutLayerToClipboard(CMangaEvent& event, platform::TWindowHandle owner);
// The clipboard's image pasted with the paste member of its depth. A
// missing or unsupported image shows message 2 and answers 0; a 32-bit
// image of another program asks message 5 and is made opaque unless the
// answer is Yes. Answers kPasteFlags after a paste.
std::uint32_t PasteFromClipboard(CMangaEvent& event, platform::TWindowHandle owner);

// A new layer of the image's depth above the current one holding the image
// at the paste position (grown to hold it), or on a vector layer a new image
// object named "貼り付け" there; one undo step with the label. Nothing, and no
// undo step, without a current layer, with 256 layers or a full vector
// layer. The image stays the caller's. Answer 0.
int PasteImage32(CMangaEvent& event, const CImage32& image, std::string label);
int PasteImage8(CMangaEvent& event, const CImage8& image, std::string label);
int PasteImage1(CMangaEvent& event, const CImage1& image, std::string label);

}  // namespace tesk
