// What the 3D window's property pages do to the current object without a
// widget: the typed sizes, divisions and steps read as a whole before any
// is applied, the division arrows, the plane templates, the one-edge rule
// of cubes and square planes, and mesh sizes that keep the model's
// proportions; the position typed into the object property dialog.
#pragma once

#include "scene3d/CObject3D.h"

#include <array>
#include <string>

namespace tesk {

// The texts of a size page: X, Y, Z (the plane's Y unused), the two
// divisions and the stairway's steps (unused elsewhere).
struct TSizePageTexts {
  std::array<std::string, 3> size;
  std::string divLong;
  std::string divShort;
  std::string steps;
};

// The page of the object's kind (box, plane, roof, stairway) into the
// object, rebuilt; divisions and steps held to 1 .. 1024, so that a typed
// count cannot make a grid or a stair too large to draw. Every text is read
// first: one that is no finite number leaves the object as it was and is
// given in badText. Objects of other kinds are left alone (true).
bool ApplySizePage3D(CObject3D& object, const TSizePageTexts& texts, std::string& badText);

// A division arrow's step: value + delta held to 1 .. 1024.
int StepDivision3D(int value, int delta);

// The plane templates of the page's list, by index; false (the plane
// untouched) for an index outside it.
inline constexpr int kPlaneTemplateCount = 5;
bool ApplyPlaneTemplate3D(CObject3D& plane, int index);

// A box, roof or stairway with three equal sizes, or a square plane, has one
// kind of edge: its long division becomes 1. True when the rule holds.
bool ApplyOneEdgeRule3D(CObject3D& object);

// The mesh size with size[axis] given and the two others in the proportions
// of the model's extents.
void MeshSizeKeepingProportions3D(const CObject3D& mesh, int axis, double value, CVector3<double>& size);

// A position coordinate as the object property dialog shows it: at most one
// decimal.
std::string PositionText3D(double coordinate);
// The position the dialog's X, Y, Z texts give for the object. A text still
// as PositionText3D showed it keeps the object's exact coordinate, so that
// closing the dialog on a rename does not move the object by the rounding.
// Every text is read first: false, with the first one that is no finite
// number in badText, and position untouched.
bool ReadPosition3D(const CObject3D& object, const std::array<std::string, 3>& texts, CVector3<double>& position,
                    std::string& badText);

}  // namespace tesk
