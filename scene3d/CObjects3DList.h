// CObjects3DList: the objects of one 3D scene in drawing order (up to 1024),
// a selection flag per object, the current object, and the counters that
// number the names of new objects. Every 3D vector object holds one, and the
// 3D window works on another; they copy between them with Assign.
// Window-message thread only.
#pragma once

#include "image/class_array2.h"
#include "scene3d/CObject3D.h"
#include "vector/Scene3DSeam.h"

#include <array>
#include <cstdint>

namespace tesk {

inline constexpr int kMaxObjects3D = 1024;

// Indices of CObjects3DList::counters; 5 and 6 are reserved, copied only.
inline constexpr int kCounterCamera = 0;
inline constexpr int kCounterBox = 1;
inline constexpr int kCounterPlane = 2;
inline constexpr int kCounterRoof = 3;
inline constexpr int kCounterStairway = 4;
inline constexpr int kCounterWords = 7;

class CObjects3DList : public CObjects3DListBase, public class_array2<CObject3D, kMaxObjects3D> {
public:
  CObjects3DList() = default;

  int GetCount() const { return objects.GetCount(); }
  CObject3D* GetAt(int i) { return objects.GetAt(i); }
  const CObject3D* GetAt(int i) const { return objects.GetAt(i); }
  // -1 while the list is empty.
  int GetCurrentIndex() const override { return objects.GetCurrentIndex(); }
  void Select(int i) override { class_array2::Select(i); }
  CObject3D* GetCurrent() { return objects.GetCurrent(); }
  const CObject3D* GetCurrent() const { return objects.GetCurrent(); }
  bool IsSelected(int i) const;

  // Appends a default object with its flag; it becomes current and the only
  // one selected. Null, index untouched, when 1024 objects exist.
  CObject3D* Add(int& index);
  // The object part of Add, without the flags.
  CObject3D* AddObject(int& index);
  // A copy of the current object right behind it, current and the only one
  // selected; index is set to its place when there was an object to copy.
  CObject3D* Duplicate(int& index);
  // The object at from goes to to, those between shift by one; to becomes
  // current. The flags stay where they are.
  bool MoveObject(int to, int from);
  // The object alone; the flags stay.
  bool RemoveAt(int i);
  // The current object and its flag; when it was the default camera, the
  // first camera left becomes the default.
  void DeleteCurrent();
  // Every object and flag, and the counters.
  void Clear();
  int CountKind(std::uint8_t kind) const;
  // The camera at i becomes the only default camera (none for another i).
  void SetActiveCamera(int i);
  // The first default camera, or -1.
  int ActiveCameraIndex() const;
  // The first stage plane, or -1.
  int FindStage() const;
  // A camera as the current object gives way to object 0, selected alone:
  // a stored list never has a camera current.
  void LeaveCamera();
  // The same, run when a list has been read.
  void SelectAfterLoad() { LeaveCamera(); }

  // Every object and counter of src, with src's current object current and
  // selected alone. False when src is not a CObjects3DList or memory is short.
  bool Assign(const CObjects3DListBase& src) override;

  // camera, box, plane, roof, stairway created so far; two reserved words.
  std::array<std::int32_t, kCounterWords> counters{};
};

}  // namespace tesk
