// The up-down control: steps by the user within the range (or around it),
// OnChanging and OnClick, the associated edit's text following the position
// and a typed number being where the next step starts.
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TUpDown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <string>
#include <vector>

namespace tesk {
namespace {

// Presses the up-down control's buttons and the arrow keys of its edit, then checks the position,
// the edit's text and the handler calls against each other. The fixture puts both controls on one
// form and logs OnClick as "next" or "prev". Tests join the two with SetAssociate; from then on
// the position is written into the edit, and a number typed there is where the next step starts.
class TUpDownTest : public ::testing::Test {
protected:
  TUpDownTest() {
    edit_.SetBounds(10, 10, 80, 22);
    // Up() and Down() rely on this order: the up button first, the down button second.
    buttons_ = updown_.Widget()->findChildren<QToolButton*>();
    updown_.OnClick = [this](TUDBtnType b) { log_.push_back(b == TUDBtnType::btNext ? "next" : "prev"); };
  }
  void Up() { buttons_.at(0)->click(); }
  void Down() { buttons_.at(1)->click(); }
  void Key(int key) {
    // Sent to the edit, not the up-down control, so a step here proves that the association passes
    // arrow keys on.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(edit_.Widget(), &press);
  }

  // Must stay first: the controls take its address when built, and members are destroyed in
  // reverse, so the form outlives them.
  TForm form_;
  TEdit edit_{&form_};
  TUpDown updown_{&form_};
  QList<QToolButton*> buttons_;
  std::vector<std::string> log_;
};

TEST_F(TUpDownTest, TheEditFollowsThePositionAndTheButtonsSitAtItsRightEnd) {
  EXPECT_EQ(updown_.GetMin(), 0);
  EXPECT_EQ(updown_.GetMax(), 100);
  ASSERT_EQ(buttons_.size(), 2);
  // Attaching takes this width from the edit's right end: the edit keeps 80 - width, and the
  // buttons start at 90 - width with the edit's top and height.
  const int width = updown_.GetWidth();
  updown_.SetMax(5000);
  updown_.SetPosition(1234);
  updown_.SetAssociate(&edit_);
  EXPECT_EQ(updown_.GetAssociate(), &edit_);
  EXPECT_EQ(edit_.GetText(), "1,234") << "thousands separators, as the VCL's default";
  EXPECT_EQ(edit_.GetWidth(), 80 - width);
  EXPECT_EQ(updown_.Widget()->geometry(), QRect(10 + 80 - width, 10, width, 22));
  updown_.SetThousands(false);
  EXPECT_EQ(edit_.GetText(), "1234");
  updown_.SetPosition(9999);
  EXPECT_EQ(updown_.GetPosition(), 5000) << "held to Max";
  EXPECT_EQ(edit_.GetText(), "5000");
  updown_.SetMin(-20);
  updown_.SetPosition(-30);
  EXPECT_EQ(edit_.GetText(), "-20");
  EXPECT_TRUE(log_.empty()) << "program changes clicked";
}

TEST_F(TUpDownTest, UserStepsAskOnChangingAndClickEvenAtTheEnds) {
  updown_.SetAssociate(&edit_);
  updown_.SetMax(3);
  int asked = 0;
  bool allow = true;
  updown_.OnChanging = [&](bool& allowChange) {
    ++asked;
    allowChange = allow;
  };
  struct Row {
    const char* fault;
    std::function<void()> press;
    int position, asked;
  };
  // The rows run in order on one control, so each starts where the last one ended, and asked is a
  // running total. The two presses from 2 reach 3 and then stop at Max, raising asked only from 4
  // to 5.
  const std::vector<Row> rows = {
      {"up did not step", [&] { Up(); }, 1, 1},
      {"up did not step again", [&] { Up(); }, 2, 2},
      {"down did not step back", [&] { Down(); }, 1, 3},
      {"a typed number not where the step starts", [&] { edit_.SetText("3"); Down(); }, 2, 4},
      {"past Max not held", [&] { Up(); Up(); }, 3, 5},
      {"a refused step moved", [&] { allow = false; Down(); allow = true; }, 3, 6},
      {"Wrap did not go round", [&] { updown_.Wrap = true; Up(); }, 0, 7},
      {"the edit's up arrow did not step", [&] { Key(Qt::Key_Up); }, 1, 8},
      {"the edit's down arrow did not step", [&] { Key(Qt::Key_Down); }, 0, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    row.press();
    EXPECT_EQ(updown_.GetPosition(), row.position);
    EXPECT_EQ(edit_.GetText(), std::to_string(row.position));
    EXPECT_EQ(asked, row.asked) << "asked at the end of the range";
  }
  // Ten clicks against nine questions: the press held at Max clicks without asking. The refused
  // step is logged as well.
  EXPECT_EQ(log_, (std::vector<std::string>{"next", "next", "prev", "prev", "next", "next", "prev", "next", "next",
                                            "prev"}));
  // A text that is no number leaves the position where it was.
  edit_.SetText("abc");
  EXPECT_EQ(updown_.GetPosition(), 0);
}

}  // namespace
}  // namespace tesk
