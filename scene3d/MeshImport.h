// The mesh readers of the 3D window's import: the geometry of Wavefront OBJ
// and of MQO text model files, vertex positions and faces of three or four
// corners, appended to a vertex list and a face list as written (no scaling,
// centring or axis swap). Everything else in the files is ignored.
// Window-message thread only.
#pragma once

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tesk {

// A model file larger than this is refused unread; the vertex and face
// counts of a file are held to kMaxMeshVertices and kMaxMeshFaces
// (scene3d/CObject3D.h) the same way.
inline constexpr std::uint64_t kMaxMeshFileBytes = 256ull << 20;

// Both readers take the text up to its first NUL byte as lines (ended by a
// line feed or a carriage return, so files with Windows line ends read as
// others do) of words (parted by spaces or tabs). The faces they append
// index the vertices they append. False, with both lists as they were, when
// the file cannot be read or is too large, a number cannot be read (a word
// that is not wholly one), a face of MQO names a vertex that is not there,
// or the counts run past their caps; true otherwise, also when nothing was
// found.

// OBJ: "v x y z" adds a vertex (a line with fewer numbers is skipped); an
// "f" line of three or four corners adds a face, each corner's index the
// number before its first "/", counted from 1. A face naming a vertex not
// yet read, or a relative (negative) index, is skipped, as are faces of
// other sizes and every other line.
bool ImportObjFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh);
bool ReadObjText(std::string_view text, CVertices3D& vertices, CMesh3D& mesh);

// MQO: inside a "vertex" chunk a line of three numbers adds a vertex; inside
// a "face" chunk a line that starts with the corner count 3 or 4 adds a face
// from the digits of the words after it (so "V(0" reads 0), counted from the
// first vertex of the object's own vertex chunk. A chunk runs to the next
// line that starts with "}". The faces are stored with their winding
// reversed (the first and third corners of a triangle swapped, the second
// and fourth of a quad).
bool ImportMqoFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh);
bool ReadMqoText(std::string_view text, CVertices3D& vertices, CMesh3D& mesh);

// Only the ASCII digits of word, in order.
std::string DigitsOnly(std::string_view word);

}  // namespace tesk
