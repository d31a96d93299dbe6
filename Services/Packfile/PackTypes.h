#pragma once
// Packfile type declarations: the schema records from which chunk layouts are
// built, and the byte-order routines that declared types carry.
//
// A declaration is an array of member records closed by a record of type
// PACK_DEF_END:
//   {member kind, member name, member type (a declaration) or null, 0, null}
//   ...
//   {PACK_DEF_END, type name, null, record size in bytes, byte-order routine or null}
// The record size is the size of the type's record in the file, where
// pointers take 4 bytes.

#include "Core/Basics/Types.h"

// The member kind is the low 16 bits of a record's type word; the high 16
// bits are carried along.
#define PACK_DEF_TYPE(type) ((type) & 0xFFFFu)

enum EPackDefType : uint32_t {
    PACK_DEF_END = 0,       // closes a declaration; its name is the type's own
    PACK_DEF_ARRAY = 2,     // u32 element count, then a pointer to the elements of the member type
    PACK_DEF_BYTE = 5,      // one byte, never converted
    PACK_DEF_EMBED = 0x1D,  // the member type's record, inline
};

// Target platform codes of the packfile writer. Targets 4 and 5 are written
// in the other byte order; the client itself writes and reads 1.
enum PackFileWriteTarget : uint32_t {
    PACKFILE_TARGET_DEFAULT = 1,
    PACKFILE_TARGET_SWAPPED_A = 4,
    PACKFILE_TARGET_SWAPPED_B = 5,
};

constexpr bool PackFileTargetIsSwapped(uint32_t target) {
    return target == PACKFILE_TARGET_SWAPPED_A || target == PACKFILE_TARGET_SWAPPED_B;
}

// A declared type's byte-order routine: receives the value's array member
// (element count and data) and the target code and converts the value in
// place for the targets it acts on. Returns 1 when the value is fine
// (converted, or nothing to do) and 0 when its content is malformed and was
// left as it was; the writer then fails.
using PackByteOrderFn = uint32_t (*)(uint32_t count, void* data, uint32_t target);

struct PackTypeDef {
    uint32_t type;                     // member kind (PACK_DEF_TYPE), PACK_DEF_END in the closing record
    const char* name;                  // member name; in the closing record the type's name
    const PackTypeDef* referenceType;  // member type of arrays and embedded members, else null
    uint32_t arrayCount;               // 0; in the closing record the record size in bytes
    PackByteOrderFn byteOrderFunc;     // closing record only: the type's byte-order routine or null
};

// The element type "byte" of plain byte arrays.
inline constexpr PackTypeDef PACK_TYPE_BYTE[] = {
    {PACK_DEF_BYTE, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "byte", nullptr, 1, nullptr},
};
