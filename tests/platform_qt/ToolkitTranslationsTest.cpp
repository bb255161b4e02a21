// The toolkit's texts in Japanese: standard buttons and the file dialog, for
// as long as the translation is installed; nothing changes without one.
#include "platform_qt/ToolkitTranslations.h"

#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <string>

namespace tesk::platform_qt {
namespace {

QString CancelText() {
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

// The labels of the toolkit's own (not the desktop's) open dialog.
std::string FileDialogLabels() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  std::string out;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) out += label->text().toStdString() + "|";
  return out;
}

TEST(ToolkitTranslations, StandardButtonsAndTheFileDialogSpeakJapaneseWhileInstalled) {
  const QString english = CancelText();
  const std::string englishLabels = FileDialogLabels();
  ASSERT_EQ(english, "Cancel");
  {
    const auto translator = InstallToolkitTranslations();
    ASSERT_NE(translator, nullptr) << "the translation is installed with the toolkit";
    EXPECT_EQ(CancelText().toStdString(), "キャンセル");
    const std::string labels = FileDialogLabels();
    EXPECT_NE(labels, englishLabels);
    EXPECT_NE(labels.find("ファイル"), std::string::npos) << labels;
  }
  EXPECT_EQ(CancelText(), english) << "the English texts come back with the translator gone";
}

TEST(ToolkitTranslations, AFolderWithoutTheTranslationChangesNothing) {
  const testing::CTempFolder empty;
  EXPECT_EQ(InstallToolkitTranslations(empty.Path()), nullptr);
  EXPECT_EQ(CancelText(), "Cancel");
}

}  // namespace
}  // namespace tesk::platform_qt
