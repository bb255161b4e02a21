// The layer window's project tab: the page list presented from its image,
// its pointer events, the page preview popup it feeds, the project and page
// menus' enabling, their view commands and the page commands.
#include "panels/TFormLayer.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "engine/CMangaEngine.h"
#include "panels/PagePreviewRule.h"
#include "panels/ProjectMenuRules.h"
#include "panels/TFormNombreAdjust.h"
#include "panels/TFormPagePreview.h"
#include "panels/TFormProjectDelete.h"
#include "panels/TFormProjectInsert.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CDesktopServices.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/WindowHandle.h"
#include "project/PageNombre.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>

namespace tesk {
namespace {

// The client width of a full-screen window on the primary display.
int FullScreenWidth() {
  // The available geometry leaves out task bars and docks; without a primary screen the width is
  // 0, which callers must be able to take.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().width() : 0;
}

}  // namespace

// Fits the backing image to the client area beside the scroll bar and gives the bar its range from
// the sheet count, the thumbnail size and the height. Both sizes are at least 1, so a window
// shrunk to nothing still gives an image that can be painted.
void TFormLayer::ResizePageList() {
  if (!PageListImage) PageListImage = std::make_unique<CImageView>();
  const int width = std::max(1, GetClientWidth() - ScrollBarY.Widget()->width());
  const int height = std::max(1, GetListHeight());
  PageListImage->Resize(width, height);
  UpdateListScrollBar(ScrollBarY, ProjectView.GetSheetCount(), ProjectView.thumbSize, height);
  // Comes after the new range is set: with fewer sheets or a taller window the old position can
  // lie beyond the end.
  ClampScrollBarPosition(ScrollBarY);
}

// Draws the rows at the scroll position into the backing image and copies it to the window below
// GetListTop. The image is made here when a paint comes before the first layout.
void TFormLayer::PaintPageList() {
  if (!PageListImage) ResizePageList();
  ProjectView.PaintList(*PageListImage, ScrollBarY.GetPosition());
  PageListImage->PresentToWindowAt(platform_qt::ToWindowHandle(Client()), 0, GetListTop());
}

// The press goes to ProjectView first, because it can change the current page; the status text
// then describes the page that is current afterwards. A page without a file clears the text.
void TFormLayer::PageListMouseDown(int x, int y) {
  ProjectView.MouseDown(x, y);
  PaintPageList();
  const CMangaPage* page = ProjectView.GetCurrentPage();
  if (page == nullptr) return;
  std::string text;
  if (page->HasFile()) {
    // The file name is kept in UTF-8 and the status text is Shift-JIS. A page of 4000 x 5600 at
    // 600 dpi reads "name (4000 * 5600 / 600dpi)".
    text = platform::Utf8ToSjis(page->filename) + " (" + std::to_string(page->docWidth) + " * " +
           std::to_string(page->docHeight) + " / " + std::to_string(page->docDpi) + "dpi)";
  }
  StatusBar.SetSimpleText(text);
}

// Repaints just the rows whose look the move changed, then hands the hovered page to the preview
// popup. PaintPageList on each move would redraw the whole list.
void TFormLayer::PageListMouseMove(int x, int y) {
  if (!PageListImage) ResizePageList();
  // A copy taken before MouseMove overwrites listPointer; RowsChangedSince needs the old state to
  // compare with the new one.
  const TPageListPointer before = ProjectView.listPointer;
  ProjectView.MouseMove(x, y);
  const platform::TWindowHandle window = platform_qt::ToWindowHandle(Client());
  for (const int row : ProjectView.RowsChangedSince(before)) {
    const NRECT band = ProjectView.PaintListRows(*PageListImage, ScrollBarY.GetPosition(), row, row);
    if (band.height <= 0) continue;
    // The band is measured inside the image, so the window position adds the list's top: a band at
    // y 220 under a list top of 30 lands at y 250.
    PageListImage->PresentRectToWindow(window, 0, GetListTop() + band.y, 0, band.y, band.width, band.height);
  }
  const CMangaPage* page = ProjectView.GetPage(ProjectView.listPointer.hoverIndex);
  if (page != nullptr && PagePreview) {
    // The popup is level with this window's top; PreviewLeft picks its left from this window's
    // place, the thumbnail's width and the screen's width.
    const int left = PreviewLeft(GetLeft(), GetWidth(), page->docThumbnail.GetWidth(), FullScreenWidth());
    PagePreview->ShowPage(page->docThumbnail, left, GetTop());
  }
}

// The project file is written only when the release reports a moved page; the list is painted in
// both cases, since the press has ended.
void TFormLayer::PageListMouseUp() {
  bool moved = false;
  ProjectView.MouseUp(&moved);
  if (moved) SaveProjectFile();
  PaintPageList();
}

void TFormLayer::PageListDblClick() {
  // DoubleClick gives -1 when there is no page to open.
  const int page = ProjectView.DoubleClick();
  if (page != -1) OpenProjectPage(page);
}

void TFormLayer::OpenProjectPage(int page) {
  // Whichever document comes up shows its layer list from the top.
  LayerScrollPos = 0;
  if (!mainForm_.MainSeams.openProjectPage) return;
  if (!mainForm_.MainSeams.openProjectPage(page)) {
    RepaintList();  // a page linked to a file of the folder shows it
    return;
  }
  // A page just made was the active window before it was linked: its
  // numbers come now.
  if (TMDIChild* child = mainForm_.ActiveChild()) RefreshPageNombre(*child);
  // The layers of the page just opened; a change of tab applies itself.
  if (TabControl->currentIndex() != 1) {
    TabControl->setCurrentIndex(1);
  } else {
    // Setting the index that is already current emits no change signal, so the tab has to be
    // applied by hand here.
    ApplyTab();
  }
}

// Reads the real cursor place instead of the last move event, so a pointer that has left the
// window counts as outside. The status bar's strip at the bottom is left out of the area too.
bool TFormLayer::PageRestsForPreview() const {
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  const bool inside = p.x() >= 0 && p.x() < GetClientWidth() && p.y() >= 0 &&
                      p.y() < GetClientHeight() - StatusBar.GetHeight();
  return PreviewHoverQualifies(ProjectView, IsProjectTabActive(), inside);
}

// Brings one window's page number up to date: the free function returns true when it has handled a
// page of the project, and the window is laid out again. Otherwise an overlay still present is
// cleared, and a window without one is left alone.
void TFormLayer::RefreshPageNombre(TMDIChild& child) {
  CMangaEngine& engine = *child.Engine;
  // The tesk:: prefix is needed: inside the class the bare name finds this one-argument member and
  // hides the free function.
  if (tesk::RefreshPageNombre(ProjectView, engine, child.DocumentFile(), DefaultNombreRender(mainForm_.FontList))) {
    child.FormResize();
  } else if (engine.GetOverlayCount() > 0) {
    // Its page was removed or cleared: the window stays, its numbers go.
    ClearPageNombreOverlay(engine);
    child.FormResize();
  }
}

// Windows are found through their file, not through a stored link, so each open window whose file
// belongs to the current page is refreshed.
void TFormLayer::RefreshCurrentPageNombre() {
  for (TMDIChild* child : mainForm_.DocumentWindowsInOrder()) {
    if (ProjectView.FindPageOfFile(child->DocumentFile()) == ProjectView.currentIndex) RefreshPageNombre(*child);
  }
}

// Goes over each open window, including those whose file no longer has a page: RefreshPageNombre
// takes the old number out of them.
void TFormLayer::RefreshProjectWindows() {
  for (TMDIChild* child : mainForm_.DocumentWindowsInOrder()) RefreshPageNombre(*child);
}

// A failed write is reported through the seam alone; callers get no result and go on with the
// change kept in memory.
void TFormLayer::SaveProjectFile() {
  if (!ProjectView.SaveXml() && Seams.projectSaveFailed) Seams.projectSaveFailed();
}

// The common path of the page commands: change the page, refresh its window, save, repaint. The
// change must come first, because the three later steps read the page. Without a current page
// nothing runs and nothing is saved.
void TFormLayer::ChangeCurrentPage(const std::function<void(CMangaPage&)>& change) {
  CMangaPage* page = ProjectView.GetCurrentPage();
  if (page == nullptr) return;
  change(*page);
  RefreshCurrentPageNombre();
  SaveProjectFile();
  RepaintList();
}

void TFormLayer::PageInsertItemClick() {
  if (ProjectView.GetCurrentPage() == nullptr) return;
  if (!FormProjectInsert) FormProjectInsert = std::make_unique<TFormProjectInsert>();
  // The dialog is kept between uses, so the count of the last insertion has to be reset.
  FormProjectInsert->ResetCount();
  if (ShowModalFrom(*FormProjectInsert, mainForm_) != mrOk) return;
  ProjectView.InsertPages(FormProjectInsert->Count());
  PagesMoved();
}

void TFormLayer::PageDeleteItemClick() {
  if (ProjectView.GetCurrentPage() == nullptr) return;
  if (!FormProjectDelete) FormProjectDelete = std::make_unique<TFormProjectDelete>(ProjectView);
  FormProjectDelete->ResetCount();
  // The current page can differ from the one at the last showing, so the kept dialog must look up
  // its target again.
  FormProjectDelete->UpdateTarget();
  if (ShowModalFrom(*FormProjectDelete, mainForm_) != mrOk) return;
  ProjectView.DeletePages(FormProjectDelete->Count());
  PagesMoved();
}

void TFormLayer::PagesMoved() {
  SaveProjectFile();
  // The pages after the change have new numbers, also in their windows.
  RefreshProjectWindows();
  // The number of pages has changed, so the list needs a new layout with its scroll range, not
  // just a repaint.
  FormResize();
}

void TFormLayer::PageClearItemClick() {
  CMangaPage* page = ProjectView.GetCurrentPage();
  if (page == nullptr) return;
  const std::string question =
      platform::Utf8ToSjis("プロジェクトから外しますが、宜しいですか？\n\n") + platform::Utf8ToSjis(page->filename);
  if (MessageDialog(platform_qt::ToWindowHandle(mainForm_.Widget()), question, platform::msgbox::kIconInformation,
                    platform::msgbox::kButtonsOkCancel) != platform::msgbox::kAnswerOk) {
    return;
  }
  // The page keeps its place in the list and loses its contents, so the other pages do not move
  // and a repaint is enough.
  page->Reset();
  SaveProjectFile();
  // All windows are visited, because RefreshCurrentPageNombre matches by file and would miss the
  // window of the file just taken off the page.
  RefreshProjectWindows();
  RepaintList();
}

// The dialog writes into the page while it is open, so each way out must settle the page: OK
// applies the values again through ChangeCurrentPage, which also saves; any other result puts the
// copy back and refreshes the window.
void TFormLayer::PageNombreAdjustItemClick() {
  CMangaPage* page = ProjectView.GetCurrentPage();
  if (page == nullptr) return;
  if (!FormNombreAdjust) FormNombreAdjust = std::make_unique<TFormNombreAdjust>([this] { RefreshCurrentPageNombre(); });
  // A full copy, taken before SetPage lets the dialog write through the pointer.
  const CMangaPage kept = *page;
  FormNombreAdjust->SetPage(page);
  const TModalResult result = ShowModalFrom(*FormNombreAdjust, mainForm_);
  // Detached before anything else, so the kept dialog holds no pointer to a page that a later
  // insertion, deletion or project change could move. The arrows keep their positions for the
  // lines below.
  FormNombreAdjust->SetPage(nullptr);
  if (result == mrOk) {
    const int x = FormNombreAdjust->UpDownInside.GetPosition();
    const int y = FormNombreAdjust->UpDownUpper.GetPosition();
    ChangeCurrentPage([x, y](CMangaPage& p) {
      p.nombreAdjustX = x;
      p.nombreAdjustY = y;
    });
    return;
  }
  // The live changes go; the project file never saw them.
  *page = kept;
  RefreshCurrentPageNombre();
}

// The size must be set before the thumbnails are rebuilt to it, and the layout comes last because
// the scroll range depends on the size.
void TFormLayer::SetProjectThumbSize(int size) {
  const CWaitCursor wait;
  ProjectView.SetThumbSize(size);
  ProjectView.RebuildThumbnails();
  ProjectThumbSize = size;
  FormResize();
}

void TFormLayer::BuildProjectViewCommands() {
  const std::pair<TMenuItem*, int> sizes[] = {
      {&ManageViewLarge2Item, 200}, {&ManageViewLargeItem, 150}, {&ManageViewMiddleItem, 110},
      {&ManageViewSmallItem, 70}};
  for (const auto& [item, size] : sizes) {
    // The init capture copies the size, as a structured binding cannot be captured by name before
    // C++20.
    if (item != &ManageViewLarge2Item) SetCommand(*item, [this, size = size] { SetProjectThumbSize(size); });
  }
  // Flips the state that the mark showed but leaves the mark itself alone; ManageItemClick sets it
  // from the rules.
  SetCommand(ManageViewPreviewItem, [this] {
    ProjectView.previewEnabled = !ManageViewPreviewItem.GetChecked();
    ProjectPreview = ProjectView.previewEnabled;
  });
  // The desktop's own handler of a folder URL: no part of the name reaches a command line.
  SetCommand(ManageFolderItem, [this] {
    const CWaitCursor wait;
    platform_qt::OpenLocalFolder(GetFolderOf(ProjectView.projectPath));
  });
  // The pages stay in memory until the next project replaces them.
  SetCommand(ManageCloseItem, [this] {
    SaveProjectFile();
    HideProjectTabs();
  });
  SetCommand(PageSpreadItem, [this] { ChangeCurrentPage([](CMangaPage& page) { page.spread = !page.spread; }); });
  SetCommand(PageNombreDisableItem,
             [this] { ChangeCurrentPage([](CMangaPage& page) { page.nombreDisabled = !page.nombreDisabled; }); });
  // The default (-1) makes the page follow the project's position again.
  const std::pair<TMenuItem*, int> positions[] = {{&PageNombreDefaultItem, -1}, {&PageNombreCenterItem, 0},
                                                  {&PageNombreOutsideItem, 1}, {&PageNombreInsideItem, 2},
                                                  {&PageNombreHideItem, 3}};
  for (const auto& [item, position] : positions) {
    SetCommand(*item, [this, position = position] {
      ChangeCurrentPage([position](CMangaPage& page) {
        // Choosing a position, even the one already set, also drops the page's own adjustment.
        page.ResetNombreAdjust();
        page.nombrePos = position;
      });
    });
  }
  // The outputs and the style dialog live with the program's other windows.
  const std::pair<TMenuItem*, std::function<void(bool)> TMainWindowSeams::*> outputs[] = {
      {&ManageExportFileItem, &TMainWindowSeams::exportProjectPsd},
      {&ManageExportWebItem, &TMainWindowSeams::exportProjectWeb},
      {&ManageExportPrintItem, &TMainWindowSeams::printProject}};
  for (const auto& [item, command] : outputs) {
    SetCommand(*item, [this, command = command] {
      // The seam is read through the member pointer at the click, so one installed after this
      // binding still works and an empty one does nothing.
      if (mainForm_.MainSeams.*command) (mainForm_.MainSeams.*command)(ManageExportEmptyItem.GetChecked());
    });
  }
  SetCommand(ManageExportEmptyItem, [this] {
    // This item keeps its own mark, which the export commands read at the click; ManageItemClick
    // does not set it.
    ManageExportEmptyItem.SetChecked(!ManageExportEmptyItem.GetChecked());
    ProjectEmpty = ManageExportEmptyItem.GetChecked();
  });
  SetCommand(ManageExportOptionItem, [this] {
    if (mainForm_.MainSeams.editProjectNombre) mainForm_.MainSeams.editProjectNombre([this] { RefreshCurrentPageNombre(); });
  });
  SetCommand(PageInsertItem, [this] { PageInsertItemClick(); });
  SetCommand(PageDeleteItem, [this] { PageDeleteItemClick(); });
  SetCommand(PageClearItem, [this] { PageClearItemClick(); });
  SetCommand(PageNombreAdjustItem, [this] { PageNombreAdjustItemClick(); });
  // The commands of the project and its pages are bound by the project
  // commands; until then these stay off.
  for (TMenuItem* item : {&ManagePropertyItem, &ManageExportFileItem, &ManageExportWebItem, &ManageExportPrintItem,
                          &ManageExportEmptyItem, &ManageExportOptionItem, &ManageFolderItem, &ManageCloseItem,
                          &PageCreateItem, &PageSpreadItem, &PageNombreDefaultItem, &PageNombreCenterItem,
                          &PageNombreOutsideItem, &PageNombreInsideItem, &PageNombreHideItem, &PageNombreAdjustItem,
                          &PageNombreDisableItem, &PageInsertItem, &PageDeleteItem, &PageClearItem}) {
    item->SetEnabled(false);
  }
}

// Sets enabling and marks from the state of the project and of the main window. A thumbnail size
// of 110 marks the middle entry alone; a size that is none of the four marks none.
void TFormLayer::ManageItemClick() {
  const TManageMenuState s = ManageMenuRules(ProjectView, mainForm_.IsBusy());
  Enable(ManageExportOptionItem, s.exportOption);
  Enable(ManageCloseItem, s.close);
  for (const auto& [item, size] : {std::pair{&ManageViewLarge2Item, 200}, {&ManageViewLargeItem, 150},
                                   {&ManageViewMiddleItem, 110}, {&ManageViewSmallItem, 70}}) {
    item->SetChecked(s.thumbSize == size);
  }
  ManageViewPreviewItem.SetChecked(s.previewChecked);
  for (TMenuItem* item : {&ManagePropertyItem, &ManageExportFileItem, &ManageExportWebItem, &ManageExportPrintItem,
                          &ManageExportEmptyItem, &ManageFolderItem}) {
    Enable(*item, true);
  }
}

void TFormLayer::PageItemClick() {
  const TPageMenuState s = PageMenuRules(ProjectView);
  // Without a valid state the items stay as they were.
  if (!s.valid) return;
  PageNombreItem.SetEnabled(s.nombre);  // a submenu: its items carry the commands
  Enable(PageNombreDisableItem, s.nombreDisable);
  TMenuItem* positions[] = {&PageNombreDefaultItem, &PageNombreCenterItem, &PageNombreOutsideItem,
                            &PageNombreInsideItem, &PageNombreHideItem};
  // The order of positions must match the indexes of the rules' arrays: 0 is the default and 4 is
  // hide, one more than the nombrePos each item sets, so index 2 (outside) stands for nombrePos 1.
  for (int i = 0; i < 5; ++i) {
    Enable(*positions[i], s.positionEnabled[i]);
    positions[i]->SetChecked(s.positionChecked[i]);
  }
  Enable(PageCreateItem, s.create);
  Enable(PageClearItem, s.clear);
  Enable(PageSpreadItem, s.spread);
  PageSpreadItem.SetChecked(s.spreadChecked);
  PageNombreDisableItem.SetChecked(s.nombreDisableChecked);
  Enable(PageDeleteItem, s.remove);
  Enable(PageInsertItem, true);
  Enable(PageNombreAdjustItem, s.adjust);
}

}  // namespace tesk
