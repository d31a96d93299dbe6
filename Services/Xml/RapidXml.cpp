// The document, its pool and the views over RapidXml's nodes.
//
// RapidXml reports parse errors as exceptions, caught in Parse. Its node
// records come from its own pool, whose blocks are taken with MemAlloc and
// dropped whenever the document pool is cleared. Views, strings and Alloc
// come from the document pool; each node's or attribute's view is found in
// a side table keyed by the record's address, kept in the same pool.

#include "Services/Xml/RapidXml.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Base64/Base64.h"

// A small static pool keeps the document header small; the rest of RapidXml's
// pool grows in blocks of its own.
#define RAPIDXML_STATIC_POOL_SIZE 2048
#define RAPIDXML_DYNAMIC_POOL_SIZE 16384
#include <rapidxml.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace RapidXml {

namespace {

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
using Document = rapidxml::xml_document<char>;

constexpr int PARSE_FLAGS = rapidxml::parse_no_element_values | rapidxml::parse_validate_closing_tags;

// Elements nest at most this deep in a parsed text: RapidXml recurses once
// per level, and text from outside must not be able to exhaust the stack.
constexpr uint32_t XML_MAX_DEPTH = 256;

constexpr const char* XML_ERROR_NO_DATA = "no data";
constexpr const char* XML_ERROR_END_OF_DATA = "unexpected end of data";
constexpr const char* XML_ERROR_TOO_DEEP = "element nesting too deep";

// Bytes of a number's "%d" text, the terminator included.
constexpr uint32_t XML_INT_CHARS = 50;
// Bytes of an XParseToText error line, the terminator included.
constexpr uint32_t XML_ERROR_LINE_CHARS = 200;
constexpr uint32_t XFORMAT_CHUNK_SIZE = 50000;

void* RapidAlloc(std::size_t bytes) {
    ASSERT(bytes <= MAX_ALLOC);
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0, 0, __FILE__, __LINE__,
                    MEM_CATEGORY_UNCATEGORIZED, 0);
}

void RapidFree(void* memory) {
    MemFree(memory);
}

// A measured length: negative (and 0 where measure0) counts up to the zero.
std::size_t Measure(const char* text, int32_t length, bool measure0) {
    if (length > 0 || (length == 0 && !measure0))
        return static_cast<std::size_t>(length);
    return text ? std::strlen(text) : 0;
}

// A look-up length for RapidXml, which measures 0.
std::size_t LookupLength(int32_t length) {
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

int32_t ToInt(const char* text) {
    const long value = std::strtol(text, nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool IsText(const Node* node) {
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

//============================================================================
// The text scan run before RapidXml
//============================================================================

// Where a text ends, as RapidXml's grammar sees it.
enum EScanEnd : uint32_t {
    SCAN_END_OTHER = 0,    // anywhere else, or the scan stopped at an error
    SCAN_END_TOP = 1,      // at the top level
    SCAN_END_CONTENT = 2,  // in an element's content
    SCAN_END_CDATA = 3,    // in a CDATA section
};

struct ScanResult {
    EScanEnd end;
    const char* tooDeep;  // the '<' that opens one element too many, or null
};

bool IsSpace(char ch) {
    return rapidxml::internal::lookup_tables<0>::lookup_whitespace[static_cast<uint8_t>(ch)] != 0;
}

bool IsNameChar(char ch) {
    return rapidxml::internal::lookup_tables<0>::lookup_node_name[static_cast<uint8_t>(ch)] != 0;
}

// Skips to behind the terminator; null when the text ends first.
const char* SkipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : nullptr;
}

// Walks the text with RapidXml's rules for the constructs that decide the
// element depth, without changing it. Stops where RapidXml fails early.
ScanResult ScanText(const char* p) {
    ScanResult result{SCAN_END_OTHER, nullptr};
    if (static_cast<uint8_t>(p[0]) == 0xEF && static_cast<uint8_t>(p[1]) == 0xBB && static_cast<uint8_t>(p[2]) == 0xBF)
        p += 3;
    uint32_t depth = 0;
    for (;;) {
        if (!depth) {
            while (IsSpace(*p))
                ++p;
            if (!*p) {
                result.end = SCAN_END_TOP;
                return result;
            }
            if (*p != '<')
                return result;
        } else {
            while (*p && *p != '<')
                ++p;
            if (!*p) {
                result.end = SCAN_END_CONTENT;
                return result;
            }
        }
        const char* open = p++;
        if (*p == '/') {
            if (!depth)
                return result;
            ++p;
            while (IsNameChar(*p))
                ++p;
            while (IsSpace(*p))
                ++p;
            if (*p != '>')
                return result;
            ++p;
            --depth;
        } else if (*p == '?') {
            p = SkipPast(p + 1, "?>");
            if (!p)
                return result;
        } else if (*p == '!') {
            if (p[1] == '-' && p[2] == '-') {
                p = SkipPast(p + 3, "-->");
                if (!p)
                    return result;
            } else if (std::strncmp(p + 1, "[CDATA[", 7) == 0) {
                p = SkipPast(p + 8, "]]>");
                if (!p) {
                    result.end = SCAN_END_CDATA;
                    return result;
                }
            } else if (std::strncmp(p + 1, "DOCTYPE", 7) == 0 && IsSpace(p[8])) {
                p += 9;
                while (*p != '>') {
                    if (!*p)
                        return result;
                    if (*p++ == '[') {
                        for (uint32_t nest = 1; nest;) {
                            if (!*p)
                                return result;
                            if (*p == '[')
                                ++nest;
                            else if (*p == ']')
                                --nest;
                            ++p;
                        }
                    }
                }
                ++p;
            } else {
                p = std::strchr(p + 1, '>');
                if (!p)
                    return result;
                ++p;
            }
        } else {
            // A start tag: quoted values are skipped whole; "/>" closes it.
            char last = 0;
            for (;;) {
                const char ch = *p;
                if (!ch)
                    return result;
                if (ch == '"' || ch == '\'') {
                    p = std::strchr(p + 1, ch);
                    if (!p)
                        return result;
                } else if (ch == '>') {
                    break;
                }
                last = *p++;
            }
            ++p;
            if (last != '/') {
                if (depth == XML_MAX_DEPTH) {
                    result.tooDeep = open;
                    return result;
                }
                ++depth;
            }
        }
    }
}

}  // namespace

//============================================================================
// The document and its pool
//============================================================================

struct XChunk {
    XChunk* prev;
    uint8_t* next;  // the next free byte

    uint8_t* Data() {
        return reinterpret_cast<uint8_t*>(this + 1);
    }
};

struct XPool {
    XChunk* current;
    uint32_t capacity;  // data bytes of the current chunk
    XChunk* first;
    uint32_t firstCapacity;
    uint32_t growSize;

    uint32_t Room() const {
        return static_cast<uint32_t>(current->Data() + capacity - current->next);
    }

    void NewChunk(uint32_t bytes) {
        if (bytes < growSize)
            bytes = growSize;
        ASSERT(bytes <= MAX_ALLOC - sizeof(XChunk));
        XChunk* chunk = static_cast<XChunk*>(MemAlloc(MEM_ARENA_DEFAULT, bytes + static_cast<uint32_t>(sizeof(XChunk)),
                                                      0, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
        chunk->prev = current;
        chunk->next = chunk->Data();
        current = chunk;
        capacity = bytes;
    }

    uint8_t* Allocate(uint32_t bytes) {
        if (Room() < bytes)
            NewChunk(bytes);
        uint8_t* memory = current->next;
        current->next += bytes;
        return memory;
    }

    void Align(uint32_t alignment) {
        for (;;) {
            const uintptr_t next = reinterpret_cast<uintptr_t>(current->next);
            const uint32_t pad = static_cast<uint32_t>((alignment - next % alignment) % alignment);
            if (pad <= Room()) {
                current->next += pad;
                return;
            }
            NewChunk(alignment);
        }
    }

    // bytes at a multiple of alignment, also when a new chunk is needed.
    uint8_t* AllocateAligned(uint32_t bytes, uint32_t alignment) {
        Align(alignment);
        if (Room() < bytes) {
            NewChunk(bytes + alignment);
            Align(alignment);
        }
        return Allocate(bytes);
    }

    void Clear() {
        while (current != first) {
            XChunk* prev = current->prev;
            MemFree(current);
            current = prev;
        }
        first->next = first->Data();
        capacity = firstCapacity;
    }
};

// The side table from node and attribute records to their views.
struct XViewSlot {
    const void* key;
    IXBase* view;
};

struct XViewTable {
    XViewSlot* slots;
    uint32_t capacity;  // a power of 2, or 0
    uint32_t count;

    static uint32_t Hash(const void* key) {
        const uint64_t value = reinterpret_cast<uintptr_t>(key) >> 3;
        return static_cast<uint32_t>((value * 0x9E3779B97F4A7C15ull) >> 32);
    }

    IXBase* Find(const void* key) const {
        if (!capacity)
            return nullptr;
        for (uint32_t i = Hash(key) & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
            if (slots[i].key == key)
                return slots[i].view;
            if (!slots[i].key)
                return nullptr;
        }
    }

    static void Put(XViewSlot* table, uint32_t size, const void* key, IXBase* view) {
        uint32_t i = Hash(key) & (size - 1);
        while (table[i].key)
            i = (i + 1) & (size - 1);
        table[i].key = key;
        table[i].view = view;
    }

    // Grown tables come from the pool; the old ones stay there unused.
    void Insert(XPool* pool, const void* key, IXBase* view) {
        if ((count + 1) * 2 > capacity) {
            const uint32_t size = capacity ? capacity * 2 : 16;
            XViewSlot* table = reinterpret_cast<XViewSlot*>(
                pool->AllocateAligned(size * static_cast<uint32_t>(sizeof(XViewSlot)), alignof(XViewSlot)));
            MemZero(table, size * static_cast<uint32_t>(sizeof(XViewSlot)));
            for (uint32_t i = 0; i < capacity; ++i) {
                if (slots[i].key)
                    Put(table, size, slots[i].key, slots[i].view);
            }
            slots = table;
            capacity = size;
        }
        Put(slots, capacity, key, view);
        ++count;
    }
};

class CXElem;
class CXAttr;

struct alignas(16) XDoc {
    uint32_t owned;
    Document xml;
    XPool pool;
    const char* errorText;
    const char* errorPos;
    XViewTable views;
    XChunk firstChunk;  // its data follows the header

    XDoc(uint32_t ownedFlag, uint32_t firstCapacity, uint32_t growSize)
        : owned(ownedFlag), errorText(nullptr), errorPos(nullptr), views{nullptr, 0, 0} {
        xml.set_allocator(RapidAlloc, RapidFree);
        firstChunk.prev = nullptr;
        firstChunk.next = firstChunk.Data();
        pool.current = &firstChunk;
        pool.capacity = firstCapacity;
        pool.first = &firstChunk;
        pool.firstCapacity = firstCapacity;
        pool.growSize = growSize;
    }

    void Detach() {
        xml.remove_all_nodes();
        xml.remove_all_attributes();
    }

    void Clear() {
        // RapidXml reads its block chain, which is gone after the pool's clear.
        xml.clear();
        views = {nullptr, 0, 0};
        pool.Clear();
    }

    char* CopyString(const char* text, uint32_t length) {
        char* copy = reinterpret_cast<char*>(pool.Allocate(length + 1));
        MemCopy(copy, text, length);
        copy[length] = 0;
        return copy;
    }

    char* FormatInt(int32_t value, uint32_t* length) {
        char digits[XML_INT_CHARS];
        *length = static_cast<uint32_t>(StrPrintf(digits, XML_INT_CHARS, "%d", value));
        return CopyString(digits, *length);
    }

    CXElem* ElemView(Node* node);
    CXAttr* AttrView(Attribute* attribute);
    void Collapse(Node* node);
};

//============================================================================
// Views
//============================================================================

// The operations both views share, over a RapidXml node or attribute.
template <typename I, typename R>
class TXView : public I {
public:
    TXView(R* record, XDoc* doc) : m_record(record), m_doc(doc) {
    }

    const char* GetName() const override {
        return m_record->name();
    }
    uint32_t GetNameLength() const override {
        return static_cast<uint32_t>(m_record->name_size());
    }
    const char* GetValue() const override {
        return m_record->value();
    }
    int32_t GetValueInt() const override {
        return ToInt(m_record->value());
    }
    int64_t GetValueInt64() const override {
        return StrToInt64(m_record->value(), nullptr, 0);
    }
    uint32_t GetValueLength() const override {
        return static_cast<uint32_t>(m_record->value_size());
    }
    const IXElem* GetParent() const override;
    IXElem* GetParent() override;
    void SetName(const char* name, int32_t length) override {
        m_record->name(name, Measure(name, length, false));
    }
    void SetValueInt(int32_t value) override {
        uint32_t length;
        const char* text = m_doc->FormatInt(value, &length);
        m_record->value(text, length);
    }
    void SetValue(const char* value, int32_t length) override {
        m_record->value(value, Measure(value, length, false));
    }

protected:
    R* m_record;
    XDoc* m_doc;
};

class CXAttr final : public TXView<IXAttr, Attribute> {
public:
    using TXView::TXView;

    void Remove() override {
        if (Node* parent = m_record->parent())
            parent->remove_attribute(m_record);
    }
    const IXAttr* GetPrevAttr() const override {
        return const_cast<CXAttr*>(this)->GetPrevAttr();
    }
    IXAttr* GetPrevAttr() override;
    const IXAttr* GetNextAttr() const override {
        return const_cast<CXAttr*>(this)->GetNextAttr();
    }
    IXAttr* GetNextAttr() override;
};

class CXElem final : public TXView<IXElem, Node> {
public:
    using TXView::TXView;

    Node* GetNode() const {
        return m_record;
    }

    void Remove() override {
        if (Node* parent = m_record->parent())
            parent->remove_node(m_record);
    }

    const char* GetAttr(const char* name, uint32_t* length) const override {
        return GetAttr(name, -1, length);
    }
    const char* GetAttr(const char* name, int32_t nameLength, uint32_t* length) const override {
        const Attribute* attribute = m_record->first_attribute(name, LookupLength(nameLength));
        if (length)
            *length = attribute ? static_cast<uint32_t>(attribute->value_size()) : 0;
        return attribute ? attribute->value() : nullptr;
    }
    int32_t GetAttrInt(const char* name, int32_t defaultValue) const override {
        return GetAttrInt(name, -1, defaultValue);
    }
    int32_t GetAttrInt(const char* name, int32_t nameLength, int32_t defaultValue) const override {
        const char* value = GetAttr(name, nameLength, nullptr);
        return value ? ToInt(value) : defaultValue;
    }

    const IXAttr* GetFirstAttr() const override {
        return const_cast<CXElem*>(this)->GetFirstAttr();
    }
    IXAttr* GetFirstAttr() override;
    const IXAttr* GetLastAttr() const override {
        return const_cast<CXElem*>(this)->GetLastAttr();
    }
    IXAttr* GetLastAttr() override;

    const IXElem* GetFirstChild(const char* name, int32_t nameLength) const override {
        return const_cast<CXElem*>(this)->GetFirstChild(name, nameLength);
    }
    IXElem* GetFirstChild(const char* name, int32_t nameLength) override {
        return m_doc->ElemView(m_record->first_node(name, LookupLength(nameLength)));
    }
    const IXElem* GetLastChild(const char* name, int32_t nameLength) const override {
        return const_cast<CXElem*>(this)->GetLastChild(name, nameLength);
    }
    IXElem* GetLastChild(const char* name, int32_t nameLength) override {
        if (!m_record->first_node())
            return nullptr;
        return m_doc->ElemView(m_record->last_node(name, LookupLength(nameLength)));
    }

    const char* GetChildValue(const char* name, uint32_t* length) const override {
        return GetChildValue(name, -1, length);
    }
    const char* GetChildValue(const char* name, int32_t nameLength, uint32_t* length) const override {
        const IXElem* child = GetFirstChild(name, nameLength);
        if (length)
            *length = child ? child->GetValueLength() : 0;
        return child ? child->GetValue() : nullptr;
    }
    int32_t GetChildInt(const char* name, int32_t defaultValue) const override {
        return GetChildInt(name, -1, defaultValue);
    }
    int32_t GetChildInt(const char* name, int32_t nameLength, int32_t defaultValue) const override {
        const IXElem* child = GetFirstChild(name, nameLength);
        return child ? child->GetValueInt() : defaultValue;
    }
    int64_t GetChildInt64(const char* name, int64_t defaultValue) const override {
        return GetChildInt64(name, -1, defaultValue);
    }
    int64_t GetChildInt64(const char* name, int32_t nameLength, int64_t defaultValue) const override {
        const IXElem* child = GetFirstChild(name, nameLength);
        return child ? child->GetValueInt64() : defaultValue;
    }
    void GetChildBase64(TFArray<uint8_t>* bytes, const char* name, int32_t nameLength) const override {
        ASSERT(bytes);
        const IXElem* child = GetFirstChild(name, nameLength);
        const uint32_t length = child ? child->GetValueLength() : 0;
        if (!length || length > INT32_MAX) {
            bytes->SetCount(0);
            return;
        }
        // Sized by Base64DecodeSize of the value's length.
        Base64Decode(child->GetValue(), static_cast<int32_t>(length), bytes);
    }

    const IXElem* GetPrevSibling(const char* name, int32_t nameLength) const override {
        return const_cast<CXElem*>(this)->GetPrevSibling(name, nameLength);
    }
    IXElem* GetPrevSibling(const char* name, int32_t nameLength) override {
        if (!m_record->parent())
            return nullptr;
        return m_doc->ElemView(m_record->previous_sibling(name, LookupLength(nameLength)));
    }
    const IXElem* GetNextSibling(const char* name, int32_t nameLength) const override {
        return const_cast<CXElem*>(this)->GetNextSibling(name, nameLength);
    }
    IXElem* GetNextSibling(const char* name, int32_t nameLength) override {
        if (!m_record->parent())
            return nullptr;
        return m_doc->ElemView(m_record->next_sibling(name, LookupLength(nameLength)));
    }

    IXAttr* SetAttrInt(const char* name, int32_t value, int32_t nameLength) override {
        uint32_t length;
        const char* text = m_doc->FormatInt(value, &length);
        return SetAttr(name, text, nameLength, static_cast<int32_t>(length));
    }
    IXAttr* SetAttr(const char* name, const char* value, int32_t nameLength, int32_t valueLength) override;
    IXElem* AddChildCopy(const IXElem* source) override;
    IXElem* AddChildInt(const char* name, int32_t value, int32_t nameLength) override {
        uint32_t length;
        const char* text = m_doc->FormatInt(value, &length);
        return AddChild(name, text, nameLength, static_cast<int32_t>(length));
    }
    IXElem* AddChild(const char* name, const char* value, int32_t nameLength, int32_t valueLength) override;

private:
    IXElem* AppendChild(const char* name, std::size_t nameSize, const char* value, std::size_t valueSize);
};

template <typename I, typename R>
const IXElem* TXView<I, R>::GetParent() const {
    return m_doc->ElemView(m_record->parent());
}

template <typename I, typename R>
IXElem* TXView<I, R>::GetParent() {
    return m_doc->ElemView(m_record->parent());
}

IXAttr* CXAttr::GetPrevAttr() {
    if (!m_record->parent())
        return nullptr;
    return m_doc->AttrView(m_record->previous_attribute());
}

IXAttr* CXAttr::GetNextAttr() {
    if (!m_record->parent())
        return nullptr;
    return m_doc->AttrView(m_record->next_attribute());
}

IXAttr* CXElem::GetFirstAttr() {
    return m_doc->AttrView(m_record->first_attribute());
}

IXAttr* CXElem::GetLastAttr() {
    return m_doc->AttrView(m_record->last_attribute());
}

IXAttr* CXElem::SetAttr(const char* name, const char* value, int32_t nameLength, int32_t valueLength) {
    const std::size_t valueSize = Measure(value, valueLength, true);
    Attribute* attribute = m_record->first_attribute(name, LookupLength(nameLength));
    if (attribute) {
        attribute->value(value, valueSize);
    } else {
        attribute = m_doc->xml.allocate_attribute();
        attribute->name(name, Measure(name, nameLength, true));
        if (value)
            attribute->value(value, valueSize);
        m_record->append_attribute(attribute);
    }
    return m_doc->AttrView(attribute);
}

IXElem* CXElem::AppendChild(const char* name, std::size_t nameSize, const char* value, std::size_t valueSize) {
    Node* child = m_doc->xml.allocate_node(rapidxml::node_element);
    child->name(name, nameSize);
    if (value)
        child->value(value, valueSize);
    m_record->append_node(child);
    return m_doc->ElemView(child);
}

IXElem* CXElem::AddChild(const char* name, const char* value, int32_t nameLength, int32_t valueLength) {
    return AppendChild(name, Measure(name, nameLength, true), value, Measure(value, valueLength, true));
}

IXElem* CXElem::AddChildCopy(const IXElem* source) {
    ASSERT(source);
    // Taken first, so that copying an element into itself ends.
    const IXElem* lastChild = source->GetLastChild();
    IXElem* copy = AppendChild(source->GetName(), source->GetNameLength(), source->GetValue(),
                               source->GetValueLength());
    for (const IXAttr* attribute = source->GetFirstAttr(); attribute; attribute = attribute->GetNextAttr()) {
        copy->SetAttr(attribute->GetName(), attribute->GetValue(), static_cast<int32_t>(attribute->GetNameLength()),
                      static_cast<int32_t>(attribute->GetValueLength()));
    }
    for (const IXElem* child = lastChild ? source->GetFirstChild() : nullptr; child;
         child = child == lastChild ? nullptr : child->GetNextSibling())
        copy->AddChildCopy(child);
    return copy;
}

// Folds the text and CDATA children of an element without a value into its
// value, so that its children are elements only.
void XDoc::Collapse(Node* node) {
    std::size_t total = 0;
    for (Node* child = node->first_node(); child;) {
        Node* next = child->next_sibling();
        if (IsText(child)) {
            total += child->value_size();
            if (!node->value_size()) {
                node->value(child->value(), child->value_size());
                node->remove_node(child);
            }
        }
        child = next;
    }
    if (total == node->value_size())
        return;
    ASSERT(total < MAX_ALLOC);
    char* value = reinterpret_cast<char*>(pool.Allocate(static_cast<uint32_t>(total) + 1));
    std::size_t length = node->value_size();
    MemCopy(value, node->value(), static_cast<uint32_t>(length));
    for (Node* child = node->first_node(); child;) {
        Node* next = child->next_sibling();
        if (IsText(child)) {
            MemCopy(value + length, child->value(), static_cast<uint32_t>(child->value_size()));
            length += child->value_size();
            node->remove_node(child);
        }
        child = next;
    }
    value[length] = 0;
    node->value(value, length);
}

CXElem* XDoc::ElemView(Node* node) {
    if (!node)
        return nullptr;
    if (IXBase* view = views.Find(node))
        return static_cast<CXElem*>(view);
    void* memory = pool.AllocateAligned(sizeof(CXElem), alignof(CXElem));
    CXElem* view = ::new (memory) CXElem(node, this);
    views.Insert(&pool, node, view);
    if (node->type() == rapidxml::node_element && !node->value_size())
        Collapse(node);
    return view;
}

CXAttr* XDoc::AttrView(Attribute* attribute) {
    if (!attribute)
        return nullptr;
    if (IXBase* view = views.Find(attribute))
        return static_cast<CXAttr*>(view);
    void* memory = pool.AllocateAligned(sizeof(CXAttr), alignof(CXAttr));
    CXAttr* view = ::new (memory) CXAttr(attribute, this);
    views.Insert(&pool, attribute, view);
    return view;
}

//============================================================================
// Parser
//============================================================================

CXParser::CXParser(void* buffer, uint32_t initChunk, uint32_t growSize) {
    ASSERT(buffer);
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
    const uint32_t skip = static_cast<uint32_t>(-address & (alignof(XDoc) - 1));
    ASSERTMSG(initChunk > skip && initChunk - skip > sizeof(XDoc), "initChunk > sizeof(*doc)");
    const uint32_t capacity = initChunk - skip - static_cast<uint32_t>(sizeof(XDoc));
    m_doc = ::new (static_cast<uint8_t*>(buffer) + skip) XDoc(0, capacity, growSize);
}

CXParser::CXParser(uint32_t firstChunk, uint32_t growSize) {
    // The first chunk's size counts its header, which is part of XDoc.
    const uint32_t capacity = firstChunk > sizeof(XChunk) ? firstChunk - static_cast<uint32_t>(sizeof(XChunk)) : 0;
    ASSERT(capacity <= MAX_ALLOC - sizeof(XDoc));
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(XDoc)) + capacity, alignof(XDoc), 0,
                            __FILE__, __LINE__, MEM_CATEGORY_XML, 0);
    m_doc = ::new (memory) XDoc(1, capacity, growSize);
}

CXParser::~CXParser() {
    m_doc->Clear();
    const bool owned = m_doc->owned != 0;
    m_doc->~XDoc();
    if (owned)
        MemFree(m_doc);
}

void* CXParser::Alloc(uint32_t bytes, bool zeroFill, uint32_t alignment) {
    XPool& pool = m_doc->pool;
    void* memory = alignment > 1 ? pool.AllocateAligned(bytes, alignment) : pool.Allocate(bytes);
    if (zeroFill)
        MemZero(memory, bytes);
    return memory;
}

IXElem* CXParser::Parse(char* text) {
    ASSERT(text);
    XDoc* doc = m_doc;
    doc->Detach();
    doc->errorText = nullptr;
    doc->errorPos = nullptr;

    const ScanResult scan = ScanText(text);
    if (scan.tooDeep) {
        doc->errorText = XML_ERROR_TOO_DEEP;
        doc->errorPos = scan.tooDeep;
        return nullptr;
    }
    try {
        doc->xml.parse<PARSE_FLAGS>(text);
    } catch (const rapidxml::parse_error& error) {
        const char* what = error.what();
        const char* where = error.where<char>();
        // The end of the text inside an element's content or a CDATA section
        // is reported as the missing piece.
        if (where && !*where && std::strcmp(what, XML_ERROR_END_OF_DATA) == 0) {
            if (scan.end == SCAN_END_CONTENT)
                what = "expected <";
            else if (scan.end == SCAN_END_CDATA)
                what = "expected ]]>";
        }
        doc->errorText = what;
        doc->errorPos = where ? where : text;
        return nullptr;
    }
    Node* first = doc->xml.first_node();
    if (!first) {
        doc->errorText = XML_ERROR_NO_DATA;
        doc->errorPos = text + std::strlen(text);
        return nullptr;
    }
    return doc->ElemView(first);
}

const char* CXParser::GetError() const {
    return m_doc->errorText;
}

const char* CXParser::GetErrorPos() const {
    return m_doc->errorPos;
}

IXElem* CXParser::CreateRoot(const char* name, int32_t nameLength) {
    XDoc* doc = m_doc;
    doc->Detach();
    Node* root = doc->xml.allocate_node(rapidxml::node_element);
    root->name(name, Measure(name, nameLength, true));
    doc->xml.append_node(root);
    return doc->ElemView(root);
}

void CXParser::Reset() {
    m_doc->Clear();
}

//============================================================================
// Free functions
//============================================================================

uint32_t XParserHeaderSize() {
    return static_cast<uint32_t>(sizeof(XDoc));
}

IXElem* XFindChild(IXElem* elem, const char* name, int32_t nameLength) {
    return elem ? elem->GetFirstChild(name, nameLength) : nullptr;
}

const char* XGetChildValue(const IXElem* elem, const char* name, const char* defaultValue) {
    const IXElem* child = elem ? elem->GetFirstChild(name, -1) : nullptr;
    return child ? child->GetValue() : defaultValue;
}

namespace {

// A zero byte behind the array's bytes, not counted.
void Terminate(TFArray<uint8_t>* text) {
    text->Reserve(text->Count() + 1);
    text->Ptr()[text->Count()] = 0;
}

}  // namespace

void XElemToText(TFArray<uint8_t>* text, const IXElem* elem) {
    ASSERT(text);
    CXArrayBuilder builder(text);
    builder.SetIndentStep(2);
    builder.ElemCopy(elem);
    Terminate(text);
}

int XParseToText(CXParser* parser, char* text, TFArray<uint8_t>* out) {
    ASSERT(parser);
    ASSERT(out);
    if (const IXElem* root = parser->Parse(text)) {
        XElemToText(out, root);
        return 1;
    }
    char line[XML_ERROR_LINE_CHARS];
    const unsigned position = static_cast<unsigned>(parser->GetErrorPos() - text) + 1;
    const int length = StrPrintf(line, XML_ERROR_LINE_CHARS, "Error (char %u): %s", position, parser->GetError());
    out->AddArray(reinterpret_cast<const uint8_t*>(line), static_cast<uint32_t>(length));
    Terminate(out);
    return 0;
}

int XFormatText(TFArray<uint8_t>* out, const char* text) {
    ASSERT(text);
    CXParser parser(XFORMAT_CHUNK_SIZE, XFORMAT_CHUNK_SIZE);
    const uint32_t length = StrLen(text);
    char* copy = static_cast<char*>(parser.Alloc(length + 1, false, 1));
    MemCopy(copy, text, length + 1);
    return XParseToText(&parser, copy, out);
}

}  // namespace RapidXml
