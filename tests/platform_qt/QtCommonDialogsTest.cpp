// The colour and file dialogs over Qt, offscreen: answered through the
// answer hook as a user would, without being shown.
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/CQtUiServices.h"

#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace tesk::platform_qt {
namespace {

using platform::TFileDialogOptions;
using platform::TFileDialogResult;
using Paths = std::vector<std::string>;

// Drives the file and colour dialogs through the installed Qt services and compares what the
// caller gets back with what a simulated user did. A hook is set first, then the call that opens
// the dialog runs it. The answer hook handles a file or colour dialog without its being shown; the
// dialog hook gets the dialogs that are shown, among them the overwrite question. With no answer
// hook set, file and colour dialogs reach the dialog hook as well. Files live in a temporary
// folder that is removed with the fixture.
class QtCommonDialogs : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // Encoded as the file system's own bytes, so that a path can be compared byte for byte with
  // those in a dialog's result.
  std::string Folder() const { return QFile::encodeName(folder_.path()).toStdString(); }
  std::string MakeFile(const std::string& name) const {
    const std::string path = Folder() + "/" + name;
    QFile file(QFile::decodeName(path.c_str()));
    // EXPECT and not ASSERT, which compiles only in a function returning void. The file is left
    // empty and is closed when the QFile goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  // The file dialog shown next gets this name typed in and is accepted.
  void TypeAndAccept(const QString& typed) {
    // The text is captured by value because the hook runs after this function has returned.
    ui_.SetAnswerHook([typed](QDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      // A failing ASSERT leaves only the lambda: the dialog stays unaccepted and the test itself
      // goes on.
      ASSERT_NE(edit, nullptr);
      edit->setText(typed);
      dialog.accept();
    });
  }

  // Message boxes shown meanwhile are answered with this button and counted.
  void AnswerBoxesWith(QMessageBox::StandardButton button) {
    ui_.SetDialogHook([this, button](QDialog& dialog) {
      ++boxes_;
      // The cast is unchecked, so an answer hook must be set as well; otherwise the file dialog
      // itself would arrive here and be taken for a message box.
      auto& box = static_cast<QMessageBox&>(dialog);
      boxText_ = box.text();
      box.button(button)->click();
    });
  }

  // Must stay above ui_, which is bound to the object it owns: members are initialised in the
  // order of declaration.
  std::unique_ptr<CQtUiServices> services_ = InstallQtUiServices();
  CQtUiServices& ui_ = *services_;
  QTemporaryDir folder_;
  int boxes_ = 0;
  QString boxText_;
};

TEST_F(QtCommonDialogs, TheOptionsReachTheDialog) {
  TFileDialogOptions options;
  options.title = platform::Utf8ToSjis("画像を開く");
  options.initialDir = Folder();
  options.filter = platform::Utf8ToSjis("画像|*.png;*.jpg|すべて|*.*");
  options.multiSelect = true;
  // Both numbers count pairs from 1, while the combo box counts from 0, hence the shown - 1 below.
  // An index outside 1 to 2 falls back to the first pair.
  const struct {
    int index;
    int shown;
    const char* fault;
  } rows[] = {{2, 2, "the second pair"}, {0, 1, "below the pairs"}, {3, 1, "past the pairs"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    options.filterIndex = row.index;
    CQtFileDialog dialog(nullptr, options);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog)) << "a side widget needs Qt's own dialog";
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("画像を開く"));
    EXPECT_EQ(dialog.directory().absolutePath(), folder_.path());
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QString::fromUtf8("画像")) << "the user sees the descriptions";
    EXPECT_EQ(types->itemText(1), QString::fromUtf8("すべて"));
    EXPECT_EQ(types->currentIndex(), row.shown - 1);
  }
}

TEST_F(QtCommonDialogs, FilterPairsBecomeQtNameFilters) {
  const struct {
    platform::TFileFilter pair;
    const char* filter;
    const char* fault;
  } rows[] = {
      {{"画像", {"*.png", "*.jpg"}}, "画像 (*.png *.jpg)", "patterns separated by spaces"},
      {{"すべて", {"*.*"}}, "すべて (*)", "\"*.*\" is every file, also one without a dot"},
      {{"X (*.vkps)", {"*.vkps"}}, "X (*.vkps) (*.vkps)", "Qt reads the last brackets; the first stay text"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(CQtFileDialog::NameFilterOf(row.pair), QString::fromUtf8(row.filter));
  }
}

TEST_F(QtCommonDialogs, OpeningSeveralFilesGivesTheirUtf8PathsAndTheFilterInForce) {
  const std::string first = MakeFile("ページ.png");
  const std::string second = MakeFile("b.png");
  TFileDialogOptions options;
  options.initialDir = Folder();
  options.filter = platform::Utf8ToSjis("画像|*.png|すべて|*.*");
  // The hook leaves the type alone, so the 2 given here has to come back in the result.
  options.filterIndex = 2;
  options.multiSelect = true;
  // Several names share one field, each in double quotes; Qt's dialog splits them again, and the
  // result keeps the order typed.
  TypeAndAccept(QString::fromUtf8("\"ページ.png\" \"b.png\""));
  TFileDialogResult result;
  ASSERT_TRUE(platform::ShowFileDialog(nullptr, options, result));
  EXPECT_EQ(result.files, (Paths{first, second}));
  EXPECT_EQ(result.filterIndex, 2);
}

TEST_F(QtCommonDialogs, CancellingGivesNothing) {
  ui_.SetAnswerHook([](QDialog& dialog) { dialog.reject(); });
  TFileDialogResult result;
  EXPECT_FALSE(platform::ShowFileDialog(nullptr, {}, result));
  ui_.SetAnswerHook([](QDialog&) {});  // closed without an answer
  EXPECT_FALSE(platform::ShowFileDialog(nullptr, {}, result));
  EXPECT_TRUE(result.files.empty());
}

TEST_F(QtCommonDialogs, SavingAddsTheDefaultExtensionAndAsksBeforeOverwriting) {
  const std::string existing = MakeFile("page.vkps");
  TFileDialogOptions options;
  options.save = true;
  options.initialDir = Folder();
  options.filter = platform::Utf8ToSjis("プロジェクト (*.vkps)|*.vkps");
  options.defaultExt = ".vkps";
  options.overwritePrompt = true;
  // The extension has to be added before the check for an existing file: "page" becomes
  // "page.vkps", which exists, so one box appears. No makes the whole call answer false, Yes
  // returns the path.
  const struct {
    const char* typed;
    QMessageBox::StandardButton answer;
    bool chosen;
    int boxes;
    std::string path;
    const char* fault;
  } rows[] = {
      {"new", QMessageBox::Yes, true, 0, Folder() + "/new.vkps", "a new name gets the extension, nothing asked"},
      {"page", QMessageBox::No, false, 1, "", "the existing file is found with the extension added"},
      {"page", QMessageBox::Yes, true, 1, existing, "Yes overwrites"},
      {"page.vkps", QMessageBox::No, false, 1, "", "typed with its extension"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The hook only adds to the count, so each row starts it from zero.
    boxes_ = 0;
    AnswerBoxesWith(row.answer);
    TypeAndAccept(row.typed);
    TFileDialogResult result;
    EXPECT_EQ(platform::ShowFileDialog(nullptr, options, result), row.chosen);
    EXPECT_EQ(boxes_, row.boxes);
    if (row.chosen) {
      EXPECT_EQ(result.files, Paths{row.path});
    }
  }
  // Still holds the text of the last row's box, which has to name the file in question.
  EXPECT_TRUE(boxText_.contains("page.vkps")) << boxText_.toStdString();

  options.overwritePrompt = false;
  boxes_ = 0;
  // The box hook of the last row is still in force, so a question shown by mistake would be
  // counted and not block the test.
  TypeAndAccept("page");
  TFileDialogResult result;
  ASSERT_TRUE(platform::ShowFileDialog(nullptr, options, result));
  EXPECT_EQ(boxes_, 0) << "no prompt asked for, none shown";
  EXPECT_EQ(result.files, Paths{existing});
}

// A name typed without extension takes that of the pair chosen, as the
// desktop's dialogs do; a pair of every file leaves the default extension.
TEST_F(QtCommonDialogs, SavingAddsTheExtensionOfTheChosenPair) {
  TFileDialogOptions options;
  options.save = true;
  options.initialDir = Folder();
  options.filter = platform::Utf8ToSjis("文書 (*.vkp)|*.vkp|PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg;*.jpeg|すべて|*.*");
  options.defaultExt = ".vkp";
  // pair counts from 1. For pair 3 the first of its two patterns decides, giving ".jpg" and not
  // ".jpeg"; pair 4, "*.*", names no extension, so ".vkp" from the options is used; a typed ".bmp"
  // stays although pair 2 is PNG.
  const struct {
    int pair;
    const char* typed;
    const char* file;
  } rows[] = {{2, "out3", "out3.png"},
              {3, "out3", "out3.jpg"},
              {1, "out3", "out3.vkp"},
              {4, "out3", "out3.vkp"},
              {2, "out3.bmp", "out3.bmp"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    ui_.SetAnswerHook([&](QDialog& dialog) {
      auto& files = static_cast<CQtFileDialog&>(dialog);
      files.selectNameFilter(files.nameFilters()[row.pair - 1]);  // the user picks the type, then types
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setText(row.typed);
      dialog.accept();
    });
    TFileDialogResult result;
    ASSERT_TRUE(platform::ShowFileDialog(nullptr, options, result));
    EXPECT_EQ(result.files, Paths{Folder() + "/" + row.file});
    // The options leave filterIndex alone, so this number can only come from the type picked
    // inside the dialog.
    EXPECT_EQ(result.filterIndex, row.pair);
  }
}

TEST_F(QtCommonDialogs, ASideWidgetStandsRightOfTheFileList) {
  CQtFileDialog dialog(nullptr, {});
  auto* side = new QWidget;
  side->setFixedWidth(150);
  // A plain child widget paints no background of its own; without this the pixel check below would
  // find the dialog's colour.
  side->setAutoFillBackground(true);
  QPalette palette = side->palette();
  palette.setColor(QPalette::Window, QColor(0x12, 0xA0, 0x34));
  side->setPalette(palette);
  dialog.AddSideWidget(side);
  EXPECT_EQ(side->parentWidget(), &dialog) << "the dialog owns it";
  dialog.resize(800, 500);
  dialog.show();
  // The layout gives the widgets their final places when the dialog is shown, so positions are
  // read only after this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const auto* list = dialog.findChild<QSplitter*>("splitter");  // the folder list beside the file list
  ASSERT_NE(list, nullptr);
  // The splitter's position is mapped into the dialog's coordinates, the ones side->x() is in.
  const QRect listArea(list->mapTo(&dialog, QPoint(0, 0)), list->size());
  EXPECT_GE(side->x(), listArea.right()) << "beside the list, not over it";
  const QImage shown = dialog.grab().toImage();
  const QPoint centre = side->geometry().center();
  EXPECT_EQ(QColor(shown.pixel(centre)), QColor(0x12, 0xA0, 0x34)) << "a user sees it";
  dialog.close();
}

TEST_F(QtCommonDialogs, AWindowsOwnFileDialogRunsThroughTheAnswerHookToo) {
  const std::string file = MakeFile("x.png");
  TFileDialogOptions options;
  options.initialDir = Folder();
  CQtFileDialog dialog(nullptr, options);
  TypeAndAccept("x.png");
  // The caller builds and keeps this dialog, so Result() can be read after the run has ended.
  ASSERT_EQ(ExecModalDialog(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.Result().files, Paths{file});
}

TEST_F(QtCommonDialogs, TheColourDialogStartsFromTheColourAndKeepsCustomColours) {
  QColor started;
  ui_.SetAnswerHook([&](QDialog& dialog) {
    auto& colours = static_cast<QColorDialog&>(dialog);
    EXPECT_TRUE(colours.testOption(QColorDialog::DontUseNativeDialog));
    started = colours.currentColor();
    QColorDialog::setCustomColor(5, QColor(1, 2, 3));  // the user adds a custom colour
    colours.setCurrentColor(QColor(0x40, 0x80, 0xC0));
    colours.accept();
  });
  // Bytes from the top: FF is dropped, 33 is blue, 22 green, 11 red. On the way back red 0x40
  // lands in the low byte and blue 0xC0 in the third, giving 0x00C08040.
  TColorRef color = 0xFF332211;  // stray alpha bits
  ASSERT_TRUE(platform::ChooseColor(nullptr, color));
  EXPECT_EQ(started, QColor(0x11, 0x22, 0x33)) << "0x00BBGGRR: red is the low byte";
  EXPECT_EQ(color, 0x00C08040u);
  EXPECT_EQ(platform::CustomColors()[5], 0x00030201u);

  QColor offered;
  ui_.SetAnswerHook([&](QDialog& dialog) {
    offered = QColorDialog::customColor(5);
    QColorDialog::setCustomColor(5, QColor(9, 9, 9));  // changed, then cancelled
    dialog.reject();
  });
  // Qt keeps one set of custom colours for the whole application, so the stored ones have to be
  // put back into it when the dialog opens; otherwise the hook would see 200, 200, 200.
  QColorDialog::setCustomColor(5, QColor(200, 200, 200));  // someone else's Qt colour dialog meanwhile
  EXPECT_FALSE(platform::ChooseColor(nullptr, color));
  EXPECT_EQ(offered, QColor(1, 2, 3)) << "the next dialog offers the custom colours of the last";
  EXPECT_EQ(color, 0x00C08040u) << "cancel leaves the colour";
  // Cancel discards the chosen colour only; the custom colours are taken over on either outcome.
  EXPECT_EQ(platform::CustomColors()[5], 0x00090909u) << "custom colours stay as the user left them";
}

TEST_F(QtCommonDialogs, WithoutAnAnswerHookTheDialogsAreShownModally) {
  std::vector<bool> shown;
  ui_.SetDialogHook([&](QDialog& dialog) {
    shown.push_back(dialog.isVisible() && dialog.isModal());
    // The same hook serves both dialogs; the cast gives null for the file dialog, which is
    // accepted as it opened.
    if (auto* colours = qobject_cast<QColorDialog*>(&dialog)) colours->setCurrentColor(QColor(7, 8, 9));
    dialog.accept();
  });
  TColorRef color = 0;
  ASSERT_TRUE(platform::ChooseColor(nullptr, color));
  EXPECT_EQ(color, 0x00090807u);
  const std::string file = MakeFile("shown.png");
  TFileDialogOptions options;
  options.fileName = file;
  TFileDialogResult result;
  ASSERT_TRUE(platform::ShowFileDialog(nullptr, options, result));
  EXPECT_EQ(result.files, Paths{file}) << "the offered name is chosen";
  // One entry for each dialog, colour first, then file; a missing or a second run would change the
  // length.
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
}

TEST_F(QtCommonDialogs, AnsweringNoToTheOverwriteQuestionKeepsTheShownDialogOpen) {
  MakeFile("page.vkps");
  TFileDialogOptions options;
  options.save = true;
  options.initialDir = Folder();
  // Given without a dot here and with one in the other saving tests; "page" has to find
  // "page.vkps" both ways, or no question would be asked.
  options.defaultExt = "vkps";
  options.overwritePrompt = true;
  bool openAfterNo = false;
  // The hook is entered twice, one call inside the other: first for the file dialog, then for the
  // question its accept() raises. The early return ends the inner call, and the outer one carries
  // on after accept().
  ui_.SetDialogHook([&](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      box->button(QMessageBox::No)->click();
      return;
    }
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("page");
    dialog.accept();  // the question runs inside, answered No
    openAfterNo = dialog.isVisible();
    // Ends the dialog's modal loop; left open, it would keep ShowFileDialog from returning.
    dialog.reject();
  });
  TFileDialogResult result;
  EXPECT_FALSE(platform::ShowFileDialog(nullptr, options, result));
  EXPECT_TRUE(openAfterNo) << "the user may type another name";
}

}  // namespace
}  // namespace tesk::platform_qt
