// Device vertex-format codes and their declarations: a vertex-format word
// becomes a code in the style of the fixed-function bits, and each code gets
// one declaration on first use, cached by the context until the device goes.

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrFvf.h"

namespace {

constexpr uint32_t DX9_FVF_MEMORY_CATEGORY = 33;

// One row of the map below. Row order matters because a match uses up its bits: position with
// group stands before plain position, or the group bit would be left over and the word refused.
struct FvfMapEntry {
    uint32_t grBits;
    uint32_t deviceBits;
};

// Scanned in order; an entry matches when all its bits are present.
constexpr FvfMapEntry FVF_MAP[] = {
    {GR_FVF_POSITION | GR_FVF_GROUP, D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR},
    {GR_FVF_POSITION, D3DFVF_XYZ},
    {GR_FVF_NORMAL, D3DFVF_NORMAL},
    {GR_FVF_TANGENT, D3DFVF_TANGENT},
    {GR_FVF_BITANGENT, D3DFVF_BITANGENT},
    {GR_FVF_DIFFUSE, D3DFVF_DIFFUSE},
    {GR_FVF_WEIGHTS, D3DFVF_WEIGHTS4},
    {GR_FVF_TANGENT_FRAME, D3DFVF_TANGENT_FRAME},
};

}  // namespace

// A cache node keyed by the device code. It holds one reference to its declaration, which
// Dx9FvfDestroyDeclarations releases before it frees the node.
class Dx9FvfDecl : public THashKeyVal<uint32_t> {
public:
    Dx9FvfDecl(uint32_t code, rd9::IVertexDeclaration* declaration)
        : THashKeyVal(code), m_declaration(declaration) {}

    rd9::IVertexDeclaration* m_declaration;
    THashNode<Dx9FvfDecl> m_hashNode;
};

struct Dx9FvfCache {
    THash<Dx9FvfDecl> table;
};

uint32_t Dx9FvfFromGrFvf(uint32_t grfvf) {
    const char* refusal = nullptr;
    // The packed frame is declared with the normal, tangent and binormal usages, so separate
    // vectors beside it would declare the same usage twice.
    if ((grfvf & GR_FVF_TANGENT_FRAME) && (grfvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)))
        refusal = "!(grfvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT))";
    else if ((grfvf & GR_FVF_TEXCOORD_BITS) && (grfvf & GR_FVF_TEXCOORD_F16_BITS))
        refusal = "!(grfvf & GR_FVF_TEXCOORD_BITS && grfvf & GR_FVF_TEXCOORD_F16_BITS)";
    // The float set count goes to bit 8 and the half set count to bit 24: one float set gives
    // 0x100, one half set 0x1000000.
    uint32_t code = GR_FVF_TEXCOORD_COUNT(grfvf) << 8 | GR_FVF_TEXCOORD_COUNT_F16(grfvf) << 24;
    uint32_t rest = grfvf & ~(GR_FVF_TEXCOORD_BITS | GR_FVF_TEXCOORD_F16_BITS);
    // Each match moves its bits from rest into code. For 0x36D, position with group gives 0x8006,
    // normal 0x10, tangent 0x10000, bitangent 0x20000 and the two sets 0x200, together 0x38216.
    for (const FvfMapEntry& entry : FVF_MAP) {
        if ((rest & entry.grBits) == entry.grBits) {
            code |= entry.deviceBits;
            rest &= ~entry.grBits;
        }
    }
    // Bits still in rest matched no row. An earlier refusal keeps its own reason.
    if (!refusal && rest)
        refusal = "currFlag";
    if (refusal) {
        LogPrintf(LOG_ERROR, "Vertex format 0x%08X has no device format (%s)", grfvf, refusal);
        return 0;
    }
    return code;
}

uint32_t Dx9FvfBuildElements(uint32_t code, rd9::VertexElement* elements) {
    // Stream 0 is packed without gaps in the fixed order below, and position is declared whatever
    // the code says. Nothing checks the room left in elements, so the caller provides
    // rd9::MAX_DECL_ELEMENTS entries.
    uint32_t n = 0;
    uint16_t offset = 0;
    auto add = [&](uint16_t stream, uint16_t at, uint8_t type, uint8_t usage, uint8_t index) {
        elements[n++] = {stream, at, type, rd9::DECLMETHOD_DEFAULT, usage, index};
    };
    // Appends to stream 0 at the running offset with usage index 0. Texture sets call add directly
    // because each needs an index of its own.
    auto next = [&](uint8_t type, uint8_t usage, uint16_t size) {
        add(0, offset, type, usage, 0);
        offset = static_cast<uint16_t>(offset + size);
    };
    next(rd9::DECLTYPE_FLOAT3, rd9::DECLUSAGE_POSITION, 12);
    if (code & D3DFVF_WEIGHTS4)
        next(rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_BLENDWEIGHT, 4);
    // D3DFVF_XYZB1 (6) contains the bit of D3DFVF_XYZ (2), so a plain bit test would also match
    // unblended positions; the masked field is compared whole.
    if ((code & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1)
        next(rd9::DECLTYPE_UBYTE4, rd9::DECLUSAGE_BLENDINDICES, 4);
    if (code & D3DFVF_NORMAL)
        next(rd9::DECLTYPE_FLOAT3, rd9::DECLUSAGE_NORMAL, 12);
    if (code & D3DFVF_DIFFUSE)
        next(rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_COLOR, 4);
    if (code & D3DFVF_TANGENT)
        next(rd9::DECLTYPE_FLOAT3, rd9::DECLUSAGE_TANGENT, 12);
    if (code & D3DFVF_BITANGENT)
        next(rd9::DECLTYPE_FLOAT3, rd9::DECLUSAGE_BINORMAL, 12);
    if (code & D3DFVF_TANGENT_FRAME) {
        next(rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_NORMAL, 4);
        next(rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_TANGENT, 4);
        next(rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_BINORMAL, 4);
    }
    const uint32_t sets = (code & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    const uint32_t halfSets = (code >> D3DFVF_TEXCOUNT_F16_SHIFT) & 0xF;
    // One index runs through float sets, half sets and matrix rows, so none repeats: after one
    // float and one half set the rows take 2, 3 and 4.
    uint8_t texcoord = 0;
    for (uint32_t i = 0; i < sets; ++i) {
        add(0, offset, rd9::DECLTYPE_FLOAT2, rd9::DECLUSAGE_TEXCOORD, texcoord++);
        offset = static_cast<uint16_t>(offset + 8);
    }
    for (uint32_t i = 0; i < halfSets; ++i) {
        add(0, offset, rd9::DECLTYPE_FLOAT16_2, rd9::DECLUSAGE_TEXCOORD, texcoord++);
        offset = static_cast<uint16_t>(offset + 4);
    }
    if (code & D3DFVF_INSTANCE_MATRIX) {
        for (uint16_t row = 0; row < 3; ++row)
            add(1, static_cast<uint16_t>(16 * row), rd9::DECLTYPE_FLOAT4, rd9::DECLUSAGE_TEXCOORD, texcoord++);
        // The colour follows three rows of 16 bytes, hence offset 48, and takes index 1 because
        // the vertex colour in stream 0 has index 0.
        if (code & D3DFVF_INSTANCE_COLOR)
            add(1, 48, rd9::DECLTYPE_D3DCOLOR, rd9::DECLUSAGE_COLOR, 1);
    }
    // CreateVertexDeclaration is given no count, so this element marks where the list stops.
    elements[n++] = rd9::DECL_END;
    return n;
}

// Returns null without a device or when the device refuses; otherwise the caller owns the
// reference.
rd9::IVertexDeclaration* Dx9FvfCreateDeclaration(Dx9Context* context, uint32_t code) {
    rd9::VertexElement elements[rd9::MAX_DECL_ELEMENTS];
    Dx9FvfBuildElements(code, elements);
    rd9::IVertexDeclaration* declaration = nullptr;
    if (!context->device || rd9::Failed(context->device->CreateVertexDeclaration(elements, &declaration)))
        return nullptr;
    return declaration;
}

rd9::Result Dx9FvfSetVertexFormat(Dx9Context* context, uint32_t code) {
    ASSERTMSG(!(code & D3DFVF_TANGENT_FRAME) || !(code & (D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT)),
              "!(fvf & D3DFVF_TANGENT_FRAME) || !(fvf & (D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT))");
    if (!context->fvfCache) {
        context->fvfCache = MEM_NEW(MEM_ARENA_DEFAULT, DX9_FVF_MEMORY_CATEGORY, Dx9FvfCache)();
        context->fvfCache->table.Init(ListLinkOffset(&Dx9FvfDecl::m_hashNode), nullptr, 8);
    }
    Dx9FvfDecl* node = context->fvfCache->table.Find(code);
    // The declaration is made before the node, so a refusal leaves nothing to undo.
    if (!node) {
        rd9::IVertexDeclaration* declaration = Dx9FvfCreateDeclaration(context, code);
        if (!declaration)
            return rd9::RESULT_OK;
        node = MEM_NEW(MEM_ARENA_DEFAULT, DX9_FVF_MEMORY_CATEGORY, Dx9FvfDecl)(code, declaration);
        // The hash has to come from the same code as the node's key, or Find would miss the node
        // later.
        context->fvfCache->table.Add(node, Dx9FvfDecl::KeyHash(code));
    }
    // currentFvf is neither read nor written here, so a repeated code reaches the device again.
    const rd9::Result result = context->device->SetVertexDeclaration(node->m_declaration);
    if (rd9::Failed(result))
        DxReportFailure(result, __FILE__, __LINE__);
    return result;
}

uint32_t Dx9FvfDeclarationCount(const Dx9Context* context) {
    uint32_t count = 0;
    if (context->fvfCache) {
        for (Dx9FvfDecl* node = context->fvfCache->table.Head(); node; node = context->fvfCache->table.Next(node))
            ++count;
    }
    return count;
}

void Dx9FvfDestroyDeclarations(Dx9Context* context) {
    Dx9FvfCache* cache = context->fvfCache;
    if (!cache)
        return;
    // Taking the head anew each time keeps the walk valid while nodes are removed and freed.
    while (Dx9FvfDecl* node = cache->table.Head()) {
        cache->table.Remove(node);
        node->m_declaration->Release();
        MemDelete(node);
    }
    MemDelete(cache);
    // The null pointer makes a second call return early and lets the next Dx9FvfSetVertexFormat
    // build a new cache.
    context->fvfCache = nullptr;
    context->currentFvf = 0;
}

void Dx9ResetCurrentFvf(Dx9Context* context) {
    // Forgets the code only; the cached declarations stay.
    context->currentFvf = 0;
}
