/*
 * Works out how large declared records are and whether they hold pointers, by walking the member
 * records of a declaration up to its closing one. MemberSize and DefSize call each other to
 * descend into inline members, so a record's size is the plain sum of its parts with no padding.
 * The caller chooses the pointer width, which lets one walk serve both the file form and the
 * memory form.
 */
#include "Services/Packfile/PackTypes.h"

#include "Core/Platform/Common/Error.h"

namespace {

// Sizes and byte-swap units of the fixed-size codes, by code.
constexpr uint8_t TYPE_SIZE[PACK_DEF_CODES] = {
    0, 0, 0, 0, 0, 1, 4, 8, 16, 24, 4, 0, 4, 8, 12, 16, 0, 8, 0, 0, 0, 2, 16, 3, 8, 16, 6, 0, 0, 0,
};
// The unit can be smaller than the size: code 24 takes 8 bytes but swaps as two 4-byte units, and
// code 26 takes 6 bytes swapped as three 2-byte units.
constexpr uint8_t SWAP_UNIT[PACK_DEF_CODES] = {
    0, 0, 4, 4, 4, 1, 1, 8, 8, 8, 4, 0, 4, 4, 4, 4, 0, 8, 0, 0, 0, 2, 1, 1, 4, 4, 2, 0, 4, 0,
};

// Inline nesting deeper than this is a cycle in a declaration.
constexpr uint32_t MAX_INLINE_DEPTH = 64;

uint32_t DefSize(const PackTypeDef* def, uint32_t pointerBytes, uint32_t depth);

uint32_t MemberSize(const PackTypeDef* member, uint32_t pointerBytes, uint32_t depth) {
    const uint32_t code = PACK_DEF_TYPE(member->type);
    switch (code) {
        case PACK_DEF_FIXED_ARRAY:
            ASSERTMSG(member->referenceType, "referenceType");
            return DefSize(member->referenceType, pointerBytes, depth + 1) * member->arrayCount;
        case PACK_DEF_STRUCT:
        case PACK_DEF_EMBED:
            ASSERTMSG(member->referenceType, "referenceType");
            return DefSize(member->referenceType, pointerBytes, depth + 1);
        // A count and one pointer: 8 bytes in the file, 12 in memory. A table has a second
        // pointer, so 12 and 20.
        case PACK_DEF_ARRAY:
        case PACK_DEF_POINTER_ARRAY:
        case PACK_DEF_VARIANT:
            return 4 + pointerBytes;
        case PACK_DEF_TABLE:
            return 4 + 2 * pointerBytes;
        case PACK_DEF_FILENAME:
        case PACK_DEF_FILENAME_OPT:
        case PACK_DEF_PTR:
        case PACK_DEF_WSTRING:
        case PACK_DEF_STRING:
            return pointerBytes;
        default:
            ASSERTMSG(code < PACK_DEF_CODES && TYPE_SIZE[code], "s_typeSize[PACK_DEF_TYPE(def->type)] != 0");
            return TYPE_SIZE[code];
    }
}

uint32_t DefSize(const PackTypeDef* def, uint32_t pointerBytes, uint32_t depth) {
    ASSERTMSG(depth < MAX_INLINE_DEPTH, "inline declarations nest too deep");
    uint32_t bytes = 0;
    for (; PACK_DEF_TYPE(def->type) != PACK_DEF_END; ++def)
        bytes += MemberSize(def, pointerBytes, depth);
    return bytes;
}

// String, pointer, array and table codes have size 0 in TYPE_SIZE, so the size test is what finds
// a pointer. Inline members are searched recursively.
bool IsFlat(const PackTypeDef* def, uint32_t depth) {
    ASSERTMSG(depth < MAX_INLINE_DEPTH, "inline declarations nest too deep");
    for (; PACK_DEF_TYPE(def->type) != PACK_DEF_END; ++def) {
        const uint32_t code = PACK_DEF_TYPE(def->type);
        if (code == PACK_DEF_FIXED_ARRAY || code == PACK_DEF_STRUCT || code == PACK_DEF_EMBED) {
            if (!IsFlat(def->referenceType, depth + 1))
                return false;
        } else if (!PackTypeSize(code)) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t PackTypeSize(uint32_t code) {
    return code < PACK_DEF_CODES ? TYPE_SIZE[code] : 0;
}

uint32_t PackTypeSwapUnit(uint32_t code) {
    return code < PACK_DEF_CODES ? SWAP_UNIT[code] : 0;
}

uint32_t PackDefMemberSize(const PackTypeDef* member, uint32_t pointerBytes) {
    return MemberSize(member, pointerBytes, 0);
}

uint32_t PackDefSize(const PackTypeDef* def, uint32_t pointerBytes) {
    ASSERT(def);
    return DefSize(def, pointerBytes, 0);
}

uint32_t PackDefMemberCount(const PackTypeDef* def) {
    uint32_t count = 0;
    while (PACK_DEF_TYPE(def[count].type) != PACK_DEF_END)
        ++count;
    return count;
}

bool PackDefIsFlat(const PackTypeDef* def) {
    return IsFlat(def, 0);
}
