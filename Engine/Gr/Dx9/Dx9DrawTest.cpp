#include "Engine/Gr/Dx9/Dx9Draw.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9DrawShaders.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <array>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shaders of a given pass count whose vertex shader wants the
// world-view-projection at register 0 and the draw colour at register 4.
class CFakeShaders final : public IDx9DrawShaders {
public:
    uint32_t passes = 1;
    uint32_t passFlags = 0;
    uint32_t vertexShaders = 0;
    uint32_t formatNeeds = 0;
    uint32_t GetPassCount(uint32_t) override { return passes; }
    uint32_t GetFormatNeeds(uint32_t) override { return formatNeeds; }
    bool ApplyPass(uint32_t, uint32_t pass, const uint32_t*, uint32_t, Dx9DrawPass* out) override {
        out->passFlags = passFlags;
        out->last = pass + 1 >= passes;
        out->pixelTokens = pixelTokens.data();
        out->pixelTokenCount = static_cast<uint32_t>(pixelTokens.size() / 2);
        return true;
    }
    bool SetVertexShader(uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                         const GrDevDrawRecord&, uint32_t registers[DX9_DRAW_REGISTERS]) override {
        ++vertexShaders;
        registers[5] = 0 | 4u << 16;
        registers[39] = 4 | 1u << 16;
        return true;
    }
    // (token, register) pairs: the stencil value to pixel register 2.
    std::vector<uint32_t> pixelTokens = {42, 2};
};

std::string BiasState(float bias) {
    uint32_t bits;
    std::memcpy(&bits, &bias, sizeof(bits));
    return "SetRenderState(195, " + std::to_string(bits) + ")";
}

class Dx9DrawF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 0.1f, 100);
        m_geoset = GrTest::NewCubeGeoset();
        m_material = GrTest::NewPlainMaterial(1);
        Dx9DrawSetShaders(&m_shaders);
    }
    void TearDown() override {
        Dx9DrawSetShaders(nullptr);
        for (CIGrModel* model : m_models)
            model->Release();
        m_material->Release();
        m_geoset->Release();
    }

    CIGrModel* Model(float z = 50) {
        CIGrIdObject* geometry = m_geoset;
        CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, z});
        GrModelSetWorldTransform(model, 0);
        m_models.push_back(model);
        return model;
    }

    // Draws the models through the model-list pass; the device calls made.
    std::vector<std::string> Draw(uint32_t flags = 0) {
        GrUpdateModels();
        rd9::RecordClearLog();
        GrDevDrawModelList(m_device.Get(), static_cast<uint32_t>(m_models.size()), m_models.data(),
                           GrTransGetCurrentFrustum(), flags, 0xFF, GR_SORT_GROUPS);
        return rd9::RecordLog();
    }

    // One triangle of positions, in the x-y plane.
    static CIGrAppDynaset* TriangleDynaset() {
        CIGrAppDynaset* dynaset = GrAppDynasetCreate(GR_FVF_POSITION, 0);
        const Vec3 triangle[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
        const uint16_t indices[3] = {0, 1, 2};
        GrAppDynasetSetVertices(dynaset, 3, {-1, -1, 0}, {1, 1, 0}, triangle);
        GrAppDynasetSetIndices(dynaset, 3, indices);
        return dynaset;
    }

    static uint32_t Count(const std::vector<std::string>& log, const std::string& prefix) {
        uint32_t n = 0;
        for (const std::string& line : log)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }

    CGrTestDevice m_device;
    CFakeShaders m_shaders;
    CIGrGeoset* m_geoset = nullptr;
    CIGrMaterial* m_material = nullptr;
    std::vector<CIGrModel*> m_models;
};

TEST_F(Dx9DrawF, OneDrawPerSubmodelWithItsConstants) {
    Model();
    Model(60);
    const uint64_t draws = GrPerfCounterGetTotal(2);
    const std::vector<std::string> log = Draw();
    // Two cubes of one vertex stream: two indexed triangle lists of 12.
    EXPECT_EQ(2u, Count(log, "DrawIndexedPrimitive(4, "));
    EXPECT_EQ(2u, GrPerfCounterGetTotal(2) - draws);
    bool twelve = false;
    for (const std::string& line : log)
        twelve |= line.find("DrawIndexedPrimitive(4, ") == 0 && line.find(", 12)") != std::string::npos;
    EXPECT_TRUE(twelve);
    // The world-view-projection (registers 0 to 3) of the second cube
    // differs from the first in its depth row only; the colour is the same:
    // each register is written when its value changes.
    EXPECT_EQ(1u, Count(log, "SetVertexShaderConstantF(4, 1, 1 1 1 1)"));
    EXPECT_EQ(1u, Count(log, "SetVertexShaderConstantF(0, 1,"));
    EXPECT_EQ(2u, Count(log, "SetVertexShaderConstantF(2, 1,"));
    // The batch ends with the streams and shaders unset (the pass then
    // unbinds its stage-3 texture).
    size_t end = log.size();
    while (end && log[end - 1].rfind("SetTexture(12, ", 0) == 0)
        --end;
    // Stage 3 (sampler 12) gets the device's noise texture for the opaque
    // groups, then its white one in place of a missing pass texture
    // (without a texture device here they carry no device texture), and
    // the pass unbinds it at the end.
    EXPECT_EQ(3u, Count(log, "SetTexture(12, "));
    EXPECT_NE(nullptr, m_device.Get()->m_noiseTexture);
    EXPECT_NE(nullptr, m_device.Get()->m_whiteTexture);
    ASSERT_GE(end, 2u);
    EXPECT_EQ("SetVertexShader((nil))", log[end - 1]);
    EXPECT_EQ("SetPixelShader((nil))", log[end - 2]);
}

TEST_F(Dx9DrawF, ThreePassShaderDrawsItsRunThreeTimes) {
    Model();
    m_shaders.passes = 3;
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(3u, Count(log, "DrawIndexedPrimitive(4, "));
    // Pass 0 keeps the defaults (less-or-equal, no bias); passes 1 and 2
    // test equal depth, each biased one step further back.
    std::vector<std::string> depth;
    for (const std::string& line : log) {
        if (line.rfind("SetRenderState(23, ", 0) == 0 || line.rfind("SetRenderState(195, ", 0) == 0 ||
            line.rfind("DrawIndexedPrimitive", 0) == 0)
            depth.push_back(line.substr(0, line.find(',') + 1) == "DrawIndexedPrimitive(4," ? "draw" : line);
    }
    const std::vector<std::string> expected = {"draw",
                                               "SetRenderState(23, 3)",
                                               BiasState(-1.0f / 65535.0f),
                                               "draw",
                                               BiasState(-2.0f / 65535.0f),
                                               "draw"};
    EXPECT_EQ(expected, depth);
}

TEST_F(Dx9DrawF, EmptyBatchTouchesNoState) {
    GrCmdDrawBatch batch = {};
    batch.size = sizeof(batch);
    batch.type = GR_CMD_DRAW_BATCH;
    batch.totalBytes = sizeof(batch);
    Dx9BeginScene(s_dxContext);
    rd9::RecordClearLog();
    EXPECT_EQ(static_cast<uint32_t>(GR_RESULT_OK), Dx9DrawBatch(s_dxContext, batch));
    EXPECT_TRUE(rd9::RecordLog().empty());
}

TEST_F(Dx9DrawF, DrawsWithoutShadersAreSkipped) {
    Model();
    Dx9DrawSetShaders(nullptr);
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(0u, Count(log, "DrawIndexedPrimitive"));
}

TEST_F(Dx9DrawF, InstancedModelDrawsOnceWithFrequencies) {
    CIGrModel* model = Model();
    Mat34 instances[3];
    for (uint32_t i = 0; i < 3; ++i) {
        MathMat34Identity(&instances[i]);
        instances[i].m[11] = 50.0f + static_cast<float>(i);
    }
    GrModelSetInstances(model, 3, instances, nullptr);
    s_dxContext->desc.devCaps |= GR_DEVCAP_INSTANCING;
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(1u, Count(log, "DrawIndexedPrimitive(4, "));
    EXPECT_EQ(1u, Count(log, "SetStreamSourceFreq(0, 0x40000003)"));
    EXPECT_EQ(1u, Count(log, "SetStreamSourceFreq(1, 0x80000001)"));
    // The instance stream: 48 bytes a transform, no colours.
    uint32_t instanceStreams = 0;
    for (const std::string& line : log) {
        if (line.rfind("SetStreamSource(1, ", 0) == 0 && line.find("(nil)") == std::string::npos) {
            ++instanceStreams;
            EXPECT_NE(std::string::npos, line.find(", 48)")) << line;
        }
    }
    EXPECT_EQ(1u, instanceStreams);
    // With a colour word per instance: 52 bytes.
    const uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    GrModelSetInstances(model, 3, instances, colours);
    uint32_t coloured = 0;
    for (const std::string& line : Draw())
        coloured += line.rfind("SetStreamSource(1, ", 0) == 0 && line.find(", 52)") != std::string::npos;
    EXPECT_EQ(1u, coloured);
    // Never instanced by the draw flags: no frequencies.
    GrModelSetDrawBits(model, 0);
    GrSubmodelRenderDataSetRenderFlags(model->m_submodel[0].renderData,
                                       GrSubmodelRenderDataGetRenderFlags(model->m_submodel[0].renderData) | 0x20000);
    const std::vector<std::string> never = Draw();
    EXPECT_EQ(0u, Count(never, "SetStreamSourceFreq(0, 0x4"));
}

TEST_F(Dx9DrawF, StencilFlagsReachTheStatusWordAndPixelToken) {
    CIGrModel* model = Model();
    GrModelSetDrawBits(model, 0x33);
    GrClearStatusFlags();
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(0x33u, GrFlushAndGetStatus() & 0x33u);
    char line[96];
    std::snprintf(line, sizeof(line), "SetPixelShaderConstantF(2, 1, %g", static_cast<double>(0x33 / 255.0f));
    EXPECT_EQ(1u, Count(log, line)) << line;
}

TEST_F(Dx9DrawF, MaterialPixelConstantsTakeTheDrawsValueThenTheGlobalOne) {
    // Tokens above the built-in ids, of no other test.
    constexpr uint32_t OWN = 0x7A3D0001, GLOBAL = 0x7A3D0002, UNSET = 0x7A3D0003;
    const float own[4] = {1, 2, 3, 4}, shadowed[4] = {9, 9, 9, 9}, global[4] = {5, 6, 7, 8};
    GrSetShaderConstant(OWN, shadowed);
    GrSetShaderConstant(GLOBAL, global);
    for (CIGrModel* model : {Model(), Model(60)})
        GrModelSetConstant(model, OWN, own);
    m_shaders.pixelTokens = {OWN, 5, GLOBAL, 6, UNSET, 7};
    // Register 7 holds something else, so its zero shows.
    const float stale[4] = {1, 1, 1, 1};
    Dx9SetPsConstant(s_dxContext, 7, stale);
    std::vector<std::string> log = Draw();
    // Sent once for the two draws of one value.
    EXPECT_EQ(1u, Count(log, "SetPixelShaderConstantF(5, 1, 1 2 3 4)"));
    EXPECT_EQ(0u, Count(log, "SetPixelShaderConstantF(5, 1, 9 9 9 9)"));
    EXPECT_EQ(1u, Count(log, "SetPixelShaderConstantF(6, 1, 5 6 7 8)"));
    EXPECT_EQ(1u, Count(log, "SetPixelShaderConstantF(7, 1, 0 0 0 0)"));
    // Unchanged values cost nothing on the next frame; a changed one is sent.
    EXPECT_EQ(0u, Count(Draw(), "SetPixelShaderConstantF("));
    const float moved[4] = {4, 3, 2, 1};
    GrModelSetConstant(m_models[1], OWN, moved);
    log = Draw();
    EXPECT_EQ(1u, Count(log, "SetPixelShaderConstantF(5, 1, 4 3 2 1)"));
    EXPECT_EQ(1u, Count(log, "SetPixelShaderConstantF(5, "));
}

TEST_F(Dx9DrawF, ObliqueProjectionMeasuresDepthFromTheClipPlane) {
    Model();  // at z = 50
    // Without the device's own clip planes, a plane z = 10 (kept above)
    // moves into the projection.
    s_dxContext->desc.compatFlags |= COMPAT_DISABLE_CLIP_PLANES;
    const float plane[4] = {0, 0, 1, -10};
    GrSetClipPlanes(1, plane);
    const std::vector<std::string> log = Draw();
    GrSetClipPlanes(0, nullptr);
    s_dxContext->desc.compatFlags &= ~COMPAT_DISABLE_CLIP_PLANES;
    // Register 2 is the depth column of world x view-projection: a model
    // point (x, y, z) lies z + 50 - 10 from the plane.
    float depth[4] = {};
    uint32_t found = 0;
    for (const std::string& line : log) {
        found += std::sscanf(line.c_str(), "SetVertexShaderConstantF(2, 1, %g %g %g %g)", &depth[0], &depth[1],
                             &depth[2], &depth[3]) == 4;
    }
    ASSERT_EQ(1u, found);
    EXPECT_NEAR(0.0f, depth[0], 1e-3f);
    EXPECT_NEAR(0.0f, depth[1], 1e-3f);
    EXPECT_NEAR(1.0f, depth[2], 1e-3f);
    EXPECT_NEAR(40.0f, depth[3], 1e-2f);
}

TEST_F(Dx9DrawF, TheDevicesClipPlanesAreCarriedIntoClipSpaceByTheDrawsFrustum) {
    Model();  // at z = 50
    const float plane[4] = {0, 0, 1, -10};  // z = 10, kept above
    GrSetClipPlanes(1, plane);
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(GrTransGetCurrentFrustum()->GetId(), Dx9GetFrustumId());
    // The device's frustum stays: the next frame sends the plane no more.
    EXPECT_EQ(0u, Count(Draw(), "SetClipPlane("));
    GrSetClipPlanes(0, nullptr);
    Draw();
    // Without planes draws send no clip state.
    EXPECT_EQ(0u, Count(Draw(), "SetRenderState(1, "));
    // The plane in force when the cube is drawn.
    std::vector<std::array<float, 4>> set(1);
    bool found = false, drawn = false;
    for (const std::string& line : log) {
        std::array<float, 4> p{};
        drawn = drawn || line.rfind("DrawIndexedPrimitive(", 0) == 0;
        if (!drawn && std::sscanf(line.c_str(), "SetClipPlane(0, %g, %g, %g, %g)", &p[0], &p[1], &p[2], &p[3]) == 4) {
            set[0] = p;
            found = true;
        }
    }
    ASSERT_TRUE(found && drawn);
    // The plane in clip space measures a point's clip-space position as the
    // world plane measures the point.
    Mat44 view, projection;
    Vec3 eye;
    float range[2];
    GrFrustumGetDrawData(GrTransGetCurrentFrustum()->GetId(), &view, &projection, &eye, range, nullptr);
    auto clip = [&](const float p[4]) {
        float v[4], c[4];
        for (int j = 0; j < 4; ++j)
            v[j] = p[0] * view.m[j] + p[1] * view.m[4 + j] + p[2] * view.m[8 + j] + p[3] * view.m[12 + j];
        for (int j = 0; j < 4; ++j)
            c[j] = v[0] * projection.m[j] + v[1] * projection.m[4 + j] + v[2] * projection.m[8 + j] +
                   v[3] * projection.m[12 + j];
        return set[0][0] * c[0] + set[0][1] * c[1] + set[0][2] * c[2] + set[0][3] * c[3];
    };
    const float inside[4] = {0, 0, 50, 1}, outside[4] = {3, -2, 5, 1};
    EXPECT_NEAR(40.0f, clip(inside), 1e-2f);
    EXPECT_NEAR(-5.0f, clip(outside), 1e-2f);
}

TEST_F(Dx9DrawF, TheInverseWorldViewProjectionUndoesTheSubmodelsWorldAndTheView) {
    Model();  // at z = 50
    m_shaders.pixelTokens = {6, 3};
    Draw();
    // The four rows as the device holds them.
    float sent[16];
    for (uint32_t r = 0; r < 4; ++r) {
        const float* row = rd9::RecordPixelConstant(3 + r);
        ASSERT_NE(nullptr, row);
        std::memcpy(sent + 4 * r, row, sizeof(float) * 4);
    }
    // world x view-projection, the world a move by (0, 0, 50).
    Mat44 view, projection;
    Vec3 eye;
    float range[2];
    GrFrustumGetDrawData(GrTransGetCurrentFrustum()->GetId(), &view, &projection, &eye, range, nullptr);
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 50, 1}, wv[16], wvp[16];
    auto multiply = [](const float* a, const float* b, float* out) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                out[r * 4 + c] = 0;
                for (int k = 0; k < 4; ++k)
                    out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
            }
    };
    multiply(world, view.m, wv);
    multiply(wv, projection.m, wvp);
    float product[16];
    multiply(sent, wvp, product);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, product[i], 1e-3f) << i;
}

TEST_F(Dx9DrawF, DynasetSubmodelsDrawFromTheFramesDynamicBuffers) {
    CIGrAppDynaset* dynaset = TriangleDynaset();
    CIGrIdObject* geometry = dynaset;
    CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    EXPECT_EQ(GR_SUBMODEL_TYPE_DYNASET, model->m_submodel[0].type);
    EXPECT_EQ(dynaset->GetId(), model->m_submodel[0].geometryIds[0]);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, 50});
    GrModelSetWorldTransform(model, 0);
    m_models.push_back(model);
    const std::vector<std::string> log = Draw();
    EXPECT_EQ(1u, Count(log, "DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"));
    GrUpdateModels();
    EXPECT_NEAR(50.0f, model->m_submodel[0].worldBound.m_center.z, 0.01f);
    // New bounds reach the model through its callback: dirty, then moved.
    GrDynasetSetBoundsMinMax(dynaset, {-1, -1, 10}, {1, 1, 12}, 0);
    EXPECT_TRUE(GrModelIsDirty(model));
    GrUpdateModels();
    EXPECT_NEAR(61.0f, model->m_submodel[0].worldBound.m_center.z, 0.05f);
    // Once the model is gone its bounds callback goes with it.
    m_models.pop_back();
    model->Release();
    GrModelProcessPendingFrees();
    GrDynasetSetBoundsMinMax(dynaset, {0, 0, 0}, {1, 1, 1}, 0);
    dynaset->Release();
}

// A dynaset's vertices keep its format whatever the shader reads; a debug
// device of mode 2 draws none that lack what the shader reads.
TEST_F(Dx9DrawF, DynasetsWriteTheirOwnFormat) {
    CIGrAppDynaset* dynaset = TriangleDynaset();
    CIGrIdObject* geometry = dynaset;
    CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, 50});
    GrModelSetWorldTransform(model, 0);
    m_models.push_back(model);
    const struct {
        uint32_t debugMode, needs;
        size_t draws;
    } cases[] = {
        {0, 0x800, 1},  // a normal is wanted; 12-byte positions are drawn
        {1, 0x800, 1},
        {2, 0x800, 0},
        {2, 0x200, 0},
        {2, 0, 1},
    };
    for (const auto& c : cases) {
        GrSetDebugMode(c.debugMode);
        m_shaders.formatNeeds = c.needs;
        const std::vector<std::string> log = Draw();
        EXPECT_EQ(c.draws, Count(log, "DrawIndexedPrimitive(4, ")) << c.debugMode << " " << c.needs;
        size_t positionsOnly = 0;
        for (const std::string& line : log)
            positionsOnly += line.starts_with("SetStreamSource(0, 0x") && line.ends_with(", 0, 12)");
        EXPECT_EQ(c.draws, positionsOnly) << c.debugMode << " " << c.needs;
    }
    GrSetDebugMode(0);
    m_models.pop_back();
    model->Release();
    GrModelProcessPendingFrees();
    dynaset->Release();
}

TEST_F(Dx9DrawF, ShaderLayerWithoutShaderDataDrawsNothing) {
    Model();
    DxShaderContext context;
    context.chunkSource = [](uint32_t, uint32_t*) -> const DxShaderFileData* { return nullptr; };
    IDx9DrawShaders* layer = Dx9DrawShadersCreate(&context);
    Dx9DrawSetShaders(layer);
    EXPECT_EQ(0u, Count(Draw(), "DrawIndexedPrimitive"));
    Dx9DrawShadersDestroy(layer);
    EXPECT_EQ(nullptr, Dx9DrawGetShaders());
    Dx9ShaderShutdown(&context);
}

// Batch records of draws whose key is their geometry id.
struct ListRecords {
    std::vector<uint8_t> bytes;
    void Shader() {
        GrCmdBatchShader cmd = {};
        cmd.size = sizeof(cmd);
        cmd.type = GR_CMD_BATCH_SET_SHADER;
        Append(&cmd, sizeof(cmd));
    }
    void Draw(uint32_t segment, uint32_t key) {
        GrDevDrawRecord record = {};
        record.size = sizeof(record);
        record.type = GR_CMD_BATCH_DRAW_INDEXED;
        record.segment = segment;
        record.geometryId = key;
        record.submodelIndex = static_cast<uint32_t>(bytes.size());  // tells draws apart
        Append(&record, sizeof(record));
    }
    void Append(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
};

uintptr_t KeyOfGeometry(Dx9Context*, Dx9DrawEntry* entry) {
    return entry->item->geometryId;
}

std::vector<uint32_t> ListKeys(const Dx9DrawList& list) {
    std::vector<uint32_t> keys;
    for (int32_t i = list.head; i >= 0; i = list.entries[i].next)
        keys.push_back(list.entries[i].item->geometryId);
    return keys;
}

TEST(Dx9DrawList, DrawsOfOneStreamGoTogetherWithinASegment) {
    ListRecords r;
    r.Shader();
    for (uint32_t key : {1u, 2u, 1u, 3u, 2u})
        r.Draw(1, key);
    for (uint32_t key : {3u, 1u, 3u})
        r.Draw(2, key);
    Dx9DrawList list;
    Dx9DrawBuildList(nullptr, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &list, KeyOfGeometry);
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 3, 1}), ListKeys(list));
    // Within a stream the batch order holds.
    int32_t first = list.head;
    EXPECT_LT(list.entries[first].item->submodelIndex, list.entries[list.entries[first].next].item->submodelIndex);
}

TEST(Dx9DrawList, AFifthStreamTakesOverTheLastSlot) {
    ListRecords r;
    r.Shader();
    for (uint32_t key : {1u, 2u, 3u, 4u, 5u, 1u, 5u, 4u})
        r.Draw(1, key);
    Dx9DrawList list;
    Dx9DrawBuildList(nullptr, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &list, KeyOfGeometry);
    // Slot 3 goes on with 5 after its 4, and with the later 4 after the 5s.
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 2, 3, 4, 5, 5, 4}), ListKeys(list));
}

// Segments keep their batch order even when the first one is a single draw;
// a batch that ends after a shader record is malformed.
TEST(Dx9DrawList, SegmentsOfOneDrawFollowEachOtherAndATrailingRecordStops) {
    ListRecords r;
    r.Shader();
    r.Draw(1, 7);
    r.Draw(2, 8);
    r.Draw(3, 7);
    Dx9DrawList list;
    Dx9DrawBuildList(nullptr, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &list, KeyOfGeometry);
    EXPECT_EQ((std::vector<uint32_t>{7, 8, 7}), ListKeys(list));
    r.Shader();
    EXPECT_DEATH(
        Dx9DrawBuildList(nullptr, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &list, KeyOfGeometry),
        "curr != term");
}

TEST(Dx9DrawMatrix, InversesOfSingularMatrices) {
    const float singular[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    float out[4][4];
    Dx9DrawMatInverseGuarded(out, singular);
    for (const auto& row : out)
        for (float v : row)
            EXPECT_FLOAT_NEAR(0.0f, v);
    // A mirrored matrix has a negative determinant: the guarded inverse
    // inverts it, the batch's own inverse gives zero.
    const float mirror[4][4] = {{-2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 0, 0, 1}};
    Dx9DrawMatInverseGuarded(out, mirror);
    EXPECT_FLOAT_NEAR(-0.5f, out[0][0]);
    EXPECT_FLOAT_NEAR(2.0f, out[3][0]);
    Dx9DrawMatInverse(out, mirror);
    EXPECT_FLOAT_NEAR(0.0f, out[0][0]);
}

}  // namespace
