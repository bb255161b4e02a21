// The one-line edit over QLineEdit.
#include "platform_qt/TEdit.h"

#include "platform_qt/internal/VclText.h"

#include <QLineEdit>

namespace tesk {
namespace {

// Qt's limit when none is set.
constexpr int kNoLimit = 32767;

}  // namespace

// Keeps text, limit and read-only state in the QLineEdit alone, converting text on each read and
// write; its textChanged signal drives OnChange.
TEdit::TEdit(TControl* parent) : TControl(parent, new QLineEdit), edit_(static_cast<QLineEdit*>(Widget())) {
  QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString&) {
    if (OnChange) OnChange();
  });
}

std::string TEdit::ReadCaption() const { return platform_qt::FromQt(edit_->text()); }
void TEdit::WriteCaption(const std::string& sjis) { edit_->setText(platform_qt::ToQt(sjis)); }
// Qt's default limit reads as 0, so an explicit limit of 32767 also reads back as none.
int TEdit::GetMaxLength() const { return edit_->maxLength() == kNoLimit ? 0 : edit_->maxLength(); }
// Zero or less, say -5, becomes 32767; text already longer than a new limit is cut to it.
void TEdit::SetMaxLength(int characters) { edit_->setMaxLength(characters > 0 ? characters : kNoLimit); }
bool TEdit::GetReadOnly() const { return edit_->isReadOnly(); }
void TEdit::SetReadOnly(bool on) { edit_->setReadOnly(on); }
void TEdit::SetImeEnabled(bool on) { edit_->setAttribute(Qt::WA_InputMethodEnabled, on); }
void TEdit::SelectAll() { edit_->selectAll(); }

}  // namespace tesk
