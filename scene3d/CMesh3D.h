// CFace3D and CMesh3D: the faces of one scene object over its vertex list,
// and the face builders of the primitive kinds. Window-message thread only.
#pragma once

#include "scene3d/CVector3.h"

#include <cstdint>
#include <vector>

namespace tesk {

class CVertices3D;

struct CFace3D {
  std::int32_t num = 0;  // 3 or 4 corners
  std::int32_t idx0 = 0;
  std::int32_t idx1 = 0;
  std::int32_t idx2 = 0;
  std::int32_t idx3 = 0;  // meaningless for a triangle
  CVector3<double> normal;

  // The corner k (0 .. 3) of the face.
  std::int32_t Index(int k) const;
  // 3 or 4 corners, each naming one of vertexCount vertices.
  bool IsValid(int vertexCount) const;
  bool operator==(const CFace3D&) const = default;
};

class CMesh3D {
public:
  int GetCount() const { return static_cast<int>(faces_.size()); }
  // Null outside 0 .. count - 1. Valid until the next addition or clearing.
  CFace3D* GetFace(int i);
  const CFace3D* GetFace(int i) const;

  CFace3D* AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c);
  CFace3D* AddQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  CFace3D* Add(const CFace3D& face);
  void Clear() { faces_.clear(); }
  void Assign(const CMesh3D& other);
  void Reserve(int count) { faces_.reserve(static_cast<std::size_t>(count)); }
  // Keeps the first count faces (all of them when there are fewer).
  void Truncate(int count) {
    if (count >= 0 && count < GetCount()) faces_.resize(static_cast<std::size_t>(count));
  }

  // Unit normals from the first three corners of each face; a degenerate
  // face, or one naming a vertex that is not there, gets a zero normal.
  void CalcNormals(const CVertices3D& vertices);
  void ReverseWinding();

  // The face builders over the vertices of the matching CVertices3D builder.
  void MakeBox();
  void MakePlane(int nx, int nz);
  void MakeRoof();
  void MakeStairway(int n);

private:
  std::vector<CFace3D> faces_;
};

}  // namespace tesk
