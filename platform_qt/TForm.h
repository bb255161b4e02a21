// TForm: a window of the program with the VCL's names — caption, client
// size, position, Show, ShowModal with ModalResult, Close with OnCloseQuery
// and OnClose, OnShow, and the MDI styles: an MDI parent's client is an MDI
// area, an MDI child lives in its parent's area. Forms of the program derive
// from it and create their components, parented to the form, in their
// constructors; a form's OnCreate work is the constructor's last step. The
// form's Canvas draws into the client's backing image. A form starts hidden.
// User-interface thread only.
#pragma once

#include "platform_qt/TCanvas.h"
#include "platform_qt/TControl.h"

#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QMainWindow;
class QMdiArea;

namespace tesk {

enum class TFormStyle { fsNormal, fsMDIForm, fsMDIChild };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

namespace platform_qt {
class CFormEvents;
}

class TForm : public TControl {
public:
  // An MDI child needs its MDI parent as owner; other forms take none.
  explicit TForm(TFormStyle style = TFormStyle::fsNormal, TForm* mdiParent = nullptr);
  ~TForm() override;

  TFormStyle GetFormStyle() const { return style_; }
  // The client size, without the menu bar (and an MDI child's frame).
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  void SetClientSize(int width, int height);

  // A window of its own stays above the main form (its owner on screen).
  void Show();
  // Shows the form modal and returns once ModalResult is set or the form
  // closes (mrCancel when it closed without one). The form stays above the
  // window that opened it — the opener given, or else the active window — and
  // that window has the keyboard back afterwards: no window manager need
  // hand it back, and the main window keeps its active document.
  TModalResult ShowModal(TForm* opener = nullptr);
  // OnCloseQuery may refuse (an MDI parent's children are asked first, in
  // creation order); OnClose chooses the action (caHide by default,
  // caMinimize for an MDI child). caFree hides: the form's owner deletes it.
  // Closing the application's main form terminates the application.
  void Close();
  TModalResult GetModalResult() const { return modalResult_; }
  // A non-zero result closes a modal form.
  void SetModalResult(TModalResult v);
  bool IsModal() const { return loop_ != nullptr; }

  TCanvas& Canvas() { return *canvas_; }

  // MDI parents: the children in creation order, the active one, cascade.
  int GetMDIChildCount() const { return static_cast<int>(children_.size()); }
  TForm* GetMDIChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  TForm* GetActiveMDIChild() const;
  void Cascade();

  QMainWindow* MainWindow() const { return window_; }
  QMdiArea* MdiArea() const;

  std::function<void()> OnShow;
  std::function<void()> OnHide;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void(TCloseAction& action)> OnClose;
  // The form's client is to be painted; Canvas draws into what is shown.
  std::function<void()> OnPaint;

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;
  void Paint() override;

private:
  friend class platform_qt::CFormEvents;
  struct TParts;
  static TParts Build(TFormStyle style, TForm* mdiParent);
  TForm(const TParts& parts, TFormStyle style, TForm* mdiParent);

  TFormStyle style_;
  TForm* mdiParent_;
  // Stacks this window above the owner's window (its transient parent).
  void StackAbove(QWidget* owner);

  QMainWindow* window_;
  bool joinMaximised_;  // an MDI child made while another was maximised
  std::vector<TForm*> children_;
  std::unique_ptr<platform_qt::CFormEvents> formEvents_;
  std::unique_ptr<TCanvas> canvas_;
  QEventLoop* loop_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool painting_ = false;
};

}  // namespace tesk
