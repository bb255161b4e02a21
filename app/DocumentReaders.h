// The file readers the open command chooses by extension. They live in the
// folders above the shell (document files, image import, brush library,
// projects), so the program entry fills them in; a reader left empty answers
// false (nothing read) and the open goes on to its fallback. Each takes the
// progress callback of the open's progress window where it reads for long.
// User-interface thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <functional>
#include <memory>
#include <string>

namespace tesk {

class CFontList;
class CMangaViewProject;
class CMangaEngine;
class CMangaVectorBase;
class CPngDecoder;
struct TTaskWatch;

struct TDocumentReaders {
  // --- Native documents (.vkp, .vkl) ---
  // The container unpacked and read into a new document; the font list is
  // the installed one the text objects are checked against.
  std::function<bool(CMangaEngine& document, const std::string& path, const CFontList& fonts,
                     ProgressCallback progress)>
      LoadPackedDocument;
  // The thumbnail the container stores (at most 256 pixels a side) and the
  // document's size, for the open dialog's preview. Must not show messages.
  std::function<bool(CImage32& thumbnail, const std::string& path, int& width, int& height)>
      LoadPackedDocumentThumbnail;
  // The same two for a description (.vkl) with its block file (.vklbin)
  // beside it; the reader tells a missing block file itself.
  std::function<bool(CMangaEngine& document, const std::string& path, const CFontList& fonts,
                     ProgressCallback progress)>
      LoadDocumentXml;
  std::function<bool(CImage32& thumbnail, const std::string& path, int& width, int& height)>
      LoadDocumentXmlThumbnail;

  // --- Tiled one-layer readers ---
  // Only the image of the file's depth is written (the others may be null);
  // depth becomes 1, 8 or 24. resolution is written only when the file has one.
  std::function<bool(CImageTile32* image32, CImageTile8* image8, CImageTile1* image1, int& resolution, int& depth,
                     const std::string& path, ProgressCallback progress)>
      ReadTiff;
  // The PNG decoder opened on path with its header read: null when it fails.
  // bitsPerPixel and colorType are the decoder's, after its transforms.
  std::function<std::shared_ptr<CPngDecoder>(const std::string& path, int& bitsPerPixel, int& colorType)> OpenPng;
  // The open decoder's rows into an 8-bit image (ink = 255 - grey) or a
  // 32-bit one.
  std::function<bool(CPngDecoder& decoder, CImageTile8* image, ProgressCallback progress)> PngToTiles8;
  std::function<bool(CPngDecoder& decoder, CImageTile32* image, ProgressCallback progress)> PngToTiles32;
  // True for an uncompressed BMP of 1, 8 or 24 bits; hasColor for an 8-bit
  // palette with a non-grey entry.
  std::function<bool(const std::string& path, int& bitCount, bool& compressed, bool& hasColor)> ProbeBmpFile;
  // Each refuses a file of another bit count; resolution is the file's.
  std::function<bool(CImageTile32* image, const std::string& path, int& resolution, ProgressCallback progress)>
      BmpToTiles32;
  std::function<bool(CImageTile32* image, const std::string& path, int& resolution, ProgressCallback progress)>
      BmpPaletteToTiles32;
  std::function<bool(CImageTile8* image, const std::string& path, int& resolution, ProgressCallback progress)>
      BmpGrayToTiles8;
  std::function<bool(CImageTile1* image, const std::string& path, int& resolution, ProgressCallback progress)>
      Bmp1ToTiles1;

  // --- The general image import: one 32-bit image by lower-cased extension ---
  std::function<bool(CImage32& image, const std::string& path, const std::string& extension, int& resolution)>
      ImportImageFile;
  // The open dialog's picture of an image file: at most maxSide a side,
  // reduced while it is read within a fixed memory budget, and the file's
  // size; overBudget for a picture whose header was read but that the
  // budget cannot hold. Must not show messages; may run on another thread,
  // where watch (may be null) stops it and follows it.
  std::function<bool(CImage32& preview, const std::string& path, const std::string& extension, int maxSide,
                     int& width, int& height, bool& overBudget, TTaskWatch* watch)>
      ReadPreviewImage;

  // --- Documents of the two older generations (.kwx, .kw2), read only ---
  std::function<bool(CMangaEngine& document, const std::string& path, const CFontList& fonts,
                     ProgressCallback progress)>
      DecodeKwx;
  std::function<bool(CMangaEngine& document, const std::string& path, const CFontList& fonts,
                     ProgressCallback progress)>
      DecodeKw2;
  // The preview a ".kw2" stores and the document's size, for the open
  // dialog. Must not show messages; may run on another thread.
  std::function<bool(CImage32& preview, const std::string& path, int& width, int& height)> DecodeKw2Preview;

  // --- PSD files ---
  // True for a Grayscale file: the open then asks whether to read it as ink.
  std::function<bool(const std::string& path)> IsGrayscalePsd;
  // The layered document (depths reduced where the content allows); with
  // ignoreColor every layer becomes ink whose opacity is its darkness.
  std::function<bool(const std::string& path, CMangaEngine& document, bool ignoreColor, ProgressCallback progress)>
      ReadPsdLayered;
  // The thumbnail the file stores and the canvas size, for the open dialog's
  // preview. Must not show messages; may run on another thread.
  std::function<bool(CImage32& thumbnail, const std::string& path, int& width, int& height)> ReadPsdThumbnail;

  // --- Formats of later work ---
  // The project file read into the program's project (false leaves it as
  // it was); pagesMissing when a page's document is not found.
  std::function<bool(const std::string& path, bool& pagesMissing)> LoadProjectXml;
  // Back to the project defaults, with no project file to write into.
  std::function<void()> ResetProject;
  // The layer window shown with its project tabs.
  std::function<void()> ShowProjectTabs;
  // The program's project, which the layer window owns and shows (null
  // until it is made).
  CMangaViewProject* Project = nullptr;
  // Test-runs a brush script and installs it into the brush-script folder;
  // reports its own outcome.
  std::function<bool(const std::string& path)> ImportBrushScript;

  // --- New documents ---
  // The object becomes a comic page template bearing name, with the small
  // (fanzine) sizes or the default (submission) ones, and the open-spread
  // flag. Empty: the object only takes the template's kind and name.
  std::function<void(CMangaVectorBase& object, const std::string& name, bool smallSizes, bool spread)>
      MakeComicTemplate;
};

}  // namespace tesk
