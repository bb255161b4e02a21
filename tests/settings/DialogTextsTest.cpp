// Every dialog of the program, made as start-up makes them, shows its texts
// whole in the program's font on each of its pages, with every control
// inside the window.
#include "program/DeviceCommands.h"
#include "program/DocumentMenuCommands.h"
#include "program/EditMenuCommands.h"
#include "program/ProjectCommands.h"
#include "program/SelectMenuCommands.h"
#include "program/InstallLibrary.h"
#include "program/InstallPanels.h"
#include "program/InstallPsdOptions.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/WholeTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>

#include <string>
#include <vector>

namespace tesk {
namespace {

class DialogTextsTest : public testing::SettingsWindowTest {
protected:
  void AdjustSeams(TShellSeams& seams) override {
    InstallLibrary(seams);
    InstallPanels(seams);
    InstallPsdOptions(seams);
    InstallDocumentMenuCommands(seams);
    InstallSelectMenuCommands(seams);
    InstallProjectCommands(seams);
    InstallEditMenuCommands(seams);
    InstallDeviceCommands(seams);
  }
};

TEST_F(DialogTextsTest, EveryDialogShowsItsTextsWholeOnEveryPage) {
  const std::unique_ptr<TMainForm> form = Start();
  form->Windows().CreateWindows();
  std::vector<QMainWindow*> dialogs;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(w);
    if (window != nullptr && window->windowType() == Qt::Dialog) dialogs.push_back(window);
  }
  ASSERT_GE(dialogs.size(), 20u) << "the program made fewer dialogs than it has";
  for (QMainWindow* dialog : dialogs) {
    const std::string title = dialog->windowTitle().toStdString();
    SCOPED_TRACE(title);
    dialog->show();
    QCoreApplication::processEvents();
    const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
    testing::ExpectWholeTexts(*dialog, title.c_str());
    // A dialog offers no minimise or maximise; one of a fixed design keeps
    // its size (no resize handle, no size grip).
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    if (flags.testFlag(Qt::MSWindowsFixedSizeDialogHint)) {
      EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a fixed dialog can be resized";
      for (const QSizeGrip* grip : dialog->findChildren<QSizeGrip*>()) EXPECT_FALSE(grip->isVisibleTo(dialog));
    }
    for (const QTabWidget* pages : tabs) {
      const QTabBar* bar = pages->tabBar();
      EXPECT_LE(bar->sizeHint().width(), pages->width()) << "the tabs need scroll arrows";
    }
    for (QTabWidget* pages : tabs) {
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        testing::ExpectWholeTexts(*dialog, (title + " / " + pages->tabText(i).toStdString()).c_str());
      }
    }
    dialog->hide();
  }
}

}  // namespace
}  // namespace tesk
