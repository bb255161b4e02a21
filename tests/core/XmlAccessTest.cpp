// The strict number readers, element and attribute access over tinyxml2, the
// replacing save, and the code page 932 conversion of XML texts.
#include "core/XmlAccess.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace tesk {
namespace {

// Checks the XML helpers from the bottom up: strict number texts, child and attribute access on a
// small parsed document, code page 932 conversion, the attribute bound, the root name scan and the
// file save. The table-driven tests trace each row's text or purpose, so a failure names its row
// and the rest still run. The fixture parses its document again for each test, so an attribute set
// in one test is not seen by another.
TEST(XmlAccess, StrToIntIsStrict) {
  // The smallest value is written as -2147483647 - 1 because the literal 2147483648 does not fit a
  // 32-bit int. The numbers one past each end give 0; they neither wrap nor stop at the limit.
  const struct {
    const char* text;
    std::int32_t value;
  } rows[] = {
      {"", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {"007", 7}, {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
      {" 42", 0}, {"42 ", 0}, {"4.5", 0}, {"0x10", 0}, {"2147483648", 0}, {"-2147483649", 0},
      {"+", 0}, {"-", 0}, {"+-5", 0}, {"--5", 0}, {"1,000", 0}, {"12a", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(StrToInt(row.text), row.value);
  }
  // The length 4 makes the string hold 1, 2, NUL, 3. Built from the pointer alone it would end at
  // the NUL and read as 12. The literal is split so that the 3 does not become part of the octal
  // escape.
  EXPECT_EQ(StrToInt(std::string("12\0" "3", 4)), 0) << "the whole text, not up to a NUL";
}

TEST(XmlAccess, StrToDoubleIsStrict) {
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {"", 0.0}, {"0.5", 0.5}, {".5", 0.5}, {"5e-1", 0.5}, {"-2", -2.0}, {"+2.5", 2.5}, {"5.", 5.0},
      {"1E3", 1000.0}, {"-1.5e+2", -150.0}, {"2.54", 2.54},
      {"0,5", 0.0}, {"1.5 ", 0.0}, {" 1.5", 0.0}, {"abc", 0.0}, {".", 0.0}, {"e5", 0.0},
      {"1e", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x1p3", 0.0}, {"1e999", 0.0}, {"1e-999", 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // The comparison is exact: the reader must reach the very double the compiler makes of the
    // literal, also for 2.54, which has no exact binary form.
    EXPECT_EQ(StrToDouble(row.text), row.value);
  }
}

// The readers that must keep a default apart from a conversion failure see
// a written zero as a number and every refused text as none.
TEST(XmlAccess, TryFormsTellZeroFromOtherText) {
  struct TNumberText {
    const char* text;
    bool isNumber;
  };
  const TNumberText rows[] = {{"0", true},  {"-0", true},  {"+0", true},    {"000", true},
                              {"", false},  {"0a", false}, {"0.0", false}, {"+", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    // 77 differs from every expected result, so a refused text that still wrote 0 would be caught.
    std::int32_t value = 77;
    EXPECT_EQ(TryStrToInt(row.text, value), row.isNumber);
    EXPECT_EQ(value, row.isNumber ? 0 : 77) << "a refused text leaves the value as it was";
  }
  const TNumberText reals[] = {{"0", true}, {"-0.0", true}, {".0", true}, {"0e5", true}, {"", false},
                               {"0,0", false}, {"1e-999", false}, {"1e999", false}};
  for (const auto& row : reals) {
    SCOPED_TRACE(row.text);
    double value = 7.5;
    EXPECT_EQ(TryStrToDouble(row.text, value), row.isNumber);
    // -0.0 equals 0.0 in this comparison, so the sign of a written zero is not checked. 1e-999 is
    // refused and not rounded to 0, which keeps 7.5 in place.
    EXPECT_EQ(value, row.isNumber ? 0.0 : 7.5);
  }
}

class XmlAccessDoc : public ::testing::Test {
protected:
  void SetUp() override {
    // Three Snap elements are direct children of the root and a fourth lies inside the third, so a
    // search that went into descendants would count 4. A failed ASSERT in SetUp keeps the test
    // body from running, so the bodies can use root_ unchecked.
    ASSERT_EQ(doc_.Parse("<Root><!-- note --><Snap a=\"1\"/>text<Other/><Snap a=\"2\" e=\"\"/>"
                         "<Snap a=\"3\"><Snap a=\"inner\"/></Snap></Root>"),
              tinyxml2::XML_SUCCESS);
    root_ = doc_.RootElement();
    ASSERT_NE(root_, nullptr);
  }
  std::string Print() {
    // With no file the printer writes to memory, and compact mode leaves out line breaks and
    // indentation, so the result can be compared with a single literal. CStr points into the
    // printer, so the text is copied into the returned string before the printer goes.
    tinyxml2::XMLPrinter printer(nullptr, true);
    doc_.Print(&printer);
    return printer.CStr();
  }
  tinyxml2::XMLDocument doc_;
  // Owned by doc_; it must not be used after the document is cleared, parsed again or destroyed.
  tinyxml2::XMLElement* root_ = nullptr;
};

TEST_F(XmlAccessDoc, ChildrenByName) {
  EXPECT_EQ(XmlCountChildren(root_, "Snap"), 3) << "comments, text and other names are passed over";
  EXPECT_EQ(XmlCountChildren(root_, "Other"), 1);
  EXPECT_EQ(XmlCountChildren(root_, "None"), 0);
  EXPECT_EQ(XmlCountChildren(nullptr, "Snap"), 0);
  for (int i = 0; i < 3; ++i) {
    // The index counts matching children only: index 1 passes over the text and the Other element
    // and reaches the Snap whose attribute is 2.
    const tinyxml2::XMLElement* e = XmlGetChild(root_, "Snap", i);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(XmlGetAttr(e, "a"), std::to_string(i + 1)) << "the first child follows a comment";
  }
  EXPECT_EQ(XmlGetChild(root_, "Snap", 3), nullptr) << "index equal to the count";
  EXPECT_EQ(XmlGetChild(root_, "Snap", -1), nullptr);
  // The cast says which pointer type is meant, which a bare nullptr does not.
  EXPECT_EQ(XmlGetChild(static_cast<tinyxml2::XMLElement*>(nullptr), "Snap", 0), nullptr);
  const tinyxml2::XMLElement* constRoot = root_;
  EXPECT_EQ(XmlGetChild(constRoot, "Other", 0), root_->FirstChildElement("Other"));
}

TEST_F(XmlAccessDoc, AttributesReadAsText) {
  const tinyxml2::XMLElement* second = XmlGetChild(root_, "Snap", 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(XmlGetAttr(second, "e"), "");
  EXPECT_EQ(XmlGetAttr(second, "missing"), "");
  // An empty and a missing attribute both end as 0 here, so a caller that has to tell them apart
  // cannot do it through the number.
  EXPECT_EQ(StrToInt(XmlGetAttr(second, "e")), 0);
  EXPECT_EQ(StrToInt(XmlGetAttr(second, "missing")), 0);
  EXPECT_EQ(XmlGetAttr(nullptr, "a"), "");
  EXPECT_EQ(XmlGetAttrLocal(nullptr, "a"), "");
}

TEST_F(XmlAccessDoc, LocalTextRoundTrips) {
  tinyxml2::XMLElement* first = XmlGetChild(root_, "Snap", 0);
  ASSERT_NE(first, nullptr);
  // Written as bytes because the source itself is UTF-8. The last pair, 81 60, must print as
  // U+FF5E below and come back as the same two bytes after the second parse.
  const std::string layerSjis = "\x83\x8C\x83\x43\x83\x84\x81\x5B\x20\x87\x40\x81\x60";  // レイヤー ①～
  XmlSetAttrLocal(first, "name", layerSjis);
  XmlSetAttrLocal(first, "a", "<&\">");
  EXPECT_EQ(Print(),
            "<Root><!-- note --><Snap a=\"&lt;&amp;&quot;&gt;\" name=\"レイヤー ①\uFF5E\"/>text<Other/>"
            "<Snap a=\"2\" e=\"\"/><Snap a=\"3\"><Snap a=\"inner\"/></Snap></Root>")
      << "UTF-8 in the file; an existing attribute keeps its place, a new one goes last";

  tinyxml2::XMLDocument again;
  // The printed string is a temporary that dies with this statement; that is enough because Parse
  // copies its input.
  ASSERT_EQ(again.Parse(Print().c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* back = XmlGetChild(again.RootElement(), "Snap", 0);
  EXPECT_EQ(XmlGetAttrLocal(back, "name"), layerSjis);
  EXPECT_EQ(XmlGetAttr(back, "a"), "<&\">") << "references resolved";
  XmlSetAttrLocal(nullptr, "a", "x");  // ignored, no crash
}

TEST(XmlAccess, Cp932Conversion) {
  const struct {
    // Names the wrong outcome the row would reveal. Each row is run in both directions, so it may
    // only hold pairs that map back to themselves.
    const char* fault;
    std::string sjis;
    std::string utf8;
  } rows[] = {
      {"wave dash as U+301C", "\x81\x60", "\uFF5E"},
      {"full-width reverse solidus", "\x81\x5F", "\uFF3C"},
      {"NEC circled digit", "\x87\x40", "\u2460"},
      {"5C taken for yen", "a\\b", "a\\b"},
      {"empty text", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(ConvertSjisToUtf8(row.sjis), row.utf8);
    EXPECT_EQ(ConvertUtf8ToSjis(row.utf8), row.sjis);
  }
  // The emoji takes four bytes in UTF-8 but must leave a single question mark, with its neighbours
  // converted as usual.
  EXPECT_EQ(ConvertUtf8ToSjis("ア😀イ"), "\x83\x41?\x83\x43") << "only the unmappable character is lost";
}

// "a0=\"\" a1=\"\" …": n distinct attributes.
std::string Attributes(int n) {
  std::string text;
  // Each attribute brings its own leading space, so the result can be joined straight to an
  // element name; the index keeps the names distinct.
  for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=\"\"";
  return text;
}

// Goes along siblings in a loop and down to children by recursion, so the stack grows with the
// nesting and not with the thousand siblings of the widest row. A null element gives 0, which ends
// the recursion at a leaf.
int MostAttributes(const tinyxml2::XMLElement* element) {
  int most = 0;
  for (; element != nullptr; element = element->NextSiblingElement()) {
    int count = 0;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) ++count;
    most = std::max({most, count, MostAttributes(element->FirstChildElement())});
  }
  return most;
}

// tinyxml2 checks each attribute against those before it: one element of
// 40,000 took seconds. Elements past the bound are refused before the parse;
// what only looks like attributes (in comments, values, text) is not counted.
TEST(XmlAccess, ElementsWithMoreAttributesThanTheBoundAreRefused) {
  // The rows spell out 256 and 257, so they test the edge only while the constant has this value.
  ASSERT_EQ(kMaxXmlAttributes, 256);
  const std::string many = std::string(1000, '=');
  std::string spread;
  // 256,000 attributes in all, yet no element has more than 256: a counter that is not set back
  // for each element would refuse this text.
  for (int i = 0; i < 1000; ++i) spread += "<e" + Attributes(256) + "/>";
  const struct {
    std::string text;
    bool parsed;
    const char* fault;
  } rows[] = {
      {"<r" + Attributes(256) + "/>", true, "an element at the bound refused"},
      {"<r" + Attributes(257) + "/>", false, "an element past the bound parsed"},
      {"<r" + Attributes(40000) + "/>", false, "40,000 attributes parsed (quadratic)"},
      {"<r><e" + Attributes(300) + "></e></r>", false, "a nested element past the bound parsed"},
      {"<r></r" + Attributes(300) + ">", false, "an end tag's attributes, which tinyxml2 reads, not counted"},
      {"<r>" + spread + "</r>", true, "the bound counted over the whole text, not per element"},
      {"<r a='" + many + "' b=\"" + many + "\"/>", true, "= in values counted"},
      {"<?xml version=\"1.0\" x" + many + "?><!DOCTYPE r" + many + "><!--" + many + "--><r><![CDATA[<x " +
           many + ">]]>" + many + "</r>",
       true, "= in the declaration, document type, comment, CDATA or text counted"},
      {"<r a=\"1\"", false, "an unclosed tag parsed"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    tinyxml2::XMLDocument doc;
    std::string why;
    EXPECT_EQ(XmlParse(doc, row.text.data(), row.text.size(), &why), row.parsed) << why;
    if (row.parsed) {
      EXPECT_LE(MostAttributes(doc.RootElement()), kMaxXmlAttributes);
    } else {
      // A refusal must give its reason whether the bound or plain XML syntax was broken, as in the
      // unclosed tag.
      EXPECT_FALSE(why.empty());
    }
  }
  std::string why;
  tinyxml2::XMLDocument doc;
  const std::string crowded = "<r" + Attributes(257) + "/>";
  EXPECT_FALSE(XmlParse(doc, crowded.data(), crowded.size(), &why));
  EXPECT_EQ(why, "an element has more than 256 attributes");
}

// The root element's name from the text's start alone: the Edit menu asks
// it of any clipboard text each time it opens.
TEST(XmlAccess, RootNameComesFromTheStartAlone) {
  // Thousands of elements are left open and the row ends inside a tag, so this text could never
  // parse as a whole; the name has to come without trying.
  std::string deep = "<VL>";
  for (int i = 0; i < 5000; ++i) deep += "<S>";
  const struct {
    std::string text;
    std::string name;
  } rows[] = {
      {"<VL/>", "VL"},
      {"<?xml version=\"1.0\"?>\n<VL w=\"1\">", "VL"},
      {"\xEF\xBB\xBF  <!-- a <b> -->\r\n<?pi x?><!DOCTYPE VL>\t<VL>", "VL"},
      {"< VL>", "VL"},
      {"<VLX/>", "VLX"},
      {"<Config><VL/></Config>", "Config"},
      {deep + "<x" + Attributes(40000), "VL"},
      {"", ""},
      {"plain words <VL/>", ""},
      {"<!-- unclosed <VL/>", ""},
      {"</VL>", ""},
      {"<![CDATA[x]]><VL/>", ""},
      {"<1VL/>", ""},
      {"<", ""},
  };
  for (const auto& row : rows) {
    // The deep row runs to well over 15,000 characters, so the trace shows just its beginning.
    SCOPED_TRACE(row.text.substr(0, 40));
    EXPECT_EQ(XmlRootName(row.text), row.name);
  }
}


// The printed text goes in whole, or the old file stays byte for byte with
// no temporary left beside it.
TEST(XmlAccess, SaveFileReplacesOnlyAfterAWholeWrite) {
  tinyxml2::XMLDocument doc;
  // The 200 characters make the printed text longer than the 100-byte limit used for the short
  // write below.
  doc.InsertEndChild(doc.NewElement("Root"))->ToElement()->SetAttribute("text", std::string(200, 'x').c_str());
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  const std::string printed = printer.CStr();
  constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();
  const struct {
    const char* what;
    const char* name;
    std::uint64_t maxBytes;
    bool readOnly, fullDisk, written;
  } rows[] = {
      {"the text exactly at the cap, without the NUL", "doc.xml", printed.size(), false, false, true},
      {"one byte past the cap writes nothing", "doc.xml", printed.size() - 1, false, false, false},
      {"a write that comes up short", "doc.xml", kNoCap, false, true, false},
      {"a read-only file is not replaced", "doc.xml", kNoCap, true, false, false},
      {"a missing folder", "missing/doc.xml", kNoCap, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::CTempFolder dir;
    testing::WriteBytes(dir / "doc.xml", "old");
    if (row.readOnly) {
      // On POSIX a rename over a file asks for rights on the folder, not on the file, so the 0444
      // mode alone would not stop a replacing save.
      ASSERT_EQ(chmod((dir / "doc.xml").c_str(), 0444), 0);
    }
    bool tooLarge = false;
    bool saved = false;
    {
      // The optional sets the limit for the fullDisk row alone, and the inner braces end it before
      // the checks read the folder.
      std::optional<testing::CFileSizeLimit> limit;
      if (row.fullDisk) limit.emplace(100);
      saved = XmlSaveFile(doc, dir / row.name, row.maxBytes, &tooLarge);
    }
    EXPECT_EQ(saved, row.written);
    // The flag reports the cap alone: a cap equal to the text's size leaves it false, one byte
    // less sets it, and the other failures must not set it.
    EXPECT_EQ(tooLarge, row.maxBytes < printed.size());
    EXPECT_EQ(testing::ReadBytes(dir / "doc.xml"), row.written ? printed : "old");
    EXPECT_EQ(testing::NamesIn(dir.Path()), std::vector<std::string>{"doc.xml"}) << "a temporary was left";
  }
}

}  // namespace
}  // namespace tesk
