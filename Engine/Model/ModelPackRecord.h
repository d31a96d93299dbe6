/*
 * Pairs a layout table with a pointer to raw chunk bytes and finds members by walking the table
 * and adding up their sizes in memory. The accessors go through that one search, and nested data
 * comes back as another such pair, so calls can be chained down a tree. A record owns nothing: the
 * table and the bytes must outlive it, and copies of it write to the same bytes. Absent names,
 * null data and indices out of range give empty results instead of errors.
 */
#pragma once
// A record of a locked chunk in any version's layout, reached by member
// name: the upgrades read old layouts through it, and tests build records
// of old versions with it.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackTypes.h"

#include <cstring>

namespace NModel {

// Reads and writes go through memcpy: chunk records are unpadded.
class CPackRecord {
public:
    CPackRecord() = default;
    // Takes const data but drops the const, because the setters write through the same pointer.
    // Only call them on memory that may be written.
    CPackRecord(const PackTypeDef* def, const void* data)
        : m_def(def), m_data(static_cast<uint8_t*>(const_cast<void*>(data))) {}
    explicit operator bool() const { return m_def && m_data; }
    const PackTypeDef* Def() const { return m_def; }
    uint8_t* Data() const { return m_data; }

    // The first member of the name, and its address.
    const PackTypeDef* Member(const char* name, uint8_t** at) const {
        uint32_t offset = 0;
        // The loop stops before the closing record is compared, so the name of the layout itself
        // never matches as a member.
        for (const PackTypeDef* m = m_def; m && PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m) {
            if (!strcmp(m->name, name)) {
                *at = m_data + offset;
                return m;
            }
            // Offsets are plain sums without alignment gaps. A 4-byte count followed by a pointer
            // puts the next member at 4 + PACK_MEM_POINTER_BYTES.
            offset += PackDefMemberSize(m, PACK_MEM_POINTER_BYTES);
        }
        *at = nullptr;
        return nullptr;
    }
    bool Has(const char* name) const {
        uint8_t* at;
        return m_data && Member(name, &at);
    }
    // An absent member reads as a zeroed T. The size copied is that of T, not of the member, so T
    // must have the member's exact width.
    template <typename T>
    T Get(const char* name) const {
        T value{};
        uint8_t* at;
        if (m_data && Member(name, &at))
            memcpy(&value, at, sizeof(value));
        return value;
    }
    // Does nothing when the layout lacks the name, so the caller must use Has to tell a write from
    // a skipped one.
    template <typename T>
    void Set(const char* name, const T& value) const {
        uint8_t* at;
        if (m_data && Member(name, &at))
            memcpy(at, &value, sizeof(value));
    }
    uint8_t* Address(const char* name) const {
        uint8_t* at = nullptr;
        if (m_data)
            Member(name, &at);
        return at;
    }
    // Arrays and pointer arrays: the count, element i, and new contents.
    uint32_t Count(const char* name) const { return Get<uint32_t>(name); }
    // An array member is a 32-bit count followed directly by a pointer to the elements. An index
    // at or past the count gives an empty record, which tests false.
    CPackRecord At(const char* name, uint32_t index) const {
        uint8_t* at;
        const PackTypeDef* m = m_data ? Member(name, &at) : nullptr;
        if (!m || index >= Load32(at))
            return {};
        uint8_t* elements = LoadPtr(at + 4);
        // A pointer array holds addresses, so element 2 is loaded from 2 * PACK_MEM_POINTER_BYTES.
        // A plain array holds the records themselves, so element 2 starts at twice the record
        // size.
        if (PACK_DEF_TYPE(m->type) == PACK_DEF_POINTER_ARRAY)
            return {m->referenceType, LoadPtr(elements + static_cast<size_t>(index) * PACK_MEM_POINTER_BYTES)};
        return {m->referenceType, elements + static_cast<size_t>(index) * PackDefSize(m->referenceType, PACK_MEM_POINTER_BYTES)};
    }
    const PackTypeDef* ElementDef(const char* name) const {
        uint8_t* at;
        const PackTypeDef* m = Member(name, &at);
        return m ? m->referenceType : nullptr;
    }
    // Stores the address and copies no elements, so they must stay alive as long as the record is
    // read.
    void SetArray(const char* name, uint32_t count, void* elements) const {
        uint8_t* at = Address(name);
        if (!at)
            return;
        memcpy(at, &count, 4);
        memcpy(at + 4, &elements, PACK_MEM_POINTER_BYTES);
    }
    // Pointer members and inline records.
    CPackRecord Ptr(const char* name) const {
        uint8_t* at;
        const PackTypeDef* m = m_data ? Member(name, &at) : nullptr;
        return m ? CPackRecord(m->referenceType, LoadPtr(at)) : CPackRecord();
    }
    void SetPtr(const char* name, const void* target) const {
        if (uint8_t* at = Address(name))
            memcpy(at, &target, PACK_MEM_POINTER_BYTES);
    }
    // The result points into the bytes of this record, so writing to it changes the parent.
    CPackRecord Inline(const char* name) const {
        uint8_t* at;
        const PackTypeDef* m = m_data ? Member(name, &at) : nullptr;
        return m ? CPackRecord(m->referenceType, at) : CPackRecord();
    }

    // Unpadded records put values at any address, so both loaders copy bytes instead of
    // dereferencing a wider type.
    static uint32_t Load32(const uint8_t* at) {
        uint32_t v;
        memcpy(&v, at, 4);
        return v;
    }
    static uint8_t* LoadPtr(const uint8_t* at) {
        uint8_t* v;
        memcpy(&v, at, PACK_MEM_POINTER_BYTES);
        return v;
    }

private:
    const PackTypeDef* m_def = nullptr;
    uint8_t* m_data = nullptr;
};

}  // namespace NModel
