#pragma once
// The wide-string XML document model of data and tool files: a tree of
// nodes with a name, a text value and attributes, read from XML text (UTF-8,
// ASCII or UTF-16) or from binary XML ("bxm2"), and written back as indented
// text or as binary XML.
//
// Every node, string and array of a document lives until XmlDestroy. Strings
// are referenced as {buffer, offset}, so they stay valid while a buffer
// grows. A document belongs to one thread at a time.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/SpareList/SpareList.h"
#include "Services/TempHeap/TempHeap.h"

namespace Xml {

class CXmlDoc;
class CXmlNode;

// The node's arrays live in the document's temporary heap.
constexpr uint32_t NODE_FLAG_USING_TEMP_HEAP = 0x80000000u;
// Bits of the flags holding the text line on which the node started.
constexpr uint32_t NODE_FLAG_LINE_MASK = 0x00FFFFFFu;

// Characters of a value formatted by SetAttribute, the terminator included.
constexpr uint32_t XML_ATTRIBUTE_FORMAT_CHARS = 1024;
// Elements nest at most this deep in a parsed document.
constexpr uint32_t XML_MAX_DEPTH = 256;

// A growable buffer of wide characters, one link of the document's list.
struct XmlStrBuf {
    TFArray<wchar> chars;
    XmlStrBuf* next = nullptr;
};

// A string of the document; a null buffer or one without storage reads as
// a null string.
struct XmlStrRef {
    XmlStrBuf* buffer = nullptr;
    uint32_t offset = 0;

    const wchar* Get() const {
        return buffer && buffer->chars.Ptr() ? buffer->chars.Ptr() + offset : nullptr;
    }
};

struct XmlAttr {
    XmlStrRef name;
    XmlStrRef value;
};

// A TFArray whose storage may also be a block of a temporary heap, which the
// array then never frees.
template <typename T>
class TXmlArray : public TFArray<T> {
public:
    // Uses count elements at data (temp-heap memory) as the contents.
    void UseTempStorage(T* data, uint32_t count) {
        this->Detach();
        this->m_data = data;
        this->m_alloc = count;
        this->m_count = count;
    }
    // Forgets temp-heap storage without freeing it.
    void DropTempStorage() {
        this->Detach();
    }
    // Copies temp-heap contents into storage of its own.
    void OwnTempStorage() {
        T* data = this->m_data;
        const uint32_t count = this->m_count;
        this->Detach();
        this->AddArray(data, count);
    }
};

class IXmlNode {
public:
    // Destroys the children first; each node goes back to the spare list.
    virtual ~IXmlNode() = default;
    // The index-th attribute's name and value (null for a null reference).
    virtual void GetAttribute(uint32_t index, const wchar** name, const wchar** value) const = 0;
    // Removes the first attribute of that name (case-sensitive).
    virtual void RemoveAttribute(const wchar* name) = 0;
    virtual uint32_t GetAttributeCount() const = 0;
    // The first such attribute's value (case-sensitive name), else the default.
    virtual const wchar* GetAttributeValue(const wchar* name, const wchar* defaultValue) const = 0;
    // printf-style value of at most 1024 characters; replaces the value of an
    // attribute of that name or appends a new attribute.
    virtual void SetAttribute(const wchar* name, const wchar* format, ...) = 0;
    // The first child of that name (case-sensitive) and its index; -1 and
    // null when none.
    virtual CXmlNode* FindChildIndex(const wchar* name, int32_t* index) = 0;
    // The first child of that name, 'A' to 'Z' folded.
    virtual CXmlNode* FindChild(const wchar* name) = 0;
    virtual CXmlNode* GetChild(uint32_t index) = 0;
    // Children of that name, 'A' to 'Z' folded.
    virtual uint32_t CountChildren(const wchar* name) const = 0;
    virtual uint32_t GetChildCount() const = 0;
    // A new node with a copy of the name, inserted at the index.
    virtual CXmlNode* InsertChild(const wchar* name, uint32_t index) = 0;
    // Destroys the first child of that name (case-sensitive).
    virtual void RemoveChild(const wchar* name) = 0;
    virtual void RemoveChildAt(uint32_t index) = 0;
    // From the child at *index on, the first of that name (case-sensitive);
    // *index becomes its position + 1. Null when none is left.
    virtual CXmlNode* FindNextChild(const wchar* name, uint32_t* index) = 0;
    // Moves the index-th child into newParent (same document) at newIndex.
    virtual void MoveChild(uint32_t index, CXmlNode* newParent, uint32_t newIndex) = 0;
    virtual uint32_t GetLine() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual void SetName(const wchar* name) = 0;
    // The whole document as text, appended to bytes and kept zero-terminated
    // (the terminator is counted).
    virtual void WriteText(TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine,
                           bool spaceBeforeSlash) const = 0;
    // 1 when the file was written, else 0.
    virtual int WriteTextFile(const wchar* path, uint32_t indentStep, uint32_t attributesPerLine,
                              bool spaceBeforeSlash) const = 0;
    // The whole document as binary XML, appended to bytes.
    virtual void WriteBinary(TFArray<uint8_t>* bytes) const = 0;
    // 1 when the file was written, else 0.
    virtual int WriteBinaryFile(const wchar* path) const = 0;
    virtual const wchar* GetValue() const = 0;
    virtual void SetValue(const wchar* value) = 0;
};

class CXmlNode final : public IXmlNode {
public:
    CXmlNode(CXmlDoc* doc, uint32_t flags);
    ~CXmlNode() override;
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    void GetAttribute(uint32_t index, const wchar** name, const wchar** value) const override;
    void RemoveAttribute(const wchar* name) override;
    uint32_t GetAttributeCount() const override;
    const wchar* GetAttributeValue(const wchar* name, const wchar* defaultValue) const override;
    void SetAttribute(const wchar* name, const wchar* format, ...) override;
    CXmlNode* FindChildIndex(const wchar* name, int32_t* index) override;
    CXmlNode* FindChild(const wchar* name) override;
    CXmlNode* GetChild(uint32_t index) override;
    uint32_t CountChildren(const wchar* name) const override;
    uint32_t GetChildCount() const override;
    CXmlNode* InsertChild(const wchar* name, uint32_t index) override;
    void RemoveChild(const wchar* name) override;
    void RemoveChildAt(uint32_t index) override;
    CXmlNode* FindNextChild(const wchar* name, uint32_t* index) override;
    void MoveChild(uint32_t index, CXmlNode* newParent, uint32_t newIndex) override;
    uint32_t GetLine() const override;
    const wchar* GetName() const override;
    void SetName(const wchar* name) override;
    void WriteText(TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine,
                   bool spaceBeforeSlash) const override;
    int WriteTextFile(const wchar* path, uint32_t indentStep, uint32_t attributesPerLine,
                      bool spaceBeforeSlash) const override;
    void WriteBinary(TFArray<uint8_t>* bytes) const override;
    int WriteBinaryFile(const wchar* path) const override;
    const wchar* GetValue() const override;
    void SetValue(const wchar* value) override;

    CXmlDoc* Doc() const {
        return m_doc;
    }

    CXmlDoc* m_doc;
    uint32_t m_flags;
    XmlStrRef m_name;
    XmlStrRef m_value;
    TXmlArray<XmlAttr> m_attributes;
    TXmlArray<CXmlNode*> m_children;

private:
    // Gives arrays in the temporary heap storage of their own.
    void OwnArrays();
};

class CXmlDoc {
public:
    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    CXmlNode* Root() const {
        return m_root;
    }

    // A node from the spare list.
    CXmlNode* NewNode(uint32_t flags);
    // Destroys the node and its subtree.
    void DeleteNode(CXmlNode* node);
    // A copy of the string in the document's strings; null stays null.
    XmlStrRef CopyString(const wchar* string);
    // A new buffer at the head of the buffer list (not the current one).
    XmlStrBuf* NewBuffer(uint32_t capacity);

    CXmlNode* m_root = nullptr;
    TSpareList<CXmlNode> m_nodes;
    XmlStrBuf* m_current = nullptr;
    XmlStrBuf* m_buffers = nullptr;
    TempHeap m_tempHeap;
};

}  // namespace Xml

// A new document whose root is a node named "nil".
Xml::CXmlDoc* XmlDocCreate();
// XmlDocCreate, returning the root.
Xml::CXmlNode* XmlCreate();
// Reads the file and parses it; null when it cannot be opened or parsed.
Xml::CXmlDoc* XmlDocLoadFile(const wchar* path);
Xml::CXmlNode* XmlLoadFile(const wchar* path);
// Parses XML text or binary XML. Binary XML of the other byte order is
// converted in place.
Xml::CXmlDoc* XmlDocParse(uint32_t bytes, void* data);
Xml::CXmlNode* XmlParse(uint32_t bytes, void* data);
// Destroys the whole document of the node; null is ignored.
void XmlDestroy(Xml::CXmlNode* node);
