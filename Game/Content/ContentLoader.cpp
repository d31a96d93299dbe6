/*
 * Builds a pool of typed definitions from XML documents, with type and field records deciding how
 * an element's attributes and children become bytes in an instance. Control runs from
 * ContentLoadFiles through CLoader::Load and ReadDocument to NewStruct, ParseStruct and
 * ParseField, which call back into NewStruct for nested parts. References and variant values may
 * name definitions in files not yet read, so they are queued with copied text and filled in after
 * the last file. A field that fails makes its whole top-level definition drop out, while a queued
 * item that fails is logged and the load goes on.
 */
#include "Game/Content/ContentLoader.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Content/ContentValue.h"
#include "Services/Guid/Guid.h"
#include "Services/Token/Token.h"
#include "Services/Xml/XmlDoc.h"

#include <cstring>
#include <type_traits>

using namespace Content;
using Xml::CXmlNode;

namespace {

constexpr uint32_t SCRATCH_BLOCK = 0x8000;
constexpr uint32_t LOADER_ARENA = 2;
constexpr uint32_t NAME_CHARS = 512;
// Stored for the text "Random" and for a fourth component left out in ReadFloat4. It is an
// ordinary large float, so readers of the field have to compare against it.
constexpr float RANDOM_FLOAT = 1e30f;
// The integer counterpart, stored when an int field holds "Random" in any case.
constexpr int32_t RANDOM_INT = 0x40000000;

bool IsSpace(wchar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Up to max numbers separated by any of the separators; the count read.
template <typename T>
uint32_t ReadNumbers(const wchar* text, T* out, uint32_t max, const wchar* separators, const wchar** rest = nullptr) {
    uint32_t count = 0;
    const wchar* p = text;
    // Null text reads as no numbers, which lets callers pass a missing value straight in.
    while (p && *p && count < max) {
        // Runs of separators are skipped as one, so a gap does not hold a place: "1,,2" gives the
        // two numbers 1 and 2, not 1, 0, 2.
        while (*p && (IsSpace(*p) || StrChr(separators, *p)))
            ++p;
        if (!*p)
            break;
        const wchar* end = p;
        if constexpr (std::is_same_v<T, float>)
            out[count] = StrToFloat(p, &end);
        else if constexpr (std::is_same_v<T, uint32_t>)
            out[count] = StrToUnsigned(p, &end, 0);
        else
            out[count] = StrToInt(p, &end, 0);
        // Nothing was converted, so the text here is no number and reading ends. Without this stop
        // it would count as one; "1,2,3,r" has to give 3 for ReadFloat4 to notice the missing
        // fourth.
        if (end == p)
            break;
        ++count;
        p = end;
    }
    if (rest)
        *rest = p;
    return count;
}

// Two comma-separated numbers: one sets both; with raiseMax the second is
// raised to the first. No number fails.
template <typename T>
bool ReadPair(const wchar* text, uint8_t* storage, bool raiseMax) {
    T values[2] = {};
    const uint32_t count = ReadNumbers(text, values, 2, u",");
    // On failure the storage is left as it was.
    if (!count)
        return false;
    // "5" becomes 5,5. "7,3" becomes 7,7 with raiseMax and stays 7,3 without it.
    if (count == 1 || (raiseMax && values[1] < values[0]))
        values[1] = values[0];
    std::memcpy(storage, values, sizeof(values));
    return true;
}

// Up to max comma-separated numbers; the missing ones are 0.
template <typename T>
void ReadFixed(const wchar* text, uint8_t* storage, uint32_t max) {
    // The buffer sets the limit: max must not exceed 4, or both the read and the copy run past it.
    T values[4] = {};
    ReadNumbers(text, values, max, u",");
    std::memcpy(storage, values, max * sizeof(T));
}

// Only the first argument may be null, and null then matches nothing.
bool TextEqualsI(const wchar* a, const wchar* b) {
    return a && !StrCmpI(a, b);
}

// A reference whose target is looked up by ResolveRefs once the last file is read. The storage
// pointer leads into an instance or array of the pool, so neither may move while this waits.
struct PendingRef {
    uint32_t targetType;
    const wchar* text;
    // Namespace of the document that holds the reference, used when the text names none itself. It
    // is interned because m_namespace will have changed by the time of the lookup.
    const wchar* ns;
    uint32_t nsHash;
    ContentRef* storage;
    // The outermost definition around the reference. A pointer is kept instead of the uid because
    // ParseStruct assigns the uid after the fields are read.
    IContentDef* source;
};

// A variant value waiting for ParseParam. It waits like a reference does, since its type may be a
// definition type that needs a lookup.
struct PendingParam {
    const TypeNameEntry* type;
    const wchar* text;
    const wchar* ns;
    uint32_t nsHash;
    ParamValue* storage;
};

// Holds the state of one load. The pool belongs to the loader while Load runs and to the caller
// afterwards.
class CLoader {
public:
    CLoader(uint32_t kind, const CPool* common, const ContentFileNames& fileNames)
        : m_kind(kind), m_poolCommon(common), m_fileNames(fileNames) {
        TempHeapInitBlock(&m_scratch, SCRATCH_BLOCK, LOADER_ARENA, CONTENT_MEM_CATEGORY);
        m_buffer.SetGrowStep(256);
    }
    ~CLoader() {
        TempHeapReset(&m_scratch);
        // After a finished Load this pointer is null, because the pool has been handed over.
        MemDelete(m_poolCurr);
    }
    // A copy would release the same scratch blocks and the same pool a second time.
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;

    CPool* Load(uint32_t fileCount, const ContentFile* files);

private:
    void ReadDocument(CXmlNode* root);
    bool ParseStruct(CXmlNode* element, const TypeRecord* record, void* instance, IContentDef* source);
    bool ParseField(CXmlNode* element, const FieldRecord& field, uint8_t* storage, IContentDef* source);
    void* NewStruct(CXmlNode* element, const TypeRecord* record, IContentDef* source);
    bool ParseConditions(CXmlNode* element, const ConditionsDesc& desc, ContentConditionList* list, uint32_t mode,
                         IContentDef* source, uint32_t depth);
    NameKey SubPartName(uint32_t code, const wchar* text);
    bool ParseRef(CXmlNode* element, const wchar* name, const wchar* text, const RefDesc& desc, ContentRef* storage,
                  IContentDef* source);
    IContentDef* LookupRef(uint32_t type, const wchar* text, const wchar* ns) const;
    bool ParseParam(const PendingParam& pending);
    void ResolveRefs();
    const wchar* ScratchCopy(const wchar* text);
    NameKey InternKey(const wchar* text);

    uint32_t m_kind;
    CPool* m_poolCurr = nullptr;
    // Not owned and not changed; LookupRef falls back on it when the pool being built has no
    // match.
    const CPool* m_poolCommon;
    ContentFileNames m_fileNames;
    // Namespace of the document being read. ReadDocument sets it before the first definition, and
    // documents without one are left before their children are read.
    NameKey m_namespace = {nullptr, 0};
    // Nonzero once the current top-level element has given a data id, which makes a second one
    // fail, even in a nested part.
    uint32_t m_dataId = 0;
    const TypeRecord* m_defRecord = nullptr;
    // Full name from the first name field of the current top-level element, kept so that errors in
    // nested parts still tell which definition they belong to.
    const wchar* m_firstName = nullptr;
    // Local names of the structs being read, outermost first. SubPartName builds its composite
    // names from it, and ParseStruct takes off what its own fields have added.
    TFArray<const wchar*> m_nameStack;
    TFArray<PendingRef> m_refs;
    TFArray<PendingParam> m_params;
    // Reused for each file's bytes, so its contents are valid only until the next file is copied
    // in.
    TFArray<uint8_t> m_buffer;
    // Keeps the text of queued references and values until the loader is destroyed.
    TempHeap m_scratch;
};

// An attribute wins over a child element of the same name. A child without a value gives an empty
// string, so null means that neither was there.
const wchar* FieldText(CXmlNode* element, const wchar* name) {
    if (!name)
        return nullptr;
    if (const wchar* value = element->GetAttributeValue(name, nullptr))
        return value;
    if (CXmlNode* child = element->FindChild(name)) {
        const wchar* value = child->GetValue();
        return value ? value : u"";
    }
    return nullptr;
}

// Used when the field record brings no default text. The texts may hold fewer numbers than the
// field: "0,0" for a colour leaves the third part 0, and "0,0,0" for FIELD_FLOAT4 makes ReadFloat4
// fill the fourth with RANDOM_FLOAT.
const wchar* DefaultTextOf(uint32_t code) {
    switch (code) {
    case FIELD_COLOR:
    case FIELD_INT_RANGE:
    case FIELD_INT2:
    case FIELD_FLOAT_RANGE:
    case FIELD_FLOAT2:
        return u"0,0";
    case FIELD_COLOR_ALPHA:
    case FIELD_FLOAT3:
    case FIELD_FLOAT4:
        return u"0,0,0";
    case FIELD_INT4:
        return u"0,0,0,0";
    // A plain "0" would be refused, as a time of day needs at least hour and minute.
    case FIELD_TIME_OF_DAY:
        return u"0:00";
    default:
        return u"0";
    }
}

// ParseField gives these codes a non-null text, and several of their cases read it without a
// check. Taking a code out of this list means handling null in its case.
bool TakesDefault(uint32_t code) {
    switch (code) {
    case FIELD_BOOL:
    case FIELD_COLOR:
    case FIELD_COLOR_ALPHA:
    case FIELD_INT:
    case FIELD_INT_RANGE:
    case FIELD_INT4:
    case FIELD_INT2:
    case FIELD_FLOAT:
    case FIELD_FLOAT_RANGE:
    case FIELD_FLOAT2:
    case FIELD_FLOAT3:
    case FIELD_FLOAT4:
    case FIELD_DURATION:
    case FIELD_TIME_OF_DAY:
    case FIELD_U64:
        return true;
    default:
        return false;
    }
}

// Children named exactly name, in order, into slots counted without regard to case.
template <typename Fn>
bool ForEachListChild(CXmlNode* element, const wchar* name, uint32_t slots, Fn fn) {
    uint32_t index = 0;
    uint32_t slot = 0;
    while (slot < slots) {
        CXmlNode* child = element->FindNextChild(name, &index);
        // Slots may outnumber the exact matches. The rest keep the zeros NewArray put there, so
        // readers of a list must expect empty entries.
        if (!child)
            break;
        if (!fn(child, slot))
            return false;
        ++slot;
    }
    return true;
}

const wchar* CONTENT_UNKNOWN = u"<unknown>";

}  // namespace

// Reads [[hours:]minutes:]seconds with an optional fraction and gives milliseconds. "1:02:03.5" is
// 3723 seconds and a half, so 3723500. The result is 0 whenever this fails.
bool ContentParseDuration(const wchar* text, uint64_t* ms) {
    *ms = 0;
    if (!text)
        return false;
    // Succeeds with the 0 set above, so the result alone does not tell "infinite" from "0".
    if (!StrCmpI(text, u"infinite"))
        return true;
    const wchar* p = text;
    if (*p == u'-')
        ++p;
    uint64_t parts[3] = {};
    uint32_t count = 0;
    uint64_t millis = 0;
    for (;;) {
        // Three parts are already stored, so a third colon means one part too many.
        if (count == 3)
            return false;
        uint64_t whole = 0;
        // A part without digits counts as 0: empty text gives 0, and "5:" gives five minutes,
        // 300000.
        while (*p >= u'0' && *p <= u'9')
            whole = whole * 10 + static_cast<uint64_t>(*p++ - u'0');
        // Reset for each part, so just the last part's fraction counts: "1.5:30" is 1 minute 30
        // seconds, 90000.
        millis = 0;
        if (*p == u'.') {
            ++p;
            uint32_t digits = 0;
            // Three digits are kept and later ones are skipped without rounding, so "1.23456"
            // gives 1234. Further dots are skipped too.
            while ((*p >= u'0' && *p <= u'9') || *p == u'.') {
                if (*p != u'.' && digits < 3) {
                    millis = millis * 10 + static_cast<uint64_t>(*p - u'0');
                    ++digits;
                }
                ++p;
            }
            // Pads to thousandths: ".5" has read 5 and becomes 500, ".05" has read 5 from two
            // digits and becomes 50.
            for (; digits < 3; ++digits)
                millis *= 10;
        }
        parts[count++] = whole;
        if (*p == u':') {
            ++p;
            continue;
        }
        if (*p)
            return false;
        break;
    }
    uint64_t h = 0;
    uint64_t m = 0;
    // Parts are matched from the right, so a single number is seconds and two numbers are minutes
    // and seconds.
    uint64_t s = parts[count - 1];
    if (count >= 2)
        m = parts[count - 2];
    if (count == 3)
        h = parts[0];
    *ms = ((h * 60 + m) * 60 + s) * 1000 + millis;
    return true;
}

// Takes hour:minute with optional seconds. The outputs are written after the last check, so a
// failure leaves all three at 0.
bool ContentParseTimeOfDay(const wchar* text, uint32_t* hour, uint32_t* minute, uint32_t* second) {
    *hour = *minute = *second = 0;
    uint32_t parts[3] = {};
    uint32_t count = 0;
    const wchar* p = text;
    while (p && count < 3) {
        const wchar* end = p;
        parts[count] = StrToUnsigned(p, &end, 10);
        // A part needs at least one digit, so "12:" fails here instead of reading as 12:00.
        if (end == p)
            return false;
        ++count;
        p = end;
        if (*p != u':')
            break;
        ++p;
    }
    // Null is tested first because the next test reads through the pointer. A lone hour fails on
    // the count, and "24:00" fails because hours end at 23.
    if (!p || *p || count < 2 || parts[0] > 23 || parts[1] >= 60 || parts[2] >= 60)
        return false;
    *hour = parts[0];
    *minute = parts[1];
    *second = parts[2];
    return true;
}

namespace {

// Load destroys the XML tree after each file while queued items live on, so their text has to be
// copied out of it. Null becomes an empty string.
const wchar* CLoader::ScratchCopy(const wchar* text) {
    const uint32_t chars = text ? StrLen(text) : 0;
    wchar* copy = static_cast<wchar*>(TempHeapAllocAligned(&m_scratch, (chars + 1) * sizeof(wchar), 2));
    if (chars)
        std::memcpy(copy, text, chars * sizeof(wchar));
    copy[chars] = 0;
    return copy;
}

// Needs m_poolCurr, so it works only during Load. The key points into the pool's own string and
// does not depend on the XML text.
NameKey CLoader::InternKey(const wchar* text) {
    const wchar* interned = m_poolCurr->Intern(text);
    return {interned, ContentHashName(interned)};
}

// Reads the files in order, then settles queued values and references, then gives the pool away. A
// file that can't be parsed does not stop the others.
CPool* CLoader::Load(uint32_t fileCount, const ContentFile* files) {
    ASSERTMSG(!m_poolCurr, "!m_poolCurr");
    // The uid base depends on the kind, and definitions that bring no uid of their own are
    // numbered by this pool.
    m_poolCurr = MEM_NEW(LOADER_ARENA, CONTENT_MEM_CATEGORY, CPool)(
        m_kind == CONTENT_POOL_MAP ? CONTENT_UID_BASE_MAP : CONTENT_UID_BASE_COMMON);
    for (uint32_t i = 0; i < fileCount; ++i) {
        const ContentFile& file = files[i];
        // An entry without data is passed over silently; one that has data but doesn't parse is
        // logged below.
        if (!file.data)
            continue;
        // The parser may convert binary XML in place, so it reads a copy.
        m_buffer.SetCount(0);
        m_buffer.AddArray(static_cast<const uint8_t*>(file.data), file.bytes);
        CXmlNode* root = file.bytes ? XmlParse(file.bytes, m_buffer.Ptr()) : nullptr;
        if (!root) {
            // The rest of the set still resolves; references into this
            // file miss and are logged one by one.
            LogPrintf(LOG_ERROR, u"Content: Failure to read content file: %s", file.name ? file.name : u"");
            continue;
        }
        ReadDocument(root);
        // From here on nothing may point into the tree, and the next file overwrites the buffer it
        // was parsed from.
        XmlDestroy(root);
    }
    // Runs after the last file, since a value can name a definition from any of them.
    for (const PendingParam& pending : m_params) {
        if (!ParseParam(pending))
            LogPrintf(LOG_ERROR, u"Content: Failed parsing variant value '%s' (active ns='%s')", pending.text,
                      pending.ns);
    }
    m_params.SetCount(0);
    ResolveRefs();
    CPool* pool = m_poolCurr;
    // Gives up ownership; otherwise the destructor would delete the pool the caller is about to
    // receive.
    m_poolCurr = nullptr;
    return pool;
}

void CLoader::ReadDocument(CXmlNode* root) {
    // The root's Name is the namespace for its definitions. A document without one adds nothing to
    // the pool.
    const wchar* ns = FieldText(root, u"Name");
    if (!ns)
        return;
    m_namespace = InternKey(ns);
    m_poolCurr->AddNamespace(m_namespace);
    const uint32_t children = root->GetChildCount();
    for (uint32_t i = 0; i < children; ++i) {
        CXmlNode* element = root->GetChild(i);
        m_nameStack.SetCount(0);
        const uint32_t type = ContentTypeFromElementName(element->GetName());
        // Elements that are no known definition type are skipped without a message.
        if (type >= CONTENT_TYPES)
            continue;
        const TypeRecord* record = ContentGetFieldSpec(type);
        if (!record)
            continue;
        m_dataId = 0;
        m_firstName = nullptr;
        m_defRecord = record;
        // Nested parts append to the same two lists, so cutting back to these marks removes
        // exactly what this one element has queued.
        const uint32_t refMark = m_refs.Count();
        const uint32_t paramMark = m_params.Count();
        // The null source makes the new instance its own source, which nested parts then inherit.
        auto* def = static_cast<IContentDef*>(NewStruct(element, record, nullptr));
        if (!def || !m_poolCurr->Insert(def)) {
            // Nothing reaches a definition left out, so neither do its
            // pending values and references.
            m_refs.Truncate(refMark);
            m_params.Truncate(paramMark);
        }
    }
}

// Makes an instance of the record's type and fills it from the element. Returns null when a field
// fails, which callers pass on as a failure of their own field.
void* CLoader::NewStruct(CXmlNode* element, const TypeRecord* record, IContentDef* source) {
    void* instance = m_poolCurr->AllocInstance(record->instanceSize);
    // Many cases of ParseField return without writing when a value is missing, and rely on these
    // zeros to stand for empty, unless the factory sets something else.
    std::memset(instance, 0, record->instanceSize);
    instance = record->factory(instance);
    // An instance begins with the pointer to its type record. It is written after the factory has
    // run so that construction can't overwrite it.
    std::memcpy(instance, &record, sizeof(record));
    if (!source)
        source = static_cast<IContentDef*>(instance);
    return ParseStruct(element, record, instance, source) ? instance : nullptr;
}

// Reads the fields in the order of the record, which matters: a name field puts its name on the
// stack, and sub-part names that follow are built from it. The first failing field ends the
// struct.
bool CLoader::ParseStruct(CXmlNode* element, const TypeRecord* record, void* instance, IContentDef* source) {
    const uint32_t mark = m_nameStack.Count();
    auto* base = static_cast<uint8_t*>(instance);
    for (uint32_t i = 0; i < record->fieldCount; ++i) {
        const FieldRecord& field = record->fields[i];
        if (!ParseField(element, field, base + field.offset, source)) {
            // Before a name has been read, the namespace is the best hint at the place. A failure
            // in a nested part is logged again by each struct around it, from the inside out.
            const wchar* defName = m_firstName ? m_firstName : m_namespace.str;
            LogPrintf(LOG_ERROR, u"Content: Failure parsing %s: '%s' field: %s",
                      m_defRecord ? m_defRecord->name : CONTENT_UNKNOWN, defName ? defName : u"",
                      field.name ? field.name : u"NULL");
            m_nameStack.Truncate(mark);
            return false;
        }
    }
    // Records below CONTENT_TYPES describe definitions, so the cast to IContentDef holds here.
    // Other records are plain parts without a uid.
    if (record->typeIndex < CONTENT_TYPES) {
        auto* def = static_cast<IContentDef*>(instance);
        def->m_contentType = record->typeIndex;
        // 0 means that no uid was set while the fields were read; a uid already there is kept.
        if (!def->m_uid)
            def->m_uid = m_poolCurr->NextUid();
    }
    // Siblings of this struct must not see the names its fields have added.
    m_nameStack.Truncate(mark);
    return true;
}

bool CLoader::ParseRef(CXmlNode* element, const wchar* name, const wchar* text, const RefDesc& desc,
                       ContentRef* storage, IContentDef* source) {
    if (text) {
        // "$name" refers to a variable, allowed just where the field's flags say so. The name
        // without its "$" is stored in place of a definition pointer.
        if (text[0] == u'$') {
            if (!(desc.flags & REF_VARIABLE))
                return false;
            const wchar* var = m_poolCurr->Intern(text + 1);
            storage->ptr = var;
            storage->hash = ContentHashName(var);
            // The hash tells the two kinds of reference apart: nonzero for a variable, 0 for a
            // definition as ResolveRefs stores it. A variable name hashing to 0 would be taken for
            // a definition.
            ASSERTMSG(storage->hash, "targetPtr->varHash");
            return true;
        }
        // Success here means queued, not found. A missing target shows up later as a log line and
        // an empty reference, and does not fail the definition.
        m_refs.Add({desc.target->typeIndex, ScratchCopy(text), m_namespace.str, m_namespace.hash, storage, source});
        return true;
    }
    if (desc.flags & REF_INLINE) {
        if (CXmlNode* child = element && name ? element->FindChild(name) : nullptr) {
            void* inlineDef = NewStruct(child, desc.target, source);
            if (!inlineDef)
                return false;
            storage->ptr = inlineDef;
            storage->hash = 0;
            m_nameStack.Add(u"(local)");
            return true;
        }
    }
    return (desc.flags & REF_OPTIONAL) != 0;
}

template <typename T>
TContentArray<T> NewArray(CPool* pool, uint32_t count) {
    TContentArray<T> array = {nullptr, count};
    if (count) {
        array.data = static_cast<T*>(pool->AllocInstance(count * static_cast<uint32_t>(sizeof(T))));
        std::memset(static_cast<void*>(array.data), 0, count * sizeof(T));
    }
    return array;
}

// 3 or 4 comma-separated floats; a missing fourth (or "r") is the random
// value. False for fewer than 3.
bool ReadFloat4(const wchar* text, float values[4]) {
    // "1,2,3" and "1,2,3,r" both read three numbers, so both get the random value as their fourth;
    // "1,2" fails.
    const uint32_t count = ReadNumbers(text, values, 4, u",");
    if (count < 3)
        return false;
    if (count == 3)
        values[3] = RANDOM_FLOAT;
    return true;
}

// Space-separated groups, each read by read (group text, element); false
// when a group fails.
template <typename P, typename Read>
bool ReadGroups(CPool* pool, const wchar* text, uint8_t* storage, Read read) {
    // Without text the storage stays as it was, so a freshly zeroed instance keeps an empty array.
    if (!text)
        return true;
    auto* array = reinterpret_cast<TContentArray<P>*>(storage);
    uint32_t groups = 0;
    // The first pass only counts, so that the array can be allocated once at its full size. White
    // space alone splits groups: "1,2 3,4" is two, and so is "1, 2".
    for (const wchar* p = text; *p;) {
        while (*p && IsSpace(*p))
            ++p;
        if (!*p)
            break;
        ++groups;
        while (*p && !IsSpace(*p))
            ++p;
    }
    *array = NewArray<P>(pool, groups);
    const wchar* p = text;
    for (uint32_t i = 0; i < groups; ++i) {
        while (*p && IsSpace(*p))
            ++p;
        const wchar* end = p;
        while (*end && !IsSpace(*end))
            ++end;
        // ReadNumbers skips white space as well, so it would run on into the next group if it got
        // the whole text. The terminated copy stops it. A group keeps at most 127 characters.
        wchar group[128];
        const uint32_t chars =
            static_cast<uint32_t>(end - p) < arrsize(group) - 1 ? static_cast<uint32_t>(end - p) : arrsize(group) - 1;
        std::memcpy(group, p, chars * sizeof(wchar));
        group[chars] = 0;
        if (!read(group, &array->data[i]))
            return false;
        // Continues after the whole group, even if the copy was cut short.
        p = end;
    }
    return true;
}

// Space-separated points of up to N comma-separated floats each.
template <typename P, uint32_t N>
void ReadPoints(CPool* pool, const wchar* text, uint8_t* storage) {
    // A point with fewer numbers keeps 0 for the rest and does not fail the field, unlike a group
    // read by ReadFloat4Groups.
    ReadGroups<P>(pool, text, storage, [](const wchar* group, P* point) {
        ReadNumbers(group, point->v, N, u",");
        return true;
    });
}

// Space-separated groups of code-34 values.
bool ReadFloat4Groups(CPool* pool, const wchar* text, uint8_t* storage) {
    return ReadGroups<Float4>(pool, text, storage,
                              [](const wchar* group, Float4* value) { return ReadFloat4(group, value->v); });
}

// Reads one field by its code into raw storage at the field's offset. A false result drops the
// whole top-level definition, so cases that accept a missing value return true and leave or store
// an empty one.
bool CLoader::ParseField(CXmlNode* element, const FieldRecord& field, uint8_t* storage, IContentDef* source) {
    const uint32_t code = field.fieldType;
    const wchar* text = FieldText(element, field.name);
    // Codes outside TakesDefault can still have null text below and have to deal with it
    // themselves.
    if (!text && TakesDefault(code))
        text = field.defaultText ? field.defaultText : DefaultTextOf(code);

    switch (code) {
    // The array holds pointers to separately allocated parts. One part that fails makes the whole
    // list fail.
    case FIELD_STRUCT_ARRAY: {
        const auto* desc = static_cast<const StructDesc*>(field.aux);
        auto* array = reinterpret_cast<TContentArray<void*>*>(storage);
        *array = NewArray<void*>(m_poolCurr, element->CountChildren(field.name));
        return ForEachListChild(element, field.name, array->count, [&](CXmlNode* child, uint32_t slot) {
            array->data[slot] = NewStruct(child, desc->record, source);
            return array->data[slot] != nullptr;
        });
    }
    case FIELD_REF_ARRAY: {
        const auto* desc = static_cast<const RefArrayDesc*>(field.aux);
        // Allocated at its final size up front, because queued references keep pointers to its
        // slots.
        auto* array = reinterpret_cast<TContentArray<ContentRef>*>(storage);
        *array = NewArray<ContentRef>(m_poolCurr, element->CountChildren(field.name));
        return ForEachListChild(element, field.name, array->count, [&](CXmlNode* child, uint32_t slot) {
            return ParseRef(nullptr, nullptr, child->GetAttributeValue(desc->attribute, nullptr), desc->ref,
                            &array->data[slot], source);
        });
    }
    case FIELD_NAME_ARRAY: {
        const auto* desc = static_cast<const NameArrayDesc*>(field.aux);
        auto* array = reinterpret_cast<TContentArray<NameKey>*>(storage);
        *array = NewArray<NameKey>(m_poolCurr, element->CountChildren(field.name));
        return ForEachListChild(element, field.name, array->count, [&](CXmlNode* child, uint32_t slot) {
            const wchar* value = child->GetAttributeValue(desc->attribute, nullptr);
            // Bit 0 of the flags allows an entry without the attribute; its slot then stays an
            // empty key.
            if (!value)
                return (desc->flags & 1) != 0;
            array->data[slot] = InternKey(value);
            return true;
        });
    }
    case FIELD_BOOL: {
        // Only the first character counts, so "true", "T" and "1" are true and other texts are
        // false. The stored value takes four bytes.
        const uint32_t value = text[0] == u'1' || text[0] == u'T' || text[0] == u't';
        std::memcpy(storage, &value, 4);
        return true;
    }
    case FIELD_COLOR:
    case FIELD_COLOR_ALPHA: {
        uint32_t numbers[4] = {};
        ReadNumbers(text, numbers, code == FIELD_COLOR ? 3 : 4, u",");
        // Text order is turned round in storage: "10,20,30" becomes the bytes 30, 20, 10. The
        // fourth number stays last and is 0 if not given. Numbers above 255 keep their low eight
        // bits.
        uint8_t bytes[4] = {static_cast<uint8_t>(numbers[2]), static_cast<uint8_t>(numbers[1]),
                            static_cast<uint8_t>(numbers[0]), static_cast<uint8_t>(numbers[3])};
        // A FIELD_COLOR has just three bytes of its own; a fourth would spill into whatever
        // follows it.
        std::memcpy(storage, bytes, code == FIELD_COLOR ? 3 : 4);
        return true;
    }
    case FIELD_CHAR: {
        const wchar value = text ? text[0] : 0;
        std::memcpy(storage, &value, sizeof(value));
        return true;
    }
    case FIELD_NAME_UNSTORED:
    case FIELD_NAME_UNSTORED2:
        if (text) {
            // The text goes into the pool's strings, but nothing is written to the field's
            // storage.
            m_poolCurr->Intern(text);
            return true;
        }
        return field.aux && (static_cast<const UnstoredDesc*>(field.aux)->flags & 1);
    case FIELD_DATA_ID: {
        // The id is required, and may be given once per top-level definition, nested parts
        // included.
        if (!text || m_dataId)
            return false;
        const wchar* end = text;
        uint32_t value = StrToUnsigned(text, &end, 0);
        std::memcpy(storage, &value, 4);
        // A data id of 0 still counts as given.
        m_dataId = value ? value : 0xFFFFFFFFu;
        return true;
    }
    case FIELD_ENUM: {
        const auto* desc = static_cast<const EnumDesc*>(field.aux);
        // The default applies only when the text is missing. Text that is not in the token table
        // fails, and so does missing text when the record has no default.
        uint32_t value = desc->defaultValue;
        if (text) {
            const TokenTable* table = ContentGetFieldTokenTable(desc->tokenTable);
            if (!table || !TokenTableFind(table, text, &value))
                return false;
        } else if (value == CONTENT_NO_DEFAULT) {
            return false;
        }
        std::memcpy(storage, &value, 4);
        return true;
    }
    case FIELD_FILE:
    case FIELD_FILE_UNCHECKED: {
        if (!text)
            return true;
        const wchar* end = text;
        // The text is an index into the file name table, not a name. With three names, "2" is the
        // last valid index.
        const uint32_t index = StrToUnsigned(text, &end, 0);
        if (end == text || index >= m_fileNames.count)
            return false;
        const wchar* fileName = m_fileNames.names[index];
        // An entry may exist without a name. FIELD_FILE refuses that, while FIELD_FILE_UNCHECKED
        // stores an empty key.
        if (!fileName && code == FIELD_FILE)
            return false;
        const NameKey key = fileName ? InternKey(fileName) : NameKey{nullptr, 0};
        std::memcpy(storage, &key, sizeof(key));
        return true;
    }
    case FIELD_FLAGS: {
        if (!text)
            return true;
        const auto* desc = static_cast<const FlagsDesc*>(field.aux);
        const TokenTable* table = desc ? ContentGetFieldTokenTable(desc->tokenTable) : nullptr;
        if (!table)
            return false;
        // Collected locally and stored after the last token, so an unknown flag leaves the storage
        // untouched.
        uint32_t flags = 0;
        const wchar* cursor = text;
        wchar token[128];
        while (StrTokenize(cursor, token, arrsize(token), u" ,")) {
            uint32_t value;
            if (!TokenTableFind(table, token, &value)) {
                LogPrintf(LOG_ERROR, u"Content: Unknown flag '%s'", token);
                return false;
            }
            flags |= value;
        }
        std::memcpy(storage, &flags, 4);
        return true;
    }
    case FIELD_GUID: {
        Guid guid = {};
        if (text)
            GuidFromString(text, &guid);
        std::memcpy(storage, &guid, sizeof(guid));
        return true;
    }
    case FIELD_INT: {
        int32_t value = TextEqualsI(text, u"Random") ? RANDOM_INT : StrToInt(text, nullptr, 0);
        std::memcpy(storage, &value, 4);
        return true;
    }
    case FIELD_INT_ARRAY:
    case FIELD_FLOAT_ARRAY: {
        // Values come from the list's child elements, whatever their names. A child without a
        // value counts as 0, so positions in the array match those in the document.
        CXmlNode* list = element->FindChild(field.name);
        if (!list)
            return true;
        const uint32_t count = list->GetChildCount();
        if (code == FIELD_INT_ARRAY) {
            auto* array = reinterpret_cast<TContentArray<int32_t>*>(storage);
            *array = NewArray<int32_t>(m_poolCurr, count);
            for (uint32_t i = 0; i < count; ++i) {
                const wchar* value = list->GetChild(i)->GetValue();
                array->data[i] = value ? StrToInt(value, nullptr, 0) : 0;
            }
        } else {
            auto* array = reinterpret_cast<TContentArray<float>*>(storage);
            *array = NewArray<float>(m_poolCurr, count);
            for (uint32_t i = 0; i < count; ++i) {
                const wchar* value = list->GetChild(i)->GetValue();
                array->data[i] = value ? StrToFloat(value, nullptr) : 0.0f;
            }
        }
        return true;
    }
    case FIELD_INT_RANGE:
        return ReadPair<int32_t>(text, storage, true);
    case FIELD_INT4:
    case FIELD_INT2:
        ReadFixed<int32_t>(text, storage, code == FIELD_INT4 ? 4 : 2);
        return true;
    case FIELD_NAME: {
        if (!text)
            return true;
        const wchar* ns = m_namespace.str ? m_namespace.str : u"";
        const uint32_t nsChars = StrLen(ns);
        const uint32_t localChars = StrLen(text);
        // Holds namespace, dot, local name and terminator. With namespace "Zone" and text "Gate"
        // that is 4 + 1 + 4 + 1 = 10 characters for "Zone.Gate".
        wchar* full = static_cast<wchar*>(m_poolCurr->AllocInstance((nsChars + 1 + localChars + 1) * sizeof(wchar)));
        std::memcpy(full, ns, nsChars * sizeof(wchar));
        full[nsChars] = u'.';
        std::memcpy(full + nsChars + 1, text, localChars * sizeof(wchar));
        full[nsChars + 1 + localChars] = 0;
        // The local name is no separate string but points behind the dot of the full one, at index
        // 5 in "Zone.Gate".
        DefName name = {full, m_namespace.str ? m_namespace.str : m_poolCurr->Intern(u""), full + nsChars + 1, 0};
        // Combines the hashes of the two parts; it is not the hash of the full text.
        name.hash = ContentHashName(name.local) ^ ContentHashName(name.ns);
        std::memcpy(storage, &name, sizeof(name));
        m_nameStack.Add(name.local);
        if (!m_firstName)
            m_firstName = full;
        return true;
    }
    case FIELD_REF:
        return ParseRef(element, field.name, text, *static_cast<const RefDesc*>(field.aux),
                        reinterpret_cast<ContentRef*>(storage), source);
    case FIELD_FLOAT: {
        float value = TextEqualsI(text, u"Random") ? RANDOM_FLOAT : StrToFloat(text, nullptr);
        std::memcpy(storage, &value, 4);
        return true;
    }
    case FIELD_FLOAT_RANGE:
        return ReadPair<float>(text, storage, true);
    case FIELD_FLOAT2:
    case FIELD_FLOAT3:
        ReadFixed<float>(text, storage, code == FIELD_FLOAT2 ? 2 : 3);
        return true;
    case FIELD_FLOAT2_ARRAY:
        ReadPoints<Float2, 2>(m_poolCurr, text, storage);
        return true;
    case FIELD_FLOAT3_ARRAY:
        ReadPoints<Float3, 3>(m_poolCurr, text, storage);
        return true;
    case FIELD_CONDITIONS: {
        auto* list = reinterpret_cast<ContentConditionList*>(storage);
        // The list's present mode is passed in because ParseConditions sets the mode again; a
        // value from the factory thus survives.
        return ParseConditions(element, *static_cast<const ConditionsDesc*>(field.aux), list, list->mode, source, 0);
    }
    case FIELD_POLY: {
        const auto* desc = static_cast<const PolyDesc*>(field.aux);
        const wchar* selector = FieldText(element, desc->selectorAttribute);
        if (!selector)
            return false;
        const PolyAlternative* chosen = nullptr;
        for (uint32_t i = 0; i < desc->count && !chosen; ++i) {
            // The selector is compared with regard to case, and the first match ends the search.
            if (!StrCmp(desc->alternatives[i].selector, selector))
                chosen = &desc->alternatives[i];
        }
        if (!chosen)
            return false;
        void* part = nullptr;
        // An alternative without a record is valid and stores a null part.
        if (chosen->record) {
            // The part's fields are looked for in a child named like the selector, then in one
            // named like the record, and failing both in the element itself.
            CXmlNode* child = element->FindChild(chosen->selector);
            if (!child)
                child = element->FindChild(chosen->record->name);
            if (!child)
                child = element;
            if (!(part = NewStruct(child, chosen->record, source)))
                return false;
        }
        std::memcpy(storage, &part, sizeof(part));
        return true;
    }
    case FIELD_EVENT_OBJECTIVE:
    case FIELD_MAD_LIB_ANSWER:
    case FIELD_MAD_LIB_QUESTION:
    case FIELD_QUEST_GOAL:
    case FIELD_QUEST_STEP:
    case FIELD_SCRIPT_HANDLER:
    case FIELD_SPAWN:
    case FIELD_TASK_SUB_REGION: {
        // A name that can't be built gives an empty key as well, so it is logged but does not fail
        // the field.
        const NameKey key = text ? SubPartName(code, text) : NameKey{nullptr, 0};
        std::memcpy(storage, &key, sizeof(key));
        return true;
    }
    case FIELD_FLOAT4: {
        float values[4];
        if (!ReadFloat4(text, values))
            return false;
        std::memcpy(storage, values, sizeof(values));
        return true;
    }
    case FIELD_FLOAT4_ARRAY:
        return ReadFloat4Groups(m_poolCurr, text, storage);
    case FIELD_STRUCT: {
        CXmlNode* child = element->FindChild(field.name);
        void* part = nullptr;
        // A missing child is accepted and stores null; a child that is there but fails to parse
        // fails the field.
        if (child && !(part = NewStruct(child, static_cast<const StructDesc*>(field.aux)->record, source)))
            return false;
        std::memcpy(storage, &part, sizeof(part));
        return true;
    }
    case FIELD_NAME_KEY: {
        const NameKey key = text ? InternKey(text) : NameKey{nullptr, 0};
        std::memcpy(storage, &key, sizeof(key));
        return true;
    }
    case FIELD_TEXT: {
        CXmlNode* child = element->FindChild(field.name);
        // Stores the number from the child's Id, and 0 if the child or its Id is missing.
        const wchar* id = child ? FieldText(child, u"Id") : nullptr;
        const uint32_t value = id ? StrToUnsigned(id, nullptr, 0) : 0;
        std::memcpy(storage, &value, 4);
        return true;
    }
    case FIELD_DURATION: {
        uint64_t ms;
        const bool ok = ContentParseDuration(text, &ms);
        std::memcpy(storage, &ms, sizeof(ms));
        return ok;
    }
    case FIELD_TIME_OF_DAY: {
        uint32_t hour, minute, second;
        const bool ok = ContentParseTimeOfDay(text, &hour, &minute, &second);
        // Hour, minute, then the seconds as two bytes with the low one first: 13:05:09 is stored
        // as 13, 5, 9, 0.
        const uint8_t bytes[4] = {static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                                  static_cast<uint8_t>(second), static_cast<uint8_t>(second >> 8)};
        std::memcpy(storage, bytes, 4);
        return ok;
    }
    case FIELD_TOKEN64: {
        const uint64_t token = text ? TokenFromString(text) : 0;
        std::memcpy(storage, &token, sizeof(token));
        return true;
    }
    case FIELD_TOKEN32: {
        const uint32_t token = text ? ShortTokenFromString(text) : 0;
        std::memcpy(storage, &token, sizeof(token));
        return true;
    }
    case FIELD_UID: {
        const uint32_t uid = text ? StrToUnsigned(text, nullptr, 0) : 0;
        std::memcpy(storage, &uid, 4);
        return true;
    }
    case FIELD_U64: {
        const uint64_t value = StrToUnsigned64(text, nullptr, 0);
        std::memcpy(storage, &value, sizeof(value));
        return true;
    }
    case FIELD_TYPE_NAME: {
        if (!text)
            return false;
        // "TextData" is another spelling of "Text" and is looked up as such. The storage receives
        // a pointer to the table entry, not a copy.
        const TypeNameEntry* entry = ContentTypeTableFind(StrCmp(text, u"TextData") ? text : u"Text");
        if (!entry)
            return false;
        std::memcpy(storage, &entry, sizeof(entry));
        return true;
    }
    case FIELD_PARAM_VALUE: {
        const auto* desc = static_cast<const ParamDesc*>(field.aux);
        const wchar* typeText = FieldText(element, desc->typeAttribute);
        const TypeNameEntry* entry =
            typeText ? ContentTypeTableFind(StrCmp(typeText, u"TextData") ? typeText : u"Text") : nullptr;
        if (!entry)
            return false;
        // The type must be known now, but the value is read by ParseParam after the last file. A
        // bad value is therefore logged then and no longer fails the definition.
        m_params.Add({entry, ScratchCopy(text ? text : u""), m_namespace.str, m_namespace.hash,
                      reinterpret_cast<ParamValue*>(storage)});
        return true;
    }
    default:
        LogPrintf(LOG_ERROR, u"Content: Field type %u of '%s' is not read", code, field.name ? field.name : u"NULL");
        return false;
    }
}

// Fills one list with its own conditions and its nested Or, And and Not groups, calling itself for
// each group. Depth counts the nesting, starting at 0 for the field itself.
bool CLoader::ParseConditions(CXmlNode* element, const ConditionsDesc& desc, ContentConditionList* list,
                              uint32_t mode, IContentDef* source, uint32_t depth) {
    list->mode = mode;
    list->conditions = NewArray<const void*>(m_poolCurr, element->CountChildren(u"Condition"));
    const bool ok = ForEachListChild(element, u"Condition", list->conditions.count, [&](CXmlNode* child, uint32_t slot) {
        list->conditions.data[slot] = NewStruct(child, desc.condition, source);
        return list->conditions.data[slot] != nullptr;
    });
    if (!ok)
        return false;
    // The position is the mode written to the nested list: 0 for Or, 1 for And, 2 for Not.
    // Changing the order changes the stored data.
    static const wchar* const GROUPS[] = {u"Or", u"And", u"Not"};
    uint32_t groups = 0;
    for (const wchar* name : GROUPS)
        groups += element->CountChildren(name);
    list->groups = NewArray<const void*>(m_poolCurr, groups);
    // Ends the recursion on deeply nested input. A list at the limit is still accepted if it has
    // no groups.
    if (groups && depth >= Xml::XML_MAX_DEPTH)
        return false;
    // Counts on across the three names, so groups are stored by kind and not in document order:
    // And followed by Or is stored as Or, And.
    uint32_t slot = 0;
    for (uint32_t groupMode = 0; groupMode < 3; ++groupMode) {
        uint32_t index = 0;
        while (slot < groups) {
            CXmlNode* child = element->FindNextChild(GROUPS[groupMode], &index);
            if (!child)
                break;
            void* nested = m_poolCurr->AllocInstance(desc.conditions->instanceSize);
            std::memset(nested, 0, desc.conditions->instanceSize);
            // Nested lists start with their record pointer as instances from NewStruct do, but are
            // set up here because no factory runs and the mode comes from the element's name.
            std::memcpy(nested, &desc.conditions, sizeof(desc.conditions));
            // The nested list's storage follows its record pointer.
            auto* nestedList = reinterpret_cast<ContentConditionList*>(static_cast<uint8_t*>(nested) +
                                                                       desc.conditions->fields[0].offset);
            if (!ParseConditions(child, desc, nestedList, groupMode, source, depth + 1))
                return false;
            list->groups.data[slot++] = nested;
        }
    }
    return true;
}

// Joins the names on the stack into one key. In namespace "Zone" under "Hunt", the goal "Kill"
// becomes "Zone.Hunt:Kill", and a step "One" within it becomes "Zone.Hunt:Kill:One".
NameKey CLoader::SubPartName(uint32_t code, const wchar* text) {
    const uint32_t depth = m_nameStack.Count();
    const wchar* s0 = depth > 0 ? m_nameStack.Ptr()[0] : u"";
    const wchar* s1 = depth > 1 ? m_nameStack.Ptr()[1] : u"";
    const wchar* ns = m_namespace.str ? m_namespace.str : u"";
    const wchar* failure = nullptr;
    bool twoLevels = false;
    switch (code) {
    case FIELD_MAD_LIB_QUESTION:
    case FIELD_QUEST_GOAL:
    case FIELD_SCRIPT_HANDLER:
    case FIELD_SPAWN:
        // These parts put their own name on the stack, where parts nested in them find it as the
        // second level. The first level is read again because on an empty stack this name has just
        // become it.
        m_nameStack.Add(m_poolCurr->Intern(text));
        s0 = m_nameStack.Ptr()[0];
        break;
    case FIELD_TASK_SUB_REGION:
        if (depth != 1)
            failure = u"Content: Task sub region name could not be parsed '%s' '%s' (ns='%s')";
        break;
    case FIELD_EVENT_OBJECTIVE:
        if (depth < 2)
            failure = u"Content: Event objective name could not be parsed '%s' '%s' (ns='%s')";
        break;
    default:  // mad-lib answers and quest steps
        twoLevels = true;
        if (depth < 2)
            failure = code == FIELD_MAD_LIB_ANSWER ? u"Content: Mad Lib Answer name could not be parsed '%s' '%s' (ns='%s')"
                                                   : u"Content: Quest step name could not be parsed '%s' '%s' (ns='%s')";
        break;
    }
    if (failure) {
        // The messages share one argument list, so a new one must take outer name, text and
        // namespace in this order.
        LogPrintf(LOG_ERROR, failure, s0, text, ns);
        return {nullptr, 0};
    }
    wchar name[NAME_CHARS];
    if (twoLevels)
        StrPrintf(name, arrsize(name), u"%s.%s:%s:%s", ns, s0, s1, text);
    else
        StrPrintf(name, arrsize(name), u"%s.%s:%s", ns, s0, text);
    return InternKey(name);
}

// Tries the text as a guid first and then as a name, each time in the pool being built before the
// common one. A definition in the new pool thus hides one of the same name in the common pool.
IContentDef* CLoader::LookupRef(uint32_t type, const wchar* text, const wchar* ns) const {
    Guid guid;
    if (GuidFromString(text, &guid)) {
        if (IContentDef* def = m_poolCurr->FindByGuid(guid))
            return def;
        // Text that reads as a guid is not tried as a name afterwards.
        return m_poolCommon ? m_poolCommon->FindByGuid(guid) : nullptr;
    }
    wchar nsBuffer[NAME_CHARS];
    const wchar* local = text;
    if (!ContentSplitName(text, nsBuffer, arrsize(nsBuffer), &local)) {
        // The split has failed either because there is no dot or because the namespace does not
        // fit the buffer. A dot found here means the latter; searching under the document's
        // namespace would be wrong then.
        for (const wchar* p = text; *p; ++p) {
            if (*p == u'.')
                return nullptr;  // a namespace too long for any pool
        }
        local = text;
    } else {
        // "Zone.Gate" brings its own namespace, which replaces the one passed in; plain "Gate" is
        // looked up in the namespace of its document.
        ns = nsBuffer;
    }
    if (IContentDef* def = m_poolCurr->FindByNameParts(type, ns, local))
        return def;
    return m_poolCommon ? m_poolCommon->FindByNameParts(type, ns, local) : nullptr;
}

// Needs the last file to be read, as both the targets and the uids of the sources must be in
// place.
void CLoader::ResolveRefs() {
    for (const PendingRef& pending : m_refs) {
        IContentDef* def = LookupRef(pending.targetType, pending.text, pending.ns);
        if (!def) {
            // One miss leaves only this reference empty.
            LogPrintf(LOG_ERROR, u"Content: Can't find referenced object '%s' (ns=%s)", pending.text, pending.ns);
            continue;
        }
        pending.storage->ptr = def;
        pending.storage->hash = 0;
        // Who refers to whom is recorded just for target types whose record asks for it.
        if (def->m_record && (def->m_record->flags & FIELD_SPEC_FLAG_TRACK_REF_SOURCES))
            m_poolCurr->AddRefSource(pending.source->m_uid, def->m_uid);
    }
    // Comes after the last AddRefSource of this load.
    m_poolCurr->FinishRefSources();
    m_refs.SetCount(0);
}

// Clears the value, sets its type and then stores the data. On failure the type stays set, so the
// type alone does not prove that a value was read.
bool CLoader::ParseParam(const PendingParam& pending) {
    ParamValue* value = pending.storage;
    std::memset(value, 0, sizeof(*value));
    const wchar* text = pending.text;
    auto put = [&](const auto& v) {
        // Stops the build if a stored type outgrows the value's bytes, instead of letting the copy
        // run past them.
        static_assert(sizeof(v) <= sizeof(value->value));
        std::memcpy(value->value, &v, sizeof(v));
    };
    if (text[0] == u'$') {
        // The variable type replaces the declared one, which is not kept in the value.
        value->type = CONTENT_TYPE_VARIABLE;
        put(InternKey(text + 1));
        return true;
    }
    const uint32_t type = pending.type->type;
    value->type = type;
    // Types below CONTENT_TYPES are definitions, and the value is a pointer to one. A miss stores
    // null and fails.
    if (type < CONTENT_TYPES) {
        const IContentDef* def = LookupRef(type, text, pending.ns);
        put(def);
        return def != nullptr;
    }
    switch (type) {
    case CONTENT_TYPE_ENUM: {
        uint32_t v;
        if (!pending.type->valueTokenTable) {
            LogPrintf(LOG_ERROR, u"Content: No keywords for values of type '%s'", pending.type->typeStr);
            return false;
        }
        if (!TokenTableFind(pending.type->valueTokenTable, text, &v))
            return false;
        put(v);
        return true;
    }
    case CONTENT_TYPE_FLAGS: {
        if (!pending.type->valueTokenTable) {
            LogPrintf(LOG_ERROR, u"Content: No keywords for values of type '%s'", pending.type->typeStr);
            return false;
        }
        uint32_t flags = 0;
        const wchar* cursor = text;
        wchar token[128];
        while (StrTokenize(cursor, token, arrsize(token), u" ,")) {
            uint32_t v;
            if (!TokenTableFind(pending.type->valueTokenTable, token, &v)) {
                LogPrintf(LOG_ERROR, u"Content: Unknown flag '%s'", token);
                return false;
            }
            flags |= v;
        }
        put(flags);
        return true;
    }
    case CONTENT_TYPE_BOOLEAN:
        put(static_cast<uint32_t>(text[0] == u'1' || text[0] == u'T' || text[0] == u't'));
        return true;
    case CONTENT_TYPE_INTEGER:
        put(StrToInt(text, nullptr, 0));
        return true;
    case CONTENT_TYPE_INTEGER_PAIR:
    case CONTENT_TYPE_INTEGER_RANGE:
        // A range has its second number raised to the first, a pair keeps both as written: "7,3"
        // is 7,7 as a range and 7,3 as a pair.
        return ReadPair<int32_t>(text, value->value, type == CONTENT_TYPE_INTEGER_RANGE);
    case CONTENT_TYPE_NUMBER:
        put(StrToFloat(text, nullptr));
        return true;
    case CONTENT_TYPE_NUMBER_PAIR:
    case CONTENT_TYPE_NUMBER_RANGE:
        return ReadPair<float>(text, value->value, type == CONTENT_TYPE_NUMBER_RANGE);
    case CONTENT_TYPE_POINT3D:
        ReadFixed<float>(text, value->value, 3);
        return true;
    case CONTENT_TYPE_STRING:
        put(InternKey(text));
        return true;
    case CONTENT_TYPE_TEXT:
        put(StrToUnsigned(text, nullptr, 0));
        return true;
    case CONTENT_TYPE_TIME: {
        uint64_t ms;
        const bool ok = ContentParseDuration(text, &ms);
        put(ms);
        return ok;
    }
    case CONTENT_TYPE_TIME_OF_DAY: {
        uint32_t hour, minute, second;
        const bool ok = ContentParseTimeOfDay(text, &hour, &minute, &second);
        // Packed into one integer with the hour on top: 13:05:09 is 0x0D050009. This differs from
        // the four separate bytes that FIELD_TIME_OF_DAY stores.
        put(hour << 24 | minute << 16 | second);
        return ok;
    }
    case CONTENT_TYPE_TOKEN32:
        put(ShortTokenFromString(text));
        return true;
    case CONTENT_TYPE_TOKEN64:
        put(TokenFromString(text));
        return true;
    case 138:
    case 139:
    case 140:
    case 142:
    case 143:
    case 144:
    case 145:
    case 146:
    case 147:
        // The text is kept unparsed as an interned key for these codes, and no content of it is
        // refused.
        put(InternKey(text));
        return true;
    default:
        LogPrintf(LOG_ERROR, u"Content: Invalid value for variant type: %d - \"%s\"", static_cast<int>(type), text);
        return false;
    }
}

}  // namespace

// The caller owns the returned pool. Its references may point into the common pool, which
// therefore has to outlive it.
Content::CPool* ContentLoadFiles(uint32_t kind, const Content::CPool* common, uint32_t fileCount,
                                 const Content::ContentFile* files, const Content::ContentFileNames& fileNames) {
    CLoader loader(kind, common, fileNames);
    return loader.Load(fileCount, files);
}
