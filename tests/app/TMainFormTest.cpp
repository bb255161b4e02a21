// The main window as the user first sees it.
#include "app/TMainForm.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

TEST(TMainForm, ShowsTheProductNameAsItsTitle) {
  TMainForm form;
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "ケストラウィンドZEL");
  const QImage shot = form.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), form.size());
  shot.save("TMainForm.png");  // beside the test binary, for a look by hand
}

TEST(TMainForm, PreparesTheEngineWhenCreated) {
  tesk::ForceCpuLevel(0);
  TMainForm form;
  EXPECT_EQ(tesk::CpuLevel, 3u) << "x86-64 always has SSE2: the vector kernels must be in force";

  tesk::platform::testing::CRecordingUiServices ui;
  tesk::MessageDialog(nullptr, "x", tesk::platform::msgbox::kIconNone, tesk::platform::msgbox::kButtonsOk);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(tesk::platform::SjisToUtf8(ui.messageBoxes[0].caption), "ケストラウィンドZEL")
      << "message boxes take the product name as their default caption";
}

}  // namespace
