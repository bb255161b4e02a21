// The texture fill command: the region, the placement's layer offset, the
// order of the fills and the undo step.
#include "commands/TextureFillCommand.h"

#include "commands/CommandSeams.h"
#include "fill/TextureFill.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk::testing_commands {
namespace {

// What the fills were asked, in order.
struct TFillCall {
  // Names the fill that was called, "32" or "8". Both fills append to one list, so the list shows
  // the order of the calls.
  std::string depth;
  NRECT region;
  bool masked = false;
  // Tells whether the first, 32-bit tile pointer was given, also in the record of an 8-bit fill.
  bool layerSlot = false;
  int maskOffsetX = 0;
  int maskOffsetY = 0;
};

// Install takes the seams by value, swaps the two texture fills for recorders that draw nothing
// and returns the changed copy; the other seams stay as they came in. The lambdas hold this
// object's address, so it has to stay alive and in place for as long as those seams can be called.
struct TRecordingFills {
  std::vector<TFillCall> calls;
  TCommandSeams Install(TCommandSeams services) {
    services.fillTexture32 = [this](CImageTile32* t32, CImageTile8*, CImageTile1*, const NRECT& r, CImageTile8* m,
                                    CImageTile32*, float, float, TTextureFillParam& p, CDither*) {
      calls.push_back({"32", r, m != nullptr, t32 != nullptr, p.maskOffsetX, p.maskOffsetY});
    };
    services.fillTexture8 = [this](CImageTile32* t32, CImageTile8*, CImageTile1*, const NRECT& r, CImageTile8* m,
                                   CImageTile8*, float, float, TTextureFillParam& p, CDither*) {
      calls.push_back({"8", r, m != nullptr, t32 != nullptr, p.maskOffsetX, p.maskOffsetY});
    };
    return services;
  }
};

TEST(TextureFillCommand, RegionFollowsTheSelectionAndTheLayerOffset) {
  TCommandDoc doc(kLayerKind32, 400, 200);
  TRecordingFills fills;
  SetCommandSeams(fills.Install(ProgramCommandSeams()));
  // Offsets of layers are multiples of the tile edge; only the arithmetic is looked at here.
  doc.Layer().prop.ofsx = -128;
  doc.Select(130, 5, 10, 10);
  CImageTile32 texture32;
  ASSERT_TRUE(texture32.Resize(8, 8));
  CImageTile8 texture8;
  ASSERT_TRUE(texture8.Resize(8, 8));
  TTextureFillParam placement;
  FillLayerTexture(doc.event, nullptr, &texture32, &texture8, nullptr, placement);
  ASSERT_EQ(fills.calls.size(), 2u);
  EXPECT_EQ(fills.calls[0].depth, "32");
  EXPECT_EQ(fills.calls[1].depth, "8");
  for (const TFillCall& call : fills.calls) {
    // With the layer at -128, the selection's x of 130 to 139 is 258 to 267 inside the layer, and
    // its y is 5 to 14. Widened to steps of 128 pixels that gives x 256, y 0 and a size of 128 by
    // 128.
    EXPECT_EQ(call.region, NRECT(256, 0, 128, 128));
    EXPECT_TRUE(call.masked);
    EXPECT_TRUE(call.layerSlot);
    EXPECT_EQ(call.maskOffsetX, -128);
  }
  EXPECT_EQ(doc.undo.GetCount(), 1);
  EXPECT_EQ(doc.LastLabel(), "Fill (Texture)");
}

TEST(TextureFillCommand, WholeCanvasWithoutSelectionAndRefusals) {
  {
    SCOPED_TRACE("the real 8-bit fill over the whole canvas");
    TCommandDoc doc(kLayerKind8);
    CImageTile8 texture;
    ASSERT_TRUE(texture.Resize(4, 4));
    ASSERT_TRUE(texture.FillAll(200));
    TTextureFillParam placement;
    FillLayerTexture(doc.event, nullptr, nullptr, &texture, nullptr, placement);
    EXPECT_EQ(doc.Layer().pixels8.GetPixel(0, 0), 200);
    // The opposite corner is read as well, so a fill that stops partway over the canvas fails
    // here.
    EXPECT_EQ(doc.Layer().pixels8.GetPixel(199, 99), 200);
    EXPECT_EQ(doc.undo.GetCount(), 1);
    doc.Undo();
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
  }
  // Pass 0 uses an unlocked vector layer, pass 1 a locked 8-bit one. The recorder shows that the
  // refusal comes before a fill is asked for, and the undo count that no empty step is left
  // behind.
  for (int refusal = 0; refusal < 2; ++refusal) {
    SCOPED_TRACE(refusal == 0 ? "vector layer" : "locked layer");
    TCommandDoc doc(refusal == 0 ? kLayerKindVector : kLayerKind8);
    doc.Layer().prop.locked = refusal == 1;
    TRecordingFills fills;
    SetCommandSeams(fills.Install(ProgramCommandSeams()));
    CImageTile8 texture;
    ASSERT_TRUE(texture.Resize(4, 4));
    TTextureFillParam placement;
    FillLayerTexture(doc.event, nullptr, nullptr, &texture, nullptr, placement);
    EXPECT_TRUE(fills.calls.empty());
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

}  // namespace
}  // namespace tesk::testing_commands
