// The sequence's drawing of its contents, through a recording host.

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Cinema;

CinTest::Group Framing(uint64_t name, uint64_t mode) {
    CinTest::Group g;
    g.name = name;
    g.kind = CIN_KIND_FRAMING;
    g.props = {{18, 0, {}}, {19, mode, {}}, {52, 0, {}}};
    return g;
}

// Each content draws with the picture's viewport set just before it, the
// last content first; a pass that draws no content sets none.
TEST(CinSequence, EachContentDrawsRightAfterThePictureViewportIsSet) {
    CinTest::Scene scene;
    scene.sequences[0].name = 1;
    scene.sequences[0].length = 10;
    scene.sequences[0].groups = {Framing(1, 2), Framing(2, 3)};
    std::vector<std::string> calls;
    CinTest::ScreenHost host;
    host.calls = &calls;
    uint64_t now = 9000000000ull;
    CinTest::PlayingScene playing;
    playing.Load(scene, &host, nullptr, &now);
    calls.clear();
    playing.scene->RenderPass(0);
    playing.scene->RenderPass(2);
    EXPECT_TRUE(calls.empty());
    playing.scene->RenderPass(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"viewport", "mode 3", "bars", "viewport", "mode 2", "bars"}));
}

// A screen-effects content and a UI marker split the contents into the
// three passes: pass 0 from the last back to the last screen effects, pass
// 1 from there back to the first UI marker met, pass 2 from the last UI
// marker back to the first content.
TEST(CinSequence, ScreenEffectsAndUiMarkersSplitThePasses) {
    CinTest::Scene scene;
    scene.sequences[0].name = 1;
    scene.sequences[0].length = 10;
    CinTest::Group marker, effects;
    marker.name = 2;
    marker.kind = CIN_KIND_UI_MARKER;
    effects.name = 4;
    effects.kind = CIN_KIND_SCREEN_EFFECTS;
    scene.sequences[0].groups = {Framing(1, 1), marker, Framing(3, 3), effects, Framing(5, 2)};
    std::vector<std::string> calls;
    CinTest::ScreenHost host;
    host.calls = &calls;
    uint64_t now = 9000000000ull;
    CinTest::PlayingScene playing;
    playing.Load(scene, &host, nullptr, &now);
    std::vector<std::vector<std::string>> passes;
    for (uint32_t pass = 0; pass < 3; ++pass) {
        calls.clear();
        playing.scene->RenderPass(pass);
        passes.push_back(calls);
    }
    EXPECT_EQ(passes[0], (std::vector<std::string>{"viewport", "mode 2", "bars", "viewport"}));
    EXPECT_EQ(passes[1], (std::vector<std::string>{"viewport", "viewport", "mode 3", "bars", "viewport"}));
    EXPECT_EQ(passes[2], (std::vector<std::string>{"viewport", "viewport", "mode 1", "bars"}));

    // Screen effects first: pass 1 draws them alone.
    scene.sequences[0].groups = {effects, Framing(2, 2)};
    CinTest::PlayingScene first;
    first.Load(scene, &host, nullptr, &now);
    calls.clear();
    first.scene->RenderPass(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"viewport"}));
}

// Pass 0 binds the sequence's environment cube around the contents it
// draws, and leaves it bound when it draws none; a cube that does not load
// is logged once and never bound.
TEST(CinSequence, PassZeroBindsTheEnvironmentCubeAroundItsContents) {
    ImgShrinkRegisterAll();
    GrTest::CFakeTexDevice device;
    GrTexSetDevice(&device);
    GrTest::CMemoryAssets assets;
    assets.Put(u"env/sky.dds", GrTest::CubeFile(GrTest::ImageFile(u"a.dds", {16, 16}, 1)));
    struct Case {
        const char16_t* file;
        bool effects;
        std::vector<std::string> calls;
        uint32_t logged;
    };
    const Case cases[] = {
        {u"env/sky.dds", true, {"environment", "viewport", "no environment"}, 0},
        {u"env/sky.dds", false, {"environment"}, 0},
        {u"env\\missing.dds", true, {"viewport"}, 1},
        {u"", true, {"viewport"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file)));
        TestSupport::CLogLines log;
        CinTest::Scene scene;
        scene.sequences[0].name = 1;
        scene.sequences[0].environmentMap = c.file;
        if (c.effects) {
            CinTest::Group effects;
            effects.name = 7;
            effects.kind = CIN_KIND_SCREEN_EFFECTS;
            scene.sequences[0].groups = {effects};
        }
        std::vector<std::string> calls;
        CinTest::ScreenHost host;
        host.calls = &calls;
        uint64_t now = 9000000000ull;
        {
            CinTest::PlayingScene playing;
            playing.Load(scene, &host, nullptr, &now);
            AssetPumpNotifications();
            GrTextureUpdate();
            calls.clear();
            playing.scene->RenderPass(0);
            EXPECT_EQ(calls, c.calls);
            playing.scene->RenderPass(0);
        }
        EXPECT_EQ(log.Count("Error loading image 'missing.dds'."), c.logged);
    }
    GrTexSetDevice(nullptr);
}

}  // namespace
