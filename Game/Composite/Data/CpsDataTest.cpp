/*
 * Checks the lookups of the composite data against small tables built in memory. Each test starts
 * from a CpsTest::Table, often the one TwoRaces returns, has Write turn it into packfile bytes and
 * passes these to CpsTest::Load. The loaded table is state shared by the whole process, and the
 * Composite functions take no handle to it, so a test must leave it unloaded for the next one.
 * CpsDataTest does this in TearDown; the tests that change the table before loading it do it
 * themselves. The last groups cover refused files and a second load over the first.
 */
#include "Game/Composite/Data/CpsData.h"

#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const uint64_t HUMAN = TokenFromString(u"HumanMale");
const uint64_t TALL = TokenFromString(u"TallMale");
const uint64_t BOOTS = TokenFromString(u"Boots");
const uint64_t GLOVES = TokenFromString(u"Gloves");
const uint64_t HELM = TokenFromString(u"Helm");
const uint64_t FACE_A = TokenFromString(u"FaceA");
const uint64_t FACE_B = TokenFromString(u"FaceB");
const uint64_t FACE_C = TokenFromString(u"FaceC");
const uint64_t HAIR_A = TokenFromString(u"HairA");
const uint64_t BEARD_A = TokenFromString(u"BeardA");
const uint64_t BEARD_B = TokenFromString(u"BeardB");
const uint64_t GUARD = TokenFromString(u"Guard");

// A parent race with most parts and a child race that has only its own
// helm, faces and hair and no skeleton.
CpsTest::Table TwoRaces() {
    // Later tests change this table by position: races[0] is the parent and races[1] the child,
    // entries[0] is the boots and entries[2] is FaceA. Keep that order when adding to it.
    CpsTest::Table table;
    CpsTest::Race human;
    human.token = HUMAN;
    human.skeleton = u"Skel\\Human.skel";
    human.hairPalette = u"HairColors";
    human.faces = {FACE_A, FACE_B, FACE_C};
    human.hair = {HAIR_A};
    human.beards = {BEARD_A, BEARD_B};
    human.bodySetNames = {u"Slim", u"Broad"};
    CpsEntry boots = CpsTest::Entry(BOOTS, 5);
    // Each channel takes two bits, channel 0 lowest. The value is 2 + 64 = 66: channel 0 reads 66
    // & 3 = 2, channel 1 reads (66 >> 2) & 3 = 0 and channel 3 reads (66 >> 6) & 3 = 1.
    boots.channelMaterial = 2u | (1u << 6);
    boots.channelMasks[0] = u"Masks\\Boots0.dds";
    boots.channelMasks[3] = u"Masks\\Boots3.dds";
    // The gloves have a mask on channel 0 as the boots do, so only the skin-coloured flag can
    // explain a different answer about dyeing.
    CpsEntry gloves = CpsTest::Entry(GLOVES, 6, COMPOSITE_ENTRY_SKIN_COLORED);
    gloves.channelMasks[0] = u"Masks\\Gloves0.dds";
    // FaceA lacks the selectable flag while FaceB and FaceC carry it, so a selectable index is one
    // lower than the plain index of the same face. The helm has variants 0, 1 and 3; the gap at 2
    // shows that counting stops at the first missing number.
    human.entries = {boots, gloves, CpsTest::Entry(FACE_A, 9), CpsTest::Entry(FACE_B, 9, COMPOSITE_ENTRY_SELECTABLE),
                     CpsTest::Entry(FACE_C, 9, COMPOSITE_ENTRY_SELECTABLE),
                     CpsTest::Entry(CompositeTokenVariant(HELM, 0), 13),
                     CpsTest::Entry(CompositeTokenVariant(HELM, 1), 13),
                     CpsTest::Entry(CompositeTokenVariant(HELM, 3), 13)};
    // Index 0 is valid only because one bone-scale set, though an empty one, is added to the table
    // below. Without that set the load would be refused.
    human.variants = {CpsTest::Variant(GUARD, 0)};
    CpsTest::Race tall;
    tall.token = TALL;
    tall.parent = HUMAN;
    tall.faces = {FACE_A};
    tall.hair = {HAIR_A};
    tall.entries = {CpsTest::Entry(FACE_A, 10)};
    table.races = {human, tall};
    table.boneScaleSets.push_back({});
    return table;
}

// Loads the unchanged TwoRaces table before each of its tests and unloads it afterwards. A test
// that needs another table uses plain TEST, since SetUp has already loaded this one by the time a
// body runs. If the load fails, the fatal assertion in SetUp keeps the body from running.
class CpsDataTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CpsTest::Load(m_table.Write())); }
    void TearDown() override { CompositeDataUnload(); }
    CpsTest::Table m_table = TwoRaces();
};

// A lookup tries the race itself first and then its parent. FaceA exists in both with types 10 and
// 9, so the type tells which race answered; the boots exist only in the parent.
TEST_F(CpsDataTest, EntriesAreFoundThroughTheParentRace) {
    TestSupport::CLogLines log;
    const CpsEntry* own = CompositeGetEntry(true, TALL, FACE_A);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->type, 10u);  // the child's own entry wins over the parent's
    const CpsEntry* inherited = CompositeGetEntry(true, TALL, BOOTS);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->type, 5u);
    EXPECT_EQ(log.Size(), 0u);

    // The first argument decides whether a miss is logged. The same missing part is asked for with
    // false and then with true, and the log is checked after each call.
    EXPECT_EQ(CompositeGetEntry(false, TALL, TokenFromString(u"Cape")), nullptr);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(CompositeGetEntry(true, TALL, TokenFromString(u"Cape")), nullptr);
    // The log gives token names in lower case, so the expected text has 'cape' and 'tallmale'
    // although the tokens were made from mixed-case strings.
    EXPECT_EQ(log.Count(u"Failed to find composite token 'cape' for race 'tallmale'", LOG_ERROR), 1u);
    // The parent never sees the child's parts.
    EXPECT_EQ(CompositeGetComponentType(HUMAN, FACE_A), 9u);
    EXPECT_EQ(CompositeGetComponentType(HUMAN, TokenFromString(u"Cape")), COMPOSITE_TYPE_NONE);
}

// Beards count from 1, with 0 for none, so beard 3 of 2 is (3 - 1) % 2 = 0, the first. Hair and
// faces count from 0: hair 7 % 1 = 0 and face 4 % 3 = 1. Only the low 16 bits of an index count,
// which makes 0x10000 the same as 0 and 0x10001 the same as 1.
TEST_F(CpsDataTest, OptionListsCountAndWrap) {
    // Both values are 64 bits wide so that tokens, counts and indices fit in one list of cases.
    struct Case {
        const char* what;
        uint64_t got, expected;
    };
    // The selectable faces are FaceB and FaceC. Index 2 lies past them and does not wrap as a
    // plain index would; it falls back to the first face of the whole list, FaceA, even though
    // that one is not selectable. The helm count is 2 whichever variant the token names, because
    // counting starts again at variant 0. BOOTS & 0 is token 0, which has no entry. A body set
    // name is matched without its folders and case, and a miss is -1, widened to 64 bits on both
    // sides.
    const Case cases[] = {
        {"beard 0 is none", CompositeGetBeard(0, HUMAN), 0},
        {"beard 1 is the first", CompositeGetBeard(1, HUMAN), BEARD_A},
        {"beard 3 wraps", CompositeGetBeard(3, HUMAN), BEARD_A},
        {"beard 0x10000 is none", CompositeGetBeard(0x10000, HUMAN), 0},
        {"no ears", CompositeGetEars(4, HUMAN), 0},
        {"hair wraps", CompositeGetHair(7, HUMAN), HAIR_A},
        {"face 4 wraps", CompositeGetFace(4, false, HUMAN), FACE_B},
        {"selectable face 0 skips FaceA", CompositeGetFace(0, true, HUMAN), FACE_B},
        {"selectable face 1", CompositeGetFace(1, true, HUMAN), FACE_C},
        {"past the selectable faces: the first face", CompositeGetFace(2, true, HUMAN), FACE_A},
        {"face index modulo 65536", CompositeGetFace(0x10001, false, HUMAN), FACE_B},
        {"selectable face index modulo 65536", CompositeGetFace(0x10001, true, HUMAN), FACE_C},
        {"find face clears the variant", CompositeFindFace(HUMAN, CompositeTokenVariant(FACE_C, 2)), 2},
        {"unknown hair is 0", CompositeFindHair(HUMAN, BEARD_A), 0},
        {"beard count", CompositeGetBeardCount(HUMAN), 2},
        {"variants 0, 1 and 3 count 2", CompositeCountVariants(HUMAN, CompositeTokenVariant(HELM, 3)), 2},
        {"variants through the parent", CompositeCountVariants(TALL, HELM), 2},
        {"no variant 0: none", CompositeCountVariants(HUMAN, BOOTS & 0), 0},
        {"body set by file name, any case", uint64_t(CompositeFindBodySet(u"Data\\Sets\\BROAD", HUMAN)), 1},
        {"unknown body set", uint64_t(CompositeFindBodySet(u"Tall", HUMAN)), uint64_t(-1)},
        {"empty body set name", uint64_t(CompositeFindBodySet(u"", HUMAN)), uint64_t(-1)},
    };
    // A wrong row does not stop the loop, so one run reports each failing case by its description.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// A channel is dyeable when the part has a mask for it and is not skin-coloured. The test also
// shows which race data passes from parent to child: entries and the skeleton do, the hair palette
// and the variants do not.
TEST_F(CpsDataTest, ChannelsAndPaletteAndSkeleton) {
    EXPECT_TRUE(CompositeIsChannelDyeable(0, HUMAN, BOOTS));
    EXPECT_FALSE(CompositeIsChannelDyeable(1, HUMAN, BOOTS));
    // The child has no boots of its own, so this answer comes from the parent's entry and its mask
    // on channel 3.
    EXPECT_TRUE(CompositeIsChannelDyeable(3, TALL, BOOTS));
    // Skin-coloured parts have no dye channels, whatever their masks.
    EXPECT_FALSE(CompositeIsChannelDyeable(0, HUMAN, GLOVES));
    EXPECT_EQ(CompositeGetChannelMaterial(0, HUMAN, BOOTS), 2u);
    EXPECT_EQ(CompositeGetChannelMaterial(3, HUMAN, BOOTS), 1u);
    EXPECT_EQ(CompositeGetChannelMaterial(1, HUMAN, BOOTS), 0u);
    // The helm entries leave channelMaterial at zero, so a known part without materials gives the
    // same 0 as an unknown part does below.
    EXPECT_EQ(CompositeGetChannelMaterial(0, HUMAN, HELM), 0u);
    // Unknown parts: not dyeable, material 0, no variants, and no log line.
    TestSupport::CLogLines log;
    const uint64_t cape = TokenFromString(u"Cape");
    EXPECT_FALSE(CompositeIsChannelDyeable(0, HUMAN, cape));
    EXPECT_EQ(CompositeGetChannelMaterial(0, HUMAN, cape), 0u);
    EXPECT_EQ(CompositeCountVariants(HUMAN, cape), 0u);
    EXPECT_EQ(CompositeGetComponentType(HUMAN, cape), COMPOSITE_TYPE_NONE);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(std::u16string(CompositeGetHairPaletteName(HUMAN)), u"HairColors");
    // The parent has a hair palette, yet the child answers null: a caller that wants the parent's
    // palette has to ask for the parent.
    EXPECT_EQ(CompositeGetHairPaletteName(TALL), nullptr);
    // The null check has to be fatal, because building a std::u16string from a null pointer on the
    // next line would be undefined.
    ASSERT_NE(CompositeGetSkeletonFile(TALL), nullptr);
    EXPECT_EQ(std::u16string(CompositeGetSkeletonFile(TALL)), u"Skel\\Human.skel");
    const CpsVariant* guard = CompositeGetVariant(HUMAN, GUARD);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->boneScaleIndex, 0);
    // Variants belong to the race that lists them. The parent's guard is not found through the
    // child, unlike the parent's boots.
    EXPECT_EQ(CompositeGetVariant(TALL, GUARD), nullptr);
    // TwoRaces gives no blit rect sets, so this is the single 64 by 64 set that Write adds. Index
    // 1 is already past the end and answers null.
    const CpsBlitRectSet* set = CompositeGetBlitRectSet(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->width, 64u);
    EXPECT_EQ(CompositeGetBlitRectSet(1), nullptr);
}

// Nine lookups with the same unknown race must leave a single error line between them. The count
// is taken after the last call, so the test does not fix which of them writes it.
TEST_F(CpsDataTest, UnknownRaceAnswersNoneAndLogsOnce) {
    TestSupport::CLogLines log;
    const uint64_t elf = TokenFromString(u"ElfMale");
    EXPECT_EQ(CompositeGetHair(0, elf), 0u);
    EXPECT_EQ(CompositeGetFace(0, true, elf), 0u);
    EXPECT_EQ(CompositeGetSkeletonFile(elf), nullptr);
    // Logging is switched off for a missing entry here, so this call adds no line about the boots.
    EXPECT_EQ(CompositeGetEntry(false, elf, BOOTS), nullptr);
    EXPECT_EQ(CompositeGetBeard(1, elf), 0u);
    EXPECT_EQ(CompositeGetEars(1, elf), 0u);
    EXPECT_EQ(CompositeGetSkinPattern(1, elf), nullptr);
    EXPECT_EQ(CompositeFindFace(elf, FACE_B), 0u);
    EXPECT_EQ(CompositeFindHair(elf, HAIR_A), 0u);
    EXPECT_EQ(log.Count(u"unknown race 'elfmale'", LOG_ERROR), 1u);
}

// The skeleton search goes from the child to the parent and ends there without a file. The
// parent's path must be cleared before Write, which is why the fixture's ready-loaded table does
// not serve.
TEST(CpsDataSkeletonTest, NoSkeletonAndNoParentIsNull) {
    CpsTest::Table table = TwoRaces();
    table.races[0].skeleton = nullptr;
    ASSERT_TRUE(CpsTest::Load(table.Write()));
    EXPECT_EQ(CompositeGetSkeletonFile(TALL), nullptr);
    CompositeDataUnload();
}

TEST(CpsDataBoneScaleTest, RegionsTakeSlidersOrDefaults) {
    // The two bones differ in flags, and one has ranges and a ninth value, so that a swapped or
    // dropped field shows in the items. The vectors are only pointed to by the table and have to
    // live until Write has run.
    std::vector<CpsBoneItem> bones(2, CpsBoneItem{});
    bones[0].bone = TokenFromString(u"Spine");
    bones[0].flags = 3;
    bones[0].rangeA = 0.25f;
    bones[0].rangeB = 0.75f;
    bones[0].values[8] = 9.0f;
    bones[1].bone = TokenFromString(u"Neck");
    bones[1].flags = 2;
    std::vector<CpsBoneScaleRegion> regions = {{TokenFromString(u"Height"), 0.5f, CpsTest::Array(bones)},
                                               {TokenFromString(u"Width"), 0.1f, {0, nullptr}}};
    std::vector<CpsMorphWeight> morphs = {{TokenFromString(u"Jaw"), 0.3f}};
    CpsTest::Table table = TwoRaces();
    // There are two body sets, the first with the regions and the second empty. Index 2 is
    // therefore the first one past the end.
    table.races[0].bodySets = {{CpsTest::Array(regions), {0, nullptr}}, {}};
    table.boneScaleSets = {{CpsTest::Array(regions), CpsTest::Array(morphs)}};
    ASSERT_TRUE(CpsTest::Load(table.Write()));

    TempHeap heap;
    TempHeapInitBlock(&heap, 1024, 2, COMPOSITE_MEM_CATEGORY);
    TFArray<CompositeSlider> sliders;
    // No region has this token, so the slider must neither add an item nor change one.
    sliders.Add({TokenFromString(u"Aaa"), 0.9f});
    sliders.Add({TokenFromString(u"Width"), 0.8f});
    // The sliders go in ordered by token value, whatever order they were added in. Keep the sort
    // when adding a slider.
    std::sort(sliders.Ptr(), sliders.Ptr() + sliders.Count(),
              [](const CompositeSlider& a, const CompositeSlider& b) { return a.token < b.token; });
    TFArray<CompositeScaleItem> items;
    CompositeEvalBodyScales(&heap, 0, HUMAN, sliders, &items);
    ASSERT_EQ(items.Count(), 2u);
    EXPECT_FLOAT_NEAR(items[0].value, 0.5f);  // no slider: the default
    EXPECT_FLOAT_NEAR(items[1].value, 0.8f);
    ASSERT_EQ(items[0].boneCount, 2u);
    EXPECT_EQ(items[0].bones[0].flags, 3u);
    EXPECT_EQ(items[0].bones[1].flags, 2u);
    EXPECT_FLOAT_NEAR(items[0].bones[0].values[8], 9.0f);
    EXPECT_FLOAT_NEAR(items[0].ranges[0].b, 0.75f);
    EXPECT_FLOAT_NEAR(items[0].ranges[0].a, 0.25f);
    // Emptying the list first makes the next count speak for the next call alone. Body set 2 of 2
    // must add nothing; unlike a face index, it does not wrap.
    items.SetCount(0);
    CompositeEvalBodyScales(&heap, 2, HUMAN, sliders, &items);
    EXPECT_EQ(items.Count(), 0u);

    TFArray<CpsMorphWeight> outMorphs;
    // Index 0 names the table's bone-scale set directly, without a race. The call fills both
    // lists: one item for each region and the morph weights of the set.
    CompositeGetVariantScales(&heap, 0, &items, &outMorphs);
    ASSERT_EQ(outMorphs.Count(), 1u);
    EXPECT_FLOAT_NEAR(outMorphs[0].weight, 0.3f);
    ASSERT_EQ(items.Count(), 2u);
    EXPECT_FLOAT_NEAR(items[1].value, 0.1f);  // variants take every default
    TempHeapReset(&heap);
    CompositeDataUnload();
}

// A part known only to the grandparent race is found through the whole
// chain; the selectable scan starts at the first face; all 16 variant
// numbers count.
TEST(CpsDataChainTest, GrandparentsFirstSelectableFaceAndSixteenVariants) {
    // The chain is SmallMale, TallMale, HumanMale. The new race has only the face and hair lists
    // without which a load is refused, and no entries, so each part found for it comes from a race
    // above.
    const uint64_t small = TokenFromString(u"SmallMale");
    const uint64_t cloak = TokenFromString(u"Cloak");
    CpsTest::Table table = TwoRaces();
    CpsTest::Race& human = table.races[0];
    // With FaceA selectable too, all three faces are. Selectable index 0 now gives FaceA, and
    // index 2 gives FaceC instead of falling back to the first face.
    human.entries[2].flags = COMPOSITE_ENTRY_SELECTABLE;  // FaceA
    // Numbers 0 to 15 are added without a gap, so a count that stopped one short would give 15.
    for (uint32_t v = 0; v < 16; ++v)
        human.entries.push_back(CpsTest::Entry(CompositeTokenVariant(cloak, v), 12));
    CpsTest::Race grandchild;
    grandchild.token = small;
    grandchild.parent = TALL;
    grandchild.faces = {FACE_A};
    grandchild.hair = {HAIR_A};
    table.races.push_back(grandchild);
    ASSERT_TRUE(CpsTest::Load(table.Write()));

    const CpsEntry* boots = CompositeGetEntry(false, small, BOOTS);
    ASSERT_NE(boots, nullptr);
    EXPECT_EQ(boots->type, 5u);
    ASSERT_NE(CompositeGetEntry(false, small, FACE_A), nullptr);
    // Both races above have a FaceA entry, type 10 in TallMale and 9 in HumanMale. Getting 10
    // shows that the search stops at the first match on its way up.
    EXPECT_EQ(CompositeGetEntry(false, small, FACE_A)->type, 10u);  // the nearer race's own entry
    EXPECT_EQ(CompositeGetEntry(false, small, TokenFromString(u"Cape")), nullptr);
    EXPECT_EQ(CompositeGetFace(0, true, HUMAN), FACE_A);
    EXPECT_EQ(CompositeGetFace(2, true, HUMAN), FACE_C);
    EXPECT_EQ(CompositeCountVariants(HUMAN, cloak), 16u);
    // Counting gives the same 16 from two levels down, so it follows the parents just as a single
    // lookup does.
    EXPECT_EQ(CompositeCountVariants(small, cloak), 16u);
    CompositeDataUnload();
}

// Ears count from 0 and wrap; skin patterns count from 1 (0 is none); a
// face's bone scales are those of the face the index wraps to.
TEST(CpsDataOptionTest, EarsPatternsAndFaceScalesWrap) {
    // Each region has its own default value and no bones, so the value of an item is enough to
    // tell which face's set was used.
    std::vector<CpsBoneScaleRegion> regionA = {{TokenFromString(u"Nose"), 0.2f, {0, nullptr}}};
    std::vector<CpsBoneScaleRegion> regionB = {{TokenFromString(u"Chin"), 0.4f, {0, nullptr}}};
    std::vector<CpsBoneScaleRegion> regionC = {{TokenFromString(u"Brow"), 0.6f, {0, nullptr}}};
    CpsTest::Table table = TwoRaces();
    CpsTest::Race& human = table.races[0];
    // With two ears, index 3 gives 3 % 2 = 1, which is EarB.
    human.ears = {TokenFromString(u"EarA"), TokenFromString(u"EarB")};
    human.skinPatterns.resize(2);
    human.skinPatterns[0].masks[1] = u"Masks\\Freckles.dds";
    human.skinPatterns[1].masks[1] = u"Masks\\Scars.dds";
    // One set for each of the three faces, in the order of the face list: FaceA 0.2, FaceB 0.4,
    // FaceC 0.6.
    human.faceSets = {{CpsTest::Array(regionA), {0, nullptr}},
                      {CpsTest::Array(regionB), {0, nullptr}},
                      {CpsTest::Array(regionC), {0, nullptr}}};
    ASSERT_TRUE(CpsTest::Load(table.Write()));

    EXPECT_EQ(CompositeGetEars(0, HUMAN), TokenFromString(u"EarA"));
    EXPECT_EQ(CompositeGetEars(3, HUMAN), TokenFromString(u"EarB"));
    EXPECT_EQ(CompositeGetEarsCount(HUMAN), 2u);
    EXPECT_EQ(CompositeGetSkinPatternCount(HUMAN), 2u);
    EXPECT_EQ(CompositeGetSkinPattern(0, HUMAN), nullptr);
    // With two patterns, index 3 gives (3 - 1) % 2 = 0, the first again. Only masks[1] was filled
    // in, so that is the one compared.
    const struct {
        uint32_t index;
        const char16_t* face;
    } patterns[] = {{1, u"Masks\\Freckles.dds"}, {2, u"Masks\\Scars.dds"}, {3, u"Masks\\Freckles.dds"}};
    for (const auto& p : patterns) {
        const CpsSkinPattern* pattern = CompositeGetSkinPattern(p.index, HUMAN);
        ASSERT_NE(pattern, nullptr) << p.index;
        EXPECT_EQ(std::u16string(pattern->masks[1]), p.face) << p.index;
    }
    // Skin patterns are not taken from the parent: the child has none and answers null for an
    // index that is valid there.
    EXPECT_EQ(CompositeGetSkinPattern(1, TALL), nullptr);

    TempHeap heap;
    TempHeapInitBlock(&heap, 1024, 2, COMPOSITE_MEM_CATEGORY);
    // Without sliders each region keeps its default, so the expected 0.4 can only come from the
    // second face's set.
    const TFArray<CompositeSlider> none;
    TFArray<CompositeScaleItem> items;
    CompositeEvalFaceScales(&heap, 4, HUMAN, none, &items);  // 4 wraps to face 1 of 3
    ASSERT_EQ(items.Count(), 1u);
    EXPECT_FLOAT_NEAR(items[0].value, 0.4f);
    items.SetCount(0);
    CompositeEvalFaceScales(&heap, 0, TALL, none, &items);  // no face sets
    EXPECT_EQ(items.Count(), 0u);
    TempHeapReset(&heap);
    CompositeDataUnload();
}

// Files whose records point past what they hold are refused whole, and the
// table then answers none.
TEST(CpsDataLoadTest, DamagedFilesLeaveTheTableUnloaded) {
    // A blit rect set needs COMPOSITE_BLIT_LISTS + 1 bounds, because each list ends where the next
    // begins. Three are too few.
    std::vector<uint8_t> fewBounds(3, 0);
    std::vector<CpsRect> noRects;
    // Each row makes one change to a fresh TwoRaces table. That table has one blit rect set and
    // one bone-scale set, so index 1 is the first bad value for both. A bone-scale index of -1
    // means none and is accepted, which makes -2 the first bad value below. The loop comes from
    // making the child the parent of its own parent.
    const std::pair<const char*, std::function<void(CpsTest::Table&)>> damages[] = {
        {"no hair", [](CpsTest::Table& t) { t.races[1].hair.clear(); }},
        {"no faces", [](CpsTest::Table& t) { t.races[0].faces.clear(); }},
        {"blit set past the table", [](CpsTest::Table& t) { t.races[0].entries[0].blitRectSet = 1; }},
        {"bone-scale set past the table", [](CpsTest::Table& t) { t.races[0].variants[0].boneScaleIndex = 1; }},
        {"bone-scale set below -1", [](CpsTest::Table& t) { t.races[0].variants[0].boneScaleIndex = -2; }},
        {"parents in a loop", [](CpsTest::Table& t) { t.races[0].parent = TALL; }},
        {"too few list bounds",
         [&](CpsTest::Table& t) { t.blitRectSets = {{0, 8, 8, CpsTest::Array(fewBounds), CpsTest::Array(noRects)}}; }},
    };
    // The table is built anew for each row so that no damage carries over, and the log is new so
    // that an earlier error line cannot satisfy this row.
    for (const auto& [what, damage] : damages) {
        TestSupport::CLogLines log;
        CpsTest::Table table = TwoRaces();
        damage(table);
        EXPECT_FALSE(CpsTest::Load(table.Write())) << what;
        EXPECT_TRUE(log.Has("Failed to read composite data file", LOG_ERROR)) << what;
        EXPECT_FALSE(CompositeDataIsLoaded()) << what;
        // The refusal covers the whole file: the boots are missing even in rows where the damage
        // lies in another race or another array.
        EXPECT_EQ(CompositeGetEntry(true, HUMAN, BOOTS), nullptr) << what;
        EXPECT_EQ(CompositeGetComponentType(HUMAN, BOOTS), COMPOSITE_TYPE_NONE) << what;
        EXPECT_EQ(CompositeCountVariants(HUMAN, HELM), 0u) << what;
        EXPECT_EQ(CompositeGetBlitRectSet(0), nullptr) << what;
    }
    // A file cut short, and one that is no packfile.
    std::vector<uint8_t> bytes = TwoRaces().Write();
    // Half the bytes may fail while the packfile is opened or while its table is read.
    // CpsTest::Load answers false either way, so the test does not depend on which.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(CpsTest::Load(bytes));
    EXPECT_FALSE(CpsTest::Load({1, 2, 3}));
    EXPECT_FALSE(CompositeDataLoad(u"Missing\\Composite.pf"));
    EXPECT_FALSE(CompositeDataIsLoaded());
}

// The second load runs with no unload in between. The old race must be gone and the new one found,
// so the tables are replaced and not merged.
TEST(CpsDataLoadTest, ReloadReplacesTheTable) {
    ASSERT_TRUE(CpsTest::Load(TwoRaces().Write()));
    CpsTest::Table other;
    CpsTest::Race elf;
    elf.token = TokenFromString(u"Elf");
    // A race without faces or hair is refused, so even the smallest table needs one of each.
    elf.faces = {FACE_A};
    elf.hair = {HAIR_A};
    other.races = {elf};
    ASSERT_TRUE(CpsTest::Load(other.Write()));
    EXPECT_EQ(CompositeGetEntry(false, HUMAN, BOOTS), nullptr);
    EXPECT_EQ(CompositeGetHair(0, elf.token), HAIR_A);
    CompositeDataUnload();
}

}  // namespace
