// TStatusBar: the status line at the bottom of its form (the VCL's alBottom),
// as wide as the form as it resizes. Its height comes off the form's client,
// as a bottom-aligned control's does, so the client is the space above it
// (a later SetClientSize sizes that space). Panels are fields of a fixed width from the left, the last one taking
// the rest of the line; with SimplePanel the bar shows SimpleText alone, and
// a menu item's hint shown over it gives way to it again.
// Texts are Shift_JIS. User-interface thread only.
#pragma once

#include "platform_qt/TControl.h"

#include <QMetaObject>

#include <memory>
#include <vector>

class QLabel;
class QStatusBar;

namespace tesk {

class TForm;

class TStatusPanel {
public:
  std::string GetText() const { return text_; }
  void SetText(const std::string& sjis);
  int GetWidth() const { return width_; }
  void SetWidth(int pixels);
  QLabel* Label() const { return label_; }

private:
  friend class TStatusPanels;
  explicit TStatusPanel(QLabel* label) : label_(label) {}
  void Apply(bool last);

  QLabel* label_;  // the status bar's child
  std::string text_;
  int width_ = 50;  // the VCL's default
  bool last_ = true;
};

class TStatusPanels {
public:
  int Count() const { return static_cast<int>(panels_.size()); }
  // Null out of range.
  TStatusPanel* Items(int index) const;
  TStatusPanel* Add();
  void Clear();

private:
  friend class TStatusBar;
  TStatusPanels(QStatusBar* bar, const bool& simple) : bar_(bar), simple_(simple) {}

  QStatusBar* bar_;
  const bool& simple_;  // the bar's SimplePanel, which hides new panels too
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TControl {
public:
  explicit TStatusBar(TForm* form);
  ~TStatusBar() override;

  TStatusPanels& Panels() { return panels_; }
  bool GetSimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool on);
  std::string GetSimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& sjis);

private:
  static QWidget* Attach(TForm* form);
  void ShowSimple();

  QStatusBar* bar_;
  bool simplePanel_ = false;
  TStatusPanels panels_;
  std::string simpleText_;
  QMetaObject::Connection restoreSimple_;
};

}  // namespace tesk
