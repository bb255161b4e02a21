// The project dialogs' rules.
#include "app/ProjectDialogRules.h"

#include "app/NewDocumentRules.h"
#include "core/PathText.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "project/CMangaViewProject.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Translates between a project's values and the texts and list indexes its dialogs show, and
// decides what the page-creation dialog allows. LoadProjectFields formats values for display, and
// ApplyProjectFields parses them again on the way back, passing over texts that are no numbers.
// PageAddState works from its inputs alone, so it can be asked again after every change.
std::optional<double> ParsePaperText(const std::string& text) {
  double value = 0.0;
  if (!TryStrToDouble(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string PaperSideText(std::int32_t unit, double value) {
  if (unit != 0) return FormatDecimal(value, 4);
  // The project keeps what was typed; a pixel count is shown whole.
  const double whole = std::trunc(std::clamp(value, -2147483648.0, 2147483647.0));
  // The clamp above keeps this cast within int, beyond which it would be undefined. 1023.9 shows
  // as "1023".
  return IntToString(static_cast<int>(whole));
}

void LoadProjectFields(const CMangaViewProject& project, int presetCount, TProjectFields& fields) {
  fields.unitx = project.unitx;
  fields.width = PaperSideText(project.unitx, project.width);
  fields.unity = project.unity;
  fields.height = PaperSideText(project.unity, project.height);
  fields.feed = project.dir;
  fields.nombre = project.nombre;
  fields.dpi = IntToString(project.dpi);
  fields.type = project.type >= 0 && project.type < presetCount ? project.type : -1;
  fields.layer = project.pageLayerType;
}

std::optional<int> DialogPageCount(const std::string& text) {
  const auto count = ParseResolutionText(text);
  // Refuses what ApplyProjectFields would pull into range: "1000" gives nullopt here, but 999
  // pages there.
  if (!count || *count < 1 || *count > kMaxDialogPages) return std::nullopt;
  return count;
}

void ApplyProjectFields(const TProjectFields& fields, bool setPageCount, CMangaViewProject& project) {
  // A lambda, so that a return ends this step alone and the lines after it still run.
  [&] {
    if (setPageCount) {
      const auto count = ParseResolutionText(fields.pageCount);
      if (!count) return;
      // Done before the first page's number is parsed, so a bad number there does not undo the new
      // count.
      project.SetPageCount(std::clamp(*count, 1, kMaxDialogPages));
    }
    const auto begin = ParseResolutionText(fields.pageBegin);
    if (!begin) return;
    project.SetBegin(*begin);
  }();
  project.SetDir(fields.feed == 1 ? 1 : 0);
  project.SetNombre(fields.nombre);
  [&] {
    const auto width = ParsePaperText(fields.width);
    if (!width) return;
    // Each value is stored as soon as it parses: with a bad height the new width stays, while
    // height and resolution keep their old values.
    project.width = *width;
    const auto height = ParsePaperText(fields.height);
    if (!height) return;
    project.height = *height;
    const auto dpi = ParseResolutionText(fields.dpi);
    if (!dpi) return;
    project.dpi = *dpi;
  }();
  // List indexes need no parsing, so they are written even when the step above stopped early.
  project.unitx = fields.unitx;
  project.unity = fields.unity;
  project.type = fields.type;
  project.pageLayerType = fields.layer;
}

TPageAddState PageAddState(const TPageAddInputs& in) {
  TPageAddState state;
  state.paperEnabled = !in.useProject;
  // An existing file brings its own name, so the name checks are skipped and only the choice of a
  // file counts.
  if (in.source == TPageAddSource::kFile) {
    state.nameRowEnabled = false;
    state.status = "プロジェクトと同一フォルダのファイルのみ、追加できます";
    state.okEnabled = in.fileChosen;
    return state;
  }
  // One bare name: no folder part, "." or "..", nothing but a file here.
  if (!IsValidFileName(in.name)) {
    state.status = "無効なファイル名です";
  } else if (in.nameTaken) {
    state.status = "ファイル名が重複しています";
  } else if (in.source == TPageAddSource::kTemplate && !in.templateChosen) {
    // Without a template OK would close the dialog and make nothing.
    state.status = "テンプレートを選択してください";
  } else {
    state.okEnabled = true;
  }
  return state;
}

}  // namespace tesk
