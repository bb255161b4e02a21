// The typed setters of one entry.
#include "core/CConfigValue.h"

#include "core/XmlAccess.h"

namespace tesk {

// Each setter moves the key in, then writes the type tag and the one field that tag selects.
// Fields left by an earlier setter are not reset, so a reader must go by the tag.
void CConfigValue::SetBool(std::string newKey, bool value) {
  key = std::move(newKey);
  type = TConfigType::Bool;
  flag = value;
}

void CConfigValue::SetNum(std::string newKey, std::int32_t value) {
  key = std::move(newKey);
  type = TConfigType::Num;
  integer = value;
}

void CConfigValue::SetReal(std::string newKey, double value) {
  key = std::move(newKey);
  type = TConfigType::Real;
  real = value;
}

void CConfigValue::SetStr(std::string newKey, const std::string& sjis) {
  SetStrUtf8(std::move(newKey), ConvertSjisToUtf8(sjis));
}

void CConfigValue::SetStrUtf8(std::string newKey, std::string utf8) {
  key = std::move(newKey);
  type = TConfigType::Str;
  // Str and Path entries share this field; only the tag tells UTF-8 text from raw path bytes.
  text = std::move(utf8);
}

void CConfigValue::SetPath(std::string newKey, std::string path) {
  key = std::move(newKey);
  type = TConfigType::Path;
  text = std::move(path);
}

}  // namespace tesk
