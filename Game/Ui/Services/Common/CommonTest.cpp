/*
 * Checks the UI helpers in three ways. The rectangle, texture, colour, spring, coin and icon
 * helpers are called directly and compared with worked numbers. The drawing helpers run inside the
 * content handler of a frame on the harness's graphics device, and the tests then read the models
 * that were drawn. Window placements are stored on one root size and shown again on another, so
 * those tests resize the root first. The item sound test builds item definitions by hand and reads
 * the cues a recorder caught.
 */
#include "Game/Ui/Services/Common/Common.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/AgentView/AuContextTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Floats from 128 up lie further apart than this, so pixel coordinates of that size have to match
// exactly, while unit coordinates get a little room.
constexpr float EPS = 1e-5f;

// The four expectations are not fatal, so one failure still reports the other edges.
void ExpectRect(const RectF& want, const RectF& got) {
    EXPECT_NEAR(want.x0, got.x0, EPS);
    EXPECT_NEAR(want.y0, got.y0, EPS);
    EXPECT_NEAR(want.x1, got.x1, EPS);
    EXPECT_NEAR(want.y1, got.y1, EPS);
}

// Four turns give the identity, and n + 4 turns must equal the angle n x pi / 2, so the count
// wraps at 4 in both comparisons.
TEST(UiUvRotate, QuarterTurnsWrapAndMatchTheAngle) {
    float m[12], r[12];
    UiUvRotateQuarter(m, 4);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_NEAR(identity[i], m[i], EPS) << i;
    for (uint32_t n = 0; n < 4; ++n) {
        UiUvRotateQuarter(m, n + 4);
        UiUvRotateAngle(r, 1.5707964f * static_cast<float>(n));
        for (uint32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(r[i], m[i], EPS) << n << " " << i;
    }
    // A quarter turn carries the texture's corner (0, 0) to (1, 0) about
    // the centre.
    UiUvRotateQuarter(m, 1);
    // Entries 3 and 7 are the translation column of the 3 x 4 matrix, which is where the corner
    // (0, 0) lands. A quarter turn about (0.5, 0.5) takes (u, v) to (1 - v, u), hence (1, 0).
    EXPECT_NEAR(1.0f, m[3], EPS);
    EXPECT_NEAR(0.0f, m[7], EPS);
}

TEST(UiAtlasCellUvRect, CellsRunFromTheTopRowDown) {
    RectF r;
    // A 256 x 128 atlas of 64 x 64 cells: four columns, two rows.
    ExpectRect({0, 0.5f, 0.25f, 1}, *UiAtlasCellUvRect(&r, 0, {256, 128}, {64, 64}));
    ExpectRect({0.75f, 0.5f, 1, 1}, *UiAtlasCellUvRect(&r, 3, {256, 128}, {64, 64}));
    // Cell 5 is column 5 % 4 = 1 and row 5 / 4 = 1, the lower row. Its v therefore runs from 0 to
    // 0.5, while the top row holds 0.5 to 1.
    ExpectRect({0.25f, 0, 0.5f, 0.5f}, *UiAtlasCellUvRect(&r, 5, {256, 128}, {64, 64}));
}

// The last case by hand: a is 20 x 10 and b is 40 x 20, so the scale is 2. The left edge becomes
// 10 + (0 - 10) x 2 = -10 and the right edge 10 + (100 - 10) x 2 = 190. The bottom becomes 0 + (0
// - 10) x 2 = -20 and the top 0 + (50 - 10) x 2 = 80.
TEST(MathRect, MappingsBetweenRectangles) {
    RectF r;
    ExpectRect({0.25f, 0.5f, 0.5f, 1}, *MathRectDivide(&r, {8, 4}, {2, 2, 4, 4}));
    ExpectRect({5, 5, 15, 15}, *MathRectLerp(&r, {0, 0, 10, 10}, {10, 10, 20, 20}, 0.5f));
    ExpectRect({0.25f, 0.5f, 0.75f, 1}, *MathRectToUnit(&r, {0, 0, 4, 2}, {1, 1, 3, 2}));
    // The inner rectangle a of an art of size 100 x 50 covers b: the art
    // lands scaled by two about b.
    ExpectRect({-10, -20, 190, 80}, *MathRectMapExtent(&r, {10, 0, 50, 20}, {100, 50}, {10, 10, 30, 20}));
}

TEST(UiColorLerp, TheBlendIsClampedAndRounded) {
    uint32_t c = 0;
    EXPECT_EQ(0xFF204060u, *UiColorLerp(&c, 0x10000000u, 0xFF204060u, 2.0f));
    EXPECT_EQ(0x10000000u, *UiColorLerp(&c, 0x10000000u, 0xFF204060u, -1.0f));
    // Half of 0xFF is 127.5, which rounds up to 0x80; truncation would give 0x7F.
    EXPECT_EQ(0x80102030u, *UiColorLerp(&c, 0x00000000u, 0xFF204060u, 0.5f));
}

TEST(UiColorAdjust, SaturationAndKeyedTint) {
    uint32_t c = 0;
    const float none = 0.0f, full = 1.0f;
    // Saturation 0: grey at the luminance, alpha kept.
    UiColorAdjust(&c, 0x80FF0000u, &none, nullptr, nullptr);
    // The red weight times 255 is 54.19, so each colour channel becomes 54.
    const uint32_t grey = static_cast<uint32_t>(0.2125f * 255.0f + 0.5f);
    EXPECT_EQ(0x80000000u | grey << 16 | grey << 8 | grey, c);
    EXPECT_EQ(0xFF336699u, *UiColorAdjust(&c, 0xFF336699u, &full, nullptr, nullptr));
    // A pure red keyed by red moves almost all the way to L x blue (its
    // distance to the key is 0.016); green, far from the key, keeps its
    // colour.
    const uint32_t key = 0xFFFF0000u, tint = 0xFF0000FFu;
    UiColorAdjust(&c, 0xFFFF0000u, nullptr, &key, &tint);
    // Red keeps about 0.016 x 255 = 4, and blue reaches about 0.984 x 54.2 = 53, the luminance
    // carried by the tint.
    EXPECT_NEAR(4.0, static_cast<double>((c >> 16) & 0xFF), 1.0);
    EXPECT_EQ(0u, (c >> 8) & 0xFF);
    EXPECT_NEAR(53.0, static_cast<double>(c & 0xFF), 1.0);
    EXPECT_EQ(0xFF00FF00u, *UiColorAdjust(&c, 0xFF00FF00u, nullptr, &key, &tint));
}

// Each spring starts at 1 - target with a speed of 40 pointing away from the target, so the first
// step would leave the range or overshoot if nothing clamped it.
TEST(UiSpringStepClamped, StaysInRangeAndNeverCrossesItsTarget) {
    for (const float target : {0.0f, 1.0f, 0.3f}) {
        UiClampedSpring s = {{0.2f, 1.0f - target, target, target > 0.5f ? -40.0f : 40.0f}, 0.001f};
        const bool fromAbove = s.spring.m_value > target;
        // The exact comparison can end the loop because the step snaps the value onto the target.
        // The bound of 200 steps keeps a spring that never settles from hanging the test; the
        // checks after the loop then fail.
        for (uint32_t i = 0; i < 200 && s.spring.m_value != target; ++i) {
            UiSpringStepClamped(&s, 0.05f);
            EXPECT_GE(s.spring.m_value, 0.0f);
            EXPECT_LE(s.spring.m_value, 1.0f);
            EXPECT_TRUE(fromAbove ? s.spring.m_value >= target : s.spring.m_value <= target) << target;
        }
        // After the snap the speed must be zero too, or the next step would carry the value off
        // its target again.
        EXPECT_NEAR(target, s.spring.m_value, EPS);
        EXPECT_NEAR(0.0f, s.spring.m_velocity, EPS);
    }
}

}  // namespace

namespace {

using FrTest::Object;

// A frame whose content is what the helper under test adds from a template
// of the fake material (64 x 32) over the rectangle.
class UiCommonDrawF : public testing::Test {
protected:
    UiCommonDrawF() { m_material = m_ui.gr.NewMaterial(); }
    // The frame system stops before the material is released, because the content of the frames
    // was built from items that name this material.
    ~UiCommonDrawF() override {
        FrameSystemStop();
        m_ui.gr.HandleRelease(m_material);
    }
    // Creates a frame whose content handler prepares the template item and passes it to the
    // helper, then runs one harness frame so that the handler is called. The returned id lets a
    // test invalidate the content and draw again.
    FrameId Draw(const RectF& rect, std::function<void(FrameId, const FrameContentParams&)> draw) {
        const FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        FrameSetRect(id, {0, 0, 400, 400});
        // Everything but the fixture is captured by copy. The handler runs again after Draw has
        // returned when a test invalidates the content, and a reference to rect or draw would
        // dangle by then.
        m_procs.On(0, FRAME_MSG_BUILD_CONTENT, [=, this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            FrameContentParams item;
            item.Init();
            item.SetLayer(1);
            item.SetMaterialInt(m_material, 64, 32);
            item.SetModelRect(rect);
            draw(hdr.frameId, item);
            return 0;
        });
        m_ui.Frame();
        return id;
    }
    // The model rectangles of the last draw, in drawing order.
    std::vector<RectF> Rects() const {
        // Each model is a unit square placed by its world transform, so the images of (0, 0) and
        // (1, 1) are opposite corners. A turned or mirrored model can swap them, which is why the
        // minimum and maximum are taken on each axis.
        std::vector<RectF> rects;
        for (const FrTest::Batch& batch : m_ui.gr.m_batches) {
            for (const Object* model : batch.models) {
                const Vec3 a = model->world.Apply({0, 0, 0}), b = model->world.Apply({1, 1, 0});
                rects.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            }
        }
        return rects;
    }
    std::vector<const Object*> Models() const {
        const std::vector<Object*> models = m_ui.gr.DrawnModels();
        return {models.begin(), models.end()};
    }

    // Declared before the harness so that the handlers outlive it; members are destroyed in
    // reverse order.
    FrTest::CProcs m_procs;
    FrTest::CHarness m_ui;
    CIGrMaterial* m_material = nullptr;
};

// Borders of 16 and 8 cut the rectangle at x = 10, 26, 94, 110 and at y = 20, 28, 62, 70. The nine
// items are expected row by row from the top left, and changing the drawing order breaks the
// comparison.
TEST_F(UiCommonDrawF, NineSliceKeepsCornersAtTheirTexelSize) {
    Draw({10, 20, 110, 70}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawNineSlice(id, item, 16, 8); });
    const std::vector<RectF> rects = Rects();
    ASSERT_EQ(9u, rects.size());
    const RectF want[9] = {{10, 62, 26, 70},  {26, 62, 94, 70},  {94, 62, 110, 70}, {10, 28, 26, 62}, {26, 28, 94, 62},
                           {94, 28, 110, 62}, {10, 20, 26, 28},  {26, 20, 94, 28},  {94, 20, 110, 28}};
    for (uint32_t i = 0; i < 9; ++i)
        ExpectRect(want[i], rects[i]);
    // The top-left corner samples the texture's first 16 / 64 texels across.
    const Object* corner = Models()[0];
    // The first entry of a texture transform is its scale in u.
    EXPECT_NEAR(0.25f, corner->textureTransforms[0][0], EPS);
}

// With a width of 32 = 2 x 16 and a height of 16 = 2 x 8 the stretched middle has no extent, so
// just the four corners are drawn, still from top left to bottom right.
TEST_F(UiCommonDrawF, ANineSliceOfTwiceItsBordersHasNoCentreRowOrColumn) {
    Draw({0, 0, 32, 16}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawNineSlice(id, item, 16, 8); });
    const std::vector<RectF> rects = Rects();
    ASSERT_EQ(4u, rects.size());
    ExpectRect({0, 8, 16, 16}, rects[0]);
    ExpectRect({16, 0, 32, 8}, rects[3]);
}

// The art is 32 high, so each band reaches 16 to either side of its edge: the bottom edge at 100
// gives 84 to 116, the top edge at 164 gives 148 to 180.
TEST_F(UiCommonDrawF, EdgeBandsStraddleTheEdgesFromAStartOfTheFrame) {
    const FrameId frame =
        Draw({100, 100, 228, 164}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawEdgeBands(id, item); });
    std::vector<const Object*> models = Models();
    ASSERT_EQ(4u, models.size());
    const std::vector<RectF> rects = Rects();
    ExpectRect({100, 84, 228, 116}, rects[0]);
    ExpectRect({100, 148, 228, 180}, rects[1]);
    // The bottom band repeats the 64-wide art twice along the 128 edge.
    EXPECT_NEAR(2.0f, models[0]->textureTransforms[0][0], EPS);
    // The fourth entry is the offset in u, where the tiling starts.
    const float start = models[0]->textureTransforms[0][3];
    // Drawn again, the same frame starts its tiling at the same place.
    FrameInvalidateContent(frame);
    m_ui.Frame();
    // Fetched again, since the vector still holds the models of the first draw. The count of four
    // rotations at the end also proves that the content was really built twice.
    models = Models();
    ASSERT_EQ(4u, models.size());
    EXPECT_NEAR(start, models[0]->textureTransforms[0][3], EPS);
    // The side bands are the turned ones: two per draw.
    EXPECT_EQ(4u, m_ui.gr.m_rotations);
}

//============================================================================
// Item sounds, icons, placement, coins, margins
//============================================================================

using AuTest::CCues;

// A triple is indexed by the sound type. In every row the second entry is the first minus 15 and
// the third the first plus 15, which makes a mistyped row easy to spot.
TEST(UiPlayItemSound, TheTypeChoosesTheTripleAndLegendaryAddsItsOwn) {
    using namespace ConstItem;
    ItemTest::CItems items;
    constexpr uint32_t STAFF = 12, PISTOL = 8, GREATSWORD = 6, BUNDLE_LARGE = 18, TRIDENT = 21, TOY = 22;
    const struct {
        Content::CItemDef* item;
        std::vector<uint32_t> triple;
    } cases[] = {
        {items.Armor(0, 0), {95, 80, 110}},  {items.Armor(0, 1), {95, 80, 110}},
        {items.Armor(0, 2), {98, 83, 113}},  {items.Armor(0, 3), {102, 87, 117}},
        {items.Armor(0, 7), {101, 86, 116}}, {items.Item(ITEM_TYPE_BACK, nullptr), {97, 82, 112}},
        {items.Item(ITEM_TYPE_BAG, nullptr), {95, 80, 110}},
        {items.Item(ITEM_TYPE_KEY, nullptr), {93, 78, 108}},
        {items.Item(ITEM_TYPE_TRAIT_GUIDE, nullptr), {104, 89, 119}},
        {items.Item(ITEM_TYPE_TOOL, nullptr), {102, 87, 117}},
        {items.Item(ITEM_TYPE_WEAPON + 1, nullptr), {97, 82, 112}},
        {items.Weapon(STAFF), {107, 92, 122}}, {items.Weapon(WEAPON_TYPE_SHIELD), {107, 92, 122}},
        {items.Weapon(PISTOL), {100, 85, 115}}, {items.Weapon(GREATSWORD), {103, 88, 118}},
        {items.Weapon(TRIDENT), {103, 88, 118}}, {items.Weapon(BUNDLE_LARGE), {102, 87, 117}},
        {items.Weapon(TOY), {102, 87, 117}},
    };
    for (const auto& c : cases) {
        uint32_t triple[UI_ITEM_SOUND_TYPES] = {};
        ASSERT_TRUE(UiItemSoundTriple(c.item, triple)) << c.item->GetType();
        EXPECT_EQ(c.triple, std::vector<uint32_t>(triple, triple + 3)) << c.item->GetType();
    }

    CCues sounds;
    Content::CItemDef* staff = items.Weapon(STAFF);
    // Rarity 6 adds the cue 90 after the item's own 92, and the vector comparison checks that
    // order. Rarity 5 below adds nothing.
    staff->m_Rarity = 6;
    UiPlayItemSound(staff, 1);
    EXPECT_EQ((std::vector<uint32_t>{92, 90}), sounds.cues);
    staff->m_Rarity = 5;
    sounds.cues.clear();
    UiPlayItemSound(staff, 2);
    EXPECT_EQ((std::vector<uint32_t>{122}), sounds.cues);

    // Content without its type part plays nothing.
    sounds.cues.clear();
    // Weapons and armour take their triple from the type part, so without it there is nothing to
    // choose by. The back item, bag and key in the table above are built with null as well and
    // still have a triple.
    UiPlayItemSound(items.Item(ITEM_TYPE_WEAPON, nullptr), 0);
    UiPlayItemSound(items.Item(ITEM_TYPE_ARMOR, nullptr), 0);
    EXPECT_TRUE(sounds.cues.empty());
}

// Builds the expected path from the file id, so the icon tests state ids instead of path strings.
std::u16string IdPath(FileId id) {
    wchar path[FILE_ID_PATH_CHARS];
    EXPECT_TRUE(FileMakeIdPath(id, path));
    return path;
}

TEST(UiIcons, DisciplinesAndProfessionsNameTheirArt) {
    // The second and third ids are not in ascending order; the position in this list is the
    // discipline.
    const FileId disciplines[] = {356494, 356496, 356495, 356497, 356498, 356499, 356500, 356501};
    for (uint32_t i = 0; i < UI_CRAFTING_DISCIPLINES; ++i) {
        // Fatal, because the comparison that follows would read through a null path.
        ASSERT_NE(nullptr, UiCraftingDisciplineIcon(i));
        EXPECT_EQ(IdPath(disciplines[i]), UiCraftingDisciplineIcon(i)) << i;
    }
    // The first value past each range gives null; professions start at 1, so 0 is outside too.
    EXPECT_EQ(nullptr, UiCraftingDisciplineIcon(8));
    ASSERT_NE(nullptr, UiProfessionIcon(5, false));
    EXPECT_EQ(IdPath(101556), UiProfessionIcon(5, false));
    EXPECT_EQ(IdPath(111346), UiProfessionIcon(5, true));
    EXPECT_EQ(IdPath(111343), UiProfessionIcon(8, true));
    EXPECT_EQ(nullptr, UiProfessionIcon(0, false));
    EXPECT_EQ(nullptr, UiProfessionIcon(9, true));
}

TEST(UiCoins, SplitAndJoinAreInverse) {
    uint32_t copper = 0, silver = 0, gold = 0;
    // 1234567 / 10000 is 123 gold, and the remaining 4567 is 45 silver and 67 copper.
    UiCoinsSplit(1234567, &copper, &silver, &gold);
    EXPECT_EQ(67u, copper);
    EXPECT_EQ(45u, silver);
    EXPECT_EQ(123u, gold);
    EXPECT_EQ(1234567u, UiCoinsJoin(copper, silver, gold));
    EXPECT_EQ(99u, UiCoinsJoin(99, 0, 0));
}

// The placement flags (the preference header clashes with the harness's).
constexpr uint32_t PREF_WINDOW_FLAG_INITIAL = 0x01, PREF_WINDOW_FLAG_LEFT = 0x02, PREF_WINDOW_FLAG_TOP = 0x04,
                   PREF_WINDOW_FLAG_RIGHT = 0x08, PREF_WINDOW_FLAG_BOTTOM = 0x10;

class UiWindowPlacementF : public testing::Test {
protected:
    // The resize is posted, so the harness has to advance before the root has its new size. A
    // fatal failure here leaves this function but not the test that called it.
    void Resize(uint32_t width, uint32_t height) {
        m_ui.PostResize(width, height);
        m_ui.Advance();
        ASSERT_FLOAT_NEAR(float(width), FrameGetRootSize().x);
        ASSERT_FLOAT_NEAR(float(height), FrameGetRootSize().y);
    }
    // Stored on a 1280 x 1024 root, shown again on 1920 x 1200.
    void Check(Vec2 position, Vec2 size, uint32_t flags, Vec2 after) {
        Resize(1280, 1024);
        PrefWindow stored = {};
        // The true passed last is what sets the initial flag expected in the next line.
        UiWindowPlacementFromRect(&stored, position, size, true);
        EXPECT_EQ(flags | PREF_WINDOW_FLAG_INITIAL, stored.flags);
        Vec2 p = {}, s = {};
        UiWindowPlacementToRect(stored, &p, &s);
        EXPECT_FLOAT_NEAR(position.x, p.x);
        EXPECT_FLOAT_NEAR(position.y, p.y);
        EXPECT_FLOAT_NEAR(size.x, s.x);
        EXPECT_FLOAT_NEAR(size.y, s.y);
        Resize(1920, 1200);
        UiWindowPlacementToRect(stored, &p, &s);
        EXPECT_FLOAT_NEAR(after.x, p.x);
        EXPECT_FLOAT_NEAR(after.y, p.y);
        EXPECT_FLOAT_NEAR(size.x, s.x);
        EXPECT_FLOAT_NEAR(size.y, s.y);
    }
    FrTest::CHarness m_ui;
};

// In the centred case 540 is (1280 - 200) / 2, and on the wider root it becomes (1920 - 200) / 2 =
// 860. The right-hand window ends at 1280, so it moves to 1920 - 200 = 1720, and its top at 1024
// moves to 1200. Distances from the left and the bottom stay as they are.
TEST_F(UiWindowPlacementF, EachAxisKeepsItsNearestEdgeOrTheCentre) {
    // Centred in both axes: stays centred.
    Check({540, 412}, {200, 200}, 0, {860, 500});
    // Touching the right edge and the top edge.
    Check({1080, 874}, {200, 150}, PREF_WINDOW_FLAG_RIGHT | PREF_WINDOW_FLAG_TOP, {1720, 1050});
    // Near the left and the bottom.
    Check({10, 20}, {100, 100}, PREF_WINDOW_FLAG_LEFT | PREF_WINDOW_FLAG_BOTTOM, {10, 20});
}

// Horizontally the window spans 1180 to 1280, so its sides lie 100 and 0 from the right edge.
// Vertically it spans 462 to 562 around the centre at 512, which gives -50 and 50. The last
// argument is false, so the flags hold the right edge alone.
TEST_F(UiWindowPlacementF, ARightEdgeWindowStoresItsDistancesFromThatEdge) {
    Resize(1280, 1024);
    PrefWindow stored = {};
    UiWindowPlacementFromRect(&stored, {1180, 462}, {100, 100}, false);
    EXPECT_EQ(uint32_t{PREF_WINDOW_FLAG_RIGHT}, stored.flags);
    EXPECT_FLOAT_NEAR(100.0f, stored.left);
    EXPECT_FLOAT_NEAR(0.0f, stored.right);
    // Centred vertically: the values are offsets from the centre.
    EXPECT_FLOAT_NEAR(-50.0f, stored.bottom);
    EXPECT_FLOAT_NEAR(50.0f, stored.top);
}

// With y growing upwards the bottom amount 4 raises y0 from 0 to 4, and the top amount 3 lowers y1
// from 50 to 47.
TEST(UiMarginsInset, EveryEdgeMovesInwardByItsAmount) {
    RectF margins = {0, 0, 100, 50};
    UiMarginsInset(&margins, 1, 2, 3, 4);
    ExpectRect({1, 4, 98, 47}, margins);
}

}  // namespace
