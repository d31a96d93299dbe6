// The document, its nodes and strings, and loading and saving files.

#include "Services/Xml/XmlDoc.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Services/File3/File.h"
#include "Services/Xml/XmlDocInternal.h"

#include <cstdarg>
#include <new>

namespace Xml {

namespace {

constexpr uint32_t XML_ATTRIBUTE_GROW_STEP = 16;
constexpr uint32_t XML_CHILD_GROW_STEP = 64;
constexpr uint32_t XML_STRING_GROW_STEP = 128;
// A copied string goes into the current buffer while it holds fewer
// characters than this, else into a new buffer.
constexpr uint32_t XML_STRING_BUFFER_FULL = 8192;
// A buffer starts with this room and may grow past it: with 8191 characters in use it still takes
// one more string, whatever its length, and the next string opens a new buffer.
constexpr uint32_t XML_STRING_BUFFER_CAPACITY = 4096;

// Null matches only null. Attribute lookups, FindChildIndex, FindNextChild and RemoveChild use
// this, while FindChild and CountChildren use NameEqualsI, so they can match a child that
// RemoveChild passes over.
bool NameEquals(const wchar* a, const wchar* b) {
    if (!a || !b)
        return a == b;
    return StrCmp(a, b) == 0;
}

bool NameEqualsI(const wchar* a, const wchar* b) {
    if (!a || !b)
        return a == b;
    return StrCmpI(a, b) == 0;
}

// True when node lies in the subtree of top (top included).
bool InSubtree(const CXmlNode* top, const CXmlNode* node) {
    if (top == node)
        return true;
    for (const CXmlNode* child : top->m_children) {
        if (InSubtree(child, node))
            return true;
    }
    return false;
}

}  // namespace

//============================================================================
// Document
//============================================================================

CXmlDoc::CXmlDoc() {
    m_nodes.Init(MEM_ARENA_DEFAULT, MEM_CATEGORY_XML);
    TempHeapInitBlock(&m_tempHeap, TEMP_HEAP_BLOCK_SIZE, MEM_ARENA_DEFAULT, MEM_CATEGORY_XML);
}

// The order matters: node destructors call back into m_nodes and may have arrays in the temp heap,
// so the nodes go before the pool and the heap is reset last. m_root may still be null after a
// failed parse.
CXmlDoc::~CXmlDoc() {
    if (m_root)
        DeleteNode(m_root);
    m_root = nullptr;
    m_nodes.Destroy();
    while (XmlStrBuf* buffer = m_buffers) {
        m_buffers = buffer->next;
        MemDelete(buffer);
    }
    m_current = nullptr;
    TempHeapReset(&m_tempHeap);
}

// The node is not linked to anything yet. The caller must make it the root or a child, because the
// document's destructor finds nodes only through the root.
CXmlNode* CXmlDoc::NewNode(uint32_t flags) {
    return ::new (static_cast<void*>(m_nodes.Alloc())) CXmlNode(this, flags);
}

// Destroys the node with its subtree, as the node's destructor calls back here for each child. A
// parent that lives on must drop its pointer first.
void CXmlDoc::DeleteNode(CXmlNode* node) {
    node->~CXmlNode();
    m_nodes.Free(node);
}

XmlStrBuf* CXmlDoc::NewBuffer(uint32_t capacity) {
    XmlStrBuf* buffer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_XML, XmlStrBuf)();
    buffer->chars.SetGrowStep(XML_STRING_GROW_STEP);
    buffer->chars.Reserve(capacity);
    buffer->next = m_buffers;
    m_buffers = buffer;
    return buffer;
}

// Null gives an empty reference, unlike an empty string, which takes one character for its
// terminator. The reference holds a buffer and an offset, not an address, so it stays good when
// the buffer's array grows and moves. Replaced strings keep their room until the document is
// destroyed.
XmlStrRef CXmlDoc::CopyString(const wchar* string) {
    if (!string)
        return {};
    const uint32_t chars = StrLen(string) + 1;
    if (m_current && m_current->chars.Count() < XML_STRING_BUFFER_FULL) {
        TFArray<wchar>& array = m_current->chars;
        if (array.Capacity() < XML_STRING_BUFFER_CAPACITY) {
            // The string may be one of this buffer's own.
            const bool inside = string >= array.Ptr() && string < array.Term();
            const size_t offset = inside ? static_cast<size_t>(string - array.Ptr()) : 0;
            array.Reserve(XML_STRING_BUFFER_CAPACITY);
            if (inside)
                string = array.Ptr() + offset;
        }
    } else {
        m_current = NewBuffer(XML_STRING_BUFFER_CAPACITY);
    }
    const uint32_t offset = m_current->chars.AddArray(string, chars);
    return {m_current, offset};
}

//============================================================================
// Node
//============================================================================

CXmlNode::CXmlNode(CXmlDoc* doc, uint32_t flags) : m_doc(doc), m_flags(flags) {
    m_attributes.SetGrowStep(XML_ATTRIBUTE_GROW_STEP);
    m_children.SetGrowStep(XML_CHILD_GROW_STEP);
}

CXmlNode::~CXmlNode() {
    for (CXmlNode* child : m_children)
        m_doc->DeleteNode(child);
    // These arrays sit in the document's temp heap, so they let go of that memory before their own
    // destructors run.
    if (m_flags & NODE_FLAG_USING_TEMP_HEAP) {
        m_attributes.DropTempStorage();
        m_children.DropTempStorage();
    }
}

// Called first by the methods that add or remove attributes or children. One flag covers both
// arrays, so both change over together; clearing it keeps the destructor from dropping storage the
// arrays now own. Later calls return at once.
void CXmlNode::OwnArrays() {
    if (!(m_flags & NODE_FLAG_USING_TEMP_HEAP))
        return;
    m_attributes.OwnTempStorage();
    m_children.OwnTempStorage();
    m_flags &= ~NODE_FLAG_USING_TEMP_HEAP;
}

void CXmlNode::GetAttribute(uint32_t index, const wchar** name, const wchar** value) const {
    const XmlAttr& attr = m_attributes[index];
    *name = attr.name.Get();
    *value = attr.value.Get();
}

void CXmlNode::RemoveAttribute(const wchar* name) {
    OwnArrays();
    for (uint32_t i = 0; i < m_attributes.Count(); ++i) {
        if (NameEquals(m_attributes[i].name.Get(), name)) {
            m_attributes.RemoveAt(i);
            return;
        }
    }
}

uint32_t CXmlNode::GetAttributeCount() const {
    return m_attributes.Count();
}

// The default is for a missing attribute only; one that is present with an empty value returns
// that empty string.
const wchar* CXmlNode::GetAttributeValue(const wchar* name, const wchar* defaultValue) const {
    for (const XmlAttr& attr : m_attributes) {
        if (NameEquals(attr.name.Get(), name))
            return attr.value.Get();
    }
    return defaultValue;
}

// The value is a format, so a literal percent sign is written as two. It is formatted into a local
// buffer before anything in the document changes, so the arguments may point at the document's own
// strings.
void CXmlNode::SetAttribute(const wchar* name, const wchar* format, ...) {
    wchar value[XML_ATTRIBUTE_FORMAT_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(value, XML_ATTRIBUTE_FORMAT_CHARS, format, args);
    va_end(args);
    OwnArrays();
    // An attribute that exists keeps its place and gets only a new value, so this method adds no
    // second one of the same name.
    for (XmlAttr& attr : m_attributes) {
        if (NameEquals(attr.name.Get(), name)) {
            attr.value = m_doc->CopyString(value);
            return;
        }
    }
    XmlAttr attr;
    attr.name = m_doc->CopyString(name);
    attr.value = m_doc->CopyString(value);
    m_attributes.Add(attr);
}

CXmlNode* CXmlNode::FindChildIndex(const wchar* name, int32_t* index) {
    for (uint32_t i = 0; i < m_children.Count(); ++i) {
        if (NameEquals(m_children[i]->GetName(), name)) {
            *index = static_cast<int32_t>(i);
            return m_children[i];
        }
    }
    *index = -1;
    return nullptr;
}

CXmlNode* CXmlNode::FindChild(const wchar* name) {
    for (CXmlNode* child : m_children) {
        if (NameEqualsI(child->GetName(), name))
            return child;
    }
    return nullptr;
}

CXmlNode* CXmlNode::GetChild(uint32_t index) {
    return m_children[index];
}

uint32_t CXmlNode::CountChildren(const wchar* name) const {
    uint32_t count = 0;
    for (const CXmlNode* child : m_children) {
        if (NameEqualsI(child->GetName(), name))
            ++count;
    }
    return count;
}

uint32_t CXmlNode::GetChildCount() const {
    return m_children.Count();
}

CXmlNode* CXmlNode::InsertChild(const wchar* name, uint32_t index) {
    OwnArrays();
    ASSERTMSG(index <= m_children.Count(), "index <= m_count");
    CXmlNode* child = m_doc->NewNode(0);
    child->m_name = m_doc->CopyString(name);
    m_children.InsertAt(child, index);
    return child;
}

void CXmlNode::RemoveChild(const wchar* name) {
    OwnArrays();
    for (uint32_t i = 0; i < m_children.Count(); ++i) {
        if (NameEquals(m_children[i]->GetName(), name)) {
            RemoveChildAt(i);
            return;
        }
    }
}

void CXmlNode::RemoveChildAt(uint32_t index) {
    OwnArrays();
    CXmlNode* child = m_children[index];
    // The child leaves the array first and is then destroyed with its whole subtree; pointers to
    // nodes below it end here as well.
    m_children.RemoveAt(index);
    m_doc->DeleteNode(child);
}

// Start with *index at 0 and pass it back unchanged to walk the matches. With children a, b, a, a
// search for a leaves 1, then 3, then returns null and keeps 3.
CXmlNode* CXmlNode::FindNextChild(const wchar* name, uint32_t* index) {
    for (uint32_t i = *index; i < m_children.Count(); ++i) {
        if (NameEquals(m_children[i]->GetName(), name)) {
            *index = i + 1;
            return m_children[i];
        }
    }
    return nullptr;
}

void CXmlNode::MoveChild(uint32_t index, CXmlNode* newParent, uint32_t newIndex) {
    ASSERTMSG(newParent, "newParent");
    // A node lives in its document's pool and its strings in that document's buffers, so it cannot
    // change documents.
    ASSERTMSG(newParent->m_doc == m_doc, "newParent->m_doc == m_doc");
    OwnArrays();
    newParent->OwnArrays();
    CXmlNode* child = m_children[index];
    // Placed under its own descendant, the child would be cut off from the root and form a loop.
    ASSERTMSG(!InSubtree(child, newParent), "!InSubtree(child, newParent)");
    // newIndex counts after the removal: with children a, b, c, moving 0 to 2 in the same parent
    // gives b, c, a.
    m_children.RemoveAt(index);
    ASSERTMSG(newIndex <= newParent->m_children.Count(), "index <= m_count");
    newParent->m_children.InsertAt(child, newIndex);
}

uint32_t CXmlNode::GetLine() const {
    return m_flags & NODE_FLAG_LINE_MASK;
}

const wchar* CXmlNode::GetName() const {
    return m_name.Get();
}

void CXmlNode::SetName(const wchar* name) {
    m_name = m_doc->CopyString(name);
}

const wchar* CXmlNode::GetValue() const {
    return m_value.Get();
}

void CXmlNode::SetValue(const wchar* value) {
    m_value = m_doc->CopyString(value);
}

void CXmlNode::WriteText(TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine,
                         bool spaceBeforeSlash) const {
    XmlTextWrite(m_doc->Root(), bytes, indentStep, attributesPerLine, spaceBeforeSlash);
}

int CXmlNode::WriteTextFile(const wchar* path, uint32_t indentStep, uint32_t attributesPerLine,
                            bool spaceBeforeSlash) const {
    TFArray<uint8_t> text;
    WriteText(&text, indentStep, attributesPerLine, spaceBeforeSlash);
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    if (!handle)
        return 0;
    // The last byte of the text array stays out of the file; WriteBinaryFile writes its image in
    // full.
    FileWrite(handle, text.Ptr(), text.Count() - 1, 0);
    handle->Release();
    return 1;
}

void CXmlNode::WriteBinary(TFArray<uint8_t>* bytes) const {
    XmlBinaryWrite(m_doc->Root(), bytes);
}

int CXmlNode::WriteBinaryFile(const wchar* path) const {
    TFArray<uint8_t> image;
    WriteBinary(&image);
    IFile* file = nullptr;
    if (!FileSyncOpen(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &file, nullptr) || !file)
        return 0;
    file->WriteData(image.Count(), image.Ptr());
    file->Release();
    return 1;
}

}  // namespace Xml

//============================================================================
// Documents
//============================================================================

using Xml::CXmlDoc;
using Xml::CXmlNode;

namespace {

CXmlDoc* NewDoc() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_XML, CXmlDoc)();
}

// Parses into a new document; data is changed only when writable is set.
CXmlDoc* ParseData(uint32_t bytes, const void* data, bool writable) {
    const uint8_t* image = static_cast<const uint8_t*>(data);
    if (!image)
        bytes = 0;
    CXmlDoc* doc = NewDoc();
    bool parsed;
    switch (Xml::XmlBinaryKind(bytes, image)) {
        case Xml::XML_BINARY_NATIVE:
            parsed = Xml::XmlBinaryRead(doc, bytes, image);
            break;
        case Xml::XML_BINARY_SWAPPED:
            if (writable) {
                // The swap turns the image into the native form, so one reader serves both byte
                // orders.
                Xml::XmlBinarySwap(bytes, const_cast<uint8_t*>(image));
                parsed = Xml::XmlBinaryRead(doc, bytes, image);
            } else {
                // Content shared with other readers stays as it is.
                TFArray<uint8_t> copy;
                // The copy is freed at the end of this block, so the reader must leave nothing in
                // the document that points into it.
                copy.AddArray(image, bytes);
                Xml::XmlBinarySwap(bytes, copy.Ptr());
                parsed = Xml::XmlBinaryRead(doc, bytes, copy.Ptr());
            }
            break;
        // Input not recognised as binary, such as one shorter than the 10-byte header, is read as
        // text.
        default:
            parsed = Xml::XmlTextParse(doc, bytes, image);
            break;
    }
    if (!parsed) {
        MemDelete(doc);
        return nullptr;
    }
    return doc;
}

}  // namespace

CXmlDoc* XmlDocCreate() {
    CXmlDoc* doc = NewDoc();
    doc->m_root = doc->NewNode(0);
    doc->m_root->m_name = doc->CopyString(u"nil");
    return doc;
}

CXmlNode* XmlCreate() {
    return XmlDocCreate()->Root();
}

CXmlDoc* XmlDocLoadFile(const wchar* path) {
    IFile* file = nullptr;
    if (!FileSyncOpen(path, FILE_OPEN_READ | FILE_OPEN_SHARED, FILE_MODE_OPEN_EXISTING, &file, nullptr) || !file)
        return nullptr;
    uint32_t bytes = 0;
    const void* data = file->LockData(&bytes);
    // Parsing comes before the unlock, as the data is held only until then. It is passed as not
    // writable, so an image in the other byte order is copied first. A null from LockData becomes
    // empty input.
    CXmlDoc* doc = ParseData(data ? bytes : 0, data, false);
    file->UnlockData(data);
    file->Release();
    return doc;
}

CXmlNode* XmlLoadFile(const wchar* path) {
    CXmlDoc* doc = XmlDocLoadFile(path);
    return doc ? doc->Root() : nullptr;
}

// The caller's bytes may change: an image in the other byte order is converted in place, so data
// must be writable memory.
CXmlDoc* XmlDocParse(uint32_t bytes, void* data) {
    return ParseData(bytes, data, true);
}

CXmlNode* XmlParse(uint32_t bytes, void* data) {
    CXmlDoc* doc = XmlDocParse(bytes, data);
    return doc ? doc->Root() : nullptr;
}

// Takes any node of the document, not just the root, and deletes the document as a whole; node and
// string pointers taken from it end here. Null is ignored.
void XmlDestroy(CXmlNode* node) {
    if (node)
        MemDelete(node->Doc());
}
