// Binary XML "bxm2": a 10-byte header, node records in breadth-first order,
// then a string table of zero-terminated 8-bit strings. Multi-byte fields
// are little-endian in a native image.

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Xml/XmlDocInternal.h"

namespace Xml {

namespace {

constexpr uint32_t XML_BINARY_HEADER_BYTES = 10;
constexpr uint32_t XML_BINARY_RESERVED_OFFSET = 4;
constexpr uint32_t XML_BINARY_TABLE_OFFSET = 6;
constexpr uint8_t XML_BINARY_SIGNATURE[4] = {0x62, 0x78, 0x6D, 0x32};  // "bxm2"
constexpr uint8_t XML_BINARY_SWAPPED_SIGNATURE[4] = {0x32, 0x6D, 0x78, 0x62};

constexpr uint8_t XML_RECORD_LONG = 0x80;
constexpr uint8_t XML_RECORD_VALUE = 0x40;
constexpr uint8_t XML_RECORD_ATTRIBUTES = 0x3F;
constexpr uint32_t XML_RECORD_SHORT_BYTES = 2;
constexpr uint32_t XML_RECORD_LONG_BYTES = 9;
constexpr uint32_t XML_RECORD_MAX_SHORT_CHILDREN = 255;
// The smallest record: a short descriptor and a name.
constexpr uint32_t XML_RECORD_MIN_BYTES = XML_RECORD_SHORT_BYTES + 4;
constexpr uint32_t XML_ATTRIBUTE_RECORD_BYTES = 8;
// Larger images are refused.
constexpr uint32_t XML_BINARY_MAX_BYTES = MAX_ALLOC / 4;

uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Swap16(uint8_t* p) {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void Swap32(uint8_t* p) {
    uint8_t t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

bool HasSignature(uint32_t bytes, const uint8_t* data, const uint8_t (&signature)[4]) {
    return bytes >= XML_BINARY_HEADER_BYTES && !MemCompare(data, signature, sizeof(signature));
}

//============================================================================
// Reader
//============================================================================

class CBinaryReader {
public:
    CBinaryReader(CXmlDoc* doc, uint32_t bytes, const uint8_t* data, uint32_t tableOffset)
        : m_doc(doc), m_data(data), m_tableOffset(tableOffset), m_tableBytes(bytes - tableOffset) {
    }

    bool Read() {
        // Every string of the table widened once; a reference is an offset
        // into it, so no string is copied twice.
        m_strings = m_doc->NewBuffer(m_tableBytes);
        m_strings->chars.SetCount(m_tableBytes);
        wchar* chars = m_strings->chars.Ptr();
        for (uint32_t i = 0; i < m_tableBytes; ++i)
            chars[i] = m_data[m_tableOffset + i];

        CXmlNode* root = m_doc->NewNode(NODE_FLAG_USING_TEMP_HEAP);
        m_doc->m_root = root;
        m_queue.Add({root, 1});
        for (uint32_t head = 0; head < m_queue.Count(); ++head) {
            const Entry entry = m_queue[head];
            if (!Record(entry.node, entry.depth, m_queue.Count() - head - 1))
                return false;
        }
        return true;
    }

private:
    struct Entry {
        CXmlNode* node;
        uint32_t depth;
    };

    bool Reference(uint64_t offset, XmlStrRef* string) {
        const uint32_t reference = Read32(m_data + offset);
        if (reference / 2 >= m_tableBytes)
            return false;
        string->buffer = m_strings;
        string->offset = reference / 2;
        return true;
    }

    template <typename T>
    T* TempArray(uint32_t count) {
        const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
        if (bytes > MAX_ALLOC)
            return nullptr;
        return static_cast<T*>(TempHeapAllocAligned(&m_doc->m_tempHeap, static_cast<uint32_t>(bytes), alignof(T)));
    }

    // Reads the next record into the node; pending nodes are queued and
    // still need records of their own after this one.
    bool Record(CXmlNode* node, uint32_t depth, uint32_t pending) {
        const uint64_t end = m_tableOffset;
        uint64_t at = m_cursor;
        if (at + XML_RECORD_SHORT_BYTES > end)
            return false;
        const uint8_t descriptor = m_data[at];
        uint32_t attributes;
        uint32_t children;
        if (descriptor & XML_RECORD_LONG) {
            if (at + XML_RECORD_LONG_BYTES > end)
                return false;
            attributes = Read32(m_data + at + 1);
            children = Read32(m_data + at + 5);
            at += XML_RECORD_LONG_BYTES;
        } else {
            attributes = descriptor & XML_RECORD_ATTRIBUTES;
            children = m_data[at + 1];
            at += XML_RECORD_SHORT_BYTES;
        }
        const bool hasValue = descriptor & XML_RECORD_VALUE;
        const uint64_t fixed = hasValue ? 8 : 4;
        if (at + fixed > end)
            return false;
        // Counts are checked against the bytes they need before anything is
        // allocated for them.
        const uint64_t left = end - at - fixed;
        const uint64_t attributeBytes = static_cast<uint64_t>(attributes) * XML_ATTRIBUTE_RECORD_BYTES;
        if (attributeBytes > left)
            return false;
        if ((static_cast<uint64_t>(pending) + children) * XML_RECORD_MIN_BYTES > left - attributeBytes)
            return false;
        if (children && depth >= XML_MAX_DEPTH)
            return false;

        if (!Reference(at, &node->m_name))
            return false;
        at += 4;
        if (hasValue) {
            if (!Reference(at, &node->m_value))
                return false;
            at += 4;
        }
        if (attributes) {
            XmlAttr* array = TempArray<XmlAttr>(attributes);
            if (!array)
                return false;
            for (uint32_t i = 0; i < attributes; ++i, at += XML_ATTRIBUTE_RECORD_BYTES) {
                ::new (static_cast<void*>(array + i)) XmlAttr();
                if (!Reference(at, &array[i].name) || !Reference(at + 4, &array[i].value))
                    return false;
            }
            node->m_attributes.UseTempStorage(array, attributes);
        }
        if (children) {
            CXmlNode** array = TempArray<CXmlNode*>(children);
            if (!array)
                return false;
            for (uint32_t i = 0; i < children; ++i) {
                array[i] = m_doc->NewNode(NODE_FLAG_USING_TEMP_HEAP);
                m_queue.Add({array[i], depth + 1});
            }
            node->m_children.UseTempStorage(array, children);
        }
        m_cursor = at;
        return true;
    }

    CXmlDoc* m_doc;
    const uint8_t* m_data;
    uint32_t m_tableOffset;
    uint32_t m_tableBytes;
    uint64_t m_cursor = XML_BINARY_HEADER_BYTES;
    XmlStrBuf* m_strings = nullptr;
    TFArray<Entry> m_queue;
};

//============================================================================
// Writer
//============================================================================

// A string of the table being written, found through the table itself.
struct InternKey {
    const TFArray<uint8_t>* table;
    uint32_t offset;
};

struct InternKeyTraits {
    static const char* Text(const InternKey& key) {
        return reinterpret_cast<const char*>(key.table->Ptr()) + key.offset;
    }
    static uint32_t Hash(const InternKey& key) {
        return StrHash(Text(key));
    }
    static bool Equal(const InternKey& a, const InternKey& b) {
        return !StrCmp(Text(a), Text(b));
    }
};

class CBinaryWriter {
public:
    explicit CBinaryWriter(TFArray<uint8_t>* bytes) : m_bytes(bytes) {
    }

    void Write(const CXmlNode* root) {
        const uint32_t base = m_bytes->Count();
        m_bytes->SetCount(base + XML_BINARY_HEADER_BYTES);
        TFArray<const CXmlNode*> queue;
        if (root)
            queue.Add(root);
        for (uint32_t head = 0; head < queue.Count(); ++head) {
            const CXmlNode* node = queue[head];
            const uint32_t attributes = node->GetAttributeCount();
            const uint32_t children = node->GetChildCount();
            const bool hasValue = node->GetValue() != nullptr;
            const bool isLong = attributes > XML_RECORD_ATTRIBUTES || children > XML_RECORD_MAX_SHORT_CHILDREN;
            uint8_t descriptor = hasValue ? XML_RECORD_VALUE : 0;
            if (isLong) {
                descriptor |= XML_RECORD_LONG;
                m_bytes->Add(descriptor);
                Put32(attributes);
                Put32(children);
            } else {
                m_bytes->Add(static_cast<uint8_t>(descriptor | attributes));
                m_bytes->Add(static_cast<uint8_t>(children));
            }
            Put32(Intern(node->GetName()));
            if (hasValue)
                Put32(Intern(node->GetValue()));
            for (const XmlAttr& attr : node->m_attributes) {
                Put32(Intern(attr.name.Get()));
                Put32(Intern(attr.value.Get()));
            }
            for (const CXmlNode* child : node->m_children)
                queue.Add(child);
        }
        uint8_t* header = m_bytes->Ptr() + base;
        MemCopy(header, XML_BINARY_SIGNATURE, sizeof(XML_BINARY_SIGNATURE));
        Put32At(header + XML_BINARY_TABLE_OFFSET, m_bytes->Count() - base);
        header[XML_BINARY_RESERVED_OFFSET] = 0;
        header[XML_BINARY_RESERVED_OFFSET + 1] = 0;
        m_bytes->Append(m_table);
    }

private:
    static void Put32At(uint8_t* p, uint32_t value) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        p[3] = static_cast<uint8_t>(value >> 24);
    }

    void Put32(uint32_t value) {
        Put32At(ByteArrayAppend(*m_bytes, 4), value);
    }

    // The reference of the string's one copy in the table: each character's
    // low 8 bits, then a zero byte. A null string is stored as "".
    uint32_t Intern(const wchar* string) {
        const uint32_t offset = m_table.Count();
        if (string) {
            for (const wchar* s = string; *s; ++s)
                m_table.Add(static_cast<uint8_t>(*s));
        }
        m_table.Add(0);
        const InternKey key{&m_table, offset};
        if (const uint32_t* found = m_strings.Find(key)) {
            m_table.Truncate(offset);
            return *found * 2;
        }
        ASSERTMSG(offset <= 0x7FFFFFFFu, "offset <= 0x7FFFFFFF");
        m_strings.Set(key, offset);
        return offset * 2;
    }

    TFArray<uint8_t>* m_bytes;
    TFArray<uint8_t> m_table;
    TDictionary<InternKey, uint32_t, InternKeyTraits> m_strings;
};

}  // namespace

uint32_t XmlBinaryKind(uint32_t bytes, const uint8_t* data) {
    if (HasSignature(bytes, data, XML_BINARY_SIGNATURE))
        return XML_BINARY_NATIVE;
    if (HasSignature(bytes, data, XML_BINARY_SWAPPED_SIGNATURE))
        return XML_BINARY_SWAPPED;
    return XML_BINARY_NONE;
}

void XmlBinarySwap(uint32_t bytes, uint8_t* data) {
    ASSERT(bytes >= XML_BINARY_HEADER_BYTES);
    MemCopy(data, XML_BINARY_SIGNATURE, sizeof(XML_BINARY_SIGNATURE));
    Swap16(data + XML_BINARY_RESERVED_OFFSET);
    Swap32(data + XML_BINARY_TABLE_OFFSET);
    const uint32_t tableOffset = Read32(data + XML_BINARY_TABLE_OFFSET);
    const uint64_t end = tableOffset < bytes ? tableOffset : bytes;
    // Records are converted in file order; one that does not fit stops the
    // conversion, and the reader then fails on it.
    uint64_t at = XML_BINARY_HEADER_BYTES;
    while (at + XML_RECORD_SHORT_BYTES <= end) {
        const uint8_t descriptor = data[at];
        uint64_t attributes;
        if (descriptor & XML_RECORD_LONG) {
            if (at + XML_RECORD_LONG_BYTES > end)
                return;
            Swap32(data + at + 1);
            Swap32(data + at + 5);
            attributes = Read32(data + at + 1);
            at += XML_RECORD_LONG_BYTES;
        } else {
            attributes = descriptor & XML_RECORD_ATTRIBUTES;
            at += XML_RECORD_SHORT_BYTES;
        }
        const uint64_t references = 1 + ((descriptor & XML_RECORD_VALUE) ? 1 : 0) + 2 * attributes;
        if (at + 4 * references > end)
            return;
        for (uint64_t i = 0; i < references; ++i, at += 4)
            Swap32(data + at);
    }
}

bool XmlBinaryRead(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    ASSERTMSG(!doc->Root(), "!m_doc->Root()");
    if (bytes < XML_BINARY_HEADER_BYTES)
        return false;
    const uint32_t tableOffset = Read32(data + XML_BINARY_TABLE_OFFSET);
    if (Read16(data + XML_BINARY_RESERVED_OFFSET) || tableOffset > bytes || data[bytes - 1])
        return false;
    // The widened strings and the queue of nodes must fit their arrays.
    CBinaryReader reader(doc, bytes, data, tableOffset);
    if (bytes <= XML_BINARY_MAX_BYTES && reader.Read())
        return true;
    if (doc->m_root)
        doc->DeleteNode(doc->m_root);
    doc->m_root = nullptr;
    LogPrintf(LOG_ERROR, "Xml: binary parse error");
    return false;
}

void XmlBinaryWrite(const CXmlNode* root, TFArray<uint8_t>* bytes) {
    CBinaryWriter writer(bytes);
    writer.Write(root);
}

}  // namespace Xml
