/*
 * Reads and writes material packfiles, raising the chunks of older ones to the current layout on
 * load. Schemas describe the versions of a chunk field by field, and version tables pair them with
 * step functions for what needs more than a new layout. A loader opens the packfile, AmatConvert
 * hands AMAT_CHUNK_TABLE to ApplyFilters, and the steps report mismatches through one shared
 * AmatFilterContext, which makes the load return null. The getters then lock chunks at the current
 * version, and the caller unlocks them. Writing starts at the current version and runs no steps.
 */
#include "Engine/Gr/GrAmat.h"

#include "Engine/Gr/GrAmatOld.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstring>
#include <vector>

// The position is the effect slot: Dx9sV9 stamps entry k into the effect that ends up at slot k,
// and AmatFindEffect searches by that value. Reordering the entries would give converted effects
// different keys, and the table's length caps how many effects a converted pass can keep.
const uint64_t AMAT_EFFECT_TOKEN[AMAT_EFFECT_TOKENS] = {
    0x000000000002CC22ull, 0x0000000000001081ull, 0x0000000000471582ull, 0x00000000018011EDull,
    0x0051C59061370654ull, 0x0052B0A55E8A40A4ull, 0x09CC302CA08A40A4ull, 0x005DE40A268A40A4ull,
    0x00000001481311ECull, 0x00001779028991ECull, 0x000000A20E963532ull, 0x00000C29608A40A4ull,
};

namespace {

constexpr uint32_t AMAT_MEM_CATEGORY = 17;

//============================================================================
// Schemas
//============================================================================

#define DEF(kind, name) {PACK_DEF_##kind, name, nullptr, 0, nullptr}
#define REF(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
#define FIXED(name, type, n) {PACK_DEF_FIXED_ARRAY, name, type, n, nullptr}
// The row that closes a field list reuses the count slot for the record's packed size, without
// padding: AmatGrV2 has 5 single bytes, 2 dwords and a 16-byte DWORD4, so 5 + 8 + 16 = 29. A new
// field must raise this number as well.
#define END(name, size) {PACK_DEF_END, name, nullptr, size, nullptr}

const PackTypeDef DWORD_TYPE[] = {DEF(DWORD, "value"), END("dword", 4)};

// GRMT
const PackTypeDef GRMT_V0[] = {
    DEF(BYTE, "texArrayRange"), DEF(BYTE, "texCount"), DEF(BYTE, "texTransformRange"), DEF(BYTE, "sortOrder"),
    DEF(DWORD, "flags"),        DEF(DWORD4, "textureMasks"),
    END("AmatGrV0", 24),
};
const PackTypeDef GRMT_V1[] = {
    DEF(BYTE, "texArrayRange"), DEF(BYTE, "texCount"),    DEF(BYTE, "texTransformRange"),
    DEF(BYTE, "sortOrder"),     DEF(DWORD, "flags"),      DEF(DWORD, "texType"),
    DEF(DWORD4, "textureMasks"), END("AmatGrV1", 28),
};
const PackTypeDef GRMT_V2[] = {
    DEF(BYTE, "texArrayRange"), DEF(BYTE, "texCount"), DEF(BYTE, "texTransformRange"), DEF(BYTE, "sortOrder"),
    DEF(BYTE, "sortTri"),       DEF(DWORD, "flags"),   DEF(DWORD, "texType"),          DEF(DWORD4, "textureMasks"),
    END("AmatGrV2", 29),
};
const PackTypeDef GRMT_V3[] = {
    DEF(BYTE, "texArrayRange"), DEF(BYTE, "texCount"),    DEF(BYTE, "texTransformRange"),
    DEF(BYTE, "sortOrder"),     DEF(BYTE, "sortTri"),     DEF(DWORD, "debugFlags"),
    DEF(DWORD, "flags"),        DEF(DWORD, "texType"),    DEF(DWORD4, "textureMasks"),
    END("AmatGrV3", 33),
};
const PackTypeDef GRMT_V4[] = {
    DEF(BYTE, "texArrayRange"), DEF(BYTE, "texCount"),   DEF(BYTE, "texTransformRange"), DEF(BYTE, "sortOrder"),
    DEF(BYTE, "sortTri"),       DEF(BYTE, "procAnim"),   DEF(DWORD, "debugFlags"),       DEF(DWORD, "flags"),
    DEF(DWORD, "texType"),      DEF(DWORD4, "textureMasks"),
    END("AmatGr", 34),
};

// DX9S: samplers and shader codes.
const PackTypeDef SAMPLER[] = {
    DEF(DWORD, "textureIndex"),
    REF(ARRAY, "state", DWORD_TYPE),
    END("AmatDx9Sampler", 12),
};
const PackTypeDef SHADER_V0[] = {
    REF(ARRAY, "shader", DWORD_TYPE),
    REF(ARRAY, "constRegisters", DWORD_TYPE),
    REF(ARRAY, "constTokens", DWORD_TYPE),
    END("AmatDx9ShaderV0", 24),
};
const PackTypeDef SHADER_V10[] = {
    REF(ARRAY, "shader", DWORD_TYPE),
    REF(ARRAY, "constRegisters", DWORD_TYPE),
    REF(ARRAY, "constTokens", DWORD_TYPE),
    DEF(WORD, "instructionCount"),
    END("AmatDx9Shader", 26),
};

// Passes and effects.
const PackTypeDef PASS_V0[] = {
    REF(ARRAY, "renderState", DWORD_TYPE), REF(ARRAY, "samplerIndex", DWORD_TYPE),
    DEF(DWORD, "pixelShader"),             DEF(DWORD, "vertexShader"),
    REF(ARRAY, "texGen", DWORD_TYPE),      REF(ARRAY, "texTransform", DWORD_TYPE),
    DEF(DWORD, "vsGenFlags"),              DEF(DWORD, "passFlags"),
    END("AmatDx9PassV0", 48),
};
const PackTypeDef RENDER_STATES_V1[] = {
    REF(ARRAY, "renderStates", DWORD_TYPE),
    END("AmatDx9RenderStatesV1", 8),
};
// The pixel shader and the pass flags come in fives here, matched by index with
// effectRenderStates, while one vertex shader and one set of samplers serve the whole pass. Dx9sV2
// deals them out to separate effects.
const PackTypeDef PASS_V1[] = {
    REF(POINTER_ARRAY, "effectRenderStates", RENDER_STATES_V1),
    REF(ARRAY, "samplerIndex", DWORD_TYPE),
    FIXED("pixelShader", DWORD_TYPE, 5),
    DEF(DWORD, "vertexShader"),
    REF(ARRAY, "texGen", DWORD_TYPE),
    REF(ARRAY, "texTransform", DWORD_TYPE),
    DEF(DWORD, "vsGenFlags"),
    FIXED("passFlags", DWORD_TYPE, 5),
    END("AmatDx9PassV1", 80),
};
const PackTypeDef EFFECT_V2[] = {
    REF(ARRAY, "renderStates", DWORD_TYPE), REF(ARRAY, "samplerIndex", DWORD_TYPE),
    DEF(DWORD, "pixelShader"),              DEF(DWORD, "vertexShader"),
    REF(ARRAY, "texGen", DWORD_TYPE),       REF(ARRAY, "texTransform", DWORD_TYPE),
    DEF(DWORD, "vsGenFlags"),               DEF(DWORD, "passFlags"),
    END("AmatDx9EffectV2", 48),
};
const PackTypeDef PASS_V2[] = {FIXED("effects", EFFECT_V2, 7), END("AmatDx9PassV2", 336)};
const PackTypeDef PASS_V6[] = {FIXED("effects", EFFECT_V2, 8), END("AmatDx9PassV6", 384)};
// From here on a pass refers to its effects instead of holding them inline, so it stays at 8 bytes
// and their number can vary. Dx9sV9 relies on that when it drops some.
const PackTypeDef PASS_V8[] = {REF(POINTER_ARRAY, "effects", EFFECT_V2), END("AmatDx9PassV8", 8)};
const PackTypeDef EFFECT_V9[] = {
    DEF(QWORD, "token"),
    REF(ARRAY, "renderStates", DWORD_TYPE), REF(ARRAY, "samplerIndex", DWORD_TYPE),
    DEF(DWORD, "pixelShader"),              DEF(DWORD, "vertexShader"),
    REF(ARRAY, "texGen", DWORD_TYPE),       REF(ARRAY, "texTransform", DWORD_TYPE),
    DEF(DWORD, "vsGenFlags"),               DEF(DWORD, "passFlags"),
    END("AmatDx9Effect", 56),
};
const PackTypeDef PASS_V9[] = {REF(POINTER_ARRAY, "effects", EFFECT_V9), END("AmatDx9Pass", 8)};

// Techniques: the vertex-shader version word comes first.
#define TECHNIQUE_OLD(name, pass)                                                                           \
    const PackTypeDef name[] = {DEF(STRING, "name"),        DEF(DWORD, "sortTri"),                           \
                                REF(ARRAY, "passes", pass), DEF(WORD, "maxVsVersion"),                       \
                                DEF(WORD, "maxPsVersion"),  END(#name, 20)}
// Without sortTri the record falls from 20 to 16 bytes; Dx9sV6 carries the value elsewhere. Both
// technique macros expand DEF, REF and END where they are used, so the uses must stay above the
// #undef lines.
#define TECHNIQUE_NEW(name, pass)                                                                           \
    const PackTypeDef name[] = {DEF(STRING, "name"), REF(ARRAY, "passes", pass), DEF(WORD, "maxVsVersion"),  \
                                DEF(WORD, "maxPsVersion"), END(#name, 16)}
TECHNIQUE_OLD(TECHNIQUE_V0, PASS_V0);
TECHNIQUE_OLD(TECHNIQUE_V1, PASS_V1);
TECHNIQUE_OLD(TECHNIQUE_V2, PASS_V2);
TECHNIQUE_NEW(TECHNIQUE_V6, PASS_V6);
TECHNIQUE_NEW(TECHNIQUE_V8, PASS_V8);
TECHNIQUE_NEW(TECHNIQUE_V9, PASS_V9);

#define MATERIAL(name, shader, technique)                                                                   \
    const PackTypeDef name[] = {REF(ARRAY, "samplers", SAMPLER), REF(ARRAY, "shaders", shader),             \
                                REF(ARRAY, "techniques", technique), END(#name, 24)}
MATERIAL(DX9S_V0, SHADER_V0, TECHNIQUE_V0);
MATERIAL(DX9S_V1, SHADER_V0, TECHNIQUE_V1);
MATERIAL(DX9S_V2, SHADER_V0, TECHNIQUE_V2);
MATERIAL(DX9S_V6, SHADER_V0, TECHNIQUE_V6);
MATERIAL(DX9S_V8, SHADER_V0, TECHNIQUE_V8);
MATERIAL(DX9S_V9, SHADER_V0, TECHNIQUE_V9);
MATERIAL(DX9S_V10, SHADER_V10, TECHNIQUE_V9);

// TOOL
const PackTypeDef TOOL_CONSTANT[] = {
    DEF(DWORD, "token"),  DEF(WSTRING, "displayName"), DEF(FLOAT4, "defaultValue"),
    DEF(DWORD, "flags"),  DEF(FLOAT4, "minValue"),     DEF(FLOAT4, "maxValue"),
    END("AmatToolConstant", 60),
};
const PackTypeDef TOOL_TEXTURE_V0[] = {
    DEF(WSTRING, "texName"),          DEF(WSTRING, "texDefaultFile"), DEF(DWORD, "flags"),
    REF(ARRAY, "texGen", DWORD_TYPE), REF(ARRAY, "texTransform", DWORD_TYPE),
    END("AmatToolTextureV0", 28),
};
const PackTypeDef TOOL_TEXTURE_V3[] = {
    DEF(WSTRING, "texName"), DEF(WSTRING, "texDefaultFile"), DEF(DWORD, "flags"),
    REF(ARRAY, "texGen", DWORD_TYPE),
    END("AmatToolTexture", 20),
};
const PackTypeDef TOOL_V0[] = {
    DEF(WSTRING, "description"),  DEF(DWORD, "flags"),
    DEF(STRING, "text"),          DEF(BYTE, "texCoordCount"),
    DEF(BYTE, "texTransformCount"), REF(ARRAY, "constants", TOOL_CONSTANT),
    REF(ARRAY, "textures", TOOL_TEXTURE_V0), END("AmatToolParamsV0", 30),
};
const PackTypeDef TOOL_V3[] = {
    DEF(WSTRING, "description"),
    DEF(DWORD, "flags"),
    DEF(BYTE, "texCoordCount"),
    DEF(BYTE, "texTransformCount"),
    DEF(DWORD, "decompressedTextCount"),
    REF(ARRAY, "compressedText", PACK_TYPE_BYTE),
    REF(ARRAY, "constants", TOOL_CONSTANT),
    REF(ARRAY, "textures", TOOL_TEXTURE_V3),
    END("AmatToolParams", 38),
};

#undef DEF
#undef REF
#undef FIXED
#undef END

using namespace AmatOld;

AmatFilterContext* Context(void* context) {
    return static_cast<AmatFilterContext*>(context);
}

// Counts the steps rely on; a mismatch marks the file failed.
bool CountsAgree(void* context, uint32_t a, uint32_t b, const char* what) {
    // Equal counts let the steps walk the old and the new arrays with one index. A mismatch is
    // remembered in the shared context, since a step returns nothing, and AmatConvert turns it
    // into its false result.
    if (a == b)
        return true;
    LogPrintf(LOG_ERROR, "Material file: %s (%u and %u)", what, a, b);
    if (context)
        Context(context)->failed = true;
    return false;
}

template <typename OldTech, typename NewTech>
bool TechniquesAgree(void* context, const MaterialOf<OldTech>* from, const MaterialOf<NewTech>* to) {
    return CountsAgree(context, to->techniques.count, from->techniques.count,
                       "newMaterial.techniqueCount == oldMaterial.techniqueCount");
}

// Runs fn(oldPass, newPass) over every pass of every technique.
template <typename OldTech, typename NewTech, typename Fn>
void ForEachPass(void* context, const void* oldRoot, void* newRoot, Fn fn) {
    // The casts are unchecked: OldTech and NewTech must match the layouts of the version before
    // the step and of the step's own version. The new root has to arrive with its techniques and
    // passes in place, as their counts are read here before fn writes anything.
    const auto* from = static_cast<const MaterialOf<OldTech>*>(oldRoot);
    auto* to = static_cast<MaterialOf<NewTech>*>(newRoot);
    if (!TechniquesAgree(context, from, to))
        return;
    for (uint32_t t = 0; t < to->techniques.count; ++t) {
        const auto& oldTech = from->techniques.data[t];
        auto& newTech = to->techniques.data[t];
        if (!CountsAgree(context, newTech.passes.count, oldTech.passes.count,
                         "newTechnique.passCount == oldTechnique.passCount"))
            return;
        for (uint32_t p = 0; p < newTech.passes.count; ++p)
            fn(oldTech.passes.data[p], newTech.passes.data[p]);
    }
}

// Heap blocks aligned for any element, references included.
void* HeapAlloc(TempHeap* heap, uint32_t bytes) {
    return TempHeapAllocAligned(heap, bytes, alignof(void*));
}

template <typename T>
PackArray<T> CopyArray(TempHeap* heap, const PackArray<T>& from) {
    // A zero count or a null pointer gives the empty form {0, nullptr} with no allocation.
    // Otherwise the elements are copied as raw bytes into the temp heap, so elements that are
    // references themselves would still point at the old targets.
    PackArray<T> out = {0, nullptr};
    if (!from.count || !from.data)
        return out;
    out.count = from.count;
    out.data = static_cast<T*>(HeapAlloc(heap, from.count * sizeof(T)));
    std::memcpy(out.data, from.data, from.count * sizeof(T));
    return out;
}

// DX9S 0 -> 1: one render-state record per pass behind all five entries.
void Dx9sV1(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    ForEachPass<TechniqueOld<PassV0>, TechniqueOld<PassV1>>(
        context, oldRoot, newRoot, [heap](const PassV0& from, PassV1& to) {
            auto* record = static_cast<RenderStatesV1*>(HeapAlloc(heap, sizeof(RenderStatesV1)));
            std::memset(record, 0, sizeof(*record));
            record->renderStates = CopyArray(heap, from.renderState);
            auto** refs = static_cast<RenderStatesV1**>(HeapAlloc(heap, 5 * sizeof(RenderStatesV1*)));
            for (uint32_t k = 0; k < 5; ++k) {
                refs[k] = record;
                to.pixelShader[k] = from.pixelShader;
                to.passFlags[k] = from.passFlags;
            }
            to.effectRenderStates = {5, refs};
        });
}

// DX9S 1 -> 2: effects 0 to 4 from the pass's five entries, 5 and 6 as 0.
void Dx9sV2(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    ForEachPass<TechniqueOld<PassV1>, TechniqueOld<PassInline<7>>>(
        context, oldRoot, newRoot, [heap](const PassV1& from, PassInline<7>& to) {
            for (uint32_t k = 0; k < 5; ++k) {
                EffectV2& e = to.effects[k];
                // Cleared first because an entry without a render-state record leaves renderStates
                // as it is, and that has to mean empty.
                std::memset(&e, 0, sizeof(e));
                const RenderStatesV1* rs =
                    k < from.effectRenderStates.count && from.effectRenderStates.data ? AmatRef(from.effectRenderStates, k)
                                                                                     : nullptr;
                if (rs)
                    e.renderStates = CopyArray(heap, rs->renderStates);
                e.samplerIndex = CopyArray(heap, from.samplerIndex);
                e.pixelShader = from.pixelShader[k];
                e.vertexShader = from.vertexShader;
                e.texGen = CopyArray(heap, from.texGen);
                e.texTransform = CopyArray(heap, from.texTransform);
                e.vsGenFlags = from.vsGenFlags;
                e.passFlags = from.passFlags[k];
            }
            // A plain struct copy: slots 5 and 6 carry the same array pointers as slot 0, while
            // slots 0 to 4 each got copies of their own.
            to.effects[5] = to.effects[0];
            to.effects[6] = to.effects[0];
        });
}

// DX9S 4 -> 5: the effects are taken over as they are.
void Dx9sV5(void*, const void*, void*, TempHeap*) {}

// DX9S 5 -> 6: the first technique's triangle sort moves to the GRMT chunk.
void Dx9sV6(void* context, const void* oldRoot, void*, TempHeap*) {
    const auto* from = static_cast<const MaterialOf<TechniqueOld<PassInline<7>>>*>(oldRoot);
    // One value stands for the whole material: later techniques are not looked at, and a material
    // with no technique gives 0.
    const uint32_t sortTri = from->techniques.count ? from->techniques.data[0].sortTri : 0;
    if (!context)
        return;
    NPackFile::CPackFile* packfile = Context(context)->packfile;
    if (!packfile)
        return;
    // Locking at the current version matters, because GRMT layouts 0 and 1 have no sortTri to
    // write to. The field is one byte, so the dword is cut to its low 8 bits: 0x102 would be
    // stored as 2.
    if (auto* grmt = static_cast<AmatGr*>(packfile->LockChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, nullptr))) {
        grmt->sortTri = static_cast<uint8_t>(sortTri);
        packfile->UnlockChunk(AMAT_CHUNK_GRMT);
    }
}

// DX9S 6 -> 7: every effect's generated vertex shader gets bit 0x2.
void Dx9sV7(void* context, const void* oldRoot, void* newRoot, TempHeap*) {
    ForEachPass<TechniqueNew<PassInline<8>>, TechniqueNew<PassInline<8>>>(
        context, oldRoot, newRoot, [](const PassInline<8>&, PassInline<8>& to) {
            for (EffectV2& e : to.effects)
                e.vsGenFlags |= 0x2;
        });
}

// DX9S 7 -> 8: the inline effects become separate copies.
void Dx9sV8(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    ForEachPass<TechniqueNew<PassInline<8>>, TechniqueNew<PassV8>>(
        context, oldRoot, newRoot, [heap](const PassInline<8>& from, PassV8& to) {
            auto** refs = static_cast<EffectV2**>(HeapAlloc(heap, 8 * sizeof(EffectV2*)));
            for (uint32_t k = 0; k < 8; ++k) {
                auto* e = static_cast<EffectV2*>(HeapAlloc(heap, sizeof(EffectV2)));
                *e = from.effects[k];
                // The struct copy above brought over pointers to the old root's arrays. Replacing
                // all four gives each effect arrays of its own on the temp heap.
                e->renderStates = CopyArray(heap, from.effects[k].renderStates);
                e->samplerIndex = CopyArray(heap, from.effects[k].samplerIndex);
                e->texGen = CopyArray(heap, from.effects[k].texGen);
                e->texTransform = CopyArray(heap, from.effects[k].texTransform);
                refs[k] = e;
            }
            to.effects = {8, refs};
        });
}

// DX9S 8 -> 9: effects get their keys; repeats and those past the table go.
void Dx9sV9(void* context, const void* oldRoot, void* newRoot, TempHeap*) {
    ForEachPass<TechniqueNew<PassV8>, TechniqueNew<DxPass>>(
        context, oldRoot, newRoot, [context](const PassV8& from, DxPass& to) {
            // The return ends this pass only; ForEachPass goes on to the next one, and the failed
            // flag stays set.
            if (!CountsAgree(context, from.effects.count, to.effects.count, "oldPass.effectCount == newPass.effectCount"))
                return;
            std::vector<const EffectV2*> old(from.effects.count);
            for (uint32_t i = 0; i < from.effects.count; ++i)
                old[i] = AmatRef(from.effects, i);
            uint32_t count = to.effects.count;
            uint32_t k = 0;
            // Take effects A, B, A, C. Slots 0 and 1 are kept; at slot 2 the repeated A is
            // removed, C moves in from the end and the count drops to 3. Slot 2 is then tested
            // again, C is kept, and the result is A, B, C with entries 0, 1 and 2 of the key
            // table. Each round raises k or lowers count, so the loop ends.
            while (k < count) {
                DxEffect* effect = AmatRef(to.effects, k);
                bool keep = k < AMAT_EFFECT_TOKENS && old[k] && effect;
                // Repeats are recognized by address, not by content: two equal effects stored
                // separately both stay.
                for (uint32_t j = 0; keep && j < k; ++j)
                    keep = old[j] != old[k];
                if (keep) {
                    effect->token = AMAT_EFFECT_TOKEN[k];
                    ++k;
                    continue;
                }
                // The last effect fills the gap and both lists change alike, so old[k] keeps
                // describing entry k of to.effects. k is not advanced, as the moved effect has not
                // been tested.
                --count;
                old[k] = old[count];
                AmatSetRef(to.effects, k, AmatRef(to.effects, count));
            }
            to.effects.count = count;
            if (!count)
                to.effects.data = nullptr;
        });
}

template <typename Fn>
void ForEachTexGen(const void* newRoot, Fn fn) {
    // The cast fits tool versions 0 to 2, which share the TOOL_V0 layout; version 3 textures are
    // laid out differently. The words are rewritten in place, in the arrays the new root refers
    // to.
    const auto* to = static_cast<const ToolV0*>(newRoot);
    for (uint32_t t = 0; t < to->textures.count; ++t) {
        const ToolTextureV0& texture = to->textures.data[t];
        // Words of a file may sit at any offset.
        auto* words = reinterpret_cast<uint8_t*>(texture.texGen.data);
        for (uint32_t i = 0; i < texture.texGen.count; ++i) {
            uint32_t w;
            std::memcpy(&w, words + 4 * i, 4);
            w = fn(w);
            std::memcpy(words + 4 * i, &w, 4);
        }
    }
}

// TOOL 0 -> 1: bits 4 to 6 move up by one.
void ToolV1(void*, const void*, void* newRoot, TempHeap*) {
    // Bits 4 to 7 are cleared and the old bits 4 to 6 put back one place higher: 0x35 becomes 0x05
    // | 0x60 = 0x65. Bit 4 is left at 0, and an old bit 7 is dropped.
    ForEachTexGen(newRoot, [](uint32_t w) { return (w & ~0xF0u) | ((w & 0x70u) << 1); });
}

// TOOL 1 -> 2: generator types of 15 and above are renumbered.
void ToolV2(void*, const void*, void* newRoot, TempHeap*) {
    ForEachTexGen(newRoot, [](uint32_t w) {
        // The type is read as five bits, so ToolV1 must run first: until then bit 4 belongs to the
        // field that step moves. Subtracting from 46 mirrors the range 15 to 31, so 15 becomes 31,
        // 20 becomes 26 and 31 becomes 15; smaller values stay.
        const uint32_t v = w & 0x1F;
        return v >= 15 ? (w & ~0x1Fu) | ((46 - v) & 0x1F) : w;
    });
}

// TOOL 2 -> 3: the text is kept compressed.
void ToolV3(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    const auto* from = static_cast<const ToolV0*>(oldRoot);
    auto* to = static_cast<AmatToolParams*>(newRoot);
    const uint32_t length = from->text ? StrLen(from->text) : 0;
    to->decompressedTextCount = length;
    to->compressedText = {0, nullptr};
    // A null or empty text ends with a length of 0 and no bytes, and CmpCompress is not called.
    if (!length)
        return;
    auto* out = static_cast<uint8_t*>(HeapAlloc(heap, length));
    // Goes in as the size of out and is read afterwards as the number of bytes stored.
    uint32_t outBytes = length;
    CmpCompress(out, &outBytes, from->text, length, nullptr, 0, 0, nullptr);
    to->compressedText = {outBytes, out};
}

const PackFilterVersion GRMT_VERSIONS[] = {
    {GRMT_V0, nullptr, 0}, {GRMT_V1, nullptr, 0}, {GRMT_V2, nullptr, 0},
    {GRMT_V3, nullptr, 0}, {GRMT_V4, nullptr, 0},
};
// The row index is the version, and a row's step leads from the version before it: row 8 takes
// version 7, still in the DX9S_V6 layout, to DX9S_V8. Versions 2 to 5 share one layout, so
// neighbouring rows may differ by their step alone or not at all.
const PackFilterVersion DX9S_VERSIONS[] = {
    {DX9S_V0, nullptr, 0}, {DX9S_V1, Dx9sV1, 0}, {DX9S_V2, Dx9sV2, 0}, {DX9S_V2, nullptr, 0},
    {DX9S_V2, nullptr, 0}, {DX9S_V2, Dx9sV5, 0}, {DX9S_V6, Dx9sV6, 0}, {DX9S_V6, Dx9sV7, 0},
    {DX9S_V8, Dx9sV8, 0},  {DX9S_V9, Dx9sV9, 0}, {DX9S_V10, nullptr, 0},
};
const PackFilterVersion TOOL_VERSIONS[] = {
    {TOOL_V0, nullptr, 0}, {TOOL_V0, ToolV1, 0}, {TOOL_V0, ToolV2, 0}, {TOOL_V3, ToolV3, 0},
};
// Chunks of other platforms and tools: kept, never read.
const PackFilterVersion OTHER_VERSIONS[] = {{nullptr, nullptr, 0}};

}  // namespace

// The counts must equal the lengths of the version arrays. The rows are not independent: Dx9sV6, a
// step of DX9S, writes into the GRMT chunk.
const PackFilterRow AMAT_CHUNK_TABLE[AMAT_CHUNK_TABLE_ROWS] = {
    {AMAT_CHUNK_GRMT, 5, GRMT_VERSIONS},
    {AMAT_CHUNK_DX9S, 11, DX9S_VERSIONS},
    {AMAT_CHUNK_TOOL, 4, TOOL_VERSIONS},
    {PackChunkId("XBXS"), 1, OTHER_VERSIONS},
    {PackChunkId("UPDB"), 1, OTHER_VERSIONS},
    {PackChunkId("PS3S"), 1, OTHER_VERSIONS},
    {PackChunkId("UPDA"), 1, OTHER_VERSIONS},
    {PackChunkId("MRAS"), 1, OTHER_VERSIONS},
};

// The bound repeats the number of GRMT_VERSIONS rows, so adding a version means changing the
// array, its count in AMAT_CHUNK_TABLE and this test; the two lookups below work the same way. An
// unknown version gives null.
const PackTypeDef* AmatGrmtType(uint32_t version) {
    return version < 5 ? GRMT_VERSIONS[version].rootType : nullptr;
}
const PackTypeDef* AmatDx9sType(uint32_t version) {
    return version < 11 ? DX9S_VERSIONS[version].rootType : nullptr;
}
const PackTypeDef* AmatToolType(uint32_t version) {
    return version < 4 ? TOOL_VERSIONS[version].rootType : nullptr;
}

bool AmatConvert(NPackFile::CPackFile* packfile) {
    ASSERT(packfile);
    if (packfile->GetFileType() != AMAT_FILE_TYPE) {
        LogPrintf(LOG_ERROR, "Material file: not a material packfile");
        return false;
    }
    // One context serves all chunks, so a failure in any of them fails the file. It carries the
    // packfile because Dx9sV6 needs a chunk other than its own.
    AmatFilterContext context = {packfile, false};
    packfile->ApplyFilters(AMAT_CHUNK_TABLE_ROWS, AMAT_CHUNK_TABLE, &context);
    return !context.failed;
}

namespace {

// Takes over the loader's reference: a file that fails conversion is released here and becomes
// null, and a null from the loader passes through. AmatConvert itself does not release anything.
NPackFile::CPackFile* Converted(NPackFile::CPackFile* packfile) {
    if (packfile && !AmatConvert(packfile)) {
        packfile->Release();
        return nullptr;
    }
    return packfile;
}

}  // namespace

// An empty vector means failure, after a log line. If the first chunk fails, the second is not
// tried, and the pack is released either way.
std::vector<uint8_t> AmatWriteFile(const AmatGr& grmt, const DxShaderFileData& shaders) {
    NPackFile::CPackFile* pack = PackFileCreate(AMAT_FILE_TYPE);
    bool ok = pack->WriteChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, AmatGrmtType(AMAT_GRMT_VERSION), &grmt) != 0;
    ok = ok && pack->WriteChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, AmatDx9sType(AMAT_DX9S_VERSION), &shaders) != 0;
    TFArray<uint8_t> out;
    if (ok)
        pack->Write(&out);
    pack->Release();
    if (!ok)
        LogPrintf(LOG_ERROR, "Material: a material file could not be written");
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

std::vector<uint8_t> AmatWriteOneEffect(const AmatGr& grmt, PackArray<DxStateBlock> samplers,
                                        PackArray<DxShaderCode> shaders, DxEffect effect) {
    // The root refers to locals of this function and to the by-value effect. That is enough
    // because AmatWriteFile returns finished bytes before they go out of scope.
    DxEffect* effects[1] = {&effect};
    DxPass pass = {{1, effects}};
    DxTechnique technique = {"h", {1, &pass}, 0x300, 0x300};
    const DxShaderFileData root = {samplers, shaders, {1, &technique}};
    return AmatWriteFile(grmt, root);
}

NPackFile::CPackFile* AmatLoadFromMemory(uint32_t bytes, const void* data) {
    // The type is read from the raw bytes, so a foreign file is refused before a packfile is made
    // of it.
    if (PackFileGetType(bytes, data) != AMAT_FILE_TYPE) {
        LogPrintf(LOG_ERROR, "Material file: not a material packfile");
        return nullptr;
    }
    return Converted(PackFileFromMemoryEx(0, bytes, data, 2, AMAT_MEM_CATEGORY));
}

NPackFile::CPackFile* AmatLoadFile(const wchar* path) {
    uint32_t fileType = 0;
    // fileType is not looked at here; AmatConvert checks the type of the opened file.
    NPackFile::CPackFile* packfile = PackFileLoadDefault(path, 0, &fileType);
    return Converted(packfile);
}

const AmatGr* AmatGetGrmt(NPackFile::CPackFile* packfile) {
    uint32_t bytes = 0;
    // The chunk stays locked for the caller, who ends its use with AmatUnlock and AMAT_CHUNK_GRMT.
    // One too short for AmatGr is unlocked here, so a null result leaves nothing to unlock.
    const void* chunk = packfile->LockChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, &bytes);
    if (chunk && bytes < sizeof(AmatGr)) {
        packfile->UnlockChunk(AMAT_CHUNK_GRMT);
        return nullptr;
    }
    return static_cast<const AmatGr*>(chunk);
}

const AmatToolParams* AmatGetTool(NPackFile::CPackFile* packfile) {
    // A non-null result stays locked until AmatUnlock is called with AMAT_CHUNK_TOOL.
    return static_cast<const AmatToolParams*>(packfile->LockChunk(AMAT_CHUNK_TOOL, AMAT_TOOL_VERSION, nullptr));
}

void AmatUnlock(NPackFile::CPackFile* packfile, uint32_t chunkId) {
    packfile->UnlockChunk(chunkId);
}

// Linear search that takes the first match and skips null references. On a miss *index is
// effects.count, one past the last entry, so check the result before using it as an index.
bool AmatFindEffect(const PackArray<DxEffect*>& effects, uint32_t* index, uint64_t key) {
    for (uint32_t i = 0; i < effects.count; ++i)
        if (const DxEffect* effect = AmatRef(effects, i); effect && effect->token == key) {
            *index = i;
            return true;
        }
    *index = effects.count;
    return false;
}
