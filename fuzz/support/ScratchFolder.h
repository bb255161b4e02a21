// A private folder for fuzz targets whose code under test reads and writes
// files: made once with mkdtemp, removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tesk::fuzz {

class CScratchFolder {
public:
  CScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kw-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~CScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  // Path of a file in the folder.
  std::string File(const char* name) const { return (path_ / name).string(); }

  // Writes the bytes as the named file and gives its path.
  std::string Write(const char* name, const std::uint8_t* data, std::size_t size) const {
    const std::string file = File(name);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
    return file;
  }

private:
  std::filesystem::path path_;
};

inline const CScratchFolder& Scratch() {
  static CScratchFolder folder;
  return folder;
}

}  // namespace tesk::fuzz
