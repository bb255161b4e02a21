// Forms over QMainWindow: the central widget is the client (an MDI area for
// MDI parents); an MDI child's frame is its sub-window in the parent's area.
#include "platform_qt/TForm.h"

#include "platform_qt/TApplication.h"
#include "platform_qt/internal/SurfaceCanvas.h"
#include "platform_qt/internal/VclText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tesk {

struct TForm::TParts {
  QWidget* frame;
  QMainWindow* window;
  QWidget* client;
};

TForm::TParts TForm::Build(TFormStyle style, TForm* mdiParent) {
  auto* window = new QMainWindow;
  QWidget* client = style == TFormStyle::fsMDIForm ? new QMdiArea : new QWidget;
  window->setCentralWidget(client);
  QWidget* frame = window;
  if (style == TFormStyle::fsMDIChild && mdiParent && mdiParent->MdiArea()) {
    frame = mdiParent->MdiArea()->addSubWindow(window);
    window->show();  // hidden by the new parent; the sub-window decides
    frame->hide();
  }
  return {frame, window, client};
}

namespace platform_qt {

// The frame's close, show and hide events.
class CFormEvents final : public QObject {
public:
  explicit CFormEvents(TForm& form) : form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != form_.Widget()) return false;
    if (event->type() == QEvent::Close) {
      // The user's close goes the VCL's way; Close hides the frame itself.
      event->ignore();
      const QPointer<QWidget> frame = form_.Widget();
      const bool mdiChild = frame != form_.MainWindow();
      form_.Close();
      if (mdiChild && frame && frame->isVisible()) RefreshHover(*frame);
      return true;
    }
    if (event->type() == QEvent::KeyPress && PressDefaultButton(*static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::Show && !event->spontaneous() && form_.OnShow) form_.OnShow();
    if (event->type() == QEvent::Hide && !event->spontaneous() && form_.OnHide) form_.OnHide();
    return false;
  }

private:
  // Enter that no control of the form took presses the focused button, or
  // else the form's default button, as a dialog's Enter does.
  bool PressDefaultButton(const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* frame = form_.Widget();
    const auto usable = [frame](QPushButton* button) {
      return button != nullptr && button->isEnabled() && button->isVisibleTo(frame) && FrameOf(button) == frame;
    };
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!usable(button)) {
      const QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();
      const auto found = std::find_if(buttons.begin(), buttons.end(),
                                      [&usable](QPushButton* b) { return b->isDefault() && usable(b); });
      button = found != buttons.end() ? *found : nullptr;
    }
    if (button == nullptr) return false;
    button->click();
    return true;
  }

  // The frame a control belongs to: its window, or the document window it lies in.
  static QWidget* FrameOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) != nullptr) return w;
    }
    return nullptr;
  }

  // A question shown while the close was decided took the pointer from the
  // frame, which then forgets the title button under it: the next click
  // there, before the pointer moves, would do nothing.
  static void RefreshHover(QWidget& frame) {
    const QPoint global = QCursor::pos();
    const QPoint at = frame.mapFromGlobal(global);
    if (!frame.rect().contains(at)) return;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(&frame, &move);
  }

  TForm& form_;
};

}  // namespace platform_qt

TForm::TForm(TFormStyle style, TForm* mdiParent) : TForm(Build(style, mdiParent), style, mdiParent) {}

TForm::TForm(const TParts& parts, TFormStyle style, TForm* mdiParent)
    : TControl(nullptr, parts.frame, parts.client, style != TFormStyle::fsMDIForm),
      style_(style), mdiParent_(style == TFormStyle::fsMDIChild ? mdiParent : nullptr), window_(parts.window),
      formEvents_(std::make_unique<platform_qt::CFormEvents>(*this)) {
  Widget()->installEventFilter(formEvents_.get());
  if (mdiParent_) mdiParent_->children_.push_back(this);
  canvas_ = platform_qt::MakeSurfaceCanvas(Client(), painting_);
}

TForm::~TForm() {
  if (Widget()) Widget()->removeEventFilter(formEvents_.get());
  if (mdiParent_) std::erase(mdiParent_->children_, this);
}

QMdiArea* TForm::MdiArea() const { return qobject_cast<QMdiArea*>(Client()); }

std::string TForm::ReadCaption() const { return platform_qt::FromQt(window_->windowTitle()); }

void TForm::WriteCaption(const std::string& sjis) {
  window_->setWindowTitle(platform_qt::ToQt(sjis));
  if (Widget() != window_) Widget()->setWindowTitle(platform_qt::ToQt(sjis));
}

void TForm::SetClientWidth(int v) { SetClientSize(v, GetClientHeight()); }
void TForm::SetClientHeight(int v) { SetClientSize(GetClientWidth(), v); }

void TForm::SetClientSize(int width, int height) {
  // What the menu and the status bar take is kept as it is, and so is an MDI
  // child's frame around the window. The layout is run at once, shown or not.
  const auto layOut = [this] {
    window_->layout()->invalidate();
    window_->layout()->activate();
  };
  window_->resize(width, height);
  layOut();
  const QSize extra = window_->size() - Client()->size();
  window_->resize(width + extra.width(), height + extra.height());
  layOut();
  if (QWidget* frame = Widget(); frame != window_) {
    const QMargins m = frame->contentsMargins() + (frame->layout() ? frame->layout()->contentsMargins() : QMargins());
    frame->resize(window_->width() + m.left() + m.right(), window_->height() + m.top() + m.bottom());
    layOut();
  }
}

void TForm::Show() {
  Widget()->show();
  // Top-level stacking is the window manager's; an MDI child comes to the front.
  if (Widget() != window_) Widget()->raise();
}

TModalResult TForm::ShowModal() {
  modalResult_ = mrNone;
  QEventLoop loop;
  loop_ = &loop;
  Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  if (!Widget()->isHidden()) loop.exec();
  loop_ = nullptr;
  Widget()->setWindowModality(Qt::NonModal);
  if (!Widget()->isHidden()) Widget()->hide();
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

void TForm::SetModalResult(TModalResult v) {
  modalResult_ = v;
  if (loop_ && v != mrNone) Close();
}

void TForm::Close() {
  bool canClose = true;
  // An MDI parent closes only when every child agrees (a document with
  // unsaved changes may ask its user), and only then asks itself.
  for (std::size_t i = 0; canClose && i < children_.size(); ++i) {
    if (children_[i]->OnCloseQuery) children_[i]->OnCloseQuery(canClose);
  }
  if (canClose && OnCloseQuery) OnCloseQuery(canClose);
  TCloseAction action = style_ == TFormStyle::fsMDIChild ? TCloseAction::caMinimize : TCloseAction::caHide;
  if (canClose && OnClose) OnClose(action);
  if (!canClose || action == TCloseAction::caNone) {
    modalResult_ = mrNone;
    return;
  }
  if (action == TCloseAction::caMinimize) {
    Widget()->showMinimized();
    return;
  }
  Widget()->hide();
  if (loop_) loop_->quit();
  if (TApplication* app = TApplication::Instance(); app && app->GetMainForm() == this) app->Terminate();
}

TForm* TForm::GetActiveMDIChild() const {
  const QMdiArea* area = MdiArea();
  if (!area || !area->activeSubWindow()) return nullptr;
  for (TForm* child : children_) {
    if (child->Widget() == area->activeSubWindow()) return child;
  }
  return nullptr;
}

void TForm::Cascade() {
  if (QMdiArea* area = MdiArea()) area->cascadeSubWindows();
}

void TForm::Paint() {
  if (!OnPaint) return;
  painting_ = true;
  OnPaint();
  painting_ = false;
}

}  // namespace tesk
