/*
 * Maps pairs of 32-bit keys to fonts through a table read from a pack file. LoadBytes turns each
 * key pair into a small id and files its record under language, scale step and id. GetFont finds
 * the record for the current language and step, builds the font on first request and keeps it in a
 * slot for that id. Changing language or step empties the slots but keeps the ids, so the next
 * request builds from the new list. WriteTable produces the bytes that LoadBytes reads.
 */
#include "Engine/Gr/GrFontMgr.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFont.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

// Ends are exclusive: the first range runs from 0x21 to 0x7E. The order is part of the table
// format, since file i of a record supplies range i.
const FontCharRange s_fontCharRanges[FONTMGR_RANGES] = {
    {0x21, 0x7F},     {0xA1, 0xFF},     {0x100, 0x180},   {0x391, 0x460},   {0x2010, 0x266B},
    {0x3000, 0x3020}, {0x3041, 0x3100}, {0x3105, 0x312A}, {0x3131, 0x318F}, {0xAC00, 0xD7A4},
    {0x4E00, 0x9FA6}, {0xF900, 0xFA6B}, {0xFF01, 0xFFE7},
};

namespace FontMgr {
namespace {

constexpr uint32_t AFNT = PackChunkId("AFNT");
// In memory a record's 13 string references are 8-byte pointers.
constexpr uint32_t RECORD_MEM_BYTES = 16 + FONTMGR_RANGES * 8;

// nameOffset and rangeIndex are the record's starting places in m_names and m_ranges. Height 0
// marks an id that has no record in this list.
struct FontData {
    uint32_t value = 0;
    uint32_t extentX = 0;
    uint32_t height = 0;
    uint32_t fileCount = 0;
    uint32_t nameOffset = 0;
    uint32_t rangeIndex = 0;
};

struct FontSlot {
    CIGrFont* font = nullptr;
    uint32_t value = 0;
    uint32_t height = 0;
};

const PackTypeDef WSTRING_DEF[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "FontFileName", nullptr, 4, nullptr},
};
// The order matches the offsets LoadBytes and WriteTable use by hand: bytes at 0 and 1, dwords at
// 2, 6 and 10, bytes at 14 and 15, file references from 16. The dwords are unaligned, hence the
// memcpy calls.
const PackTypeDef RECORD_DEF[] = {
    {PACK_DEF_BYTE, "language", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "step", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "keyA", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "keyB", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "extentX", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "extentY", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "files", WSTRING_DEF, FONTMGR_RANGES, nullptr},
    {PACK_DEF_END, "FontTableRecord", nullptr, FONTMGR_RECORD_FILE_BYTES, nullptr},
};

class CContext final : public IContext {
public:
    ~CContext() override { ASSERTMSG(m_initialized == false, "m_initialized == false"); }

    float GetScale() override {
        ASSERTMSG(m_curScale > -10, "m_curScale > -10");
        // FontList treats a negative step as step 0, so the same fonts are used and only the
        // factor shrinks: -3 gives 0.7. For other steps the factor is the ratio of the heights of
        // id 0, for example 24 / 20 = 1.2.
        if (m_curScale < 0)
            return 1.0f + 0.1f * float(m_curScale);
        const std::vector<FontData>* base = FontList(0, 0);
        const std::vector<FontData>* cur = FontList(m_language, m_curScale);
        if (!base || !cur || base == cur)
            return 1.0f;
        if ((*base)[0].height)
            return float((*cur)[0].height) / float((*base)[0].height);
        return 1.0f;
    }
    int32_t GetScaleStep() override {
        ASSERTMSG(m_curScale > -10, "m_curScale > -10");
        return m_curScale;
    }
    bool LoadFontFile(const wchar* path) override {
        uint32_t error = 0;
        File::CFileHandle* file = FileOpen(path, 1, &error);
        if (!file)
            return false;
        uint32_t bytes = 0;
        const void* data = FileReadAll(file, &bytes);
        const bool ok = data && LoadBytes(data, bytes);
        FileReleaseData(file, data);
        HandleRelease(file);
        return ok;
    }
    void SetLanguage(uint32_t index) override {
        m_language = index;
        // The slots hold fonts built from the old language's list.
        FlushFonts();
    }
    void SetScaleStep(int32_t step) override {
        if (step <= -10) {
            LogPrintf(LOG_ERROR, "FontMgr: scale step %d out of range, using -9", step);
            step = -9;
        }
        m_curScale = step;
        FlushFonts();
    }
    void GetFont(uint32_t keyA, uint32_t keyB, CIGrFont** outFont, float* outHeight, uint32_t* outValue) override;
    void Shutdown() override {
        // Fonts handed out without a table are released too.
        FlushFonts();
        if (!m_initialized)
            return;
        // The destructor asserts that this flag is clear, so a context that loaded a table needs
        // Shutdown before it is deleted.
        m_initialized = false;
        m_keys.clear();
        m_keyOrder.clear();
        m_nextId = 0;
    }
    uint32_t GetFontCount() override { return m_nextId; }
    uint64_t GetFontKey(uint32_t i) override { return i < m_keyOrder.size() ? m_keyOrder[i] : 0; }

    bool LoadBytes(const void* data, uint32_t bytes);

private:
    // Ids are dense and given in order of first sight, by table records and by GetFont requests
    // alike. They index both the font lists and m_slots, so they must not change while either is
    // in use.
    uint32_t FontIdFor(uint32_t keyA, uint32_t keyB) {
        const uint64_t key = uint64_t(keyA) | (uint64_t(keyB) << 32);
        auto it = m_keys.find(key);
        if (it != m_keys.end())
            return it->second;
        const uint32_t id = m_nextId++;
        m_keys.emplace(key, id);
        m_keyOrder.push_back(key);
        return id;
    }
    const std::vector<FontData>* FontList(uint32_t language, int32_t step) const {
        if (m_table.empty())
            return nullptr;
        // An unknown or empty language falls back to language 0. The step is clamped to the steps
        // present, so with 3 steps, step 7 reads step 2. A step inside that range with no records
        // gives null, and GetFont then uses the built-in font.
        if (language >= m_table.size() || m_table[language].empty())
            language = 0;
        const auto& steps = m_table[language];
        if (steps.empty())
            return nullptr;
        const int32_t s = std::clamp(step, 0, int32_t(steps.size()) - 1);
        return steps[s].empty() ? nullptr : &steps[s];
    }
    bool AddFontData(uint32_t language, uint32_t step, uint32_t id, uint32_t value, uint32_t extentX,
                     uint32_t extentY, uint32_t fileCount, const std::u16string* names);
    void FlushFonts() {
        for (FontSlot& slot : m_slots) {
            // Drops only the slot's reference; a caller that got the font from GetFont still holds
            // its own.
            if (slot.font)
                slot.font->Release();
        }
        m_slots.clear();
    }

    bool m_initialized = false;
    uint32_t m_language = 0;
    int32_t m_curScale = 0;
    std::vector<char16_t> m_names;
    std::vector<FontCharRange> m_ranges;
    // Indexed by language, then step, then id.
    std::vector<std::vector<std::vector<FontData>>> m_table;
    std::vector<FontSlot> m_slots;
    std::unordered_map<uint64_t, uint32_t> m_keys;
    std::vector<uint64_t> m_keyOrder;
    uint32_t m_nextId = 0;
};

bool CContext::AddFontData(uint32_t language, uint32_t step, uint32_t id, uint32_t value, uint32_t extentX,
                           uint32_t extentY, uint32_t fileCount, const std::u16string* names) {
    if (!extentY) {
        LogPrintf(LOG_ERROR, "FontMgr: font table record (%u, %u, %u) has height 0; skipped", language, step, id);
        return false;
    }
    if (m_table.size() <= language)
        m_table.resize(language + 1);
    auto& steps = m_table[language];
    if (steps.size() <= step)
        steps.resize(step + 1);
    auto& list = steps[step];
    if (list.size() <= id)
        list.resize(id + 1);
    FontData& data = list[id];
    // Resizing leaves zeroed entries for ids without a record, so a nonzero field means the place
    // is taken. The first record wins.
    if (data.fileCount != 0 || data.height != 0) {
        LogPrintf(LOG_ERROR, "FontMgr: second font table record for (%u, %u, %u); skipped", language, step, id);
        return false;
    }
    // The offsets are the array sizes before the loop below appends, so this assignment has to
    // come first.
    data = {value, extentX, extentY, fileCount, uint32_t(m_names.size()), uint32_t(m_ranges.size())};
    for (uint32_t i = 0; i < fileCount; ++i) {
        m_names.insert(m_names.end(), names[i].begin(), names[i].end());
        m_names.push_back(0);
        m_ranges.push_back(s_fontCharRanges[i]);
    }
    return true;
}

bool CContext::LoadBytes(const void* data, uint32_t bytes) {
    if (PackFileGetType(bytes, data) != AFNT)
        return false;
    NPackFile::CPackFile* pack = PackFileFromMemory(1, bytes, data);
    if (!pack)
        return false;
    uint32_t chunkBytes = 0;
    const uint8_t* chunk = static_cast<const uint8_t*>(pack->LockChunk(AFNT, 0, &chunkBytes));
    if (!chunk) {
        pack->Release();
        return false;
    }
    uint32_t count = 0;
    bool ok = chunkBytes >= 4;
    if (ok) {
        std::memcpy(&count, chunk, 4);
        // Dividing avoids the overflow that count * RECORD_MEM_BYTES could have. A record takes
        // 120 bytes, so a chunk of 244 bytes holds at most (244 - 4) / 120 = 2.
        ok = count <= (chunkBytes - 4) / RECORD_MEM_BYTES;
    }
    if (!ok)
        LogPrintf(LOG_ERROR, "FontMgr: font table chunk of %u bytes is too short", chunkBytes);
    const uint8_t* chunkEnd = chunk + chunkBytes;
    for (uint32_t r = 0; ok && r < count; ++r) {
        const uint8_t* rec = chunk + 4 + size_t(r) * RECORD_MEM_BYTES;
        uint32_t keyA, keyB, value;
        std::memcpy(&keyA, rec + 2, 4);
        std::memcpy(&keyB, rec + 6, 4);
        std::memcpy(&value, rec + 10, 4);
        std::u16string names[FONTMGR_RANGES];
        bool good = true;
        for (uint32_t i = 0; i < FONTMGR_RANGES && good; ++i) {
            const uint8_t* p = nullptr;
            std::memcpy(&p, rec + 16 + i * 8, sizeof(p));
            // An absent file keeps an empty name. It still takes its place in m_names, so that
            // later names stay paired with their ranges.
            if (!p)
                continue;
            // A reference must lie in the chunk and end there.
            good = p >= chunk && p < chunkEnd;
            while (good) {
                if (p + 2 > chunkEnd) {
                    good = false;
                    break;
                }
                char16_t c;
                std::memcpy(&c, p, 2);
                if (!c)
                    break;
                names[i].push_back(c);
                p += 2;
            }
        }
        if (!good) {
            LogPrintf(LOG_ERROR, "FontMgr: font table record %u has a bad file name; skipped", r);
            continue;
        }
        // The id is taken only after the names pass, so a record with a bad name uses none up. A
        // skipped record does not fail the load.
        const uint32_t id = FontIdFor(keyA, keyB);
        AddFontData(rec[0], rec[1], id, value, rec[14], rec[15], FONTMGR_RANGES, names);
    }
    pack->UnlockChunk(AFNT);
    pack->Release();
    if (ok)
        m_initialized = true;
    return ok;
}

void CContext::GetFont(uint32_t keyA, uint32_t keyB, CIGrFont** outFont, float* outHeight, uint32_t* outValue) {
    const uint32_t id = FontIdFor(keyA, keyB);
    if (id >= m_slots.size() || !m_slots[id].font) {
        // The index chosen below never exceeds id, so this covers both slots and no reference into
        // m_slots is invalidated later.
        if (m_slots.size() < id + 1)
            m_slots.resize(id + 1);
        const std::vector<FontData>* list = FontList(m_language, GetScaleStep());
        uint32_t index = 0;
        if (!list) {
            if (!m_slots[0].font) {
                m_slots[0].font = GrFontCreateBuiltIn();
                m_slots[0].height = uint32_t(FONTMGR_BUILTIN_HEIGHT);
            }
        } else {
            // An id past the list uses its last entry, and a gap steps down to the nearest lower
            // id with a record. With heights 20, 0, 0, 30, id 2 ends at index 0 and id 5 at index
            // 3.
            index = std::min<uint32_t>(id, uint32_t(list->size()) - 1);
            while ((*list)[index].height == 0 && index > 0)
                --index;
            const FontData& entry = (*list)[index];
            if (!entry.height) {
                // Every entry up to the request is empty: the built-in font.
                LogPrintf(LOG_ERROR, "FontMgr: no font for id %u in the current font list", id);
            }
            FontSlot& slot = m_slots[index];
            if (!slot.font) {
                slot.value = entry.value;
                if (entry.fileCount == 0 || !entry.height) {
                    slot.font = GrFontCreateBuiltIn();
                    slot.height = entry.height ? entry.height : uint32_t(FONTMGR_BUILTIN_HEIGHT);
                } else {
                    slot.font = GrFontCreate(0, entry.extentX, entry.height);
                    uint32_t offset = entry.nameOffset;
                    for (uint32_t f = 0; f < entry.fileCount; ++f) {
                        const char16_t* name = m_names.data() + offset;
                        const size_t len = std::char_traits<char16_t>::length(name);
                        // An empty name adds no range, but the offset still moves past its
                        // terminator.
                        if (len) {
                            const FontCharRange& range = m_ranges[entry.rangeIndex + f];
                            GrFontAddRange(slot.font, range.first, range.end, reinterpret_cast<const wchar*>(name));
                        }
                        offset += uint32_t(len) + 1;
                    }
                    slot.height = entry.height;
                }
            }
        }
        if (index != id) {
            // Both slots now point at one font and FlushFonts releases each slot, so the second
            // needs its own reference.
            m_slots[index].font->AddRef();
            if (m_slots[id].font)
                m_slots[id].font->Release();
            m_slots[id].font = m_slots[index].font;
            m_slots[id].height = m_slots[index].height;
        }
    }
    const FontSlot& slot = m_slots[id];
    if (outFont) {
        // This reference is the caller's to release.
        slot.font->AddRef();
        *outFont = slot.font;
    }
    if (outHeight)
        *outHeight = float(slot.height);
    if (outValue)
        *outValue = slot.value;
}

}  // namespace

// Lays the records out as they are in memory, with plain pointers to the file names, and lets
// WriteChunk convert them by the type definition. The name strings must therefore live until that
// call returns. On failure out is left untouched.
bool WriteTable(const TableRecord* records, uint32_t count, std::vector<uint8_t>* out) {
    std::vector<uint8_t> root(4 + size_t(count) * RECORD_MEM_BYTES);
    std::memcpy(root.data(), &count, 4);
    for (uint32_t r = 0; r < count; ++r) {
        uint8_t* rec = root.data() + 4 + size_t(r) * RECORD_MEM_BYTES;
        const TableRecord& t = records[r];
        rec[0] = t.language;
        rec[1] = t.step;
        std::memcpy(rec + 2, &t.keyA, 4);
        std::memcpy(rec + 6, &t.keyB, 4);
        std::memcpy(rec + 10, &t.value, 4);
        rec[14] = t.extentX;
        rec[15] = t.extentY;
        for (uint32_t i = 0; i < FONTMGR_RANGES; ++i)
            std::memcpy(rec + 16 + i * 8, &t.files[i], sizeof(void*));
    }
    // Built here rather than as a constant because the array length and total size depend on
    // count.
    const PackTypeDef rootDef[] = {
        {PACK_DEF_DWORD, "count", nullptr, 0, nullptr},
        {PACK_DEF_FIXED_ARRAY, "records", RECORD_DEF, count, nullptr},
        {PACK_DEF_END, "FontTable", nullptr, 4 + count * FONTMGR_RECORD_FILE_BYTES, nullptr},
    };
    NPackFile::CPackFile* pack = PackFileCreate(AFNT);
    TFArray<uint8_t> bytes;
    bool ok = count ? pack->WriteChunk(AFNT, 0, rootDef, root.data()) != 0 : true;
    if (!count) {
        const PackTypeDef emptyDef[] = {
            {PACK_DEF_DWORD, "count", nullptr, 0, nullptr},
            {PACK_DEF_END, "FontTable", nullptr, 4, nullptr},
        };
        ok = pack->WriteChunk(AFNT, 0, emptyDef, root.data()) != 0;
    }
    ok = ok && pack->Write(&bytes);
    pack->Release();
    if (ok)
        out->assign(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    return ok;
}

bool LoadTableBytes(IContext* context, const void* data, uint32_t bytes) {
    // The cast is unchecked: context must be one made by FontMgrCreate.
    return static_cast<CContext*>(context)->LoadBytes(data, bytes);
}

}  // namespace FontMgr

FontMgr::IContext* FontMgrContext() {
    // Lives for the process: the table is released by Shutdown.
    static FontMgr::IContext* s_context = FontMgrCreate();
    return s_context;
}

FontMgr::IContext* FontMgrCreate() {
    // The caller owns the new context, which shares no table, ids or slots with the one from
    // FontMgrContext.
    return new FontMgr::CContext;
}
