/*
 * Turns a record tree in memory into packfile chunk bytes, and rebuilds type declarations from
 * such bytes. PackWriteRoot picks the byte order and WriteData runs one or more passes, each with
 * a fresh TDataWriter. A pass writes the root record, then works off a first-in first-out queue of
 * the references met on the way, storing pointers as offsets relative to their own field and
 * patching those whose target comes later. The string pools, the pointer table and, unless
 * stripped, the type declarations and a footer follow the data. PackReadTypeDefs is the way back
 * for declarations and checks bounds as it reads.
 */
#include "Services/Packfile/PackWriter.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace NPackFile {

namespace {

constexpr uint32_t P_MEM = PACK_MEM_POINTER_BYTES;
constexpr uint32_t PATH_CHARS = 260;
constexpr uint16_t FOOTER_BYTES = 16;
constexpr uint32_t FOOTER_CODE = 'F' | ('O' << 8) | ('O' << 16) | (static_cast<uint32_t>('T') << 24);

// Records are unpadded, so a pointer may sit at an address that is not a multiple of 8; memcpy
// reads it without an aligned access.
const uint8_t* LoadPtr(const uint8_t* at) {
    const uint8_t* value;
    memcpy(&value, at, sizeof(value));
    return value;
}

uint32_t LoadU32(const uint8_t* at) {
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

// A reference waiting in the queue: the target's source address and the
// member entries of both sides.
struct PendingRef {
    uint32_t count;  // elements of codes 2 and 3, records of code 4, alternative of code 28
    const uint8_t* data;
    const PackTypeDef* sourceField;
    const PackTypeDef* destField;
    // WriteArray looks up the byte-order routine in this declaration's closing record.
    const PackTypeDef* owner;  // the destination record holding the member
    const uint8_t* extra;      // code 4: the field list
    // An index and not an address, because the use list grows while references wait in the queue.
    uint32_t use;              // codes 2, 16 and 28: the pointer field's entry in the use list
    const uint8_t* record = nullptr;  // code 2: the source record holding the member
};

// The element layouts of a record or array on both sides.
struct ElementKey {
    // The same source address written for two different destination layouts gives two different
    // objects, so both sides belong to the key.
    const PackTypeDef* source;
    const PackTypeDef* dest;
    bool operator==(const ElementKey& other) const { return source == other.source && dest == other.dest; }
};
struct ElementKeyHash {
    size_t operator()(const ElementKey& key) const {
        return std::hash<const void*>()(key.source) * 31 + std::hash<const void*>()(key.dest);
    }
};

// A record or an array of records written once. An array written after
// records of its own that lie inside it takes them in: pointers to them
// point into the array from then on.
struct Placement {
    // Maps a range of source bytes to a range of output. With a source stride of 12 and a
    // destination stride of 8, the element 36 source bytes in is number 3 and lies 24 bytes after
    // out. takenInBy leads to the array that replaced this placement, and that array may have been
    // taken in as well.
    const uint8_t* start;
    uint64_t sourceBytes;
    uint32_t sourceStride;
    uint32_t destStride;
    uint32_t out;
    Placement* takenInBy;
    ElementKey key;
};

// Records and arrays that a later array took in leave a copy nothing points
// to. The next pass writes the array where the first of them was met, by its
// reference here (by source address and both layouts).
using EarlyArrays = std::map<std::tuple<const void*, const void*, const void*>, PendingRef>;

// A pointer field to a record or array, and the object that holds its target.
struct PointerUse {
    // The target address is kept after the field is resolved, since the final offset has to be
    // worked out again when the placement is taken in by an array.
    uint32_t field;
    const uint8_t* target;
    Placement* placement;
};

// An object placed by the address it is read from, with what is read there:
// objects of different kinds or extents that start at one address (a wide
// and a narrow string, table records over a field name) are written apart,
// so each reads back its own bytes.
enum EPlaceKind : uint32_t {
    PLACE_STRING8,
    PLACE_STRING16,
    PLACE_POINTER_ARRAY,  // count, element layouts of both sides
    PLACE_TABLE_FIELDS,
    PLACE_TABLE_RECORDS,  // count, field list
    PLACE_TYPE_DEF,
    PLACE_ALTERNATIVES,
};
// Kinds that need only the address leave the last three fields at their defaults. A key has to be
// built the same way where the pointer is written and where the object is placed, or the pending
// pointer never finds its target.
struct PlaceKey {
    const void* address;
    uint32_t kind;
    uint32_t count = 0;
    const void* shape = nullptr;
    const void* destShape = nullptr;
    bool operator==(const PlaceKey& other) const {
        return address == other.address && kind == other.kind && count == other.count && shape == other.shape &&
               destShape == other.destShape;
    }
};
struct PlaceKeyHash {
    size_t operator()(const PlaceKey& key) const {
        size_t h = std::hash<const void*>()(key.address);
        h = h * 31 + key.kind;
        h = h * 31 + key.count;
        h = h * 31 + std::hash<const void*>()(key.shape);
        return h * 31 + std::hash<const void*>()(key.destShape);
    }
};

// One string pool: each distinct text once, in the order first met.
struct StringPool {
    // The address returned by Enter serves as the identity of the text in PlaceKey, so it must not
    // move. A deque leaves its elements in place when one is added at the end; a vector would move
    // short strings together with their characters.
    std::map<std::u16string, const char16_t*> index;
    std::deque<std::u16string> texts;
    const char16_t* Enter(const char16_t* text) {
        std::u16string key(text);
        auto found = index.find(key);
        if (found != index.end())
            return found->second;
        texts.push_back(std::move(key));
        const char16_t* copy = texts.back().c_str();
        index.emplace(texts.back(), copy);
        return copy;
    }
};

template <bool SWAP>
class TDataWriter {
public:
    // Both arguments are kept by reference and must outlive the writer.
    TDataWriter(const PackWriteOptions& options, const EarlyArrays& early) : m_options(options), m_early(early) {}

    bool WriteRoot(const PackTypeDef* sourceType, const void* source, const PackTypeDef* destType,
                   uint32_t* pointerTableOffset);
    // True when an array took in objects written before it; their arrays
    // join early.
    bool CollectTakenIn(EarlyArrays* early) const;
    std::vector<uint8_t> m_out;

private:
    uint32_t Pos() const { return static_cast<uint32_t>(m_out.size()); }
    // Offsets that are multiples of 4 stay as they are; an output of 13 bytes gets three zeros.
    void Pad4() {
        while (m_out.size() & 3)
            m_out.push_back(0);
    }
    void PutBytes(const void* data, uint32_t bytes) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + bytes);
    }
    void PutZeros(uint32_t bytes) { m_out.insert(m_out.end(), bytes, 0); }
    // Copies bytes of source, reversing each unit of the given size.
    void PutUnits(const uint8_t* data, uint32_t bytes, uint32_t unit) {
        // With unit 2 the bytes 01 02 03 04 become 02 01 04 03. The byte count must be a multiple
        // of the unit, since the loop reads whole units.
        if (!SWAP || unit <= 1) {
            PutBytes(data, bytes);
            return;
        }
        for (uint32_t i = 0; i < bytes; i += unit)
            for (uint32_t j = 0; j < unit; ++j)
                m_out.push_back(data[i + unit - 1 - j]);
    }
    void PutU32(uint32_t value) { PutUnits(reinterpret_cast<const uint8_t*>(&value), 4, 4); }
    void PutU16(uint16_t value) { PutUnits(reinterpret_cast<const uint8_t*>(&value), 2, 2); }
    // Overwrites a word already in the output, in the target's byte order. The position need not
    // be aligned, because strings are written without padding; FetchU32 is the exact inverse.
    void StoreU32(uint32_t pos, uint32_t value) {
        if (SWAP)
            value = __builtin_bswap32(value);
        memcpy(&m_out[pos], &value, 4);
    }
    uint32_t FetchU32(uint32_t pos) const {
        uint32_t value;
        memcpy(&value, &m_out[pos], 4);
        return SWAP ? __builtin_bswap32(value) : value;
    }

    bool Place(const PlaceKey& key, bool align);
    bool IsPlaced(const PlaceKey& key) const { return m_placed.count(key) != 0; }
    void PutPointer(const PlaceKey& target, bool listed);
    void PutNull(bool listed) { PutPointer({nullptr, 0}, listed); }
    // Records and arrays: a pointer field to count elements laid out by key
    // (single: a record, which may share an object of another layout that
    // starts at its address). Its entry in the use list.
    uint32_t PutUse(const uint8_t* target, uint32_t count, const ElementKey& key, bool single);
    // The object that already holds the target, or null.
    Placement* Holder(const uint8_t* target, uint32_t count, const ElementKey& key, bool single) const;
    // Places count elements laid out by key at the current end.
    Placement* PlaceElements(const uint8_t* start, uint32_t count, const ElementKey& key);
    void Resolve(uint32_t use, Placement* placement);
    static uint32_t OffsetOf(const uint8_t* target, const Placement* placement);
    // Writes an array (its use, if any, resolved) unless an object holds it.
    bool WriteArray(const PendingRef& r, uint32_t use);
    // Writes the array that takes in the count elements at start, when one
    // does.
    void WriteEarly(const uint8_t* start, uint32_t count, const ElementKey& key);
    // WriteEarly has no result to return, so the refusal is kept here until WriteRoot looks at it
    // after the queue has run dry.
    bool m_byteOrderFailed = false;  // an array written early was refused
    // Writes the record behind the use unless an object holds it already.
    void WriteRecord(uint32_t use, const PackTypeDef* dest, const PackTypeDef* source, const uint8_t* data);
    void WriteStruct(const PackTypeDef* dest, const PackTypeDef* source, const uint8_t* data);
    // A member the source lacks: zeros, with its pointer slots listed as null.
    void PutDefault(const PackTypeDef* member);
    void PutDefaultStruct(const PackTypeDef* def);
    void WriteMember(const PackTypeDef* dest, const PackTypeDef* owner, const PackTypeDef* sourceField,
                     const uint8_t* data, const uint8_t* record);
    void WriteFileRef(const PackTypeDef* dest, const uint8_t* data);
    bool m_fileRefFailed = false;  // a resolved reference had no file-id path
    bool WorkOff(const PendingRef& ref);
    void WriteTypeInfo(const PackTypeDef* def);
    void PutString8(const char* text) { PutBytes(text, StrLen(text) + 1); }
    void PutString16(const char16_t* text) {
        const std::u16string copy = PackReadString(text);
        PutUnits(reinterpret_cast<const uint8_t*>(copy.c_str()), static_cast<uint32_t>(copy.size() + 1) * 2, 2);
    }

    const PackWriteOptions& m_options;
    const EarlyArrays& m_early;
    // The reference each array was written from, which CollectTakenIn hands on to the next pass.
    std::unordered_map<const Placement*, PendingRef> m_arrays;
    std::unordered_map<PlaceKey, uint32_t, PlaceKeyHash> m_placed;
    // Positions of fields that still hold PACK_MARK_OFFSET, by the target they wait for. Place
    // empties an entry when the target gets its position, and WriteRoot requires the map to be
    // empty at the end.
    std::unordered_map<PlaceKey, std::vector<uint32_t>, PlaceKeyHash> m_pending;
    // Records and arrays: every one placed, the ones not taken in by an
    // array per layout by source address, and the first placed at each
    // address.
    std::deque<Placement> m_placements;
    std::unordered_map<ElementKey, std::map<const uint8_t*, Placement*>, ElementKeyHash> m_live;
    std::unordered_map<const void*, Placement*> m_firstAt;
    std::vector<PointerUse> m_uses;
    bool m_takenIn = false;
    // Output positions of the listed pointer fields, null ones included. They become the pointer
    // table.
    std::vector<uint32_t> m_pointers;
    std::deque<PendingRef> m_queue;
    StringPool m_pools[2];
};

// Gives an object its position at the current end and patches the fields that were waiting for it.
// True means the caller must now write the object's bytes; false means they are in the output
// already. The stored value is target minus field, so a field at 8 whose target lands at 40 gets
// 32.
template <bool SWAP>
bool TDataWriter<SWAP>::Place(const PlaceKey& address, bool align) {
    if (m_placed.count(address))
        return false;
    // Padding has to come before the position is taken, or the waiting fields would point at the
    // padding.
    if (align)
        Pad4();
    const uint32_t here = Pos();
    auto pending = m_pending.find(address);
    if (pending != m_pending.end()) {
        for (uint32_t field : pending->second) {
            ASSERTMSG(FetchU32(field) == PACK_MARK_OFFSET, "value == MARK_OFFSET");
            StoreU32(field, here - field);
        }
        m_pending.erase(pending);
    }
    m_placed.emplace(address, here);
    return true;
}

// Writes a pointer to an object tracked by PlaceKey: 0 for null, the offset when the target has a
// position, else the mark. A target behind the field gives an offset that wraps: target 16 seen
// from field 48 is 0xFFFFFFE0, which reads back as -32 in a signed word. Listed fields enter the
// pointer table; those of the type declarations do not.
template <bool SWAP>
void TDataWriter<SWAP>::PutPointer(const PlaceKey& target, bool listed) {
    const uint32_t here = Pos();
    if (listed)
        m_pointers.push_back(here);
    if (!target.address) {
        PutU32(0);
        return;
    }
    auto placed = m_placed.find(target);
    if (placed != m_placed.end()) {
        PutU32(placed->second - here);
        return;
    }
    PutU32(PACK_MARK_OFFSET);
    m_pending[target].push_back(here);
}

// Finds the placement of this layout with the highest start not above the target, then checks that
// the target is on an element boundary and that the wanted elements end inside. For ten elements
// of 12 bytes, one element at offset 36 is held, but two at offset 108 are not, since 132 exceeds
// 120.
template <bool SWAP>
Placement* TDataWriter<SWAP>::Holder(const uint8_t* target, uint32_t count, const ElementKey& key,
                                     bool single) const {
    auto live = m_live.find(key);
    if (live != m_live.end()) {
        auto next = live->second.upper_bound(target);
        if (next != live->second.begin()) {
            Placement* p = std::prev(next)->second;
            const uint64_t offset = reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(p->start);
            const bool onElement = p->sourceStride ? offset % p->sourceStride == 0 : offset == 0;
            if (onElement && offset + static_cast<uint64_t>(count) * p->sourceStride <= p->sourceBytes)
                return p;
        }
    }
    // A single record may also settle for whatever was placed first at its exact address, even in
    // another layout. Arrays may not, because their further elements would be read with the wrong
    // stride.
    if (single) {
        auto first = m_firstAt.find(target);
        if (first != m_firstAt.end())
            return first->second;
    }
    return nullptr;
}

// Climbs to the outermost array before it computes the element index, so the result is final only
// when no more arrays will be placed.
template <bool SWAP>
uint32_t TDataWriter<SWAP>::OffsetOf(const uint8_t* target, const Placement* p) {
    while (p->takenInBy)
        p = p->takenInBy;
    const uint64_t offset = reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(p->start);
    return p->out + (p->sourceStride ? static_cast<uint32_t>(offset / p->sourceStride) * p->destStride : 0);
}

// Keeps the placement next to the patched field. WriteRoot computes the offset again from it if an
// array takes the placement in afterwards.
template <bool SWAP>
void TDataWriter<SWAP>::Resolve(uint32_t use, Placement* placement) {
    PointerUse& u = m_uses[use];
    u.placement = placement;
    StoreU32(u.field, OffsetOf(u.target, placement) - u.field);
}

// Writes the field for a record or array target and registers it. The mark goes out first because
// Resolve overwrites four bytes that must already exist. If no object holds the target yet, the
// use stays open and the caller has to queue or write the target.
template <bool SWAP>
uint32_t TDataWriter<SWAP>::PutUse(const uint8_t* target, uint32_t count, const ElementKey& key, bool single) {
    const uint32_t here = Pos();
    m_pointers.push_back(here);
    const uint32_t use = static_cast<uint32_t>(m_uses.size());
    m_uses.push_back({here, target, nullptr});
    PutU32(PACK_MARK_OFFSET);
    if (Placement* holder = Holder(target, count, key, single))
        Resolve(use, holder);
    return use;
}

// Only registers the elements; the caller must write them straight afterwards, since out is the
// current end. Because the placement is known before its content is written, a record that points
// to itself or back to an enclosing one finds its position and is not written again.
template <bool SWAP>
Placement* TDataWriter<SWAP>::PlaceElements(const uint8_t* start, uint32_t count, const ElementKey& key) {
    Pad4();
    const uint32_t sourceStride = PackDefSize(key.source, P_MEM);
    const uint64_t bytes = static_cast<uint64_t>(count) * sourceStride;
    m_placements.push_back(
        {start, bytes, sourceStride, PackDefSize(key.dest, PACK_FILE_POINTER_BYTES), Pos(), nullptr, key});
    Placement* placed = &m_placements.back();
    std::map<const uint8_t*, Placement*>& live = m_live[key];
    // Records and arrays of this layout written before and lying inside.
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    // An earlier object is taken in when it starts on one of the new array's element boundaries
    // and ends inside it. In an array of five 12-byte elements, a single record at offset 24
    // qualifies. One at offset 20 does not and remains an object of its own.
    for (auto it = live.lower_bound(start); it != live.end() && reinterpret_cast<uintptr_t>(it->first) < end;) {
        Placement* inside = it->second;
        const uint64_t offset = reinterpret_cast<uintptr_t>(inside->start) - reinterpret_cast<uintptr_t>(start);
        if (sourceStride && offset % sourceStride == 0 && offset + inside->sourceBytes <= bytes) {
            inside->takenInBy = placed;
            m_takenIn = true;
            it = live.erase(it);
        } else {
            ++it;
        }
    }
    live[start] = placed;
    // emplace keeps the first entry for an address. That placement may later be taken in, which
    // does no harm, as OffsetOf follows takenInBy.
    m_firstAt.emplace(start, placed);
    return placed;
}

// Gives an open use its target. Objects may have been written since PutUse looked, for instance
// when a pointer array names one record twice, so Holder is asked again before a new copy is made.
template <bool SWAP>
void TDataWriter<SWAP>::WriteRecord(uint32_t use, const PackTypeDef* dest, const PackTypeDef* source,
                                    const uint8_t* data) {
    if (m_uses[use].placement)
        return;
    const ElementKey key{source, dest};
    // Has to run before the lookup: if an earlier pass found an array around this record, the
    // array is written now and Holder then finds the record inside it.
    WriteEarly(data, 1, key);
    if (Placement* holder = Holder(data, 1, key, true)) {
        Resolve(use, holder);
        return;
    }
    // The placement is registered and resolved before the content goes out, so references inside
    // the record can already find it.
    Resolve(use, PlaceElements(data, 1, key));
    WriteStruct(dest, source, data);
}

// A use of UINT32_MAX means that no pointer field is to be patched, as for arrays written early;
// their own reference finds them through Holder when its turn comes. False means that the type's
// byte-order routine refused the content.
template <bool SWAP>
bool TDataWriter<SWAP>::WriteArray(const PendingRef& r, uint32_t use) {
    const PackTypeDef* sourceElem = r.sourceField->referenceType;
    const PackTypeDef* destElem = r.destField->referenceType;
    const ElementKey key{sourceElem, destElem};
    WriteEarly(r.data, r.count, key);
    Placement* placed = Holder(r.data, r.count, key, false);
    if (placed) {
        if (use != UINT32_MAX)
            Resolve(use, placed);
        return true;
    }
    placed = PlaceElements(r.data, r.count, key);
    m_arrays.emplace(placed, r);
    if (use != UINT32_MAX)
        Resolve(use, placed);
    const uint32_t start = Pos();
    const uint32_t sourceSize = PackDefSize(sourceElem, P_MEM);
    // Without pointers, and with the same declaration on both sides, the file form and the memory
    // form are byte for byte equal, so one copy replaces the walk over the members.
    if (!SWAP && sourceElem == destElem && PackDefIsFlat(destElem)) {
        PutBytes(r.data, sourceSize * r.count);
    } else {
        // WriteStruct only queues what its members refer to, so the elements lie next to each
        // other in the output from start on.
        for (uint32_t i = 0; i < r.count; ++i)
            WriteStruct(destElem, sourceElem, r.data + static_cast<size_t>(i) * sourceSize);
    }
    // A declared type's byte-order routine acts on its first array member.
    const PackTypeDef* closing = r.owner + PackDefMemberCount(r.owner);
    // The routine runs after the elements are written and works on the output copy. The search for
    // the first array member needs no end check: the owner contains destField, which is itself an
    // array member. A second array in the same record does not trigger the routine.
    if (SWAP && closing->byteOrderFunc) {
        const PackTypeDef* firstArray = r.owner;
        while (PACK_DEF_TYPE(firstArray->type) != PACK_DEF_ARRAY)
            ++firstArray;
        if (firstArray == r.destField && !closing->byteOrderFunc(r.count, m_out.data() + start, m_options.target, r.record))
            return false;
    }
    return true;
}

// Looks up whether an earlier pass saw the object at start disappear into an array, and writes
// that array first. Nothing happens when the object is that very array, which also stops
// WriteArray and this method from calling each other without end, or when the array is in the
// output already.
template <bool SWAP>
void TDataWriter<SWAP>::WriteEarly(const uint8_t* start, uint32_t count, const ElementKey& key) {
    auto early = m_early.find({start, key.source, key.dest});
    if (early == m_early.end() || (early->second.data == start && early->second.count == count) ||
        Holder(early->second.data, early->second.count, key, false))
        return;
    // The stored reference comes from an earlier pass, so its use index means nothing in this one
    // and is not passed on.
    if (!WriteArray(early->second, UINT32_MAX))
        m_byteOrderFailed = true;
}

// Records, for each object that was taken in, the outermost array around it. emplace leaves
// entries from earlier passes alone, so the map only grows. The result says whether anything was
// taken in, not whether an entry is new; WriteData compares the sizes for that.
template <bool SWAP>
bool TDataWriter<SWAP>::CollectTakenIn(EarlyArrays* early) const {
    if (!m_takenIn)
        return false;
    for (const Placement& p : m_placements) {
        if (!p.takenInBy)
            continue;
        const Placement* container = p.takenInBy;
        while (container->takenInBy)
            container = container->takenInBy;
        auto array = m_arrays.find(container);
        if (array != m_arrays.end())
            early->emplace(std::make_tuple(p.start, p.key.source, p.key.dest), array->second);
    }
    return true;
}

// The member of the source record that feeds dest: the same position when
// both sides share a declaration, else the first of the same name, kind and
// reference presence. Null when none.
const PackTypeDef* FindSource(const PackTypeDef* dest, const PackTypeDef* destDef, const PackTypeDef* source,
                              uint32_t* sourceOffset) {
    uint32_t offset = 0;
    // With a shared declaration the member is its own source, and only its offset in memory is
    // needed. In a record of a DWORD, a PTR and a FLOAT, the FLOAT is at 4 + 8 = 12.
    if (source == destDef) {
        for (const PackTypeDef* s = source; s != dest; ++s)
            offset += PackDefMemberSize(s, P_MEM);
        *sourceOffset = offset;
        return dest;
    }
    const bool hasRef = dest->referenceType != nullptr;
    for (const PackTypeDef* s = source; PACK_DEF_TYPE(s->type) != PACK_DEF_END; ++s) {
        // A member that kept its name but changed its kind does not match. A WORD that became a
        // DWORD is therefore written as zeros and its old value is not converted.
        if (PACK_DEF_TYPE(s->type) == PACK_DEF_TYPE(dest->type) && (s->referenceType != nullptr) == hasRef &&
            !strcmp(s->name, dest->name)) {
            *sourceOffset = offset;
            return s;
        }
        offset += PackDefMemberSize(s, P_MEM);
    }
    return nullptr;
}

// Writes the destination's members in their order, each fed by the source member FindSource picks.
// Source members without a counterpart are dropped and destination members without one get
// PutDefault, which is how data moves between two versions of a declaration.
template <bool SWAP>
void TDataWriter<SWAP>::WriteStruct(const PackTypeDef* dest, const PackTypeDef* source, const uint8_t* data) {
    if (!SWAP && dest == source && PackDefIsFlat(dest)) {
        PutBytes(data, PackDefSize(dest, P_MEM));
        return;
    }
    for (const PackTypeDef* d = dest; PACK_DEF_TYPE(d->type) != PACK_DEF_END; ++d) {
        uint32_t offset = 0;
        const PackTypeDef* s = FindSource(d, dest, source, &offset);
        if (!s) {
            PutDefault(d);
            continue;
        }
        // Both the member's address and the start of its record are passed on, because a
        // byte-order routine receives the record that holds the array.
        WriteMember(d, dest, s, data + offset, data);
    }
}

template <bool SWAP>
void TDataWriter<SWAP>::PutDefaultStruct(const PackTypeDef* def) {
    for (const PackTypeDef* m = def; m && PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m)
        PutDefault(m);
}

// Must produce exactly as many bytes as PackDefMemberSize gives for the file form, or the members
// that follow would shift: 8 for an array, 12 for a table. Pointer slots are listed even though
// they are null, as they are for members that have a source.
template <bool SWAP>
void TDataWriter<SWAP>::PutDefault(const PackTypeDef* d) {
    switch (PACK_DEF_TYPE(d->type)) {
        case PACK_DEF_FIXED_ARRAY:
            for (uint32_t i = 0; i < d->arrayCount; ++i)
                PutDefaultStruct(d->referenceType);
            return;
        case PACK_DEF_STRUCT:
        case PACK_DEF_EMBED:
            PutDefaultStruct(d->referenceType);
            return;
        case PACK_DEF_ARRAY:
        case PACK_DEF_POINTER_ARRAY:
        case PACK_DEF_VARIANT:
            PutU32(0);
            PutNull(true);
            return;
        case PACK_DEF_TABLE:
            PutU32(0);
            PutNull(true);
            PutNull(true);
            return;
        case PACK_DEF_PTR:
        case PACK_DEF_STRING:
        case PACK_DEF_WSTRING:
        case PACK_DEF_FILENAME:
        case PACK_DEF_FILENAME_OPT:
            PutNull(true);
            return;
        default:
            PutZeros(PackDefMemberSize(d, PACK_FILE_POINTER_BYTES));
    }
}

// Writes one member in file form. Inline content goes out at once. What lies behind a pointer is
// only queued, so the record being written stays in one piece and its targets follow later.
template <bool SWAP>
void TDataWriter<SWAP>::WriteMember(const PackTypeDef* d, const PackTypeDef* owner, const PackTypeDef* s,
                                    const uint8_t* data, const uint8_t* record) {
    const uint32_t code = PACK_DEF_TYPE(d->type);
    switch (code) {
        case PACK_DEF_FIXED_ARRAY: {
            ASSERTMSG(d->arrayCount, "destType.arrayCount");
            ASSERTMSG(d->referenceType, "destType.referenceType");
            ASSERTMSG(s->arrayCount, "sourceType.arrayCount");
            ASSERTMSG(s->referenceType, "sourceType.referenceType");
            const uint32_t sourceSize = PackDefSize(s->referenceType, P_MEM);
            // The destination's count decides. From three source elements to four, the last is
            // written as defaults; from five to four, the fifth is dropped.
            for (uint32_t i = 0; i < d->arrayCount; ++i) {
                if (i < s->arrayCount)
                    WriteStruct(d->referenceType, s->referenceType, data + i * sourceSize);
                else
                    PutDefaultStruct(d->referenceType);
            }
            return;
        }
        case PACK_DEF_STRUCT:
        case PACK_DEF_EMBED:
            ASSERTMSG(d->referenceType, "destType.referenceType");
            ASSERTMSG(s->referenceType, "sourceType.referenceType");
            WriteStruct(d->referenceType, s->referenceType, data);
            return;
        case PACK_DEF_ARRAY:
        case PACK_DEF_POINTER_ARRAY: {
            ASSERTMSG(d->referenceType, "destType.referenceType");
            ASSERTMSG(s->referenceType, "sourceType.referenceType");
            const uint32_t count = LoadU32(data);
            ASSERTMSG(count < PACK_MAX_VARIABLE_ARRAY_COUNT, "count < MAX_VARIABLE_ARRAY_COUNT");
            PutU32(count);
            const uint8_t* target = LoadPtr(data + 4);
            // An empty array gets a null pointer whatever address the source holds, so nothing is
            // queued for it. A count above zero, on the other hand, requires a data pointer.
            if (!count) {
                PutNull(true);
                return;
            }
            ASSERTMSG(target, "data");
            if (code == PACK_DEF_POINTER_ARRAY) {
                // The whole array of pointers is one object keyed by count and both layouts. The
                // records behind its elements are handled when the queue reaches it.
                m_queue.push_back({count, target, s, d, owner, nullptr, 0});
                PutPointer({target, PLACE_POINTER_ARRAY, count, s->referenceType, d->referenceType}, true);
                return;
            }
            // Comes before the queue entry because that entry carries the use index. Only an
            // object with room for the full count can satisfy it.
            const uint32_t use = PutUse(target, count, {s->referenceType, d->referenceType}, false);
            m_queue.push_back({count, target, s, d, owner, nullptr, use, record});
            return;
        }
        case PACK_DEF_TABLE: {
            const uint32_t count = LoadU32(data);
            ASSERTMSG(count < PACK_MAX_VARIABLE_ARRAY_COUNT, "count < MAX_VARIABLE_ARRAY_COUNT");
            const uint8_t* fields = LoadPtr(data + 4);
            const uint8_t* records = LoadPtr(data + 4 + P_MEM);
            PutU32(count);
            if (!count) {
                PutNull(true);
                PutNull(true);
                return;
            }
            ASSERTMSG(fields, "type");
            ASSERTMSG(records, "data");
            // One queue entry serves both pointers: data holds the records and extra the field
            // list, which is needed to know how the records are laid out.
            m_queue.push_back({count, records, s, d, owner, fields, 0});
            PutPointer({fields, PLACE_TABLE_FIELDS}, true);
            // The field list is part of the key, so the same record bytes read through another
            // list become a separate object.
            PutPointer({records, PLACE_TABLE_RECORDS, count, fields}, true);
            return;
        }
        case PACK_DEF_PTR: {
            const uint8_t* target = LoadPtr(data);
            if (!target) {
                PutNull(true);
                return;
            }
            ASSERTMSG(s->referenceType, "r.sourceType->referenceType");
            ASSERTMSG(d->referenceType, "r.destType->referenceType");
            const uint32_t use = PutUse(target, 1, {s->referenceType, d->referenceType}, true);
            m_queue.push_back({0, target, s, d, owner, nullptr, use});
            return;
        }
        case PACK_DEF_WSTRING:
        case PACK_DEF_STRING: {
            // A null string is not queued, and PutPointer writes 0 for its null address.
            const uint8_t* target = LoadPtr(data);
            if (target)
                m_queue.push_back({0, target, s, d, owner, nullptr, 0});
            PutPointer({target, code == PACK_DEF_WSTRING ? PLACE_STRING16 : PLACE_STRING8}, true);
            return;
        }
        case PACK_DEF_VARIANT: {
            const uint32_t index = LoadU32(data);
            ASSERTMSG(index < s->arrayCount, "type < sourceType[match].arrayCount");
            PutU32(index);
            const uint8_t* target = LoadPtr(data + 4);
            if (!target) {
                PutNull(true);
                return;
            }
            ASSERTMSG(s->referenceType, "r.sourceType->referenceType");
            ASSERTMSG(d->referenceType, "r.destType->referenceType");
            // Alternatives are paired by index, not by name. A newer declaration may add some at
            // the end, but one with fewer could leave the index without a layout.
            ASSERTMSG(d->arrayCount >= s->arrayCount, "r.destType->arrayCount >= r.sourceType->arrayCount");
            const ElementKey key{PackDefAlternatives(s)[index], PackDefAlternatives(d)[index]};
            const uint32_t use = PutUse(target, 1, key, true);
            m_queue.push_back({index, target, s, d, owner, nullptr, use});
            return;
        }
        case PACK_DEF_FILENAME:
        case PACK_DEF_FILENAME_OPT:
            WriteFileRef(d, data);
            return;
        // Plain values are copied with their own swap unit. A code without a fixed size ends up
        // here only if the declaration is malformed.
        default: {
            const uint32_t size = PackTypeSize(code);
            ASSERTMSG(size, "s_typeSize[PACK_DEF_TYPE(def->type)] != 0");
            PutUnits(data, size, PackTypeSwapUnit(code));
            return;
        }
    }
}

// Writes a pointer to a pooled path. The path may pass through the transform callback and then,
// when there is a resolve callback, be replaced by the path made from its file id. The text goes
// out with the pools after the queue is done, so the field may hold the mark until then.
template <bool SWAP>
void TDataWriter<SWAP>::WriteFileRef(const PackTypeDef* d, const uint8_t* data) {
    const uint8_t* source = LoadPtr(data);
    if (!source) {
        PutNull(true);
        return;
    }
    const std::u16string text = PackReadString(source);
    const wchar* path = text.c_str();
    wchar transformed[PATH_CHARS];
    if (m_options.transform) {
        // Terminated at the front before the call and at the last character after it, so the
        // buffer holds a terminated string even if the callback leaves it alone or fills it
        // completely.
        transformed[0] = 0;
        m_options.transform(path, transformed, PATH_CHARS);
        transformed[PATH_CHARS - 1] = 0;
        path = transformed;
    }
    wchar idPath[FILE_ID_PATH_CHARS];
    if (m_options.resolve) {
        wchar joined[PATH_CHARS];
        // Only paths that begin with "..", "./" or ".\" and do not exist as given are joined to
        // the base path. Others go to the resolver unchanged.
        if (path[0] == u'.' && (path[1] == u'.' || path[1] == u'/' || path[1] == u'\\') && !PathFileExists(path) &&
            m_options.basePath) {
            PathAppend(joined, m_options.basePath, path, PATH_CHARS);
            path = joined;
        }
        const uint32_t fileId = m_options.resolve(path);
        // Only logged, and only for FILENAME members; the id is still turned into a path below.
        if (fileId == 1 && PACK_DEF_TYPE(d->type) == PACK_DEF_FILENAME)
            LogPrintf(LOG_ERROR, "Unable to resolve Id for '%S', packfile type '%s'", path, d->name);
        if (!FileMakeIdPath(fileId, idPath)) {
            // No path names the id; a cut one would name another file.
            LogPrintf(LOG_ERROR, "File id 0x%x of '%S' has no file-id path, packfile type '%s'", fileId, path,
                      d->name);
            // The null pointer keeps the record's layout intact and the pass goes on, so further
            // bad references are logged too. WriteRoot turns the flag into a failure once the
            // queue is empty.
            m_fileRefFailed = true;
            PutNull(true);
            return;
        }
        path = idPath;
    }
    // The two pools do not share texts: a path used by both kinds of member is written once in
    // each.
    StringPool& pool = m_pools[PACK_DEF_TYPE(d->type) == PACK_DEF_FILENAME ? 0 : 1];
    PutPointer({pool.Enter(path), PLACE_STRING16}, true);
}

// Writes the target of one queued reference, which may add more to the queue. False comes only
// from an array whose byte-order routine refused it.
template <bool SWAP>
bool TDataWriter<SWAP>::WorkOff(const PendingRef& r) {
    const uint32_t code = PACK_DEF_TYPE(r.destField->type);
    switch (code) {
        case PACK_DEF_ARRAY:
            // An array is written whole unless one already written holds all
            // of it, also when a record of it was written on its own before.
            if (m_uses[r.use].placement)
                return true;
            return WriteArray(r, r.use);
        case PACK_DEF_POINTER_ARRAY: {
            if (!Place({r.data, PLACE_POINTER_ARRAY, r.count, r.sourceField->referenceType, r.destField->referenceType},
                       true))
                return true;
            const ElementKey key{r.sourceField->referenceType, r.destField->referenceType};
            // The pointer slots are written first, in one run, and the records after them. Writing
            // a record between two slots would break up the array. Null elements keep UINT32_MAX
            // and are skipped in the second loop.
            std::vector<uint32_t> uses(r.count, UINT32_MAX);
            for (uint32_t i = 0; i < r.count; ++i) {
                const uint8_t* element = LoadPtr(r.data + static_cast<size_t>(i) * P_MEM);
                if (element)
                    uses[i] = PutUse(element, 1, key, true);
                else
                    PutNull(true);
            }
            for (uint32_t i = 0; i < r.count; ++i)
                if (uses[i] != UINT32_MAX)
                    WriteRecord(uses[i], key.dest, key.source, m_uses[uses[i]].target);
            return true;
        }
        case PACK_DEF_TABLE: {
            uint32_t recordSize = 0;
            uint32_t fieldCount = 0;
            // Walks the field list up to code 0 in steps of the 12-byte memory record. Only
            // fixed-size codes are accepted, so table records cannot contain pointers.
            for (const uint8_t* f = r.extra;; f += sizeof(PackTableField), ++fieldCount) {
                const uint32_t fieldCode = PACK_DEF_TYPE(LoadU32(f));
                if (fieldCode == PACK_DEF_END)
                    break;
                ASSERTMSG(PackTypeSize(fieldCode), "s_typeSize[PACK_DEF_TYPE(def->type)] != 0");
                recordSize += PackTypeSize(fieldCode);
            }
            if (Place({r.extra, PLACE_TABLE_FIELDS}, true)) {
                // The closing entry is written as well. A file entry takes 8 bytes, a code and a
                // name pointer, so three fields need 32 bytes.
                for (uint32_t i = 0; i <= fieldCount; ++i) {
                    const uint8_t* f = r.extra + i * sizeof(PackTableField);
                    PutU32(LoadU32(f));
                    PutPointer({LoadPtr(f + 4), PLACE_STRING8}, true);
                }
                // The names follow the finished list. A name already in the output is shared, and
                // an entry with a null name needs no text.
                for (uint32_t i = 0; i <= fieldCount; ++i) {
                    const char* name = reinterpret_cast<const char*>(LoadPtr(r.extra + i * sizeof(PackTableField) + 4));
                    if (name && Place({name, PLACE_STRING8}, true))
                        PutString8(name);
                }
            }
            if (!Place({r.data, PLACE_TABLE_RECORDS, r.count, r.extra}, true))
                return true;
            const uint8_t* record = r.data;
            for (uint32_t n = 0; n < r.count; ++n) {
                // Records have no padding between fields: a DWORD, a WORD and a BYTE make 7 bytes,
                // and the next record starts right behind them. Each field is swapped by its own
                // unit.
                for (uint32_t i = 0; i < fieldCount; ++i) {
                    const uint32_t fieldCode = PACK_DEF_TYPE(LoadU32(r.extra + i * sizeof(PackTableField)));
                    const uint32_t unit = PackTypeSwapUnit(fieldCode);
                    if (unit != 1 && unit != 2 && unit != 4 && unit != 8)
                        FATAL("No valid case for switch variable 'primitiveSize'");
                    PutUnits(record, PackTypeSize(fieldCode), unit);
                    record += PackTypeSize(fieldCode);
                }
            }
            return true;
        }
        case PACK_DEF_PTR:
            WriteRecord(r.use, r.destField->referenceType, r.sourceField->referenceType, r.data);
            return true;
        case PACK_DEF_WSTRING:
            // Strings start wherever the output ends, without padding.
            if (Place({r.data, PLACE_STRING16}, false))
                PutString16(reinterpret_cast<const char16_t*>(r.data));
            return true;
        case PACK_DEF_STRING:
            if (Place({r.data, PLACE_STRING8}, false))
                PutString8(reinterpret_cast<const char*>(r.data));
            return true;
        case PACK_DEF_VARIANT:
            ASSERTMSG(r.count < r.sourceField->arrayCount, "r.count < r.sourceType->arrayCount");
            // For this kind, count is the alternative index and not a number of elements.
            WriteRecord(r.use, PackDefAlternatives(r.destField)[r.count], PackDefAlternatives(r.sourceField)[r.count],
                        r.data);
            return true;
        default:
            FATAL("No valid case for switch variable 'PACK_DEF_TYPE(r.destType->type)'");
            return false;
    }
}

// Writes a declaration as 16-byte entries of type, name, reference and count; the byte-order
// routine has no place in the file. Place registers the declaration before the references are
// followed, so declarations that refer to themselves or to each other end the recursion.
template <bool SWAP>
void TDataWriter<SWAP>::WriteTypeInfo(const PackTypeDef* def) {
    if (!Place({def, PLACE_TYPE_DEF}, true))
        return;
    const uint32_t members = PackDefMemberCount(def);
    // A variant's reference leads to a list of declarations and not to one declaration, so it
    // needs a kind of its own.
    auto referenceKey = [](const PackTypeDef& member) -> PlaceKey {
        const bool variant = PACK_DEF_TYPE(member.type) == PACK_DEF_VARIANT;
        return {member.referenceType, variant ? PLACE_ALTERNATIVES : PLACE_TYPE_DEF};
    };
    for (uint32_t m = 0; m <= members; ++m) {
        ASSERTMSG(def[m].name, "def[m].name");
        PutU32(def[m].type);
        PutPointer({def[m].name, PLACE_STRING8}, false);
        PutPointer(referenceKey(def[m]), false);
        PutU32(def[m].arrayCount);
    }
    // Names and referenced declarations come after the last entry, so the entries form the
    // unbroken run that TypeReader steps through.
    for (uint32_t m = 0; m <= members; ++m) {
        if (Place({def[m].name, PLACE_STRING8}, false))
            PutString8(def[m].name);
        const PackTypeDef* reference = def[m].referenceType;
        if (!reference || IsPlaced(referenceKey(def[m])))
            continue;
        if (PACK_DEF_TYPE(def[m].type) == PACK_DEF_VARIANT) {
            const PackTypeDef* const* alternatives = PackDefAlternatives(&def[m]);
            Place(referenceKey(def[m]), true);
            // The offsets are written in one run first, since a declaration may bring any amount
            // of further data with it.
            for (uint32_t i = 0; i < def[m].arrayCount; ++i)
                PutPointer({alternatives[i], PLACE_TYPE_DEF}, false);
            for (uint32_t i = 0; i < def[m].arrayCount; ++i)
                WriteTypeInfo(alternatives[i]);
        } else {
            WriteTypeInfo(reference);
        }
    }
}

// Runs one full pass and leaves the bytes in m_out. The order matters: the data must be finished
// before the pools and the pointer table, and later sections need the positions of earlier ones.
// On false the content of m_out is incomplete and pointerTableOffset may not have been set.
template <bool SWAP>
bool TDataWriter<SWAP>::WriteRoot(const PackTypeDef* sourceType, const void* source, const PackTypeDef* destType,
                                  uint32_t* pointerTableOffset) {
    ASSERT(sourceType && destType && source);
    const uint8_t* root = static_cast<const uint8_t*>(source);
    // The root is placed like any other record, at offset 0, so a pointer back to it resolves and
    // does not cause a second copy.
    PlaceElements(root, 1, {sourceType, destType});
    WriteStruct(destType, sourceType, root);
    while (!m_queue.empty()) {
        // Copied and removed before the work starts, because WorkOff adds new references to the
        // same queue.
        const PendingRef ref = m_queue.front();
        m_queue.pop_front();
        if (!WorkOff(ref))
            return false;
    }
    // Pointers to records that an array took in later point into the array.
    for (const PointerUse& use : m_uses) {
        // A use without a placement would leave the mark in the data as if it were an offset.
        ASSERTMSG(use.placement, "!m_pointerOffsets.Head()");
        if (m_takenIn)
            StoreU32(use.field, OffsetOf(use.target, use.placement) - use.field);
    }
    // Checked only here, so that one pass can report more than one bad file reference.
    if (m_fileRefFailed || m_byteOrderFailed)
        return false;

    uint32_t poolOffset = 0;
    // The pools share one block: the first pool's strings, then 0xFFFF and the second pool's
    // strings if it has any, then a closing 0. Writing a text also patches the file references
    // that wait for it. A poolOffset of 0 means there are no pooled strings.
    if (!m_pools[0].texts.empty() || !m_pools[1].texts.empty()) {
        poolOffset = Pos();
        for (const std::u16string& text : m_pools[0].texts)
            if (Place({text.c_str(), PLACE_STRING16}, false))
                PutString16(text.c_str());
        if (!m_pools[1].texts.empty()) {
            PutU16(0xFFFF);
            for (const std::u16string& text : m_pools[1].texts)
                if (Place({text.c_str(), PLACE_STRING16}, false))
                    PutString16(text.c_str());
        }
        PutU16(0);
    }

    *pointerTableOffset = 0;
    if (!m_pointers.empty()) {
        std::sort(m_pointers.begin(), m_pointers.end());
        *pointerTableOffset = Pos();
        // The count, then the position of each listed pointer field in ascending order: three
        // pointers take 16 bytes. The table is not padded, so after strings it can start at an odd
        // offset. Without pointers it is left out and the offset stays 0.
        PutU32(static_cast<uint32_t>(m_pointers.size()));
        for (uint32_t offset : m_pointers)
            PutU32(offset);
    }
    // Checked before the type declarations are begun, as these use the same map for their own
    // pointers.
    ASSERTMSG(m_pending.empty(), "!m_pointerOffsets.Head()");

    if (m_options.stripped) {
        Pad4();
        return true;
    }
    const uint32_t typeInfoOffset = Pos();
    // The footer's offset leads to this zero word; the declarations start behind it, on the next
    // multiple of 4.
    PutU32(0);
    // Forgets the data's objects, so names and declarations are written again here and the
    // declarations never point back into the data.
    m_placed.clear();
    WriteTypeInfo(destType);
    ASSERTMSG(m_pending.empty(), "!m_pointerOffsets.Head()");
    // Two offsets of 4 bytes, two 2-byte words and the code add up to FOOTER_BYTES, 16. Nothing is
    // written after them, so the footer forms the last 16 bytes of the output.
    Pad4();
    PutU32(poolOffset);
    PutU32(typeInfoOffset);
    PutU16(0);
    PutU16(FOOTER_BYTES);
    PutU32(FOOTER_CODE);
    return true;
}

// Reads one rebuilt declaration; in-progress entries catch inline cycles.
struct TypeReader {
    // Offsets have to land between begin and end. The declarations, names and alternative lists
    // are allocated from the heap and live no longer than it does.
    const uint8_t* begin;
    const uint8_t* end;
    TempHeap* heap;
    std::unordered_map<const uint8_t*, PackTypeDef*> built;
    std::unordered_map<const uint8_t*, bool> inProgress;
    uint32_t depth = 0;

    // The target of the self-relative offset stored at field, or null.
    const uint8_t* Follow(const uint8_t* field, bool* ok) const {
        // A stored 0 is null and leaves ok alone; only a target outside the range clears it. A
        // field at 100 that holds -40 leads to 60. The caller must have made sure that four bytes
        // can be read at field.
        int32_t offset;
        memcpy(&offset, field, 4);
        if (!offset)
            return nullptr;
        const int64_t target = (field - begin) + static_cast<int64_t>(offset);
        if (target < 0 || target >= end - begin) {
            *ok = false;
            return nullptr;
        }
        return begin + target;
    }

    // Returns null when no terminator comes before the end, so a cut-off name fails the
    // declaration. Otherwise the name is copied and does not depend on the input buffer.
    const char* ReadName(const uint8_t* at) {
        const uint8_t* stop = static_cast<const uint8_t*>(memchr(at, 0, static_cast<size_t>(end - at)));
        if (!stop)
            return nullptr;
        const uint32_t bytes = static_cast<uint32_t>(stop - at) + 1;
        char* copy = static_cast<char*>(TempHeapAlloc(heap, bytes));
        memcpy(copy, at, bytes);
        return copy;
    }

    // Rebuilds the declaration at start together with everything it refers to, or returns null if
    // any part is malformed. Declarations are remembered by address, so shared ones come back as
    // the same pointer.
    const PackTypeDef* Read(const uint8_t* start, bool inlineUse) {
        if (!start || start >= end)
            return nullptr;
        auto found = built.find(start);
        if (found != built.end()) {
            // A declaration still being read may be referred to through a pointer, as in a list
            // node that points to the next node; the unfinished record is returned and filled in
            // later. Held inline it would contain itself and have no finite size.
            if (inlineUse && inProgress[start])
                return nullptr;
            return found->second;
        }
        // Bounds the recursion for input that chains many distinct declarations: the 33rd level is
        // refused.
        if (++depth > 32) {
            --depth;
            return nullptr;
        }
        uint32_t count = 0;
        for (const uint8_t* at = start;; at += 16, ++count) {
            // Tested before the entry is touched, so a list without a closing entry stops at the
            // end of the buffer.
            if (end - at < 16) {
                --depth;
                return nullptr;
            }
            if (PACK_DEF_TYPE(LoadU32(at)) == PACK_DEF_END)
                break;
        }
        // Memory records are larger than the 16-byte file entries because of their 8-byte
        // pointers, so the size is taken from PackTypeDef. The extra one is the closing record.
        const uint32_t defBytes = (count + 1) * static_cast<uint32_t>(sizeof(PackTypeDef));
        PackTypeDef* def = static_cast<PackTypeDef*>(TempHeapAllocAligned(heap, defBytes, alignof(PackTypeDef)));
        memset(def, 0, defBytes);
        // Entered before the members are read, so references back to this declaration find it. The
        // cleared memory also leaves byteOrderFunc null, since the file does not carry it.
        built[start] = def;
        inProgress[start] = true;
        bool ok = true;
        // Includes the closing record, whose name is the type's and is required like the others. A
        // reference stored there is ignored.
        for (uint32_t m = 0; m <= count && ok; ++m) {
            const uint8_t* at = start + m * 16;
            def[m].type = LoadU32(at);
            def[m].arrayCount = LoadU32(at + 12);
            const uint8_t* name = Follow(at + 4, &ok);
            def[m].name = name ? ReadName(name) : nullptr;
            if (!def[m].name)
                ok = false;
            const uint8_t* reference = Follow(at + 8, &ok);
            if (!ok || !reference || m == count)
                continue;
            const uint32_t code = PACK_DEF_TYPE(def[m].type);
            if (code == PACK_DEF_VARIANT) {
                // The count comes from the input, so it is limited and compared with the bytes
                // left before anything is allocated: three alternatives need 12 bytes.
                if (!def[m].arrayCount || def[m].arrayCount > 0x10000 ||
                    static_cast<uint64_t>(end - reference) < def[m].arrayCount * 4ull) {
                    ok = false;
                    continue;
                }
                const uint32_t altBytes = def[m].arrayCount * static_cast<uint32_t>(sizeof(PackTypeDef*));
                const PackTypeDef** alternatives =
                    static_cast<const PackTypeDef**>(TempHeapAllocAligned(heap, altBytes, alignof(PackTypeDef*)));
                memset(alternatives, 0, altBytes);
                for (uint32_t i = 0; i < def[m].arrayCount && ok; ++i) {
                    // Alternatives are reached through a pointer, so one may lead back to a
                    // declaration in progress. A null entry fails the declaration.
                    alternatives[i] = Read(Follow(reference + i * 4, &ok), false);
                    ok = ok && alternatives[i];
                }
                def[m].referenceType = PackDefMakeAlternatives(alternatives);
            } else {
                const bool inlined = code == PACK_DEF_FIXED_ARRAY || code == PACK_DEF_STRUCT || code == PACK_DEF_EMBED;
                def[m].referenceType = Read(reference, inlined);
                ok = def[m].referenceType != nullptr;
            }
        }
        // Every member kind must be one the packfile knows.
        for (uint32_t m = 0; m < count && ok; ++m) {
            const uint32_t code = PACK_DEF_TYPE(def[m].type);
            if (code == PACK_DEF_END || code >= PACK_DEF_CODES)
                ok = false;
            const bool needsRef = code == PACK_DEF_FIXED_ARRAY || code == PACK_DEF_ARRAY ||
                                  code == PACK_DEF_POINTER_ARRAY || code == PACK_DEF_PTR || code == PACK_DEF_STRUCT ||
                                  code == PACK_DEF_EMBED || code == PACK_DEF_VARIANT;
            // Works both ways: a pointer without a member type is refused, and so is a float that
            // has one. A size or flatness walk can then follow the inline references without
            // meeting null.
            if (needsRef != (def[m].referenceType != nullptr))
                ok = false;
            if (code == PACK_DEF_FIXED_ARRAY && !def[m].arrayCount)
                ok = false;
        }
        // From here on the declaration may also be used inline by others.
        inProgress[start] = false;
        --depth;
        return ok ? def : nullptr;
    }
};

// Writes the data again while arrays take in objects written before them,
// each time with those arrays written where their first object is met; a
// shape that keeps making new ones keeps its last pass's unused copies.
template <bool SWAP>
bool WriteData(const PackTypeDef* sourceType, const void* source, const PackTypeDef* destType,
               const PackWriteOptions& options, uint32_t* pointerTableOffset, std::vector<uint8_t>* bytes) {
    // An example: a pointer to element 3 is met before the array itself. Pass 1 writes the record
    // alone and later the array, leaving an unused copy. Pass 2 writes the array where the record
    // was met, and the pointer leads into it.
    constexpr uint32_t PASSES_MAX = 4;
    EarlyArrays early;
    for (uint32_t pass = 1;; ++pass) {
        // Each pass starts with empty output and tables; only early carries over.
        TDataWriter<SWAP> writer(options, early);
        const bool ok = writer.WriteRoot(sourceType, source, destType, pointerTableOffset);
        const size_t known = early.size();
        // Ends on failure, at the pass limit, when nothing was taken in, or when the pass added no
        // entry to early, as another pass would then only repeat the result. The bytes are handed
        // over after a failure too; PackWriteRoot discards them.
        if (!ok || pass == PASSES_MAX || !writer.CollectTakenIn(&early) || early.size() == known) {
            bytes->swap(writer.m_out);
            return ok;
        }
    }
}

}  // namespace

// Replaces the content of out. After a failure out is empty and the pointer table offset is 0, so
// a partial chunk never reaches the caller.
bool PackWriteRoot(TFArray<uint8_t>* out, const PackTypeDef* sourceType, const void* source,
                   const PackTypeDef* destType, const PackWriteOptions& options, uint32_t* pointerTableOffset) {
    ASSERT(out && pointerTableOffset);
    out->SetCount(0);
    std::vector<uint8_t> bytes;
    const bool ok = PackFileTargetIsSwapped(options.target)
                        ? WriteData<true>(sourceType, source, destType, options, pointerTableOffset, &bytes)
                        : WriteData<false>(sourceType, source, destType, options, pointerTableOffset, &bytes);
    if (!ok) {
        *pointerTableOffset = 0;
        return false;
    }
    out->AddArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return true;
}

// Accepts a start inside [begin, end) and returns null for anything else or for malformed entries.
// Targets may lie before entries, since offsets can be negative, but not before begin. The first
// declaration is not an inline use, so it is read with false.
const PackTypeDef* PackReadTypeDefs(const uint8_t* entries, const uint8_t* end, const uint8_t* begin,
                                    TempHeap* heap) {
    if (!entries || entries >= end || entries < begin)
        return nullptr;
    TypeReader reader{begin, end, heap, {}, {}};
    return reader.Read(entries, false);
}

}  // namespace NPackFile
