// The object window's Add submenu, the export and import of the object
// exchange file, the scanner input, and the object clipboard.
#include "panels/TFormObject.h"

#include "app/CMangaSystem.h"
#include "app/DialogLayout.h"
#include "app/ScanImages.h"
#include "app/TFormOpenPreviewGFX.h"
#include "app/TFormScanner.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "commands/ShapeFill.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "geometry/CShape.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "panels/TFormObjectAdd.h"
#include "panels/TFormObjectAddPolygon.h"
#include "panels/TFormObjectComic.h"
#include "panels/TFormObjectText.h"
#include "platform/CClipboard.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "vector/CMangaVector.h"
#include "vector/VectorExchangeFile.h"

#include <algorithm>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

// Turns menu commands into changes of the active document. A command takes the document from
// Document(), gathers input from a modal dialog, a file or the scanner, and leaves the change
// itself to free functions outside the class. The shape commands refresh the windows with fixed
// flags, while the object commands pass on the flags those functions return. In the import,
// scanner and paste paths a result of 0 means that nothing was changed. Add dialogs run through
// RunAddDialog, and text objects take a longer way through the two callbacks of NewTextDialog.
constexpr std::uint8_t kMsgFromScanner = 0;  // "TWAIN32機器からの入力"
constexpr std::uint8_t kMsgSaveFailed = 12;
constexpr std::uint8_t kMsgRect = 35;
constexpr std::uint8_t kMsgEllipse = 37;
constexpr std::uint8_t kMsgPolygon = 38;
constexpr std::uint8_t kMsgFrame = 43;
constexpr std::uint8_t kMsgRectFrame = 44;
constexpr std::uint8_t kMsgReadFailed = 87;  // "ファイルの読み込みに失敗しました"
constexpr std::uint8_t kMsgAddText = 204;    // "テキストオブジェクトの追加"
// Used by the filled rectangle and ellipse; kOutlineFlags goes with the two frames and the
// polygon. kRefreshDocumentLayout is added where the windows are refreshed, so neither constant
// has to carry it.
constexpr std::uint32_t kBoxFlags = 0x8091;
constexpr std::uint32_t kOutlineFlags = 0x88A0;
constexpr char kQvlFilter[] = "QVL (*.qvl)|*.qvl";

// The control pointer of a document's event can be null; a shape then gets this fixed colour.
std::uint32_t ForeColor(const TMDIChild& child) {
  return child.Event.control != nullptr ? child.Event.control->GetForeColor() : 0xFF000000u;
}

// The clamp has to come before the narrowing cast: a fillAlpha of 300 gives 255, where the cast
// alone would wrap it to 44, and -5 gives 0 instead of 251.
std::uint8_t Opacity(const TMDIChild& child) {
  return static_cast<std::uint8_t>(child.Event.control != nullptr ? std::clamp(child.Event.control->fillAlpha, 0, 255)
                                                                   : 255);
}

// The canvas point under the centre of the document's view.
void ViewCenter(const TMDIChild& child, double& cx, double& cy) { child.View.WindowCenterToCanvas(&cx, &cy); }

}  // namespace

// The main window takes the focus back afterwards, so that its document is
// the active one again for this window's list.
TModalResult TFormObject::RunAddDialog(TForm& dialog) {
  // A runAddDialog that is set replaces the modal run, and its result counts as the dialog's
  // answer, so the callers compare with mrOk in either case.
  return runAddDialog ? runAddDialog(dialog) : ShowModalFrom(dialog, mainForm_);
}

// --- Shapes through the add dialogs ---

void TFormObject::AddBoxShape(std::uint8_t message, std::uint32_t flags,
                              const std::function<void(TMDIChild&, const NRECT&, std::uint32_t, std::uint8_t)>& add) {
  // The four box commands differ only in their title, flags and add callback. View centre and
  // canvas size are read after OK, since GetRect needs them to turn the entries into a canvas
  // rectangle; Cancel or a refusal by GetRect leaves the canvas untouched and nothing is
  // refreshed.
  TMDIChild* child = Document();
  if (child == nullptr) return;
  TFormObjectAdd& dialog = FormObjectAdd();
  dialog.Prepare(GetUiMessage(message), child->Engine->GetDpi());
  if (RunAddDialog(dialog) != mrOk) return;
  TObjectAddPlace place;
  ViewCenter(*child, place.viewCenterX, place.viewCenterY);
  place.canvasWidth = child->Engine->GetWidth();
  place.canvasHeight = child->Engine->GetHeight();
  NRECT rect;
  if (!dialog.GetRect(place, rect)) return;
  {
    // The inner block ends the wait cursor's scope once the shape is drawn, before the windows are
    // refreshed.
    const CWaitCursor wait;
    add(*child, rect, ForeColor(*child), Opacity(*child));
  }
  mainForm_.RefreshAllWindows(flags | kRefreshDocumentLayout);
}

// No null check is needed here: AddBoxShape runs the callback only with a document present and a
// rectangle accepted by the dialog.
void TFormObject::ObjectAddRectItemClick() {
  AddBoxShape(kMsgRect, kBoxFlags, [](TMDIChild& c, const NRECT& r, std::uint32_t color, std::uint8_t opacity) {
    FillShapeRect(c.Event, c.CanvasHandle(), r.x, r.y, r.width, r.height, r.width, r.height, color, opacity);
  });
}

void TFormObject::ObjectAddEllipseItemClick() {
  AddBoxShape(kMsgEllipse, kBoxFlags, [](TMDIChild& c, const NRECT& r, std::uint32_t color, std::uint8_t opacity) {
    FillShapeEllipse(c.Event, c.CanvasHandle(), r.x, r.y, r.width, r.height, r.width, r.height, color, opacity);
  });
}

void TFormObject::ObjectAddRectFrameItemClick() {
  AddBoxShape(kMsgRectFrame, kOutlineFlags,
              [](TMDIChild& c, const NRECT& r, std::uint32_t color, std::uint8_t opacity) {
                FillShapeRectFrame(c.Event, c.CanvasHandle(), r.x, r.y, r.width, r.height, r.width, r.height, color,
                                   opacity);
              });
}

void TFormObject::ObjectAddFrameItemClick() {
  AddBoxShape(kMsgFrame, kOutlineFlags, [](TMDIChild& c, const NRECT& r, std::uint32_t color, std::uint8_t opacity) {
    // The corners go round the outline, so that neighbours in the list share an edge. For x 10, y
    // 20, width 100 and height 50 they are (10,20), (110,20), (110,70) and (10,70); swapping two
    // neighbours would make the outline cross itself.
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    std::vector<CVector2<double>> corners{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    FillShapeFrame(c.Event, c.CanvasHandle(), corners, color, opacity);
  });
}

// A polygon cannot use AddBoxShape, because its dialog yields a radius, a ratio and a corner count
// instead of a rectangle, and its centre comes from the view. Cancel, refused parameters and an
// outline that cannot be built each end the command before anything is drawn.
void TFormObject::ObjectAddPolygonItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  TFormObjectAddPolygon& dialog = FormObjectAddPolygon();
  dialog.SetCaption(GetUiMessage(kMsgPolygon));
  const bool antialias = child->Event.control != nullptr && child->Event.control->fillAA;
  // This colour is for the dialog; the fill further down asks the control again.
  dialog.Prepare(child->Engine->GetDpi(), ForeColor(*child), antialias);
  if (RunAddDialog(dialog) != mrOk) return;
  double radius = 0.0, ratio = 0.0;
  int corners = 0;
  if (!dialog.GetPolygonParams(radius, ratio, corners)) return;
  double cx = 0.0, cy = 0.0;
  ViewCenter(*child, cx, cy);
  int x = 0, y = 0;
  PolygonAddCenter(cx, cy, child->Engine->GetWidth(), child->Engine->GetHeight(), x, y);
  CShape outline;
  if (!outline.MakeRegularPolygon(x, y, radius, ratio, corners)) return;
  {
    const CWaitCursor wait;
    FillShapePolygon(child->Event, child->CanvasHandle(), outline.points, ForeColor(*child), Opacity(*child));
  }
  mainForm_.RefreshAllWindows(kOutlineFlags | kRefreshDocumentLayout);
}

// --- Objects inserted by the window ---

void TFormObject::ObjectAddNameItemClick() {
  // Adds a text object at the view's centre. ClampToCanvas turns that point into the whole-number
  // position AddTextObject takes.
  TMDIChild* child = Document();
  if (child == nullptr) return;
  double cx = 0.0, cy = 0.0;
  ViewCenter(*child, cx, cy);
  int x = 0, y = 0;
  ClampToCanvas(*child->Engine, cx, cy, x, y);
  AddTextObject(x, y);
}

// Splits the text dialog into two steps for the code that inserts the object: show runs the dialog
// and reports OK, fill then writes its controls into the new object. Both use the same kept
// dialog, so fill has to follow its show before another command loads other values. Both capture
// this, so the result must not outlive the object window.
TNewTextDialog TFormObject::NewTextDialog() {
  TNewTextDialog dialog;
  dialog.show = [this](const CMangaVector& placeholder) {
    TMDIChild* child = Document();
    const CMangaControl* control = child != nullptr ? child->Event.control : nullptr;
    TFormObjectText& text = FormObjectText();
    // The control's back colour becomes the edge colour. Without a control the two values equal
    // the dialog's own initial TextColor and EdgeColor.
    text.PrepareAdd(control != nullptr ? control->GetForeColor() : 0xFF000000u,
                    control != nullptr ? control->GetBackColor() : 0xFFFFFFFFu);
    text.SetCaption(GetUiMessage(kMsgAddText));
    // Copied before the dialog runs, because its preview can write into the current text object
    // while it is open.
    text.SavedObject.Assign(placeholder, placeholder.GetEngine());
    return RunAddDialog(text) == mrOk;
  };
  dialog.fill = [this](CMangaVector& object) {
    FormObjectText().StoreObject(object, true);
    // The name is read back from the object rather than from the font box, so the recent list gets
    // what was really stored; an empty name is not listed.
    const std::string font = object.GetTextFontName();
    if (!font.empty()) AddRecentFont(font);
  };
  return dialog;
}

void TFormObject::AddTextObject(int x, int y) {
  TMDIChild* child = Document();
  // Calling an empty std::function throws, so an unset show ends the command here.
  if (child == nullptr || !Seams.newText.show) return;
  // The qualifier is needed: inside the class the plain name finds this member and hides the free
  // function.
  const std::uint32_t flags = tesk::AddTextObject(child->Event, x, y, Seams.newText);
  mainForm_.RefreshAllWindows(flags);
}

void TFormObject::ObjectAddImageItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  platform::TFileDialogOptions options;
  options.filter = mainForm_.MangaSystem.GetImageFilter();
  TFormOpenPreviewGFX dialog(mainForm_, options);
  platform::TFileDialogResult chosen;
  if (!dialog.Execute(chosen) || chosen.files.empty()) return;
  const std::string& path = chosen.files.front();
  CImage32 image;
  int resolution = 0;
  bool loaded = false;
  {
    const CWaitCursor wait;
    // A reader that is not set counts as a failed load and ends in the same message as an
    // unreadable file.
    const auto& read = mainForm_.Readers().ImportImageFile;
    loaded = read && read(image, path, GetLowerFileExt(path), resolution);
  }
  if (!loaded) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()),
                  GetUiMessage(kMsgReadFailed) + "\n\n" + platform::Utf8ToSjis(path), mb::kIconWarning,
                  mb::kButtonsOk);
    return;
  }
  // File paths are UTF-8 here, while the object name, like the message text above, is passed on as
  // Shift-JIS.
  const std::string name = platform::Utf8ToSjis(GetFileNameOf(path));
  // The reader delivers a 32-bit image, so the 8-bit and 1-bit places stay null. The flags go
  // straight to the windows.
  mainForm_.RefreshAllWindows(
      tesk::AddImageObject(child->Event, &image, nullptr, nullptr, name, child->Engine->GetDpi()));
}

void TFormObject::ObjectAddComicItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  TFormObjectComic& dialog = FormObjectComic();
  dialog.PrepareAdd();
  if (RunAddDialog(dialog) != mrOk) return;
  mainForm_.RefreshAllWindows(AddComicTemplateObject(
      child->Event, dialog.EditName.GetText(), [&dialog](TMangaVectorProp& prop) { return dialog.StoreObject(prop); }));
}

void TFormObject::ObjectAdd3DItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr || !Seams.scene3D) return;
  double cx = 0.0, cy = 0.0;
  ViewCenter(*child, cx, cy);
  const NRECT target = Scene3DTarget(*child->Engine, cx, cy);
  // The callback holds target by reference, a local of this method, so it may be run only during
  // this call and not kept for later.
  mainForm_.RefreshAllWindows(AddScene3DObject(
      child->Event, target, [this, &target](CMangaVector& object) { return Seams.scene3D(target, object); }));
}

// --- The object exchange file ---

bool TFormObject::ExportObjectsDialog() {
  if (Document() == nullptr) return false;
  platform::TFileDialogOptions options;
  options.save = true;
  options.filter = kQvlFilter;
  options.defaultExt = ".qvl";
  options.overwritePrompt = true;
  platform::TFileDialogResult chosen;
  if (!platform::ShowFileDialog(platform_qt::ToWindowHandle(Widget()), options, chosen) || chosen.files.empty()) {
    return false;
  }
  // The result of the write is not passed on: true from this method means that a file was chosen,
  // and ExportObjects shows its own message when writing fails.
  ExportObjects(platform::AddDefaultExt(chosen.files.front(), options.defaultExt));
  return true;
}

bool TFormObject::ExportObjects(const std::string& path) {
  TMDIChild* child = Document();
  const CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  // Without a document, or on a layer that is not a vector layer, the result is false with no
  // message; only a failed write is reported to the user.
  if (layer == nullptr || layer->kind != kLayerKindVector) return false;
  bool written = false;
  {
    const CWaitCursor wait;
    written = ExportVectorObjectsFile(child->Engine->GetWidth(), child->Engine->GetHeight(), *layer, path);
  }
  if (!written) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgSaveFailed), mb::kIconWarning,
                  mb::kButtonsOk);
  }
  return written;
}

void TFormObject::ObjectImportFileItemClick() {
  if (Document() == nullptr) return;
  platform::TFileDialogOptions options;
  options.filter = kQvlFilter;
  TFormOpenPreviewGFX dialog(mainForm_, options);
  platform::TFileDialogResult chosen;
  if (!dialog.Execute(chosen) || chosen.files.empty()) return;
  ImportObjects(chosen.files.front());
}

bool TFormObject::ImportObjects(const std::string& path) {
  TMDIChild* child = Document();
  if (child == nullptr) return false;
  std::string error;
  std::uint32_t flags = 0;
  {
    const CWaitCursor wait;
    flags = ImportObjectsFile(child->Event, path, &mainForm_.FontList, error);
  }
  // A result of 0 has two causes, told apart by error: left empty, the import ends quietly;
  // filled, a fixed message with the path appears, without the error text itself.
  if (flags == 0) {
    if (error.empty()) return false;  // a layer that takes no objects now
    MessageDialog(platform_qt::ToWindowHandle(Widget()),
                  GetUiMessage(kMsgReadFailed) + "\n\n" + platform::Utf8ToSjis(path), mb::kIconWarning,
                  mb::kButtonsOk);
    return false;
  }
  child->RedrawCanvas();
  mainForm_.RefreshAllWindows(flags | kRefreshNaviLayout | kRefreshObjectLayout);
  return true;
}

void TFormObject::ObjectImportTwainItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  CImage32 image32;
  CImage8 image8;
  CImage1 image1;
  int bpp = 0;
  int dpi = 0;
  const bool acquired =
      acquireScan ? acquireScan(&image32, &image8, &image1, bpp, dpi)
                  : AcquireFromScanner(platform_qt::ToWindowHandle(Widget()), &image32, &image8, &image1, bpp, dpi, {},
                                       {});
  // The scanner dialog may have let the document go.
  child = Document();
  if (!acquired || child == nullptr) return;
  // The depth selects the one image handed over: 8 passes image8 and null for the other two, and a
  // depth other than 32, 8 or 1 passes three nulls. A resolution below kMinScanDpi is raised to
  // it.
  const std::uint32_t flags = tesk::AddImageObject(
      child->Event, bpp == 32 ? &image32 : nullptr, bpp == 8 ? &image8 : nullptr, bpp == 1 ? &image1 : nullptr,
      GetUiMessage(kMsgFromScanner), std::max(dpi, kMinScanDpi));
  if (flags == 0) return;
  mainForm_.ResizeDocumentWindows();
  mainForm_.RefreshAllWindows(flags);
}

// --- The object clipboard ---

std::vector<TObjectClipDocument> TFormObject::ClipDocuments() const {
  // Holds plain pointers into the open windows, so the list is built anew for each clipboard
  // command and must not be kept: closing a document would leave its entry dangling. Windows
  // without an engine are left out.
  std::vector<TObjectClipDocument> documents;
  for (TMDIChild* child : mainForm_.DocumentWindowsInOrder()) {
    if (child == nullptr || !child->Engine) continue;
    documents.push_back({child->WindowId, child->Engine.get(), &child->Undo, &child->View});
  }
  return documents;
}

// Copy and cut differ only in the block type. No canvas is redrawn even for a cut; PasteObjects
// does that once the objects have left their document.
void TFormObject::CopyToClipboard(std::uint32_t type) {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  const CWaitCursor wait;
  const std::vector<TObjectClipDocument> documents = ClipDocuments();
  CopyObjectsToClipboard(documents, {child->WindowId, child->Engine.get(), &child->Undo, &child->View}, type);
  RepaintList();
}

void TFormObject::CopySelectedObjects() { CopyToClipboard(platform::kBlockObjectsCopied); }

void TFormObject::CutSelectedObjects() { CopyToClipboard(platform::kBlockObjectsCut); }

void TFormObject::PasteObjects() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  std::uint32_t flags = 0;
  {
    const CWaitCursor wait;
    const std::vector<TObjectClipDocument> documents = ClipDocuments();
    flags = tesk::PasteObjects(documents, {child->WindowId, child->Engine.get(), &child->Undo, &child->View});
  }
  // Comes before the test of flags, so the list is repainted even when nothing was pasted.
  RepaintList();
  if (flags == 0) return;
  // A cut from another document took objects out of its canvas too.
  for (TMDIChild* other : mainForm_.DocumentWindowsInOrder()) {
    // Which document the cut came from is not known here, so the others are all redrawn; the
    // target is left to the resize and refresh below.
    if (other != child && other->Engine) other->RedrawCanvas();
  }
  child->FormResize();
  mainForm_.RefreshAllWindows(flags | kRefreshCanvas | kRefreshLayerList);
}

void TFormObject::MarkPendingCut() {
  // Works on the open documents as a whole, so it needs no active one.
  tesk::MarkPendingCut(ClipDocuments());
  RepaintList();
}

}  // namespace tesk
