// The UI services over Qt Widgets.
#include "platform_qt/CQtUiServices.h"

#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/WindowHandle.h"
#include "platform_qt/internal/CKeyStateFilter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tesk::platform_qt {
namespace {

using platform::kDefaultCursor;
using platform::kWaitCursor;
using platform::TCursorHandle;
namespace msgbox = platform::msgbox;

struct TAnswerButton {
  std::uint8_t answer;
  QMessageBox::StandardButton button;
  const char* caption;  // UTF-8; the program's texts are Japanese whatever Qt's translation
};

constexpr std::array<TAnswerButton, 5> kAnswerButtons{{
    {msgbox::kAnswerOk, QMessageBox::Ok, "OK"},
    {msgbox::kAnswerCancel, QMessageBox::Cancel, "キャンセル"},
    {msgbox::kAnswerYes, QMessageBox::Yes, "はい(&Y)"},
    {msgbox::kAnswerNo, QMessageBox::No, "いいえ(&N)"},
    {msgbox::kAnswerRetry, QMessageBox::Retry, "再試行(&R)"},
}};

const char* CaptionOf(std::uint8_t answer) {
  for (const TAnswerButton& entry : kAnswerButtons) {
    if (entry.answer == answer) return entry.caption;
  }
  return "OK";
}

QMessageBox::StandardButton ButtonOf(std::uint8_t answer) {
  for (const TAnswerButton& entry : kAnswerButtons) {
    if (entry.answer == answer) return entry.button;
  }
  return QMessageBox::Ok;
}

std::uint8_t AnswerOf(QMessageBox::StandardButton button) {
  for (const TAnswerButton& entry : kAnswerButtons) {
    if (entry.button == button) return entry.answer;
  }
  return msgbox::kAnswerNone;
}

QMessageBox::Icon IconOf(std::uint8_t icon) {
  switch (icon) {
    case msgbox::kIconInformation: return QMessageBox::Information;
    case msgbox::kIconWarning: return QMessageBox::Warning;
    case msgbox::kIconQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

QString ToQString(const std::string& engineText) {
  return QString::fromStdString(platform::SjisToUtf8(engineText));
}

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The window a box or dialog stays above: the owner given, or else the window
// the user is in (a modal dialog first), so that no window of the program
// covers it.
QWidget* OwnerOf(platform::TWindowHandle owner) {
  if (QWidget* given = ToWidget(owner)) return given;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// Owns a dialog whose parent window may be destroyed while the dialog runs
// its own event loop: then the parent has deleted it and nothing is left to free.
template <typename TDialog>
class CDialogOwner {
public:
  explicit CDialogOwner(TDialog* dialog) : dialog_(dialog) {}
  ~CDialogOwner() { delete dialog_.data(); }
  CDialogOwner(const CDialogOwner&) = delete;
  CDialogOwner& operator=(const CDialogOwner&) = delete;
  TDialog* get() const { return dialog_.data(); }
  TDialog* operator->() const { return dialog_.data(); }

private:
  QPointer<TDialog> dialog_;
};

// Closes a message box without an answer on Escape or its close button. Qt
// would press No for them; a box without Cancel answers neither Yes nor No then.
class CUnansweredClose final : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool escape = event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
    if (!escape && event->type() != QEvent::Close) return false;
    if (auto* dialog = qobject_cast<QDialog*>(watched)) dialog->reject();
    return true;
  }
};

}  // namespace

CQtUiServices::CQtUiServices() : keys_(std::make_unique<internal::CKeyStateFilter>()) {}

CQtUiServices::~CQtUiServices() {
  if (installed_ && &platform::UiServices() == this) platform::SetUiServices(previous_);
  progress_.reset();
  if (QGuiApplication::instance()) {
    for (; waitDepth_ > 0; --waitDepth_) QGuiApplication::restoreOverrideCursor();
  }
}

std::unique_ptr<CQtUiServices> InstallQtUiServices() {
  auto services = std::make_unique<CQtUiServices>();
  services->previous_ = platform::SetUiServices(services.get());
  services->installed_ = true;
  return services;
}

void CQtUiServices::RunHookWhenShown(QDialog& dialog) {
  if (!hook_) return;
  // Queued on the dialog: it runs inside the dialog's own event loop, after
  // the dialog is shown, and is dropped if the dialog is gone by then.
  QMetaObject::invokeMethod(
      &dialog, [hook = hook_, &dialog] { hook(dialog); }, Qt::QueuedConnection);
}

std::uint8_t CQtUiServices::ShowMessageBox(platform::TWindowHandle owner,
                                           const std::string& caption, const std::string& text,
                                           std::uint8_t icon, std::uint8_t buttons) {
  if (!HaveWidgets()) return msgbox::kAnswerNone;
  CDialogOwner<QMessageBox> box(new QMessageBox(OwnerOf(owner)));
  box->setWindowTitle(ToQString(caption));
  box->setTextFormat(Qt::PlainText);  // engine text is never markup
  box->setText(ToQString(text));
  box->setIcon(IconOf(icon));
  const auto answers = msgbox::ButtonAnswers(buttons);
  for (const std::uint8_t answer : answers) {
    box->addButton(ButtonOf(answer))->setText(QString::fromUtf8(CaptionOf(answer)));
  }
  box->setDefaultButton(ButtonOf(answers.front()));

  CUnansweredClose unanswered;
  const bool hasCancel =
      std::find(answers.begin(), answers.end(), msgbox::kAnswerCancel) != answers.end();
  if (answers.size() > 1 && !hasCancel) box->installEventFilter(&unanswered);

  RunHookWhenShown(*box.get());
  box->exec();
  return box.get() ? AnswerOf(box->standardButton(box->clickedButton())) : msgbox::kAnswerNone;
}

TCursorHandle CQtUiServices::BeginWaitCursor() {
  const TCursorHandle previous = waitDepth_ > 0 ? kWaitCursor : kDefaultCursor;
  if (QGuiApplication::instance()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitDepth_;
  }
  return previous;
}

TCursorHandle CQtUiServices::EndWaitCursor(TCursorHandle previous) {
  const TCursorHandle replaced = waitDepth_ > 0 ? kWaitCursor : kDefaultCursor;
  if (!QGuiApplication::instance()) return replaced;
  // Paired calls take off the wait cursor their begin put on; an end that
  // asks for the ordinary cursor takes off all of ours, as setting it would.
  const int wanted = previous == kWaitCursor ? std::max(waitDepth_ - 1, 1) : 0;
  for (; waitDepth_ > wanted; --waitDepth_) QGuiApplication::restoreOverrideCursor();
  for (; waitDepth_ < wanted; ++waitDepth_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  return replaced;
}

bool CQtUiServices::IsKeyDown(std::uint16_t virtualKey) { return keys_->IsDown(virtualKey); }

void CQtUiServices::PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string CQtUiServices::BrowseForFolder(platform::TWindowHandle owner,
                                           const std::string& prompt) {
  if (!HaveWidgets()) return {};
  CDialogOwner<QFileDialog> dialog(new QFileDialog(OwnerOf(owner), ToQString(prompt)));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  RunHookWhenShown(*dialog.get());
  if (dialog->exec() != QDialog::Accepted || !dialog.get()) return {};
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return {};
  return QFile::encodeName(chosen.front()).toStdString();
}

int CQtUiServices::ExecDialog(QDialog& dialog) {
  if (!answerHook_) {
    RunHookWhenShown(dialog);
    return dialog.exec();
  }
  dialog.setResult(QDialog::Rejected);
  answerHook_(dialog);
  return dialog.result();
}

int ExecModalDialog(QDialog& dialog) {
  if (auto* services = dynamic_cast<CQtUiServices*>(&platform::UiServices())) return services->ExecDialog(dialog);
  return dialog.exec();
}

namespace {

QColor FromColorRef(TColorRef color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                static_cast<int>(color >> 16 & 0xFF));
}

TColorRef ToColorRef(const QColor& color) {
  const QColor rgb = color.toRgb();
  return MakeColorRef(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                      static_cast<std::uint8_t>(rgb.blue()));
}

}  // namespace

bool CQtUiServices::ChooseColor(platform::TWindowHandle owner, TColorRef& color, platform::TCustomColors& custom) {
  if (!HaveWidgets()) return false;
  // Qt keeps one set of custom colours for all its colour dialogs; ours is
  // the caller's, copied in and back out around the dialog.
  const int count = std::min(QColorDialog::customCount(), static_cast<int>(custom.size()));
  for (int i = 0; i < count; ++i) QColorDialog::setCustomColor(i, FromColorRef(custom[static_cast<std::size_t>(i)]));
  CDialogOwner<QColorDialog> dialog(new QColorDialog(FromColorRef(color), OwnerOf(owner)));
  dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  const int answer = ExecDialog(*dialog.get());
  for (int i = 0; i < count; ++i) custom[static_cast<std::size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
  if (answer != QDialog::Accepted || !dialog.get()) return false;
  color = ToColorRef(dialog->selectedColor());
  return true;
}

bool CQtUiServices::RunFileDialog(platform::TWindowHandle owner, const platform::TFileDialogOptions& options,
                                  platform::TFileDialogResult& result) {
  if (!HaveWidgets()) return false;
  CDialogOwner<CQtFileDialog> dialog(new CQtFileDialog(OwnerOf(owner), options));
  if (ExecDialog(*dialog.get()) != QDialog::Accepted || !dialog.get()) return false;
  result = dialog->Result();
  return !result.files.empty();
}

void CQtUiServices::BeginProgress(bool cancellable) {
  if (progressWindow_) {
    progressWindow_->BeginProgress(cancellable);
    return;
  }
  progressCancellable_ = cancellable;
  progressCancelled_ = false;
  progress_.reset();
  if (!HaveWidgets()) return;
  progress_ = std::make_unique<QProgressDialog>();
  progress_->setWindowModality(Qt::ApplicationModal);  // the work owns the program meanwhile
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setMinimumDuration(0);
  progress_->setRange(0, 100);
  if (!cancellable) progress_->setCancelButton(nullptr);
  QObject::connect(progress_.get(), &QProgressDialog::canceled, progress_.get(), [this] {
    if (progressCancellable_) progressCancelled_ = true;
  });
  progress_->show();
  if (hook_) hook_(*progress_);
}

bool CQtUiServices::UpdateProgress(const ProgressInfo& info) {
  if (progressWindow_) return progressWindow_->UpdateProgress(info);
  if (progress_) {
    if (info.kind == 2) {
      progress_->setRange(0, 0);  // no known end: a busy bar and the count
      progress_->setLabelText(QString::number(info.step));
    } else {
      int value = 0;
      if (info.kind == 1) {
        if (info.total > 0) {
          value = static_cast<int>(std::clamp<std::int64_t>(
              std::int64_t{info.done} * 100 / info.total, 0, 100));
        }
        progress_->setLabelText(QString::number(info.done) + " / " + QString::number(info.total));
      } else {
        // Not-a-number fails both tests and shows 0.
        value = info.percent >= 100.0 ? 100 : info.percent > 0.0 ? static_cast<int>(info.percent) : 0;
        progress_->setLabelText(QString::number(value) + "%");
      }
      if (progress_->maximum() != 100) progress_->setRange(0, 100);
      progress_->setValue(value);
    }
  }
  PumpMessages();  // paints the window and lets Cancel be pressed
  return !progressCancelled_;
}

void CQtUiServices::EndProgress() {
  if (progressWindow_) {
    progressWindow_->EndProgress();
    return;
  }
  progress_.reset();
  progressCancellable_ = false;
}

void CQtUiServices::LockProgressCancel() {
  if (progressWindow_) progressWindow_->LockProgressCancel();
}

bool CQtUiServices::IsProgressHidden() { return progressWindow_ != nullptr && progressWindow_->IsProgressHidden(); }

}  // namespace tesk::platform_qt
