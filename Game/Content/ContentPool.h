#pragma once
// Content names, the common header of every definition, and the pool that
// holds one loaded set of definitions with its lookups by name, uid, GUID and
// data id and its record of which definitions reference which.
//
// A pool is filled by one loader and read-only afterwards. Its definitions,
// arrays and strings live in its two bump heaps and go with the pool.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentTypes.h"
#include "Services/TempHeap/TempHeap.h"

constexpr uint32_t CONTENT_MEM_CATEGORY = 135;
constexpr uint32_t CONTENT_HASH_EMPTY = 0x325D1EAEu;
constexpr uint32_t CONTENT_UID_BASE_COMMON = 0x40000000u;
constexpr uint32_t CONTENT_UID_BASE_MAP = 0x80000000u;

// Hash of a wide string with the dots skipped; never 0 for a string, 0 for null.
uint32_t ContentHashName(const wchar* name);

namespace Content {

struct NameKey {
    const wchar* str;
    uint32_t hash;
};

// A definition's name: full name, namespace, local name (inside the full
// name) and hash(local) ^ hash(namespace).
struct DefName {
    const wchar* full;
    const wchar* ns;
    const wchar* local;
    uint32_t hash;
};

// An array of a definition, in the pool's heap.
template <typename T>
struct TContentArray {
    T* data;
    uint32_t count;

    const T& Get(uint32_t index) const;
};

// A reference: the definition, or a variable's name with its hash.
struct Float2 {
    float v[2];
};

struct Float3 {
    float v[3];
};

struct Float4 {
    float v[4];
};

struct ContentRef {
    const void* ptr;
    uint32_t hash;  // 0 for a resolved definition
};

// A condition list: mode (0 or, 1 and, 2 not), its conditions, then its
// nested lists ("Or", then "And", then "Not" children).
struct ContentConditionList {
    uint32_t mode;
    TContentArray<const void*> conditions;
    TContentArray<const void*> groups;
};

// A polymorphic part when it was built from the record of that name, else null.
inline const void* ContentPartOf(const void* part, const wchar* recordName);

// The common header of every top-level definition.
class IContentDef {
public:
    uint32_t GetContentType() const { return m_contentType; }
    NameKey GetName() const { return {m_name.full, ContentHashName(m_name.full)}; }
    const Guid* GetGuid() const { return &m_guid; }
    NameKey GetLocalName() const { return {m_name.local, ContentHashName(m_name.local)}; }
    NameKey GetNamespace() const { return {m_name.ns, ContentHashName(m_name.ns)}; }
    uint32_t GetUid() const { return m_uid; }
    const TypeRecord* GetRecord() const { return m_record; }

    const TypeRecord* m_record;
    uint32_t m_contentType;
    DefName m_name;
    Guid m_guid;
    uint32_t m_uid;
};

template <typename T>
const T& TContentArray<T>::Get(uint32_t index) const {
    ASSERTMSG(index < count, "index < m_count");
    return data[index];
}

inline const void* ContentPartOf(const void* part, const wchar* recordName) {
    if (!part)
        return nullptr;
    const TypeRecord* record = *static_cast<const TypeRecord* const*>(part);
    const wchar* a = record->name;
    const wchar* b = recordName;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b ? part : nullptr;
}

struct GuidKey {
    static uint32_t Hash(const Guid& guid);
    static bool Equal(const Guid& a, const Guid& b);
};

// Definitions of one type (or of all types) by name and by uid.
class CTable {
public:
    struct NameSlot {
        const wchar* full;
        const wchar* ns;
        const wchar* local;
        uint32_t hash;
        IContentDef* def;
        uint32_t slotHash;  // 0: free
    };

    CTable() = default;
    ~CTable();
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    // False when the name is already present (nothing is changed).
    bool InsertName(IContentDef* def);
    IContentDef* FindName(const wchar* ns, const wchar* local, uint32_t hash) const;
    bool ContainsName(const DefName& name) const;

    uint32_t NameCapacity() const { return m_nameCapacity; }
    const NameSlot* NameSlots() const { return m_names; }

    TDictionary<uint32_t, IContentDef*> m_idTable{8, 2};

private:
    uint32_t Probe(const wchar* ns, const wchar* local, uint32_t hash) const;
    void Grow();

    NameSlot* m_names = nullptr;
    uint32_t m_nameCapacity = 0;
    uint32_t m_nameCount = 0;
};

struct RefSource {
    uint32_t source;
    uint32_t target;
};

class CPool {
public:
    explicit CPool(uint32_t uidBase);
    ~CPool();
    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;

    // Indexes a parsed definition. False (logged) when its name is already
    // in the pool: the definition is then not indexed at all.
    bool Insert(IContentDef* def);

    IContentDef* FindByName(uint32_t type, const NameKey& key) const;
    IContentDef* FindByNameAnyType(const NameKey& key) const;
    // A namespace and local name given apart.
    IContentDef* FindByNameParts(uint32_t type, const wchar* ns, const wchar* local) const;
    IContentDef* FindByUid(uint32_t type, uint32_t uid) const;
    IContentDef* FindByUidAnyType(uint32_t uid) const;
    IContentDef* FindByGuid(const Guid& guid) const;
    IContentDef* FindByDataId(uint32_t type, uint32_t id) const;
    uint32_t Count(uint32_t type) const;
    // The next named definition from slot *slot on; *slot becomes its slot + 1.
    IContentDef* IterateFrom(uint32_t type, uint32_t* slot) const;
    // The sources of target from position *position (0: not positioned).
    IContentDef* IterateRefSourcesFrom(const IContentDef* target, uint32_t* position) const;

    uint32_t NextUid() { return ++m_uidCounter; }
    void AddRefSource(uint32_t source, uint32_t target);
    // Sorts the reference sources by target, then source, without repeats.
    void FinishRefSources();
    void AddNamespace(const NameKey& ns) { m_namespaces.Add(ns); }
    const TFArray<NameKey>& Namespaces() const { return m_namespaces; }
    const TFArray<RefSource>& RefSources() const { return m_refSources; }

    void* AllocInstance(uint32_t bytes);
    const wchar* Intern(const wchar* text);
    const wchar* Intern(const wchar* text, uint32_t chars);

private:
    CTable m_tables[CONTENT_TYPES];
    CTable m_all;
    TDictionary<Guid, IContentDef*, GuidKey> m_guidTable{8, 2};
    TDictionary<uint32_t, IContentDef*> m_dataTables[CONTENT_TYPES_DATA];
    TempHeap m_instanceHeap;
    TempHeap m_stringHeap;
    TFArray<NameKey> m_namespaces;
    TFArray<RefSource> m_refSources;
    uint32_t m_uidCounter;
};

// Splits a dotted name at its last '.' into buffer (namespace) and the local
// part; false when there is no '.' or the namespace does not fit.
bool ContentSplitName(const wchar* name, wchar* nsBuffer, uint32_t nsChars, const wchar** local);

}  // namespace Content
