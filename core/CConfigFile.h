// CConfigFile: the configuration store behind config.xml and label.xml:
// named sections of typed entries (bool, str, real, num) read and written as
// one XML file whose root element is always "Config".
//
// File form: the declaration (version "1.0", encoding "UTF-8", no BOM), the
// root, one element per section and, inside it, one element per entry named
// by its key with the attributes type ("bool", "str", "real", "num", "path")
// and value (for num as IntToString writes it, for real as DoubleToString
// does: 0.123456789 is written 0.123457; for path the path's bytes, each
// byte that is not part of a character XML can carry, and "%" itself, as "%"
// and two upper-case hex digits). Section names and keys become element
// names, so they must be ASCII letters, digits and "_", not starting with a
// digit; the setters refuse any other name.
//
// Saving never writes over the file in place: the text goes to a temporary
// file beside it that is renamed over it, so a failed save leaves the old file
// whole. A file that existed but could not be read or parsed is kept as
// path + ".bad" before the next save to that path writes it anew; so is a
// file larger than kMaxConfigFileBytes, which is not read at all.
// User-interface thread only.
#pragma once

#include "core/CConfigValue.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tesk {

// Largest settings file read or written: tens of thousands of entries, a
// hundred times what the program stores.
inline constexpr std::uint64_t kMaxConfigFileBytes = std::uint64_t{8} << 20;

class CConfigFile {
public:
  CConfigFile() = default;

  // Adds the file's sections and entries to the store (the file's values
  // replace those of equal keys; nothing is cleared). False when an entry
  // was skipped: an unknown type word, or a section name or key that the
  // store would not write. A missing, unreadable or damaged file loads
  // nothing and gives true.
  bool Load(std::string path);
  // Writes the whole store to the file. False when the file could not be
  // written or would be larger than kMaxConfigFileBytes (the old one is then
  // as it was), when a damaged file could not be
  // kept, or when an entry had to be left out because its text holds bytes
  // XML cannot carry (invalid UTF-8, control bytes other than tab, line feed
  // and carriage return).
  bool Save(std::string path);

  // Store the value under the key in the section, replacing any entry of the
  // key whatever its type and creating the section when it is missing.
  void SetNum(std::string section, std::string key, std::int32_t value);
  void SetReal(std::string section, std::string key, double value);
  void SetStr(std::string section, std::string key, const std::string& sjis);
  void SetBool(std::string section, std::string key, bool value);
  // A file-system path (UTF-8 on this system, or any bytes): it comes back
  // from the file byte for byte.
  void SetPath(std::string section, std::string key, std::string path);

  // True, with the value in out, when the section holds the key with the
  // getter's type; false with out untouched otherwise.
  bool GetNum(const std::string& section, const std::string& key, std::int32_t* out) const;
  bool GetReal(const std::string& section, const std::string& key, double* out) const;
  bool GetStr(const std::string& section, const std::string& key, std::string* out) const;  // engine text
  bool GetBool(const std::string& section, const std::string& key, bool* out) const;
  // A path entry; a str entry too, as earlier versions stored paths: its
  // text, whose UTF-8 bytes are the path here, or, for the recent lists of
  // this program's first versions, the bytes it stood for as Shift_JIS.
  bool GetPath(const std::string& section, const std::string& key, std::string* out) const;

  // The building blocks. Names compare byte for byte, case included.
  bool FindSection(const std::string& name, int& index) const;
  bool FindKey(int section, const std::string& key, int& index) const;
  // The index of the section, appended when it is new; false, index -1, for
  // a name the store refuses.
  bool AddSection(const std::string& name, int& index);
  // The entry, valid until the next entry or section is added.
  bool FindValue(const std::string& section, const std::string& key, const CConfigValue*& out) const;
  // Appends the entry (true) or replaces the entry of its key in every field
  // at its place (false); false, nothing stored, for a refused name.
  bool SetValue(const std::string& section, const CConfigValue& value);

  // [A-Za-z_][A-Za-z0-9_]*
  static bool IsValidName(const std::string& name);

  const std::string& GetName() const { return name_; }
  int GetSectionCount() const { return static_cast<int>(sectionNames_.size()); }

private:
  // The entry of the key when it has that type, else null.
  const CConfigValue* FindTyped(const std::string& section, const std::string& key, TConfigType type) const;
  std::string BuildText(bool& complete) const;

  std::string name_ = "Config";
  std::vector<std::string> sectionNames_;
  CConfigValuesList sections_;  // parallel to sectionNames_
  // Indexes into the two above, so that a load stays linear; the vectors
  // keep the order of writing.
  std::unordered_map<std::string, int> sectionIndex_;
  std::vector<std::unordered_map<std::string, int>> keyIndex_;  // parallel to sections_
  std::string damagedPath_;     // the last file that existed but did not load
};

}  // namespace tesk
