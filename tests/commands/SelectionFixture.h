// A document for the selection commands: an input controller attached to a
// real document, view, undo history and drawing state, the program's real
// region-fill services, recording UI services for the live keys and the
// progress window, and helpers that read a selection back as bytes.
#pragma once

#include "app/CMangaSystem.h"
#include "program/ProgramCommands.h"
#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "commands/ShapeSelection.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TMangaToolState.h"
#include "engine/UndoExecute.h"
#include "input/CMangaEvent.h"
#include "input/PressSeams.h"
#include "platform/testing/CRecordingUiServices.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tesk::testing_commands {

// A drag whose window extent is its own size (an unturned view at zoom 1).
inline TDragRect Drag(double x, double y, double w, double h) {
  return TDragRect{x, y, w, h, std::fabs(w), std::fabs(h)};
}

// The selection as the undo must give it back: every canvas byte and the kind.
struct TSelectionState {
  std::vector<std::uint8_t> bytes;
  std::uint8_t kind = 0;
  bool operator==(const TSelectionState&) const = default;
};

struct TSelectDoc {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  platform::testing::CRecordingUiServices ui;
  CMangaSystem system;
  CMangaAlign snap;
  CMangaEngine engine{&snap, &system};
  CMangaView view;
  TMangaToolState tool;
  CMangaControl control;
  CMangaUndo undo;
  CMangaEvent event;
  TCommandSeams servicesBefore = CommandSeams();
  TPressCommands pressBefore = PressCommands();

  explicit TSelectDoc(std::int8_t kind = kLayerKind32, int width = kWidth, int height = kHeight) {
    EXPECT_TRUE(engine.Create(width, height, kind));
    view.AttachEngine(&engine);
    view.SetClientSize(400, 300);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    InstallProgramCommands();
  }
  ~TSelectDoc() {
    SetCommandSeams(servicesBefore);
    SetPressCommands(pressBefore);
  }

  CMangaSelect& Sel() { return *engine.GetSelection(); }
  CImageTile8& Mask() { return Sel().mask; }
  CMangaLayer& Layer() { return *engine.GetCurrentLayer(); }
  platform::TWindowHandle Window() const { return nullptr; }

  // Canvas pixels x .. x + w - 1, y .. y + h - 1 set to value in the mask.
  void MaskBox(int x, int y, int w, int h, std::uint8_t value = 255) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Mask().SetPixel(i, j, value);
    }
  }
  TSelectionState State() {
    TSelectionState s;
    s.kind = Sel().shapeState;
    for (int y = 0; y < engine.GetHeight(); ++y) {
      for (int x = 0; x < engine.GetWidth(); ++x) s.bytes.push_back(Mask().GetPixel(x, y));
    }
    return s;
  }
  int CountSelected() {
    int n = 0;
    for (int y = 0; y < engine.GetHeight(); ++y) {
      for (int x = 0; x < engine.GetWidth(); ++x) n += Mask().GetPixel(x, y) != 0 ? 1 : 0;
    }
    return n;
  }
  std::string LastLabel() const { return undo.CanUndo() ? undo.PeekUndo()->label : std::string(); }
  void Undo() { ExecuteUndoRedo(kUndoMode, Window(), engine, view, undo); }
  void Redo() { ExecuteUndoRedo(kRedoMode, Window(), engine, view, undo); }
};

}  // namespace tesk::testing_commands
