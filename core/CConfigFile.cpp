// CConfigFile: lookups through hash indexes beside the ordered entries,
// loading over tinyxml2, and a writer of its own that prints the file in the
// store's layout (four spaces per level, " />" for elements without children)
// and escapes every character XML reserves.
#include "core/CConfigFile.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <sys/stat.h>

namespace tesk {
namespace {

const char* TypeWord(TConfigType type) {
  switch (type) {
    case TConfigType::Bool: return "bool";
    case TConfigType::Str: return "str";
    case TConfigType::Real: return "real";
    case TConfigType::Num: return "num";
    case TConfigType::Path: return "path";
    case TConfigType::None: break;
  }
  return nullptr;
}

// The length of the character at i when it is valid UTF-8 of an XML
// character (no C0 control but tab, line feed and carriage return, no
// surrogates, no U+FFFE or U+FFFF, nothing past U+10FFFF); 0 otherwise.
std::size_t XmlCharLength(const std::string& text, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned lead = p[i];
  if (lead < 0x80) return lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r' ? 0 : 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  std::uint32_t code = lead & (0x7Fu >> length);
  if (i + length > n) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return 0;
    code = code << 6 | (p[i + k] & 0x3F);
  }
  const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
      code == 0xFFFF) {
    return 0;
  }
  return length;
}

bool IsXmlText(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = XmlCharLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// A path's bytes as a value XML can carry: what is not part of an XML
// character, and "%" itself, becomes "%" and two hex digits.
std::string EncodePath(const std::string& path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t length = path[i] == '%' ? 0 : XmlCharLength(path, i);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(path[i++]);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out.append(path, i, length);
      i += length;
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// The path back; a "%" without two hex digits after it stands for itself.
std::string DecodePath(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// An attribute value: the five reserved characters as entities, and tab,
// line feed and carriage return as references so that readers keep them.
void AppendEscaped(std::string& out, const std::string& text) {
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#x09;"; break;
      case '\n': out += "&#x0A;"; break;
      case '\r': out += "&#x0D;"; break;
      default: out += ch; break;
    }
  }
}

std::string ValueText(const CConfigValue& value) {
  switch (value.type) {
    case TConfigType::Bool: return BoolToString(value.flag);
    case TConfigType::Str: return value.text;
    case TConfigType::Real: return DoubleToString(value.real);
    case TConfigType::Num: return IntToString(value.integer);
    case TConfigType::Path: return EncodePath(value.text);
    case TConfigType::None: break;
  }
  return {};
}

// Reads an entry element into value; false for a type word the store does not know.
bool ReadEntry(const tinyxml2::XMLElement& element, CConfigValue& value) {
  const std::string type = XmlGetAttr(&element, "type");
  const std::string text = XmlGetAttr(&element, "value");
  if (type == "bool") value.SetBool(element.Name(), text == "true");
  else if (type == "str") value.SetStrUtf8(element.Name(), text);
  else if (type == "real") value.SetReal(element.Name(), StrToDouble(text));
  else if (type == "num") value.SetNum(element.Name(), StrToInt(text));
  else if (type == "path") value.SetPath(element.Name(), DecodePath(text));
  else return false;
  return true;
}

}  // namespace

bool CConfigFile::IsValidName(const std::string& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
    if (!letter && !(i > 0 && ch >= '0' && ch <= '9')) return false;
  }
  return true;
}

bool CConfigFile::FindSection(const std::string& name, int& index) const {
  const auto found = sectionIndex_.find(name);
  if (found == sectionIndex_.end()) return false;
  index = found->second;
  return true;
}

bool CConfigFile::FindKey(int section, const std::string& key, int& index) const {
  if (section < 0 || section >= GetSectionCount()) return false;
  const auto& keys = keyIndex_[static_cast<std::size_t>(section)];
  const auto found = keys.find(key);
  if (found == keys.end()) return false;
  index = found->second;
  return true;
}

bool CConfigFile::AddSection(const std::string& name, int& index) {
  index = -1;
  if (!IsValidName(name)) return false;
  if (FindSection(name, index)) return true;
  index = GetSectionCount();
  sectionNames_.push_back(name);
  sections_.emplace_back();
  keyIndex_.emplace_back();
  sectionIndex_.emplace(name, index);
  return true;
}

bool CConfigFile::FindValue(const std::string& section, const std::string& key,
                            const CConfigValue*& out) const {
  int s = -1;
  int k = -1;
  if (!FindSection(section, s) || !FindKey(s, key, k)) return false;
  out = &sections_[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
  return true;
}

bool CConfigFile::SetValue(const std::string& section, const CConfigValue& value) {
  int s = -1;
  if (!IsValidName(value.key) || !AddSection(section, s)) return false;
  CConfigValues& values = sections_[static_cast<std::size_t>(s)];
  int k = -1;
  if (FindKey(s, value.key, k)) {
    values[static_cast<std::size_t>(k)] = value;
    return false;
  }
  keyIndex_[static_cast<std::size_t>(s)].emplace(value.key, static_cast<int>(values.size()));
  values.push_back(value);
  return true;
}

void CConfigFile::SetNum(std::string section, std::string key, std::int32_t value) {
  CConfigValue record;
  record.SetNum(std::move(key), value);
  SetValue(section, record);
}

void CConfigFile::SetReal(std::string section, std::string key, double value) {
  CConfigValue record;
  record.SetReal(std::move(key), value);
  SetValue(section, record);
}

void CConfigFile::SetStr(std::string section, std::string key, const std::string& sjis) {
  CConfigValue record;
  record.SetStr(std::move(key), sjis);
  SetValue(section, record);
}

void CConfigFile::SetBool(std::string section, std::string key, bool value) {
  CConfigValue record;
  record.SetBool(std::move(key), value);
  SetValue(section, record);
}

void CConfigFile::SetPath(std::string section, std::string key, std::string path) {
  CConfigValue record;
  record.SetPath(std::move(key), std::move(path));
  SetValue(section, record);
}

const CConfigValue* CConfigFile::FindTyped(const std::string& section, const std::string& key,
                                           TConfigType type) const {
  const CConfigValue* value = nullptr;
  return FindValue(section, key, value) && value->type == type ? value : nullptr;
}

bool CConfigFile::GetNum(const std::string& section, const std::string& key, std::int32_t* out) const {
  const CConfigValue* value = FindTyped(section, key, TConfigType::Num);
  if (out == nullptr || value == nullptr) return false;
  *out = value->integer;
  return true;
}

bool CConfigFile::GetReal(const std::string& section, const std::string& key, double* out) const {
  const CConfigValue* value = FindTyped(section, key, TConfigType::Real);
  if (out == nullptr || value == nullptr) return false;
  *out = value->real;
  return true;
}

bool CConfigFile::GetStr(const std::string& section, const std::string& key, std::string* out) const {
  const CConfigValue* value = FindTyped(section, key, TConfigType::Str);
  if (out == nullptr || value == nullptr) return false;
  *out = ConvertUtf8ToSjis(value->text);
  return true;
}

bool CConfigFile::GetPath(const std::string& section, const std::string& key, std::string* out) const {
  const CConfigValue* value = nullptr;
  if (out == nullptr || !FindValue(section, key, value)) return false;
  if (value->type == TConfigType::Path) {
    *out = value->text;
    return true;
  }
  if (value->type != TConfigType::Str) return false;
  // A str entry names the file as text, and here a name's UTF-8 bytes are its
  // path. Only this program's first versions stored the path's bytes taken
  // for Shift_JIS text: the strict way back gives other bytes that are UTF-8
  // again, which a real name's Shift_JIS code practically never is.
  std::optional<std::string> bytes =
      platform::ConvertTextStrict(value->text, platform::TCharset::Utf8, platform::TCharset::Cp932);
  *out = bytes && *bytes != value->text && IsXmlText(*bytes) ? std::move(*bytes) : value->text;
  return true;
}

bool CConfigFile::GetBool(const std::string& section, const std::string& key, bool* out) const {
  const CConfigValue* value = FindTyped(section, key, TConfigType::Bool);
  if (out == nullptr || value == nullptr) return false;
  *out = value->flag;
  return true;
}

bool CConfigFile::Load(std::string path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return true;  // no file: every reader keeps its default
  if (S_ISREG(st.st_mode) && st.st_size == 0) return true;
  CFileRead file;
  tinyxml2::XMLDocument doc;
  const tinyxml2::XMLElement* root = nullptr;
  if (static_cast<std::uint64_t>(st.st_size) <= kMaxConfigFileBytes && file.Load(path) &&
      file.GetSize() <= kMaxConfigFileBytes &&
      XmlParse(doc, file.GetData(), file.GetSize())) {
    root = doc.FirstChildElement(name_.c_str());
  }
  if (root == nullptr) {
    // Unreadable, too large, not XML, or another file's root: it is kept before a save replaces it.
    damagedPath_ = path;
    return true;
  }
  if (damagedPath_ == path) damagedPath_.clear();

  bool result = true;
  for (const auto* section = root->FirstChildElement(); section; section = section->NextSiblingElement()) {
    int index = -1;
    if (!AddSection(section->Name(), index)) {
      result = false;
      continue;
    }
    for (const auto* entry = section->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
      CConfigValue value;
      if (!ReadEntry(*entry, value) || !IsValidName(value.key)) {
        result = false;
        continue;
      }
      SetValue(section->Name(), value);
    }
  }
  return result;
}

std::string CConfigFile::BuildText(bool& complete) const {
  complete = true;
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
  if (sectionNames_.empty()) return text + "<" + name_ + " />\n";
  text += "<" + name_ + ">\n";
  for (std::size_t s = 0; s < sectionNames_.size(); ++s) {
    std::string entries;
    for (const CConfigValue& value : sections_[s]) {
      const char* word = TypeWord(value.type);
      const std::string valueText = ValueText(value);
      if (word == nullptr || !IsXmlText(valueText)) {
        complete = false;
        continue;
      }
      entries += "        <" + value.key + " type=\"" + word + "\" value=\"";
      AppendEscaped(entries, valueText);
      entries += "\" />\n";
    }
    const std::string& name = sectionNames_[s];
    if (entries.empty()) text += "    <" + name + " />\n";
    else text += "    <" + name + ">\n" + entries + "    </" + name + ">\n";
  }
  return text + "</" + name_ + ">\n";
}

bool CConfigFile::Save(std::string path) {
  bool complete = true;
  const std::string text = BuildText(complete);
  // What is written must read again at the next start.
  if (text.size() > kMaxConfigFileBytes) return false;
  if (!damagedPath_.empty() && damagedPath_ == path && IsFileExists(path)) {
    if (!CopyFileReplacing(path, path + ".bad")) return false;
    damagedPath_.clear();
  }
  const bool written =
      WriteFileReplacing(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return written && complete;
}

}  // namespace tesk
