#include "Game/Ui/Scenes/Gameplay/GpDebug.h"

#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Core/Basics/Str.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTableTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Ui::Gameplay;

std::vector<float> s_scales;
void RecordScale(float scale) {
    s_scales.push_back(scale);
}

class GpDebugTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        s_scales.clear();
        CDebugArrowTime::SetCommandSinkForTest(RecordScale);
        m_arrow.Init(m_scene);
    }
    void TearDown() override {
        CDebugArrowTime::SetCommandSinkForTest(nullptr);
        DestroyScene();
        PrefResetForTest();
    }
    CDebugArrowTime m_arrow;
};

TEST_F(GpDebugTest, ArrowTimeEasesTheScaleDownAndBack) {
    PrefSetValue(3, 1000);  // one second of fade
    PrefSetValue(4, 250);   // down to a quarter
    EXPECT_EQ(1, m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME));
    m_arrow.Advance(0.5f);  // v = 0.5: factor 0.75
    m_arrow.Advance(0.5f);
    m_arrow.Advance(0.5f);  // done: nothing more
    ASSERT_EQ(2u, s_scales.size());
    EXPECT_FLOAT_NEAR(0.75f * (0.25f - 1.0f) + 1.0f, s_scales[0]);
    EXPECT_FLOAT_NEAR(0.25f, s_scales[1]);

    // Released half-way in: the way back starts from the full effect.
    s_scales.clear();
    m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(0.5f);
    m_arrow.OnKeyUp(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(0.0001f);
    EXPECT_NEAR(0.25f, s_scales.back(), 1e-3f);
    m_arrow.Advance(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, s_scales.back());
    EXPECT_EQ(0, m_arrow.OnKeyDown(134));
}

TEST_F(GpDebugTest, ArrowTimeWithTheShortestFadeJumpsAndFollowsTheScalePreference) {
    PrefSetValue(3, 1);
    PrefSetValue(4, 500);
    m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(1.0f / 60.0f);
    ASSERT_EQ(1u, s_scales.size());
    EXPECT_FLOAT_NEAR(0.5f, s_scales[0]);
    PrefSetValue(4, 100);
    m_arrow.OnPrefValueChanged(4);
    EXPECT_FLOAT_NEAR(0.1f, s_scales.back());
    m_arrow.OnKeyUp(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(1.0f / 60.0f);
    EXPECT_FLOAT_NEAR(1.0f, s_scales.back());
    const size_t count = s_scales.size();
    m_arrow.OnPrefValueChanged(4);  // no effect left: nothing applied
    EXPECT_EQ(count, s_scales.size());
}

TEST_F(GpDebugTest, TheOverlayGridFollowsTheAspectAndItsTextureIsAPowerOfTwo) {
    const struct {
        uint32_t x;
        Vec2 root;
        uint32_t rays[2];
        uint32_t texture[2];
    } rows[] = {
        {100, {1920, 1080}, {100, 57}, {128, 64}},
        {64, {1024, 1024}, {64, 64}, {64, 64}},
        {1, {800, 600}, {1, 1}, {1, 1}},
    };
    for (const auto& row : rows) {
        uint32_t rays[2] = {};
        uint32_t texture[2] = {};
        CDebugOverlay::Dims(row.x, row.root, rays, texture);
        EXPECT_EQ(row.rays[0], rays[0]);
        EXPECT_EQ(row.rays[1], rays[1]);
        EXPECT_EQ(row.texture[0], texture[0]);
        EXPECT_EQ(row.texture[1], texture[1]);
    }
    EXPECT_EQ(0u, CDebugOverlay::Pixel(false, 10.0f, 100.0f));
    EXPECT_EQ(0xFFF0F0F0u, CDebugOverlay::Pixel(true, 0.0f, 100.0f));
    EXPECT_EQ(0xFF000060u, CDebugOverlay::Pixel(true, 100.0f, 100.0f));
    // Half way: f = 1 - 0.5^4 = 0.9375.
    EXPECT_EQ(0xFF0F0F69u, CDebugOverlay::Pixel(true, 50.0f, 100.0f));
}

TEST_F(GpDebugTest, TheOverlayImageIsEmptyWithoutACollisionSceneAndItsKeyHoldsIt) {
    GpTest::CFakeWorldView view;
    const uint32_t rays[2] = {100, 57};
    const uint32_t texture[2] = {128, 64};
    TFArray<uint32_t> pixels;
    CDebugOverlay::FillImage(rays, texture, 1000.0f, &pixels);
    ASSERT_EQ(128u * 64u, pixels.Count());
    uint32_t lit = 0;
    for (uint32_t pixel : pixels)
        lit += pixel != 0;
    EXPECT_EQ(0u, lit);

    CDebugOverlay overlay;
    overlay.Init(m_scene);
    EXPECT_EQ(1, overlay.OnKeyDown(DEBUG_KEY_OVERLAY));
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_EQ(1, overlay.OnKeyUp(DEBUG_KEY_OVERLAY));
    EXPECT_FALSE(overlay.IsShown());
}

TEST_F(GpDebugTest, TheReportMarkerKeyIsConsumedButTogglesOnlyWithAltAndShift) {
    CDebugBugz bugz;
    bugz.Init(m_scene);
    EXPECT_EQ(1, bugz.OnKeyDown(DEBUG_KEY_BUGZ, 0));
    EXPECT_FALSE(bugz.IsShown());
    EXPECT_EQ(1, bugz.OnKeyDown(DEBUG_KEY_BUGZ, 5));
    EXPECT_TRUE(bugz.IsShown());
    EXPECT_EQ(0, bugz.OnKeyDown(33, 5));
}

TEST_F(GpDebugTest, APropIsNamedByItsFileIdAndPropId) {
    TFArray<wchar> text;
    CDebugProp::DescribeText(u"Models/rock.vlm", 0, &text);
    EXPECT_EQ(std::u16string(u"Models/rock.vlm"), std::u16string(text.Ptr()));
    TFArray<wchar> withProp;
    CDebugProp::DescribeText(u"Models/rock.vlm", 18446744073709551615ull, &withProp);
    EXPECT_EQ(std::u16string(u"Models/rock.vlm\nPropId 18446744073709551615"), std::u16string(withProp.Ptr()));
}

TEST_F(GpDebugTest, AnArchiveFileIsNamedByTheFileNameTableOrByItsId) {
    wchar known[FILE_ID_PATH_CHARS], other[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x3a, known));
    ASSERT_TRUE(FileMakeIdPath(0x3b, other));
    TFArray<wchar> text;
    CDebugProp::DescribeText(known, 0, &text);  // no database: the id
    EXPECT_EQ(std::u16string(u"File ID 0x3a"), std::u16string(text.Ptr()));

    TestSupport::CTempDir dir;
    const std::string art = dir.Path() + "/art", share = dir.Path() + "/share";
    mkdir(art.c_str(), 0700);
    mkdir(share.c_str(), 0700);
    setenv("ArtRoot2", art.c_str(), 1);
    ArtRootReset();
    if (StrLen(ArtRoot()) <= FILE_TABLE_NAME_PREFIX_CHARS) {
        FileTableSetShareDirectory(std::u16string(share.begin(), share.end()).c_str());
        FileDbTest::WriteDatabase(share, {{0x3a, std::u16string(FILE_TABLE_NAME_PREFIX_CHARS, u'P') + u"rock.vlm"}});
        TFArray<wchar> named, unnamed;
        CDebugProp::DescribeText(known, 7, &named);
        CDebugProp::DescribeText(other, 0, &unnamed);
        EXPECT_EQ(std::u16string(std::u16string(art.begin(), art.end()) + u"/rock.vlm\nPropId 7"),
                  std::u16string(named.Ptr()));
        EXPECT_EQ(std::u16string(u"File ID 0x3b"), std::u16string(unnamed.Ptr()));
        FileTableUnload();
        FileTableSetShareDirectory(nullptr);
    }
    unsetenv("ArtRoot2");
    ArtRootReset();
}

// Commands the key table keeps for the game stay unregistered; the keys
// below 128 and the commands players may bind are registered.
TEST_F(GpDebugTest, OnlyKeysTheKeyTableOffersAreRegistered) {
    CDebugBugz bugz;
    CDebugProp prop;
    CDebugOverlay overlay;
    bugz.Init(m_scene);
    prop.Init(m_scene);
    overlay.Init(m_scene);
    bugz.RegisterKeys();
    prop.RegisterKeys();
    overlay.RegisterKeys();
    m_arrow.RegisterKeys();
    GpDebugRegisterKey(m_scene, 130, 4);
    GpDebugRegisterKey(m_scene, 144, 4);
    GpDebugRegisterKey(m_scene, 202, 4);
    const struct {
        uint32_t key;
        uint32_t flags;
        bool registered;
    } cases[] = {
        {DEBUG_KEY_BUGZ, 0x23, true},  {DEBUG_KEY_PROP, 4, false}, {DEBUG_KEY_ARROW_TIME, 4, false},
        {DEBUG_KEY_OVERLAY, 4, false}, {130, 4, true},             {144, 4, false},
        {202, 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.registered, FrameKeyIsRegistered(m_scene, c.key, c.flags)) << c.key;
}

}  // namespace
