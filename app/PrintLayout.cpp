// The print geometry, placement and strip job.
#include "app/PrintLayout.h"

#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineTypes.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "image/ScaledTileBlt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// Turns a document into one print job and works out where it lands on the page.
// ReadPrinterGeometry checks the device's figures, PlacePrint derives scale and position from
// them, and PrintDocument uses that placement to choose between the direct strips and the scaled
// ones. PlacePrintPreview goes through the same PlacePrint, so preview and print agree on the
// spot. Both strip paths reuse a single bitmap for the whole job and leave out strips that are
// white throughout.
constexpr int kPrintStripRows = 256;
constexpr int kMaxPrinterDpi = 100000;
constexpr int kMaxPaperSide = 1000000;
constexpr double kCmPerInch = 2.54;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Looks at the first rows only, so whatever lies below them in the strip does not count; rows must
// not exceed the strip's height. Alpha is compared too: a white pixel that is not fully opaque
// makes the strip count as printed.
bool StripIsWhite(const CImage32& strip, int rows) {
  const auto pixels = strip.Pixels();
  const std::size_t count = static_cast<std::size_t>(strip.GetWidth()) * static_cast<std::size_t>(rows);
  return std::all_of(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(count),
                     [](std::uint32_t p) { return p == kWhite; });
}

// Hands over the strip's own pixel pointer, so the strip must stay alive and unchanged for as long
// as the rows are in use.
platform::TPixelRows RowsOf(const CImage32& strip, int rows) {
  return {strip.Pixels().data(), strip.GetWidth(), strip.GetWidth(), rows};
}

// Document strips at the printer's resolution: the composite as it is.
bool PrintUnscaled(platform::CPrinterDevice& printer, CMangaEngine& engine, const TPrintPlacement& place,
                   ProgressCallback progress) {
  CImage32 strip;
  if (!strip.Resize(engine.GetWidth(), kPrintStripRows)) return false;
  const TCompositeOption options;
  // Less one, so that a height of exact strips gets no empty one at the end: 512 rows give strips
  // 0 and 1, 513 rows give a strip 2 with a single row.
  const int last = (engine.GetHeight() - 1) / kPrintStripRows;
  for (int s = 0; s <= last; ++s) {
    const int top = s * kPrintStripRows;
    const int rows = std::min(kPrintStripRows, engine.GetHeight() - top);
    engine.CompositeStrip(strip, options, s, 0);
    // Rows past the document's end are not part of it.
    if (!StripIsWhite(strip, rows)) printer.DrawStrip(place.x, place.y + top, RowsOf(strip, rows));
    ReportProgressCountAlways(progress, s, last);  // every strip: one is far more work than a report
  }
  return true;
}

// The composite scaled into strips of the printable area.
bool PrintScaled(platform::CPrinterDevice& printer, CMangaEngine& engine, const TPrinterGeometry& geometry,
                 const TPrintPlacement& place, ProgressCallback progress) {
  CImageTile32 composite;
  if (!composite.Resize(engine.GetWidth(), engine.GetHeight())) return false;
  TCompositeOption options;
  // No white is asked for here, because each strip is filled with white before the composite is
  // painted over it.
  options.background = 0;
  if (!engine.CompositeToImage32(composite, options, 0, engine.GetHeight(), progress)) return false;
  CImage32 strip;
  if (!strip.Resize(geometry.PrintableWidth, kPrintStripRows)) return false;
  TBltInfo32 info;
  info.op = kBltOpPaint;
  const TTargetInFrame frame{0, 0, {geometry.PrintableWidth, geometry.PrintableHeight}};
  // Without the less one of the unscaled path, a height of exact strips ends in a strip of no
  // rows: 512 gives a strip 2 with 512 - 512 = 0 rows. The test for rows > 0 below keeps it from
  // the printer.
  const int last = geometry.PrintableHeight / kPrintStripRows;
  for (int s = 0; s <= last; ++s) {
    const int top = s * kPrintStripRows;
    const int rows = std::min(kPrintStripRows, geometry.PrintableHeight - top);
    // The strip still holds the previous part of the page, which would show through wherever the
    // document does not cover it.
    strip.Fill(kWhite);
    // Only the strip's top moves from one pass to the next; position and size of the whole
    // document stay the same in every call.
    TTargetInFrame at = frame;
    at.y = top;
    // Drawn in printable-area coordinates, so strips join without a seam.
    DrawImageScaled32(info, strip, at, place.x, place.y, engine.GetWidth() * place.scaleX,
                      engine.GetHeight() * place.scaleY, composite, 0.0, 0.0, engine.GetWidth(),
                      engine.GetHeight());
    if (rows > 0 && !StripIsWhite(strip, rows)) printer.DrawStrip(0, top, RowsOf(strip, rows));
    ReportProgressCountAlways(progress, s, last);
  }
  return true;
}

}  // namespace

bool ReadPrinterGeometry(platform::CPrinterDevice& printer, TPrinterGeometry& geometry) {
  platform::TPrinterCaps caps;
  if (!printer.GetCaps(caps)) return false;
  // The upper limit also keeps the margin sums below well inside int.
  const auto side = [](int v) { return v >= 1 && v <= kMaxPaperSide; };
  if (caps.dpiX < 1 || caps.dpiX > kMaxPrinterDpi || caps.dpiY < 1 || caps.dpiY > kMaxPrinterDpi) return false;
  if (!side(caps.paperWidth) || !side(caps.paperHeight)) return false;
  if (caps.offsetX < 0 || caps.offsetY < 0 || caps.offsetX >= caps.paperWidth || caps.offsetY >= caps.paperHeight) {
    return false;
  }
  // For a paper 4960 wide with a margin of 100 and no size given, this yields 4960 - 200 = 4760.
  int printableWidth = caps.printableWidth > 0 ? caps.printableWidth : caps.paperWidth - 2 * caps.offsetX;
  int printableHeight = caps.printableHeight > 0 ? caps.printableHeight : caps.paperHeight - 2 * caps.offsetY;
  // The area starts at the margin, so it may reach the paper's far edge but not pass it. This also
  // refuses margins that leave nothing: 2480 on each side of 4960 gives 0.
  if (printableWidth < 1 || printableHeight < 1 || printableWidth > caps.paperWidth - caps.offsetX ||
      printableHeight > caps.paperHeight - caps.offsetY) {
    return false;
  }
  TPrinterGeometry g;
  g.DpiX = caps.dpiX;
  g.DpiY = caps.dpiY;
  g.PaperWidth = caps.paperWidth;
  g.PaperHeight = caps.paperHeight;
  // Each axis is divided by its own resolution, as the two may differ: 4960 pixels at 600 dpi are
  // 8.27 inches, or 21.0 cm.
  g.PaperWidthInch = static_cast<double>(g.PaperWidth) / g.DpiX;
  g.PaperHeightInch = static_cast<double>(g.PaperHeight) / g.DpiY;
  g.PaperWidthCm = g.PaperWidthInch * kCmPerInch;
  g.PaperHeightCm = g.PaperHeightInch * kCmPerInch;
  g.OffsetX = caps.offsetX;
  g.OffsetY = caps.offsetY;
  g.OffsetXInch = static_cast<double>(g.OffsetX) / g.DpiX;
  g.OffsetYInch = static_cast<double>(g.OffsetY) / g.DpiY;
  g.OffsetXCm = g.OffsetXInch * kCmPerInch;
  g.OffsetYCm = g.OffsetYInch * kCmPerInch;
  g.PrintableWidth = printableWidth;
  g.PrintableHeight = printableHeight;
  g.PrintableWidthInch = static_cast<double>(printableWidth) / g.DpiX;
  g.PrintableHeightInch = static_cast<double>(printableHeight) / g.DpiY;
  g.PrintableWidthCm = g.PrintableWidthInch * kCmPerInch;
  g.PrintableHeightCm = g.PrintableHeightInch * kCmPerInch;
  geometry = g;
  return true;
}

std::string LengthLabel(double cm, int pixels) {
  char text[64];
  // The C locale's point whatever the user's locale says.
  const auto end = std::to_chars(text, text + sizeof text, cm, std::chars_format::fixed, 1);
  // to_chars writes no terminating zero, so the end it returns bounds the text.
  std::string label(text, end.ptr);
  label += "cm (";
  label += std::to_string(pixels);
  label += "px)";
  return label;
}

std::string DpiLabel(int dpi) { return std::to_string(dpi) + " dpi"; }

bool PlacePrint(const TPrinterGeometry& geometry, int docWidth, int docHeight, int docDpi, int placement,
                TPrintPlacement& out) {
  if (!IsValidDpi(docDpi) || docWidth < 1 || docHeight < 1 || geometry.DpiX < 1 || geometry.DpiY < 1) return false;
  TPrintPlacement p;
  p.scaleX = static_cast<double>(geometry.DpiX) / docDpi;
  p.scaleY = static_cast<double>(geometry.DpiY) / docDpi;
  // Comparing exactly is sound here, since a whole number divided by itself gives precisely 1.0.
  // Both axes must match the document's resolution.
  p.unscaled = p.scaleX == 1.0 && p.scaleY == 1.0;
  p.width = static_cast<int>(docWidth * p.scaleX);
  p.height = static_cast<int>(docHeight * p.scaleY);
  // Any other placement value leaves the position at the corner. A document larger than the area
  // gets a negative position: with 4760 printable and 8000 to print, x is 2380 - 4000 = -1620, and
  // both sides are cut alike.
  if (placement == kPrintCentred) {
    p.x = geometry.PrintableWidth / 2 - p.width / 2;
    p.y = geometry.PrintableHeight / 2 - p.height / 2;
  }
  out = p;
  return true;
}

bool PlacePrintPreview(const TPrinterGeometry& geometry, int boxWidth, int boxHeight, int docWidth, int docHeight,
                       int docDpi, int placement, TPrintPreview& out) {
  TPrintPlacement place;
  if (!PlacePrint(geometry, docWidth, docHeight, docDpi, placement, place)) return false;
  // The paper's physical aspect: its dots need not be square.
  if (boxWidth < 1 || boxHeight < 1) return false;
  // Needs a geometry filled by ReadPrinterGeometry, as PlacePrint checks only its resolutions and
  // the paper sides are divisors here.
  const double aspect = geometry.PaperWidthInch / geometry.PaperHeightInch;
  NRECT paper;
  // A box wider than the paper is filled in height, any other in width. A 300 x 300 box and a
  // paper of 4960 x 7016 with square dots give 212 x 300.
  if (static_cast<double>(boxWidth) / boxHeight > aspect) {
    paper.width = static_cast<int>(boxHeight * aspect);
    paper.height = boxHeight;
  } else {
    paper.width = boxWidth;
    paper.height = static_cast<int>(boxWidth / aspect);
  }
  // A very narrow box can truncate a side to 0.
  if (paper.width < 1 || paper.height < 1) return false;
  TPrintPreview p;
  p.paperWidth = paper.width;
  p.paperHeight = paper.height;
  p.scaleX = static_cast<double>(paper.width) / geometry.PaperWidth;
  p.scaleY = static_cast<double>(paper.height) / geometry.PaperHeight;
  // The share of the paper's width the document covers: 1000 pixels at scale 2 on 4960 are 0.403,
  // so a preview paper 212 wide shows it 85 wide.
  const double fx = static_cast<double>(docWidth) / geometry.PaperWidth * place.scaleX;
  const double fy = static_cast<double>(docHeight) / geometry.PaperHeight * place.scaleY;
  p.docWidth = static_cast<int>(paper.width * fx);
  p.docHeight = static_cast<int>(paper.height * fy);
  // The preview shows the paper, the print draws on the printable area:
  // the same spot is the margin plus the printed position.
  p.docX = static_cast<int>((geometry.OffsetX + place.x) * p.scaleX);
  p.docY = static_cast<int>((geometry.OffsetY + place.y) * p.scaleY);
  out = p;
  return true;
}

bool PrintDocument(platform::CPrinterDevice& printer, CMangaEngine& engine, const TPrinterGeometry& geometry,
                   int placement, ProgressCallback progress) {
  TPrintPlacement place;
  if (!PlacePrint(geometry, engine.GetWidth(), engine.GetHeight(), engine.GetDpi(), placement, place)) return false;
  // Only the scaled path sizes its strip by the printable area, so the unscaled one can do without
  // it.
  if (!place.unscaled && (geometry.PrintableWidth < 1 || geometry.PrintableHeight < 1)) return false;
  // Asked before the job begins, so that a busy engine does not leave an empty job at the printer.
  if (IsEngineBusy()) return false;
  if (!printer.BeginJob()) return false;
  bool done = false;
  if (place.unscaled) {
    // Held across all strips, so the flag does not drop between two of them, and released at the
    // end of this block, before the job is ended.
    const CEngineBusyGuard busy;
    done = PrintUnscaled(printer, engine, place, progress);
  } else {
    // The composite holds the busy flag itself.
    done = PrintScaled(printer, engine, geometry, place, progress);
  }
  // Called on its own line, because done && printer.EndJob() would skip the call after a failed
  // print and leave the job open.
  const bool ended = printer.EndJob();
  return done && ended;
}

}  // namespace tesk
