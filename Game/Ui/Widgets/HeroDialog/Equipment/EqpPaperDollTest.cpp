/*
 * Checks the paper doll rules through their public functions, with the expected table values and
 * tokens written out as literals so that a changed constant fails here. Tables of cases drive the
 * lookups, and their messages carry the inputs that failed. Where a function answers bad input
 * with a fallback and a log line, the test checks both the returned value and the logged text.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"

#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(EqpPaperDollTest, ADragOfAHundredUnitsTurnsThreeTenthsOfARadian) {
    // 100 units times 0.003 is 0.3. The second line starts from 1.0 and drags the other way, 50
    // units for 0.15, so it also covers the sign and the carried rotation.
    EXPECT_NEAR(0.3f, PaperDollTurn(0.0f, 100.0f), 1e-5f);
    EXPECT_NEAR(1.0f - 0.15f, PaperDollTurn(1.0f, -50.0f), 1e-5f);
}

TEST(EqpPaperDollTest, TheRenderTargetIsRoundedAndBoundedByTheDevice) {
    struct Case {
        float w, h;
        uint32_t maxW, maxH, outW, outH;
    };
    // In order: both sides cut to the limit, rounding down and up, zero and negative sizes raised
    // to 1, a height limit of 0 treated as 1, and NaN and infinity both falling to 1 rather than
    // to the limit.
    const Case cases[] = {
        {4000.0f, 4000.0f, 2048, 2048, 2048, 2048}, {300.4f, 399.6f, 2048, 2048, 300, 400},
        {0.0f, -5.0f, 2048, 2048, 1, 1},             {5000.0f, 10.0f, 4096, 0, 4096, 1},
        {NAN, INFINITY, 2048, 2048, 1, 1},
    };
    for (const Case& c : cases) {
        uint32_t w = 0, h = 0;
        PaperDollTargetSize(c.w, c.h, c.maxW, c.maxH, &w, &h);
        EXPECT_EQ(c.outW, w) << c.w << " x " << c.h;
        EXPECT_EQ(c.outH, h) << c.w << " x " << c.h;
    }
}

TEST(EqpPaperDollTest, TheProjectionSpansTheDiagonalFieldOfViewSplitAtTheTopFraction) {
    PaperDollProjection p = {};
    ASSERT_TRUE(PaperDollProject(300.0f, 400.0f, 0.46f, &p));
    const float d = 5000.0f * std::tan(0.15f);
    // For this 3 to 4 frame the root is 1.25, so f is 0.8 of d and g is 0.6 of d.
    const float a = 0.75f, f = d / std::sqrt(a * a + 1.0f), g = f * a;
    EXPECT_NEAR(-g, p.rect.x0, 1e-3f);
    EXPECT_NEAR(g, p.rect.x1, 1e-3f);
    EXPECT_NEAR(-2.0f * f * 0.46f, p.rect.y0, 1e-3f);
    EXPECT_NEAR(2.0f * f * 0.54f, p.rect.y1, 1e-3f);
    // The half diagonal of the far rectangle is d whatever the aspect.
    EXPECT_NEAR(d, std::hypot(p.rect.x1, (p.rect.y1 - p.rect.y0) / 2.0f), 1e-2f);
    EXPECT_NEAR(5000.0f / 4096.0f, p.nearDistance, 1e-5f);
    EXPECT_NEAR(5000.0f, p.farDistance, 1e-3f);
    // One zero side is enough to refuse the frame, whichever side it is.
    EXPECT_FALSE(PaperDollProject(0.0f, 400.0f, 0.46f, &p));
    EXPECT_FALSE(PaperDollProject(300.0f, 0.0f, 0.46f, &p));
}

TEST(EqpPaperDollTest, CameraAndSizeFollowTheRaceAndAnUnknownRaceIsLogged) {
    struct Case {
        uint32_t race;
        float distance, top, height, w;
    };
    const Case cases[] = {{0, 310, 0.46f, 37, 300}, {1, 510, 0.51f, 73, 400}, {2, 360, 0.69f, 70, 250},
                          {3, 510, 0.67f, 96, 320}, {4, 360, 0.62f, 64, 250}};
    for (const Case& c : cases) {
        const PaperDollCamera cam = PaperDollRaceCamera(c.race);
        EXPECT_NEAR(c.distance, cam.distance, 1e-4f) << c.race;
        EXPECT_NEAR(c.top, cam.topFraction, 1e-4f) << c.race;
        EXPECT_NEAR(c.height, cam.modelHeight, 1e-4f) << c.race;
        EXPECT_NEAR(c.w, PaperDollNativeSize(c.race).x, 1e-4f) << c.race;
        EXPECT_NEAR(400.0f, PaperDollNativeSize(c.race).y, 1e-4f) << c.race;
    }
    TestSupport::CLogLines log;
    // Race 7 gets race 0's distance, while the message keeps the number that was asked for.
    EXPECT_NEAR(310.0f, PaperDollRaceCamera(7).distance, 1e-4f);
    EXPECT_TRUE(log.Has("no camera for race 7"));
}

TEST(EqpPaperDollTest, HeldItemsAttachByTypeThenWeaponThenSlot) {
    // A weapon type that none of the rules list, so item type, tool kind or slot has to decide the
    // case.
    constexpr uint32_t NONE = 24;
    struct Case {
        uint32_t itemType, weaponType, toolKind, slot;
        uint64_t attach, link;
    };
    // The rows follow the order of the rules, and some pit two rules against each other. Weapon
    // type 16 beats slot 29, weapon type 22 beats slot 30, and in the last row tool kind 3 misses
    // the tool rule and is placed by slot 28.
    const Case cases[] = {
        {1, NONE, 0, 0, 0x058C229169363D03ull, 0},
        {2, 16, 0, 29, 0x058C229169363D03ull, 0},
        {6, NONE, 2, 34, 0x0000047051441D32ull, 0x000004705104C8F2ull},
        {2, 1, 0, 29, 0x058C229169363D0Cull, 0x00000B184577D26Cull},
        {2, 21, 0, 52, 0x058C229169363D0Cull, 0x00000B184577D26Cull},
        {2, 6, 0, 30, 0x058C229169363D12ull, 0x00000B184577D272ull},
        {2, 22, 0, 30, 0x0041289169363D0Cull, 0x000000825177D26Cull},
        {2, 5, 0, 31, 0x0041289169363D0Cull, 0x000000825177D26Cull},
        {2, 5, 0, 53, 0x0041289169363D12ull, 0x000000825177D272ull},
        {6, NONE, 3, 28, 0x0041289169363D12ull, 0x000000825177D272ull},
    };
    for (const Case& c : cases) {
        const PaperDollWeaponTokens t = PaperDollAttachTokens(c.itemType, c.weaponType, c.toolKind, c.slot);
        EXPECT_EQ(c.attach, t.attach) << c.itemType << "/" << c.weaponType << "/" << c.slot;
        EXPECT_EQ(c.link, t.link) << c.itemType << "/" << c.weaponType << "/" << c.slot;
    }
}

TEST(EqpPaperDollTest, ServerSlotsOutsideTheRulesAreLoggedNotFatal) {
    TestSupport::CLogLines log;
    // Weapon type 7 is in no list. Slot 24 then reaches the aquatic fallback and gets the main
    // slot token, while slot 5 matches no slot rule and goes on the back.
    EXPECT_EQ(0x0041289169363D0Cull, PaperDollAttachTokens(2, 7, 0, 24).attach);
    EXPECT_TRUE(log.Has("aquatic weapon in slot 24"));
    EXPECT_EQ(0x058C229169363D03ull, PaperDollAttachTokens(2, 7, 0, 5).attach);
    EXPECT_TRUE(log.Has("slot 5 has no weapon attach point"));
}

TEST(EqpPaperDollTest, ATwoHandedWeaponShowsOneModel) {
    // The rule compares the two addresses and never reads through them, so plain ints will do.
    int sword = 0, shield = 0;
    EXPECT_FALSE(PaperDollShowsOffHand(&sword, &sword));
    EXPECT_TRUE(PaperDollShowsOffHand(&sword, &shield));
    EXPECT_FALSE(PaperDollShowsOffHand(&sword, nullptr));
}

TEST(EqpPaperDollTest, OnlyIdPathsAndRelativeNamesLoadAsWeaponModels) {
    wchar idPath[FILE_ID_PATH_CHARS];
    // An ASSERT, because idPath is uninitialized and would be meaningless to the next check if no
    // path was written.
    ASSERT_TRUE(FileMakeIdPath(123456, idPath));
    EXPECT_TRUE(PaperDollIsSafeModelPath(idPath));
    EXPECT_TRUE(PaperDollIsSafeModelPath(u"models/sword.mdl"));
    EXPECT_TRUE(PaperDollIsSafeModelPath(u"models/..sword"));
    // Covers the empty name, a leading separator of either kind, a drive, ".." at the start, in
    // the middle, at the end and alone, and a colon in a later component.
    for (const wchar* bad : {u"", u"/etc/passwd", u"\\share\\x", u"C:\\x.mdl", u"../x", u"a/../../x",
                             u"a\\..", u"..", u"a/b:c"})
        EXPECT_FALSE(PaperDollIsSafeModelPath(bad));
    EXPECT_FALSE(PaperDollIsSafeModelPath(nullptr));
}

}  // namespace
