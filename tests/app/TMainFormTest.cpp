// The main window's start-up, refresh dispatch, first activation, start-up
// completion and shut-down, with the seams of the later shell parts watched.
#include "app/TMainForm.h"

#include "app/LibraryVersions.h"
#include "app/TAboutBox.h"
#include "app/TFormLast.h"
#include "app/TMDIChild.h"
#include "core/CpuFeatures.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "input/CTablet.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform/VirtualKeys.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CDesktopServices.h"
#include "platform_qt/SysColors.h"
#include "tests/core/TestFiles.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using platform::testing::CRecordingUiServices;
using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;
namespace mb = platform::msgbox;

// Fixture for the whole file. Each test gets two fresh temporary folders, one standing in for the
// program folder and one for the home folder, so files left by one test never reach the next.
// Recorders in calls_ capture this fixture by pointer, so a form has to be gone before the fixture
// is; forms held in locals of a test body meet that.
class MainFormTest : public ::testing::Test {
protected:
  MainFormTest() {
    startup_.programFolder = program_.Path();
    startup_.home = home_.Path().c_str();
  }

  // Seams that write down when they run.
  TShellSeams Watched() {
    // Starts from the default seams, so a seam that is not replaced below keeps its real
    // behaviour.
    TShellSeams seams = DefaultShellSeams();
    seams.loadConfig = [this](TMainForm&) { calls_.push_back("loadConfig"); };
    seams.loadCollections = [this](TMainForm&) { calls_.push_back("loadCollections"); };
    seams.loadShortcuts = [this](TMainForm&, const std::string& path) { calls_.push_back("loadShortcuts " + path); };
    seams.applyShortcutCaptions = [this](TMainForm&) { calls_.push_back("applyShortcutCaptions"); };
    seams.saveConfig = [this](TMainForm&) { calls_.push_back("saveConfig"); };
    seams.saveCollections = [this](TMainForm&) { calls_.push_back("saveCollections"); };
    // The default function is copied out before its slot is overwritten. The wrapper calls that
    // copy, so shortcut.xml is really written, unlike the load, config and collection seams here,
    // which only leave a note.
    auto saveShortcuts = seams.saveShortcuts;
    seams.saveShortcuts = [this, saveShortcuts](TMainForm& form, const std::string& path) {
      // The text depends on whether config.xml is already on disk. That makes the order of a file
      // write, which leaves no entry of its own in calls_, visible in the log.
      calls_.push_back(IsFileExists(form.ConfigPath) ? "saveShortcuts after config.xml" : "saveShortcuts");
      return saveShortcuts(form, path);
    };
    // Opens nothing and reports success. The two flags become suffixes, so a path opened as a
    // recent file and not as a template is logged as "open /x/page.png recent".
    seams.openDocument = [this](TMainForm&, const std::string& path, bool recent, bool asTemplate) {
      calls_.push_back("open " + path + (recent ? " recent" : "") + (asTemplate ? " template" : ""));
      return true;
    };
    seams.removeLockFiles = [this](TMainForm&) { calls_.push_back("removeLockFiles"); };
    return seams;
  }

  // startup_ is read at the moment of the call, so a test that needs a command-line argument or
  // files in the home folder must set them up first. Making the form already logs the loading
  // seams in calls_.
  std::unique_ptr<TMainForm> Make() { return std::make_unique<TMainForm>(startup_, Watched()); }

  // Ends in a slash, so file names are appended to it directly.
  std::string SettingsFolder() const { return home_ / ".config/KestrawindZEL/"; }

  CRecordingUiServices ui_;
  CTempFolder program_;
  CTempFolder home_;
  TStartupInfo startup_;
  // One log for all seams, in the order they ran. Tests clear it after Make() when the entries of
  // start-up are not what they check.
  std::vector<std::string> calls_;
};

TEST_F(MainFormTest, StartsWithTheProductNameAndTheEngineReady) {
  // The level is lowered first, so the 3 expected below has to come from making the form and
  // cannot be left over from an earlier test in the same process.
  ForceCpuLevel(0);
  auto form = Make();
  EXPECT_EQ(CpuLevel, 3u) << "x86-64 always has SSE2: the vector kernels must be in force";
  form->Show();
  EXPECT_EQ(form->Widget()->windowTitle().toStdString(), "ケストラウィンドZEL");
  const QImage shot = form->Widget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save(QCoreApplication::applicationDirPath() + "/TMainForm.png");  // beside the test binary, for a look by hand

  MessageDialog(nullptr, "x", mb::kIconNone, mb::kButtonsOk);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // Captions and message texts are held in Shift-JIS while the literals in this file are UTF-8, so
  // they are converted before each comparison.
  EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].caption), "ケストラウィンドZEL")
      << "message boxes take the product name as their default caption";
  EXPECT_TRUE(form->MangaSystem.view.newView) << "set before the settings load";
  EXPECT_NE(form->MangaControl, nullptr);
  EXPECT_FALSE(form->TimerWatch.GetEnabled()) << "no background work before start-up completes";
}

TEST_F(MainFormTest, LoadsTheStoresFromTheSettingsFolderThenTheLaterParts) {
  // The form reads its stores while it is constructed, so the folder and config.xml must be
  // complete before Make().
  std::filesystem::create_directories(SettingsFolder());
  CConfigFile stored;
  stored.SetStr("Config", "MRUFiles0", "/docs/page.vkp");
  stored.SetStr("Config", "MRUFolders0", "/docs/");
  ASSERT_TRUE(stored.Save(SettingsFolder() + "config.xml"));

  auto form = Make();
  EXPECT_EQ(form->SettingsFolder, SettingsFolder());
  EXPECT_EQ(form->ConfigPath, SettingsFolder() + "config.xml");
  EXPECT_EQ(form->TemplateFolder, SettingsFolder() + "template/");
  // Only the settings folder was created above; the template folder inside it has to be made by
  // the form.
  EXPECT_TRUE(IsFolderExists(form->TemplateFolder));
  // The loadConfig seam is a mere recorder here, so the recent lists must be filled by the form
  // itself, outside that seam.
  ASSERT_EQ(form->MRUFiles.GetCount(), 1);
  EXPECT_EQ(form->MRUFiles.GetEntry(0), "/docs/page.vkp");
  EXPECT_EQ(form->MRUFolders.GetEntry(0), "/docs/");
  EXPECT_EQ(calls_, (std::vector<std::string>{"loadConfig", "removeLockFiles", "loadCollections",
                                              "loadShortcuts " + SettingsFolder() + "shortcut.xml",
                                              "applyShortcutCaptions"}));
}

TEST_F(MainFormTest, RefreshRunsTheHandlersOfTheMaskInTheFixedOrder) {
  auto form = Make();
  std::vector<TRefreshEffect> ran;
  for (const TRefreshStep& step : kRefreshOrder) {
    // Each handler keeps its own copy of the effect and appends it to the shared list, so the list
    // shows both which effects ran and in what order.
    form->SetRefreshHandler(step.effect, [&ran, effect = step.effect] { ran.push_back(effect); });
  }
  bool document = true;
  form->HasActiveDocument = [&document] { return document; };
  // With every bit set and a document active, each step has to run exactly once. Comparing the
  // sizes first catches a skipped or repeated handler and keeps the index in the loop within
  // kRefreshOrder.
  form->RefreshAllWindows(0xFFFFFFFFu);
  ASSERT_EQ(ran.size(), kRefreshOrder.size());
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i], kRefreshOrder[i].effect) << i;

  ran.clear();
  // The form asks through the captured reference, so changing this local is enough to make it see
  // no active document. The first mask combines to 0x700300; neither it, nor 0x2000, nor an empty
  // mask may reach a handler now.
  document = false;
  form->RefreshAllWindows(0x100u | 0x200u | 0x200000u | 0x400000u | 0x100000u);
  form->RefreshAllWindows(0x2000u);
  form->RefreshAllWindows(0);
  EXPECT_TRUE(ran.empty());
  form->SetRefreshHandler(TRefreshEffect::Navi, nullptr);
  form->RefreshAllWindows(0x10u);
  EXPECT_TRUE(ran.empty()) << "an effect given back does nothing";
}

TEST_F(MainFormTest, TheFirstActivationOpensAnExistingFileOnce) {
  // An empty file will do, because the recording seam never reads it; only its existence counts.
  WriteBytes(program_ / "page.png", "");
  const struct {
    std::string argument;
    // The four arguments are an existing file, a missing file, a folder and no argument. The
    // folder exists too, so a check for mere existence of the path would wrongly pass it on.
    bool opens;
  } rows[] = {{program_ / "page.png", true}, {program_ / "missing.png", false}, {program_.Path(), false}, {"", false}};
  for (const auto& row : rows) {
    calls_.clear();
    startup_.argument = row.argument;
    auto form = Make();
    // Cleared a second time because Make() has just logged the loading seams; what remains is only
    // what showing and activating cause. The test pumps no events itself, so the open must have
    // happened by the time FormActivate returns.
    calls_.clear();
    form->Show();
    form->FormActivate();  // a later activation tries nothing more
    EXPECT_EQ(calls_, row.opens ? std::vector<std::string>{"open " + row.argument + " recent"}
                                : std::vector<std::string>{})
        << row.argument;
    // Holds for all the rows: the first activation is used up even when there was nothing to open.
    EXPECT_FALSE(form->FirstActivate);
  }
}

TEST_F(MainFormTest, TheCommandLineDocumentOpensOnceTheWindowIsOnScreen) {
  WriteBytes(program_ / "page.png", "");
  startup_.argument = program_ / "page.png";
  TShellSeams seams = Watched();
  std::vector<bool> onScreen;  // whether the window was there, at each open
  seams.openDocument = [&onScreen](TMainForm& form, const std::string&, bool, bool) {
    const QWindow* window = form.Widget()->windowHandle();
    // The native window handle is null until Qt creates it, and isExposed() turns true only once
    // the window system shows it, so both are checked.
    onScreen.push_back(window != nullptr && window->isExposed());
    return true;
  };
  TMainForm form(startup_, seams);
  form.Show();
  EXPECT_TRUE(onScreen.empty()) << "opened while the window was being shown";
  // The open is deferred to the event loop. The loop stops at the first open, and the limit of 20
  // rounds makes a missing open fail the test instead of hanging it.
  for (int i = 0; i < 20 && onScreen.empty(); ++i) QCoreApplication::processEvents();
  EXPECT_EQ(onScreen, std::vector<bool>{true});
  // Shown again later, it opens nothing more.
  form.Widget()->hide();
  form.Show();
  // Here the absence of an open is to be shown, so all 20 rounds run without an early exit.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(onScreen.size(), 1u);
}

TEST_F(MainFormTest, ClosingWritesTheSettingsInOrderAndReleasesWhatItOwns) {
  auto form = Make();
  // This writer puts a value into the CConfigFile it is handed, and its section name is looked for
  // in the saved config.xml below. That shows the writers run before the file is saved.
  form->Windows().RegisterSettingsWriter("PaletteWindow", [this](CConfigFile& config) {
    config.SetBool("PaletteWindow", "Visible", true);
    calls_.push_back("PaletteWindow");
  });
  form->Windows().RegisterSettingsWriter("LayerWindow", [this](CConfigFile&) { calls_.push_back("LayerWindow"); });
  form->MRUFiles.Add("/docs/b.vkp");
  form->TimerWatch.SetEnabled(true);
  form->Show();
  calls_.clear();
  form->Close();

  // The window writers run first, and not in the order they were registered: LayerWindow was added
  // second. The suffix on the saveShortcuts entry shows that config.xml was on disk by then.
  EXPECT_EQ(calls_, (std::vector<std::string>{"LayerWindow", "PaletteWindow", "saveConfig", "saveCollections",
                                              "saveShortcuts after config.xml", "removeLockFiles"}));
  EXPECT_FALSE(form->TimerWatch.GetEnabled());
  // The form object still exists after the close but its control does not, so code that can run
  // after a close has to test this pointer.
  EXPECT_EQ(form->MangaControl, nullptr);
  // saveConfig and saveCollections write nothing in this fixture, so config.xml and label.xml
  // cannot come from those two seams.
  for (const char* name : {"config.xml", "label.xml", "shortcut.xml"}) {
    EXPECT_TRUE(IsFileExists(SettingsFolder() + name)) << name;
  }
  const std::string config = ReadBytes(SettingsFolder() + "config.xml");
  EXPECT_NE(config.find("/docs/b.vkp"), std::string::npos) << "the recent files are stored";
  EXPECT_NE(config.find("PaletteWindow"), std::string::npos);
}

TEST_F(MainFormTest, KeysThatReachADocumentAfterTheCloseFindNothingFreed) {
  // The release of Ctrl+Q arrives after the main window closed: the document
  // window updates its cursor, which looks at the tablet and the controls.
  auto form = Make();
  form->Show();
  TMDIChild* child = form->CreateChildWindow("page");
  ASSERT_TRUE(child->Engine->Create(64, 48, kLayerKind32));
  child->Ready = true;
  form->Close();
  ASSERT_EQ(form->MangaControl, nullptr);
  std::uint16_t key = 'Q';
  // Q goes up before Ctrl, and each release runs the handler again, so both passes must cope with
  // the form's controls already being gone.
  child->FormKeyUp(key, 0);  // what the forwarded release runs
  key = platform::vk::kControl;
  child->FormKeyUp(key, 0);
  // The document holds its own pointers to the tablet and the control. Clearing the form's pointer
  // alone would leave these dangling, so the close has to reset them too.
  EXPECT_EQ(child->Event.tablet, nullptr);
  EXPECT_EQ(child->Event.control, nullptr);
}

TEST_F(MainFormTest, ADocumentThatRefusesToCloseKeepsEverythingAsItWas) {
  auto form = Make();
  // A plain MDI child is enough to veto the close. It is declared after the form and so is
  // destroyed before it.
  TForm document(TFormStyle::fsMDIChild, form.get());
  document.OnCloseQuery = [](bool& canClose) { canClose = false; };
  form->TimerWatch.SetEnabled(true);
  form->Show();
  calls_.clear();
  form->Close();
  // The documents have to be asked before anything is saved, stopped or released; otherwise a
  // refused close would leave a running window with its timer off or its control gone.
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(form->TimerWatch.GetEnabled());
  EXPECT_NE(form->MangaControl, nullptr);
  EXPECT_FALSE(IsFileExists(SettingsFolder() + "config.xml"));
  EXPECT_TRUE(form->Widget()->isVisible());
}

TEST_F(MainFormTest, TheSavedShortcutsOfTheUserAreKept) {
  std::filesystem::create_directories(SettingsFolder());
  WriteBytes(SettingsFolder() + "shortcut.xml", "<Shortcuts><Data type=\"1\" vkey=\"65\" shift=\"0\"/></Shortcuts>");
  auto form = Make();
  form->Close();
  // The comparison is byte for byte, and the real saveShortcuts runs behind the recorder. An
  // existing file must be left untouched, whereas the ordinary close test starts without one and
  // expects it to be created.
  EXPECT_EQ(ReadBytes(SettingsFolder() + "shortcut.xml"),
            "<Shortcuts><Data type=\"1\" vkey=\"65\" shift=\"0\"/></Shortcuts>");
}

TEST_F(MainFormTest, DocumentWindowsCascadeAndTheAccessorsReachTheActiveDocument) {
  auto form = Make();
  form->Show();
  EXPECT_EQ(form->ActiveChild(), nullptr);
  EXPECT_EQ(form->ActiveView(), nullptr);
  EXPECT_EQ(form->ActiveUndo(), nullptr);
  EXPECT_EQ(form->ActiveLayer(), nullptr);
  EXPECT_EQ(form->ActiveVectorList(), nullptr);
  EXPECT_EQ(form->ActiveVector(), nullptr);

  form->ChildLeft = 10;
  form->ChildTop = 20;
  std::vector<TMDIChild*> windows;
  // Four windows make three steps, so the 75 pixels checked below are 25 a step: the left edges go
  // from 10 to 85 and the top edges end 75 below the first.
  for (int k = 0; k < 4; ++k) windows.push_back(form->CreateChildWindow("page"));
  EXPECT_EQ(windows[3]->GetLeft() - windows[0]->GetLeft(), 75) << "the fourth opens 75 pixels right of the first";
  EXPECT_EQ(windows[3]->GetTop() - windows[0]->GetTop(), 75);
  EXPECT_EQ(windows[0]->GetLeft(), 10);
  EXPECT_EQ(windows[0]->GetWidth(), 550);

  // The cast is unchecked and relies on the widget of a TMDIChild being a QMdiSubWindow. The
  // second window is activated rather than the last one made, so the accessors have to follow the
  // activation and not the order of creation.
  form->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(windows[1]->Widget()));
  TMDIChild* active = form->ActiveChild();
  ASSERT_EQ(active, windows[1]);
  EXPECT_EQ(form->ActiveReadyChild(), nullptr) << "not shown at its first zoom yet";
  active->Ready = true;
  EXPECT_EQ(form->ActiveReadyChild(), active);
  EXPECT_EQ(form->ActiveView(), &active->View);
  EXPECT_EQ(form->ActiveView()->GetEngine(), active->Engine.get());
  EXPECT_EQ(form->ActiveUndo(), &active->Undo);
  EXPECT_EQ(active->Engine->GetSystem(), &form->MangaSystem) << "every document reads the same settings";

  // Walks through the states an accessor must tell apart: no layers, a layer without an object
  // list, a vector layer with an empty list, and one with an object. Each earlier state has to
  // give null and not a stale pointer.
  ASSERT_TRUE(active->Engine->Reset(64, 64));
  EXPECT_EQ(form->ActiveLayer(), nullptr) << "a document without layers has no current layer";
  ASSERT_TRUE(active->Engine->Create(64, 64, kLayerKind32));
  EXPECT_EQ(form->ActiveLayer(), active->Engine->GetLayer(0));
  EXPECT_EQ(form->ActiveVectorList(), nullptr) << "objects only on a vector layer";

  // The vector object kinds are installed before a vector layer is created and an object inserted
  // into it.
  InstallVectorObjects();
  ASSERT_TRUE(active->Engine->Create(64, 64, kLayerKindVector));
  ASSERT_NE(form->ActiveVectorList(), nullptr);
  EXPECT_EQ(form->ActiveVector(), nullptr) << "an empty object list has no current object";
  // Inserted at index 0 of the empty list, the new object must also become the current one, since
  // nothing here selects it.
  CMangaVectorBase* made = InsertNewVector(active->Engine.get(), form->ActiveLayer(), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(form->ActiveVector(), made);
}

TEST_F(MainFormTest, MenusCarryTheirJapaneseCaptionsAndShortcuts) {
  auto form = Make();
  ASSERT_EQ(form->MainMenu.Items().Count(), 8);
  const struct {
    TMenuItem* item;
    const char* caption;
  } rows[] = {
      {&form->FileItem, "ファイル(&F)"},        {&form->FileQuitItem, "終了(&Q)"},
      {&form->EditItem, "編集(&E)"},            {&form->EditUndoItem, "取り消し(&Z)"},
      {&form->EditPasteItem, "貼り付け(&V)..."}, {&form->EditRotateItem, "画像の回転(&K)"},
      {&form->EditRotateUpsideItem, "上下反転(&U)"}, {&form->ViewItem, "表示(&V)"},
      {&form->ViewZoom66Item, "66%"},           {&form->SnapItem, "スナップ(&N)"},
      {&form->SnapAddItem, "ブラシスナップの保存(&S)"}, {&form->HelpVersionItem, "バージョン情報(&V)..."},
      {&form->SelectBorderItem, "選択境界の描画(&B)..."}, {&form->SelectColorItem, "マスク部分をカラー表示(&M)"},
      {&form->FilterColorMonoYItem, "モノクロ化 / 輝度(&M)"}, {&form->FilterDrawSandItem, "砂模様(&S)"},
  };
  EXPECT_EQ(form->MainMenu.Items().Items(3), &form->FilterItem) << "after the Select menu";
  for (const auto& row : rows) EXPECT_EQ(platform::SjisToUtf8(row.item->GetCaption()), row.caption);
  EXPECT_EQ(form->EditRotateItem.Count(), 5);
  EXPECT_EQ(form->FileQuitItem.GetShortCut(), ShortCut('Q', ssCtrl));
  EXPECT_EQ(form->EditClearItem.GetShortCut(), ShortCut(platform::vk::kDelete, 0));
  EXPECT_EQ(form->SelectInverseItem.GetShortCut(), ShortCut('I', ssCtrl | ssShift));
  EXPECT_EQ(form->FilterColorLevelItem.GetShortCut(), ShortCut('L', ssCtrl));
  EXPECT_EQ(form->FilterColorHSVItem.GetShortCut(), ShortCut('U', ssCtrl));
  EXPECT_FALSE(form->HelpLocalItem.GetVisible()) << "shown once start-up completes";
  // Constructing TFormLast is what completes start-up. The program folder is empty in this test,
  // so the help item appears even without a help page on disk.
  TFormLast last(*form);
  EXPECT_TRUE(form->HelpLocalItem.GetVisible() && form->HelpLocalItem.GetEnabled());
  ASSERT_EQ(form->StatusBar.Panels().Count(), 2);
  EXPECT_EQ(form->StatusBar.Panels().Items(0)->GetWidth(), 250);
  EXPECT_EQ(form->StatusBar.Panels().Items(1)->GetWidth(), 200);
}

TEST_F(MainFormTest, TheEditMenuAsksTheDocumentAndTheClipboardWhenItOpens) {
  platform::CMemoryClipboard clipboard;
  // The clipboard in force is a global pointer. The previous one is kept and put back at the end,
  // because it must not go on pointing at this local object.
  platform::CClipboard* const before = platform::SetClipboard(&clipboard);
  auto form = Make();
  form->EditItemClick();
  for (TMenuItem* item : {&form->EditUndoItem, &form->EditCopyItem, &form->EditPasteItem, &form->EditResizeItem}) {
    EXPECT_FALSE(item->GetEnabled()) << "no document: nothing to edit";
  }

  bool vector = false;
  form->HasActiveDocument = [] { return true; };
  // The listener fills in the facts the menu decides by. It captures vector by reference, so
  // changing the variable alters what the next EditItemClick() sees.
  form->DescribeActiveDocument.Add([&vector](TEditMenuInput& in) {
    in.layerCount = 1;
    in.vectorLayer = vector;
  });
  form->EditItemClick();
  EXPECT_TRUE(form->EditCopyItem.GetEnabled());
  EXPECT_FALSE(form->EditPasteItem.GetEnabled()) << "the clipboard is empty";
  EXPECT_FALSE(form->EditLayerCombineItem.GetEnabled());
  EXPECT_TRUE(form->EditRotateItem.GetEnabled());

  // The block is all zeros and describes no usable picture, so the paste item is decided by the
  // format being present and not by its content.
  const std::vector<std::uint8_t> dib(40 + 4, 0);
  ASSERT_TRUE(clipboard.Put(platform::TClipboardFormat::kDib, dib, true));
  form->EditItemClick();
  EXPECT_TRUE(form->EditPasteItem.GetEnabled()) << "an image on the clipboard";

  vector = true;
  ASSERT_TRUE(platform::PutClipboardBlock({{'T', 'E', 'S', 'K'}, platform::kBlockObjectsCopied, 0}, {}, true));
  form->EditItemClick();
  EXPECT_TRUE(form->EditPasteItem.GetEnabled()) << "copied objects paste into a vector layer";
  EXPECT_FALSE(form->EditFillItem.GetEnabled());
  platform::SetClipboard(before);
}

TEST_F(MainFormTest, TheAboutBoxNamesTheVersionAndTheLibrariesInUse) {
  TAboutBox about(program_.Path());
  EXPECT_EQ(platform::SjisToUtf8(about.GetCaption()), "バージョン情報");
  EXPECT_EQ(platform::SjisToUtf8(about.Label1.GetCaption()), "バージョン 1.0.18");
  EXPECT_TRUE(about.Label1.Widget()->font().bold());
  EXPECT_EQ(about.Label1.GetTop(), 254);
  // No about.bmp lies in the program folder here, so this width must hold without a picture file.
  EXPECT_EQ(about.GetClientWidth(), 320) << "as wide as the picture";
  const std::string memo = platform::SjisToUtf8(about.Memo.GetText());
  // A search from the back limited to position 0 matches only at the very start, so this tests a
  // prefix.
  EXPECT_EQ(memo.rfind("以下のライブラリを使用させて頂いています\r\n\r\n", 0), 0u);
  for (const TLibraryInfo& library : GetLibraryVersions()) {
    EXPECT_NE(memo.find(FormatLibraryLine(library)), std::string::npos) << library.name;
  }
  EXPECT_TRUE(about.Memo.GetReadOnly());
  EXPECT_EQ(about.BitBtn.ModalResult, mrOk);
}

TEST_F(MainFormTest, TheAboutBoxClosesWithEnterWhereverTheFocusIs) {
  TAboutBox about(program_.Path());
  for (QWidget* focus : {about.Memo.Widget(), about.BitBtn.Widget()}) {
    SCOPED_TRACE(focus->metaObject()->className());
    // ShowModal() blocks in its own event loop, so the key press is queued beforehand and runs
    // inside that loop. The window is activated first because a widget receives the focus only in
    // an active window.
    QTimer::singleShot(0, [&about, focus] {
      QApplication::setActiveWindow(about.Widget());
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Return);
      // When Enter works the box is no longer modal and this is skipped. Otherwise Close() ends
      // the loop, and the comparison with mrOk below reports the failure instead of the test
      // hanging.
      if (about.IsModal()) about.Close();  // the key did nothing: the test goes on
    });
    EXPECT_EQ(about.ShowModal(), mrOk) << "Enter did not press the default button";
  }
}

TEST_F(MainFormTest, TheAboutPictureComesFromBesideTheProgram) {
  // 80 pixels wider than the box, so the test can tell clipping from a box that grows with its
  // picture.
  QImage picture(400, 140, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(QString::fromStdString(program_ / "about.bmp"), "BMP"));
  TAboutBox about(program_.Path());
  about.Show();
  const QImage shot = about.Widget()->grab().toImage();
  EXPECT_EQ(about.GetClientWidth(), 320) << "a wider picture is clipped, the box keeps its width";
  EXPECT_EQ(QColor(about.Image.Widget()->grab().toImage().pixel(10, 10)), QColor(0, 0, 255));
  EXPECT_FALSE(shot.isNull());
  shot.save(QCoreApplication::applicationDirPath() + "/TAboutBox.png");  // beside the test binary, for a look by hand
}

// GetSysColor gives 0x00BBGGRR, while the panel colour is laid out as 0xAARRGGBB. For example
// 0x00C0D0E0 has red E0, green D0 and blue C0, and has to become 0xFFE0D0C0. In the expressions
// the shift binds tighter than the mask, so each picks out one byte.
TEST(GetPanelColor, IsTheMenuBarColourOpaqueWithRedAndBlueExchanged) {
  const TColorRef system = GetSysColor(COLOR_MENUBAR);
  const std::uint32_t panel = GetPanelColor();
  EXPECT_EQ(panel >> 24, 0xFFu);
  EXPECT_EQ(panel >> 16 & 0xFF, system & 0xFF) << "red";
  EXPECT_EQ(panel >> 8 & 0xFF, system >> 8 & 0xFF) << "green";
  EXPECT_EQ(panel & 0xFF, system >> 16 & 0xFF) << "blue";
}

// The Help menu's items say what the desktop could not open, instead of
// doing nothing: a file or folder that is not there, or no program to open it.
TEST_F(MainFormTest, HelpItemsSayWhatCouldNotBeOpened) {
  auto form = Make();
  std::vector<QUrl> asked;
  bool opens = false;
  // The opener is global and captures locals by reference, so it is replaced by an empty one
  // before the test returns. It stands in for the desktop: it notes the address and answers with
  // whatever the current row wants.
  platform_qt::SetUrlOpener([&](const QUrl& url) {
    asked.push_back(url);
    return opens;
  });
  const std::string help = program_ / "help/index.html";
  // The rows depend on their order. The help page is missing until the setUp of "no program for
  // the page" writes it, and "the page opens" then relies on that file still being there.
  const struct {
    const char* what;
    std::function<void()> setUp;
    TMenuItem* item;
    bool opens;
    const char* message;  // its first line; null: none
    std::string target;   // what its second line names
    bool handed;          // the target was handed to the desktop
  } rows[] = {
      {"no file manager", {}, &form->HelpFolderItem, false,
       "設定フォルダを開けませんでした (フォルダを開くプログラムがありません)", form->SettingsFolder, true},
      {"a file manager", {}, &form->HelpFolderItem, true, nullptr, form->SettingsFolder, true},
      {"no help page", {}, &form->HelpLocalItem, true, "ヘルプファイルが見つかりません", help, false},
      {"no program for the page",
       [&] {
         std::filesystem::create_directory(program_ / "help");
         WriteBytes(help, "<html></html>");
       },
       &form->HelpLocalItem, false, "ヘルプを開けませんでした (HTMLファイルを開くプログラムがありません)", help, true},
      {"the page opens", {}, &form->HelpLocalItem, true, nullptr, help, true},
      {"no browser", [&] { form->OnlineHelpAddress = "https://example.org/help/"; }, &form->HelpOnlineItem, false,
       "オンラインヘルプを開けませんでした (Webブラウザがありません)", "https://example.org/help/", true},
      {"not a web address", [&] { form->OnlineHelpAddress = "file:///etc/passwd"; }, &form->HelpOnlineItem, true,
       "オンラインヘルプのアドレスが正しくありません", "file:///etc/passwd", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Most rows need no preparation and leave this empty; calling an empty std::function would
    // throw.
    if (row.setUp) row.setUp();
    asked.clear();
    ui_.messageBoxes.clear();
    opens = row.opens;
    row.item->OnClick();
    if (row.handed) {
      ASSERT_EQ(asked.size(), 1u);
      const QString target = QString::fromStdString(row.target);
      EXPECT_EQ(asked[0], row.target.front() == '/' ? QUrl::fromLocalFile(target) : QUrl(target));
    } else {
      // Both rows that end here have an opener that would succeed, so their message must come from
      // a check made before the desktop is asked.
      EXPECT_TRUE(asked.empty()) << "nothing is handed to the desktop";
    }
    if (row.message == nullptr) {
      EXPECT_TRUE(ui_.messageBoxes.empty());
    } else {
      ASSERT_EQ(ui_.messageBoxes.size(), 1u);
      EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].text), std::string(row.message) + "\n\n" + row.target);
    }
  }
  platform_qt::SetUrlOpener({});
}

// Captions as the menus show them once the window is made: each key hint
// once, the fixed hints of the canvas's keys, and the tablet's items off
// without a pen. Kept as they are meant: 選択範囲で切り抜き and 画像の回転
// share K (the key moves between the two, the second press opens), and
// the zoom submenu has 100% with its key above the list of steps, which
// holds 100% too.
TEST_F(MainFormTest, MenuCaptionsShowEachKeyOnceAndTheFixedHints) {
  auto form = Make();
  // Runs what opening the Window menu runs, so that its captions are read in the state a user
  // would see.
  form->WindowItemClick();
  const struct {
    TMenuItem* item;
    const char* caption;
  } rows[] = {
      {&form->ViewRotEndItem, "回転の解除(&E)\t無変換"},
      {&form->SelectConvertItem, "レイヤーの選択範囲化(&L)\tCtrl+レイヤー"},
      {&form->SelectConvertAddItem, "レイヤーを選択範囲に追加(&M)\tCtrl+Shift+レイヤー"},
      {&form->WindowTabItem, "ウィンドウを一時的に隠す(&T)\tTab"},
      {&form->EditSelectCutItem, "選択範囲で切り抜き(&K)"},
      {&form->EditRotateItem, "画像の回転(&K)"},
      {&form->ViewZoom100Item, "100%"},
      {&form->ViewZoom100bItem, "100%"},
  };
  for (const auto& row : rows) EXPECT_EQ(platform::SjisToUtf8(row.item->GetCaption()), row.caption);
  // Held in a std::function captured by reference, so that the lambda can call itself for the
  // submenus. A tab separates the caption from its key text, so a second tab in a caption would
  // mean a second key text.
  std::function<void(const TMenuItem&)> look = [&look](const TMenuItem& menu) {
    for (int i = 0; i < menu.Count(); ++i) {
      const std::string caption = platform::SjisToUtf8(menu.Items(i)->GetCaption());
      EXPECT_LE(std::count(caption.begin(), caption.end(), '\t'), 1) << caption << ": one key text";
      look(*menu.Items(i));
    }
  };
  look(form->MainMenu.Items());
  // A precondition of the next check: with a pen context open the tablet item could rightly be
  // enabled.
  ASSERT_FALSE(form->Tablet->IsContextOpen()) << "the tests have no pen";
  EXPECT_FALSE(form->FileTabletItem.GetEnabled());
}

// Adds nothing to the fixture but a suite name of its own. Its tests make a form and then
// construct TFormLast on it, whose constructor asks the questions and starts the timers before it
// returns.
class StartupCompletionTest : public MainFormTest {};

// Each block plays one start of the program: the form and TFormLast go at its end, while the
// program and home folders stay. A marker written in one block is therefore found by the next, and
// answers are queued before the constructor that asks.
TEST_F(StartupCompletionTest, ToneDataIsOfferedUntilInstalled) {
  // No data shipped: nothing to ask.
  {
    auto form = Make();
    TFormLast last(*form);
    EXPECT_TRUE(ui_.messageBoxes.empty());
    EXPECT_TRUE(form->TimerWatch.GetEnabled() && form->TimerTablet.GetEnabled() && form->TimerAnt.GetEnabled());
  }
  std::filesystem::create_directories(program_ / "data");
  WriteBytes(program_ / "data/tone.xml", "shipped");

  // Declined: asked again at the next start.
  ui_.QueueAnswer(mb::kAnswerNo);
  {
    auto form = Make();
    TFormLast last(*form);
    ASSERT_EQ(ui_.messageBoxes.size(), 1u);
    EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].text), "トーンデータをインストールしますか？");
    EXPECT_EQ(ui_.messageBoxes[0].buttons, mb::kButtonsYesNo);
    EXPECT_TRUE(form->TimerWatch.GetEnabled());
    // Without the marker the next start asks again, so declining must not write it.
    EXPECT_FALSE(IsFileExists(SettingsFolder() + "installed.dat"));
  }

  // Accepted: copied, marked, and the program ends without its timers.
  ui_.messageBoxes.clear();
  ui_.QueueAnswer(mb::kAnswerYes);
  {
    auto form = Make();
    form->Show();
    TFormLast last(*form);
    ASSERT_EQ(ui_.messageBoxes.size(), 2u);
    EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[1].text),
              "インストールに成功しました\n\nアプリケーションを一旦終了します");
    EXPECT_EQ(ReadBytes(SettingsFolder() + "tone.xml"), "shipped");
    EXPECT_TRUE(IsFileExists(SettingsFolder() + "installed.dat"));
    EXPECT_TRUE(form->IsClosed());
    // The completion has to stop after a successful installation; timers started now would run on
    // a form that is already closed.
    EXPECT_FALSE(form->TimerWatch.GetEnabled());
  }

  // Installed: never asked again.
  ui_.messageBoxes.clear();
  {
    auto form = Make();
    TFormLast last(*form);
    EXPECT_TRUE(ui_.messageBoxes.empty());
  }
}

TEST_F(StartupCompletionTest, AFailedInstallationWarnsAndStartsNormally) {
  std::filesystem::create_directories(program_ / "data");
  // Far larger than the 16 bytes allowed below, so the copy is bound to break off.
  WriteBytes(program_ / "data/tone.xml", std::string(4096, 't'));
  auto form = Make();
  ui_.QueueAnswer(mb::kAnswerYes);
  std::unique_ptr<TFormLast> last;
  {
    // The limit covers only the construction of TFormLast. The form is made before it and later
    // writes come after it, so just the installation fails; the unique_ptr lets the object outlive
    // this block.
    const testing::CFileSizeLimit fullDisk(16);  // the copy cannot be written
    last = std::make_unique<TFormLast>(*form);
  }
  ASSERT_EQ(ui_.messageBoxes.size(), 2u);
  EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[1].text), "インストールに失敗しました");
  EXPECT_EQ(ui_.messageBoxes[1].icon, mb::kIconWarning);
  // A failed copy must leave no marker, or the data would count as installed and never be offered
  // again.
  EXPECT_FALSE(IsFileExists(SettingsFolder() + "installed.dat"));
  EXPECT_TRUE(form->TimerWatch.GetEnabled());
  EXPECT_FALSE(form->IsClosed());
}

TEST_F(StartupCompletionTest, AWindowOffEveryMonitorIsOfferedAReset) {
  auto form = Make();
  form->Show();
  form->SetBounds(100000, 100000, 400, 300);
  // Both values differ from the 0 and 550 expected after the reset, so the checks below cannot
  // pass on values that were never touched.
  form->ChildLeft = 300;
  form->ChildWidth = 900;
  ui_.QueueAnswer(mb::kAnswerYes);
  TFormLast last(*form);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u) << "the Window menu's own question is not asked again";
  EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].text), "ウィンドウの位置を初期化しますか？");
  EXPECT_EQ(form->GetLeft(), 0);
  EXPECT_EQ(form->GetTop(), 0);
  EXPECT_EQ(form->ChildLeft, 0) << "the Window menu's reset ran";
  EXPECT_EQ(form->ChildWidth, 550);
}

}  // namespace
}  // namespace tesk
