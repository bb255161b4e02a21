// A vector layer's object list: insertion point, deletion by address,
// selection by index, the selection's kind, point editing, centre, rotation
// and scaling.
#include "engine/CMangaLayer.h"

#include "tests/engine/FakeVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeVector;

// A fake with a centre that records the turns and scales it is given.
class CTurnableVector final : public CFakeVector {
public:
  // Built visible. A test that needs a hidden object clears the flag afterwards.
  CTurnableVector(std::uint8_t k, double x, double y) : CFakeVector(k, true), cx(x), cy(y) {}
  void GetCenter(double& x, double& y) const override {
    x = cx;
    y = cy;
  }
  // Adds up the angles and ignores the centre of the turn. This sum is separate from the inherited
  // angle field, which SetAngle writes.
  void RotateAbout(double a, double, double) override { turned += a; }
  // Factors multiply up, so a scale by 2 and then by 3 leaves 6. The vertical factor is not
  // recorded, and keptPosition holds the flag of the last call.
  void Scale(double sx, double, bool keep) override {
    scaled *= sx;
    keptPosition = keep;
  }
  double cx;
  double cy;
  double turned = 0.0;
  double scaled = 1.0;
  bool keptPosition = false;
};

class LayerObjectListTest : public ::testing::Test {
protected:
  // The kind is what makes the layer accept objects. A layer left at its default kind serves as
  // the raster counterexample in the tests below.
  LayerObjectListTest() { layer.kind = kLayerKindVector; }

  // The layer takes ownership, so the raw pointer is read before the move. It is returned for
  // checks and is valid only while the layer holds the object; null means that the layer refused
  // it.
  CTurnableVector* Append(std::uint8_t kind, double x = 0.0, double y = 0.0) {
    auto object = std::make_unique<CTurnableVector>(kind, x, y);
    CTurnableVector* raw = object.get();
    int index = 0;
    return layer.AppendObject(std::move(object), index) != nullptr ? raw : nullptr;
  }
  void Select(std::vector<int> indices) { layer.SelectObjectsByIndex(indices); }
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < layer.GetObjectCount(); ++i)
      if (layer.IsObjectSelected(i)) out.push_back(i);
    return out;
  }

  CMangaLayer layer;
};

// New objects go directly above the highest selected one, or above the current one when none is
// selected.
TEST_F(LayerObjectListTest, InsertIndexFollowsTheSelection) {
  EXPECT_EQ(layer.GetInsertIndex(), 0) << "empty list";
  for (int i = 0; i < 5; ++i) ASSERT_NE(Append(kVectorKindPolygon), nullptr);
  // The current object and the selection flags are kept apart, so the test can set the one and
  // clear the other.
  layer.objects.objects.SetCurrent(2);
  layer.objects.ClearSelection();
  EXPECT_EQ(layer.GetInsertIndex(), 3) << "none selected";
  Select({2});
  EXPECT_EQ(layer.GetInsertIndex(), 3) << "one selected";
  // The highest selected index is 4, so the place is 5, the end of the list.
  Select({1, 4});
  EXPECT_EQ(layer.GetInsertIndex(), 5) << "above the highest selected";
}

TEST_F(LayerObjectListTest, DeleteObjectsByAddress) {
  CTurnableVector* a = Append(kVectorKindPolygon);
  CTurnableVector* b = Append(kVectorKindLine);
  CTurnableVector* c = Append(kVectorKindText);
  ASSERT_NE(c, nullptr);
  // Lives on the stack and was never given to the layer, so no entry has its address.
  CTurnableVector stranger(kVectorKindLine, 0, 0);
  const std::vector<CMangaVectorBase*> list = {&stranger, b, b};
  // The layer owns its objects, so b must not be used after this call. Only a and c are compared
  // from here on.
  layer.DeleteObjects(list);
  ASSERT_EQ(layer.GetObjectCount(), 2) << "an unknown address removes nothing, a repeated one once";
  EXPECT_EQ(layer.objects.flags.GetCount(), 2);
  EXPECT_EQ(layer.GetObjectAt(0), a);
  EXPECT_EQ(layer.GetObjectAt(1), c);
  EXPECT_EQ(Selected().size(), 1u) << "the selection is resynchronised";

  Select({0, 1});
  layer.DeleteSelectedObjects();
  EXPECT_EQ(layer.GetObjectCount(), 0);
  EXPECT_EQ(layer.objects.flags.GetCount(), 0);
}

// Select replaces the whole selection and then makes it agree with the current object, so a layer
// with objects does not end up without a selected one.
TEST_F(LayerObjectListTest, SelectByIndexResynchronises) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(Append(kVectorKindPolygon), nullptr);
  layer.objects.objects.SetCurrent(1);
  Select({});
  EXPECT_EQ(Selected(), std::vector<int>{1}) << "an empty list leaves the current object";
  Select({7, -1});
  EXPECT_EQ(Selected(), std::vector<int>{1}) << "indices outside select nothing";
  // Object 1 is current but not in the new selection, so the current index has to move to 0, the
  // first one selected.
  Select({0, 2});
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  EXPECT_EQ(layer.objects.objects.GetCurrentIndex(), 0)
      << "the unselected current object gives way to the first one selected, which then stays";

  // A layer that is not a vector layer ignores the call.
  CMangaLayer raster;
  raster.SelectObjectsByIndex(std::vector<int>{0});
  EXPECT_EQ(raster.GetObjectCount(), 0);
}

TEST_F(LayerObjectListTest, SelectedKindAndPointEditing) {
  // A marker value that shows whether GetSelectedKind wrote to its output.
  std::int8_t kind = 99;
  ASSERT_NE(Append(kVectorKindText), nullptr);
  ASSERT_NE(Append(kVectorKindLine), nullptr);
  ASSERT_NE(Append(kVectorKindLine), nullptr);
  // The flags are cleared directly, because Select with an empty list would leave the current
  // object selected.
  layer.objects.ClearSelection();
  EXPECT_TRUE(layer.GetSelectedKind(kind));
  EXPECT_EQ(kind, 99) << "nothing selected: untouched";

  Select({1, 2});
  EXPECT_TRUE(layer.GetSelectedKind(kind));
  EXPECT_EQ(kind, kVectorKindLine);
  // A text and a line are mixed kinds, so the answer is false. The output is written all the same,
  // with the kind of object 0.
  Select({0, 1});
  EXPECT_FALSE(layer.GetSelectedKind(kind));
  EXPECT_EQ(kind, kVectorKindText) << "the first selected object's kind";

  Select({0});
  EXPECT_FALSE(layer.CanEditPoints()) << "a text object has no points";
  // One object with points is enough, even when another selected one has none.
  Select({0, 1});
  EXPECT_TRUE(layer.CanEditPoints());
  layer.prop.locked = true;
  EXPECT_FALSE(layer.CanEditPoints());

  CMangaLayer raster;
  EXPECT_FALSE(raster.GetSelectedKind(kind));
  EXPECT_FALSE(raster.CanEditPoints());
}

TEST_F(LayerObjectListTest, CentreOfTheSelectedPointObjects) {
  // The outputs start away from 0, so the checks show that the call sets them when there is
  // nothing to average.
  double x = 5.0;
  double y = 5.0;
  EXPECT_EQ(layer.GetSelectedCentre(x, y), 0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  ASSERT_NE(Append(kVectorKindPolygon, 10.0, 20.0), nullptr);
  ASSERT_NE(Append(kVectorKindBrushStroke, 30.0, 40.0), nullptr);
  ASSERT_NE(Append(kVectorKindImage, 1000.0, 1000.0), nullptr);
  Select({2});
  EXPECT_EQ(layer.GetSelectedCentre(x, y), 0) << "only objects without points";
  EXPECT_EQ(x, 0.0);
  Select({0, 1, 2});
  // The image at 1000 is left out because it has no points. The other two average to (10 + 30) / 2
  // = 20 and (20 + 40) / 2 = 30, and the result 2 is the number of objects that counted.
  EXPECT_EQ(layer.GetSelectedCentre(x, y), 2);
  EXPECT_DOUBLE_EQ(x, 20.0);
  EXPECT_DOUBLE_EQ(y, 30.0);
}

TEST_F(LayerObjectListTest, RotateReportsExactlyTheObjectsTurned) {
  CTurnableVector* hidden = Append(kVectorKindPolygon);
  CTurnableVector* unselected = Append(kVectorKindPolygon);
  CTurnableVector* image = Append(kVectorKindImage);
  ASSERT_NE(image, nullptr);
  hidden->visible = false;
  // A start other than 0 shows that the turn is added to the angle and does not replace it: 0.25 +
  // 0.5 = 0.75.
  hidden->angle = 0.25;
  Select({0, 2});
  // The result lists the turned objects in list order. Object 1 is not selected and must be
  // neither listed nor changed.
  const std::vector<CMangaVectorBase*> turned = layer.RotateSelected(0.5, 1.0, 2.0);
  EXPECT_EQ(turned, (std::vector<CMangaVectorBase*>{hidden, image})) << "hidden selected objects included";
  EXPECT_DOUBLE_EQ(hidden->angle, 0.75);
  EXPECT_DOUBLE_EQ(image->angle, 0.5) << "an object without points gets the angle only";
  EXPECT_DOUBLE_EQ(image->turned, 0.5);
  EXPECT_EQ(unselected->angle, 0.0);
  EXPECT_EQ(unselected->turned, 0.0);

  CMangaLayer raster;
  EXPECT_TRUE(raster.RotateSelected(1.0, 0, 0).empty());
}

TEST_F(LayerObjectListTest, ScaleAllOrSelected) {
  CTurnableVector* a = Append(kVectorKindPolygon);
  CTurnableVector* b = Append(kVectorKindPolygon);
  ASSERT_NE(b, nullptr);
  Select({1});
  // With both flags true only the selected object is scaled, and the keep flag reaches it as true.
  layer.ScaleObjects(2.0, 2.0, true, true);
  EXPECT_EQ(a->scaled, 1.0);
  EXPECT_EQ(b->scaled, 2.0);
  EXPECT_TRUE(b->keptPosition);
  // With both flags false the selection no longer matters. The factors multiply up, so a stands at
  // 1 * 3 = 3 and b at 2 * 3 = 6.
  layer.ScaleObjects(3.0, 3.0, false, false);
  EXPECT_EQ(a->scaled, 3.0);
  EXPECT_EQ(b->scaled, 6.0);
  EXPECT_FALSE(b->keptPosition);
}

}  // namespace
}  // namespace tesk
