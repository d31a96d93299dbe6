/*
 * Validates one packed table of character-part data, then answers lookups from it in place.
 * Loading converts and locks the chunk, checks the indexes its records hold, and only then
 * publishes the table and fills two hash indexes, one of entries and one of variants, keyed by
 * race and token. Queries go through a single process-wide state, and entry lookups climb from a
 * race to its parents. Returned records and texts point into the locked chunk, so they last only
 * until the next unload, which every load from a pack begins with. Lookups rely on the load-time
 * checks and do not repeat all of them.
 */
#include "Game/Composite/Data/CpsData.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Game/Composite/Data/CpsFilter.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <new>

// These rows describe the layout as stored, where a text or file reference takes 4 bytes and an
// array 8 (a count and a reference). The fourth field is the element count for a fixed array and
// the record's total stored size for the closing row.
#define DEF(kind, name) {PACK_DEF_##kind, name, nullptr, 0, nullptr}
#define REF(kind, name, type) {PACK_DEF_##kind, name, type, 0, nullptr}
#define FIXED(name, type, n) {PACK_DEF_FIXED_ARRAY, name, type, n, nullptr}
#define END(name, size) {PACK_DEF_END, name, nullptr, size, nullptr}

namespace {

// A table can refer only to one declared above it, so the leaf types come first and the race
// record last.
const PackTypeDef DWORD_TYPE[] = {DEF(DWORD, "value"), END("dword", 4)};
const PackTypeDef QWORD_TYPE[] = {DEF(QWORD, "value"), END("qword", 8)};
const PackTypeDef WSTRING_TYPE[] = {DEF(WSTRING, "value"), END("wstring", 4)};
const PackTypeDef RECT_TYPE[] = {DEF(DWORD, "x0"), DEF(DWORD, "y0"), DEF(DWORD, "x1"), DEF(DWORD, "y1"),
                                 END("PackCompositeRect", 16)};
// The stored size adds up as three DWORDs and two arrays: 3 * 4 + 2 * 8 = 28. Changing a row means
// changing the closing size and the matching struct in the header as well.
const PackTypeDef BLIT_RECT_SET_TYPE[] = {
    DEF(DWORD, "unused0"), DEF(DWORD, "width"), DEF(DWORD, "height"), REF(ARRAY, "bounds", PACK_TYPE_BYTE),
    REF(ARRAY, "rects", RECT_TYPE), END("PackCompositeBlitRectSet", 28)};
const PackTypeDef FLOAT_TYPE[] = {DEF(FLOAT, "value"), END("float", 4)};
const PackTypeDef BONE_ITEM_TYPE[] = {DEF(QWORD, "bone"),   DEF(BYTE, "flags"), DEF(FLOAT, "rangeA"),
                                      DEF(FLOAT, "rangeB"), FIXED("values", FLOAT_TYPE, 9),
                                      END("PackCompositeBoneItem", 53)};
const PackTypeDef BONE_REGION_TYPE[] = {DEF(QWORD, "slider"), DEF(FLOAT, "defaultValue"),
                                        REF(ARRAY, "bones", BONE_ITEM_TYPE), END("PackCompositeBoneRegion", 20)};
const PackTypeDef MORPH_TYPE[] = {DEF(QWORD, "morph"), DEF(FLOAT, "weight"), END("PackCompositeMorph", 12)};
const PackTypeDef BONE_SCALE_SET_TYPE[] = {REF(ARRAY, "regions", BONE_REGION_TYPE), REF(ARRAY, "morphs", MORPH_TYPE),
                                           END("PackCompositeBoneScaleSet", 16)};
// Rows must keep the order of the CpsEntry fields, since the struct is laid directly over the
// unpacked records.
const PackTypeDef ENTRY_TYPE[] = {
    DEF(QWORD, "token"),         DEF(BYTE, "type"),          DEF(BYTE, "flags"),
    DEF(DWORD, "mesh"),          DEF(DWORD, "overlapMesh"),  DEF(FILENAME, "mask0"),
    DEF(FILENAME, "mask1"),      DEF(FILENAME, "mask2"),     DEF(FILENAME, "mask3"),
    DEF(FILENAME, "blendMask"),  DEF(FILENAME, "colorMap"),  DEF(FILENAME, "normalMap"),
    DEF(DWORD, "channelMaterial"), DEF(DWORD, "hideMask"),   DEF(DWORD, "keepMask"),
    DEF(BYTE, "blitRectSet"),    END("PackCompositeEntry", 59)};
const PackTypeDef VARIANT_PART_TYPE[] = {DEF(QWORD, "token"), FIXED("colors", PACK_TYPE_BYTE, 20),
                                         END("PackCompositeVariantPart", 28)};
const PackTypeDef VARIANT_TYPE[] = {DEF(QWORD, "token"),
                                    DEF(DWORD, "boneScaleIndex"),
                                    REF(ARRAY, "parts", VARIANT_PART_TYPE),
                                    FIXED("hairColor", PACK_TYPE_BYTE, 5),
                                    FIXED("hairColor2", PACK_TYPE_BYTE, 5),
                                    FIXED("patternColor", PACK_TYPE_BYTE, 5),
                                    FIXED("skinColor", PACK_TYPE_BYTE, 5),
                                    DEF(WORD, "skinPattern"),
                                    DEF(WORD, "unused42"),
                                    END("PackCompositeVariant", 44)};
const PackTypeDef SKIN_PATTERN_TYPE[] = {DEF(FILENAME, "chest"), DEF(FILENAME, "face"),  DEF(FILENAME, "feet"),
                                         DEF(FILENAME, "hands"), DEF(FILENAME, "legs"),  DEF(FILENAME, "ears"),
                                         END("PackCompositeSkinPattern", 24)};
// The numbers in the unused names are stored byte offsets. For example, 20 bytes of leading fields
// and seven 8-byte arrays put "unused76" at 76.
const PackTypeDef RACE_DATA_TYPE[] = {DEF(DWORD, "unused0"),
                                      DEF(QWORD, "raceToken"),
                                      DEF(QWORD, "unused12"),
                                      REF(ARRAY, "beards", QWORD_TYPE),
                                      REF(ARRAY, "bodySets", BONE_SCALE_SET_TYPE),
                                      REF(ARRAY, "bodySetNames", WSTRING_TYPE),
                                      REF(ARRAY, "ears", QWORD_TYPE),
                                      REF(ARRAY, "faceSets", BONE_SCALE_SET_TYPE),
                                      REF(ARRAY, "faces", QWORD_TYPE),
                                      REF(ARRAY, "entries", ENTRY_TYPE),
                                      DEF(DWORD, "unused76"),
                                      REF(ARRAY, "hair", QWORD_TYPE),
                                      DEF(WSTRING, "hairPalette"),
                                      DEF(FILENAME, "skeletonFile"),
                                      REF(ARRAY, "skinPatterns", SKIN_PATTERN_TYPE),
                                      DEF(WSTRING, "skinPalette"),
                                      DEF(WSTRING, "patternPalette"),
                                      FIXED("unused112", PACK_TYPE_BYTE, 5),
                                      DEF(QWORD, "parentRace"),
                                      REF(ARRAY, "variants", VARIANT_TYPE),
                                      END("PackCompositeRaceData", 133)};

// In memory a reference widens from 4 to 8 bytes, so each struct is its stored size plus 4 per
// reference. An entry has seven: 59 + 28 = 87 bytes. These checks catch a struct that drifts from
// its declaration or a build with another pointer size.
static_assert(sizeof(CpsEntry) == 59 + 7 * 4);
static_assert(sizeof(CpsVariant) == 44 + 4);
// Ten arrays and four texts make the fourteen references.
static_assert(sizeof(CpsRaceData) == 133 + 14 * 4);
static_assert(sizeof(CpsTable) == 32 + 4 * 4);

// Chunk records are unpadded, so their arrays of tokens and references may
// sit at any address.
template <typename T>
T At(const PackArray<T>& array, uint32_t index) {
    // The index is not checked here, so callers keep it below the array's count. Copying the bytes
    // avoids dereferencing a misaligned pointer.
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(array.data) + sizeof(T) * index, sizeof(T));
    return value;
}

//----------------------------------------------------------------------------
// Indexes by {race-sex, token}
//----------------------------------------------------------------------------

struct CpsKey {
    uint64_t race;
    uint64_t token;
};

// Hashes the token's text with the race's text appended over its terminator. Different pairs can
// join to the same text, as "ab" + "c" and "a" + "bc" do, but that costs only a collision because
// KeyEquals compares both numbers.
uint32_t CpsKeyHash(const CpsKey& key) {
    constexpr uint32_t TOKEN_CHARS = 16;
    wchar text[2 * TOKEN_CHARS];
    TokenToStringW(key.token, text, TOKEN_CHARS);
    const uint32_t used = StrLen(text);
    TokenToStringW(key.race, text + used, TOKEN_CHARS);
    return StrHash(text);
}

// Links one key to a record that stays in the chunk. Nodes are placed in the state's temp heap and
// never freed singly.
class CIndexNode {
public:
    using KeyArg = const CpsKey&;
    static uint32_t KeyHash(const CpsKey& key) { return CpsKeyHash(key); }
    bool KeyEquals(const CpsKey& key) const { return m_key.race == key.race && m_key.token == key.token; }

    CpsKey m_key;
    // Untyped because both indexes share this node: it is a CpsEntry in the entries index and a
    // CpsVariant in the variants index, and the lookup casts accordingly.
    const void* m_record;
    THashNode<CIndexNode> m_hashNode;
};

constexpr uint32_t CPS_INDEX_BLOCK_BYTES = 2048;
constexpr uint32_t CPS_MEM_ARENA = 2;

// Everything a loaded table owns. The pack, the table and the nodes are set up together by the
// load and dropped together by the unload.
struct CpsState {
    CpsState() {
        // The hash tables link nodes through the member at this offset, so they do no allocation
        // per node of their own.
        entries.Init(ListLinkOffset(&CIndexNode::m_hashNode), nullptr, 64);
        variants.Init(ListLinkOffset(&CIndexNode::m_hashNode), nullptr, 64);
        TempHeapInitBlock(&heap, CPS_INDEX_BLOCK_BYTES, CPS_MEM_ARENA, COMPOSITE_MEM_CATEGORY);
    }
    // While set, this holds both a reference to the pack and the lock on its chunk.
    NPackFile::CPackFile* pack = nullptr;
    // Points into the locked chunk; null is the sign that nothing is loaded.
    const CpsTable* table = nullptr;
    THash<CIndexNode> entries;
    THash<CIndexNode> variants;
    TempHeap heap;
    // Remembers just the latest unknown race, so repeated queries for it log one line. Starting at
    // zero also keeps a query for race 0 quiet at first.
    uint64_t lastUnknownRace = 0;
};

// Lives for the whole process; the load's memory is given back by Unload.
CpsState& State() {
    // Building the state in raw static storage means no destructor runs at exit, so code that runs
    // late in shutdown can still reach it. Construction happens on the first call, whatever the
    // order of other globals.
    alignas(CpsState) static unsigned char storage[sizeof(CpsState)];
    static CpsState* state = ::new (storage) CpsState();
    return *state;
}

// Indexes one record under its race and token. The record itself is not copied, so it must outlive
// the node.
void AddNode(THash<CIndexNode>* index, uint64_t race, uint64_t token, const void* record) {
    CpsState& state = State();
    const CpsKey key = {race, token};
    // The first record with a given key wins; later duplicates are dropped without a message.
    if (index->Find(key))
        return;
    void* block = TempHeapAlloc(&state.heap, sizeof(CIndexNode));
    CIndexNode* node = ::new (block) CIndexNode{key, record, {}};
    index->Add(node, CpsKeyHash(key));
}

// Scans linearly and returns the first match. It logs nothing, which lets the table check and the
// parent walks use it before or without the published state.
const CpsRaceData* FindRaceIn(const CpsTable* table, uint64_t race) {
    for (uint32_t i = 0; i < table->raceData.count; ++i)
        if (table->raceData.data[i].raceToken == race)
            return &table->raceData.data[i];
    return nullptr;
}

// The race data record of a race-sex; null, logged once per token, for one
// the table does not know (the token comes with appearance data).
const CpsRaceData* FindRace(uint64_t race) {
    CpsState& state = State();
    if (!state.table)
        return nullptr;
    const CpsRaceData* data = FindRaceIn(state.table, race);
    if (!data && state.lastUnknownRace != race) {
        state.lastUnknownRace = race;
        LogPrintf(LOG_ERROR, u"Composite data: unknown race '%s'", TokenToStringStatic(race));
    }
    return data;
}

// Returns false so that a check can log its reason and refuse in one return statement.
bool Fail(const char* what) {
    LogPrintf(LOG_ERROR, "Composite data file refused: %s", what);
    return false;
}

// Sixteen lists share one rectangle array, and list i runs from bounds[i] up to bounds[i + 1],
// hence the seventeenth bound. Bounds 0, 2, 5 give the first list rectangles 0 and 1 and the
// second 2 to 4.
bool CheckBlitRectSet(const CpsBlitRectSet& set) {
    if (set.bounds.count < COMPOSITE_BLIT_LISTS + 1)
        return Fail("blit rect set has fewer than 17 list bounds");
    for (uint32_t i = 0; i < COMPOSITE_BLIT_LISTS; ++i)
        if (set.bounds.data[i] > set.bounds.data[i + 1])
            return Fail("blit rect list bounds decrease");
    // Because the bounds never decrease, testing the last one covers the others too.
    if (set.bounds.data[COMPOSITE_BLIT_LISTS] > set.rects.count)
        return Fail("blit rect list past the set's rectangles");
    return true;
}

// Texts are read as 16-bit characters.
bool TextAligned(const wchar* text) {
    // A null text has address zero and passes, so optional texts need no separate test.
    return !(reinterpret_cast<uintptr_t>(text) & 1);
}

// Covers the race's own texts, its body set names, skin pattern masks and entry textures. The flag
// ends the outer loops at the first odd address.
bool CheckTexts(const CpsRaceData& race) {
    bool aligned = TextAligned(race.hairPalette) && TextAligned(race.skeletonFile) &&
                   TextAligned(race.skinPalette) && TextAligned(race.patternPalette);
    for (uint32_t i = 0; aligned && i < race.bodySetNames.count; ++i)
        aligned = TextAligned(At(race.bodySetNames, i));
    for (uint32_t i = 0; aligned && i < race.skinPatterns.count; ++i)
        for (uint32_t m = 0; m < COMPOSITE_SKIN_PATTERN_TEXTURES; ++m)
            aligned = aligned && TextAligned(race.skinPatterns.data[i].masks[m]);
    for (uint32_t e = 0; aligned && e < race.entries.count; ++e) {
        const CpsEntry& entry = race.entries.data[e];
        for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
            aligned = aligned && TextAligned(entry.channelMasks[c]);
        aligned = aligned && TextAligned(entry.blendMask) && TextAligned(entry.colorTexture) &&
                  TextAligned(entry.normalMap);
    }
    return aligned || Fail("a text at an odd offset");
}

// The indexes that records hold, checked once so that no lookup trips on them.
bool CheckTable(const CpsTable* table) {
    for (uint32_t i = 0; i < table->blitRectSets.count; ++i)
        if (!CheckBlitRectSet(table->blitRectSets.data[i]))
            return false;
    for (uint32_t r = 0; r < table->raceData.count; ++r) {
        const CpsRaceData& race = table->raceData.data[r];
        // Zero must stay free as a race token because parentRace uses it for "no parent".
        if (!race.raceToken)
            return Fail("race data without a race token");
        if (!CheckTexts(race))
            return false;
        // CompositeGetHair takes the index modulo this count without testing it, so an empty list
        // would divide by zero there.
        if (!race.hair.count)
            return Fail("raceData.hairCount");
        // Faces are likewise picked modulo their count, and the first face serves as the fallback.
        if (!race.faces.count)
            return Fail("raceData.faceCount");
        // CompositeEvalFaceScales wraps its index by the face count and then reads faceSets with
        // it, so the sets may outnumber the faces but not fall short.
        if (race.faceSets.data && race.faceSets.count < race.faces.count)
            return Fail("fewer face bone-scale sets than faces");
        for (uint32_t e = 0; e < race.entries.count; ++e) {
            const CpsEntry& entry = race.entries.data[e];
            if (!entry.token)
                return Fail("composite entry without a token");
            // Types from 15 up are not composited, so their set index is left unchecked.
            if (entry.type < COMPOSITE_TYPE_NONE && entry.blitRectSet >= table->blitRectSets.count)
                return Fail("entry.blitRectSet < blitRectCount");
        }
        for (uint32_t v = 0; v < race.variants.count; ++v) {
            // -1 stands for no bone-scale set. Other negative values are refused, and the sign
            // test comes before the unsigned comparison.
            const int32_t index = race.variants.data[v].boneScaleIndex;
            if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= table->boneScaleSets.count))
                return Fail("variant.boneScaleIndex < boneScaleCount");
        }
        // A parent chain must end.
        const CpsRaceData* walk = &race;
        // With N races a chain without a loop follows at most N links, so another one proves a
        // repeat. Two races that name each other use steps 0 and 1 and are refused at step 2. A
        // parent that is not in the table just ends the walk.
        for (uint32_t steps = 0; walk && walk->parentRace; ++steps) {
            if (steps >= table->raceData.count)
                return Fail("parent race chain loops");
            walk = FindRaceIn(table, walk->parentRace);
        }
    }
    return true;
}

// Looks in the race's own entries first, then in each parent's, so a child's entry hides its
// parent's entry of the same token. The caller passes the race's data record, which may be null;
// then only the given race is tried.
const CpsEntry* FindEntry(const CpsRaceData* data, uint64_t race, uint64_t token, uint32_t depth) {
    CpsState& state = State();
    for (;;) {
        if (const CIndexNode* node = state.entries.Find(CpsKey{race, token}))
            return static_cast<const CpsEntry*>(node->m_record);
        // The depth test caps the walk by the number of races, on top of the loop check made at
        // load.
        if (!data || !data->parentRace || depth++ > state.table->raceData.count)
            return nullptr;
        race = data->parentRace;
        data = FindRaceIn(state.table, race);
    }
}

// Turns each region of a set into one item holding its slider value and copies of its bones. Items
// are appended to what the array already holds, and the sliders must be sorted by token for the
// search to work.
void EvalRegions(TempHeap* heap, const CpsBoneScaleSet& set, const TFArray<CompositeSlider>& sliders,
                 TFArray<CompositeScaleItem>* out) {
    for (uint32_t i = 0; i < set.regions.count; ++i) {
        const CpsBoneScaleRegion& region = set.regions.data[i];
        CompositeScaleItem item;
        // The default stays in place when no slider carries the region's token.
        item.value = region.defaultValue;
        uint32_t lo = 0, hi = sliders.Count();
        // Finds the first slider whose token is not below the region's. For tokens 10, 20, 30 and
        // a wanted 20, the range shrinks from 0..3 to 0..1 to 1..1, and position 1 is then tested
        // for equality.
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (sliders[mid].token < region.slider)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < sliders.Count() && sliders[lo].token == region.slider)
            item.value = sliders[lo].value;
        item.boneCount = region.bones.count;
        // Both arrays belong to the caller's heap, so the items are usable only until that heap is
        // reset.
        item.bones = static_cast<CompositeScaleBone*>(
            TempHeapAlloc(heap, static_cast<uint32_t>(sizeof(CompositeScaleBone)) * region.bones.count));
        item.ranges = static_cast<CompositeScaleRange*>(
            TempHeapAlloc(heap, static_cast<uint32_t>(sizeof(CompositeScaleRange)) * region.bones.count));
        for (uint32_t k = 0; k < region.bones.count; ++k) {
            const CpsBoneItem& bone = region.bones.data[k];
            CompositeScaleBone& dst = item.bones[k];
            dst.bone = bone.bone;
            // Keeps bits 0 and 1 and drops the rest: stored flags of 7 become 3.
            dst.flags = ((bone.flags & 1) ? 1u : 0u) | ((bone.flags & 2) ? 2u : 0u);
            for (uint32_t v = 0; v < 9; ++v)
                dst.values[v] = bone.values[v];
            // The range struct declares b before a, so rangeB goes first. Both are floats, so a
            // swap would compile unnoticed.
            item.ranges[k] = {bone.rangeB, bone.rangeA};
        }
        out->Add(item);
    }
}

}  // namespace

// The header's extern declaration gives this const array external linkage. Its four arrays of 8
// bytes make up the 32.
const PackTypeDef CPS_TABLE_V13[] = {REF(ARRAY, "unused0", DWORD_TYPE), REF(ARRAY, "blitRects", BLIT_RECT_SET_TYPE),
                                     REF(ARRAY, "boneScales", BONE_SCALE_SET_TYPE),
                                     REF(ARRAY, "raceSexData", RACE_DATA_TYPE), END("PackCompositeV13", 32)};

bool CompositeDataLoad(const wchar* path) {
    if (!path)
        return Fail("compositeFile");
    NPackFile::CPackFile* pack = PackFileLoad(path, NPackFile::PACKFILE_CREATE_READ_ONLY, CPS_MEM_ARENA,
                                              COMPOSITE_MEM_CATEGORY, nullptr);
    if (!pack) {
        LogPrintf(LOG_ERROR, "Failed to open composite data file");
        return false;
    }
    const bool loaded = CompositeDataLoadPackFile(pack);
    // Drops the reference gained from opening the file. After a successful load the state holds
    // its own, so the pack stays; after a failed one nothing here keeps it.
    pack->Release();
    return loaded;
}

// Replaces the current table, which is unloaded even if the new pack is then refused. The caller
// needs its own reference to the pack, as the unload may release the state's reference to that
// same pack.
bool CompositeDataLoadPackFile(NPackFile::CPackFile* pack) {
    CompositeDataUnload();
    CpsState& state = State();
    if (!pack || !pack->IsReady()) {
        LogPrintf(LOG_ERROR, "Failed to open composite data file");
        return false;
    }
    // Has to come before the lock, which asks for the chunk in version 13 only.
    CpsFilterChunks(pack);
    uint32_t bytes = 0;
    void* root = pack->LockChunk(CPS_CHUNK_COMP, COMPOSITE_DATA_VERSION, &bytes);
    if (!root || bytes < sizeof(CpsTable)) {
        // A chunk that was locked but is too short for the root record still has to be unlocked.
        if (root)
            pack->UnlockChunk(CPS_CHUNK_COMP);
        LogPrintf(LOG_ERROR, "Failed to read composite data file");
        return false;
    }
    const CpsTable* table = static_cast<const CpsTable*>(root);
    // The check runs on the local pointer, so a refused table never becomes visible to lookups.
    if (!CheckTable(table)) {
        pack->UnlockChunk(CPS_CHUNK_COMP);
        LogPrintf(LOG_ERROR, "Failed to read composite data file");
        return false;
    }
    // The reference and the chunk lock are both kept from here until the unload, because the table
    // and the index nodes point into the chunk.
    pack->AddRef();
    state.pack = pack;
    state.table = table;
    state.lastUnknownRace = 0;
    for (uint32_t r = 0; r < table->raceData.count; ++r) {
        const CpsRaceData& race = table->raceData.data[r];
        for (uint32_t e = 0; e < race.entries.count; ++e)
            AddNode(&state.entries, race.raceToken, race.entries.data[e].token, &race.entries.data[e]);
        for (uint32_t v = 0; v < race.variants.count; ++v)
            AddNode(&state.variants, race.raceToken, race.variants.data[v].token, &race.variants.data[v]);
    }
    return true;
}

// Also runs harmlessly with nothing loaded, since the pack is then null. Record and text pointers
// handed out earlier must not be used afterwards.
void CompositeDataUnload() {
    CpsState& state = State();
    // The nodes must leave both hash tables before the heap reset, or the tables would link to
    // memory that is gone.
    while (CIndexNode* node = state.entries.Head())
        state.entries.Remove(node);
    while (CIndexNode* node = state.variants.Head())
        state.variants.Remove(node);
    TempHeapReset(&state.heap);
    if (state.pack) {
        // Unlocking comes before the release, which may drop the last reference.
        state.pack->UnlockChunk(CPS_CHUNK_COMP);
        state.pack->Release();
    }
    state.pack = nullptr;
    state.table = nullptr;
}

bool CompositeDataIsLoaded() {
    return State().table != nullptr;
}

// A zero race or token returns null without logging, even when logMissing is set. Searching by
// FindRaceIn keeps an unknown race from being logged when the caller asked for silence.
const CpsEntry* CompositeGetEntry(bool logMissing, uint64_t race, uint64_t token) {
    if (!race || !token || !State().table)
        return nullptr;
    const CpsEntry* entry = FindEntry(FindRaceIn(State().table, race), race, token, 0);
    if (!entry && logMissing) {
        wchar tokenText[16], raceText[16];
        TokenToStringW(token, tokenText, 16);
        TokenToStringW(race, raceText, 16);
        LogPrintf(LOG_ERROR, u"Failed to find composite token '%s' for race '%s'", tokenText, raceText);
    }
    return entry;
}

// Matches the exact race only; unlike entries, variants are not inherited from a parent race.
const CpsVariant* CompositeGetVariant(uint64_t race, uint64_t variantToken) {
    if (!race || !State().table)
        return nullptr;
    const CIndexNode* node = State().variants.Find(CpsKey{race, variantToken});
    return node ? static_cast<const CpsVariant*>(node->m_record) : nullptr;
}

// Beards count from 1, and an index whose low 16 bits are zero means none. With three beards, 1
// gives the first and 4 wraps to the first again.
uint64_t CompositeGetBeard(uint32_t index, uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    if (!data || !data->beards.count || !(index & 0xFFFF))
        return 0;
    return At(data->beards, (index - 1) % data->beards.count);
}

// Ears count from 0 and wrap, so zero is a real choice here, unlike with beards.
uint64_t CompositeGetEars(uint32_t index, uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    if (!data || !data->ears.count)
        return 0;
    return At(data->ears, index % data->ears.count);
}

// Needs no test for an empty list because CheckTable refuses a race without hair.
uint64_t CompositeGetHair(uint32_t index, uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? At(data->hair, index % data->hair.count) : 0;
}

// Without selectableOnly the index wraps over the whole list. With it, the index counts selectable
// faces only and does not wrap: if the middle one of three is not selectable, 1 gives the third
// and 2 falls back to the first.
uint64_t CompositeGetFace(uint32_t index, bool selectableOnly, uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    if (!data)
        return 0;
    index &= 0xFFFF;
    if (!selectableOnly)
        return At(data->faces, index % data->faces.count);
    uint32_t seen = 0;
    for (uint32_t i = 0; i < data->faces.count; ++i) {
        // The face's flags come from its entry, which may belong to a parent race. A face with no
        // entry anywhere in the chain is passed over.
        const CpsEntry* entry = FindEntry(data, race, At(data->faces, i), 0);
        if (!entry || !(entry->flags & COMPOSITE_ENTRY_SELECTABLE))
            continue;
        if (seen++ == index)
            return At(data->faces, i);
    }
    return At(data->faces, 0);
}

uint32_t CompositeGetBeardCount(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->beards.count : 0;
}

uint32_t CompositeGetEarsCount(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->ears.count : 0;
}

// Pattern indexes start at 1, so 1 up to this count name distinct patterns.
uint32_t CompositeGetSkinPatternCount(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->skinPatterns.count : 0;
}

namespace {

uint32_t FindToken(const PackArray<uint64_t>& tokens, uint64_t token) {
    // The variant number is cleared from the wanted token only, so list tokens match in their
    // variant 0 form.
    token &= ~COMPOSITE_TOKEN_VARIANT_MASK;
    for (uint32_t i = 0; i < tokens.count; ++i)
        if (At(tokens, i) == token)
            return i;
    // A missing token gives 0, which callers cannot tell from a match on the first item.
    return 0;
}

}  // namespace

// The result is a position in the full face list, so it fits CompositeGetFace without
// selectableOnly.
uint32_t CompositeFindFace(uint64_t race, uint64_t token) {
    const CpsRaceData* data = FindRace(race);
    return data ? FindToken(data->faces, token) : 0;
}

uint32_t CompositeFindHair(uint64_t race, uint64_t token) {
    const CpsRaceData* data = FindRace(race);
    return data ? FindToken(data->hair, token) : 0;
}

// The index is 1-based like a variant's skinPattern, with 0 for none, and it wraps: with five
// patterns, 6 gives the first.
const CpsSkinPattern* CompositeGetSkinPattern(uint32_t index, uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    if (!data || !index || !data->skinPatterns.count)
        return nullptr;
    return &data->skinPatterns.data[(index - 1) % data->skinPatterns.count];
}

// Palette names are read from the race's own record, without the climb to parents that the
// skeleton lookup makes.
const wchar* CompositeGetHairPaletteName(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->hairPalette : nullptr;
}

const wchar* CompositeGetSkinPaletteName(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->skinPalette : nullptr;
}

const wchar* CompositeGetPatternPaletteName(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    return data ? data->patternPalette : nullptr;
}

// Takes the nearest skeleton file up the parent chain, so a race without one inherits it. The
// result is null if no race in the chain names a file.
const wchar* CompositeGetSkeletonFile(uint64_t race) {
    const CpsRaceData* data = FindRace(race);
    for (uint32_t steps = 0; data && steps <= State().table->raceData.count; ++steps) {
        if (data->skeletonFile)
            return FileTableResolvePath(data->skeletonFile);
        if (!data->parentRace)
            return nullptr;
        data = FindRaceIn(State().table, data->parentRace);
    }
    return nullptr;
}

// Compares only the file name part of the given path, ignoring case, and returns the position in
// bodySetNames. The -1 for no match becomes a huge number as an unsigned set index, which
// CompositeEvalBodyScales ignores.
int32_t CompositeFindBodySet(const wchar* name, uint64_t race) {
    if (!name || !name[0])
        return -1;
    const CpsRaceData* data = FindRace(race);
    if (!data)
        return -1;
    wchar file[PATH_MAX_CHARS];
    PathGetFileName(file, name, PATH_MAX_CHARS);
    for (uint32_t i = 0; i < data->bodySetNames.count; ++i) {
        const wchar* setName = At(data->bodySetNames, i);
        // Names in the table may be null and are skipped before the comparison.
        if (setName && !StrCmpI(setName, file))
            return static_cast<int32_t>(i);
    }
    return -1;
}

const CpsBlitRectSet* CompositeGetBlitRectSet(uint32_t index) {
    const CpsTable* table = State().table;
    // The range is tested here as well, since entries of uncomposited types may carry an index the
    // load did not check.
    if (!table || index >= table->blitRectSets.count)
        return nullptr;
    return &table->blitRectSets.data[index];
}

uint32_t CompositeGetComponentType(uint64_t race, uint64_t token) {
    const CpsEntry* entry = CompositeGetEntry(false, race, token);
    return entry ? entry->type : COMPOSITE_TYPE_NONE;
}

// A channel can be dyed when the entry has a mask for it, unless the entry takes the skin color,
// which rules out all its channels.
bool CompositeIsChannelDyeable(uint32_t channel, uint64_t race, uint64_t token) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "colorChannel < COMPOSITE_COLOR_CHANNELS");
    const CpsEntry* entry = CompositeGetEntry(false, race, token);
    if (!entry || (entry->flags & COMPOSITE_ENTRY_SKIN_COLORED))
        return false;
    return entry->channelMasks[channel] != nullptr;
}

uint32_t CompositeGetChannelMaterial(uint32_t channel, uint64_t race, uint64_t token) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "channel < COMPOSITE_COLOR_CHANNELS");
    const CpsEntry* entry = CompositeGetEntry(false, race, token);
    // Each channel's material takes two bits, channel 0 lowest. A value of 228 (binary 11100100)
    // holds 0, 1, 2, 3 for channels 0 to 3: for channel 2, 228 >> 4 is 14, and 14 & 3 is 2.
    return entry ? (entry->channelMaterial >> (2 * channel)) & 3 : 0;
}

// Counts the unbroken run of variant numbers from 0, so variants 0, 1 and 3 count as two. Those
// found in parent races count too.
uint32_t CompositeCountVariants(uint64_t race, uint64_t token) {
    token &= ~COMPOSITE_TOKEN_VARIANT_MASK;
    if (!token)
        return 0;
    uint32_t count = 0;
    // The limit must be tested first: the number has four bits, so 16 would wrap to variant 0, be
    // found again and keep the loop going.
    while (count <= 0xF && CompositeGetEntry(false, race, CompositeTokenVariant(token, count)))
        ++count;
    return count;
}

void CompositeEvalBodyScales(TempHeap* heap, uint32_t setIndex, uint64_t race, const TFArray<CompositeSlider>& sliders,
                             TFArray<CompositeScaleItem>* out) {
    ASSERTMSG(out, "boneScaleRegions");
    const CpsRaceData* data = FindRace(race);
    // An index past the sets adds nothing; unlike a face index it does not wrap.
    if (!data || setIndex >= data->bodySets.count)
        return;
    EvalRegions(heap, data->bodySets.data[setIndex], sliders, out);
}

void CompositeEvalFaceScales(TempHeap* heap, uint32_t faceIndex, uint64_t race,
                             const TFArray<CompositeSlider>& sliders, TFArray<CompositeScaleItem>* out) {
    ASSERTMSG(out, "boneScaleRegions");
    const CpsRaceData* data = FindRace(race);
    if (!data || !data->faceSets.data)
        return;
    // The wrap uses the face count so that a set stays paired with its face. The load has made
    // sure there are at least that many sets.
    EvalRegions(heap, data->faceSets.data[faceIndex % data->faces.count], sliders, out);
}

// Reads the sets shared by the whole table, not those of a race. Both outputs are appended to, and
// a variant's boneScaleIndex of -1 arrives as a huge unsigned value and adds nothing.
void CompositeGetVariantScales(TempHeap* heap, uint32_t boneScaleIndex, TFArray<CompositeScaleItem>* outScales,
                               TFArray<CpsMorphWeight>* outMorphs) {
    ASSERTMSG(outScales, "boneScaleRegions");
    ASSERTMSG(outMorphs, "morphWeights");
    const CpsTable* table = State().table;
    if (!table || boneScaleIndex >= table->boneScaleSets.count)
        return;
    const CpsBoneScaleSet& set = table->boneScaleSets.data[boneScaleIndex];
    for (uint32_t i = 0; i < set.morphs.count; ++i)
        outMorphs->Add(set.morphs.data[i]);
    // With no sliders to match, each region yields its default value.
    const TFArray<CompositeSlider> none;
    EvalRegions(heap, set, none, outScales);
}
