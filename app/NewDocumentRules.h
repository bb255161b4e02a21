// The new-document dialog's numbers without its window: the paper sizes,
// the pixel sizes they give, the lines of the recent-size list, the status
// text, and the check that keeps unusable values away from document
// creation.
#pragma once

#include "app/CanvasPresets.h"

#include <optional>
#include <string>

namespace tesk {

inline constexpr int kPaperSizeCount = 23;

// Item text of paper row index (UTF-8); "" outside 0 .. 22.
std::string PaperSizeItem(int index);
// Width and height texts in cm of paper row index; "10.0" and "10.0" outside.
void PaperSizeTexts(int index, std::string& width, std::string& height);

// cm at dpi in pixels (cm × dpi / 2.54), not rounded.
double CmToPixels(double cm, int dpi);
// "W * H pixel", each side rounded half away from zero.
std::string NewDocumentStatusText(double widthPixels, double heightPixels);
// "25.8 cm * 36.4 cm / 350 dpi"; pixel values as truncated integers.
std::string StyleListLine(const TMangaStyle& style);

// The resolution box's text as an integer; nullopt unless the whole text is one.
std::optional<int> ParseResolutionText(const std::string& text);

struct TNewDocumentRequest {
  int width = 0;
  int height = 0;
  int dpi = 600;
  int kind = 0;  // a layer kind (kLayerKind1 .. kLayerKindVector)
};

// The dialog's values as a document to create: sides rounded half away from
// zero, layer item 0 .. 3 to its kind (others 1 bit). nullopt, with message
// set to the text to show, for a side outside 1 .. 32760 pixels or a
// resolution that is not an integer of 1 .. 10000 (message in UTF-8).
std::optional<TNewDocumentRequest> CheckNewDocument(double widthPixels, double heightPixels,
                                                    const std::string& dpiText, int layerItem,
                                                    std::string& message);

}  // namespace tesk
