// The file writers the save chooses by extension. Like the readers they live
// in the folders above the shell (document files, image export), so the
// program entry fills them in; a writer left empty answers false (nothing
// written) and the save reports its failure. Every writer replaces its target
// atomically: the old file stays when the write fails. Each takes the
// progress callback of the save's progress window where it writes for long.
// User-interface thread only.
#pragma once

#include "docfile/PsdWriter.h"
#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesk {

class CMangaEngine;
class CMangaVectorBase;

// What the PSD options dialog is told before it is shown, and what the user
// chose in it.
struct TPsdDialogChoice {
  bool colorEnabled = false;    // the document has a coloured layer
  bool combineEnabled = false;  // the document has more than one layer
  bool compress = true;
  bool color = false;
  bool halftone = false;
  bool combine = false;
  int bppIndex = 0;  // 0 32-bit colour, 1 8-bit grey (read only when combine is on)
};

struct TDocumentWriters {
  // --- Native documents ---
  // The single-file container (.vkp) and the description with its block
  // file (.vkl + .vklbin). Both stamp the document's times and raise its
  // save counter.
  std::function<bool(CMangaEngine& document, const std::string& path, ProgressCallback progress)> PackDocumentFile;
  std::function<bool(CMangaEngine& document, const std::string& path, ProgressCallback progress)> SaveDocumentXml;

  // --- One layer at its own depth ---
  std::function<bool(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteBmp32;
  std::function<bool(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteBmp8;
  std::function<bool(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteBmp1;
  std::function<bool(const CImageTile32& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteTiff32;
  std::function<bool(const CImageTile8& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteTiff8;
  std::function<bool(const CImageTile1& image, const std::string& path, int dpi, ProgressCallback progress)>
      WriteTiff1;
  std::function<bool(const CImageTile8& image, const std::string& path, ProgressCallback progress)> WritePngGray8;
  std::function<bool(const CImageTile1& image, const std::string& path, ProgressCallback progress)> WritePngMono;
  // A flattened document, with alpha or without.
  std::function<bool(const CImageTile32& image, const std::string& path, ProgressCallback progress)> WritePngRgba;
  std::function<bool(const CImageTile32& image, const std::string& path, ProgressCallback progress)> WritePngRgb;
  // A plain image without alpha: the thumbnail side file. progress may be empty.
  std::function<bool(const CImage32& image, const std::string& path, ProgressCallback progress)> WritePngRgbImage;

  // --- Plain images ---
  // quality 5 to 95; the image is opaque by then.
  std::function<bool(const CImage32& image, const std::string& path, int quality)> WriteJpegFile;
  std::function<bool(const CImage32& image, const std::string& path)> WriteTgaFile;

  // --- PSD ---
  // Runs the PSD options dialog; false when it did not end with OK.
  std::function<bool(TPsdDialogChoice& choice)> ShowPsdOptions;
  // The same dialog prepared for the project's pages, always combined.
  std::function<bool(TPsdDialogChoice& choice)> ShowProjectPsdOptions;
  std::function<bool(const std::string& path, CMangaEngine& document, const TPsdSaveOption& options,
                     const CImage32& thumbnail, const JpegEncodeCallback& encoder, ProgressCallback progress)>
      WritePsdFile;
  // The JPEG encoder of the PSD thumbnail (quality 90).
  JpegEncodeCallback EncodeThumbnailJpeg;

  // --- Side files ---
  // The lines of a text object (Shift_JIS, without line ends); false for an
  // object that is not text.
  std::function<bool(const CMangaVectorBase& object, std::vector<std::string>& lines)> TextObjectLines;
};

}  // namespace tesk
