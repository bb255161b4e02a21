// CConfigValue: one typed entry of the configuration store; CConfigValues is
// one section's entries in the order they were added, CConfigValuesList the
// sections of a store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

// The type tag; the numbers are the store's own, the words those of the file.
enum class TConfigType : std::uint8_t {
  None = 0,  // a record that has not been given a value
  Bool = 1,  // "bool"
  Str = 2,   // "str"
  Real = 3,  // "real"
  Num = 4,   // "num"
  Path = 5,  // "path": a file-system path, its bytes kept exactly
};

// A plain value record: only the field of its type carries the value, the
// others keep the values of a new record.
class CConfigValue {
public:
  // Each sets the key, the type tag and the matching field only.
  void SetBool(std::string newKey, bool value);
  void SetNum(std::string newKey, std::int32_t value);
  void SetReal(std::string newKey, double value);
  void SetStr(std::string newKey, const std::string& sjis);  // stored as UTF-8
  void SetStrUtf8(std::string newKey, std::string utf8);     // stored as given
  void SetPath(std::string newKey, std::string path);        // the path's bytes, whatever they are

  std::string key;
  TConfigType type = TConfigType::None;
  bool flag = false;        // Bool
  std::string text;         // Str, held in UTF-8; Path, the path's own bytes
  double real = 0.0;        // Real
  std::int32_t integer = 0;  // Num
};

using CConfigValues = std::vector<CConfigValue>;
using CConfigValuesList = std::vector<CConfigValues>;

}  // namespace tesk
