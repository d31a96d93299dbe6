/*
 * Draws frames on a fake graphics device and inspects the models, geosets and materials it
 * recorded. A test hands Frame a build function, ui.Frame() makes the frame system request the
 * content and draw it, and Drawn returns the models of that draw. Changing the entry in builds and
 * invalidating the content gives a frame new content. Two tests also stop the frame system and
 * check that only the fixture's own objects are still alive.
 */
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using FrTest::CFakeGrDevice;
using FrTest::CHarness;
using FrTest::CProcs;
using FrTest::Kind;
using FrTest::Object;
using TestSupport::CLogLines;

namespace {

constexpr uint32_t FRME = ('f' << 24) | ('r' << 16) | ('m' << 8) | 'e';
const std::vector<uint16_t> QUAD = {0, 2, 1, 1, 2, 3};

class FrameModelTest : public testing::Test {
protected:
    FrameModelTest() { material = ui.gr.NewMaterial(); }
    // The destructor's body runs before the members are destroyed, so the device is still there to
    // take the material back.
    ~FrameModelTest() override { ui.gr.HandleRelease(material); }

    // A frame at rect whose content is what build adds.
    FrameId Frame(const RectF& rect, std::function<void(FrameId)> build) {
        const FrameId id = FrameCreate(FrameCreate(0, 0, 1, CProcs::Proc(1), 0), 0, 1, CProcs::Proc(0), 0);
        FrameSetRect(id, rect);
        builds[id] = std::move(build);
        procs.On(0, FRAME_MSG_BUILD_CONTENT, [this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            builds[hdr.frameId](hdr.frameId);
            return 0;
        });
        return id;
    }
    // The models of the frame system's last draw.
    std::vector<Object*> Drawn() const { return ui.gr.DrawnModels(); }

    CProcs procs;
    CHarness ui;
    CIGrMaterial* material = nullptr;
    std::map<FrameId, std::function<void(FrameId)>> builds;
};

}  // namespace

TEST_F(FrameModelTest, TexturedQuadCoversTheSnappedRectWithGivenCoordinates) {
    Frame({100, 50, 300, 150}, [this](FrameId id) {
        // The first pair is the extent and the second the origin: u runs from 0.25 to 0.75 and v
        // from 0.5 to 0.75. The left edge at 10.2 snaps to 11.
        FrameAddImage(id, {10.2f, 20, 74, 52}, material, {0.5f, 0.25f}, {0.25f, 0.5f}, 2);
    });
    ui.Frame();
    const std::vector<Object*> drawn = Drawn();
    ASSERT_EQ(1u, drawn.size());
    const Object* model = drawn[0];
    EXPECT_EQ(FRME, model->tag);
    EXPECT_EQ(1u, model->tagType);
    EXPECT_EQ(9u, model->modelKind);
    EXPECT_EQ(255u, model->opacity);
    const Object* geoset = model->geoset;
    EXPECT_EQ(GR_FVF_XYZ_TEX1, geoset->format);
    EXPECT_EQ(QUAD, geoset->indices);
    // (x, y, z, u, v) per vertex: bottom-left takes (u0, v1), the v axis
    // pointing down.
    const std::vector<float> vertices = {11, 20, 0, 0.25f, 0.75f, 74, 20, 0, 0.75f, 0.75f,
                                         11, 52, 0, 0.25f, 0.5f,  74, 52, 0, 0.75f, 0.5f};
    EXPECT_FLOAT_NEAR(vertices, geoset->vertices);
    EXPECT_EQ(1, geoset->refs);  // the model's reference
    // The vertices are relative to the frame, so the frame's corner is added on drawing: 100 + 11
    // = 111 and 50 + 20 = 70.
    const Vec3 corner = CFakeGrDevice::Placed(model, {11, 20, 0});
    EXPECT_FLOAT_NEAR(111.0f, corner.x);
    EXPECT_FLOAT_NEAR(70.0f, corner.y);
}

TEST_F(FrameModelTest, ContentQuadsShareOneUnitQuadAndComeFromThePool) {
    FrameContentParams params;
    params.Init();
    params.SetLayer(1);
    params.SetMaterialInt(material, 64, 32);
    params.SetColor(0x80112233);
    params.SetModelRect({10, 20, 50, 40});
    const float vector[4] = {1, 2, 3, 4};
    params.SetParamVector(vector);
    params.SetTextureRect({0.25f, 0.5f, 0.75f, 1.0f});
    // The parameters are captured by reference, so changes made to them later take effect on the
    // next rebuild.
    const FrameId id = Frame({0, 0, 200, 100}, [&](FrameId frame) {
        FrameAddContent(frame, params);
        FrameAddContent(frame, params);
    });
    ui.Frame();
    std::vector<Object*> drawn = Drawn();
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(1u, ui.gr.Created(Kind::Geoset));
    const Object* model = drawn[0];
    const Object* unit = model->geoset;
    EXPECT_EQ(drawn[1]->geoset, unit);
    EXPECT_EQ(GR_FVF_XYZ_TEX4, unit->format);
    EXPECT_EQ(QUAD, unit->indices);
    // Four vertices of 11 floats each, a position and four coordinate pairs.
    EXPECT_EQ(44u, unit->vertices.size());
    EXPECT_FLOAT_NEAR(1.0f, unit->vertices[11]);       // vertex 1 at x 1
    EXPECT_FLOAT_NEAR(0.0f, unit->vertices[22 + 4]);   // vertex 2's v of set 0
    // The world transform maps the unit square onto the model rect.
    const Vec3 far = (model->world).Apply({1, 1, 0});
    EXPECT_FLOAT_NEAR(50.0f, far.x);
    EXPECT_FLOAT_NEAR(40.0f, far.y);
    EXPECT_EQ(0u, ui.gr.m_rotations);
    EXPECT_FLOAT_NEAR(std::vector<float>(vector, vector + 4), model->constants.at(FRAME_CONTENT_PARAM_CONSTANT));
    const uint8_t colour[4] = {0x33, 0x22, 0x11, 0x80};
    EXPECT_EQ(0, memcmp(colour, model->colour, 4));
    EXPECT_EQ(0x80u, model->opacity);
    // Texture rect rows, then half a texel of the material's 64 x 32.
    EXPECT_EQ(4u, model->textureTransformCount);
    EXPECT_FLOAT_NEAR(0.5f, model->textureTransforms[0][0]);
    EXPECT_FLOAT_NEAR(0.25f + 0.5f / 64, model->textureTransforms[0][3]);
    EXPECT_FLOAT_NEAR(0.5f, model->textureTransforms[0][5]);
    EXPECT_FLOAT_NEAR(0.0f + 0.5f / 32, model->textureTransforms[0][7]);

    // A rebuild takes its quads from the pool.
    FrameInvalidateContent(id);
    ui.Frame();
    // Creations are counted from the start of the test, so a total of 2 after the second build
    // shows that no new model was made.
    EXPECT_EQ(2u, ui.gr.Created(Kind::Model));
    EXPECT_EQ(2u, Drawn().size());

    // Rotated about the rect's centre.
    params.SetRotation(static_cast<float>(M_PI));
    builds[id] = [&](FrameId frame) { FrameAddContent(frame, params); };
    FrameInvalidateContent(id);
    ui.Frame();
    drawn = Drawn();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(1u, ui.gr.m_rotations);
    // A half turn about 30, 30 carries the rect's corner 10, 20 to 50, 40. The tolerance is wider
    // because pi as a float does not give an exact half turn.
    const Vec3 turned = drawn[0]->world.Apply({0, 0, 0});
    EXPECT_NEAR(50.0f, turned.x, 1e-3f);
    EXPECT_NEAR(40.0f, turned.y, 1e-3f);

    FrameSystemStop();
    EXPECT_EQ(2u, ui.gr.LiveObjects());  // the test's own material and texture
}

TEST_F(FrameModelTest, AContentQuadThatSnapsToNothingAddsNothing) {
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterialDefault(material);
    // Both x edges lie within the same pixel, so snapping leaves a width of zero.
    params.SetModelRect({10.2f, 0, 10.4f, 5});
    Frame({0, 0, 100, 100}, [&](FrameId frame) { FrameAddContent(frame, params); });
    ui.Frame();
    EXPECT_TRUE(ui.gr.m_batches.empty());
    EXPECT_EQ(0u, ui.gr.Created(Kind::Model));
}

TEST_F(FrameModelTest, ArtIsANineCellMeshOverOneTexturePerFile) {
    Frame({0, 0, 500, 500}, [](FrameId frame) {
        FrameAddArt(frame, {0, 0, 192, 96}, u"Art/Panel.tga", 64, 32, 0);
        // The same file in different case must share the loaded texture. The width of 40 is less
        // than two borders of 21.33, which forces the cropped layout.
        FrameAddArt(frame, {0, 0, 40, 96}, u"art/PANEL.TGA", 64, 32, 1);
    });
    ui.Frame();
    const std::vector<Object*> drawn = Drawn();
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(1u, ui.gr.m_filesLoaded);
    EXPECT_EQ(drawn[0]->material->texture, drawn[1]->material->texture);
    const Object* mesh = drawn[0]->geoset;
    EXPECT_EQ(16u, mesh->vertexCount);
    ASSERT_EQ(54u, mesh->indices.size());
    // Every cell gets its two triangles.
    std::vector<int> used(16, 0);
    for (uint16_t index : mesh->indices)
        ++used[index];
    EXPECT_EQ(1, used[0]);
    // Vertex 5 is shared by four cells. It lies on the diagonal of two of them and counts twice in
    // each, and once in the other two: 2 + 2 + 1 + 1 = 6. The outer corner 0 belongs to one
    // triangle.
    EXPECT_EQ(6, used[5]);
    // Borders of a third of the art: x at 0, 21.33, 170.67, 192 and the
    // inner u past the half texel.
    auto x = [mesh](uint32_t i) { return mesh->vertices[i * 5]; };
    // Each vertex takes five floats, with u at offset 3.
    auto u = [mesh](uint32_t i) { return mesh->vertices[i * 5 + 3]; };
    EXPECT_FLOAT_NEAR(64.0f / 3, x(1));
    EXPECT_FLOAT_NEAR(192 - 64.0f / 3, x(2));
    EXPECT_FLOAT_NEAR(0.5f / 64, u(0));
    EXPECT_FLOAT_NEAR(0.5f / 64 + (1 - 1.0f / 64) / 3, u(1));
    // Narrower than both borders: they meet in the middle, cropped.
    const Object* narrow = drawn[1]->geoset;
    EXPECT_FLOAT_NEAR(20.0f, narrow->vertices[1 * 5]);
    EXPECT_FLOAT_NEAR(20.0f, narrow->vertices[2 * 5]);
    EXPECT_FLOAT_NEAR(20.0f / 64, narrow->vertices[1 * 5 + 3]);
    EXPECT_FLOAT_NEAR(1 - 20.0f / 64, narrow->vertices[2 * 5 + 3]);

    FrameSystemStop();
    EXPECT_EQ(2u, ui.gr.LiveObjects());
}

TEST_F(FrameModelTest, MissingArtIsLoggedAndDrawsNothing) {
    ui.gr.m_missingFiles.push_back(u"Art/Gone.tga");
    Frame({0, 0, 100, 100}, [](FrameId frame) { FrameAddArt(frame, {0, 0, 64, 64}, u"Art/Gone.tga", 64, 64, 0); });
    // The log capture has to exist before the frame is drawn, because the art is loaded while the
    // content is being built.
    CLogLines log;
    ui.Frame();
    EXPECT_TRUE(log.Has("Art/Gone.tga\" cannot be loaded"));
    EXPECT_TRUE(ui.gr.m_batches.empty());
}

TEST_F(FrameModelTest, ItemsOfAlphaZeroAreNotDrawnUnlessTheFrameSetsItsOwnOpacity) {
    // Quads of alpha 0, 2 and 255 in layers of their own, with the frame
    // half faded.
    const FrameId id = Frame({0, 0, 100, 100}, [&](FrameId frame) {
        const uint32_t alphas[3] = {0, 2, 255};
        for (uint32_t i = 0; i < 3; ++i) {
            FrameContentParams params;
            params.Init();
            params.SetLayer(i);
            params.SetMaterialInt(material, 64, 32);
            params.SetColor(alphas[i] << 24 | 0x808080);
            params.SetModelRect({0, 0, 10, 10});
            FrameAddContent(frame, params);
        }
    });
    FrameSetOpacity(id, 0.5f);
    ui.Frame();
    std::vector<Object*> drawn = Drawn();
    ASSERT_EQ(2u, drawn.size());
    // Half of alpha 2 is 1, which is still drawn; half of 255 is 127.5 and rounds up to 128. The
    // item of alpha 0 is left out.
    EXPECT_EQ(1u, drawn[0]->opacity);
    EXPECT_EQ(128u, drawn[1]->opacity);
    // The visible layers keep their batches and order.
    ASSERT_EQ(2u, ui.gr.m_batches.size());
    EXPECT_EQ(drawn[0], ui.gr.m_batches[0].models[0]);

    // A frame that sets its own opacity may show every item.
    FrameSetOwnOpacity(id, true);
    ui.Frame();
    EXPECT_EQ(3u, Drawn().size());
    FrameSetOwnOpacity(id, false);
    ui.Frame();
    EXPECT_EQ(2u, Drawn().size());
}
