// The vector layers' display caches: which layers are rebuilt, the cache's
// size and canvas position in both view modes, the render record each object
// is drawn with, and the projected lines of 3D scenes taken back to the canvas.
#include "view/CMangaView.h"

#include "engine/CMangaLayer.h"
#include "tests/engine/FakeVector.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tesk {
namespace {

using testing_view::TView;

// Records every render record it is drawn with (and its tag into a shared
// log), paints its canvas rectangle, keeps a handle list, and as a 3D scene
// records drawnScene, in scene-image pixels, whenever it is drawn.
class CCacheVector : public testing::CFakeVector {
public:
  // log may be null: Draw appends the tag only when it was given a list. The pointer is not owned
  // and must outlive every draw.
  CCacheVector(std::uint8_t k, bool v, int t, std::vector<int>* log) : CFakeVector(k, v, t), log_(log) {}

  void Draw(CImage32& target, const TMangaRenderInfo& info) override {
    // The record is copied on each draw, since the view may hand over one that lives only for the
    // pass. The number of entries therefore equals the number of draws, which several tests count.
    infos.push_back(info);
    if (log_) log_->push_back(tag);
    CFakeVector::Draw(target, info);
    // Each draw outside compositing overwrites the lists with the raw recording, just as a newly
    // drawn scene would. Without this a second pass would convert coordinates that the view had
    // already converted. Objects of other kinds keep whatever projection the test gave them.
    if (scene && kind == kVectorKindScene3D && info.compositing == 0) *scene = drawnScene;
  }
  void ClearHandlePoints() override { handlePoints.clear(); }
  // Null until a test fills scene. Draw records only into a scene that is already set, so a test
  // must assign at least an empty TSceneProjection first.
  TSceneProjection* GetSceneProjection() override { return scene ? &*scene : nullptr; }

  const TMangaRenderInfo& Last() const {
    EXPECT_FALSE(infos.empty()) << "object " << tag << " was not drawn";
    // Calling back() on an empty vector is undefined, so an object that was not drawn yields the
    // default record. The failure is already reported by then and the test can run on.
    return infos.empty() ? empty_ : infos.back();
  }

  std::vector<TMangaRenderInfo> infos;
  // Starts with one entry, so that an emptied list can be told from one that was never filled.
  std::vector<CVector2<double>> handlePoints{{1.0, 2.0}};
  std::optional<TSceneProjection> scene;  // set for a 3D scene
  TSceneProjection drawnScene;

private:
  std::vector<int>* log_;
  TMangaRenderInfo empty_;
};

// A document with a 32-bit layer 0, in the chosen mode, with a window of
// 640 x 480 (zoom 1, origin 0); vector layers are added above.
struct TVectorDoc : TView {
  TVectorDoc(int w, int h, bool centred) : TView(w, h, centred) { view.SetClientSize(640, 480); }

  CMangaLayer& AddVectorLayer() {
    int index = 0;
    CMangaLayer* layer = engine.AddLayerVector(index);
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  // Appended objects become current and the only selected one.
  CCacheVector& AddObject(CMangaLayer& layer, std::int8_t kind = 2, bool visible = true, int tag = 0) {
    // The reference is taken before the pointer is moved away. From then on the layer owns the
    // object, and the reference holds for as long as the layer keeps it.
    auto object = std::make_unique<CCacheVector>(kind, visible, tag, &log);
    CCacheVector& added = *object;
    int index = 0;
    EXPECT_NE(layer.AppendObject(std::move(object), index), nullptr);
    return added;
  }
  int IndexOf(const CMangaLayer& layer) const {
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      if (engine.GetLayer(i) == &layer) return i;
    }
    return -1;
  }
  // The cast is unchecked, so it may be used only on layers whose objects all came from AddObject.
  static CCacheVector& Object(CMangaLayer& layer, int i) { return static_cast<CCacheVector&>(*layer.GetObjectAt(i)); }
  // Clears the shared log as well as the objects' own records, so that later checks see just the
  // draws made after this call. Handle lists and scenes stay as they are.
  void Forget(CMangaLayer& layer) {
    log.clear();
    for (int i = 0; i < layer.GetObjectCount(); ++i) Object(layer, i).infos.clear();
  }

  // The objects keep a pointer to this member, so a copied document's objects would still write to
  // the original's log.
  std::vector<int> log;
};

// The object tags equal the indices of their layers, so the log reads directly as the list of
// rebuilt layers in drawing order.
TEST(VectorCache, WhichLayersAreRebuilt) {
  TVectorDoc d(400, 300, false);
  CMangaLayer& a = d.AddVectorLayer();  // index 1
  d.AddObject(a, 2, true, 1);
  int index = 0;
  ASSERT_NE(d.engine.AddLayer8(index), nullptr);  // index 2
  CMangaLayer& b = d.AddVectorLayer();            // index 3
  d.AddObject(b, 2, true, 3);
  ASSERT_EQ(d.IndexOf(a), 1);
  ASSERT_EQ(d.IndexOf(b), 3);
  CMangaLayer& raster = *d.engine.GetLayer(0);
  // The size and the colour both serve as marks: a rebuild that resized the cache, or one that
  // merely cleared it, would show in one of the two checks.
  ASSERT_TRUE(raster.viewCache.Resize(2, 2));
  ASSERT_TRUE(raster.viewCache.Fill(0xFF00FF00u));

  d.log.clear();
  d.view.RefreshVectorCaches(false, -1);
  EXPECT_EQ(d.log, (std::vector<int>{1, 3})) << "-1 rebuilds every vector layer, bottom first";
  EXPECT_EQ(raster.viewCache.GetWidth(), 2) << "a raster layer's cache is not touched";
  EXPECT_TRUE(raster.viewCache.IsAll(0xFF00FF00u));

  d.log.clear();
  d.view.RefreshVectorCaches(false, 3);
  EXPECT_EQ(d.log, (std::vector<int>{3})) << "one index rebuilds that layer only";

  d.log.clear();
  d.view.RefreshVectorCaches(false, 0);
  d.view.RefreshVectorCaches(false, 2);
  // Here -1 is just an index outside the list. It means every vector layer only when it is passed
  // to RefreshVectorCaches.
  d.view.DrawVectorLayerCache(0, false);
  d.view.DrawVectorLayerCache(99, false);
  d.view.DrawVectorLayerCache(-1, false);
  EXPECT_TRUE(d.log.empty()) << "raster or missing layers draw nothing";
  EXPECT_TRUE(raster.viewCache.IsAll(0xFF00FF00u));
}

TEST(VectorCache, EmptyLayerGetsAClearedCacheOfTheViewsSize) {
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TVectorDoc d(2000, 3000, centred);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.view.GetInfo().zoom = 1.5;
    CMangaLayer& layer = d.AddVectorLayer();
    // A stale white 3 x 3 picture. With no object to paint over it, the old pixels vanish only if
    // the rebuild itself resizes and clears the cache.
    ASSERT_TRUE(layer.viewCache.Resize(3, 3));
    ASSERT_TRUE(layer.viewCache.Fill(0xFFFFFFFFu));
    d.view.Invalidate(1, 0, -1);
    // In the centred mode zoom 1.5 uses a buffer at scale 2, so 800 x 600 buffer pixels cover 400
    // x 300 canvas pixels, and the cache takes 2 more each way: 402 x 302. The un-centred cache
    // follows visibleCanvasImage instead.
    const int w = centred ? 402 : d.view.visibleCanvasImage->GetWidth();
    const int h = centred ? 302 : d.view.visibleCanvasImage->GetHeight();
    // Makes sure the expected width differs from the stale 3, or the size check below could pass
    // without a rebuild.
    ASSERT_GT(w, 3);
    EXPECT_EQ(layer.viewCache.GetWidth(), w);
    EXPECT_EQ(layer.viewCache.GetHeight(), h);
    EXPECT_TRUE(layer.viewCache.IsAll(0));
  }
}

TEST(VectorCache, HandleListsAreEmptiedAndHiddenLayersKeepTheirCache) {
  TVectorDoc d(400, 300, false);
  CMangaLayer& layer = d.AddVectorLayer();
  CCacheVector& shown = d.AddObject(layer, 2, true);
  CCacheVector& hidden = d.AddObject(layer, 2, false);
  const int index = d.IndexOf(layer);

  // A visible layer: every handle list is emptied, only visible objects are drawn.
  d.view.DrawVectorLayerCache(index, false);
  EXPECT_TRUE(shown.handlePoints.empty());
  EXPECT_TRUE(hidden.handlePoints.empty());
  EXPECT_EQ(shown.infos.size(), 1u);
  EXPECT_TRUE(hidden.infos.empty()) << "a hidden object is not drawn";

  // A hidden layer: the lists are emptied all the same, the cache is left alone.
  shown.handlePoints.assign(3, {5.0, 5.0});
  hidden.handlePoints.assign(2, {6.0, 6.0});
  d.Forget(layer);
  layer.prop.visible = false;
  // An odd size and colour that no rebuild would produce, so that an untouched cache can be
  // recognised.
  ASSERT_TRUE(layer.viewCache.Resize(5, 5));
  ASSERT_TRUE(layer.viewCache.Fill(0xFF123456u));
  d.view.RefreshVectorCaches(false, -1);
  EXPECT_TRUE(shown.handlePoints.empty());
  EXPECT_TRUE(hidden.handlePoints.empty());
  EXPECT_TRUE(shown.infos.empty()) << "nothing is drawn on a hidden layer";
  EXPECT_EQ(layer.viewCache.GetWidth(), 5);
  EXPECT_EQ(layer.viewCache.GetHeight(), 5);
  EXPECT_TRUE(layer.viewCache.IsAll(0xFF123456u));
}

TEST(VectorCache, UncentredRecordOffsetAndMarginRender) {
  struct TCase {
    const char* fault;
    bool scrolling;
    bool scrollMargin;
    double originX, originY;
    double offsetX, offsetY;
    std::uint8_t aa;
  };
  // The cache starts at the first visible canvas column, so an origin of -300.6 gives the offset
  // -300, while a positive 40 gives 0. In the margin render the 256 extra pixels on the left turn
  // -300 into -44, and on the y axis 40 + 256 is still positive and gives 0.
  const TCase cases[] = {
      {"origin truncated, only its negative part kept", false, true, -300.6, 40.0, -300, 0, 1},
      {"a margin render shifts the origin by 256 and draws without anti-aliasing", true, true, -300.6, 40.0, -44, 0,
       2},
      {"scrolling without the margin flag is a plain render", true, false, -300.6, 40.0, -300, 0, 1},
      {"a canvas inside the window starts the cache at canvas 0", false, true, 20.0, 30.0, 0, 0, 1},
      {"both sides cut off", false, true, -10.0, -20.9, -10, -20, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    TVectorDoc d(1000, 800, false);
    d.system.view.scrollMargin = c.scrollMargin;
    CMangaLayer& layer = d.AddVectorLayer();
    // Anti-aliasing is switched on in the layer, so that the 2 expected from a margin render can
    // only come from the view overriding it.
    layer.prop.aa = 1;
    CCacheVector& object = d.AddObject(layer);
    d.view.GetInfo().SetOrigin(c.originX, c.originY);
    // The second argument is the scrolling flag. A margin render needs both this and scrollMargin,
    // as the third case shows.
    d.view.Invalidate(1, c.scrolling ? 1 : 0, -1);
    const TMangaRenderInfo& info = object.Last();
    EXPECT_EQ(info.originX, c.offsetX);
    EXPECT_EQ(info.originY, c.offsetY);
    EXPECT_EQ(info.scaleX, 1.0);
    EXPECT_EQ(info.scaleY, 1.0);
    EXPECT_EQ(info.aaMode, c.aa);
    EXPECT_EQ(layer.viewCache.GetWidth(), d.view.visibleCanvasImage->GetWidth());
    EXPECT_EQ(layer.viewCache.GetHeight(), d.view.visibleCanvasImage->GetHeight());
  }
}

TEST(VectorCache, UncentredCacheHoldsTheObjectsAtTheZoom) {
  TVectorDoc d(1000, 800, false);
  CMangaLayer& layer = d.AddVectorLayer();
  CCacheVector& object = d.AddObject(layer);
  object.paint = 0xFF0000FFu;
  // At zoom 2 the 5 x 5 canvas rectangle fills 10 x 10 cache pixels, columns 20 to 29 and rows 30
  // to 39. The probes below take its first and last pixel and one just outside at either end.
  object.paintRect = NRECT(110, 15, 5, 5);
  d.view.GetInfo().zoom = 2.0;
  d.view.GetInfo().SetOrigin(-200.0, 10.0);
  d.view.Invalidate(1, 0, -1);
  const TMangaRenderInfo& info = object.Last();
  EXPECT_EQ(info.scaleX, 2.0);
  EXPECT_EQ(info.scaleY, 2.0);
  EXPECT_EQ(info.originX, -200.0);
  EXPECT_EQ(info.originY, 0.0);
  // Canvas (110, 15) shows at window (20, 40); the cache starts at window (0, 10).
  EXPECT_EQ(layer.viewCache.GetPixel(19, 30), 0u);
  EXPECT_EQ(layer.viewCache.GetPixel(20, 30), 0xFF0000FFu);
  EXPECT_EQ(layer.viewCache.GetPixel(29, 39), 0xFF0000FFu);
  EXPECT_EQ(layer.viewCache.GetPixel(30, 40), 0u);
}

TEST(VectorCache, CentredCacheCoversTheVisibleCanvasAtTheLevelScale) {
  struct TCase {
    const char* fault;
    int canvasW, canvasH;
    double zoom, originX, originY;
    NRECT rect;  // covered canvas rectangle
    int cacheW, cacheH;
    double scale;
  };
  // For zoom 1.5 the buffer covers 400 x 300 canvas pixels around the centre (1000, 1500), so left
  // is 1000 - 200 = 800 and top 1500 - 150 = 1350. An origin of 300 moves left by 300 / 1.5 = 200
  // to 600. An origin of 1800 gives left -400 and right -400 + 402 = 2, and clamping left to 0
  // leaves a width of 2.
  const TCase cases[] = {
      {"zoom 1.5 draws at scale 1 over the buffer's canvas at scale 2", 2000, 3000, 1.5, 0, 0,
       NRECT(800, 1350, 402, 302), 402, 302, 1.0},
      {"zoom 3 takes the buffer scale 4", 2000, 3000, 3.0, 0, 0, NRECT(900, 1425, 202, 152), 202, 152, 1.0},
      {"the origin moves the rectangle by origin / zoom", 2000, 3000, 1.5, 300, -150, NRECT(600, 1450, 402, 302),
       402, 302, 1.0},
      {"right comes from the unclamped left, then left is clamped", 2000, 3000, 1.5, 1800, 0,
       NRECT(0, 1350, 2, 302), 2, 302, 1.0},
      {"zoom 0.3: level scale 0.5, even edges, half the size", 2003, 3003, 0.3, 0, 0, NRECT(200, 900, 1604, 1204),
       802, 602, 0.5},
      {"zoom 0.25: edges on multiples of 4, clipped to the canvas first", 2003, 3003, 0.25, 0, 0,
       NRECT(0, 300, 2004, 2404), 501, 601, 0.25},
      {"zoom 0.5 draws exactly at the zoom", 2000, 3000, 0.5, 0, 0, NRECT(200, 900, 1602, 1202), 801, 601, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    // The odd canvas sizes exercise the rounding. At level scale 0.5 the x edges 201 and 1803
    // widen to the even 200 and 1804, which is 1604 canvas pixels or 802 in the cache. At 0.25
    // right is first clipped to 2003 and then rounded up to 2004, one past the canvas, giving 501.
    TVectorDoc d(c.canvasW, c.canvasH, true);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.view.GetInfo().zoom = c.zoom;
    d.view.GetInfo().SetOrigin(c.originX, c.originY);
    CMangaLayer& layer = d.AddVectorLayer();
    CCacheVector& object = d.AddObject(layer);
    d.view.RefreshVectorCaches(false, -1);
    EXPECT_EQ(d.view.vectorCacheLeft, c.rect.x);
    EXPECT_EQ(d.view.vectorCacheTop, c.rect.y);
    EXPECT_EQ(layer.viewCache.GetWidth(), c.cacheW);
    EXPECT_EQ(layer.viewCache.GetHeight(), c.cacheH);
    const TMangaRenderInfo& info = object.Last();
    EXPECT_EQ(info.scaleX, c.scale);
    EXPECT_EQ(info.scaleY, c.scale);
    // The record moves the rectangle's corner to cache pixel (0, 0): left 200 at scale 0.5 gives
    // the origin -100. The scales are powers of two, so the products are exact and can be compared
    // without a tolerance.
    EXPECT_EQ(info.originX, -c.rect.x * c.scale);
    EXPECT_EQ(info.originY, -c.rect.y * c.scale);
  }
}

TEST(VectorCache, CentredCachePixelsAndScrolling) {
  TVectorDoc d(2000, 3000, true);
  d.system.view.scrollMargin = false;  // the centred mode does not ask
  ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
  d.view.GetInfo().zoom = 1.5;
  CMangaLayer& layer = d.AddVectorLayer();
  layer.prop.aa = 1;
  CCacheVector& corner = d.AddObject(layer);
  corner.paint = 0xFFFF0000u;
  corner.paintRect = NRECT(800, 1350, 1, 1);
  CCacheVector& opposite = d.AddObject(layer);
  opposite.paint = 0xFF00FF00u;
  // Canvas (1201, 1651) less the cache's corner (800, 1350) is (401, 301), the last pixel of a 402
  // x 302 cache. Together the two objects pin both ends of the covered rectangle.
  opposite.paintRect = NRECT(1201, 1651, 1, 1);
  d.view.RefreshVectorCaches(false, -1);
  EXPECT_EQ(layer.viewCache.GetPixel(0, 0), 0xFFFF0000u) << "the cache starts at vectorCacheLeft, vectorCacheTop";
  EXPECT_EQ(layer.viewCache.GetPixel(401, 301), 0xFF00FF00u);
  EXPECT_EQ(corner.Last().aaMode, 1);

  d.view.RefreshVectorCaches(true, -1);
  EXPECT_EQ(corner.Last().aaMode, 2) << "scrolling draws without anti-aliasing";
  EXPECT_EQ(corner.Last().originX, -800.0) << "and without a margin shift";
  EXPECT_EQ(corner.Last().originY, -1350.0);
}

TEST(VectorCache, CentredViewScrolledOffTheCanvasDrawsNothing) {
  // At zoom 1.5 an origin of 2000 puts left at 800 - 1333 = -533 and right at about -131, wholly
  // before the canvas, and -2000 puts left at 2133, past its width of 2000. The values of 1e300 do
  // not fit an int, so they must be limited before they are converted.
  for (const double originX : {2000.0, -2000.0, 1e300, -1e300}) {
    SCOPED_TRACE(originX);
    TVectorDoc d(2000, 3000, true);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.view.GetInfo().zoom = 1.5;
    d.view.GetInfo().SetOrigin(originX, 0.0);
    CMangaLayer& layer = d.AddVectorLayer();
    CCacheVector& object = d.AddObject(layer);
    object.paint = 0xFFFF0000u;
    // The object covers the whole canvas, so it can go undrawn only because no canvas is in view,
    // not because it lies elsewhere.
    object.paintRect = NRECT(0, 0, 2000, 3000);
    ASSERT_TRUE(layer.viewCache.Resize(5, 5));
    ASSERT_TRUE(layer.viewCache.Fill(0xFFFFFFFFu));
    d.view.RefreshVectorCaches(false, -1);
    EXPECT_TRUE(object.infos.empty()) << "no canvas is covered";
    EXPECT_EQ(layer.viewCache.GetWidth(), 1);
    EXPECT_TRUE(layer.viewCache.IsAll(0)) << "the old picture is not shown again";
  }
}

TEST(VectorCache, FrameMarginsAndTheDraggedObject) {
  struct TCase {
    const char* fault;
    bool centred;
    int unit;
    double zoom;
    int marginX, marginY;
  };
  // At 600 dpi 2 mm are 47.2 pixels and 6 mm are 141.7, so truncating and adding one gives 48 and
  // 142. Zoom 2 is applied before the truncation: 94.5 becomes 95, not twice 48. Unit 1 gets no
  // extra pixel, so 2 and 6 become exactly 4 and 12.
  const TCase cases[] = {
      {"millimetres at zoom 1: truncated pixels plus one", false, 0, 1.0, 48, 142},
      {"millimetres scale with the zoom", false, 0, 2.0, 95, 284},
      {"unit 1 is pixels times the zoom", false, 1, 2.0, 4, 12},
      {"the centred mode scales by the level scale, never above 1", true, 0, 2.0, 48, 142},
      {"the centred level scale 0.5", true, 0, 0.5, 24, 71},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    TVectorDoc d(1000, 800, c.centred);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.system.view.frameMarginX = 2;
    d.system.view.frameMarginY = 6;
    d.system.view.frameMarginUnit = c.unit;
    d.engine.SetDpi(600);
    d.view.GetInfo().zoom = c.zoom;
    CMangaLayer& layer = d.AddVectorLayer();
    CCacheVector& first = d.AddObject(layer);
    CCacheVector& dragged = d.AddObject(layer);
    CCacheVector& last = d.AddObject(layer);
    // The last object added is the current one, so the middle one is selected here. A neighbour on
    // either side then shows that the edit fields go to the current object alone.
    layer.objects.Select(1);
    d.view.objectDragActive = true;
    d.view.dragPointIndex = 7;
    d.view.Invalidate(1, 0, -1);
    for (CCacheVector* object : {&first, &dragged, &last}) {
      EXPECT_EQ(object->Last().frameGapX, c.marginX);
      EXPECT_EQ(object->Last().frameGapY, c.marginY);
    }
    EXPECT_EQ(dragged.Last().editFrame, 1);
    EXPECT_EQ(dragged.Last().editIndex, 7);
    EXPECT_EQ(first.Last().editFrame, 0);
    EXPECT_EQ(first.Last().editIndex, -1);
    EXPECT_EQ(last.Last().editFrame, 0);
  }
}

TEST(VectorCache, NoDragStateWithoutADragOrOffTheCurrentLayer) {
  TVectorDoc d(1000, 800, false);
  d.system.view.frameMarginX = 2;
  d.system.view.frameMarginY = 6;
  CMangaLayer& layer = d.AddVectorLayer();
  CCacheVector& object = d.AddObject(layer);
  // A point index left over without a running drag. It must not reach the record, where -1 stands
  // for no edited point.
  d.view.dragPointIndex = 3;
  d.view.Invalidate(1, 0, -1);
  EXPECT_EQ(object.Last().frameGapX, 0) << "no drag: no margins";
  EXPECT_EQ(object.Last().frameGapY, 0);
  EXPECT_EQ(object.Last().editFrame, 0);
  EXPECT_EQ(object.Last().editIndex, -1);
  EXPECT_EQ(object.Last().collectHandles, 1) << "the view's object-frame flag";
  EXPECT_EQ(object.Last().compositing, 0) << "scenes record their placement";

  // The current object of a layer that is not the current one is not the dragged one.
  d.view.objectDragActive = true;
  d.view.objectFrame = false;
  // A newly added vector layer is the current one, so the raster layer is made current to leave
  // this object selected on a layer that is not being edited.
  d.engine.SetActiveLayer(0);
  d.view.Invalidate(1, 0, -1);
  EXPECT_EQ(object.Last().editFrame, 0);
  EXPECT_EQ(object.Last().editIndex, -1);
  EXPECT_GT(object.Last().frameGapX, 0) << "margins go to every object while a point is dragged";
  EXPECT_EQ(object.Last().collectHandles, 0);
}

TEST(VectorCache, LayerMoveShiftsTheObjectsThatMove) {
  struct TCase {
    const char* fault;
    int layerGroup;
    int currentGroup;
    bool layerIsCurrent;
    bool unselectedMoves;
  };
  // A group of -1 means none, so two layers that both have -1 do not count as grouped. The first
  // case would otherwise move the unselected object too.
  const TCase cases[] = {
      {"no groups: only the selected object moves", -1, -1, false, false},
      {"the current layer's group moves all its objects", 5, 5, false, true},
      {"another group does not", 5, 6, false, false},
      {"the current layer in a group moves all", 4, 4, true, true},
      {"the current layer outside a group moves the selection only", -1, -1, true, false},
  };
  for (const bool centred : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.fault << (centred ? ", centred" : ", un-centred"));
      TVectorDoc d(1000, 800, centred);
      ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
      CMangaLayer& layer = d.AddVectorLayer();
      CCacheVector& unselected = d.AddObject(layer);
      CCacheVector& selected = d.AddObject(layer);
      // AddObject leaves the last object as the only selected one, and the expectations below rest
      // on that.
      ASSERT_TRUE(layer.IsObjectSelected(1));
      ASSERT_FALSE(layer.IsObjectSelected(0));
      // The offsets are truncated towards zero: 10.4 becomes 10 and -3.5 becomes -3, where
      // rounding down would give -4. Both view modes must agree on this.
      layer.SetMoveOffset(10.4, -3.5);
      layer.group = c.layerGroup;
      if (!c.layerIsCurrent) {
        d.engine.SetActiveLayer(0);
        d.engine.GetLayer(0)->group = c.currentGroup;
      }
      d.view.RefreshVectorCaches(false, -1);
      EXPECT_EQ(selected.Last().offsetX, 10.0);
      EXPECT_EQ(selected.Last().offsetY, -3.0);
      EXPECT_EQ(unselected.Last().offsetX, c.unselectedMoves ? 10.0 : 0.0);
      EXPECT_EQ(unselected.Last().offsetY, c.unselectedMoves ? -3.0 : 0.0);
    }
  }
}

// A scene drawn at cache position (5, 7) with one edge and one vertex in
// scene-image pixels, anchored at (100, 200) and cut by (4, 6).
TSceneProjection DrawnScene() {
  TSceneProjection scene;
  scene.placedRect = NRECT(5, 7, 50, 40);
  scene.anchor = {100.0, 200.0};
  scene.clipShift = {4.0, 6.0};
  scene.edges.push_back({{1.0, 2.0}, {3.0, 4.0}});
  scene.vertices.push_back({10.0, 20.0});
  return scene;
}

void ExpectLists(const TSceneProjection& scene, CVector2<double> a, CVector2<double> b, CVector2<double> v) {
  // A failed ASSERT leaves this helper only, not the calling test. It is still needed here,
  // because the lines below index into the lists.
  ASSERT_EQ(scene.edges.size(), 1u);
  ASSERT_EQ(scene.vertices.size(), 1u);
  EXPECT_NEAR(scene.edges[0].start.x, a.x, 1e-9);
  EXPECT_NEAR(scene.edges[0].start.y, a.y, 1e-9);
  EXPECT_NEAR(scene.edges[0].end.x, b.x, 1e-9);
  EXPECT_NEAR(scene.edges[0].end.y, b.y, 1e-9);
  EXPECT_NEAR(scene.vertices[0].x, v.x, 1e-9);
  EXPECT_NEAR(scene.vertices[0].y, v.y, 1e-9);
}

TEST(VectorCache, SceneListsBecomeCanvasCoordinates) {
  struct TCase {
    const char* fault;
    bool centred;
    double zoom, originX, originY;
    bool scrolling;
    CVector2<double> start, end, vertex;
  };
  // For the vertex (10, 20), un-centred at zoom 2, x is (10 + 5 + 101) / 2 = 58 and y is (20 + 7)
  // / 2 = 13.5, with the placed position added. The centred mode ignores that position: at scale
  // 0.5, x is (10 - 4) / 0.5 + 100 = 112 and y is (20 - 6) / 0.5 + 200 = 228.
  const TCase cases[] = {
      // Cache x = canvas x * 2 - 101 (origin truncated); y = canvas y * 2, no cut above.
      {"un-centred: cache position plus the cut-off origin, over the zoom", false, 2.0, -101.5, 30.0, false,
       {53.5, 4.5}, {54.5, 5.5}, {58.0, 13.5}},
      // The margin render drew at cache x = canvas x - 44; taken back with the same shift.
      {"un-centred margin render: the shifted origin that placed the scene", false, 1.0, -300.6, 40.0, true,
       {50.0, 9.0}, {52.0, 11.0}, {59.0, 27.0}},
      {"centred: less the clip shift, over the level scale, plus the anchor", true, 0.5, 0.0, 0.0, false,
       {94.0, 192.0}, {98.0, 196.0}, {112.0, 228.0}},
      {"centred above zoom 1: the level scale is 1", true, 3.0, 0.0, 0.0, false, {97.0, 196.0}, {99.0, 198.0},
       {106.0, 214.0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    TVectorDoc d(1000, 800, c.centred);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.view.GetInfo().zoom = c.zoom;
    d.view.GetInfo().SetOrigin(c.originX, c.originY);
    CMangaLayer& layer = d.AddVectorLayer();
    CCacheVector& scene = d.AddObject(layer, kVectorKindScene3D);
    scene.drawnScene = DrawnScene();
    scene.scene = TSceneProjection();
    CCacheVector& plain = d.AddObject(layer, 2);
    plain.scene = DrawnScene();  // not a scene: its lists are not the view's to convert
    // Twice: every pass converts the fresh recording, never the last result.
    for (int pass = 0; pass < 2; ++pass) {
      d.view.Invalidate(1, c.scrolling ? 1 : 0, -1);
      // Just one draw per pass, so the lists checked next were recorded and converted in this same
      // pass.
      ASSERT_EQ(scene.infos.size(), static_cast<std::size_t>(pass + 1));
      ExpectLists(*scene.scene, c.start, c.end, c.vertex);
    }
    ExpectLists(*plain.scene, {1.0, 2.0}, {3.0, 4.0}, {10.0, 20.0});
  }
}

TEST(VectorCache, HiddenScenesKeepTheirCanvasLists) {
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TVectorDoc d(1000, 800, centred);
    ASSERT_TRUE(d.view.canvasBuffer->Resize(800, 600));
    d.view.GetInfo().zoom = 2.0;
    d.view.GetInfo().SetOrigin(-101.5, -30.0);
    CMangaLayer& layer = d.AddVectorLayer();
    CCacheVector& hidden = d.AddObject(layer, kVectorKindScene3D, false);
    hidden.drawnScene = DrawnScene();
    // Converted by the pass that last drew it: canvas coordinates already.
    hidden.scene = DrawnScene();
    CCacheVector& shown = d.AddObject(layer, kVectorKindScene3D, true);
    shown.drawnScene = DrawnScene();
    shown.scene = TSceneProjection();
    // Several passes, because a repeated conversion would add up from one pass to the next.
    for (int pass = 0; pass < 3; ++pass) d.view.Invalidate(1, 0, -1);
    EXPECT_TRUE(hidden.infos.empty());
    ExpectLists(*hidden.scene, {1.0, 2.0}, {3.0, 4.0}, {10.0, 20.0});
    EXPECT_EQ(shown.infos.size(), 3u);
    EXPECT_NE(shown.scene->vertices.at(0).x, 10.0) << "the drawn scene is converted";
  }
}

}  // namespace
}  // namespace tesk
