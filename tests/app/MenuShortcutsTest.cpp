// The main window's menu shortcuts against each other and against the
// shortcut table that the message hook reads: no key may do two things.
#include "tests/app/MainWindowFixture.h"

#include "platform/VirtualKeys.h"
#include "settings/ShortcutActions.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutTable.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>

namespace tesk {
namespace {

void Collect(const TMenuItem& item, std::multimap<TShortCut, std::string>& keys) {
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem* child = item.Items(i);
    if (child->GetShortCut() != scNone) keys.emplace(child->GetShortCut(), child->GetCaption());
    Collect(*child, keys);
  }
}

using MenuShortcutsTest = testing::MainWindowFixture;

TEST_F(MenuShortcutsTest, NoKeyDoesTwoThings) {
  std::multimap<TShortCut, std::string> keys;
  Collect(form_->MainMenu.Items(), keys);
  ASSERT_FALSE(keys.empty());
  for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first)) {
    EXPECT_EQ(keys.count(it->first), 1u) << "shortcut 0x" << std::hex << it->first << " on " << it->second;
    // A key without Ctrl or Alt is one the hook's table could also name.
    if ((it->first & (scCtrl | scAlt)) != 0) continue;
    const int key = it->first & 0xFF;
    const bool shift = (it->first & scShift) != 0;
    for (const TShortcutAction& action : kShortcutActions) {
      EXPECT_FALSE(action.defaultKey == key && action.defaultShift == shift)
          << action.identifier << " and " << it->second;
    }
  }
  // The menus' Ctrl letters are the tools' keys too (B brush, M rectangle
  // selection, T text, D colours): with Ctrl held the table takes none.
  ResetShortcuts();
  for (const char letter : {'A', 'D', 'I', 'T', 'B', 'M', 'L', 'U', 'R'}) {
    ui_.SetKeyDown(static_cast<std::uint16_t>(letter), true);
    ui_.SetKeyDown(platform::vk::kControl, true);
    for (int action = 0; action < kShortcutActionCount; ++action) {
      EXPECT_FALSE(IsShortcutDown(static_cast<std::int8_t>(action))) << letter << " " << action;
    }
    ui_.SetKeyDown(platform::vk::kControl, false);
    ui_.SetKeyDown(static_cast<std::uint16_t>(letter), false);
  }
}

// What the toolkit itself will take a key for: every action of every
// window of the program, a document window open, since the window frames
// bring actions of their own. One key, one action; the toolkit calls a
// second one an ambiguous overload and does neither.
TEST_F(MenuShortcutsTest, NoTwoActionsOfTheWindowsShareAKey) {
  Open();
  Open();
  std::multimap<QString, QString> keys;
  std::vector<const QAction*> seen;
  for (const QWidget* widget : QApplication::allWidgets()) {
    for (const QAction* action : widget->findChildren<QAction*>() + widget->actions()) {
      if (std::find(seen.begin(), seen.end(), action) != seen.end()) continue;
      seen.push_back(action);
      for (const QKeySequence& key : action->shortcuts()) {
        if (!key.isEmpty()) keys.emplace(key.toString(), action->text());
      }
    }
  }
  ASSERT_FALSE(keys.empty());
  for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first)) {
    std::string owners;
    for (auto [from, to] = keys.equal_range(it->first); from != to; ++from) owners += " '" + from->second.toStdString() + "'";
    EXPECT_EQ(keys.count(it->first), 1u) << it->first.toStdString() << " on" << owners;
  }
}

}  // namespace
}  // namespace tesk
