// CMangaEnginePacked: packing a document layer by layer with its current
// selection's mask, and restoring it into an engine.
#include "engine/CMangaEnginePacked.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/SelectionOutline.h"

namespace tesk {
namespace {

// The selection whose mask is packed: the engine's current one, else the first in its list. It can
// still be null, so both Pack and Unpack test the result.
const CMangaSelect* CurrentSelection(const CMangaEngine& engine) {
  const CMangaSelect* select = engine.GetSelection();
  return select != nullptr ? select : engine.selections.objects.GetAt(0);
}
CMangaSelect* CurrentSelection(CMangaEngine& engine) {
  CMangaSelect* select = engine.GetSelection();
  return select != nullptr ? select : engine.selections.objects.GetAt(0);
}

}  // namespace

CMangaEnginePacked::CMangaEnginePacked() = default;

CMangaEnginePacked::~CMangaEnginePacked() { Release(); }

// The layers go before engine_, whose pointer they were packed with. The counts and mask size keep
// their last values, so IsPacked tells whether a snapshot is held, not GetLayerCount.
void CMangaEnginePacked::Release() {
  layers_.clear();
  maskPacker_.reset();
  engine_.reset();
}

void CMangaEnginePacked::Pack(const CMangaEngine& source) {
  Release();
  engine_ = std::make_unique<CMangaEngine>(source.GetSnap(), source.GetSystem());
  // The core's values only: sizing the copy's canvas would give it a quarter
  // image and work images that nothing reads and the budget would count.
  static_cast<CMangaCore&>(*engine_) = source;
  selectionCount_ = source.GetSelectionCount();
  layerCount_ = source.GetLayerCount();
  currentLayer_ = layerCount_ > 0 ? source.GetCurrentLayerIndex() : -1;
  layers_.reserve(static_cast<std::size_t>(layerCount_));
  for (int i = 0; i < layerCount_; ++i) {
    auto packed = std::make_unique<CMangaLayerPacked>();
    // A null layer still gets an entry, left unpacked, so that an index in layers_ stays the
    // layer's index in the document.
    if (const CMangaLayer* layer = source.GetLayer(i)) packed->Pack(*layer, engine_.get());
    layers_.push_back(std::move(packed));
  }
  maskPacker_ = std::make_unique<CTilePacker8>(packMode_);
  maskWidth_ = 0;
  maskHeight_ = 0;
  shapeState_ = 0;
  const CMangaSelect* select = CurrentSelection(source);
  if (select == nullptr) {
    // IsPacked needs a mask packer even without a selection, so an empty image is packed. The zero
    // sizes set above make Unpack skip the mask.
    maskPacker_->Pack(CImageTile8(), 0, 0, 0, 0);
    return;
  }
  maskPacker_->PackAllocated(select->mask);
  maskWidth_ = select->mask.GetWidth();
  maskHeight_ = select->mask.GetHeight();
  shapeState_ = select->shapeState;
}

void CMangaEnginePacked::Unpack(CMangaEngine& target) const {
  if (!IsPacked()) return;
  // Comes first, as the layers and the selection filled below are looked up in the target after
  // it.
  target.AssignShell(*engine_, layerCount_, selectionCount_);
  for (int i = 0; i < layerCount_ && i < static_cast<int>(layers_.size()); ++i) {
    if (CMangaLayer* layer = target.GetLayer(i)) layers_[static_cast<std::size_t>(i)]->Unpack(*layer, &target);
  }
  if (CMangaSelect* select = CurrentSelection(target)) {
    // The mask takes its packed size before its pixels; if Resize fails they are skipped, and the
    // steps below still run.
    if (maskWidth_ > 0 && maskHeight_ > 0 && select->mask.Resize(maskWidth_, maskHeight_)) {
      maskPacker_->Unpack(select->mask);
    }
    // The snapshot keeps only the mask and shapeState, so what is derived from the mask is rebuilt
    // here, after its pixels are back.
    select->mipmap.Resize();
    select->ResizeThumbnail();
    select->RebuildPreviews();
    BuildSelectionOutline(select->ants, select->mask);
    select->shapeState = shapeState_;
  }
  // A document packed without layers holds -1 here and sets no active layer.
  if (currentLayer_ >= 0) target.SetActiveLayer(currentLayer_);
}

std::uint64_t CMangaEnginePacked::GetSize() const {
  if (!IsPacked()) return 0;
  std::uint64_t total = engine_->GetMemorySize() + maskPacker_->GetSize();
  for (const auto& layer : layers_) total += layer->GetSize();
  return total;
}

}  // namespace tesk
