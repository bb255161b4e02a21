// Resample, resize, trim, rasterise, combine and draft deletion of a whole document.
#include "commands/DocumentCommands.h"

#include "commands/SelectionFills.h"

#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineTypes.h"
#include "image/Clipping.h"
#include "input/CMangaEvent.h"
#include "platform/MessageBoxCodes.h"
#include "view/CMangaView.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tesk {
namespace {

namespace msgbox = platform::msgbox;

// Carries out the commands that act on a whole document. A typical command fetches its target with
// TakeDocument, settles any refusal or question, records an undo step, edits under a busy guard,
// and ends in AfterDocumentEdit, whose mask tells the windows what to redraw. The undo step has to
// precede the first change, since it holds the state to return to. RasterizeDocument stands apart:
// it only reads the document and fills images, which CombineLayers turns back into the document
// and RasterOutDocument passes to a sink.
constexpr std::uint8_t kMessageEnlarge = 101;

// Borrowed pointers taken from one event; nothing here is owned or released.
struct TDocTarget {
  CMangaEngine* engine = nullptr;
  CMangaUndo* undo = nullptr;
  CMangaViewBase* view = nullptr;
};

// The fields are filled even when the answer is false, so a caller must not use them before
// testing it. A true answer also means that the view is there, since the engine is reached through
// it.
bool TakeDocument(const CMangaEvent& event, TDocTarget& t) {
  t.view = event.view;
  t.engine = event.view != nullptr ? event.view->GetEngine() : nullptr;
  t.undo = event.undo;
  return t.engine != nullptr && t.undo != nullptr && !IsEngineBusy();
}

// Halves go away from zero, so 2.5 gives 3. A result below 1 becomes 1, as 0.4 does, and so do NaN
// and both infinities, which are caught first because converting them to int is undefined.
int RoundSide(double v) {
  if (!std::isfinite(v)) return 1;
  const double r = v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
  if (r < 1.0) return 1;
  if (r > kMaxCanvasSide) return kMaxCanvasSide;
  return static_cast<int>(r);
}

// The view redrawn and, for a new canvas size, centred; the document modified.
std::uint32_t AfterDocumentEdit(const TDocTarget& t, bool centre) {
  t.engine->InvalidateAll();
  if (t.view != nullptr) {
    t.view->Invalidate(0, 0, -1);
    if (centre) t.view->CenterCanvas();
  }
  t.engine->SetModified();
  return kRefreshDocumentEdit;
}

// Allocated tiles may hold no selected pixel, so the content bounds decide. bounds is left
// untouched when there is no selection or no tile, and is empty when the tiles hold nothing.
bool HasSelectedPixels(const CMangaEngine& document, NRECT& bounds) {
  const CMangaSelect* selection = document.GetSelection();
  if (selection == nullptr || !selection->mask.HasAnyTile()) return false;
  bounds = selection->mask.GetContentBounds();
  return !bounds.IsEmpty();
}

bool HasSelectionTiles(const CMangaEngine& document) {
  const CMangaSelect* selection = document.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile();
}

}  // namespace

std::string EnlargementQuestion(int width, int height) {
  return GetUiMessage(kMessageEnlarge) + "\n\n" + IntToString(width) + " px * " + IntToString(height) + " px";
}

// width and height are written before the question, so they hold the rounded size even after a
// refusal. Only the area counts: going from 1000 x 1000 to 2000 x 400 asks nothing, although the
// canvas gets wider.
bool ConfirmCanvasSize(platform::TWindowHandle window, int oldWidth, int oldHeight, double newWidth,
                       double newHeight, int& width, int& height) {
  width = RoundSide(newWidth);
  height = RoundSide(newHeight);
  // 64-bit areas: two sides of 32760 overflow a 32-bit product.
  if (std::int64_t{width} * height <= std::int64_t{oldWidth} * oldHeight) return true;
  return MessageDialog(window, EnlargementQuestion(width, height), msgbox::kIconInformation,
                       msgbox::kButtonsOkCancel) == msgbox::kAnswerOk;
}

int ParseDpiText(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  long long value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // On overflow from_chars leaves value untouched but moves ptr past the digits. A huge positive
  // number thus gets the upper limit and a huge negative one the default, while digits followed by
  // other text fall through to the next test.
  if (ec == std::errc::result_out_of_range && ptr == last) return first != last && *first == '-' ? kDefaultDpi : kMaxDpi;
  // Trailing text makes the whole entry invalid: "300x" gives the default, not 300.
  if (ec != std::errc() || ptr != last || first == last) return kDefaultDpi;
  if (value < 1) return kDefaultDpi;
  return value > kMaxDpi ? kMaxDpi : static_cast<int>(value);
}

std::uint32_t ResampleDocument(CMangaEvent& event, platform::TWindowHandle window, const TResampleRequest& request,
                               ProgressCallback progress) {
  TDocTarget t;
  if (!TakeDocument(event, t)) return 0;
  CMangaEngine& doc = *t.engine;
  const int oldWidth = doc.GetWidth(), oldHeight = doc.GetHeight(), oldDpi = doc.GetDpi();
  const int dpi = ParseDpiText(request.dpiText);
  int width = 0, height = 0;
  const bool confirmed = ConfirmCanvasSize(window, oldWidth, oldHeight, request.width, request.height, width, height);
  std::uint32_t refresh = 0;
  // A new size takes precedence, and its single undo step covers the resolution as well, because
  // both are changed after the whole document was recorded.
  if (confirmed && (width != oldWidth || height != oldHeight)) {
    {
      CWaitCursor wait;
      t.undo->PushEngine(doc, "Resolution");
    }
    CEngineBusyGuard busy;
    CProgressScope shown;
    doc.SetDpi(dpi);
    doc.Resample(width, height, progress);
    refresh = AfterDocumentEdit(t, true);
  } else if (dpi != oldDpi) {
    CWaitCursor wait;
    // Both kinds of step are recorded while the old resolution is still set; the light one needs
    // just the two numbers.
    if (request.fontMissing) t.undo->PushEngine(doc, "dpi*");
    else t.undo->PushResolution(oldDpi, dpi, "dpi");
    CEngineBusyGuard busy;
    doc.SetDpi(dpi);
    doc.RefreshResolutionDependents();
    refresh = AfterDocumentEdit(t, false);
  }
  doc.SetModified();
  return refresh;
}

std::uint32_t ResizeCanvas(CMangaEvent& event, platform::TWindowHandle window, double newWidth, double newHeight,
                           int anchor, ProgressCallback progress) {
  TDocTarget t;
  if (!TakeDocument(event, t)) return 0;
  CMangaEngine& doc = *t.engine;
  int width = 0, height = 0;
  if (!ConfirmCanvasSize(window, doc.GetWidth(), doc.GetHeight(), newWidth, newHeight, width, height)) return 0;
  // Compared after rounding, so 800.3 typed for a width of 800 is no change and leaves no undo
  // step.
  if (width == doc.GetWidth() && height == doc.GetHeight()) return 0;
  {
    CWaitCursor wait;
    t.undo->PushEngine(doc, "Resize");
  }
  CEngineBusyGuard busy;
  CProgressScope shown;
  doc.ResizeCanvasAnchored(width, height, anchor, progress);
  return AfterDocumentEdit(t, true);
}

std::uint32_t TrimDocument(CMangaEvent& event, platform::TWindowHandle window, ProgressCallback progress) {
  TDocTarget t;
  NRECT bounds;
  // Refused before the record: a selection without a selected pixel (or
  // with them only past the canvas) leaves no canvas to crop to.
  if (!TakeDocument(event, t) || !HasSelectedPixels(*t.engine, bounds) ||
      !ClipRectToBounds(TImageSize{t.engine->GetWidth(), t.engine->GetHeight()}, bounds)) {
    return 0;
  }
  {
    CWaitCursor wait;
    // The clipped bounds served only as a test; TrimToSelection gets the event and finds the area
    // itself.
    t.undo->PushEngine(*t.engine, "Trimming");
  }
  CProgressScope shown;
  TrimToSelection(event, window, progress);
  return AfterDocumentEdit(t, true);
}

TRasterizeDialogState PrepareRasterizeDialog(const CMangaEngine& document, int previousDepthIndex) {
  TRasterizeDialogState state;
  state.depthIndex = previousDepthIndex;
  // A depth other than 32 or 8 keeps the index passed in.
  const int depth = document.GetRequiredDepth();
  if (depth == 32) state.depthIndex = 0;
  else if (depth == 8) state.depthIndex = 1;
  state.halftoneEnabled = document.HasHalftoneLayer();
  state.colorEnabled = document.HasColoredLayer();
  return state;
}

int RasterizeDocument(CMangaEngine& document, const TRasterizeOptions& options, CImageTile32& image32,
                      CImageTile8& image8, int& dpi, ProgressCallback progress) {
  // Set before any refusal, so the caller gets the resolution even with an answer of -1.
  dpi = document.GetDpi();
  if (IsEngineBusy()) return -1;
  TCompositeOption composite;
  composite.background = 0;
  composite.forceMono = options.forceColor;
  composite.grayHalftone = options.ignoreHalftone;
  NRECT r(0, 0, document.GetWidth(), document.GetHeight());
  // Three cases follow: without tiles r stays the whole canvas, with selected pixels it becomes
  // their bounds, and with empty tiles the call ends.
  const bool selected = HasSelectionTiles(document);
  // A selection with tiles but no selected pixel would make an empty image.
  if (selected && !HasSelectedPixels(document, r)) return -1;
  CProgressScope shown;
  const CImageTile8* mask = selected ? &document.GetSelection()->mask : nullptr;
  if (options.depthIndex == 0) {
    if (mask == nullptr) {
      if (!image32.Resize(r.width, r.height)) return -1;
      return document.CompositeToImage32(image32, composite, 0, r.height, progress) ? 32 : -1;
    }
    // Compositing works in canvas coordinates, so a selection needs a canvas-sized scratch image,
    // of which only the rows of r are composited.
    CImageTile32 canvas;
    if (!canvas.Resize(document.GetWidth(), document.GetHeight()) ||
        !document.CompositeToImage32(canvas, composite, r.y, r.height, progress) || !image32.Resize(r.width, r.height)) {
      return -1;
    }
    // The negative offset brings the corner of r to the origin: with r at (100, 50), canvas pixel
    // (100, 50) lands on (0, 0).
    image32.BltImage(TBltInfo32{}, -r.x, -r.y, canvas);
    // r is only a rectangle around the selection, so pixels inside it but outside the mask still
    // have to be cleared. The mask is shifted by the same offset to stay aligned with the image.
    TBltInfo32 erase;
    erase.op = kBltOpEraseAlphaEmpty;
    image32.BltFromTile8(erase, -r.x, -r.y, *mask);
    return 32;
  }
  if (mask == nullptr) {
    if (!image8.Resize(r.width, r.height)) return -1;
    return document.CompositeToImage8(image8, composite, 0, r.height, progress) ? 8 : -1;
  }
  CImageTile8 canvas;
  if (!canvas.Resize(document.GetWidth(), document.GetHeight()) ||
      !document.CompositeToImage8(canvas, composite, r.y, r.height, progress) || !image8.Resize(r.width, r.height)) {
    return -1;
  }
  image8.BltImage(TBltInfo{}, -r.x, -r.y, canvas);
  // The same clearing as in the 32-bit path, with the operation for 8-bit ink.
  TBltInfo erase;
  erase.op = kBltOpSubtractInverse;
  image8.BltImage(erase, -r.x, -r.y, *mask);
  return 8;
}

std::uint32_t CombineLayers(CMangaEvent& event, const TRasterizeOptions& options, ProgressCallback progress) {
  TDocTarget t;
  if (!TakeDocument(event, t)) return 0;
  CImageTile32 image32;
  CImageTile8 image8;
  int dpi = 0;
  // Rendered into local images before anything is recorded, so a failure leaves both the document
  // and the undo history as they were.
  const int depth = RasterizeDocument(*t.engine, options, image32, image8, dpi, progress);
  if (depth < 0) return 0;
  CWaitCursor wait;
  t.undo->PushEngine(*t.engine, "Combine Layers");
  // Taken only after RasterizeDocument, which refuses to work while the engine is busy.
  CEngineBusyGuard busy;
  if (depth == 32) t.engine->NewFromImage32(image32);
  else t.engine->NewFromImage8(image8);
  // Put back after the document has been rebuilt from the image, with the value read beforehand.
  t.engine->SetDpi(dpi);
  return AfterDocumentEdit(t, false);
}

bool RasterOutDocument(CMangaEngine& document, const TRasterizeOptions& options, const TRasterSink& sink,
                       ProgressCallback progress) {
  // Tested before the costly rendering; calling an empty std::function would throw.
  if (!sink) return false;
  CImageTile32 image32;
  CImageTile8 image8;
  int dpi = 0;
  const int depth = RasterizeDocument(document, options, image32, image8, dpi, progress);
  if (depth < 0) return false;
  CWaitCursor wait;
  // The images are locals that die on return, so a sink must copy whatever it wants to keep.
  return depth == 32 ? sink(&image32, nullptr, dpi) : sink(nullptr, &image8, dpi);
}

// Null entries count for neither side, and a document of drafts alone gives false.
bool CanDeleteDraftLayers(const CMangaEngine* document) {
  if (document == nullptr) return false;
  bool draft = false, other = false;
  for (int i = 0; i < document->GetLayerCount(); ++i) {
    const CMangaLayer* layer = document->GetLayer(i);
    if (layer == nullptr) continue;
    (layer->prop.draft ? draft : other) = true;
  }
  return draft && other;
}

std::uint32_t DeleteDraftLayers(CMangaEvent& event, ProgressCallback) {
  TDocTarget t;
  // Checked here, not only by the menu: a shortcut or a script must not
  // leave a document without layers either.
  if (!TakeDocument(event, t) || !CanDeleteDraftLayers(t.engine)) return 0;
  {
    CWaitCursor wait;
    t.undo->PushEngine(*t.engine, "Delete Draft");
  }
  CEngineBusyGuard busy;
  CProgressScope shown;
  CMangaEngine& doc = *t.engine;
  // The index advances only past a layer that stays. After a deletion the next layer moves into
  // the same index: with drafts at 1 and 2, deleting 1 brings the second draft to 1.
  for (int i = 0; i < doc.GetLayerCount();) {
    const CMangaLayer* layer = doc.GetLayer(i);
    if (layer != nullptr && layer->prop.draft) doc.DeleteLayer(i);
    else ++i;
  }
  doc.SetActiveLayer(doc.GetLayerCount() - 1);
  return AfterDocumentEdit(t, false);
}

}  // namespace tesk
