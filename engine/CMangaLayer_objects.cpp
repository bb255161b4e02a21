// A vector layer's object list as the object tools and commands edit it:
// insertion point, deletion, selection by index, the selection's kind and
// centre, rotation and scaling.
#include "engine/CMangaLayer.h"

namespace tesk {

// Edits and queries a vector layer's objects through two parallel lists, objects.objects and
// objects.flags, where index i means the same object in both. Code here that sets a flag or
// removes an object calls SyncSelection afterwards. Queries and transforms walk the list by index,
// while deletion takes pointers because each removal shifts the indices behind it.
int CMangaLayer::GetInsertIndex() const {
  if (objects.CountSelected() < 2) return objects.objects.GetCurrentIndex() + 1;
  int highest = -1;
  for (int i = 0; i < GetObjectCount(); ++i) {
    // The last match wins: with objects 1 and 4 selected the insertion index is 5.
    if (IsObjectSelected(i)) highest = i;
  }
  return highest + 1;
}

void CMangaLayer::DeleteObjects(std::span<CMangaVectorBase* const> list) {
  for (const CMangaVectorBase* target : list) {
    for (int i = 0; i < GetObjectCount(); ++i) {
      if (GetObjectAt(i) != target) continue;
      // Flag and object must go at the same index, or the later flags would belong to the wrong
      // objects.
      objects.flags.Remove(i);
      objects.objects.Remove(i);
      objects.SyncSelection();
      break;
    }
  }
}

void CMangaLayer::DeleteSelectedObjects() {
  if (kind != kLayerKindVector) return;
  std::vector<CMangaVectorBase*> selected;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (IsObjectSelected(i)) selected.push_back(GetObjectAt(i));
  }
  DeleteObjects(selected);
}

void CMangaLayer::SelectObjectsByIndex(std::span<const int> indices) {
  if (kind != kLayerKindVector) return;
  objects.ClearSelection();
  for (const int index : indices) {
    if (GetObjectAt(index) == nullptr) continue;
    objects.flags.SetAt(index, true);
    objects.SyncSelection();
  }
  objects.SyncSelection();
}

// With nothing selected the result is true and selectedKind keeps the caller's value; on a mix it
// is false and selectedKind holds the first kind found.
bool CMangaLayer::GetSelectedKind(std::int8_t& selectedKind) const {
  if (kind != kLayerKindVector) return false;
  bool first = true;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (!IsObjectSelected(i)) continue;
    const std::int8_t objectKind = GetObjectAt(i)->GetKind();
    if (first) {
      selectedKind = objectKind;
      first = false;
    } else if (objectKind != selectedKind) {
      return false;
    }
  }
  return true;
}

bool CMangaLayer::CanEditPoints() const {
  if (prop.locked || kind != kLayerKindVector) return false;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (IsObjectSelected(i) && GetObjectAt(i)->HasPointList()) return true;
  }
  return false;
}

// Unweighted mean of the object centres: (10, 0) and (30, 40) give (20, 20). Selected objects
// without a point list are neither averaged nor counted; a result of 0 leaves x and y at 0.
int CMangaLayer::GetSelectedCentre(double& x, double& y) const {
  x = 0.0;
  y = 0.0;
  if (kind != kLayerKindVector) return 0;
  int count = 0;
  double sumX = 0.0;
  double sumY = 0.0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const CMangaVectorBase* object = GetObjectAt(i);
    if (!IsObjectSelected(i) || !object->HasPointList()) continue;
    double cx = 0.0;
    double cy = 0.0;
    object->GetCenter(cx, cy);
    sumX += cx;
    sumY += cy;
    ++count;
  }
  if (count > 0) {
    x = sumX / count;
    y = sumY / count;
  }
  return count;
}

std::vector<CMangaVectorBase*> CMangaLayer::RotateSelected(double angle, double cx, double cy) {
  std::vector<CMangaVectorBase*> turned;
  if (kind != kLayerKindVector) return turned;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (!IsObjectSelected(i)) continue;
    CMangaVectorBase* object = GetObjectAt(i);
    object->RotateAbout(angle, cx, cy);
    object->SetAngle(object->GetAngle() + angle);
    turned.push_back(object);
  }
  return turned;
}

// CMangaLayer::Scale passes false for both flags and calls this for raster layers too; kind is not
// tested here.
void CMangaLayer::ScaleObjects(double sx, double sy, bool selectedOnly, bool keepPosition) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (selectedOnly && !IsObjectSelected(i)) continue;
    GetObjectAt(i)->Scale(sx, sy, keepPosition);
  }
}

}  // namespace tesk
