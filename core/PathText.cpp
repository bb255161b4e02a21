// Path splitting by byte search (UTF-8 paths) and the code page 932 walk.
#include "core/PathText.h"

#include <cstring>

namespace tesk {

bool IsSingleByteChar(unsigned char byte) {
  return !((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

int FindLastChar(const std::string& text, char c) {
  int found = -1;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n && text[i] != '\0';) {
    if (!IsSingleByteChar(static_cast<unsigned char>(text[i]))) {
      i += 2;
      continue;
    }
    if (text[i] == c) found = static_cast<int>(i);
    ++i;
  }
  return found;
}

int FindLastPathChar(const std::string& path, char c) {
  const std::size_t end = std::strlen(path.c_str());  // up to the first zero byte
  const std::size_t i = path.rfind(c, end == 0 ? std::string::npos : end - 1);
  return end == 0 || i == std::string::npos ? -1 : static_cast<int>(i);
}

std::string GetFileNameOf(const std::string& path) {
  const int i = FindLastPathChar(path, '/');
  return path.substr(static_cast<std::size_t>(i + 1));
}

std::string GetFolderOf(const std::string& path) {
  const int i = FindLastPathChar(path, '/');
  return path.substr(0, static_cast<std::size_t>(i + 1));
}

std::string GetFileExtOf(const std::string& path) {
  const std::string name = GetFileNameOf(path);
  const int i = FindLastPathChar(name, '.');
  return i < 0 ? std::string() : name.substr(static_cast<std::size_t>(i));
}

std::string ReplaceFileExt(const std::string& path, const std::string& extension) {
  const std::string name = GetFileNameOf(path);
  if (name.empty()) return path;
  const int dot = FindLastPathChar(name, '.');
  if (dot < 0) return path;
  const std::size_t cut = path.size() - name.size() + static_cast<std::size_t>(dot);
  return path.substr(0, cut) + extension;
}

bool IsValidFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The name is Shift_JIS text: the trail byte of a double-byte character
  // (0x5C in 表, 0x7C in ポ) is not a character of its own.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (!IsSingleByteChar(byte)) {
      // A lead byte must be followed by a trail byte; anything else (the end,
      // a separator) is not Shift_JIS and is refused rather than skipped.
      if (++i == name.size()) return false;
      const unsigned char trail = static_cast<unsigned char>(name[i]);
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
      continue;
    }
    if (byte < 0x20) return false;
    if (std::strchr("\\/:*?<>|", static_cast<char>(byte)) != nullptr) return false;
  }
  return name.back() != '.' && name.back() != ' ';
}

std::string AddTrailingBackslash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace tesk
