/*
 * Runs the highlight drawing in a frame harness and checks the models that come out. The fixture
 * makes one frame for each pair of flags, draws a single UI frame and hands back the drawn models,
 * from which the tests read texture names and vertex positions.
 */
#include "Game/Ui/Controls/UiArt.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;
using FrTest::Object;

namespace {

std::u16string ArtPath(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(fileId, path) ? std::u16string(path) : std::u16string();
}

struct Flags {
    bool selected, mouseOver;
};

class UiArtTest : public testing::Test {
protected:
    // The models drawn for entries at {20, 30, 120, 50}, one frame each.
    std::vector<Object*> DrawHighlights(std::vector<Flags> entries) {
        // The parent uses proc 1, so the content handler set on proc 0 below runs for the entry
        // frames and not for the parent.
        const FrameId parent = FrameCreate(0, 0, 1, CProcs::Proc(1), 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            const FrameId id = FrameCreate(parent, 0, static_cast<int32_t>(i + 1), CProcs::Proc(0), 0);
            FrameSetRect(id, {0, 0, 400, 400});
            m_flags[id] = entries[i];
        }
        // The handler finds its flags by frame id, so m_flags has to be filled before ui.Frame()
        // builds the content.
        procs.On(0, FRAME_MSG_BUILD_CONTENT, [this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            const Flags flags = m_flags[hdr.frameId];
            UiArtDrawHighlight(hdr.frameId, {20, 30, 120, 50}, 5, flags.selected, flags.mouseOver);
            return 0;
        });
        ui.Frame();
        return ui.gr.DrawnModels();
    }

    CProcs procs;
    CHarness ui;
    std::map<FrameId, Flags> m_flags;
};

}  // namespace

TEST_F(UiArtTest, EachStateDrawsItsOwnArtOnce) {
    // Selected and under the mouse takes the third art, not the selected
    // art twice.
    const std::vector<Object*> drawn = DrawHighlights({{true, true}, {true, false}, {false, true}});
    // A multiset keeps repeats: an art drawn twice would show up as an extra element instead of
    // vanishing.
    std::multiset<std::u16string> files;
    for (const Object* model : drawn)
        files.insert(model->material->texture->fileName);
    EXPECT_EQ((std::multiset<std::u16string>{ArtPath(53509), ArtPath(53508), ArtPath(53507)}), files);
}

TEST_F(UiArtTest, NeitherFlagDrawsNothing) {
    EXPECT_TRUE(DrawHighlights({{false, false}}).empty());
}

// The entry spans 20 to 120 by 30 to 50, so growing it by 2 gives 18 to 122 by 28 to 52.
TEST_F(UiArtTest, TheBorderReachesTwoBeyondTheEntryWithThirdsOfTheArt) {
    const std::vector<Object*> drawn = DrawHighlights({{true, false}});
    ASSERT_EQ(1u, drawn.size());
    const Object* mesh = drawn[0]->geoset;
    // A border of nine patches has a grid of 4 by 4 corners, which makes 16 vertices.
    ASSERT_EQ(16u, mesh->vertexCount);
    // Each vertex takes five floats, with x and y first; indices 0 to 3 run along the top row and
    // 15 is the far corner.
    auto x = [mesh](uint32_t i) { return mesh->vertices[i * 5]; };
    auto y = [mesh](uint32_t i) { return mesh->vertices[i * 5 + 1]; };
    EXPECT_FLOAT_NEAR(18.0f, x(0));
    EXPECT_FLOAT_NEAR(18.0f + 16.0f / 3, x(1));
    EXPECT_FLOAT_NEAR(122.0f, x(3));
    EXPECT_FLOAT_NEAR(28.0f, y(0));
    EXPECT_FLOAT_NEAR(52.0f, y(15));
}
