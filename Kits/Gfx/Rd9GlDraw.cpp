// Drawing on the OpenGL device: render and sampler states applied before
// each draw, the constant blocks uploaded when they changed, vertex streams
// bound to the declaration's attributes, and caller memory streamed
// through buffers that are orphaned when full.

#include "Core/Platform/Common/Log.h"
#include "Kits/Gfx/Rd9GlPipeline.h"

#include <cstring>

namespace rd9 {
namespace {

// Texture units are numbered with the pixel samplers first and the vertex samplers straight after
// them; every per-unit array and loop here follows that order. Units are also used as bit
// positions in 32-bit masks built with 1u << u, so the sum must not pass 32.
constexpr uint32_t SAMPLER_UNITS = MAX_PIXEL_SAMPLERS + MAX_VERTEX_SAMPLERS;
// Smallest storage Upload gives a streaming buffer, 1 MiB; one larger upload gets storage of its
// own size.
constexpr uint32_t STREAM_BUFFER_BYTES = 1u << 20;

// The default takes CMP_ALWAYS and also any value without a case, 0 included, so an unknown
// comparison passes everything.
GLenum GlCompare(uint32_t cmp) {
    switch (cmp) {
        case CMP_NEVER: return GL_NEVER;
        case CMP_LESS: return GL_LESS;
        case CMP_EQUAL: return GL_EQUAL;
        case CMP_LESSEQUAL: return GL_LEQUAL;
        case CMP_GREATER: return GL_GREATER;
        case CMP_NOTEQUAL: return GL_NOTEQUAL;
        case CMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// BLEND_ONE has no case of its own: it falls to the default together with values that have no
// counterpart here, so an unknown factor leaves its colour unscaled.
GLenum GlBlend(uint32_t blend) {
    switch (blend) {
        case BLEND_ZERO: return GL_ZERO;
        case BLEND_SRCCOLOR: return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA: return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTALPHA: return GL_DST_ALPHA;
        case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTCOLOR: return GL_DST_COLOR;
        case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case BLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case BLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

GLenum GlBlendOp(uint32_t op) {
    switch (op) {
        case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case BLENDOP_MIN: return GL_MIN;
        case BLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// The names cross over: the saturating operations are OpenGL's plain GL_INCR and GL_DECR, which
// clamp, and the plain ones are the _WRAP forms. In an 8-bit stencil, 255 stays 255 under INCRSAT
// and becomes 0 under INCR.
GLenum GlStencilOp(uint32_t op) {
    switch (op) {
        case STENCILOP_ZERO: return GL_ZERO;
        case STENCILOP_REPLACE: return GL_REPLACE;
        case STENCILOP_INCRSAT: return GL_INCR;
        case STENCILOP_DECRSAT: return GL_DECR;
        case STENCILOP_INVERT: return GL_INVERT;
        case STENCILOP_INCR: return GL_INCR_WRAP;
        case STENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

GLenum GlAddress(uint32_t address) {
    switch (address) {
        case TADDRESS_MIRROR:
        case TADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// Only the topology is mapped here. The number of vertices comes from PrimitiveVertexCount, which
// the draw calls ask first and refuse on 0.
GLenum GlMode(uint32_t type) {
    switch (type) {
        case PRIMITIVE_POINTLIST: return GL_POINTS;
        case PRIMITIVE_LINELIST: return GL_LINES;
        case PRIMITIVE_LINESTRIP: return GL_LINE_STRIP;
        case PRIMITIVE_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// Unpacks alpha from the top byte, then red, green and blue, into RGBA order from 0 to 1.
// 0x80FF0000 gives 1, 0, 0 and about 0.502.
void Argb(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Some states carry a float's bits in their 32-bit value: 0x3F800000 is 1.0, not a large number.
// Copying the bytes keeps the bits, where a cast would convert the integer.
float FloatOf(uint32_t bits) {
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Row-major product a times b, which for row vectors applies a first. The result is written while
// the inputs are still being read, so out must not be a or b.
void Multiply(const float a[16], const float b[16], float out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = v;
        }
}

// Lays the elements out in the fixed order of a packed vertex: position, normal, diffuse,
// specular, texture coordinates, each at the running offset. Untransformed position, diffuse and
// one texture set land at 0, 12 and 16, making 24 bytes. Elements are appended and the vector's
// whole size is returned, so the caller starts with an empty vector.
uint32_t FvfElements(uint32_t fvf, std::vector<VertexElement>* elements) {
    uint16_t offset = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t bytes) {
        elements->push_back({0, offset, type, DECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<uint16_t>(offset + bytes);
    };
    if (fvf & FVF_XYZRHW)
        add(DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0, 16);
    else
        add(DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0, 12);
    if (fvf & FVF_NORMAL)
        add(DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0, 12);
    if (fvf & FVF_DIFFUSE)
        add(DECLTYPE_D3DCOLOR, DECLUSAGE_COLOR, 0, 4);
    if (fvf & FVF_SPECULAR)
        add(DECLTYPE_D3DCOLOR, DECLUSAGE_COLOR, 1, 4);
    const uint32_t sets = (fvf & FVF_TEX_MASK) >> FVF_TEX_SHIFT;
    // Each set is taken as two floats, with its number as the usage index, so sets 0 and 1 lie 8
    // bytes apart.
    for (uint32_t i = 0; i < sets; ++i)
        add(DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, static_cast<uint8_t>(i), 8);
    return static_cast<uint32_t>(elements->size());
}

}  // namespace

// Creates the OpenGL objects that live as long as the pipeline, so the context must be current
// here and in the destructor. The default vertex array is the caller's: it is kept for
// declarations and not deleted here.
CGlPipeline::CGlPipeline(IDevice* device, unsigned defaultVao) : m_device(device), m_defaultVao(defaultVao) {
    // Sizes in block order; the index is also the binding point. The 144 and 128 bytes are the
    // nine and eight rows of four floats that Prepare fills for blocks 2 and 3, so a row added
    // there needs 16 more bytes here, or the upload runs past the buffer and OpenGL rejects it.
    const uint32_t sizes[BLOCKS] = {GlslBlockBytes(MAX_VS_CONSTANTS_F), GlslBlockBytes(MAX_PS_CONSTANTS_F), 144, 128,
                                    sizeof(m_places)};
    glGenBuffers(BLOCKS, m_blocks);
    for (uint32_t b = 0; b < BLOCKS; ++b) {
        glBindBuffer(GL_UNIFORM_BUFFER, m_blocks[b]);
        glBufferData(GL_UNIFORM_BUFFER, sizes[b], nullptr, GL_DYNAMIC_DRAW);
        // Each block keeps its binding point for the pipeline's life: nothing
        // else binds uniform buffers, and a block written between draws is
        // read by the draws after the write (see the queued-draws test).
        glBindBufferBase(GL_UNIFORM_BUFFER, b, m_blocks[b]);
    }
    // Every pixel unit starts with the rows for a texture that lies on no shared page, and they
    // are uploaded at once, so the block holds defined values before the first draw.
    for (uint32_t u = 0; u < MAX_PIXEL_SAMPLERS; ++u)
        CGlAtlas::IdentityRows(&m_places[2 * u]);
    SendBlock(BLOCK_PLACES, m_places, m_placesSent, &m_placesValid);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenSamplers(SAMPLER_UNITS, m_samplers);
    // A bound sampler object overrides the texture's own filtering and addressing. The objects
    // stay bound to their units from here on, so ApplySamplers only has to change their
    // parameters.
    for (uint32_t u = 0; u < SAMPLER_UNITS; ++u)
        glBindSampler(u, m_samplers[u]);
    // These are names only; Upload gives them storage when an upload does not fit.
    glGenBuffers(1, &m_upVertices);
    glGenBuffers(1, &m_upIndices);
    // The anisotropy parameter exists only with one of these extensions; setting it without them
    // is an OpenGL error, so ApplySamplers asks this flag first.
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    ResetStates();
}

// Puts states, stages, transforms and shader constants back to their defaults in the shadow copies
// and marks them for the next draw; no OpenGL call is made here. Textures, streams, indices, the
// declaration, clip planes and the scissor rectangle are left as they are.
void CGlPipeline::ResetStates() {
    for (uint32_t u = 0; u < SAMPLER_UNITS; ++u) {
        for (uint32_t& state : m_samplerStates[u])
            state = 0;
        m_samplerStates[u][SAMPLER_ADDRESSU] = m_samplerStates[u][SAMPLER_ADDRESSV] =
            m_samplerStates[u][SAMPLER_ADDRESSW] = TADDRESS_WRAP;
        m_samplerStates[u][SAMPLER_MAGFILTER] = m_samplerStates[u][SAMPLER_MINFILTER] = TEXF_POINT;
        m_samplerStates[u][SAMPLER_MIPFILTER] = TEXF_NONE;
        m_samplerStates[u][SAMPLER_MAXANISOTROPY] = 1;
        m_samplerDirty[u] = true;
    }
    // Pairs of state and value. States not listed become 0, which for switches such as blending,
    // alpha test, stencil and scissor means off, and for the two depth bias states is the float
    // 0.0.
    const uint32_t defaults[][2] = {
        {RENDER_STATE_ZENABLE, 1},           {RENDER_STATE_FILLMODE, FILL_SOLID},
        {RENDER_STATE_SHADEMODE, 2},         {RENDER_STATE_ZWRITEENABLE, 1},
        {RENDER_STATE_SRCBLEND, BLEND_ONE},  {RENDER_STATE_DESTBLEND, BLEND_ZERO},
        {RENDER_STATE_CULLMODE, CULL_CCW},   {RENDER_STATE_ZFUNC, CMP_LESSEQUAL},
        {RENDER_STATE_ALPHAFUNC, CMP_ALWAYS}, {RENDER_STATE_STENCILFAIL, STENCILOP_KEEP},
        {RENDER_STATE_STENCILZFAIL, STENCILOP_KEEP}, {RENDER_STATE_STENCILPASS, STENCILOP_KEEP},
        {RENDER_STATE_STENCILFUNC, CMP_ALWAYS}, {RENDER_STATE_STENCILMASK, 0xFFFFFFFFu},
        {RENDER_STATE_STENCILWRITEMASK, 0xFFFFFFFFu}, {RENDER_STATE_TEXTUREFACTOR, 0xFFFFFFFFu},
        {RENDER_STATE_LIGHTING, 1},          {RENDER_STATE_MULTISAMPLEANTIALIAS, 1},
        {RENDER_STATE_COLORWRITEENABLE, 0xF}, {RENDER_STATE_BLENDOP, BLENDOP_ADD},
        {RENDER_STATE_CCW_STENCILFAIL, STENCILOP_KEEP}, {RENDER_STATE_CCW_STENCILZFAIL, STENCILOP_KEEP},
        {RENDER_STATE_CCW_STENCILPASS, STENCILOP_KEEP}, {RENDER_STATE_CCW_STENCILFUNC, CMP_ALWAYS},
        {RENDER_STATE_BLENDFACTOR, 0xFFFFFFFFu}, {RENDER_STATE_SRCBLENDALPHA, BLEND_ONE},
        {RENDER_STATE_DESTBLENDALPHA, BLEND_ZERO}, {RENDER_STATE_BLENDOPALPHA, BLENDOP_ADD},
    };
    for (uint32_t& state : m_rs)
        state = 0;
    for (const auto& d : defaults)
        m_rs[d[0]] = d[1];
    for (uint32_t s = 0; s < TEXTURE_STAGES; ++s) {
        for (uint32_t& state : m_stages[s])
            state = 0;
        // Stage 0 starts active and the others disabled. Only stage 0 is handed to the
        // fixed-function block in Prepare.
        m_stages[s][TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
        m_stages[s][TSS_COLORARG1] = TA_TEXTURE;
        m_stages[s][TSS_COLORARG2] = TA_CURRENT;
        m_stages[s][TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        m_stages[s][TSS_ALPHAARG1] = TA_TEXTURE;
        m_stages[s][TSS_ALPHAARG2] = TA_CURRENT;
        m_stages[s][TSS_TEXCOORDINDEX] = s;
    }
    for (auto& m : m_transforms)
        for (int k = 0; k < 16; ++k)
            m[k] = k % 5 == 0 ? 1.0f : 0.0f;
    // Shader constants start at zero.
    memset(m_vsBlock, 0, sizeof(m_vsBlock));
    memset(m_psBlock, 0, sizeof(m_psBlock));
    // Clearing the copies is not enough: the buffers still hold the old constants until Prepare
    // uploads the range marked here.
    m_vsDirty.Add(0, MAX_VS_CONSTANTS_F + 32);
    m_psDirty.Add(0, MAX_PS_CONSTANTS_F + 32);
    // Makes the next ApplyRenderStates send everything, even if the states happen to equal those
    // applied last.
    m_applied.valid = false;
}


// Deletes what the constructor, ProgramFor's table and BindInput created. A zero in the program
// table names no program and is passed over.
CGlPipeline::~CGlPipeline() {
    for (const auto& [key, program] : m_programs)
        if (program)
            glDeleteProgram(program);
    for (const auto& [fvf, input] : m_fvfInputs)
        glDeleteVertexArrays(1, &input.vao);
    glDeleteBuffers(BLOCKS, m_blocks);
    glDeleteSamplers(SAMPLER_UNITS, m_samplers);
    glDeleteBuffers(1, &m_upVertices);
    glDeleteBuffers(1, &m_upIndices);
}

// Drops every reference to an object that is going away, so that no later draw follows a dangling
// pointer. It compares addresses only and never looks inside the object.
void CGlPipeline::ForgetObject(const void* object) {
    // Prepare hands this count to GlBindAttributes next to the attribute cache, so the number
    // changes whenever an object goes. OpenGL may give a deleted buffer's name to a new one, and
    // the name alone would not tell the two apart.
    ++m_generation;
    // A texture going away leaves its units; OpenGL unbinds it as it
    // deletes it, and a texture made later may get its name.
    for (uint32_t u = 0; u < SAMPLER_UNITS; ++u) {
        // The wanted and the bound texture are checked apart, because they differ between a
        // SetTexture and the next draw, or while an emptied unit waits.
        if (object && m_unitWanted[u].texture == object) {
            m_unitWanted[u] = {};
            m_texturesDirty = true;
        }
        if (object && m_unitBound[u].texture == object) {
            // A shared page stays when the texture goes: the unit lets it go.
            if (m_unitBound[u].name) {
                glActiveTexture(GL_TEXTURE0 + u);
                glBindTexture(m_unitBound[u].target, 0);
                glActiveTexture(GL_TEXTURE0);
            }
            m_unitBound[u] = {};
        }
    }
    for (Stream& s : m_streams)
        if (s.buffer == object)
            s = {};
    if (m_indices == object)
        m_indices = nullptr;
    if (m_declaration == object)
        m_declaration = nullptr;
}

// Only stores the value; ApplyRenderStates compares the whole array with what was last applied.
// Setting a state and putting it back between two draws therefore costs no OpenGL call.
Result CGlPipeline::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= RENDER_STATE_COUNT)
        return RESULT_INVALID_CALL;
    m_rs[state] = value;
    return RESULT_OK;
}

// Maps the device's sampler number to a unit: pixel samplers keep theirs, and VERTEX_SAMPLER_0
// becomes the first unit after them. Writing the value already held marks nothing dirty.
Result CGlPipeline::SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) {
    uint32_t unit;
    if (sampler < MAX_PIXEL_SAMPLERS)
        unit = sampler;
    else if (sampler >= VERTEX_SAMPLER_0 && sampler < VERTEX_SAMPLER_0 + MAX_VERTEX_SAMPLERS)
        unit = MAX_PIXEL_SAMPLERS + sampler - VERTEX_SAMPLER_0;
    else
        return RESULT_INVALID_CALL;
    if (state >= SAMPLER_STATE_COUNT)
        return RESULT_INVALID_CALL;
    if (m_samplerStates[unit][state] != value) {
        m_samplerStates[unit][state] = value;
        m_samplerDirty[unit] = true;
        // Addressing and filtering decide whether a shared page may stand in.
        if (unit < MAX_PIXEL_SAMPLERS && (state == SAMPLER_ADDRESSU || state == SAMPLER_ADDRESSV ||
                                          state == SAMPLER_MINFILTER || state == SAMPLER_MAGFILTER))
            m_texturesDirty = true;
    }
    return RESULT_OK;
}

Result CGlPipeline::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
    if (stage >= TEXTURE_STAGES || state >= TSS_COUNT)
        return RESULT_INVALID_CALL;
    m_stages[stage][state] = value;
    return RESULT_OK;
}

// Records what the unit should hold; binding waits for ApplyTextures. A null texture stores an
// empty entry, whose name 0 later means unbind.
void CGlPipeline::SetTexture(uint32_t sampler, const ITexture* texture, GLenum target, GLuint name) {
    const uint32_t unit = sampler < MAX_PIXEL_SAMPLERS ? sampler : MAX_PIXEL_SAMPLERS + sampler - VERTEX_SAMPLER_0;
    if (unit >= SAMPLER_UNITS)
        return;
    m_unitWanted[unit] = texture ? UnitTexture{texture, target, name} : UnitTexture{};
    m_texturesDirty = true;
}

// Tells whether a unit may read its texture from a page shared with others. Wrapping or mirroring
// would run into the neighbours on the page, so both axes must clamp; anisotropic filtering and
// shadow comparison are kept off shared pages too. It depends on sampler state and the shadow
// mask, so a change to either must set m_texturesDirty.
bool CGlPipeline::SharedPageStandsIn(uint32_t unit) const {
    const uint32_t* s = m_samplerStates[unit];
    return s[SAMPLER_ADDRESSU] == TADDRESS_CLAMP && s[SAMPLER_ADDRESSV] == TADDRESS_CLAMP &&
           s[SAMPLER_MINFILTER] != TEXF_ANISOTROPIC && s[SAMPLER_MAGFILTER] != TEXF_ANISOTROPIC &&
           !(m_shadowMask & (1u << unit));
}

// Brings the units from what is bound to what is wanted, touching only those that differ. It must
// run after Prepare has set m_programUnitMask, since that decides which empty units may wait.
void CGlPipeline::ApplyTextures() {
    if (!m_texturesDirty)
        return;
    m_texturesDirty = false;
    bool moved = false;
    for (uint32_t u = 0; u < SAMPLER_UNITS; ++u) {
        UnitTexture want = m_unitWanted[u];
        UnitTexture& bound = m_unitBound[u];
        // A pixel unit that samples clamped reads a small texture from its
        // shared page, which the draws before and after may share.
        if (u < MAX_PIXEL_SAMPLERS) {
            // A null place means the texture keeps its own name and identity rows. Otherwise the
            // unit binds the page, and the two rows at 2 * u describe where on it the texture
            // lies; unit 3 has rows 6 and 7.
            const GlAtlasPlace* place = want.texture && SharedPageStandsIn(u) ? GlTexturePlace(want.texture) : nullptr;
            if (place) {
                want.name = place->page;
                CGlAtlas::Rows(*place, &m_places[2 * u]);
            } else {
                CGlAtlas::IdentityRows(&m_places[2 * u]);
            }
        }
        // Two textures on one page share a name, so moving between them needs no bind, only new
        // rows. The owner is still updated, because ForgetObject finds the unit by its texture
        // pointer. With both names 0 the targets do not matter.
        if (want.name == bound.name && (!want.name || want.target == bound.target)) {
            bound.texture = want.texture;
            m_staleUnits &= ~(1u << u);
            continue;
        }
        // Emptying a unit the program does not read waits until one does:
        // unbinding costs the driver as much as binding.
        if (!want.name && !(m_programUnitMask & (1u << u))) {
            m_staleUnits |= 1u << u;
            continue;
        }
        m_staleUnits &= ~(1u << u);
        glActiveTexture(GL_TEXTURE0 + u);
        moved = true;
        // A unit has a separate binding for each target. Going from a 2D to a cube texture would
        // leave the 2D one bound beside it, so the old target is cleared first.
        if (bound.name && (!want.name || bound.target != want.target))
            glBindTexture(bound.target, 0);
        if (want.name)
            glBindTexture(want.target, want.name);
        bound = want;
    }
    // Unit 0 is the active one between calls, here and in ForgetObject alike, so each place that
    // moves it puts it back.
    if (moved)
        glActiveTexture(GL_TEXTURE0);
    SendBlock(BLOCK_PLACES, m_places, m_placesSent, &m_placesValid);
}

// Notes whether a pixel sampler has a texture and whether that texture is a shadow map. The shadow
// bit is set only when both hold, so unbinding clears it.
void CGlPipeline::SetTextureBound(uint32_t sampler, bool bound, bool shadow) {
    if (sampler >= MAX_PIXEL_SAMPLERS)
        return;
    m_textureBound[sampler] = bound;
    const uint32_t mask = (m_shadowMask & ~(1u << sampler)) | (bound && shadow ? 1u << sampler : 0u);
    // The bit decides the sampler's comparison mode and whether a shared page may stand in, so
    // both must be worked out again when it changes.
    if (mask != m_shadowMask) {
        m_samplerDirty[sampler] = true;
        m_texturesDirty = true;
    }
    m_shadowMask = mask;
}

// An empty rectangle is accepted and lets no pixel through. One turned inside out is refused,
// since it would give glScissor a negative size, which is an OpenGL error.
Result CGlPipeline::SetScissorRect(const Rect& rect) {
    if (rect.left > rect.right || rect.top > rect.bottom)
        return RESULT_INVALID_CALL;
    m_scissor = rect;
    return RESULT_OK;
}

Result CGlPipeline::SetStreamSource(uint32_t stream, IBuffer* buffer, uint32_t offset, uint32_t stride) {
    if (stream >= MAX_STREAMS)
        return RESULT_INVALID_CALL;
    m_streams[stream] = {buffer, offset, stride};
    return RESULT_OK;
}

Result CGlPipeline::SetStreamSourceFreq(uint32_t stream, uint32_t setting) {
    if (stream >= MAX_STREAMS)
        return RESULT_INVALID_CALL;
    m_streamFreq[stream] = setting;
    return RESULT_OK;
}

// Declaration and vertex format exclude each other. The format is cleared here because BindInput
// looks at it first and would otherwise ignore the declaration.
void CGlPipeline::SetDeclaration(IVertexDeclaration* declaration) {
    m_declaration = declaration;
    m_fvf = 0;
}

Result CGlPipeline::SetFVF(uint32_t fvf) {
    if (fvf && !FvfStride(fvf))
        return RESULT_INVALID_CALL;
    m_fvf = fvf;
    // Only a real format replaces the declaration; setting 0 clears the format and leaves a
    // declaration in force.
    if (fvf)
        m_declaration = nullptr;
    return RESULT_OK;
}

// Slots 0, 1 and 2 are world, view and projection, the order in which Prepare multiplies them. Any
// other transform is refused.
Result CGlPipeline::SetTransform(uint32_t state, const float matrix[16]) {
    const int slot = state == TRANSFORM_WORLD ? 0 : state == TRANSFORM_VIEW ? 1 : state == TRANSFORM_PROJECTION ? 2 : -1;
    if (slot < 0)
        return RESULT_INVALID_CALL;
    memcpy(m_transforms[slot], matrix, sizeof(m_transforms[slot]));
    return RESULT_OK;
}

void CGlPipeline::SetClipPlane(uint32_t index, const float plane[4]) {
    if (index < 6)
        memcpy(m_clipPlanes[index], plane, sizeof(m_clipPlanes[index]));
}

// The flip applies only to targets whose rows run from the top, so m_flipY implies m_upperLeft. A
// size of 0 becomes 1.
void CGlPipeline::SetTarget(const Viewport& viewport, uint32_t width, uint32_t height, bool upperLeft, bool flipY) {
    m_viewport = viewport;
    m_upperLeft = upperLeft;
    m_flipY = upperLeft && flipY;
    m_targetWidth = width ? width : 1;
    m_targetHeight = height ? height : 1;
}

// Binds the vertex array for the current input and returns its element count, or 0 if neither
// format nor declaration is set, leaving the outputs untouched. The pointers handed back reach
// into the format's entry or the declaration.
uint32_t CGlPipeline::BindInput(const VertexElement** elements, GlAttributeCache** cache) {
    if (m_fvf) {
        auto it = m_fvfInputs.find(m_fvf);
        if (it == m_fvfInputs.end()) {
            // The first use of a format builds its elements and a vertex array with the attributes
            // enabled; later draws only bind it. The array must be bound before
            // GlEnableAttributes, because enabled attributes are part of the bound array's state.
            FvfInput input;
            FvfElements(m_fvf, &input.elements);
            glGenVertexArrays(1, &input.vao);
            glBindVertexArray(input.vao);
            GlEnableAttributes(input.elements.data(), static_cast<uint32_t>(input.elements.size()));
            it = m_fvfInputs.emplace(m_fvf, input).first;
        }
        glBindVertexArray(it->second.vao);
        *elements = it->second.elements.data();
        *cache = &it->second.cache;
        return static_cast<uint32_t>(it->second.elements.size());
    }
    if (!m_declaration)
        return 0;
    GlBindDeclaration(m_declaration, m_defaultVao);
    *cache = GlDeclarationCache(m_declaration);
    return m_declaration->GetElements(elements);
}

// Describes the vertex input in three bits for ProgramFor: 1 for transformed positions, 2 for a
// diffuse colour, 4 for texture coordinates. A transformed format with colour and one texture set
// gives 7. A declaration can set only bits 2 and 4, and only from usage index 0.
uint32_t CGlPipeline::FixedKey() const {
    uint32_t key = m_fvf & FVF_XYZRHW ? 1u : 0u;
    if (m_fvf) {
        key |= m_fvf & FVF_DIFFUSE ? 2u : 0u;
        key |= m_fvf & FVF_TEX_MASK ? 4u : 0u;
    } else if (m_declaration) {
        const VertexElement* e = nullptr;
        const uint32_t n = m_declaration->GetElements(&e);
        for (uint32_t i = 0; i < n; ++i) {
            if (e[i].usage == DECLUSAGE_COLOR && e[i].usageIndex == 0)
                key |= 2;
            if (e[i].usage == DECLUSAGE_TEXCOORD && e[i].usageIndex == 0)
                key |= 4;
        }
    }
    return key;
}

// Stream 0's frequency holds a flag and, in the low 30 bits, the instance count: the flag with 12
// draws 12 instances. Without the flag, or with a count of 0, one instance is drawn.
uint32_t CGlPipeline::Instances() const {
    if (m_streamFreq[0] & STREAM_SOURCE_INDEXED_DATA) {
        const uint32_t n = m_streamFreq[0] & 0x3FFFFFFFu;
        return n ? n : 1;
    }
    return 1;
}

// Checks that stream 1 holds one whole element for each instance. With 1000 bytes, an offset of
// 200 and a stride of 64 there are 12, so 12 instances pass and 13 do not. The size is compared
// with the offset first because the unsigned subtraction would wrap.
bool CGlPipeline::InstancesFit() const {
    const Stream& s = m_streams[1];
    if (Instances() == 1 || !s.buffer || !s.stride)
        return true;
    BufferDesc desc = {};
    s.buffer->GetDesc(&desc);
    return desc.size >= s.offset && (desc.size - s.offset) / s.stride >= Instances();
}

// Sends all render states again as soon as one differs from the last applied set, and otherwise
// does nothing. Whatever else the calls below read must be part of this comparison: target height,
// row direction and scissor are there because the scissor call uses them. Code that changes these
// OpenGL states elsewhere has to clear m_applied.valid.
void CGlPipeline::ApplyRenderStates() {
    AppliedStates& applied = m_applied;
    if (applied.valid && applied.flipY == m_flipY && applied.upperLeft == m_upperLeft &&
        applied.targetHeight == m_targetHeight && !memcmp(&applied.scissor, &m_scissor, sizeof(m_scissor)) &&
        !memcmp(applied.rs, m_rs, sizeof(m_rs)))
        return;
    applied.valid = true;
    applied.flipY = m_flipY;
    applied.upperLeft = m_upperLeft;
    applied.targetHeight = m_targetHeight;
    applied.scissor = m_scissor;
    memcpy(applied.rs, m_rs, sizeof(m_rs));
    const uint32_t* rs = m_rs;
    if (rs[RENDER_STATE_ZENABLE])
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(rs[RENDER_STATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(GlCompare(rs[RENDER_STATE_ZFUNC]));
    // Front faces are clockwise on the device's screen. Clip control keeps
    // that winding when rows run from the top; a picture turned over in the
    // vertex stage is mirrored, and so is its winding.
    glFrontFace(m_flipY ? GL_CCW : GL_CW);
    if (rs[RENDER_STATE_CULLMODE] == CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Clockwise faces are the front ones, so culling clockwise removes GL_FRONT, and the
        // default CULL_CCW removes GL_BACK.
        glCullFace(rs[RENDER_STATE_CULLMODE] == CULL_CW ? GL_FRONT : GL_BACK);
    }
    if (rs[RENDER_STATE_ALPHABLENDENABLE])
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Without separate alpha blending the colour factors and operation serve alpha as well, and
    // the alpha states are ignored.
    const bool separate = rs[RENDER_STATE_SEPARATEALPHABLENDENABLE] != 0;
    glBlendFuncSeparate(GlBlend(rs[RENDER_STATE_SRCBLEND]), GlBlend(rs[RENDER_STATE_DESTBLEND]),
                        GlBlend(rs[separate ? RENDER_STATE_SRCBLENDALPHA : RENDER_STATE_SRCBLEND]),
                        GlBlend(rs[separate ? RENDER_STATE_DESTBLENDALPHA : RENDER_STATE_DESTBLEND]));
    glBlendEquationSeparate(GlBlendOp(rs[RENDER_STATE_BLENDOP]),
                            GlBlendOp(rs[separate ? RENDER_STATE_BLENDOPALPHA : RENDER_STATE_BLENDOP]));
    float factor[4];
    Argb(rs[RENDER_STATE_BLENDFACTOR], factor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    const uint32_t mask = rs[RENDER_STATE_COLORWRITEENABLE];
    glColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                mask & 8 ? GL_TRUE : GL_FALSE);
    if (rs[RENDER_STATE_STENCILENABLE]) {
        glEnable(GL_STENCIL_TEST);
        const GLint ref = static_cast<GLint>(rs[RENDER_STATE_STENCILREF]);
        const GLuint readMask = rs[RENDER_STATE_STENCILMASK];
        const bool twoSided = rs[RENDER_STATE_TWOSIDEDSTENCILMODE] != 0;
        glStencilFuncSeparate(GL_FRONT, GlCompare(rs[RENDER_STATE_STENCILFUNC]), ref, readMask);
        glStencilOpSeparate(GL_FRONT, GlStencilOp(rs[RENDER_STATE_STENCILFAIL]),
                            GlStencilOp(rs[RENDER_STATE_STENCILZFAIL]), GlStencilOp(rs[RENDER_STATE_STENCILPASS]));
        // The back faces are the counter-clockwise ones. With two-sided stencil they use the CCW
        // states; otherwise they repeat the front's, since OpenGL keeps both sides and the back
        // would hold old values. Reference and masks are shared by both sides.
        const uint32_t f = twoSided ? RENDER_STATE_CCW_STENCILFUNC : RENDER_STATE_STENCILFUNC;
        glStencilFuncSeparate(GL_BACK, GlCompare(rs[f]), ref, readMask);
        glStencilOpSeparate(GL_BACK, GlStencilOp(rs[twoSided ? RENDER_STATE_CCW_STENCILFAIL : RENDER_STATE_STENCILFAIL]),
                            GlStencilOp(rs[twoSided ? RENDER_STATE_CCW_STENCILZFAIL : RENDER_STATE_STENCILZFAIL]),
                            GlStencilOp(rs[twoSided ? RENDER_STATE_CCW_STENCILPASS : RENDER_STATE_STENCILPASS]));
        glStencilMask(rs[RENDER_STATE_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (rs[RENDER_STATE_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts from the bottom row unless the target's rows run from the top. With a
        // height of 600, top 10 and bottom 50, the box starts at y 550 and is 40 high.
        glScissor(m_scissor.left, m_upperLeft ? m_scissor.top : static_cast<GLint>(m_targetHeight) - m_scissor.bottom,
                  m_scissor.right - m_scissor.left, m_scissor.bottom - m_scissor.top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const float bias = FloatOf(rs[RENDER_STATE_DEPTHBIAS]);
    const float slope = FloatOf(rs[RENDER_STATE_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The state holds the bias as a depth value, while OpenGL takes it in small depth steps,
        // hence the factor: 0.0001 becomes about 1678 units. The slope factor passes through
        // unchanged.
        glPolygonOffset(slope, bias * 16777215.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const uint32_t fill = rs[RENDER_STATE_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == FILL_POINT ? GL_POINT : fill == FILL_WIREFRAME ? GL_LINE : GL_FILL);
}

// Rewrites all parameters of the sampler objects marked dirty. No binding is needed, as the
// objects stay on their units.
void CGlPipeline::ApplySamplers() {
    for (uint32_t u = 0; u < SAMPLER_UNITS; ++u) {
        if (!m_samplerDirty[u])
            continue;
        m_samplerDirty[u] = false;
        const uint32_t* s = m_samplerStates[u];
        const GLuint sampler = m_samplers[u];
        // The sampler object's comparison rules over the texture's: shadow
        // maps compare, passing where the reference is nearer or equal.
        const bool shadow = u < MAX_PIXEL_SAMPLERS && (m_shadowMask & (1u << u));
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, shadow ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddress(s[SAMPLER_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddress(s[SAMPLER_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(GlAddress(s[SAMPLER_ADDRESSW])));
        float border[4];
        Argb(s[SAMPLER_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        // Every filter from TEXF_LINEAR up counts as linear here; anisotropy is added on top
        // further down.
        const bool magLinear = s[SAMPLER_MAGFILTER] >= TEXF_LINEAR;
        const bool minLinear = s[SAMPLER_MINFILTER] >= TEXF_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        // OpenGL packs the filter within a level and the one between levels into a single value.
        // Linear minification with point mips gives GL_LINEAR_MIPMAP_NEAREST; without mips only
        // the base filter is left.
        GLint min;
        switch (s[SAMPLER_MIPFILTER]) {
            case TEXF_NONE: min = minLinear ? GL_LINEAR : GL_NEAREST; break;
            case TEXF_POINT: min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
            default: min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
        }
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatOf(s[SAMPLER_MIPMAPLODBIAS]));
        // The state names the most detailed level allowed, which is OpenGL's lowest level of
        // detail: with 2, levels 0 and 1 are not sampled.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[SAMPLER_MAXMIPLEVEL]));
        if (m_anisotropy) {
            const bool aniso = s[SAMPLER_MINFILTER] == TEXF_ANISOTROPIC || s[SAMPLER_MAGFILTER] == TEXF_ANISOTROPIC;
            // The level is kept between 1 and 16, as OpenGL rejects values below 1. Without an
            // anisotropic filter it goes back to 1, which undoes an earlier setting.
            const uint32_t level = aniso && s[SAMPLER_MAXANISOTROPY] > 1 ? s[SAMPLER_MAXANISOTROPY] : 1;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(level > 16 ? 16 : level));
        }
    }
}

// Makes OpenGL ready for one draw: input and attributes, program, constant blocks, then states,
// samplers and textures. Entries the caller filled in streams win over the streams set on the
// device, which is how caller memory gets in. On false the draw must not be issued, though some
// bindings may already have changed.
bool CGlPipeline::Prepare(GlStreamBinding* streams) {
    auto refuse = [&](const char* why) {
        // Only the first refusal in the pipeline's life is logged, so a draw refused every frame
        // does not flood the log.
        if (!m_reported)
            LogPrintf(LOG_ERROR, "Gfx: draw refused: %s", why);
        m_reported = true;
        return false;
    };
    const VertexElement* elements = nullptr;
    GlAttributeCache* cache = nullptr;
    const uint32_t count = BindInput(&elements, &cache);
    if (!count)
        return refuse("no vertex declaration or format");
    for (uint32_t s = 0; s < MAX_STREAMS; ++s) {
        if (streams[s].buffer || !m_streams[s].buffer)
            continue;
        streams[s] = {GlBufferName(m_streams[s].buffer), m_streams[s].offset, m_streams[s].stride};
    }
    // Whole vertices of stream 0's offset move the draw's first vertex
    // instead of the attributes, so that draws from one buffer at other
    // offsets point no attribute again.
    m_firstVertexShift = 0;
    // With an offset of 112 and a stride of 32 the shift is 3 and the offset 16; vertex 3 is then
    // read at 16 + 96 = 112, the same place. Each draw call must add m_firstVertexShift to its
    // first or base vertex.
    if (streams[0].buffer && streams[0].stride && streams[0].offset >= streams[0].stride) {
        m_firstVertexShift = static_cast<int32_t>(streams[0].offset / streams[0].stride);
        streams[0].offset -= static_cast<uint32_t>(m_firstVertexShift) * streams[0].stride;
    }
    if (!GlBindAttributes(elements, count, streams, cache, m_generation))
        return refuse("a stream the declaration reads is not set or lies in system memory");
    const uint32_t key = FixedKey();
    // The shadow mask takes part in choosing the program only when a pixel shader is set, so
    // fixed-function pixels need no variant for each mask.
    const GLuint program = ProgramFor(m_vertexShader, m_pixelShader, key, m_pixelShader ? m_shadowMask : 0);
    if (!program)
        return refuse("the shader pair did not link");
    if (program != m_usedProgram) {
        glUseProgram(program);
        m_usedProgram = program;
    }
    if (program != m_unitsProgram) {
        const auto units = m_programUnits.find(program);
        // A program with no recorded units counts as reading all of them, so none of its empty
        // units is left holding an old texture.
        m_programUnitMask = units != m_programUnits.end() ? units->second : ~0u;
        m_unitsProgram = program;
        // A unit left holding a texture it no longer has is emptied once a
        // program reads it.
        if (m_staleUnits & m_programUnitMask)
            m_texturesDirty = true;
    }

    // Only the registers written since the last upload go.
    for (uint32_t b = 0; b < 2; ++b) {
        DirtyRange& dirty = b ? m_psDirty : m_vsDirty;
        if (dirty.first == dirty.end)
            continue;
        const float(*block)[4] = b ? m_psBlock : m_vsBlock;
        glBindBuffer(GL_UNIFORM_BUFFER, m_blocks[b]);
        // Each register is 16 bytes: a range from 4 to 6 uploads 32 bytes at offset 64. An empty
        // range has first equal to end and is skipped above.
        glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(dirty.first) * 16,
                        static_cast<GLsizeiptr>(dirty.end - dirty.first) * 16, block[dirty.first]);
        dirty = {};
    }
    float deviceBlock[9][4] = {};
    const float vw = m_viewport.width ? static_cast<float>(m_viewport.width) : 1.0f;
    const float vh = m_viewport.height ? static_cast<float>(m_viewport.height) : 1.0f;
    // Half a pixel right and down moves the device's pixel centres onto
    // OpenGL's exactly, so that texels map onto pixels one to one. Edges
    // through pixel centres are then decided by OpenGL's own rule.
    deviceBlock[0][0] = 1.0f / vw;
    deviceBlock[0][1] = -1.0f / vh;
    deviceBlock[0][2] = static_cast<float>(m_targetWidth);
    // vPos measures y from the top: from the target's height where rows
    // run from the bottom, from 0 where they run from the top.
    deviceBlock[0][3] = m_upperLeft ? 0.0f : static_cast<float>(m_targetHeight);
    deviceBlock[1][0] = m_rs[RENDER_STATE_ALPHATESTENABLE] ? 1.0f : 0.0f;
    deviceBlock[1][1] = static_cast<float>(m_rs[RENDER_STATE_ALPHAFUNC]);
    // Only the low byte of the reference counts: 128 becomes about 0.502.
    deviceBlock[1][2] = static_cast<float>(m_rs[RENDER_STATE_ALPHAREF] & 0xFF) / 255.0f;
    // The clip planes fill the rows from 2 on, and row 8 comes after them. More planes would move
    // that row and change the block's size.
    memcpy(deviceBlock[2], m_clipPlanes, sizeof(m_clipPlanes));
    // Without clip control the picture of a texture drawn into is turned
    // over in the vertex stage.
    deviceBlock[8][0] = m_flipY ? -1.0f : 1.0f;
    SendBlock(2, deviceBlock, m_deviceSent, &m_deviceValid);
    // With both shaders set nothing reads this block, so it is neither built nor sent. If either
    // is missing it carries the combined transform, the viewport, stage 0 and the texture factor.
    if (!m_vertexShader || !m_pixelShader) {
        float fixed[8][4] = {};
        float wv[16];
        Multiply(m_transforms[0], m_transforms[1], wv);
        Multiply(wv, m_transforms[2], &fixed[0][0]);
        fixed[4][0] = static_cast<float>(m_viewport.x);
        fixed[4][1] = static_cast<float>(m_viewport.y);
        fixed[4][2] = vw;
        fixed[4][3] = vh;
        const uint32_t* st = m_stages[0];
        fixed[5][0] = static_cast<float>(st[TSS_COLOROP]);
        fixed[5][1] = static_cast<float>(st[TSS_COLORARG1]);
        fixed[5][2] = static_cast<float>(st[TSS_COLORARG2]);
        fixed[5][3] = static_cast<float>(st[TSS_ALPHAOP]);
        fixed[6][0] = static_cast<float>(st[TSS_ALPHAARG1]);
        fixed[6][1] = static_cast<float>(st[TSS_ALPHAARG2]);
        // Tells the fixed-function pixel stage whether sampler 0 has a texture at all.
        fixed[6][3] = m_textureBound[0] ? 1.0f : 0.0f;
        Argb(m_rs[RENDER_STATE_TEXTUREFACTOR], fixed[7]);
        SendBlock(3, fixed, m_fixedSent, &m_fixedValid);
    }
    ApplyRenderStates();
    ApplySamplers();
    // Last, because it needs the unit mask of the program chosen above.
    ApplyTextures();
    return true;
}

template <size_t ROWS>
void CGlPipeline::SendBlock(uint32_t block, const float (&rows)[ROWS][4], float (&sent)[ROWS][4], bool* valid) {
    // The copy of the last upload saves a transfer when nothing changed, and valid is false until
    // there is one. The bytes are compared, so 0.0 and -0.0 count as different, which costs only
    // an upload. Writing to the buffer elsewhere would make the copy lie.
    if (*valid && !memcmp(rows, sent, sizeof(sent)))
        return;
    memcpy(sent, rows, sizeof(sent));
    *valid = true;
    glBindBuffer(GL_UNIFORM_BUFFER, m_blocks[block]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(sent), sent);
}

// Appends caller data to a streaming buffer and returns its byte offset, leaving the buffer bound
// to target. Earlier data is not overwritten while it still fits, so queued draws keep theirs.
uint32_t CGlPipeline::Upload(GLenum target, GLuint* buffer, uint32_t* size, uint32_t* used, const void* data,
                             uint32_t bytes) {
    glBindBuffer(target, *buffer);
    // Rounds up to a multiple of 16: after 100 used bytes the next data starts at 112. The test of
    // at against used below catches this rounding wrapping past 32 bits.
    uint32_t at = (*used + 15) & ~15u;
    if (at + bytes > *size || at < *used) {
        // Orphaned: draws already queued keep the old storage.
        *size = bytes > STREAM_BUFFER_BYTES ? bytes : STREAM_BUFFER_BYTES;
        glBufferData(target, *size, nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    glBufferSubData(target, at, bytes, data);
    *used = at + bytes;
    return at;
}

Result CGlPipeline::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    // A count of 0 is refused before anything is bound or uploaded.
    const uint32_t count = PrimitiveVertexCount(type, primitiveCount);
    if (!count)
        return RESULT_INVALID_CALL;
    GlStreamBinding streams[MAX_STREAMS] = {};
    if (!Prepare(streams))
        return RESULT_INVALID_CALL;
    glDrawArrays(GlMode(type), static_cast<GLint>(startVertex) + m_firstVertexShift, static_cast<GLsizei>(count));
    return RESULT_OK;
}

// The smallest index the caller names is ignored, and the vertex count only has to be non-zero:
// the indices themselves are read and checked instead.
Result CGlPipeline::DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t, uint32_t vertexCount,
                                         uint32_t startIndex, uint32_t primitiveCount) {
    const uint32_t count = PrimitiveVertexCount(type, primitiveCount);
    if (!count || !vertexCount)
        return RESULT_INVALID_CALL;
    BufferDesc desc = {};
    if (m_indices)
        m_indices->GetDesc(&desc);
    const GLuint indices = GlBufferName(m_indices);
    // Only 16-bit index buffers are taken here. The sum is made in 64 bits, so a large start index
    // cannot wrap round and pass the size test.
    if (!indices || desc.kind != BUFFER_INDEX16 || (static_cast<uint64_t>(startIndex) + count) * 2 > desc.size)
        return RESULT_INVALID_CALL;
    if (!InstancesFit())
        return RESULT_INVALID_CALL;
    // Every index, moved by the base vertex, must name a vertex of stream 0:
    // index data comes from files, and OpenGL does not check the fetch.
    if (m_streams[0].buffer && m_streams[0].stride) {
        BufferDesc vertices = {};
        m_streams[0].buffer->GetDesc(&vertices);
        // Counts whole vertices behind the offset: 1000 bytes, offset 40 and stride 32 give 30.
        // Index 28 with base vertex 1 is 29 and passes; with base vertex 2 it is 30 and the draw
        // is refused. The loop reads every index, so its cost grows with the draw.
        const int64_t available = vertices.size > m_streams[0].offset
                                      ? (vertices.size - m_streams[0].offset) / m_streams[0].stride
                                      : 0;
        uint16_t first;
        const uint8_t* bytes = GlBufferBytes(m_indices) + static_cast<size_t>(startIndex) * 2;
        for (uint32_t i = 0; i < count; ++i) {
            memcpy(&first, bytes + static_cast<size_t>(i) * 2, 2);
            const int64_t vertex = static_cast<int64_t>(first) + baseVertex;
            if (vertex < 0 || vertex >= available)
                return RESULT_INVALID_CALL;
        }
    }
    GlStreamBinding streams[MAX_STREAMS] = {};
    if (!Prepare(streams))
        return RESULT_INVALID_CALL;
    // The element buffer binding belongs to the vertex array, so it must come after Prepare has
    // bound the draw's array; earlier, it would go into the previous one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2);
    glDrawElementsInstancedBaseVertex(GlMode(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, offset,
                                      static_cast<GLsizei>(Instances()), baseVertex + m_firstVertexShift);
    return RESULT_OK;
}

Result CGlPipeline::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    const uint32_t count = PrimitiveVertexCount(type, primitiveCount);
    // The 64-bit product and its limit keep count * stride below 2 GiB, so the 32-bit
    // multiplication handed to Upload cannot overflow.
    if (!count || !vertices || !stride || static_cast<uint64_t>(count) * stride > 0x7FFFFFFFu)
        return RESULT_INVALID_CALL;
    const uint32_t at = Upload(GL_ARRAY_BUFFER, &m_upVertices, &m_upVertexSize, &m_upVertexUsed, vertices,
                               count * stride);
    GlStreamBinding streams[MAX_STREAMS] = {{m_upVertices, at, stride}, {}};
    // Caller memory takes the place of stream 0, and the device's own setting is dropped even if
    // the draw is then refused. The caller must set the stream again before a buffered draw.
    m_streams[0] = {};
    if (!Prepare(streams))
        return RESULT_INVALID_CALL;
    glDrawArrays(GlMode(type), m_firstVertexShift, static_cast<GLsizei>(count));
    return RESULT_OK;
}

Result CGlPipeline::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                           const void* vertices, uint32_t stride) {
    const uint32_t count = PrimitiveVertexCount(type, primitiveCount);
    if (!count || !vertexCount || !indices || !vertices || !stride ||
        (indexFormat != INDEX_FORMAT_16 && indexFormat != INDEX_FORMAT_32) ||
        static_cast<uint64_t>(vertexCount) * stride > 0x7FFFFFFFu || count > 0x3FFFFFFFu)
        return RESULT_INVALID_CALL;
    // Every index must name a vertex the caller handed over.
    if (!UpIndicesInRange(indices, indexFormat, count, minIndex, vertexCount) || !InstancesFit())
        return RESULT_INVALID_CALL;
    // Only the vertices from minIndex on are uploaded, vertexCount of them, and the draw takes
    // minIndex off again through the base vertex. With minIndex 100 and 50 vertices, index 100
    // reads the first uploaded vertex and 149 the last.
    const uint8_t* first = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
    const uint32_t at =
        Upload(GL_ARRAY_BUFFER, &m_upVertices, &m_upVertexSize, &m_upVertexUsed, first, vertexCount * stride);
    GlStreamBinding streams[MAX_STREAMS] = {{m_upVertices, at, stride}, {}};
    // Stream 0 and the index buffer are both cleared, as this draw brings its own of each.
    m_streams[0] = {};
    m_indices = nullptr;
    if (!Prepare(streams))
        return RESULT_INVALID_CALL;
    const uint32_t indexBytes = indexFormat == INDEX_FORMAT_32 ? 4 : 2;
    // The indices go up after Prepare, unlike the vertices: Upload binds the element buffer, and
    // that binding has to land in the vertex array of this draw.
    const uint32_t indexAt =
        Upload(GL_ELEMENT_ARRAY_BUFFER, &m_upIndices, &m_upIndexSize, &m_upIndexUsed, indices, count * indexBytes);
    glDrawElementsInstancedBaseVertex(GlMode(type), static_cast<GLsizei>(count),
                                      indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(static_cast<uintptr_t>(indexAt)),
                                      static_cast<GLsizei>(Instances()),
                                      m_firstVertexShift - static_cast<GLint>(minIndex));
    return RESULT_OK;
}

}  // namespace rd9
