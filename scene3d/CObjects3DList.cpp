// The object list of a 3D scene.
#include "scene3d/CObjects3DList.h"

#include <new>

namespace tesk {

// Keeps the objects of a scene and one selection flag per object in two parallel arrays, where
// index i means the same object in both. Adding, duplicating and deleting therefore change both
// arrays and call SyncSelection, while AddObject, MoveObject and RemoveAt touch the objects alone
// and leave the flags to their caller. Assign empties the list and rebuilds it through Add,
// filling each new object from the source.
bool CObjects3DList::IsSelected(int i) const {
  const bool* flag = flags.GetAt(i);
  return flag != nullptr && *flag;
}

CObject3D* CObjects3DList::Add(int& index) {
  int flag = -1;
  // A flag of -1 means no flag was added, because the array was full or memory ran out, so the
  // rollback below has nothing to take away.
  if (flags.GetCount() < kMaxObjects3D && flags.Add(flag) == nullptr) flag = -1;
  CObject3D* added = AddObject(index);
  if (added == nullptr && flag >= 0) flags.Remove(flag);  // memory was short: the flags stay in step
  ClearSelection();
  SyncSelection();
  return added;
}

CObject3D* CObjects3DList::AddObject(int& index) { return objects.Add(index); }

CObject3D* CObjects3DList::Duplicate(int& index) {
  const CObject3D* source = objects.GetCurrent();
  // Read before AddObject makes the new object current. With five objects and index 2 current, at
  // is 3: the copy is appended at 5 and moved to 3, and the old 3 and 4 become 4 and 5.
  const int at = source != nullptr ? objects.GetCurrentIndex() + 1 : 0;
  if (flags.GetCount() < kMaxObjects3D) {
    int flag = 0;
    if (flags.Add(flag) != nullptr) flags.Move(at, flag);
  }
  int added = 0;
  CObject3D* copy = AddObject(added);
  if (copy != nullptr) MoveObject(at, added);
  ClearSelection();
  SyncSelection();
  if (copy != nullptr && source != nullptr) {
    copy->Assign(source);
    index = at;
  }
  return copy;
}

bool CObjects3DList::MoveObject(int to, int from) { return objects.Move(to, from); }

bool CObjects3DList::RemoveAt(int i) { return objects.Remove(i); }

void CObjects3DList::DeleteCurrent() {
  // Both indices are taken before anything is removed, as removal shifts the later ones; equal
  // values mean the default camera itself goes.
  const int was = objects.GetCurrentIndex();
  const int wasDefault = ActiveCameraIndex();
  flags.Remove(was);
  RemoveAt(was);
  SyncSelection();
  if (was != wasDefault) return;
  for (int i = 0; i < objects.GetCount(); ++i) {
    if (objects.GetAt(i)->kind == kObject3DCamera) {
      SetActiveCamera(i);
      return;
    }
  }
}

void CObjects3DList::Clear() {
  objects.Clear();
  flags.Clear();
  counters.fill(0);
}

int CObjects3DList::CountKind(std::uint8_t kind) const {
  int n = 0;
  for (int i = 0; i < objects.GetCount(); ++i) n += objects.GetAt(i)->kind == kind ? 1 : 0;
  return n;
}

void CObjects3DList::SetActiveCamera(int i) {
  for (int k = 0; k < objects.GetCount(); ++k) {
    CObject3D* o = objects.GetAt(k);
    if (o->kind == kObject3DCamera) o->cameraBlock.defaultCamera = k == i;
  }
}

int CObjects3DList::ActiveCameraIndex() const {
  for (int i = 0; i < objects.GetCount(); ++i) {
    const CObject3D* o = objects.GetAt(i);
    if (o->kind == kObject3DCamera && o->cameraBlock.defaultCamera) return i;
  }
  return -1;
}

int CObjects3DList::FindStage() const {
  for (int i = 0; i < objects.GetCount(); ++i)
    if (objects.GetAt(i)->IsStage()) return i;
  return -1;
}

void CObjects3DList::LeaveCamera() {
  const CObject3D* current = objects.GetCurrent();
  if (current != nullptr && current->kind == kObject3DCamera) Select(0);
}

bool CObjects3DList::Assign(const CObjects3DListBase& src) {
  const auto* from = dynamic_cast<const CObjects3DList*>(&src);
  if (from == nullptr) return false;
  // Copying a list onto itself must stop here, since Clear would empty the source.
  if (from == this) return true;
  try {
    Clear();
    counters = from->counters;
    for (int i = 0; i < from->GetCount(); ++i) {
      int index = 0;
      CObject3D* copy = Add(index);
      if (copy == nullptr) return false;
      copy->Assign(from->GetAt(i));
    }
    if (from->GetCount() > 0) Select(from->GetCurrentIndex());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace tesk
