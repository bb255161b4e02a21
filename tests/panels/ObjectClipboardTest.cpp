// Copy, cut and paste of objects through the Edit menu and the object
// window: within a layer, between layers and documents, the pending-cut
// marks, a full destination layer, and blocks that must be refused.
#include "panels/ObjectClipboard.h"

#include "engine/CMangaUndo.h"
#include "engine/UndoExecute.h"
#include "platform/TextConvert.h"
#include "tests/panels/ObjectWindowFixture.h"

#include <tinyxml2.h>

#include <cstring>
#include <optional>

namespace tesk {
namespace {

using platform::kBlockObjectsCopied;
using platform::kBlockObjectsCut;

// Drives copy, cut and paste of objects through the Edit menu and the object window, then reads
// the outcome from the layers, the clipboard and the undo history. The clipboard block holds a
// reference (window id, layer, object count, indices), so a paste looks the source up again and
// refuses it when the count no longer matches. A cut marks its objects and leaves the move to the
// paste. Fill and SelectOnly work on the current layer, so OpenLayers or Current has to come
// first. Objects are named o1, o2 and so on as they are added, so name lists show what moved
// where.
class ObjectClipboardTest : public testing_panels::ObjectWindowFixture {
protected:
  // A document with a 32-bit layer 0 and vector layers 1 .. vectorLayers,
  // the last one current.
  TMDIChild* OpenLayers(int vectorLayers) {
    TMDIChild* child = Open(kLayerKind32);
    int index = 0;
    // index comes back as the position of the layer just added and feeds the next call, so after
    // the loop it names the last layer.
    for (int i = 0; i < vectorLayers; ++i) child->Engine->AddLayerVector(index);
    child->Engine->SetActiveLayer(index);
    form_->TimerWatchTimer();
    return child;
  }
  // i must name an existing layer, because the pointer is dereferenced as it comes.
  CMangaLayer& LayerOf(TMDIChild* child, int i) { return *child->Engine->GetLayer(i); }
  // The document is activated first because the menu commands act on the active one; the layer is
  // then chosen within it.
  void Current(TMDIChild* child, int layer) {
    Activate(child);
    child->Engine->SetActiveLayer(layer);
  }
  // Add names an object by the layer's count after the insertion, so three calls on an empty layer
  // give o1, o2 and o3.
  void Fill(TMDIChild* child, int count) {
    for (int i = 0; i < count; ++i) Add(child, Rect);
  }
  void SelectOnly(TMDIChild* child, std::vector<int> indices) {
    child->Engine->GetCurrentLayer()->SelectObjectsByIndex(indices);
  }
  std::vector<std::string> NamesOf(TMDIChild* child, int layer) {
    std::vector<std::string> names;
    for (int i = 0; i < LayerOf(child, layer).GetObjectCount(); ++i) {
      names.push_back(LayerOf(child, layer).GetObjectAt(i)->GetProp().name);
    }
    return names;
  }
  std::vector<bool> Marks(TMDIChild* child, int layer) {
    std::vector<bool> marks;
    for (int i = 0; i < LayerOf(child, layer).GetObjectCount(); ++i) {
      marks.push_back(LayerOf(child, layer).GetObjectAt(i)->IsPendingCut());
    }
    return marks;
  }
  // Passing no payload buffer asks for the header alone. 0xFFFFFFFF reports that no block could be
  // read.
  std::uint32_t BlockType() {
    platform::TClipboardHeader header;
    return platform::GetClipboardBlock(header, nullptr) ? header.type : 0xFFFFFFFFu;
  }
  // An empty history gives an empty label, so a comparison fails cleanly instead of reading
  // through null.
  std::string LastLabel(TMDIChild* child) {
    const auto* step = child->Undo.PeekUndo();
    return step != nullptr ? step->label : std::string();
  }
  // Runs against the given document's own engine, view and history, so undoing in one document can
  // be checked against another that was left alone.
  void Undo(TMDIChild* child) { ExecuteUndoRedo(kUndoMode, nullptr, *child->Engine, child->View, child->Undo); }
};

TEST_F(ObjectClipboardTest, CopyPastesTheObjectsAsTheyAreAtPasteTime) {
  Make();
  TMDIChild* child = OpenLayers(3);
  Current(child, 1);
  Fill(child, 3);
  SelectOnly(child, {0, 2});
  form_->EditCopyItemClick();
  EXPECT_EQ(BlockType(), kBlockObjectsCopied);
  EXPECT_TRUE(ObjectClipboardHasObjects());
  auto* moved = dynamic_cast<CMangaVector*>(LayerOf(child, 1).GetObjectAt(2));
  // Moved after the copy was made: the pasted o3 must show x = 40 and not the 4 that Rect gave it,
  // which proves that the paste reads the source object at that moment.
  moved->SetPosition(40, 30);

  Current(child, 2);
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(child, 2), (std::vector<std::string>{"o1", "o3"}));
  EXPECT_EQ(dynamic_cast<CMangaVector*>(LayerOf(child, 2).GetObjectAt(1))->bounds.x, 40) << "the moved position";
  EXPECT_EQ(LastLabel(child), "Paste Vector");
  EXPECT_EQ(LayerOf(child, 2).objects.objects.GetCurrentIndex(), 1) << "the last pasted is current";
  EXPECT_EQ(LayerOf(child, 2).objects.CountSelected(), 2);
  EXPECT_EQ(NamesOf(child, 1).size(), 3u) << "a copy leaves the source";

  Current(child, 3);
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(child, 3).size(), 2u) << "a copy pastes again";
  // The recorded count is 3 and the layer still holds 3, so this paste is accepted and makes 3 + 2
  // = 5. That very growth breaks the match, so the next paste is refused and withdraws the block.
  Current(child, 1);
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(child, 1).size(), 5u) << "into its own layer once";
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(child, 1).size(), 5u) << "the source count changed: refused";
  EXPECT_EQ(BlockType(), platform::kBlockWithdrawn);
  EXPECT_FALSE(ObjectClipboardHasObjects());
}

TEST_F(ObjectClipboardTest, ChangedSourceOrClosedDocumentWithdrawsTheBlock) {
  Make();
  TMDIChild* a = OpenLayers(2);
  Current(a, 1);
  Fill(a, 2);
  SelectOnly(a, {1});
  form_->EditCopyItemClick();
  // The block recorded two objects and the layer now has three, so its indices can no longer be
  // relied on and the paste must refuse.
  Add(a, Rect);
  Current(a, 2);
  // Read just before the paste, so that an equal count afterwards means the refusal recorded no
  // step.
  const int steps = a->Undo.GetCount();
  form_->EditPasteItemClick();
  EXPECT_EQ(LayerOf(a, 2).GetObjectCount(), 0);
  EXPECT_EQ(a->Undo.GetCount(), steps);
  EXPECT_EQ(BlockType(), platform::kBlockWithdrawn);

  // The refused paste withdrew the block, so a new copy is needed before the closed-document case
  // can be tried.
  Current(a, 1);
  form_->EditCopyItemClick();
  // The second document is opened before the first is closed, so the paste has a valid destination
  // and can fail only for want of its source.
  TMDIChild* b = OpenLayers(1);
  form_->ReleaseChildWindow(a);
  form_->EditPasteItemClick();
  EXPECT_EQ(b->Engine->GetCurrentLayer()->GetObjectCount(), 0);
  EXPECT_EQ(BlockType(), platform::kBlockWithdrawn);
}

TEST_F(ObjectClipboardTest, CutWithinADocumentIsOneStepOverBothLayers) {
  TFormObject& w = Make();
  TMDIChild* child = OpenLayers(5);
  Current(child, 2);
  Fill(child, 3);
  SelectOnly(child, {0, 1});
  form_->EditCutItemClick();
  EXPECT_EQ(BlockType(), kBlockObjectsCut);
  EXPECT_EQ(Marks(child, 2), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(NamesOf(child, 2).size(), 3u) << "a cut removes nothing yet";

  // An undo clears the marks; the cut still pastes.
  Current(child, 3);
  Fill(child, 1);
  // Work on layer 3 followed by an undo must leave the cut block on the clipboard, even though the
  // marks on layer 2 go. The marks are display state; the paste goes by the block.
  w.ObjectCopyItemClick();
  Undo(child);
  EXPECT_EQ(Marks(child, 2), (std::vector<bool>{false, false, false}));
  Current(child, 5);
  w.PasteObjects();
  EXPECT_EQ(NamesOf(child, 5), (std::vector<std::string>{"o1", "o2"}));
  EXPECT_EQ(NamesOf(child, 2), (std::vector<std::string>{"o3"}));
  EXPECT_EQ(Marks(child, 5), (std::vector<bool>{false, false}));
  EXPECT_EQ(LastLabel(child), "Cut/Paste Vector");
  EXPECT_EQ(BlockType(), platform::kBlockWithdrawn) << "a cut pastes once";
  // One undo has to restore both layers: o1 and o2 return to their old places ahead of o3, and
  // layer 5 is empty again. Two separate steps would leave one layer unrestored here.
  Undo(child);
  EXPECT_EQ(NamesOf(child, 2), (std::vector<std::string>{"o1", "o2", "o3"}));
  EXPECT_EQ(NamesOf(child, 5).size(), 0u);

  // Cut and paste into the same layer: to the end, selected, the last current.
  Current(child, 2);
  SelectOnly(child, {0, 1});
  // Taking o1 and o2 out of o1, o2, o3 leaves o3 at index 0, and the two are then appended at 1
  // and 2. The old indices 0 and 1 therefore no longer describe the selection.
  w.CutSelectedObjects();
  w.PasteObjects();
  EXPECT_EQ(NamesOf(child, 2), (std::vector<std::string>{"o3", "o1", "o2"}));
  EXPECT_EQ(LayerOf(child, 2).objects.objects.GetCurrentIndex(), 2);
  EXPECT_EQ(LayerOf(child, 2).objects.CountSelected(), 2);
  EXPECT_FALSE(LayerOf(child, 2).IsObjectSelected(0));
}

TEST_F(ObjectClipboardTest, CutBetweenDocumentsRecordsInEach) {
  Make();
  TMDIChild* a = OpenLayers(1);
  Fill(a, 3);
  SelectOnly(a, {1});
  form_->EditCutItemClick();
  // Opening the second document makes it the active one, so the paste below lands there while the
  // block still refers to the first.
  TMDIChild* b = OpenLayers(1);
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(b, 1), (std::vector<std::string>{"o2"}));
  EXPECT_EQ(NamesOf(a, 1), (std::vector<std::string>{"o1", "o3"}));
  // Each document has its own history, so the move is recorded as a paste in one and as a cut in
  // the other.
  EXPECT_EQ(LastLabel(b), "Paste Vector");
  EXPECT_EQ(LastLabel(a), "Cut Vector");
  // A moved object has to point at its new document's engine; the old pointer would tie it to a
  // document that can be closed on its own.
  EXPECT_EQ(b->Engine->GetLayer(1)->GetObjectAt(0)->GetEngine(), b->Engine.get());
  EXPECT_TRUE(a->Engine->modified);
  // Undoing the cut brings o2 back in A without touching B, so both documents hold an o2
  // afterwards.
  Undo(a);
  EXPECT_EQ(NamesOf(a, 1), (std::vector<std::string>{"o1", "o2", "o3"}));
  EXPECT_EQ(NamesOf(b, 1), (std::vector<std::string>{"o2"})) << "the paste in B stays";
}

// Cut objects are never lost to a full layer: what does not fit stays in
// the source, still cut, and pastes later.
TEST_F(ObjectClipboardTest, FullDestinationKeepsTheRestInTheSource) {
  Make();
  TMDIChild* child = OpenLayers(3);
  Current(child, 1);
  Fill(child, 8);
  SelectOnly(child, {0, 1, 2, 3, 4, 5, 6, 7});
  form_->EditCutItemClick();
  Current(child, 2);
  // A layer takes 1024 objects, so 1020 leave room for four of the eight: o1 to o4 move and o5 to
  // o8 stay behind.
  Fill(child, 1020);
  form_->EditPasteItemClick();
  EXPECT_EQ(LayerOf(child, 2).GetObjectCount(), 1024);
  EXPECT_EQ(NamesOf(child, 1), (std::vector<std::string>{"o5", "o6", "o7", "o8"}));
  EXPECT_EQ(Marks(child, 1), (std::vector<bool>(4, true)));
  // The source shrank from eight objects to four, yet the block must still find the rest, as the
  // paste into layer 3 shows.
  EXPECT_EQ(BlockType(), kBlockObjectsCut);
  const int steps = child->Undo.GetCount();
  form_->EditPasteItemClick();
  EXPECT_EQ(child->Undo.GetCount(), steps) << "nothing fits: nothing recorded";
  // Layer 3 is empty, so all four remaining objects fit. With nothing left to move, the cut is
  // finished and the block is withdrawn.
  Current(child, 3);
  form_->EditPasteItemClick();
  EXPECT_EQ(NamesOf(child, 3), (std::vector<std::string>{"o5", "o6", "o7", "o8"}));
  EXPECT_EQ(LayerOf(child, 1).GetObjectCount(), 0);
  EXPECT_EQ(BlockType(), platform::kBlockWithdrawn);
}

TEST_F(ObjectClipboardTest, ReferencePayloadsOutsideTheirBoundsAreRefused) {
  // The fields are window id, layer, object count and indices. Encoded, they take a 16-byte head
  // plus 4 bytes for each index: 16 + 2 * 4 = 24.
  const std::vector<std::uint8_t> sound = EncodeObjectReference({7, 1, 3, {0, 2}});
  ASSERT_EQ(sound.size(), 24u);
  const auto decoded = DecodeObjectReference(sound);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->indices, (std::vector<std::int32_t>{0, 2}));

  // The number of indices, n, sits at byte 12, the last field of the head. All other bytes are
  // zero, so n and the size alone decide the result.
  auto withN = [](std::uint32_t n, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data() + 12, &n, 4);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> payload;
  };
  // In 32 bits 4 * 0x40000001 wraps to 4, so a wrapped sum of 16 + 4 would match the 20-byte
  // payload. The row with n = 1025 has exactly the right size and is refused by the limit of 1024
  // alone. With n = 1 the payload should be 20 bytes, and 21 leaves one over.
  const Case refused[] = {
      {"empty", {}},
      {"shorter than the head", std::vector<std::uint8_t>(15, 0)},
      {"n wraps the size check", withN(0x40000001u, 20)},
      {"n wraps with the head only", withN(0x40000001u, 16)},
      {"n beyond the indices", withN(3, 24)},
      {"n beyond 1024", withN(1025, 16 + 4 * 1025)},
      {"bytes left over", withN(1, 21)},
      {"garbage", std::vector<std::uint8_t>(37, 0xFF)},
  };
  for (const Case& c : refused) EXPECT_FALSE(DecodeObjectReference(c.payload)) << c.what;
}

// Blocks another program (or a damaged one) could leave: the paste does
// nothing, withdraws what it found, and never crashes.
TEST_F(ObjectClipboardTest, HostileBlocksPasteNothing) {
  TFormObject& w = Make();
  TMDIChild* child = OpenLayers(2);
  Current(child, 1);
  Fill(child, 3);
  const std::uint32_t id = child->WindowId;
  // Builds a 12-byte header of magic, type and size, low byte first, and then the payload. The
  // size is passed separately so that a row can claim more than it carries, such as 400.
  auto block = [](std::uint32_t type, std::vector<std::uint8_t> payload, std::uint32_t sizeField) {
    std::vector<std::uint8_t> bytes{'T', 'E', 'S', 'K'};
    for (const std::uint32_t v : {type, sizeField}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
  };
  auto ref = [](TObjectReference r) { return EncodeObjectReference(r); };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> wrapped(16, 0);
  wrapped[12] = 1;
  wrapped[15] = 0x40;  // n = 0x40000001
  // The rows with a reference vary a sound one: this window, layer 1, 3 objects. Their size field
  // is 16 + 4 * n, so 20 for one index and 24 for two, which lets the altered field be the reason
  // for the refusal.
  const Case cases[] = {
      {"no magic", {'X', 'X', 'X', 'X', 100, 0, 0, 0, 0, 0, 0, 0}},
      {"truncated header", {'T', 'E', 'S'}},
      {"size beyond the data", block(101, ref({id, 1, 3, {0}}), 400)},
      {"n wraps", block(100, wrapped, 16)},
      {"unknown window", block(100, ref({id + 1000, 1, 3, {0}}), 20)},
      {"window 0", block(100, ref({0, 1, 3, {0}}), 20)},
      {"no such layer", block(100, ref({id, 9, 3, {0}}), 20)},
      {"negative layer", block(100, ref({id, -1, 0, {}}), 16)},
      {"a raster layer", block(100, ref({id, 0, 0, {0}}), 20)},
      {"another count", block(100, ref({id, 1, 2, {0}}), 20)},
      {"index beyond", block(101, ref({id, 1, 3, {0, 3}}), 24)},
      {"negative index", block(101, ref({id, 1, 3, {-1}}), 20)},
      {"oversized", std::vector<std::uint8_t>(platform::kMaxClipboardBlock + 1, 'T')},
  };
  // The rows share one document, so none may change layer 1: with a count other than 3, later rows
  // would be refused for the wrong reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put may fail for the oversized row alone; any other failure would mean that the row never
    // reached the clipboard.
    ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kOwnBlock, c.bytes, true) ||
                c.bytes.size() > platform::kMaxClipboardBlock);
    const int steps = child->Undo.GetCount();
    // Marking reads the same block as pasting, so bad references must be rejected here too, before
    // a paste is even tried.
    w.MarkPendingCut();
    EXPECT_EQ(Marks(child, 1), (std::vector<bool>(3, false)));
    w.PasteObjects();
    EXPECT_EQ(LayerOf(child, 1).GetObjectCount(), 3);
    EXPECT_EQ(child->Undo.GetCount(), steps);
  }
  // The sound block of the same shape pastes.
  ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kOwnBlock, block(100, ref({id, 1, 3, {2}}), 20),
                                        true));
  // Index 2 is o3, appended as a copy with its name kept. This shows that the refusals above came
  // from the altered fields and not from the way the blocks are built.
  w.PasteObjects();
  EXPECT_EQ(NamesOf(child, 1), (std::vector<std::string>{"o1", "o2", "o3", "o3"}));
}

// A text object pastes with its lines, face and pixels, from a copy in this
// program and from the object text another instance left.
TEST_F(ObjectClipboardTest, ATextObjectPastesWithItsLinesAndFace) {
  Make();
  TMDIChild* a = OpenLayers(2);
  Current(a, 1);
  CMangaVector& text = Add(a, [](CMangaVector& o) {
    // The font, size and lines are set before RenderText, which needs them all to draw the pixels
    // compared later.
    o.MakeText("T");
    o.text.SetFont("IPAMincho", 128);
    o.text.unit = kTextUnitPixel;
    o.text.charSize = 24.0;
    o.text.italic = true;
    o.text.AddLine("Hello!");
    o.text.AddLine(platform::Utf8ToSjis("台詞"));
    o.prop.aa = true;
    o.bounds.Set(12, 16, 1, 1);
    o.RenderText();
  });
  SelectOnly(a, {0});
  form_->EditCopyItemClick();
  // Kept now because the clipboard is cleared further down, and this text then stands in for what
  // another instance left.
  const std::optional<std::string> copied = platform::GetClipboardText();
  ASSERT_TRUE(copied) << "the text object goes out as object text as well";

  // Compares a layer's single object with the source, which has to stay alive in layer 1. The
  // depth and both dimensions are asserted before the pixel loop, so it never runs over images of
  // different sizes. A failed ASSERT leaves this lambda and not the whole test.
  const auto same = [&](const CMangaLayer& layer, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(layer.GetObjectCount(), 1);
    const auto* back = dynamic_cast<const CMangaVector*>(layer.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->prop.kind, kVectorKindText);
    EXPECT_EQ(back->text.lines, text.text.lines);
    EXPECT_EQ(back->text.faceName, "IPAMincho");
    EXPECT_DOUBLE_EQ(back->text.charSize, 24.0);
    EXPECT_TRUE(back->text.italic);
    EXPECT_EQ(back->bounds.x, 12);
    ASSERT_EQ(back->bpp, 32);
    ASSERT_EQ(back->bounds.width, text.bounds.width);
    ASSERT_EQ(back->bounds.height, text.bounds.height);
    // Gathered into one flag, so a wrong rendering gives one failure and not one for each pixel.
    bool samePixels = true;
    for (int y = 0; y < text.bounds.height; ++y)
      for (int x = 0; x < text.bounds.width; ++x)
        samePixels = samePixels && back->image32.GetPixel(x, y) == text.image32.GetPixel(x, y);
    EXPECT_TRUE(samePixels);
  };
  Current(a, 2);
  form_->EditPasteItemClick();
  same(LayerOf(a, 2), "pasted in this program");

  // Clearing drops the block along with the text. With the text alone put back, the paste has no
  // reference to follow and must rebuild the object from it.
  platform::Clipboard().Clear();
  ASSERT_TRUE(platform::PutClipboardText(*copied));
  TMDIChild* b = OpenLayers(1);
  form_->EditPasteItemClick();
  same(LayerOf(b, 1), "pasted from the object text");
}

// What another program copied arrives as object XML text beside its block,
// which is not ours.
TEST_F(ObjectClipboardTest, AnotherProgramsObjectsComeAsText) {
  Make();
  TMDIChild* a = OpenLayers(1);
  Fill(a, 2);
  // A position unlike Rect's 4, 4 shows that the coordinates travel in the text.
  dynamic_cast<CMangaVector*>(LayerOf(a, 1).GetObjectAt(1))->SetPosition(33, 44);
  SelectOnly(a, {1});
  form_->EditCopyItemClick();
  const std::optional<std::string> text = platform::GetClipboardText();
  ASSERT_TRUE(text);
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(text->data(), text->size()), tinyxml2::XML_SUCCESS);
  ASSERT_NE(doc.FirstChildElement("VL"), nullptr);
  EXPECT_NE(doc.FirstChildElement("VL")->FirstChildElement("S"), nullptr);
  // One object was selected out of two, so the list must hold exactly one S element.
  EXPECT_EQ(doc.FirstChildElement("VL")->FirstChildElement("S")->NextSiblingElement("S"), nullptr);

  platform::Clipboard().Clear();
  ASSERT_TRUE(platform::PutClipboardText(*text));
  TMDIChild* b = OpenLayers(1);
  form_->EditPasteItemClick();
  ASSERT_EQ(NamesOf(b, 1), (std::vector<std::string>{"o2"}));
  EXPECT_EQ(dynamic_cast<CMangaVector*>(LayerOf(b, 1).GetObjectAt(0))->bounds.x, 33);
  EXPECT_EQ(LayerOf(b, 1).GetObjectAt(0)->GetEngine(), b->Engine.get());
  EXPECT_EQ(LastLabel(b), "Paste Vector");
  EXPECT_EQ(NamesOf(a, 1).size(), 2u);

  const std::string deep = std::string("<VL>") + std::string(100000, '<') + "</VL>";
  // In turn: a coordinate that is no number, an element cut short, a wrong root, plain text, and a
  // run of 100000 opening brackets. The layer keeps the one object pasted above, and no step is
  // recorded.
  for (const std::string& hostile :
       {std::string("<VL><S type=\"rect\" x=\"zz\" y=\"1\" w=\"2\" h=\"3\"/></VL>"), std::string("<VL><S"),
        std::string("<X><S type=\"rect\"/></X>"), std::string("not xml at all"), deep}) {
    platform::Clipboard().Clear();
    ASSERT_TRUE(platform::PutClipboardText(hostile));
    const int steps = b->Undo.GetCount();
    form_->EditPasteItemClick();
    EXPECT_EQ(LayerOf(b, 1).GetObjectCount(), 1) << hostile.substr(0, 40);
    EXPECT_EQ(b->Undo.GetCount(), steps);
  }

  // Beside a block of this process its text is never taken: the block may
  // have been withdrawn since.
  Current(a, 1);
  form_->EditCopyItemClick();
  // The block recorded two objects and the layer now has three, so it is stale. The text beside it
  // would still parse, which makes this the case where falling back to it would paste wrongly.
  Add(a, Rect);
  Current(b, 1);
  form_->EditPasteItemClick();
  EXPECT_EQ(LayerOf(b, 1).GetObjectCount(), 1);
  EXPECT_FALSE(platform::GetClipboardText()) << "the text went with the withdrawn block";
}

TEST_F(ObjectClipboardTest, LayerImageCopyEndsThePendingCut) {
  Make();
  // A layer copy that replaces what the clipboard held.
  form_->MainSeams.copyLayer = [](CMangaEvent&, platform::TWindowHandle) {
    // Writing text replaces the cut block, so the marks on layer 1 no longer have a cut behind
    // them.
    platform::PutClipboardText("pixels");
    return 0u;
  };
  TMDIChild* child = OpenLayers(1);
  Fill(child, 2);
  SelectOnly(child, {0});
  form_->EditCutItemClick();
  EXPECT_EQ(Marks(child, 1), (std::vector<bool>{true, false}));
  // Layer 0 is a raster layer, so Copy takes the layer path through the seam above and not the
  // object path.
  Current(child, 0);
  form_->EditCopyItemClick();
  EXPECT_EQ(Marks(child, 1), (std::vector<bool>{false, false}));
  EXPECT_FALSE(ObjectClipboardHasObjects());
}

}  // namespace
}  // namespace tesk
