// The document-wide commands of the Edit and File menus: resample and
// resolution change, canvas resize about an anchor, trimming to the
// selection, rasterising the visible content (combined in place, as a new
// document or onto the clipboard) and deleting the draft layers. The menu
// handlers show the dialogs and hand their results in here. Each command
// records the whole document in one undo step before it changes anything
// (a change of the resolution alone records just the two values) and
// answers the refresh mask for the windows, 0 when nothing changed.
// Window-message thread only.
#pragma once

#include "image/CImageTile.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CMangaEngine;
class CMangaEvent;

// What RefreshAfterDocumentEdit redraws and lays out again: the canvas, the
// document window, the navigator, the layer window (list and layout) and the
// object window.
inline constexpr std::uint32_t kRefreshDocumentEdit = 0x100 | 0x200 | 0x20 | 0x1 | 0x800 | 0x80;

// The question before an enlargement: message 101, two line breaks, "w px * h px".
std::string EnlargementQuestion(int width, int height);
// The dialog's size rounded half away from zero and clamped to 1 .. 32760;
// asks (OK / Cancel, owner window) when the new area is larger than the old
// one. False when the user declined.
bool ConfirmCanvasSize(platform::TWindowHandle window, int oldWidth, int oldHeight, double newWidth,
                       double newHeight, int& width, int& height);
// A resolution typed in the dialog: a decimal integer, 600 for anything
// else and for values below 1; the engine's upper limit applies.
int ParseDpiText(const std::string& text);

// The resample dialog's answers.
struct TResampleRequest {
  double width = 0.0;  // pixels
  double height = 0.0;
  std::string dpiText;
  // A font of the document's text objects is missing from the system, so the
  // text cannot be rendered again at the new resolution exactly: the whole
  // document is recorded ("dpi*").
  bool fontMissing = false;
};
// Pixel size changed: "Resolution", every layer and selection resampled.
// Only the resolution: "dpi" (or "dpi*"), derived data rebuilt. Neither:
// nothing recorded, though the document counts as modified.
std::uint32_t ResampleDocument(CMangaEvent& event, platform::TWindowHandle window, const TResampleRequest& request,
                               ProgressCallback progress);
// The canvas becomes width x height, the old content kept at the anchor
// (0 .. 8, rows of left, centre, right); "Resize".
std::uint32_t ResizeCanvas(CMangaEvent& event, platform::TWindowHandle window, double width, double height,
                           int anchor, ProgressCallback progress);
// The canvas cut to the bounds of the selected pixels; "Trimming". Refused,
// nothing recorded, while nothing is selected (a canvas has at least one pixel).
std::uint32_t TrimDocument(CMangaEvent& event, platform::TWindowHandle window, ProgressCallback progress);

// The rasterise options dialog.
struct TRasterizeOptions {
  int depthIndex = 0;         // 0: 32 bits (colour), 1: 8 bits (grey)
  bool forceColor = false;    // layer colours forced to black or white
  bool ignoreHalftone = false;
};
// How the dialog opens: the depth the document needs (the previous choice
// for 1), and which check boxes can matter.
struct TRasterizeDialogState {
  int depthIndex = 0;
  bool halftoneEnabled = false;
  bool colorEnabled = false;
};
TRasterizeDialogState PrepareRasterizeDialog(const CMangaEngine& document, int previousDepthIndex);
// The visible content on transparency, within the bounding rectangle of the
// selection when one exists (what lies outside the selection cleared), into
// image32 or image8; answers 32 or 8, or -1 when nothing could be made (the
// engine busy, or a selection without one selected pixel). dpi gets the
// document's resolution.
int RasterizeDocument(CMangaEngine& document, const TRasterizeOptions& options, CImageTile32& image32,
                      CImageTile8& image8, int& dpi, ProgressCallback progress);
// The document replaced by one layer holding its rasterised content;
// "Combine Layers". The resolution stays.
std::uint32_t CombineLayers(CMangaEvent& event, const TRasterizeOptions& options, ProgressCallback progress);
// Hands the rasterised content to a sink: a new document window, or the
// clipboard copy. Exactly one image is non-null. False when nothing was made
// or the sink refused.
using TRasterSink = std::function<bool(const CImageTile32* image32, const CImageTile8* image8, int dpi)>;
bool RasterOutDocument(CMangaEngine& document, const TRasterizeOptions& options, const TRasterSink& sink,
                       ProgressCallback progress);

// At least one draft layer and at least one other.
bool CanDeleteDraftLayers(const CMangaEngine* document);
// Every draft layer deleted, the topmost one left current; "Delete Draft".
// Refused, nothing recorded, unless CanDeleteDraftLayers.
std::uint32_t DeleteDraftLayers(CMangaEvent& event, ProgressCallback progress);

}  // namespace tesk
