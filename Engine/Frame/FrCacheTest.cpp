/*
 * Builds small frame trees, runs them through the harness against a fake graphics device and
 * checks the batches, viewports and commands that come out. The fixture's content handler adds one
 * quad for each layer listed for a frame and writes the frame id and layer into its colour, from
 * which Batches recovers readable names. A test therefore creates its frames, calls ui.Frame to
 * update and draw, and then compares names. The cases cover draw order by depth, batching by
 * layer, clipping, callbacks for frames with their own batch, and frames that are hidden or
 * destroyed.
 */
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using FrTest::CFakeGrDevice;
using FrTest::CHarness;
using FrTest::CProcs;
using FrTest::Object;

namespace {

// Frames of proc 0 add one quad per listed layer, each named by its frame
// and layer so the batches can be read back.
class FrameCacheTest : public testing::Test {
protected:
    FrameCacheTest() {
        material = ui.gr.NewMaterial();
        // Runs when a frame's content is rebuilt, not when it is created, so it sees the layers
        // that Create stored in between.
        procs.On(0, FRAME_MSG_BUILD_CONTENT, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            for (uint32_t layer : layers[hdr.frameId]) {
                // The colour built below is fully opaque; with alpha 0 the cache would leave the
                // quad out of its batch.
                FrameContentParams params;
                params.Init();
                params.SetLayer(layer);
                params.SetMaterialDefault(material);
                params.SetModelRect(p1.As<FrameBuildContentRec>()->content);
                // The colour's low bytes carry the frame id and layer.
                params.SetColor(0xFF000000u | (hdr.frameId << 8) | layer);
                FrameAddContent(hdr.frameId, params);
            }
            return 0;
        });
    }
    ~FrameCacheTest() override { ui.gr.HandleRelease(material); }

    // The layer list is stored last, since the map is keyed by the new id. That is early enough
    // because content is built during ui.Frame.
    FrameId Create(FrameId parent, const RectF& rect, std::vector<uint32_t> contentLayers, int32_t depth = 0) {
        const FrameId id = FrameCreate(parent, 0, 1, CProcs::Proc(0), 0);
        FrameSetRect(id, rect);
        FrameSetZOrder(id, depth);
        layers[id] = std::move(contentLayers);
        return id;
    }
    // Each batch as "frame.layer" names.
    std::vector<std::vector<std::string>> Batches() const {
        std::vector<std::vector<std::string>> batches;
        for (const FrTest::Batch& batch : ui.gr.m_batches) {
            std::vector<std::string> names;
            // Byte 0 is the layer, bytes 1 and 2 the frame id, low byte first. Frame 300 with
            // layer 2 arrives as 2, 44, 1, and 44 + 256 reads back as "300.2".
            for (const Object* model : batch.models)
                names.push_back(std::to_string(model->colour[1] | (model->colour[2] << 8)) + "." +
                                std::to_string(model->colour[0]));
            batches.push_back(names);
        }
        return batches;
    }
    static std::string N(FrameId id, uint32_t layer) { return std::to_string(id) + "." + std::to_string(layer); }

    // Members are destroyed in reverse order, so the harness goes before the procs declared ahead
    // of it.
    CProcs procs;
    CHarness ui;
    CIGrMaterial* material = nullptr;
    std::map<FrameId, std::vector<uint32_t>> layers;
};

}  // namespace

// Both siblings get order 1 and the same clip, so their quads share buckets: one command for layer
// 0 of both and one for layer 1. The parent has no content and adds no batch.
TEST_F(FrameCacheTest, SiblingsOfEqualDepthAreBatchedLayerByLayer) {
    const FrameId top = Create(0, {}, {});
    const FrameId a = Create(top, {0, 0, 50, 20}, {0, 1});
    const FrameId b = Create(top, {60, 0, 110, 20}, {0, 1});
    ui.Frame();
    uint32_t modelCommands = 0;
    for (const FrameDrawCommand& command : ui.Commands())
        modelCommands += command.type == DRAW_CMD_MODELS;
    EXPECT_EQ(2u, modelCommands);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(a, 0), N(b, 0)}, {N(a, 1), N(b, 1)}}), Batches());
    // Every draw goes into the render target (none here) and the viewport
    // ends as the whole surface.
    EXPECT_EQ(nullptr, ui.gr.m_batches[0].target);
    ASSERT_FALSE(ui.gr.m_viewports.empty());
    const RectF last = ui.gr.m_viewports.back();
    EXPECT_FLOAT_NEAR(1.0f, last.x1);
    EXPECT_FLOAT_NEAR(1.0f, last.y1);
    EXPECT_EQ(FrameCacheGetDrawOrder(a), FrameCacheGetDrawOrder(b));
}

// The orders are a 1, inner 2 and b 3, because b's different depth starts above all of a's
// subtree. Back at depth 0, b takes a's order 1.
TEST_F(FrameCacheTest, AHigherSiblingDrawsAfterTheWholeSubtreeBeforeIt) {
    const FrameId top = Create(0, {}, {});
    const FrameId a = Create(top, {0, 0, 50, 50}, {0});
    const FrameId inner = Create(a, {0, 0, 10, 10}, {0});
    const FrameId b = Create(top, {60, 0, 110, 50}, {0}, 1);
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(a, 0)}, {N(inner, 0)}, {N(b, 0)}}), Batches());
    // At equal depth b shares a's order and batch, before a's child.
    FrameSetZOrder(b, 0);
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(a, 0), N(b, 0)}, {N(inner, 0)}}), Batches());
}

// The orders are low 1, inner 2, then 3 for both raised siblings: the first starts above low's
// subtree and the second shares its order.
TEST_F(FrameCacheTest, SiblingsSharingARaisedDepthAllDrawAfterTheLowerOnes) {
    const FrameId top = Create(0, {}, {});
    const FrameId low = Create(top, {0, 0, 50, 50}, {0});
    const FrameId inner = Create(low, {0, 0, 10, 10}, {0});
    const FrameId first = Create(top, {60, 0, 110, 50}, {0}, 1);
    const FrameId second = Create(top, {120, 0, 170, 50}, {0}, 1);
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(low, 0)}, {N(inner, 0)}, {N(first, 0), N(second, 0)}}),
              Batches());
    EXPECT_EQ(FrameCacheGetDrawOrder(first), FrameCacheGetDrawOrder(second));
    EXPECT_GT(FrameCacheGetDrawOrder(second), FrameCacheGetDrawOrder(inner));
}

// The depth of 1 makes the own-batch frame come after the clipped child, so the viewport has to
// change back to the whole surface before its callback.
TEST_F(FrameCacheTest, ClipChangesSetViewportsAndOwnBatchFramesAreCalledInPlace) {
    const FrameId top = Create(0, {}, {});
    const FrameId view = Create(top, {256, 192, 768, 576}, {});
    FrameSetScrollOffset(view, {0, 0});  // clips its children
    const FrameId inside = Create(view, {0, 0, 100, 100}, {0});
    const FrameId custom = Create(top, {0, 0, 10, 10}, {}, 1);
    FrameSetOwnBatch(custom, true);
    // Starts at values no viewport has, so the checks below fail if the callback does not run.
    float viewport[4] = {-1, -1, -1, -1};
    procs.On(0, FRAME_MSG_VIEWPORT, [&viewport](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        memcpy(viewport, p1.As<float>(), sizeof(viewport));
        return 0;
    });
    ui.Frame();
    // The child draws with the view's clip as viewport; the own-batch frame
    // gets message 9 with the viewport current at its place.
    std::vector<RectF> viewports = ui.gr.m_viewports;
    // Entry 0 is the viewport of the outer frames and entry 1 the view's. The count is asserted
    // first because the next lines index the vector.
    ASSERT_GE(viewports.size(), 3u);
    EXPECT_FLOAT_NEAR(0.25f, viewports[1].x0);
    EXPECT_FLOAT_NEAR(0.75f, viewports[1].y1);
    EXPECT_FLOAT_NEAR(1.0f, viewport[2]);
    EXPECT_FLOAT_NEAR(0.0f, viewport[0]);
    std::vector<uint32_t> types;
    for (const FrameDrawCommand& command : ui.Commands())
        types.push_back(command.type);
    EXPECT_EQ((std::vector<uint32_t>{DRAW_CMD_VIEWPORT, DRAW_CMD_VIEWPORT, DRAW_CMD_MODELS, DRAW_CMD_VIEWPORT,
                                     DRAW_CMD_CALLBACK}),
              types);
    (void)inside;
}

// The callback frame has order 1 and the frame it destroys order 2, so that frame's models command
// is still waiting when the callback runs. No batch may appear, yet the viewport must be the whole
// surface again.
TEST_F(FrameCacheTest, AFrameThatChangesTheTreeInItsCallbackEndsThePass) {
    const FrameId top = Create(0, {}, {});
    const FrameId custom = Create(top, {0, 0, 10, 10}, {});
    const FrameId after = Create(top, {20, 0, 30, 10}, {0}, 1);
    FrameSetOwnBatch(custom, true);
    procs.On(0, FRAME_MSG_VIEWPORT, [after](const FrameMsgHdr&, FrameParam, FrameParam) {
        FrameDestroy(after);
        return 0;
    });
    ui.Frame();
    EXPECT_TRUE(ui.gr.m_batches.empty());
    EXPECT_FLOAT_NEAR(1.0f, ui.gr.m_viewports.back().x1);
    // The handler is replaced because the first one would destroy the same id again.
    procs.On(0, FRAME_MSG_VIEWPORT, [](const FrameMsgHdr&, FrameParam, FrameParam) { return 0; });
    ui.Frame();  // rebuilt without the destroyed frame
    EXPECT_TRUE(ui.gr.m_batches.empty());
}

TEST_F(FrameCacheTest, HiddenAndDestroyedFramesLeaveTheDrawing) {
    const FrameId top = Create(0, {}, {});
    const FrameId shown = Create(top, {0, 0, 10, 10}, {0});
    const FrameId hidden = Create(top, {0, 0, 10, 10}, {0});
    const FrameId below = Create(hidden, {0, 0, 5, 5}, {0});
    ui.Frame();
    // The two siblings share one batch and the child below them forms the second.
    EXPECT_EQ(2u, Batches().size());
    // Hiding the parent must take its child out as well, which leaves a single batch.
    FrameShow(hidden, false);
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(shown, 0)}}), Batches());
    (void)below;

    // A destroyed frame leaves the cached drawing with its record.
    const FrameId gone = Create(top, {20, 0, 30, 10}, {0});
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(shown, 0), N(gone, 0)}}), Batches());
    FrameDestroy(gone);
    ui.Frame();
    EXPECT_EQ((std::vector<std::vector<std::string>>{{N(shown, 0)}}), Batches());
}
