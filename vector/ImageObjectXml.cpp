// The image portion of the object vocabulary: where an image object stands,
// how it is scaled and repeated, and its pixels, either as a row block of
// the document's block file or as a picture file in Base64 inside the text.
#include "core/Base64.h"
#include "core/CBitStream.h"
#include "core/CPackerDecode.h"
#include "core/CPackerEncode.h"
#include "core/CoreTypes.h"
#include "core/MathUtil.h"
#include "engine/EngineTypes.h"
#include "image/TileRowBlocks.h"
#include "vector/CMangaVector.h"
#include "vector/ImageFileCodec.h"
#include "vector/ObjectXmlPortions.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace tesk {
namespace {

using object_xml::CAttrReader;
using object_xml::SetNumber;
using object_xml::SetText;
using tinyxml2::XMLElement;

// Positions from a file are held within this range before they become
// integers, as the shapes' coordinates are.
// Each copy is drawn and counted into the bounding frame: a count from a
// file is kept within this.
inline constexpr std::int32_t kMaxRepeat = 1000;
inline constexpr std::int32_t kDefaultImageDpi = 600;
// A picture inside an object file may have this many pixels (a B4 page at
// 1200 dpi), however many its sides would allow: a file of a few kilobytes
// can claim a picture of gigabytes, and the object keeps several copies.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;
inline constexpr std::uint32_t kInkBlack = 0xFF000000;

// The extensions whose readers the import offers, and no other: "ext" is
// never a path, and names nothing but the reader.
constexpr std::array<std::string_view, 8> kPictureExtensions = {"bmp", "jpg",  "jpeg", "png",
                                                                "psd", "tga",  "tif",  "tiff"};


std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool IsPictureExtension(const std::string& lower) {
  return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), lower) != kPictureExtensions.end();
}

bool IsImageSide(std::int32_t side) { return side >= 1 && side <= kMaxCanvasSide; }

// A resolution of 0 or less would divide the document's by nothing.
std::int32_t ImageDpi(std::int32_t dpi) { return dpi > 0 ? dpi : kDefaultImageDpi; }
// A scale of 0 or less would hide the image; none is stored so by the program.
double ImageZoom(double zoom) { return zoom > 0.0 ? zoom : 1.0; }
std::int32_t ImageRepeat(std::int32_t n) { return std::clamp(n, 1, kMaxRepeat); }

}  // namespace

void ObjectImageSize(const CMangaVector& object, int& width, int& height) {
  width = height = 1;
  switch (object.bpp) {
    case 32: width = object.image32.GetWidth(), height = object.image32.GetHeight(); break;
    case 8: width = object.image8.GetWidth(), height = object.image8.GetHeight(); break;
    case 1: width = object.image1.GetWidth(), height = object.image1.GetHeight(); break;
    default: break;
  }
}

bool WriteObjectRowsBlock(const CMangaVector& object, CPackerEncode& blocks, const std::string& name) {
  CBitStream stream(1024);
  bool rows = true;
  switch (object.bpp) {
    case 32: rows = WriteImageRowsBlock32(object.image32, stream); break;
    case 8: rows = WriteImageRowsBlock8(object.image8, stream); break;
    case 1: rows = WriteImageRowsBlock1(object.image1, stream); break;
    default: return true;  // no pixels: no block, and the object reads back without an image
  }
  if (!rows) return false;
  const std::span<const std::uint8_t> payload(stream.GetBuffer(), static_cast<std::size_t>(stream.GetSize()));
  return blocks.WriteBlock(payload, name, kPackerModeZlib);
}

namespace {

// The picture a PNG is made of: 32-bit pixels as they are; 8-bit and 1-bit
// ones as black whose alpha is the ink, over transparency.
bool RenderPicture(const CMangaVector& object, CImage32& picture) {
  int width = 1, height = 1;
  ObjectImageSize(object, width, height);
  if (width < 1 || height < 1 || !picture.Resize(width, height) || !picture.Fill(0)) return false;
  TBltInfo32 ink;
  ink.op = kBltOpSourceOver;
  ink.paintColor = kInkBlack;
  switch (object.bpp) {
    case 32: CImage32::BltFromTile32(TBltInfo32{}, picture, 0, 0, object.image32); break;
    case 8: CImage32::BltFromTile8(ink, picture, 0, 0, object.image8); break;
    case 1: CImage32::BltFromTile1(ink, picture, 0, 0, object.image1, 0, 0, width, height); break;
    default: break;
  }
  return true;
}

// "data" and "ext": the file the object came from, or a PNG made now. False
// (with an empty "data") when there is none to give: no codec installed, or
// the picture could not be made.
bool WritePictureFile(const CMangaVector& object, XMLElement& s) {
  if (!object.imageFile.empty()) {
    const std::string data = Base64Encode(object.imageFile);
    SetText(s, "data", data);
    SetText(s, "ext", object.imageFileExt);
    return !data.empty();
  }
  std::vector<std::uint8_t> png;
  const TImageFileCodec& codec = GetImageFileCodec();
  CImage32 picture;
  const bool made = codec.encodePng != nullptr && RenderPicture(object, picture) && codec.encodePng(picture, png);
  const std::string data = made ? Base64Encode(png) : std::string();
  SetText(s, "data", data);
  SetText(s, "ext", "png");
  return !data.empty();
}

template <class TTiles>
bool ReadRowsInto(TTiles& tiles, const CPackerDecode& blocks, const std::string& name, int width, int height,
                  std::int64_t maxBytes, bool (*readRows)(TTiles&, const unsigned char*, std::size_t, TRowsOutside)) {
  // The block's stated size is held to what the image can need before a
  // byte of it is inflated.
  const auto limit = static_cast<std::uint32_t>(std::min<std::int64_t>(maxBytes, std::numeric_limits<std::uint32_t>::max()));
  TPackerHeader header;
  TByteBlock data;
  if (!blocks.ReadBlock(name, header, data, limit) || !tiles.Resize(width, height)) return false;
  // A block cut short keeps the rows read before it, as a damaged layer does.
  readRows(tiles, data.get(), data ? header.unpacked : 0, TRowsOutside::kRefuse);
  return true;
}

}  // namespace

bool ReadObjectRowsBlock(CMangaVector& object, const CPackerDecode& blocks, const std::string& name,
                         const std::string& bpp, std::int32_t width, std::int32_t height, std::int8_t kind) {
  if (!IsImageSide(width) || !IsImageSide(height)) return false;
  if (bpp == "32") {
    CImageTile32 tiles;
    if (ReadRowsInto(tiles, blocks, name, width, height, ImageRowsBlockMaxBytes32(width, height),
                     &ReadImageRowsBlock32)) {
      return object.MakeImageFromTile32(tiles, kind);
    }
  } else if (bpp == "8") {
    CImageTile8 tiles;
    if (ReadRowsInto(tiles, blocks, name, width, height, ImageRowsBlockMaxBytes8(width, height),
                     &ReadImageRowsBlock8)) {
      return object.MakeImageFromTile8(tiles, kind);
    }
  } else if (bpp == "1") {
    CImageTile1 tiles;
    if (ReadRowsInto(tiles, blocks, name, width, height, ImageRowsBlockMaxBytes1(width, height),
                     &ReadImageRowsBlock1)) {
      return object.MakeImageFromTile1(tiles, kind);
    }
  }
  return false;
}

namespace {

// Decoded in memory by the installed codec, whose readers refuse a picture
// past the limit by its header.
void ReadPictureFile(CMangaVector& object, const CAttrReader& s) {
  const std::string ext = s.Text("ext");
  const std::string lower = LowerAscii(ext);
  if (!IsPictureExtension(lower)) return;
  std::vector<std::uint8_t> bytes;
  if (!Base64Decode(s.Text("data"), bytes)) return;
  const TImageFileCodec& codec = GetImageFileCodec();
  if (codec.decode == nullptr) return;
  CImage32 picture;
  int resolution = kDefaultImageDpi;
  if (!codec.decode(bytes, "." + lower, picture, resolution, kMaxPicturePixels)) return;
  if (!object.MakeImage32(picture, kVectorKindImage)) return;
  object.SetImageFile(bytes.data(), bytes.size(), ext);
}

}  // namespace

bool WriteImageObjectXml(const CMangaVector& object, XMLElement& s, CPackerEncode* blocks,
                         const std::string& blockName) {
  const TMangaVectorProp& p = object.prop;
  int width = 1, height = 1;
  ObjectImageSize(object, width, height);
  SetText(s, "type", "img");
  SetNumber(s, "x", object.bounds.x);
  SetNumber(s, "y", object.bounds.y);
  SetNumber(s, "width", width);
  SetNumber(s, "height", height);
  SetNumber(s, "bpp", object.bpp);
  SetNumber(s, "dpi", p.dpi);
  SetNumber(s, "zoomx", p.zoomx);
  SetNumber(s, "zoomy", p.zoomy);
  SetNumber(s, "repeatx", p.repeatx);
  SetNumber(s, "repeaty", p.repeaty);
  if (blocks != nullptr) {
    SetText(s, "bin", blockName);
    return WriteObjectRowsBlock(object, *blocks, blockName);
  }
  return WritePictureFile(object, s);
}

void ReadImageObjectXml(CMangaVector& object, CAttrReader& s, const CPackerDecode* blocks,
                        const std::string& blockName) {
  const double x = s.Real("x");
  const double y = s.Real("y");
  const std::int32_t width = s.Int("width");
  const std::int32_t height = s.Int("height");
  const std::string bpp = s.Text("bpp");
  const std::int32_t dpi = s.Int("dpi");
  const double zoomx = s.Real("zoomx");
  const double zoomy = s.Real("zoomy");
  const bool hasRepeatX = s.Has("repeatx");
  const bool hasRepeatY = s.Has("repeaty");
  const std::int32_t repeatx = s.Int("repeatx");
  const std::int32_t repeaty = s.Int("repeaty");
  if (s.Failed()) return;  // the reading ends at the number that is not one

  // The block is the element's by its place among its siblings: "bin" is
  // not read.
  if (blocks != nullptr) ReadObjectRowsBlock(object, *blocks, blockName, bpp, width, height, kVectorKindImage);
  else ReadPictureFile(object, s);

  TMangaVectorProp& p = object.prop;
  object.SetPosition(object_xml::CoordinateInt(x), object_xml::CoordinateInt(y));
  p.zoomx = ImageZoom(zoomx);
  p.zoomy = ImageZoom(zoomy);
  p.dpi = ImageDpi(dpi);
  if (hasRepeatX) p.repeatx = ImageRepeat(repeatx);
  if (hasRepeatY) p.repeaty = ImageRepeat(repeaty);
}

}  // namespace tesk
