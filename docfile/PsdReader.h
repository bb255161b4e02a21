// ReadPsdLayered: a PSD file (of any producer) read into a document, one
// 32-bit layer per layer record with its name, opacity, visibility,
// clipping and transparency protection, its pixels where the record places
// them (also outside the canvas), reduced to 8 or 1 bit where the content
// allows; a file without layer records becomes one layer of its merged
// image. Layer pixels go straight from the file's rows into the layer's
// tiles, so memory follows content: fully transparent rows allocate
// nothing and tiles left fully transparent are released. Shows no message.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CMangaEngine;

// engine: freshly made; it is reset to the file's canvas. ignoreColour turns
// every layer into black ink whose opacity is its darkness (white becomes
// transparent). True when the document is complete; false for a file that
// is not a readable PSD (another version, depth, colour mode or compression)
// or is damaged, the engine then holding whatever was read and not to be shown.
// Records past the 256 layers a document holds are passed over.
bool ReadPsdLayered(const std::string& path, CMangaEngine& engine, bool reduceDepth, bool ignoreColour,
                    ProgressCallback progress);

}  // namespace tesk
