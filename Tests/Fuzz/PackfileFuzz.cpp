// Packfiles from outside: load, the chunks' own type information, version
// conversion through filter rows, lock, and writing again (Save, rewrite,
// strip). After ApplyFilters every record a reader can reach lies in the
// chunk (walked by its declaration); a chunk saved from a lock comes back
// with the same contents.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Crc/Crc.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstring>

using namespace NPackFile;

namespace {

// The schema: every member kind, a record that points to its own type, and
// two versions of the root.
struct __attribute__((packed)) Item {
    // Packed, because the walker finds members by adding up declared sizes with no padding: id at
    // 0, weight at 4, name at 8 and next at 16, with pointers of 8 bytes.
    uint32_t id;
    float weight;
    const wchar* name;
    Item* next;
};
// The table refers to itself, since its "next" row names ITEM, so a declaration stands before the
// definition.
extern const PackTypeDef ITEM[];
const PackTypeDef ITEM[] = {
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "next", ITEM, 0, nullptr},
    {PACK_DEF_END, "Item", nullptr, 12, nullptr},
};

struct __attribute__((packed)) Mark {
    uint16_t x, y, z;
};
const PackTypeDef MARK[] = {
    {PACK_DEF_WORD3, "xyz", nullptr, 0, nullptr},
    {PACK_DEF_END, "Mark", nullptr, 6, nullptr},
};

// Wraps the pointer so that an array of ItemRef is laid out as plain pointers, 8 bytes apart, as
// the walker reads a PACK_DEF_POINTER_ARRAY.
struct __attribute__((packed)) ItemRef {
    Item* item;
};

struct __attribute__((packed)) Variant {
    uint32_t index;
    void* data;
};
// A variant's index selects from this list: 0 is an Item, 1 a Mark. The count 2 in the "alt" row
// must match its length, because the walker checks the index against that count.
const PackTypeDef* const ALTERNATIVES[] = {ITEM, MARK};

// Rows must keep the order and widths of the members of RootV0. Both versions of the root begin
// with them, so a change here changes both declarations.
#define ROOT_MEMBERS_V0                                                         \
    {PACK_DEF_BYTE, "kind", nullptr, 0, nullptr},                               \
    {PACK_DEF_WORD, "word", nullptr, 0, nullptr},                               \
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},                             \
    {PACK_DEF_FLOAT3, "pos", nullptr, 0, nullptr},                              \
    {PACK_DEF_GUID, "guid", nullptr, 0, nullptr},                               \
    {PACK_DEF_ARRAY, "items", ITEM, 0, nullptr},                                \
    {PACK_DEF_POINTER_ARRAY, "itemPtrs", ITEM, 0, nullptr},                     \
    {PACK_DEF_PTR, "single", ITEM, 0, nullptr},                                 \
    {PACK_DEF_STRING, "label", nullptr, 0, nullptr},                            \
    {PACK_DEF_FILENAME, "file", nullptr, 0, nullptr},                           \
    {PACK_DEF_FILENAME_OPT, "optFile", nullptr, 0, nullptr},                    \
    {PACK_DEF_STRUCT, "inlineItem", ITEM, 0, nullptr},                          \
    {PACK_DEF_FIXED_ARRAY, "fixed", MARK, 2, nullptr},                          \
    {PACK_DEF_TABLE, "table", nullptr, 0, nullptr},                             \
    {PACK_DEF_VARIANT, "alt", PackDefMakeAlternatives(ALTERNATIVES), 2, nullptr}, \
    {PACK_DEF_ARRAY, "bytes", PACK_TYPE_BYTE, 0, nullptr}

const PackTypeDef ROOT_V0[] = {
    ROOT_MEMBERS_V0,
    {PACK_DEF_END, "RootV0", nullptr, 0, nullptr},
};
const PackTypeDef ROOT_V1[] = {
    ROOT_MEMBERS_V0,
    {PACK_DEF_DWORD, "added", nullptr, 0, nullptr},
    {PACK_DEF_DOUBLE, "precise", nullptr, 0, nullptr},
    {PACK_DEF_END, "RootV1", nullptr, 0, nullptr},
};

struct __attribute__((packed)) RootV0 {
    uint8_t kind;
    uint16_t word;
    uint64_t token;
    float pos[3];
    uint8_t guid[16];
    PackArray<Item> items;
    PackArray<ItemRef> itemPtrs;
    Item* single;
    const char* label;
    const wchar* file;
    const wchar* optFile;
    Item inlineItem;
    Mark fixed[2];
    PackTable table;
    Variant alt;
    PackArray<uint8_t> bytes;
};
// RootV0 comes first, so the address of a RootV1 also serves as that of a version 0 record; the
// seeds write both versions from one object.
struct __attribute__((packed)) RootV1 {
    RootV0 v0;
    uint32_t added;
    double precise;
};

constexpr uint32_t CHUNK_ROOT = PackChunkId("root");
constexpr uint32_t CHUNK_LIST = PackChunkId("list");
constexpr uint32_t FILE_TYPE = PackChunkId("FUZZ");

// Sets just the two members that version 1 adds and copies nothing else. A root with three items
// gets added = 4.
void FilterV1(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    const RootV0* from = static_cast<const RootV0*>(oldRoot);
    RootV1* to = static_cast<RootV1*>(newRoot);
    to->added = from->items.count + 1;
    to->precise = 0.5;
}

// The position in the table is the version number: ROOT_V0 is version 0 and needs no filter,
// ROOT_V1 is version 1 and is reached through FilterV1. The counts in ROWS must follow these
// lengths.
const PackFilterVersion ROOT_VERSIONS[] = {{ROOT_V0, nullptr, 0}, {ROOT_V1, FilterV1, 0}};
const PackFilterVersion LIST_VERSIONS[] = {{ITEM, nullptr, 0}};
const PackFilterRow ROWS[] = {{CHUNK_ROOT, 2, ROOT_VERSIONS}, {CHUNK_LIST, 1, LIST_VERSIONS}};

//----------------------------------------------------------------------------
// Walking a locked record by its declaration
//----------------------------------------------------------------------------

template <typename T>
T Load(const uint8_t* p) {
    // Copied rather than dereferenced, because packed members may lie at any address; word in
    // RootV0, for example, sits at offset 1.
    T v;
    memcpy(&v, p, sizeof(v));
    return v;
}

// Record steps through the members of one record, and Member either mixes a value into the digest
// or goes back to Record for what the value refers to. Digest and visit count are kept in the
// object and are not reset, so each digest to be compared needs a new walker. Addresses stay out
// of the digest, as they differ between two loads of the same contents.
class CWalker {
public:
    // A digest of every value a reader can reach (pointers by what they
    // point to), reading every byte on the way.
    uint32_t Walk(const void* record, const PackTypeDef* type) {
        Record(static_cast<const uint8_t*>(record), type, 0);
        return m_digest;
    }

private:
    void Mix(const void* p, size_t n) { m_digest = Crc32cCompute(m_digest, p, static_cast<uint32_t>(n)); }

    // The terminator is mixed in before the loop ends, so "ab" followed by "c" differs from "a"
    // followed by "bc", and an empty string differs from a null one, which mixes "-".
    template <typename C>
    void String(const C* s) {
        if (!s) {
            Mix("-", 1);
            return;
        }
        const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
        for (;; p += sizeof(C)) {
            const C c = Load<C>(p);
            Mix(&c, sizeof(c));
            if (!c)
                break;
        }
    }

    void Record(const uint8_t* p, const PackTypeDef* type, uint32_t depth) {
        // Records may point in circles, so depth and visits are bounded. An item whose next is
        // itself is read at depths 0 to 8, nine times, and the tenth call returns. Two walks over
        // equal contents stop at the same place, so their digests still agree.
        if (++m_visits > 20000 || depth > 8)
            return;
        for (const PackTypeDef* m = type; PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m) {
            Member(p, m, depth);
            p += PackDefMemberSize(m, PACK_MEM_POINTER_BYTES);
        }
    }

    void Member(const uint8_t* p, const PackTypeDef* m, uint32_t depth) {
        const uint32_t code = PACK_DEF_TYPE(m->type);
        switch (code) {
            case PACK_DEF_FIXED_ARRAY:
            case PACK_DEF_STRUCT:
            case PACK_DEF_EMBED: {
                // A struct or embedded member is treated as a fixed array of one, stored in place
                // without a pointer.
                const uint32_t count = code == PACK_DEF_FIXED_ARRAY ? m->arrayCount : 1;
                const uint32_t size = PackDefSize(m->referenceType, PACK_MEM_POINTER_BYTES);
                for (uint32_t i = 0; i < count; ++i)
                    Record(p + size * i, m->referenceType, depth + 1);
                break;
            }
            case PACK_DEF_ARRAY: {
                // An array member is a 4-byte count followed directly by the pointer, hence p + 4.
                const uint32_t count = Load<uint32_t>(p);
                const uint8_t* data = Load<const uint8_t*>(p + 4);
                Mix(&count, 4);
                const uint32_t size = PackDefSize(m->referenceType, PACK_MEM_POINTER_BYTES);
                // A null pointer is accepted only with a count of 0.
                FUZZ_CHECK(data || !count);
                // The visit limit is tested here as well: Record would return at once beyond it,
                // but a damaged count could still keep this loop going for billions of turns.
                for (uint32_t i = 0; i < count && m_visits < 20000; ++i)
                    Record(data + size * i, m->referenceType, depth + 1);
                break;
            }
            case PACK_DEF_POINTER_ARRAY: {
                const uint32_t count = Load<uint32_t>(p);
                const uint8_t* data = Load<const uint8_t*>(p + 4);
                Mix(&count, 4);
                FUZZ_CHECK(data || !count);
                for (uint32_t i = 0; i < count && m_visits < 20000; ++i) {
                    const uint8_t* element = Load<const uint8_t*>(data + 8 * i);
                    // Only whether the pointer is set goes into the digest; the record behind it
                    // is mixed in by its contents.
                    Mix(element ? "+" : "-", 1);
                    if (element)
                        Record(element, m->referenceType, depth + 1);
                }
                break;
            }
            case PACK_DEF_PTR: {
                const uint8_t* target = Load<const uint8_t*>(p);
                Mix(target ? "+" : "-", 1);
                if (target)
                    Record(target, m->referenceType, depth + 1);
                break;
            }
            case PACK_DEF_VARIANT: {
                const uint32_t index = Load<uint32_t>(p);
                const uint8_t* target = Load<const uint8_t*>(p + 4);
                Mix(&index, 4);
                // The index has to be in range only when there is data, as it then picks the
                // declaration to walk by. With null data it is mixed in but not checked.
                if (target) {
                    FUZZ_CHECK(index < m->arrayCount);
                    Record(target, PackDefAlternatives(m)[index], depth + 1);
                }
                break;
            }
            case PACK_DEF_TABLE: {
                const PackTable table = Load<PackTable>(p);
                Mix(&table.count, 4);
                // An empty table may leave both pointers null, so it ends here before they are
                // checked or read.
                if (!table.count)
                    break;
                FUZZ_CHECK(table.fields && table.records);
                // The width of a record is the sum of its field sizes, without padding. The seed's
                // fields, a dword and a word, give 6 bytes, so its two records take 12.
                uint32_t recordBytes = 0;
                // The field list has no count; it ends at the entry whose type is 0.
                for (const uint8_t* f = reinterpret_cast<const uint8_t*>(table.fields);; f += sizeof(PackTableField)) {
                    const PackTableField field = Load<PackTableField>(f);
                    Mix(&field.type, 4);
                    if (!PACK_DEF_TYPE(field.type))
                        break;
                    String(field.name);
                    recordBytes += PackTypeSize(PACK_DEF_TYPE(field.type));
                }
                // Widened before the multiplication, so that a large count cannot wrap in 32 bits
                // and shorten the read.
                Mix(table.records, static_cast<size_t>(table.count) * recordBytes);
                break;
            }
            case PACK_DEF_WSTRING:
            case PACK_DEF_FILENAME:
            case PACK_DEF_FILENAME_OPT:
                String(Load<const wchar*>(p));
                break;
            case PACK_DEF_STRING:
                String(Load<const char*>(p));
                break;
            // Fixed-size values are mixed in as raw bytes. A new member kind that holds a pointer
            // needs its own case, or its address would enter the digest and the comparison after a
            // save would fail.
            default:
                Mix(p, PackDefMemberSize(m, PACK_MEM_POINTER_BYTES));
                break;
        }
    }

    uint32_t m_digest = 0;
    uint32_t m_visits = 0;
};

void Transform(const wchar* path, wchar* dst, uint32_t dstChars) {
    uint32_t i = 0;
    // Stops one short of dstChars to keep room for the terminator: with dstChars = 4, "a/bcd"
    // becomes "a\b". dstChars must be at least 1, since the terminator is written in any case.
    for (; path[i] && i + 1 < dstChars; ++i)
        dst[i] = path[i] == u'/' ? u'\\' : path[i];
    dst[i] = 0;
}

uint32_t Resolve(const wchar* path) {
    // The result is never 0: an empty path gives 1, and "Art/a.dds" gives 100 + 65 = 165, as does
    // any path that starts with A.
    return path[0] ? 100u + path[0] : 1u;
}

// The newest version of each known chunk, after the filters, walked; then
// saved from the lock and read back the same.
void ConvertLockAndSave(const uint8_t* data, size_t size) {
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(size), data);
    if (!pf)
        return;
    (void)pf->CheckFilterVersions(2, ROWS);
    (void)pf->ValidateFilterTable(2, ROWS);
    // Has to come before the locks, which ask for the root in version 1 even when the file holds
    // version 0.
    pf->ApplyFilters(2, ROWS, nullptr);
    uint32_t digests[2] = {};
    void* roots[2] = {};
    const PackSaveRoot saves[2] = {{CHUNK_ROOT, 1, ROOT_V1}, {CHUNK_LIST, 0, ITEM}};
    uint32_t locked = 0;
    PackSaveRoot lockedRoots[2];
    for (uint32_t i = 0; i < 2; ++i) {
        uint32_t bytes = 0;
        roots[i] = pf->LockChunk(saves[i].chunkId, saves[i].version, &bytes);
        // A chunk that cannot be locked is no failure here; it is left out of the save and of the
        // comparison.
        if (!roots[i])
            continue;
        // The reported size must cover at least the root record itself, which the walk reads
        // first.
        FUZZ_CHECK(bytes >= PackDefSize(saves[i].rootType, PACK_MEM_POINTER_BYTES));
        digests[i] = CWalker().Walk(roots[i], saves[i].rootType);
        // Chunks that did lock are packed to the front, so a position in lockedRoots need not
        // match one in digests. If only the list locks, it is entry 0 here while its digest is at
        // 1; the loop after the save maps back by chunk id.
        lockedRoots[locked++] = saves[i];
    }
    // Save writes unlocked chunks from the records they were locked into.
    for (uint32_t i = 0; i < 2; ++i) {
        if (roots[i])
            pf->UnlockChunk(saves[i].chunkId);
    }
    TFArray<uint8_t> out;
    // With nothing locked, Save is not called and the function ends after the release.
    const bool saved = locked && pf->Save(&out, locked, lockedRoots);
    pf->Release();
    if (!saved)
        return;
    CPackFile* again = PackFileFromMemory(0, out.Count(), out.Ptr());
    FUZZ_CHECK(again);
    again->ApplyFilters(2, ROWS, nullptr);
    for (uint32_t i = 0; i < locked; ++i) {
        const uint32_t index = lockedRoots[i].chunkId == CHUNK_ROOT ? 0 : 1;
        void* root = again->LockChunk(lockedRoots[i].chunkId, lockedRoots[i].version, nullptr);
        FUZZ_CHECK(root);
        // Saved contents must give the digest taken from the first lock, although the addresses
        // are new.
        FUZZ_CHECK(CWalker().Walk(root, lockedRoots[i].rootType) == digests[index]);
        again->UnlockChunk(lockedRoots[i].chunkId);
    }
    again->Release();
}

// A lock without filters, then Save by the file's own version: Save checks
// what it writes and refuses a damaged chunk.
void LockAndSaveRaw(const uint8_t* data, size_t size) {
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(size), data);
    if (!pf)
        return;
    const int32_t version = pf->GetChunkVersion(CHUNK_ROOT);
    // Other versions have no declaration here to save by, so they are passed over.
    if (version == 0 || version == 1) {
        const PackSaveRoot root = {CHUNK_ROOT, static_cast<uint32_t>(version), version ? ROOT_V1 : ROOT_V0};
        // Without ApplyFilters the chunk is asked for in the version it already has, and a refused
        // lock skips the save.
        if (pf->LockChunk(CHUNK_ROOT, root.version, nullptr)) {
            pf->UnlockChunk(CHUNK_ROOT);
            TFArray<uint8_t> out;
            // Save may refuse, but what it does write has to load again.
            if (pf->Save(&out, 1, &root)) {
                CPackFile* again = PackFileFromMemory(0, out.Count(), out.Ptr());
                FUZZ_CHECK(again);
                again->Release();
            }
        }
    }
    pf->Release();
}

// The chunks' own type information, rewriting and stripping.
void TypesRewriteAndStrip(const uint8_t* data, size_t size) {
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(size), data);
    if (!pf)
        return;
    TFArray<uint32_t> ids;
    pf->GetChunkIds(&ids);
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, PACKFILE_MEM_CATEGORY);
    for (uint32_t id : ids) {
        (void)pf->GetChunkVersion(id);
        (void)pf->GetChunkTypes(id, &heap);
    }
    // Frees what the type queries put on the heap in one go, after the last query.
    TempHeapReset(&heap);
    // Rewriting and stripping are for files that are not stripped (the
    // caller's check).
    const bool stripped = pf->GetFlags() & PACKFILE_FLAG_STRIPPED;
    if (!stripped) {
        pf->RewriteChunks(Transform, 2, ROWS);
        TFArray<uint8_t> rewritten;
        FUZZ_CHECK(pf->Write(&rewritten));
        // Only the writing must succeed; the result may fail to load, since the input's chunks may
        // be damaged.
        if (CPackFile* again = PackFileFromMemory(0, rewritten.Count(), rewritten.Ptr()))
            again->Release();
        // Works on the file as RewriteChunks left it, so the paths reach Resolve after Transform
        // has been applied to them.
        pf->StripChunks(Resolve, u"Base/", 2, ROWS);
        TFArray<uint8_t> out;
        FUZZ_CHECK(pf->Write(&out));
        if (CPackFile* again = PackFileFromMemory(0, out.Count(), out.Ptr()))
            again->Release();
    }
    pf->Release();

    // The strip tool takes files from disk, stripped ones too.
    TFArray<uint8_t> out;
    const bool strippedAgain = PackFileStripData(u"fuzz", static_cast<uint32_t>(size), data, &out, 0, Resolve, 2,
                                                 ROWS, PACKFILE_TARGET_DEFAULT);
    // A file already marked stripped must be refused. For other files either result is accepted.
    FUZZ_CHECK(!stripped || !strippedAgain);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!PackFileGetType(static_cast<uint32_t>(size), data))
        return;
    // Each of the three loads the bytes anew, so the filters, locks and rewrites of one do not
    // reach the next.
    ConvertLockAndSave(data, size);
    LockAndSaveRaw(data, size);
    TypesRewriteAndStrip(data, size);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // The links cover the cases the walker and writer must handle: first leads to second, third
    // leads back to first and has no name, and extra points to itself.
    Item items[3] = {{1, 1.5f, u"first", nullptr}, {2, 2.5f, u"second", nullptr}, {3, 3.5f, nullptr, nullptr}};
    items[0].next = &items[1];
    items[2].next = &items[0];
    Item extra = {9, 9.5f, u"extra", &extra};
    ItemRef refs[3] = {{&items[2]}, {nullptr}, {&extra}};
    PackTableField fields[3] = {{PACK_DEF_DWORD, "a"}, {PACK_DEF_WORD, "b"}, {PACK_DEF_END, nullptr}};
    // Two records of 6 bytes, low byte first: a = 1 with b = 2, then a = 3 with b = 4.
    uint8_t records[12] = {1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 4, 0};
    Mark mark = {4, 5, 6};
    uint8_t bytes[5] = {10, 20, 30, 40, 50};
    RootV1 root{};
    RootV0& r = root.v0;
    r.kind = 0xA5;
    r.word = 0x1234;
    r.token = 0x1122334455667788ull;
    r.pos[0] = 1;
    r.pos[2] = -3;
    for (uint8_t i = 0; i < 16; ++i)
        r.guid[i] = static_cast<uint8_t>(0xF0 + i);
    r.items = {3, items};
    r.itemPtrs = {3, refs};
    r.single = &items[0];
    r.label = "narrow";
    r.file = u"Art/a.dds";
    r.optFile = u"Art/b.dds";
    r.inlineItem = {5, 5.5f, u"inline", &items[1]};
    r.fixed[0] = {1, 2, 3};
    r.fixed[1] = {7, 8, 9};
    r.table = {2, fields, records};
    // Index 1 selects MARK in ALTERNATIVES, so data must point to a Mark.
    r.alt = {1, &mark};
    r.bytes = {5, bytes};
    root.added = 4;
    root.precise = 0.25;

    // Captures by reference, so each call writes root as it stands at that moment, and a change to
    // r between calls shows in the next seed.
    auto write = [&](uint32_t version, uint32_t target, bool withList) {
        CPackFile* pf = PackFileCreateForTarget(FILE_TYPE, target);
        FUZZ_CHECK(pf->WriteChunk(CHUNK_ROOT, version, version ? ROOT_V1 : ROOT_V0, &root) > 16);
        if (withList)
            FUZZ_CHECK(pf->WriteChunk(CHUNK_LIST, 0, ITEM, &extra) > 16);
        TFArray<uint8_t> out;
        FUZZ_CHECK(pf->Write(&out));
        pf->Release();
        return FuzzBytes(out.Ptr(), out.Ptr() + out.Count());
    };
    seeds->push_back({"v0-with-list", write(0, PACKFILE_TARGET_DEFAULT, true)});
    seeds->push_back({"v1", write(1, PACKFILE_TARGET_DEFAULT, false)});
    seeds->push_back({"v0-swapped", write(0, PACKFILE_TARGET_SWAPPED_A, true)});
    // A pointer to an element of an array that is written whole.
    r.single = &items[1];
    seeds->push_back({"v0-element-pointer", write(0, PACKFILE_TARGET_DEFAULT, false)});
    // Stripped: no type information, file references resolved to ids.
    const FuzzBytes v0 = write(0, PACKFILE_TARGET_DEFAULT, true);
    // The bytes in v0 were written after r.single moved to items[1], so the stripped seed holds
    // the pointer into the array too.
    TFArray<uint8_t> stripped;
    FUZZ_CHECK(PackFileStripData(u"seed", static_cast<uint32_t>(v0.size()), v0.data(), &stripped, 0, Resolve, 2,
                                 ROWS, PACKFILE_TARGET_DEFAULT));
    seeds->push_back({"v0-stripped", FuzzBytes(stripped.Ptr(), stripped.Ptr() + stripped.Count())});
}
