// The object-fill window: which list it shows, when it shows itself, and
// deleting and editing entries.
#include "panels/TFormObjectFill.h"

#include "app/ToolWindowParts.h"
#include "core/CConfigFile.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/EngineSeams.h"
#include "fill/CFiller.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QScrollBar>
#include <QWidget>

namespace tesk {
namespace {

// Pixels taken from the right edge of the client area. FormResize uses it twice, to place the
// scroll bar and to narrow the list, so the two stay in step.
constexpr int kScrollBarWidth = 16;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Accepts a null object and answers null for it. The dynamic_cast also gives null when the object
// has no filler or one of another type, so callers need a single null test.
CFiller* FillsOf(CMangaVectorBase* object) {
  return object ? dynamic_cast<CFiller*>(object->GetFiller()) : nullptr;
}

}  // namespace

// A null engine, a missing vector list and a list without a current object all end as null here.
// The other functions pass their engine on unchecked because of this.
CMangaVectorBase* ActiveFillObject(CMangaEngine* engine) {
  auto* list = engine ? engine->GetCurrentVectors() : nullptr;
  return list ? list->objects.GetCurrent() : nullptr;
}

CFiller* ActiveFillList(CMangaEngine* engine) { return FillsOf(ActiveFillObject(engine)); }

// The order of the tests matters: object is checked before GetProp and fills before the count.
// With an empty fill list the answer is false, so deleting the last entry lets the next timer tick
// hide the window.
bool ShouldShowObjectFillWindow(CMangaEngine* engine, bool objectWindowVisible) {
  CMangaVectorBase* object = ActiveFillObject(engine);
  const CFiller* fills = FillsOf(object);
  return objectWindowVisible && object != nullptr && object->GetProp().IsFillable() && fills != nullptr &&
         fills->entries.GetCount() > 0;
}

// Call it after the entry has changed, since the thumbnail and the layer are rebuilt from the
// object's present state. A missing object or layer skips its own step, while the view, the canvas
// and the modified mark are still handled.
void RefreshAfterFillEdit(CMangaViewBase& view) {
  CMangaEngine* engine = view.GetEngine();
  if (engine == nullptr) return;
  if (CMangaVectorBase* object = ActiveFillObject(engine)) object->UpdateThumbnail();
  if (CMangaLayer* layer = engine->GetCurrentLayer()) layer->RefreshAll();
  view.Invalidate(1, 0, -1);
  engine->InvalidateAll();
  engine->SetModified();
}

// Does the whole deletion without needing the window. The flags it returns are meant for
// TFormObjectFiller::Refresh, which drops a 0, so a refused deletion refreshes nothing.
int DeleteCurrentFillEntry(CMangaViewBase* view, CMangaUndo* undo) {
  CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  CMangaVectorBase* object = ActiveFillObject(engine);
  CFiller* fills = FillsOf(object);
  // A non-null fill list also proves that view, engine and object are non-null, because a null at
  // any of those stages yields a null list. The lines below dereference them on that ground.
  if (undo == nullptr || fills == nullptr || fills->entries.GetCount() == 0) return 0;
  // The undo step is pushed before Remove, so that it is taken while the object still has the
  // entry. Swapping the two would record the list after the deletion.
  undo->PushObjectFill(*object, engine->GetCurrentLayerIndex(), engine->GetCurrentLayer()->objects.objects.GetCurrentIndex(),
                       "Vector ()");
  fills->entries.Remove(fills->entries.GetCurrentIndex());
  RefreshAfterFillEdit(*view);
  return kFlagFillEdited;
}

// Wires menu, mouse, keys, wheel and timer to the methods below, then creates the panel, restores
// the window's place and starts the timer. The handlers test their seam before calling it, so a
// record with some functions left empty will do.
TFormObjectFiller::TFormObjectFiller(const CConfigFile& config, TObjectFillSeams seams)
    : ScrollBarY(nullptr, TScrollBar::TKind::kVertical), seams_(std::move(seams)) {
  SetCaption(Sjis("オブジェクトの塗り設定"));
  Widget()->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ScrollBarY.Widget()->setParent(Client());
  ScrollBarY.Widget()->setFocusPolicy(Qt::NoFocus);
  ScrollBarY.Widget()->setEnabled(false);
  Client()->setMouseTracking(true);
  StatusBar.SetSimplePanel(true);
  FillItem.SetCaption(Sjis("塗り(&F)"));
  FillDeleteItem.SetCaption(Sjis("削除(&D)"));
  MainMenu.Items().Add(&FillItem);
  FillItem.Add(&FillDeleteItem);
  // The parent item's click updates the enabled state of the delete item, so that state is worked
  // out from the current fill list each time and not kept up to date in between.
  FillItem.OnClick = [this] { FillItemClick(); };
  FillDeleteItem.OnClick = [this] { FillDeleteItemClick(); };
  TimerVisible.SetInterval(200);
  TimerVisible.OnTimer = [this] { TimerVisibleTimer(); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
  OnDblClick = [this] { FormDblClick(); };
  OnResize = [this] { FormResize(); };
  OnPaint = [this] { Redraw(); };
  ScrollBarY.OnScroll = [this] { Redraw(); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) {
    if (seams_.keyDown) seams_.keyDown(key);
  };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) {
    if (seams_.keyUp) seams_.keyUp(key);
  };
  Client()->setFocusPolicy(Qt::ClickFocus);
  // The wheel turns the active document's canvas, never the list.
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) {
    if (seams_.wheel) seams_.wheel(down);
  });

  // The panel has to exist before the place is loaded or the window shown: resize and paint events
  // reach FormResize and Redraw, which use panel_ without a null test.
  panel_ = std::make_unique<CMangaViewFiller>(&ScrollBarY);
  // With no stored place the window is put by the object window and left for the timer to show.
  // With a stored one it is shown at once if the saved setting says so, and the timer may still
  // hide it on its next tick.
  if (!LoadToolWindowPlace(config, kObjectFillSection, TPlaceSize::kClient, *this, visibleSetting_)) {
    ResetPosition();
  } else if (visibleSetting_) {
    Show();
  }
  TimerVisible.SetEnabled(true);
}

// The timer stops first so that no tick looks at the window while it is being taken apart. The
// panel goes while the scroll bar it was given a pointer to still exists.
TFormObjectFiller::~TFormObjectFiller() {
  TimerVisible.SetEnabled(false);
  wheel_.reset();
  panel_.reset();
}

// The view is asked for afresh on each call and not stored, so a change of the active document is
// followed. An empty seam counts as no document; calling an empty std::function would throw.
CMangaViewBase* TFormObjectFiller::View() const { return seams_.activeView ? seams_.activeView() : nullptr; }

CFiller* TFormObjectFiller::Fills() const {
  CMangaViewBase* view = View();
  return ActiveFillList(view ? view->GetEngine() : nullptr);
}

// Flags of 0 mean that nothing changed. The mouse handlers can therefore hand over whatever the
// panel returns, without a test of their own.
void TFormObjectFiller::Refresh(int flags) const {
  if (flags != 0 && seams_.refresh) seams_.refresh(flags);
}

// Puts the window directly above the object window, at its left edge and client width. The size is
// set first because GetHeight must give the new height: with the object window's top at 300 and a
// resulting height of 160, this window's top becomes 140.
void TFormObjectFiller::ResetPosition() {
  int left = 0, top = 0, clientWidth = 200;
  if (seams_.objectWindowPlace) seams_.objectWindowPlace(left, top, clientWidth);
  SetClientSize(clientWidth, 128);
  SetLeft(left);
  SetTop(top - GetHeight());
}

void TFormObjectFiller::SaveWindowState(CConfigFile& config) const {
  // Written as it was read: the timer's showing and hiding is no choice of the user's.
  SaveToolWindowPlace(config, kObjectFillSection, TPlaceSize::kClient, *this, visibleSetting_);
}

void TFormObjectFiller::Redraw() { panel_->Paint(platform_qt::ToWindowHandle(Client()), Fills()); }

// A client width of 200 puts the scroll bar at 184 and gives the list 183 pixels, which leaves a
// one-pixel gap. In a very small window the bar may shrink to height 0, but the panel gets at
// least 1 by 1.
void TFormObjectFiller::FormResize() {
  const int height = GetClientHeight() - StatusBar.GetHeight();
  const int width = GetClientWidth() - kScrollBarWidth - 1;
  ScrollBarY.Widget()->setGeometry(GetClientWidth() - kScrollBarWidth, 0, kScrollBarWidth, height > 0 ? height : 0);
  if (CFiller* fills = Fills()) {
    panel_->Resize(platform_qt::ToWindowHandle(Client()), fills, width > 0 ? width : 1, height > 0 ? height : 1);
  }
  Redraw();
}

// Runs every 200 ms and calls SetVisible just when the wanted state differs from the present one.
// It leaves visibleSetting_ alone, so SaveWindowState still writes the loaded setting.
void TFormObjectFiller::TimerVisibleTimer() {
  CMangaViewBase* view = View();
  const bool objectWindow = seams_.objectWindowVisible && seams_.objectWindowVisible();
  const bool show = ShouldShowObjectFillWindow(view ? view->GetEngine() : nullptr, objectWindow);
  if (show != GetVisible()) SetVisible(show);
}

void TFormObjectFiller::FormMouseMove(int x, int y) {
  Refresh(panel_->MouseMove(platform_qt::ToWindowHandle(Client()), Fills(), x, y));
}

void TFormObjectFiller::FormMouseDown(TMouseButton button, int x, int y) {
  Refresh(panel_->MouseDown(platform_qt::ToWindowHandle(Client()), View(), Fills(), x, y, button == TMouseButton::mbLeft));
}

// The panel takes the undo history by reference, so a null one has to be turned away before the
// call.
void TFormObjectFiller::FormMouseUp() {
  CMangaUndo* undo = seams_.activeUndo ? seams_.activeUndo() : nullptr;
  if (undo == nullptr) return;
  Refresh(panel_->MouseUp(platform_qt::ToWindowHandle(Client()), View(), Fills(), *undo));
}

void TFormObjectFiller::FillItemClick() {
  const CFiller* fills = Fills();
  FillDeleteItem.SetEnabled(fills != nullptr && fills->entries.GetCount() > 0);
}

void TFormObjectFiller::FillDeleteItemClick() {
  CMangaUndo* undo = seams_.activeUndo ? seams_.activeUndo() : nullptr;
  Refresh(DeleteCurrentFillEntry(View(), undo));
}

// Edits the double-clicked entry in the property dialog. Any result but mrOk ends the method
// before the undo step, so cancelling leaves both the history and the entry unchanged.
void TFormObjectFiller::FormDblClick() {
  CMangaViewBase* view = View();
  CMangaUndo* undo = seams_.activeUndo ? seams_.activeUndo() : nullptr;
  CFiller* fills = Fills();
  const int index = panel_->DoubleClick(fills);
  if (index == -1 || view == nullptr || undo == nullptr) return;
  CFillerInfo* entry = fills->entries.GetAt(index);
  // Only a gradation has settings here; a texture entry's gradation part holds no colours of its own.
  if (entry == nullptr || entry->kind != kFillerKindGradation) return;
  FormFillerProperty.LoadGradation(entry->gradation);
  const TModalResult result = runDialog ? runDialog(FormFillerProperty) : FormFillerProperty.ShowModal();
  if (result != mrOk) return;
  CMangaEngine* engine = view->GetEngine();
  // The object is looked up again once the dialog has closed. The undo step must come before
  // StoreChoices, or it would hold the new colours instead of the old ones.
  CMangaVectorBase* object = ActiveFillObject(engine);
  if (object == nullptr) return;
  undo->PushObjectFill(*object, engine->GetCurrentLayerIndex(),
                       engine->GetCurrentLayer()->objects.objects.GetCurrentIndex(), "Vector ()");
  FormFillerProperty.StoreChoices(entry->gradation);
  RefreshAfterFillEdit(*view);
  Refresh(kFlagFillEdited);
}

}  // namespace tesk
