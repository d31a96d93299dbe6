#pragma once
// Packfile type declarations: the schema records from which chunk layouts are
// built, and the byte-order routines that declared types carry.
//
// A declaration is an array of member records closed by a record of type
// PACK_DEF_END:
//   {member kind, member name, member type (a declaration) or null, count, null}
//   ...
//   {PACK_DEF_END, type name, null, record size in bytes, byte-order routine or null}
// The record size is the size of the type's record in the file, where
// pointers take 4 bytes; it is carried along and never read.
//
// Records are unpadded in the file and in memory alike. In memory every
// pointer takes 8 bytes (PackArray, const wchar*, ...); in the file 4. The
// member sizes of both forms come from PackDefMemberSize, which is the one
// table behind writing, reading, widening and conversion.

#include "Core/Basics/Types.h"

// The member kind is the low 16 bits of a record's type word; the high 16
// bits are carried along.
#define PACK_DEF_TYPE(type) ((type) & 0xFFFFu)

enum EPackDefType : uint32_t {
    PACK_DEF_END = 0,            // closes a declaration; its name is the type's own
    PACK_DEF_FIXED_ARRAY = 1,    // arrayCount records of the member type, inline
    PACK_DEF_ARRAY = 2,          // u32 element count, then a pointer to the elements of the member type
    PACK_DEF_POINTER_ARRAY = 3,  // u32 count, then a pointer to count pointers to elements (or null)
    PACK_DEF_TABLE = 4,          // self-described table: u32 count, field list, records
    PACK_DEF_BYTE = 5,           // one byte, never converted
    PACK_DEF_BYTE4 = 6,          // four bytes, never swapped
    PACK_DEF_DOUBLE = 7,         // one 64-bit unit
    PACK_DEF_DOUBLE2 = 8,
    PACK_DEF_DOUBLE3 = 9,
    PACK_DEF_DWORD = 10,      // one 32-bit value
    PACK_DEF_FILENAME = 11,   // pointer to a UTF-16 path, kept in the first string pool
    PACK_DEF_FLOAT = 12,
    PACK_DEF_FLOAT2 = 13,
    PACK_DEF_FLOAT3 = 14,
    PACK_DEF_FLOAT4 = 15,
    PACK_DEF_PTR = 16,        // pointer to one record of the member type, or null
    PACK_DEF_QWORD = 17,      // one 64-bit value
    PACK_DEF_WSTRING = 18,    // pointer to a UTF-16 string
    PACK_DEF_STRING = 19,     // pointer to a narrow string
    PACK_DEF_STRUCT = 20,     // the member type's record, inline
    PACK_DEF_WORD = 21,       // one 16-bit value
    PACK_DEF_GUID = 22,       // sixteen bytes, never swapped
    PACK_DEF_BYTE3 = 23,      // three bytes, never swapped
    PACK_DEF_DWORD2 = 24,
    PACK_DEF_DWORD4 = 25,
    PACK_DEF_WORD3 = 26,
    PACK_DEF_FILENAME_OPT = 27,  // optional file reference, kept in the second string pool
    PACK_DEF_VARIANT = 28,       // u32 alternative index, then a pointer to a record of that alternative
    PACK_DEF_EMBED = 0x1D,       // the member type's record, inline
    PACK_DEF_CODES = 30,
};

// A pointer to a target not yet placed while a chunk is written.
constexpr uint32_t PACK_MARK_OFFSET = 0x0F5E7ABCu;
// Variable counts (arrays, tables) stay below this.
constexpr uint32_t PACK_MAX_VARIABLE_ARRAY_COUNT = 0x2000000u;
// Pointer widths of the file and of memory.
constexpr uint32_t PACK_FILE_POINTER_BYTES = 4;
constexpr uint32_t PACK_MEM_POINTER_BYTES = 8;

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
// (element count and data), the target code and the source record holding
// the member (in memory, laid out by the source type), and converts the
// value in place for the targets it acts on. Returns 1 when the value is fine
// (converted, or nothing to do) and 0 when its content is malformed and was
// left as it was; the writer then fails.
using PackByteOrderFn = uint32_t (*)(uint32_t count, void* data, uint32_t target, const void* record);

struct PackTypeDef {
    uint32_t type;                     // member kind (PACK_DEF_TYPE), PACK_DEF_END in the closing record
    const char* name;                  // member name; in the closing record the type's name
    const PackTypeDef* referenceType;  // member type of codes 1, 2, 3, 16, 20, 29; see PackDefAlternatives
    uint32_t arrayCount;               // count of code 1, alternatives of code 28; closing record: record size
    PackByteOrderFn byteOrderFunc;     // closing record only: the type's byte-order routine or null
};

// The member types of a code 28 member: its referenceType holds an array of
// arrayCount declarations.
inline const PackTypeDef* const* PackDefAlternatives(const PackTypeDef* member) {
    return reinterpret_cast<const PackTypeDef* const*>(member->referenceType);
}
// Declares the alternatives of a code 28 member.
inline const PackTypeDef* PackDefMakeAlternatives(const PackTypeDef* const* alternatives) {
    return reinterpret_cast<const PackTypeDef*>(alternatives);
}

// The self-described table of code 4 in memory: a field list {code, name}
// closed by code 0, and count records laid out by it.
struct __attribute__((packed)) PackTableField {
    uint32_t type;
    const char* name;
};
struct __attribute__((packed)) PackTable {
    uint32_t count;
    const PackTableField* fields;
    void* records;
};

// Size of a fixed-size code (0 for the others) and its byte-swap unit.
uint32_t PackTypeSize(uint32_t code);
uint32_t PackTypeSwapUnit(uint32_t code);
// Size of one member for the given pointer width (4 in the file, 8 in memory).
uint32_t PackDefMemberSize(const PackTypeDef* member, uint32_t pointerBytes);
// Size of a declared record: the sum of its members' sizes.
uint32_t PackDefSize(const PackTypeDef* def, uint32_t pointerBytes);
// Number of members before the closing record.
uint32_t PackDefMemberCount(const PackTypeDef* def);
// True when a record of the type holds no pointer at any depth.
bool PackDefIsFlat(const PackTypeDef* def);

// The element type "byte" of plain byte arrays.
inline constexpr PackTypeDef PACK_TYPE_BYTE[] = {
    {PACK_DEF_BYTE, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "byte", nullptr, 1, nullptr},
};
