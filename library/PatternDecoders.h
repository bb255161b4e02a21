// The readers of pattern files that live in the image-file subsystem above
// this one: the program installs them at start-up, tests install their own.
// An entry left empty reads nothing (its file then counts as unreadable).
// User-interface thread only.
#pragma once

#include "image/ImageTypes.h"
#include "library/CMangaBrushBitmap.h"

#include <string>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

struct TPatternDecoders {
  // A picture file into a 32-bit image by its lower-case extension (the
  // brush tips' reader).
  TBrushPictureReader picture = nullptr;
  // The BMP header probe: bit count, compression, and whether an 8-bit
  // palette holds a colour that is not grey.
  bool (*probeBmp)(const std::string& path, int& bitCount, bool& compressed, bool& hasColor) = nullptr;
  // PSD: the depth class (1, 8 or 32) and the reading of classes 1 and 8
  // into whichever image is given.
  bool (*probePsd)(const std::string& path, int& kind) = nullptr;
  bool (*readPsdAsPattern)(const std::string& path, CImage8* image8, CImage1* image1) = nullptr;
  // ".tq2": the tone chunk nearest to dpi; the preview chunk and the name.
  bool (*toneDecodeNearest)(const std::string& path, int dpi, CImageTile1& out, int& chosenDpi) = nullptr;
  bool (*toneReadPreview)(const std::string& path, int kind, CImage8& out, std::string& name) = nullptr;
  // ".tn1": whether image number exists; image 0 into image1, others into
  // image8; an 8-bit image as a picture (black ink over opaque white).
  bool (*tn1HasImage)(const std::string& path, int number) = nullptr;
  bool (*tn1ReadImages)(const std::string& path, CImage1* image1, CImage8* image8, int number) = nullptr;
  bool (*tn1ReadImage8)(const std::string& path, CImage8& image, int number) = nullptr;
  bool (*tn1ReadImage32)(const std::string& path, CImage32& image, int number) = nullptr;
};

void SetPatternDecoders(const TPatternDecoders& decoders);
const TPatternDecoders& GetPatternDecoders();

}  // namespace tesk
