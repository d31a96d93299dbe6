// The sequence's drawing of its contents, through a recording host.

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinContentTestSupport.h"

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

}  // namespace
