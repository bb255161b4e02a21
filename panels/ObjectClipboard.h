// Copy, cut and paste of vector objects. The clipboard never holds the
// objects: it holds the program's own block naming the source document
// window (by an id of this process; the block travels with the process's
// token, so another program's block is never taken for ours), the source
// layer, that layer's object count and the indices of the selected objects.
// A paste looks the source up again and copies the objects as they are then;
// a cut only marks its objects as pending, and they leave their layer when
// the cut is pasted. Everything read back from the clipboard is checked
// before use: a block that does not name a live layer exactly as written is
// refused, and the paste then does nothing but withdraw it. Beside the block
// the copied objects go as object XML text, so that another program (another
// instance of this one too) pastes copies of them as they were copied.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tesk {

class CMangaEngine;
class CMangaUndo;
class CMangaVectorBase;
class CMangaViewBase;

// One open document as the object clipboard reaches it.
struct TObjectClipDocument {
  std::uint32_t window = 0;  // the document window's id, unique in this process
  CMangaEngine* engine = nullptr;
  CMangaUndo* undo = nullptr;
  CMangaViewBase* view = nullptr;
};

// The block's payload: u32 window, i32 layer (-1: no layer), i32 object
// count, u32 n, then n i32 indices, little-endian without gaps.
struct TObjectReference {
  std::uint32_t window = 0;
  std::int32_t layer = -1;
  std::int32_t objectCount = 0;
  std::vector<std::int32_t> indices;
};
inline constexpr std::size_t kObjectReferenceHead = 16;
std::vector<std::uint8_t> EncodeObjectReference(const TObjectReference& ref);
// nullopt for a payload shorter than its head, one whose n is beyond 1024 or
// beyond the bytes that follow, or one with bytes left over.
std::optional<TObjectReference> DecodeObjectReference(std::span<const std::uint8_t> payload);

// A block that reads: its type, the source document and layer, and the
// source objects it names, in its order.
struct TObjectClipSource {
  std::uint32_t type = 0;
  const TObjectClipDocument* document = nullptr;
  int layer = -1;
  std::vector<int> indices;
  std::vector<CMangaVectorBase*> objects;
};
// True when the clipboard holds an object block (copied or cut) whose
// window is one of documents, whose layer there is a vector layer holding
// exactly the count written, and whose every index lies in that layer.
bool ReadObjectClipboard(std::span<const TObjectClipDocument> documents, TObjectClipSource& source);

// The selected objects of the document's current vector layer as a block of
// type (kBlockObjectsCopied or kBlockObjectsCut), the clipboard emptied
// first; then the pending-cut marks of every document follow the block.
void CopyObjectsToClipboard(std::span<const TObjectClipDocument> documents, const TObjectClipDocument& document,
                            std::uint32_t type);
// Every document's marks cleared, then set on the objects of a cut that reads.
void MarkPendingCut(std::span<const TObjectClipDocument> documents);
// While the clipboard holds this process's block, it becomes the withdrawn
// block (type 0, no payload) beside whatever else the clipboard offers;
// anything else on the clipboard is left alone.
void InvalidateObjectClipboard();
// The clipboard holds an object block that reads as a block (the Edit
// menu's Paste on a vector layer).
bool ObjectClipboardHasObjects();

// The refresh flags of a paste: object-fill window, layer window and object
// window layout, navigator layout.
inline constexpr std::uint32_t kObjectPasteFlags = 0x88A0;
// The block's objects copied to the end of the active document's current
// vector layer, selected, the last one current, as one undo step: a cut
// within one document "Cut/Paste Vector" over both layers, else "Paste
// Vector" of the destination layer. A cut then deletes from its source the
// objects that were pasted ("Cut Vector" in another source document). When
// the layer cannot hold them all, the rest stays in the source, still cut
// and on the clipboard; a cut pasted whole is withdrawn. A block that does
// not read is withdrawn and nothing else happens. Without a block of this
// process, object XML text on the clipboard pastes as a copy would.
// kObjectPasteFlags after a paste, 0 otherwise.
std::uint32_t PasteObjects(std::span<const TObjectClipDocument> documents, const TObjectClipDocument& active);

}  // namespace tesk
