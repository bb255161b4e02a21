// The project dialog's and the page-creation dialog's rules without their
// windows: the fields as the dialogs show them, what a project shows there,
// the guarded conversions that write them back, the page-count range, the
// names a user may give a new page's document, and the page-creation
// dialog's enabling and status text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tesk {

class CMangaViewProject;

// Page counts the project dialog makes: each page is a record with two
// images, so a typed count never reaches the memory's limits.
inline constexpr int kMaxDialogPages = 999;

// The project dialog's fields: texts as typed (engine text), list indexes.
struct TProjectFields {
  std::string pageCount = "8";
  std::string pageBegin = "1";
  int feed = 0;  // the binding
  bool nombre = false;
  std::string width, height, dpi = "600";
  std::int32_t unitx = 1, unity = 1;
  int type = 0;  // the paper preset, -1 none
  int layer = 0;
};

// A paper side as the edits show it: at most four decimals in cm and inch,
// the truncated whole number in pixels.
std::string PaperSideText(std::int32_t unit, double value);
// Every field but the page count and the first page from the project; a
// preset outside the dialog's presetCount items shows none.
void LoadProjectFields(const CMangaViewProject& project, int presetCount, TProjectFields& fields);
// The page-count text as a count the dialog makes; nullopt for a text that
// is no integer or one outside 1 .. kMaxDialogPages.
std::optional<int> DialogPageCount(const std::string& text);
// The fields into the project, in two guarded steps: a text that is no
// number ends its step there, leaving the rest of that step's fields as they
// were. The page count, only when setPageCount, makes that many blank pages,
// taken into 1 .. kMaxDialogPages.
void ApplyProjectFields(const TProjectFields& fields, bool setPageCount, CMangaViewProject& project);

// The whole text as a finite real number; nullopt otherwise.
std::optional<double> ParsePaperText(const std::string& text);

// The page-creation dialog's three pages, in their order.
enum class TPageAddSource : std::uint8_t { kNew, kTemplate, kFile };

struct TPageAddInputs {
  TPageAddSource source = TPageAddSource::kNew;
  bool useProject = true;        // "プロジェクト設定を使用" ticked
  std::string name;              // the file-name box (engine text, without ".vkp")
  bool nameTaken = false;        // name + ".vkp" is a file of the project folder
  bool templateChosen = false;   // a listed template whose file was found
  bool fileChosen = false;       // a listed project file whose thumbnail was read
};

struct TPageAddState {
  bool paperEnabled = false;
  bool nameRowEnabled = true;
  bool okEnabled = false;
  std::string status;  // UTF-8
};

TPageAddState PageAddState(const TPageAddInputs& in);

}  // namespace tesk
