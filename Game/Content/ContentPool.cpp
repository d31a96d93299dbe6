#include "Game/Content/ContentPool.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t HASH_TABLE[16] = {
    0x92B9A528u, 0x25D4FC88u, 0xEDCBEFB8u, 0x51063A80u, 0x91341C61u, 0x0261229Du, 0x726F48EDu, 0xCE1C088Cu,
    0x76253EB5u, 0x31E3A0DEu, 0xA2AAD215u, 0xCA7D6D27u, 0xA5F98970u, 0x0541C365u, 0x3C14FF04u, 0x5056AF4Fu,
};

constexpr uint32_t POOL_HEAP_BLOCK = 0x8000;
constexpr uint32_t POOL_ARENA = 2;
constexpr uint32_t POOL_ARRAY_STEP = 32;

// Slot hashes of 0 mark free slots.
uint32_t SlotHash(uint32_t hash) {
    return hash ? hash : DICTIONARY_HASH_FOR_ZERO;
}

}  // namespace

uint32_t ContentHashName(const wchar* name) {
    if (!name)
        return 0;
    uint32_t b = 0xE2C15C9Du;
    uint32_t c = 0x2170A28Au;
    uint32_t h = CONTENT_HASH_EMPTY;
    for (const wchar* p = name; *p; ++p) {
        if (*p == u'.')
            continue;
        b = (b << 3) ^ *p;
        c += HASH_TABLE[b & 15];
        h ^= c + b;
    }
    return h ? h : CONTENT_HASH_EMPTY;
}

namespace Content {

bool ContentSplitName(const wchar* name, wchar* nsBuffer, uint32_t nsChars, const wchar** local) {
    if (!name)
        return false;
    const wchar* dot = nullptr;
    for (const wchar* p = name; *p; ++p) {
        if (*p == u'.')
            dot = p;
    }
    if (!dot)
        return false;
    const uint32_t chars = static_cast<uint32_t>(dot - name);
    if (chars >= nsChars)
        return false;
    std::memcpy(nsBuffer, name, chars * sizeof(wchar));
    nsBuffer[chars] = 0;
    *local = dot + 1;
    return true;
}

uint32_t GuidKey::Hash(const Guid& guid) {
    uint32_t words[4];
    std::memcpy(words, &guid, sizeof(words));
    return SlotHash(words[0] ^ (words[1] * 0x9E3779B1u) ^ (words[2] * 0x85EBCA77u) ^ (words[3] * 0xC2B2AE3Du));
}

bool GuidKey::Equal(const Guid& a, const Guid& b) {
    return std::memcmp(&a, &b, sizeof(Guid)) == 0;
}

// ---------------------------------------------------------------------------
// CTable

CTable::~CTable() {
    MemFree(m_names);
}

uint32_t CTable::Probe(const wchar* ns, const wchar* local, uint32_t hash) const {
    const uint32_t mask = m_nameCapacity - 1;
    const uint32_t slotHash = SlotHash(hash);
    for (uint32_t i = slotHash & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = m_names[i];
        if (!slot.slotHash)
            return i;
        if (slot.slotHash == slotHash && slot.hash == hash && !StrCmp(slot.ns, ns) && !StrCmp(slot.local, local))
            return i;
    }
}

void CTable::Grow() {
    NameSlot* old = m_names;
    const uint32_t oldCapacity = m_nameCapacity;
    m_nameCapacity = oldCapacity ? oldCapacity * 2 : 8;
    m_names = static_cast<NameSlot*>(
        MEM_ALLOC_ZERO(POOL_ARENA, m_nameCapacity * static_cast<uint32_t>(sizeof(NameSlot)), CONTENT_MEM_CATEGORY));
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].slotHash)
            m_names[Probe(old[i].ns, old[i].local, old[i].hash)] = old[i];
    }
    MemFree(old);
}

bool CTable::ContainsName(const DefName& name) const {
    return FindName(name.ns, name.local, name.hash) != nullptr;
}

bool CTable::InsertName(IContentDef* def) {
    const DefName& name = def->m_name;
    if (ContainsName(name))
        return false;
    if (!m_nameCapacity || m_nameCount * 3 + 3 >= m_nameCapacity * 2)
        Grow();
    NameSlot& slot = m_names[Probe(name.ns, name.local, name.hash)];
    slot = {name.full, name.ns, name.local, name.hash, def, SlotHash(name.hash)};
    ++m_nameCount;
    return true;
}

IContentDef* CTable::FindName(const wchar* ns, const wchar* local, uint32_t hash) const {
    if (!m_nameCapacity || !ns || !local)
        return nullptr;
    const NameSlot& slot = m_names[Probe(ns, local, hash)];
    return slot.slotHash ? slot.def : nullptr;
}

// ---------------------------------------------------------------------------
// CPool

CPool::CPool(uint32_t uidBase) : m_uidCounter(uidBase) {
    TempHeapInitBlock(&m_instanceHeap, POOL_HEAP_BLOCK, POOL_ARENA, CONTENT_MEM_CATEGORY);
    TempHeapInitBlock(&m_stringHeap, POOL_HEAP_BLOCK, POOL_ARENA, CONTENT_MEM_CATEGORY);
    m_namespaces.SetGrowStep(POOL_ARRAY_STEP);
    m_refSources.SetGrowStep(POOL_ARRAY_STEP);
}

CPool::~CPool() {
    TempHeapReset(&m_instanceHeap);
    TempHeapReset(&m_stringHeap);
}

void* CPool::AllocInstance(uint32_t bytes) {
    return TempHeapAllocAligned(&m_instanceHeap, bytes ? bytes : 1, 8);
}

const wchar* CPool::Intern(const wchar* text, uint32_t chars) {
    wchar* copy = static_cast<wchar*>(TempHeapAllocAligned(&m_stringHeap, (chars + 1) * sizeof(wchar), 2));
    if (chars)
        std::memcpy(copy, text, chars * sizeof(wchar));
    copy[chars] = 0;
    return copy;
}

const wchar* CPool::Intern(const wchar* text) {
    return Intern(text, text ? StrLen(text) : 0);
}

bool CPool::Insert(IContentDef* def) {
    const uint32_t type = def->m_contentType;
    ASSERT(type < CONTENT_TYPES);
    if (def->m_name.local) {
        if (m_tables[type].ContainsName(def->m_name) || m_all.ContainsName(def->m_name)) {
            LogPrintf(LOG_ERROR, u"Content: Duplicate definition '%s' skipped (!m_nameTable.Contains(name))",
                      def->m_name.full);
            return false;
        }
        m_tables[type].InsertName(def);
        m_all.InsertName(def);
        m_tables[type].m_idTable.Set(def->m_uid, def);
        m_all.m_idTable.Set(def->m_uid, def);
    }
    m_guidTable.Set(def->m_guid, def);
    if (type < CONTENT_TYPES_DATA) {
        const TypeRecord* record = def->m_record;
        uint32_t dataId = 0;
        for (uint32_t i = 0; record && i < record->fieldCount; ++i) {
            if (record->fields[i].fieldType == FIELD_DATA_ID) {
                std::memcpy(&dataId, reinterpret_cast<const uint8_t*>(def) + record->fields[i].offset, 4);
                break;
            }
        }
        m_dataTables[type].Set(dataId, def);
    }
    return true;
}

IContentDef* CPool::FindByNameParts(uint32_t type, const wchar* ns, const wchar* local) const {
    if (type >= CONTENT_TYPES)
        return nullptr;
    return m_tables[type].FindName(ns, local, ContentHashName(local) ^ ContentHashName(ns));
}

IContentDef* CPool::FindByName(uint32_t type, const NameKey& key) const {
    wchar ns[512];
    const wchar* local;
    if (!ContentSplitName(key.str, ns, arrsize(ns), &local))
        return nullptr;
    return FindByNameParts(type, ns, local);
}

IContentDef* CPool::FindByNameAnyType(const NameKey& key) const {
    wchar ns[512];
    const wchar* local;
    const bool split = ContentSplitName(key.str, ns, arrsize(ns), &local);
    ASSERTMSG(split, "localStr");
    return m_all.FindName(ns, local, ContentHashName(local) ^ ContentHashName(ns));
}

IContentDef* CPool::FindByUid(uint32_t type, uint32_t uid) const {
    if (type >= CONTENT_TYPES)
        return nullptr;
    IContentDef* const* found = m_tables[type].m_idTable.Find(uid);
    return found ? *found : nullptr;
}

IContentDef* CPool::FindByUidAnyType(uint32_t uid) const {
    IContentDef* const* found = m_all.m_idTable.Find(uid);
    return found ? *found : nullptr;
}

IContentDef* CPool::FindByGuid(const Guid& guid) const {
    IContentDef* const* found = m_guidTable.Find(guid);
    return found ? *found : nullptr;
}

IContentDef* CPool::FindByDataId(uint32_t type, uint32_t id) const {
    ASSERTMSG(type < CONTENT_TYPES_DATA, "type < CONTENT_TYPES_DATA");
    IContentDef* const* found = m_dataTables[type].Find(id);
    return found ? *found : nullptr;
}

uint32_t CPool::Count(uint32_t type) const {
    return type < CONTENT_TYPES ? m_tables[type].m_idTable.Count() : 0;
}

IContentDef* CPool::IterateFrom(uint32_t type, uint32_t* slot) const {
    if (type >= CONTENT_TYPES)
        return nullptr;
    const CTable& table = m_tables[type];
    for (uint32_t i = *slot; i < table.NameCapacity(); ++i) {
        if (table.NameSlots()[i].slotHash) {
            *slot = i + 1;
            return table.NameSlots()[i].def;
        }
    }
    *slot = table.NameCapacity();
    return nullptr;
}

IContentDef* CPool::IterateRefSourcesFrom(const IContentDef* target, uint32_t* position) const {
    const uint32_t count = m_refSources.Count();
    const RefSource* pairs = m_refSources.Ptr();
    // A position is the index of the next pair to return.
    uint32_t pos = *position;
    if (!pos) {
        const RefSource* first = std::lower_bound(
            pairs, pairs + count, target->m_uid, [](const RefSource& pair, uint32_t uid) { return pair.target < uid; });
        pos = static_cast<uint32_t>(first - pairs);
    }
    if (pos >= count || pairs[pos].target != target->m_uid)
        return nullptr;
    IContentDef* source = FindByUidAnyType(pairs[pos].source);
    *position = pos + 1;
    return source;
}

void CPool::AddRefSource(uint32_t source, uint32_t target) {
    m_refSources.Add({source, target});
}

void CPool::FinishRefSources() {
    RefSource* begin = m_refSources.Ptr();
    RefSource* end = begin + m_refSources.Count();
    std::sort(begin, end, [](const RefSource& a, const RefSource& b) {
        return a.target != b.target ? a.target < b.target : a.source < b.source;
    });
    RefSource* last = std::unique(
        begin, end, [](const RefSource& a, const RefSource& b) { return a.target == b.target && a.source == b.source; });
    m_refSources.Truncate(static_cast<uint32_t>(last - begin));
}

}  // namespace Content
