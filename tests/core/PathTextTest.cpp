// Path and file-name text: UTF-8 paths split at "/" only, the code page 932
// walk of engine text, the file-name check and the trailing separator.
#include "core/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

// Runs tables of sample texts through the path helpers and compares the results; SCOPED_TRACE puts
// the row's byte, path or fault text into a failure message. FindLastChar and IsValidFileName are
// held to a code page 932 reading, where the second byte of a character may equal 5C or 7C, while
// the splitting helpers are held to plain UTF-8 bytes. The tests share no state, so their order
// does not matter. The lead-byte rows sit on both sides of the two lead ranges, 81 to 9F and E0 to
// FC.
TEST(PathText, LeadBytesAreThoseOfCodePage932) {
  const struct {
    unsigned char byte;
    bool single;
  } rows[] = {{0x00, true}, {0x5C, true}, {0x7F, true}, {0x80, true}, {0x81, false}, {0x9F, false},
              {0xA0, true}, {0xDF, true}, {0xE0, false}, {0xFC, false}, {0xFD, true}, {0xFF, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.byte));
    EXPECT_EQ(IsSingleByteChar(row.byte), row.single);
  }
}

// The index counts bytes, and -1 means not found. Whether a byte is a trail byte depends on what
// precedes it, so a plain search from the end gives wrong answers: in 78 5C 95 5C it would return
// 3, but 95 takes the last 5C as its trail byte and the result is 1.
TEST(PathText, FindLastCharSkipsTrailBytesOfEngineText) {
  const struct {
    // A std::string, because the row with an embedded zero byte needs its explicit length of 3; a
    // char pointer would lose the backslash behind the zero.
    std::string text;
    char c;
    int index;
    const char* fault;
  } rows[] = {
      {"", '\\', -1, "empty text"},
      {"a\\b\\c", '\\', 3, "the last, not the first"},
      {"x\\\x95\\", '\\', 1, "the second byte of 表 (95 5C) taken for a backslash"},
      {"\x83\x5C\\", '\\', 2, "a real backslash after ソ (83 5C) missed"},
      {"a\\b\x81", '\\', 1, "a lone lead byte at the end read past"},
      {"a\\b\x81\\", '\\', 1, "the byte after a lead byte is never compared"},
      {std::string("a\0\\", 3), '\\', -1, "the walk goes past the first zero byte"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(FindLastChar(row.text, row.c), row.index);
  }
}

// In these rows folder plus name gives back the path, and the extension is the end of the name
// from its last dot, dot included. For the あ row, a code page 932 walk would pair E3 81 and then
// 82 2F, swallowing the separator.
TEST(PathText, PathsSplitAtTheLastSlash) {
  const struct {
    const char* path;
    const char* name;
    const char* folder;
    const char* ext;
    const char* fault;
  } rows[] = {
      {"/a/b.png", "b.png", "/a/", ".png", "plain path"},
      {"b.png", "b.png", "", ".png", "no folder part"},
      {"/a/", "", "/a/", "", "a folder keeps its separator"},
      {"C:b.png", "C:b.png", "", ".png", "a colon taken for a drive"},
      {"//server/share/x", "x", "//server/share/", "", "a doubled separator"},
      {"x.tar.gz", "x.tar.gz", "", ".gz", "the first dot taken"},
      {"/a.d/b", "b", "/a.d/", "", "a dot of the folder taken for the extension"},
      {"/a/name.", "name.", "/a/", ".", "a name ending in a dot"},
      {"/a/.png", ".png", "/a/", ".png", "a name that is only an extension"},
      {"/home/\xE8\xA1\xA8/\xE3\x82\xBD.png", "\xE3\x82\xBD.png", "/home/\xE8\xA1\xA8/", ".png",
       "split inside 表 or ソ"},
      {"/\xE3\x81\x82/b", "b", "/\xE3\x81\x82/", "", "あ (E3 81 82) walked as code page 932 hides the 2F"},
      {"/x/a\\b.png", "a\\b.png", "/x/", ".png", "a backslash is a name character here"},
      {"", "", "", "", "empty path"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(GetFileNameOf(row.path), row.name);
    EXPECT_EQ(GetFolderOf(row.path), row.folder);
    EXPECT_EQ(GetFileExtOf(row.path), row.ext);
  }
}

// The new extension brings its own dot, and an empty one removes the old. A path whose last part
// has no dot comes back unchanged, so a caller cannot use this to add an extension.
TEST(PathText, ReplaceFileExtNeverAppends) {
  const struct {
    const char* path;
    const char* ext;
    const char* result;
  } rows[] = {
      {"/a/b.txt", ".png", "/a/b.png"},   {"/a/b.txt", "", "/a/b"},
      {"/a/b", ".png", "/a/b"},           {"/a.d/b", ".png", "/a.d/b"},
      {"/a/", ".png", "/a/"},             {"b.tar.gz", ".png", "b.tar.png"},
      {"", ".png", ""},                   {"/doc/page.vkl", ".vklbin", "/doc/page.vklbin"},
      {"/doc/page.vklbin", ".vkl", "/doc/page.vkl"},
  };
  for (const auto& row : rows) {
    // The middle piece must be a std::string: two char pointers cannot be joined with +.
    SCOPED_TRACE(row.path + std::string(" + ") + row.ext);
    EXPECT_EQ(ReplaceFileExt(row.path, row.ext), row.result);
  }
}

// A lead byte must be followed by a valid trail byte, and that pair is then exempt from the checks
// for forbidden characters. UTF-8 names go through the same walk: E7 B5 B5 reads as the pair E7 B5
// and the single byte B5, so it passes.
TEST(PathText, IsValidFileNameRefusesSeparatorsClimbsAndControlBytes) {
  const struct {
    std::string name;
    bool valid;
    const char* fault;
  } rows[] = {
      {"", false, "empty name"},
      {"a.png", true, "plain name refused"},
      {"a:b", false, "colon"},
      {"a?b", false, "question mark"},
      {"a|b", false, "bar"},
      {"a\\b", false, "backslash"},
      {"a/b", false, "separator"},
      {"a*b", false, "star"},
      {"a<b", false, "less than"},
      {"a>b", false, "greater than"},
      {"a\"b", true, "a double quote is allowed"},
      {".", false, "the folder itself"},
      {"..", false, "a climb out of the parent"},
      {"...", false, "a name ending in a dot"},
      {"name ", false, "a name ending in a space"},
      {".hidden", true, "a leading dot is allowed"},
      {"a\tb", false, "tab"},
      {std::string("a\0b", 3), false, "zero byte"},
      {"\x1F", false, "control byte"},
      {"\xE7\xB5\xB5.png", true, "a UTF-8 name"},
      {"\x8A\x47.png", true, "a Shift_JIS name without 5C or 7C"},
      {"\x95\x5C\x8E\x86.png", true, "表紙.png: the trail byte 5C of 表 is no backslash"},
      {"\x83\x5C\x83\x74\x83\x67", true, "ソフト: the trail byte 5C of ソ"},
      {"\x83\x7C\x83\x65", true, "ポテ: the trail byte 7C of ポ is no bar"},
      {"\x95\x5C/x", false, "a separator after a double-byte character"},
      {"\x95", false, "a lead byte without its trail byte"},
      {"\x95/x", false, "a lead byte before a separator is not skipped over it"},
      {"a\x95\x1F", false, "a control byte is no trail byte"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(IsValidFileName(row.name), row.valid);
  }
}

// Despite the name, the separator added is "/", and a final backslash does not count as one. An
// empty path becomes "/", the root, so a caller that means the current folder must handle empty
// first.
TEST(PathText, AddTrailingBackslashEndsWithOneSeparator) {
  const struct {
    const char* path;
    const char* result;
  } rows[] = {
      {"", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"/", "/"},
      {"/home/\xE3\x82\xBD", "/home/\xE3\x82\xBD/"},  // ソ: its last byte is no separator
      {"/x\\", "/x\\/"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(AddTrailingBackslash(row.path), row.result);
  }
}

}  // namespace
}  // namespace tesk
