// The water's graphics over the graphics layer: an application dynaset of
// the 28-byte water vertices under one model, a compute object whose
// visibility callback tells the water it was drawn, textures and materials.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/Water/Water.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <cmath>
#include <cstring>

namespace NMap::NWater {

namespace {

constexpr uint32_t WATER_TEXTURE_CATEGORY = 80;
constexpr uint32_t WATER_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE;
// One sixty-fourth: it scales the difference between two height bytes, so the steepest possible
// step, 255, gives a slope of about 3.98.
constexpr float NORMAL_MAP_SCALE = 0.015625f;

// What the void* model handle points to. It holds one reference each to dynaset, model and
// compute, given back in DestroyModel; compute may be null, and user is only passed on to
// onVisible.
struct WaterModel {
    CIGrAppDynaset* dynaset;
    CIGrModel* model;
    CIGrCompute* compute;
    void (*onVisible)(void*);
    void* user;
};

void OnComputeVisible(void* data) {
    auto* m = static_cast<WaterModel*>(data);
    GrModelResetTransform(m->model, 0);
    if (m->onVisible)
        m->onVisible(m->user);
}

class CGrWaterGraphics final : public IWaterGraphics {
public:
    void* GetSceneTexture() override { return PostProcGetTexture(4); }
    void* CreateColourTexture(const uint8_t colour[4]) override { return GrBuildColorTextureDefault(colour); }
    void* LoadTexture(const wchar* name) override {
        CIGrTexture* texture =
            name && name[0] ? GrFrameGraphics()->GrTex2dCreateFromFile(name, 0, WATER_TEXTURE_CATEGORY) : nullptr;
        // A null name, an empty name and a failed load all lead to the opaque white texture below.
        if (texture)
            return texture;
        const uint8_t white[4] = {255, 255, 255, 255};
        return GrBuildColorTextureDefault(white);
    }
    // Reads WAVE_N rows of WAVE_N height bytes and takes each slope from the neighbours on both
    // sides, wrapping at the borders so that the map tiles without a seam. The result is null when
    // the image cannot be allocated.
    void* CreateNormalMap(const uint8_t* heights) override {
        ImgBits bits = GrImageAlloc(GR_FORMAT_ARGB_8888, Coord2u(WAVE_N, WAVE_N), 1);
        if (!bits)
            return nullptr;
        for (uint32_t y = 0; y < WAVE_N; ++y) {
            for (uint32_t x = 0; x < WAVE_N; ++x) {
                auto h = [&](uint32_t a, uint32_t b) { return static_cast<float>(heights[(b % WAVE_N) * WAVE_N + a % WAVE_N]); };
                // Adding WAVE_N - 1 steps one back without going below zero: at x = 0 the modulo
                // in h picks column WAVE_N - 1.
                const float dx = (h(x + 1, y) - h(x + WAVE_N - 1, y)) * NORMAL_MAP_SCALE;
                const float dy = (h(x, y + 1) - h(x, y + WAVE_N - 1)) * NORMAL_MAP_SCALE;
                const float len = std::sqrt(dx * dx + dy * dy + 1);
                const float n[3] = {-dx / len, -dy / len, 1 / len};
                uint8_t* p = bits[0] + (y * WAVE_N + x) * 4;
                // Maps -1..1 to 0..255, with z in the first byte and x in the third, the blue and
                // red bytes of this format in memory. A height difference of 64 along x gives dx =
                // 1 and the normal (-0.707, 0, 0.707), stored as 217, 127, 37.
                p[0] = static_cast<uint8_t>((n[2] * 0.5f + 0.5f) * 255);
                p[1] = static_cast<uint8_t>((n[1] * 0.5f + 0.5f) * 255);
                p[2] = static_cast<uint8_t>((n[0] * 0.5f + 0.5f) * 255);
                p[3] = 255;
            }
        }
        return GrTextureCreate(bits, GR_FORMAT_ARGB_8888,
                               {Coord2u(WAVE_N, WAVE_N), 1, GR_TEXTURE_TRANSFER_OWNERSHIP, WATER_TEXTURE_CATEGORY});
    }
    void* CreateMaterial(const wchar* file, bool surface, uint32_t textureCount, void* const* textures) override {
        std::vector<CIGrTexture*> list;
        for (uint32_t i = 0; i < textureCount; ++i)
            list.push_back(static_cast<CIGrTexture*>(textures[i]));
        if (file)
            return GrMaterialLoad(file, textureCount, list.data(), 0, GR_SORT_DEFAULT);
        const std::vector<uint8_t>& builtin = WaterMaterialFile(surface);
        if (builtin.empty())
            return nullptr;
        return GrMaterialCreate(static_cast<uint32_t>(builtin.size()), builtin.data(), textureCount, list.data(), 0,
                                GR_SORT_DEFAULT);
    }
    // Takes only reference-counted handles, and the cast from void* holds only while CRefObject
    // sits at the start of the object. A model handle is a plain WaterModel and must go to
    // DestroyModel.
    void Release(void* handle) override { static_cast<CRefObject*>(handle)->Release(); }
    void* CreateModel(const WaterVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                      void* material, CIGrScene* scene, void (*onVisible)(void*), void* user) override {
        CIGrAppDynaset* dynaset = GrAppDynasetCreate(WATER_FVF, 0);
        if (!dynaset)
            return nullptr;
        GrAppDynasetSetIndices(dynaset, indexCount, indices);
        // These first bounds are wide and almost flat; UnlockVertices later passes the caller's
        // box.
        const float b = 120000.0f;
        GrAppDynasetSetVertices(dynaset, vertexCount, Vec3{-b, -b, -1}, Vec3{b, b, 1}, vertices);
        CIGrIdObject* geometry = dynaset;
        auto* gm = static_cast<CIGrMaterial*>(material);
        CIGrModel* model = GrModelCreate(1, &geometry, &gm, 0, nullptr, nullptr);
        if (!model) {
            dynaset->Release();
            return nullptr;
        }
        GrModelSetKind(model, WATER_MODEL_KIND);
        GrModelResetTransform(model, 0);
        // The handle has to exist before the compute object, because its address is the callback's
        // data; compute is filled in afterwards. If that creation fails the model is still
        // returned, but OnComputeVisible has nothing to call it.
        auto* handle = new WaterModel{dynaset, model, nullptr, onVisible, user};
        handle->compute = GrComputeCreate(OnComputeVisible, handle, 0);
        if (scene) {
            GrModelSetScene(model, scene);
            if (handle->compute)
                GrComputeSetScene(handle->compute, scene);
        }
        return handle;
    }
    void DestroyModel(void* model) override {
        auto* m = static_cast<WaterModel*>(model);
        // The compute object goes first, since its callback reads the handle and the model; the
        // dynaset is released after the model built on it.
        if (m->compute) {
            GrComputeSetScene(m->compute, nullptr);
            m->compute->Release();
        }
        GrModelSetScene(m->model, nullptr);
        m->model->Release();
        m->dynaset->Release();
        delete m;
    }
    // Locks WATER_VERTICES vertices whatever the model was made with, so CreateModel must have
    // been given that many. Each lock needs its UnlockVertices, which also passes the new bounds.
    WaterVertex* LockVertices(void* model) override {
        return static_cast<WaterVertex*>(GrAppDynasetLockVertices(static_cast<WaterModel*>(model)->dynaset,
                                                                  WATER_VERTICES));
    }
    void UnlockVertices(void* model, const Vec3& min, const Vec3& max) override {
        GrAppDynasetUnlockVertices(static_cast<WaterModel*>(model)->dynaset, min, max);
    }
    void SetModelMaterial(void* model, void* material) override {
        GrModelSetMaterial(static_cast<WaterModel*>(model)->model, static_cast<CIGrMaterial*>(material));
    }
    void SetModelConstant(void* model, uint32_t token, const float value[4]) override {
        GrModelSetConstant(static_cast<WaterModel*>(model)->model, token, value);
    }
    void SetModelShaderKey(void* model, uint32_t key) override {
        GrModelSetShaderKey(static_cast<WaterModel*>(model)->model, key, 0);
    }
    void EnableModel(void* model, bool on) override { GrModelEnable(static_cast<WaterModel*>(model)->model, on); }
    void SetComputeBox(void* model, const Vec3& min, const Vec3& max) override {
        if (CIGrCompute* compute = static_cast<WaterModel*>(model)->compute)
            GrComputeSetBox(compute, min, max);
    }
    // heights must hold WAVE_N * WAVE_N bytes, one per texel. If the image or the texture cannot
    // be made, the previous texture stays in use.
    void SetHeightTexture(const uint8_t* heights) override {
        ImgBits bits = GrImageAlloc(GR_FORMAT_L_8, Coord2u(WAVE_N, WAVE_N), 1);
        if (!bits)
            return;
        memcpy(bits[0], heights, WAVE_N * WAVE_N);
        CIGrTexture* texture = GrTextureCreate(
            bits, GR_FORMAT_L_8, {Coord2u(WAVE_N, WAVE_N), 1, GR_TEXTURE_TRANSFER_OWNERSHIP, WATER_TEXTURE_CATEGORY});
        if (!texture)
            return;
        // The new texture is set before the old one is released below, so the device can move off
        // the old one while its reference is still held.
        if (GrDeviceIsAvailable())
            GrSetTexture(texture, 1);
        if (m_heightTexture)
            m_heightTexture->Release();
        m_heightTexture = texture;
    }

private:
    CIGrTexture* m_heightTexture = nullptr;
};

}  // namespace

// Built on the first call and kept until the program ends; callers share it and must not delete
// it.
IWaterGraphics* WaterGrGraphics() {
    static CGrWaterGraphics s_graphics;
    return &s_graphics;
}

}  // namespace NMap::NWater
