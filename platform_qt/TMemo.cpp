// The memo over QPlainTextEdit. Its lines are read from and written back to
// the whole text, which keeps the edit's own line breaks the only truth.
#include "platform_qt/TMemo.h"

#include "platform_qt/internal/VclText.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace tesk {
namespace {

class CMemoLines final : public TStrings {
public:
  explicit CMemoLines(QPlainTextEdit* edit) : edit_(edit) {}
  int Count() const override { return static_cast<int>(Read().size()); }
  std::string Get(int index) const override {
    const QStringList lines = Read();
    return InRange(index) ? platform_qt::FromQt(lines[index]) : std::string();
  }
  void Put(int index, const std::string& sjis) override {
    QStringList lines = Read();
    if (!InRange(index)) return;
    lines[index] = platform_qt::ToQt(sjis);
    Write(lines);
  }
  void Insert(int index, const std::string& sjis) override {
    QStringList lines = Read();
    if (index < 0 || index > lines.size()) return;
    lines.insert(index, platform_qt::ToQt(sjis));
    Write(lines);
  }
  void Delete(int index) override {
    QStringList lines = Read();
    if (!InRange(index)) return;
    lines.removeAt(index);
    Write(lines);
  }
  void Clear() override { edit_->clear(); }

private:
  QStringList Read() const {
    QStringList lines = edit_->toPlainText().split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();  // a break at the end opens no line
    return lines;
  }
  // Each line ends in a break, as the VCL's memo lines leave the text.
  void Write(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QLatin1Char('\n');
    edit_->setPlainText(text);
  }

  QPlainTextEdit* edit_;
};

}  // namespace

TMemo::TMemo(TControl* parent)
    : TControl(parent, new QPlainTextEdit), edit_(static_cast<QPlainTextEdit*>(Widget())),
      lines_(std::make_unique<CMemoLines>(edit_)) {
  TakeMouseFrom(edit_->viewport());
  SetWordWrap(true);
  SetScrollBars(TScrollStyle::ssNone);
  QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] {
    if (OnChange) OnChange();
  });
}

TMemo::~TMemo() = default;

std::string TMemo::ReadCaption() const {
  QString text = edit_->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return platform_qt::FromQt(text);
}

void TMemo::WriteCaption(const std::string& sjis) {
  QString text = platform_qt::ToQt(sjis);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The same text again is no change, as the edit control sees it.
  if (text != edit_->toPlainText()) edit_->setPlainText(text);
}

bool TMemo::GetReadOnly() const { return edit_->isReadOnly(); }
void TMemo::SetReadOnly(bool on) { edit_->setReadOnly(on); }
bool TMemo::GetWordWrap() const { return edit_->lineWrapMode() == QPlainTextEdit::WidgetWidth; }

void TMemo::SetWordWrap(bool on) {
  edit_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  const bool h = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
  const bool v = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
  edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SelectAll() { edit_->selectAll(); }

}  // namespace tesk
