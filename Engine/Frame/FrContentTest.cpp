/*
 * Checks frame content end to end against a fake graphics device. A fixture proc answers build
 * messages with quads taken from maps that the tests edit. Changes to rects, opacity or styles are
 * requested first, then ui.Frame or ui.Advance runs the engine, and the tests read the result from
 * the device's batches, the message log or the frame's state. Since the proc reads its maps at
 * build time, an edit shows up after the next rebuild and not before. The last groups check the
 * quad parameter struct by itself and the misuse that must stop the process.
 */
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using FrTest::CFakeGrDevice;
using FrTest::CHarness;
using FrTest::CProcs;
using FrTest::Kind;
using FrTest::Object;

namespace {

// Frames whose proc 0 adds one content quad per listed layer, with the
// colour's alpha given per frame.
class FrameContentTest : public testing::Test {
protected:
    FrameContentTest() {
        material = ui.gr.NewMaterial();
        // Runs whenever a frame using proc 0 is asked for its content. It looks up the frame in
        // the maps at that moment, so a test changes the content by editing layers or alpha and
        // causing a rebuild. A frame without an entry in layers gets an empty list and adds
        // nothing.
        procs.On(0, FRAME_MSG_BUILD_CONTENT, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            ++builds[hdr.frameId];
            const FrameBuildContentRec* rec = p1.As<FrameBuildContentRec>();
            // Copied by value, so that tests can read the record after the message has returned.
            lastBuild[hdr.frameId] = *rec;
            for (uint32_t layer : layers[hdr.frameId]) {
                FrameContentParams params;
                params.Init();
                params.SetLayer(layer);
                params.SetMaterialDefault(material);
                // An alpha of 200 gives 0xC8FFFFFF, white at alpha 200. The count check matters:
                // indexing the map directly would insert 0 for a frame without an entry and make
                // its quads invisible instead of opaque.
                params.SetColor(alpha.count(hdr.frameId) ? alpha[hdr.frameId] << 24 | 0xFFFFFF : 0xFFFFFFFF);
                params.SetModelRect(rec->content);
                FrameAddContent(hdr.frameId, params);
            }
            if (onBuild)
                onBuild(hdr.frameId);
            return 0;
        });
    }
    // The destructor body runs before the members are destroyed, so the device in ui still exists
    // when the material reference is given back.
    ~FrameContentTest() override { ui.gr.HandleRelease(material); }

    // The list holds one entry per quad: {0} is one quad on layer 0, {} is none, and {0, 3, 3}
    // puts two quads on layer 3. It is stored after FrameCreate because the id is its key, which
    // works as long as the frame is not built before this returns.
    FrameId Create(FrameId parent, const RectF& rect, std::vector<uint32_t> contentLayers = {0}, uint32_t styles = 0) {
        const FrameId id = FrameCreate(parent, styles, 1, CProcs::Proc(0), 0);
        FrameSetRect(id, rect);
        layers[id] = std::move(contentLayers);
        return id;
    }
    // The opacity bytes of the frame's models in the last draw.
    std::vector<uint32_t> Drawn() const {
        // Joins the batches in draw order, so the position of a byte tells which model was drawn
        // first.
        std::vector<uint32_t> bytes;
        for (const FrTest::Batch& batch : ui.gr.m_batches)
            bytes.insert(bytes.end(), batch.opacities.begin(), batch.opacities.end());
        return bytes;
    }

    // Declared before ui, so it is constructed earlier and destroyed later: the procs object
    // exists for the whole life of the harness.
    CProcs procs;
    CHarness ui;
    CIGrMaterial* material = nullptr;
    std::map<FrameId, std::vector<uint32_t>> layers;
    std::map<FrameId, uint32_t> alpha;
    std::map<FrameId, int> builds;
    std::map<FrameId, FrameBuildContentRec> lastBuild;
    std::function<void(FrameId)> onBuild;
};

}  // namespace

// The child's quad is drawn at 200 * 0.5 * 0.5 = 50. The tip has the same parent but starts a new
// chain, so its quad stays at 200.
TEST_F(FrameContentTest, OpacityIsInheritedUpToTheFirstPopupOrTip) {
    const FrameId top = Create(0, {0, 0, 10, 10}, {});
    const FrameId parent = Create(top, {0, 0, 100, 100}, {});
    const FrameId child = Create(parent, {0, 0, 50, 50});
    const FrameId tip = Create(parent, {0, 0, 50, 50}, {0}, FRAME_STYLE_TIP);
    alpha[child] = 200;
    alpha[tip] = 200;
    FrameSetOpacity(parent, 0.5f);
    FrameSetOpacity(child, 0.5f);
    ui.Frame();
    EXPECT_EQ((std::vector<uint32_t>{50, 200}), Drawn());
    EXPECT_FLOAT_NEAR(0.25f, FrameGetEffectiveOpacity(child));
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(child));

    // A frame that applies opacity itself is told, and its items keep theirs.
    float told = -1;
    // The frame is told through a pointer to its new effective opacity. The start value of -1 lies
    // outside the opacity range, so a message that did not arrive would fail the check below.
    procs.On(0, FRAME_MSG_OPACITY, [&told](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        told = *p1.As<float>();
        return 0;
    });
    FrameSetOwnOpacity(child, true);
    // Changing the parent tells the child at once, before a frame is drawn: 0.8 * 0.5 = 0.4.
    // Applied to the quad, that would give 80; the byte stays at the 50 set earlier, because the
    // child now handles opacity itself.
    FrameSetOpacity(parent, 0.8f);
    EXPECT_FLOAT_NEAR(0.4f, told);
    ui.Frame();
    EXPECT_EQ((std::vector<uint32_t>{50, 200}), Drawn());
}

TEST_F(FrameContentTest, TransparentFramesLeaveTheDrawingAndRebuildWhenTheyReturn) {
    const FrameId parent = Create(0, {0, 0, 100, 100});
    const FrameId child = Create(parent, {0, 0, 50, 50});
    ui.Frame();
    EXPECT_EQ(2u, Drawn().size());
    // Not zero, but below 1/255 (about 0.0039), the smallest step of an opacity byte. The child
    // goes too, as it inherits the value.
    FrameSetOpacity(parent, 0.003f);
    EXPECT_TRUE(FrameGetState(parent) & FRAME_STATE_TRANSPARENT);
    ui.Frame();
    EXPECT_TRUE(Drawn().empty());
    // Counted after the transparent frame was run, so the difference below covers the return to
    // full opacity alone: one build for the parent and one for the child.
    const int parentBuilds = builds[parent];
    const int childBuilds = builds[child];
    FrameSetOpacity(parent, 1.0f);
    ui.Frame();
    EXPECT_EQ(2u, Drawn().size());
    EXPECT_EQ(parentBuilds + 1, builds[parent]);
    EXPECT_EQ(childBuilds + 1, builds[child]);
}

TEST_F(FrameContentTest, FadesRunOnTheAdvanceStep) {
    const FrameId id = Create(0, {0, 0, 100, 100});
    FrameFadeOpacity(id, 0, 0.0f, 0.25f, 0.0f);  // at once
    EXPECT_FLOAT_NEAR(0.25f, FrameGetOpacity(id));

    // From 0 to 1 while the opacity is already 0.5: half the duration left.
    FrameSetOpacity(id, 0.5f);
    // The current opacity decides how far along the fade begins. 0.5 lies halfway between 0 and 1,
    // which leaves 1 of the 2 seconds: 0.75 after half a second and 1 after another half.
    FrameFadeOpacity(id, 0, 0.0f, 1.0f, 2.0f);
    ui.Advance(0.5f);
    EXPECT_FLOAT_NEAR(0.75f, FrameGetOpacity(id));
    ui.Advance(0.5f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(id));
    FrameFadeOpacity(id, FRAME_FADE_FROM_SOURCE, 0.2f, 0.4f, 1.0f);
    EXPECT_FLOAT_NEAR(0.2f, FrameGetOpacity(id));
    // A step longer than the fade stops at the target and does not run past it.
    ui.Advance(2.0f);
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(id));

    // Destroyed in the update after the fade ends; focused when it ends.
    FrameFadeOpacity(id, FRAME_FADE_DESTROY | FRAME_FADE_FOCUS, 1.0f, 0.0f, 0.5f);
    // The fade starts from 0.4 on the way from 1 to 0, so 0.4 * 0.5 = 0.2 seconds remain and this
    // step ends it. The focus moves in the same step although the frame is now transparent; the
    // destruction waits for the next one.
    ui.Advance(0.5f);
    EXPECT_TRUE(FrameIsValid(id));
    EXPECT_EQ(id, FrameGetFocusFrame());
    EXPECT_TRUE(FrameGetState(id) & FRAME_STATE_TRANSPARENT);
    ui.Advance(0.5f);
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(FrameContentTest, FadesThatHaveNothingLeftToRun) {
    // Source and target alike, or the target already reached: the opacity
    // stays, and only a flag keeps the frame in the fades until the next step.
    struct Case {
        uint32_t flags;
        float start, source, target;
        float opacityAfter;
        bool focused;
    };
    // When source equals target there is no span to place the current opacity in, so it is kept
    // and not moved to the target: the first row stays at 1.0 with a target of 0.5. The rows with
    // the focus flag must end with the same opacity and still hand over the focus.
    const Case cases[] = {
        {0, 1.0f, 0.5f, 0.5f, 1.0f, false},
        {0, 0.5f, 1.0f, 1.0f, 0.5f, false},
        {0, 1.0f, 0.0f, 1.0f, 1.0f, false},
        {FRAME_FADE_FOCUS, 1.0f, 0.0f, 1.0f, 1.0f, true},
        {FRAME_FADE_FOCUS, 1.0f, 0.5f, 0.5f, 1.0f, true},
        {FRAME_FADE_FOCUS, 1.0f, 1.0f, 1.0f, 1.0f, true},
    };
    // Holds the focus before each fade, so that a handover to the fading frame can be seen.
    const FrameId other = Create(0, {0, 0, 10, 10}, {});
    for (const Case& c : cases) {
        const FrameId id = Create(0, {0, 0, 100, 100});
        FrameSetOpacity(id, c.start);
        FrameSetFocus(other);
        FrameFadeOpacity(id, c.flags, c.source, c.target, 1.0f);
        // Even with nothing to fade, the flag takes effect on the advance step and not inside the
        // call.
        EXPECT_EQ(other, FrameGetFocusFrame());
        ui.Advance(0.25f);
        EXPECT_FLOAT_NEAR(c.opacityAfter, FrameGetOpacity(id));
        EXPECT_EQ(c.focused, FrameGetFocusFrame() == id);
        // The ended fade is gone: it takes the focus once only.
        FrameSetFocus(other);
        ui.Advance(0.25f);
        EXPECT_EQ(other, FrameGetFocusFrame());
        FrameDestroy(id);
    }
}

TEST_F(FrameContentTest, FramesDestroyedByTheFadeStepLeaveIt) {
    // The first fading frame takes its opacity itself and, when told, destroys
    // itself and the other fading frame.
    const FrameId first = Create(0, {0, 0, 100, 100});
    const FrameId second = Create(0, {0, 0, 100, 100});
    // Makes the fade step report the opacity by message, which lets the handler below run in the
    // middle of that step.
    FrameSetOwnOpacity(first, true);
    procs.On(0, FRAME_MSG_OPACITY, [&](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        if (hdr.frameId == first) {
            // Both frames are still fading here, so the step loses the frame it is working on and
            // another one it may not have reached yet.
            FrameDestroy(second);
            FrameDestroy(first);
        }
        return 0;
    });
    FrameFadeOpacity(first, FRAME_FADE_DESTROY, 1.0f, 0.0f, 1.0f);
    FrameFadeOpacity(second, FRAME_FADE_DESTROY, 1.0f, 0.0f, 1.0f);
    ui.Advance(0.5f);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FALSE(FrameIsValid(second));
    // Nothing is checked afterwards: the step itself has to get through without touching the two
    // destroyed frames.
    ui.Advance(1.0f);
}

TEST_F(FrameContentTest, RebuildAsksForThePieceThenTheContent) {
    const FrameId top = Create(0, {}, {});
    const FrameId id = Create(top, {10, 20, 110, 70});
    procs.Watch({FRAME_MSG_CONTENT_PIECE, FRAME_MSG_BUILD_CONTENT});
    // Filled from the last piece message, which is that of id, since top is asked first.
    FrameContentPieceRec piece = {};
    procs.On(0, FRAME_MSG_CONTENT_PIECE, [&piece](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        piece = *p1.As<FrameContentPieceRec>();
        return 0;
    });
    ui.Frame();
    ASSERT_EQ(4u, procs.m_log.size());  // top's pair, then the frame's
    EXPECT_EQ(FRAME_MSG_CONTENT_PIECE, procs.m_log[2].hdr.msgId);
    EXPECT_EQ(FRAME_MSG_BUILD_CONTENT, procs.m_log[3].hdr.msgId);
    EXPECT_EQ(0, piece.piece);
    EXPECT_EQ(0, piece.value);
    EXPECT_EQ(0, piece.layer);
    // The rect is relative to the frame: {10, 20, 110, 70} becomes 100 by 50 starting at the
    // origin.
    EXPECT_FLOAT_NEAR((std::vector<float>{0, 0, 100, 50}), (std::vector<float>{piece.x0, piece.y0, piece.x1, piece.y1}));
    EXPECT_EQ(0u, procs.m_log[2].p2);
    EXPECT_EQ(0u, procs.m_log[3].p2);
    const FrameBuildContentRec& build = lastBuild.at(id);
    EXPECT_FLOAT_NEAR((std::vector<float>{100, 50, 0, 0, 100, 50}),
                      (std::vector<float>{build.width, build.height, build.content.x0, build.content.y0,
                                          build.content.x1, build.content.y1}));
    EXPECT_EQ(0u, build.clickElement);
    EXPECT_EQ(0u, build.trackElement);
    // Bound to the frame's place: the quad's corner lands at the rect's.
    const Object* model = ui.gr.m_batches.at(0).models.at(0);
    EXPECT_FLOAT_NEAR(10.0f, CFakeGrDevice::Placed(model, {0, 0, 0}).x);
    EXPECT_FLOAT_NEAR(70.0f, CFakeGrDevice::Placed(model, {0, 1, 0}).y);

    // Moving re-binds without a rebuild; hiding clears without asking.
    procs.Watch({FRAME_MSG_BUILD_CONTENT});
    // The size stays 100 by 50 and only the place changes, so the existing models can be kept.
    FrameSetRect(id, {30, 20, 130, 70});
    ui.Frame();
    EXPECT_TRUE(procs.m_log.empty());
    EXPECT_FLOAT_NEAR(30.0f, CFakeGrDevice::Placed(ui.gr.m_batches.at(0).models.at(0), {0, 0, 0}).x);
    FrameShow(id, false);
    ui.Frame();
    EXPECT_TRUE(procs.m_log.empty());
    EXPECT_TRUE(ui.gr.m_batches.empty());

    // A new depth range rebuilds every frame once.
    FrameShow(id, true);
    const FrameId other = Create(0, {0, 0, 10, 10});
    // Gets the builds caused by showing and creating frames out of the way, so that they are not
    // counted below.
    ui.Frame();
    procs.Watch({FRAME_MSG_BUILD_CONTENT});
    // Without a target texture the new depth range causes no build. With one, both frames are
    // built during the call itself, with no ui.Frame in between.
    FrameSetRenderTarget(nullptr, 1.0f, 2.0f, 0.0f);
    EXPECT_TRUE(procs.m_log.empty());
    CIGrMaterial* targetMaterial = ui.gr.NewMaterial();
    CIGrTexture* target = CFakeGrDevice::AsTexture(CFakeGrDevice::Of(targetMaterial)->texture);
    FrameSetRenderTarget(target, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(1u, procs.CountFor(id, FRAME_MSG_BUILD_CONTENT));
    EXPECT_EQ(1u, procs.CountFor(other, FRAME_MSG_BUILD_CONTENT));
    // The target is taken out before the material that its texture came from is released.
    FrameSetRenderTarget(nullptr, 0.0f, 0.0f, 0.0f);
    ui.gr.HandleRelease(targetMaterial);
}

TEST_F(FrameContentTest, ModalFramesDimWhatLiesBehindThemOverAQuarterSecond) {
    const FrameId top = Create(0, {}, {});
    const FrameId behind = Create(top, {0, 0, 100, 100});
    const FrameId modal = Create(top, {200, 200, 300, 300}, {0}, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    // The overlay's black texture is already in this count, which is why the count after the modal
    // frame is destroyed is one lower.
    const uint32_t texturesBefore = ui.gr.Live(Kind::Texture);
    // No time passes, so the overlay starts at opacity 0 and the steps below add up from phase 0.
    ui.Frame(0.0f);
    // What lies behind, then the overlay just before the modal frame's own.
    ASSERT_EQ(2u, ui.gr.m_batches.size());
    EXPECT_EQ(1u, ui.gr.m_batches[0].models.size());
    const std::vector<Object*>& second = ui.gr.m_batches[1].models;
    ASSERT_EQ(2u, second.size());
    const Object* overlay = second[0];
    const RectF covered = CFakeGrDevice::Bounds(overlay);
    EXPECT_FLOAT_NEAR(0.0f, covered.x0);
    EXPECT_FLOAT_NEAR(1024.0f, covered.x1);
    EXPECT_FLOAT_NEAR(768.0f, covered.y1);
    EXPECT_EQ(0u, ui.gr.m_batches[1].opacities[0]);
    const uint8_t black[4] = {0, 0, 0, 255};
    EXPECT_EQ(0, memcmp(black, overlay->material->texture->texColour, 4));
    EXPECT_EQ(FRAME_MATERIAL_FLAGS, overlay->material->materialFlags);
    EXPECT_FLOAT_NEAR(462.0f, CFakeGrDevice::Bounds(second[1]).x0);  // centred on the root
    (void)behind;

    // round((0.2 - 0.2 x^2) * 255) with x = max(0, (0.25 - phase) * 4).
    const std::pair<float, uint32_t> steps[] = {{0.125f, 38}, {0.0625f, 48}, {0.0625f, 51}, {1.0f, 51}};
    for (const auto& step : steps) {
        ui.Frame(step.first);
        EXPECT_EQ(step.second, ui.gr.m_batches.at(1).opacities.at(0));
    }
    FrameDestroy(modal);
    ui.Frame();
    EXPECT_EQ(texturesBefore - 1, ui.gr.Live(Kind::Texture));  // the black texture went with the last overlay
    EXPECT_EQ(1u, ui.gr.m_batches.size());
}

TEST_F(FrameContentTest, LayerSettersReachEveryModelOfTheLayer) {
    const FrameId id = Create(0, {0, 0, 10, 10}, {0, 3, 3});
    ui.Frame();
    const float vector[4] = {4, 3, 2, 1};
    FrameContentSetParamVector(id, 3, vector);
    FrameContentSetStereoDepth(id, 3, 0.5f);
    // 7 is a valid layer number, but the frame has no quads there.
    FrameContentSetStereoDepth(id, 7, 0.5f);  // no such layer: nothing
    ui.Frame();
    ASSERT_EQ(2u, ui.gr.m_batches.size());
    for (const Object* model : ui.gr.m_batches[1].models) {
        EXPECT_FLOAT_NEAR(std::vector<float>(vector, vector + 4), model->constants.at(FRAME_CONTENT_PARAM_CONSTANT));
        EXPECT_FLOAT_NEAR(0.5f, model->stereoDepth);
    }
    EXPECT_FALSE(ui.gr.m_batches[0].models[0]->hasStereoDepth);
}

TEST(FrameContentParams, DefaultsAndTextureRects) {
    FrameContentParams params;
    params.Init();
    EXPECT_FALSE(params.IsLayerSpecified());
    EXPECT_FALSE(params.IsMaterialSpecified());
    // The default rect has to be inverted, because an empty rect with equal edges counts as
    // specified.
    EXPECT_FALSE(params.IsModelRectSpecified());
    EXPECT_EQ(0xFFFFFFFFu, params.color);
    EXPECT_EQ(1u, params.snapToPixels);
    EXPECT_FLOAT_NEAR(-1.0f, params.stereoDepth);
    EXPECT_TRUE(std::isinf(params.materialDims.x));
    EXPECT_TRUE(std::isinf(params.rotationCenter.y));
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(0, memcmp(identity, params.m_textureTransforms[3], sizeof(identity)));
    params.SetTextureRectAt(2, {0.25f, 0.125f, 0.75f, 0.5f}, {128, 64});
    // Scale sits in the first and second column, offset in the last. In x that is 0.75 - 0.25 =
    // 0.5 with offset 0.25. In y the scale is 0.5 - 0.125 = 0.375, and the offset is 1 - 0.5 = 0.5
    // because the rect is given y up. These are exact binary fractions, so the bytes can be
    // compared.
    const float rows[12] = {0.5f, 0, 0, 0.25f, 0, 0.375f, 0, 0.5f, 0, 0, 1, 0};
    EXPECT_EQ(0, memcmp(rows, params.m_textureTransforms[2], sizeof(rows)));
    EXPECT_FLOAT_NEAR(128.0f, params.artworkDims[2].x);
    params.SetRotationCenter(1.0f, {3, 4});
    // Setting a plain rotation drops the centre set before it and returns it to infinity, so the
    // order of the two setters matters.
    params.SetRotation(2.0f);
    EXPECT_TRUE(std::isinf(params.rotationCenter.x));
}

TEST(FrameContentDeathTest, MisuseIsFatal) {
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, so what a statement needs is set up in the test itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FrameContentParams params;
    params.Init();
    // The limit is also the value of LAYER_UNSET, so the setter cannot be used to put a layer back
    // to unset.
    EXPECT_DEATH(params.SetLayer(FRAME_CONTENT_LAYERS), "layer < FRAME_CONTENT_LAYERS");
    EXPECT_DEATH(params.SetTextureRectAt(0, {0, 0, 1, 1}, {2048, 64}), "artworkDims.x <= MAX_ARTWORK_SIZE");
    EXPECT_DEATH(
        {
            CProcs procs;
            CHarness ui;
            procs.On(0, FRAME_MSG_BUILD_CONTENT, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
                // Invalidates the frame while it is being built, so its content could never
                // settle.
                FrameInvalidateContent(hdr.frameId);
                return 0;
            });
            FrameSetRect(FrameCreate(0, 0, 1, CProcs::Proc(0), 0), {0, 0, 10, 10});
            ui.Frame();
        },
        "Frame: Cyclical model invalidation detected.");
    EXPECT_DEATH(
        {
            CHarness ui;
            FrameFadeOpacity(FrameCreate(0, 0, 1, nullptr, 0), 0, 0.0f, 1.5f, 1.0f);
        },
        "targetOpacity <= 1.0f");
}

TEST_F(FrameContentTest, ARebuiltOverlayIsNeverDrawnFromTheOldBatch) {
    const FrameId top = Create(0, {}, {});
    const FrameId modal = Create(top, {0, 0, 100, 100}, {}, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    // Kept for its address alone; it is not read through after the rebuild, when the old model may
    // be gone.
    const Object* first = ui.gr.m_batches[0].models[0];
    const uint32_t models = ui.gr.Live(Kind::Model);
    FrameInvalidateContent(modal);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    const Object* overlay = ui.gr.m_batches[0].models[0];
    EXPECT_NE(first, overlay);
    EXPECT_GT(overlay->refs, 0);
    // The old quad went; the new one covers the whole root with the whole
    // texture, placed by the root however the modal frame lies.
    EXPECT_EQ(models, ui.gr.Live(Kind::Model));
    EXPECT_GT(overlay->frustumSets, 0u);
    const RectF covered = CFakeGrDevice::Bounds(overlay);
    EXPECT_FLOAT_NEAR((std::vector<float>{0, 0, 1024, 768}),
                      (std::vector<float>{covered.x0, covered.y0, covered.x1, covered.y1}));
    const Object* quad = overlay->geoset;
    ASSERT_EQ(4u, quad->vertexCount);
    std::vector<float> uv;
    // A vertex takes five floats, with the texture coordinates in the last two: vertex 1 has them
    // at 8 and 9.
    for (uint32_t i = 0; i < 4; ++i)
        uv.insert(uv.end(), {quad->vertices[i * 5 + 3], quad->vertices[i * 5 + 4]});
    EXPECT_FLOAT_NEAR((std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}), uv);
}

TEST_F(FrameContentTest, ContentAddedToAFrameThatHadNoneIsDrawn) {
    const FrameId id = Create(0, {0, 0, 10, 10}, {});
    ui.Frame();
    EXPECT_TRUE(ui.gr.m_batches.empty());
    layers[id] = {0};
    // Editing the map does not reach the engine; the invalidation is what makes it ask the proc
    // again.
    FrameInvalidateContent(id);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    EXPECT_EQ(1u, ui.gr.m_batches[0].models.size());
}

TEST_F(FrameContentTest, AFrameDestroyedByItsPieceMessageIsAskedNothingMore) {
    const FrameId victim = Create(0, {0, 0, 10, 10});
    FrameId replacement = 0;
    procs.On(0, FRAME_MSG_CONTENT_PIECE, [&](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        // The replacement uses the same proc, so this check keeps it from being destroyed in turn
        // when its own piece message arrives.
        if (hdr.frameId == victim) {
            FrameDestroy(victim);
            // Likely to take the freed record.
            replacement = Create(0, {0, 0, 10, 10});
        }
        return 0;
    });
    procs.Watch({FRAME_MSG_BUILD_CONTENT});
    ui.Frame();
    ui.Frame();  // the replacement is placed and built
    ASSERT_NE(0u, replacement);
    // The two counts can only both hold if the replacement has a new id, even when it takes over
    // the victim's record.
    EXPECT_EQ(0u, procs.CountFor(victim, FRAME_MSG_BUILD_CONTENT));
    EXPECT_EQ(1u, procs.CountFor(replacement, FRAME_MSG_BUILD_CONTENT));
}
