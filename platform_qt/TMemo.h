// TMemo: a text of several lines. Lines holds them as Shift_JIS strings (a
// line break at the very end opens no further line); Text joins them with
// CR LF, as the VCL gives it, and takes CR LF, LF or CR as breaks. OnChange
// fires whenever the text changes, by the user or by the program, as in the
// VCL. Word wrap is on and there are no scroll bars until set.
#pragma once

#include "platform_qt/TControl.h"
#include "platform_qt/TStrings.h"

#include <memory>

class QPlainTextEdit;

namespace tesk {

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TControl {
public:
  explicit TMemo(TControl* parent);
  ~TMemo() override;

  TStrings& Lines() { return *lines_; }
  const TStrings& Lines() const { return *lines_; }
  std::string GetText() const { return GetCaption(); }
  void SetText(const std::string& sjis) { SetCaption(sjis); }
  bool GetReadOnly() const;
  void SetReadOnly(bool on);
  bool GetWordWrap() const;
  void SetWordWrap(bool on);
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  void SelectAll();

  std::function<void()> OnChange;

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  QPlainTextEdit* edit_;
  std::unique_ptr<TStrings> lines_;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

}  // namespace tesk
