// The object clipboard: the reference block, copy, cut, paste and the
// pending-cut marks.
#include "panels/ObjectClipboard.h"

#include "core/XmlAccess.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EngineSeams.h"
#include "platform/CClipboard.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"
#include "vector/ObjectXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

namespace tesk {
namespace {

using platform::kBlockObjectsCopied;
using platform::kBlockObjectsCut;

// Least significant byte first whatever the machine's own order: 0x88A0 goes out as A0 88 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Does no bounds check of its own: the four bytes from at on must exist. DecodeObjectReference
// makes sure of that by testing the head size, and then n, before it reads.
std::uint32_t GetU32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

bool IsObjectBlockType(std::uint32_t type) { return type == kBlockObjectsCopied || type == kBlockObjectsCut; }

// The index may come straight from a clipboard block, so a negative one, such as the -1 written
// for no layer, is turned into null before it reaches GetLayer. A layer of another kind also gives
// null, which leaves callers a single check.
CMangaLayer* VectorLayerAt(CMangaEngine& engine, int index) {
  CMangaLayer* layer = index >= 0 ? engine.GetLayer(index) : nullptr;
  return layer != nullptr && layer->kind == kLayerKindVector ? layer : nullptr;
}

// The objects as object XML text (root "VL", one "S" each), so that another
// program, another instance of this one included, can paste them. Objects
// the vocabulary cannot write are left out; nothing when none is left.
void PutObjectsText(const CMangaLayer& layer, const std::vector<std::int32_t>& indices) {
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration());
  tinyxml2::XMLElement* root = doc.NewElement("VL");
  root->SetAttribute("w", layer.owner != nullptr ? layer.owner->GetWidth() : 0);
  root->SetAttribute("h", layer.owner != nullptr ? layer.owner->GetHeight() : 0);
  doc.InsertEndChild(root);
  int written = 0;
  for (const std::int32_t index : indices) {
    const auto* object = dynamic_cast<const CMangaVector*>(layer.GetObjectAt(index));
    if (object == nullptr) continue;
    tinyxml2::XMLElement* element = doc.NewElement("S");
    // The element belongs to doc but hangs nowhere yet, so a failed write can be dropped whole and
    // no half-written object reaches the text.
    if (!WriteVectorObjectXml(*object, *element, nullptr, std::string())) {
      doc.DeleteNode(element);
      continue;
    }
    root->InsertEndChild(element);
    ++written;
  }
  if (written == 0) return;
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the closing zero byte, hence the - 1. The text goes out as Shift-JIS, and
  // ReadObjectsText converts it back the same way.
  const std::string text = platform::Utf8ToSjis(std::string_view(printer.CStr(), std::size_t(printer.CStrSize() - 1)));
  // Text over the limit is left out altogether instead of being cut off, since truncated XML would
  // not parse. The block already on the clipboard stays usable within this process.
  if (text.size() > platform::kMaxClipboardText) return;
  platform::Clipboard().Put(platform::TClipboardFormat::kText,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), false);
}

// The block naming these objects of a document's layer, the clipboard
// emptied first so that an image copied earlier goes; beside it the objects
// as text for other programs.
void PutReference(std::uint32_t type, std::uint32_t window, int layerIndex, const CMangaLayer* layer,
                  const std::vector<std::int32_t>& indices) {
  TObjectReference ref;
  ref.window = window;
  // Without a layer the block is still written, with layer -1 and count 0. ReadObjectClipboard
  // refuses such a block, so a copy without a layer leaves nothing of an earlier copy to paste.
  ref.layer = layer != nullptr ? layerIndex : -1;
  ref.objectCount = layer != nullptr ? layer->GetObjectCount() : 0;
  ref.indices = indices;
  const std::vector<std::uint8_t> payload = EncodeObjectReference(ref);
  platform::TClipboardHeader header;
  header.type = type;
  header.size = static_cast<std::uint32_t>(payload.size());
  // The block has to go first because putting it empties the clipboard; the text is then added
  // beside it. If the block cannot be put, no text is offered either.
  if (!platform::PutClipboardBlock(header, payload, true) || layer == nullptr) return;
  PutObjectsText(*layer, indices);
}

// Object XML text another program left, read into a scratch layer of the
// destination's document; false when there is none or it does not read.
bool ReadObjectsText(CMangaLayer& scratch) {
  const std::optional<std::string> sjis = platform::GetClipboardText();
  if (!sjis || sjis->empty()) return false;
  const std::string utf8 = platform::SjisToUtf8(*sjis);
  tinyxml2::XMLDocument doc;
  if (!XmlParse(doc, utf8.data(), utf8.size())) return false;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (root == nullptr || std::string_view(root->Name()) != "VL") return false;
  TObjectXmlError error;
  if (!ReadVectorObjectsXml(scratch, *root, nullptr, std::string(), nullptr, error)) {
    // A read that fails midway may have added some objects already; they go, so that the scratch
    // layer never holds part of a file.
    scratch.ClearObjects();
    return false;
  }
  return scratch.GetObjectCount() > 0;
}

void RedrawLayer(CMangaLayer& layer) {
  layer.RasterizeVectors();
  layer.UpdateThumbnail();
  layer.MarkChanged();
}

}  // namespace

// The head is four 32-bit fields, so two indices make 16 + 4 * 2 = 24 bytes. A layer of -1 is
// stored as FF FF FF FF and becomes -1 again through the cast in DecodeObjectReference. The field
// order here and the offsets there must change together.
std::vector<std::uint8_t> EncodeObjectReference(const TObjectReference& ref) {
  std::vector<std::uint8_t> out;
  out.reserve(kObjectReferenceHead + 4 * ref.indices.size());
  PutU32(out, ref.window);
  PutU32(out, static_cast<std::uint32_t>(ref.layer));
  PutU32(out, static_cast<std::uint32_t>(ref.objectCount));
  PutU32(out, static_cast<std::uint32_t>(ref.indices.size()));
  for (const std::int32_t index : ref.indices) PutU32(out, static_cast<std::uint32_t>(index));
  return out;
}

std::optional<TObjectReference> DecodeObjectReference(std::span<const std::uint8_t> payload) {
  if (payload.size() < kObjectReferenceHead) return std::nullopt;
  const std::uint32_t n = GetU32(payload, 12);
  // Counted against the bytes there are, so that no n can wrap the check.
  const std::size_t room = (payload.size() - kObjectReferenceHead) / 4;
  // With 24 bytes room is (24 - 16) / 4 = 2, so n must be 2. With 25 bytes room is still 2 by
  // integer division, and only the last test, 16 + 8 against 25, refuses the odd byte.
  if (n > static_cast<std::uint32_t>(kMaxLayerObjects) || n != room ||
      payload.size() != kObjectReferenceHead + 4 * room) {
    return std::nullopt;
  }
  TObjectReference ref;
  ref.window = GetU32(payload, 0);
  ref.layer = static_cast<std::int32_t>(GetU32(payload, 4));
  ref.objectCount = static_cast<std::int32_t>(GetU32(payload, 8));
  ref.indices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ref.indices.push_back(static_cast<std::int32_t>(GetU32(payload, kObjectReferenceHead + 4 * i)));
  }
  return ref;
}

// Results are gathered in a local and moved to source only at the very end, so a refused block
// leaves source as it was; PasteObjects relies on this when it tests source.document for null. The
// document pointer points into the caller's documents and the object pointers are the layer's own,
// so source must not be used after either is gone.
bool ReadObjectClipboard(std::span<const TObjectClipDocument> documents, TObjectClipSource& source) {
  platform::TClipboardHeader header;
  std::vector<std::uint8_t> payload;
  if (!platform::GetClipboardBlock(header, &payload) || !IsObjectBlockType(header.type)) return false;
  const std::optional<TObjectReference> ref = DecodeObjectReference(payload);
  // 0 is the default id of a TObjectClipDocument, so a block with window 0 could otherwise match
  // an entry that was never given an id.
  if (!ref || ref->window == 0) return false;
  const auto found = std::find_if(documents.begin(), documents.end(), [&](const TObjectClipDocument& d) {
    return d.window == ref->window && d.engine != nullptr;
  });
  if (found == documents.end()) return false;
  CMangaLayer* layer = VectorLayerAt(*found->engine, ref->layer);
  // Indices mean something only in the list they were taken from. If the layer held 5 objects at
  // the copy and holds 4 now, they may name other objects, so the whole block is refused.
  if (layer == nullptr || layer->GetObjectCount() != ref->objectCount) return false;
  TObjectClipSource read;
  read.type = header.type;
  read.document = &*found;
  read.layer = ref->layer;
  for (const std::int32_t index : ref->indices) {
    CMangaVectorBase* object = index >= 0 && index < layer->GetObjectCount() ? layer->GetObjectAt(index) : nullptr;
    if (object == nullptr) return false;
    read.indices.push_back(index);
    read.objects.push_back(object);
  }
  source = std::move(read);
  return true;
}

void CopyObjectsToClipboard(std::span<const TObjectClipDocument> documents, const TObjectClipDocument& document,
                            std::uint32_t type) {
  if (document.engine == nullptr || !IsObjectBlockType(type)) return;
  const CMangaLayer* layer = document.engine->GetCurrentLayer();
  std::vector<std::int32_t> indices;
  if (layer != nullptr) {
    // Indices are collected in ascending order, and the paste appends in the block's order, so the
    // objects keep their order relative to each other.
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
      if (layer->IsObjectSelected(i)) indices.push_back(i);
    }
  }
  PutReference(type, document.window, document.engine->GetCurrentLayerIndex(), layer, indices);
  // Must follow PutReference, because the marks are derived from what the clipboard holds now.
  // After a plain copy this only clears the marks of an earlier cut.
  MarkPendingCut(documents);
}

// The clipboard alone decides which objects are marked. Clearing every document first means that
// each early return below leaves no stale mark, so this can be called again after any change of
// the block.
void MarkPendingCut(std::span<const TObjectClipDocument> documents) {
  for (const TObjectClipDocument& d : documents) {
    if (d.engine != nullptr) d.engine->ClearPendingCut();
  }
  TObjectClipSource source;
  if (!ReadObjectClipboard(documents, source) || source.type != kBlockObjectsCut) return;
  for (CMangaVectorBase* object : source.objects) object->SetPendingCut(true);
}

void InvalidateObjectClipboard() {
  // Another program's data is not ours to replace, and a block of another
  // process never reads here. Beside an object block there is only its own
  // text, which goes with it; any other block of ours keeps what it has.
  platform::TClipboardHeader header;
  if (platform::ReadClipboardBlock(header, nullptr) != platform::TBlockResult::kOk) {
    if (!platform::Clipboard().Has(platform::TClipboardFormat::kOwnBlock)) return;
    header.type = kBlockObjectsCopied;  // damaged: replaced whole
  }
  // Taken before the type is overwritten. It is passed on as the flag that empties the clipboard:
  // for an object block its text goes too, for another block of ours the other formats stay.
  const bool objects = IsObjectBlockType(header.type);
  header.type = platform::kBlockWithdrawn;
  header.size = 0;
  platform::PutClipboardBlock(header, {}, objects);
}

// Reads the header only and looks up no source, so it can answer true for a block whose document
// has since closed; PasteObjects then withdraws that block and returns 0. The size test leaves out
// a block without payload.
bool ObjectClipboardHasObjects() {
  platform::TClipboardHeader header;
  return platform::GetClipboardBlock(header, nullptr) && header.size != 0 && IsObjectBlockType(header.type);
}

std::uint32_t PasteObjects(std::span<const TObjectClipDocument> documents, const TObjectClipDocument& active) {
  CMangaEngine* engine = active.engine;
  const int d = engine != nullptr ? engine->GetCurrentLayerIndex() : -1;
  CMangaLayer* destination = engine != nullptr ? VectorLayerAt(*engine, d) : nullptr;
  if (destination == nullptr || active.undo == nullptr) return 0;
  TObjectClipSource source;
  // Objects another program copied come as text; only without a block of
  // this process, whose own text may be older than its objects.
  CMangaLayer scratch;
  scratch.kind = kLayerKindVector;
  scratch.owner = engine;
  // The order of the tests matters: the text is parsed only when the block did not read and no
  // block of ours is present. For foreign objects source.document stays null, so every later use
  // of it is guarded by foreign being false.
  const bool foreign = !ReadObjectClipboard(documents, source) &&
                       !platform::Clipboard().Has(platform::TClipboardFormat::kOwnBlock) && ReadObjectsText(scratch);
  if (foreign) {
    source.type = kBlockObjectsCopied;
    // These pointers still belong to scratch, which lives until the function returns and so
    // outlasts the copying below.
    for (int i = 0; i < scratch.GetObjectCount(); ++i) source.objects.push_back(scratch.GetObjectAt(i));
  } else if (source.document == nullptr) {
    InvalidateObjectClipboard();
    MarkPendingCut(documents);
    return 0;
  }
  const int room = kMaxLayerObjects - destination->GetObjectCount();
  // Leaves before any undo step is pushed, so a full layer or a block naming no objects records
  // nothing and keeps the clipboard as it is.
  if (room <= 0 || source.objects.empty()) return 0;

  const bool cut = !foreign && source.type == kBlockObjectsCut;
  const bool sameDocument = !foreign && source.document->engine == engine;
  // A cut within one document changes two layers, and one step has to bring both back together.
  // Between documents each has its own undo list, so the source gets its own step further down.
  if (cut && sameDocument) {
    active.undo->PushLayerPair(*engine->GetLayer(source.layer), *destination, source.layer, d, "Cut/Paste Vector");
  } else {
    active.undo->PushLayer(*destination, d, "Paste Vector");
  }

  std::vector<CMangaVectorBase*> pasted;  // the sources that now have a copy
  std::vector<CMangaVectorBase*> copies;
  for (CMangaVectorBase* object : source.objects) {
    // Tested on each round because the count grows as copies are added: 10 objects pasted into a
    // layer of 1020 give 4 copies, and the other 6 never enter pasted.
    if (destination->GetObjectCount() >= kMaxLayerObjects) break;
    CMangaVectorBase* copy = InsertNewVector(engine, destination, destination->GetObjectCount());
    if (copy == nullptr) break;
    if (!copy->Assign(*object, engine)) {
      // The slot just inserted is taken back out. Flags and objects run in parallel, so both lose
      // the same index before the selection is synchronised. The source object is not added to
      // pasted, so a cut leaves it where it was.
      auto& list = destination->objects;
      const int last = list.objects.GetCount() - 1;
      list.flags.Remove(last);
      list.objects.Remove(last);
      list.SyncSelection();
      continue;
    }
    copy->SetEngine(engine);
    copy->ResizeThumbnail();
    copy->UpdateThumbnail();
    pasted.push_back(object);
    copies.push_back(copy);
  }
  RedrawLayer(*destination);
  // Copies of marked objects carry the mark: it goes here.
  engine->ClearPendingCut();
  auto& list = destination->objects;
  list.ClearSelection();
  int last = -1;
  for (int i = 0; i < destination->GetObjectCount(); ++i) {
    if (std::find(copies.begin(), copies.end(), destination->GetObjectAt(i)) != copies.end()) last = i;
  }
  // The current object is set first, then the loop below flags all the copies, so that they end up
  // selected together.
  list.Select(last);  // the last one copied is current
  for (int i = 0; i < destination->GetObjectCount(); ++i) {
    if (std::find(copies.begin(), copies.end(), destination->GetObjectAt(i)) != copies.end()) list.flags.SetAt(i, true);
  }
  engine->SetModified();

  if (cut) {
    const TObjectClipDocument& from = *source.document;
    const int s = source.layer;
    CMangaLayer& sourceLayer = *from.engine->GetLayer(s);
    // Worked out before DeleteObjects, while every source pointer is still valid. The originals
    // are deleted only now because the copies were made from them.
    std::vector<CMangaVectorBase*> rest;  // what did not fit stays cut
    for (CMangaVectorBase* object : source.objects) {
      if (std::find(pasted.begin(), pasted.end(), object) == pasted.end()) rest.push_back(object);
    }
    if (!sameDocument && from.undo != nullptr) from.undo->PushLayer(sourceLayer, s, "Cut Vector");
    sourceLayer.DeleteObjects(pasted);
    RedrawLayer(sourceLayer);
    if (from.view != nullptr) from.view->Invalidate(1, 0, s);
    from.engine->SetModified();
    if (rest.empty()) {
      InvalidateObjectClipboard();
    } else {
      // The block then names the rest in the layer as it is now.
      std::vector<std::int32_t> indices;
      // Deleting shifts the indices, so they are looked up afresh by pointer. If objects 2, 5 and
      // 7 were cut and only 2 was pasted elsewhere, the rest are now 4 and 6. The old block would
      // be refused anyway, as its object count no longer fits.
      for (int i = 0; i < sourceLayer.GetObjectCount(); ++i) {
        if (std::find(rest.begin(), rest.end(), sourceLayer.GetObjectAt(i)) != rest.end()) indices.push_back(i);
      }
      PutReference(kBlockObjectsCut, from.window, s, &sourceLayer, indices);
    }
    // The marks were cleared in the active document after copying; this sets them again on the
    // rest, or clears them everywhere once the cut is withdrawn.
    MarkPendingCut(documents);
  }
  return kObjectPasteFlags;
}

}  // namespace tesk
