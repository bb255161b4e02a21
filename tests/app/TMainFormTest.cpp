// The main window as the user first sees it.
#include "app/TMainForm.h"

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

}  // namespace
