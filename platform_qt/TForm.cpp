// Forms over QMainWindow: the central widget is the client (an MDI area for
// MDI parents); an MDI child's frame is its sub-window in the parent's area.
#include "platform_qt/TForm.h"

#include "platform_qt/TApplication.h"
#include "platform_qt/TButton.h"
#include "platform_qt/internal/FitTexts.h"
#include "platform_qt/internal/WindowManagerHints.h"
#include "platform_qt/internal/FramePosition.h"
#include "platform_qt/internal/SurfaceCanvas.h"
#include "platform_qt/internal/VclText.h"

#include <QAction>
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
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tesk {

struct TForm::TParts {
  QWidget* frame;
  QMainWindow* window;
  QWidget* client;
  bool joinMaximised = false;
};

TForm::TParts TForm::Build(TFormStyle style, TForm* mdiParent) {
  auto* window = new QMainWindow;
  QWidget* client = style == TFormStyle::fsMDIForm ? new QMdiArea : new QWidget;
  window->setCentralWidget(client);
  QWidget* frame = window;
  bool joinMaximised = false;
  if (QMdiArea* area = style == TFormStyle::fsMDIChild && mdiParent ? mdiParent->MdiArea() : nullptr) {
    // Adding a window restores the maximised one; the new one takes its place when shown.
    const QList<QMdiSubWindow*> open = area->subWindowList();
    joinMaximised = std::any_of(open.begin(), open.end(),
                                [](const QMdiSubWindow* w) { return w->isVisible() && w->isMaximized(); });
    QMdiSubWindow* sub = area->addSubWindow(window);
    // The frame's own menu takes no keys: Ctrl+W and Ctrl+F4 there would
    // clash with the program's menus (File > Close), and a key two actions
    // share does nothing at all.
    if (QMenu* menu = sub->systemMenu()) {
      for (QAction* action : menu->actions()) action->setShortcuts({});
    }
    frame = sub;
    window->show();  // hidden by the new parent; the sub-window decides
    frame->hide();
  }
  return {frame, window, client, joinMaximised};
}

namespace platform_qt {

namespace {

// Visits the shown windows that belong to owner.
template <typename Visit>
void ForOwnedWindows(const QWidget& owner, Visit visit) {
  for (QWidget* other : QApplication::topLevelWidgets()) {
    const QWindow* handle = other->windowHandle();
    if (other->isVisible() && handle && handle->transientParent() == owner.windowHandle()) visit(*other);
  }
}

// The shown windows that belong to owner, put back above it.
void RaiseOwnedWindows(const QWidget& owner) {
  ForOwnedWindows(owner, [](QWidget& owned) { owned.raise(); });
}

}  // namespace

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
    if (event->type() == QEvent::KeyPress) {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (PressDefaultButton(key) || PressCancelButton(key)) return true;
    }
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      // Sent before the window is mapped, so the window manager reads the
      // frame's actions with the rest.
      internal::RestrictFrameFunctions(*form_.Widget());
      if (form_.OnShow) form_.OnShow();
      if (form_.Widget()->windowType() == Qt::Dialog) FitDialog();
    }
    if (event->type() == QEvent::Hide && !event->spontaneous() && form_.OnHide) form_.OnHide();
    if (event->type() == QEvent::WindowActivate && IsMainForm()) {
      // A window manager may raise the main window over its tool windows when
      // a dialog of the program closes and gives it the focus back.
      RaiseOwnedWindows(*form_.Widget());
    }
    return false;
  }

private:
  bool IsMainForm() const {
    const TApplication* app = TApplication::Instance();
    return app != nullptr && app->GetMainForm() == &form_;
  }

  // A dialog is as large as its texts need in the program's font, centred
  // where it was placed; a fixed one has no size grip.
  void FitDialog() {
    QWidget* frame = form_.Widget();
    // A dialog of a fixed size keeps it on every window system: the window
    // manager then offers no maximise and no resize handle either.
    const bool fixedDesign = frame->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    if (fixedDesign) {
      for (QStatusBar* bar : frame->findChildren<QStatusBar*>()) bar->setSizeGripEnabled(false);
    }
    const internal::TFitGrowth grow = internal::FitTexts(*form_.Client());
    if (grow.width == 0 && grow.height == 0) {
      if (fixedDesign) frame->setFixedSize(frame->size());
      return;
    }
    const QSize was = frame->size();
    const bool fixed = fixedDesign || frame->minimumSize() == frame->maximumSize();
    if (fixed) {
      frame->setMinimumSize(0, 0);
      frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    form_.SetClientSize(form_.Client()->width() + grow.width, form_.Client()->height() + grow.height);
    if (fixed) frame->setFixedSize(frame->size());
    if (!frame->testAttribute(Qt::WA_Moved)) return;
    QPoint at = frame->pos() - QPoint((frame->width() - was.width()) / 2, (frame->height() - was.height()) / 2);
    if (const QScreen* screen = frame->screen()) {
      const QRect area = screen->availableGeometry();
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame->width())));
      at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame->height())));
    }
    platform_qt::internal::MoveFrame(*frame, at);
  }

  // Enter that no control of the form took presses the focused button, or
  // else the form's default button, as a dialog's Enter does.
  bool PressDefaultButton(const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!Usable(button)) button = FindButton([](const QPushButton& b) { return b.isDefault(); });
    return Press(button);
  }

  // Escape that no control of the form took presses its Cancel button.
  bool PressCancelButton(const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier) return false;
    return Press(FindButton([](const QPushButton& b) { return b.property(TButton::kCancelProperty).toBool(); }));
  }

  // A button the user could press now: enabled, shown, and in this frame
  // rather than in a window inside it.
  bool Usable(const QPushButton* button) const {
    QWidget* frame = form_.Widget();
    return button != nullptr && button->isEnabled() && button->isVisibleTo(frame) &&
           FrameOf(const_cast<QPushButton*>(button)) == frame;
  }

  template <typename TPick>
  QPushButton* FindButton(TPick pick) const {
    const QList<QPushButton*> buttons = form_.Widget()->findChildren<QPushButton*>();
    const auto found =
        std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return pick(*b) && Usable(b); });
    return found != buttons.end() ? *found : nullptr;
  }

  static bool Press(QPushButton* button) {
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
      joinMaximised_(parts.joinMaximised),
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
  platform_qt::internal::ResizeKeepingFrame(*window_, QSize(width, height));
  layOut();
  const QSize extra = window_->size() - Client()->size();
  platform_qt::internal::ResizeKeepingFrame(*window_, QSize(width + extra.width(), height + extra.height()));
  layOut();
  if (QWidget* frame = Widget(); frame != window_) {
    const QMargins m = frame->contentsMargins() + (frame->layout() ? frame->layout()->contentsMargins() : QMargins());
    frame->resize(window_->width() + m.left() + m.right(), window_->height() + m.top() + m.bottom());
    layOut();
  }
}

void TForm::Show() {
  const TApplication* app = TApplication::Instance();
  TForm* main = app ? app->GetMainForm() : nullptr;
  if (Widget() == window_ && main && main != this) StackAbove(main->Widget());
  // Top-level stacking is the window manager's; an MDI child comes to the
  // front, and joins a maximised one maximised, as MDI windows do: laid out
  // over the whole area at once, its frame's state and size agreeing.
  Widget()->show();
  if (std::exchange(joinMaximised_, false)) {
    // The area maximises the window it shows in the state alone.
    Widget()->showNormal();
    Widget()->showMaximized();
  }
  if (Widget() != window_) Widget()->raise();
  // Windows shown before the main window stay above it: a window manager
  // stacks a window mapped later over the ones that belong to it, and links
  // them to it only once they name it again now that it is mapped.
  if (main == this) {
    platform_qt::ForOwnedWindows(*window_, [](QWidget& owned) {
      platform_qt::internal::AnnounceTransientParent(owned);
      owned.raise();
    });
  }
}

void TForm::StackAbove(QWidget* owner) {
  // Only the window system's parent: the form keeps its own lifetime, which a
  // Qt parent would end with the owner's.
  if (Widget()->parentWidget() != nullptr || owner == nullptr) return;
  QWidget* ownerWindow = owner->window();
  if (ownerWindow == Widget()) return;
  Widget()->winId();
  ownerWindow->winId();
  if (QWindow* handle = Widget()->windowHandle()) handle->setTransientParent(ownerWindow->windowHandle());
}

TModalResult TForm::ShowModal(TForm* opener) {
  modalResult_ = mrNone;
  QPointer<QWidget> owner = opener != nullptr ? opener->Widget() : QApplication::activeWindow();
  if (owner == nullptr || owner == Widget()) {
    const TApplication* app = TApplication::Instance();
    owner = app && app->GetMainForm() ? app->GetMainForm()->Widget() : nullptr;
  }
  QEventLoop loop;
  loop_ = &loop;
  Widget()->setWindowModality(Qt::ApplicationModal);
  StackAbove(owner);
  Widget()->show();
  // Shown again without a window manager, a window may come back under the
  // tool windows; a modal one must stay in sight above them.
  Widget()->raise();
  if (!Widget()->isHidden()) loop.exec();
  loop_ = nullptr;
  Widget()->setWindowModality(Qt::NonModal);
  if (!Widget()->isHidden()) Widget()->hide();
  if (owner && owner != Widget() && owner->isVisible()) owner->activateWindow();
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
