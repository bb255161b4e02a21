// Installing the library windows into the main window.
#include "program/InstallLibrary.h"

#include "app/DialogLayout.h"
#include "app/TFormControl.h"
#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"
#include "library/CCurrentPattern.h"
#include "library/TFormBrush.h"
#include "library/BrushInstall.h"
#include "library/TFormBrushControl.h"
#include "library/TFormBrushDesign.h"
#include "library/TFormPalette.h"
#include "library/TFormPatternPreview.h"
#include "library/TFormTextureProperty.h"
#include "app/TFormNavi.h"
#include "core/MessageTable.h"
#include "platform/TextConvert.h"

#include <memory>

namespace tesk {

namespace {

// The brush window and the brush control window call each other; either
// may not exist yet when the other is made.
struct TBrushWindows {
  std::unique_ptr<TFormBrush> brush;
  std::unique_ptr<TFormBrushControl> control;
  // The brush designer, made with the brush window.
  std::unique_ptr<TFormBrushDesign> designer;
  // The pattern the stamp and the tool options take from the pattern pane.
  CCurrentPattern currentPattern;
  // The pattern paste dialog, made with the brush window, and the document
  // it pastes onto while it is shown (the dialog takes the activation).
  std::unique_ptr<TFormTextureProperty> pasteDialog;
  TMDIChild* pasteTarget = nullptr;
  // The hovered pattern's popup, last: it goes before the windows it asks.
  std::unique_ptr<TFormPatternPreview> patternPopup;
};

// The paste shown on the active document's canvas before anything changes.
void PreviewPatternPasteOn(TBrushWindows& windows, bool fast) {
  TMDIChild* child = windows.pasteTarget;
  if (child == nullptr || !windows.pasteDialog) return;
  const TFormTextureProperty& dialog = *windows.pasteDialog;
  PreviewPatternPaste(child->View, windows.currentPattern, dialog.GetPasteSettings(),
                      dialog.CheckBoxSelect.GetChecked(), fast);
  child->RedrawCanvas();
}

// The selected pattern pasted onto the active document's current layer
// through the paste dialog.
void PastePattern(TMainForm& mainForm, TBrushWindows& windows) {
  TFormBrush* brush = windows.brush.get();
  TFormTextureProperty* dialog = windows.pasteDialog.get();
  if (brush == nullptr || dialog == nullptr || !brush->PatternLibrary || !brush->PatternView) return;
  CPatternLibrary& library = *brush->PatternLibrary;
  const int selected = brush->PatternView->SelectedIndex();
  if (library.Patterns.empty() || selected < 0) return;
  library.Selected = selected;
  TMDIChild* child = mainForm.ActiveChild();
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(brush->Widget());
  const int dpi = child != nullptr && child->Engine ? child->Engine->GetDpi() : 600;
  const TSetPatternResult loaded = windows.currentPattern.SetCurrentPattern(library, dpi);
  if (loaded == TSetPatternResult::kFailed) {
    // The old pattern must not be pasted in the place of the one chosen.
    MessageDialog(owner, GetUiMessage(22) + "\n\n" +
                      platform::PathToSjis(library.Patterns[static_cast<std::size_t>(selected)].FileName).value_or(""),
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    return;
  }
  if (loaded == TSetPatternResult::kLoaded) dialog->ResetPasteSettings();
  dialog->Prepare(child != nullptr && CanPastePattern(child->Engine.get()));
  windows.pasteTarget = child;
  PreviewPatternPasteOn(windows, false);
  if (ShowModalFrom(*dialog, mainForm) == mrOk && child != nullptr) {
    int width = 0, height = 0;
    const bool area = PatternPasteArea(*child->Engine, width, height);
    if (area && (!IsWidePaste(width, height) ||
                 MessageDialog(owner, WidePasteQuestion(width, height), platform::msgbox::kIconInformation,
                               platform::msgbox::kButtonsOkCancel) == platform::msgbox::kAnswerOk)) {
      bool pasted = false;
      {
        const CProgressScope progress;
        pasted = PastePatternOnLayer(child->Event, child->CanvasHandle(), windows.currentPattern,
                                     dialog->GetPasteSettings(), GetProgressCallback());
      }
      // A paste that did not happen must not look like one that did.
      if (!pasted) {
        MessageDialog(owner,
                      platform::Utf8ToSjis(IsEngineBusy() ? "他の処理を実行中のため、パターンを貼り付けられませんでした"
                                                          : "パターンを貼り付けられませんでした"),
                      platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
      }
      child->FormResize();
      if (mainForm.FormNavi) mainForm.FormNavi->FormResize();
    }
  }
  windows.pasteTarget = nullptr;
  if (child != nullptr) {
    child->View.EndFilterPreview();
    child->RedrawCanvas();
  }
  if (brush->PatternPanel != nullptr) brush->PatternPanel->UpdatePreviewImage();
  brush->RepaintPanes();
}

// The tool-option window's pattern seams: the pattern chosen in the brush
// window made current (screentones at the active document's resolution),
// and the current pattern's image of its depth.
void InstallPatternSeams(TMainForm& mainForm, TBrushWindows* windows) {
  const auto currentImages = [windows](const CImage32*& p32, const CImage8*& p8, const CImage1*& p1) {
    const CCurrentPattern& current = windows->currentPattern;
    p32 = nullptr;
    p8 = nullptr;
    p1 = nullptr;
    if (current.PatternPath.empty()) return false;
    if (current.PatternKind == 1) {
      p1 = &current.Pattern1;
    } else if (current.PatternKind == 8) {
      p8 = &current.Pattern8;
    } else {
      p32 = &current.Pattern32;
    }
    return true;
  };
  // The pattern stamp's strokes draw with the same images.
  if (mainForm.MangaControl) mainForm.MangaControl->stampPatterns = currentImages;
  if (!mainForm.FormControl) return;
  TToolOptionSeams& seams = mainForm.FormControl->Seams;
  seams.setCurrentPattern = [&mainForm, windows] {
    TFormBrush* brush = windows->brush.get();
    if (brush == nullptr || !brush->PatternLibrary || !brush->PatternView) return;
    brush->PatternLibrary->Selected = brush->PatternView->SelectedIndex();
    TMDIChild* child = mainForm.ActiveChild();
    const int dpi = child != nullptr && child->Engine ? child->Engine->GetDpi() : 600;
    windows->currentPattern.SetCurrentPattern(*brush->PatternLibrary, dpi);
  };
  seams.currentPattern = currentImages;
  seams.showBrushWindow = [windows] {
    TFormBrush* brush = windows->brush.get();
    if (brush == nullptr || brush->GetVisible()) return;
    brush->Show();
    brush->VisibleFlag = true;
  };
  seams.importPattern = [windows] {
    if (windows->brush) windows->brush->AddPatternFromFile();
  };
}

void InstallBrushControlWindow(TMainForm& mainForm, const std::shared_ptr<TBrushWindows>& windows) {
  mainForm.Windows().RegisterWindow("TFormBrushControl", [&mainForm, windows] {
    TBrushControlSeams host;
    host.owner = mainForm.Widget();
    host.control = mainForm.MangaControl.get();
    host.config = &mainForm.Config;
    host.tool = &mainForm.ToolState;
    host.activeDocument = [&mainForm](double& zoom, int& dpi) {
      TMDIChild* child = mainForm.ActiveChild();
      if (child == nullptr || !child->Engine) return false;
      zoom = child->View.GetInfo().zoom;
      dpi = child->Engine->GetDpi();
      return true;
    };
    // The size being dragged shows as a ring at the middle of the active
    // canvas; the presented frame takes it away again.
    host.previewBrushSize = [&mainForm](double diameter) {
      TMDIChild* child = mainForm.ActiveChild();
      if (child != nullptr && child->Engine) child->View.ShowBrushSizeRing(child->CanvasHandle(), diameter);
    };
    host.endBrushSizePreview = [&mainForm] {
      TMDIChild* child = mainForm.ActiveChild();
      if (child != nullptr && child->Engine) child->View.BlitBackBuffer(child->CanvasHandle());
    };
    // The window belongs to the windows record: a plain pointer, no cycle.
    TBrushWindows* record = windows.get();
    host.brushWindowChanged = [record] {
      if (record->brush) record->brush->FormResize();
    };
    host.brushWindowPlace = [record](int& left, int& top) {
      if (!record->brush) return false;
      left = record->brush->GetLeft();
      top = record->brush->GetTop();
      return true;
    };
    host.forwardKeyDown = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyDown(key); };
    host.forwardKeyUp = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyUp(key); };
    host.wheel = [&mainForm](bool down) {
      if (TMDIChild* child = mainForm.ActiveChild()) child->FormMouseWheel(down);
    };
    windows->control = std::make_unique<TFormBrushControl>(std::move(host));
    TFormBrushControl* control = windows->control.get();

    TMainWindowSeams& seams = mainForm.MainSeams;
    // The Tab key and the main window's Window menu.
    mainForm.RegisterToolWindow(
        TTabWindow::kBrushControl,
        ToolWindowEntryOf(control, &TFormBrushControl::visibleFlag, &TFormBrushControl::ResetPosition));
    seams.pollPointerLeave.AddFirst([control] { control->CheckPointerLeave(); });
    seams.activeDocumentChanged.AddFirst([control](TMDIChild*) {
      control->Refresh();
      control->ShowStatus(0);
    });
    mainForm.SetRefreshHandler(TRefreshEffect::BrushSize, [control] {
      control->SyncSizeBar();
      control->FormResize();
      control->ShowStatus(0);
    });
    if (mainForm.FormToolbar) {
      // The eraser and the stamp draw with their own brushes.
      mainForm.FormToolbar->Seams.brushControl = [control] {
        control->SyncFromBrush();
        control->Refresh();
        control->RefreshStatus();
      };
    }
    // The chosen brush draws from the first stroke on: the stroke follows it
    // through this window.
    if (windows->brush) {
      windows->brush->ApplySelectedBrush();
      windows->brush->UpdateNameAndStatus();
    } else {
      control->SyncFromBrush();
    }
  });
  mainForm.Windows().RegisterSettingsWriter("BrushControlWindow", [windows](CConfigFile& config) {
    if (windows->control) windows->control->SavePosition(config);
  });
}

// The popup of the hovered pattern, first beside the brush window.
void InstallPatternPopup(TMainForm& mainForm, const std::shared_ptr<TBrushWindows>& windows) {
  mainForm.Windows().RegisterWindow("TFormPatternPreview", [&mainForm, windows] {
    TBrushWindows* record = windows.get();
    TFormBrush* brush = record->brush.get();
    TPatternPreviewSeams host;
    host.owner = mainForm.Widget();
    if (brush != nullptr) {
      host.left = brush->GetLeft() + brush->GetWidth();
      host.top = brush->GetTop();
    }
    host.overPattern = [record] { return record->brush && record->brush->IsPointerOverPattern(); };
    record->patternPopup = std::make_unique<TFormPatternPreview>(std::move(host));
    if (brush != nullptr) brush->SetPatternPopup(record->patternPopup.get());
  });
}

// The imports of script and tip files into the brush window: the designer
// is the user's confirmation, and a file is copied only after its OK.
TBrushImportSeams ImportHostOf(TBrushWindows& windows) {
  TFormBrush& brush = *windows.brush;
  TBrushImportSeams host;
  host.scriptFolder = brush.GetScriptFolder();
  host.bitmapFolder = brush.GetBitmapFolder();
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(brush.Widget());
  host.ask = [owner](const std::string& question) {
    return MessageDialog(owner, question, platform::msgbox::kIconInformation, platform::msgbox::kButtonsOkCancel) ==
           platform::msgbox::kAnswerOk;
  };
  host.warn = [owner](const std::string& message) {
    MessageDialog(owner, message, platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
  };
  host.loadTip = [&brush](const std::string& path) { return brush.LoadBrushBitmap(path); };
  host.tip = &brush.TipBitmap;
  host.design = [&windows](CBrushInfo& designed, TPendingBrushFile& file) {
    TFormBrushDesign* designer = windows.designer.get();
    if (designer == nullptr) return false;
    designer->LoadBrush(designed);
    designer->SetPendingFile(file);
    if (designer->ShowModal() != mrOk || !designer->StoreBrush(designed)) return false;
    file = TPendingBrushFile{};  // the designer has installed it
    return true;
  };
  host.append = [&brush](const CBrushInfo& added) { brush.AppendBrush(added); };
  return host;
}

}  // namespace

void InstallBrushWindow(TMainForm& mainForm) {
  // The registry keeps the windows: they go with the main window's own parts.
  const auto windows = std::make_shared<TBrushWindows>();
  auto holder = std::shared_ptr<std::unique_ptr<TFormBrush>>(windows, &windows->brush);
  mainForm.Windows().RegisterWindow("TFormBrush", [&mainForm, holder, windows] {
    // What the record's own windows and dialogs hold points at it plainly:
    // a shared pointer there would be a cycle that nothing frees.
    TBrushWindows* record = windows.get();
    TBrushWindowSeams host;
    host.owner = mainForm.Widget();
    host.control = mainForm.MangaControl.get();
    host.settingsFolder = mainForm.SettingsFolder;
    if (!host.settingsFolder.empty() && host.settingsFolder.back() != '/') host.settingsFolder += '/';
    host.config = &mainForm.Config;
    host.tool = &mainForm.ToolState;
    for (std::size_t g = 0; g < host.labels.size(); ++g) {
      if (!mainForm.BrushLabels[g].empty()) host.labels[g] = mainForm.BrushLabels[g];
    }
    host.patternLabels = mainForm.PatternLabels;
    host.brushApplied = [&mainForm, record] {
      if (TFormBrushControl* control = record->control.get()) {
        control->SyncFromBrush();
        control->Refresh();
        control->ShowStatus(0);
      }
      // The next snapped stroke starts without the old brush's reference points.
      mainForm.Align.basePoint = {-1.0, -1.0};
      mainForm.Align.baseCursor = {-1.0, -1.0};
      if (TMDIChild* child = mainForm.ActiveChild()) child->RedrawCanvas();
      if (mainForm.FormControl) mainForm.FormControl->UpdateControlStates();
    };
    host.objectWindowPlace = [&mainForm](int& left, int& top) {
      const TForm* object = mainForm.ToolWindowForm(TTabWindow::kObject);
      if (object == nullptr) return false;
      left = object->GetLeft();
      top = object->GetTop();
      return true;
    };
    host.mainWindowBounds = [&mainForm](int& left, int& top, int& width, int& height) {
      ReadBounds(mainForm, left, top, width, height);
    };
    host.forwardKeyDown = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyDown(key); };
    host.forwardKeyUp = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyUp(key); };
    host.wheel = [&mainForm](bool down) {
      if (TMDIChild* child = mainForm.ActiveChild()) child->FormMouseWheel(down);
    };
    host.confirmPendingTransform = [&mainForm] {
      return !mainForm.MainSeams.confirmPendingTransform || mainForm.MainSeams.confirmPendingTransform();
    };
    host.pastePattern = [&mainForm] {
      if (mainForm.MainSeams.pastePattern) mainForm.MainSeams.pastePattern();
    };
    host.pasteDialogShown = [record] { return record->pasteDialog && record->pasteDialog->GetVisible(); };
    host.activeDocument = [&mainForm](std::string& name, std::string& path) {
      TMDIChild* child = mainForm.ActiveChild();
      if (child == nullptr || !child->Engine) return false;
      name = child->Engine->GetName();
      path = child->DocumentFile();
      return true;
    };
    host.patternAdded = [record] { record->currentPattern.ForgetPath(); };
    host.designBrush = [record](CBrushInfo& designed) {
      return record->designer != nullptr && record->designer->Design(designed);
    };
    host.addBrushFromFile = [record](const std::string& path) {
      TBrushImportSeams import = ImportHostOf(*record);
      ImportBrushFile(import, path);
    };
    *holder = std::make_unique<TFormBrush>(std::move(host));
    TFormBrush* brush = holder->get();
    TBrushDesignSeams designHost;
    designHost.scriptFolder = brush->GetScriptFolder();
    designHost.bitmapFolder = brush->GetBitmapFolder();
    designHost.tip = &brush->TipBitmap;
    designHost.loadTip = [brush](const std::string& path) { return brush->LoadBrushBitmap(path); };
    designHost.pickFile = [&mainForm](const std::string& filter) {
      platform::TFileDialogOptions options;
      options.filter = filter;
      platform::TFileDialogResult result;
      if (!platform::ShowFileDialog(platform_qt::ToWindowHandle(mainForm.Widget()), options, result) ||
          result.files.empty()) {
        return std::string();
      }
      return result.files.front();
    };
    windows->designer = std::make_unique<TFormBrushDesign>(mainForm.Widget(), std::move(designHost));
    // Opening a .bs file (the user has said yes to installing it).
    mainForm.Readers().ImportBrushScript = [windows](const std::string& path) {
      TBrushImportSeams import = ImportHostOf(*windows);
      return ImportBrushScript(import, path);
    };
    InstallPatternSeams(mainForm, windows.get());
    // Without an owner: the record outlives the main window's widget, which
    // would otherwise take the dialog's widget with it.
    windows->pasteDialog = std::make_unique<TFormTextureProperty>(nullptr, windows->currentPattern);
    windows->pasteDialog->OnPreview = [record](bool quick) { PreviewPatternPasteOn(*record, quick); };
    windows->pasteDialog->ViewZoom = [record] {
      return record->pasteTarget != nullptr ? record->pasteTarget->View.GetInfo().zoom : 0.0;
    };
    mainForm.MainSeams.pastePattern = [&mainForm, record] { PastePattern(mainForm, *record); };
    // Edit > the pattern paste wants a pattern chosen in the pattern pane.
    mainForm.DescribeActiveDocument.Add([brush](TEditMenuInput& in) {
      in.hasPattern = brush->PatternView && brush->PatternView->SelectedIndex() != -1;
    });

    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.brushPanes = [brush] { brush->RepaintPanes(); };
    seams.selectBrush = [brush](int step) {
      if (step < 0) {
        brush->SelectPrevBrush();
      } else {
        brush->SelectNextBrush();
      }
    };
    // The Tab key and the main window's Window menu.
    mainForm.RegisterToolWindow(TTabWindow::kBrush,
                                ToolWindowEntryOf(brush, &TFormBrush::VisibleFlag, &TFormBrush::ResetPosition));
    seams.groupLabelsChanged.AddFirst(
        [brush, &mainForm] { brush->UpdateGroupLabels(mainForm.BrushLabels, mainForm.PatternLabels); });
    seams.pollPointerLeave.AddFirst([brush] { brush->CheckPointerLeave(); });
    mainForm.SetRefreshHandler(TRefreshEffect::BrushWindow, [brush] {
      const CWaitCursor wait;
      brush->FormResize();
      brush->RepaintPanes();
    });
    if (mainForm.FormToolbar) {
      // The pane follows the tool, and the list is washed out for the
      // tools that do not draw with it.
      mainForm.FormToolbar->Seams.brushListMode = [brush] {
        brush->AutoPaneForTool();
        brush->RepaintPanes();
      };
    }
    // The start-up apply waits for the brush control window, through
    // which the stroke follows the chosen brush.
  });
  mainForm.Windows().RegisterSettingsWriter("BrushWindow", [holder](CConfigFile& config) {
    if (*holder) (*holder)->SaveWindowState(config);
  });
  mainForm.Windows().RegisterSettingsWriter("BrushSets", [holder, windows, &mainForm](CConfigFile&) {
    if (!*holder) return;
    (*holder)->SaveBrushSets();
    if (!mainForm.IsClosed()) return;  // saved while the program runs on
    // The drawing state goes right after the settings are written.
    (*holder)->ReleaseControl();
    (*holder)->Hide();
    if (TFormPatternPreview* popup = windows->patternPopup.get()) {
      popup->Timer.SetEnabled(false);
      popup->Hide();
    }
    if (windows->control) {
      windows->control->ReleaseControl();
      windows->control->Hide();
    }
  });
  InstallBrushControlWindow(mainForm, windows);
  InstallPatternPopup(mainForm, windows);
}

void InstallLibrary(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& mainForm) {
    InstallBrushWindow(mainForm);
    InstallPaletteWindow(mainForm);
  });
}

}  // namespace tesk
