// New objects' geometry through the vector objects' makers.
#include "commands/VectorShape.h"

#include "vector/CMangaVector.h"

namespace tesk {

// Turns a shape record into geometry by calling the one CMangaVector maker that matches its kind,
// passing only the members that maker takes. The caller holds the base type, so the object is cast
// first; a failed cast or an unknown kind ends the call without any report.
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
    // No round or roundRate is passed, so these settings have no effect on a polygonal frame.
    case kVectorKindPolygonFrame: object->MakeFrame(shape.points, shape.lineWidth); break;
    case kVectorKindLine: object->MakeLine(shape.points, shape.round, shape.roundRate, shape.lineWidth); break;
    case kVectorKindBrushStroke:
      object->MakeBrushStroke(shape.strokePoints, shape.lineWidth, shape.minR, shape.pressWidth);
      break;
    default: break;
  }
}

}  // namespace tesk
