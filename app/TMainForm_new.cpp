// The main window's new documents (blank, with a paper template, or from an
// image a reader filled) and the lock files of open documents.
#include "app/TMainForm.h"

#include "app/DocumentStatus.h"
#include "app/LockFiles.h"
#include "app/TMDIChild.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVectorBase.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/TextConvert.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace tesk {
namespace {

constexpr std::uint8_t kMsgBackground = 31;  // "背景"

// The manga papers of the new-document dialog's paper list, by item index.
struct TPaperTemplate {
  const char* name;  // UTF-8
  bool smallSizes;   // fanzine paper; the submission paper takes the default sizes
  bool spread;
};
constexpr std::array<TPaperTemplate, 4> kPaperTemplates{{
    {"投稿用", false, false},
    {"同人誌用", true, false},
    {"投稿用 (見開き)", false, true},
    {"同人誌用 (見開き)", true, true},
}};

}  // namespace

void TMainForm::NewDocument(int width, int height, int dpi, int kind, int templateIndex) {
  TMDIChild* window = CreateChildWindow("");
  if (window == nullptr || !window->Engine) return;
  CMangaEngine& document = *window->Engine;
  document.Create(width, height, kind);
  document.SetDpi(dpi);
  if (templateIndex >= 0 && templateIndex < static_cast<int>(kPaperTemplates.size())) {
    const TPaperTemplate& paper = kPaperTemplates[static_cast<std::size_t>(templateIndex)];
    int index = 0;
    if (CMangaLayer* layer = document.AddLayerVector(index)) {
      layer->SetName(GetUiMessage(kMsgBackground));
      if (CMangaVectorBase* object = InsertNewVector(&document, layer, layer->GetObjectCount())) {
        const std::string name = platform::Utf8ToSjis(paper.name);
        if (Readers().MakeComicTemplate) {
          Readers().MakeComicTemplate(*object, name, paper.smallSizes, paper.spread);
        } else {
          TMangaVectorProp prop = object->GetProp();
          prop.kind = kVectorKindComicTemplate;
          prop.name = name;
          if (paper.smallSizes) prop.templateSize.ResetSmall();
          else prop.templateSize.Reset();
          prop.templateSize.open = paper.spread;
          object->SetProp(prop);
        }
        object->ResizeThumbnail();
        object->UpdateThumbnail();
      }
      window->View.Invalidate(1, 0, -1);
    }
  }
  // The background goes to the bottom; the first layer above it is drawn on.
  if (document.GetLayerCount() >= 2) {
    const int current = document.GetCurrentLayerIndex();
    document.layers.objects.Move(0, current);
    document.layers.flags.Move(0, current);
    document.SetActiveLayer(1);
  }
  window->Undo.Clear();  // the set-up cannot be undone
  window->MarkSaved();   // a blank page holds nothing to lose
  FitZoomOnOpen(*window);
  window->FormResize();
}

TMDIChild* TMainForm::NewDocumentFromTiles(const CImageTile32* t32, const CImageTile8* t8, const CImageTile1* t1,
                                           int dpi) {
  if (t32 == nullptr && t8 == nullptr && t1 == nullptr) return nullptr;
  return NewDocumentWindow(dpi, [&](CMangaEngine& document) {
    if (t32 != nullptr) document.NewFromImage32(*t32);
    if (t8 != nullptr) document.NewFromImage8(*t8);
    if (t1 != nullptr) document.NewFromImage1(*t1);
  });
}

TMDIChild* TMainForm::NewDocumentFromImage(const CImage32* i32, const CImage8* i8, const CImage1* i1, int dpi) {
  if (i32 == nullptr && i8 == nullptr && i1 == nullptr) return nullptr;
  return NewDocumentWindow(dpi, [&](CMangaEngine& document) {
    if (i32 != nullptr) document.NewFromPlainImage32(*i32);
    if (i8 != nullptr) document.NewFromPlainImage8(*i8);
    if (i1 != nullptr) document.NewFromPlainImage1(*i1);
  });
}

TMDIChild* TMainForm::NewDocumentWindow(int dpi, const std::function<void(CMangaEngine&)>& fill) {
  const CWaitCursor wait;
  auto document = std::make_unique<CMangaEngine>(&Align, &MangaSystem);
  fill(*document);  // a later image replaces an earlier one
  document->SetDpi(dpi);
  TMDIChild* window = CreateChildWindow("");
  window->SetEngine(std::move(document));
  window->MarkUnsaved();  // an opened file's window is marked saved once it has the file's name
  FitZoomOnOpen(*window);
  return window;
}

// --- Lock files ---

void TMainForm::CreateLockFile(const std::string& path) {
  if (!FileLock || path.empty() || path == kUntitledName) return;
  const std::string lock = path + kLockSuffix;
  std::vector<std::string> list = ReadLockList(LockListPath());
  if (std::find(list.begin(), list.end(), lock) == list.end()) {
    list.push_back(lock);
    WriteLockFile(lock, LockText());  // one that cannot be made stays listed, as before
  }
  WriteLockList(LockListPath(), list);
}

void TMainForm::RemoveLockFile(const std::string& path) {
  if (!FileLock || path.empty() || path == kUntitledName) return;
  const std::string lock = path + kLockSuffix;
  std::vector<std::string> list = ReadLockList(LockListPath());
  const auto last = std::find(list.rbegin(), list.rend(), lock);
  if (last != list.rend()) {
    if (IsOwnLockFile(lock, LockText())) unlink(lock.c_str());
    list.erase(std::next(last).base());
  }
  WriteLockList(LockListPath(), list);
}

void TMainForm::RemoveLockFiles() {
  // The list may come from anywhere the settings folder does (a portable
  // copy, an archive): only lock files that name this login, this host and
  // this list go.
  const std::string text = LockText();
  for (const std::string& entry : ReadLockList(LockListPath())) {
    if (IsOwnLockFile(entry, text)) unlink(entry.c_str());
  }
  unlink(LockListPath().c_str());
}

}  // namespace tesk
