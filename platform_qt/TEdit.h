// TEdit: a one-line edit. Text is its caption; OnChange fires whenever the
// text changes, by the user or by the program, as in the VCL.
#pragma once

#include "platform_qt/TControl.h"

class QLineEdit;

namespace tesk {

class TEdit : public TControl {
public:
  explicit TEdit(TControl* parent);
  std::string GetText() const { return GetCaption(); }
  void SetText(const std::string& sjis) { SetCaption(sjis); }
  int GetMaxLength() const;
  void SetMaxLength(int characters);  // 0: no limit
  bool GetReadOnly() const;
  void SetReadOnly(bool on);
  // The input method, off for edits that take numbers.
  void SetImeEnabled(bool on);
  void SelectAll();

  std::function<void()> OnChange;

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  QLineEdit* edit_;
};

}  // namespace tesk
