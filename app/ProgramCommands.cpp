// The press seams and the commands' services filled with the real work.
#include "app/ProgramCommands.h"

#include "app/CMangaSystem.h"
#include "commands/CommandServices.h"
#include "commands/EditCommandSteps.h"
#include "commands/ShapeFill.h"
#include "commands/StraightLine.h"
#include "engine/CMangaEngine.h"
#include "fill/TextureFill.h"
#include "input/PressSeams.h"
#include "vector/CMangaVector.h"

#include <vector>

namespace tesk {
namespace {

// The geometry of a new object through the vector objects' makers.
void MakeVectorShape(CMangaVectorBase& base, const TVectorShape& shape) {
  auto* object = dynamic_cast<CMangaVector*>(&base);
  if (object == nullptr) return;
  switch (shape.kind) {
    case kVectorKindRectangle: object->MakeRect(shape.x, shape.y, shape.width, shape.height); break;
    case kVectorKindEllipse: object->MakeEllipse(shape.x, shape.y, shape.width, shape.height); break;
    case kVectorKindRectFrame:
      object->MakeRectFrame(shape.x, shape.y, shape.width, shape.height, shape.lineWidth);
      break;
    case kVectorKindPolygon: object->MakePolygon(shape.points, shape.round, shape.roundRate); break;
    case kVectorKindPolygonFrame: object->MakeFrame(shape.points, shape.lineWidth); break;
    case kVectorKindLine: object->MakeLine(shape.points, shape.round, shape.roundRate, shape.lineWidth); break;
    case kVectorKindBrushStroke: {
      std::vector<CStrokePoint> points;
      points.reserve(shape.strokePoints.size());
      for (const TStrokePoint& p : shape.strokePoints) points.push_back(CStrokePoint{p.x, p.y, p.pressure});
      object->MakeBrushStroke(points, shape.lineWidth, shape.minR, shape.pressWidth);
      break;
    }
    default: break;
  }
}

CDither* ApplicationDither(CMangaEngine& engine) {
  auto* system = dynamic_cast<CMangaSystem*>(engine.GetSystem());
  return system != nullptr ? &system->dither : nullptr;
}

void SetTextureLayerOffset(TTextureFillParam& placement, int x, int y) {
  placement.maskOffsetX = x;
  placement.maskOffsetY = y;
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
    if (!BeginLayerCommand(event, target)) return 0;
    std::vector<CVector2<double>> copy(points);
    fill(event, window, copy, color, opacity);
    return 1;
  };
}

}  // namespace

TCommandServices ProgramCommandServices() {
  TCommandServices services;
  services.makeVectorShape = &MakeVectorShape;
  services.dither = &ApplicationDither;
  services.fillTexture32 = &FillTexture32;
  services.fillTexture8 = &FillTexture8;
  services.fillTexture1 = &FillTexture1;
  services.setTextureLayerOffset = &SetTextureLayerOffset;
  return services;
}

void InstallProgramCommands() {
  TPressCommands press = PressCommands();
  press.drawStraightLine = [](CMangaEvent& event, platform::TWindowHandle window, CVector2<double> from,
                              CVector2<double> to) -> std::uint32_t {
    DrawBrushStraight(event, window, from.x, from.y, to.x, to.y);
    return 0;
  };
  press.fillShapePolygon = ClickShapeFill(&FillShapePolygon);
  press.fillShapeLine = ClickShapeFill(&FillShapeLine);
  press.fillShapeFrame = ClickShapeFill(&FillShapeFrame);
  SetPressCommands(std::move(press));
  SetCommandServices(ProgramCommandServices());
}

}  // namespace tesk
