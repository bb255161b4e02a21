// What the 3D tests share: comparisons of points, the camera formulas
// evaluated on their own, a scene rendered into small images, and a fixture
// under which vector objects make their scenes through the 3D subsystem, as
// the program does, with the factory in force before restored afterwards;
// a private folder for the model files tests write.
#pragma once

#include "image/CImage32.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "scene3d/CVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tesk::testing_scene3d {

inline void ExpectNear(const CVector3<double>& got, const CVector3<double>& want, double tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

inline double Dot(const CVector3<double>& a, const CVector3<double>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// An orbit camera worked out from its axes rather than from the scene's
// matrices: the forward axis turned by the pitch and then the yaw, the right
// and up axes that turn with it, the eye `distance` behind the target along
// the forward axis, focal = cot(angle / 2) and the roll of the picture.
struct TCameraFormulas {
  double ax = 0.0, ay = 0.0, az = 0.0;
  double distance = 600.0;
  double rx = -3.141592653589793 / 6, ry = 0.0, rz = 0.0;  // the scene's default: 30 degrees down
  double angle = 90.0;

  CVector3<double> Forward() const {
    return {-std::cos(rx) * std::sin(ry), std::sin(rx), std::cos(rx) * std::cos(ry)};
  }
  CVector3<double> Right() const { return {std::cos(ry), 0.0, std::sin(ry)}; }
  CVector3<double> Up() const {
    return {std::sin(rx) * std::sin(ry), std::cos(rx), -std::sin(rx) * std::cos(ry)};
  }
  CVector3<double> Eye() const { return CVector3<double>(ax, ay, az) - Forward() * distance; }
  // A scene direction in camera space (x right, y up, z forward).
  CVector3<double> Turned(const CVector3<double>& d) const { return {Dot(d, Right()), Dot(d, Up()), Dot(d, Forward())}; }
  CVector3<double> ToCamera(const CVector3<double>& p) const { return Turned(p - Eye()); }
  // A camera-space point (or direction: its vanishing point) in pixels of
  // rect, y down; the picture's diagonal is the unit.
  CVector2<double> ToPixels(const CVector3<double>& c, const NRECT& rect) const {
    const double focal = 1.0 / std::tan(angle * 3.141592653589793 / 360.0);
    const double u = c.x / c.z * focal;
    const double v = c.y / c.z * focal;
    const double su = u * std::cos(rz) - v * std::sin(rz);
    const double sv = u * std::sin(rz) + v * std::cos(rz);
    const double diagonal = std::hypot(rect.width, rect.height);
    return {rect.x + 0.5 * rect.width + su * diagonal, rect.y + 0.5 * rect.height - sv * diagonal};
  }
  CVector2<double> Pixel(const CVector3<double>& p, const NRECT& rect) const { return ToPixels(ToCamera(p), rect); }
  void ApplyTo(CScene3D& scene) const {
    scene.ax = ax;
    scene.ay = ay;
    scene.az = az;
    scene.distance = distance;
    scene.rx = rx;
    scene.ry = ry;
    scene.rz = rz;
    scene.angle = angle;
    scene.UpdateEye();
  }
};

inline constexpr std::uint32_t kPaper = 0xFFFFFFFF;
inline constexpr std::uint32_t kShadeKey = 0xFFFF0000;

// A scene of its own list rendered into a line and a shade image of
// `rect`'s size, filled as the vector objects fill them; shadows off unless
// a test turns them on.
struct TRenderedScene {
  NRECT rect{0, 0, 640, 480};
  CObjects3DList list;
  CScene3D scene;
  CImage32 lines;
  CImage32 shade;
  TSceneProjection projection;

  TRenderedScene() {
    scene.SetObjectList(&list);
    scene.shadowing = false;
  }
  // A new object, current and selected alone.
  CObject3D& Add() {
    int index = 0;
    return *list.Add(index);
  }
  CObject3D& AddBox(double w, double h, double d) {
    CObject3D& o = Add();
    o.SetBox(w, h, d);
    return o;
  }
  void Render() {
    EXPECT_TRUE(lines.Resize(rect.width, rect.height));
    EXPECT_TRUE(shade.Resize(rect.width, rect.height));
    lines.Fill(kPaper);
    shade.Fill(kShadeKey);
    scene.Render(lines, shade, rect, projection);
  }
  bool Inked(int x, int y) const { return lines.GetPixel(x, y) != kPaper; }
  // The pixel a line walk puts at p (the minor coordinate rounded half up).
  bool Inked(const CVector2<double>& p) const {
    return Inked(static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)));
  }
  // Ink within a pixel of p: where a line through p passes, whichever way
  // its walk rounds.
  bool InkedNear(const CVector2<double>& p) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inked(static_cast<int>(std::floor(p.x)) + dx, static_cast<int>(std::floor(p.y)) + dy)) return true;
    return false;
  }
};

class InstalledScenesTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = SetScene3DFactory({});
    InstallScene3D();
  }
  void TearDown() override { SetScene3DFactory(previous_); }

private:
  TScene3DFactory previous_;
};

// A private folder of files written by the tests, removed afterwards.
class MeshFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    char name[] = "/tmp/kw-mesh-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string folder_;
};

}  // namespace tesk::testing_scene3d
