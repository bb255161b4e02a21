// The open and save dialog over Qt's own (not the desktop's) file dialog, so
// that a window can put a widget of its own beside the file list, as the
// open dialog with a preview does. Built from the options the engine gives
// (CommonDialogs.h) and run with ExecModalDialog. User-interface thread only.
#pragma once

#include "platform/CommonDialogs.h"

#include <QFileDialog>

namespace tesk::platform_qt {

class CQtFileDialog final : public QFileDialog {
public:
  CQtFileDialog(QWidget* owner, const platform::TFileDialogOptions& options);

  // Puts widget to the right of the file list, over the dialog's full
  // height; the dialog owns it from then on.
  void AddSideWidget(QWidget* widget);

  // The path the save dialog gives for what is typed or selected now: a
  // name without extension takes that of the pair in force, or the default
  // extension when the pair names none; empty when nothing is chosen.
  QString ChosenSavePath() const;

  // After the dialog was accepted: the chosen files as UTF-8 paths (with
  // the default extension on save) and the pair of the filter in force.
  platform::TFileDialogResult Result() const;

  // One pair of a filter as Qt's name filter: "description (patterns)".
  static QString NameFilterOf(const platform::TFileFilter& filter);

  // Save: asks before an existing file is chosen, when the options say so;
  // answering No keeps the dialog open.
  void accept() override;

private:
  // The pair in force, from 0; -1 without pairs.
  int SelectedFilter() const;

  platform::TFileDialogOptions options_;
  std::vector<platform::TFileFilter> filters_;  // the pairs of the filter, in its order
  QStringList nameFilters_;  // one per pair of the filter, in its order
  QStringList descriptions_;  // of the same pairs
};

}  // namespace tesk::platform_qt
