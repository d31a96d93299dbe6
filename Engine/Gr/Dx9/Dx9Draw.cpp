/*
 * Turns a batch of recorded draw commands into Direct3D 9 draw calls. Dx9DrawBatch lets
 * Dx9DrawBuildList resolve the buffers and chain draws that share a vertex buffer, then walks runs
 * of one shader, applies the passes and gives the entries to DrawEntry. s_draw mirrors the states
 * last sent so that equal values are skipped; code that changes those states directly must call
 * the Forget functions afterwards. The state is file-wide and unlocked, so one thread has to drive
 * it. EndBatch unbinds streams and shaders and drops pointers into the batch.
 */
#include "Engine/Gr/Dx9/Dx9Draw.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Built-in ids of the vertex and pixel constants.
constexpr uint32_t ID_PROJECTION = 0;
constexpr uint32_t ID_VIEW = 1;
constexpr uint32_t ID_VIEW_PROJECTION = 2;
constexpr uint32_t ID_WORLD = 3;
constexpr uint32_t ID_WORLD_VIEW = 4;
constexpr uint32_t ID_WORLD_VIEW_PROJECTION = 5;
// Two consecutive ids for each transform t, one for each row: transform 1 uses 31 and 32.
constexpr uint32_t ID_TEXTURE_TRANSFORM = 29;  // 29 + 2t, 30 + 2t
constexpr uint32_t ID_EYE = 37;
constexpr uint32_t ID_NAMED_B = 38;
constexpr uint32_t ID_COLOR = 39;
constexpr uint32_t ID_VECTOR = 40;
constexpr uint32_t ID_TIME = 43;
constexpr uint32_t ID_NAMED_A = 44;
constexpr uint32_t ID_DIRECTION = 45;
constexpr uint32_t ID_DIRECTION_SCALED = 46;
constexpr uint32_t ID_ENV_FIRST = 55;
constexpr uint32_t ID_BONES = 61;
// Pixel tokens with values of their own.
constexpr uint32_t TOKEN_VIEW_ROWS = 1;
constexpr uint32_t TOKEN_INVERSE_WVP = 6;
constexpr uint32_t TOKEN_TARGET = 41;
constexpr uint32_t TOKEN_STENCIL = 42;
constexpr uint32_t TOKEN_TIME = 43;
constexpr uint32_t TOKEN_MATERIAL_FIRST = 62;
// Tokens below this value are built-in ids and the rest are material constants, so the boundary
// has to move with the number of built-in constants.
static_assert(TOKEN_MATERIAL_FIRST == DX_CONST_COUNT);
// Registers above these bypass the caches.
constexpr uint32_t VS_CACHED_LIMIT = 60;
// Compared with the first register of an array in Dx9SetPsConstantArray, so an array starting at
// 31 still goes through the cache.
constexpr uint32_t PS_CACHED_LIMIT = 31;
constexpr uint32_t COUNTER_DRAWS = 2;
constexpr uint32_t COUNTER_TEXTURE_CHANGES = 11;
constexpr uint32_t COUNTER_FIRST_PASS_TEXTURES = 12;
constexpr uint32_t DRAW_FLAG_WINDS = 0x2;
constexpr uint32_t DRAW_FLAG_NO_HAZE = 0x10000;
// Makes SetupInstancing refuse the draw.
constexpr uint32_t DRAW_FLAG_NEVER_INSTANCED = 0x20000;
constexpr uint32_t DRAW_FLAG_NO_MULTISAMPLE = 0x40000;
// DrawEntry takes this flag away from the shader choice when the device lacks vertex textures or
// the quality level is below 2.
constexpr uint32_t DRAW_FLAG_GROUND_WIND = 0x10000000;
constexpr uint32_t PASS_FLAG_REVSUBTRACT = 0x2000;

// Holds three kinds of data: mirrors of device state, which must match the device or sends are
// wrongly skipped; values of the current frustum, pass and entry; and counts that Dx9DrawBatch
// zeroes for each batch.
struct DrawState {
    // Stays set across batches and across Dx9DrawInitState until Dx9DrawClearDriverError. While it
    // is set, batches with something to draw return a reset request.
    bool driverError = false;
    bool inBatch = false;
    // The frustum whose matrices are loaded below; all bits set means none, which makes
    // UpdateFrustum read them again.
    uint32_t frustumId = ~0u;
    float view[4][4];
    float projection[4][4];
    float viewProjection[4][4];
    float eye[4];
    float range[2];
    // The collage and shader records point into the batch's own memory, so they must not outlive
    // the batch.
    const GrCmdBatchCollage* collage;
    const GrCmdBatchShader* shader;
    uint32_t pass;
    uint64_t key;
    Dx9DrawLights lights;
    Dx9DrawWinds winds;
    // Tells whether the previous entry left instance data on stream 1, which a following plain
    // draw has to undo.
    bool instancing;
    uint32_t blendOp;
    uint32_t colorMask;
    uint32_t depthFunc;
    uint32_t depthWrite;
    uint32_t depthEnable;
    // May be NaN, meaning unknown; it then differs from any bias it is compared with.
    float depthBias;
    uint32_t multisampleFlags;
    // Indexed by constant id. The vertex shader choice fills it for each entry;
    // DX9_DRAW_NO_REGISTER marks a constant the shader does not use.
    uint32_t registers[DX9_DRAW_REGISTERS];
    Dx9StreamState streams;
    // Batch counts.
    uint32_t draws;
    uint32_t textureChanges;
    uint32_t firstPassTextureChanges;
    uint32_t statusBits;
};
DrawState s_draw;
Dx9DrawList s_list;
// Not owned here. While it is null the pass count is 0, so batches are parsed and resolved but
// nothing is drawn.
IDx9DrawShaders* s_shaders;

using Mat = float[4][4];

void Identity(Mat m) {
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0f : 0.0f;
}

// The product is built in a local matrix, so out may be a or b; UpdateFrustum multiplies the
// projection in place.
void Multiply(Mat out, const Mat a, const Mat b) {
    Mat r;
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    std::memcpy(out, r, sizeof(r));
}

void Transpose(Mat out, const Mat m) {
    Mat r;
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            r[i][j] = m[j][i];
    std::memcpy(out, r, sizeof(r));
}

void FromMat44(Mat out, const Mat44& m) {
    std::memcpy(out, m.m, sizeof(float) * 16);
}

// The cofactor inverse and its determinant.
float Adjugate(Mat out, const Mat m) {
    // Computes the inverse still multiplied by the determinant; the callers divide after testing
    // the determinant. For a diagonal of 2, 2, 1, 1 the first element is 2 * 1 * 1 = 2 and the
    // determinant 4, so the scaled result is 0.5.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    std::memcpy(out, inv, sizeof(inv));
    // Reads m after out has been written, so the two must be different matrices.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

void Scale(Mat m, float f) {
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            m[i][j] *= f;
}

void Zero(Mat m) {
    std::memset(m, 0, sizeof(float) * 16);
}

// Reports a failure and carries on; the caller gets no sign of it.
void Check(rd9::Result result) {
    if (rd9::Failed(result))
        DxReportFailure(result, __FILE__, __LINE__);
}

// The cache argument must be the s_draw field that mirrors this very state. A wrong pairing would
// suppress sends of one state because of the value of another.
void RenderState(Dx9Context* context, uint32_t state, uint32_t value, uint32_t* cache) {
    if (*cache == value)
        return;
    *cache = value;
    Check(context->device->SetRenderState(state, value));
}

// Float render states travel as raw bits: 1.0 is sent as 0x3F800000, not as 1.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// An id beyond the table reads like an unused one, so callers need one test for both.
uint32_t Reg(uint32_t id) {
    return id < DX9_DRAW_REGISTERS ? s_draw.registers[id] : DX9_DRAW_NO_REGISTER;
}

// Sends rows to the id's register, as many as its register word counts.
void SendVs(Dx9Context* context, uint32_t id, const float (*rows)[4], uint32_t available) {
    const uint32_t word = Reg(id);
    if (word == DX9_DRAW_NO_REGISTER)
        return;
    // A count of 0 is raised to 1, and the limit keeps the read inside rows. A matrix given 3
    // registers sends 3 of its 4 rows; a single vector sends 1 row even if the word asks for more.
    const uint32_t count = std::min(std::max(DxConstRegisterCount(word), 1u), available);
    Dx9SetVsConstantArray(context, word & 0xFFFF, count, rows);
}

void SendVs4(Dx9Context* context, uint32_t id, float x, float y, float z, float w) {
    const float v[1][4] = {{x, y, z, w}};
    SendVs(context, id, v, 1);
}

// The matrices here are for row vectors. After transposing, each register holds one column, so the
// shader gets a coordinate from one dot product and can leave out the last register when it needs
// three.
void SendVsTransposed(Dx9Context* context, uint32_t id, const Mat m) {
    Mat t;
    Transpose(t, m);
    SendVs(context, id, t, 4);
}

// The world of a draw as a row-vector 4x4 (bottom row the translation).
void WorldMatrix(const Dx9DrawEntry& entry, Mat out) {
    Identity(out);
    // A non-zero mode keeps the identity. OutputDynaset sets it when the vertices come back
    // converted, and the geoset path sets it for blended output; applying the group matrix to
    // those would transform them twice.
    if (entry.worldMode)
        return;
    const Mat34* matrices = nullptr;
    const uint32_t groups = GrModelGetGroupMatrices(entry.item->modelId, entry.item->submodelIndex, &matrices);
    ASSERTMSG(groups, "groupCount");
    if (!groups)
        return;
    // The first group's matrix places the whole draw. It is stored as three rows of four with the
    // translation last, so elements 3, 7 and 11 become the bottom row and the 3x3 part is
    // transposed.
    const float* w = matrices[0].m;
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j)
            out[i][j] = w[j * 4 + i];
        out[3][i] = w[i * 4 + 3];
    }
}

void UpdateFrustum(Dx9Context* context, uint32_t frustumId) {
    // Draws of one frustum share the work. EndBatch clears the id, so a frustum changed between
    // batches under the same id is read again.
    if (frustumId == s_draw.frustumId)
        return;
    s_draw.frustumId = frustumId;
    Mat44 view, projection;
    Vec3 eye;
    GrFrustumGetDrawData(frustumId, &view, &projection, &eye, s_draw.range, nullptr);
    FromMat44(s_draw.view, view);
    FromMat44(s_draw.projection, projection);
    s_draw.eye[0] = eye.x;
    s_draw.eye[1] = eye.y;
    s_draw.eye[2] = eye.z;
    s_draw.eye[3] = 1.0f;
    if (context->clipPlaneCount && (context->desc.compatFlags & COMPAT_DISABLE_CLIP_PLANES)) {
        ASSERTMSG(context->clipPlaneCount == 1, "context->clipPlanes == 1");
        // The oblique projection: clip-space depth measures the distance
        // to the plane.
        Mat vp, inverse, it;
        // A plane moves by the inverse transpose of the matrix that moves the points, so the plane
        // is brought to clip space with the unmodified view-projection.
        Multiply(vp, s_draw.view, s_draw.projection);
        Dx9DrawMatInverse(inverse, vp);
        Transpose(it, inverse);
        const float* p = context->clipPlanes[0];
        float c[4];
        for (uint32_t i = 0; i < 4; ++i)
            c[i] = p[0] * it[0][i] + p[1] * it[1][i] + p[2] * it[2][i] + p[3] * it[3][i];
        Mat oblique;
        Identity(oblique);
        // Replacing the third column makes the new clip z equal to x*c0 + y*c1 + z*c2 + w*c3, the
        // plane equation. A point on the plane gets depth 0, and points on its negative side fall
        // in front of the near limit and are clipped by it.
        for (uint32_t i = 0; i < 4; ++i)
            oblique[i][2] = c[i];
        Multiply(s_draw.projection, s_draw.projection, oblique);
    }
    // Has to follow the oblique step, so the product includes the replaced depth column.
    Multiply(s_draw.viewProjection, s_draw.view, s_draw.projection);
    // The device's own clip planes act in clip space: they go there by the
    // inverse transpose of this frustum's view-projection.
    if (context->clipPlaneCount && !(context->desc.compatFlags & COMPAT_DISABLE_CLIP_PLANES) &&
        frustumId != Dx9GetFrustumId()) {
        Mat inverse, it;
        Dx9DrawMatInverse(inverse, s_draw.viewProjection);
        Transpose(it, inverse);
        // Stores the frustum id with the matrix, which lets the test above skip the inversion
        // while the same frustum stays current.
        Dx9SetFrustum(frustumId, it);
    }
}

// The collage's layers to the samplers of the pass.
void SetTextures(Dx9Context* context, const Dx9DrawEntry& entry, const Dx9DrawPass& pass) {
    // Kept from draw to draw (the device's thread only) so that no draw allocates.
    static std::vector<void*> layers;
    layers.clear();
    uint64_t vertexMask = 0;
    const uint32_t collageId = entry.collage ? entry.collage->collage : DDI_INVALID_ID;
    uint32_t layerCount = 0;
    // An id that is no longer registered leaves layerCount at 0, so the samplers are set to no
    // texture.
    if (collageId != DDI_INVALID_ID && GrIdLookup(DDI_ID_COLLAGE, collageId))
        layerCount = GrCollageGetDeviceTextures(collageId, &layers, &vertexMask);
    Dx9Texture* pixel[DX_MAX_SAMPLERS] = {};
    Dx9Texture* vertex[DX_MAX_SAMPLERS] = {};
    // Limits the pass's count to the size of the local arrays.
    const uint32_t samplers = std::min(pass.samplerCount, DX_MAX_SAMPLERS);
    for (uint32_t s = 0; s < samplers; ++s) {
        const uint32_t layer = pass.samplerLayers[s];
        // All bits set means that the pass gives this sampler no layer; it stays null.
        if (layer == ~0u)
            continue;
        ASSERTMSG(layer < layerCount, "layer < layerCount");
        if (layer < layerCount)
            pixel[s] = static_cast<Dx9Texture*>(layers[layer]);
    }
    uint32_t vertexCount = 0;
    // Vertex textures are taken from the layers after the pixel samplers and packed from vertex
    // sampler 0. With 2 samplers, 4 layers and only mask bit 3 set, layer 2 is passed over and
    // layer 3 becomes vertex sampler 0. The limit of 64 keeps the shift inside the 64-bit mask.
    for (uint32_t layer = samplers; layer < layerCount && layer < 64 && vertexCount < DX_MAX_SAMPLERS; ++layer) {
        if (vertexMask & (1ull << layer))
            vertex[vertexCount++] = static_cast<Dx9Texture*>(layers[layer]);
    }
    Dx9TexSetSamplers(context, pixel, samplers, vertex, vertexCount);
    // Counts the times textures are set, whether or not the device's bindings really differ.
    ++s_draw.textureChanges;
    if (s_draw.pass == 0)
        ++s_draw.firstPassTextureChanges;
}

// The instance bits of the vertex code, 0 when not instanced.
uint32_t SetupInstancing(Dx9Context* context, const Dx9DrawEntry& entry) {
    const GrDevDrawRecord& d = *entry.item;
    // Instancing needs device support, an indexed draw and resolved indices. The two vertex code
    // tests keep out formats with blend weights. Returning 0 means the entry is drawn once with
    // its ordinary world matrix.
    if (!(context->desc.devCaps & GR_DEVCAP_INSTANCING) || !context->drawFlags ||
        d.type != GR_CMD_BATCH_DRAW_INDEXED || !entry.indices || (d.renderFlags & DRAW_FLAG_NEVER_INSTANCED) ||
        (entry.vertexCode & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1 || (entry.vertexCode & D3DFVF_WEIGHTS4))
        return 0;
    uint32_t count = 0, visible = 0;
    const Mat34* matrices = nullptr;
    uint32_t* bits = nullptr;
    const uint32_t* words = nullptr;
    GrModelGetInstanceInfoById(d.modelId, &count, &matrices, &visible, &bits, &words);
    if (!count || !visible || !matrices)
        return 0;
    // An instance is a matrix, followed by one 32-bit word when the model supplies words; the
    // stride has to match what the loop below writes.
    const uint32_t stride = words ? DX9_INSTANCE_STRIDE_COLOR : DX9_INSTANCE_STRIDE;
    if (!Dx9InstanceStreamInit(context))
        return 0;
    void* data = nullptr;
    uint32_t offset = 0;
    if (!Dx9InstanceStreamAppend(context, stride * visible, &data, &offset) || !data) {
        LogPrintf(LOG_PERF, "Instance buffer failed to lock!");
        return 0;
    }
    uint8_t* cursor = static_cast<uint8_t*>(data);
    // With nothing hidden and no words to interleave, the source already has the layout of the
    // stream and is copied in one piece.
    if (visible == count && !words) {
        std::memcpy(cursor, matrices, sizeof(Mat34) * count);
        cursor += sizeof(Mat34) * count;
    } else {
        // Packs the visible instances without gaps. The hidden bit of instance 37 is bit 5 of word
        // 1.
        for (uint32_t i = 0; i < count; ++i) {
            // Hidden instances have their bit set.
            if (visible != count && bits && (bits[i / 32] & (1u << (i % 32))))
                continue;
            std::memcpy(cursor, &matrices[i], sizeof(Mat34));
            cursor += sizeof(Mat34);
            if (words) {
                std::memcpy(cursor, &words[i], sizeof(uint32_t));
                cursor += sizeof(uint32_t);
            }
        }
    }
    // The device will read exactly visible instances, so the hidden bits and the visible count
    // must agree.
    ASSERTMSG(static_cast<uint32_t>(cursor - static_cast<uint8_t*>(data)) == visible * stride,
              "unsigned(writeCursor - instanceBufferData) == visibleCount * instanceStride");
    Dx9InstanceStreamUnlock(context);
    // Stream 0, the geometry, is repeated once for each visible instance, while stream 1 moves on
    // by one element per instance. These settings stay on the device until DrawEntry or EndBatch
    // puts them back to 1.
    Check(context->device->SetStreamSourceFreq(0, rd9::STREAM_SOURCE_INDEXED_DATA | visible));
    Check(context->device->SetStreamSourceFreq(1, rd9::STREAM_SOURCE_INSTANCE_DATA | 1));
    Check(context->device->SetStreamSource(1, Dx9InstanceStreamGetBuffer(context), offset, stride));
    return D3DFVF_INSTANCE_MATRIX | (words ? D3DFVF_INSTANCE_COLOR : 0);
}

void SetDepthState(Dx9Context* context, const Dx9DrawEntry& entry, const Dx9DrawPass& pass) {
    const Dx9DepthState depth =
        Dx9DrawDepthState(context->depthDisabled, s_draw.pass, pass.passFlags, entry.item->renderFlags,
                          entry.shader ? entry.shader->shaderFlags : 0, entry.item->shaderKey);
    RenderState(context, rd9::RENDER_STATE_ZFUNC, depth.func, &s_draw.depthFunc);
    RenderState(context, rd9::RENDER_STATE_ZWRITEENABLE, depth.write, &s_draw.depthWrite);
    RenderState(context, rd9::RENDER_STATE_ZENABLE, depth.enable, &s_draw.depthEnable);
    // Not sent through RenderState because the mirror is a float. After Dx9DrawForgetStates it is
    // NaN, which differs from any bias, so the value is sent.
    if (depth.bias != s_draw.depthBias) {
        s_draw.depthBias = depth.bias;
        Check(context->device->SetRenderState(rd9::RENDER_STATE_DEPTHBIAS, FloatBits(depth.bias)));
    }
}

void SetMultisample(Dx9Context* context, uint32_t drawFlags) {
    if (context->envKind == 0)
        drawFlags |= DRAW_FLAG_NO_HAZE;
    // Exclusive or leaves the bits that differ from the previous draw, so the render state is
    // touched only when the no-multisample flag flips.
    const uint32_t changed = drawFlags ^ s_draw.multisampleFlags;
    s_draw.multisampleFlags = drawFlags;
    // The device never multisamples (the metric is never stored).
    if ((changed & DRAW_FLAG_NO_MULTISAMPLE) && context->multiSampleType)
        Check(context->device->SetRenderState(rd9::RENDER_STATE_MULTISAMPLEANTIALIAS,
                                              (drawFlags & DRAW_FLAG_NO_MULTISAMPLE) ? 0 : 1));
}

// The callers pass ids 55 to 60. Ids 55 to 58 are the four rows of the block. Id 59 interleaves
// scale and offset of the first two components, and 60 carries the third pair followed by two
// zeros.
void EnvConstant(const Dx9Context* context, uint32_t id, float out[4]) {
    switch (id) {
    case 55:
    case 56:
    case 57: std::memcpy(out, context->envBlock[id - 55], sizeof(float) * 4); break;
    case 58: std::memcpy(out, context->envBlock[3], sizeof(float) * 4); break;
    case 59:
        out[0] = context->envScale[0];
        out[1] = context->envOffset[0];
        out[2] = context->envScale[1];
        out[3] = context->envOffset[1];
        break;
    default:
        out[0] = context->envScale[2];
        out[1] = context->envOffset[2];
        out[2] = out[3] = 0;
        break;
    }
}

// The ids must be in ascending order, since SetVertexConstants searches them by bisection, and
// value i belongs to id i.
const uint32_t* ConstIds(const GrDevDrawRecord& d) {
    return d.constantIds.Get<const uint32_t>();
}
const float (*ConstValues(const GrDevDrawRecord& d))[4] {
    return d.constantValues.Get<const float[4]>();
}

void SetVertexConstants(Dx9Context* context, const Dx9DrawEntry& entry) {
    const GrDevDrawRecord& d = *entry.item;
    // Comes first because the matrices and the eye sent below are read from s_draw.
    UpdateFrustum(context, d.frustumId);
    SendVsTransposed(context, ID_PROJECTION, s_draw.projection);
    SendVsTransposed(context, ID_VIEW, s_draw.view);
    SendVsTransposed(context, ID_VIEW_PROJECTION, s_draw.viewProjection);
    Mat world;
    WorldMatrix(entry, world);
    // Skipped in world mode, where the group matrices must not be applied again.
    if (!entry.worldMode && Reg(ID_BONES) != DX9_DRAW_NO_REGISTER) {
        const Mat34* matrices = nullptr;
        const uint32_t groups = GrModelGetGroupMatrices(d.modelId, d.submodelIndex, &matrices);
        // The count comes from the model's groups and not from the register word, so SendVs is
        // bypassed. A group takes three registers, one for each matrix row: 20 groups fill 60.
        // They are sent as stored, without transposing.
        Dx9SetVsConstantArray(context, Reg(ID_BONES) & 0xFFFF, groups * 3,
                              reinterpret_cast<const float(*)[4]>(matrices));
    }
    SendVs(context, ID_EYE, &s_draw.eye, 1);
    SendVsTransposed(context, ID_WORLD, world);
    Mat m;
    // For row vectors the transform applied first stands on the left: world, then view.
    Multiply(m, world, s_draw.view);
    SendVsTransposed(context, ID_WORLD_VIEW, m);
    Multiply(m, world, s_draw.viewProjection);
    SendVsTransposed(context, ID_WORLD_VIEW_PROJECTION, m);
    const uint32_t* ids = ConstIds(d);
    const float(*values)[4] = ConstValues(d);
    for (uint32_t t = 0; t < GR_MODEL_MAX_TEXTURE_TRANSFORMS; ++t) {
        const uint32_t first = ID_TEXTURE_TRANSFORM + 2 * t;
        if (Reg(first) == DX9_DRAW_NO_REGISTER && Reg(first + 1) == DX9_DRAW_NO_REGISTER)
            continue;
        // The default rows leave u and v unchanged, for a draw that supplies no transform of its
        // own.
        float rows[2][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
        const uint32_t token = GR_TEXTURE_TRANSFORM_CONSTS[t][0];
        const uint32_t* end = ids ? ids + d.constantCount : nullptr;
        // Finds the first row's token; the second row must be the next constant in the list. If it
        // is not, the identity rows are kept rather than half a transform.
        const uint32_t* at = ids ? std::lower_bound(ids, end, token) : nullptr;
        if (at && at != end && *at == token) {
            const uint32_t index = static_cast<uint32_t>(at - ids);
            ASSERTMSG(index + 1 < d.constantCount && ids[index + 1] == token + 1,
                      "constTokens[index+1] == constantToken + 1");
            if (index + 1 < d.constantCount) {
                std::memcpy(rows[0], values[index], sizeof(rows[0]));
                std::memcpy(rows[1], values[index + 1], sizeof(rows[1]));
            }
        }
        SendVs(context, first, &rows[0], 1);
        SendVs(context, first + 1, &rows[1], 1);
    }
    // Bytes are reordered to 2, 1, 0, 3, so the bytes 0, 128, 255, 255 arrive as 1.0, about 0.5,
    // 0.0 and 1.0. SetPixelConstants uses the same order for token 39.
    SendVs4(context, ID_COLOR, d.color[2] / 255.0f, d.color[1] / 255.0f, d.color[0] / 255.0f, d.color[3] / 255.0f);
    for (uint32_t id : {55u, 56u, 57u, 59u, 60u, 58u}) {
        float v[1][4];
        EnvConstant(context, id, v[0]);
        SendVs(context, id, v, 1);
    }
}

void NamedConstant(const GrDevDrawRecord& d, uint32_t id, float out[4]) {
    DxFindNamedConstant(DxConstTokenFromId(id), d.constantCount, ConstIds(d), ConstValues(d), 0, out);
}

void SetRemainingVertexConstants(Dx9Context* context, const Dx9DrawEntry& entry) {
    SendVs4(context, ID_VECTOR, context->vector[0], context->vector[1], context->vector[2], 0);
    const float t = context->timeValue;
    SendVs4(context, ID_TIME, t, t, t, t);
    SendVs4(context, ID_DIRECTION, context->direction[0], context->direction[1], context->direction[2],
            context->directionLength);
    SendVs4(context, ID_DIRECTION_SCALED, context->directionScaled[0], context->directionScaled[1],
            context->directionScaled[2], context->directionStrength);
    for (uint32_t id : {ID_NAMED_A, ID_NAMED_B}) {
        // Testing the register first saves the search, and with it the warning about a missing
        // value, for constants the shader does not read.
        if (Reg(id) == DX9_DRAW_NO_REGISTER)
            continue;
        float v[1][4];
        NamedConstant(*entry.item, id, v[0]);
        SendVs(context, id, v, 1);
    }
}

void TargetSize(const Dx9Context* context, uint32_t* width, uint32_t* height) {
    // Without a render target of its own the context draws to the back buffer.
    if (context->renderTarget) {
        Dx9TextureGetSize(static_cast<const Dx9Texture*>(context->renderTarget), width, height);
        return;
    }
    *width = context->backBufferDesc.width;
    *height = context->backBufferDesc.height;
}

void SetPixelConstants(Dx9Context* context, const Dx9DrawEntry& entry, const Dx9DrawPass& pass) {
    const GrDevDrawRecord& d = *entry.item;
    // The tokens come in pairs of constant and register; a token of 0 is an empty pair.
    for (uint32_t i = 0; i < pass.pixelTokenCount; ++i) {
        const uint32_t token = pass.pixelTokens[2 * i];
        const uint32_t reg = pass.pixelTokens[2 * i + 1];
        if (token == 0)
            continue;
        // Components that a case does not fill are sent as 0.
        float v[4][4] = {};
        if (token >= TOKEN_MATERIAL_FIRST) {
            // A material constant: the draw's own value, else the global
            // one, else zero after a warning.
            DxFindNamedConstant(token, d.constantCount, ConstIds(d), ConstValues(d), 0, v[0]);
            Dx9SetPsConstant(context, reg, v[0]);
            continue;
        }
        uint32_t rows = 1;
        switch (token) {
        case TOKEN_VIEW_ROWS: {
            Mat t;
            Transpose(t, s_draw.view);
            // Three transposed rows carry the rotation and translation; the fourth is left out, so
            // the token takes three registers.
            std::memcpy(v, t, sizeof(float) * 12);
            rows = 3;
            break;
        }
        case TOKEN_INVERSE_WVP: {
            // The world of the submodel's first group.
            Mat world, m;
            Identity(world);
            if (!entry.worldMode) {
                Mat44 group;
                GrModelGetGroupTransform4x4ById(&group, entry.item->modelId, entry.item->submodelIndex, 0);
                FromMat44(world, group);
            }
            Multiply(m, world, s_draw.viewProjection);
            // A singular product gives zeros instead of infinities, which would spread through the
            // shader's arithmetic.
            Dx9DrawMatInverseGuarded(v, m);
            rows = 4;
            break;
        }
        case 23:
        case 24:
        case 25:
        // The light values are those DrawEntry gathered for this entry, which it does only for
        // shaders with the lit flag.
        case 26: std::memcpy(v[0], s_draw.lights.sh[token - 23], sizeof(v[0])); break;
        case 27: std::memcpy(v[0], s_draw.lights.dominantA, sizeof(v[0])); break;
        case 28: std::memcpy(v[0], s_draw.lights.dominantB, sizeof(v[0])); break;
        case 37: std::memcpy(v[0], s_draw.eye, sizeof(v[0])); break;
        case 39:
            v[0][0] = d.color[2] / 255.0f;
            v[0][1] = d.color[1] / 255.0f;
            v[0][2] = d.color[0] / 255.0f;
            v[0][3] = d.color[3] / 255.0f;
            break;
        case TOKEN_TARGET: {
            uint32_t width = 0, height = 0;
            TargetSize(context, &width, &height);
            // The size of one pixel as a fraction of the target: a width of 1024 gives about
            // 0.00098. A size of 0 gives 0 and avoids the division.
            v[0][0] = width ? 1.0f / static_cast<float>(width) : 0.0f;
            v[0][1] = height ? 1.0f / static_cast<float>(height) : 0.0f;
            v[0][2] = s_draw.range[0];
            v[0][3] = s_draw.range[1];
            break;
        }
        case TOKEN_STENCIL: {
            ASSERTMSG(d.stencilFlags <= 255, "selected->item->stencilFlags <= 255");
            // Scales the byte to 0 to 1, so 255 becomes 1.0.
            const float s = static_cast<float>(d.stencilFlags & 0xFF) / 255.0f;
            v[0][0] = v[0][1] = v[0][2] = v[0][3] = s;
            break;
        }
        case TOKEN_TIME: {
            // Wraps the time at 100000, so 100002.5 is sent as 2.5. The three sines next to it
            // repeat every 1, 3 and 10 units of time.
            const float t = std::fmod(context->timeValue, 100000.0f);
            const float tau = 2.0f * std::numbers::pi_v<float>;
            v[0][0] = t;
            v[0][1] = std::sin(tau * t);
            v[0][2] = std::sin(tau * t / 3);
            v[0][3] = std::sin(tau * t / 10);
            break;
        }
        default:
            if (token >= ID_ENV_FIRST && token <= 60) {
                EnvConstant(context, token, v[0]);
                break;
            }
            // An unknown token sends nothing, so the register keeps its earlier value.
            continue;
        }
        Dx9SetPsConstantArray(context, reg, rows, v);
    }
}

// Leaves no buffer or shader bound, so buffers can be released or refilled after the batch. The
// stream frequencies go back to 1, since an instancing divider left behind would affect the next
// draw made by other code.
void EndBatch(Dx9Context* context) {
    rd9::IDevice* device = context->device;
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetIndices(nullptr);
    // The mirror is cleared with the device bindings; otherwise the next batch would think its
    // buffer is still bound and draw without one.
    s_draw.streams = {};
    s_draw.instancing = false;
    s_draw.inBatch = false;
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    // The shader layer is told for the same reason, because the shaders were removed directly on
    // the device.
    if (s_shaders)
        s_shaders->ShadersUnset();
    // These point into the batch records, which need not exist after the call. Clearing them also
    // makes the next batch set its shader and textures again.
    s_draw.collage = nullptr;
    s_draw.shader = nullptr;
    s_draw.frustumId = ~0u;
    Dx9ResetCurrentFvf(context);
    GrPerfCounterAdd(COUNTER_DRAWS, s_draw.draws);
    GrPerfCounterAdd(COUNTER_TEXTURE_CHANGES, s_draw.textureChanges);
    GrPerfCounterAdd(COUNTER_FIRST_PASS_TEXTURES, s_draw.firstPassTextureChanges);
    if (s_draw.statusBits)
        GrAddStatusFlags(s_draw.statusBits);
}

// Draws one entry with the current pass.
void DrawEntry(Dx9Context* context, const Dx9DrawEntry& entry, const Dx9DrawPass& pass, bool texturesChanged) {
    // An entry whose buffers could not be resolved stays in the list but draws nothing.
    if (!entry.vertices)
        return;
    const GrDevDrawRecord& d = *entry.item;
    const uint32_t shaderFlags = entry.shader ? entry.shader->shaderFlags : 0;
    if (texturesChanged)
        SetTextures(context, entry, pass);
    // Done before the shader is chosen, because the instance bits are part of the vertex code that
    // selects both the shader and the vertex format.
    const uint32_t instanceBits = SetupInstancing(context, entry);
    // Joins two 32-bit words, low word first: words 1 and 2 give 0x200000001.
    const uint64_t lightMask = static_cast<uint64_t>(d.lightKey[1]) << 32 | d.lightKey[0];
    if (shaderFlags & GR_SHADER_FLAG_LIT)
        Dx9DrawGatherLights(context->lights, lightMask, entry.sh ? entry.sh->sh : nullptr, &s_draw.lights);
    else
        s_draw.lights.pointCount = 0;
    const uint64_t windMask = static_cast<uint64_t>(d.windKey[1]) << 32 | d.windKey[0];
    if (d.renderFlags & DRAW_FLAG_WINDS)
        Dx9DrawGatherWinds(context->effectWind, windMask, &s_draw.winds);
    else
        s_draw.winds.count = 0;
    // The previous entry was instanced and this one is not: with the old frequency the geometry
    // would be repeated again, and stream 1 would still feed old matrices.
    if (s_draw.instancing && !instanceBits) {
        Check(context->device->SetStreamSourceFreq(0, 1));
        Check(context->device->SetStreamSourceFreq(1, 1));
        Check(context->device->SetStreamSource(1, nullptr, 0, 0));
    }
    s_draw.instancing = instanceBits != 0;
    RenderState(context, rd9::RENDER_STATE_BLENDOP,
                (pass.passFlags & PASS_FLAG_REVSUBTRACT) ? rd9::BLENDOP_REVSUBTRACT : rd9::BLENDOP_ADD,
                &s_draw.blendOp);
    uint32_t drawFlags = d.renderFlags;
    const Dx9TexFormats* formats = Dx9TexGetFormats(context);
    if (!formats || !formats->vertexTextures || context->qualityLevel < 2)
        drawFlags &= ~DRAW_FLAG_GROUND_WIND;
    // Cleared for each entry, so constants the new shader lacks are not sent to registers that
    // belonged to the previous one.
    for (uint32_t& reg : s_draw.registers)
        reg = DX9_DRAW_NO_REGISTER;
    const uint32_t code = entry.vertexCode | instanceBits;
    // Fills s_draw.registers, so it has to precede the sends of vertex constants below. If no
    // shader is available the entry is left out.
    if (!s_shaders || !s_shaders->SetVertexShader(s_draw.shader->shader, d.shaderKey, drawFlags, s_draw.pass, code,
                                                  s_draw.lights.pointCount, s_draw.winds.count, d, s_draw.registers))
        return;
    if (rd9::Failed(Dx9FvfSetVertexFormat(context, code)))
        return;
    // One scratch array serves the lights first and then the winds; each list is sent before it is
    // overwritten.
    Dx9DrawConstant constants[2 * DX9_DRAW_MAX_POINT_LIGHTS + 6];
    if (shaderFlags & GR_SHADER_FLAG_LIT) {
        const uint32_t n = Dx9DrawLightConstants(context->lights, s_draw.lights, constants);
        for (uint32_t i = 0; i < n; ++i)
            SendVs(context, constants[i].id, &constants[i].value, 1);
    }
    if (d.renderFlags & DRAW_FLAG_WINDS) {
        const uint32_t n = Dx9DrawWindConstants(context->effectWind, s_draw.winds, constants);
        for (uint32_t i = 0; i < n; ++i)
            SendVs(context, constants[i].id, &constants[i].value, 1);
    }
    RenderState(context, rd9::RENDER_STATE_COLORWRITEENABLE, Dx9DrawColorWriteMask(pass.passFlags, d.renderFlags),
                &s_draw.colorMask);
    SetMultisample(context, d.renderFlags);
    SetDepthState(context, entry, pass);
    SetVertexConstants(context, entry);
    if (pass.pixelTokenCount)
        SetPixelConstants(context, entry, pass);
    SetRemainingVertexConstants(context, entry);
    Check(Dx9BufferSetStream(context, &s_draw.streams, entry.vertices));
    rd9::Result result;
    if (!entry.indices) {
        // Three vertices make a triangle, so 9 vertices draw 3.
        result = context->device->DrawPrimitive(rd9::PRIMITIVE_TRIANGLELIST, entry.firstVertex, entry.vertexCount / 3);
    } else {
        Check(Dx9BufferSetIndices(context, &s_draw.streams, entry.indices));
        // The first vertex is passed as the base added to each index, so the indices count from
        // the start of this entry's allocation and not from the start of the shared buffer.
        result = context->device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST,
                                                       static_cast<int32_t>(entry.firstVertex), 0, entry.vertexCount,
                                                       entry.firstIndex, entry.indexCount / 3);
    }
    // This result stops the entry and run loops and makes the batch ask for a reset.
    if (result == DX9_DRIVER_INTERNAL_ERROR)
        s_draw.driverError = true;
    ++s_draw.draws;
    // The bits are collected only from entries that reached the draw call, and are published once
    // by EndBatch.
    s_draw.statusBits |= d.stencilFlags;
}

bool PassInRange(const GrDevDrawRecord& d, uint32_t pass) {
    // The end is exclusive: first 0 and end 1 cover pass 0 alone.
    return pass >= d.firstPass && pass < d.endPass;
}

// Dynaset vertices and indices written into this frame's dynamic buffers.
uintptr_t OutputDynaset(Dx9Context* context, Dx9DrawEntry* entry, uint32_t needs) {
    // Fills entry and returns the vertex buffer object as the sorting key. A return of 0 leaves
    // the entry without vertices, so DrawEntry skips it.
    const GrDevDrawRecord& d = *entry->item;
    const uint32_t vertexCount = GrDynasetGetVertexCount(d.geometryId);
    const uint32_t indexCount = GrDynasetGetIndexCount(d.geometryId);
    if (!vertexCount)
        return 0;
    // The dynaset writes its own format; a debug device refuses one that
    // lacks what the shader reads.
    const uint32_t grfvf = GrDynasetGetVertexFormat(d.geometryId);
    if (GrGetDebugMode() >= 2 && Dx9FvfForShader(grfvf, needs, d.renderFlags) != grfvf)
        return 0;
    const uint32_t code = Dx9FvfFromGrFvf(grfvf);
    const uint32_t stride = GrFvfCalcStride(grfvf);
    if (!code || !stride)
        return 0;
    DxBufferAlloc* vertices = Dx9BufferAllocVertices(context, code, stride, vertexCount, true);
    // Indices are 2 bytes wide, matching the 16-bit pointer given to GrDynasetOutput. A dynaset
    // without indices is valid and is drawn as a plain triangle list.
    DxBufferAlloc* indices = indexCount ? Dx9BufferAlloc(context, true, 2, indexCount, true) : nullptr;
    void* vdata = vertices ? Dx9BufferLock(context, vertices) : nullptr;
    void* idata = indices ? Dx9BufferLock(context, indices) : nullptr;
    // Both locks have to succeed. If one fails, the other is undone here, so no buffer stays
    // locked.
    if (!vdata || (indexCount && !idata)) {
        if (vdata)
            Dx9BufferUnlock(context, vertices);
        if (idata)
            Dx9BufferUnlock(context, indices);
        return 0;
    }
    uint32_t groups = 0, transformCount = 0;
    const uint32_t* table = nullptr;
    const Mat34* transforms = nullptr;
    GrModelGetSubmodelGroupsById(d.modelId, d.submodelIndex, &groups, &table, &transformCount, &transforms);
    uint32_t converted = 0;
    GrDynasetOutput(vertexCount, vdata, grfvf, indexCount, static_cast<uint16_t*>(idata), d.geometryId, d.frustumId,
                    table, transforms, 0, &converted);
    // Unlocked before the entry is handed on, since the device draws from these buffers.
    Dx9BufferUnlock(context, vertices);
    if (idata)
        Dx9BufferUnlock(context, indices);
    entry->vertices = vertices;
    entry->indices = indices;
    entry->vertexCode = code;
    entry->worldMode = converted;
    uint32_t count;
    // Only the start of the range is used; the count comes from the dynaset.
    Dx9BufferGetRange(vertices, &entry->firstVertex, &count);
    entry->vertexCount = vertexCount;
    if (indices)
        Dx9BufferGetRange(indices, &entry->firstIndex, &count);
    entry->indexCount = indexCount;
    return reinterpret_cast<uintptr_t>(Dx9BufferGetObject(vertices));
}

}  // namespace

void Dx9DrawSetShaders(IDx9DrawShaders* shaders) {
    s_shaders = shaders;
}

IDx9DrawShaders* Dx9DrawGetShaders() {
    return s_shaders;
}

// Sets the mirrors to the values a Direct3D device has after creation or reset, such as
// less-or-equal depth, depth writes on and all four colour channels (15). Calling it while the
// device holds other values would make RenderState skip sends that are needed.
void Dx9DrawInitState(Dx9Context* context) {
    const bool driverError = s_draw.driverError;
    s_draw = {};
    // A new state does not clear the error; only Dx9DrawClearDriverError does.
    s_draw.driverError = driverError;
    s_draw.blendOp = rd9::BLENDOP_ADD;
    s_draw.range[1] = 1.0f;
    s_draw.colorMask = 15;
    s_draw.frustumId = ~0u;
    s_draw.depthFunc = rd9::CMP_LESSEQUAL;
    s_draw.depthWrite = 1;
    s_draw.depthEnable = 1;
    if (context) {
        // The register caches go to zero together with the mirrors, so a zero constant is then
        // taken as already set.
        std::memset(context->vsConstants, 0, sizeof(context->vsConstants));
        std::memset(context->psConstants, 0, sizeof(context->psConstants));
    }
}

// All bits set matches no value sent for these states, so the next RenderState goes to the device.
// The blend operation's mirror is not touched: code that changes that state directly is not
// covered by this call.
void Dx9DrawForgetStates() {
    s_draw.colorMask = ~0u;
    s_draw.depthWrite = ~0u;
    s_draw.depthEnable = ~0u;
    s_draw.depthFunc = ~0u;
    // Unequal to every bias, itself included.
    s_draw.depthBias = std::numeric_limits<float>::quiet_NaN();
}

// Uses the same mirrors as the batches, so interface draws and batches can alternate and each
// sends just what the other changed.
void Dx9DrawSetUiPassStates(Dx9Context* context, uint32_t passFlags) {
    const Dx9UiPassStates states = Dx9UiPassStatesFor(passFlags);
    RenderState(context, rd9::RENDER_STATE_BLENDOP, states.blendOp, &s_draw.blendOp);
    RenderState(context, rd9::RENDER_STATE_ZENABLE, states.zEnable, &s_draw.depthEnable);
    RenderState(context, rd9::RENDER_STATE_ZWRITEENABLE, states.zWrite, &s_draw.depthWrite);
    RenderState(context, rd9::RENDER_STATE_COLORWRITEENABLE, states.colorWrite, &s_draw.colorMask);
    if (s_draw.depthBias != 0.0f) {
        s_draw.depthBias = 0.0f;
        Check(context->device->SetRenderState(rd9::RENDER_STATE_DEPTHBIAS, 0));
    }
}

// Gives out the mirror itself, not a copy, so a caller that binds streams through it keeps the
// batches' view correct.
Dx9StreamState* Dx9DrawStreamState() {
    return &s_draw.streams;
}

// Pass true when the index binding was changed too; otherwise the index mirror is kept and a later
// equal binding is skipped.
void Dx9DrawForgetStreams(bool indices) {
    s_draw.streams.stream0 = nullptr;
    s_draw.streams.stride0 = 0;
    if (indices)
        s_draw.streams.indices = nullptr;
}

void Dx9DrawClearDriverError() {
    s_draw.driverError = false;
}

void Dx9SetVsConstant(Dx9Context* context, uint32_t reg, const float value[4]) {
    if (reg < DX9_VS_CONSTANTS) {
        // The comparison is by bytes, so 0.0 and -0.0 count as different and are sent. Registers
        // beyond the cache skip the test and are always sent.
        if (!std::memcmp(context->vsConstants[reg], value, sizeof(float) * 4))
            return;
        std::memcpy(context->vsConstants[reg], value, sizeof(float) * 4);
    }
    Check(context->device->SetVertexShaderConstantF(reg, value, 1));
}

void Dx9SetVsConstantArray(Dx9Context* context, uint32_t reg, uint32_t count, const float (*values)[4]) {
    // The first register decides for the whole array. An array starting at 61 goes out in one call
    // and leaves the cache as it was; one starting at 60 goes row by row, and unchanged rows are
    // skipped.
    if (reg > VS_CACHED_LIMIT) {
        Check(context->device->SetVertexShaderConstantF(reg, &values[0][0], count));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        Dx9SetVsConstant(context, reg + i, values[i]);
}

void Dx9SetPsConstant(Dx9Context* context, uint32_t reg, const float value[4]) {
    if (reg < DX9_PS_CONSTANTS) {
        if (!std::memcmp(context->psConstants[reg], value, sizeof(float) * 4))
            return;
        std::memcpy(context->psConstants[reg], value, sizeof(float) * 4);
    }
    Check(context->device->SetPixelShaderConstantF(reg, value, 1));
}

void Dx9SetPsConstantArray(Dx9Context* context, uint32_t reg, uint32_t count, const float (*values)[4]) {
    // The same rule as for vertex constants, with its own limit: arrays starting above register 31
    // go out whole and uncached.
    if (reg > PS_CACHED_LIMIT) {
        Check(context->device->SetPixelShaderConstantF(reg, &values[0][0], count));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        Dx9SetPsConstant(context, reg + i, values[i]);
}

void Dx9DrawMatInverse(float out[4][4], const float m[4][4]) {
    const float det = Adjugate(out, m);
    // Written as a negated comparison so that a NaN determinant is caught too. Determinants of
    // 1e-8 or less, negative ones included, give the zero matrix; Dx9DrawMatInverseGuarded accepts
    // negative and very small ones.
    if (!(det > 1e-8f)) {
        Zero(out);
        return;
    }
    Scale(out, 1.0f / det);
}

void Dx9DrawMatInverseGuarded(float out[4][4], const float m[4][4]) {
    const float det = Adjugate(out, m);
    // The reciprocal is tested as well: a determinant of 1e-40 is finite and not 0, but its
    // reciprocal exceeds the range of a float.
    if (det == 0.0f || !std::isfinite(det) || !std::isfinite(1.0f / det)) {
        Zero(out);
        return;
    }
    Scale(out, 1.0f / det);
    // Even a finite reciprocal can overflow a large cofactor, so the elements are tested after
    // scaling; one bad element clears the whole matrix.
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            if (!std::isfinite(out[i][j])) {
                Zero(out);
                return;
            }
        }
    }
}

// Returns the vertex buffer object as a key, by which Dx9DrawBuildList groups the draws, and 0
// when there is nothing to draw. Plain draws are dynasets written anew; indexed draws are geosets
// prepared by the buffer layer.
uintptr_t Dx9DrawResolveBuffers(Dx9Context* context, Dx9DrawEntry* entry) {
    const GrDevDrawRecord& d = *entry->item;
    const uint32_t needs = s_shaders && entry->shader ? s_shaders->GetFormatNeeds(entry->shader->shader) : 0;
    if (d.type == GR_CMD_BATCH_DRAW)
        return OutputDynaset(context, entry, needs);
    Dx9GeosetOutput out = {};
    if (!Dx9BufferPrepareGeoset(context, d.frustumId, d.modelId, d.submodelIndex, d.geometryId, d.secondGeometryId,
                                needs, d.renderFlags, &out) ||
        !out.vertices)
        return 0;
    entry->vertices = out.vertices;
    entry->indices = out.indices;
    entry->vertexCode = out.deviceFvf;
    entry->worldMode = out.blended ? 1 : 0;
    Dx9BufferGetRange(out.vertices, &entry->firstVertex, &entry->vertexCount);
    // Without indices the entry keeps its zero index fields and DrawEntry takes the unindexed
    // path.
    if (out.indices) {
        uint32_t count;
        Dx9BufferGetRange(out.indices, &entry->firstIndex, &count);
        entry->indexCount = out.indexCount;
    }
    return reinterpret_cast<uintptr_t>(Dx9BufferGetObject(out.vertices));
}

// Chains entries by vertex buffer to save stream changes, without moving any across a segment
// border. Draws on buffers A, B, A, C in one segment come out as entries 0, 2, 1, 3. The entries
// stay in record order in the array; only their next links give the drawing order. The list keeps
// pointers into records, which must stay in place while it is used.
void Dx9DrawBuildList(Dx9Context* context, const uint8_t* records, uint32_t bytes, Dx9DrawList* list,
                      Dx9DrawResolveFn resolve) {
    list->entries.SetGrowStep(DX9_DRAW_LIST_GROW);
    list->entries.SetCount(0);
    list->head = -1;
    // One chain of entries that share a buffer key. A first of -1 marks the slot as empty,
    // whatever its key, because 0 is a possible key.
    struct Slot {
        uintptr_t key;
        int32_t first;
        int32_t last;
    };
    Slot slots[DX9_DRAW_SLOTS];
    int32_t tail = -1;
    auto emptySlots = [&] {
        for (Slot& slot : slots)
            slot = {0, -1, -1};
    };
    // Appends the chains in slot order behind the list built so far. The very first chain becomes
    // the head.
    auto flush = [&] {
        for (Slot& slot : slots) {
            if (slot.first < 0)
                continue;
            if (tail < 0)
                list->head = slot.first;
            else
                list->entries[tail].next = slot.first;
            tail = slot.last;
        }
        emptySlots();
    };
    emptySlots();
    uint32_t segment = 0;
    const GrCmdBatchShader* shader = nullptr;
    const GrCmdBatchCollage* collage = nullptr;
    const GrCmdBatchSh* sh = nullptr;
    // True when a state record has not yet been followed by a draw; a batch should not end that
    // way.
    bool pending = false;
    // The condition makes sure that a whole command header fits before its size is read.
    for (uint32_t at = 0; at + sizeof(GrDevCommand) <= bytes;) {
        const GrDevCommand* cmd = reinterpret_cast<const GrDevCommand*>(records + at);
        ASSERTMSG(cmd->size >= sizeof(GrDevCommand) && cmd->size <= bytes - at, "curr != term");
        // A size below the header could stop the loop from advancing, and one beyond the remaining
        // bytes would lead outside the batch, so parsing ends here and keeps the entries found so
        // far.
        if (cmd->size < sizeof(GrDevCommand) || cmd->size > bytes - at)
            break;
        at += cmd->size;
        switch (cmd->type) {
        // Shader, collage and state records stay in force for later draws until a record of the
        // same type replaces them.
        case GR_CMD_BATCH_SET_SHADER:
            shader = reinterpret_cast<const GrCmdBatchShader*>(cmd);
            pending = true;
            continue;
        case GR_CMD_BATCH_SET_COLLAGE:
            collage = reinterpret_cast<const GrCmdBatchCollage*>(cmd);
            pending = true;
            continue;
        case GR_CMD_BATCH_STATE:
            sh = reinterpret_cast<const GrCmdBatchSh*>(cmd);
            pending = true;
            continue;
        case GR_CMD_BATCH_DRAW:
        case GR_CMD_BATCH_DRAW_INDEXED: break;
        default: FATAL("No valid case for switch variable 'cmd->type'"); continue;
        }
        pending = false;
        const GrDevDrawRecord* item = reinterpret_cast<const GrDevDrawRecord*>(cmd);
        // Draws of different segments must keep their order, so the open chains are closed before
        // the new segment starts.
        if (item->segment != segment) {
            flush();
            segment = item->segment;
        }
        const int32_t index = static_cast<int32_t>(list->entries.Count());
        list->entries.Add(Dx9DrawEntry{});
        // Valid only until the next Add, which may move the array; links are therefore kept as
        // indices and not as pointers.
        Dx9DrawEntry& entry = list->entries[index];
        entry.item = item;
        entry.collage = collage;
        entry.shader = shader;
        entry.sh = sh;
        entry.next = -1;
        // Unresolved entries share the key 0 and form a chain of their own.
        const uintptr_t key = resolve(context, &entry);
        Slot* slot = nullptr;
        for (Slot& s : slots) {
            if (s.first >= 0 && s.key == key) {
                slot = &s;
                break;
            }
        }
        if (!slot) {
            for (Slot& s : slots) {
                if (s.first < 0) {
                    slot = &s;
                    break;
                }
            }
        }
        // With slots for A, B, C and D taken, a draw on E joins the last chain and changes its key
        // to E. A later draw on D then finds no match and joins there too, so that chain draws D,
        // E, D and keeps its record order.
        if (!slot) {
            // Slots 0 to 2 hold other streams: slot 3 goes on with the new
            // one after its last entry.
            slot = &slots[DX9_DRAW_SLOTS - 1];
            slot->key = key;
        }
        if (slot->first < 0) {
            slot->key = key;
            slot->first = index;
        } else {
            list->entries[slot->last].next = index;
        }
        slot->last = index;
    }
    ASSERTMSG(!pending, "curr != term");
    // Closes the last segment, for which no border follows.
    flush();
    if (tail >= 0)
        list->entries[tail].next = -1;
}

// Builds the list, draws it run by run and always unbinds afterwards once drawing has begun.
// Success is also returned for a batch without draws.
uint32_t Dx9DrawBatch(Dx9Context* context, const GrCmdDrawBatch& batch) {
    ASSERTMSG(context, "context");
    ASSERTMSG(context && context->device, "context->device");
    if (!context || !context->device)
        return GR_RESULT_NO_DEVICE;
    if (!context->inScene) {
        const uint32_t begun = Dx9BeginScene(context);
        if (begun != GR_RESULT_OK)
            return begun;
    }
    // Tested before the list is built, since resolving the entries allocates and fills device
    // buffers.
    if (context->devLost)
        return GR_RESULT_LOST;
    const uint8_t* records = reinterpret_cast<const uint8_t*>(&batch) + sizeof(GrCmdDrawBatch);
    // totalBytes includes the batch header, which is subtracted to leave the size of the records
    // behind it.
    Dx9DrawBuildList(context, records, batch.totalBytes - static_cast<uint32_t>(sizeof(GrCmdDrawBatch)), &s_list,
                     Dx9DrawResolveBuffers);
    if (s_list.head < 0)
        return GR_RESULT_OK;
    // An error from an earlier batch stops this one before any state is sent.
    if (s_draw.driverError)
        return GR_RESULT_RESET_REQUESTED;
    s_draw.inBatch = true;
    s_draw.draws = s_draw.textureChanges = s_draw.firstPassTextureChanges = s_draw.statusBits = 0;
    int32_t at = s_list.head;
    while (at >= 0 && !s_draw.driverError && !context->devLost) {
        const Dx9DrawEntry& first = s_list.entries[at];
        const GrDevDrawRecord& d = *first.item;
        // The whole 64-bit shader key is compared, as a difference in either word can select
        // another shader.
        const uint64_t key = static_cast<uint64_t>(d.shaderKey[1]) << 32 | d.shaderKey[0];
        const uint32_t passCount = s_shaders && first.shader ? s_shaders->GetPassCount(first.shader->shader) : 0;
        // A run: the entries that share the shader record and key of a
        // single-pass shader; a multi-pass shader's entry is a run alone.
        int32_t end = first.next;
        // A run draws all its entries in one pass before it goes to the next. For a multi-pass
        // shader that would let a later entry's first pass come before an earlier entry's second,
        // so such an entry finishes its passes alone.
        if (passCount <= 1) {
            while (end >= 0) {
                const Dx9DrawEntry& e = s_list.entries[end];
                const uint64_t k = static_cast<uint64_t>(e.item->shaderKey[1]) << 32 | e.item->shaderKey[0];
                if (e.shader != first.shader || k != key)
                    break;
                end = e.next;
            }
        }
        const bool newShader = first.shader != s_draw.shader;
        s_draw.shader = first.shader;
        // Bounded both by the passes the record asks for and by those the shader has: a range of 0
        // to 4 on a 2-pass shader applies passes 0 and 1.
        for (uint32_t pass = d.firstPass; pass < d.endPass && pass < passCount; ++pass) {
            Dx9DrawPass out;
            if (!s_shaders->ApplyPass(first.shader->shader, pass, d.shaderKey, d.renderFlags, &out))
                break;
            const bool passChanged = pass != s_draw.pass;
            s_draw.pass = pass;
            for (int32_t i = at; i != end && !s_draw.driverError; i = s_list.entries[i].next) {
                const Dx9DrawEntry& entry = s_list.entries[i];
                // The pass range of the run's first entry drives the loop, so the others are
                // tested against their own.
                if (!PassInRange(*entry.item, pass))
                    continue;
                // The first entry of a run sets its textures again if shader, pass or collage
                // changed, because the pass decides which layer goes to which sampler. Within the
                // run shader and pass are fixed, so only another collage matters.
                const bool texturesChanged =
                    i == at ? (newShader || passChanged || entry.collage != s_draw.collage || pass != d.firstPass)
                            : entry.collage != s_draw.collage;
                s_draw.collage = entry.collage;
                DrawEntry(context, entry, out, texturesChanged);
            }
            if (out.last)
                break;
        }
        // Nothing was applied for this shader, so it is forgotten and the next run with a shader
        // counts as new.
        if (!passCount)
            s_draw.shader = nullptr;
        s_draw.key = key;
        at = end;
    }
    // Also reached when the loop stopped early on a driver error or a lost device, so the bindings
    // are removed in those cases too.
    EndBatch(context);
    return s_draw.driverError ? GR_RESULT_RESET_REQUESTED : GR_RESULT_OK;
}
