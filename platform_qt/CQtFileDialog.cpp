// The file dialog: the engine's filter pairs as Qt name filters, the default
// extension and the overwrite question of our own.
#include "platform_qt/CQtFileDialog.h"

#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>


namespace tesk::platform_qt {
namespace {

// Sets up Qt's file dialog from the engine's options and turns the user's choice back into engine
// paths. The constructor splits the filter into pairs and keeps three lists with the same indices:
// the pairs, their Qt name filters and their descriptions. SelectedFilter finds the index in
// force, from which ChosenSavePath takes the extension. Both accept and Result get the save path
// from ChosenSavePath, so the file asked about is the file returned. Titles and messages are
// Shift-JIS on the engine's side, while paths pass through QFile's own encoding.
QString FromEngineText(const std::string& text) { return QString::fromStdString(platform::SjisToUtf8(text)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString CQtFileDialog::NameFilterOf(const platform::TFileFilter& filter) {
  QStringList patterns;
  // For the window system "*.*" is every file; for Qt only names with a dot.
  for (const std::string& pattern : filter.patterns) {
    patterns << (pattern == "*.*" ? QString("*") : QString::fromStdString(pattern));
  }
  // A description "Images" with the patterns *.bmp and *.* gives "Images (*.bmp *)".
  return QString::fromStdString(filter.description) + " (" + patterns.join(' ') + ")";
}

CQtFileDialog::CQtFileDialog(QWidget* owner, const platform::TFileDialogOptions& options)
    : QFileDialog(owner), options_(options) {
  // AddSideWidget relies on the grid layout that only Qt's own dialog has.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, true);  // asked in accept, after the extension is added
  // The descriptions already name their patterns where they should be seen.
  setOption(QFileDialog::HideNameFilterDetails, true);
  if (!options.title.empty()) setWindowTitle(FromEngineText(options.title));
  setAcceptMode(options.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save may name a file that does not exist yet; opening accepts existing files only.
  setFileMode(options.save ? QFileDialog::AnyFile
                           : options.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  filters_ = platform::ParseFileFilter(options.filter);
  for (const platform::TFileFilter& filter : filters_) {
    nameFilters_ << NameFilterOf(filter);
    descriptions_ << QString::fromStdString(filter.description);
  }
  if (!nameFilters_.isEmpty()) {
    setNameFilters(nameFilters_);
    // The engine counts pairs from 1. An index outside the list, such as 0, or 3 with two pairs,
    // selects the first pair.
    const int index = options.filterIndex >= 1 && options.filterIndex <= nameFilters_.size() ? options.filterIndex : 1;
    selectNameFilter(nameFilters_[index - 1]);
  }
  if (!options.initialDir.empty()) setDirectory(QFile::decodeName(options.initialDir.c_str()));
  // Has to follow setDirectory: a full path here switches the dialog to its own directory, which
  // the initial directory would otherwise replace.
  if (!options.fileName.empty()) selectFile(QFile::decodeName(options.fileName.c_str()));
}

void CQtFileDialog::AddSideWidget(QWidget* widget) {
  if (!widget) return;
  // Qt's own dialog lays out its parts in one grid: the new column is the last.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // Columns count from 0, so columnCount() is the first free one: beside columns 0 to 2 the
    // widget goes into column 3. It spans all the rows the grid has at this moment.
    grid->addWidget(widget, 0, grid->columnCount(), grid->rowCount(), 1);
  } else {
    // Without a grid the dialog still takes ownership, but no layout places the widget.
    widget->setParent(this);
  }
}

int CQtFileDialog::SelectedFilter() const {
  // With the details hidden Qt answers the description alone.
  const QString selected = selectedNameFilter();
  for (qsizetype i = 0; i < nameFilters_.size(); ++i) {
    if (selected == nameFilters_[i] || selected == descriptions_[i]) return static_cast<int>(i);
  }
  return -1;
}

QString CQtFileDialog::ChosenSavePath() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return {};
  const int pair = SelectedFilter();
  std::string ext = pair >= 0 ? platform::FilterExtension(filters_[static_cast<std::size_t>(pair)]) : std::string();
  // The pair's extension comes first and the option's default only fills in. With a pair for bmp,
  // a typed "photo" becomes "photo.bmp" whatever the default is.
  if (ext.empty()) ext = options_.defaultExt;
  return QFile::decodeName(platform::AddDefaultExt(ToPath(files.front()), ext).c_str());
}

platform::TFileDialogResult CQtFileDialog::Result() const {
  platform::TFileDialogResult result;
  if (options_.save) {
    const QString path = ChosenSavePath();
    if (!path.isEmpty()) result.files.push_back(ToPath(path));
  } else {
    for (const QString& file : selectedFiles()) {
      if (!file.isEmpty()) result.files.push_back(ToPath(file));
    }
  }
  // Counted from 1 again, as in the options; without a pair in force the field keeps its initial
  // value.
  if (const int pair = SelectedFilter(); pair >= 0) result.filterIndex = pair + 1;
  return result;
}

void CQtFileDialog::accept() {
  if (options_.save && options_.overwritePrompt) {
    const QString path = ChosenSavePath();
    const QFileInfo info(path);
    // The test uses the path with its extension added, so typing "photo" asks about an existing
    // photo.bmp. A directory is not something to overwrite and raises no question.
    if (!path.isEmpty() && info.exists() && !info.isDir()) {
      const std::string text =
          platform::Utf8ToSjis(info.fileName().toStdString() + " は既に存在します。\n上書きしますか？");
      namespace msgbox = platform::msgbox;
      const std::uint8_t answer =
          platform::UiServices().ShowMessageBox(ToWindowHandle(this), platform::Utf8ToSjis(windowTitle().toStdString()),
                                                text, msgbox::kIconWarning, msgbox::kButtonsYesNo);
      if (answer != msgbox::kAnswerYes) return;
    }
  }
  QFileDialog::accept();
}

}  // namespace tesk::platform_qt
