// The fill list: making entries up to the limit, the gradation set-up,
// copies for the undo history, the geometry that follows the object and
// the current gradation the view shows.
#include "fill/CFiller.h"

#include "tests/fill/FillFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace tesk {
namespace {

using filltest::AddGreyRamp;
using filltest::kBlack;
using filltest::kRed;
using filltest::kWhite;
using filltest::PositionTexture;

TEST(CFillerList, ANewListIsEmptyOverOpaqueWhite) {
  // A point left of the origin still gets a colour: with no entry to paint, GetColor falls back to
  // baseColor instead of refusing the coordinate.
  const CFiller f;
  EXPECT_EQ(f.entries.GetCount(), 0);
  EXPECT_EQ(f.baseColor, 0xFFFFFFFFu);
  EXPECT_EQ(f.GetColor(-5, 7), 0xFFFFFFFFu);
  TFillerGradationEnds ends;
  EXPECT_FALSE(f.GetCurrentGradation(ends));
}

TEST(CFillerList, ThirtyTwoEntriesThenRefused) {
  CFiller f;
  for (int i = 0; i < 32; ++i) {
    // The end x of i + 1 gives each ramp a length of at least one pixel. Each successful add also
    // makes the new entry current, which is why the current index follows i.
    CFillerInfo* e = f.AddGradation(0, 0, kBlack, i + 1, 0, kWhite, kGradationLinear, kGradationClamp, 0);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->kind, kFillerKindGradation);
    EXPECT_TRUE(e->enabled);
    EXPECT_EQ(f.entries.GetCurrentIndex(), i);
  }
  EXPECT_EQ(f.AddGradation(0, 0, kBlack, 1, 0, kWhite, 0, 0, 0), nullptr);
  // 77 is an index the list can't hand out. If it is still there after the call, a refused
  // NewEntry has left its output argument alone.
  int index = 77;
  EXPECT_EQ(f.NewEntry(index), nullptr);
  EXPECT_EQ(index, 77);
  // Textures count against the same limit of 32 as gradations. The checks below show that the
  // three refusals changed neither the count nor the current entry.
  EXPECT_EQ(f.AddTexture(PositionTexture(2, 2), 255), nullptr);
  EXPECT_EQ(f.entries.GetCount(), 32);
  EXPECT_EQ(f.entries.GetCurrentIndex(), 31);
}

// Set-up values of one gradation; each row names what it pins down.
TEST(CFillerSetup, GradationSetupValues) {
  // The first three coefficients give the position along the ramp and the last three the position
  // across it, with 65536 as one. They are cut to integers separately: in the vertical row 65536 /
  // 100 = 655.36 becomes 655, but the last term is 655.36 * 10 = 6553.6, cut to 6553, and not 655
  // * 10 = 6550.
  const struct {
    const char* what;
    double x0, y0, x1, y1;
    std::uint8_t type;
    int ox, oy;
    double scale;
    double q0x, q0y;
    std::int64_t len2i;
    double len;
    std::int64_t coef[6];
  } rows[] = {
      {"a 256-pixel ramp: 65536 / 256 per pixel", 0, 0, 256, 0, kGradationLinear, 0, 0, 1.0, 0, 0, 65536, 256.0,
       {256, 0, 0, 0, 256, 0}},
      {"a vertical ramp turns by 90 degrees: b = trunc(655.36), across it -x", 10, 0, 10, 100, kGradationLinear, 0, 0,
       1.0, 10, 0, 10000, 100.0, {0, 655, 0, -655, 0, 6553}},
      {"origin and scale map the ends before the matrix is built", 1, 1, 3, 1, kGradationLinear, 5, 7, 2.0, 7, 9, 16,
       4.0, {16384, 0, -114688, 0, 16384, -147456}},
      {"the unit is the truncated squared length: sqrt(2), not 1.5", 0, 0, 1.5, 0, kGradationLinear, 0, 0, 1.0, 0, 0,
       2, 1.4142135623730951, {46340, 0, 0, 0, 46340, 0}},
      {"a zero-length ramp keeps an unscaled, unturned matrix", 5, 5, 5, 5, kGradationLinear, 0, 0, 1.0, 5, 5, 0, 0.0,
       {65536, 0, -327680, 0, 65536, -327680}},
      {"radial set-up leaves the coefficients alone", 3, 4, 6, 8, kGradationCircle, 1, 2, 1.0, 4, 6, 25, 5.0,
       {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CFiller f;
    f.SetTransform(r.ox, r.oy, r.scale);
    CFillerInfo* e = f.AddGradation(r.x0, r.y0, kBlack, r.x1, r.y1, kWhite, r.type, kGradationClamp, 0);
    ASSERT_NE(e, nullptr);
    // The mapping has to be set again here because AddGradation puts the list back to the
    // identity. Without this call the third row would read q0 as (1, 1) instead of (1 * 2 + 5, 1 *
    // 2 + 7) = (7, 9).
    f.SetTransform(r.ox, r.oy, r.scale);
    const TFillerGradation& g = e->gradation;
    EXPECT_DOUBLE_EQ(g.q0.x, r.q0x);
    EXPECT_DOUBLE_EQ(g.q0.y, r.q0y);
    EXPECT_EQ(g.len2i, r.len2i);
    // The floating-point member holds the truncated value too: a ramp 1.5 long has the square
    // 2.25, but both members read 2.
    EXPECT_DOUBLE_EQ(g.len2, static_cast<double>(r.len2i));
    EXPECT_DOUBLE_EQ(g.len, r.len);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.coef[i], r.coef[i]) << "coef " << i;
  }
}

TEST(CFillerSetup, AddingAGradationSetsTheWholeListUpForTheIdentity) {
  CFiller f;
  AddGreyRamp(f, 1, 1, 3, 1, kGradationLinear, kGradationClamp);
  f.SetTransform(5, 7, 2.0);
  // Proves that the mapping really reached the first entry, 1 * 2 + 5 = 7. Otherwise the return to
  // 1 after the second add would show nothing.
  ASSERT_DOUBLE_EQ(f.entries.GetAt(0)->gradation.q0.x, 7.0);
  // One add resets origin and scale for the list and sets up the older entries again as well, so a
  // caller must repeat SetTransform after adding a gradation.
  AddGreyRamp(f, 0, 0, 10, 0, kGradationLinear, kGradationClamp);
  EXPECT_EQ(f.originX, 0);
  EXPECT_EQ(f.originY, 0);
  EXPECT_DOUBLE_EQ(f.scale, 1.0);
  EXPECT_DOUBLE_EQ(f.entries.GetAt(0)->gradation.q0.x, 1.0);
  EXPECT_DOUBLE_EQ(f.entries.GetAt(0)->gradation.q0.y, 1.0);
}

// A list of a linear ramp, a disabled radial ramp and a texture.
void MakeThreeEntries(CFiller& f) {
  // Differs from the opaque white of a new list, so a copy that forgets the base colour is
  // noticed.
  f.baseColor = 0xFF112233u;
  AddGreyRamp(f, 1, 2, 30, 4, kGradationLinear, kGradationMirror);
  CFillerInfo* radial = f.AddGradation(5, 5, kRed, 25, 5, 0x80FFFFFFu, kGradationCircleInverted, kGradationRepeat,
                                       kGradationFillFore);
  // Entries start enabled, so the flag is cleared after the add; a copy that merely creates new
  // entries would then show up as enabled.
  radial->enabled = false;
  CFillerInfo* texture = f.AddTexture(PositionTexture(6, 4), 128);
  texture->texture.image2 = PositionTexture(3, 3);
  // Comes last because adding a gradation resets the mapping. The linear ramp from (1, 2) is now
  // set up at (1 * 0.75 + 3, 2 * 0.75 + 4) = (3.75, 5.5).
  f.SetTransform(3, 4, 0.75);
}

// Compares with exact equality, since a copy involves no arithmetic that could round. The derived
// values are included: right after Assign they are still those of the source's mapping, 3.75 for
// the linear ramp's q0.x, and not 1 * 0.5 + 11 = 11.5 as the target's own mapping would give.
void ExpectSameGradation(const TFillerGradation& a, const TFillerGradation& b) {
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.wrap, b.wrap);
  EXPECT_EQ(a.fill, b.fill);
  EXPECT_EQ(a.p0.x, b.p0.x);
  EXPECT_EQ(a.p0.y, b.p0.y);
  EXPECT_EQ(a.p1.x, b.p1.x);
  EXPECT_EQ(a.p1.y, b.p1.y);
  EXPECT_EQ(a.c0, b.c0);
  EXPECT_EQ(a.c1, b.c1);
  EXPECT_EQ(a.len2i, b.len2i);
  EXPECT_EQ(a.q0.x, b.q0.x);
  EXPECT_EQ(a.q1.y, b.q1.y);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.coef[i], b.coef[i]);
}

TEST(CFillerCopy, AssignCopiesEveryEntryButNotTheMapping) {
  // Lives on the heap so that the test can destroy it halfway and go on using the copy.
  auto source = std::make_unique<CFiller>();
  MakeThreeEntries(*source);
  CFiller target;
  AddGreyRamp(target, 0, 0, 9, 9, kGradationLinear, kGradationClamp);  // replaced
  // Gives the target a mapping unlike both the identity and the source's, so the checks can tell
  // "kept" from "reset" and from "copied".
  target.SetTransform(11, 12, 0.5);
  ASSERT_TRUE(target.Assign(*source));

  EXPECT_EQ(target.baseColor, 0xFF112233u);
  EXPECT_EQ(target.originX, 11);
  EXPECT_EQ(target.originY, 12);
  EXPECT_DOUBLE_EQ(target.scale, 0.5);
  ASSERT_EQ(target.entries.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CFillerInfo& a = *target.entries.GetAt(i);
    const CFillerInfo& b = *source->entries.GetAt(i);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.enabled, b.enabled);
    if (a.kind == kFillerKindGradation) ExpectSameGradation(a.gradation, b.gradation);
  }
  const CFillerTextureInfo& t = target.entries.GetAt(2)->texture;
  EXPECT_EQ(t.opacity, 128);
  // The mipmap refers to an image by address. A member-by-member copy would leave it pointing into
  // the source entry, and that address would dangle once the source is gone.
  EXPECT_EQ(t.mipmap.GetSource(), &t.image);
  // Guards the pixel comparison that follows: two blank images would also be equal.
  EXPECT_FALSE(t.image.IsAll(0));
  EXPECT_EQ(t.image.GetPixel(5, 3), source->entries.GetAt(2)->texture.image.GetPixel(5, 3));
  EXPECT_EQ(t.image2.GetWidth(), 3);
  // The levels are rebuilt from the copy, the set-up waits for SetTransform.
  EXPECT_EQ(t.mipmap.GetLevel(1)->GetPixel(2, 1), source->entries.GetAt(2)->texture.mipmap.GetLevel(1)->GetPixel(2, 1));
  // A null level means that none has been chosen for drawing yet, so SetTransform must run before
  // the copied texture is used.
  EXPECT_EQ(t.level, nullptr);

  // Nothing is shared: changing and then destroying the source leaves the copy.
  source->entries.GetAt(0)->gradation.p0.x = 99;
  source->entries.GetAt(2)->texture.image.SetPixel(0, 0, 0);
  source.reset();
  EXPECT_EQ(target.entries.GetAt(0)->gradation.p0.x, 1.0);
  EXPECT_NE(target.entries.GetAt(2)->texture.image.GetPixel(0, 0), 0u);
  target.SetTransform(0, 0, 1.0);
  // At scale 1 the chosen level is the full-size image itself, and it has to be the target's own
  // one.
  EXPECT_EQ(target.entries.GetAt(2)->texture.level, &target.entries.GetAt(2)->texture.image);
}

TEST(CFillerCopy, UndoCopiesAreWholeListsOfThisClassOnly) {
  CFiller source;
  MakeThreeEntries(source);
  std::unique_ptr<CFillerBase> copy = source.Clone();
  ASSERT_NE(copy, nullptr);
  // Clone returns the base type, so the cast both checks that the copy is a CFiller and gives
  // access to its entries.
  const auto* clone = dynamic_cast<const CFiller*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->entries.GetCount(), 3);
  EXPECT_EQ(clone->baseColor, source.baseColor);

  CFiller restored;
  ASSERT_TRUE(restored.AssignFrom(*copy));
  EXPECT_EQ(restored.entries.GetCount(), 3);
  EXPECT_EQ(restored.entries.GetAt(1)->enabled, false);
  // The target already holds three entries. A count that stays at 3 shows that copying replaces
  // the list and does not append to it.
  EXPECT_TRUE(restored.Copy(source));
  EXPECT_EQ(restored.entries.GetCount(), 3);
  // Assigning a list to itself must not clear the entries before reading them.
  EXPECT_TRUE(restored.Assign(restored));
  EXPECT_EQ(restored.entries.GetCount(), 3);

  // Another subclass of the same base. AssignFrom has to look at the real type of its argument,
  // return false for this one and leave the present entries in place.
  class COtherFiller : public CFillerBase {
  public:
    std::unique_ptr<CFillerBase> Clone() const override { return nullptr; }
    bool AssignFrom(const CFillerBase&) override { return false; }
    bool MoveEntry(int, int) override { return false; }
    void SetCurrentEntry(int) override {}
  } other;
  EXPECT_FALSE(restored.AssignFrom(other));
  EXPECT_EQ(restored.entries.GetCount(), 3);
}

TEST(CFillerGeometry, GradationEndsFollowTheObject) {
  // Each row starts from the ends (10, 5) and (30, 6). The ends are positions and not pixel
  // indices, so mirroring in a width of 100 is 100 - x, without a further -1: 10 becomes 90.
  // Turning right in a height of 50 takes (10, 5) to (50 - 5, 10) = (45, 10).
  const struct {
    const char* what;
    void (*op)(CFillerInfo&);
    double p0x, p0y, p1x, p1y;
  } rows[] = {
      {"Scale (2, 0.5)", [](CFillerInfo& e) { e.Scale(2.0, 0.5); }, 20, 2.5, 60, 3},
      {"Mirror (100)", [](CFillerInfo& e) { e.Mirror(100); }, 90, 5, 70, 6},
      {"RotateRight (100, 50): (H - y, x)", [](CFillerInfo& e) { e.RotateRight(100, 50); }, 45, 10, 44, 30},
      {"RotateLeft (100, 50): (y, W - x)", [](CFillerInfo& e) { e.RotateLeft(100, 50); }, 5, 90, 6, 70},
      {"Rotate180 (100, 50)", [](CFillerInfo& e) { e.Rotate180(100, 50); }, 90, 45, 70, 44},
      {"UpsideDown (50)", [](CFillerInfo& e) { e.UpsideDown(50); }, 10, 45, 30, 44},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CFiller f;
    CFillerInfo* g = f.AddGradation(10, 5, kBlack, 30, 6, kWhite, 0, 0, 0);
    CFillerInfo* t = f.AddTexture(PositionTexture(2, 2), 255);
    // The texture's record gets the same ends as the ramp, so an operation that wrongly touched
    // textures would change them visibly.
    t->gradation.p0 = {10, 5};
    t->gradation.p1 = {30, 6};
    r.op(*g);
    r.op(*t);
    EXPECT_DOUBLE_EQ(g->gradation.p0.x, r.p0x);
    EXPECT_DOUBLE_EQ(g->gradation.p0.y, r.p0y);
    EXPECT_DOUBLE_EQ(g->gradation.p1.x, r.p1x);
    EXPECT_DOUBLE_EQ(g->gradation.p1.y, r.p1y);
    // Textures neither scale nor turn.
    EXPECT_DOUBLE_EQ(t->gradation.p0.x, 10);
    EXPECT_DOUBLE_EQ(t->gradation.p1.y, 6);
  }
}

TEST(CFillerGeometry, ScaleOfTheRecordAndOffsetOfTheList) {
  TFillerGradation g;
  g.p0 = {10, 10};
  g.p1 = {20, 40};
  g.Scale(2.0, 0.5);
  EXPECT_DOUBLE_EQ(g.p0.x, 20);
  EXPECT_DOUBLE_EQ(g.p0.y, 5);
  EXPECT_DOUBLE_EQ(g.p1.x, 40);
  EXPECT_DOUBLE_EQ(g.p1.y, 20);

  CFiller f;
  AddGreyRamp(f, 1, 2, 3, 4, kGradationLinear, kGradationClamp);
  f.AddTexture(PositionTexture(2, 2), 255);
  // Unlike scaling and turning, the offset applies to textures too. The ramp's ends go from (1, 2)
  // and (3, 4) to (11, 1) and (13, 3); the texture's start at zero and therefore read 10 and -1.
  f.Offset(10, -1);
  for (int i = 0; i < 2; ++i) {
    const TFillerGradation& e = f.entries.GetAt(i)->gradation;
    EXPECT_DOUBLE_EQ(e.p0.x, i == 0 ? 11 : 10);
    EXPECT_DOUBLE_EQ(e.p1.y, i == 0 ? 3 : -1);
  }
  // The set-up stays as it was until the next SetTransform.
  EXPECT_DOUBLE_EQ(f.entries.GetAt(0)->gradation.q0.x, 1);
  f.SetTransform(0, 0, 1.0);
  EXPECT_DOUBLE_EQ(f.entries.GetAt(0)->gradation.q0.x, 11);
}

TEST(CFillerCurrent, TheViewSeesTheCurrentGradation) {
  CFiller f;
  f.AddGradation(1, 2, kRed, 3, 4, kWhite, kGradationCircle, kGradationClamp, kGradationFillFore);
  f.AddGradation(5, 6, kBlack, 7, 8, kWhite, kGradationLinear, kGradationClamp, kGradationFillForeBg);
  f.AddTexture(PositionTexture(2, 2), 255);
  TFillerGradationEnds ends;
  EXPECT_FALSE(f.GetCurrentGradation(ends));  // the texture is current

  // The last add left the texture current, and a gradation is reported only when it is the current
  // entry itself.
  f.SetCurrentEntry(0);
  ASSERT_TRUE(f.GetCurrentGradation(ends));
  EXPECT_EQ(ends.fill, kGradationFillFore);
  EXPECT_DOUBLE_EQ(ends.p0.x, 1);
  EXPECT_DOUBLE_EQ(ends.p1.y, 4);
  EXPECT_EQ(ends.c0, kRed);
  EXPECT_EQ(ends.c1, kWhite);

  f.SetCurrentEntry(7);  // outside: ignored
  ASSERT_TRUE(f.GetCurrentGradation(ends));
  EXPECT_EQ(ends.c0, kRed);

  // The first argument is the destination: the red entry goes from index 0 to 2 and the black one
  // moves up to 0. The current index follows the entry, not the position, so the view still gets
  // the red ends.
  ASSERT_TRUE(f.MoveEntry(2, 0));
  EXPECT_EQ(f.entries.GetCurrentIndex(), 2);
  EXPECT_EQ(f.entries.GetAt(0)->gradation.c0, kBlack);
  ASSERT_TRUE(f.GetCurrentGradation(ends));
  EXPECT_EQ(ends.c0, kRed);
  // A move onto its own place changes nothing and is reported as false.
  EXPECT_FALSE(f.MoveEntry(1, 1));
}

}  // namespace
}  // namespace tesk
