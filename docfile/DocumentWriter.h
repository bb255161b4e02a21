// SaveDocumentXml: one document written as its description (.vkl, XML) and,
// beside it under the same name, its block file (.vklbin): the thumbnail,
// one tile payload per raster layer and the images of vector objects.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CImage32;
class CMangaEngine;

// Draws the whole document into destination, already sized to the
// thumbnail. The canvas view installs RenderDocumentThumbnail here (it lives
// above the document files, with the windows); until one is installed the
// thumbnail is blank white paper. Returns the renderer in force before.
using TDocumentThumbnailRenderer = void (*)(CMangaEngine* document, CImage32* destination);
TDocumentThumbnailRenderer SetDocumentThumbnailRenderer(TDocumentThumbnailRenderer renderer);

// Writes both files and reports progress once per layer, (i, n) from the
// bottom. Each goes to a new file beside its target; only when both are
// whole and on the disk is the block file renamed over the old one, then the
// description, so a failed save leaves the previous pair as it was. A
// document without a creation time takes the current time, and its save
// counter goes up by one, before anything is written; both stay so whatever
// the outcome. True only when every block, every object and the description
// were written whole and put in place; false, with nothing written and the
// document unchanged, when either file cannot be created or replaced (one
// made read-only, say). No message.
bool SaveDocumentXml(CMangaEngine& document, const std::string& path, ProgressCallback progress);

}  // namespace tesk
