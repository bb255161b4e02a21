// Installing brush scripts and tips: the test run, the imports with their
// questions and refusals, and the copy that waits for the designer's OK.
#include "library/BrushInstall.h"

#include "brush/CBrushTip.h"
#include "brush/script/BrushScriptHost.h"
#include "platform/TextConvert.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::NamesIn;
using testing::ReadBytes;
using testing::WriteBytes;

// Messages and names reach the seams in Shift_JIS while the literals here are UTF-8, so expected
// texts are converted first.
std::string Sj(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A settings folder with bs/ and bb/, a folder the user picks from, and a
// brush window that records what it was asked and given.
class BrushInstall : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(settings_ / "bs");
    std::filesystem::create_directories(settings_ / "bb");
    std::filesystem::create_directories(settings_ / "picked");
    // The script reader's folder is a setting outside the fixture and must name the same folder as
    // the seams, or scripts would be installed in one place and looked for in another.
    SetBrushScriptFolder(settings_ / "bs/");
    seams_.scriptFolder = settings_ / "bs/";
    seams_.bitmapFolder = settings_ / "bb/";
    // The functions read answer_ and confirm_ when they are called, so a test may change the
    // user's reply between two imports.
    seams_.ask = [this](const std::string& question) {
      questions_.push_back(question);
      return answer_;
    };
    seams_.warn = [this](const std::string& message) { warnings_.push_back(message); };
    // Stands in for image decoding: a file counts as an image when its bytes begin with IMG.
    seams_.loadTip = [](const std::string& path) { return ReadBytes(path).rfind("IMG", 0) == 0; };
    seams_.tip = &tip_;
    seams_.design = [this](CBrushInfo& brush, TPendingBrushFile& file) {
      // The brush is recorded before designer_ can change it, so designed_ holds what the import
      // proposed and added_ what came out in the end.
      designed_.push_back(brush);
      if (designer_) designer_(brush, file);
      return confirm_;
    };
    seams_.append = [this](const CBrushInfo& brush) { added_.push_back(brush); };
  }
  // The folder setting outlives the test, so it is cleared before the temporary folder goes away.
  void TearDown() override { SetBrushScriptFolder(""); }

  // Writes a file outside the install folders and returns its full path, as a file dialog would.
  // The same name again overwrites the earlier file.
  std::string Picked(const std::string& name, const std::string& bytes) {
    WriteBytes(settings_ / ("picked/" + name), bytes);
    return settings_ / ("picked/" + name);
  }
  std::vector<std::string> Installed(const char* folder) { return NamesIn(settings_ / folder); }

  CTempFolder settings_;
  TBrushImportSeams seams_;
  CBrushTip tip_;
  bool answer_ = true;
  bool confirm_ = true;
  // Empty unless a test sets it, in which case it plays the user's edits. It runs before confirm_
  // answers, so edits happen even when the dialog is then cancelled.
  std::function<void(CBrushInfo&, TPendingBrushFile&)> designer_;
  std::vector<std::string> questions_, warnings_;
  std::vector<CBrushInfo> designed_, added_;
};

TEST_F(BrushInstall, TestRunTable) {
  struct TRow {
    const char* what;
    const char* script;
    bool passes;
  };
  // A script passes when main is a function and both the top level and a call of main end without
  // an error; what main returns does not matter. The endless loops have to be cut off, or the test
  // would not finish. The last row's \27Lua is the opening of a precompiled Lua chunk.
  const TRow rows[] = {
      {"main missing", "x = 1", false},
      {"main not a function", "main = 3", false},
      {"main returns nothing", "function main(x, y, p) end", true},
      {"main returns a text", "function main(x, y, p) return 'a' end", true},
      {"syntax error", "function main( end", false},
      {"error at the top level", "error('no') function main() end", false},
      {"error in main", "function main() error('no') end", false},
      {"endless loop at the top level", "while true do end function main() end", false},
      {"endless loop in main", "function main() while true do end end", false},
      {"no os library", "os.remove('x') function main() end", false},
      {"no io library", "io.open('x') function main() end", false},
      {"no dofile", "dofile('x') function main() end", false},
      {"no precompiled chunks", "assert(loadstring('\\27Lua')) function main() end", false},
  };
  for (const TRow& row : rows) {
    const std::optional<TPendingBrushFile> file = PendingBrushFileOf(Picked("t.bs", row.script), kBrushScript);
    // Picking a file does not judge its script: broken ones give a pending file too, and the test
    // run is what refuses them. Only a missing file or a folder gives none.
    ASSERT_TRUE(file) << row.what;
    EXPECT_EQ(TestRunBrushScript(*file), row.passes) << row.what;
  }
  EXPECT_FALSE(PendingBrushFileOf(settings_ / "picked/none.bs", kBrushScript)) << "missing file";
  EXPECT_FALSE(PendingBrushFileOf(settings_ / "picked", kBrushScript)) << "a folder";
}

// A parameter function returns a name, two limits and a value. The first script names its limits
// as 50 and 10 and they come out in order, 10 to 50. The second gives -5 and 300, which are held
// to 0 and 100.
TEST_F(BrushInstall, ParametersOfAPickedScriptBeforeItIsInstalled) {
  const std::string path = Picked("p.bs",
                                  "function main() end\n"
                                  "function param1() return '\xE5\xA4\xAA\xE3\x81\x95', 50, 10, 30 end\n"
                                  "function param2() return 'b', -5, 300, 7 end\n");
  CBrushInfo brush;
  brush.SetScriptPreset();
  LoadPendingScriptParameters(brush, *PendingBrushFileOf(path, kBrushScript), true);
  // The brush gets the bare file name, although the script was read from the picked path.
  EXPECT_EQ(brush.scriptFile, "p.bs");
  ASSERT_EQ(brush.property.count, 2);
  EXPECT_EQ(brush.property.name[0], Sj("太さ")) << "UTF-8 names come out as Shift_JIS";
  EXPECT_EQ(brush.property.min[0], 10);
  EXPECT_EQ(brush.property.max[0], 50);
  EXPECT_EQ(brush.property.value[0], 30);
  EXPECT_EQ(brush.property.min[1], 0);
  EXPECT_EQ(brush.property.max[1], 100);
  EXPECT_TRUE(Installed("bs").empty()) << "reading copies nothing";
  // The picked file stood in only while it was read.
  EXPECT_FALSE(ReadScriptSource("p.bs"));
}

TEST_F(BrushInstall, ScriptImportCopiesOnlyOnOk) {
  const std::string script = "function main() end function param1() return 'n', 0, 100, 40 end";
  const std::string path = Picked("soft.bs", script);
  confirm_ = false;
  EXPECT_FALSE(ImportBrushScript(seams_, path));
  // The proposal reached the designer, so it was the cancelled dialog that stopped the import and
  // not an earlier refusal.
  ASSERT_EQ(designed_.size(), 1u);
  EXPECT_TRUE(Installed("bs").empty()) << "Cancel copies nothing";
  EXPECT_TRUE(added_.empty());

  confirm_ = true;
  // The same path goes through again without a question, because the cancelled import left nothing
  // in the folder to overwrite.
  EXPECT_TRUE(ImportBrushScript(seams_, path));
  EXPECT_TRUE(questions_.empty()) << "nothing to overwrite";
  EXPECT_EQ(ReadBytes(settings_ / "bs/soft.bs"), script);
  ASSERT_EQ(added_.size(), 1u);
  const CBrushInfo& brush = added_[0];
  EXPECT_EQ(brush.kind, kBrushScript);
  EXPECT_EQ(brush.name, "soft");
  EXPECT_EQ(brush.scriptFile, "soft.bs") << "a bare name, never the picked path";
  // These are the starting values of an imported script brush; the option's value of 40 below
  // comes from the script's param1.
  EXPECT_DOUBLE_EQ(brush.minR, 0.5);
  EXPECT_DOUBLE_EQ(brush.size, 15.0);
  ASSERT_EQ(brush.property.count, 1);
  EXPECT_EQ(brush.property.value[0], 40);
}

// Two decisions stand before a replacement: the question comes first and the designer second.
// Declining the question means the designer does not open, and accepting it alone still leaves the
// old file in place until the designer is confirmed.
TEST_F(BrushInstall, OverwriteQuestion) {
  WriteBytes(settings_ / "bs/pen.bs", "old");
  const std::string path = Picked("pen.bs", "function main() end");
  answer_ = false;
  EXPECT_FALSE(ImportBrushScript(seams_, path));
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], Sj("上書きしますか？\n\npen.bs"));
  EXPECT_TRUE(designed_.empty()) << "declined: the operation ends";
  EXPECT_EQ(ReadBytes(settings_ / "bs/pen.bs"), "old");

  answer_ = true;
  confirm_ = false;
  EXPECT_FALSE(ImportBrushScript(seams_, path));
  EXPECT_EQ(ReadBytes(settings_ / "bs/pen.bs"), "old") << "replaced only when the designer is confirmed";
  confirm_ = true;
  EXPECT_TRUE(ImportBrushScript(seams_, path));
  EXPECT_EQ(ReadBytes(settings_ / "bs/pen.bs"), "function main() end");
}

TEST_F(BrushInstall, BrokenScriptsAndUnusableNamesAreRefused) {
  const std::string broken = Picked("bad.bs", "function main( end");
  EXPECT_FALSE(ImportBrushScript(seams_, broken));
  // The test run comes before the designer, so a script that cannot work is reported by its bare
  // name and no dialog opens.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], Sj("正しく動作しないスクリプトです\n\nbad.bs"));
  EXPECT_TRUE(designed_.empty());

  // A name with no Shift_JIS form cannot be a brush set's file name.
  const std::string emoji = Picked("\xF0\x9F\x98\x80.bs", "function main() end");
  // The script itself is sound here, so the refusal is due to the name alone.
  EXPECT_FALSE(ImportBrushScript(seams_, emoji));
  EXPECT_EQ(warnings_.size(), 2u);
  EXPECT_TRUE(designed_.empty());
  EXPECT_TRUE(Installed("bs").empty());
}

TEST_F(BrushInstall, DroppedFilesByExtension) {
  EXPECT_TRUE(ImportBrushFile(seams_, Picked("BRUSH.BS", "function main() end")));
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0].kind, kBrushScript) << "the extension is compared in lower case";
  // Lower case is used for the comparison only; the brush's name keeps the case of the file.
  EXPECT_EQ(added_[0].name, "BRUSH");

  // A file that is not a script is tried as a tip, and one that loadTip rejects ends without a
  // warning, unlike a broken script.
  EXPECT_FALSE(ImportBrushFile(seams_, Picked("notes.txt", "text")));
  EXPECT_TRUE(warnings_.empty()) << "not an image: silently nothing";
  EXPECT_EQ(added_.size(), 1u);

  const CBrushTip* linked = nullptr;
  // The tip is noted while the designer is open, as that is the moment when the brush must already
  // be linked to it.
  designer_ = [&linked](CBrushInfo& brush, TPendingBrushFile&) { linked = brush.tip; };
  EXPECT_TRUE(ImportBrushFile(seams_, Picked("leaf.png", "IMG leaf")));
  EXPECT_EQ(linked, &tip_) << "the designer shows the window's tip";
  ASSERT_EQ(added_.size(), 2u);
  const CBrushInfo& tip = added_[1];
  EXPECT_EQ(tip.kind, kBrushBitmap);
  EXPECT_EQ(tip.bitmapFile, "leaf.png");
  EXPECT_EQ(tip.name, "leaf");
  // A tip brush starts at size 50, where an imported script starts at 15.
  EXPECT_DOUBLE_EQ(tip.size, 50.0);
  EXPECT_DOUBLE_EQ(tip.minR, 0.5);
  EXPECT_EQ(ReadBytes(settings_ / "bb/leaf.png"), "IMG leaf");
}

TEST_F(BrushInstall, TheDesignerDecidesWhatIsCopied) {
  // Restyled to a pen: the picked script is not needed.
  designer_ = [](CBrushInfo& brush, TPendingBrushFile&) {
    // After this the brush no longer refers to a script, so the import has nothing to copy but
    // still adds the brush.
    brush.SetPenPreset();
    brush.scriptFile.clear();
  };
  EXPECT_TRUE(ImportBrushScript(seams_, Picked("a.bs", "function main() end")));
  EXPECT_TRUE(Installed("bs").empty());
  EXPECT_EQ(added_.size(), 1u);

  // Another script picked in the designer: that one is copied.
  const std::string other = Picked("b.bs", "function main() return 1 end");
  designer_ = [&other](CBrushInfo& brush, TPendingBrushFile& file) {
    // The pending file and the brush's script name are changed together, so that the name in the
    // brush is that of the file that gets installed.
    file = *PendingBrushFileOf(other, kBrushScript);
    brush.scriptFile = file.name;
  };
  EXPECT_TRUE(ImportBrushScript(seams_, Picked("a.bs", "function main() end")));
  // The folder holds b.bs and nothing else, so the script first picked was not copied.
  EXPECT_EQ(Installed("bs"), std::vector<std::string>{"b.bs"});
}

TEST_F(BrushInstall, AFailedCopyAddsNoBrush) {
  const std::string path = Picked("gone.bs", "function main() end");
  // The file disappears while the designer is open.
  designer_ = [&path](CBrushInfo&, TPendingBrushFile&) { std::filesystem::remove(path); };
  // The test run passed while the file was still there, and the copy reads it again after the
  // designer closes. The brush is appended after the copy succeeds, or the list would gain a brush
  // without its script.
  EXPECT_FALSE(ImportBrushScript(seams_, path));
  EXPECT_TRUE(added_.empty());
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(Installed("bs").empty());
}

}  // namespace
}  // namespace tesk
