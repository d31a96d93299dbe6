#include "Engine/Gr/Dev/GrDevRender.h"

#include "Engine/Gr/Dev/GrDevDrawRecord.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What a queued batch holds: its state records and draws, in order.
struct Batch {
    std::vector<uint32_t> types;
    std::vector<uint32_t> shaderFlags;  // of the shader records
    std::vector<GrDevDrawRecord> draws;
    uint32_t totalBytes = 0;
};

// A top-level record: a perf task's name, a texture and its stage.
struct Step {
    uint32_t type;
    std::string name;
    const void* texture = nullptr;
    uint32_t stage = 0;
};

struct QueueView {
    std::vector<uint32_t> types;  // top-level records
    std::vector<Step> steps;
    std::vector<Batch> batches;
};

// Reads the records of the main queue (nothing is executed).
QueueView ReadQueue(CIGrDevice* device) {
    QueueView view;
    const TFArray<uint8_t>& queue = device->m_queues[GR_QUEUE_MAIN];
    uint32_t at = 0;
    while (at < queue.Count()) {
        GrDevCommand header;
        std::memcpy(&header, queue.Ptr() + at, sizeof(header));
        view.types.push_back(header.type);
        Step step{header.type, {}};
        if (header.type == GR_CMD_PERF_BEGIN) {
            step.name = reinterpret_cast<const char*>(queue.Ptr() + at + sizeof(GrCmdPerfBegin));
        } else if (header.type == GR_CMD_SET_TEXTURE) {
            GrCmdTexture cmd;
            std::memcpy(&cmd, queue.Ptr() + at, sizeof(cmd));
            step.texture = cmd.texture.Get<void>();
            step.stage = cmd.stage;
        }
        view.steps.push_back(step);
        if (header.type != GR_CMD_DRAW_BATCH) {
            at += header.size;
            continue;
        }
        GrCmdDrawBatch cmd;
        std::memcpy(&cmd, queue.Ptr() + at, sizeof(cmd));
        Batch batch;
        batch.totalBytes = cmd.totalBytes;
        for (uint32_t sub = at + header.size; sub < at + cmd.totalBytes;) {
            GrDevCommand inner;
            std::memcpy(&inner, queue.Ptr() + sub, sizeof(inner));
            batch.types.push_back(inner.type);
            if (inner.type == GR_CMD_BATCH_SET_SHADER) {
                GrCmdBatchShader shader;
                std::memcpy(&shader, queue.Ptr() + sub, sizeof(shader));
                batch.shaderFlags.push_back(shader.shaderFlags);
            }
            if (inner.type == GR_CMD_BATCH_DRAW || inner.type == GR_CMD_BATCH_DRAW_INDEXED) {
                GrDevDrawRecord record;
                std::memcpy(&record, queue.Ptr() + sub, sizeof(record));
                batch.draws.push_back(record);
            }
            EXPECT_GE(inner.size, sizeof(GrDevCommand));
            sub += inner.size;
        }
        view.batches.push_back(batch);
        at += cmd.totalBytes;
    }
    return view;
}

// A device, a cube geoset and models at sort orders, seen by a centred
// perspective looking along +z.
class GrDevRenderF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 0.1f, 100);
        m_geoset = GrTest::NewCubeGeoset();
        GrDevClearSortGroups();
        GrDevClearPassTextures();
    }
    void TearDown() override {
        GrDevClearSortGroups();
        GrDevClearPassTextures();
        for (CIGrModel* model : m_models)
            model->Release();
        for (auto& [order, material] : m_materials)
            material->Release();
        if (m_texture)
            m_texture->Release();
        m_geoset->Release();
    }

    CIGrMaterial* MaterialAt(uint32_t sortOrder) {
        CIGrMaterial*& material = m_materials[sortOrder];
        if (!material)
            material = GrTest::NewPlainMaterial(sortOrder);
        return material;
    }

    // A one-submodel model at z = 50 drawn at the sort order.
    CIGrModel* ModelAt(uint32_t sortOrder, float z = 50) {
        CIGrIdObject* geometry = m_geoset;
        CIGrMaterial* material = MaterialAt(sortOrder);
        CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, z});
        GrModelSetWorldTransform(model, 0);
        m_models.push_back(model);
        m_order[model->GetId()] = sortOrder;
        return model;
    }

    void QueueAll(uint32_t flags = 0) {
        GrUpdateModels();
        CIGrFrustum* frustum = GrTransGetCurrentFrustum();
        for (CIGrModel* model : m_models)
            GrModelQueueAll(model, frustum, 1, flags, 0xFF, GrDevGetSortGroups());
    }

    // The sort orders of each batch's draws.
    std::vector<std::vector<uint32_t>> BatchOrders(const QueueView& view) {
        std::vector<std::vector<uint32_t>> orders;
        for (const Batch& batch : view.batches) {
            orders.emplace_back();
            for (const GrDevDrawRecord& draw : batch.draws)
                orders.back().push_back(m_order[draw.modelId]);
        }
        return orders;
    }

    // Reads what a step queued, then drops it unexecuted.
    template <typename Step>
    QueueView Capture(Step step) {
        CIGrDevice* device = m_device.Get();
        device->BeginSubFrame();
        device->m_queues[GR_QUEUE_MAIN].SetCount(0);
        step(device);
        QueueView view = ReadQueue(device);
        device->m_queues[GR_QUEUE_MAIN].SetCount(0);
        device->EndSubFrame();
        return view;
    }

    const CIGrTexture* Texture() {
        if (!m_texture)
            m_texture = GrTest::NewReadyTexture(reinterpret_cast<void*>(0x1000));
        return m_texture;
    }

    CGrTestDevice m_device;
    CGrLogCapture m_log;
    CIGrGeoset* m_geoset = nullptr;
    CIGrTexture* m_texture = nullptr;
    std::map<uint32_t, CIGrMaterial*> m_materials;
    std::vector<CIGrModel*> m_models;
    std::map<uint32_t, uint32_t> m_order;
};

TEST_F(GrDevRenderF, BatchSequenceStateOnChangeAndSegments) {
    CIGrModel* a = ModelAt(1);
    ModelAt(1);
    CIGrModel* c = ModelAt(2);
    ModelAt(7);
    ModelAt(7);
    GrModelSetColor(c, std::array<uint8_t, 4>{1, 2, 3, 4}.data());
    GrModelSetDrawBits(a, 0x21);
    QueueAll();
    GrDevChain chain;
    chain.group[chain.count++] = 1;
    chain.group[chain.count++] = 2;
    chain.group[chain.count++] = 7;
    const QueueView view = Capture([&](CIGrDevice* device) { GrDevBuildDrawBatch(chain, 0, device); });

    const std::vector<uint32_t> top = {GR_CMD_SET_DRAW_FLAGS, GR_CMD_SET_DRAW_FLAGS2, GR_CMD_DRAW_BATCH};
    EXPECT_EQ(top, view.types);
    ASSERT_EQ(1u, view.batches.size());
    const Batch& batch = view.batches[0];
    // The materials differ by sort order: a shader and collage record only
    // where the material changes.
    const uint32_t S = GR_CMD_BATCH_SET_SHADER, C = GR_CMD_BATCH_SET_COLLAGE, D = GR_CMD_BATCH_DRAW_INDEXED;
    GrMaterialDrawInfo one, two, seven;
    GrMaterialGetDrawInfo(MaterialAt(1), &one);
    GrMaterialGetDrawInfo(MaterialAt(2), &two);
    GrMaterialGetDrawInfo(MaterialAt(7), &seven);
    std::vector<uint32_t> expected = {S, C, D, D};
    if (two.shaderId != one.shaderId)
        expected.push_back(S);
    if (two.collageId != one.collageId)
        expected.push_back(C);
    expected.push_back(D);
    if (seven.shaderId != two.shaderId)
        expected.push_back(S);
    if (seven.collageId != two.collageId)
        expected.push_back(C);
    expected.push_back(D);
    expected.push_back(D);
    EXPECT_EQ(expected, batch.types);
    ASSERT_EQ(5u, batch.draws.size());
    // One segment per group; every draw of a back-to-front group its own.
    const uint32_t segments[5] = {1, 1, 2, 3, 4};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(segments[i], batch.draws[i].segment) << i;

    const GrDevDrawRecord& first = batch.draws[0];
    EXPECT_EQ(sizeof(GrDevDrawRecord), first.size);
    EXPECT_EQ(a->GetId(), first.modelId);
    EXPECT_EQ(0u, first.submodelIndex);
    uint32_t geosetId, bufferId;
    GrGeosetGetIds(m_geoset, &geosetId, &bufferId);
    EXPECT_EQ(geosetId, first.geometryId);
    EXPECT_EQ(bufferId, first.secondGeometryId);
    EXPECT_EQ(GrTransGetCurrentFrustum()->GetId(), first.frustumId);
    EXPECT_EQ(0x21u, first.stencilFlags);
    EXPECT_EQ(0u, first.firstPass);
    EXPECT_EQ(~0u, first.endPass);
    EXPECT_EQ(GR_SHADER_KEY_DEFAULT_LOW, first.shaderKey[0]);
    EXPECT_EQ(0u, first.shaderKey[1]);
    const uint8_t colour[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(colour, batch.draws[2].color, 4));
    EXPECT_EQ(a->m_submodel[0].renderData, first.renderData.Get<GrSubmodelRenderData>());
    EXPECT_EQ(a->m_submodel[0].renderData->tokens.Count(), first.constantCount);
}

TEST_F(GrDevRenderF, BatchBytesCoverExactlyItsRecords) {
    ModelAt(3);
    ModelAt(4);
    QueueAll();
    GrDevChain chain;
    chain.group[chain.count++] = 3;
    chain.group[chain.count++] = 4;
    const QueueView view = Capture([&](CIGrDevice* device) {
        GrDevBuildDrawBatch(chain, 0, device);
        GrDevBuildDrawBatch(chain, 0, device);
    });
    // Two batches read back to back: each size spans its own records only.
    ASSERT_EQ(2u, view.batches.size());
    for (const Batch& batch : view.batches) {
        EXPECT_EQ(2u, batch.draws.size());
        uint32_t bytes = sizeof(GrCmdDrawBatch);
        for (uint32_t type : batch.types) {
            bytes += type == GR_CMD_BATCH_SET_SHADER    ? sizeof(GrCmdBatchShader)
                     : type == GR_CMD_BATCH_SET_COLLAGE ? sizeof(GrCmdBatchCollage)
                                                        : sizeof(GrDevDrawRecord);
        }
        EXPECT_EQ(bytes, batch.totalBytes);
    }
}

TEST_F(GrDevRenderF, PassKeysReplaceOwnKeys) {
    CIGrModel* special = ModelAt(1);
    ModelAt(1);
    GrModelSetShaderKey(special, 0x481311EC, 1);
    QueueAll();
    GrDevChain chain;
    chain.group[chain.count++] = 1;
    struct Case {
        uint32_t flags;
        uint32_t own[2];
        uint32_t special[2];
    };
    const Case cases[] = {
        {0x0, {GR_SHADER_KEY_DEFAULT_LOW, 0}, {0x481311EC, 1}},
        {0x2, {0x5E8A40A4, 0x0052B0A5}, {0x5E8A40A4, 0x0052B0A5}},
        {0x10, {0x268A40A4, 0x005DE40A}, {0x028991EC, 0x00001779}},
        {0x80, {0xD816C9EE, 0x00006584}, {0x64F711EC, 0x02C26C0B}},
        // Two selecting bits together select none.
        {0x12, {GR_SHADER_KEY_DEFAULT_LOW, 0}, {0x481311EC, 1}},
    };
    for (const Case& c : cases) {
        const QueueView view = Capture([&](CIGrDevice* device) { GrDevBuildDrawBatch(chain, c.flags, device); });
        ASSERT_EQ(1u, view.batches.size());
        for (const GrDevDrawRecord& draw : view.batches[0].draws) {
            const uint32_t* want = draw.modelId == special->GetId() ? c.special : c.own;
            EXPECT_EQ(want[0], draw.shaderKey[0]) << std::hex << c.flags;
            EXPECT_EQ(want[1], draw.shaderKey[1]) << std::hex << c.flags;
        }
    }
}

TEST_F(GrDevRenderF, MultiPassSubmodelDrawsFirstPassThenTheRest) {
    ModelAt(10);
    QueueAll();
    // Sort order 10 is queued into groups 11 and 12.
    ASSERT_EQ(1u, GrDevGetSortGroups()[11].Count());
    ASSERT_EQ(1u, GrDevGetSortGroups()[12].Count());
    GrDevChain chain;
    chain.group[chain.count++] = 11;
    chain.group[chain.count++] = 12;
    const QueueView view = Capture([&](CIGrDevice* device) { GrDevBuildDrawBatch(chain, 0, device); });
    ASSERT_EQ(1u, view.batches.size());
    ASSERT_EQ(2u, view.batches[0].draws.size());
    EXPECT_EQ(0u, view.batches[0].draws[0].firstPass);
    EXPECT_EQ(1u, view.batches[0].draws[0].endPass);
    EXPECT_EQ(1u, view.batches[0].draws[1].firstPass);
    EXPECT_EQ(~0u, view.batches[0].draws[1].endPass);
}

TEST_F(GrDevRenderF, ColorPassChainsBySubPass) {
    for (uint32_t order : {1u, 2u, 5u, 6u, 7u, 8u, 9u, 13u, 14u})
        ModelAt(order);
    struct Case {
        uint32_t flags;
        bool screenCopy;
        std::vector<std::vector<uint32_t>> batches;
    };
    const Case cases[] = {
        // Opaque, decal, non-opaque; the distortions need a screen copy.
        {0, false, {{1, 2, 5, 6}, {7}, {8, 9, 13}}},
        {0, true, {{1, 2, 5, 6}, {7}, {8, 9, 13}, {14}}},
        {GR_RENDER_ONLY_LOW_GROUPS, false, {{1, 2, 5, 6}}},
        {GR_RENDER_ONLY_LOW_GROUPS, true, {{1, 2, 5, 6}, {14}}},
        {GR_RENDER_NO_OPAQUE, false, {{7}, {8, 9, 13}}},
        {GR_RENDER_NO_OPAQUE, true, {{7}, {8, 9, 13}, {14}}},
    };
    for (const Case& c : cases) {
        GrDevClearSortGroups();
        QueueAll();
        if (c.screenCopy)
            GrDevSetPassTextures(nullptr, nullptr, Texture(), Texture());
        else
            GrDevClearPassTextures();
        const QueueView view =
            Capture([&](CIGrDevice* device) { GrDevColorPass(GR_SORT_GROUPS, device, c.flags); });
        EXPECT_EQ(c.batches, BatchOrders(view)) << std::hex << c.flags << " " << c.screenCopy;
        uint32_t copies = 0;
        for (uint32_t type : view.types)
            copies += type == GR_CMD_COPY_SURFACE;
        // Group 8 has entries: one copy before the decals, one for the
        // distortions; the decal cube crosses z = 0 only below it.
        EXPECT_EQ(c.screenCopy ? (c.flags & GR_RENDER_ONLY_LOW_GROUPS ? 2u : 3u) : 0u, copies) << std::hex << c.flags;
    }
}

// The colour pass's records in order: each sub-pass in its perf task, the
// noise texture on stage 3 for the opaque draws, then the pass texture
// (white without one), the screen copies, and stage 3 unbound at the end.
TEST_F(GrDevRenderF, ColorPassRecordsComeInTheirOrder) {
    for (uint32_t order : {1u, 7u, 9u, 14u})
        ModelAt(order);
    CIGrDevice* device = m_device.Get();
    const CIGrTexture* stage = GrTest::NewReadyTexture(reinterpret_cast<void*>(0x2000));
    // The test device makes no device textures for the noise and white
    // textures: their records name none.
    const std::map<const void*, std::string> names = {{GrTextureGetDeviceTexture(stage), "stage"}, {nullptr, "-"}};
    ASSERT_EQ(2u, names.size());
    auto steps = [&](uint32_t flags, const CIGrTexture* stageTexture, float decalTop) {
        GrDevClearSortGroups();
        QueueAll();
        for (uint32_t group : {7u, 8u})
            for (GrSubmodel* sub : GrDevGetSortGroups()[group]) {
                sub->worldBound.m_center.z = decalTop - 1.0f;
                sub->worldBound.m_boxExtent.z = 1.0f;
            }
        GrDevSetPassTextures(nullptr, stageTexture, Texture(), Texture());
        device->m_stageTexture[3] = GR_STAGE_UNKNOWN;
        const QueueView view = Capture([&](CIGrDevice* d) { GrDevColorPass(GR_SORT_GROUPS, d, flags); });
        std::string out;
        for (const Step& step : view.steps) {
            if (step.type == GR_CMD_PERF_BEGIN)
                out += step.name + " ";
            else if (step.type == GR_CMD_PERF_END)
                out += "end ";
            else if (step.type == GR_CMD_SET_TEXTURE)
                out += "tex" + std::to_string(step.stage) + "=" + names.at(step.texture) + " ";
            else if (step.type == GR_CMD_COPY_SURFACE)
                out += "copy ";
            else if (step.type == GR_CMD_DRAW_BATCH)
                out += "batch ";
        }
        return out;
    };
    EXPECT_EQ("GrOpaqueSubs tex3=- batch end tex3=stage GrDecalVolume batch end GrNonOpaqueSubs batch end "
              "GrDistortions GrScreenCopy copy end batch end tex3=- ",
              steps(0, stage, 1));
    // Flag 0x1 copies the screen before the decals; without a pass texture
    // the white one is bound.
    EXPECT_EQ("GrOpaqueSubs tex3=- batch end tex3=- GrScreenCopy copy end GrDecalVolume batch end "
              "GrNonOpaqueSubs batch end GrDistortions GrScreenCopy copy end batch end tex3=- ",
              steps(0x1, nullptr, 1));
    // Opaque groups alone bind the pass texture too.
    EXPECT_EQ("GrOpaqueSubs tex3=- batch end tex3=stage GrDistortions GrScreenCopy copy end batch end tex3=- ",
              steps(GR_RENDER_ONLY_LOW_GROUPS, stage, 1));
    // With group 8 filled the decals copy again only when one reaches above
    // z = 0.
    ModelAt(8);
    const std::string twice = steps(0, stage, 0.5f);
    const std::string once = steps(0, stage, 0.0f);
    EXPECT_NE(std::string::npos, twice.find("GrDecalVolume batch GrScreenCopy copy end end")) << twice;
    EXPECT_EQ(std::string::npos, once.find("GrDecalVolume batch GrScreenCopy")) << once;
    // Unsorted under 0x4000: the nearer opaque model drawn first only when
    // sorted.
    GrDevClearSortGroups();
    const_cast<CIGrTexture*>(stage)->Release();
}

// The colour pass sorts its groups unless told not to (0x4000).
TEST_F(GrDevRenderF, TheColorPassSortsUnlessTold) {
    CIGrModel* far = ModelAt(1, 60);
    CIGrModel* near = ModelAt(1, 40);
    for (const auto& [flags, first] : {std::pair{0u, near}, std::pair{GR_RENDER_NO_SORT, far}}) {
        GrDevClearSortGroups();
        QueueAll();
        const QueueView view = Capture([&](CIGrDevice* d) { GrDevColorPass(GR_SORT_GROUPS, d, flags); });
        ASSERT_EQ(1u, view.batches.size());
        ASSERT_EQ(2u, view.batches[0].draws.size());
        EXPECT_EQ(first->GetId(), view.batches[0].draws[0].modelId) << flags;
    }
}

TEST_F(GrDevRenderF, ModelListRendersAndEmptiesTheGroups) {
    CIGrModel* near = ModelAt(1);
    CIGrModel* behind = ModelAt(1, -50);
    const uint64_t queued = GrPerfCounterGetTotal(18);
    const uint64_t lists = GrPerfCounterGetTotal(0);
    CIGrDevice* device = m_device.Get();
    const uint32_t stamp = device->m_passStamp;
    GrUpdateModels();
    CIGrModel* models[2] = {near, behind};
    GrDevDrawModelList(device, 2, models, GrTransGetCurrentFrustum(), 0, 0xFF, GR_SORT_GROUPS);
    EXPECT_EQ(stamp + 1, device->m_passStamp);
    EXPECT_EQ(1u, GrPerfCounterGetTotal(18) - queued);
    EXPECT_EQ(1u, GrPerfCounterGetTotal(0) - lists);
    EXPECT_TRUE(GrDevSortGroupsEmpty());
    EXPECT_FALSE(device->InSubFrame());
}

// A scene with one model in view, seen by a camera with or without the
// occlusion layer.
class GrDevRenderCameraF : public GrDevRenderF {
protected:
    void SetUp() override {
        GrDevRenderF::SetUp();
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        for (CIGrCamera* camera : m_cameras)
            camera->Release();
        for (CIGrModel* model : m_models)
            GrModelSetScene(model, nullptr);
        GrDevRenderF::TearDown();
        m_scene->Release();
    }
    CIGrCamera* Camera(uint32_t withKit) {
        CIGrCamera* camera = GrCameraCreateEx(withKit);
        GrCameraSetScene(camera, m_scene);
        GrCameraSetCurrentFrustum(camera);
        m_cameras.push_back(camera);
        return camera;
    }
    CIGrModel* SceneModel(uint32_t order, float z = 50) {
        CIGrModel* model = ModelAt(order, z);
        GrUpdateModels();
        GrModelSetScene(model, m_scene);
        return model;
    }

    CIGrScene* m_scene = nullptr;
    std::vector<CIGrCamera*> m_cameras;
};

TEST_F(GrDevRenderCameraF, CamerasQueueWhatTheySee) {
    SceneModel(1);
    SceneModel(2, -50);
    for (uint32_t withKit : {0u, 1u}) {
        CIGrCamera* camera = Camera(withKit);
        const uint64_t queued = GrPerfCounterGetTotal(18);
        const uint32_t before = m_device.Get()->m_passStamp;
        const uint32_t stamp = GrRenderCamera(camera, 0);
        EXPECT_GT(stamp, before) << withKit;
        EXPECT_EQ(1u, GrPerfCounterGetTotal(18) - queued) << withKit;
        EXPECT_TRUE(GrDevSortGroupsEmpty());
        EXPECT_FALSE(m_device.Get()->InSubFrame());
    }
}

TEST_F(GrDevRenderCameraF, OccludedRenderKeepsItsVisibleList) {
    SceneModel(1);
    SceneModel(3);
    CIGrCamera* camera = Camera(1);
    GrRenderCamera(camera, GR_RENDER_KEEP_VISIBLE);
    EXPECT_EQ(2u, GrDevGetVisibleListCount());
    // The kit camera was set up for the render size with occlusion on.
    uint32_t width, height;
    GrGetRenderSize(&width, &height);
    EXPECT_EQ(width, camera->m_kitCamera->width);
    EXPECT_EQ(0x83u, camera->m_kitCamera->properties);
    // Drawing the kept list queues the same submodels again, without a
    // resolve.
    const uint64_t queued = GrPerfCounterGetTotal(18);
    GrRenderCamera(camera, GR_RENDER_KEPT_VISIBLE);
    EXPECT_EQ(2u, GrPerfCounterGetTotal(18) - queued);
    EXPECT_TRUE(GrDevSortGroupsEmpty());
}

// Lit opaque draws share the harmonics mask of the frame; lit draws of a
// back-to-front group and draws under flag 0x20 get their own mask; unlit
// draws and the light-free passes get none.
TEST_F(GrDevRenderCameraF, LightKeysByGroupAndFlags) {
    CIGrModel* opaque = SceneModel(1);
    CIGrModel* blended = SceneModel(7);
    SceneModel(2);  // unlit
    IGrLightSh* sh = GrLightShCreate();
    sh->SetScene(m_scene);
    IGrLightPoint* point = GrLightPointCreate();
    point->SetPosition({0, 0, 50});
    point->SetRange(0, 10);
    point->SetScene(m_scene);
    CIGrCamera* camera = Camera(0);
    ASSERT_EQ(2u, GrLightsGather(Dx9GetDdi(), camera, GR_RENDER_ALL_LIGHTS));
    QueueAll();
    for (CIGrModel* model : {opaque, blended})
        GrSubmodelRenderDataSetShaderFlags(model->m_submodel[0].renderData, GR_SHADER_FLAG_LIT);
    const uint64_t shMask = GrLightGetShMask();
    ASSERT_EQ(1u, shMask);
    const uint64_t own = GrLightGetMask(opaque->m_submodel[0].worldBound.m_center,
                                        opaque->m_submodel[0].worldBound.m_sphereRadius);
    ASSERT_EQ(3u, own);
    GrDevChain chain;
    for (uint32_t group : {1u, 2u, 7u})
        chain.group[chain.count++] = group;
    struct Case {
        uint32_t flags;
        uint64_t opaque;
        uint64_t blended;
    };
    for (const Case& c : {Case{0, shMask, own}, Case{GR_RENDER_LIGHT_KEY_PER_DRAW, own, own}, Case{0x4, 0, 0},
                          Case{0x40000, 0, 0}}) {
        const QueueView view = Capture([&](CIGrDevice* device) { GrDevBuildDrawBatch(chain, c.flags, device); });
        ASSERT_EQ(1u, view.batches.size());
        for (const GrDevDrawRecord& draw : view.batches[0].draws) {
            const uint64_t key = static_cast<uint64_t>(draw.lightKey[1]) << 32 | draw.lightKey[0];
            const uint64_t want =
                draw.modelId == opaque->GetId() ? c.opaque : (draw.modelId == blended->GetId() ? c.blended : 0);
            EXPECT_EQ(want, key) << std::hex << c.flags << " model " << m_order[draw.modelId];
        }
    }
    GrLightsReset();
    point->Release();
    sh->Release();
}

// With more than 32 harmonics lights the shared key reaches its high word;
// the shader record carries the render data's shader flags; a submodel
// without the wind flag has no wind key.
TEST_F(GrDevRenderCameraF, TheSharedLightKeyFillsBothWordsAndTheShaderRecordItsFlags) {
    CIGrModel* opaque = SceneModel(1);
    std::vector<IGrLightSh*> lights;
    for (uint32_t i = 0; i < 34; ++i) {
        lights.push_back(GrLightShCreate());
        lights.back()->SetScene(m_scene);
    }
    CIGrCamera* camera = Camera(0);
    ASSERT_EQ(34u, GrLightsGather(Dx9GetDdi(), camera, GR_RENDER_ALL_LIGHTS));
    QueueAll();
    GrSubmodelRenderData* data = opaque->m_submodel[0].renderData;
    GrSubmodelRenderDataSetShaderFlags(data, GR_SHADER_FLAG_LIT | 0x10);
    GrDevChain chain;
    chain.group[chain.count++] = 1;
    const QueueView view = Capture([&](CIGrDevice* device) { GrDevBuildDrawBatch(chain, 0, device); });
    ASSERT_EQ(1u, view.batches.size());
    const Batch& batch = view.batches[0];
    ASSERT_EQ(1u, batch.draws.size());
    EXPECT_EQ(0xFFFFFFFFu, batch.draws[0].lightKey[0]);
    EXPECT_EQ(0x3u, batch.draws[0].lightKey[1]);
    EXPECT_EQ(0u, batch.draws[0].windKey[0]);
    EXPECT_EQ(0u, batch.draws[0].windKey[1]);
    ASSERT_EQ(1u, batch.shaderFlags.size());
    EXPECT_EQ(GR_SHADER_FLAG_LIT | 0x10, batch.shaderFlags[0]);
    GrLightsReset();
    for (IGrLightSh* sh : lights)
        sh->Release();
}

TEST_F(GrDevRenderF, ShadowBoundsFitTheFrustumInWholeTexels) {
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    const uint32_t size[2] = {256, 128};
    const Vec3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    float ranges[3][2];
    float coverage = 0;
    // Without a texel size: the five points as they are.
    ASSERT_EQ(1u, GrFitShadowBounds(size, frustum, 0, x, y, z, ranges, &coverage));
    EXPECT_FLOAT_NEAR(1.0f, coverage);
    EXPECT_NEAR(-100.0f, ranges[0][0], 0.01f);
    EXPECT_NEAR(100.0f, ranges[0][1], 0.01f);
    EXPECT_NEAR(0.0f, ranges[2][0], 0.01f);
    EXPECT_NEAR(100.0f, ranges[2][1], 0.01f);
    // A texel of 0.1: 25.6 x 12.8 units cover the part of the frustum
    // nearest the eye; the ranges are whole maps around snapped centres.
    ASSERT_EQ(1u, GrFitShadowBounds(size, frustum, 0.1f, x, y, z, ranges, &coverage));
    EXPECT_GT(coverage, 0.0f);
    EXPECT_LT(coverage, 0.1f);
    EXPECT_NEAR(25.6f, ranges[0][1] - ranges[0][0], 1e-3f);
    EXPECT_NEAR(12.8f, ranges[1][1] - ranges[1][0], 1e-3f);
    EXPECT_NEAR(25.6f, ranges[2][1] - ranges[2][0], 1e-3f);
    const float centre = (ranges[2][0] + ranges[2][1]) / 2 / 0.1f;
    EXPECT_NEAR(std::round(centre), centre, 1e-2f);
}

TEST_F(GrDevRenderF, ShadowCameraRendersWithItsFittedMatrix) {
    ModelAt(1);
    CIGrCamera* view = GrCameraCreateEx(0);
    CIGrCamera* shadow = GrCameraCreateEx(0);
    CIGrScene* scene = GrSceneCreate();
    GrCameraSetScene(view, scene);
    GrCameraSetScene(shadow, scene);
    GrCameraSetCurrentFrustum(view);
    Mat44 matrix;
    float depthScale = 0, coverage = 0;
    const uint32_t before = m_device.Get()->m_passStamp;
    const uint32_t stamp = GrRenderShadowCamera(view, {0, 0, 1}, 0, 50, shadow, 0x50, &matrix, &depthScale,
                                                &coverage);
    EXPECT_GT(stamp, before);
    EXPECT_FLOAT_NEAR(1.0f, coverage);
    EXPECT_NEAR(1.0f / (100.0f - 0.1f), depthScale, 1e-5f);
    EXPECT_NE(0.0f, matrix.m[0]);
    // The transforms are as they were.
    EXPECT_EQ(0u, GrTransGetState(GR_TRANSFORM_VIEW)->pushIndex);
    EXPECT_DEATH(GrRenderShadowCamera(view, {0, 0, 1.005f}, 0, 50, shadow, 0x50, &matrix, &depthScale, &coverage),
                 "fabsf\\(MathMagnitudeSq\\(lightDir\\) - 1.0f\\) < .01f");
    GrRenderShadowCamera(view, {0, 0, 1.004f}, 0, 50, shadow, 0x50, &matrix, &depthScale, &coverage);
    shadow->Release();
    view->Release();
    scene->Release();
}

// The scene's cone query asks for neither the submodel nor the instance: a
// hit must not write through them.
TEST_F(GrDevRenderCameraF, SceneConeQueryHitsItsModels) {
    SceneModel(1);
    float best = 1000.0f;
    EXPECT_EQ(1u, GrSceneIntersectModels(m_scene, {0, 0, 0}, {0, 0, 1}, 0.0f, &best, 0));
    EXPECT_NEAR(49.0f, best, 0.01f);
    best = 1000.0f;
    EXPECT_EQ(0u, GrSceneIntersectModels(m_scene, {0, 0, 0}, {0, 0, -1}, 0.0f, &best, 0));
}

struct PlaceDuringResolve {
    GrOcclusionObject* object;
    float placedX = -1;
    uint32_t runs = 0;
};

void PlaceOnRun(void* user) {
    PlaceDuringResolve* p = static_cast<PlaceDuringResolve*>(user);
    ++p->runs;
    // Two placements: the later one wins once both apply, in order.
    const float min[3] = {5, 5, 5}, max[3] = {6, 6, 6};
    GrDevPlaceObject(p->object, nullptr, min, max);
    const float min2[3] = {7, 7, 7}, max2[3] = {8, 8, 8};
    GrDevPlaceObject(p->object, nullptr, min2, max2);
    p->placedX = p->object->objectToCell[0][3];
}

TEST_F(GrDevRenderCameraF, PlacementsDuringAResolveApplyAfterIt) {
    SceneModel(1);
    GrOcclusionObject* object = GrDevCreateObject(GrDevUmbraGetObbModel(), 0, 0);
    PlaceDuringResolve place = {object};
    CIGrCompute* compute = GrComputeCreate(PlaceOnRun, &place, 0);
    GrComputeSetScene(compute, m_scene);
    GrComputeSetBox(compute, {-1, -1, 40}, {1, 1, 42});
    CIGrCamera* camera = Camera(1);
    GrRenderCamera(camera, 0);
    // The compute object was seen and ran inside the resolve: its
    // placement waited until the resolve ended.
    EXPECT_EQ(1u, place.runs);
    EXPECT_NE(5.0f, place.placedX);
    EXPECT_NE(7.0f, place.placedX);
    EXPECT_FLOAT_NEAR(7.0f, object->objectToCell[0][3]);
    EXPECT_EQ(0u, GrDevUmbraGetPendingCount());
    compute->Release();
    GrDevReleaseObject(object);
}

TEST_F(GrDevRenderF, DebugLinesAndQueriesGoToTheDriver) {
    CIGrDevice* device = m_device.Get();
    GrOcclusionCommandArgs args;
    // Lines are kept only while the render asks for them.
    args.line[1][0] = 1;
    args.lineColor[0] = 1;
    args.lineColor[3] = 1;
    GrDevOnOcclusionCommand(device, GR_OCC_DEBUG_LINE, &args);
    const uint32_t before = GrDevGetDebugLineCount();
    // A query begin opens the occlusion task once; the end of the task
    // closes it.
    IGrDdi* ddi = Dx9GetDdi();
    ASSERT_TRUE(ddi);
    ASSERT_TRUE(ddi->CreateQuery(0));
    const uint32_t reads = Dx9DdiGetQueryCounter(14) + Dx9DdiGetQueryCounter(16);
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_BEGIN, &args);
    EXPECT_EQ(1u, device->m_occlusionTaskOpen);
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_END, &args);
    args.wait = 1;
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_RESULT, &args);
    EXPECT_EQ(1u, args.queryAnswered);
    EXPECT_LT(reads, Dx9DdiGetQueryCounter(14) + Dx9DdiGetQueryCounter(16));
    GrDevOnOcclusionCommand(device, GR_OCC_END_TASK, &args);
    EXPECT_EQ(0u, device->m_occlusionTaskOpen);
    EXPECT_EQ(before, GrDevGetDebugLineCount());
    ddi->ReleaseQuery(0);
}

// Renders of a kit camera over one opaque model, with the recording
// driver answering the occlusion queries from a script.
class GrDevQueryF : public GrDevRenderCameraF {
protected:
    void SetUp() override {
        GrDevRenderCameraF::SetUp();
        m_model = SceneModel(1);
        m_camera = Camera(1);
        // Set once, the frustum counts as a jump until it is set again.
        m_camera->m_jump = 0;
    }
    // The submodels the render queued.
    uint64_t Render(uint32_t flags = 0) {
        const uint64_t queued = GrPerfCounterGetTotal(18);
        GrRenderCamera(m_camera, flags);
        return GrPerfCounterGetTotal(18) - queued;
    }
    void Answer(uint32_t samples, uint32_t notReadyReads = 0) {
        rd9::RecordGetScript().queryAnswers.push_back({notReadyReads, samples});
    }
    static size_t Logged(const char* prefix) {
        size_t count = 0;
        for (const std::string& line : rd9::RecordLog())
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
    GrOcclusionObject* Object() { return m_model->m_submodel[0].occlusion; }

    CIGrModel* m_model = nullptr;
    CIGrCamera* m_camera = nullptr;
};

// A box whose query finds no sample is left out of the next render of
// that camera; a query answered with samples before the colour phase
// brings it back in the same render.
TEST_F(GrDevQueryF, QueriesHideAndRevealObjects) {
    rd9::RecordClearLog();
    EXPECT_EQ(1u, Render());  // no answer yet: drawn
    EXPECT_EQ(1u, Logged("CreateQuery()"));
    EXPECT_EQ(1u, Logged("Query.Issue(begin)"));
    // The box is drawn as twelve triangles of eight corners.
    EXPECT_EQ(1u, Logged("DrawIndexedPrimitiveUP(4, 0, 8, 12"));
    EXPECT_EQ(0u, Render());
    EXPECT_EQ(1u, Object()->occluded);
    Answer(40);
    EXPECT_EQ(1u, Render());
    EXPECT_EQ(0u, Object()->occluded);
    // One query per object, made once and reused.
    EXPECT_EQ(1u, Logged("CreateQuery()"));
    EXPECT_EQ(3u, Logged("Query.Issue(begin)"));
}

// Reading answers never waits: an answer that is not in keeps the last
// one, and no new query is issued for the box until it is in.
TEST_F(GrDevQueryF, AnswersAreReadWithoutWaiting) {
    Render();
    Answer(0, 1000);
    const uint32_t spins = Dx9DdiGetQueryCounter(15);
    EXPECT_EQ(0u, Render());  // hidden by the first answer
    rd9::RecordClearLog();
    EXPECT_EQ(0u, Render());  // the second is not in: still hidden
    EXPECT_EQ(0u, Logged("Query.Issue(begin)"));
    EXPECT_EQ(spins, Dx9DdiGetQueryCounter(15));
}

// Two renders of the camera leave the box hidden (unscripted answers
// find no sample).
#define HIDE_IT()                 \
    do {                          \
        Render();                 \
        ASSERT_EQ(0u, Render());  \
    } while (0)

// What a query cannot judge is drawn: after a camera jump, without
// occlusion, for another camera, and a box around the eye.
TEST_F(GrDevQueryF, AnswersCountOnlyWhereTheyHold) {
    HIDE_IT();
    m_camera->m_jump = 1;
    EXPECT_EQ(1u, Render());
    m_camera->m_jump = 0;
    HIDE_IT();
    EXPECT_EQ(1u, Render(GR_RENDER_CULL_FIRST));  // kit mode 0x81: no queries
    HIDE_IT();
    CIGrCamera* other = Camera(1);
    other->m_jump = 0;
    const uint64_t queued = GrPerfCounterGetTotal(18);
    GrRenderCamera(other, 0);
    EXPECT_EQ(1u, GrPerfCounterGetTotal(18) - queued);
}

TEST_F(GrDevQueryF, BoxAroundTheEyeIsNeverQueried) {
    SceneModel(2, 0);
    rd9::RecordClearLog();
    EXPECT_EQ(2u, Render());
    EXPECT_EQ(1u, Render());
    EXPECT_EQ(2u, Logged("Query.Issue(begin)"));
}

// An object the kit reports twice in one stamp is queued once, in the
// immediate form too.
TEST_F(GrDevQueryF, AnObjectReportedTwiceInAStampIsQueuedOnce) {
    Render();
    CIGrDevice* device = m_device.Get();
    for (uint32_t code : {GR_OCC_VISIBLE_NOW, GR_OCC_VISIBLE}) {
        ++device->m_passStamp;
        const uint64_t queued = GrPerfCounterGetTotal(18);
        GrOcclusionCommandArgs args;
        args.object = Object();
        GrDevOnOcclusionCommand(device, code, &args);
        GrDevOnOcclusionCommand(device, code, &args);
        EXPECT_EQ(1u, GrPerfCounterGetTotal(18) - queued) << code;
        GrDevClearSortGroups();
    }
}

// With flag 0x400 objects that do not occlude are kept for a later
// render instead of being drawn; occluders are drawn.
TEST_F(GrDevQueryF, TestOnlyObjectsGoToTheOccluderList) {
    CIGrModel* translucent = SceneModel(7, 40);
    ASSERT_TRUE(GrDevObjectIsTestOnly(translucent->m_submodel[0].occlusion));
    ASSERT_FALSE(GrDevObjectIsTestOnly(Object()));
    // The occluder is drawn in both phases: the stamp moves on between
    // them under this flag.
    EXPECT_EQ(2u, Render(GR_RENDER_OCCLUDER_TEST));
    EXPECT_EQ(1u, GrDevGetOccluderListCount());
    EXPECT_EQ(1u, Render(GR_RENDER_KEPT_OCCLUDERS));
}

// The resolve tells the commander the camera's view, and under the line
// flags draws the boxes it saw as twelve lines each, but only with the
// visualisation on (occlusion 2): the default occlusion (1), which the
// world's passes run with these flags, draws none.
TEST_F(GrDevQueryF, ViewAndVisibilityLines) {
    SceneModel(2, 30);
    const uint32_t mode = GrGetMode(), saved = GrGetModeMetric(mode, GR_METRIC_OCCLUSION);
    GrSetModeMetric(mode, GR_METRIC_OCCLUSION, 1);
    GrFlushState();
    rd9::RecordClearLog();
    Render(GR_RENDER_DEBUG_LINES | GR_RENDER_DRAW_LINES);
    EXPECT_EQ(0u, GrDevGetDebugLineCount());
    EXPECT_EQ(0u, Logged("DrawPrimitiveUP(2,"));

    GrSetModeMetric(mode, GR_METRIC_OCCLUSION, 2);
    GrFlushState();
    rd9::RecordClearLog();
    Render(GR_RENDER_DEBUG_LINES | GR_RENDER_DRAW_LINES);
    EXPECT_EQ(24u, GrDevGetDebugLineCount());
    EXPECT_EQ(1u, Logged("DrawPrimitiveUP(2, 24, 16)"));
    GrSetModeMetric(mode, GR_METRIC_OCCLUSION, saved);
    GrFlushState();
}

}  // namespace
