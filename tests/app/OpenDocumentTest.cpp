// Opening documents: the reader chosen by extension and its fallbacks, the
// lock and already-open questions, templates and the font check, new
// documents with the paper templates, lock files and lock.xml, the open
// dialog with its preview, and a picture given on the command line.
#include "app/DocumentStatus.h"
#include "app/LockFiles.h"
#include "program/ProgramReaders.h"
#include "app/TFormOpenPreviewGFX.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageTable.h"
#include "docfile/DocumentContainer.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/CQtUiServices.h"
#include "tests/core/TestFiles.h"
#include "tests/docfile/LegacyFixtures.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QPixmap>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tesk {
namespace {

using platform::testing::CRecordingUiServices;
using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;
namespace mb = platform::msgbox;

// Opens, locks and creates documents through a real TMainForm on temporary folders and checks what
// the user and the disk end up with. In most tests the form's readers are lambdas that log a word
// in calls_ and then succeed or fail by the fixture's switches; a few tests put ProgramReaders in
// their place. Message boxes and file dialogs go to ui_, which records them and hands out queued
// answers, so answers are queued before the call that asks. Program texts are Shift-JIS, and U8
// converts them for comparison with the UTF-8 literals here.
std::string U8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

// A main window whose readers are fakes that write down what ran and fail
// unless a test says otherwise.
class OpenDocumentTest : public ::testing::Test {
protected:
  OpenDocumentTest() {
    InstallVectorObjects();
    startup_.programFolder = program_.Path();
    startup_.home = home_.Path().c_str();
    MakeForm();
  }

  // The old form is destroyed before the new one is built; assigning make_unique directly would
  // let two forms overlap on the same folders. The fakes belong to the form's reader table, so
  // they have to be installed again each time. A lock test calls this a second time to act out a
  // restart.
  void MakeForm() {
    form_.reset();
    form_ = std::make_unique<TMainForm>(startup_);
    form_->MangaSystem.view.rulerShow = false;
    form_->Show();
    InstallFakes();
  }

  // The default single byte is enough because the fakes ignore file contents; the file merely has
  // to exist. An existing file of the same name is overwritten.
  std::string File(const std::string& name, const std::string& bytes = "x") const {
    const std::string path = docs_.Path() + name;
    WriteBytes(path, bytes);
    return path;
  }

  // The lambdas read the fixture's switches when they are called, not when they are installed, so
  // a test can change a switch between two opens. Each one logs its word before it can fail or
  // throw, which keeps refused attempts visible in calls_.
  void InstallFakes() {
    TDocumentReaders& r = form_->Readers();
    r.LoadPackedDocument = [this](CMangaEngine& document, const std::string&, const CFontList&, ProgressCallback) {
      calls_.push_back("vkp");
      if (packedThrows_) throw std::runtime_error("12a is not a number");
      if (!packedOk_) return false;
      // Text objects need a vector layer, so the layer kind follows from whether the test asked
      // for any fonts.
      document.Create(20, 10, fontsInDocument_.empty() ? kLayerKind32 : kLayerKindVector);
      for (const std::string& font : fontsInDocument_) {
        // Inserting at the current object count appends, so the objects keep the order of
        // fontsInDocument_. The missing-font message is later checked in that order.
        auto* text = static_cast<CMangaVector*>(
            InsertNewVector(&document, document.GetCurrentLayer(), document.GetCurrentLayer()->GetObjectCount()));
        text->prop.kind = kVectorKindText;
        text->text.SetFont(font.c_str(), 128);
      }
      // Values other than zero, so that a template open, which resets both, can be told from a
      // plain open.
      document.createTime = 123;
      document.revision = 5;
      return true;
    };
    r.LoadDocumentXml = [this](CMangaEngine&, const std::string&, const CFontList&, ProgressCallback) {
      calls_.push_back("vkl");
      return false;
    };
    r.ReadTiff = [this](CImageTile32* t32, CImageTile8* t8, CImageTile1* t1, int& resolution, int& depth,
                        const std::string&, ProgressCallback) {
      calls_.push_back("tiff");
      // Depth 0 stands for a file the TIFF reader refuses, which sends the open on to the import.
      if (tiffDepth_ == 0) return false;
      depth = tiffDepth_;
      resolution = 300;
      // Only the image that matches the reported depth gets a size: 24 fills t32, 8 fills t8 and
      // anything else t1. The form has to pick the same one from depth.
      if (depth == 24) return t32->Resize(tiffWidth_, 10);
      if (depth == 8) return t8->Resize(tiffWidth_, 10);
      return t1->Resize(tiffWidth_, 10);
    };
    r.OpenPng = [this](const std::string&, int& bitsPerPixel, int& colorType) {
      calls_.push_back("png");
      bitsPerPixel = pngBits_;
      colorType = pngType_;
      // An empty decoder will do, since the two PNG fakes below ignore it. Opening a PNG therefore
      // succeeds here, and a failure comes from the tile step.
      return std::make_shared<CPngDecoder>();
    };
    r.PngToTiles8 = [this](CPngDecoder&, CImageTile8* image, ProgressCallback) {
      calls_.push_back("png8");
      // With pngOk_ false the image is left without a size and the read counts as failed.
      return pngOk_ && image->Resize(12, 7);
    };
    r.PngToTiles32 = [this](CPngDecoder&, CImageTile32* image, ProgressCallback) {
      calls_.push_back("png32");
      return pngOk_ && image->Resize(12, 7);
    };
    r.ProbeBmpFile = [this](const std::string&, int& bitCount, bool& compressed, bool& hasColor) {
      calls_.push_back("probe");
      bitCount = bmpBits_;
      compressed = false;
      hasColor = bmpColor_;
      // A bit count of 0 makes the probe itself fail, before any BMP reader is chosen.
      return bmpBits_ != 0;
    };
    r.BmpToTiles32 = [this](CImageTile32* image, const std::string&, int& resolution, ProgressCallback) {
      calls_.push_back("bmp24");
      // The BMP fakes give 150 dpi, the TIFF one 300 and the import 72, so the resolution of an
      // opened document tells which kind of reader made it.
      resolution = 150;
      return image->Resize(9, 5);
    };
    r.BmpPaletteToTiles32 = [this](CImageTile32* image, const std::string&, int& resolution, ProgressCallback) {
      calls_.push_back("bmp8c");
      resolution = 150;
      return image->Resize(9, 5);
    };
    r.BmpGrayToTiles8 = [this](CImageTile8* image, const std::string&, int& resolution, ProgressCallback) {
      calls_.push_back("bmp8g");
      resolution = 150;
      return image->Resize(9, 5);
    };
    r.Bmp1ToTiles1 = [this](CImageTile1* image, const std::string&, int& resolution, ProgressCallback) {
      calls_.push_back("bmp1");
      resolution = 150;
      return image->Resize(9, 5);
    };
    r.ImportImageFile = [this](CImage32& image, const std::string&, const std::string& extension, int& resolution) {
      // The extension is logged as it was passed, so a file without one leaves "import " with a
      // trailing space.
      calls_.push_back("import " + extension);
      if (!importOk_) return false;
      resolution = 72;
      return image.Resize(importWidth_, 6);
    };
    r.IsGrayscalePsd = [this](const std::string&) {
      calls_.push_back("grey?");
      return psdGrey_;
    };
    r.ReadPsdLayered = [this](const std::string&, CMangaEngine&, bool ignoreColor, ProgressCallback) {
      // This fake refuses every file; the PSD tests look at which calls were made and with which
      // colour choice.
      calls_.push_back(ignoreColor ? "psd ignoring colour" : "psd");
      return false;
    };
    r.ImportBrushScript = [this](const std::string& path) {
      calls_.push_back("install " + path);
      return true;
    };
  }

  // The text of the only message box shown since the last call, as UTF-8.
  std::string OnlyMessage() {
    // A function that returns a value cannot use ASSERT, so the empty list is handled on the next
    // line instead of stopping here. Clearing at the end lets the next call count from zero.
    EXPECT_EQ(ui_.messageBoxes.size(), 1u);
    const std::string text = ui_.messageBoxes.empty() ? std::string() : U8(ui_.messageBoxes.back().text);
    ui_.messageBoxes.clear();
    return text;
  }

  std::string ReadFailed(const std::string& path) const { return U8(GetUiMessage(87)) + "\n\n" + path; }

  // The recorder and the folders are declared before form_ and so outlive it: whatever the form
  // still does while it is destroyed finds them in place.
  CRecordingUiServices ui_;
  CTempFolder program_;
  CTempFolder home_;
  CTempFolder docs_;
  TStartupInfo startup_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> calls_;
  // As they stand the switches make the document, TIFF, BMP and import fakes refuse, and a PNG
  // opens but fails to read. Each test turns on just what it needs.
  bool packedOk_ = false;
  bool packedThrows_ = false;
  std::vector<std::string> fontsInDocument_;
  int tiffDepth_ = 0;
  int tiffWidth_ = 11;
  int pngBits_ = 32;
  int pngType_ = 6;
  bool pngOk_ = false;
  int bmpBits_ = 0;
  bool bmpColor_ = false;
  bool importOk_ = false;
  int importWidth_ = 8;
  bool psdGrey_ = false;
};

TEST_F(OpenDocumentTest, TheExtensionChoosesTheReaderAndFailuresFallBackToTheImport) {
  struct TRow {
    const char* name;
    bool pngOk;
    std::vector<std::string> calls;
    bool opened;
    const char* catches;
  };
  // The calls column is the full order of attempts. For bad.png the decoder opens with 32 bits, so
  // png32 is tried, fails, and the import follows; layers.psd stops after its own reader without
  // an import.
  const std::vector<TRow> rows = {
      {"capitals.PNG", true, {"png", "png32"}, true, "the extension is lower-cased"},
      {"noext", false, {"import "}, false, "no extension reaches the import, which refuses it"},
      {"doc.vkp", false, {"vkp", "import .vkp"}, false, "a native document that fails falls back"},
      {"layers.psd", false, {"grey?", "psd"}, false, "a failing PSD has no fallback"},
      {"scan.tif", false, {"tiff", "import .tif"}, false, "a TIFF the own reader refuses goes to the import"},
      {"bad.png", false, {"png", "png32", "import .png"}, false, "a PNG that fails to read is a failure"},
      {"odd.bmp", false, {"probe", "import .bmp"}, false, "a BMP the probe refuses goes to the import"},
      {"desc.vkl", false, {"vkl", "import .vkl"}, false, "a description that fails falls back"},
      {"blocks.vklbin", false, {"import .vklbin"}, false, "no branch of its own"},
      {"objects.qvl", false, {"import .qvl"}, false, "no branch of its own"},
      {"light.hdr", false, {"import .hdr"}, false, "no branch of its own"},
  };
  ASSERT_FALSE(rows.empty());
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": " + row.catches);
    calls_.clear();
    ui_.messageBoxes.clear();
    pngOk_ = row.pngOk;
    // Counted anew for each row, because the window opened by the first row stays open during the
    // others.
    const int windows = form_->GetMDIChildCount();
    const std::string path = File(row.name);
    EXPECT_EQ(form_->OpenDocument(path, true, false), row.opened);
    EXPECT_EQ(calls_, row.calls);
    EXPECT_EQ(form_->GetMDIChildCount(), windows + (row.opened ? 1 : 0));
    if (row.opened) {
      EXPECT_TRUE(ui_.messageBoxes.empty());
    } else {
      EXPECT_EQ(OnlyMessage(), ReadFailed(path));
      EXPECT_EQ(ui_.messageBoxes.size(), 0u);
    }
    // Both counts run over all rows so far, so a progress window left open by one row also fails
    // the rows after it.
    EXPECT_EQ(ui_.progressBegins.size(), static_cast<std::size_t>(ui_.progressEnds)) << "every progress window ends";
  }
}

TEST_F(OpenDocumentTest, EachReaderMakesAOneLayerDocumentOfItsDepthNamedByThePath) {
  struct TRow {
    const char* name;
    int tiffDepth, pngBits, pngType, bmpBits;
    bool bmpColor, importOk;
    std::int8_t kind;
    int width, dpi;
  };
  // Depth alone does not decide the layer. An 8-bit PNG gives kLayerKind8 with colour type 0 but
  // kLayerKind32 with type 3, the palette, and an 8-bit BMP depends in the same way on whether its
  // palette has colour.
  const std::vector<TRow> rows = {
      {"rgb.tif", 24, 0, 0, 0, false, false, kLayerKind32, 11, 300},
      {"grey.tif", 8, 0, 0, 0, false, false, kLayerKind8, 11, 300},
      {"mono.tiff", 1, 0, 0, 0, false, false, kLayerKind1, 11, 300},
      {"grey.png", 0, 8, 0, 0, false, false, kLayerKind8, 12, 600},
      {"palette.png", 0, 8, 3, 0, false, false, kLayerKind32, 12, 600},
      {"rgba.png", 0, 32, 6, 0, false, false, kLayerKind32, 12, 600},
      {"rgb.bmp", 0, 0, 0, 24, false, false, kLayerKind32, 9, 150},
      {"colours.bmp", 0, 0, 0, 8, true, false, kLayerKind32, 9, 150},
      {"greys.bmp", 0, 0, 0, 8, false, false, kLayerKind8, 9, 150},
      {"mono.bmp", 0, 0, 0, 1, false, false, kLayerKind1, 9, 150},
      {"photo.jpg", 0, 0, 0, 0, false, true, kLayerKind32, 8, 72},
  };
  pngOk_ = true;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each switch that differs between rows is set in each row, so nothing is carried over from
    // the row before.
    tiffDepth_ = row.tiffDepth;
    pngBits_ = row.pngBits;
    pngType_ = row.pngType;
    bmpBits_ = row.bmpBits;
    bmpColor_ = row.bmpColor;
    importOk_ = row.importOk;
    const std::string path = File(row.name);
    // Stops the test on failure, since ActiveChild would otherwise return the window of the
    // previous row and the checks would describe the wrong document.
    ASSERT_TRUE(form_->OpenDocument(path, true, false));
    TMDIChild* child = form_->ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->Ready);
    ASSERT_EQ(child->Engine->GetLayerCount(), 1);
    EXPECT_EQ(child->Engine->GetLayer(0)->kind, row.kind);
    EXPECT_EQ(child->Engine->GetWidth(), row.width);
    // The PNG fakes report no resolution, and those rows end at 600 dpi, the value used when none
    // is known.
    EXPECT_EQ(child->Engine->GetDpi(), row.dpi);
    EXPECT_EQ(child->Engine->GetName(), path);
    EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);
    EXPECT_EQ(form_->MRUFolders.GetEntry(0), docs_.Path());
    EXPECT_EQ(form_->LastOpenFile, path);
  }
  EXPECT_TRUE(ui_.messageBoxes.empty());

  // Template and project opens leave the recent lists alone.
  importOk_ = true;
  const std::string quiet = File("quiet.jpg");
  // The second argument is what differs from the opens above: with false the document opens as
  // usual, but neither the recent list nor LastOpenFile changes.
  ASSERT_TRUE(form_->OpenDocument(quiet, false, false));
  EXPECT_NE(form_->MRUFiles.GetEntry(0), quiet);
  EXPECT_NE(form_->LastOpenFile, quiet);
}

TEST_F(OpenDocumentTest, FilesThatCannotBeReadSafelyEndInTheFailureMessage) {
  // Sides past the canvas limit are refused, whichever reader let them through.
  tiffDepth_ = 24;
  // One more than 32760, the largest side the new-document check accepts. Both the TIFF fake and
  // the import produce this width, so falling back to the import cannot rescue the file.
  tiffWidth_ = 32761;
  importWidth_ = 32761;
  importOk_ = true;
  const std::string wide = File("wide.tif");
  EXPECT_FALSE(form_->OpenDocument(wide, true, false));
  EXPECT_EQ(OnlyMessage(), ReadFailed(wide));

  // A reader that throws (a damaged number in a description) is a failed read.
  importOk_ = false;
  // The exception leaves the reader in the middle of a load. OpenDocument has to turn it into the
  // ordinary failure message, and with the import refusing as well no fallback hides it.
  packedThrows_ = true;
  const std::string damaged = File("damaged.vkp");
  EXPECT_FALSE(form_->OpenDocument(damaged, true, false));
  EXPECT_EQ(OnlyMessage(), ReadFailed(damaged));
  // The progress window has to be closed on the way out of an exception too, not just after a
  // normal return.
  EXPECT_EQ(ui_.progressBegins.size(), static_cast<std::size_t>(ui_.progressEnds));
  EXPECT_EQ(form_->GetMDIChildCount(), 0);

  // A file that does not exist gets a message of its own, with the path first and message 89 after
  // it, the reverse of the order in ReadFailed.
  const std::string missing = docs_.Path() + "gone.png";
  EXPECT_FALSE(form_->OpenDocument(missing, true, false));
  EXPECT_EQ(OnlyMessage(), missing + "\n\n" + U8(GetUiMessage(89)));
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);
}

// The program's own readers of the two older generations: each opens its
// file in a window with its layers; a damaged one goes to the import, which
// refuses it, and ends in the failure message with no window.
TEST_F(OpenDocumentTest, DocumentsOfTheOlderGenerationsOpenWithTheProgramsReaders) {
  form_->Readers() = ProgramReaders();
  // The documents below name this face. Registering it keeps the missing-font warning away and
  // supplies the character set 128 checked further down.
  ASSERT_TRUE(form_->FontList.Add("Older Face", platform::TFontFamily{.family = "DejaVu Sans", .charSet = 128}));
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(16, 8));
  // A single pixel off the diagonal: swapped axes would put it at 2, 3, and a wrong row length
  // would move it as well.
  bits.SetPixel(3, 2, true);
  namespace t = testing;
  const t::TBytes kw2 = t::MakeKw2({t::Kw2DocumentChunk(300, 640, 480),
                                   t::Kw2LayerChunk({.kind = 10, .name = "ink", .width = 16, .height = 8,
                                                     .blocks = t::Kw2BlocksOf(bits)}),
                                   t::Kw2TextChunk({.name = "say", .width = 16, .height = 8, .face = "Older Face", .text = "hi"})});
  const t::TBytes kwx = t::MakeKwx(
      300, 640, 480,
      {t::KwxImageChunk({.kind = 0, .name = "ink", .width = 16, .height = 8, .rows = t::KwxRowsOf(bits)}),
       t::KwxTextChunk({.name = "say", .width = 16, .height = 8, .face = "Older Face", .text = "hi"})});
  for (const auto& [name, bytes] : {std::pair{"old.kw2", kw2}, std::pair{"oldest.kwx", kwx}}) {
    SCOPED_TRACE(name);
    const std::string path = File(name, std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(form_->OpenDocument(path, true, false));
    EXPECT_TRUE(ui_.messageBoxes.empty()) << "the face the text names is there";
    TMDIChild* child = form_->ActiveChild();
    ASSERT_NE(child, nullptr);
    CMangaEngine& doc = *child->Engine;
    EXPECT_EQ(doc.GetWidth(), 640);
    EXPECT_EQ(doc.GetDpi(), 300);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    // Layer 0 is the bitmap and layer 1 the text, the order in which the chunks were written, for
    // both formats.
    EXPECT_TRUE(doc.GetLayer(0)->pixels1.GetPixel(3, 2));
    ASSERT_EQ(doc.GetLayer(1)->GetObjectCount(), 1);
    const auto* text = static_cast<CMangaVector*>(doc.GetLayer(1)->GetObjectAt(0));
    EXPECT_EQ(text->text.lines, std::vector<std::string>{"hi"});
    EXPECT_EQ(text->text.charSet, 128) << "the character set the font list gives";
    EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);

    // Taken after the good file has opened, so the damaged copy must add nothing to it.
    const int windows = form_->GetMDIChildCount();
    std::string damaged(bytes.begin(), bytes.end());
    // Everything after the third byte stays valid, so the refusal rests on the tag alone.
    damaged[2] = '?';  // another tag
    const std::string bad = File(std::string("bad") + name, damaged);
    EXPECT_FALSE(form_->OpenDocument(bad, true, false));
    EXPECT_EQ(OnlyMessage(), ReadFailed(bad));
    EXPECT_EQ(form_->GetMDIChildCount(), windows);
    EXPECT_EQ(ui_.progressBegins.size(), static_cast<std::size_t>(ui_.progressEnds));
  }
}

TEST_F(OpenDocumentTest, AGreyPsdAsksWhetherToIgnoreColour) {
  psdGrey_ = true;
  ui_.QueueAnswer(mb::kAnswerYes);
  // The open fails in any case because the layered PSD fake refuses, so two boxes appear: the
  // colour question first and the failure message after it.
  EXPECT_FALSE(form_->OpenDocument(File("grey.psd"), true, false));
  ASSERT_EQ(ui_.messageBoxes.size(), 2u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(13));
  // The grey test runs before the reader, and the yes arrives there as ignoreColor.
  EXPECT_EQ(calls_, (std::vector<std::string>{"grey?", "psd ignoring colour"}));
}

TEST_F(OpenDocumentTest, AProjectWithMissingPagesAsksAndCancelResetsIt) {
  bool missing = true;
  // The lambda holds missing by reference, so changing the variable further down changes what the
  // next load reports.
  form_->Readers().LoadProjectXml = [&](const std::string&, bool& pagesMissing) {
    calls_.push_back("project");
    pagesMissing = missing;
    return true;
  };
  form_->Readers().ResetProject = [this] { calls_.push_back("reset"); };
  form_->Readers().ShowProjectTabs = [this] { calls_.push_back("tabs"); };
  const std::string path = File("book.vkps");
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(form_->OpenDocument(path, true, false));
  // On cancel the reset takes the place of showing the tabs; the load itself had already
  // succeeded.
  EXPECT_EQ(calls_, (std::vector<std::string>{"project", "reset"}));
  EXPECT_EQ(OnlyMessage(), "見つからないページがありますが、続行しますか？\n\n続行するとページのリンクが外されます")
      << "and no failure message after it";

  calls_.clear();
  missing = false;
  EXPECT_TRUE(form_->OpenDocument(path, true, false));
  EXPECT_EQ(calls_, (std::vector<std::string>{"project", "tabs"}));
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);
  EXPECT_EQ(form_->GetMDIChildCount(), 0) << "a project makes no document window";
}

TEST_F(OpenDocumentTest, ABrushScriptIsInstalledOnlyWhenTheUserSaysSo) {
  // Locks are switched on so that the last two checks mean something: even then a script leaves
  // neither a lock file nor a lock list.
  form_->FileLock = true;
  const std::string script = File("pen.bs", "function main() end");
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(form_->OpenDocument(script, true, false));
  EXPECT_TRUE(calls_.empty()) << "nothing runs without a yes";
  const std::string question = OnlyMessage();
  EXPECT_NE(question.find(script), std::string::npos) << "the question names the file";

  ui_.QueueAnswer(mb::kAnswerOk);
  // The installer fake returns true, yet the result is false, because no document was opened. For
  // the same reason the script stays out of the recent list and LastOpenFile.
  EXPECT_FALSE(form_->OpenDocument(script, true, false)) << "no document, whatever the installer gave";
  EXPECT_EQ(calls_, (std::vector<std::string>{"install " + script}));
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);
  EXPECT_TRUE(form_->LastOpenFile.empty());
  EXPECT_FALSE(std::filesystem::exists(script + ".lock"));
  EXPECT_FALSE(std::filesystem::exists(form_->LockListPath()));
}

TEST_F(OpenDocumentTest, ANativeTemplateSavesAsNewAndMissingFontsAreReportedOnce) {
  packedOk_ = true;
  const std::string path = File("page.vkp");
  ASSERT_TRUE(form_->OpenDocument(path, true, false));
  EXPECT_EQ(form_->ActiveChild()->Engine->createTime, 123u);
  EXPECT_EQ(form_->ActiveChild()->Engine->revision, 5);
  // The third argument opens the file as a template. The reader still delivers 123 and 5, and the
  // form sets both back to zero afterwards.
  ASSERT_TRUE(form_->OpenDocument(File("template.vkp"), false, true));
  EXPECT_EQ(form_->ActiveChild()->Engine->createTime, 0u) << "the next save stamps a new creation time";
  EXPECT_EQ(form_->ActiveChild()->Engine->revision, 0) << "and counts revisions from 1";
  EXPECT_EQ(form_->ActiveChild()->Engine->GetWidth(), 20) << "the pixels are kept";
  EXPECT_TRUE(ui_.messageBoxes.empty());
  EXPECT_FALSE(form_->HasMissingFonts(*form_->ActiveChild()->Engine));

  // Four names become two lines: the empty name is skipped, the repeated one is listed once, and
  // the order is that of first use, B before A, not alphabetical.
  fontsInDocument_ = {"NoSuchFontB", "", "NoSuchFontA", "NoSuchFontB"};  // no face: the default one
  ASSERT_TRUE(form_->OpenDocument(File("text.vkp"), true, false));
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].owner, nullptr);
  EXPECT_EQ(ui_.messageBoxes[0].icon, mb::kIconWarning);
  EXPECT_EQ(U8(ui_.messageBoxes[0].text), U8(GetUiMessage(14)) + "\n\nNoSuchFontB\nNoSuchFontA\n");
  // The question can be asked again for the open document, independently of the message that was
  // shown once.
  EXPECT_TRUE(form_->HasMissingFonts(*form_->ActiveChild()->Engine));
}

class OpenLockTest : public OpenDocumentTest {
protected:
  // Lets any .jpg open through the import fake. Locking itself is off until a test sets FileLock.
  OpenLockTest() { importOk_ = true; }
  // Reads the list from disk at each call, so the checks see what another start of the program
  // would see.
  std::vector<std::string> Listed() const { return ReadLockList(form_->LockListPath()); }
};

TEST_F(OpenLockTest, AForeignLockAsksAndNamesItsHolder) {
  form_->FileLock = true;
  struct TRow {
    std::string lockBytes;
    std::string shown;
    const char* catches;
  };
  // The holder's name comes from a file anyone may have written, so it is cut down before it is
  // shown. Of 300 letters and a second line, kLockHolderShownChars letters remain. In the last row
  // 0x01 is a control byte and 0x81 the first half of a two-byte Shift-JIS character, and both are
  // dropped.
  const std::vector<TRow> rows = {
      {"Taro", "Taro", "the holder's name"},
      {"", "", "an empty lock file names no one"},
      {std::string(300, 'A') + "\nOK to overwrite everything", std::string(kLockHolderShownChars, 'A'),
       "a long or multi-line lock cannot forge the question"},
      {platform::Utf8ToSjis("山田\x01") + "\x81", platform::Utf8ToSjis("山田"), "control bytes and half characters go"},
  };
  int n = 0;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.catches);
    // Each row has its own document, so locked0.jpg keeps the lock from the first row for the part
    // after the loop.
    const std::string path = File("locked" + std::to_string(n++) + ".jpg");
    WriteBytes(path + ".lock", row.lockBytes);
    ui_.QueueAnswer(mb::kAnswerCancel);
    EXPECT_FALSE(form_->OpenDocument(path, true, false));
    const std::string expected = "ファイルは他のユーザーにロックされています。\n作業を続けますか？\n\n" +
                                 U8(row.shown) + " が編集中";
    EXPECT_EQ(OnlyMessage(), expected);
    // Compared as raw bytes: the shortening applies to the message, not to the file.
    EXPECT_EQ(ReadBytes(path + ".lock"), row.lockBytes) << "a refused open leaves the lock as it was";
  }
  EXPECT_EQ(form_->GetMDIChildCount(), 0);

  // Going on takes the lock over; closing then gives it up.
  const std::string path = docs_.Path() + "locked0.jpg";
  // locked0.jpg still carries the lock "Taro", so the question comes once more, and OK replaces
  // that content with this instance's LockText.
  ui_.QueueAnswer(mb::kAnswerOk);
  ASSERT_TRUE(form_->OpenDocument(path, true, false));
  ui_.messageBoxes.clear();
  EXPECT_EQ(ReadBytes(path + ".lock"), form_->LockText());
  EXPECT_EQ(Listed(), (std::vector<std::string>{path + ".lock"}));

  // Already open with locks on: nothing at all, also through a link.
  std::filesystem::create_symlink(path, docs_.Path() + "link.jpg");
  // The same path, a link to it and a spelling with "./" all lead to one file, so the already-open
  // test has to compare real paths. No answers are queued because no question may come.
  EXPECT_FALSE(form_->OpenDocument(path, true, false));
  EXPECT_FALSE(form_->OpenDocument(docs_.Path() + "link.jpg", true, false));
  EXPECT_FALSE(form_->OpenDocument(docs_.Path() + "./locked0.jpg", true, false));
  EXPECT_TRUE(ui_.messageBoxes.empty()) << "not even the own lock is reported as someone else's";
  EXPECT_EQ(form_->GetMDIChildCount(), 1);

  form_->ActiveChild()->Close();
  // Qt can put off part of closing a window to the event loop, so pending events are run before
  // the lock file is looked for.
  QApplication::processEvents();
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
  EXPECT_TRUE(Listed().empty());
}

TEST_F(OpenLockTest, WithoutLocksAnOpenDocumentAsksBeforeASecondWindow) {
  const std::string path = File("twice.jpg");
  WriteBytes(path + ".lock", "Taro");  // not looked at with locks off
  // With locks off Taro's lock raises no question, and the checks further down show that it is
  // neither replaced nor entered in a list.
  ASSERT_TRUE(form_->OpenDocument(path, true, false));
  EXPECT_TRUE(ui_.messageBoxes.empty());
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(form_->OpenDocument(path, true, false));
  // With locks off a second open of the same file is the user's choice, whereas with locks on it
  // is refused without a word.
  EXPECT_EQ(OnlyMessage(), path + "\n\n" + U8(GetUiMessage(88)));
  EXPECT_EQ(form_->GetMDIChildCount(), 1);
  ui_.QueueAnswer(mb::kAnswerOk);
  EXPECT_TRUE(form_->OpenDocument(path, true, false));
  ui_.messageBoxes.clear();
  EXPECT_EQ(form_->GetMDIChildCount(), 2);
  EXPECT_EQ(ReadBytes(path + ".lock"), "Taro");
  EXPECT_FALSE(std::filesystem::exists(form_->LockListPath()));

  // A block file counts as open when its description is.
  TMDIChild* described = form_->CreateChildWindow("");
  // Only the name is set and no such file exists: the comparison works on the names of open
  // windows, and a .vklbin path is matched against the .vkl of the same name.
  described->Engine->name = docs_.Path() + "pair.vkl";
  EXPECT_TRUE(form_->IsDocumentOpen(docs_.Path() + "pair.vklbin"));
  // The case of the extension is ignored here, while the last check shows that the case of the
  // file name counts.
  EXPECT_TRUE(form_->IsDocumentOpen(docs_.Path() + "pair.VKLBIN"));
  EXPECT_FALSE(form_->IsDocumentOpen(docs_.Path() + "other.vklbin"));
  EXPECT_FALSE(form_->IsDocumentOpen(docs_.Path() + "Twice.jpg")) << "case matters";
}

TEST_F(OpenLockTest, LocksFollowOpenAndCloseAndTheListKeepsOneEntryEach) {
  form_->FileLock = true;
  // The lock user is stored in Shift-JIS, like the form's other texts.
  form_->FileLockUser = platform::Utf8ToSjis("花子");
  const std::string first = File("first.jpg");
  const std::string second = File("second.jpg");
  ASSERT_TRUE(form_->OpenDocument(first, true, false));
  // Kept in a variable because the next open makes another window the active one.
  TMDIChild* firstWindow = form_->ActiveChild();
  ASSERT_TRUE(form_->OpenDocument(second, true, false));
  // ReadLockHolder gives only the name for display; the full bytes compared below also hold the
  // line that identifies the owner.
  EXPECT_EQ(ReadLockHolder(first + ".lock"), platform::Utf8ToSjis("花子")) << "the name others are shown";
  EXPECT_EQ(ReadBytes(first + ".lock"), form_->LockText());
  EXPECT_EQ(Listed(), (std::vector<std::string>{first + ".lock", second + ".lock"}));
  // The document is already locked, so the call must leave the list with one entry for it. An
  // untitled document has no path to lock and is passed over.
  form_->CreateLockFile(first);
  EXPECT_EQ(Listed().size(), 2u) << "listed once";
  form_->CreateLockFile(kUntitledName);
  EXPECT_EQ(Listed().size(), 2u);

  // Closing one window gives up one lock; the other document's file and list entry stay.
  firstWindow->Close();
  QApplication::processEvents();
  EXPECT_FALSE(std::filesystem::exists(first + ".lock"));
  EXPECT_TRUE(std::filesystem::exists(second + ".lock"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{second + ".lock"}));

  // A lock path that is a link is never written through.
  const std::string victim = File("victim.txt", "keep");
  const std::string third = File("linked.jpg");
  std::filesystem::create_symlink(victim, third + ".lock");
  // Following the link would replace "keep" with the lock text in a file that has nothing to do
  // with locking.
  form_->CreateLockFile(third);
  EXPECT_EQ(ReadBytes(victim), "keep");

  // With locks off nothing is made at open.
  form_->FileLock = false;
  ASSERT_TRUE(form_->OpenDocument(File("third.jpg"), true, false));
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "third.jpg.lock"));
}

// The account's login name and this machine's name, as the system gives them.
std::string LoginAtHost() {
  const passwd* account = getpwuid(getuid());
  char host[256] = {};
  // gethostname may leave a cut-off name without its terminator. The zeroed buffer and the size
  // reduced by one keep the string closed. Failure gives an empty string, which the callers assert
  // against.
  if (account == nullptr || gethostname(host, sizeof host - 1) != 0) return {};
  return std::string(account->pw_name) + "@" + host;
}

TEST_F(OpenLockTest, OnlyThisUsersOwnLockFilesAreEverDeleted) {
  // This text is the proof of ownership: the shown name, then login and host, then the path of
  // this instance's lock list. A lock file is deleted only when its bytes match it exactly.
  const std::string mine = form_->LockText();
  const std::string self = LoginAtHost();
  ASSERT_FALSE(self.empty());
  const std::string list = form_->LockListPath();
  // File also creates own.vkp itself. That matters, because a lock whose document is gone is kept,
  // as the orphan entry below shows.
  const std::string own = File("own.vkp") + ".lock";
  WriteBytes(own, mine);
  // Locks of others, each listed as if this instance had made it.
  struct TRow {
    const char* name;
    std::string bytes;
    const char* catches;
  };
  // Each row changes one part of the ownership text. In login.vkp the substr from '@' keeps the
  // real host, so just the login differs; longer.vkp begins with the full text and fails on the
  // extra characters.
  const std::vector<TRow> foreign = {
      {"taro.vkp", "Taro", "another user's name"},
      {"shared.vkp", "UserName", "the name every user had by default"},
      {"shown.vkp", form_->FileLockUser, "the same shown name without the owner line"},
      {"host.vkp", form_->FileLockUser + "\n" + self + ".elsewhere " + list, "the same login on another host"},
      {"login.vkp", form_->FileLockUser + "\nsomeone" + self.substr(self.find('@')) + " " + list,
       "another login on this host"},
      {"copy.vkp", form_->FileLockUser + "\n" + self + " /media/copy/lock.xml", "another instance's lock list"},
      {"longer.vkp", mine + "AndMore", "more than this instance writes"},
  };
  std::vector<std::string> listed = {own};
  for (const TRow& row : foreign) {
    // The document is created next to each lock, so that the content of the lock is the one thing
    // that can save it.
    listed.push_back(File(row.name) + ".lock");
    WriteBytes(listed.back(), row.bytes);
  }
  // These entries hold this instance's own text, or are a folder, so content cannot protect them.
  // The first has ".lock" inside its name but not at the end, the link points at a file that must
  // survive, and the orphan has no document beside it.
  const std::string notALock = File("thesis.lockdown.odt", mine);
  const std::string lockFolder = docs_.Path() + "data.lock";
  std::filesystem::create_directory(lockFolder);
  const std::string target = File("precious.txt", mine);
  const std::string link = File("linked.vkp") + ".lock";
  std::filesystem::create_symlink(target, link);
  const std::string orphan = docs_.Path() + "gone.vkp.lock";
  WriteBytes(orphan, mine);
  for (const std::string& other : {notALock, lockFolder, link, orphan}) listed.push_back(other);
  ASSERT_TRUE(WriteLockList(form_->LockListPath(), listed));
  // Confirms that the list survives writing and reading in full; an entry lost here would make the
  // checks on kept files pass without being tried.
  ASSERT_EQ(Listed(), listed);

  // Cleaning up goes by the list and the content, so locks made earlier go away even after the
  // user has switched locking off.
  form_->FileLock = false;  // not consulted
  form_->RemoveLockFiles();
  EXPECT_FALSE(std::filesystem::exists(own));
  for (const TRow& row : foreign) {
    SCOPED_TRACE(row.catches);
    EXPECT_EQ(ReadBytes(docs_.Path() + row.name + ".lock"), row.bytes);
  }
  for (const std::string& kept : {notALock, lockFolder, target, orphan}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The list goes as a whole, including the entries whose files were kept, so those are not tried
  // again.
  EXPECT_FALSE(std::filesystem::exists(form_->LockListPath()));

  // RemoveLockFile deletes only its own entry's file, and only when it is ours.
  form_->FileLock = true;
  const std::string shared = docs_.Path() + "shared.vkp.lock";
  // The entry is on the list but its file holds another user's text: the entry is dropped and the
  // file stays.
  ASSERT_TRUE(WriteLockList(form_->LockListPath(), {shared}));
  form_->RemoveLockFile(docs_.Path() + "shared.vkp");
  EXPECT_TRUE(std::filesystem::exists(shared));
  EXPECT_TRUE(Listed().empty());

  // At start-up, right after the settings: what an earlier run left behind.
  WriteBytes(own, mine);
  // The own lock was deleted above and has been written again, while own.vkp is still there, so
  // this is the state a run that ended early leaves behind.
  ASSERT_TRUE(WriteLockList(form_->LockListPath(), {own, shared}));
  // Building the form is enough to clean up: no document is opened and nothing else is called
  // before the checks.
  MakeForm();
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_TRUE(std::filesystem::exists(shared));
  EXPECT_FALSE(std::filesystem::exists(form_->LockListPath()));
}

TEST_F(OpenLockTest, TheDefaultLockUserIsTheLoginAndHost) {
  const std::string expected = LoginAtHost();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(form_->FileLockUser, platform::Utf8ToSjis(expected));
  // The login and host appear twice by default, once as the shown name and once in the owner line.
  // Changing FileLockUser alters the shown name, while the second line still tells whose lock it
  // is.
  EXPECT_EQ(form_->LockText(), form_->FileLockUser + "\n" + expected + " " + form_->LockListPath());
}

TEST_F(OpenLockTest, AnUnreadableListCountsAsEmptyAndIsReplaced) {
  // Two ways for a list to be unusable: XML cut off in the middle, and well-formed XML whose root
  // is not Files. Both read as no entries and not as an error.
  WriteBytes(form_->LockListPath(), "<Files><File name=");
  EXPECT_TRUE(Listed().empty());
  WriteBytes(form_->LockListPath(), "<Other><File name=\"/x.lock\"/></Other>");
  EXPECT_TRUE(Listed().empty());
  form_->FileLock = true;
  const std::string path = File("doc.jpg");
  ASSERT_TRUE(form_->OpenDocument(path, true, false));
  // The open writes a fresh list, so the entry from the wrong root is not taken over.
  EXPECT_EQ(Listed(), (std::vector<std::string>{path + ".lock"}));
  // A search from the end limited to position 0 finds the text only at the very start, which makes
  // this a starts-with check.
  EXPECT_EQ(ReadBytes(form_->LockListPath()).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  // Writing an empty list leaves a file with an empty root, while RemoveLockFiles removes the
  // file.
  ASSERT_TRUE(WriteLockList(form_->LockListPath(), {}));
  EXPECT_NE(ReadBytes(form_->LockListPath()).find("<Files/>"), std::string::npos);
}

class NewDocumentTest : public OpenDocumentTest {};

TEST_F(NewDocumentTest, ThePaperTemplatesLieOnABackgroundLayerAtTheBottom) {
  struct TRow {
    int index;
    const char* name;
    bool smallSizes, spread;
  };
  const std::vector<TRow> rows = {
      {0, "投稿用", false, false},
      {1, "同人誌用", true, false},
      {2, "投稿用 (見開き)", false, true},
      {3, "同人誌用 (見開き)", true, true},
  };
  std::vector<std::string> made;
  // Stands in for the program's template maker: it logs the two flags as words and marks the
  // object through its properties. GetProp is copied into a local, so the changes count only once
  // SetProp has run.
  form_->Readers().MakeComicTemplate = [&made](CMangaVectorBase& object, const std::string& name, bool smallSizes,
                                                bool spread) {
    TMangaVectorProp prop = object.GetProp();
    prop.kind = kVectorKindComicTemplate;
    prop.name = name;
    object.SetProp(prop);
    made.push_back(U8(name) + (smallSizes ? " small" : " default") + (spread ? " spread" : ""));
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    made.clear();
    // The resolution is passed as 0, and the document is expected at 600 dpi below.
    form_->NewDocument(300, 200, 0, kLayerKind8, row.index);
    TMDIChild* child = form_->ActiveChild();
    ASSERT_NE(child, nullptr);
    CMangaEngine& document = *child->Engine;
    ASSERT_EQ(document.GetLayerCount(), 2);
    const CMangaLayer* background = document.GetLayer(0);
    EXPECT_EQ(background->kind, kLayerKindVector);
    EXPECT_EQ(background->GetName(), GetUiMessage(31));
    ASSERT_EQ(background->GetObjectCount(), 1);
    EXPECT_EQ(background->GetObjectAt(0)->GetKind(), kVectorKindComicTemplate);
    EXPECT_EQ(U8(background->GetObjectAt(0)->GetProp().name), row.name);
    // The object has to know the document it lies in, not just be listed in the layer.
    EXPECT_EQ(background->GetObjectAt(0)->GetEngine(), &document);
    EXPECT_EQ(made, (std::vector<std::string>{std::string(row.name) + (row.smallSizes ? " small" : " default") +
                                              (row.spread ? " spread" : "")}));
    EXPECT_EQ(document.GetLayer(1)->kind, kLayerKind8);
    // Index 0 is the bottom layer, so the template lies beneath and the layer of the requested
    // kind above it is the current one.
    EXPECT_EQ(document.GetCurrentLayerIndex(), 1) << "the first layer is drawn on";
    EXPECT_FALSE(child->CanUndo()) << "the set-up cannot be undone";
    EXPECT_EQ(document.GetDpi(), 600);
    EXPECT_EQ(document.GetName(), kUntitledName);
    EXPECT_TRUE(child->Ready);
  }
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);

  // Without the template maker the object still is the named template.
  form_->Readers().MakeComicTemplate = nullptr;
  // With no maker the form itself sets the kind, the name and the small sizes, so the object is
  // complete without its icon.
  form_->NewDocument(100, 100, 350, kLayerKindVector, 1);
  // The reference stays in use after further documents are made; its window remains open, and the
  // later checks show that the new ones left it alone.
  CMangaEngine& vector = *form_->ActiveChild()->Engine;
  ASSERT_EQ(vector.GetLayerCount(), 2);
  EXPECT_EQ(vector.GetLayer(0)->GetObjectAt(0)->GetKind(), kVectorKindComicTemplate);
  EXPECT_EQ(U8(vector.GetLayer(0)->GetObjectAt(0)->GetProp().name), "同人誌用");
  EXPECT_EQ(vector.GetLayer(0)->GetObjectAt(0)->GetProp().templateSize.innerWidth, 15.0) << "the small sizes";

  // The program's own maker draws the spread's list icon.
  form_->Readers().MakeComicTemplate = ProgramReaders().MakeComicTemplate;
  form_->NewDocument(100, 100, 600, kLayerKind32, 3);
  // The cast reaches the template sizes and the icon, which the base class used above does not
  // offer; a null result would mean an object of another class.
  const auto* spread = dynamic_cast<const CMangaVector*>(form_->ActiveChild()->Engine->GetLayer(0)->GetObjectAt(0));
  ASSERT_NE(spread, nullptr);
  EXPECT_TRUE(spread->prop.templateSize.open);
  EXPECT_EQ(spread->prop.templateSize.outerWidth, 18.2);
  EXPECT_EQ(spread->thumb32.GetWidth(), 40);
  EXPECT_EQ(spread->thumb32.GetHeight(), 28);
  EXPECT_EQ(vector.GetLayer(1)->kind, kLayerKindVector);
  EXPECT_EQ(vector.GetLayer(1)->GetObjectCount(), 0);
  EXPECT_EQ(vector.GetDpi(), 350);

  // Only 0 to 3 name a template. Other indexes, including -1, make the plain document with its one
  // drawing layer.
  for (const int index : {4, 9, -1}) {
    SCOPED_TRACE(index);
    form_->NewDocument(100, 80, 600, kLayerKind32, index);
    EXPECT_EQ(form_->ActiveChild()->Engine->GetLayerCount(), 1);
    EXPECT_EQ(form_->ActiveChild()->Engine->GetWidth(), 100);
  }
}

TEST_F(NewDocumentTest, ATiledImageGivesOneLayerOfItsDepthAndSize) {
  CImageTile8 grey;
  ASSERT_TRUE(grey.Resize(33, 22));
  // The image that is not null decides the layer kind, and its size becomes the document's. A
  // resolution of 0 again ends at 600.
  TMDIChild* window = form_->NewDocumentFromTiles(nullptr, &grey, nullptr, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, form_->ActiveChild());
  ASSERT_EQ(window->Engine->GetLayerCount(), 1);
  EXPECT_EQ(window->Engine->GetLayer(0)->kind, kLayerKind8);
  EXPECT_EQ(window->Engine->GetWidth(), 33);
  EXPECT_EQ(window->Engine->GetHeight(), 22);
  EXPECT_EQ(window->Engine->GetDpi(), 600);
  EXPECT_EQ(window->Engine->GetName(), kUntitledName);
  // Without any image there is nothing to take a size from, so the caller gets null and has to
  // check for it.
  EXPECT_EQ(form_->NewDocumentFromTiles(nullptr, nullptr, nullptr, 600), nullptr);

  CImage32 plain;
  ASSERT_TRUE(plain.Resize(5, 4));
  window = form_->NewDocumentFromImage(&plain, nullptr, nullptr, 200);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Engine->GetLayer(0)->kind, kLayerKind32);
  EXPECT_EQ(window->Engine->GetDpi(), 200);
}

class OpenDialogTest : public OpenDocumentTest {
protected:
  OpenDialogTest() { importOk_ = true; }
};

TEST_F(OpenDialogTest, OpensEveryChosenFileInOrderAndKeepsTheFilterOfASuccess) {
  const std::string a = File("a.jpg");
  const std::string b = File("b.jpg");
  // The 3 goes into the dialog as the preselected filter, and the 7 that the dialog returns
  // replaces it once the files have opened.
  form_->LastOpenIndex = 3;
  ui_.QueueFiles({{a, b}, 7});
  EXPECT_TRUE(form_->ShowOpenDialog(docs_.Path()));
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  const platform::TFileDialogOptions& options = ui_.fileDialogs[0];
  EXPECT_TRUE(options.multiSelect);
  EXPECT_FALSE(options.save);
  EXPECT_EQ(options.filterIndex, 3);
  EXPECT_EQ(options.initialDir, docs_.Path());
  EXPECT_EQ(options.filter, form_->MangaSystem.GetOpenFilter());
  EXPECT_EQ(form_->GetMDIChildCount(), 2);
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), b) << "opened in the dialog's order";
  EXPECT_EQ(form_->MRUFiles.GetEntry(1), a);
  EXPECT_EQ(form_->LastOpenIndex, 7);

  // The last file fails: the index stays, the others still open.
  ui_.QueueFiles({{File("c.jpg"), File("d.bs")}, 2});
  // Cancelling the install question makes the brush script, the last of the two files, the one
  // that fails. The result and the filter index follow that failure, although c.jpg has opened.
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(form_->ShowOpenDialog(""));
  EXPECT_EQ(form_->GetMDIChildCount(), 3);
  EXPECT_EQ(form_->LastOpenIndex, 7);

  // Cancelled: nothing opens, the index stays.
  EXPECT_FALSE(form_->ShowOpenDialog(""));
  EXPECT_EQ(form_->GetMDIChildCount(), 3);
  EXPECT_EQ(form_->LastOpenIndex, 7);

  // File > Open starts in the folder of the last file opened, or the dialog's own.
  form_->LastOpenFile.clear();
  form_->FileOpenItemClick();
  form_->LastOpenFile = docs_.Path() + "a.jpg";
  form_->FileOpenItemClick();
  // Three calls of ShowOpenDialog and two menu clicks make five, so the entries at 3 and 4 belong
  // to the clicks.
  ASSERT_EQ(ui_.fileDialogs.size(), 5u);
  EXPECT_EQ(ui_.fileDialogs[3].initialDir, "");
  EXPECT_EQ(ui_.fileDialogs[4].initialDir, docs_.Path());
}

TEST_F(OpenDialogTest, TheRecentListRefusesWhatCannotBeOpenedAndDropsOpenInOrder) {
  // The extension is refused before any reader or the import is tried, which the empty calls_
  // confirms.
  EXPECT_FALSE(form_->OpenRecentFile(File("notes.txt")));
  EXPECT_EQ(OnlyMessage(), U8(GetUiMessage(6)));
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(form_->OpenRecentFile(File("recent.jpg")));
  const std::string x = File("x.jpg");
  const std::string y = File("y.jpg");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(x)), QUrl::fromLocalFile(QString::fromStdString(y))});
  EXPECT_TRUE(form_->Widget()->acceptDrops());
  // Qt offers a drop only to a widget that accepted the drag first, so both events are sent, in
  // that order. The same data object serves both and has to outlive them.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Widget(), &enter);
  EXPECT_TRUE(enter.isAccepted()) << "local files are taken";
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Widget(), &drop);
  // One window from the recent file and two from the drop. The second dropped file is on top of
  // the recent list because it was opened last.
  EXPECT_EQ(form_->GetMDIChildCount(), 3);
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), y);
  EXPECT_EQ(form_->MRUFiles.GetEntry(1), x);
}

TEST_F(OpenDialogTest, TheDialogShowsAPreviewOfTheSelectedFile) {
  form_->Readers() = ProgramReaders();
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(0xFF20C040);
  const std::string path = docs_.Path() + "shown.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));

  // From here on the real Qt dialogs answer in place of the recorder, so both hooks have to be set
  // before anything is shown; a dialog without an answer would wait for a user.
  const auto services = platform_qt::InstallQtUiServices();
  services->SetDialogHook([](QDialog& box) { box.reject(); });  // a box would only mean a failed open
  QPixmap previewed;
  QString sizeText;
  // Runs while the open dialog is up and has to end by accepting it. Results are copied into
  // locals out here, because the dialog's widgets are not there to ask after ShowOpenDialog
  // returns.
  services->SetAnswerHook([&](QDialog& dialog) {
    auto* panel = dialog.findChild<QWidget*>("OpenPreview");
    ASSERT_NE(panel, nullptr) << "the preview sits beside the file list";
    auto& files = dynamic_cast<platform_qt::CQtFileDialog&>(dialog);
    // Sends the signal the file list gives when a file is selected, so the preview code runs as it
    // would for a click.
    Q_EMIT files.currentChanged(QString::fromStdString(path));
    auto* check = dialog.findChild<QCheckBox*>("refCheckBox");
    ASSERT_NE(check, nullptr);
    check->setChecked(false);
    EXPECT_EQ(dialog.findChild<QLabel*>("OpenPreviewSize")->text(), "画像サイズ : ") << "cleared at once";
    check->setChecked(true);  // and the current file previewed again, on the preview thread
    auto* label = dialog.findChild<QLabel*>("OpenPreviewSize");
    // The preview arrives from another thread through the event loop, so events must be processed
    // while waiting. The loop ends as soon as the caption changes and gives up after about 20
    // seconds, when the text check below fails instead of the test hanging.
    for (int i = 0; i < 20000 && label->text() == "画像サイズ : "; ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    previewed = dialog.findChild<QLabel*>("OpenPreviewImage")->pixmap();
    sizeText = label->text();
    // The name is entered by hand, since currentChanged moved the preview but did not choose the
    // file for the dialog.
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    dialog.accept();
  });
  EXPECT_TRUE(form_->ShowOpenDialog(docs_.Path()));
  ASSERT_FALSE(previewed.isNull());
  EXPECT_EQ(previewed.width(), TFormOpenPreviewGFX::kPreviewSide);
  // The picture is wider than it is high and the preview has a fixed side, so the centre is looked
  // at, where the picture lies whatever surrounds it.
  EXPECT_EQ(previewed.toImage().pixel(previewed.width() / 2, previewed.height() / 2), 0xFF20C040u);
  EXPECT_EQ(sizeText, "画像サイズ : 40 * 30 pixel");
  ASSERT_NE(form_->ActiveChild(), nullptr);
  EXPECT_EQ(form_->ActiveChild()->Engine->GetName(), path);

  // A native document shows the thumbnail it stores; a file with none shows nothing.
  TFormOpenPreviewGFX preview(*form_, {});
  form_->Readers().LoadPackedDocumentThumbnail = [](CImage32& thumbnail, const std::string&, int& width,
                                                    int& height) {
    // The document's own size differs from the 64 by 32 thumbnail, so the caption must come from
    // these two values and not from the image.
    width = 2000;
    height = 1000;
    return thumbnail.Resize(64, 32);
  };
  std::string text;
  EXPECT_EQ(preview.MakePreview(File("doc.vkp"), text).width(), TFormOpenPreviewGFX::kPreviewSide);
  EXPECT_EQ(text, "画像サイズ : 2000 * 1000 pixel");
  // The same text variable still holds the last size, so a failed preview has to set the caption
  // back itself.
  EXPECT_TRUE(preview.MakePreview(File("junk.png", "not a picture"), text).isNull());
  EXPECT_EQ(text, "画像サイズ : ") << "the bare caption";

  // A description shows its thumbnail too, and its block file previews it.
  std::vector<std::string> described;
  form_->Readers().LoadDocumentXmlThumbnail = [&](CImage32& thumbnail, const std::string& path, int& width,
                                                  int& height) {
    described.push_back(path);
    width = 300;
    height = 200;
    return thumbnail.Resize(30, 20);
  };
  EXPECT_FALSE(preview.MakePreview(File("pair.vkl"), text).isNull());
  EXPECT_EQ(text, "画像サイズ : 300 * 200 pixel");
  // The block file holds no thumbnail to show, so the path is turned into that of its description:
  // both calls log pair.vkl.
  EXPECT_FALSE(preview.MakePreview(File("pair.vklbin"), text).isNull());
  EXPECT_EQ(described, (std::vector<std::string>{docs_.Path() + "pair.vkl", docs_.Path() + "pair.vkl"}));
}

// What `scripts/run picture.png` does: the program's windows are made, the
// first activation opens the argument, and the picture is on screen.
TEST(ProgramStart, APictureOnTheCommandLineIsShownInADocumentWindow) {
  InstallVectorObjects();
  CRecordingUiServices ui;
  CTempFolder program;
  CTempFolder home;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(0xFFE03010);
  const std::string path = home.Path() + "picture.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));

  TStartupInfo startup;
  startup.programFolder = program.Path();
  startup.home = home.Path().c_str();
  startup.argument = path;
  TShellSeams seams = DefaultShellSeams();
  seams.readers = ProgramReaders();
  TMainForm form(startup, std::move(seams));
  // The windows are created before Show, because showing the form brings the activation that opens
  // the argument.
  form.Windows().CreateWindows();
  form.Show();
  // The argument opens once the window is on screen.
  for (int i = 0; i < 20 && form.ActiveChild() == nullptr; ++i) QApplication::processEvents();
  TMDIChild* child = form.ActiveChild();
  ASSERT_NE(child, nullptr) << "the argument opened";
  EXPECT_EQ(child->Engine->GetName(), path);
  // The canvas is drawn now, so that the grab below does not depend on a repaint that is still
  // waiting.
  child->RedrawCanvas();
  const QImage shot = child->Widget()->grab().toImage();
  shot.save(QCoreApplication::applicationDirPath() + "/ProgramStartPicture.png");  // beside the test binary, for a look by hand
  int matching = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) matching += shot.pixel(x, y) == 0xFFE03010u ? 1 : 0;
  }
  // 64 * 48 is 3072 pixels and nine tenths of that is 2764, which leaves room for a few pixels
  // covered or blended by the window. The whole window is counted, so the picture's position does
  // not matter.
  EXPECT_GE(matching, 64 * 48 * 9 / 10) << "the picture's pixels are in the window";

  // The same document in the native single file opens back with its pixels.
  const std::string native = home.Path() + "picture.vkp";
  ASSERT_TRUE(PackDocumentFile(*child->Engine, native, nullptr));
  ASSERT_TRUE(form.OpenDocument(native, false, false));
  TMDIChild* reopened = form.ActiveChild();
  // Guards the comparison below: if the open had only brought the first window back, the pixels
  // would be compared with themselves.
  ASSERT_NE(reopened, child);
  EXPECT_EQ(reopened->Engine->GetName(), native);
  const CImageTile32& before = child->Engine->GetCurrentLayer()->pixels32;
  const CImageTile32& after = reopened->Engine->GetCurrentLayer()->pixels32;
  // Steps of 7 and 9 sample 7 rows and 8 columns, 56 points in all, and include the last column, x
  // = 63.
  for (int y = 0; y < 48; y += 7) {
    for (int x = 0; x < 64; x += 9) EXPECT_EQ(after.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  }
  // Covers the whole run: start-up, opening the argument, packing and reopening all went through
  // without asking or reporting anything.
  EXPECT_TRUE(ui.messageBoxes.empty());
}

}  // namespace
}  // namespace tesk
