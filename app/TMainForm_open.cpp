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
// the order first met.
std::vector<std::string> MissingFonts(const CMangaEngine& document, const CFontList& installed) {
  std::vector<std::string> fonts;
  document.CollectFontNames(fonts);
  std::vector<std::string> missing;
  int index = 0;
  for (const std::string& font : fonts) {
    if (!installed.FindIndex(font, index)) missing.push_back(font);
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

  if (ext == ".bs") {
    // A brush script is code: it is installed only when the user says so.
    const std::string question = Sjis("ブラシスクリプトをインストールしますか？\n\n") + Shown(GetFileNameOf(path)) +
                                 "\n" + Shown(path);
    if (MessageDialog(owner, question, mb::kIconQuestion, mb::kButtonsOkCancel) == mb::kAnswerOk &&
        readers.ImportBrushScript) {
      readers.ImportBrushScript(path);
    }
    return false;
  }

  if (FileLock) {
    if (IsDocumentOpen(path)) return false;
    const std::string lock = path + kLockSuffix;
    if (IsFileExists(lock)) {
      const std::string question = Sjis("ファイルは他のユーザーにロックされています。\n作業を続けますか？") +
                                   "\n\n" + ReadLockHolder(lock) + Sjis(" が編集中");
      if (MessageDialog(owner, question, mb::kIconWarning, mb::kButtonsOkCancel) != mb::kAnswerOk) return false;
    }
  } else if (IsDocumentOpen(path)) {
    const std::string question = Shown(path) + "\n\n" + GetUiMessage(kMsgAlreadyOpen);
    if (MessageDialog(owner, question, mb::kIconInformation, mb::kButtonsOkCancel) != mb::kAnswerOk) return false;
  }

  auto newDocument = [this] { return std::make_unique<CMangaEngine>(&Align, &MangaSystem); };
  // The window of a document read whole; the name comes with FinishDocumentOpen.
  auto showDocument = [&](std::unique_ptr<CMangaEngine> document) {
    TMDIChild* window = CreateChildWindow("");
    CMangaEngine& shown = *document;
    window->SetEngine(std::move(document));
    FinishDocumentOpen(window, path, addToRecent);
    return &shown;
  };
  auto showTiles = [&](const CImageTile32* t32, const CImageTile8* t8, const CImageTile1* t1, int dpi) {
    TMDIChild* window = NewDocumentFromTiles(t32, t8, t1, dpi);
    if (window != nullptr) FinishDocumentOpen(window, path, addToRecent);
    return window != nullptr;
  };
  // The image of the depth a reader reported (24 and 32 are colour), within the canvas limits.
  auto showDepth = [&](int depth, const CImageTile32& t32, const CImageTile8& t8, const CImageTile1& t1, int dpi) {
    if ((depth == 24 || depth == 32) && SidesFit(t32.GetWidth(), t32.GetHeight())) {
      return showTiles(&t32, nullptr, nullptr, dpi);
    }
    if (depth == 8 && SidesFit(t8.GetWidth(), t8.GetHeight())) return showTiles(nullptr, &t8, nullptr, dpi);
    if (depth == 1 && SidesFit(t1.GetWidth(), t1.GetHeight())) return showTiles(nullptr, nullptr, &t1, dpi);
    return false;
  };

  bool ok = false;
  // Readers are outside code reading outside files: whatever escapes one is
  // a failed read, never an end of the program.
  try {
    if (ext == ".vkp" || ext == ".vkl") {
      // The container, or the description that its writer keeps beside its block file.
      const auto& read = ext == ".vkp" ? readers.LoadPackedDocument : readers.LoadDocumentXml;
      std::unique_ptr<CMangaEngine> document = newDocument();
      {
        const CReadScope reading;
        ok = read && read(*document, path, FontList, GetProgressCallback()) &&
             SidesFit(document->GetWidth(), document->GetHeight());
      }
      if (ok) {
        CMangaEngine& shown = *showDocument(std::move(document));
        ReportMissingFonts(shown);
        if (asTemplate) {
          shown.createTime = 0;  // the first save stamps a new creation time and counts from 1
          shown.revision = 0;
        }
      }
    } else if (ext == ".kwx" || ext == ".kw2") {
      auto& decode = ext == ".kwx" ? readers.DecodeKwx : readers.DecodeKw2;
      std::unique_ptr<CMangaEngine> document = newDocument();
      {
        const CReadScope reading;
        ok = decode && decode(*document, path, FontList, GetProgressCallback()) &&
             SidesFit(document->GetWidth(), document->GetHeight());
      }
      if (ok) ReportMissingFonts(*showDocument(std::move(document)));
    } else if (ext == ".psd") {
      bool ignoreColor = false;
      if (readers.IsGrayscalePsd && readers.IsGrayscalePsd(path)) {
        ignoreColor = MessageDialog(owner, GetUiMessage(kMsgIgnoreColor), mb::kIconInformation, mb::kButtonsYesNo) ==
                      mb::kAnswerYes;
      }
      std::unique_ptr<CMangaEngine> document = newDocument();
      {
        const CReadScope reading;
        ok = readers.ReadPsdLayered && readers.ReadPsdLayered(path, *document, ignoreColor, GetProgressCallback()) &&
             SidesFit(document->GetWidth(), document->GetHeight());
      }
      if (ok) showDocument(std::move(document));
    } else if (ext == ".tif" || ext == ".tiff") {
      int resolution = kDefaultDpi;
      int depth = 0;
      CImageTile32 t32;
      CImageTile8 t8;
      CImageTile1 t1;
      {
        const CReadScope reading;
        ok = readers.ReadTiff && readers.ReadTiff(&t32, &t8, &t1, resolution, depth, path, GetProgressCallback());
      }
      ok = ok && depth != 32 && showDepth(depth, t32, t8, t1, resolution);
    } else if (ext == ".png") {
      int bitsPerPixel = 0;
      int colorType = 0;
      const std::shared_ptr<CPngDecoder> decoder =
          readers.OpenPng ? readers.OpenPng(path, bitsPerPixel, colorType) : nullptr;
      if (decoder) {
        CImageTile8 t8;
        CImageTile32 t32;
        const bool grey = bitsPerPixel == 8 && colorType != 3;
        {
          const CReadScope reading;
          // The reader's own answer: a damaged file is a failed open (and
          // goes on to the general import), never a half-black document.
          ok = grey ? readers.PngToTiles8 && readers.PngToTiles8(*decoder, &t8, GetProgressCallback())
                    : readers.PngToTiles32 && readers.PngToTiles32(*decoder, &t32, GetProgressCallback());
        }
        if (ok && grey && SidesFit(t8.GetWidth(), t8.GetHeight())) {
          ok = showTiles(nullptr, &t8, nullptr, kDefaultDpi);
        } else if (ok && !grey && SidesFit(t32.GetWidth(), t32.GetHeight())) {
          ok = showTiles(&t32, nullptr, nullptr, kDefaultDpi);
        } else {
          ok = false;
        }
      }
    } else if (ext == ".vkps") {
      if (readers.LoadProjectXml) {
        bool pagesMissing = false;
        {
          const CWaitCursor wait;
          ok = readers.LoadProjectXml(path, pagesMissing);
        }
        if (pagesMissing) {
          const std::string question = Sjis("見つからないページがありますが、続行しますか？\n\n") +
                                       Sjis("続行するとページのリンクが外されます");
          if (MessageDialog(owner, question, mb::kIconWarning, mb::kButtonsOkCancel) != mb::kAnswerOk) {
            if (readers.ResetProject) readers.ResetProject();
            return false;
          }
        }
        const CWaitCursor wait;
        if (readers.ShowProjectTabs) readers.ShowProjectTabs();
        if (addToRecent) {
          MRUFiles.Add(path);
          MRUFolders.Add(GetFolderOf(path));
        }
      }
    } else if (ext == ".bmp") {
      int bitCount = 0;
      bool compressed = false;
      bool hasColor = false;
      if (readers.ProbeBmpFile && readers.ProbeBmpFile(path, bitCount, compressed, hasColor)) {
        int resolution = kDefaultDpi;
        CImageTile32 t32;
        CImageTile8 t8;
        CImageTile1 t1;
        int depth = 0;
        {
          const CReadScope reading;
          const ProgressCallback callback = GetProgressCallback();
          if (bitCount == 24) {
            ok = readers.BmpToTiles32 && readers.BmpToTiles32(&t32, path, resolution, callback);
            depth = 32;
          } else if (bitCount == 8 && hasColor) {
            ok = readers.BmpPaletteToTiles32 && readers.BmpPaletteToTiles32(&t32, path, resolution, callback);
            depth = 32;
          } else if (bitCount == 8) {
            ok = readers.BmpGrayToTiles8 && readers.BmpGrayToTiles8(&t8, path, resolution, callback);
            depth = 8;
          } else if (bitCount == 1) {
            ok = readers.Bmp1ToTiles1 && readers.Bmp1ToTiles1(&t1, path, resolution, callback);
            depth = 1;
          }
        }
        ok = ok && showDepth(depth, t32, t8, t1, resolution);
      }
    }
    // Other images, and every branch but PSD that read nothing.
    if (!ok && ext != ".psd" && readers.ImportImageFile) {
      const CWaitCursor wait;
      CImage32 image;
      int resolution = kDefaultDpi;
      if (readers.ImportImageFile(image, path, ext, resolution) && SidesFit(image.GetWidth(), image.GetHeight())) {
        TMDIChild* window = NewDocumentFromImage(&image, nullptr, nullptr, resolution);
        if (window != nullptr) FinishDocumentOpen(window, path, addToRecent);
        ok = window != nullptr;
      }
    }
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
