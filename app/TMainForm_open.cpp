// The main window's open command: the reader chosen by extension, the lock
// and already-open questions, the font check of a freshly read document, and
// the ways a user opens files (dialog, recent list, drop).
#include "app/TMainForm.h"

#include "app/EngineText.h"
#include "app/LockFiles.h"
#include "app/TFormOpenPreviewGFX.h"
#include "app/TMDIChild.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <climits>
#include <cstdlib>
#include <memory>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

constexpr std::uint8_t kMsgUnsupportedExt = 6;   // "非対応の拡張子です"
constexpr std::uint8_t kMsgIgnoreColor = 13;     // "色情報を無視しますか？ …"
constexpr std::uint8_t kMsgMissingFonts = 14;    // "以下のフォントが存在しません"
constexpr std::uint8_t kMsgReadFailed = 87;      // "ファイルの読み込みに失敗しました"
constexpr std::uint8_t kMsgAlreadyOpen = 88;     // "は既に開いていますがよろしいですか？"
constexpr std::uint8_t kMsgFileMissing = 89;     // "ファイルが存在しません"
constexpr int kMaxSide = 32760;

// A path as a message shows it.
std::string Shown(const std::string& path) { return platform::Utf8ToSjis(path); }

// Local files dropped on the main window: each opened as a recent file would be.
class CFileDropFilter final : public QObject {
public:
  CFileDropFilter(TMainForm& form, QObject* parent) : QObject(parent), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (!LocalFiles(drag->mimeData()).empty()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = LocalFiles(drop->mimeData());
      drop->acceptProposedAction();
      form_.OpenDroppedFiles(files);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

  static std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
  }

private:
  TMainForm& form_;
};

bool SidesFit(int width, int height) { return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide; }

// A read whose progress lets events in: the busy flag keeps strokes, edits
// and saves away meanwhile.
struct CReadScope {
  CProgressScope progress;
  CEngineBusyGuard busy;
};

}  // namespace

bool TMainForm::IsDocumentOpen(const std::string& path) const {
  std::string target = GetCanonicalPath(path);
  if (GetLowerFileExt(target) == ".vklbin") target = ReplaceFileExt(target, ".vkl");
  // Names cannot tell such files apart: several characters share one code.
  for (const auto& child : documents_) {
    if (child->Engine && child->DocumentFile() == target) return true;
  }
  return false;
}

namespace {

// The fonts of the document's text objects that the list does not hold, in
// the order first met. A text without a face name is drawn in the default
// face: it misses nothing the user could install.
std::vector<std::string> MissingFonts(const CMangaEngine& document, const CFontList& installed) {
  std::vector<std::string> fonts;
  document.CollectFontNames(fonts);
  std::vector<std::string> missing;
  int index = 0;
  for (const std::string& font : fonts) {
    if (!font.empty() && !installed.FindIndex(font, index)) missing.push_back(font);
  }
  return missing;
}

}  // namespace

bool TMainForm::HasMissingFonts(const CMangaEngine& document) const {
  return !MissingFonts(document, FontList).empty();
}

void TMainForm::ReportMissingFonts(const CMangaEngine& document) {
  const std::vector<std::string> missing = MissingFonts(document, FontList);
  if (missing.empty()) return;
  std::string text = GetUiMessage(kMsgMissingFonts) + "\n\n";
  for (const std::string& font : missing) text += font + "\n";
  MessageDialog(nullptr, text, mb::kIconWarning, mb::kButtonsOk);
}

namespace {

// A reader of a whole document, as the native and the later formats have.
using TDocumentRead = decltype(TDocumentReaders::LoadPackedDocument);

// One open of a file that exists: the questions before it, and the readers
// by extension, each putting what it read into a new document window. True
// from a reader when a window (or a project) was filled.
class CFileOpen {
public:
  CFileOpen(TMainForm& form, const std::string& path, platform::TWindowHandle owner, bool addToRecent)
      : form_(form), readers_(form.Readers()), path_(path), owner_(owner), addToRecent_(addToRecent) {}

  // A brush script is code: it is installed only when the user says so.
  void OfferBrushScript() {
    const std::string question = Sjis("ブラシスクリプトをインストールしますか？\n\n") + Shown(GetFileNameOf(path_)) +
                                 "\n" + Shown(path_);
    if (MessageDialog(owner_, question, mb::kIconQuestion, mb::kButtonsOkCancel) == mb::kAnswerOk &&
        readers_.ImportBrushScript) {
      readers_.ImportBrushScript(path_);
    }
  }

  // The lock and already-open questions; false when the open stops there.
  bool ConfirmOpen() {
    if (form_.FileLock) {
      if (form_.IsDocumentOpen(path_)) return false;
      const std::string lock = path_ + kLockSuffix;
      if (IsFileExists(lock)) {
        const std::string question = Sjis("ファイルは他のユーザーにロックされています。\n作業を続けますか？") +
                                     "\n\n" + ReadLockHolder(lock) + Sjis(" が編集中");
        if (MessageDialog(owner_, question, mb::kIconWarning, mb::kButtonsOkCancel) != mb::kAnswerOk) return false;
      }
    } else if (form_.IsDocumentOpen(path_)) {
      const std::string question = Shown(path_) + "\n\n" + GetUiMessage(kMsgAlreadyOpen);
      if (MessageDialog(owner_, question, mb::kIconInformation, mb::kButtonsOkCancel) != mb::kAnswerOk) return false;
    }
    return true;
  }

  // A document read whole: the native ones (a template's counts start
  // again) and those of later work.
  bool ReadDocument(const TDocumentRead& read, bool asTemplate) {
    std::unique_ptr<CMangaEngine> document = NewDocument();
    bool ok = false;
    {
      const CReadScope reading;
      ok = read && read(*document, path_, form_.FontList, GetProgressCallback()) &&
           SidesFit(document->GetWidth(), document->GetHeight());
    }
    if (ok) {
      CMangaEngine& shown = ShowDocument(std::move(document));
      form_.ReportMissingFonts(shown);
      if (asTemplate) {
        shown.createTime = 0;  // the first save stamps a new creation time and counts from 1
        shown.revision = 0;
      }
    }
    return ok;
  }

  bool ReadPsd() {
    bool ignoreColor = false;
    if (readers_.IsGrayscalePsd && readers_.IsGrayscalePsd(path_)) {
      ignoreColor = MessageDialog(owner_, GetUiMessage(kMsgIgnoreColor), mb::kIconInformation, mb::kButtonsYesNo) ==
                    mb::kAnswerYes;
    }
    std::unique_ptr<CMangaEngine> document = NewDocument();
    bool ok = false;
    {
      const CReadScope reading;
      ok = readers_.ReadPsdLayered && readers_.ReadPsdLayered(path_, *document, ignoreColor, GetProgressCallback()) &&
           SidesFit(document->GetWidth(), document->GetHeight());
    }
    if (ok) ShowDocument(std::move(document));
    return ok;
  }

  bool ReadTiff() {
    int resolution = kDefaultDpi;
    int depth = 0;
    CImageTile32 t32;
    CImageTile8 t8;
    CImageTile1 t1;
    bool ok = false;
    {
      const CReadScope reading;
      ok = readers_.ReadTiff && readers_.ReadTiff(&t32, &t8, &t1, resolution, depth, path_, GetProgressCallback());
    }
    return ok && depth != 32 && ShowDepth(depth, t32, t8, t1, resolution);
  }

  bool ReadPng() {
    int bitsPerPixel = 0;
    int colorType = 0;
    const std::shared_ptr<CPngDecoder> decoder =
        readers_.OpenPng ? readers_.OpenPng(path_, bitsPerPixel, colorType) : nullptr;
    if (!decoder) return false;
    CImageTile8 t8;
    CImageTile32 t32;
    const bool grey = bitsPerPixel == 8 && colorType != 3;
    bool ok = false;
    {
      const CReadScope reading;
      // The reader's own answer: a damaged file is a failed open (and
      // goes on to the general import), never a half-black document.
      ok = grey ? readers_.PngToTiles8 && readers_.PngToTiles8(*decoder, &t8, GetProgressCallback())
                : readers_.PngToTiles32 && readers_.PngToTiles32(*decoder, &t32, GetProgressCallback());
    }
    if (ok && grey && SidesFit(t8.GetWidth(), t8.GetHeight())) return ShowTiles(nullptr, &t8, nullptr, kDefaultDpi);
    if (ok && !grey && SidesFit(t32.GetWidth(), t32.GetHeight())) return ShowTiles(&t32, nullptr, nullptr, kDefaultDpi);
    return false;
  }

  // The project into the layer window, its result in ok; false when the
  // user stops at pages that are missing.
  bool ReadProject(bool& ok) {
    if (!readers_.LoadProjectXml) return true;
    bool pagesMissing = false;
    {
      const CWaitCursor wait;
      ok = readers_.LoadProjectXml(path_, pagesMissing);
    }
    if (pagesMissing) {
      const std::string question = Sjis("見つからないページがありますが、続行しますか？\n\n") +
                                   Sjis("続行するとページのリンクが外されます");
      if (MessageDialog(owner_, question, mb::kIconWarning, mb::kButtonsOkCancel) != mb::kAnswerOk) {
        if (readers_.ResetProject) readers_.ResetProject();
        return false;
      }
    }
    const CWaitCursor wait;
    if (readers_.ShowProjectTabs) readers_.ShowProjectTabs();
    if (addToRecent_) {
      form_.MRUFiles.Add(path_);
      form_.MRUFolders.Add(GetFolderOf(path_));
    }
    return true;
  }

  bool ReadBmp() {
    int bitCount = 0;
    bool compressed = false;
    bool hasColor = false;
    if (!(readers_.ProbeBmpFile && readers_.ProbeBmpFile(path_, bitCount, compressed, hasColor))) return false;
    int resolution = kDefaultDpi;
    CImageTile32 t32;
    CImageTile8 t8;
    CImageTile1 t1;
    int depth = 0;
    bool ok = false;
    {
      const CReadScope reading;
      const ProgressCallback callback = GetProgressCallback();
      if (bitCount == 24) {
        ok = readers_.BmpToTiles32 && readers_.BmpToTiles32(&t32, path_, resolution, callback);
        depth = 32;
      } else if (bitCount == 8 && hasColor) {
        ok = readers_.BmpPaletteToTiles32 && readers_.BmpPaletteToTiles32(&t32, path_, resolution, callback);
        depth = 32;
      } else if (bitCount == 8) {
        ok = readers_.BmpGrayToTiles8 && readers_.BmpGrayToTiles8(&t8, path_, resolution, callback);
        depth = 8;
      } else if (bitCount == 1) {
        ok = readers_.Bmp1ToTiles1 && readers_.Bmp1ToTiles1(&t1, path_, resolution, callback);
        depth = 1;
      }
    }
    return ok && ShowDepth(depth, t32, t8, t1, resolution);
  }

  // Other images through the general import.
  bool ImportImage(const std::string& ext) {
    if (!readers_.ImportImageFile) return false;
    const CWaitCursor wait;
    CImage32 image;
    int resolution = kDefaultDpi;
    if (!(readers_.ImportImageFile(image, path_, ext, resolution) && SidesFit(image.GetWidth(), image.GetHeight()))) {
      return false;
    }
    TMDIChild* window = form_.NewDocumentFromImage(&image, nullptr, nullptr, resolution);
    if (window != nullptr) form_.FinishDocumentOpen(window, path_, addToRecent_);
    return window != nullptr;
  }

private:
  std::unique_ptr<CMangaEngine> NewDocument() const {
    return std::make_unique<CMangaEngine>(&form_.Align, &form_.MangaSystem);
  }

  // The window of a document read whole; the name comes with FinishDocumentOpen.
  CMangaEngine& ShowDocument(std::unique_ptr<CMangaEngine> document) {
    TMDIChild* window = form_.CreateChildWindow("");
    CMangaEngine& shown = *document;
    window->SetEngine(std::move(document));
    form_.FinishDocumentOpen(window, path_, addToRecent_);
    return shown;
  }

  bool ShowTiles(const CImageTile32* t32, const CImageTile8* t8, const CImageTile1* t1, int dpi) {
    TMDIChild* window = form_.NewDocumentFromTiles(t32, t8, t1, dpi);
    if (window != nullptr) form_.FinishDocumentOpen(window, path_, addToRecent_);
    return window != nullptr;
  }

  // The image of the depth a reader reported (24 and 32 are colour), within the canvas limits.
  bool ShowDepth(int depth, const CImageTile32& t32, const CImageTile8& t8, const CImageTile1& t1, int dpi) {
    if ((depth == 24 || depth == 32) && SidesFit(t32.GetWidth(), t32.GetHeight())) {
      return ShowTiles(&t32, nullptr, nullptr, dpi);
    }
    if (depth == 8 && SidesFit(t8.GetWidth(), t8.GetHeight())) return ShowTiles(nullptr, &t8, nullptr, dpi);
    if (depth == 1 && SidesFit(t1.GetWidth(), t1.GetHeight())) return ShowTiles(nullptr, nullptr, &t1, dpi);
    return false;
  }

  TMainForm& form_;
  TDocumentReaders& readers_;
  const std::string& path_;
  platform::TWindowHandle owner_;
  bool addToRecent_;
};

}  // namespace

bool TMainForm::OpenDocument(const std::string& givenPath, bool addToRecent, bool asTemplate) {
  // Asked from inside a running operation (a menu reached through its
  // progress): nothing opens until it is over.
  if (IsEngineBusy()) return false;
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  if (!IsFileExists(givenPath)) {
    MessageDialog(owner, Shown(givenPath) + "\n\n" + GetUiMessage(kMsgFileMissing), mb::kIconWarning, mb::kButtonsOk);
    return false;
  }
  const std::string path = GetCanonicalPath(givenPath);
  const std::string ext = GetLowerFileExt(path);
  TDocumentReaders& readers = Readers();
  CFileOpen open(*this, path, owner, addToRecent);

  if (ext == ".bs") {
    open.OfferBrushScript();
    return false;
  }
  if (!open.ConfirmOpen()) return false;

  bool ok = false;
  // Readers are outside code reading outside files: whatever escapes one is
  // a failed read, never an end of the program.
  try {
    if (ext == ".vkp" || ext == ".vkl") {
      // The container, or the description that its writer keeps beside its block file.
      ok = open.ReadDocument(ext == ".vkp" ? readers.LoadPackedDocument : readers.LoadDocumentXml, asTemplate);
    } else if (ext == ".kwx" || ext == ".kw2") {
      ok = open.ReadDocument(ext == ".kwx" ? readers.DecodeKwx : readers.DecodeKw2, false);
    } else if (ext == ".psd") {
      ok = open.ReadPsd();
    } else if (ext == ".tif" || ext == ".tiff") {
      ok = open.ReadTiff();
    } else if (ext == ".png") {
      ok = open.ReadPng();
    } else if (ext == ".vkps") {
      if (!open.ReadProject(ok)) return false;
    } else if (ext == ".bmp") {
      ok = open.ReadBmp();
    }
    // Other images, and every branch but PSD that read nothing.
    if (!ok && ext != ".psd") ok = open.ImportImage(ext);
  } catch (...) {
    ok = false;
  }

  if (!ok) {
    MessageDialog(owner, GetUiMessage(kMsgReadFailed) + "\n\n" + Shown(path), mb::kIconWarning, mb::kButtonsOk);
    return false;
  }
  if (addToRecent) LastOpenFile = path;
  if (FileLock) CreateLockFile(path);
  return true;
}

bool TMainForm::OpenRecentFile(const std::string& path) {
  if (!MangaSystem.IsOpenableExt(GetLowerFileExt(path))) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgUnsupportedExt), mb::kIconInformation,
                  mb::kButtonsOk);
    return false;
  }
  return OpenDocument(path, true, false);
}

void InstallFileDrop(TMainForm& mainForm) {
  QWidget* window = mainForm.Widget();
  window->setAcceptDrops(true);
  window->installEventFilter(new CFileDropFilter(mainForm, window));  // the window owns it
}

void TMainForm::OpenDroppedFiles(const std::vector<std::string>& paths) {
  // A drop while a file is written or read waits for the watch timer.
  for (const std::string& path : paths) OpenOrQueue(path);
}

bool TMainForm::ShowOpenDialog(const std::string& folder) {
  platform::TFileDialogOptions options;
  options.filter = MangaSystem.GetOpenFilter();
  options.multiSelect = true;
  options.filterIndex = LastOpenIndex;
  options.initialDir = folder;
  TFormOpenPreviewGFX dialog(*this, options);
  platform::TFileDialogResult result;
  if (!dialog.Execute(result)) return false;
  bool last = false;
  for (const std::string& file : result.files) last = OpenDocument(file, true, false);
  if (last) LastOpenIndex = result.filterIndex;
  return last;
}

void TMainForm::FileOpenItemClick() {
  if (IsBusy()) return;
  ShowOpenDialog(GetFolderOf(LastOpenFile));
  if (TMDIChild* child = ActiveChild()) child->RedrawCanvas();
}

}  // namespace tesk
