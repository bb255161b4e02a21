// Printing a document at its physical size: the printer's page geometry,
// the texts the print dialog shows of it, where the document lands on the
// printable area and on the preview, and the job itself, composed in strips
// of 256 rows sent to a printer device. No toolkit: the print dialog and the
// system's printer sit above it.
#pragma once

#include "platform/PrinterDevice.h"
#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CMangaEngine;

// Lengths in printer pixels unless the name gives the unit.
struct TPrinterGeometry {
  int DpiX = 0;
  int DpiY = 0;
  int PaperWidth = 0;
  int PaperHeight = 0;
  double PaperWidthInch = 0.0;
  double PaperHeightInch = 0.0;
  double PaperWidthCm = 0.0;
  double PaperHeightCm = 0.0;
  int OffsetX = 0;
  int OffsetY = 0;
  double OffsetXInch = 0.0;
  double OffsetYInch = 0.0;
  double OffsetXCm = 0.0;
  double OffsetYCm = 0.0;
  int PrintableWidth = 0;
  int PrintableHeight = 0;
  double PrintableWidthInch = 0.0;
  double PrintableHeightInch = 0.0;
  double PrintableWidthCm = 0.0;
  double PrintableHeightCm = 0.0;
};

// Placements of the print dialog's position box.
inline constexpr int kPrintTopLeft = 0;
inline constexpr int kPrintCentred = 1;

// Every field from the device's page. A printable size the device does not
// give is the paper less both margins. False, geometry untouched, when the
// device has no printer or reports a page no printer has (resolutions of
// 1 .. 100000, paper sides of 1 .. 10^6 pixels, margins inside the paper).
bool ReadPrinterGeometry(platform::CPrinterDevice& printer, TPrinterGeometry& geometry);

// "21.0cm (4960px)": centimetres with one decimal and the pixels (engine
// text, ASCII); "600 dpi".
std::string LengthLabel(double cm, int pixels);
std::string DpiLabel(int dpi);

// Where the document goes on the printable area, whose corner is (0, 0):
// each axis scaled by the printer's resolution on that axis over the
// document's, the size truncated; top left at the corner, centred in the
// printable area (halves truncated toward zero). Unscaled when both scales
// are exactly 1.
struct TPrintPlacement {
  double scaleX = 1.0;
  double scaleY = 1.0;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool unscaled = true;
};
// False for a document resolution outside 1 .. 10000, an empty document or
// a geometry without resolution.
bool PlacePrint(const TPrinterGeometry& geometry, int docWidth, int docHeight, int docDpi, int placement,
                TPrintPlacement& out);

// The preview: the paper fitted into the preview box with its aspect, the
// document's thumbnail size on it and its position, the same place the
// print puts it (the printable corner for top left).
struct TPrintPreview {
  int paperWidth = 0;
  int paperHeight = 0;
  double scaleX = 0.0;  // preview pixels per printer pixel
  double scaleY = 0.0;
  int docWidth = 0;
  int docHeight = 0;
  int docX = 0;
  int docY = 0;
};
bool PlacePrintPreview(const TPrinterGeometry& geometry, int boxWidth, int boxHeight, int docWidth, int docHeight,
                       int docDpi, int placement, TPrintPreview& out);

// One job of the document's visible layers on white. At the printer's
// resolution the composite goes out in strips of 256 document rows (the
// last cut to the document); otherwise the document is composed once and
// each 256-row strip of the printable area gets it scaled. Strips that stay
// opaque white are not sent; the progress callback is told each strip
// walked. False when nothing could be placed, the engine is busy, memory is
// short or the job did not start or end well; the job is ended on every
// path that began it.
bool PrintDocument(platform::CPrinterDevice& printer, CMangaEngine& engine, const TPrinterGeometry& geometry,
                   int placement, ProgressCallback progress);

}  // namespace tesk
