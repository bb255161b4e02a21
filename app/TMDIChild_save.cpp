// The document window's saving: the writer chosen by the lower-cased
// extension, a single raster layer at its own depth, the native file with its
// backup and side files, PSD with its options, flattening for the other image
// formats, the state after a save, and the save commands with their dialog.
// Paths are UTF-8 and stay the document's file; its name only shows them.
#include "app/TMDIChild.h"

#include "app/CMangaSystem.h"
#include "app/DocumentSeams.h"
#include "app/DocumentStatus.h"
#include "app/EngineText.h"
#include "app/SaveFiles.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVectorBase.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CopyTilesShifted.h"
#include "image/NRECT.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "view/CMangaView.h"

#include <QWidget>

#include <sys/stat.h>

#include <array>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

constexpr std::uint8_t kMsgNotOverwritable = 4;  // "このファイル形式は上書き保存できません"
constexpr std::uint8_t kMsgFlatten = 8;          // "レイヤー統合状態で保存されますがよろしいですか？"
constexpr std::uint8_t kMsgSaveFailed = 12;      // "保存に失敗しました …"
constexpr int kPsdThumbnailSide = 112;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kMaskOverColour = 4;  // CImage32::MaskPixels: composite over the colour

bool CopyShifted(CImageTile32& t, int ox, int oy, const CImageTile32& s) { return CopyTilesShifted32(t, ox, oy, s); }
bool CopyShifted(CImageTile8& t, int ox, int oy, const CImageTile8& s) { return CopyTilesShifted8(t, ox, oy, s); }
bool CopyShifted(CImageTile1& t, int ox, int oy, const CImageTile1& s) { return CopyTilesShifted1(t, ox, oy, s); }

// A layer's pixels on a canvas-sized image of its depth, at its offset.
template <class TTile>
bool CopyLayerOntoCanvas(TTile& target, const TTile& source, const CMangaLayer& layer, int width, int height) {
  if (!target.Resize(width, height)) return false;
  const int ox = layer.prop.ofsx;
  const int oy = layer.prop.ofsy;
  // An offset of whole tiles moves whole tiles; any other needs the pixels
  // moved (shifting tiles would round the offset down to a tile).
  if (ox % TTile::kEdge == 0 && oy % TTile::kEdge == 0) return CopyShifted(target, ox, oy, source);
  const typename TTile::BltInfo copy{};
  target.Blt(copy, ox, oy, source, 0, 0, source.GetWidth(), source.GetHeight());
  return !target.MissedTile();  // a tile memory could not give would be written blank
}

bool CopyCurrentLayerOf(const TMDIChild& w, CImageTile32& target) { return w.CopyCurrentLayer32(target); }
bool CopyCurrentLayerOf(const TMDIChild& w, CImageTile8& target) { return w.CopyCurrentLayer8(target); }
bool CopyCurrentLayerOf(const TMDIChild& w, CImageTile1& target) { return w.CopyCurrentLayer1(target); }

// Whether the layer's image covers the canvas exactly, so the writer may read it directly.
bool IsPlainLayer(const CMangaLayer& layer, int width, int height) {
  const TImageSize size = layer.kind == kLayerKind32  ? layer.pixels32.GetSize()
                          : layer.kind == kLayerKind8 ? layer.pixels8.GetSize()
                                                      : layer.pixels1.GetSize();
  return layer.prop.ofsx == 0 && layer.prop.ofsy == 0 && size.width == width && size.height == height;
}

TCompositeOption CompositeOver(bool keepAlpha) {
  TCompositeOption options;
  options.background = keepAlpha ? 0 : kOpaqueWhite;
  return options;
}

// A save holds the busy flag while its dialogs and progress let events in;
// a compositor it runs refuses a busy engine and takes the flag itself, so
// the hold passes to the compositor for the call.
class CBusyHandOver {
public:
  CBusyHandOver() : held_(IsEngineBusy()) {
    if (held_) SetEngineBusy(false);
  }
  ~CBusyHandOver() {
    if (held_) SetEngineBusy(true);
  }
  CBusyHandOver(const CBusyHandOver&) = delete;
  CBusyHandOver& operator=(const CBusyHandOver&) = delete;

private:
  bool held_;
};

}  // namespace

bool TMDIChild::CopyCurrentLayer32(CImageTile32& target) const {
  const CMangaLayer* layer = Engine->GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKind32) return false;
  return CopyLayerOntoCanvas(target, layer->pixels32, *layer, Engine->GetWidth(), Engine->GetHeight());
}

bool TMDIChild::CopyCurrentLayer8(CImageTile8& target) const {
  const CMangaLayer* layer = Engine->GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKind8) return false;
  return CopyLayerOntoCanvas(target, layer->pixels8, *layer, Engine->GetWidth(), Engine->GetHeight());
}

bool TMDIChild::CopyCurrentLayer1(CImageTile1& target) const {
  const CMangaLayer* layer = Engine->GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKind1) return false;
  return CopyLayerOntoCanvas(target, layer->pixels1, *layer, Engine->GetWidth(), Engine->GetHeight());
}

// --- Flattening ---

// The flattening's memory ran short: the user is told what it needed.
void TMDIChild::ReportRasterizeMemory(int width, int height) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
  MessageDialog(platform_qt::ToWindowHandle(Widget()),
                Sjis("ラスタライズ用のメモリが足りません\n\n") + std::to_string(bytes / 1024 / 1024) + " MB",
                mb::kIconWarning, mb::kButtonsOk);
}

bool TMDIChild::RasterizeImage32(CImage32& target, bool canKeepAlpha, bool& keepAlpha, int& quality) {
  int width = 0;
  int height = 0;
  if (!AskExportOptions(width, height, canKeepAlpha, keepAlpha, quality)) return false;
  bool sized = false;
  {
    const CWaitCursor wait;
    sized = target.Resize(width, height);
  }
  bool made = false;
  if (sized) {
    const CProgressScope progress;
    const CBusyHandOver handOver;
    made = Engine->CompositeToPlainImage32(target, CompositeOver(keepAlpha), GetProgressCallback());
  }
  // A composite that could not run would write a blank picture.
  if (!made) ReportRasterizeMemory(width, height);
  return made;
}

bool TMDIChild::RasterizeTile32(CImageTile32& target, bool canKeepAlpha, bool& keepAlpha, int& quality) {
  int width = 0;
  int height = 0;
  if (!AskExportOptions(width, height, canKeepAlpha, keepAlpha, quality)) return false;
  bool made = false;
  {
    const CProgressScope progress;
    const CBusyHandOver handOver;
    made = target.Resize(width, height) &&
           Engine->CompositeToImage32(target, CompositeOver(keepAlpha), 0, height, GetProgressCallback());
  }
  if (!made) ReportRasterizeMemory(width, height);
  return made;
}

// --- Side files ---

bool TMDIChild::WriteThumbnailSideFile(const std::string& path) {
  if (!mainForm_.ThumbSave || !Engine) return false;
  const int side = ThumbnailSquareSide(mainForm_.ThumbWidth, Engine->GetWidth(), Engine->GetHeight());
  NRECT fit;
  FitAspectRect(side, side, Engine->GetWidth(), Engine->GetHeight(), fit);
  CImage32 thumbnail;
  if (!thumbnail.Resize(std::max(1, fit.width), std::max(1, fit.height))) return true;
  RenderDocumentThumbnail(Engine.get(), &thumbnail);
  const std::string target = ThumbnailSidePathOf(path, mainForm_.ThumbFolder, mainForm_.ThumbFolderName);
  if (target.empty()) return true;  // a folder name that is not a bare name writes nothing
  if (mainForm_.ThumbFolder) mkdir(GetFolderOf(target).c_str(), 0777);  // an existing folder is used
  const auto& write = mainForm_.Writers().WritePngRgbImage;
  if (write) write(thumbnail, target, ProgressCallback());
  return true;
}

bool TMDIChild::WriteTextSideFile(const std::string& path) {
  if (!mainForm_.TextSave || !Engine) return false;
  const auto& linesOf = mainForm_.Writers().TextObjectLines;
  std::vector<std::vector<std::string>> objects;
  for (int i = 0; i < Engine->GetLayerCount(); ++i) {
    const CMangaLayer* layer = Engine->GetLayer(i);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      const CMangaVectorBase* object = layer->GetObjectAt(k);
      if (object == nullptr || object->GetKind() != kVectorKindText) continue;
      std::vector<std::string> lines;
      if (linesOf) linesOf(*object, lines);
      objects.push_back(std::move(lines));
    }
  }
  bool found = false;
  const std::string text = MakeTextSideFile(objects, found);
  if (!found) return false;
  WriteFileReplacing(TextSidePathOf(path),
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return true;
}

// --- Saving by extension ---

// One raster layer: its own pixels at its own depth, nothing composited.
bool TMDIChild::SaveLayerAtOwnDepth(const std::string& path, const std::string& ext, const CMangaLayer& layer,
                                    bool& shown) {
  const TDocumentWriters& writers = mainForm_.Writers();
  const int dpi = Engine->GetDpi();
  const int width = Engine->GetWidth();
  const int height = Engine->GetHeight();
  const bool plain = IsPlainLayer(layer, width, height);
  const bool tiff = ext == ".tif" || ext == ".tiff";
  const CProgressScope progress;
  const ProgressCallback callback = GetProgressCallback();
  // The layer's image itself, or a canvas-sized copy of it at its offset.
  const auto write = [&](const auto& pixels, const auto& bmp, const auto& tif, const auto& png) {
    std::remove_cvref_t<decltype(pixels)> copy;
    const auto* image = &pixels;
    if (!plain && !CopyCurrentLayerOf(*this, copy)) {
      ReportRasterizeMemory(width, height);  // the copy ran short of memory, not the disk
      shown = true;
      return false;
    }
    if (!plain) image = &copy;
    if (tiff) return tif && tif(*image, path, dpi, callback);
    if (ext == ".bmp") return bmp && bmp(*image, path, dpi, callback);
    return png && png(*image, path, callback);
  };
  if (layer.kind == kLayerKind32) {
    // (a 32-bit PNG flattens instead, so the PNG writer goes unused)
    return write(layer.pixels32, writers.WriteBmp32, writers.WriteTiff32, writers.WritePngRgb);
  }
  if (layer.kind == kLayerKind8) {
    return write(layer.pixels8, writers.WriteBmp8, writers.WriteTiff8, writers.WritePngGray8);
  }
  return write(layer.pixels1, writers.WriteBmp1, writers.WriteTiff1, writers.WritePngMono);
}

bool TMDIChild::SavePackedDocument(const std::string& path, platform::TWindowHandle owner) {
  const TDocumentWriters& writers = mainForm_.Writers();
  const CProgressScope progress;
  BackupBeforeSave(path, mainForm_.AutoBackup, mainForm_.AutoBackupFolderName, owner);
  const bool ok = writers.PackDocumentFile && writers.PackDocumentFile(*Engine, path, GetProgressCallback());
  if (ok) {  // neither side file can make the save fail
    WriteThumbnailSideFile(path);
    WriteTextSideFile(path);
  }
  return ok;
}

bool TMDIChild::SavePsd(const std::string& path, bool& shown) {
  const TDocumentWriters& writers = mainForm_.Writers();
  const int dpi = Engine->GetDpi();
  const int width = Engine->GetWidth();
  const int height = Engine->GetHeight();
  // Other programs refuse a version-1 file past this size, so none is made.
  if (width > kMaxPsdSide || height > kMaxPsdSide) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), PsdTooLargeMessage(), mb::kIconWarning, mb::kButtonsOk);
    shown = true;
    return false;
  }
  TPsdDialogChoice choice;
  choice.colorEnabled = Engine->HasColoredLayer();
  choice.combineEnabled = Engine->GetLayerCount() > 1;
  if (!writers.ShowPsdOptions(choice)) {
    shown = true;
    return false;
  }
  const CProgressScope progress;
  NRECT fit;
  FitAspectRect(kPsdThumbnailSide, kPsdThumbnailSide, width, height, fit);
  CImage32 thumbnail;
  if (thumbnail.Resize(std::max(1, fit.width), std::max(1, fit.height))) {
    RenderDocumentThumbnail(Engine.get(), &thumbnail);
  }
  TPsdSaveOption options;
  options.compress = choice.compress;
  const JpegEncodeCallback encoder = writers.EncodeThumbnailJpeg;
  if (!choice.combine) {
    options.forceLayerColour = choice.color;
    options.ignoreHalftone = choice.halftone;
    return writers.WritePsdFile(path, *Engine, options, thumbnail, encoder, GetProgressCallback());
  }
  TCompositeOption composite = CompositeOver(true);
  composite.forceMono = choice.color;
  composite.grayHalftone = choice.halftone;
  CMangaEngine flat(&mainForm_.Align, &mainForm_.MangaSystem);
  bool made = false;
  const ProgressCallback callback = GetProgressCallback();
  if (choice.bppIndex == 0) {
    CImageTile32 image;
    const CBusyHandOver handOver;
    made = image.Resize(width, height) && Engine->CompositeToImage32(image, composite, 0, height, callback) &&
           flat.NewFromImage32(image);
  } else {
    CImageTile8 image;
    const CBusyHandOver handOver;
    made = image.Resize(width, height) && Engine->CompositeToImage8(image, composite, 0, height, callback) &&
           flat.NewFromImage8(image);
  }
  if (!made) return false;
  flat.SetDpi(dpi);
  return writers.WritePsdFile(path, flat, options, thumbnail, encoder, GetProgressCallback());
}

// Every other written format flattens the document.
bool TMDIChild::SaveFlattened(const std::string& path, const std::string& ext, const CMangaLayer* layer,
                              platform::TWindowHandle owner, bool& shown) {
  const TDocumentWriters& writers = mainForm_.Writers();
  const int dpi = Engine->GetDpi();
  bool canKeepAlpha = ext == ".png" || ext == ".tga";
  bool keepAlpha = canKeepAlpha;
  int quality = ext == ".jpg" || ext == ".jpeg" ? mainForm_.JpegQuality : 0;
  if (Engine->GetLayerCount() == 1) {
    if (layer != nullptr && layer->kind == kLayerKind32 && !HasTransparentPixel(layer->pixels32)) {
      canKeepAlpha = false;
      keepAlpha = false;
    } else if (layer == nullptr || layer->kind != kLayerKind32) {
      keepAlpha = false;
    }
  } else if (MessageDialog(owner, GetUiMessage(kMsgFlatten), mb::kIconInformation, mb::kButtonsOkCancel) !=
             mb::kAnswerOk) {
    shown = true;
    return false;
  }
  bool ok = false;
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".tga") {
    CImage32 image;
    if (!RasterizeImage32(image, canKeepAlpha, keepAlpha, quality)) {
      shown = true;
      return false;
    }
    const CWaitCursor wait;
    if (ext == ".tga") {
      if (!keepAlpha) image.MaskPixels(kMaskOverColour, kOpaqueWhite);
      ok = writers.WriteTgaFile && writers.WriteTgaFile(image, path);
    } else {
      image.MaskPixels(kMaskOverColour, kOpaqueWhite);
      ok = writers.WriteJpegFile && writers.WriteJpegFile(image, path, quality);
      if (ok) mainForm_.JpegQuality = quality;
    }
  } else {
    CImageTile32 image;
    if (!RasterizeTile32(image, canKeepAlpha, keepAlpha, quality)) {
      shown = true;
      return false;
    }
    const CProgressScope progress;
    const ProgressCallback callback = GetProgressCallback();
    if (ext == ".bmp") ok = writers.WriteBmp32 && writers.WriteBmp32(image, path, dpi, callback);
    if (ext == ".tif" || ext == ".tiff") ok = writers.WriteTiff32 && writers.WriteTiff32(image, path, dpi, callback);
    if (ext == ".png" && keepAlpha) ok = writers.WritePngRgba && writers.WritePngRgba(image, path, callback);
    if (ext == ".png" && !keepAlpha) ok = writers.WritePngRgb && writers.WritePngRgb(image, path, callback);
  }
  return ok;
}

void TMDIChild::TakeSavedFile(const std::string& path, const std::string& ext, bool addToRecent) {
  // The written file is the document's file from here on, under its real
  // path as opening names it, so that it is never opened a second time.
  const std::string saved = GetCanonicalPath(path);
  const std::string oldPath = DocumentFile();
  SetDocumentFile(saved);
  // An export holds a flattened or reduced copy: the document stays unsaved,
  // so closing still asks before its layers and objects are lost.
  if (IsNativeDocumentExt(ext)) {
    MarkSaved();
    Engine->modified = false;
  }
  // The old lock goes only now that the new file is in place: a failed or
  // cancelled save leaves the document locked.
  if (mainForm_.FileLock) {
    mainForm_.CreateLockFile(saved);
    if (!oldPath.empty() && oldPath != saved) mainForm_.RemoveLockFile(oldPath);
  }
  if (addToRecent) {
    mainForm_.MRUFiles.Add(saved);
    mainForm_.MRUFolders.Add(GetFolderOf(saved));
  }
  mainForm_.ResizeDocumentWindows();
  mainForm_.Widget()->activateWindow();
  if (Seams().refreshProjectPageOfFile) Seams().refreshProjectPageOfFile(saved);
}

bool TMDIChild::SaveDocument(const std::string& path, const std::string& ext, bool* messageShown, bool addToRecent) {
  bool shownHere = false;
  bool& shown = messageShown != nullptr ? *messageShown : shownHere;
  shown = false;
  if (!Engine) return false;
  // Started from inside another long operation, the save would write a
  // document that is being changed: it waits for the user to ask again.
  if (IsEngineBusy()) {
    shown = true;
    return false;
  }
  // Held while the save's dialogs and progress let events in: no stroke,
  // edit or second save reaches the document until the file is written.
  std::optional<CEngineBusyGuard> busy(std::in_place);
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());

  if (!CheckWriteAccess(path)) {
    MessageDialog(owner, "Access Failed\n\n" + platform::Utf8ToSjis(FolderShownOf(path)), mb::kIconWarning,
                  mb::kButtonsOk);
    shown = true;
    return false;
  }
  // Nothing is flattened or asked for a format no branch writes.
  if (!IsWrittenExt(ext)) return false;
  const TDocumentWriters& writers = mainForm_.Writers();
  // A format whose writer is still to come is refused for what it is, not
  // as a full disk or a bad name.
  if (!CanWriteFormat(ext, writers)) {
    MessageDialog(owner, FormatNotWrittenMessage(ext), mb::kIconWarning, mb::kButtonsOk);
    shown = true;
    return false;
  }

  const CMangaLayer* layer = Engine->GetCurrentLayer();
  const bool singleRaster = Engine->GetLayerCount() == 1 && layer != nullptr && layer->IsRaster();
  const bool ownDepth = ext == ".bmp" || ext == ".tif" || ext == ".tiff" || (ext == ".png" && layer != nullptr &&
                                                                            layer->kind != kLayerKind32);
  bool ok = false;
  if (singleRaster && ownDepth) {
    ok = SaveLayerAtOwnDepth(path, ext, *layer, shown);
  } else if (ext == ".vkp") {
    ok = SavePackedDocument(path, owner);
  } else if (ext == ".vkl") {
    const CProgressScope progress;
    ok = writers.SaveDocumentXml && writers.SaveDocumentXml(*Engine, path, GetProgressCallback());
  } else if (ext == ".psd") {
    ok = SavePsd(path, shown);
  } else {
    ok = SaveFlattened(path, ext, layer, owner, shown);
  }
  if (!ok) return false;
  busy.reset();  // the windows are laid out again below
  TakeSavedFile(path, ext, addToRecent);
  return true;
}

// --- The save commands ---

bool TMDIChild::Save(const std::string& path, bool addToRecent) {
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  const std::string ext = GetLowerFileExt(path);
  if (!mainForm_.MangaSystem.IsSavableExt(ext)) {
    MessageDialog(owner, GetUiMessage(kMsgNotOverwritable), mb::kIconWarning, mb::kButtonsOk);
    return false;
  }
  bool shown = false;
  const bool ok = SaveDocument(path, ext, &shown, addToRecent);
  if (!ok && !shown) MessageDialog(owner, GetUiMessage(kMsgSaveFailed), mb::kIconWarning, mb::kButtonsOk);
  return ok;
}

platform::TFileDialogOptions TMDIChild::SaveDialogOptions(const std::string& folder, bool nativeFirst) const {
  platform::TFileDialogOptions options;
  options.save = true;
  options.filter = GetSaveFilter(mainForm_.Writers());
  options.defaultExt = ".vkp";
  options.overwritePrompt = true;
  const std::string path = DocumentFile();
  options.fileName = path.empty() ? std::string(kUntitledName) : GetBaseNameOf(path);
  options.filterIndex = path.empty() || nativeFirst ? 1 : SaveFilterIndexOf(GetLowerFileExt(path), mainForm_.Writers());
  options.initialDir = folder.empty() ? FolderShownOf(mainForm_.LastSaveFile) : folder;
  return options;
}

bool TMDIChild::SaveAsDialog(const std::string& folder, bool nativeFirst) {
  if (IsEngineBusy()) return false;  // no dialog over a running operation
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  platform::TFileDialogResult result;
  if (!platform::UiServices().RunFileDialog(owner, SaveDialogOptions(folder, nativeFirst), result) ||
      result.files.empty()) {
    return false;
  }
  const std::string fileName = result.files.front();
  bool shown = false;
  const bool ok = SaveDocument(fileName, GetLowerFileExt(fileName), &shown, true);
  if (!ok && !shown) MessageDialog(owner, GetUiMessage(kMsgSaveFailed), mb::kIconWarning, mb::kButtonsOk);
  if (ok) mainForm_.LastSaveFile = fileName;
  return ok;
}

bool TMDIChild::SaveAs() { return SaveAsDialog(FolderShownOf(DocumentFile())); }

}  // namespace tesk
