// TApplication: the program's application object with the VCL's names —
// the Qt application, its event loop, ProcessMessages and Terminate, and the
// main form whose closing ends the program. One at a time; it uses the Qt
// application that exists already (tests make their own) or makes one.
// User-interface thread only.
#pragma once

#include <memory>

class QApplication;

namespace tesk {

class TForm;

class TApplication {
public:
  // argc and argv must outlive the application, as Qt keeps them.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The living application object, or null.
  static TApplication* Instance();

  // The first form given is the main form: closing it ends Run.
  void SetMainForm(TForm* form);
  TForm* GetMainForm() const { return mainForm_; }

  // Shows the main form and runs the event loop until Terminate; returns at
  // once when Terminate came first.
  void Run();
  // Handles the events waiting now, then returns.
  void ProcessMessages();
  // Ends Run (now, or as soon as it starts).
  void Terminate();
  bool GetTerminated() const { return terminated_; }

private:
  std::unique_ptr<QApplication> own_;  // null when the Qt application was there already
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
};

}  // namespace tesk
