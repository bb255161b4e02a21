// The layer stack: adding layers of each kind and duplicates above the
// current one, deleting, object lookups and insertion, link groups and the
// clipping and mask permissions. Undo is the caller's.
#include "engine/CMangaEngine.h"

#include "core/MessageTable.h"
#include "core/PathText.h"
#include "core/StringConvert.h"

#include <algorithm>
#include <string>

namespace tesk {
namespace {

constexpr std::uint8_t kMessageCopyOf = 17;      // "%0のコピー"
constexpr std::uint8_t kMessageCopySuffix = 18;  // "のコピー"
constexpr std::uint8_t kMessageLayerName = 80;   // "レイヤー"

// Whether needle starts at a character boundary of the Shift_JIS text: a
// byte-wise search would also match inside a double-byte character whose
// trail byte equals the needle's first byte.
bool ContainsSjis(const std::string& text, const std::string& needle) {
  if (needle.empty()) return true;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, needle.size(), needle) == 0) return true;
    i += IsSingleByteChar(static_cast<unsigned char>(text[i])) ? 1 : 2;
  }
  return false;
}

}  // namespace

CMangaLayer* CMangaEngine::InsertLayerAboveCurrent(int& index) {
  index = GetLayerCount() == 0 ? 0 : GetCurrentLayerIndex() + 1;
  int flagIndex = -1;
  if (layers.flags.GetCount() < kMaxLayers && layers.flags.Add(flagIndex) != nullptr &&
      layers.flags.Move(index, flagIndex)) {
    flagIndex = index;
  }
  int added = 0;
  CMangaLayer* layer = AddLayerSlot(added);
  if (layer != nullptr) {
    layers.objects.Move(index, added);
  } else if (flagIndex >= 0) {
    // Memory was short for the layer: its flag goes too, so the arrays stay in step.
    layers.flags.Remove(flagIndex);
  }
  ClearLayerFlags();
  EnsureLayerFlag();
  return layer;
}

CMangaLayer* CMangaEngine::AddLayerOfKind(int& index, std::int8_t kind) {
  CMangaLayer* layer = InsertLayerAboveCurrent(index);
  if (layer == nullptr) return nullptr;
  layer->owner = this;
  layer->SetSize(GetWidth(), GetHeight());
  layer->id = ++layerCounter;
  layer->kind = kind;
  switch (kind) {
    case kLayerKind32:
      layer->pixels32.Resize(GetWidth(), GetHeight());
      layer->mipmap32.Resize();
      break;
    case kLayerKind8:
      layer->pixels8.Resize(GetWidth(), GetHeight());
      layer->mipmap8.ResizeLevels();
      break;
    case kLayerKind1:
      layer->pixels1.Resize(GetWidth(), GetHeight());
      layer->mipmap1.ResizeLevels();
      break;
    default: break;
  }
  layer->ResizeThumbnail();
  layer->ClearThumbnail();
  if (kind == kLayerKindVector && previewImage != nullptr) {
    // The other layers' caches are at this size already: redrawing them
    // with every added layer made opening many vector layers quadratic.
    SizePreview(previewImage->GetWidth(), previewImage->GetHeight(), false);
  }
  layer->SetName(GetUiMessageText(kMessageLayerName) + IntToString(layer->id));
  if (kind == kLayerKindVector) {
    layer->RasterizeVectors();
  } else {
    layer->UpdateHistogram();
  }
  SetActiveLayer(index);
  return layer;
}

CMangaLayer* CMangaEngine::AddLayer32(int& index) { return AddLayerOfKind(index, kLayerKind32); }
CMangaLayer* CMangaEngine::AddLayer8(int& index) { return AddLayerOfKind(index, kLayerKind8); }
CMangaLayer* CMangaEngine::AddLayer1(int& index) { return AddLayerOfKind(index, kLayerKind1); }
CMangaLayer* CMangaEngine::AddLayerVector(int& index) { return AddLayerOfKind(index, kLayerKindVector); }

CMangaLayer* CMangaEngine::DuplicateLayer(int& index) {
  index = GetLayerCount() == 0 ? 0 : GetCurrentLayerIndex() + 1;
  // Items never move in memory, so the source stays valid across the insertion.
  const CMangaLayer* source = GetCurrentLayer();
  if (source == nullptr) return nullptr;
  CMangaLayer* copy = InsertLayerAboveCurrent(index);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(*source, this);
  copy->id = ++layerCounter;
  const std::string& name = source->GetName();
  if (ContainsSjis(name, GetUiMessageText(kMessageCopySuffix))) {
    copy->SetName(name);
  } else {
    SetUiMessageArg(0, name);
    copy->SetName(GetUiMessage(kMessageCopyOf));
  }
  copy->UpdateHistogram();
  SetActiveLayer(index);
  return copy;
}

bool CMangaEngine::RemoveLayerAndFlag(int index) {
  if (GetLayer(index) == nullptr) return false;
  layers.flags.Remove(index);
  RemoveLayerSlot(index);
  EnsureLayerFlag();
  return true;
}

void CMangaEngine::DeleteLayer(int index) {
  if (RemoveLayerAndFlag(index)) SyncLayerCopy();
}

CMangaVectorBase* CMangaEngine::GetVector(int layerIndex, int objectIndex) {
  CMangaLayer* layer = GetLayer(layerIndex);
  return layer != nullptr ? layer->GetObjectAt(objectIndex) : nullptr;
}

class_array2<CMangaVectorBase, kMaxLayerObjects>* CMangaEngine::GetCurrentVectors() {
  CMangaLayer* layer = GetCurrentLayer();
  return layer != nullptr && layer->kind == kLayerKindVector ? &layer->objects : nullptr;
}

CMangaVectorBase* InsertNewVector(CMangaEngine* engine, CMangaLayer* layer, int index) {
  if (layer == nullptr || layer->kind != kLayerKindVector) return nullptr;
  auto& list = layer->objects;
  // The object is made first: a flag without an object would put the two
  // arrays out of step.
  std::unique_ptr<CMangaVectorBase> made =
      list.objects.GetCount() < kMaxLayerObjects ? NewVectorObject() : nullptr;
  CMangaVectorBase* object = nullptr;
  if (made != nullptr) {
    int flagIndex = 0;
    if (list.flags.Add(flagIndex) != nullptr) {
      if (list.flags.Move(index, flagIndex)) flagIndex = index;
      int added = 0;
      object = list.objects.Add(std::move(made), added);
      if (object != nullptr) {
        list.objects.Move(index, added);
      } else {
        list.flags.Remove(flagIndex);
      }
    }
  }
  list.ClearSelection();
  list.SyncSelection();
  if (object != nullptr) object->SetEngine(engine);
  return object;
}

void CMangaEngine::ToggleLayerLink(int index) {
  CMangaLayer* current = GetCurrentLayer();
  CMangaLayer* other = GetLayer(index);
  if (current == nullptr || other == nullptr || other == current) return;
  if (current->group == -1) {
    int group = 0;
    for (int i = 0; i < GetLayerCount(); ++i) group = std::max(group, GetLayer(i)->group + 1);
    current->group = group;
    other->group = group;
  } else if (other->group != current->group) {
    other->group = current->group;
  } else {
    other->group = -1;
  }
  for (int i = 0; i < GetLayerCount(); ++i) {
    const int group = GetLayer(i)->group;
    if (group == -1) continue;
    int holders = 0;
    for (int j = 0; j < GetLayerCount(); ++j) holders += GetLayer(j)->group == group ? 1 : 0;
    if (holders >= 2) continue;
    for (int j = 0; j < GetLayerCount(); ++j) {
      if (GetLayer(j)->group == group) GetLayer(j)->group = -1;
    }
  }
}

bool CMangaEngine::CanSetClipping(int index) const {
  if (index < 1) return false;
  for (int i = 0; i < index && i < GetLayerCount(); ++i) {
    if (!GetLayer(i)->prop.clipping) return true;
  }
  return false;
}

bool CMangaEngine::CanSetMask(int index) const { return index != 0; }

}  // namespace tesk
