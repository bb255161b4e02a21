// The full reader: the root, the time stamps, the snaps, then the layers one
// element at a time, each decoded straight into the new layer's tiles.
#include "docfile/DocumentReader.h"

#include "core/CPackerDecode.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "docfile/DocumentVocabulary.h"
#include "docfile/PixelPayload.h"
#include "docfile/TimeHash.h"
#include "docfile/internal/DocumentParts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/Histogram.h"
#include "image/ReduceHalf.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tesk {
namespace {

using tinyxml2::XMLElement;

// Shared by the layer functions for one load. It owns nothing: ReadDocument builds it on its stack
// from its own arguments, so it must not outlive that call.
struct TLayerReader {
  CMangaEngine& document;
  const CPackerDecode& blocks;
  const CFontList* fonts;
  TDocumentLoadInfo& info;
};

// Stores the reason, replacing an earlier one, and returns false so that a caller can end with
// "return Fail(...)".
bool Fail(TDocumentLoadInfo& info, std::string reason) {
  info.error = std::move(reason);
  return false;
}

// Takes the element first but prints the attribute first: Quoted("Layer", "vectorCount") gives
// "vectorCount" of "Layer" is not a number.
std::string Quoted(const char* element, const char* attribute) {
  return std::string("\"") + attribute + "\" of \"" + element + "\" is not a number";
}

// A whole decimal of 0 .. 2^32 - 1 (the clock's seconds); empty reads 0.
std::optional<std::uint32_t> ReadSeconds(const std::string& text) {
  if (text.empty()) return 0u;
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no sign for an unsigned type, and 4294967296 comes back
  // as out of range instead of wrapping.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The stop test refuses trailing characters: "12a" parses as 12 but stops before the "a".
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A real truncated toward zero into the int range; false for text that is
// not a number and for values past the range.
bool ReadTruncated(const std::string& text, std::int32_t& value) {
  double real = 0.0;
  if (!ReadReal(text, real)) return false;
  // Truncating before the range test lets 2147483647.9 through as 2147483647.
  real = std::trunc(real);
  // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused too;
  // casting such a value to int32 would be undefined.
  if (!(real >= std::numeric_limits<std::int32_t>::min() && real <= std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  value = static_cast<std::int32_t>(real);
  return true;
}

// When x does not parse, y is not tried; p may then be half set, so callers drop the snap on
// false.
bool ReadPoint(const XMLElement& point, CVector2<double>& p) {
  return ReadReal(XmlGetAttr(&point, "x"), p.x) && ReadReal(XmlGetAttr(&point, "y"), p.y);
}

// Reads the name, then the fields that belong to the type. False means only that a coordinate did
// not parse, which ends the whole load in ReadSnaps.
bool ReadSnap(const XMLElement& element, CSnapData& snap) {
  snap.name = XmlGetAttrLocal(&element, "name");
  std::int32_t type = 0;
  std::int32_t radialKind = 0;
  const std::string typeText = XmlGetAttr(&element, "type");
  // An unknown type is no failure: the snap joins the list with its name and the type it was
  // constructed with.
  if (!SnapTypeFromText(typeText, type, radialKind)) return true;
  snap.type = type;
  snap.radialKind = radialKind;
  if (typeText == "para") return ReadReal(XmlGetAttr(&element, "rad"), snap.angle);
  if (typeText == "radial" || typeText == "circle") {
    return ReadTruncated(XmlGetAttr(&element, "x"), snap.centerX) &&
           ReadTruncated(XmlGetAttr(&element, "y"), snap.centerY);
  }
  if (typeText == "vanish") {
    // The points go into an array of fixed size: further "point" elements are not even parsed, and
    // with fewer the remaining entries keep their initial values.
    std::size_t j = 0;
    for (const XMLElement* p = element.FirstChildElement("point"); p != nullptr && j < snap.vanishPoints.size();
         p = p->NextSiblingElement("point")) {
      if (!ReadPoint(*p, snap.vanishPoints[j++])) return false;
    }
    return true;
  }
  // All other known types come here, with a point list of any length. Only the exact text "true"
  // sets the flag.
  snap.ellipse = XmlGetAttr(&element, "ellipse") == "true" ? 1 : 0;
  for (const XMLElement* p = element.FirstChildElement("point"); p != nullptr; p = p->NextSiblingElement("point")) {
    CVector2<double> point;
    if (!ReadPoint(*p, point)) return false;
    snap.points.push_back(point);
  }
  return true;
}

// A document without "Snaps" is valid. Snaps keep their file order, and those before a bad one are
// already in the document when this fails.
bool ReadSnaps(const XMLElement& root, CMangaEngine& document, TDocumentLoadInfo& info) {
  const XMLElement* snaps = root.FirstChildElement("Snaps");
  if (snaps == nullptr) return true;
  for (const XMLElement* e = snaps->FirstChildElement("Snap"); e != nullptr; e = e->NextSiblingElement("Snap")) {
    CSnapData snap;
    if (!ReadSnap(*e, snap)) return Fail(info, "a \"Snap\" holds a coordinate that is not a number");
    document.snapList.push_back(std::move(snap));
  }
  return true;
}

// Null stands both for an unknown kind and for an engine that adds no more layers. The index the
// Add calls take is dropped, since the reader works through the pointer.
CMangaLayer* AddLayerOfKind(CMangaEngine& document, std::int8_t kind) {
  int index = 0;
  switch (kind) {
    case kLayerKind32: return document.AddLayer32(index);
    case kLayerKind8: return document.AddLayer8(index);
    case kLayerKind1: return document.AddLayer1(index);
    case kLayerKindVector: return document.AddLayerVector(index);
    default: return nullptr;
  }
}

// The largest payload a layer of that size can need: every row record once,
// or every tile stored with what deflate adds to bytes it cannot shrink.
std::uint32_t MaxLayerPayload(const CMangaLayer& layer, int width, int height) {
  std::int64_t rowBytes = RowPayloadPixelBytes32(width);
  // One tile is 128 x 128 pixels: 65536 bytes at 4 bytes a pixel, 16384 at one byte, 2048 at one
  // bit.
  std::int64_t tileBytes = 65536;
  if (layer.kind == kLayerKind8) {
    rowBytes = RowPayloadPixelBytes8(width);
    tileBytes = 16384;
  } else if (layer.kind == kLayerKind1) {
    rowBytes = RowPayloadPixelBytes1(width);
    tileBytes = 2048;
  }
  // Partial tiles count as whole ones. 300 x 200 gives 3 x 2 = 6 tiles; for 32 bits the next lines
  // then allow 6 * (65536 + 655 + 64) + 8 = 397538 bytes of tile records.
  const std::int64_t tiles = (std::int64_t{width} + 127) / 128 * ((std::int64_t{height} + 127) / 128);
  const std::int64_t rows = (rowBytes + 4) * height;
  const std::int64_t tileRecords = tiles * (tileBytes + tileBytes / 100 + 64) + 8;
  const std::int64_t most = std::max(rows, tileRecords);
  // The sums are made in 64 bits and held at the 32-bit maximum here, as a plain cast would wrap
  // to a small limit and refuse a large layer's real data.
  return most >= std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                            : static_cast<std::uint32_t>(most);
}

// The layer's kind picks the image and the flag picks the record layout. A vector layer has no
// pixel payload and gives false.
bool DecodePayload(CMangaLayer& layer, bool tiles, std::span<const std::uint8_t> bytes) {
  switch (layer.kind) {
    case kLayerKind32:
      return tiles ? ReadTilePayload32(layer.pixels32, bytes) : ReadRowPayload32(layer.pixels32, bytes);
    case kLayerKind8: return tiles ? ReadTilePayload8(layer.pixels8, bytes) : ReadRowPayload8(layer.pixels8, bytes);
    case kLayerKind1: return tiles ? ReadTilePayload1(layer.pixels1, bytes) : ReadRowPayload1(layer.pixels1, bytes);
    default: return false;
  }
}

// What a 32-bit layer read from tile records derives while each tile is
// still in cache: its histograms and the first mipmap level, valid while
// every record makes a tile of its own (a tile written twice, or memory
// short for a level tile, leaves both to the whole rebuild after).
struct TTilesInCache {
  CMangaLayer& layer;
  CLevelTile32& firstLevel;
  std::array<TLayerHistogram, 4> counted{};
  // Once false it stays false, and the later tiles are skipped. The decode itself goes on; only
  // the derived data fall back to the full rebuild.
  bool valid = true;

  // Dereferences level 1 at once, so the caller must have found it non-null before constructing
  // this.
  explicit TTilesInCache(CMangaLayer& l) : layer(l), firstLevel(*l.mipmap32.GetLevel(1)) {}
  void Read(int tx, int ty, bool fresh, const CImage32& tile) {
    // A tile that is not fresh has been counted once already; counting it again would put its
    // pixels into the histograms twice.
    valid = valid && fresh;
    if (!valid) return;
    CountHistogramsRGBAndChannels(counted[0], counted[1], counted[2], counted[3], tile);
    valid = ReduceHalfUnderTile(firstLevel, layer.pixels32, tx, ty);
  }
};

// Sizes the layer's image, fills it from its block (a missing block leaves it
// empty) and rebuilds what derives from the pixels.
bool ReadRasterPixels(TLayerReader& r, CMangaLayer& layer, const XMLElement& element, int width, int height) {
  // The order matters: size the image, empty the levels, decode the tiles, then derive. The
  // default branches below serve the 1-bit kind, as ReadLayer sends only raster layers here.
  bool sized = false;
  switch (layer.kind) {
    case kLayerKind32: sized = layer.pixels32.Resize(width, height); break;
    case kLayerKind8: sized = layer.pixels8.Resize(width, height); break;
    default: sized = layer.pixels1.Resize(width, height); break;
  }
  if (!sized) return Fail(r.info, "memory is short for a layer of " + IntToString(width) + " x " + IntToString(height));
  // The levels are sized (and emptied) first, so that the first one can be
  // made as the tiles come.
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.Resize(); break;
    case kLayerKind8: layer.mipmap8.ResizeLevels(); break;
    default: layer.mipmap1.ResizeLevels(); break;
  }
  // Stays empty for row payloads, for 8-bit and 1-bit layers and for a missing block; all of those
  // take the full rebuild at the end.
  std::optional<TTilesInCache> inCache;
  const std::string bin = XmlGetAttr(&element, "bin");
  if (r.blocks.HasBlock(bin)) {
    TPackerHeader header;
    TByteBlock data;
    // The limit comes from the layer's own size, so it is worked out per layer and not from any
    // length the block states.
    if (!r.blocks.ReadBlock(bin, header, data, MaxLayerPayload(layer, width, height))) {
      return Fail(r.info, "the block \"" + bin + "\" does not decode");
    }
    const bool tiles = IsTilePayloadType(XmlGetAttr(&element, "binType"));
    // A block that reads well but yields no data is not damage: both branches are passed and the
    // layer stays empty.
    bool decoded = true;
    if (data && tiles && layer.kind == kLayerKind32 && layer.mipmap32.GetLevel(1) != nullptr) {
      inCache.emplace(layer);
      decoded = ReadTilePayload32(layer.pixels32, {data.get(), header.unpacked},
                                  [&inCache](int tx, int ty, bool fresh, const CImage32& tile) {
                                    inCache->Read(tx, ty, fresh, tile);
                                  });
    } else if (data) {
      decoded = DecodePayload(layer, tiles, {data.get(), header.unpacked});
    }
    if (!decoded) return Fail(r.info, "the pixels of the block \"" + bin + "\" are damaged");
  }
  // The first level and the histograms are complete at this point, so only the smaller levels are
  // still to be made. One repeated or failed tile makes this test false and sends the layer to
  // RefreshAll.
  if (inCache && inCache->valid) {
    layer.RefreshAllBelowFirstLevel();
    layer.SetHistograms(inCache->counted);
    return true;
  }
  layer.RefreshAll();
  // The 32-bit and 8-bit layers get their histograms here; a 1-bit layer is left out.
  if (layer.kind != kLayerKind1) layer.UpdateHistogram();
  return true;
}

// Called for 8-bit and 1-bit layers once their pixels are in. Both take the colour; only the 8-bit
// kind goes on to the halftone.
void ReadLayerColour(CMangaLayer& layer, const XMLElement& element) {
  layer.prop.color = ColorFromText(XmlGetAttr(&element, "color"));
  if (layer.kind != kLayerKind8) return;
  // 60 stands only ahead of the parse; an empty attribute gives 0 lines instead.
  int lines = 60;
  const std::string lineText = XmlGetAttr(&element, "halftoneLine");
  if (lineText.empty()) lines = 0;
  else TryStrToInt(lineText, lines);
  std::uint8_t type = 0;
  // An unknown type leaves the layer's halftone setting alone and drops the line count with it,
  // but UpdateHalftone still runs.
  if (HalftoneTypeFromText(XmlGetAttr(&element, "halftoneType"), type)) layer.SetHalftone(type, lines, true);
  layer.UpdateHalftone();
}

// Block names are built from positions in the file: layerIndex counts "Layer" elements and k
// counts "S" elements, including those passed over. Counting kept layers or objects instead would
// pair objects with the wrong blocks after the first skip.
bool ReadLayerObjects(TLayerReader& r, CMangaLayer& layer, const XMLElement& element, int layerIndex) {
  int k = 0;
  for (const XMLElement* s = element.FirstChildElement("S"); s != nullptr; s = s->NextSiblingElement("S"), ++k) {
    std::unique_ptr<CMangaVectorBase> object = NewVectorObject();
    if (object == nullptr) continue;
    object->SetEngine(&r.document);
    std::string damage;
    if (!object->ReadXml(*s, r.blocks, LayerObjectBlockName(layerIndex, k), r.fonts, damage)) {
      // The damage text tells two failures apart: with a text the load ends, without one only this
      // object is left out.
      if (!damage.empty()) return Fail(r.info, damage);
      continue;
    }
    int index = 0;
    // A full list ends the objects but not the load; the layer keeps those already appended.
    if (layer.AppendObject(std::move(object), index) == nullptr) break;  // the list is full
  }
  // The stated count is stored as it is and may differ from the objects kept; the number in the
  // layer is only the default.
  const std::optional<std::int32_t> count = StrToIntDef(XmlGetAttr(&element, "vectorCount"), layer.GetObjectCount());
  if (!count) return Fail(r.info, Quoted("Layer", "vectorCount"));
  layer.vectorCount = *count;
  layer.RefreshAll();
  return true;
}

// The properties in file order; text that is not a number (or an offset no
// grid can have) ends them there, the rest keeping the new layer's values.
void ReadLayerProperties(CMangaLayer& layer, const XMLElement& element) {
  const auto attr = [&](const char* name) { return XmlGetAttr(&element, name); };
  // Both offsets are parsed before either is stored. If one fails, the name, mode and everything
  // after them are not read either, yet the layer stays in the document.
  const std::optional<std::int32_t> ofsy = ReadInteger(attr("ofsy"));
  const std::optional<std::int32_t> ofsx = ofsy ? ReadInteger(attr("ofsx")) : std::nullopt;
  if (!ofsx || !IsValidLayerOffset(*ofsx, *ofsy)) return;
  layer.prop.ofsy = *ofsy;
  layer.prop.ofsx = *ofsx;
  // True for an offset off the 128-pixel grid, such as 130 (remainder 2) or -5 (remainder -5); 256
  // and -128 skip the call. The offset must be stored first, as the call itself is given a move of
  // zero.
  if (*ofsx % 128 != 0 || *ofsy % 128 != 0) layer.Translate(0, 0);
  layer.SetName(XmlGetAttrLocal(&element, "name"));
  layer.prop.mode = static_cast<std::uint8_t>(BlendModeFromText(attr("mode")));
  const std::optional<std::int32_t> alpha = StrToIntDef(attr("alpha"), 255);
  if (!alpha) return;
  // Keeps the low byte: 255 stays 255, 256 becomes 0 and -1 becomes 255.
  layer.prop.alpha = static_cast<std::uint8_t>(*alpha & 0xFF);
  layer.prop.visible = StringToBoolOr(attr("visible"), true);
  layer.prop.protectAlpha = StringToBoolOr(attr("protectAlpha"), false);
  layer.prop.locked = StringToBoolOr(attr("locked"), false);
  layer.prop.aa = static_cast<std::uint8_t>(AntialiasModeFromText(attr("aa")));
  layer.prop.clipping = StringToBoolOr(attr("clipping"), false);
  layer.prop.masking = StringToBoolOr(attr("masking"), false);
  const std::optional<std::int32_t> maskingType = StrToIntDef(attr("maskingType"), 0);
  if (!maskingType) return;
  layer.prop.maskingType = *maskingType;
  const std::optional<std::int32_t> group = StrToIntDef(attr("group"), -1);
  if (!group) return;
  layer.group = *group;
  const std::optional<std::int32_t> id = StrToIntDef(attr("id"), 0);
  if (!id) return;
  layer.id = *id;
  layer.prop.draft = StringToBoolOr(attr("draft"), false);
}

// One "Layer" element: true when it was read or passed over, false when the
// load must end.
bool ReadLayer(TLayerReader& r, const XMLElement& element, int i) {
  // Text that is not a number becomes 0 and meets the same size test as a written value. A refused
  // size or unknown type adds no layer, and the load goes on.
  const int width = ReadInteger(XmlGetAttr(&element, "width")).value_or(0);
  const int height = ReadInteger(XmlGetAttr(&element, "height")).value_or(0);
  if (!IsValidLayerSize(width, height)) return true;
  std::int8_t kind = 0;
  if (!LayerKindFromText(XmlGetAttr(&element, "type"), kind)) return true;
  CMangaLayer* layer = AddLayerOfKind(r.document, kind);
  if (layer == nullptr) return true;  // 256 layers already
  if (layer->IsRaster()) {
    if (!ReadRasterPixels(r, *layer, element, width, height)) return false;
    if (kind != kLayerKind32) ReadLayerColour(*layer, element);
  } else if (!ReadLayerObjects(r, *layer, element, i)) {
    return false;
  }
  // Comes last, so that the offset step works on a layer that already holds its pixels or objects.
  ReadLayerProperties(*layer, element);
  return true;
}

// A stamp whose hash does not match only sets info.hashMismatch; the load fails only for text that
// is not a number. Either element may be absent.
bool ReadTimeStamps(const XMLElement& root, CMangaEngine& document, TDocumentLoadInfo& info) {
  if (const XMLElement* create = root.FirstChildElement("CreateTime")) {
    const std::string time = XmlGetAttr(create, "time");
    const std::optional<std::uint32_t> seconds = ReadSeconds(time);
    if (!seconds) return Fail(info, Quoted("CreateTime", "time"));
    document.createTime = *seconds;
    // The signed copy turns negative from 2^31 seconds on: 4294967295 becomes -1 here, while the
    // document gets the unsigned value.
    info.createTime = static_cast<std::int32_t>(*seconds);
    if (!VerifyTimeHash(time, XmlGetAttr(create, "timeHash"))) info.hashMismatch = 1;
  }
  if (const XMLElement* update = root.FirstChildElement("UpdateTime")) {
    // Only the revision is kept from "UpdateTime"; its time is used for the hash check and not
    // stored.
    const std::optional<std::int32_t> rev = ReadInteger(XmlGetAttr(update, "rev"));
    if (!rev) return Fail(info, Quoted("UpdateTime", "rev"));
    document.revision = *rev;
    if (!VerifyTimeHash(XmlGetAttr(update, "time"), XmlGetAttr(update, "timeHash"))) info.hashMismatch = 1;
  }
  return true;
}

// All three numbers are parsed before Reset, so an unreadable one fails with the document
// untouched. Stamps, snaps and layers must follow Reset, since they write into the document it
// prepares.
bool ReadRoot(TLayerReader& r, const XMLElement& root, int& active, ProgressCallback progress) {
  const std::optional<std::int32_t> width = ReadInteger(XmlGetAttr(&root, "width"));
  if (!width) return Fail(r.info, Quoted("Vorkel", "width"));
  const std::optional<std::int32_t> height = ReadInteger(XmlGetAttr(&root, "height"));
  if (!height) return Fail(r.info, Quoted("Vorkel", "height"));
  const std::optional<std::int32_t> dpi = ReadInteger(XmlGetAttr(&root, "dpi"));
  if (!dpi) return Fail(r.info, Quoted("Vorkel", "dpi"));
  r.document.Reset(*width, *height);
  r.document.SetDpi(*dpi);
  if (!ReadTimeStamps(root, r.document, r.info) || !ReadSnaps(root, r.document, r.info)) return false;

  const XMLElement* layers = root.FirstChildElement("Layers");
  if (layers == nullptr) return true;
  // With an empty attribute, active keeps the value ReadDocument gave it.
  const std::string activeText = XmlGetAttr(layers, "active");
  if (!activeText.empty()) TryStrToInt(activeText, active);
  const int n = XmlCountChildren(layers, "Layer");
  int i = 0;
  for (const XMLElement* e = layers->FirstChildElement("Layer"); e != nullptr; e = e->NextSiblingElement("Layer")) {
    // i also counts the layers passed over, so it matches the count n. It is reported before each
    // layer is read: three layers report 0, 1 and 2 of 3.
    ReportProgressCount(progress, i, n);
    if (!ReadLayer(r, *e, i)) return false;
    ++i;
  }
  return true;
}

// The parsed description over its blocks, from the root on.
bool ReadDocument(CMangaEngine& document, const tinyxml2::XMLDocument& xml, const CPackerDecode& blocks,
                  const CFontList* fonts, TDocumentLoadInfo& info, ProgressCallback progress) {
  // Taken before any layer is read: an engine without layers gives -1, which the clamp at the end
  // turns into 0.
  int active = document.GetLayerCount() - 1;
  TLayerReader reader{document, blocks, fonts, info};
  // XML without this root is not refused; the document then keeps its layers, or gets the empty
  // one below.
  const XMLElement* root = xml.FirstChildElement("Vorkel");
  if (root != nullptr && !ReadRoot(reader, *root, active, progress)) return false;

  const std::optional<std::int32_t> counter =
      root != nullptr ? StrToIntDef(XmlGetAttr(root, "layerCount"), document.GetLayerCount())
                      : std::optional<std::int32_t>(document.GetLayerCount());
  if (!counter) return Fail(info, Quoted("Vorkel", "layerCount"));
  document.layerCounter = *counter;
  // The counter above is settled before this layer is added, so a file with no usable layer and no
  // "layerCount" sets it to 0.
  if (document.GetLayerCount() == 0) {
    int index = 0;
    document.AddLayer32(index);
  }
  // The clamp needs an upper bound of at least 0, which is why the empty layer is added first.
  // With 3 layers, a stored 9 becomes 2.
  document.SetActiveLayer(std::clamp(active, 0, document.GetLayerCount() - 1));
  return true;
}

}  // namespace

// Loads the two-file form: "page.vkl" looks for "page.vklbin" beside it. Blocks and XML are both
// opened before ReadDocument, so a failure up to there leaves the document unchanged.
bool LoadDocumentXml(CMangaEngine& document, const std::string& path, const CFontList* fonts,
                     TDocumentLoadInfo& info, ProgressCallback progress) {
  const std::string blockPath = ReplaceFileExt(path, ".vklbin");
  // This failure is told to the user in a message box and leaves info.error unset, unlike the
  // failures after it.
  if (!IsFileExists(blockPath)) {
    MessageDialog(nullptr, "BINARY part not found! \n\n" + platform::Utf8ToSjis(blockPath),
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    return false;
  }
  CPackerDecode blocks;
  if (!blocks.Open(blockPath)) return Fail(info, "the block file cannot be read");
  tinyxml2::XMLDocument xml;
  if (!XmlLoadFile(xml, path)) return Fail(info, "the description is not XML");
  return ReadDocument(document, xml, blocks, fonts, info, progress);
}

namespace internal {

// The same load from two parts already in memory, as LoadPackedDocument calls it. The bytes stay
// the caller's and must remain in place until this returns.
bool LoadDocumentParts(CMangaEngine& document, std::span<const std::uint8_t> description,
                       std::span<const std::uint8_t> blockBytes, const CFontList* fonts, TDocumentLoadInfo& info,
                       ProgressCallback progress) {
  CPackerDecode blocks;
  if (!blocks.OpenBytes(blockBytes)) return Fail(info, "the block file cannot be read");
  tinyxml2::XMLDocument xml;
  if (!XmlParse(xml, description.data(), description.size())) {
    return Fail(info, "the description is not XML");
  }
  return ReadDocument(document, xml, blocks, fonts, info, progress);
}

}  // namespace internal

}  // namespace tesk
