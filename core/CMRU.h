// CMRU: a most-recently-used list of paths with a fixed maximum, kept in the
// configuration store as one path entry per position (prefix + index: for
// the recent files "MRUFiles0" to "MRUFiles15", for the recent folders
// "MRUFolders0" to "MRUFolders7", both in section "Config"). Entries are the
// file system's paths (UTF-8), stored and read back byte for byte; entry 0 is
// the most recent; entries are distinct byte for byte. User-interface thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CConfigFile;

class CMRU {
public:
  CMRU() = default;

  // Remembers the store (not owned; it outlives the list), the maximum, the
  // section and the key prefix, and sizes the list to the maximum. Once,
  // before Load.
  void Init(CConfigFile* store, std::int32_t maximum, std::string section, std::string prefix);
  // Fills the list from the store in stored order; missing keys and repeated
  // texts close up, keys numbered past the maximum are never read. The str
  // entries of earlier versions are read as CConfigFile::GetPath reads them.
  bool Load();
  // Writes the entries in use into the store; keys of higher numbers stay.
  bool Save();
  // Puts the path at the front: true when it was new (the oldest entry drops
  // out of a full list), false when it was empty (nothing changes) or already
  // listed (then it moves to the front).
  bool Add(std::string path);
  // The entry at index becomes entry 0; false outside 0 .. count - 1.
  bool MoveToFront(std::int32_t index);
  bool Contains(const std::string& path) const;

  std::int32_t GetCount() const { return count_; }
  std::int32_t GetMaxCount() const { return maxCount_; }
  // Entry index (a path), or "" outside 0 .. count - 1.
  std::string GetEntry(std::int32_t index) const;

private:
  std::int32_t Find(const std::string& path) const;
  std::string KeyOf(std::int32_t index) const;

  CConfigFile* config_ = nullptr;
  std::int32_t maxCount_ = 0;
  std::string section_;
  std::string prefix_;
  std::vector<std::string> entries_;  // maxCount_ texts, the first count_ in use
  std::int32_t count_ = 0;
};

}  // namespace tesk
