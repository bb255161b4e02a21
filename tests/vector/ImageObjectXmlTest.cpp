// The image portion of the object vocabulary: pixel blocks of the native
// document (sizes, the block the element's place names, blocks that lie),
// picture files inside exchange files (the extensions taken, bytes kept and
// given again, 8- and 1-bit images as black on transparency, no codec), and
// the values a damaged or hostile file can hold.
#include "core/ByteAllocation.h"
#include "core/CPackerDecode.h"
#include "core/CPackerEncode.h"
#include "core/XmlAccess.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/vector/ObjectFileFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tesk {
namespace {

using namespace testing_vector;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Writes layers of image objects as XML, alters some of the elements, reads them back and compares
// fields and pixels. The native tests keep the pixels in a block file beside the XML, so writing,
// closing and reopening that file come before any reading. The exchange tests carry a whole
// picture file as Base64 in "data" with its extension in "ext", and replace the codec with a spy
// that counts its calls. An image that cannot be used generally still reads successfully and
// leaves an object of kind 0, while a malformed number makes the read itself fail. Attributes are
// compared as text, with a marker for a missing one so that it differs from an empty one.
std::string Attr(const XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v != nullptr ? v : "<absent>";
}

// The layer written as a native document writes it: the elements under
// "L", the pixels into a block file, which `blocks` then reads.
class NativeImages {
public:
  // Has to run before Read and Element, which use the root and the block file it sets up. The
  // returned element belongs to doc_ and lives as long as this object; expectWhole is the result
  // the writer is expected to report.
  XMLElement* Write(const CMangaLayer& layer, bool expectWhole = true) {
    root_ = doc_.NewElement("L");
    doc_.InsertEndChild(root_);
    CPackerEncode out;
    EXPECT_TRUE(out.Open(folder_ / "blocks"));
    EXPECT_EQ(WriteVectorObjectsXml(layer, *root_, &out, "layer0vector"), expectWhole);
    // The file is closed before it is opened again for reading, so the reader sees it complete.
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(blocks.Open(folder_ / "blocks"));
    return root_;
  }
  // The elements under the root, read into layer as the document reader does.
  bool Read(CMangaLayer& layer, TObjectXmlError& error) {
    // The prefix must be the one used in Write, because the names of the blocks are built from it.
    return ReadVectorObjectsXml(layer, *root_, &blocks, "layer0vector", nullptr, error);
  }
  // Gives a test access to an element between Write and Read, which is where it plants its damage.
  XMLElement* Element(int i) { return XmlGetChild(root_, "S", i); }

  CPackerDecode blocks;

private:
  testing::CTempFolder folder_;
  XMLDocument doc_;
  XMLElement* root_ = nullptr;
};

TEST(ImageObjectXmlNative, BlocksHoldTheRowsOfTileRowsWithTilesAtEachDepth) {
  struct TCase {
    int bpp;
    std::uint32_t rowBytes;  // 100 pixels rounded up to 128
  };
  // 128 pixels take 4 bytes each at 32 bits, 512 in all; 1 byte each at 8 bits, 128; and an eighth
  // of a byte at 1 bit, 16.
  for (const TCase& c : {TCase{32, 512}, TCase{8, 128}, TCase{1, 16}}) {
    SCOPED_TRACE(c.bpp);
    CObjectDocument document;
    CMangaVector& object = document.Add();
    CImageTile32 tiles32;
    CImageTile8 tiles8;
    CImageTile1 tiles1;
    // 300 rows span three tile rows, 0 to 127, 128 to 255 and 256 to 299, so storing just the
    // middle one can be told from storing everything.
    ASSERT_TRUE(tiles32.Resize(100, 300) && tiles8.Resize(100, 300) && tiles1.Resize(100, 300));
    // Only tile row 1 (y 128 .. 255) holds anything.
    tiles32.SetPixel(1, 200, 0xFF00FF00u);
    tiles8.SetPixel(1, 200, 9);
    tiles1.SetPixel(1, 200, true);
    const bool made = c.bpp == 32  ? object.MakeImageFromTile32(tiles32, kVectorKindImage)
                      : c.bpp == 8 ? object.MakeImageFromTile8(tiles8, kVectorKindImage)
                                   : object.MakeImageFromTile1(tiles1, kVectorKindImage);
    ASSERT_TRUE(made);
    // The negative x checks that the sign survives both the writing and the reading.
    object.SetPosition(-7, 12);

    NativeImages file;
    const XMLElement* s = file.Write(document.Layer())->FirstChildElement("S");
    EXPECT_EQ(Attr(s, "type"), "img");
    EXPECT_EQ(Attr(s, "x"), "-7");
    EXPECT_EQ(Attr(s, "y"), "12");
    EXPECT_EQ(Attr(s, "width"), "100");
    EXPECT_EQ(Attr(s, "height"), "300");
    EXPECT_EQ(Attr(s, "bpp"), std::to_string(c.bpp));
    EXPECT_EQ(Attr(s, "dpi"), "600");
    EXPECT_EQ(Attr(s, "zoomx"), "1");
    EXPECT_EQ(Attr(s, "repeaty"), "1");
    // The block's name is the prefix given to the writer followed by the object's index, here 0.
    EXPECT_EQ(Attr(s, "bin"), "layer0vector0");
    EXPECT_EQ(Attr(s, "data"), "<absent>");
    EXPECT_EQ(Attr(s, "ext"), "<absent>");
    TPackerHeader header;
    TByteBlock data;
    ASSERT_TRUE(file.blocks.ReadBlock("layer0vector0", header, data, 1u << 30));
    EXPECT_EQ(header.mode, static_cast<std::uint32_t>(kPackerModeZlib));
    // Each of the 128 stored rows takes 4 bytes beyond its pixels: 128 * 516 = 66048 at 32 bits,
    // 16896 at 8 bits and 2560 at 1 bit. Storing all 300 rows would give a larger number.
    EXPECT_EQ(header.unpacked, 128 * (4 + c.rowBytes));

    CObjectDocument back;
    TObjectXmlError error;
    ASSERT_TRUE(file.Read(back.Layer(), error)) << error.what;
    EXPECT_EQ(FieldsOf(back.Object(0)), FieldsOf(object));
    EXPECT_EQ(PixelsOf(back.Object(0)), PixelsOf(object));
  }
}

TEST(ImageObjectXmlNative, TheElementsPlaceNamesItsBlockWhateverBinSays) {
  CObjectDocument document;
  // One solid colour per object, so a block read for the wrong element shows at any pixel.
  const std::uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
  for (std::uint32_t colour : colours) {
    CImage32 picture(4, 3);
    picture.Fill(colour);
    ASSERT_TRUE(document.Add().MakeImage32(picture, kVectorKindImage));
  }
  NativeImages file;
  file.Write(document.Layer());
  // The third element now points to the first one's block and the second names none. Both must
  // still get their own colour, since the reader goes by the element's index.
  file.Element(2)->SetAttribute("bin", "layer0vector0");
  file.Element(1)->DeleteAttribute("bin");
  CObjectDocument back;
  TObjectXmlError error;
  ASSERT_TRUE(file.Read(back.Layer(), error)) << error.what;
  ASSERT_EQ(back.Layer().GetObjectCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.Object(i).prop.kind, kVectorKindImage);
    EXPECT_EQ(back.Object(i).image32.GetPixel(3, 2), colours[i]);
  }
}

TEST(ImageObjectXmlNative, AnImageWithoutTilesComesBackAsAnEmptyImage) {
  CObjectDocument document;
  CImageTile8 empty;
  // The size is set but no pixel is written, so there is no tile to store. Kind and bounds have to
  // survive without pixel data.
  ASSERT_TRUE(empty.Resize(20, 10));
  ASSERT_TRUE(document.Add().MakeImageFromTile8(empty, kVectorKindImage));
  NativeImages file;
  file.Write(document.Layer());
  CObjectDocument back;
  TObjectXmlError error;
  ASSERT_TRUE(file.Read(back.Layer(), error)) << error.what;
  EXPECT_EQ(back.Object(0).prop.kind, kVectorKindImage);
  EXPECT_EQ(back.Object(0).bounds, NRECT(0, 0, 20, 10));
}

// What a damaged file can say of an image whose block holds rows 0 .. 2 of
// a 100 x 3 32-bit image. Each row names the fault it catches.
TEST(ImageObjectXmlNative, SizesAndBlocksThatDisagreeGiveNoImage) {
  struct TCase {
    const char* what;
    const char* attribute;
    const char* value;
    bool image;
  };
  // One attribute is changed per row while the block stays as written, and the first row is the
  // control that must succeed. The block holds three rows of 4 + 512 bytes, 1548 in all, whereas a
  // height of 2 leaves room for only 1032.
  const TCase cases[] = {
      {"as written", "width", "100", true},
      {"a width past the canvas limit", "width", "40000", false},
      {"a negative width", "width", "-5", false},
      {"no height", "height", "0", false},
      {"a height past the canvas limit", "height", "32761", false},
      {"a depth the program has not", "bpp", "16", false},
      {"a depth as another text of 32", "bpp", "32.0", false},
      // The block states more than a 1 x 3 image can need: refused before
      // it is inflated.
      {"a block larger than the image", "width", "1", false},
      {"a block larger than two rows", "height", "2", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CObjectDocument document;
    CImage32 picture = Picture32(100, 3);
    // The marked pixel lies in the second row, so the control case also proves that rows after the
    // first land in their place.
    picture.SetPixel(0, 1, 0xFF123456u);
    ASSERT_TRUE(document.Add().MakeImage32(picture, kVectorKindImage));
    NativeImages file;
    file.Write(document.Layer());
    file.Element(0)->SetAttribute(c.attribute, c.value);
    CObjectDocument back;
    TObjectXmlError error;
    // An impossible size or block is not an error of the document: reading succeeds, the object
    // still exists and merely has no kind.
    ASSERT_TRUE(file.Read(back.Layer(), error)) << error.what;
    const CMangaVector& v = back.Object(0);
    EXPECT_EQ(v.prop.kind, c.image ? kVectorKindImage : 0);
    if (c.image) {
      EXPECT_EQ(v.image32.GetHeight(), 3);
      EXPECT_EQ(v.image32.GetPixel(0, 1), 0xFF123456u);
    }
  }
}

// Values that would divide by nothing, loop without end or overflow are
// held to what the program can show; a number that is not one is reported.
TEST(ImageObjectXmlNative, HostileValuesAreClampedOrReported) {
  struct TCase {
    const char* attribute;
    const char* value;  // null: the attribute taken away
    const char* field;
    double expected;
    // For a damaged row the loop stops after checking the error, so its expected value is not
    // used.
    bool damaged;
  };
  // Values that parse are brought into range: a dpi of 0 or less becomes 600, a zoom of 0 or less
  // becomes 1, repeats stay within 1 to 1000, positions stay within plus or minus 2^30, and 12.9
  // is cut to 12. Text that gives no usable number fails the read instead: NaN, 1e999, which no
  // double can hold, and the exponent forms given for a repeat and a width.
  const TCase cases[] = {
      {"dpi", "0", "dpi", 600, false},
      {"dpi", "-7", "dpi", 600, false},
      {"dpi", nullptr, "dpi", 600, false},
      {"dpi", "300", "dpi", 300, false},
      {"zoomx", "0", "zoomx", 1.0, false},
      {"zoomx", "-2.5", "zoomx", 1.0, false},
      {"zoomy", nullptr, "zoomy", 1.0, false},
      {"zoomy", "0.25", "zoomy", 0.25, false},
      {"zoomx", "NaN", "zoomx", 0, true},
      {"zoomx", "1e999", "zoomx", 0, true},
      {"repeatx", "2000000000", "repeatx", 1000, false},
      {"repeaty", "-3", "repeaty", 1, false},
      {"repeaty", "0", "repeaty", 1, false},
      {"repeatx", nullptr, "repeatx", 1, false},
      {"repeatx", "7", "repeatx", 7, false},
      {"repeatx", "2e9", "repeatx", 0, true},
      {"x", "1e300", "x", 1073741824, false},
      {"y", "-1e300", "y", -1073741824, false},
      {"x", "12.9", "x", 12, false},
      {"width", "1e9", "width", 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=" + (c.value != nullptr ? c.value : "<absent>"));
    CObjectDocument document;
    ASSERT_TRUE(document.Add().MakeImage32(Picture32(5, 4), kVectorKindImage));
    NativeImages file;
    file.Write(document.Layer());
    if (c.value != nullptr) file.Element(0)->SetAttribute(c.attribute, c.value);
    else file.Element(0)->DeleteAttribute(c.attribute);
    CObjectDocument back;
    TObjectXmlError error;
    EXPECT_EQ(file.Read(back.Layer(), error), !c.damaged);
    if (c.damaged) {
      // The message has to contain the attribute's name, so that the damaged place can be found in
      // the file.
      EXPECT_NE(error.what.find(c.attribute), std::string::npos) << error.what;
      continue;
    }
    const CMangaVector& v = back.Object(0);
    ASSERT_EQ(v.prop.kind, kVectorKindImage);
    const std::string field = c.field;
    // The integer fields are compared as doubles, which is exact here because even 2^30 is far
    // below the limit of whole numbers a double can hold.
    const double got = field == "dpi" ? v.prop.dpi : field == "zoomx" ? v.prop.zoomx : field == "zoomy" ? v.prop.zoomy
                       : field == "repeatx" ? v.prop.repeatx : field == "repeaty" ? v.prop.repeaty
                       : field == "x" ? v.bounds.x : v.bounds.y;
    EXPECT_EQ(got, c.expected);
    // Whatever was accepted must leave a frame of at least one pixel each way; a zoomy of 0.25
    // brings the picture's 4 rows down to exactly 1.
    const NRECT frame = v.GetBoundingFrame();
    EXPECT_GE(frame.width, 1);
    EXPECT_GE(frame.height, 1);
  }
}

// Exchange images go through the program's codec, watched for files.
class ImageObjectXmlExchange : public ::testing::Test {
protected:
  // The current folder and the temporary folder are private to the test,
  // so that whatever appears in them came from the code under test.
  void SetUp() override {
    // The current folder and TMPDIR belong to the whole process, so both are remembered here and
    // put back in TearDown for the tests that follow.
    ASSERT_NE(getcwd(previousFolder_, sizeof previousFolder_), nullptr);
    const char* tmp = std::getenv("TMPDIR");
    previousTmp_ = tmp != nullptr ? tmp : "";
    // Keeps an unset variable apart from an empty one, because TearDown must remove the first and
    // restore the second.
    hadTmp_ = tmp != nullptr;
    std::filesystem::create_directory(work_ / "cwd");
    std::filesystem::create_directory(work_ / "tmp");
    ASSERT_EQ(chdir((work_ / "cwd").c_str()), 0);
    ASSERT_EQ(setenv("TMPDIR", (work_ / "tmp").c_str(), 1), 0);
    // Reset comes before Entries, which lists the folders that the spy was just given.
    TCodecSpy::Reset({work_ / "cwd", work_ / "tmp"});
    before_ = Entries();
  }
  void TearDown() override {
    if (hadTmp_) setenv("TMPDIR", previousTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    ASSERT_EQ(chdir(previousFolder_), 0);
  }

  // The entries of the watched folders that were not there at the start.
  std::vector<std::string> NewEntries() const {
    // Joins what the spy collected in seen with what the folders hold now. An entry found in both
    // appears twice, which does no harm as the tests ask only whether the list is empty.
    std::vector<std::string> fresh;
    for (const std::string& e : TCodecSpy::seen)
      if (std::find(before_.begin(), before_.end(), e) == before_.end()) fresh.push_back(e);
    for (const std::string& e : Entries())
      if (std::find(before_.begin(), before_.end(), e) == before_.end()) fresh.push_back(e);
    return fresh;
  }
  // Lists the top level of each folder and does not descend into subfolders.
  static std::vector<std::string> Entries() {
    std::vector<std::string> all;
    for (const std::string& folder : TCodecSpy::folders)
      for (const auto& entry : std::filesystem::directory_iterator(folder)) all.push_back(entry.path().string());
    return all;
  }
  // One "S" of an image with the given picture file.
  static XMLElement* ImageElement(XMLDocument& doc, const std::vector<std::uint8_t>& file, const char* ext) {
    // The root is returned rather than the "S", because the reader takes the parent and looks for
    // the objects itself. Both elements belong to doc, which must outlive them.
    XMLElement* root = doc.NewElement("VL");
    doc.InsertEndChild(root);
    XMLElement* s = root->InsertNewChildElement("S");
    s->SetAttribute("type", "img");
    s->SetAttribute("x", "3");
    s->SetAttribute("y", "4");
    // Contradicts the 32-bit pictures used here on purpose: the depth has to come from the decoded
    // picture, not from this attribute.
    s->SetAttribute("bpp", "8");
    s->SetAttribute("data", Base64Encode(file).c_str());
    s->SetAttribute("ext", ext);
    return root;
  }
  static std::vector<std::uint8_t> Png(const CImage32& image) {
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(EncodePngRgbaImage(image, png));
    return png;
  }

  testing::CTempFolder work_;
  CInstalledCodec codec_{TImageFileCodec{&TCodecSpy::Encode, &TCodecSpy::Decode}};

private:
  char previousFolder_[4096] = {};
  std::string previousTmp_;
  bool hadTmp_ = false;
  std::vector<std::string> before_;
};

TEST_F(ImageObjectXmlExchange, OnlyTheImportsExtensionsAreDecodedAnyCaseAndNoFileIsWritten) {
  const CImage32 picture = Picture32(6, 5);
  const std::vector<std::uint8_t> png = Png(picture);
  struct TCase {
    const char* ext;
    bool image;
  };
  // The whole text has to match a known extension, with upper and lower case treated alike. A
  // leading dot, a path or a trailing slash makes it unknown, even when "png" is part of it.
  const TCase cases[] = {{"png", true}, {"PNG", true}, {"Png", true}, {"../x", false}, {"a.png", false},
                         {"", false},   {"gif", false}, {"png/", false}, {"png\\", false}, {".png", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("ext '") + c.ext + "'");
    // Starts the count again for each case, keeping the same folders, so that exactly one decode
    // can be expected per accepted picture.
    TCodecSpy::Reset(TCodecSpy::folders);
    XMLDocument doc;
    XMLElement* root = ImageElement(doc, png, c.ext);
    CObjectDocument back;
    TObjectXmlError error;
    // An exchange file has no block file, so the packer is null and the prefix empty.
    ASSERT_TRUE(ReadVectorObjectsXml(back.Layer(), *root, nullptr, "", nullptr, error)) << error.what;
    const CMangaVector& v = back.Object(0);
    // A refused extension must be turned away before the codec is asked, not after a failed
    // decode.
    EXPECT_EQ(TCodecSpy::decodes, c.image ? 1 : 0);
    EXPECT_TRUE(NewEntries().empty()) << NewEntries().front();
    if (!c.image) {
      EXPECT_EQ(v.prop.kind, 0);
      continue;
    }
    EXPECT_EQ(v.prop.kind, kVectorKindImage);
    EXPECT_EQ(v.bpp, 32) << "\"bpp\" is not used on this path";
    // The position comes from the attributes and the size from the decoded picture, as the element
    // has no width or height.
    EXPECT_EQ(v.bounds, NRECT(3, 4, 6, 5));
    EXPECT_EQ(v.imageFile, png);
    // The extension is kept in the spelling of the file; ignoring case applies to the test for a
    // known one, not to what is stored.
    EXPECT_EQ(v.GetImageFileExt(), c.ext);
    std::vector<std::uint32_t> want;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) want.push_back(picture.GetPixel(x, y));
    EXPECT_EQ(PixelsOf(v), want);
  }
}

TEST_F(ImageObjectXmlExchange, DataThatIsNoPictureGivesNoImage) {
  const std::vector<std::uint8_t> png = Png(Picture32(2, 2));
  struct TCase {
    const char* what;
    std::string data;
    const char* ext;
  };
  // The shortened PNG keeps 40 bytes: the 8-byte signature, the 25-byte header chunk and 7 bytes
  // of what follows. Its size is therefore readable and the picture data is what is missing. The
  // last two rows hold a complete PNG that does not match its extension.
  const TCase cases[] = {
      {"empty data", "", "png"},
      {"not Base64", "@@@@", "png"},
      {"a PNG cut short", Base64Encode(std::vector<std::uint8_t>(png.begin(), png.begin() + 40)), "png"},
      {"a PNG named a BMP", Base64Encode(png), "bmp"},
      {"a picture of another format under a PSD name", Base64Encode(png), "psd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    XMLDocument doc;
    XMLElement* root = ImageElement(doc, {}, c.ext);
    // The text is set directly because "@@@@" could not come out of Base64Encode.
    root->FirstChildElement("S")->SetAttribute("data", c.data.c_str());
    CObjectDocument back;
    TObjectXmlError error;
    ASSERT_TRUE(ReadVectorObjectsXml(back.Layer(), *root, nullptr, "", nullptr, error));
    EXPECT_EQ(back.Object(0).prop.kind, 0);
    // Bytes that gave no picture must not be kept either, or a later export could hand them on as
    // this object's file.
    EXPECT_TRUE(back.Object(0).imageFile.empty());
  }
}

// Stands at file scope so that the hook, a lambda without captures, can write to it.
std::size_t g_largestRequest = 0;

TEST_F(ImageObjectXmlExchange, APictureClaimingGigabytesIsRefusedByItsHeader) {
  // A few hundred bytes that claim 20000 x 20000 (1.6 GB decoded, several
  // times that as an object): no image, and nothing of that size asked for.
  const std::vector<std::uint8_t> png = testing::MakePngCut(20000, 20000, 2);
  XMLDocument doc;
  XMLElement* root = ImageElement(doc, png, "png");
  CObjectDocument back;
  TObjectXmlError error;
  g_largestRequest = 0;
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t bytes) {
    g_largestRequest = std::max(g_largestRequest, bytes);
    return true;
  });
  const bool read = ReadVectorObjectsXml(back.Layer(), *root, nullptr, "", nullptr, error);
  // The hook is taken out before the first ASSERT, which could otherwise leave the test with the
  // hook still installed.
  SetByteAllocationHook(previous);
  ASSERT_TRUE(read) << error.what;
  // The extension is a known one, so the codec is called once, and the refusal happens in that
  // call or after it.
  EXPECT_EQ(TCodecSpy::decodes, 1);
  EXPECT_EQ(back.Object(0).prop.kind, 0);
  // Counts only requests that pass through the hook; the limit is 1 MiB, far below the decoded
  // size the header claims.
  EXPECT_LT(g_largestRequest, std::size_t{1} << 20);
}

TEST_F(ImageObjectXmlExchange, KeptFileBytesAreGivenAgainAsTheyCame) {
  // A BMP stays a BMP, byte for byte, with its extension as read.
  const std::vector<std::uint8_t> bmp = testing::MakeBmp(
      {.width = 2, .height = 2, .bits = 24, .pixels = {0x30, 0x20, 0x10, 1, 2, 3, 0, 0, 4, 5, 6, 7, 8, 9, 0, 0}});
  // The BMP's rows hold two 3-byte pixels and two padding bytes, 8 bytes each. The PNG is given
  // its extension in capitals to show that the case is kept on the way out too.
  for (const auto& [file, ext] : {std::pair{Png(Picture32(3, 2)), "PNG"}, std::pair{bmp, "bmp"}}) {
    SCOPED_TRACE(ext);
    XMLDocument doc;
    XMLElement* root = ImageElement(doc, file, ext);
    const std::string data = Attr(root->FirstChildElement("S"), "data");
    CObjectDocument back;
    TObjectXmlError error;
    ASSERT_TRUE(ReadVectorObjectsXml(back.Layer(), *root, nullptr, "", nullptr, error));
    ASSERT_EQ(back.Object(0).prop.kind, kVectorKindImage);
    // Clears the counters after reading, so that the encode count below belongs to the writing
    // alone.
    TCodecSpy::Reset(TCodecSpy::folders);
    XMLDocument again;
    const XMLElement* s = WriteExchangeElements(back.Layer(), again)->FirstChildElement("S");
    EXPECT_EQ(Attr(s, "data"), data);
    EXPECT_EQ(Attr(s, "ext"), ext);
    EXPECT_EQ(Attr(s, "bin"), "<absent>");
    EXPECT_EQ(TCodecSpy::encodes, 0) << "no new PNG is made";
  }
}

TEST_F(ImageObjectXmlExchange, ImagesAreGivenAsRgbaPngsWith8And1BitInkAsBlackOnTransparency) {
  CObjectDocument document;
  CImage32 colour(3, 1);
  // A half transparent, an opaque and a fully transparent pixel: each must come back with its
  // alpha and colour unchanged.
  colour.SetPixel(0, 0, 0x80102030u);
  colour.SetPixel(1, 0, 0xFFA0B0C0u);
  colour.SetPixel(2, 0, 0x00000000u);
  CImage8 ink;
  ASSERT_TRUE(ink.Resize(4, 1));
  // An 8-bit value becomes the alpha of a black pixel: 1 gives 0x01000000, 128 gives 0x80000000
  // and 255 gives 0xFF000000. A set bit of the 1-bit image counts as full ink.
  const std::uint8_t values[] = {0, 1, 128, 255};
  for (int x = 0; x < 4; ++x) ink.SetPixel(x, 0, values[x]);
  CImage1 bits;
  ASSERT_TRUE(bits.Resize(3, 1));
  bits.SetPixel(1, 0, true);
  ASSERT_TRUE(document.Add().MakeImage32(colour, kVectorKindImage));
  ASSERT_TRUE(document.Add().MakeImage8(ink, kVectorKindImage));
  ASSERT_TRUE(document.Add().MakeImage1(bits, kVectorKindImage));

  XMLDocument doc;
  XMLElement* root = WriteExchangeElements(document.Layer(), doc);
  // One encode per object, because none of the three was given a picture file to pass on.
  EXPECT_EQ(TCodecSpy::encodes, 3);
  EXPECT_TRUE(NewEntries().empty()) << NewEntries().front();
  const std::vector<std::vector<std::uint32_t>> want = {
      {0x80102030u, 0xFFA0B0C0u, 0}, {0, 0x01000000u, 0x80000000u, 0xFF000000u}, {0, 0xFF000000u, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const XMLElement* s = XmlGetChild(root, "S", i);
    EXPECT_EQ(Attr(s, "ext"), "png");
    EXPECT_EQ(Attr(s, "bin"), "<absent>");
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(Base64Decode(Attr(s, "data"), png));
    // The signature takes 8 bytes and the header chunk 25, so anything longer than 33 bytes makes
    // the fixed offsets below valid. They lie in the header's data, which starts at byte 16 with 4
    // bytes each for width and height.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    EXPECT_EQ(png[28], 0) << "not interlaced";
    const std::string text(png.begin(), png.end());
    const std::size_t sbit = text.find("sBIT");
    ASSERT_NE(sbit, std::string::npos);
    // Starts 4 bytes before the name to include the chunk's length, giving 4 bytes of length, 4 of
    // name and 4 of values. The explicit 12 is needed because the expected text begins with zero
    // bytes.
    EXPECT_EQ(text.substr(sbit - 4, 12), std::string("\0\0\0\4sBIT\x8\x8\x8\x8", 12));
  }
  CObjectDocument back;
  TObjectXmlError error;
  ASSERT_TRUE(ReadVectorObjectsXml(back.Layer(), *root, nullptr, "", nullptr, error)) << error.what;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The original depth does not survive the exchange: the 8-bit and 1-bit images also return as
    // 32-bit ones.
    EXPECT_EQ(back.Object(i).bpp, 32);
    EXPECT_EQ(PixelsOf(back.Object(i)), want[static_cast<std::size_t>(i)]);
  }
}

TEST(ImageObjectXmlNoCodec, WithoutACodecOnlyKeptFilesTravel) {
  CInstalledCodec none{TImageFileCodec{}};
  CObjectDocument document;
  ASSERT_TRUE(document.Add().MakeImage32(Picture32(2, 2), kVectorKindImage));
  XMLDocument doc;
  const XMLElement* s = WriteExchangeElements(document.Layer(), doc, false)->FirstChildElement("S");
  // The attribute is present but empty, since nothing could encode the picture; a missing
  // attribute would give the marker text instead.
  EXPECT_EQ(Attr(s, "data"), "");
  EXPECT_EQ(Attr(s, "ext"), "png");

  const std::vector<std::uint8_t> kept = {1, 2, 3, 4, 5};
  // Five bytes that are no picture at all: the writer passes a kept file on without looking into
  // it, so it needs no codec.
  document.Object(0).SetImageFile(kept.data(), kept.size(), "tga");
  XMLDocument withFile;
  s = WriteExchangeElements(document.Layer(), withFile)->FirstChildElement("S");
  EXPECT_EQ(Attr(s, "data"), Base64Encode(kept));
  EXPECT_EQ(Attr(s, "ext"), "tga");

  CObjectDocument back;
  TObjectXmlError error;
  // Reading succeeds even though the file cannot be decoded; as with other unusable images, the
  // object is left without a kind.
  ASSERT_TRUE(ReadVectorObjectsXml(back.Layer(), *withFile.FirstChildElement("VL"), nullptr, "", nullptr, error));
  EXPECT_EQ(back.Object(0).prop.kind, 0) << "nothing decodes the file";
}

}  // namespace
}  // namespace tesk
