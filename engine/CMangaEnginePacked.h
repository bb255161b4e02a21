// CMangaEnginePacked: a whole document kept for undo: the engine's core
// values with its layer and selection counts, one packed layer per layer and
// the packed mask of the current selection. Window-message thread only.
#pragma once

#include "engine/CMangaLayerPacked.h"
#include "engine/CTilePacker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tesk {

class CMangaEngine;

class CMangaEnginePacked {
public:
  CMangaEnginePacked();
  ~CMangaEnginePacked();
  CMangaEnginePacked(const CMangaEnginePacked&) = delete;
  CMangaEnginePacked& operator=(const CMangaEnginePacked&) = delete;

  void Release();
  void Pack(const CMangaEngine& source);
  // target becomes the packed document; nothing unless a snapshot is held.
  void Unpack(CMangaEngine& target) const;
  // Memory of the engine copy + the mask packer + every packed layer; 0 when
  // empty. The copy holds no canvas-sized image, so this is the document's data.
  std::uint64_t GetSize() const;

  bool IsPacked() const { return engine_ && maskPacker_; }
  int GetLayerCount() const { return layerCount_; }
  int GetCurrentLayer() const { return currentLayer_; }

private:
  // The core values (name, size, resolution, counters) and the owner of the
  // layer copies. Its canvas is never sized: the quarter image and the work
  // images of a document are not part of what it keeps.
  std::unique_ptr<CMangaEngine> engine_;
  std::vector<std::unique_ptr<CMangaLayerPacked>> layers_;
  int packMode_ = kDefaultPackMode;
  int layerCount_ = 0;
  int currentLayer_ = -1;
  int selectionCount_ = 0;
  std::unique_ptr<CTilePacker8> maskPacker_;
  int maskWidth_ = 0;
  int maskHeight_ = 0;
  std::uint8_t shapeState_ = 0;
};

}  // namespace tesk
