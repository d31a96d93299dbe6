/*
 * Answers sizing and validity questions about vertex layouts, indices, shader tokens and texture
 * formats, and keeps the main-memory copies of textures and buffers that callers lock. The free
 * functions keep no state and report a refusal as 0, -1 or false. A lock hands out a pointer into
 * m_bytes and marks the level or buffer; the matching unlock clears the mark and passes the range
 * to Upload.
 */
#include "Kits/Gfx/Rd9.h"

#include "Kits/Gfx/Rd9Internal.h"

#include <cstring>

namespace rd9 {

// Slots 0 to 15 are fixed per usage: COLOR 1 gives 4 + 1 = 5 and TEXCOORD 7 gives 8 + 7 = 15.
// DeclarationCount refuses an element that gets -1.
int32_t AttributeLocation(uint32_t usage, uint32_t usageIndex) {
    switch (usage) {
        case DECLUSAGE_POSITION: return usageIndex == 0 ? 0 : -1;
        case DECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 1 : -1;
        case DECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 2 : -1;
        case DECLUSAGE_NORMAL: return usageIndex == 0 ? 3 : -1;
        case DECLUSAGE_COLOR: return usageIndex < 2 ? 4 + static_cast<int32_t>(usageIndex) : -1;
        case DECLUSAGE_TANGENT: return usageIndex == 0 ? 6 : -1;
        case DECLUSAGE_BINORMAL: return usageIndex == 0 ? 7 : -1;
        case DECLUSAGE_TEXCOORD: return usageIndex < 8 ? 8 + static_cast<int32_t>(usageIndex) : -1;
        default: return -1;
    }
}

uint32_t DeclTypeSize(uint32_t type) {
    switch (type) {
        case DECLTYPE_FLOAT1: return 4;
        case DECLTYPE_FLOAT2: return 8;
        case DECLTYPE_FLOAT3: return 12;
        case DECLTYPE_FLOAT4: return 16;
        case DECLTYPE_D3DCOLOR:
        case DECLTYPE_UBYTE4:
        case DECLTYPE_FLOAT16_2: return 4;
        default: return 0;
    }
}

uint32_t PrimitiveVertexCount(uint32_t type, uint32_t primitiveCount) {
    // Without this, zero primitives would still give 1 vertex for a line strip and 2 for a
    // triangle strip or fan.
    if (!primitiveCount)
        return 0;
    switch (type) {
        case PRIMITIVE_POINTLIST: return primitiveCount;
        case PRIMITIVE_LINELIST: return primitiveCount * 2;
        case PRIMITIVE_LINESTRIP: return primitiveCount + 1;
        case PRIMITIVE_TRIANGLELIST: return primitiveCount * 3;
        case PRIMITIVE_TRIANGLESTRIP:
        case PRIMITIVE_TRIANGLEFAN: return primitiveCount + 2;
        default: return 0;
    }
}

// Sums the parts of a packed vertex: XYZ with DIFFUSE and one texture set gives 12 + 4 + 8 = 24.
// Unknown bits, no position flag or both, or more than 8 sets give 0.
uint32_t FvfStride(uint32_t fvf) {
    constexpr uint32_t known = FVF_XYZ | FVF_XYZRHW | FVF_NORMAL | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX_MASK;
    const uint32_t position = fvf & (FVF_XYZ | FVF_XYZRHW);
    const uint32_t sets = (fvf & FVF_TEX_MASK) >> FVF_TEX_SHIFT;
    if ((fvf & ~known) || (position != FVF_XYZ && position != FVF_XYZRHW) || sets > 8)
        return 0;
    return (position == FVF_XYZ ? 12 : 16) + (fvf & FVF_NORMAL ? 12 : 0) + (fvf & FVF_DIFFUSE ? 4 : 0) +
           (fvf & FVF_SPECULAR ? 4 : 0) + sets * 8;
}

bool UpIndicesInRange(const void* indices, uint32_t indexFormat, uint32_t count, uint32_t minIndex,
                      uint32_t vertexCount) {
    // Summed in 64 bits because the end can pass 32 bits: 0xFFFFFFFF + 2 would wrap to 1 and
    // refuse valid indices. The end is exclusive.
    const uint64_t end = static_cast<uint64_t>(minIndex) + vertexCount;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = indexFormat == INDEX_FORMAT_32 ? static_cast<const uint32_t*>(indices)[i]
                                                              : static_cast<const uint16_t*>(indices)[i];
        if (index < minIndex || index >= end)
            return false;
    }
    return true;
}

bool ShaderTokensShaped(const uint32_t* tokens, uint32_t count, bool pixel) {
    if (!tokens || count < 2 || tokens[count - 1] != 0x0000FFFFu)
        return false;
    const uint32_t version = tokens[0];
    // The high half tells pixel from vertex, then come the major and minor bytes: 0xFFFE0300
    // passes as vertex shader 3.0, while 0xFFFF0201 fails on its minor byte.
    return (version >> 16) == (pixel ? 0xFFFFu : 0xFFFEu) && ((version >> 8) & 0xFF) >= 2 &&
           ((version >> 8) & 0xFF) <= 3 && (version & 0xFF) == 0;
}

// Counts the elements before the end marker. 0 stands for a refused element, for no marker within
// MAX_DECL_ELEMENTS entries, and for a declaration holding nothing but the marker.
uint32_t DeclarationCount(const VertexElement* elements) {
    uint32_t used = 0;
    for (uint32_t i = 0; i < MAX_DECL_ELEMENTS; ++i) {
        const VertexElement& e = elements[i];
        if (e.stream == 0xFF)
            return e.type == DECLTYPE_UNUSED ? i : 0;
        const int32_t location = AttributeLocation(e.usage, e.usageIndex);
        // Each location owns one bit of used, so a repeated usage and index is refused; TEXCOORD 1
        // owns bit 9. The test for a negative location must come before the shift.
        if (e.stream >= MAX_STREAMS || !DeclTypeSize(e.type) || location < 0 || (used >> location & 1))
            return 0;
        used |= 1u << location;
    }
    return 0;
}

// usage is compared as a whole, not bit by bit, so a combination of flags without its own case is
// refused. The range tests lean on the numeric order of the FORMAT_ values, so reordering those
// can change the answers.
bool TextureFormatSupported(uint32_t usage, uint32_t format, bool s3tc) {
    const bool blockCompressed = format >= FORMAT_DXT1 && format <= FORMAT_DXT5;
    const bool depthTexture = format >= FORMAT_INTZ && format <= FORMAT_D24X8;
    switch (usage) {
        case 0:
            if (blockCompressed)
                return s3tc;
            if (format == FORMAT_A4L4)  // no OpenGL counterpart: falls back
                return false;
            return format != FORMAT_UNKNOWN && format < FORMAT_COUNT && format != FORMAT_NULL &&
                   format != FORMAT_D24S8 && format != FORMAT_D16 && !(format >= FORMAT_INTZ);
        case USAGE_DEPTH_STENCIL:
            // Depth textures are sampled as depth; RAWZ's raw words have no counterpart.
            return depthTexture && format != FORMAT_RAWZ;
        case USAGE_RENDER_TARGET:
            switch (format) {
                case FORMAT_A8R8G8B8: case FORMAT_X8R8G8B8: case FORMAT_R5G6B5: case FORMAT_A1R5G5B5:
                case FORMAT_X1R5G5B5: case FORMAT_A4R4G4B4: case FORMAT_A16B16G16R16F: case FORMAT_A2B10G10R10:
                case FORMAT_G16R16: case FORMAT_G16R16F: case FORMAT_G32R32F: case FORMAT_R16F: case FORMAT_R32F:
                case FORMAT_NULL: return true;
                default: return false;
            }
        case USAGE_QUERY_POST_PIXEL_SHADER_BLENDING:
            return format == FORMAT_A16B16G16R16F || format == FORMAT_A2B10G10R10 || format == FORMAT_A8R8G8B8 ||
                   format == FORMAT_X8R8G8B8;
        case USAGE_QUERY_VERTEX_TEXTURE:
            return format == FORMAT_A16B16G16R16F || format == FORMAT_G16R16F || format == FORMAT_G32R32F ||
                   format == FORMAT_R16F || format == FORMAT_R32F || format == FORMAT_A8R8G8B8;
        default: return false;
    }
}

bool SystemTextureTakes(uint32_t usage, uint32_t format) {
    return !(usage & (USAGE_RENDER_TARGET | USAGE_DEPTH_STENCIL)) && format != FORMAT_NULL && FormatBits(format);
}

// Block formats are measured in rows of 4x4 blocks, a partial block counting as whole: width 5
// gives 2 blocks, 16 bytes for DXT1 and 32 for the others. TextureRows counts in the same unit, so
// the two multiply to one slice.
uint32_t TextureRowBytes(uint32_t format, uint32_t width) {
    if (format >= FORMAT_DXT1 && format <= FORMAT_ATI2)
        return ((width + 3) / 4) * (format == FORMAT_DXT1 ? 8 : 16);
    return width * FormatBits(format) / 8;
}

uint32_t TextureRows(uint32_t format, uint32_t height) {
    return format >= FORMAT_DXT1 && format <= FORMAT_ATI2 ? (height + 3) / 4 : height;
}

// Halves the largest side down to 1: 256 x 64 gives 9 levels, and 5 gives 3 (5, 2, 1).
uint32_t CShadowTexture::FullChain(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t largest = std::max({width, height, depth, 1u});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// The levels of a face lie back to back, and the faces follow one another. For level sizes 64, 16
// and 4 the offsets are 0, 64 and 80 and m_faceBytes ends at 84, so face 2, level 1 starts at 2 *
// 84 + 64 = 232.
CShadowTexture::CShadowTexture(const TextureDesc& desc) : m_desc(desc) {
    const uint32_t full = FullChain(desc.width, desc.height, desc.type == TEXTURE_VOLUME ? desc.depth : 1);
    // 0 asks for the full chain, and a larger count is cut down to it.
    if (!m_desc.levels || m_desc.levels > full)
        m_desc.levels = full;
    if (m_desc.type != TEXTURE_VOLUME)
        m_desc.depth = 1;
    for (uint32_t level = 0; level < m_desc.levels; ++level) {
        m_levelOffsets.push_back(m_faceBytes);
        m_faceBytes += LevelBytes(level);
    }
    // Render targets and depth textures live on the device only.
    const uint32_t faces = m_desc.type == TEXTURE_CUBE ? CUBE_FACES : 1;
    if (!(desc.usage & (USAGE_RENDER_TARGET | USAGE_DEPTH_STENCIL)))
        m_bytes.assign(m_faceBytes * faces, 0);
    m_locked.assign(static_cast<size_t>(faces) * m_desc.levels, 0);
}

uint32_t CShadowTexture::LevelBytes(uint32_t level) const {
    return TextureRowBytes(m_desc.format, LevelWidth(level)) * TextureRows(m_desc.format, LevelHeight(level)) *
           (m_desc.type == TEXTURE_VOLUME ? LevelDepth(level) : 1);
}

size_t CShadowTexture::Offset(uint32_t face, uint32_t level) const {
    return face * m_faceBytes + m_levelOffsets[level];
}

// Leaves a null box on failure. A texture without bytes cannot be locked, nor can a level that is
// already locked; other levels and faces can be locked meanwhile.
Result CShadowTexture::LockLevel(uint32_t face, uint32_t level, LockedBox* locked) {
    *locked = {0, 0, nullptr};
    const uint32_t faces = m_desc.type == TEXTURE_CUBE ? CUBE_FACES : 1;
    if (m_bytes.empty() || face >= faces || level >= m_desc.levels || m_locked[face * m_desc.levels + level])
        return RESULT_INVALID_CALL;
    m_locked[face * m_desc.levels + level] = 1;
    const uint32_t rowBytes = TextureRowBytes(m_desc.format, LevelWidth(level));
    *locked = {static_cast<int32_t>(rowBytes),
               static_cast<int32_t>(rowBytes * TextureRows(m_desc.format, LevelHeight(level))),
               m_bytes.data() + Offset(face, level)};
    return RESULT_OK;
}

Result CShadowTexture::UnlockLevel(uint32_t face, uint32_t level) {
    const uint32_t faces = m_desc.type == TEXTURE_CUBE ? CUBE_FACES : 1;
    if (face >= faces || level >= m_desc.levels || !m_locked[face * m_desc.levels + level])
        return RESULT_INVALID_CALL;
    m_locked[face * m_desc.levels + level] = 0;
    Upload(face, level);
    return RESULT_OK;
}

Result CShadowTexture::GetSurfaceLevel(uint32_t level, ISurface** surface) {
    *surface = nullptr;
    const uint32_t kind = m_desc.usage & (USAGE_RENDER_TARGET | USAGE_DEPTH_STENCIL);
    const bool staging = m_desc.pool == POOL_SYSTEM_MEMORY && !kind && !m_bytes.empty();
    if (m_desc.type != TEXTURE_2D || (!kind && !staging) || level >= m_desc.levels)
        return RESULT_INVALID_CALL;
    if (staging) {
        CSurface* made = new CSurface(CSurface::STAGING, m_desc.format, LevelWidth(level), LevelHeight(level), this);
        made->m_level = level;
        // The surface points straight into m_bytes, not at a copy, so it depends on this texture's
        // storage staying in place.
        made->m_host = m_bytes.data() + Offset(0, level);
        made->m_hostPitch = TextureRowBytes(m_desc.format, LevelWidth(level));
        *surface = made;
        return RESULT_OK;
    }
    CSurface* made = new CSurface(kind == USAGE_DEPTH_STENCIL ? CSurface::DEPTH_TEXTURE : CSurface::TEXTURE,
                                  m_desc.format, LevelWidth(level), LevelHeight(level), this);
    made->m_level = level;
    *surface = made;
    return RESULT_OK;
}

// Size 0 means up to the end: 100 bytes locked from 40 give 60. One lock at a time; its range and
// flags are kept for Unlock.
Result CShadowBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    *data = nullptr;
    const uint32_t total = static_cast<uint32_t>(m_bytes.size());
    if (!size && offset <= total)
        size = total - offset;
    // offset > total is tested first so that total - offset cannot wrap; a test on offset + size
    // could overflow instead.
    if (m_locked || offset > total || size > total - offset)
        return RESULT_INVALID_CALL;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    *data = m_bytes.data() + offset;
    return RESULT_OK;
}

Result CShadowBuffer::Unlock() {
    if (!m_locked)
        return RESULT_INVALID_CALL;
    m_locked = false;
    // Bytes written under a read-only lock stay in m_bytes and are not passed on here.
    if (!(m_lockFlags & LOCK_READ_ONLY))
        Upload(m_lockOffset, m_lockSize, m_lockFlags);
    return RESULT_OK;
}

}  // namespace rd9
