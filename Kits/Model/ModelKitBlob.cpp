/*
 * Converts object trees to and from flat blobs, guided by tables that list each record's members
 * in memory order. For reading, KitRebasePointers sends one Walk over the tree twice: first to
 * check offsets and mark record bytes, then to turn offsets into pointers in place. For writing,
 * CWriter appends records to an array and replaces their pointers with offsets. Both step through
 * a record with MemberBytes, so the tables must match the packed structs byte for byte.
 * KitMeshIsSound runs after rebasing, since it follows real pointers, and tests what the walk
 * can't know, such as strides and index ranges.
 */
#include "Kits/Model/ModelKit.h"

#include "Core/Basics/Str.h"

#include <cstring>
#include <vector>

namespace Kit {

namespace {

// Bounds the recursion of Walk::Record. The root is at depth 0, and the deepest type here, mesh to
// morph target to vertex data to layout member, reaches only 3.
constexpr uint32_t KIT_MAX_DEPTH = 16;
// The closing record must be found within this many, so a terminated list holds at most 1023
// records before it.
constexpr uint32_t KIT_MAX_TERMINATED = 1024;
// Counts the end member too, so a layout has at most 15 real members.
constexpr uint32_t KIT_MAX_LAYOUT_MEMBERS = 16;

// Bytes a member takes inside its record, not what it points to. The 12 of an array or data member
// is a 4-byte count followed directly by an 8-byte pointer, which works only because the records
// are packed.
uint32_t MemberBytes(const KitTypeDef& member) {
    switch (member.kind) {
    case KIT_DEF_INT32:
    case KIT_DEF_REAL32:
        return 4 * (member.count ? member.count : 1);
    case KIT_DEF_STRING:
    case KIT_DEF_REFERENCE:
    case KIT_DEF_TERMINATED:
        return 8;
    case KIT_DEF_ARRAY:
    case KIT_DEF_DATA:
        return 12;
    case KIT_DEF_INLINE:
        return KitTypeBytes(member.reference);
    default:
        return 0;
    }
}

// Slots can start at any byte of a blob, so they are read and written by memcpy, not through a
// typed pointer.
uint64_t LoadU64(const uint8_t* p) {
    uint64_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}
uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}
void StoreU64(uint8_t* p, uint64_t v) {
    memcpy(p, &v, sizeof(v));
}

// The checking walk and, with write set, the rebasing one over the same tree.
struct Walk {
    uint8_t* base;
    uint64_t bytes;
    // Added modulo 2^64 in Rebase, so a negative offset works too.
    intptr_t offset;
    bool strings;
    bool write;
    // One bit per blob byte, set once a pointer-bearing record has claimed it.
    std::vector<uint8_t> used;

    // Subtracts instead of adding pos and length, so huge values can't wrap past the test. With
    // 100 bytes, pos 96 and length 8 fail because only 4 bytes are left.
    bool InBlob(uint64_t pos, uint64_t length) const { return pos <= bytes && length <= bytes - pos; }

    // Records that hold pointers own their bytes; no two may overlap.
    bool Claim(uint64_t pos, uint64_t length) {
        if (!InBlob(pos, length))
            return false;
        // The checking pass has already set these bits, so testing them again would make every
        // record look like an overlap.
        if (write)
            return true;
        // Besides keeping a slot from being rebased twice, this stops cycles: a record that leads
        // back to itself finds its bytes already taken.
        for (uint64_t i = pos; i < pos + length; ++i) {
            if (used[i >> 3] & (1u << (i & 7)))
                return false;
            used[i >> 3] = static_cast<uint8_t>(used[i >> 3] | (1u << (i & 7)));
        }
        return true;
    }

    // A zero slot means null and must stay zero, or it would become a pointer to the root.
    void Rebase(uint8_t* slot, uint64_t value) {
        if (write && value)
            StoreU64(slot, value + static_cast<uint64_t>(offset));
    }

    bool Record(const KitTypeDef* type, uint64_t pos, uint32_t depth);
};

// Visits the members of one record at pos, descending into the records they point to. The caller
// must have claimed the record's bytes first, because the slots are read here without a range
// check of their own.
bool Walk::Record(const KitTypeDef* type, uint64_t pos, uint32_t depth) {
    if (depth > KIT_MAX_DEPTH)
        return false;
    uint64_t at = pos;
    for (const KitTypeDef* m = type; m->kind != KIT_DEF_END; ++m) {
        uint8_t* slot = base + at;
        switch (m->kind) {
        case KIT_DEF_STRING: {
            const uint64_t v = LoadU64(slot);
            if (v) {
                // The terminator must lie inside the blob, so later string reads stop before its
                // end. Strings aren't claimed, so several slots may share one.
                if (v >= bytes || !memchr(base + v, 0, static_cast<size_t>(bytes - v)))
                    return false;
                // Without string rebasing the slot is still checked but keeps its offset.
                if (strings)
                    Rebase(slot, v);
            }
            break;
        }
        case KIT_DEF_REFERENCE: {
            const uint64_t v = LoadU64(slot);
            if (v) {
                // With no type there is no way to check or rebase the target, so only null is
                // accepted.
                if (!m->reference)
                    return false;
                if (!Claim(v, KitTypeBytes(m->reference)) || !Record(m->reference, v, depth + 1))
                    return false;
                Rebase(slot, v);
            }
            break;
        }
        case KIT_DEF_ARRAY: {
            const uint32_t count = LoadU32(slot);
            const uint64_t v = LoadU64(slot + 4);
            // A count without a pointer would make later loops over the array read from null. The
            // opposite, a pointer with count 0, passes.
            if (count && !v)
                return false;
            if (v) {
                const uint64_t size = KitTypeBytes(m->reference);
                // The whole array is claimed in one go before any element is read. The product
                // can't overflow, since both factors come from 32-bit values.
                if (!Claim(v, size * count))
                    return false;
                for (uint32_t i = 0; i < count; ++i)
                    if (!Record(m->reference, v + size * i, depth + 1))
                        return false;
                Rebase(slot + 4, v);
            }
            break;
        }
        case KIT_DEF_TERMINATED: {
            const uint64_t v = LoadU64(slot);
            if (v) {
                const uint64_t size = KitTypeBytes(m->reference);
                uint32_t n = 0;
                for (;; ++n) {
                    // Each record is range-checked before its first field is read, because the
                    // list's length isn't known until the closing record turns up.
                    if (n == KIT_MAX_TERMINATED || !InBlob(v + size * n, size))
                        return false;
                    if (!LoadU32(base + v + size * n))
                        break;
                }
                if (!Claim(v, size * (n + 1)))
                    return false;
                // Includes the closing record, whose own pointer slots are checked and rebased
                // like the others.
                for (uint32_t i = 0; i <= n; ++i)
                    if (!Record(m->reference, v + size * i, depth + 1))
                        return false;
                Rebase(slot, v);
            }
            break;
        }
        case KIT_DEF_DATA: {
            const uint32_t count = LoadU32(slot);
            const uint64_t v = LoadU64(slot + 4);
            if (count && !v)
                return false;
            if (v) {
                // Only range-checked, not claimed: plain data holds no slots to rewrite, so two
                // members may name the same bytes.
                if (!InBlob(v, static_cast<uint64_t>(count) * m->count))
                    return false;
                Rebase(slot + 4, v);
            }
            break;
        }
        case KIT_DEF_INLINE:
            // Sits inside the parent's bytes, which are already claimed; claiming them again would
            // fail as an overlap.
            if (!Record(m->reference, at, depth + 1))
                return false;
            break;
        default:
            break;
        }
        at += MemberBytes(*m);
    }
    return true;
}

// The blob writer: the record's bytes appended, its pointers then written
// and patched by offset (the array may move while it grows).
class CWriter {
public:
    explicit CWriter(TFArray<uint8_t>* out) : m_out(out) {}

    // Returns the offset where the bytes landed. Callers keep this offset and not an address,
    // because the next Append may move the array.
    uint64_t Append(const void* data, uint64_t bytes) {
        const uint32_t pos = m_out->Count();
        // Offset 0 is the root: every later object starts past it.
        m_out->SetCount(pos + static_cast<uint32_t>(bytes));
        if (bytes)
            memcpy(m_out->Ptr() + pos, data, static_cast<size_t>(bytes));
        return pos;
    }
    // Appends all records side by side before patching any, so arrays stay contiguous and their
    // children follow them. A 48-byte mesh root lands at 0; the name "arm" then takes 48 to 51 and
    // the vertex data record starts at 52, with no alignment padding.
    uint64_t WriteRecords(const KitTypeDef* type, const uint8_t* src, uint32_t count) {
        const uint64_t size = KitTypeBytes(type);
        const uint64_t pos = Append(src, size * count);
        for (uint32_t i = 0; i < count; ++i)
            Patch(type, src + size * i, pos + size * i);
        return pos;
    }
    // Reads pointers from the source record and overwrites their copies at dest with offsets;
    // counts and plain values are already right from the copy. It recurses without a depth limit,
    // so the source must not contain cycles.
    void Patch(const KitTypeDef* type, const uint8_t* src, uint64_t dest) {
        uint64_t at = 0;
        for (const KitTypeDef* m = type; m->kind != KIT_DEF_END; ++m) {
            const uint8_t* field = src + at;
            switch (m->kind) {
            case KIT_DEF_STRING: {
                const char* text = reinterpret_cast<const char*>(LoadU64(field));
                Store(dest + at, text ? Append(text, strlen(text) + 1) : 0);
                break;
            }
            case KIT_DEF_REFERENCE: {
                const uint8_t* child = reinterpret_cast<const uint8_t*>(LoadU64(field));
                // An untyped reference is written as null, the only value the rebase walk accepts
                // for it.
                Store(dest + at, child && m->reference ? WriteRecords(m->reference, child, 1) : 0);
                break;
            }
            case KIT_DEF_ARRAY: {
                const uint32_t count = LoadU32(field);
                const uint8_t* items = reinterpret_cast<const uint8_t*>(LoadU64(field + 4));
                // An empty array is stored as null even if the source pointer was set.
                Store(dest + at + 4, items && count ? WriteRecords(m->reference, items, count) : 0);
                break;
            }
            case KIT_DEF_TERMINATED: {
                const uint8_t* items = reinterpret_cast<const uint8_t*>(LoadU64(field));
                uint64_t pos = 0;
                if (items) {
                    const uint64_t size = KitTypeBytes(m->reference);
                    uint32_t n = 0;
                    // The source list must end with a record whose first u32 is 0, as nothing else
                    // stops this count.
                    while (LoadU32(items + size * n))
                        ++n;
                    // The extra one is the closing record, which readers need to find the end.
                    pos = WriteRecords(m->reference, items, n + 1);
                }
                Store(dest + at, pos);
                break;
            }
            case KIT_DEF_DATA: {
                const uint32_t count = LoadU32(field);
                const uint8_t* items = reinterpret_cast<const uint8_t*>(LoadU64(field + 4));
                Store(dest + at + 4, items && count ? Append(items, static_cast<uint64_t>(count) * m->count) : 0);
                break;
            }
            case KIT_DEF_INLINE:
                Patch(m->reference, field, dest + at);
                break;
            default:
                break;
            }
            at += MemberBytes(*m);
        }
    }

private:
    // Fetches the array's address only now, after the argument's Append has finished growing it.
    void Store(uint64_t pos, uint64_t value) { StoreU64(m_out->Ptr() + pos, value); }
    TFArray<uint8_t>* m_out;
};

// A string's offset is never 0 in a blob (the root is there); a pointer slot
// of a record written at 0 is the root's own.

}  // namespace

float KitLoadFloat(const void* address) {
    float v;
    memcpy(&v, address, sizeof(v));
    return v;
}

uint16_t KitLoadU16(const void* address) {
    uint16_t v;
    memcpy(&v, address, sizeof(v));
    return v;
}

// Adds up the members and doesn't use the byte count in the closing record. It calls itself
// through MemberBytes for inline members, so a type must not contain itself inline.
uint32_t KitTypeBytes(const KitTypeDef* type) {
    uint32_t bytes = 0;
    if (!type)
        return 0;
    for (const KitTypeDef* m = type; m->kind != KIT_DEF_END; ++m)
        bytes += MemberBytes(*m);
    return bytes;
}

// To use a blob in place, pass its own address as offset: at 0x1000, a slot holding 0x30 becomes
// 0x1030. Call it once per blob, since rebased slots no longer hold offsets.
bool KitRebasePointers(const KitTypeDef* type, void* object, uint32_t bytes, intptr_t offset, bool rebaseStrings) {
    if (!type || !object || bytes < KitTypeBytes(type))
        return false;
    Walk walk{static_cast<uint8_t*>(object), bytes, offset, rebaseStrings, false, {}};
    walk.used.assign((static_cast<size_t>(bytes) + 7) / 8, 0);
    // The root is claimed first, so no other record can lie over it.
    if (!walk.Claim(0, KitTypeBytes(type)) || !walk.Record(type, 0, 0))
        return false;
    // Writing starts only after the whole tree has passed, which is why a refused blob is left
    // unchanged.
    walk.write = true;
    return walk.Record(type, 0, 0);
}

// Replaces whatever out held; the root must start at 0 because KitRebasePointers begins there.
void KitWriteBlob(const KitTypeDef* type, const void* object, TFArray<uint8_t>* out) {
    out->SetCount(0);
    CWriter writer(out);
    writer.WriteRecords(type, static_cast<const uint8_t*>(object), 1);
}

//============================================================================
// Type definitions
//============================================================================

const KitTypeDef KIT_VERTEX_MEMBER_TYPE[] = {
    {KIT_DEF_INT32, "Type", nullptr, 0},
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_REFERENCE, "ReferenceType", nullptr, 0},
    {KIT_DEF_INT32, "ArrayWidth", nullptr, 0},
    {KIT_DEF_INT32, "Extra", nullptr, 4},
    {KIT_DEF_END, "VertexMember", nullptr, sizeof(KitVertexMember)},
};

// The data member covers both VertexBytes and Vertices. Its element size is 1, so its count is in
// bytes, not vertices.
const KitTypeDef KIT_VERTEX_DATA_TYPE[] = {
    {KIT_DEF_TERMINATED, "VertexType", KIT_VERTEX_MEMBER_TYPE, 0},
    {KIT_DEF_INT32, "VertexCount", nullptr, 0},
    {KIT_DEF_DATA, "Vertices", nullptr, 1},
    {KIT_DEF_END, "VertexData", nullptr, sizeof(KitVertexData)},
};

// IndexCount counts 2-byte indices, so 6 indices take 12 bytes.
const KitTypeDef KIT_TOPOLOGY_TYPE[] = {
    {KIT_DEF_DATA, "Indices16", nullptr, 2},
    {KIT_DEF_END, "TriTopology", nullptr, sizeof(KitTopology)},
};

const KitTypeDef KIT_BONE_BINDING_TYPE[] = {
    {KIT_DEF_STRING, "BoneName", nullptr, 0},
    {KIT_DEF_REAL32, "OBBMin", nullptr, 3},
    {KIT_DEF_REAL32, "OBBMax", nullptr, 3},
    {KIT_DEF_END, "BoneBinding", nullptr, sizeof(KitBoneBinding)},
};

const KitTypeDef KIT_MORPH_TARGET_TYPE[] = {
    {KIT_DEF_STRING, "ScalarName", nullptr, 0},
    {KIT_DEF_REFERENCE, "VertexData", KIT_VERTEX_DATA_TYPE, 0},
    {KIT_DEF_END, "MorphTarget", nullptr, sizeof(KitMorphTarget)},
};

// Only pointer members and their counts appear, in struct order: 8 + 8 + 12 + 8 + 12 = 48 bytes,
// the size of KitMesh.
const KitTypeDef KIT_MESH_TYPE[] = {
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_REFERENCE, "PrimaryVertexData", KIT_VERTEX_DATA_TYPE, 0},
    {KIT_DEF_ARRAY, "MorphTargets", KIT_MORPH_TARGET_TYPE, 0},
    {KIT_DEF_REFERENCE, "PrimaryTopology", KIT_TOPOLOGY_TYPE, 0},
    {KIT_DEF_ARRAY, "BoneBindings", KIT_BONE_BINDING_TYPE, 0},
    {KIT_DEF_END, "Mesh", nullptr, sizeof(KitMesh)},
};

const KitTypeDef KIT_TRACK_MASK_TYPE[] = {
    {KIT_DEF_REAL32, "DefaultWeight", nullptr, 0},
    {KIT_DEF_DATA, "BoneWeights", nullptr, 4},
    {KIT_DEF_END, "TrackMask", nullptr, sizeof(KitTrackMask)},
};

// Value counts are in floats, not keys: 10 position keys come with a PositionValueCount of 30, or
// 120 bytes.
const KitTypeDef KIT_TRANSFORM_TRACK_TYPE[] = {
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_DATA, "PositionTimes", nullptr, 4},
    {KIT_DEF_DATA, "Positions", nullptr, 4},
    {KIT_DEF_DATA, "OrientationTimes", nullptr, 4},
    {KIT_DEF_DATA, "Orientations", nullptr, 4},
    {KIT_DEF_END, "TransformTrack", nullptr, sizeof(KitTransformTrack)},
};

// ValueCount is in floats as well, so 5 keys of dimension 3 need 15.
const KitTypeDef KIT_VECTOR_TRACK_TYPE[] = {
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_INT32, "Dimension", nullptr, 0},
    {KIT_DEF_DATA, "Times", nullptr, 4},
    {KIT_DEF_DATA, "Values", nullptr, 4},
    {KIT_DEF_END, "VectorTrack", nullptr, sizeof(KitVectorTrack)},
};

const KitTypeDef KIT_TRACK_GROUP_TYPE[] = {
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_ARRAY, "TransformTracks", KIT_TRANSFORM_TRACK_TYPE, 0},
    {KIT_DEF_ARRAY, "VectorTracks", KIT_VECTOR_TRACK_TYPE, 0},
    {KIT_DEF_END, "TrackGroup", nullptr, sizeof(KitTrackGroup)},
};

const KitTypeDef KIT_ANIMATION_TYPE[] = {
    {KIT_DEF_STRING, "Name", nullptr, 0},
    {KIT_DEF_REAL32, "Duration", nullptr, 0},
    {KIT_DEF_REAL32, "TimeStep", nullptr, 0},
    {KIT_DEF_ARRAY, "TrackGroups", KIT_TRACK_GROUP_TYPE, 0},
    {KIT_DEF_END, "Animation", nullptr, sizeof(KitAnimation)},
};

// 3 * 4 + 2 * 4 = 20 bytes, which must stay equal to KIT_PNT_VERTEX_BYTES.
const KitVertexMember KIT_PNT_VERTEX_LAYOUT[] = {
    {KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
    {KIT_MEMBER_REAL32, "TextureCoordinates0", nullptr, 2, {}},
    {KIT_MEMBER_END, nullptr, nullptr, 0, {}},
};

//============================================================================
// Layouts and checks
//============================================================================

uint32_t KitMemberBytes(const KitVertexMember& member) {
    uint32_t unit = 0;
    switch (member.Type) {
    case KIT_MEMBER_REAL32:
    case KIT_MEMBER_INT32:
        unit = 4;
        break;
    case KIT_MEMBER_REAL16:
        unit = 2;
        break;
    case KIT_MEMBER_INT8:
    case KIT_MEMBER_UINT8:
    case KIT_MEMBER_NORMAL_UINT8:
        unit = 1;
        break;
    default:
        return 0;
    }
    // A width of 0 gives 0 as well, so callers treat such a member like one of unknown type.
    return unit * member.ArrayWidth;
}

// An empty layout also returns 0, so callers can't tell it from a bad one. The end member must be
// among the first maxMembers.
uint32_t KitLayoutStride(const KitVertexMember* layout, uint32_t maxMembers) {
    if (!layout)
        return 0;
    uint32_t stride = 0;
    for (uint32_t i = 0; i < maxMembers; ++i) {
        if (layout[i].Type == KIT_MEMBER_END)
            return stride;
        const uint32_t bytes = KitMemberBytes(layout[i]);
        // The width limit also catches products that wrapped: a REAL32 member of width 0x40000001
        // would otherwise count as 4 bytes.
        if (!bytes || layout[i].ArrayWidth > 4)
            return 0;
        stride += bytes;
    }
    return 0;
}

namespace {

bool VertexDataIsSound(const KitVertexData* data, const char** error) {
    if (!data) {
        *error = "mesh without vertex data";
        return false;
    }
    // Must come first: a nonzero stride proves that the end member exists, which the name loop
    // below relies on to stop.
    const uint32_t stride = KitLayoutStride(data->VertexType, KIT_MAX_LAYOUT_MEMBERS);
    if (!stride) {
        *error = "vertex layout without end, too long or with an unknown member type";
        return false;
    }
    for (const KitVertexMember* m = data->VertexType; m->Type != KIT_MEMBER_END; ++m)
        if (!m->Name) {
            *error = "vertex layout member without name";
            return false;
        }
    // Multiplied in 64 bits so a large count can't wrap to a matching value. At stride 20, 3
    // vertices need exactly 60 bytes; with no vertices the byte count must be 0 and the pointer
    // may be null.
    if (static_cast<uint64_t>(data->VertexCount) * stride != data->VertexBytes || (data->VertexCount && !data->Vertices)) {
        *error = "vertex bytes do not match the vertex count";
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first fault and leaves *error null when the mesh is sound. The messages are string
// literals, so the caller must not free them.
bool KitMeshIsSound(const KitMesh* mesh, const char** error) {
    *error = nullptr;
    if (!mesh) {
        *error = "no mesh";
        return false;
    }
    if (!VertexDataIsSound(mesh->PrimaryVertexData, error))
        return false;
    // MorphTargets is used without a null test, because the rebase walk has already refused a
    // nonzero count with a null pointer.
    for (uint32_t i = 0; i < mesh->MorphTargetCount; ++i)
        if (!VertexDataIsSound(mesh->MorphTargets[i].VertexData, error))
            return false;
    // Topology is optional, and a mesh without one passes.
    if (const KitTopology* topology = mesh->PrimaryTopology) {
        // PrimaryVertexData can't be null here, since VertexDataIsSound has refused that case.
        // With 4 vertices, index 3 passes and 4 fails.
        const uint32_t vertices = mesh->PrimaryVertexData->VertexCount;
        for (uint32_t i = 0; i < topology->IndexCount; ++i)
            if (KitLoadU16(topology->Indices16 + i) >= vertices) {
                *error = "index beyond the vertices";
                return false;
            }
    }
    for (uint32_t i = 0; i < mesh->BoneBindingCount; ++i)
        if (!mesh->BoneBindings[i].BoneName) {
            *error = "bone binding without name";
            return false;
        }
    return true;
}

bool KitSkeletonIsSound(const KitSkeleton* skeleton, const char** error) {
    *error = nullptr;
    if (!skeleton) {
        *error = "no skeleton";
        return false;
    }
    // A skeleton without bones passes, with or without a bone pointer.
    if (skeleton->BoneCount && !skeleton->Bones) {
        *error = "bones missing";
        return false;
    }
    if (skeleton->BoneCount > KIT_MAX_BONES) {
        *error = "too many bones";
        return false;
    }
    for (uint32_t i = 0; i < skeleton->BoneCount; ++i) {
        const KitBone& bone = skeleton->Bones[i];
        if (!bone.Name) {
            *error = "bone without name";
            return false;
        }
        // Negative values are refused before the cast, which would turn them into large indices.
        // Bone 0 can only be a root, as even parent 0 isn't below it. This order lets one forward
        // pass over the bones find each parent already done.
        if (bone.ParentIndex != -1 && (bone.ParentIndex < 0 || static_cast<uint32_t>(bone.ParentIndex) >= i)) {
            *error = "bone parent not before the bone";
            return false;
        }
    }
    return true;
}

}  // namespace Kit
