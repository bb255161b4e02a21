// Writes the DocumentRead seeds that hold vector objects: containers the
// document writer made of vector layers with an object of every kind the
// vocabulary stores (shapes, lines, panel frames, strokes, page templates,
// images of each depth and their pixel blocks, 3D scenes, fill lists):
//   document_read_seeds <fuzz/corpus folder>
#include "docfile/DocumentContainer.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "vector/CMangaVector.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using tesk::CMangaVector;

// Builds two documents in memory and packs each into a container file for the fuzzer's corpus.
// EveryShape and EveryImage append named objects to a layer through Add, then fill them in place
// through the reference it returns. A failed creation or append clears one shared flag that Pack
// tests at the end, so the helpers carry no error paths of their own. The vector and 3D scene
// support is installed before the first document is built.
class CSeedDocument {
public:
  CSeedDocument(int w, int h) : engine_(nullptr, nullptr) { ok_ = engine_.Create(w, h, tesk::kLayerKindVector); }
  // Ownership of the object moves to the layer, and the caller goes on editing it through the
  // reference. After a failed append the caller gets spare_ instead, so its edits land on an
  // object outside the document, and the cleared ok_ keeps Pack from writing.
  CMangaVector& Add(int layer, const char* name) {
    auto object = std::make_unique<CMangaVector>();
    object->SetEngine(&engine_);
    object->SetName(name);
    int index = 0;
    auto* added = engine_.GetLayer(layer)->AppendObject(std::move(object), index);
    if (added == nullptr) ok_ = false;
    return added != nullptr ? *static_cast<CMangaVector*>(added) : spare_;
  }
  int AddVectorLayer() {
    int index = -1;
    if (engine_.AddLayerVector(index) == nullptr) ok_ = false;
    return index;
  }
  // Refreshes the layers even when ok_ is already false, but then writes no file.
  bool Pack(const std::string& path) {
    for (int i = 0; i < engine_.GetLayerCount(); ++i) engine_.GetLayer(i)->RefreshAll();
    return ok_ && tesk::PackDocumentFile(engine_, path, nullptr);
  }

private:
  tesk::CMangaEngine engine_;
  CMangaVector spare_;
  bool ok_ = false;
};

tesk::CImage32 Colours(int w, int h) {
  tesk::CImage32 image(w, h);
  // Only the alpha varies, as x * 3 + y modulo 256: pixel (2, 1) becomes 0x07204060, and (129,
  // 128) gives 515, which wraps to 3. The cast comes before the shift so that alphas of 128 and up
  // don't run into the sign bit of an int.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, static_cast<std::uint32_t>((x * 3 + y) & 0xFF) << 24 | 0x204060u);
  return image;
}

void EveryShape(CSeedDocument& doc, int layer) {
  CMangaVector& rect = doc.Add(layer, "rect");
  rect.prop.color = 0x80FF8000u;
  rect.prop.alpha = 128;
  rect.MakeRect(10, 20, 30, 40);
  rect.fills.AddGradation(0, 0, 0xFFFF0000u, 30, 40, 0xFF0000FFu, 1, 2, 1);
  rect.fills.AddGradation(5, 5, 0xFF00FF00u, 6, 6, 0xFF000000u, 0, 0, 0);
  doc.Add(layer, "ellipse").MakeEllipse(-5, 6, 70, 8);
  doc.Add(layer, "frect").MakeRectFrame(1, 2, 100, 80, 7);
  CMangaVector& round = doc.Add(layer, "round");
  round.MakeRect(0, 0, 50, 50);
  round.prop.round = true;
  round.prop.roundRate = 0.3;
  round.rot = 0.5;
  CMangaVector& poly = doc.Add(layer, "poly");
  // These fractions are sums of powers of two, so binary floating point holds them exactly.
  poly.MakePolygon({{0, 0}, {100.5, 3}, {50.25, 80.125}}, true, 0.75);
  poly.prop.oddEven = true;
  doc.Add(layer, "frame").MakeFrame({{0, 0}, {120, 0}, {120, 90}, {0, 90}}, 5);
  doc.Add(layer, "line").MakeLine({{1, 1}, {9.5, 2}, {30, 40}}, false, 0.5, 3);
  doc.Add(layer, "stroke").MakeBrushStroke({{10, 20, 0.5}, {11.25, 20, 1}, {15, 22, 0.125}}, 9, 0.25, true);
  doc.Add(layer, "page").MakeComicTemplate("page");
  CMangaVector& spread = doc.Add(layer, "spread");
  spread.MakeComicTemplate("spread");
  spread.prop.templateSize.open = true;
  spread.prop.templateSize.openOffset = 1.5;
  CMangaVector& scene = doc.Add(layer, "scene");
  if (scene.Make3D("scene")) {
    scene.bounds.Set(10, -20, 300, 200);
    // The downcast is unchecked: it relies on the scene's list being a CObjects3DList, and on
    // Make3D having succeeded.
    auto& list = static_cast<tesk::CObjects3DList&>(*scene.objects3D);
    int index = 0;
    tesk::TCamera3D view;
    view.distance = 400;
    view.angle = 75;
    list.Add(index)->SetCamera(view);
    list.Add(index)->SetBox(100, 50, 25);
    list.Add(index)->SetPlane(200, 150, 4, 3);
    list.Add(index)->SetRoof(100, 20, 30, 0.25);
    list.Add(index)->SetStairway(100, 20, 25, 5);
    tesk::CVertices3D vertices;
    vertices.AddVertex(0, 0, 0);
    vertices.AddVertex(10, 0, 0);
    vertices.AddVertex(10, 20, 0);
    vertices.AddVertex(0, 20, 5);
    // Faces name vertices by the order they were added, 0 to 3. The last vertex has 5 as its third
    // coordinate, so the quad is not flat.
    tesk::CMesh3D faces;
    faces.AddTriangle(0, 1, 2);
    faces.AddQuad(0, 1, 2, 3);
    list.Add(index)->SetMesh(vertices, faces, 5, 40, 8);
  }
  doc.Add(layer, "text").MakeText("text");
  doc.Add(layer, "none");  // kind 0: the common attributes only
}

void EveryImage(CSeedDocument& doc, int layer, int w, int h) {
  CMangaVector& image32 = doc.Add(layer, "image32");
  image32.MakeImage32(Colours(w, h), tesk::kVectorKindImage);
  image32.SetPosition(40, 12);
  image32.prop.dpi = 300;
  image32.prop.zoomx = 1.5;
  image32.prop.repeatx = 3;
  image32.prop.repeaty = 2;
  tesk::CImage8 ink;
  ink.Resize(w, h);
  // The cast keeps the low 8 bits: pixel (129, 128) gives 1029, stored as 5.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink.SetPixel(x, y, static_cast<std::uint8_t>(x * 5 + y * 3));
  doc.Add(layer, "image8").MakeImage8(ink, tesk::kVectorKindImage);
  tesk::CImage1 bits;
  bits.Resize(w, h);
  // Sets every third pixel along a row, shifted by one on each row down: (0, 0), (3, 0), (2, 1).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits.SetPixel(x, y, (x + y) % 3 == 0);
  doc.Add(layer, "image1").MakeImage1(bits, tesk::kVectorKindImage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: document_read_seeds <fuzz/corpus folder>\n");
    return 2;
  }
  tesk::InstallVectorObjects();
  tesk::InstallScene3D();
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "DocumentRead";
  std::filesystem::create_directories(dir);

  // Every kind on one layer, small images inside one tile.
  CSeedDocument every(200, 150);
  EveryShape(every, 0);
  EveryImage(every, 0, 9, 5);
  // Two vector layers: the block names carry the layer's index; images past
  // one tile across and down, so that rows of several tiles are written.
  CSeedDocument layers(300, 300);
  EveryImage(layers, 0, 3, 2);
  EveryImage(layers, layers.AddVectorLayer(), 130, 129);
  // The second container is not attempted once the first has failed.
  if (!every.Pack((dir / "vector_every_kind").string()) || !layers.Pack((dir / "vector_images_two_layers").string())) {
    std::fprintf(stderr, "a seed could not be written\n");
    return 1;
  }
  return 0;
}
