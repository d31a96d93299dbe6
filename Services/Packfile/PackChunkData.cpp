#include "Services/Packfile/PackChunkData.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace NPackFile {

namespace {

wchar StringUnit(const void* text, uint32_t index) {
    wchar c;
    memcpy(&c, static_cast<const uint8_t*>(text) + sizeof(wchar) * index, sizeof(c));
    return c;
}

}  // namespace

std::u16string PackReadString(const void* text) {
    std::u16string copy;
    if (!text)
        return copy;
    for (uint32_t i = 0;; ++i) {
        const wchar c = StringUnit(text, i);
        if (!c)
            return copy;
        copy += c;
    }
}

uint32_t PackCopyString(const void* text, wchar* out, uint32_t chars) {
    if (!chars)
        return 0;
    uint32_t n = 0;
    for (; text && n + 1 < chars; ++n) {
        const wchar c = StringUnit(text, n);
        if (!c)
            break;
        out[n] = c;
    }
    out[n] = 0;
    return n;
}

namespace {

uint32_t LoadU32(const uint8_t* at) {
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

int32_t LoadI32(const uint8_t* at) {
    int32_t value;
    memcpy(&value, at, 4);
    return value;
}

void StoreU32(uint8_t* at, uint32_t value) {
    memcpy(at, &value, 4);
}

// Reads and checks the table: count, entries ascending without overlap, each
// slot before the table.
bool ReadTable(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, uint32_t slotBytes,
               std::vector<uint32_t>* entries, const char** error) {
    if (static_cast<uint64_t>(tableOffset) + 4 > bytes) {
        *error = "the pointer table lies outside the data";
        return false;
    }
    const uint32_t count = LoadU32(data + tableOffset);
    if (static_cast<uint64_t>(count) * 4 > bytes - tableOffset - 4) {
        *error = "the pointer table's count passes the end of the data";
        return false;
    }
    entries->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = LoadU32(data + tableOffset + 4 + 4 * i);
        if (static_cast<uint64_t>(entry) + slotBytes > tableOffset) {
            *error = "a pointer-table entry lies outside the data";
            return false;
        }
        if (i && entry < (*entries)[i - 1] + slotBytes) {
            *error = "the pointer table is not in ascending order";
            return false;
        }
        (*entries)[i] = entry;
    }
    return true;
}

// Slots that start before x.
uint32_t SlotsBefore(const std::vector<uint32_t>& entries, uint64_t x) {
    return static_cast<uint32_t>(std::lower_bound(entries.begin(), entries.end(), x) - entries.begin());
}

bool InsideSlot(const std::vector<uint32_t>& entries, uint64_t x, uint32_t slotBytes) {
    const uint32_t before = SlotsBefore(entries, x);
    if (before < entries.size() && entries[before] == x)
        return false;
    return before && x < static_cast<uint64_t>(entries[before - 1]) + slotBytes;
}

}  // namespace

bool PackReslot(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, uint32_t fromBytes, uint32_t toBytes,
                TFArray<uint8_t>* out, uint32_t* newTableOffset, const char** error) {
    ASSERT((fromBytes == 4 || fromBytes == 8) && (toBytes == 4 || toBytes == 8));
    std::vector<uint32_t> entries;
    if (!ReadTable(data, bytes, tableOffset, fromBytes, &entries, error))
        return false;
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const int64_t delta = static_cast<int64_t>(toBytes) - static_cast<int64_t>(fromBytes);
    auto newPos = [&](uint64_t x) { return static_cast<int64_t>(x) + delta * SlotsBefore(entries, x); };

    std::vector<int32_t> offsets(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t value = LoadI32(data + entries[i]);
        if (!value) {
            offsets[i] = 0;
            continue;
        }
        const int64_t target = static_cast<int64_t>(entries[i]) + value;
        if (target < 0 || target >= tableOffset) {
            *error = "a pointer leads outside the data";
            return false;
        }
        if (InsideSlot(entries, static_cast<uint64_t>(target), fromBytes)) {
            *error = "a pointer leads into a pointer field";
            return false;
        }
        offsets[i] = static_cast<int32_t>(newPos(static_cast<uint64_t>(target)) - newPos(entries[i]));
    }

    const int64_t newBytes = static_cast<int64_t>(bytes) + delta * count;
    if (newBytes > 0x7FFFFFFF) {
        *error = "the chunk is too large";
        return false;
    }
    out->SetCount(static_cast<uint32_t>(newBytes));
    uint8_t* dst = out->Ptr();
    uint32_t from = 0;
    for (uint32_t i = 0; i < count; ++i) {
        memcpy(dst, data + from, entries[i] - from);
        dst += entries[i] - from;
        memset(dst, 0, toBytes);
        memcpy(dst, &offsets[i], 4);
        if (toBytes == 8 && offsets[i] < 0)
            memset(dst + 4, 0xFF, 4);
        dst += toBytes;
        from = entries[i] + fromBytes;
    }
    memcpy(dst, data + from, tableOffset - from);
    dst += tableOffset - from;
    StoreU32(dst, count);
    for (uint32_t i = 0; i < count; ++i)
        StoreU32(dst + 4 + 4 * i, static_cast<uint32_t>(newPos(entries[i])));
    const uint32_t tableEnd = tableOffset + 4 + 4 * count;
    memcpy(dst + 4 + 4 * count, data + tableEnd, bytes - tableEnd);
    *newTableOffset = static_cast<uint32_t>(newPos(tableOffset));

    // A footer's offsets follow the bytes they name.
    const uint32_t total = out->Count();
    if (total >= PACKFILE_FOOTER_BYTES && bytes - tableEnd >= PACKFILE_FOOTER_BYTES) {
        PackChunkFooter footer;
        uint8_t* at = out->Ptr() + total - PACKFILE_FOOTER_BYTES;
        memcpy(&footer, at, sizeof(footer));
        if (footer.code == PACKFILE_FOOTER_CODE && footer.footerSize == PACKFILE_FOOTER_BYTES) {
            if (footer.stringPoolOffset && footer.stringPoolOffset <= tableOffset)
                footer.stringPoolOffset = static_cast<uint32_t>(newPos(footer.stringPoolOffset));
            if (footer.typeInfoOffset >= tableEnd)
                footer.typeInfoOffset = static_cast<uint32_t>(footer.typeInfoOffset + delta * count);
            memcpy(at, &footer, sizeof(footer));
        }
    }
    return true;
}

void PackFixPointers(uint8_t* data, uint32_t tableOffset) {
    const uint32_t count = LoadU32(data + tableOffset);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* field = data + LoadU32(data + tableOffset + 4 + 4 * i);
        const int32_t value = LoadI32(field);
        uint8_t* target = value ? field + value : nullptr;
        memcpy(field, &target, sizeof(target));
    }
}

namespace {

class CValidator {
public:
    CValidator(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, bool raw)
        : m_data(data),
          m_bytes(bytes),
          m_limit(tableOffset ? tableOffset : bytes),
          m_raw(raw),
          m_pointerBytes(raw ? 8 : 4) {}

    bool Run(const PackTypeDef* type, uint32_t bytes, uint32_t tableOffset, const char** error) {
        if (tableOffset && !ReadTable(m_data, bytes, tableOffset, m_pointerBytes, &m_entries, error))
            return false;
        Push(0, type);
        while (m_ok && !m_work.empty()) {
            const auto item = m_work.back();
            m_work.pop_back();
            CheckRecord(item.first, item.second);
        }
        if (m_ok)
            CheckRegions();
        if (!m_ok)
            *error = m_error;
        return m_ok;
    }

private:
    void Fail(const char* error) {
        if (m_ok)
            m_error = error;
        m_ok = false;
    }

    // Widening grows every listed slot, so a record, array or string may hold
    // listed slots only where its own pointer fields lie.
    void CheckRegions() {
        for (const Region& region : m_regions) {
            const auto first = std::lower_bound(m_entries.begin(), m_entries.end(), region.start);
            const auto last = std::lower_bound(first, m_entries.end(), region.end);
            if (static_cast<uint64_t>(last - first) != region.pointers) {
                Fail("a pointer-table entry lies where the record has no pointer");
                return;
            }
        }
    }

    void AddRegion(uint64_t start, uint64_t bytes, uint64_t pointers) {
        if (bytes)
            m_regions.push_back({start, start + bytes, pointers});
    }

    static uint32_t PointerCount(const PackTypeDef* type) {
        uint32_t count = 0;
        for (; PACK_DEF_TYPE(type->type) != PACK_DEF_END; ++type) {
            switch (PACK_DEF_TYPE(type->type)) {
                case PACK_DEF_FIXED_ARRAY:
                    count += PointerCount(type->referenceType) * type->arrayCount;
                    break;
                case PACK_DEF_STRUCT:
                case PACK_DEF_EMBED:
                    count += PointerCount(type->referenceType);
                    break;
                case PACK_DEF_TABLE:
                    count += 2;
                    break;
                default:
                    count += PackTypeSize(PACK_DEF_TYPE(type->type)) ? 0 : 1;
                    break;
            }
        }
        return count;
    }

    bool Fits(uint64_t offset, uint64_t bytes) const { return offset <= m_limit && bytes <= m_limit - offset; }

    void Push(uint64_t offset, const PackTypeDef* type) {
        if (!Fits(offset, PackDefSize(type, m_pointerBytes))) {
            Fail("a record passes the end of the data");
            return;
        }
        if (m_seen.emplace(static_cast<uint32_t>(offset), type).second)
            m_work.emplace_back(static_cast<uint32_t>(offset), type);
    }

    static constexpr int64_t NO_TARGET = -1;
    static constexpr int64_t REFUSED = -2;
    // In memory form, an address outside the chunk: an object that the
    // holder of a lock put there. The file's pointers all lead inside (the
    // pointer fix-up checks them), so it is not file data and not followed.
    static constexpr int64_t FOREIGN = -3;

    // The target offset of the pointer field at field, or one of the above.
    int64_t Target(uint32_t field) {
        if (!std::binary_search(m_entries.begin(), m_entries.end(), field)) {
            Fail("a pointer field is missing from the pointer table");
            return REFUSED;
        }
        int64_t target;
        if (m_raw) {
            const uint8_t* address;
            memcpy(&address, m_data + field, sizeof(address));
            if (!address)
                return NO_TARGET;
            const uintptr_t at = reinterpret_cast<uintptr_t>(address);
            const uintptr_t begin = reinterpret_cast<uintptr_t>(m_data);
            if (at < begin || at - begin >= m_bytes)
                return FOREIGN;
            target = static_cast<int64_t>(at - begin);
        } else {
            const int32_t value = LoadI32(m_data + field);
            if (!value)
                return NO_TARGET;
            target = static_cast<int64_t>(field) + value;
        }
        if (target < 0 || target >= m_limit) {
            Fail("a pointer leads outside the data");
            return REFUSED;
        }
        return target;
    }

    void CheckString(int64_t target, uint32_t unit) {
        for (uint64_t at = static_cast<uint64_t>(target); at + unit <= m_limit; at += unit) {
            if (unit == 1 ? !m_data[at] : !(m_data[at] | m_data[at + 1])) {
                AddRegion(static_cast<uint64_t>(target), at + unit - static_cast<uint64_t>(target), 0);
                return;
            }
        }
        Fail("a string has no terminator");
    }

    void CheckRecord(uint32_t offset, const PackTypeDef* type) {
        AddRegion(offset, PackDefSize(type, m_pointerBytes), PointerCount(type));
        uint32_t field = offset;
        for (const PackTypeDef* member = type; m_ok && PACK_DEF_TYPE(member->type) != PACK_DEF_END; ++member) {
            CheckMember(field, member);
            field += PackDefMemberSize(member, m_pointerBytes);
        }
    }

    void CheckMember(uint32_t field, const PackTypeDef* member) {
        const uint32_t code = PACK_DEF_TYPE(member->type);
        const uint32_t P = m_pointerBytes;
        switch (code) {
            case PACK_DEF_FIXED_ARRAY: {
                if (PackDefIsFlat(member->referenceType))
                    return;
                const uint32_t size = PackDefSize(member->referenceType, P);
                for (uint32_t i = 0; i < member->arrayCount && m_ok; ++i)
                    Push(field + static_cast<uint64_t>(i) * size, member->referenceType);
                return;
            }
            case PACK_DEF_STRUCT:
            case PACK_DEF_EMBED:
                if (!PackDefIsFlat(member->referenceType))
                    Push(field, member->referenceType);
                return;
            case PACK_DEF_ARRAY:
            case PACK_DEF_POINTER_ARRAY: {
                const uint32_t count = LoadU32(m_data + field);
                const int64_t target = Target(field + 4);
                if (target == REFUSED)
                    return;
                if (count >= PACK_MAX_VARIABLE_ARRAY_COUNT) {
                    Fail("an array count is above the limit");
                    return;
                }
                if (!count || target == FOREIGN)
                    return;
                if (target < 0) {
                    Fail("an array with elements has no data");
                    return;
                }
                const PackTypeDef* element = member->referenceType;
                const uint32_t size = code == PACK_DEF_ARRAY ? PackDefSize(element, P) : P;
                if (!Fits(static_cast<uint64_t>(target), static_cast<uint64_t>(count) * size)) {
                    Fail("an array passes the end of the data");
                    return;
                }
                if (code == PACK_DEF_ARRAY) {
                    if (PackDefIsFlat(element)) {
                        AddRegion(static_cast<uint64_t>(target), static_cast<uint64_t>(count) * size, 0);
                        return;
                    }
                    for (uint32_t i = 0; i < count && m_ok; ++i)
                        Push(static_cast<uint64_t>(target) + static_cast<uint64_t>(i) * size, element);
                    return;
                }
                AddRegion(static_cast<uint64_t>(target), static_cast<uint64_t>(count) * size, count);
                for (uint32_t i = 0; i < count && m_ok; ++i) {
                    const int64_t elementAt = Target(static_cast<uint32_t>(target + static_cast<int64_t>(i) * P));
                    if (elementAt >= 0)
                        Push(static_cast<uint64_t>(elementAt), element);
                }
                return;
            }
            case PACK_DEF_TABLE: {
                const uint32_t count = LoadU32(m_data + field);
                const int64_t fields = Target(field + 4);
                const int64_t records = Target(field + 4 + P);
                if (fields == REFUSED || records == REFUSED)
                    return;
                if (count >= PACK_MAX_VARIABLE_ARRAY_COUNT) {
                    Fail("a table count is above the limit");
                    return;
                }
                if (!count || fields == FOREIGN)
                    return;
                if (fields == NO_TARGET || records == NO_TARGET) {
                    Fail("a table with records has no data");
                    return;
                }
                uint64_t recordSize = 0;
                uint64_t at = static_cast<uint64_t>(fields);
                for (;; at += 4 + P) {
                    if (!Fits(at, 4 + P)) {
                        Fail("a table's field list passes the end of the data");
                        return;
                    }
                    const uint32_t fieldCode = PACK_DEF_TYPE(LoadU32(m_data + at));
                    const int64_t name = Target(static_cast<uint32_t>(at + 4));
                    if (name == REFUSED)
                        return;
                    if (name >= 0)
                        CheckString(name, 1);
                    if (fieldCode == PACK_DEF_END) {
                        at += 4 + P;
                        break;
                    }
                    if (!PackTypeSize(fieldCode)) {
                        Fail("a table field has a kind without a size");
                        return;
                    }
                    recordSize += PackTypeSize(fieldCode);
                }
                AddRegion(static_cast<uint64_t>(fields), at - static_cast<uint64_t>(fields),
                          (at - static_cast<uint64_t>(fields)) / (4 + P));
                if (records == FOREIGN)
                    return;
                if (!Fits(static_cast<uint64_t>(records), count * recordSize))
                    Fail("a table's records pass the end of the data");
                AddRegion(static_cast<uint64_t>(records), count * recordSize, 0);
                return;
            }
            case PACK_DEF_FILENAME:
            case PACK_DEF_FILENAME_OPT:
            case PACK_DEF_WSTRING:
            case PACK_DEF_STRING: {
                const int64_t target = Target(field);
                if (target >= 0)
                    CheckString(target, code == PACK_DEF_STRING ? 1 : 2);
                return;
            }
            case PACK_DEF_PTR: {
                const int64_t target = Target(field);
                if (target >= 0)
                    Push(static_cast<uint64_t>(target), member->referenceType);
                return;
            }
            case PACK_DEF_VARIANT: {
                // The writer copies the index also when the pointer is null.
                const uint32_t index = LoadU32(m_data + field);
                const int64_t target = Target(field + 4);
                if (target == REFUSED)
                    return;
                if (index >= member->arrayCount) {
                    Fail("an alternative index is out of range");
                    return;
                }
                if (target >= 0)
                    Push(static_cast<uint64_t>(target), PackDefAlternatives(member)[index]);
                return;
            }
            default:
                return;
        }
    }

    const uint8_t* m_data;
    uint32_t m_bytes;
    uint32_t m_limit;
    bool m_raw;
    uint32_t m_pointerBytes;
    std::vector<uint32_t> m_entries;
    struct Region {
        uint64_t start;
        uint64_t end;
        uint64_t pointers;
    };
    std::vector<Region> m_regions;
    std::vector<std::pair<uint32_t, const PackTypeDef*>> m_work;
    std::set<std::pair<uint32_t, const PackTypeDef*>> m_seen;
    bool m_ok = true;
    const char* m_error = nullptr;
};

}  // namespace

bool PackValidateChunk(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, bool raw, const PackTypeDef* type,
                       const char** error) {
    ASSERT(type && error);
    CValidator validator(data, bytes, tableOffset, raw);
    return validator.Run(type, bytes, tableOffset, error);
}

}  // namespace NPackFile
