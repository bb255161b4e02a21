// CMRU: a short array moved by hand, persisted through the store's path entries.
#include "core/CMRU.h"

#include "core/CConfigFile.h"
#include "core/StringConvert.h"

#include <algorithm>

namespace tesk {

// Keeps a bounded list of distinct paths, newest first, in a vector sized here, of which the first
// count_ slots are in use. Init comes first, then Load fills the list from the store; Add and
// MoveToFront change memory only, and Save writes the result back. Load and Add both use Find, an
// exact comparison, to keep duplicates out. A negative maximum counts as zero, which makes Add
// refuse every path.
void CMRU::Init(CConfigFile* store, std::int32_t maximum, std::string section, std::string prefix) {
  config_ = store;
  maxCount_ = std::max(maximum, 0);
  section_ = std::move(section);
  prefix_ = std::move(prefix);
  entries_.assign(static_cast<std::size_t>(maxCount_), std::string());
  count_ = 0;
}

std::string CMRU::KeyOf(std::int32_t index) const { return prefix_ + IntToString(index); }

std::int32_t CMRU::Find(const std::string& path) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (entries_[static_cast<std::size_t>(i)] == path) return i;
  }
  return -1;
}

bool CMRU::Load() {
  for (std::int32_t i = 0; i < maxCount_; ++i) {
    entries_[static_cast<std::size_t>(i)].clear();
    std::string text;
    // An empty text would be a menu item that opens nothing: it closes up like a missing key.
    if (config_ == nullptr || !config_->GetPath(section_, KeyOf(i), &text) || text.empty() ||
        Find(text) >= 0) {
      continue;
    }
    // count_ falls behind i once a key is skipped: with key 1 missing, the text of key 2 lands in
    // slot 1.
    entries_[static_cast<std::size_t>(count_++)] = std::move(text);
  }
  return true;
}

bool CMRU::Save() {
  if (config_ == nullptr) return true;
  for (std::int32_t i = 0; i < count_; ++i) {
    config_->SetPath(section_, KeyOf(i), entries_[static_cast<std::size_t>(i)]);
  }
  return true;
}

bool CMRU::MoveToFront(std::int32_t index) {
  if (index < 0 || index >= count_) return false;
  // Entries before index move back one place and later ones stay: index 2 turns A B C D into C A B
  // D.
  std::rotate(entries_.begin(), entries_.begin() + index, entries_.begin() + index + 1);
  return true;
}

bool CMRU::Add(std::string path) {
  if (path.empty() || maxCount_ == 0) return false;
  const std::int32_t found = Find(path);
  if (found >= 0) {
    MoveToFront(found);
    return false;
  }
  // The last slot to be filled by the shift. In a full list of three, A B C, it is 2, so C is
  // overwritten and adding N gives N A B.
  const std::int32_t last = std::min(count_, maxCount_ - 1);
  // Runs from the back so that each entry is moved on before its slot is overwritten.
  for (std::int32_t k = last; k > 0; --k) {
    entries_[static_cast<std::size_t>(k)] = std::move(entries_[static_cast<std::size_t>(k - 1)]);
  }
  entries_[0] = std::move(path);
  count_ = std::min(count_ + 1, maxCount_);
  return true;
}

bool CMRU::Contains(const std::string& path) const { return Find(path) >= 0; }

std::string CMRU::GetEntry(std::int32_t index) const {
  if (index < 0 || index >= count_) return {};
  return entries_[static_cast<std::size_t>(index)];
}

}  // namespace tesk
