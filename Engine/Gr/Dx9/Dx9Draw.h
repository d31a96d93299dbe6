#pragma once
// Draw submission: a draw batch (command 33 and its records 34 to 38)
// ordered into a draw list that keeps draws of one vertex stream together
// within a segment, then drawn entry by entry and pass by pass with only the
// device state that changed: textures, instancing, the vertex shader, blend,
// colour-write and depth states, the engine's vertex and pixel constants,
// the streams and one triangle-list draw. Device thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDevDrawRecord.h"
#include "Engine/Gr/Dx9/Dx9DrawState.h"

struct DxBufferAlloc;
struct Dx9StreamState;

constexpr uint32_t DX9_DRAW_LIST_GROW = 256;
constexpr uint32_t DX9_DRAW_SLOTS = 4;
constexpr uint32_t DX9_DRAW_REGISTERS = 62;
constexpr uint32_t DX9_DRAW_NO_REGISTER = 0xFFFFFFFFu;
constexpr uint32_t DX9_INSTANCE_STRIDE = 48;
constexpr uint32_t DX9_INSTANCE_STRIDE_COLOR = 52;
// The driver's internal error from a draw.
constexpr rd9::Result DX9_DRIVER_INTERNAL_ERROR = static_cast<rd9::Result>(0x88760827u);

struct Dx9DrawEntry {
    const GrDevDrawRecord* item;
    const GrCmdBatchCollage* collage;
    const GrCmdBatchShader* shader;
    const GrCmdBatchSh* sh;
    // Non-zero: no world transform, identity is used.
    uint32_t worldMode;
    DxBufferAlloc* vertices;
    DxBufferAlloc* indices;  // null: not indexed
    uint32_t vertexCode;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndex;
    uint32_t indexCount;
    int32_t next;
};

struct Dx9DrawList {
    TFArray<Dx9DrawEntry> entries;
    int32_t head = -1;
};

// Fills the entry's allocations and counts; returns the grouping key (the
// vertex stream), 0 when the draw has nothing to draw.
using Dx9DrawResolveFn = uintptr_t (*)(Dx9Context* context, Dx9DrawEntry* entry);
// The records after a batch header (bytes of them).
void Dx9DrawBuildList(Dx9Context* context, const uint8_t* records, uint32_t bytes, Dx9DrawList* list,
                      Dx9DrawResolveFn resolve);
// The buffer allocator's resolve of both draw kinds.
uintptr_t Dx9DrawResolveBuffers(Dx9Context* context, Dx9DrawEntry* entry);

// What a pass of a shader gives the draw.
struct Dx9DrawPass {
    const uint32_t* pixelTokens = nullptr;  // (token, register) pairs
    uint32_t pixelTokenCount = 0;           // pairs
    const uint32_t* samplerLayers = nullptr;  // -1: nothing bound
    uint32_t samplerCount = 0;
    uint32_t passFlags = 0;
    bool last = true;
};

// What draw submission asks of the shaders.
class IDx9DrawShaders {
public:
    virtual uint32_t GetPassCount(uint32_t shader) = 0;
    // The vertex-format needs of the shader (Dx9FvfForShader).
    virtual uint32_t GetFormatNeeds(uint32_t shader) = 0;
    // false: the pass cannot be drawn.
    virtual bool ApplyPass(uint32_t shader, uint32_t pass, const uint32_t key[2], uint32_t drawFlags,
                           Dx9DrawPass* out) = 0;
    // Sets the draw's vertex shader and fills the register word (first |
    // count << 16, or DX9_DRAW_NO_REGISTER) of every built-in id; false
    // when the draw cannot be made.
    virtual bool SetVertexShader(uint32_t shader, const uint32_t key[2], uint32_t drawFlags, uint32_t pass,
                                 uint32_t vertexCode, uint32_t pointLights, uint32_t winds,
                                 const GrDevDrawRecord& draw, uint32_t registers[DX9_DRAW_REGISTERS]) = 0;
    // A batch's end unsets the device's shaders behind the layer: the next
    // pass and vertex shader are sent again, not taken as still set.
    virtual void ShadersUnset() {}

protected:
    virtual ~IDx9DrawShaders() = default;
};
// Null: no shaders, so no draw can be made.
void Dx9DrawSetShaders(IDx9DrawShaders* shaders);
IDx9DrawShaders* Dx9DrawGetShaders();

// The immediate UI draws go through the draw caches: the pass states of
// the pass flags (Dx9UiPassStatesFor) and the stream state, which the
// memory draw clears.
void Dx9DrawSetUiPassStates(Dx9Context* context, uint32_t passFlags);
// The depth and colour-write states were set behind the draw caches: the
// next draw sends them.
void Dx9DrawForgetStates();
Dx9StreamState* Dx9DrawStreamState();
// Draws from memory unbind stream 0, and the indices when indexed: the
// next buffered draw binds its own.
void Dx9DrawForgetStreams(bool indices);

// The per-draw state at its defaults (context creation and reset).
void Dx9DrawInitState(Dx9Context* context);
// A driver error stops drawing until the device is reset.
void Dx9DrawClearDriverError();

// Result: 0 done, 2 device lost, 3 driver error in this frame.
uint32_t Dx9DrawBatch(Dx9Context* context, const GrCmdDrawBatch& batch);

// Constant writers filtered through the register caches.
void Dx9SetVsConstant(Dx9Context* context, uint32_t reg, const float value[4]);
void Dx9SetVsConstantArray(Dx9Context* context, uint32_t reg, uint32_t count, const float (*values)[4]);
void Dx9SetPsConstant(Dx9Context* context, uint32_t reg, const float value[4]);
void Dx9SetPsConstantArray(Dx9Context* context, uint32_t reg, uint32_t count, const float (*values)[4]);

// The batch's general inverse: the zero matrix for a determinant not
// above 1e-8.
void Dx9DrawMatInverse(float out[4][4], const float m[4][4]);
// The inverse of pixel token 6: the zero matrix for a singular or
// non-finite matrix.
void Dx9DrawMatInverseGuarded(float out[4][4], const float m[4][4]);
