// The OBJ and MQO readers: tables of texts with the vertices and faces they
// give or their refusal, and the files they are read from.
#include "scene3d/MeshImport.h"

#include "core/FileUtil.h"
#include "scene3d/CObject3D.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tesk {
namespace {

// A face in comparable form. The fourth index is -1 for a triangle, so whatever idx3 holds in a
// three-cornered face cannot decide a comparison.
struct TReadFace {
  int num;
  std::array<int, 4> idx;
  bool operator==(const TReadFace&) const = default;
};

std::vector<TReadFace> FacesOf(const CMesh3D& mesh) {
  std::vector<TReadFace> out;
  for (int i = 0; i < mesh.GetCount(); ++i) {
    const CFace3D& f = *mesh.GetFace(i);
    out.push_back({f.num, {f.idx0, f.idx1, f.idx2, f.num == 4 ? f.idx3 : -1}});
  }
  return out;
}

// GoogleTest finds this by argument lookup, so a failed face comparison prints as 3:(0,1,2,-1) and
// not as raw bytes. It has to stay in the namespace of TReadFace.
void PrintTo(const TReadFace& f, std::ostream* os) {
  *os << f.num << ":(" << f.idx[0] << "," << f.idx[1] << "," << f.idx[2] << "," << f.idx[3] << ")";
}

// One text and what reading it should give. Face indices count from 0 as if the lists had been
// empty. When ok is false, the vertex count and the faces are not looked at.
struct TTextRow {
  const char* why;
  std::string text;
  bool ok;
  int vertices;
  std::vector<TReadFace> faces;
};

using TTextReader = bool (*)(std::string_view, CVertices3D&, CMesh3D&);

// Each row reads into lists that already hold one vertex and one face:
// what a reader adds comes after them, and a refusal leaves them alone.
void RunRows(TTextReader read, const std::vector<TTextRow>& rows) {
  // A table without rows would pass without having tested anything.
  ASSERT_FALSE(rows.empty());
  for (const TTextRow& r : rows) {
    SCOPED_TRACE(r.why);
    CVertices3D vertices;
    CMesh3D mesh;
    vertices.AddVertex(9, 9, 9);
    mesh.AddTriangle(0, 0, 0);
    EXPECT_EQ(read(r.text, vertices, mesh), r.ok);
    // A refused text must add nothing, even when good lines came before the bad one, so the
    // expected growth is zero whatever the row says.
    const int added = r.ok ? r.vertices : 0;
    EXPECT_EQ(vertices.GetCount(), 1 + added);
    std::vector<TReadFace> want = {{3, {0, 0, 0, -1}}};
    if (r.ok)
      for (TReadFace f : r.faces) {
        // A row's triangle {0,1,2,-1} is expected as {1,2,3,-1}. The loop stops at the corner
        // count so that the -1 of a triangle is not shifted.
        for (int k = 0; k < f.num; ++k) f.idx[static_cast<std::size_t>(k)] += 1;  // after the vertex held before
        want.push_back(f);
      }
    EXPECT_EQ(FacesOf(mesh), want);
  }
}

const char kObjCube[] =
    "# a cube\n"
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// Puts a carriage return before each line feed, so the same text can be run with both kinds of
// line end.
std::string WithCrLf(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(MeshImport, ObjTexts) {
  // The same six quads as in the text, with each index one lower because OBJ counts from 1 and the
  // lists from 0.
  const std::vector<TReadFace> cube = {{4, {0, 1, 2, 3}}, {4, {4, 5, 6, 7}}, {4, {0, 1, 5, 4}},
                                   {4, {1, 2, 6, 5}}, {4, {2, 3, 7, 6}}, {4, {3, 0, 4, 7}}};
  const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // Two outcomes must be kept apart. A line that is well formed but unusable, such as one with
  // five corners or an index out of range, is dropped and reading goes on; a word that does not
  // parse as a number refuses the whole text. Indices are checked against the vertices read so
  // far: "f 1 2 4" is dropped although a fourth vertex follows it.
  RunRows(ReadObjText,
          {
              {"a cube of quads, indices counted from 1", kObjCube, true, 8, cube},
              {"Windows line ends read as line feeds", WithCrLf(kObjCube), true, 8, cube},
              {"tabs part words as spaces do", "v\t0 0 0\nv 1\t0 0\nv 0 1 0\nf\t1\t2\t3\n", true, 3, {{3, {0, 1, 2, -1}}}},
              {"texture and normal indices are not read", tri + "f 1/1/1 2/2/2 3/3/3\nf 1//1 2//2 3//3\n", true, 3,
               {{3, {0, 1, 2, -1}}, {3, {0, 1, 2, -1}}}},
              {"leading spaces, comments and other statements", "  v 0 0 0\n# v 5 5 5\nvt 0 0\nvn 0 0 1\nV 1 1 1\n"
               "g cube\nusemtl red\nv 1 0 0 0.5 0.5\n   v 0 1 0\nl 1 2\nf 1 2 3\n", true, 3, {{3, {0, 1, 2, -1}}}},
              {"five corners and a vertex further down are skipped", tri + "f 1 2 3 1 2\nf 1 2 4\nv 5 5 5\n", true, 4, {}},
              {"relative, zero and far-away indices are skipped", tri + "f -1 -2 -3\nf 0 1 2\nf 1 2 1000000000\n", true,
               3, {}},
              {"a vertex line of two numbers is skipped", "v 1 2\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true, 3,
               {{3, {0, 1, 2, -1}}}},
              {"the text ends at a NUL", std::string("v 0 0 0\n", 8) + std::string(1, '\0') + "v 1 1 1\n", true, 1, {}},
              {"nothing but comments", "# nothing\n\n   \n", true, 0, {}},
              {"a coordinate that is not a number refuses the file", tri + "v 1 2 x\n", false, 0, {}},
              {"a corner with a decimal point refuses it", tri + "f 1 2.5 3\n", false, 0, {}},
              {"an index beyond 32 bits refuses it", tri + "f 1 2 99999999999\n", false, 0, {}},
              {"a corner without a number refuses it", tri + "f 1 /2 3\n", false, 0, {}},
          });
}

// Corners count from 0 here, unlike in OBJ. The first face also carries M and UV words, which must
// not be taken for corners.
const char kMqoCube[] =
    "Metasequoia Document\nFormat Text Ver 1.0\n\nScene {\n\tpos 0.0000 0.0000 1500.0000\n}\n"
    "Object \"cube\" {\n\tvisible 15\n\tscale 1.0 1.0 1.0\n\tvertex 8 {\n"
    "\t\t-100.0000 100.0000 100.0000\n\t\t-100.0000 -100.0000 100.0000\n\t\t100.0000 100.0000 100.0000\n"
    "\t\t100.0000 -100.0000 100.0000\n\t\t100.0000 100.0000 -100.0000\n\t\t100.0000 -100.0000 -100.0000\n"
    "\t\t-100.0000 100.0000 -100.0000\n\t\t-100.0000 -100.0000 -100.0000\n\t}\n"
    "\tface 6 {\n\t\t4 V(0 2 3 1) M(0) UV(0 0 1 0 1 1 0 1)\n\t\t4 V(2 4 5 3)\n\t\t4 V(4 6 7 5)\n"
    "\t\t4 V(6 0 1 7)\n\t\t4 V(6 4 2 0)\n\t\t4 V(1 3 5 7)\n\t}\n}\nEof\n";

// Builds one object whose vertex i lies at (i, 0, 0). The face header says 1 even when a row
// passes two face lines, so the header's count does not always match the lines below it.
std::string MqoObject(int vertices, const std::string& faces) {
  std::string text = "Object \"o\" {\n\tvertex " + std::to_string(vertices) + " {\n";
  for (int i = 0; i < vertices; ++i) text += "\t\t" + std::to_string(i) + " 0 0\n";
  text += "\t}\n";
  if (!faces.empty()) text += "\tface 1 {\n" + faces + "\t}\n";
  return text + "}\n";
}

TEST(MeshImport, MqoTexts) {
  // Second and fourth corners swapped against the file.
  const std::vector<TReadFace> cube = {{4, {0, 1, 3, 2}}, {4, {2, 3, 5, 4}}, {4, {4, 5, 7, 6}},
                                   {4, {6, 7, 1, 0}}, {4, {6, 0, 2, 4}}, {4, {1, 7, 5, 3}}};
  // The same cube with its tabs turned into spaces, to show that indentation and word gaps may use
  // either.
  std::string spaces = kMqoCube;
  for (char& c : spaces)
    if (c == '\t') c = ' ';
  // Corner numbers are local to their object and are shifted by the vertices that came before it.
  // In the second of two eight-vertex objects, 0 1 7 is rewound to 7 1 0 and becomes 15 9 8. An
  // index past the object's vertices refuses the file here, whereas the OBJ reader only drops the
  // face.
  RunRows(ReadMqoText,
          {
              {"a cube: quads wound the other way round", kMqoCube, true, 8, cube},
              {"Windows line ends and tabs read as line feeds and spaces", WithCrLf(kMqoCube), true, 8, cube},
              {"spaces only", spaces, true, 8, cube},
              {"a triangle with its material: first and third corners swapped",
               MqoObject(3, "\t\t3 V(0 1 2) M(1) UV(0 0 1 0 0 1)\n"), true, 3, {{3, {2, 1, 0, -1}}}},
              {"the second object's faces count from its own vertices",
               MqoObject(8, "\t\t3 V(0 1 2)\n") + MqoObject(8, "\t\t3 V(0 1 7)\n"), true, 16,
               {{3, {2, 1, 0, -1}}, {3, {15, 9, 8, -1}}}},
              {"an object without faces shifts none of the later ones",
               MqoObject(4, "") + MqoObject(3, "\t\t3 V(0 1 2)\n"), true, 7, {{3, {6, 5, 4, -1}}}},
              {"a vertex line of four numbers and a face line of three words are ignored",
               MqoObject(3, "\t\t3 V(0 1)\n\t\t3 V(0 1 2)\n") + "Object \"x\" {\n\tvertex 1 {\n\t\t1 2 3 4\n\t}\n}\n",
               true, 3, {{3, {2, 1, 0, -1}}}},
              {"a quad line with only three corners is skipped", MqoObject(4, "\t\t4 V(0 1 2)\n"), true, 4, {}},
              {"corner counts other than 3 and 4 add nothing", MqoObject(5, "\t\t2 V(0 1) M(0)\n\t\t5 V(0 1 2 3 4)\n"),
               true, 5, {}},
              {"no vertex chunk at all", "Metasequoia Document\nScene {\n}\n", true, 0, {}},
              {"a face naming vertex 8 of 8 refuses the file", MqoObject(8, "\t\t3 V(0 1 8)\n"), false, 0, {}},
              {"and one naming vertex 1000000000", MqoObject(8, "\t\t3 V(0 1 1000000000)\n"), false, 0, {}},
              {"a coordinate that is not a number refuses it", "Object \"o\" {\n\tvertex 1 {\n\t\t1 2 z\n\t}\n}\n",
               false, 0, {}},
              {"a corner count that is not a number refuses it", MqoObject(3, "\t\tfour V(0 1 2 0)\n"), false, 0, {}},
          });
}

// Strips the bracket and letters around a corner number, as in "V(12". The sign and the decimal
// point go too: "-3)" gives 3 and "UV(0.5" gives 05, so the result does not tell whether they were
// there.
TEST(MeshImport, DigitsOnlyKeepsTheDigits) {
  EXPECT_EQ(DigitsOnly("V(12"), "12");
  EXPECT_EQ(DigitsOnly("-3)"), "3");
  EXPECT_EQ(DigitsOnly("UV(0.5"), "05");
  EXPECT_EQ(DigitsOnly(")"), "");
}

using testing_scene3d::MeshFileTest;

TEST_F(MeshFileTest, FilesAreReadWholeAndRefusedWhenMissingEmptyOrTooLarge) {
  CVertices3D v;
  CMesh3D f;
  EXPECT_TRUE(ImportObjFile(Write("cube.obj", kObjCube), v, f));
  EXPECT_EQ(v.GetCount(), 8);
  EXPECT_EQ(f.GetCount(), 6);
  // The second file is read into the same lists, so its eight vertices and six faces come on top
  // of the first file's.
  EXPECT_TRUE(ImportMqoFile(Write("cube.mqo", kMqoCube), v, f));
  EXPECT_EQ(v.GetCount(), 16);
  EXPECT_EQ(f.GetCount(), 12);

  const std::string large = Write("large.obj", "");
  // Makes the file one byte longer than the limit, the smallest size that must be refused.
  ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxMeshFileBytes + 1)), 0);  // sparse: nothing written
  for (const std::string& path : {folder_ + "/missing.obj", Write("empty.obj", ""), large}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ImportObjFile(path, v, f));
    EXPECT_FALSE(ImportMqoFile(path, v, f));
  }
  // None of the six refused reads may have touched the lists filled earlier.
  EXPECT_EQ(v.GetCount(), 16);
  EXPECT_EQ(f.GetCount(), 12);
}

TEST(MeshImport, VertexCountsPastTheCapRefuseTheFile) {
  std::string text;
  text.reserve(static_cast<std::size_t>(kMaxMeshVertices + 1) * 8);
  // The loop runs up to and including the cap, which gives one vertex too many.
  for (int i = 0; i <= kMaxMeshVertices; ++i) text += "v 0 0 0\n";
  CVertices3D v;
  CMesh3D f;
  EXPECT_FALSE(ReadObjText(text, v, f));
  // Passing the cap refuses the text as a whole; the vertices up to the cap are not kept.
  EXPECT_EQ(v.GetCount(), 0);
  // Each line is eight bytes long, so this cuts off exactly the last vertex and leaves a text
  // right at the cap, which must still be read.
  text.resize(text.size() - 8);
  EXPECT_TRUE(ReadObjText(text, v, f));
  EXPECT_EQ(v.GetCount(), kMaxMeshVertices);
}

}  // namespace
}  // namespace tesk
