// A private folder for the files the benchmarks write, made on first use
// and removed with everything in it when the program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace tesk::bench {

// The path of name inside that folder.
inline std::string BenchFile(const std::string& name) {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kw-bench-files-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Registered once the path is made, so that it runs before the path is destroyed.
  static const bool removedAtExit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }) == 0;
  static_cast<void>(removedAtExit);
  return (folder / name).string();
}

}  // namespace tesk::bench
