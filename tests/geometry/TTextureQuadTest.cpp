// The texture-mapped quad records, their scanline crossing with source
// positions, and the six texel writers.
#include "geometry/TTextureQuad.h"

#include "geometry/TexelWriters.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Checks the four-corner quad record and its edge list, the crossing of an edge with a scanline,
// and the writers that put one sampled texel into a plain or tiled image. Corners carry a position
// and a source position and are added first. The edges then refer to them by pointer, so the quad
// has to stay in place while its edges are used. IntersectScanline takes an edge by index and
// gives x together with the source position, or returns false.
TEST(TTextureQuad, AFifthCornerOrEdgeIsRefused) {
  TTextureQuad quad;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(quad.AddVertex(i, 2.0 * i, 3.0 * i, 4.0 * i));
  EXPECT_FALSE(quad.AddVertex(9, 9, 9, 9));
  EXPECT_EQ(quad.count, 4);
  double x = 0, y = 0;
  quad.GetVertexXY(x, y, 3);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 6.0) << "the refused corner overwrote the last one";

  TTextureQuadEdges edges;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(edges.Add(&quad.vertices[i], &quad.vertices[(i + 1) % 4]));
  EXPECT_FALSE(edges.Add(&quad.vertices[0], &quad.vertices[2]));
  EXPECT_EQ(edges.count, 4);
  const TTextureQuad::TVertex* from = nullptr;
  const TTextureQuad::TVertex* to = nullptr;
  edges.Get(from, to, 3);
  EXPECT_EQ(from, &quad.vertices[3]);
  EXPECT_EQ(to, &quad.vertices[0]);
  quad.Clear();
  edges.Clear();
  EXPECT_EQ(quad.count, 0);
  EXPECT_EQ(edges.count, 0);
}

TEST(TTextureQuadEdges, IntersectScanlineInterpolatesTheSource) {
  // The crossing is taken at the scanline plus kScanlineOffset, so a vertex at this height is met
  // exactly by scanline 3.0.
  const double onVertex = 3.0 + kScanlineOffset;
  TTextureQuad quad;
  quad.AddVertex(0, 0, 0, 0);
  quad.AddVertex(0, 10, 0, 100);
  quad.AddVertex(7, 10, 5, 5);       // horizontal edge from vertex 1
  // 0.1, 0.7 and 0.3 have no exact binary form. The equality checks at the end want the vertex's
  // own values back; interpolated ones could differ in the last digit.
  quad.AddVertex(0.1, onVertex, 0.7, 0.3);  // an end exactly on scanline 3
  TTextureQuadEdges edges;
  edges.Add(&quad.vertices[0], &quad.vertices[1]);
  edges.Add(&quad.vertices[1], &quad.vertices[2]);
  edges.Add(&quad.vertices[2], &quad.vertices[3]);
  edges.Add(&quad.vertices[3], &quad.vertices[0]);
  double x = -1, u = -1, v = -1;
  ASSERT_TRUE(edges.IntersectScanline(0, 5.0, x, u, v));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(u, 0.0);
  // Along edge 0 the source v grows by 10 per unit of y, so the offset shows up tenfold in v.
  EXPECT_NEAR(v, 50.0123456789, 1e-9) << "the offset enters the source position";
  // With the offset added, the scanline lies one offset above the edge's lower end, so it still
  // counts as a hit.
  ASSERT_TRUE(edges.IntersectScanline(0, 10.0 - 2 * kScanlineOffset, x, u, v));
  EXPECT_NEAR(v, 100.0 - 0.0123456789, 1e-9);

  // The value -1 marks outputs that a miss must leave alone.
  x = u = v = -1;
  // This scanline meets the height of the horizontal edge exactly. Such an edge has no y extent to
  // interpolate over, so it must report a miss.
  EXPECT_FALSE(edges.IntersectScanline(1, 10.0 - kScanlineOffset, x, u, v)) << "horizontal edge";
  EXPECT_FALSE(edges.IntersectScanline(0, 10.0, x, u, v)) << "scanline below the edge";
  EXPECT_FALSE(edges.IntersectScanline(4, 5.0, x, u, v)) << "index past the edges";
  EXPECT_EQ(x, -1.0) << "outputs written on a miss";

  // Edge 2 ends at the vertex and edge 3 starts there. Both report the crossing, so a scanline
  // through a vertex yields it twice.
  for (int edge : {2, 3}) {
    SCOPED_TRACE(edge == 2 ? "vertex as the edge's end" : "vertex as the edge's start");
    ASSERT_TRUE(edges.IntersectScanline(edge, 3.0, x, u, v));
    EXPECT_EQ(x, 0.1);
    EXPECT_EQ(u, 0.7);
    EXPECT_EQ(v, 0.3);
  }
}

TEST(TexelWriters, PlainTargetsBlendTheSampleByThePaint) {
  constexpr std::uint32_t kBlue = 0xFF0000FFu;
  const TPaintColor blue{kBlue, 255};
  CImage32 img(4, 1);
  img.SetPixel(1, 0, 0xFFFFFFFFu);
  PutTexel8(img, 0, 0, 128, blue);
  EXPECT_EQ(img.GetPixel(0, 0), 0x800000FFu) << "8-bit sample as the paint colour's alpha";
  // Over opaque white the blue channel stays at 255, while red falls to about 255 x 127 / 255 =
  // 127.
  PutTexel8(img, 1, 0, 128, blue);
  const std::uint32_t mixed = img.GetPixel(1, 0);
  EXPECT_EQ(mixed >> 24, 0xFFu);
  EXPECT_EQ(mixed & 0xFFu, 0xFFu);
  EXPECT_NEAR(static_cast<int>(mixed >> 16 & 0xFFu), 127, 1) << "half blue over white";

  CImage32 bits(3, 1);
  bits.SetPixel(1, 0, 0xFF00FF00u);
  // Only bit 0 of a 1-bit sample counts: 0x03 paints, whereas 0x02 does not, although it is not
  // zero.
  PutTexel1(bits, 0, 0, 0x03, blue);
  PutTexel1(bits, 1, 0, 0x02, blue);  // bit 0 clear: a transparent colour
  EXPECT_EQ(bits.GetPixel(0, 0), kBlue);
  EXPECT_EQ(bits.GetPixel(1, 0), 0xFF00FF00u);

  CImage32 full(2, 1);
  // A 32-bit sample brings its own colour, so the paint colour 0 has no effect here; only the
  // paint's opacity enters.
  PutTexel32(full, 0, 0, 0xFF123456u, TPaintColor{0, 255});
  PutTexel32(full, 1, 0, 0xFF123456u, TPaintColor{0, 0});
  PutTexel32(full, 5, 0, 0xFF123456u, blue);  // outside: ignored
  EXPECT_EQ(full.GetPixel(0, 0), 0xFF123456u);
  EXPECT_EQ(full.GetPixel(1, 0) >> 24, 0u) << "the paint opacity";
}

TEST(TexelWriters, TiledTargets) {
  const TPaintColor paint{0xFFFF0000u, 255};
  CImageTile32 t32;
  ASSERT_TRUE(t32.Resize(200, 200));
  PutTexelTile32(t32, 130, 5, 0xFF00FF00u, paint);
  EXPECT_EQ(t32.GetPixel(130, 5), 0xFF00FF00u);

  CImageTile8 t8;
  ASSERT_TRUE(t8.Resize(200, 200));
  // Colour and opacity are both 0, yet the sample is written, which shows that this writer takes
  // nothing from the paint.
  PutTexelTile8(t8, 3, 3, 128, TPaintColor{0, 0});
  EXPECT_EQ(t8.GetPixel(3, 3), 128) << "full ink with the sample as coverage, the paint unused";
  PutTexelTile8(t8, 3, 3, 255, TPaintColor{0, 0});
  EXPECT_EQ(t8.GetPixel(3, 3), 255);

  CImageTile1 t1;
  ASSERT_TRUE(t1.Resize(200, 200));
  PutTexelTile1(t1, 7, 9, 0x01, TPaintColor{0, 0});
  EXPECT_TRUE(t1.GetPixel(7, 9));
  PutTexelTile1(t1, 7, 9, 0x00, paint);
  // 0xFE is not zero but has bit 0 clear, so it counts as a clear sample and must leave the set
  // bit alone.
  PutTexelTile1(t1, 7, 9, 0xFE, paint);
  EXPECT_TRUE(t1.GetPixel(7, 9)) << "a clear sample cleared the bit";
  PutTexelTile1(t1, 150, 150, 0x00, paint);
  // The one tile is the one made by the write at (7, 9).
  EXPECT_EQ(t1.CountTiles(), 1) << "a clear sample allocated a tile";
}

}  // namespace
}  // namespace tesk
