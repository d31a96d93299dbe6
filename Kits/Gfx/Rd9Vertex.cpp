#include "Kits/Gfx/Rd9.h"

#include "Kits/Gfx/Rd9Internal.h"

#include <cstring>

namespace rd9 {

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

uint32_t DeclarationCount(const VertexElement* elements) {
    uint32_t used = 0;
    for (uint32_t i = 0; i < MAX_DECL_ELEMENTS; ++i) {
        const VertexElement& e = elements[i];
        if (e.stream == 0xFF)
            return e.type == DECLTYPE_UNUSED ? i : 0;
        const int32_t location = AttributeLocation(e.usage, e.usageIndex);
        if (e.stream >= MAX_STREAMS || !DeclTypeSize(e.type) || location < 0 || (used >> location & 1))
            return 0;
        used |= 1u << location;
    }
    return 0;
}

Result CShadowBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    *data = nullptr;
    const uint32_t total = static_cast<uint32_t>(m_bytes.size());
    if (!size && offset <= total)
        size = total - offset;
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
    if (!(m_lockFlags & LOCK_READ_ONLY))
        Upload(m_lockOffset, m_lockSize, m_lockFlags);
    return RESULT_OK;
}

}  // namespace rd9
