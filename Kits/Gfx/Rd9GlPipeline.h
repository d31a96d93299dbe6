#pragma once
// The OpenGL device's shading and drawing: translated shaders and the
// programs of their pairs, the built-in fixed-function pair, the constant
// blocks, sampler objects, render states, and the draw calls with their
// vertex streams. The device owns one and forwards to it with its context
// current.

#include "Kits/Gfx/Rd9GlAtlas.h"
#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <epoxy/gl.h>

#include <map>
#include <utility>

namespace rd9 {

struct GlStreamBinding {
    GLuint buffer;
    uint32_t offset;  // bytes, the first vertex's
    uint32_t stride;
};
// The streams a vertex array's attributes point at, so that a draw from the
// same streams sets none of them again; a generation other than the
// pipeline's (a buffer went away, and its name may come back) is stale.
struct GlAttributeCache {
    uint64_t generation = 0;
    GlStreamBinding streams[MAX_STREAMS] = {};
};
// Enables the elements' attributes in the bound vertex array (stream 1 per
// instance), and points them at the streams unless the cache says they
// point there already; false when a stream has no GL buffer.
void GlEnableAttributes(const VertexElement* elements, uint32_t count);
bool GlBindAttributes(const VertexElement* elements, uint32_t count, const GlStreamBinding* streams,
                      GlAttributeCache* cache, uint64_t generation);
// The attribute cache of a declaration's vertex array.
GlAttributeCache* GlDeclarationCache(IVertexDeclaration* declaration);
// An object of the device going away: the pipeline forgets it.
void GlForgetObject(IDevice* device, const void* object);
// The GL name of a buffer, 0 for one in system memory, and the copy of
// its bytes the device keeps.
GLuint GlBufferName(IBuffer* buffer);
const uint8_t* GlBufferBytes(IBuffer* buffer);

class CGlPipeline {
public:
    CGlPipeline(IDevice* device, unsigned defaultVao);
    ~CGlPipeline();
    // Render, sampler and texture-stage states, transforms and shader
    // constants back at their defaults, as a new device has them.
    void ResetStates();

    Result CreateShader(const uint32_t* tokens, uint32_t count, bool pixel, IShader** shader);
    // A shader going away: its programs go, and it is no longer current.
    void Forget(IShader* shader, uint64_t serial);
    Result SetVertexShader(IVertexShader* shader);
    Result SetPixelShader(IPixelShader* shader);
    Result SetConstantsF(bool pixel, uint32_t first, const float* values, uint32_t count);
    Result SetConstantsI(bool pixel, uint32_t first, const int32_t* values, uint32_t count);
    Result SetConstantsB(bool pixel, uint32_t first, const int32_t* values, uint32_t count);
    Result SetRenderState(uint32_t state, uint32_t value);
    Result SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value);
    Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
    // The texture a sampler's unit holds from the next draw on (null:
    // none); the unit is bound then, and only when it changes.
    void SetTexture(uint32_t sampler, const ITexture* texture, GLenum target, GLuint name);
    // shadow: a 2-D depth texture with comparison (a shadow map).
    void SetTextureBound(uint32_t sampler, bool bound, bool shadow = false);
    Result SetScissorRect(const Rect& rect);
    Result SetStreamSource(uint32_t stream, IBuffer* buffer, uint32_t offset, uint32_t stride);
    Result SetStreamSourceFreq(uint32_t stream, uint32_t setting);
    void SetIndices(IBuffer* buffer) { m_indices = buffer; }
    void SetDeclaration(IVertexDeclaration* declaration);
    Result SetFVF(uint32_t fvf);
    Result SetTransform(uint32_t state, const float matrix[16]);
    void SetClipPlane(uint32_t index, const float plane[4]);
    // upperLeft: the target's rows run from the top (textures drawn into);
    // flipY: the vertex stage turns the picture over to get there (no clip
    // control).
    void SetTarget(const Viewport& viewport, uint32_t width, uint32_t height, bool upperLeft = false,
                   bool flipY = false);
    // A buffer, declaration or texture going away: what names it is unset.
    void ForgetObject(const void* object);
    CGlAtlas* Atlas() { return &m_atlas; }
    // The device set OpenGL's render states itself (a clear, a copy): the
    // next draw applies them all again.
    void ForgetAppliedStates() { m_applied.valid = false; }

    Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
    Result DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount);
    Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    Result DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, uint32_t indexFormat, const void* vertices, uint32_t stride);

private:
    struct Stream {
        IBuffer* buffer;
        uint32_t offset;
        uint32_t stride;
    };
    static constexpr uint32_t BLOCKS = 5;
    static constexpr uint32_t BLOCK_PLACES = 4;
    // Binds the program, blocks, samplers, states and vertex input for a
    // draw; false (logged once) when it cannot be drawn.
    bool Prepare(GlStreamBinding* streams);
    // shadowMask: the pixel samplers that compare depth.
    GLuint ProgramFor(IShader* vertex, IShader* pixel, uint32_t fixedKey, uint32_t shadowMask = 0);
    void ApplyRenderStates();
    void ApplySamplers();
    void ApplyTextures();
    // Whether a pixel unit's sampler states let a shared page stand in for
    // its texture.
    bool SharedPageStandsIn(uint32_t unit) const;
    uint32_t FixedKey() const;
    // The elements of the draw's vertex input (its vertex array bound) and
    // the array's attribute cache, 0 when there is none.
    uint32_t BindInput(const VertexElement** elements, GlAttributeCache** cache);
    uint32_t Instances() const;
    // Whether stream 1 holds a record for every instance.
    bool InstancesFit() const;
    // Sends a small block's rows unless it holds them already.
    template <size_t ROWS>
    void SendBlock(uint32_t block, const float (&rows)[ROWS][4], float (&sent)[ROWS][4], bool* valid);
    uint32_t Upload(GLenum target, GLuint* buffer, uint32_t* size, uint32_t* used, const void* data, uint32_t bytes);

    IDevice* m_device;
    unsigned m_defaultVao;
    IVertexShader* m_vertexShader = nullptr;
    IPixelShader* m_pixelShader = nullptr;
    std::map<std::pair<uint64_t, uint64_t>, GLuint> m_programs;
    // The program OpenGL draws with (0 before the first draw and after it
    // went away).
    GLuint m_usedProgram = 0;
    uint64_t m_nextSerial = 1;
    // Constant blocks: vertex, pixel, the device's (pixel offset, alpha
    // test, clip planes), the fixed-function pair's and the pixel units'
    // places in shared pages.
    GLuint m_blocks[BLOCKS] = {};
    float m_vsBlock[MAX_VS_CONSTANTS_F + 32][4] = {};
    float m_psBlock[MAX_PS_CONSTANTS_F + 32][4] = {};
    // The registers of a block written since its last upload, [first, end).
    struct DirtyRange {
        uint32_t first = 0;
        uint32_t end = 0;
        void Add(uint32_t from, uint32_t to) {
            if (first == end) {
                first = from;
                end = to;
            } else {
                first = from < first ? from : first;
                end = to > end ? to : end;
            }
        }
    };
    // Writes count registers into a block from first, marking the ones that changed.
    void WriteBlock(bool pixel, uint32_t first, const void* values, uint32_t count);
    DirtyRange m_vsDirty = {0, MAX_VS_CONSTANTS_F + 32};
    DirtyRange m_psDirty = {0, MAX_PS_CONSTANTS_F + 32};
    // What the device's and the fixed pair's blocks hold, so that a draw
    // that leaves them as they were does not send them again.
    float m_deviceSent[9][4] = {};
    float m_places[2 * MAX_PIXEL_SAMPLERS][4] = {};
    float m_placesSent[2 * MAX_PIXEL_SAMPLERS][4] = {};
    bool m_placesValid = false;
    float m_fixedSent[8][4] = {};
    bool m_deviceValid = false;
    bool m_fixedValid = false;
    float m_clipPlanes[6][4] = {};
    uint32_t m_rs[RENDER_STATE_COUNT] = {};
    uint32_t m_samplerStates[MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS][SAMPLER_STATE_COUNT] = {};
    bool m_samplerDirty[MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS] = {};
    GLuint m_samplers[MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS] = {};
    uint32_t m_stages[TEXTURE_STAGES][TSS_COUNT] = {};
    bool m_textureBound[MAX_PIXEL_SAMPLERS] = {};
    // What each texture unit is to hold and what OpenGL holds there (the
    // active unit is unit 0 between draws).
    struct UnitTexture {
        const void* texture = nullptr;
        GLenum target = GL_TEXTURE_2D;
        GLuint name = 0;
    };
    UnitTexture m_unitWanted[MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS];
    UnitTexture m_unitBound[MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS];
    bool m_texturesDirty = false;
    // The units each program's samplers read, those of the program in use,
    // and the units still holding a texture the device no longer sets there
    // (no program in use since read them).
    std::map<GLuint, uint32_t> m_programUnits;
    GLuint m_unitsProgram = 0;
    uint32_t m_programUnitMask = ~0u;
    uint32_t m_staleUnits = 0;
    uint32_t m_shadowMask = 0;
    Rect m_scissor = {};
    Viewport m_viewport = {};
    uint32_t m_targetWidth = 1;
    uint32_t m_targetHeight = 1;
    bool m_upperLeft = false;
    bool m_flipY = false;
    Stream m_streams[MAX_STREAMS] = {};
    // The whole vertices of stream 0's offset that the next draw adds to its
    // first vertex (Prepare takes them off the attributes' offsets).
    int32_t m_firstVertexShift = 0;
    uint32_t m_streamFreq[MAX_STREAMS] = {1, 1};
    IBuffer* m_indices = nullptr;
    IVertexDeclaration* m_declaration = nullptr;
    uint32_t m_fvf = 0;
    struct FvfInput {
        GLuint vao;
        std::vector<VertexElement> elements;
        GlAttributeCache cache;
    };
    // Moves on whenever an object goes away, staling every attribute cache.
    uint64_t m_generation = 1;
    std::map<uint32_t, FvfInput> m_fvfInputs;
    float m_transforms[3][16] = {};
    // Caller-memory draws stream through these, orphaned when full.
    GLuint m_upVertices = 0;
    GLuint m_upIndices = 0;
    uint32_t m_upVertexSize = 0;
    uint32_t m_upIndexSize = 0;
    uint32_t m_upVertexUsed = 0;
    uint32_t m_upIndexUsed = 0;
    bool m_anisotropy = false;
    bool m_reported = false;
    CGlAtlas m_atlas;
    // What the last draw gave OpenGL's render states from, so that a draw
    // with the same states sets none of them again.
    struct AppliedStates {
        bool valid = false;
        bool flipY = false;
        bool upperLeft = false;
        uint32_t targetHeight = 0;
        Rect scissor = {};
        uint32_t rs[RENDER_STATE_COUNT] = {};
    } m_applied;
};

}  // namespace rd9
