/*
 * Converts values stored in model files into the engine's numbering, swaps vertex data for targets
 * of other byte order, rebuilds packed tangent frames, and answers queries on vertex layouts,
 * skeletons and animation banks. The functions keep no state between calls; they work on the
 * caller's data, and the vertex swap and the tangent frame change it in place. Bad codes and
 * formats are logged and reported through the return value, so callers have to test it. The bank
 * listing resolves the parts of compound animations by token with the same lookup that is offered
 * to callers.
 */
#include "Engine/Model/ModelPackValues.h"

#include "Engine/Model/ModelAnimBank.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// The stored code is an index into the table, and the table's length sets the valid range, so a
// new entry widens it without another edit. The check text serves only the log message.
template <uint32_t N>
uint32_t MapCode(uint32_t stored, const uint32_t (&table)[N], const char* check) {
    if (stored < N)
        return table[stored];
    LogPrintf(LOG_ERROR, "Model file: stored code %u out of range (%s)", stored, check);
    return MODEL_FILE_CODE_INVALID;
}

}  // namespace

// The numbering is the same on both sides; the table is there for its range check, so 2 stays 2
// and 3 gives the invalid code.
uint32_t ModelFileCurveToEngine(uint32_t stored) {
    static const uint32_t curves[] = {0, 1, 2};
    return MapCode(stored, curves, "curve < arrsize(curves)");
}

// The position in the table is the stored code and the entry is the engine's: stored 2 gives 4,
// stored 5 gives 0, and 7 is out of range. Reordering entries changes how existing files load.
uint32_t ModelFileSpawnShapeToEngine(uint32_t stored) {
    static const uint32_t shapes[] = {1, 2, 4, 3, 6, 0, 5};
    return MapCode(stored, shapes, "shape < arrsize(shapes)");
}

uint32_t ModelFileObstacleTypeToEngine(uint32_t stored) {
    static const uint32_t types[] = {2, 3, 1, 0};
    return MapCode(stored, types, "type < arrsize(types)");
}

uint32_t ModelFileAlignmentToEngine(uint32_t stored) {
    static const uint32_t types[] = {1, 5, 4, 2, 0, 3};
    return MapCode(stored, types, "type < arrsize(types)");
}

// Bits 1 and 2 trade places, bit 0 and bits 3 to 7 stay, and higher bits are dropped. Stored 0x0B
// keeps 0x09 and its 0x2 becomes 0x4, giving 0x0D.
uint32_t ModelFileEmitterFlags2ToEngine(uint32_t stored) {
    uint32_t out = stored & 0xF9u;
    if (stored & 0x2u)
        out |= 0x4u;
    if (stored & 0x4u)
        out |= 0x2u;
    return out;
}

uint32_t ModelFileEmitterFlagsToEngine(uint32_t stored) {
    // Engine bit of each stored bit; -1 drops it.
    static const int8_t map[20] = {1, 2, 4, 17, 11, 16, 3, 7, 6, 10, 9, 8, 5, 15, -1, -1, 13, 14, 12, 0};
    // Stored 0x80001 has bits 0 and 19 set, which move to bits 1 and 0, giving 3. Stored bits 14
    // and 15 are dropped by the table, bits from 20 up by the loop's limit.
    uint32_t out = 0;
    for (uint32_t bit = 0; bit < 20; ++bit)
        if ((stored & (1u << bit)) && map[bit] >= 0)
            out |= 1u << map[bit];
    return out;
}

//============================================================================
// Vertex data
//============================================================================

namespace {

// A component of the swap walk: its format bit, how many units and the unit.
struct SwapPart {
    uint32_t bit;
    uint32_t units;
    uint32_t unitBytes;
};

// The order is that of the components in a vertex, since the swap advances its pointer entry by
// entry. An entry out of place would make it reverse the wrong bytes.
const SwapPart SWAP_PARTS[] = {
    {GR_FVF_POSITION, 3, 4},   {GR_FVF_POSITION_COMPRESSED, 3, 2}, {GR_FVF_WEIGHTS, 1, 4},
    {GR_FVF_GROUP, 1, 4},      {GR_FVF_NORMAL, 3, 4},              {GR_FVF_NORMAL_COMPRESSED, 1, 4},
    {GR_FVF_DIFFUSE, 1, 4},    {GR_FVF_TANGENT, 3, 4},             {GR_FVF_BITANGENT, 3, 4},
    {GR_FVF_TANGENT_FRAME, 3, 4}, {GR_FVF_TANGENT_FRAME_DEC3, 3, 4},
};

void SwapUnits(uint8_t* at, uint32_t units, uint32_t unitBytes) {
    for (uint32_t u = 0; u < units; ++u, at += unitBytes)
        std::reverse(at, at + unitBytes);
}

}  // namespace

// Returns true without touching the data when the target is not a swapped one. The format and size
// are checked before the first write, so a false return leaves the vertices as they were.
bool ModelVertexSwap(uint32_t fvf, uint32_t bytes, void* vertices, uint32_t target) {
    if (!PackFileTargetIsSwapped(target))
        return true;
    const uint32_t floatSets = GR_FVF_TEXCOORD_COUNT(fvf);
    const uint32_t halfSets = GR_FVF_TEXCOORD_COUNT_F16(fvf);
    if (floatSets && halfSets) {
        LogPrintf(LOG_ERROR, "Model vertex swap: !(GR_FVF_TEXCOORD_COUNT(fvf) && GR_FVF_TEXCOORD_COUNT_F16(fvf))");
        return false;
    }
    uint32_t known = GR_FVF_TEXCOORD_BITS | GR_FVF_TEXCOORD_F16_BITS;
    // A float set is two 4-byte values, a half set two 2-byte values. Position, normal and one
    // float set make 12 + 12 + 8 = 32 bytes, so 96 bytes hold 3 vertices.
    uint32_t stride = 8 * floatSets + 4 * halfSets;
    for (const SwapPart& part : SWAP_PARTS) {
        known |= part.bit;
        if (fvf & part.bit)
            stride += part.units * part.unitBytes;
    }
    // An unknown format bit would mean a component of unknown size, which shifts everything after
    // it. The zero test must come before the remainder, which would otherwise divide by zero.
    if ((fvf & ~known) || !stride || bytes % stride) {
        LogPrintf(LOG_ERROR, "Model vertex swap: ptr == term (format 0x%x, %u bytes)", fvf, bytes);
        return false;
    }
    uint8_t* at = static_cast<uint8_t*>(vertices);
    for (uint32_t v = 0; v < bytes / stride; ++v) {
        for (const SwapPart& part : SWAP_PARTS) {
            if (!(fvf & part.bit))
                continue;
            // This target exchanges only the first and third byte of the colour: 10 20 30 40
            // becomes 30 20 10 40, where the full reversal gives 40 30 20 10.
            if (part.bit == GR_FVF_DIFFUSE && target == PACKFILE_TARGET_SWAPPED_B)
                std::swap(at[0], at[2]);
            else
                SwapUnits(at, part.units, part.unitBytes);
            at += part.units * part.unitBytes;
        }
        // Texture coordinates follow all the table's components; at most one of the two kinds is
        // present, so the other call does nothing.
        SwapUnits(at, 2 * floatSets, 4);
        at += 8 * floatSets;
        SwapUnits(at, 2 * halfSets, 2);
        at += 4 * halfSets;
    }
    return true;
}

// Returns 1 for success and 0 for failure. Empty data succeeds before the pointers are tested, so
// they may be null then.
uint32_t ModelVertexSwapRoutine(uint32_t bytes, void* vertices, uint32_t target, const void* record) {
    if (!bytes || !PackFileTargetIsSwapped(target))
        return 1;
    if (!record || !vertices)
        return 0;
    // The format is the first four bytes of the record, read in host order, so the record itself
    // must not be swapped before its vertices. The copy avoids any demand on alignment.
    uint32_t fvf;
    std::memcpy(&fvf, record, sizeof(fvf));
    return ModelVertexSwap(fvf, bytes, vertices, target) ? 1 : 0;
}

//============================================================================
// Normals
//============================================================================

Vec3 ModelUnpackNormal(uint32_t word) {
    // Each byte maps 0 to -1 and 255 to 1, with x in bits 16 to 23, y in 8 to 15 and z in 0 to 7;
    // the top byte is ignored. No byte gives exactly 0 (128 gives about 0.004), and rounding
    // changes the length, hence the normalizing.
    Vec3 v = {static_cast<float>((word >> 16) & 0xFF) * (2.0f / 255.0f) - 1.0f,
              static_cast<float>((word >> 8) & 0xFF) * (2.0f / 255.0f) - 1.0f,
              static_cast<float>(word & 0xFF) * (2.0f / 255.0f) - 1.0f};
    MathNormalizeMinInPlace(&v, 1e-6f);
    return v;
}

void ModelTangentFramePerturb(const Vec3& delta, uint32_t frame[3]) {
    if (MathDot(delta, delta) < 1e-6f)
        return;
    const Vec3 old = ModelUnpackNormal(frame[0]);
    Vec3 n = {old.x + delta.x, old.y + delta.y, old.z + delta.z};
    MathNormalizeMinInPlace(&n, 1e-6f);
    const Vec3 t = ModelUnpackNormal(frame[1]);
    // The old tangent is no longer at right angles to the moved normal. Crossing it with the
    // normal gives the bitangent, and crossing that with the normal gives a tangent square to
    // both; the stored bitangent is not read.
    Vec3 b = MathCross(n, t);
    MathNormalizeMinInPlace(&b, 1e-6f);
    const Vec3 t2 = MathCross(b, n);
    frame[0] = MathVec3ToPackedNormal(n);
    frame[1] = MathVec3ToPackedNormal(t2);
    frame[2] = MathVec3ToPackedNormal(b);
}

// The offset is the sum of the sizes of the members before the named one. A null layout or a
// missing name gives ~0u, which callers must tell from a real offset.
uint32_t ModelVertexComponentOffset(const Kit::KitVertexMember* layout, const char* name) {
    uint32_t offset = 0;
    for (uint32_t i = 0; layout && i < MAX_GRANNY_VERTEX_ELEMENTS && layout[i].Type != Kit::KIT_MEMBER_END; ++i) {
        if (layout[i].Name && !StrCmpI(layout[i].Name, name))
            return offset;
        offset += Kit::KitMemberBytes(layout[i]);
    }
    return ~0u;
}

// On false, info is left unwritten. True does not promise every component: an offset is ~0u where
// the mesh has none of that name.
bool ModelMergeGetVertexInfo(const ModelMeshData* mesh, ModelMergeVertexInfo* info) {
    const Kit::KitMesh* kit = reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data);
    if (!kit || !kit->PrimaryVertexData)
        return false;
    const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
    if (!fvf)
        return false;
    const Kit::KitVertexMember* layout = kit->PrimaryVertexData->VertexType;
    info->weightsOffset = ModelVertexComponentOffset(layout, "BoneWeights");
    info->indicesOffset = ModelVertexComponentOffset(layout, "BoneIndices");
    info->tangentFrameOffset = ModelVertexComponentOffset(layout, "TangentFrame");
    info->stride = GrFvfCalcStride(fvf);
    return true;
}

//============================================================================
// Skeleton and animation bank
//============================================================================

namespace {

// Ascending with 'A' to 'Z' lowered; names equal so are ordered by their
// stored bytes, so that the order of the bones never changes the hash.
bool NameLess(const char* a, const char* b) {
    for (const char *x = a, *y = b;; ++x, ++y) {
        // The unsigned casts give bytes above 127 the same order whether or not char is signed.
        const uint8_t cx = static_cast<uint8_t>(*x >= 'A' && *x <= 'Z' ? *x + 32 : *x);
        const uint8_t cy = static_cast<uint8_t>(*y >= 'A' && *y <= 'Z' ? *y + 32 : *y);
        if (cx != cy)
            return cx < cy;
        if (!cx)
            break;
    }
    return StrCmp(a, b) < 0;
}

}  // namespace

// Sorting makes the result independent of bone order. The low 16 bits of the count go in first,
// then the names; a null name counts as empty, a null skeleton as one without bones.
uint32_t ModelSkeletonHash(const Kit::KitSkeleton* skeleton) {
    const uint32_t count = skeleton ? skeleton->BoneCount : 0;
    TFArray<const char*> names;
    for (uint32_t i = 0; i < count; ++i)
        names.Add(skeleton->Bones[i].Name ? skeleton->Bones[i].Name : "");
    std::sort(names.Ptr(), names.Ptr() + names.Count(), NameLess);
    uint32_t h = HASH_SEED;
    h = HashByteStep(h, static_cast<uint8_t>(count));
    h = HashByteStep(h, static_cast<uint8_t>(count >> 8));
    for (uint32_t i = 0; i < names.Count(); ++i)
        for (const char* c = names[i]; *c; ++c)
            h = HashByteStep(h, static_cast<uint8_t>(*c));
    return h;
}

// Searches in order, so the first of several animations with the same token wins. Null entries are
// skipped and a null bank finds nothing.
const ModelAnimationData* ModelAnimBankFind(const ModelFileAnimationBank* bank, uint64_t token) {
    for (uint32_t i = 0; bank && i < bank->animations.count; ++i) {
        const ModelAnimationData* a = ModelPtrAt(bank->animations, i);
        if (a && a->token == token)
            return a;
    }
    return nullptr;
}

// Appends to the arrays without clearing them and returns the number added. The optional arrays
// may be null; those given grow in step, so an index fits all of them if they started at equal
// length. Plain animations come first, then compounds.
uint32_t ModelAnimBankList(const ModelFileAnimationBank* bank, TFArray<uint64_t>* tokens, TFArray<float>* durations,
                           TFArray<float>* moveSpeeds, TFArray<uint32_t>* additive, TFArray<uint32_t>* compound) {
    uint32_t listed = 0;
    auto add = [&](uint64_t token, float duration, const ModelAnimationData* source, uint32_t isCompound) {
        tokens->Add(token);
        if (durations)
            durations->Add(duration);
        if (moveSpeeds)
            moveSpeeds->Add(source ? source->moveSpeed : 0.0f);
        if (additive)
            additive->Add(source ? source->isAdditive : 0);
        if (compound)
            compound->Add(isCompound);
        ++listed;
    };
    if (!bank)
        return 0;
    for (uint32_t i = 0; i < bank->animations.count; ++i) {
        const ModelAnimationData* a = ModelPtrAt(bank->animations, i);
        if (a)
            add(a->token, ModelAnimationDuration(a), a, 0);
    }
    for (uint32_t i = 0; i < bank->compoundAnimations.count; ++i) {
        const ModelCompoundAnimationData& c = bank->compoundAnimations.data[i];
        const ModelAnimationData* start = ModelAnimBankFind(bank, c.start);
        const ModelAnimationData* loop = ModelAnimBankFind(bank, c.loop);
        const ModelAnimationData* end = ModelAnimBankFind(bank, c.end);
        // An end part alone is not enough. Skipping happens before anything is added, so a
        // rejected compound leaves no gap in the arrays.
        if (!start && !loop) {
            char text[16];
            TokenToString(c.token, text, sizeof(text));
            LogPrintf(LOG_ERROR, "Invalid compound animation: %s", text);
            continue;
        }
        const float duration = ModelAnimationDuration(start) + ModelAnimationDuration(loop) + ModelAnimationDuration(end);
        // The loop gives speed and additive flag; without one the first part found does.
        add(c.token, duration, loop ? loop : start ? start : end, 1);
    }
    return listed;
}

}  // namespace NModel
