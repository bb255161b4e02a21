// The object-fill window hosted with plain hooks: when it shows itself,
// deleting entries, its settings, and editing a gradation in the dialog.
#include "panels/TFormObjectFill.h"

#include "core/CConfigFile.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "engine/UndoExecute.h"
#include "fill/CFiller.h"
#include "platform/testing/CRecordingUiServices.h"
#include "vector/CMangaVector.h"
#include "tests/panels/PanelTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tesk {
namespace {

// Hosts the fill window over a real engine and undo list, with small doubles for the system and
// the view. The window reaches its surroundings through hooks that read the fixture's flags when
// called, so a test can close the document or hide the object window afterwards. A test then calls
// the handlers that the timer, the menu or the mouse would raise and reads the entries, the undo
// step and the collected refresh flags. The gradation dialog is replaced by a callback in
// runDialog, and the last test uses that dialog alone.
class CFillWinSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

class CFillWinView final : public CMangaViewBase {
public:
  explicit CFillWinView(CMangaEngine* e) : engine(e) {}
  CMangaEngine* GetEngine() const override { return engine; }
  void Invalidate(int, int, int) override { ++invalidations; }
  void Draw(platform::TWindowHandle, int, int, int) override {}
  void DrawRect(platform::TWindowHandle, int, int, int, int) override {}
  void CenterCanvas() override {}
  CMangaEngine* engine;
  int invalidations = 0;
};

// A vector layer with one rectangle carrying `entries` gradations (entry i
// starts in colour 0xFF0000i0), and the window over it.
struct TFillWindowFixture {
  // The hooks capture this, so the fixture must stay where it was built and must not be copied or
  // moved.
  explicit TFillWindowFixture(int entries, const CConfigFile& config = CConfigFile()) {
    object = testing_panels::AddRectWithGradations(engine, entries);
    TObjectFillSeams hooks;
    hooks.activeView = [this]() -> CMangaViewBase* { return documentOpen ? &view : nullptr; };
    // View and undo list vanish together when documentOpen is false, so a handler has to cope with
    // a null from either hook.
    hooks.activeUndo = [this]() -> CMangaUndo* { return documentOpen ? &undo : nullptr; };
    hooks.objectWindowVisible = [this] { return objectWindowVisible; };
    hooks.objectWindowPlace = [](int& left, int& top, int& clientWidth) {
      left = 300;
      top = 400;
      clientWidth = 180;
    };
    // Flags are OR-ed together over several refreshes, so a test that expects no refresh has to
    // set refreshed back to 0 first.
    hooks.refresh = [this](int flags) { refreshed |= flags; };
    window = std::make_unique<TFormObjectFiller>(config, hooks);
  }
  CFiller& Fills() { return object->fills; }

  // The order of the members matters: the engine takes the system's address and the view takes the
  // engine's. The window comes last and is therefore destroyed first, while everything its hooks
  // point at still exists.
  platform::testing::CRecordingUiServices ui;
  CFillWinSystem system;
  CMangaEngine engine{nullptr, &system};
  CFillWinView view{&engine};
  CMangaUndo undo;
  CMangaVector* object = nullptr;
  bool documentOpen = true;
  bool objectWindowVisible = true;
  int refreshed = 0;
  std::unique_ptr<TFormObjectFiller> window;
};

TEST(TFormObjectFiller, ShowsForAFillableObjectWithEntriesWhileTheObjectWindowShows) {
  // The first row meets all the conditions and each later row breaks exactly one, so every
  // condition is shown to be needed by itself.
  struct TCase {
    const char* what;
    bool vectorLayer, object, fillable;
    int entries;
    bool objectWindow, shown;
  } cases[] = {
      {"all present", true, true, true, 2, true, true},
      {"raster layer", false, true, true, 2, true, false},
      {"no current object", true, false, true, 2, true, false},
      {"not fillable", true, true, false, 2, true, false},
      {"no entries", true, true, true, 0, true, false},
      {"object window hidden", true, true, true, 2, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFillWindowFixture f(c.entries);
    // The gradation entries stay in place; just the kind changes, so the row tests the kind and
    // not an empty fill list.
    if (!c.fillable) f.object->prop.kind = kVectorKindImage;
    if (!c.object) f.engine.GetCurrentLayer()->ClearObjects();
    if (!c.vectorLayer) {
      int index = 0;
      f.engine.AddLayer32(index);
      f.engine.SetActiveLayer(index);
    }
    f.objectWindowVisible = c.objectWindow;
    // The rule is asked directly first. The timer then has to reach the same answer from what the
    // hooks report.
    EXPECT_EQ(ShouldShowObjectFillWindow(&f.engine, c.objectWindow), c.shown);
    f.window->TimerVisibleTimer();
    EXPECT_EQ(f.window->GetVisible(), c.shown);
  }
  EXPECT_FALSE(ShouldShowObjectFillWindow(nullptr, true));
  TFillWindowFixture f(1);
  f.documentOpen = false;
  f.window->TimerVisibleTimer();
  EXPECT_FALSE(f.window->GetVisible());
}

TEST(TFormObjectFiller, DeletingEntries) {
  TFillWindowFixture f(3);
  // The last of three entries is current. After its removal index 2 no longer exists, so the
  // current index has to fall back to 1.
  f.Fills().entries.SetCurrent(2);
  f.window->FillItemClick();
  EXPECT_TRUE(f.window->FillDeleteItem.GetEnabled());
  f.window->FillDeleteItemClick();
  EXPECT_EQ(f.Fills().entries.GetCount(), 2);
  EXPECT_EQ(f.Fills().entries.GetCurrentIndex(), 1) << "the second becomes current";
  EXPECT_EQ(f.refreshed, 0x8113);
  EXPECT_TRUE(f.engine.modified);
  const TUndoData* step = f.undo.PeekUndo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->type, kUndoObjectFill);
  EXPECT_EQ(step->label, "Vector ()");
  ExecuteUndoRedo(kUndoMode, nullptr, f.engine, f.view, f.undo);
  ASSERT_EQ(f.Fills().entries.GetCount(), 3) << "undo brings the entry back";
  // Entry 2 was made with the start colour 0xFF000020, so this shows that the deleted gradation
  // itself returned, in its old place.
  EXPECT_EQ(f.Fills().entries.GetAt(2)->gradation.c0, 0xFF000020u);

  // With a single entry the delete empties the list. The window is made visible first, otherwise
  // finding it hidden later would prove nothing.
  TFillWindowFixture g(1);
  g.window->TimerVisibleTimer();
  ASSERT_TRUE(g.window->GetVisible());
  g.window->FillDeleteItemClick();
  EXPECT_EQ(g.Fills().entries.GetCount(), 0);
  g.window->FillItemClick();
  EXPECT_FALSE(g.window->FillDeleteItem.GetEnabled());
  g.window->TimerVisibleTimer();
  EXPECT_FALSE(g.window->GetVisible()) << "hidden at the next tick";
  g.refreshed = 0;
  g.window->FillDeleteItemClick();
  EXPECT_EQ(g.refreshed, 0) << "nothing left to delete";

  TFillWindowFixture h(2);
  h.documentOpen = false;
  h.window->FillDeleteItemClick();
  EXPECT_EQ(h.Fills().entries.GetCount(), 2) << "without a document window";
}

TEST(TFormObjectFiller, Settings) {
  {
    TFillWindowFixture f(0);
    EXPECT_EQ(f.window->GetClientWidth(), 180);
    EXPECT_EQ(f.window->GetClientHeight(), 128);
    EXPECT_EQ(f.window->GetLeft(), 300);
    EXPECT_EQ(f.window->GetTop(), 400 - f.window->GetHeight()) << "directly above the object window";
    EXPECT_FALSE(f.window->GetVisible());
    CConfigFile out;
    f.window->SaveWindowState(out);
    // Starts at the opposite of the expected value, so the check below cannot pass on a variable
    // that GetBool left alone.
    bool visible = true;
    ASSERT_TRUE(out.GetBool(kObjectFillSection, "Visible", &visible));
    EXPECT_FALSE(visible);
  }
  struct TCase {
    // A stored place without a Visible entry counts as visible, unlike the empty settings above,
    // which gave false.
    const char* what;
    int visibleEntry;  // -1 missing
    bool setting;
  } cases[] = {{"Visible missing", -1, true}, {"Visible false", 0, false}, {"Visible true", 1, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CConfigFile config;
    config.SetNum(kObjectFillSection, "Left", 20);
    config.SetNum(kObjectFillSection, "Top", 30);
    config.SetNum(kObjectFillSection, "ClientWidth", 150);
    config.SetNum(kObjectFillSection, "ClientHeight", 90);
    if (c.visibleEntry >= 0) config.SetBool(kObjectFillSection, "Visible", c.visibleEntry == 1);
    TFillWindowFixture f(0, config);
    EXPECT_EQ(f.window->GetVisibleSetting(), c.setting);
    EXPECT_EQ(f.window->GetClientWidth(), 150);
    EXPECT_EQ(f.window->GetClientHeight(), 90);
    f.window->TimerVisibleTimer();  // no entries: hidden, the setting stays
    EXPECT_FALSE(f.window->GetVisible());
    CConfigFile out;
    f.window->SaveWindowState(out);
    bool visible = !c.setting;
    ASSERT_TRUE(out.GetBool(kObjectFillSection, "Visible", &visible));
    EXPECT_EQ(visible, c.setting) << "written back as it was read";
  }
}

TEST(TFormObjectFiller, EditingAGradationInTheDialog) {
  TFillWindowFixture f(2);
  f.window->SetClientSize(200, 128);
  f.window->FormResize();
  f.Fills().entries.GetAt(1)->gradation.wrap = kGradationRepeat;
  int runs = 0;
  bool ok = true;
  // ok is captured by reference, so one callback plays both Cancel and OK. Its checks on wrap and
  // colour run again at the second opening and would catch choices left over from the cancelled
  // one.
  f.window->runDialog = [&](TFormFillerProperty& d) {
    ++runs;
    EXPECT_EQ(d.ComboBoxGradWrap.GetItemIndex(), kGradationRepeat) << "the entry's choices are shown";
    EXPECT_EQ(d.Color0, 0xFF000010u);
    d.ComboBoxGradType.SetItemIndex(kGradationCircle);
    d.ComboBoxGradWrap.SetItemIndex(kGradationMirror);
    d.ComboBoxGradFill.SetItemIndex(1);
    return ok ? mrOk : mrCancel;
  };
  // Entry 1 is the top row.
  f.window->FormMouseMove(100, 10);
  ok = false;
  // The double click carries no position. It acts on the row that the last mouse move found, so
  // the move has to come first.
  f.window->FormDblClick();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(f.Fills().entries.GetAt(1)->gradation.wrap, kGradationRepeat) << "Cancel changes nothing";
  EXPECT_FALSE(f.undo.CanUndo());

  ok = true;
  f.window->FormMouseDown(TMouseButton::mbLeft, 100, 10);  // the swallowed press of the double click
  f.window->FormDblClick();
  EXPECT_EQ(runs, 2);
  const TFillerGradation& g = f.Fills().entries.GetAt(1)->gradation;
  EXPECT_EQ(g.type, kGradationCircle);
  EXPECT_EQ(g.wrap, kGradationMirror);
  EXPECT_EQ(g.fill, 1);
  const TUndoData* step = f.undo.PeekUndo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->type, kUndoObjectFill);
  EXPECT_EQ(step->label, "Vector ()");
  // refreshed has been collecting since the fixture was made, so this asks that the flags are
  // present and not that they are the only ones.
  EXPECT_EQ(f.refreshed & 0x8113, 0x8113);
  ExecuteUndoRedo(kUndoMode, nullptr, f.engine, f.view, f.undo);
  EXPECT_EQ(f.Fills().entries.GetAt(1)->gradation.wrap, kGradationRepeat);

  // The enabled column opens nothing.
  f.window->FormMouseMove(5, 10);
  f.window->FormDblClick();
  EXPECT_EQ(runs, 2);
}

TEST(TFormObjectFiller, TextureEntriesOpenNoGradationDialog) {
  TFillWindowFixture f(0);
  CImage32 texture;
  texture.Resize(8, 8);
  ASSERT_NE(f.Fills().AddTexture(texture, 255), nullptr);
  f.window->SetClientSize(200, 128);
  f.window->FormResize();
  int runs = 0;
  f.window->runDialog = [&](TFormFillerProperty&) {
    ++runs;
    return mrOk;
  };
  // Uses the same client size and the same point that opened the dialog for a gradation, so the
  // kind of entry is what makes the difference.
  f.window->FormMouseMove(100, 10);
  f.window->FormDblClick();
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(f.undo.CanUndo());
}

TEST(TFormFillerProperty, PreviewFollowsTheChoices) {
  TFormFillerProperty d;
  TFillerGradation g;
  g.c0 = 0xFF000000u;
  g.c1 = 0xFFFFFFFFu;
  g.wrap = kGradationClamp;
  d.LoadGradation(g);
  EXPECT_EQ(d.Preview().GetPixel(40, 40), 0xFFFFFFFFu) << "clamp ends at (40, 40)";
  // Remembers the pixel under clamp, where the ramp has not yet reached its end colour. Under
  // mirror the same point is already white, so the two states can be told apart there.
  const std::uint32_t before = d.Preview().GetPixel(30, 30);
  d.ComboBoxGradWrap.SetItemIndex(kGradationMirror);
  d.UpdatePreview();
  EXPECT_EQ(d.Preview().GetPixel(30, 30), 0xFFFFFFFFu) << "mirror ends at (30, 30)";
  EXPECT_NE(d.Preview().GetPixel(30, 30), before);
  TFillerGradation out;
  d.StoreChoices(out);
  EXPECT_EQ(out.wrap, kGradationMirror);
}

}  // namespace
}  // namespace tesk
