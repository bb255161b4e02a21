// Palette sets and their files: one named colour per entry, kept as XML
// ("Palette" root, one "Color" element per entry with r, g, b and name),
// read when the palette window is made and written at shut-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

// One named colour of a palette set. Entries the program makes or reads are
// opaque; an edit changes only the three colour bytes.
struct CMangaPalette {
  std::uint32_t color = 0xFF000000u;  // ARGB
  std::string name;                   // engine text
};

using TPaletteSet = std::vector<CMangaPalette>;

// The most entries a set holds: reading a file that names more keeps the
// file aside, and adding stops there, so that every written set reads back.
inline constexpr std::size_t kMaxPaletteEntries = 65536;
// The longest name the entry dialog takes, in characters.
inline constexpr int kMaxPaletteNameCharacters = 64;
// The largest file a set the program makes can print to: a full set whose
// every name is as long as the dialog takes and made of the character that
// prints longest ('"' as "&quot;"), under the declaration and the root.
// Larger is not a palette; the writer refuses to print more.
inline constexpr std::uint64_t kPaletteFileFrame =
    sizeof("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Palette>\n</Palette>\n") - 1;
inline constexpr std::uint64_t kPaletteEntryBytes =
    sizeof("    <Color r=\"255\" g=\"255\" b=\"255\" name=\"\"/>\n") - 1 +
    kMaxPaletteNameCharacters * (sizeof("&quot;") - 1);
inline constexpr std::uint64_t kMaxPaletteFileBytes = kPaletteFileFrame + kMaxPaletteEntries * kPaletteEntryBytes;

// What reading a palette file found. kMissing and kDamaged leave the set
// untouched; kRead replaces it (an empty "Palette" root gives an empty set).
enum class TPaletteRead { kRead, kMissing, kDamaged };

// Reads the file at path (this system's path). A "Color" element whose r, g
// or b is not a whole decimal number is skipped; an empty or absent channel
// is 0; each channel keeps the low eight bits of its number. A file that is
// not XML, too large, without a "Palette" root or with more entries than a
// set holds is damaged.
TPaletteRead ReadPaletteFile(const std::string& path, TPaletteSet& set);

// Writes the set to path through the replacing write; false when the file
// could not be written (the old one then stays as it was). A set that would
// print past kMaxPaletteFileBytes (names longer than the dialog takes, read
// from another file) is not written, with tooLarge set, so that nothing
// written is refused when read.
bool WritePaletteFile(const std::string& path, const TPaletteSet& set, bool* tooLarge = nullptr);

// The file of set 0 .. 5 in the settings folder: "palette.xml",
// "paletteA.xml" .. "paletteE.xml"; empty for another number.
std::string PaletteFileNameOf(int set);

}  // namespace tesk
