/*
 * Checks the debug outlines and the two debug switches from outside, over a fake graphics device
 * that keeps the created objects for inspection. A test places frames, posts mouse or key input
 * and runs ui.Frame(), and then reads the outcome from the device's live models, the per-frame
 * build counts or the captured log. Changes to flags, state and pointer are followed by ui.Frame()
 * before their effect on content is checked. The switches are set through free functions rather
 * than held by the fixture, so they have to be turned off again before the next test.
 */
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using FrTest::CFakeGrDevice;
using FrTest::CHarness;
using FrTest::CProcs;
using FrTest::Kind;
using FrTest::Object;
using TestSupport::CLogLines;

namespace {

constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t REPORT_KEY = 2;
constexpr float ROOT_W = 1024.0f;
constexpr float ROOT_H = 768.0f;

// Frames under a container that fills the root; proc 0 counts the builds and
// adds one quad on layer 0.
class FrameDebugOutlineTest : public testing::Test {
protected:
    FrameDebugOutlineTest() {
        material = ui.gr.NewMaterial();
        // Registered before any frame uses proc 0. The container runs on proc 1, so it is not
        // counted in builds and adds no quad of its own.
        procs.On(0, FRAME_MSG_BUILD_CONTENT, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            ++builds[hdr.frameId];
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterialDefault(material);
            params.SetModelRect(p1.As<FrameBuildContentRec>()->content);
            FrameAddContent(hdr.frameId, params);
            return 0;
        });
        container = FrameCreate(0, 0, 1, CProcs::Proc(1), 0);
    }
    // Runs even when an ASSERT has left the test body early, so the outline flag cannot leak into
    // the next test. The body executes before the members are destroyed, so ui is still there to
    // take the material back.
    ~FrameDebugOutlineTest() override {
        FrameSetDebugFlag(false);
        ui.gr.HandleRelease(material);
    }

    FrameId Place(FrameId parent, float x, float y, float w, float h, uint32_t styles = 0) {
        // The counter gives each placed frame its own code, also among siblings under one parent.
        const FrameId id = FrameCreate(parent, styles, ++m_code, CProcs::Proc(0), 0);
        FrameSetPlacement(id, {x, y}, {w, h});
        FrameMouseEnable(id, FRAME_MOUSE_ENABLE_HOVER);
        return id;
    }
    // The position is posted as a fraction of the root: (150, 120) becomes about (0.146, 0.156).
    void Move(float x, float y) { ui.PostMouse(EVENT_MOUSE_MOVE, 5, x / ROOT_W, y / ROOT_H, 0); }

    // Live outline models: untextured, four edges.
    std::vector<Object*> Outlines() const {
        std::vector<Object*> found;
        for (const auto& o : ui.gr.m_objects) {
            // The kind test comes first because the later operands read model data. Objects with
            // no references left are passed over, and 16 vertices are four edges of four corners
            // each.
            if (o->kind == Kind::Model && o->refs > 0 && !o->material->texture && o->geoset->vertexCount == 16)
                found.push_back(o.get());
        }
        return found;
    }
    // The outline placed over the root rect, or null.
    Object* OutlineAt(const RectF& rect) const {
        // The scan goes on after a match so that a duplicate fails the test. Root and container
        // fill the same area and each have an outline while the flag is on, so asking for the root
        // rect would report two. The exact comparison suits the whole-number rects used here.
        Object* match = nullptr;
        for (Object* o : Outlines()) {
            const RectF b = CFakeGrDevice::Bounds(o);
            if (b.x0 == rect.x0 && b.y0 == rect.y0 && b.x1 == rect.x1 && b.y1 == rect.y1) {
                EXPECT_EQ(nullptr, match) << "two outlines over one rect";
                match = o;
            }
        }
        return match;
    }
    // Area covered by the model's triangles.
    static float Area(const Object* model) {
        // A vertex takes five floats, the first two being x and y. Each triangle adds half the
        // absolute cross product, so winding does not matter, but overlapping triangles would
        // count twice: (0,0), (200,0), (200,1) gives 100.
        const Object* g = model->geoset;
        float area = 0.0f;
        for (size_t i = 0; i + 2 < g->indices.size(); i += 3) {
            const float* a = &g->vertices[g->indices[i] * 5];
            const float* b = &g->vertices[g->indices[i + 1] * 5];
            const float* c = &g->vertices[g->indices[i + 2] * 5];
            area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) * 0.5f;
        }
        return area;
    }

    // Declared before ui and therefore destroyed after it.
    CProcs procs;
    CHarness ui;
    CIGrMaterial* material = nullptr;
    FrameId container = 0;
    std::map<FrameId, int> builds;

private:
    int32_t m_code = 0;
};

}  // namespace

TEST_F(FrameDebugOutlineTest, OutlineIsOnTheTopLayerOnlyWhileTheFlagIsOn) {
    const FrameId frame = Place(container, 100, 100, 200, 50);
    ui.Frame();
    EXPECT_TRUE(Outlines().empty());
    // Taken after a built frame, so it already includes the frame's own quad and the later
    // differences count outlines alone.
    const uint32_t models = ui.gr.Live(Kind::Model);

    FrameSetDebugFlag(true);
    EXPECT_TRUE(FrameGetDebugFlag());
    ui.Frame();
    Object* outline = OutlineAt({100, 100, 300, 150});
    ASSERT_NE(nullptr, outline);
    // Root, container and frame each get one; the frame keeps its own quad.
    EXPECT_EQ(3u, Outlines().size());
    EXPECT_EQ(models + 3, ui.gr.Live(Kind::Model));
    EXPECT_EQ(uint32_t{'f' << 24 | 'r' << 16 | 'm' << 8 | 'e'}, outline->tag);
    EXPECT_EQ(9u, outline->modelKind);
    // Edges one unit wide, the middle left open.
    EXPECT_FLOAT_NEAR(2 * 200 + 2 * 48, Area(outline));

    FrameContentSetStereoDepth(frame, 9, 0.5f);
    EXPECT_TRUE(outline->hasStereoDepth);
    // Layer 8 must not reach the outline, so the 0.5 set through layer 9 stays.
    FrameContentSetStereoDepth(frame, 8, 0.25f);
    EXPECT_FLOAT_NEAR(0.5f, outline->stereoDepth);

    FrameSetDebugFlag(false);
    ui.Frame();
    EXPECT_TRUE(Outlines().empty());
    EXPECT_EQ(models, ui.gr.Live(Kind::Model));
}

TEST_F(FrameDebugOutlineTest, ColourTellsHowTheParentPlacesTheFrame) {
    struct Case {
        uint32_t styles;
        uint8_t bgr[3];
    };
    // Bytes run blue, green, red: layout alone gives red, size alone blue, both magenta, and
    // neither green.
    const Case cases[] = {{0, {0, 255, 0}},
                          {FRAME_STYLE_PARENT_LAYOUT, {0, 0, 255}},
                          {FRAME_STYLE_PARENT_SIZE, {255, 0, 0}},
                          {FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, {255, 0, 255}}};
    FrameSetDebugFlag(true);
    std::vector<RectF> rects;
    for (const Case& c : cases) {
        // Gives x = 10, 110, 210, 310; at 50 wide the rects stay apart and each lookup finds one
        // outline.
        const float x = 10.0f + 100.0f * static_cast<float>(rects.size());
        Place(container, x, 10, 50, 50, c.styles);
        rects.push_back({x, 10, x + 50, 60});
    }
    ui.Frame();
    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(cases[i].styles);
        Object* outline = OutlineAt(rects[i]);
        ASSERT_NE(nullptr, outline);
        EXPECT_EQ((std::vector<uint8_t>{cases[i].bgr[0], cases[i].bgr[1], cases[i].bgr[2], 47}),
                  std::vector<uint8_t>(outline->colour, outline->colour + 4));
        EXPECT_EQ(47u, outline->opacity);
    }
}

TEST_F(FrameDebugOutlineTest, AlphaFollowsTheMouseAndOnlyTheFlagRebuildsOnHover) {
    const FrameId frame = Place(container, 100, 100, 200, 50);
    const RectF rect = {100, 100, 300, 150};
    ui.Frame();
    Move(150, 120);
    ui.Frame();
    EXPECT_TRUE(FrameIsMouseOver(frame));
    EXPECT_EQ(1, builds[frame]) << "hover alone rebuilds nothing";
    // Leaves the frame before the flag goes on, so the first outline is built without hover and
    // the next move is a real entry.
    Move(500, 500);
    ui.Frame();

    FrameSetDebugFlag(true);
    ui.Frame();
    EXPECT_EQ(2, builds[frame]);
    ASSERT_NE(nullptr, OutlineAt(rect));
    EXPECT_EQ(47u, OutlineAt(rect)->opacity);

    Move(150, 120);
    ui.Frame();
    EXPECT_EQ(3, builds[frame]);
    // Looked up again after the rebuild, as a pointer from before it may refer to a released
    // model.
    Object* outline = OutlineAt(rect);
    ASSERT_NE(nullptr, outline);
    EXPECT_EQ(255u, outline->opacity);
    EXPECT_EQ(255u, outline->colour[3]);

    // Moving within the frame changes nothing.
    Move(160, 130);
    ui.Frame();
    EXPECT_EQ(3, builds[frame]);

    Move(500, 500);
    ui.Frame();
    // Leaving costs exactly one more build, just as entering did.
    EXPECT_EQ(4, builds[frame]);
    ASSERT_NE(nullptr, OutlineAt(rect));
    EXPECT_EQ(47u, OutlineAt(rect)->opacity);
    EXPECT_EQ(47u, OutlineAt(rect)->colour[3]);
}

TEST_F(FrameDebugOutlineTest, HeldKeyOverTheFrameLogsItsPlacement) {
    const FrameId whole = Place(container, 100, 100, 200, 50);
    Place(whole, 0, 0, 10, 10);
    Place(whole, 20, 0, 10, 10);
    // A single fractional value turns the whole line to two decimals, position and size alike;
    // only all-whole placements print as integers.
    Place(container, 400.5f, 100, 200, 50);
    Place(container, 700, 100, 200, 50.25f);
    FrameSetDebugFlag(true);
    ui.Frame();
    CLogLines log;

    Move(150, 120);
    ui.Frame();
    Move(500, 120);
    ui.Frame();
    EXPECT_FALSE(log.Has("ScreenPos")) << "logged without the key";

    // No key-up follows, so the key stays held for all three moves. The pointer rests on the
    // second frame at this moment, yet the expected log starts with the first: entering a frame
    // logs it, pressing the key does not.
    ui.PostKey(EVENT_KEY_DOWN, REPORT_KEY);
    ASSERT_TRUE(FrameIsKeyDown(REPORT_KEY));
    Move(150, 120);
    ui.Frame();
    Move(500, 120);
    ui.Frame();
    Move(800, 120);
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{"ScreenPos:(100, 100)   Size:(200, 50)   DescendantCount:(2)",
                                        "ScreenPos:(400.50, 100.00)   Size:(200.00, 50.00)   DescendantCount:(0)",
                                        "ScreenPos:(700.00, 100.00)   Size:(200.00, 50.25)   DescendantCount:(0)"}),
              log.NarrowTexts(LOG_DEBUG));
}

// While the text switch is on, a change of the text state rebuilds the
// frame's content; other state changes and the switch off rebuild nothing.
TEST_F(FrameDebugOutlineTest, TextSwitchRebuildsOnATextStateChange) {
    const FrameId frame = Place(container, 100, 100, 200, 50);
    ui.Frame();
    // Later checks are relative to this count, so they do not depend on how many builds creation
    // takes.
    const int built = builds[frame];
    Frame::CFrame* record = Frame::FrFromId(frame);
    Frame::FrSetState(record, 0, 0, FRAME_STATE_TEXT);
    ui.Frame();
    EXPECT_EQ(built, builds[frame]) << "switch off";
    FrameSetTextDebugFlag(true);
    EXPECT_TRUE(FrameGetTextDebugFlag());
    Frame::FrSetState(record, FRAME_STATE_TEXT, 0, 0);
    ui.Frame();
    EXPECT_EQ(built + 1, builds[frame]);
    Frame::FrSetState(record, FRAME_STATE_TEXT, 0, 0);  // no change
    ui.Frame();
    EXPECT_EQ(built + 1, builds[frame]);
    // The fixture's destructor does not reset this switch. The checks above are EXPECTs, which do
    // not return early, so this line is reached even when one fails.
    FrameSetTextDebugFlag(false);
    Frame::FrSetState(record, 0, FRAME_STATE_TEXT, 0);
    ui.Frame();
    EXPECT_EQ(built + 1, builds[frame]);
}
