// The press seams and the command seams filled with the real work.
#include "program/ProgramCommands.h"

#include "app/CMangaSystem.h"
#include "commands/BucketFill.h"
#include "commands/ClipboardCommands.h"
#include "commands/ClipboardImages.h"
#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "commands/Gradation.h"
#include "commands/GridAndNoiseCommands.h"
#include "commands/LayerGeometry.h"
#include "commands/ObjectPick.h"
#include "commands/PanelDivision.h"
#include "commands/SelectionCommands.h"
#include "commands/SelectionFills.h"
#include "commands/ShapeFill.h"
#include "commands/ShapeSelection.h"
#include "commands/StraightLine.h"
#include "engine/CMangaEngine.h"
#include "fill/FloodFill.h"
#include "fill/TextureFill.h"
#include "image/GaussianBlur.h"
#include "image/OctaveNoise.h"
#include "input/PressSeams.h"
#include "vector/CMangaVector.h"

#include <functional>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// The shape snap of the document's snap state and the application's grid.
void SnapVectorPosition(CMangaVectorBase& base, CMangaEngine& engine) {
  // Objects that are not a CMangaVector stay where they are.
  auto* object = dynamic_cast<CMangaVector*>(&base);
  if (object == nullptr) return;
  // An engine without a system still snaps, on the default grid; the snap state and the resolution
  // come from the document in either case.
  const CMangaSystemBase* system = engine.GetSystem();
  object->SnapToGrid(engine.GetSnap(), system != nullptr ? &system->GetGridSetting() : &DefaultGridSetting(),
                     engine.GetDpi());
}

// Null when the engine has no system or its system is not a CMangaSystem, so the result has to be
// tested before use. The pointer refers to a member of that system and is valid no longer than the
// system is.
CDither* ApplicationDither(CMangaEngine& engine) {
  auto* system = dynamic_cast<CMangaSystem*>(engine.GetSystem());
  return system != nullptr ? &system->dither : nullptr;
}

// The copy record lives in the application's settings object.
void RecordCopy(const CMangaEngine& source, int x, int y, bool withDpi) {
  // Although the source document is const, the system it returns can be written: a copy changes
  // the application's record, not the document.
  auto* system = dynamic_cast<CMangaSystem*>(source.GetSystem());
  if (system == nullptr) return;
  system->copyOriginX = x;
  system->copyOriginY = y;
  // A copy made without withDpi leaves the recorded resolution as it was, so the value of an
  // earlier copy can still be there.
  if (withDpi) system->SetCopyDpi(source.GetDpi());
  // The source is remembered by its serial, not by a pointer, so closing the document leaves
  // nothing dangling in the record.
  system->copySource = source.GetSerial();
}

// Both outputs are zeroed before the system is asked, so a target without a CMangaSystem pastes at
// 0, 0 and the caller never reads unset values. The target is passed along so that the system can
// weigh it against the copy record.
void PasteOrigin(const CMangaEngine& target, int& x, int& y) {
  const auto* system = dynamic_cast<const CMangaSystem*>(target.GetSystem());
  x = 0;
  y = 0;
  if (system != nullptr) system->GetPasteOrigin(x, y, &target);
}

// A click-by-click shape through its command, on a copy of the clicked
// points: 0 (refused, the controller keeps its points until Escape) when the
// command would leave the layer as it is, else the command runs and consumes
// the copy.
using TPointListFill = void (*)(CMangaEvent&, platform::TWindowHandle, std::vector<CVector2<double>>&,
                                std::uint32_t, std::uint8_t);
TPressCommands::TShapeFill ClickShapeFill(TPointListFill fill) {
  return [fill](CMangaEvent& event, platform::TWindowHandle window, const std::vector<CVector2<double>>& points,
                std::uint32_t color, std::uint8_t opacity) -> std::uint32_t {
    TEditTarget target;
    // The fill commands return void, so this check supplies the answer for the controller. The
    // target it fills in is not used further; the command receives the event itself.
    if (!BeginLayerCommand(event, target)) return 0;
    std::vector<CVector2<double>> copy(points);
    fill(event, window, copy, color, opacity);
    return 1;
  };
}

void InstallRegionFills(TCommandSeams& seams) {
  seams.floodFillComposite = [](CMangaEngine& engine, CImageTile8& mask, int x, int y, std::uint8_t value,
                                   int tolerance, bool withSelection, ProgressCallback progress) {
    return FloodFillComposite(engine, mask, x, y, value, tolerance, withSelection, nullptr, progress);
  };
  // False when the copy into target or the blur fails. If source and target are the same image the
  // copy is skipped and that image itself is blurred.
  seams.gaussianBlur8 = [](const CImageTile8& source, CImageTile8& target, double radius,
                              ProgressCallback progress) {
    // Blurred in place on a copy, so the source stays untouched.
    if (&target != &source && !target.Assign(source)) return false;
    // The area is measured after Assign, when target has taken over the source's content; built
    // earlier, it could carry the old size of target. It starts at 0, 0 and spans the full width
    // and height.
    TFilterArea area;
    area.progress = progress;
    area.area = NRECT(0, 0, target.GetWidth(), target.GetHeight());
    return GaussianBlur8(&area, &target, &target, radius);
  };
  // Cloud: octaves of halving amplitude; sand: all octaves alike.
  const auto amplitudes = [](int kind) {
    // Any kind other than kNoiseSand gets the halving amplitudes, so a new kind would be drawn as
    // cloud until it is given a case here.
    return kind == kNoiseSand ? TOctaveAmplitudes::Flat : TOctaveAmplitudes::Halving;
  };
  // The seam passes the image before the area, the noise function the area before the image; the
  // lambda swaps them and turns kind into an amplitude rule. The 8-bit seam below does the same
  // with byte values in place of colours.
  seams.drawNoise32 = [amplitudes](CImageTile32& image, const TFilterArea& area, std::uint32_t fore,
                                   std::uint32_t back, int kind, std::uint32_t seed) {
    return OctaveNoise32(area, image, fore, back, amplitudes(kind), seed);
  };
  seams.drawNoise8 = [amplitudes](CImageTile8& image, const TFilterArea& area, std::uint8_t fore, std::uint8_t back,
                                  int kind, std::uint32_t seed) {
    return OctaveNoise8(area, image, fore, back, amplitudes(kind), seed);
  };
}

// The dragged shapes through their commands, which report nothing; the
// release adds the refresh flags of a fill itself.
using TRectFill = void (*)(CMangaEvent&, platform::TWindowHandle, double, double, double, double, double, double,
                           std::uint32_t, std::uint8_t);
// Wraps a rectangle command as a drag seam by spreading the drag record over its six coordinates,
// in the order position, size, view size. All six are doubles, so the compiler would not notice
// two of them swapped. The command pointer is captured by value and outlives this call.
TPressCommands::TDragFill DragFill(TRectFill fill) {
  return [fill](CMangaEvent& event, platform::TWindowHandle window, const TShapeDrag& drag, std::uint32_t color,
                std::uint8_t opacity) -> std::uint32_t {
    fill(event, window, drag.x, drag.y, drag.width, drag.height, drag.viewWidth, drag.viewHeight, color, opacity);
    return 0;
  };
}

using TRectSelect = void (*)(CMangaEvent&, platform::TWindowHandle, const TDragRect&, int);
// The selection counterpart of DragFill: the command takes a TDragRect, so the fields are copied
// across by name, with the view size going to sw and sh. The mode passes through unchanged.
TPressCommands::TDragSelect DragSelect(TRectSelect select) {
  return [select](CMangaEvent& event, platform::TWindowHandle window, const TShapeDrag& drag,
                  int mode) -> std::uint32_t {
    TDragRect rect;
    rect.x = drag.x;
    rect.y = drag.y;
    rect.w = drag.width;
    rect.h = drag.height;
    rect.sw = drag.viewWidth;
    rect.sh = drag.viewHeight;
    select(event, window, rect, mode);
    return 0;
  };
}

// Fills only the table it is given; nothing takes effect until InstallProgramCommands hands that
// table to SetPressCommands. Most entries wrap a command and report 0, while the three commit
// entries at the end pass on the result of their command.
void InstallReleaseCommands(TPressCommands& press) {
  press.fillShapeRect = DragFill(&FillShapeRect);
  press.fillShapeEllipse = DragFill(&FillShapeEllipse);
  press.fillShapeRectFrame = DragFill(&FillShapeRectFrame);
  press.selectRect = DragSelect(&SelectRect);
  press.selectEllipse = DragSelect(&SelectEllipse);
  press.fillGradation = [](CMangaEvent& event, platform::TWindowHandle window, int x0, int y0, int x1, int y1,
                           ProgressCallback progress) -> std::uint32_t {
    FillGradation(event, window, x0, y0, x1, y1, progress);
    return 0;
  };
  press.selectMove = [](CMangaEvent& event, platform::TWindowHandle window, int dx, int dy) -> std::uint32_t {
    SelectMove(event, window, dx, dy);
    return 0;
  };
  press.selectObjectsInRect = [](CMangaEvent& event, platform::TWindowHandle window, int x, int y, int width,
                                 int height, int mode) -> std::uint32_t {
    SelectObjectsInRect(event, window, x, y, width, height, mode);
    return 0;
  };
  press.divideFramesByLine = [](CMangaEvent& event, platform::TWindowHandle window, int x0, int y0, int x1, int y1,
                                bool withCtrl) -> std::uint32_t {
    DivideFramesByLine(event, window, x0, y0, x1, y1, withCtrl);
    return 0;
  };
  // The release moves objects onto the shape snap (kind 1); the Move dialog does not.
  press.commitMove = [](CMangaEvent& event, platform::TWindowHandle window, int kind) {
    // Any nonzero kind snaps, not just 1.
    return CommitMove(event, window, kind != 0);
  };
  press.commitSelectionMove = &CommitSelectionMove;
  press.commitVectorRotate = &CommitVectorRotate;
}

}  // namespace

// Builds a new table on each call and installs nothing itself. A seam set neither here nor in
// InstallRegionFills keeps the default that TCommandSeams gives it.
TCommandSeams ProgramCommandSeams() {
  TCommandSeams seams;
  seams.snapVectorPosition = &SnapVectorPosition;
  seams.dither = &ApplicationDither;
  seams.fillTexture32 = &FillTexture32;
  seams.fillTexture8 = &FillTexture8;
  seams.recordCopy = &RecordCopy;
  seams.pasteOrigin = &PasteOrigin;
  InstallRegionFills(seams);
  return seams;
}

// Starts from the table PressCommands returns, so press seams that are not replaced here keep
// their entries. The shortcut query is replaced in every case: a call without an argument stores
// an empty function over an earlier one.
void InstallProgramCommands(std::function<bool(int action)> isShortcutDown) {
  TPressCommands press = PressCommands();
  press.isShortcutDown = std::move(isShortcutDown);
  press.drawStraightLine = [](CMangaEvent& event, platform::TWindowHandle window, CVector2<double> from,
                              CVector2<double> to) -> std::uint32_t {
    DrawBrushStraight(event, window, from.x, from.y, to.x, to.y);
    return 0;
  };
  // The window and the unnamed byte are accepted to match the seam's signature but do not reach
  // BucketFill.
  press.bucketFill = [](CMangaEvent& event, platform::TWindowHandle, int x, int y, std::uint32_t color,
                       std::uint8_t, int extend, ProgressCallback progress) -> std::uint32_t {
    BucketFill(event, x, y, color, extend, progress);
    return 0;
  };
  // Unlike the entries that report 0 whatever happens, these three return 1 once the command has
  // run, and 0 only for a refusal.
  press.fillShapePolygon = ClickShapeFill(&FillShapePolygon);
  press.fillShapeLine = ClickShapeFill(&FillShapeLine);
  press.fillShapeFrame = ClickShapeFill(&FillShapeFrame);
  // SelectPolygon takes a shape, so the clicked points are copied into a local one and the
  // controller's list stays intact. The 0 returned here says nothing about refusal, unlike the 0
  // of the polygon fill.
  press.selectPolygon = [](CMangaEvent& event, platform::TWindowHandle window,
                           const std::vector<CVector2<double>>& points, int mode) -> std::uint32_t {
    CShape outline;
    outline.points = points;
    SelectPolygon(event, window, outline, mode);
    return 0;
  };
  press.selectClear = [](CMangaEvent& event, platform::TWindowHandle window) -> std::uint32_t {
    SelectClear(event, window);
    return 0;
  };
  press.selectAuto = [](CMangaEvent& event, platform::TWindowHandle window, int x, int y, int mode, int extend,
                        ProgressCallback progress) -> std::uint32_t {
    SelectAuto(event, window, x, y, mode, extend, progress);
    return 0;
  };
  press.buildColorRangeMask = [](CMangaEvent& event, platform::TWindowHandle window, int x, int y,
                                 ProgressCallback progress) { BuildColorRangeMask(event, window, x, y, progress); };
  // Must run before the next line, which moves press away; entries added after that would never
  // reach the installed table.
  InstallReleaseCommands(press);
  SetPressCommands(std::move(press));
  SetCommandSeams(ProgramCommandSeams());
}

}  // namespace tesk

namespace tesk {

void InstallClipboardCommands(TMainWindowSeams& seams) {
  seams.copyLayer = [](CMangaEvent& event, platform::TWindowHandle owner) -> std::uint32_t {
    CopyLayerToClipboard(event, owner);
    return 0;
  };
  seams.copyCombined = [](CMangaEvent& event, platform::TWindowHandle owner) -> std::uint32_t {
    CopyCombinedToClipboard(event, owner);
    return 0;
  };
  // Assigned without a wrapper, so the command's own result reaches the main window, as it does
  // for pasteClipboardAsNew below.
  seams.cutLayer = &CutLayerToClipboard;
  // The document, navigator, object and layer windows follow the new layer or object.
  seams.pasteClipboard = [](CMangaEvent& event, platform::TWindowHandle owner) -> std::uint32_t {
    // The two bits are added to whatever the paste reports: 0 becomes 0x220 and 1 becomes 0x221. A
    // paste that reports 0 therefore still triggers the refresh.
    return PasteFromClipboard(event, owner) | 0x220;
  };
  seams.pasteClipboardAsNew = &PasteClipboardAsNew;
}

}  // namespace tesk
