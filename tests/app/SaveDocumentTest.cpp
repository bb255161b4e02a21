// Saving documents: the format matrix (depths, questions, export options),
// the state after a save (name, modified state, locks, recent lists), the
// backup before a native save, the side files, the save commands with their
// messages, the save dialog, the write probe and the program's own writers.
#include "app/DocumentStatus.h"
#include "app/LockFiles.h"
#include "program/ProgramReaders.h"
#include "program/InstallPsdOptions.h"
#include "program/ProgramWriters.h"
#include "app/SaveFiles.h"
#include "app/TFormExport.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/ByteAllocation.h"
#include "core/FileUtil.h"
#include "core/MessageTable.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CQtFileDialog.h"
#include "platform_qt/CQtUiServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/PsdFixtures.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tesk::savetest {
namespace {

using platform::testing::CRecordingUiServices;
using platform::testing::TMessageBoxCall;
using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;
namespace mb = platform::msgbox;

// Drives a real main form through saves while its writers and readers are either fakes or the
// program's own. The fixture builds the form, opens windows and logs fake writes in calls_, so a
// test can tell which writer ran and what it was given. Answers have to be queued before the call
// that needs them: message boxes and file dialogs through ui_, the modal export options through a
// timer that fires inside the dialog's loop. Files go into temporary folders and the local time is
// fixed, which makes the names on disk predictable.
std::string ToUtf8(const std::string& sjis) { return platform::SjisToUtf8(sjis); }

// Kept outside the fixture because the time source is a plain function without state of its own.
// The fixture's constructor sets it back, since the backup test changes the second.
TLocalTime g_now{2024, 1, 5, 9, 7, 3};
TLocalTime FixedLocalTime() { return g_now; }

// What the export options dialog showed, when it was shown.
struct TExportSeen {
  // Stays false when no dialog was visible as the timer ran. The other fields then hold only their
  // defaults and say nothing about the dialog.
  bool shown = false;
  bool alphaChecked = false;
  bool alphaEnabled = false;
  bool qualityEnabled = false;
  int quality = 0;
};

// A main window whose writers are fakes: each writes down what it was given
// and, unless told to fail, leaves a file at the path.
class SaveDocumentTest : public ::testing::Test {
protected:
  // The startup folders are filled in before the form is built from them, and the fake writers go
  // in afterwards, through the form's own table. A test can later replace single entries or the
  // whole table.
  SaveDocumentTest() {
    InstallVectorObjects();
    previousTime_ = SetLocalTimeSource(&FixedLocalTime);
    g_now = TLocalTime{2024, 1, 5, 9, 7, 3};
    startup_.programFolder = program_.Path();
    startup_.home = home_.Path().c_str();
    form_ = std::make_unique<TMainForm>(startup_);
    form_->MangaSystem.view.rulerShow = false;
    form_->Show();
    InstallFakeWriters();
  }
  ~SaveDocumentTest() override {
    QCoreApplication::processEvents();  // no answer of one test runs in the next
    // The time source is shared by the whole process, so the previous one is put back for the
    // tests that follow.
    SetLocalTimeSource(previousTime_);
  }

  // Makes a document window and activates it, since the menu commands work on the active window. A
  // failed Create is reported with EXPECT because the ASSERT macros cannot be used in a function
  // that returns a value. The cast relies on the child's widget being a QMdiSubWindow.
  TMDIChild* Window(int width, int height, int kind) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(width, height, kind));
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    return child;
  }

  // A step the history can take back, as an edit records it.
  static void Edit(TMDIChild& child) {
    // The engine's modified flag and a committed undo record are set together, so the document
    // counts as changed for the flag and for the history alike.
    child.Engine->SetModified();
    TUndoData* record = child.Undo.NewRecord();
    record->type = kUndoResolution;
    child.Undo.Commit();
  }

  // A text object on the vector layer whose lines the fake line reader answers.
  CMangaVectorBase* AddText(CMangaEngine& document, CMangaLayer& layer, std::vector<std::string> lines) {
    // Inserting at the current object count appends, so the objects lie in the layer in the order
    // of the AddText calls. The expected text files depend on that order.
    auto* text = static_cast<CMangaVector*>(InsertNewVector(&document, &layer, layer.GetObjectCount()));
    text->prop.kind = kVectorKindText;
    // The lines are filed under the object's address, so an entry is good for as long as the
    // object lives.
    textLines_[text] = std::move(lines);
    return text;
  }

  // The common end of the fake writers. The call is logged before the failure switch is looked at,
  // so a refused write still shows in calls_. The file holds the call and a running number, "vkp 1
  // #1" and then "vkp 1 #2", so two saves of an unchanged document leave different bytes and a
  // test can tell which of them a file came from.
  bool Written(const std::string& call, const std::string& path) {
    calls_.push_back(call);
    if (!writeOk_) return false;
    const std::string bytes = call + " #" + std::to_string(++writes_);
    return WriteFileReplacing(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // Names the writer and the size of the picture it received: a 20 by 10 image for "bmp8" gives
  // "bmp8 20x10". A picture flattened or copied at the wrong size therefore fails the comparison
  // of calls_.
  template <class TImage>
  static std::string Sized(const char* name, const TImage& image) {
    return std::string(name) + " " + std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
  }

  // The entries capture the fixture, so they may run only while it exists. What they log is what
  // tells the calls apart: the layer count for the native format, the picture's size for the
  // others, and the quality as well for JPEG. The PSD entries are not set here; the PSD tests
  // install their own.
  void InstallFakeWriters() {
    TDocumentWriters& w = form_->Writers();
    w.PackDocumentFile = [this](CMangaEngine& d, const std::string& p, ProgressCallback) {
      return Written("vkp " + std::to_string(d.GetLayerCount()), p);
    };
    w.WriteBmp32 = [this](const CImageTile32& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("bmp32", i), p);
    };
    w.WriteBmp8 = [this](const CImageTile8& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("bmp8", i), p);
    };
    w.WriteBmp1 = [this](const CImageTile1& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("bmp1", i), p);
    };
    w.WriteTiff32 = [this](const CImageTile32& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("tiff32", i), p);
    };
    w.WriteTiff8 = [this](const CImageTile8& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("tiff8", i), p);
    };
    w.WriteTiff1 = [this](const CImageTile1& i, const std::string& p, int, ProgressCallback) {
      return Written(Sized("tiff1", i), p);
    };
    w.WritePngGray8 = [this](const CImageTile8& i, const std::string& p, ProgressCallback) {
      return Written(Sized("pnggray8", i), p);
    };
    w.WritePngMono = [this](const CImageTile1& i, const std::string& p, ProgressCallback) {
      return Written(Sized("pngmono", i), p);
    };
    w.WritePngRgba = [this](const CImageTile32& i, const std::string& p, ProgressCallback) {
      return Written(Sized("pngrgba", i), p);
    };
    w.WritePngRgb = [this](const CImageTile32& i, const std::string& p, ProgressCallback) {
      return Written(Sized("pngrgb", i), p);
    };
    w.WritePngRgbImage = [this](const CImage32& i, const std::string& p, ProgressCallback) {
      return Written(Sized("thumb", i), p);
    };
    w.WriteJpegFile = [this](const CImage32& i, const std::string& p, int quality) {
      return Written(Sized("jpeg", i) + " q" + std::to_string(quality), p);
    };
    w.WriteTgaFile = [this](const CImage32& i, const std::string& p) { return Written(Sized("tga", i), p); };
    // An object that AddText did not register answers false and leaves the caller's lines
    // untouched.
    w.TextObjectLines = [this](const CMangaVectorBase& object, std::vector<std::string>& lines) {
      const auto found = textLines_.find(&object);
      if (found == textLines_.end()) return false;
      lines = found->second;
      return true;
    };
  }

  // The export options dialog, once shown, is answered with OK or Cancel
  // (quality set first when not 0).
  void AnswerExport(bool ok, int quality = 0) {
    // The options dialog is modal, so Save does not return until it is answered and the answer has
    // to be posted beforehand. The timer fires at the next event processing: inside the dialog's
    // loop when it opens, otherwise in a later processEvents, where the visibility check turns it
    // into nothing.
    QTimer::singleShot(0, [this, ok, quality] {
      TFormExport& dialog = form_->FormExport();
      if (!dialog.GetVisible()) return;
      seen_.shown = true;
      seen_.alphaChecked = dialog.CheckBoxAlpha.GetChecked();
      seen_.alphaEnabled = dialog.CheckBoxAlpha.GetEnabled();
      seen_.qualityEnabled = dialog.TrackBarJpeg.GetEnabled();
      // Read before a new quality is set, so the recorded value is the one the dialog offered and
      // not the test's own.
      seen_.quality = dialog.TrackBarJpeg.GetPosition();
      if (quality != 0) dialog.TrackBarJpeg.SetPosition(quality);
      // The click closes the dialog as the user would, which ends its loop and lets the waiting
      // Save go on.
      static_cast<QAbstractButton*>((ok ? dialog.BitBtnOk : dialog.BitBtnCancel).Widget())->click();
    });
  }

  // Hands over the texts as UTF-8 and empties the list, so a call sees only the boxes that came
  // since the last one. A second call straight afterwards returns nothing.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : ui_.messageBoxes) texts.push_back(ToUtf8(box.text));
    ui_.messageBoxes.clear();
    return texts;
  }

  // Declared before form_, so it exists when the form is built and is destroyed after the form.
  CRecordingUiServices ui_;
  CTempFolder program_;
  CTempFolder home_;
  CTempFolder docs_;
  TStartupInfo startup_;
  std::unique_ptr<TMainForm> form_;
  TLocalTimeSource previousTime_ = nullptr;
  std::vector<std::string> calls_;
  std::map<const CMangaVectorBase*, std::vector<std::string>> textLines_;
  TExportSeen seen_;
  // Set to false, it makes the fake writers report failure without leaving a file.
  bool writeOk_ = true;
  int writes_ = 0;
};

// --- The format matrix ---

TEST_F(SaveDocumentTest, EachFormatIsWrittenAtItsDepthWithTheRightQuestions) {
  struct TRow {
    const char* what;
    int kind;
    int fill;  // 0 empty, 1 opaque, 2 an offset layer (not plain)
    const char* ext;
    const char* call;
    bool dialog;
    bool alphaChecked;
    bool alphaEnabled;
  };
  // The call text names both the writer and the picture's size. Where the dialog appears, OK takes
  // its preset: with alpha ticked the PNG goes to the RGBA writer, unticked to the RGB one. The
  // grey, mono and BMP rows, and the opaque PNG, have to pass without a question.
  const TRow rows[] = {
      {"8-bit layer as BMP at 8 bits", kLayerKind8, 0, ".bmp", "bmp8 20x10", false, false, false},
      {"8-bit layer as TIFF at 8 bits", kLayerKind8, 0, ".tif", "tiff8 20x10", false, false, false},
      {"8-bit layer as PNG in grey", kLayerKind8, 0, ".png", "pnggray8 20x10", false, false, false},
      {"1-bit layer as PNG in mono", kLayerKind1, 0, ".png", "pngmono 20x10", false, false, false},
      {"1-bit layer as TIFF", kLayerKind1, 0, ".tiff", "tiff1 20x10", false, false, false},
      {"32-bit layer as BMP at its depth", kLayerKind32, 0, ".bmp", "bmp32 20x10", false, false, false},
      {"offset 8-bit layer copied onto the canvas", kLayerKind8, 2, ".bmp", "bmp8 20x10", false, false, false},
      {"opaque 32-bit layer as PNG without any dialog", kLayerKind32, 1, ".png", "pngrgb 20x10", false, false,
       false},
      {"transparent 32-bit layer offers alpha ticked", kLayerKind32, 0, ".png", "pngrgba 20x10", true, true, true},
      {"vector layer offers alpha enabled, unticked", kLayerKindVector, 0, ".png", "pngrgb 20x10", true, false,
       true},
      {"vector layer as TGA flattens over white", kLayerKindVector, 0, ".tga", "tga 20x10", true, false, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    TMDIChild* child = Window(20, 10, row.kind);
    CMangaLayer* layer = child->Engine->GetCurrentLayer();
    // Alpha is FF in the whole layer, so there is no transparency to ask about and the PNG goes
    // out as RGB.
    if (row.fill == 1) {
      ASSERT_TRUE(layer->pixels32.FillAll(0xFF336699));
    }
    // The bitmap is 256 wide and starts at -128, so canvas columns 0 to 19 come from its columns
    // 128 to 147. Written as it stands it would come out 256 wide, so the expected 20x10 proves
    // the copy onto the canvas.
    if (row.fill == 2) {
      layer->prop.ofsx = -128;
      ASSERT_TRUE(layer->pixels8.Resize(256, 10));
    }
    calls_.clear();
    seen_ = TExportSeen();
    AnswerExport(true);
    // Starts as true so that the check after the save proves SaveDocument sets it back.
    bool shown = true;
    const std::string path = docs_.Path() + "out" + row.ext;
    EXPECT_TRUE(child->SaveDocument(path, row.ext, &shown, false));
    // In rows without a dialog the posted answer is still waiting. Running it here keeps it from
    // answering the dialog of a later row.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(calls_, std::vector<std::string>{row.call});
    EXPECT_TRUE(Messages().empty()) << "no message 8 for one layer";
    EXPECT_EQ(seen_.shown, row.dialog);
    if (row.dialog) {
      EXPECT_EQ(seen_.alphaChecked, row.alphaChecked);
      EXPECT_EQ(seen_.alphaEnabled, row.alphaEnabled);
      // The quality slider belongs to JPEG, and no row here writes one.
      EXPECT_FALSE(seen_.qualityEnabled);
    }
  }
}

TEST_F(SaveDocumentTest, SeveralLayersAskMessage8ThenTheExportOptionsAndCancelStopsQuietly) {
  TMDIChild* child = Window(30, 20, kLayerKind32);
  int index = 0;
  ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
  const std::string path = docs_.Path() + "two.jpg";

  // Cancel at message 8.
  ui_.QueueAnswer(mb::kAnswerCancel);
  EXPECT_FALSE(child->Save(path, true));
  const std::vector<TMessageBoxCall> asked = ui_.messageBoxes;
  ASSERT_EQ(asked.size(), 1u) << "no failure message follows";
  // Both sides are in the program's own encoding here, so the texts are compared without
  // conversion.
  EXPECT_EQ(asked[0].text, GetUiMessage(8));
  EXPECT_EQ(asked[0].icon, mb::kIconInformation);
  EXPECT_EQ(asked[0].buttons, mb::kButtonsOkCancel);
  ui_.messageBoxes.clear();

  // OK, then Cancel in the export options, which offer the first quality 80.
  ui_.QueueAnswer(mb::kAnswerOk);
  AnswerExport(false);
  EXPECT_FALSE(child->Save(path, true));
  // The single box is message 8. Cancelling the options adds no failure message of its own.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(seen_.shown);
  EXPECT_EQ(seen_.quality, 80);
  EXPECT_TRUE(seen_.qualityEnabled);
  EXPECT_FALSE(seen_.alphaEnabled);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(calls_.empty());

  // A quality chosen in a successful save is offered the next time.
  ui_.QueueAnswer(mb::kAnswerOk);
  AnswerExport(true, 60);
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_EQ(calls_, std::vector<std::string>{"jpeg 30x20 q60"});
  // The cancelled dialog before this left the offer at 80; the finished save stores the 60 that
  // was picked.
  EXPECT_EQ(form_->JpegQuality, 60);
  ui_.QueueAnswer(mb::kAnswerOk);
  // Cleared so that the 80 recorded earlier cannot stand in for this dialog. If none appears,
  // quality stays 0 and the check fails.
  seen_ = TExportSeen();
  AnswerExport(false);
  EXPECT_FALSE(child->Save(path, true));
  EXPECT_EQ(seen_.quality, 60);
}

TEST_F(SaveDocumentTest, AFlatteningThatRunsShortOfMemoryWritesNothingAndSaysSo) {
  // 40 x 300 over two layers: the picture itself is refused (the
  // flattening composites in place and takes no memory of its own). A blank
  // picture must not be written.
  TMDIChild* child = Window(40, 300, kLayerKind32);
  int index = 0;
  ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
  const std::string path = docs_.Path() + "tall.jpg";
  ui_.QueueAnswer(mb::kAnswerOk);
  AnswerExport(true, 80);
  // Refuses one size only, 40 x 300 x 4 = 48000 bytes, which is the flattened 32-bit picture.
  // Other allocations go through, so the failure comes at that picture and not at some earlier
  // step.
  const TByteAllocationHook before =
      SetByteAllocationHook([](std::size_t bytes) { return bytes != std::size_t{40} * 300 * 4; });
  const bool saved = child->Save(path, true);
  // The hook is process-wide, so it comes off before the first check. An ASSERT that returned
  // early would otherwise leave it in place for later tests.
  SetByteAllocationHook(before);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(calls_.empty()) << "no blank picture is written";
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::vector<std::string> told = Messages();
  ASSERT_EQ(told.size(), 2u) << "message 8, then the memory message";
  // rfind with position 0 finds the text only at the very start, so this compares the beginning of
  // the message and leaves its ending free.
  EXPECT_EQ(told[1].rfind("ラスタライズ用のメモリが足りません", 0), 0u) << told[1];
}

// A tiled export whose tiles memory cannot give: the flattening and the
// copy of an offset layer would leave those tiles blank in the file.
TEST_F(SaveDocumentTest, AnExportThatCannotHoldEveryTileWritesNothingAndSaysSo) {
  const struct {
    const char* why;
    const char* name;
    int kind;
    bool twoLayers;
  } rows[] = {
      {"a flattened PNG", "flat.png", kLayerKind32, false},
      {"a flattened BMP of two layers", "flat.bmp", kLayerKind32, true},
      {"an 8-bit layer copied at its offset for a TIFF", "offset.tif", kLayerKind8, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    TMDIChild* child = Window(300, 200, row.kind);
    CMangaLayer& layer = *child->Engine->GetCurrentLayer();
    if (row.kind == kLayerKind8) {
      // The layer is filled before the hook goes in, so its own tiles are already in memory and
      // only the export's tiles can be refused.
      ASSERT_TRUE(layer.pixels8.FillAll(200));
      layer.prop.ofsx = 5;  // not a whole tile: the pixels are moved one by one
    } else {
      ASSERT_TRUE(layer.pixels32.FillAll(0x80102030));  // half transparent: the PNG's options ask
      if (!row.twoLayers) AnswerExport(true);
    }
    if (row.twoLayers) {
      int index = 0;
      ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
      ui_.QueueAnswer(mb::kAnswerOk);  // the flattening question
    }
    calls_.clear();
    // Tiles are 128 pixels square: 65536 bytes at 32 bits and 16384 at 8 bits. The 300 by 200
    // canvas needs three by two of them, and with both sizes refused the target picture cannot get
    // its tiles at either depth.
    const TByteAllocationHook before = SetByteAllocationHook([](std::size_t bytes) {
      return bytes != std::size_t{128} * 128 * 4 && bytes != std::size_t{128} * 128;  // no 32-bit or 8-bit tile
    });
    const bool saved = child->Save(docs_.Path() + row.name, true);
    SetByteAllocationHook(before);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(calls_.empty()) << "a picture with blank tiles was written";
    const std::vector<std::string> told = Messages();
    ASSERT_FALSE(told.empty());
    // The last message is checked because the two-layer row has the flattening question ahead of
    // it.
    EXPECT_EQ(told.back().rfind("ラスタライズ用のメモリが足りません", 0), 0u) << told.back();
  }
}

TEST_F(SaveDocumentTest, AnUnknownExtensionAsksNothingAndFailsWithMessage12) {
  TMDIChild* child = Window(30, 20, kLayerKind32);
  int index = 0;
  ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
  bool shown = true;
  // SaveDocument itself returns false without a message and leaves shown false, which tells its
  // caller that the user has not been told yet. The two callers tried below then speak for
  // themselves: Save with message 4, the dialog with message 12.
  EXPECT_FALSE(child->SaveDocument(docs_.Path() + "a.xyz", ".xyz", &shown, true));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(Messages().empty()) << "no flattening question for a format that is never written";

  // Save refuses the format at once (message 4); the dialog's choice ends in message 12.
  EXPECT_FALSE(child->Save(docs_.Path() + "a.xyz", true));
  EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(4))});
  ui_.QueueFiles({{docs_.Path() + "a.xyz"}, 1});
  EXPECT_FALSE(child->SaveAsDialog(docs_.Path()));
  EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(12))});
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "a.xyz"));
  // A save that failed must not give the document the refused name.
  EXPECT_EQ(child->Engine->GetName(), kUntitledName);
}

TEST_F(SaveDocumentTest, PsdWaitsForItsWriterAndAsksItsOptions) {
  TMDIChild* child = Window(30, 20, kLayerKind8);
  const std::string path = docs_.Path() + "p.psd";
  EXPECT_FALSE(child->Save(path, true)) << "no PSD writer yet";
  EXPECT_EQ(Messages(), std::vector<std::string>{"PSD 形式での保存にはまだ対応していません"})
      << "the cause, not a full disk or a bad name";
  ui_.QueueFiles({{path}, 1});
  EXPECT_FALSE(child->SaveAsDialog(docs_.Path())) << "typed by hand in the dialog";
  EXPECT_EQ(Messages(), std::vector<std::string>{"PSD 形式での保存にはまだ対応していません"});
  EXPECT_FALSE(std::filesystem::exists(path));

  // Two records are kept apart: asked is what the program offered, chosen is the user's answer,
  // which carries over from one save to the next in this test.
  TPsdDialogChoice asked;
  bool answer = false;
  TPsdDialogChoice chosen;
  std::vector<std::string> written;
  form_->Writers().ShowPsdOptions = [&](TPsdDialogChoice& choice) {
    asked = choice;
    // The enabled flags are the program's to decide, so they are taken from the offer before
    // chosen replaces the whole record. Otherwise the answer would hand back stale flags.
    chosen.colorEnabled = choice.colorEnabled;
    chosen.combineEnabled = choice.combineEnabled;
    choice = chosen;
    return answer;
  };
  form_->Writers().WritePsdFile = [&](const std::string& p, CMangaEngine& d, const TPsdSaveOption& o,
                                      const CImage32& thumb, const JpegEncodeCallback&, ProgressCallback) {
    // The text shows which document the writer received: its layer count and layer kind, the
    // packing choice and the thumbnail's size. That makes a combined save visible without reading
    // a real PSD.
    written.push_back(std::to_string(d.GetLayerCount()) + " layer(s) kind " +
                      std::to_string(d.GetCurrentLayer()->kind) + (o.compress ? " packed" : " raw") + " thumb " +
                      std::to_string(thumb.GetWidth()) + "x" + std::to_string(thumb.GetHeight()));
    return Written("psd", p);
  };
  // Cancelled: no file, no message.
  EXPECT_FALSE(child->Save(path, true));
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(asked.combineEnabled) << "one layer: nothing to combine";
  EXPECT_FALSE(std::filesystem::exists(path));

  answer = true;
  chosen.compress = false;
  EXPECT_TRUE(child->Save(path, true));
  // With combine set and depth index 0 the writer gets one layer of kind 2, where the save before
  // gave it the window's own layer of kind 1. The thumbnail is the 30 by 20 canvas fitted into
  // 112: 20 x 112 / 30 = 74.67, cut to 74.
  chosen.combine = true;  // kept from the last save although the box is off
  chosen.bppIndex = 0;
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_EQ(written, (std::vector<std::string>{"1 layer(s) kind 1 raw thumb 112x74",
                                               "1 layer(s) kind 2 raw thumb 112x74"}));
}

// --- After the save ---

TEST_F(SaveDocumentTest, ASavedDocumentTakesThePathAndMovesItsLock) {
  form_->FileLock = true;
  TMDIChild* child = Window(20, 10, kLayerKind32);
  const std::string old = docs_.Path() + "old.vkp";
  WriteBytes(old, "old");
  // The engine keeps its name in Shift_JIS while paths on disk are UTF-8, hence the conversion
  // here and the one back in the checks.
  child->Engine->name = platform::Utf8ToSjis(old);
  // The lock an open would have made is created by hand, since the document here was not opened
  // from the file.
  form_->CreateLockFile(old);
  ASSERT_TRUE(std::filesystem::exists(old + ".lock"));
  Edit(*child);
  ASSERT_TRUE(child->IsModified());

  // A failed save changes nothing and keeps the document locked.
  writeOk_ = false;
  const std::string target = docs_.Path() + "新しい.vkp";
  EXPECT_FALSE(child->Save(target, true));
  EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(12))});
  EXPECT_TRUE(std::filesystem::exists(old + ".lock")) << "still locked after the failure";
  EXPECT_EQ(ToUtf8(child->Engine->GetName()), old);
  EXPECT_TRUE(child->IsModified());
  EXPECT_EQ(form_->MRUFiles.GetCount(), 0);

  writeOk_ = true;
  EXPECT_TRUE(child->Save(target, true));
  EXPECT_EQ(ToUtf8(child->Engine->GetName()), target);
  EXPECT_FALSE(child->IsModified());
  EXPECT_FALSE(child->Engine->modified);
  EXPECT_TRUE(std::filesystem::exists(target + ".lock"));
  EXPECT_FALSE(std::filesystem::exists(old + ".lock"));
  // The list on disk has to follow the move as well: the new lock is in it and the old entry is
  // gone.
  EXPECT_EQ(ReadLockList(form_->LockListPath()), std::vector<std::string>{target + ".lock"});
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), target);
  EXPECT_EQ(form_->MRUFolders.GetEntry(0), docs_.Path());
  EXPECT_TRUE(form_->LastSaveFile.empty()) << "only the dialog sets it";
  bool canClose = false;
  // A document just saved has nothing to lose, so the close handler must not ask.
  child->FormCloseQuery(canClose);
  EXPECT_TRUE(Messages().empty()) << "no close prompt after the save";

  // A page of a project saves without touching the recent lists.
  EXPECT_TRUE(child->Save(docs_.Path() + "page.vkp", false));
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), target);
}

TEST_F(SaveDocumentTest, ADocumentSavedThroughALinkIsNamedByItsRealPath) {
  form_->FileLock = true;
  const std::string real = docs_.Path() + "real";
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, docs_.Path() + "link");
  TMDIChild* child = Window(20, 10, kLayerKind32);
  // The path holds a symbolic link and a "." part. Both have to be resolved before the name, the
  // lock and the recent entry are formed, or the same file could be opened twice under two
  // spellings.
  EXPECT_TRUE(child->Save(docs_.Path() + "link/./p.vkp", true));
  EXPECT_EQ(ToUtf8(child->Engine->GetName()), real + "/p.vkp");
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), real + "/p.vkp");
  EXPECT_TRUE(std::filesystem::exists(real + "/p.vkp.lock"));
  EXPECT_TRUE(form_->IsDocumentOpen(docs_.Path() + "link/p.vkp")) << "one file, one document";
}

TEST_F(SaveDocumentTest, AnExportTakesTheNameButLeavesTheDocumentUnsaved) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  Edit(*child);
  AnswerExport(true);
  const std::string path = docs_.Path() + "flat.jpg";
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_EQ(ToUtf8(child->Engine->GetName()), path);
  // Unlike a native save, which clears the modified state, an export moves the name and leaves the
  // state alone.
  EXPECT_TRUE(child->IsModified()) << "the layers exist nowhere else yet";
  EXPECT_TRUE(calls_.back().starts_with("jpeg"));
}

// After an export the document's layers are in no file: the close
// question's Yes asks where to save them rather than flattening them into
// the export again, and only a native file lets the window close.
TEST_F(SaveDocumentTest, AfterAnExportTheClosingYesAsksForANativeFile) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  int index = 0;
  ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
  Edit(*child);
  // Two layers and a JPEG mean two questions, in this order: the flattening message, then the
  // options dialog.
  ui_.QueueAnswer(mb::kAnswerOk);  // message 8
  AnswerExport(true);
  const std::string flat = docs_.Path() + "flat.jpg";
  ASSERT_TRUE(child->Save(flat, true));
  ASSERT_TRUE(child->IsModified());
  calls_.clear();
  // Called for its side effect: it empties the recorded boxes, so the count after the close covers
  // the close alone.
  Messages();

  // canClose starts as true, so the handler has to refuse by clearing it. The events are run
  // afterwards to use up a posted export answer that found no dialog.
  const auto close = [&] {
    bool canClose = true;
    child->FormCloseQuery(canClose);
    QCoreApplication::processEvents();
    return canClose;
  };
  // Yes to saving, but no file is queued for the dialog that follows, and the recorder then
  // reports it as cancelled.
  ui_.QueueAnswer(mb::kAnswerYes);
  AnswerExport(false);  // should the export be written again
  EXPECT_FALSE(close()) << "the save dialog was cancelled";
  EXPECT_TRUE(calls_.empty()) << "the layers were flattened into the export again";
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_EQ(ui_.fileDialogs[0].filterIndex, 1) << "the native format first";
  EXPECT_EQ(ui_.fileDialogs[0].fileName, "flat");
  // Path() ends in a slash and the dialog's folder does not, so the last character is cut off.
  EXPECT_EQ(ui_.fileDialogs[0].initialDir, docs_.Path().substr(0, docs_.Path().size() - 1));
  EXPECT_EQ(Messages().size(), 1u) << "the close question only";

  // Another export chosen in the dialog is written, and the window stays.
  ui_.QueueAnswer(mb::kAnswerYes);
  ui_.QueueAnswer(mb::kAnswerOk);  // message 8
  ui_.QueueFiles({{docs_.Path() + "flat.png"}, 3});
  AnswerExport(true);
  EXPECT_FALSE(close());
  // Two layers with nothing opaque under them are transparent once flattened, so alpha comes
  // ticked and the RGBA writer is used.
  EXPECT_EQ(calls_, std::vector<std::string>{"pngrgba 20x10"});
  EXPECT_TRUE(child->IsModified());

  ui_.QueueAnswer(mb::kAnswerYes);
  ui_.QueueFiles({{docs_.Path() + "kept.vkp"}, 1});
  EXPECT_TRUE(close());
  // The number is the layer count, so this shows that the layers went into the file unflattened.
  EXPECT_EQ(calls_.back(), "vkp 2") << "both layers";
  EXPECT_EQ(child->DocumentFile(), docs_.Path() + "kept.vkp");
}

// --- Names as the file system gives them ---

// The names of a folder, as bytes.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The directory iterator promises no order, so the names are sorted before lists are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Opened, edited and saved with File > Save: the opened file changes and no
// other appears, also where Shift_JIS gives two characters one code (the
// name would lead to the other file) or has none for a character. The lock,
// the open check, the recent lists and a reopen after a restart all find
// the same file.
TEST_F(SaveDocumentTest, FileSaveWritesTheOpenedFileWhateverItsNameHolds) {
  form_->FileLock = true;
  // Ignores the file's contents and makes an empty document. This test is about which file is
  // reached, not about what is in it.
  form_->Readers().LoadPackedDocument = [](CMangaEngine& d, const std::string&, const CFontList&, ProgressCallback) {
    return d.Create(20, 10, kLayerKind32);
  };
  struct TRow {
    const char* name;
    const char* twin;  // the name that Shift_JIS leads back to, when it is another
    const char* catches;
  };
  // In Shift_JIS 表 is the bytes 95 5C, and 5C is also the code of the backslash, so a bytewise
  // search for separators would cut the name there. In the rows with a twin, a name sent through
  // Shift_JIS and back arrives as the twin's.
  const std::vector<TRow> rows = {
      {"かなカナ.vkp", nullptr, "kana"},
      {"表示漢字.vkp", nullptr, "kanji with a trail byte 5C"},
      {"原稿〜1.vkp", "原稿～1.vkp", "U+301C, as input methods type it, comes back as U+FF5E"},
      {"a−b.vkp", "a－b.vkp", "U+2212 comes back as U+FF0D"},
      {"a—b.vkp", "a―b.vkp", "U+2014 comes back as U+2015"},
      {"a‖b.vkp", "a∥b.vkp", "U+2016 comes back as U+2225"},
      {"a¬b.vkp", "a￢b.vkp", "U+00AC comes back as U+FFE2"},
      {"絵\U0001F600.vkp", nullptr, "a character without a Shift_JIS code"},
      {"\xFF\xFE-\xC3.vkp", nullptr, "bytes that are not UTF-8"},
  };
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> saved;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.catches);
    const std::string path = docs_.Path() + row.name;
    WriteBytes(path, "before");
    // The twin exists with its own text before the save. A save that took the round trip through
    // Shift_JIS would change these bytes.
    if (row.twin != nullptr) WriteBytes(docs_.Path() + row.twin, "the other file");
    // The listing is taken before the open and gets only the lock file added, so a file created
    // under a mangled name shows as an extra entry. Files of earlier rows remain and are part of
    // the listing.
    std::vector<std::string> expected = NamesIn(docs_.Path());
    expected.push_back(std::string(row.name) + ".lock");
    std::sort(expected.begin(), expected.end());

    ASSERT_TRUE(form_->OpenDocument(path, true, false));
    TMDIChild* child = form_->ActiveReadyChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->DocumentFile(), path);
    Edit(*child);
    calls_.clear();
    form_->FileSaveItemClick();
    EXPECT_EQ(calls_, std::vector<std::string>{"vkp 1"});
    EXPECT_TRUE(ui_.fileDialogs.empty()) << "the document has its file: no name is asked";
    EXPECT_NE(ReadBytes(path), "before") << "the opened file is written";
    if (row.twin != nullptr) {
      EXPECT_EQ(ReadBytes(docs_.Path() + row.twin), "the other file");
    }
    EXPECT_EQ(NamesIn(docs_.Path()), expected) << "no other file appears";
    EXPECT_FALSE(child->IsModified());
    EXPECT_EQ(child->DocumentFile(), path);
    EXPECT_TRUE(form_->IsDocumentOpen(path));
    if (row.twin != nullptr) {
      EXPECT_FALSE(form_->IsDocumentOpen(docs_.Path() + row.twin));
    }
    EXPECT_EQ(ReadLockList(form_->LockListPath()).back(), path + ".lock");
    EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);

    child->Close();
    // Lets the events left over from Close run before the lock is looked for.
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "closing gives the lock up";
    saved.push_back(path);
  }
  EXPECT_TRUE(Messages().empty());

  // The recent files come back byte for byte after a restart and open the same files.
  form_->FormClose();
  form_ = std::make_unique<TMainForm>(startup_);
  form_->Readers().LoadPackedDocument = [](CMangaEngine& d, const std::string&, const CFontList&, ProgressCallback) {
    return d.Create(20, 10, kLayerKind32);
  };
  std::vector<std::string> recent;
  // Entry 0 is the newest, so the list is walked from its end to get the order in which the files
  // were saved. The comparison also needs the list to be long enough for the whole table.
  for (int i = form_->MRUFiles.GetCount() - 1; i >= 0; --i) recent.push_back(form_->MRUFiles.GetEntry(i));
  EXPECT_EQ(recent, saved);
  for (std::size_t i = 0; i < recent.size(); ++i) {
    SCOPED_TRACE(rows[i].catches);
    ASSERT_TRUE(form_->OpenRecentFile(recent[i]));
    EXPECT_EQ(form_->ActiveChild()->DocumentFile(), saved[i]);
  }
  EXPECT_EQ(form_->MRUFolders.GetEntry(0), docs_.Path());
  EXPECT_TRUE(Messages().empty());
}

// --- Events during a save or an open ---

// While a file is written or read, its progress lets the message loop run.
// What the user does meanwhile arrives as events: a stroke on the canvas,
// Ctrl+S, the close box, a file dropped on the main window. None of it may
// reach the document; the dropped file opens once the work is over.
TEST_F(SaveDocumentTest, WhileAFileIsWrittenOrReadTheUserWaits) {
  form_->ChildWidth = 420;
  form_->ChildHeight = 320;
  TMDIChild* child = Window(160, 120, kLayerKind32);
  // At zoom 1 with the canvas centred, the canvas points used for the stroke land inside the
  // window, where the mouse events can reach them.
  child->View.GetInfo().SetZoom(1.0);
  child->View.CenterCanvas();
  child->FormResize();
  child->Ready = true;
  child->SetDocumentFile(docs_.Path() + "page.vkp");
  // A QPointer turns null when its widget is deleted, so the test can notice a closed window
  // without touching freed memory.
  QPointer<QWidget> window = child->Widget();
  QApplication::setActiveWindow(form_->MainWindow());
  std::string dropped;
  // The drag and drop events keep a pointer to this object, so it has to outlive their handling.
  QMimeData drop;

  // Counts pixels with any alpha at all. The layer starts out transparent, so the count rises as
  // soon as something is drawn.
  const auto inked = [&] {
    const CImageTile32& pixels = child->Engine->GetCurrentLayer()->pixels32;
    int count = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 160; ++x) count += pixels.GetPixel(x, y) >> 24 != 0 ? 1 : 0;
    }
    return count;
  };
  // Turns a canvas column on row 60 into a window position and posts the event. Posted events are
  // handled when a message loop next runs, as real input would be, and Qt deletes them afterwards.
  const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* client = child->Client();
    double wx = 0.0, wy = 0.0;
    child->View.CanvasToWindow(x, 60.0, &wx, &wy);
    const QPointF at(wx, wy);
    QCoreApplication::postEvent(client, new QMouseEvent(type, at, client->mapToGlobal(at), button, held, Qt::NoModifier));
  };
  const auto stroke = [&] {
    mouse(QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
    for (int x = 30; x <= 140; x += 10) mouse(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 140, Qt::LeftButton, Qt::NoButton);
  };
  bool acted = false;
  // Stands for an impatient user. It runs once per row: the message loop it starts could lead back
  // into the fake writer or reader, and the dropped file is itself loaded later, through the same
  // reader.
  const auto userActs = [&] {
    if (acted) return;
    acted = true;
    stroke();
    // Queued, so the window gets the close from the message loop as a click on the close box would
    // deliver it, and not from inside this function.
    QMetaObject::invokeMethod(child->Widget(), [&] { window->close(); }, Qt::QueuedConnection);  // the close box
    // The drop has to follow a drag that entered the widget, as it does in a real drag.
    QCoreApplication::postEvent(form_->Widget(), new QDragEnterEvent(QPoint(10, 10), Qt::CopyAction, &drop,
                                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(form_->Widget(), new QDropEvent(QPointF(10, 10), Qt::CopyAction, &drop,
                                                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::processEvents();
    // keyClick delivers the shortcut at once, so the posted events are run before it and whatever
    // it triggers is run after it.
    QTest::keyClick(form_->MainWindow(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
  };
  int writes = 0;
  // The user acts before the bytes are written, so the save is still under way when the events
  // come in. A second save would raise the counter to 2.
  form_->Writers().PackDocumentFile = [&](CMangaEngine&, const std::string& p, ProgressCallback) {
    ++writes;
    userActs();
    return Written("vkp", p);
  };
  std::vector<std::string> reads;
  form_->Readers().LoadPackedDocument = [&](CMangaEngine& d, const std::string& p, const CFontList&,
                                            ProgressCallback) {
    reads.push_back(p);
    userActs();
    return d.Create(20, 10, kLayerKind32);
  };

  struct TRow {
    const char* what;
    std::function<void()> start;
    int writes;
    int windows;
    const char* dropped;
    bool pressed;  // a stroke is under way when the work starts
  };
  const std::string read = docs_.Path() + "read.vkp";
  const std::string read2 = docs_.Path() + "read2.vkp";
  WriteBytes(read, "x");
  WriteBytes(read2, "x");
  // writes counts calls to the native writer, so the save row has 1 for its own. windows counts
  // what the work itself adds, without the dropped file. The last row begins with the mouse button
  // held down.
  const TRow rows[] = {
      {"File > Save", [&] { form_->FileSaveItemClick(); }, 1, 0, "dropped1.vkp", false},
      {"an open", [&] { EXPECT_TRUE(form_->OpenDocument(read, true, false)); }, 0, 1, "dropped2.vkp", false},
      {"an open during a stroke", [&] { EXPECT_TRUE(form_->OpenDocument(read2, true, false)); }, 0, 1,
       "dropped3.vkp", true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    dropped = docs_.Path() + row.dropped;
    WriteBytes(dropped, "x");
    drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    acted = false;
    writes = 0;
    reads.clear();
    ui_.messageBoxes.clear();
    // Queued only as a precaution, since the test expects no box at all.
    ui_.QueueAnswer(mb::kAnswerCancel);  // should a close question come, the window stays
    const int windows = form_->GetMDIChildCount();
    const int steps = child->Undo.GetCount();
    if (row.pressed) {
      // A press and a move without a release leave the stroke open, which the stroking check
      // confirms before the work starts.
      mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
      mouse(QEvent::MouseMove, 15, Qt::NoButton, Qt::LeftButton);
      QCoreApplication::processEvents();
      ASSERT_NE(child->Event.stroking, 0);
    }
    // Counted after the half stroke, so its ink belongs to the starting value and only what is
    // drawn during the work would show.
    const int ink = inked();
    row.start();
    ASSERT_TRUE(acted);
    ASSERT_FALSE(window.isNull()) << "the window closed under the work";
    EXPECT_EQ(writes, row.writes) << "Ctrl+S saved again";
    EXPECT_EQ(inked(), ink) << "the stroke was drawn";
    EXPECT_EQ(child->Undo.GetCount(), steps);
    // The row with the open stroke is left out, because that stroke has put ink of its own on the
    // layer.
    if (!row.pressed) {
      EXPECT_EQ(ink, 0);
      EXPECT_FALSE(child->IsModified());
    }
    EXPECT_TRUE(ui_.messageBoxes.empty());
    EXPECT_EQ(form_->GetMDIChildCount(), windows + row.windows);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), dropped), 0) << "the drop opened inside the work";

    // Once the work is over, the watch timer opens the dropped file.
    form_->TimerWatchTimer();
    EXPECT_EQ(std::count(reads.begin(), reads.end(), dropped), 1);
    EXPECT_EQ(form_->GetMDIChildCount(), windows + row.windows + 1);
    // The windows opened by this row took the focus, and the next row needs the first document
    // active again.
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
  }

  // Ctrl+S waits for the stroke under way to end; the same stroke, now that
  // nothing runs, is drawn: the events do reach the canvas.
  acted = true;
  writes = 0;
  QTest::keyClick(form_->MainWindow(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(writes, 0) << "half a stroke saved";
  // Ends the stroke that the last row left open. Until then the shortcut has to be ignored, after
  // it the same keys save.
  mouse(QEvent::MouseButtonRelease, 15, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
  QTest::keyClick(form_->MainWindow(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(writes, 1);
  const int ink = inked();
  stroke();
  QCoreApplication::processEvents();
  // The stroke runs from column 20 to 140 and the earlier ink lies around columns 10 to 15, so
  // more than 100 new pixels are certain if it is drawn.
  EXPECT_GT(inked(), ink + 100);
}

// --- Backups ---

TEST_F(SaveDocumentTest, ANativeSaveKeepsTheOverwrittenFileUnderAStampedName) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  const std::string path = docs_.Path() + "p01.vkp";
  const std::string folder = docs_.Path() + "_backup_";

  form_->AutoBackup = true;
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the first save has nothing to keep";

  const std::string first = ReadBytes(path);
  EXPECT_TRUE(child->Save(path, true));
  // The stamp comes from the fixed time: 5 January 2024, 09:07:03 gives 20240105-0907-03. The
  // backup has to hold the bytes of the first save while the document's path already holds those
  // of the second.
  const std::string backup = folder + "/p01_20240105-0907-03.vkp";
  EXPECT_EQ(ReadBytes(backup), first);

  // The same second again: the backup is replaced by the file just overwritten.
  const std::string second = ReadBytes(path);
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_EQ(ReadBytes(backup), second);
  // Still a single entry: the third save reused the name instead of adding a file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

  // A name with a wildcard character is only itself: its first save keeps nothing.
  WriteBytes(docs_.Path() + "q1.vkp", "another document");
  EXPECT_TRUE(child->Save(docs_.Path() + "q?.vkp", true));
  EXPECT_FALSE(std::filesystem::exists(folder + "/q?_20240105-0907-03.vkp"));
  EXPECT_TRUE(Messages().empty());

  form_->AutoBackup = false;
  // A new second gives a new backup name. Without it, a backup made although the option is off
  // would hide behind the earlier one.
  g_now.second = 4;
  EXPECT_TRUE(child->Save(path, true));
  EXPECT_FALSE(std::filesystem::exists(folder + "/p01_20240105-0907-04.vkp"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveDocumentTest, ABackupThatCannotBeMadeIsReportedAndTheSaveGoesOn) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  form_->AutoBackup = true;
  const std::string path = docs_.Path() + "p01.vkp";
  WriteBytes(path, "previous");
  // Two ways to fail: a plain file stands where the folder should go, and a name that would lead
  // out of the document's folder.
  for (const std::string& name : {std::string("_backup_"), std::string("../escaped")}) {
    SCOPED_TRACE(name);
    form_->AutoBackupFolderName = name;
    if (name == "_backup_") WriteBytes(docs_.Path() + name, "a file in the way");
    const std::string before = ReadBytes(path);
    EXPECT_TRUE(child->Save(path, true));
    EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(11))});
    // Fake writes carry a running number, so changed bytes prove that the writer ran in spite of
    // the failed backup.
    EXPECT_NE(ReadBytes(path), before) << "the document is still saved";
  }
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "../escaped")) << "a folder name is one bare name";
}

// --- Side files ---

TEST_F(SaveDocumentTest, ANativeSaveLeavesTheThumbnailAndTextSideFiles) {
  TMDIChild* child = Window(512, 300, kLayerKindVector);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  // An empty line inside an object is dropped and a blank line closes each object: {"A", "", "B"}
  // gives "A\nB\n\n" and {"C"} adds "C\n\n".
  AddText(*child->Engine, layer, {"A", "", "B"});
  AddText(*child->Engine, layer, {"C"});
  form_->ThumbSave = true;
  form_->TextSave = true;
  const std::string path = docs_.Path() + "p01.vkp";
  EXPECT_TRUE(child->Save(path, true));
  // The document is written first and the thumbnail after it. 512 by 300 fitted into 256 is halved
  // to 256 by 150.
  EXPECT_EQ(calls_, (std::vector<std::string>{"vkp 1", "thumb 256x150"}));
  EXPECT_TRUE(std::filesystem::exists(docs_.Path() + "_thumb_/p01.png"));
  EXPECT_EQ(ReadBytes(docs_.Path() + "p01_t.txt"), "A\nB\n\nC\n\n");

  // Beside the document; a small canvas is never enlarged.
  form_->ThumbFolder = false;
  TMDIChild* small = Window(200, 100, kLayerKind32);
  calls_.clear();
  EXPECT_TRUE(small->Save(docs_.Path() + "small.vkp", true));
  EXPECT_EQ(calls_, (std::vector<std::string>{"vkp 1", "thumb 200x100"}));
  EXPECT_TRUE(std::filesystem::exists(docs_.Path() + "small_t.png"));
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "small_t.txt")) << "no text objects, no text file";

  // Image formats write neither side file.
  calls_.clear();
  AnswerExport(true);
  EXPECT_TRUE(child->Save(docs_.Path() + "p02.png", true));
  // A single call means that no thumbnail followed. The text objects are still in the document, so
  // the missing text file comes from the format and not from a lack of text.
  EXPECT_EQ(calls_, std::vector<std::string>{"pngrgb 512x300"});
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "p02_t.txt"));
}

// The program's own writers read the lines the text objects hold.
TEST_F(SaveDocumentTest, TheProgramsTextSideFileHoldsItsTextObjectsLines) {
  form_->Writers() = ProgramWriters();
  TMDIChild* child = Window(64, 48, kLayerKindVector);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  for (const std::vector<std::string>& lines : {std::vector<std::string>{"A", "", "B"}, {"C"}}) {
    auto* text = static_cast<CMangaVector*>(InsertNewVector(child->Engine.get(), &layer, layer.GetObjectCount()));
    text->prop.kind = kVectorKindText;
    // The program's reader takes the lines from the object itself, so they are stored there and
    // not in the map the fake looks in.
    text->text.lines = lines;
  }
  form_->TextSave = true;
  ASSERT_TRUE(child->Save(docs_.Path() + "texts.vkp", true));
  EXPECT_EQ(ReadBytes(docs_.Path() + "texts_t.txt"), "A\nB\n\nC\n\n");
}

TEST_F(SaveDocumentTest, TextObjectsWithOnlyEmptyLinesGiveNoTextFile) {
  TMDIChild* child = Window(20, 10, kLayerKindVector);
  AddText(*child->Engine, *child->Engine->GetCurrentLayer(), {"", ""});
  form_->TextSave = true;
  // Called directly, without a save. The result is false when no file was written, both for texts
  // without content and with the option off.
  EXPECT_FALSE(child->WriteTextSideFile(docs_.Path() + "e.vkp"));
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "e_t.txt"));
  form_->TextSave = false;
  // Now there is text worth writing, so the option alone is what stops it.
  AddText(*child->Engine, *child->Engine->GetCurrentLayer(), {"x"});
  EXPECT_FALSE(child->WriteTextSideFile(docs_.Path() + "e.vkp")) << "off";
}

// --- The save dialog ---

TEST_F(SaveDocumentTest, TheSaveDialogOffersTheNameFilterAndFolder) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  // An untitled document has no folder of its own, so the dialog falls back on that of the last
  // saved file.
  form_->LastSaveFile = docs_.Path() + "last.vkp";
  EXPECT_FALSE(child->SaveAs()) << "cancelled";
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  // A reference into the recorder's list, so it is used up before a later dialog is recorded and
  // may move the entries.
  const platform::TFileDialogOptions& untitled = ui_.fileDialogs[0];
  EXPECT_TRUE(untitled.save);
  EXPECT_EQ(ToUtf8(untitled.filter),
            "ケストラウィンドZEL (*.vkp)|*.vkp|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|"
            "TARGA (*.tga)|*.tga|JPEG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif")
      << "no PSD until its writer is there";
  EXPECT_EQ(untitled.defaultExt, ".vkp");
  EXPECT_TRUE(untitled.overwritePrompt);
  EXPECT_EQ(untitled.fileName, "Untitled");
  EXPECT_EQ(untitled.filterIndex, 1);
  EXPECT_EQ(untitled.initialDir, docs_.Path().substr(0, docs_.Path().size() - 1)) << "the last save's folder";

  // index is the preselected filter without a PSD writer, withPsd the one with it. PSD takes the
  // second place, so the formats behind it move up by one while .vkp stays at 1. Without the
  // writer a .psd name falls back to 1, as an unknown extension does, and case makes no
  // difference.
  struct TRow {
    const char* name;
    int index;
    int withPsd;
  };
  const auto indices = [&](bool psd) {
    for (const TRow row : {TRow{"a.psd", 1, 2}, {"a.PNG", 2, 3}, {"a.bmp", 3, 4}, {"a.tga", 4, 5}, {"a.jpg", 5, 6},
                           {"a.jpeg", 5, 6}, {"a.tif", 6, 7}, {"a.tiff", 6, 7}, {"a.vkp", 1, 1}, {"a.xyz", 1, 1}}) {
      SCOPED_TRACE(row.name);
      // The document is named in home_, not in docs_, so the later SaveAs can show that its folder
      // comes from the document and not from the last save.
      child->Engine->name = platform::Utf8ToSjis(home_.Path() + row.name);
      const platform::TFileDialogOptions options = child->SaveDialogOptions("");
      EXPECT_EQ(options.filterIndex, psd ? row.withPsd : row.index);
      EXPECT_EQ(options.fileName, "a");
    }
  };
  indices(false);
  // Once the PSD writer is there the dialog offers it in its place.
  form_->Writers().ShowPsdOptions = [](TPsdDialogChoice&) { return false; };
  form_->Writers().WritePsdFile = [](const std::string&, CMangaEngine&, const TPsdSaveOption&, const CImage32&,
                                     const JpegEncodeCallback&, ProgressCallback) { return false; };
  EXPECT_EQ(ToUtf8(child->SaveDialogOptions("").filter),
            "ケストラウィンドZEL (*.vkp)|*.vkp|PSD (*.psd)|*.psd|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|"
            "TARGA (*.tga)|*.tga|JPEG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif");
  indices(true);

  // A chosen file is saved and remembered; SaveAs opens in the document's folder.
  const std::string chosen = docs_.Path() + "chosen.vkp";
  ui_.QueueFiles({{chosen}, 1});
  EXPECT_TRUE(child->SaveAs());
  // The loop left the document named home_/a.xyz, so home_ is expected although LastSaveFile still
  // points into docs_.
  EXPECT_EQ(ui_.fileDialogs.back().initialDir, home_.Path().substr(0, home_.Path().size() - 1));
  EXPECT_EQ(form_->LastSaveFile, chosen);
  EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(SaveDocumentTest, FileSaveUsesTheOwnNameOrTheDialog) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  child->Ready = true;
  form_->FileSaveItemClick();
  EXPECT_EQ(ui_.fileDialogs.size(), 1u) << "an untitled document asks for a name";
  const std::string path = docs_.Path() + "own.vkp";
  child->Engine->name = platform::Utf8ToSjis(path);
  form_->FileSaveItemClick();
  // The count stays at 1: a document with a name is written without another dialog.
  EXPECT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_EQ(calls_, std::vector<std::string>{"vkp 1"});
  EXPECT_EQ(form_->MRUFiles.GetEntry(0), path);
}

TEST_F(SaveDocumentTest, TheUserSeesTheWrittenFormatsWithTheDocumentsOwnPreselected) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  child->Engine->name = platform::Utf8ToSjis(docs_.Path() + "page.jpeg");
  // Real Qt services replace the recorder while this object lives, so the filters are read from
  // the dialog the user would see.
  const auto services = platform_qt::InstallQtUiServices();
  QStringList filters;
  QString selected;
  // Runs on the open dialog, copies what it shows and rejects it, which makes SaveAs return false.
  // The reference cast throws if some other kind of dialog appears.
  services->SetAnswerHook([&](QDialog& dialog) {
    auto& files = dynamic_cast<platform_qt::CQtFileDialog&>(dialog);
    filters = files.nameFilters();
    selected = files.selectedNameFilter();
    dialog.reject();
  });
  EXPECT_FALSE(child->SaveAs());
  ASSERT_EQ(filters.size(), 6);
  // The pattern shows twice because the label already contains it and the Qt filter string appends
  // it again.
  EXPECT_EQ(filters[0].toStdString(), "ケストラウィンドZEL (*.vkp) (*.vkp)");
  EXPECT_FALSE(filters.join(' ').contains("PSD")) << "a format that cannot be written is not offered";
  EXPECT_TRUE(selected.startsWith("JPEG")) << selected.toStdString();
}

TEST_F(SaveDocumentTest, TheClosePromptKeepsTheWindowUntilTheSaveSucceeds) {
  TMDIChild* child = Window(20, 10, kLayerKind32);
  Edit(*child);
  // Yes asks for a save, but the untitled document needs a name and the dialog has no file queued,
  // so the close has to be refused.
  ui_.QueueAnswer(mb::kAnswerYes);
  bool canClose = true;
  child->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose) << "the save dialog was cancelled";
  EXPECT_EQ(ui_.fileDialogs.size(), 1u);
  ui_.QueueAnswer(mb::kAnswerYes);
  ui_.QueueFiles({{docs_.Path() + "closed.vkp"}, 1});
  // canClose comes in as false from the refused close, so the handler has to set it to true itself
  // once the save has worked.
  child->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(std::filesystem::exists(docs_.Path() + "closed.vkp"));
}

// --- The write probe ---

TEST_F(SaveDocumentTest, TheWriteProbeOfANetworkFolderNeverTouchesAnExistingFile) {
  // The probe file is named after the clock: 5000.tmp is taken, so the next number, 5001.tmp, is
  // the one to be tried and deleted again.
  platform::testing::CManualClock clock(5000);
  const std::string taken = docs_.Path() + "5000.tmp";
  WriteBytes(taken, "someone else's");
  // The folder's path already begins with a slash, so one more in front makes the two separators
  // that mark a network path and switch the probe on.
  EXPECT_TRUE(CheckWriteAccess("/" + docs_.Path() + "doc.vkp")) << "a path beginning with two separators";
  EXPECT_EQ(ReadBytes(taken), "someone else's");
  EXPECT_FALSE(std::filesystem::exists(docs_.Path() + "5001.tmp")) << "the probe is deleted";
  EXPECT_FALSE(CheckWriteAccess("//" + docs_.Path().substr(1) + "missing/doc.vkp"));
  EXPECT_TRUE(CheckWriteAccess(docs_.Path() + "missing/doc.vkp")) << "local paths are not probed";

  TMDIChild* child = Window(20, 10, kLayerKind32);
  bool shown = false;
  EXPECT_FALSE(child->SaveDocument("/" + docs_.Path() + "missing/doc.vkp", ".vkp", &shown, true));
  // True tells the caller that the user has already seen a message, so message 12 is not added to
  // it.
  EXPECT_TRUE(shown);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Access Failed\n\n/" + docs_.Path() + "missing"});
  EXPECT_TRUE(calls_.empty());
}

// --- Save, reopen, save ---

// The fakes stand for the native writer and reader: the document's fields
// as text, the changing ones (time, rev) on their own lines.
TEST_F(SaveDocumentTest, SaveReopenSaveGivesTheSameFileButForTimesAndRevision) {
  TDocumentWriters& w = form_->Writers();
  // Imitates what a native save changes in the document: the creation time is set once, the
  // revision goes up with each save.
  w.PackDocumentFile = [](CMangaEngine& d, const std::string& p, ProgressCallback) {
    if (d.createTime == 0) d.createTime = 1000;
    ++d.revision;
    std::string text = "size " + std::to_string(d.GetWidth()) + "x" + std::to_string(d.GetHeight()) + "\ndpi " +
                       std::to_string(d.GetDpi()) + "\ncreate " + std::to_string(d.createTime) + "\nrev " +
                       std::to_string(d.revision) + "\n";
    for (int i = 0; i < d.GetLayerCount(); ++i) text += "layer " + std::to_string(d.GetLayer(i)->kind) + "\n";
    return WriteFileReplacing(p, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  form_->Readers().LoadPackedDocument = [](CMangaEngine& d, const std::string& p, const CFontList&,
                                           ProgressCallback) {
    const std::string text = ReadBytes(p);
    int width = 0, height = 0, dpi = 0, revision = 0;
    unsigned create = 0;
    // Five fields have to be read, or the load fails instead of making a document out of
    // leftovers.
    if (std::sscanf(text.c_str(), "size %dx%d\ndpi %d\ncreate %u\nrev %d", &width, &height, &dpi, &create,
                    &revision) != 5) {
      return false;
    }
    if (!d.Create(width, height, kLayerKind32)) return false;
    d.SetDpi(dpi);
    d.createTime = create;
    d.revision = revision;
    // Create already made the first layer, so the search starts at the second "layer " and adds
    // one 8-bit layer for each further entry.
    for (std::size_t at = text.find("layer ", text.find("layer ") + 1); at != std::string::npos;
         at = text.find("layer ", at + 1)) {
      int index = 0;
      d.AddLayer8(index);
    }
    return true;
  };
  TMDIChild* child = Window(40, 30, kLayerKind32);
  int index = 0;
  child->Engine->AddLayer8(index);
  const std::string first = docs_.Path() + "first.vkp";
  const std::string second = docs_.Path() + "second.vkp";
  ASSERT_TRUE(child->Save(first, true));
  ui_.QueueAnswer(mb::kAnswerOk);  // the document is open already: a second window on it
  ASSERT_TRUE(form_->OpenDocument(first, true, false));
  TMDIChild* reopened = form_->ActiveChild();
  ASSERT_NE(reopened, child);
  ASSERT_TRUE(reopened->Save(second, true));
  // Drops the lines for revision and creation time and keeps the rest, so two saves can be
  // compared for what has to stay equal. A last line without a line break is handled as well.
  const auto stable = [](std::string text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      if (!line.starts_with("rev ") && !line.starts_with("create ")) kept += line + "\n";
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return kept;
  };
  const std::string a = ReadBytes(first);
  const std::string b = ReadBytes(second);
  EXPECT_EQ(stable(a), stable(b));
  // The first file holds revision 1. The reopened document read that 1 and raised it to 2 before
  // writing the second file.
  EXPECT_NE(a, b) << "the save counter rose";
  EXPECT_NE(b.find("create 1000\n"), std::string::npos) << "the creation time is kept";
}

// The same with the program's own native writer and reader: the container's
// head, the description but for the time stamp of the save and its counter,
// and the block part byte for byte.
TEST_F(SaveDocumentTest, TheNativeFileRoundTripsButForTheSaveStamp) {
  const TDocumentWriters writers = ProgramWriters();
  const TDocumentReaders readers = ProgramReaders();
  form_->Writers() = writers;
  form_->Readers() = readers;
  TMDIChild* child = Window(300, 200, kLayerKind32);
  ASSERT_TRUE(child->Engine->GetCurrentLayer()->pixels32.FillAll(0xFF123456));
  int index = 0;
  ASSERT_NE(child->Engine->AddLayer8(index), nullptr);
  const std::string first = docs_.Path() + "first.vkp";
  const std::string second = docs_.Path() + "second.vkp";
  ASSERT_TRUE(child->Save(first, true));
  ui_.QueueAnswer(mb::kAnswerOk);
  ASSERT_TRUE(form_->OpenDocument(first, true, false));
  ASSERT_NE(form_->ActiveChild(), child);
  ASSERT_TRUE(form_->ActiveChild()->Save(second, true));

  // Cuts a native file into three parts for comparison: the first 12 bytes, the description, and
  // the blocks after it. The description starts at byte 20 and its length stands at byte 12, low
  // byte first, so the bytes 2C 01 00 00 mean 300. Files that are too short give empty parts
  // instead of a read past the end.
  const auto parts = [](const std::string& file) {
    EXPECT_GE(file.size(), 20u);
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
    };
    const std::size_t l1 = file.size() >= 20 ? u32(12) : 0;
    const std::string description = file.substr(std::min<std::size_t>(20, file.size()), l1);
    const std::string blocks = file.size() >= 20 + l1 ? file.substr(20 + l1) : std::string();
    // The whole UpdateTime tag is blanked with its attributes, since it is what a second save may
    // change. A difference elsewhere in the description still fails the test.
    const std::string masked = std::regex_replace(description, std::regex("<UpdateTime[^>]*>"), "<UpdateTime/>");
    return std::vector<std::string>{file.substr(0, 12), masked, blocks};
  };
  EXPECT_EQ(parts(ReadBytes(first)), parts(ReadBytes(second)));
  // The first save made it 1, and the reopened document went on from there.
  EXPECT_EQ(form_->ActiveChild()->Engine->revision, 2);
}

// Every paper template: a stroke drawn on the first layer, saved natively,
// opens back with its page template; the flattened picture is the composite.
TEST_F(SaveDocumentTest, EveryPaperTemplateSavesWithAStrokeAndOpensBack) {
  form_->Writers() = ProgramWriters();
  form_->Readers() = ProgramReaders();
  for (int paper = 0; paper < 4; ++paper) {
    SCOPED_TRACE(paper);
    form_->NewDocument(700, 500, 30, kLayerKind32, paper);
    TMDIChild* child = form_->ActiveChild();
    ASSERT_NE(child, nullptr);
    CMangaEngine& document = *child->Engine;
    // Layer 0 holds the page template and layer 1 is the one to draw on.
    ASSERT_EQ(document.GetLayerCount(), 2);
    CMangaLayer& drawn = *document.GetLayer(1);
    // An opaque red line from column 100 to 299 on row 200. The pixel checked after reopening,
    // (150, 200), lies on it.
    for (int x = 100; x < 300; ++x) drawn.pixels32.SetPixel(x, 200, 0xFFFF0000);
    drawn.RefreshAll();
    const std::string path = docs_.Path() + "paper" + std::to_string(paper) + ".vkp";
    ASSERT_TRUE(child->Save(path, true)) << (Messages().empty() ? "" : Messages().back());

    const std::string picture = docs_.Path() + "paper" + std::to_string(paper) + ".png";
    ui_.QueueAnswer(mb::kAnswerOk);  // several layers are flattened
    AnswerExport(true);
    ASSERT_TRUE(child->Save(picture, false));
    // The picture keeps its transparency, as the export offers for PNG.
    CImage32 composite(700, 500);
    TCompositeOption transparent;
    transparent.background = 0;
    // Composited from the document in memory before anything is opened, as the reference for the
    // picture read back below.
    ASSERT_TRUE(document.CompositeToPlainImage32(composite, transparent, nullptr));

    // The file is still open in the first window, so the open asks before it makes a second one.
    ui_.QueueAnswer(mb::kAnswerOk);
    ASSERT_TRUE(form_->OpenDocument(path, true, false));
    CMangaEngine& opened = *form_->ActiveChild()->Engine;
    ASSERT_NE(&opened, &document);
    ASSERT_EQ(opened.GetLayerCount(), 2);
    const CMangaLayer& background = *opened.GetLayer(0);
    ASSERT_EQ(background.kind, kLayerKindVector);
    ASSERT_EQ(background.GetObjectCount(), 1);
    const auto* page = dynamic_cast<const CMangaVector*>(background.GetObjectAt(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->prop.kind, kVectorKindComicTemplate);
    // The paper number holds two choices. 0 is closed with 18, 1 closed with 15, 2 open with 18
    // and 3 open with 15.
    EXPECT_EQ(page->prop.templateSize.open, paper >= 2);
    EXPECT_EQ(page->prop.templateSize.innerWidth, paper % 2 == 1 ? 15.0 : 18.0);
    EXPECT_EQ(opened.GetLayer(1)->pixels32.GetPixel(150, 200), 0xFFFF0000u);

    ui_.QueueAnswer(mb::kAnswerOk);
    ASSERT_TRUE(form_->OpenDocument(picture, false, false));
    const CMangaLayer& flat = *form_->ActiveChild()->Engine->GetLayer(0);
    ASSERT_EQ(flat.kind, kLayerKind32);
    int differ = 0, marks = 0;
    for (int y = 0; y < 500; ++y) {
      for (int x = 0; x < 700; ++x) {
        const std::uint32_t want = composite.GetPixel(x, y);
        // Differences are counted rather than asserted one by one, so a failure gives one number
        // and not up to 350000 messages.
        differ += flat.pixels32.GetPixel(x, y) != want;
        marks += want == 0xFF000000u;
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(marks, 100) << "the crop marks are part of the picture";
  }
}

// --- The program's own writers ---

TEST_F(SaveDocumentTest, TheProgramWritesJpegOverWhiteAndTargaWithAlpha) {
  form_->Writers() = ProgramWriters();
  TMDIChild* child = Window(16, 8, kLayerKindVector);  // nothing drawn: transparent throughout
  const std::string jpeg = docs_.Path() + "w.jpg";
  AnswerExport(true);
  EXPECT_TRUE(child->Save(jpeg, true));
  const QImage read(QString::fromStdString(jpeg));
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.width(), 16);
  // JPEG is lossy, so the check leaves a little room below pure white, 255.
  EXPECT_GT(qGray(read.pixel(3, 3)), 250) << "composited over white";

  // A missing folder: the writer's failure, reported once.
  AnswerExport(true);
  EXPECT_FALSE(child->Save(docs_.Path() + "missing/w.jpg", true));
  // A single entry shows that the failure was reported once, not by the writer's caller and again
  // further up.
  EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(12))});

  TMDIChild* layered = Window(4, 4, kLayerKind32);
  ASSERT_TRUE(layered->Engine->GetCurrentLayer()->pixels32.FillAll(0x80FF0000));
  AnswerExport(true);
  const std::string tga = docs_.Path() + "w.tga";
  EXPECT_TRUE(layered->Save(tga, true));
  EXPECT_GT(ReadBytes(tga).size(), 18u + 4u * 4u);
  // A Targa header is 18 bytes long and byte 2 holds the image type, where 10 stands for
  // run-length true colour.
  EXPECT_EQ(ReadBytes(tga)[2], 10) << "run-length true colour";

  // The layer's pixels reach the JPEG, composited while the save holds the busy flag.
  AnswerExport(true);
  const std::string red = docs_.Path() + "red.jpg";
  EXPECT_TRUE(layered->Save(red, true));
  const QImage pink(QString::fromStdString(red));
  ASSERT_FALSE(pink.isNull());
  // Alpha 80 is about one half, so red over white keeps red at 255 and leaves green near 127. The
  // limits of 230 and 160 allow for JPEG losses, and a layer that was not composited would give
  // white and fail on green.
  EXPECT_GT(qRed(pink.pixel(2, 2)), 230);
  EXPECT_LT(qGreen(pink.pixel(2, 2)), 160) << "half red over white";
}

// Each one-layer format the program writes opens back with its pixels, at
// its depth (a 1-bit PNG opens as an 8-bit layer of full ink).
TEST_F(SaveDocumentTest, TheCurrentLayerIsCopiedOntoTheCanvasAtItsOffset) {
  TMDIChild* child = Window(300, 200, kLayerKind8);
  CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  // The layer is larger than the canvas in both directions, so the copy has to crop as well as
  // move.
  ASSERT_TRUE(layer.pixels8.Resize(400, 300));
  // This pixel stays on the canvas for all four offsets: at -128, 0 it lands on (2, 131), at 128,
  // -128 on (258, 3), at -3, 5 on (127, 136). The pixel at the layer's corner is visible only
  // without an offset.
  layer.pixels8.SetPixel(130, 131, 77);
  layer.pixels8.SetPixel(0, 0, 9);
  const struct {
    int ox, oy;
  } offsets[] = {{-128, 0}, {128, -128}, {-3, 5}, {0, 0}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(std::to_string(o.ox) + ", " + std::to_string(o.oy));
    layer.prop.ofsx = o.ox;
    layer.prop.ofsy = o.oy;
    CImageTile8 copy;
    ASSERT_TRUE(child->CopyCurrentLayer8(copy));
    EXPECT_EQ(copy.GetSize().width, 300);
    EXPECT_EQ(copy.GetSize().height, 200);
    // Where each source pixel lands; any offset, not only whole tiles.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 300; ++x) {
        // Walks back from the canvas to the layer. Where that leads outside the 400 by 300 bitmap,
        // the copy has to be 0.
        const int sx = x - o.ox;
        const int sy = y - o.oy;
        const int want = sx >= 0 && sy >= 0 && sx < 400 && sy < 300 ? layer.pixels8.GetPixel(sx, sy) : 0;
        ASSERT_EQ(copy.GetPixel(x, y), want) << x << ", " << y;
      }
    }
  }
  // A layer of another depth: nothing written.
  CImageTile32 other;
  CImageTile1 mono;
  ASSERT_TRUE(other.Resize(5, 5) && mono.Resize(5, 5));
  // The current layer is 8-bit, so the copies for the other two depths have to refuse and leave
  // their 5 by 5 targets as they were.
  EXPECT_FALSE(child->CopyCurrentLayer32(other));
  EXPECT_FALSE(child->CopyCurrentLayer1(mono));
  EXPECT_EQ(other.GetSize().width, 5);
  EXPECT_EQ(mono.GetSize().width, 5);
}

TEST_F(SaveDocumentTest, TheProgramsLayerFilesOpenBackAtTheirDepth) {
  form_->Writers() = ProgramWriters();
  form_->Readers() = ProgramReaders();
  struct TRow {
    int kind;
    const char* name;
    int readKind;
  };
  const TRow rows[] = {{kLayerKind8, "g.bmp", kLayerKind8},   {kLayerKind8, "g.tif", kLayerKind8},
                       {kLayerKind8, "g.png", kLayerKind8},   {kLayerKind1, "m.bmp", kLayerKind1},
                       {kLayerKind1, "m.tif", kLayerKind1},   {kLayerKind1, "m.png", kLayerKind8},
                       {kLayerKind32, "c.bmp", kLayerKind32}, {kLayerKind32, "c.tif", kLayerKind32},
                       {kLayerKind32, "c.png", kLayerKind32}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // 21 is not a multiple of 8 or 4, so 1-bit rows end in a partly used byte and BMP rows need
    // padding. The 1-bit mark at (20, 9) is the last pixel of the last row, where a mistake in
    // either would show.
    TMDIChild* child = Window(21, 10, row.kind);
    CMangaLayer& layer = *child->Engine->GetCurrentLayer();
    if (row.kind == kLayerKind32) {
      ASSERT_TRUE(layer.pixels32.FillAll(0xFF336699));
    }
    if (row.kind == kLayerKind8) layer.pixels8.SetPixel(3, 4, 200);
    if (row.kind == kLayerKind1) layer.pixels1.SetPixel(20, 9, 1);
    const std::string path = docs_.Path() + row.name;
    ASSERT_TRUE(child->Save(path, false));
    // A copy, since the document is open under the saved name.
    const std::string copy = docs_.Path() + "copy-" + row.name;
    // Opening the saved path itself would bring the question about a document that is already
    // open, and no answer is queued for it.
    std::filesystem::copy_file(path, copy);
    ASSERT_TRUE(form_->OpenDocument(copy, false, false));
    EXPECT_TRUE(Messages().empty());
    TMDIChild* opened = form_->ActiveChild();
    ASSERT_NE(opened, child);
    EXPECT_EQ(opened->Engine->GetWidth(), 21);
    EXPECT_EQ(opened->Engine->GetHeight(), 10);
    const CMangaLayer& read = *opened->Engine->GetCurrentLayer();
    EXPECT_EQ(read.kind, row.readKind);
    if (row.kind == kLayerKind32) {
      EXPECT_EQ(read.pixels32.GetPixel(5, 5), 0xFF336699u);
    } else if (row.kind == kLayerKind8) {
      EXPECT_EQ(read.pixels8.GetPixel(3, 4), 200);
    } else if (row.readKind == kLayerKind1) {
      EXPECT_EQ(read.pixels1.GetPixel(20, 9), 1);
      // The neighbour must stay empty, which catches a bit order turned around or shifted by one.
      EXPECT_EQ(read.pixels1.GetPixel(19, 9), 0);
    } else {
      EXPECT_EQ(read.pixels8.GetPixel(20, 9), 255);
      EXPECT_EQ(read.pixels8.GetPixel(19, 9), 0);
    }
  }
}

// The program's PSD writer behind its options dialog: the layers kept as
// records beside the thumbnail, or combined at the depth the dialog shows
// (a flat file when nothing is transparent); a canvas past the format's
// size refused before the dialog opens; the combine choice kept in config.
TEST_F(SaveDocumentTest, TheProgramsPsdOptionsDecideBetweenLayersAndOneFlatImage) {
  // The fixture's form was built without the PSD options, which go in through the seams at
  // construction. So the form is closed and built again with them.
  form_->FormClose();
  TShellSeams seams = DefaultShellSeams();
  seams.writers = ProgramWriters();
  InstallPsdOptions(seams);
  form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
  form_->MangaSystem.view.rulerShow = false;
  form_->Show();
  form_->Windows().CreateWindows();

  // The dialog, once shown, gets the combine box and the depth set and OK pressed.
  struct TShown {
    bool shown = false;
    bool combineEnabled = false;
    int depth = -1;
  };
  // The timer below writes into this by reference, so it has to outlive the pending answers.
  TShown shown;
  // Posts the answer for the next dialog; a depth of -1 keeps the one the dialog offers. The
  // record is cleared first, so shown stays false if no dialog comes.
  const auto answer = [&shown](bool combine, int depth) {
    shown = TShown{};
    QTimer::singleShot(0, [&shown, combine, depth] {
      // Without a modal dialog there is nothing to answer. The canvas that is too wide relies on
      // this.
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      shown.shown = true;
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (box->text() != QString::fromUtf8("レイヤーを統合した状態で保存")) continue;
        shown.combineEnabled = box->isEnabled();
        // A click toggles the box, so it is made only when the state differs from the wanted one.
        // The dialog remembers the last choice, so either state may be found.
        if (box->isChecked() != combine) box->click();
      }
      auto* bpp = dialog->findChild<QComboBox*>();
      // Read after the combine box was set and before the depth is changed, so it is the dialog's
      // own offer for that state.
      shown.depth = bpp->currentIndex();
      if (depth >= 0) bpp->setCurrentIndex(depth);
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == "OK") button->click();
      }
    });
  };

  const auto ReadPsd = [](const std::string& path) {
    const std::string bytes = ReadBytes(path);
    return testing::ParsePsd(testing::TBytes(bytes.begin(), bytes.end()));
  };

  constexpr int kWidth = 40;
  constexpr int kHeight = 30;
  TMDIChild* child = Window(kWidth, kHeight, kLayerKind8);
  child->Engine->GetCurrentLayer()->pixels8.SetPixel(3, 3, 255);
  int index = 0;
  child->Engine->AddLayer8(index)->pixels8.SetPixel(10, 5, 255);

  const std::string layered = docs_.Path() + "layers.psd";
  answer(false, -1);
  ASSERT_TRUE(child->Save(layered, true));
  EXPECT_TRUE(shown.shown);
  EXPECT_TRUE(shown.combineEnabled) << "two layers can be combined";
  const testing::TPsdFile kept = ReadPsd(layered);
  ASSERT_EQ(kept.error, "");
  EXPECT_EQ(kept.width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(kept.height, static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(kept.layers.size(), 2u);
  // The thumbnail resource (1036) holds the document's picture fitted into 112 x 112.
  const std::string resources(kept.resources.begin(), kept.resources.end());
  // The resource begins with 8BIM, its number 04 0C, which is 1036, and a name with a length byte.
  // Nine letters and that byte make ten, an even count, so no padding comes between the name and
  // the size.
  const std::string header = std::string("8BIM\x04\x0C", 6) + "\x09Thumbnail";
  const std::size_t thumb = resources.find(header);
  ASSERT_NE(thumb, std::string::npos);
  const std::size_t data = thumb + header.size() + 4;  // past the size
  EXPECT_EQ(testing::GetBig32(kept.resources, data), 1u) << "JPEG";
  // The 40 by 30 canvas is fitted into 112 by its longer side: 30 x 112 / 40 = 84.
  EXPECT_EQ(testing::GetBig32(kept.resources, data + 4), 112u);
  EXPECT_EQ(testing::GetBig32(kept.resources, data + 8), 84u);

  // Combined, at the grey depth the dialog offers black ink: one grey image over white.
  const std::string grey = docs_.Path() + "grey.psd";
  answer(true, -1);
  ASSERT_TRUE(child->Save(grey, true));
  EXPECT_EQ(shown.depth, 1) << "black layers need no colour";
  const testing::TPsdFile flatGrey = ReadPsd(grey);
  ASSERT_EQ(flatGrey.error, "");
  EXPECT_TRUE(flatGrey.layers.empty());
  EXPECT_EQ(flatGrey.mode, 1u) << "greyscale";
  ASSERT_EQ(flatGrey.merged.size(), 1u);
  // The merged channel is stored row by row, so a pixel sits at y x width + x: (3, 3) at 123 and
  // (10, 5) at 210.
  const std::size_t ink1 = 3 * kWidth + 3;
  const std::size_t ink2 = 5 * kWidth + 10;
  for (std::size_t at = 0; at < flatGrey.merged[0].size(); ++at) {
    // Ink of 255 on a layer is black in the grey picture, 0, and the rest is the white behind it,
    // 255.
    ASSERT_EQ(flatGrey.merged[0][at], at == ink1 || at == ink2 ? 0 : 255) << "at " << at;
  }

  // Combined in colour over nothing: the picture keeps its transparency, so
  // the file holds it as one layer and a merged image with alpha.
  const std::string colour = docs_.Path() + "colour.psd";
  answer(true, 0);
  ASSERT_TRUE(child->Save(colour, true));
  const testing::TPsdFile oneLayer = ReadPsd(colour);
  ASSERT_EQ(oneLayer.error, "");
  EXPECT_EQ(oneLayer.mode, 3u) << "RGB";
  EXPECT_EQ(oneLayer.layers.size(), 1u);
  // Three colour channels and the alpha. The inked pixel is opaque and its right-hand neighbour is
  // empty, which shows that white was not filled in behind.
  ASSERT_EQ(oneLayer.merged.size(), 4u);
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(oneLayer.merged[channel][ink2], 0);
  EXPECT_EQ(oneLayer.merged[3][ink1], 255);
  EXPECT_EQ(oneLayer.merged[3][ink1 + 1], 0);
  EXPECT_TRUE(Messages().empty());

  // The last choice, combined, is what config keeps.
  form_->Windows().WriteSettings(form_->Config);
  bool combine = false;
  EXPECT_TRUE(form_->Config.GetBool("PSDOptionWindow", "LayerCombine", &combine));
  EXPECT_TRUE(combine);

  // Past 30000 pixels a side: the message, no dialog, no file.
  TMDIChild* wide = Window(30001, 1, kLayerKind1);
  const std::string tooWide = docs_.Path() + "wide.psd";
  answer(false, -1);
  EXPECT_FALSE(wide->Save(tooWide, true));
  // Runs the waiting answer while no dialog is open, so it cannot reach a later one and shown
  // stays false.
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown.shown);
  EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(PsdTooLargeMessage())});
  EXPECT_FALSE(std::filesystem::exists(tooWide));
}

// A file the user made read-only is never replaced: the save fails with
// message 12, the file keeps its bytes and bits, and the document stays as
// it was. The bits decide, so the test holds for root as well.
TEST_F(SaveDocumentTest, TheProgramRefusesAFileMadeReadOnlyWithMessage12) {
  form_->Writers() = ProgramWriters();
  for (const std::string name : {"ro.vkp", "ro.png", "ro.vkl", "blocks.vkl"}) {
    SCOPED_TRACE(name);
    TMDIChild* child = Window(16, 8, kLayerKind32);
    // An opaque layer makes the PNG save ask nothing, so the first box that can appear is the
    // failure itself.
    ASSERT_TRUE(child->Engine->GetCurrentLayer()->pixels32.FillAll(0xFF336699));
    Edit(*child);
    const std::string path = docs_.Path() + name;
    // For "blocks.vkl" only the block file beside the description is read-only.
    const std::string locked = name == "blocks.vkl" ? docs_.Path() + "blocks.vklbin" : path;
    WriteBytes(path, "the user's own file");
    if (locked != path) WriteBytes(locked, "the user's own blocks");
    const std::string before = ReadBytes(locked);
    // 0444 takes the write permission away from everybody, the owner included.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const std::string oldName = child->Engine->GetName();
    EXPECT_FALSE(child->Save(path, true));
    EXPECT_EQ(Messages(), std::vector<std::string>{ToUtf8(GetUiMessage(12))});
    // The locked file is compared first, then the path itself: in the blocks.vkl row these are two
    // files, and the writable description has to stay as it was when its block file cannot be
    // replaced.
    EXPECT_EQ(ReadBytes(locked), before);
    EXPECT_EQ(ReadBytes(path), "the user's own file");
    struct stat st {};
    ASSERT_EQ(stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(child->Engine->GetName(), oldName);
    EXPECT_TRUE(child->Engine->modified) << "the document counts as saved";
  }
  // The five are ro.vkp, ro.png, ro.vkl, blocks.vkl and blocks.vklbin.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs_.Path()), std::filesystem::directory_iterator()), 5)
      << "a temporary or side file was left";
}

// A description with its block file: both replaced whole on a save, and
// File > Open reads the pair back.
TEST_F(SaveDocumentTest, ADescriptionAndItsBlockFileSaveWholeAndOpenBack) {
  form_->Writers() = ProgramWriters();
  form_->Readers() = ProgramReaders();
  TMDIChild* child = Window(21, 10, kLayerKind8);
  child->Engine->GetCurrentLayer()->pixels8.SetPixel(3, 4, 200);
  const std::string path = docs_.Path() + "pair.vkl";
  // Both files exist beforehand with text that is in no valid format, so the checks after the save
  // prove that both were replaced.
  WriteBytes(path, "an older description");
  WriteBytes(docs_.Path() + "pair.vklbin", "older blocks");
  Edit(*child);
  ASSERT_TRUE(child->Save(path, true));
  EXPECT_FALSE(child->Engine->modified);
  EXPECT_EQ(child->Engine->GetName(), path);
  EXPECT_NE(ReadBytes(path).find("<Vorkel"), std::string::npos);
  EXPECT_EQ(ReadBytes(docs_.Path() + "pair.vklbin").substr(0, 4), "PAC ");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(docs_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pair.vkl", "pair.vklbin"})) << "no temporary is left";

  // A copy of the pair, since the document is open under its own name.
  std::filesystem::copy_file(path, docs_.Path() + "copy.vkl");
  // The block file is found by the description's name, so the copy of the pair has to be renamed
  // together.
  std::filesystem::copy_file(docs_.Path() + "pair.vklbin", docs_.Path() + "copy.vklbin");
  ui_.QueueFiles({{docs_.Path() + "copy.vkl"}, 1});
  ASSERT_TRUE(form_->ShowOpenDialog(docs_.Path()));
  EXPECT_TRUE(Messages().empty());
  TMDIChild* opened = form_->ActiveChild();
  ASSERT_NE(opened, child);
  EXPECT_EQ(opened->Engine->GetName(), docs_.Path() + "copy.vkl");
  EXPECT_EQ(opened->Engine->GetWidth(), 21);
  ASSERT_EQ(opened->Engine->GetLayerCount(), 1);
  EXPECT_EQ(opened->Engine->GetCurrentLayer()->kind, kLayerKind8);
  EXPECT_EQ(opened->Engine->GetCurrentLayer()->pixels8.GetPixel(3, 4), 200);
}

}  // namespace
}  // namespace tesk::savetest
