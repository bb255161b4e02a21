// The OBJ and MQO readers: one pass over the text, a line and its words at a
// time, numbers read in place without copies.
#include "scene3d/MeshImport.h"

#include "core/CFileRead.h"
#include "core/FileUtil.h"
#include "core/XmlAccess.h"
#include "scene3d/CObject3D.h"

#include <array>
#include <cstring>

namespace tesk {
namespace {

// The words of one line: the first few kept, all of them counted.
struct TWords {
  static constexpr int kKept = 6;
  std::array<std::string_view, kKept> word;
  int count = 0;
  std::string_view operator[](int i) const { return word[static_cast<std::size_t>(i)]; }
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Walks the text a line at a time; empty lines and lines of spaces are
// skipped.
class CLineReader {
public:
  explicit CLineReader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  bool Next(TWords& words) {
    for (;;) {
      while (pos_ < text_.size() && IsLineEnd(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) return false;
      words.count = 0;
      while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_]) && !IsLineEnd(text_[pos_])) ++pos_;
        if (pos_ == start) continue;
        if (words.count < TWords::kKept) words.word[static_cast<std::size_t>(words.count)] = text_.substr(start, pos_ - start);
        ++words.count;
      }
      if (words.count > 0) return true;
    }
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// What one reader adds, taken back whole when the file is refused.
class CMeshAppend {
public:
  CMeshAppend(CVertices3D& vertices, CMesh3D& mesh)
      : vertices_(vertices), mesh_(mesh), firstVertex_(vertices.GetCount()), firstFace_(mesh.GetCount()) {}

  // Vertices added so far.
  int Count() const { return vertices_.GetCount() - firstVertex_; }
  bool AddVertex(double x, double y, double z) {
    if (Count() >= kMaxMeshVertices) return false;
    vertices_.AddVertex(x, y, z);
    return true;
  }
  // Corners index the vertices added here.
  bool AddFace(int n, const std::array<std::int64_t, 4>& c) {
    if (mesh_.GetCount() - firstFace_ >= kMaxMeshFaces) return false;
    const auto at = [&](int k) { return static_cast<std::int32_t>(c[static_cast<std::size_t>(k)] + firstVertex_); };
    if (n == 3) mesh_.AddTriangle(at(0), at(1), at(2));
    else mesh_.AddQuad(at(0), at(1), at(2), at(3));
    return true;
  }
  bool Refuse() {
    vertices_.Truncate(firstVertex_);
    mesh_.Truncate(firstFace_);
    return false;
  }

private:
  CVertices3D& vertices_;
  CMesh3D& mesh_;
  int firstVertex_;
  int firstFace_;
};

// The vertex of three number words; false when one is not a number.
bool AddVertex(CMeshAppend& out, std::string_view x, std::string_view y, std::string_view z) {
  double p[3] = {0.0, 0.0, 0.0};
  if (!TryStrToDouble(x, p[0]) || !TryStrToDouble(y, p[1]) || !TryStrToDouble(z, p[2])) return false;
  return out.AddVertex(p[0], p[1], p[2]);
}

using TReader = bool (*)(std::string_view, CVertices3D&, CMesh3D&);

bool ImportFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh, TReader read) {
  if (FileSizeOf(path) > kMaxMeshFileBytes) return false;
  CFileRead file;
  if (!file.Load(path) || file.GetSize() > kMaxMeshFileBytes) return false;
  return read({reinterpret_cast<const char*>(file.GetData()), file.GetSize()}, vertices, mesh);
}

}  // namespace

std::string DigitsOnly(std::string_view word) {
  std::string digits;
  for (const char c : word)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

bool ReadObjText(std::string_view text, CVertices3D& vertices, CMesh3D& mesh) {
  CMeshAppend out(vertices, mesh);
  CLineReader lines(text);
  TWords w;
  while (lines.Next(w)) {
    if (w[0] == "v") {
      if (w.count >= 4 && !AddVertex(out, w[1], w[2], w[3])) return out.Refuse();
    } else if (w[0] == "f" && (w.count == 4 || w.count == 5)) {
      const int n = w.count - 1;
      std::array<std::int64_t, 4> corner{};
      bool inside = true;
      for (int k = 0; k < n; ++k) {
        const std::string_view word = w[k + 1];
        std::int32_t index = 0;
        if (!TryStrToInt(word.substr(0, word.find('/')), index)) return out.Refuse();
        corner[static_cast<std::size_t>(k)] = static_cast<std::int64_t>(index) - 1;
        inside = inside && index >= 1 && index <= out.Count();
      }
      if (inside && !out.AddFace(n, corner)) return out.Refuse();
    }
  }
  return true;
}

bool ReadMqoText(std::string_view text, CVertices3D& vertices, CMesh3D& mesh) {
  CMeshAppend out(vertices, mesh);
  CLineReader lines(text);
  TWords w;
  bool inVertices = false;
  bool inFaces = false;
  // Where the vertices of the object being read begin; faces count from it.
  int offset = 0;
  while (lines.Next(w)) {
    if (inVertices && w.count == 3) {
      if (!AddVertex(out, w[0], w[1], w[2])) return out.Refuse();
    } else if (inFaces && w.count >= 4) {
      std::int32_t n = 0;
      if (!TryStrToInt(w[0], n)) return out.Refuse();
      if ((n == 3 || n == 4) && w.count > n) {
        std::array<std::int64_t, 4> corner{};
        for (int k = 0; k < n; ++k) {
          std::int32_t index = 0;
          if (!TryStrToInt(DigitsOnly(w[k + 1]), index)) return out.Refuse();
          const std::int64_t i = static_cast<std::int64_t>(index) + offset;
          if (i < 0 || i >= out.Count()) return out.Refuse();
          corner[static_cast<std::size_t>(k)] = i;
        }
        // The file winds the other way round from the renderer.
        if (n == 3) std::swap(corner[0], corner[2]);
        else std::swap(corner[1], corner[3]);
        if (!out.AddFace(n, corner)) return out.Refuse();
      }
    }
    if (w[0] == "vertex") {
      inVertices = true;
      // Taken here rather than where a face chunk closes, so that an object
      // without faces does not shift the faces of the objects after it.
      offset = out.Count();
    } else if (w[0] == "face") {
      inFaces = true;
    } else if (w[0] == "}") {
      inVertices = false;
      inFaces = false;
    }
  }
  return true;
}

bool ImportObjFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh) {
  return ImportFile(path, vertices, mesh, ReadObjText);
}

bool ImportMqoFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh) {
  return ImportFile(path, vertices, mesh, ReadMqoText);
}

}  // namespace tesk
