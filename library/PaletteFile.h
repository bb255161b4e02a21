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
// A palette file is a few kilobytes; one far past that is not one.
inline constexpr std::uint64_t kMaxPaletteFileBytes = 8u << 20;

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
// could not be written (the old one then stays as it was).
bool WritePaletteFile(const std::string& path, const TPaletteSet& set);

// The file of set 0 .. 5 in the settings folder: "palette.xml",
// "paletteA.xml" .. "paletteE.xml"; empty for another number.
std::string PaletteFileNameOf(int set);

}  // namespace tesk
