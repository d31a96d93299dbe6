#pragma once
// The immediate user-interface drawing of the driver interface: one
// view-projection matrix for the UI, and draws of a geoset or of the caller's
// vertices and indices with pass 0 of a material's shader.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"

// DrawUi (slot 15): vertices and indices in the caller's memory.
struct GrDdiDrawUiArgs {
    uint32_t shaderId;
    const uint64_t* effectKey;
    uint32_t collageId;
    const float* transform;  // 3 x 4, translation in the fourth column
    uint32_t fvf;
    uint32_t vertexCount;
    const void* vertices;
    uint32_t indexCount;
    const uint16_t* indices;
    uint32_t drawFlags;
};

// DrawUiBuffered (slot 16): a geoset's device buffers.
struct GrDdiDrawUiBufferedArgs {
    uint32_t shaderId;
    const uint64_t* effectKey;
    uint32_t shaderNeeds;
    uint32_t collageId;
    const float* transform;
    uint32_t geosetId;
    uint32_t vertexBufferId;
    uint32_t drawFlags;
};

// Render-state values the UI passes set.
constexpr uint32_t DX9_BLENDOP_ADD = 1;
constexpr uint32_t DX9_BLENDOP_REVSUBTRACT = 3;

// The pass states of a UI draw from the pass flags: 0x2000 reverse-subtract
// blending, 0x20 no depth test, 0x4 no colour, 0x8 alpha only, 0x4000 no
// alpha. Depth writes and depth bias are always off.
struct Dx9UiPassStates {
    uint32_t blendOp;
    uint32_t zEnable;
    uint32_t zWrite;
    uint32_t colorWrite;
    uint32_t depthBias;
};
Dx9UiPassStates Dx9UiPassStatesFor(uint32_t passFlags);

// The world and world-view-projection registers of a UI draw. Register words
// are first | count << 16, or 0xFFFFFFFF for none; transform is 3 x 4 with the
// translation in the fourth column. Rows that differ from the cache are
// written through write (first register, four floats per register, register
// count) and the cache updated; the number of registers written.
using Dx9UiConstantWrite = void (*)(void* user, uint32_t first, const float* values, uint32_t count);
uint32_t Dx9UiSetWorldConstants(uint32_t worldWord, uint32_t wvpWord, const float* transform,
                                const float uiViewProj[4][4], float (*cache)[4], uint32_t cacheRegisters,
                                Dx9UiConstantWrite write, void* user);

// The two draws on the context's device: pass 0 of the shader with the
// effect key, its layer textures and pass states. Nothing is drawn (result
// 0) when the device is lost or has no shaders, or when the shader has no
// vertex shader or pass for the draw; a scene that cannot begin gives its
// result.
uint32_t Dx9UiDrawVertices(Dx9Context* context, const GrDdiDrawUiArgs& args);
uint32_t Dx9UiDrawGeoset(Dx9Context* context, const GrDdiDrawUiBufferedArgs& args);

// A driver interface that does nothing: consumers override the calls they
// want to see (records of lights, UI draws).
class CGrDdiNull : public IGrDdi {
public:
    uint32_t DrawLines(uint32_t, const void*) override { return 0; }
    void ClearLights() override {}
    void SetPointLight(uint32_t, const GrDdiLightRecord&) override {}
    void SetShLight(uint32_t, const GrDdiLightRecord&) override {}
    void SetWind(uint32_t, const GrDdiWind&) override {}
    uint32_t BeginQuery(uint32_t) override { return 0; }
    uint32_t CreateQuery(uint32_t) override { return 0; }
    void ReleaseQuery(uint32_t) override {}
    uint32_t DrawTriangles(uint32_t, const float*, uint32_t, const uint32_t*) override { return 0; }
    void EndQuery(uint32_t) override {}
    uint32_t GetQueryResult(uint32_t, uint32_t, uint32_t*) override { return 0; }
    void SetDebugMatrix(const float (*)[4], const float (*)[4]) override {}
    uint32_t ShaderCommand(uint32_t) override { return 0; }
    uint32_t GetTextureLevel(void*, uint32_t, void*, void*) override { return 0; }
    uint32_t UpdateTexture(void*, uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t DrawUi(const void*) override { return 0; }
    uint32_t DrawUiBuffered(const void*) override { return 0; }
    void GetViewport(float*) override {}
    void SetUiTransform(const float (*)[4], const float (*)[4]) override {}
    void SetViewportNow(const float*) override {}
    void SetCursorImage(const void*, uint32_t, uint32_t, uint32_t) override {}
    void SetCursorHotspot(int32_t, int32_t) override {}
};
