#pragma once
// The XML wrapper: small 8-bit (UTF-8) documents parsed in place by RapidXml
// and read or built through element and attribute views, and an XML text
// writer over a byte array or a chunked buffer.
//
// Lengths are 32-bit byte counts; -1 measures up to the terminating zero
// (and so does 0 where a look-up or a new node measures). Names compare byte
// for byte; a null name in a look-up matches any name. Names and values are
// not copied: the text they point at must outlive the document.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

struct Guid;

// Memory that lives as long as its heap.
class ITempHeap {
public:
    virtual void* Alloc(uint32_t bytes, bool zeroFill, uint32_t alignment) = 0;
    virtual ~ITempHeap() = default;
};

namespace RapidXml {

class IXElem;
struct XDoc;

// What elements and attributes share.
class IXBase {
public:
    // An empty string when none is set.
    virtual const char* GetName() const = 0;
    virtual uint32_t GetNameLength() const = 0;
    virtual const char* GetValue() const = 0;
    // strtol with base 0 (decimal, "0x" hexadecimal, leading-0 octal).
    virtual int32_t GetValueInt() const = 0;
    virtual int64_t GetValueInt64() const = 0;
    virtual uint32_t GetValueLength() const = 0;
    // The parent element; for a top-level element the document; null when
    // detached.
    virtual const IXElem* GetParent() const = 0;
    virtual IXElem* GetParent() = 0;
    virtual void SetName(const char* name, int32_t length = -1) = 0;
    // "%d", copied into the document's pool.
    virtual void SetValueInt(int32_t value) = 0;
    virtual void SetValue(const char* value, int32_t length = -1) = 0;
    // Unlinks from the parent.
    virtual void Remove() = 0;
    virtual ~IXBase() = default;
};

class IXAttr : public IXBase {
public:
    // Null at the ends and when detached.
    virtual const IXAttr* GetPrevAttr() const = 0;
    virtual IXAttr* GetPrevAttr() = 0;
    virtual const IXAttr* GetNextAttr() const = 0;
    virtual IXAttr* GetNextAttr() = 0;
};

class IXElem : public IXBase {
public:
    // The value of the first attribute of that name ("" when it has none);
    // null and length 0 when missing. length may be null.
    virtual const char* GetAttr(const char* name, uint32_t* length = nullptr) const = 0;
    virtual const char* GetAttr(const char* name, int32_t nameLength, uint32_t* length) const = 0;
    virtual int32_t GetAttrInt(const char* name, int32_t defaultValue) const = 0;
    virtual int32_t GetAttrInt(const char* name, int32_t nameLength, int32_t defaultValue) const = 0;
    virtual const IXAttr* GetFirstAttr() const = 0;
    virtual IXAttr* GetFirstAttr() = 0;
    virtual const IXAttr* GetLastAttr() const = 0;
    virtual IXAttr* GetLastAttr() = 0;
    virtual const IXElem* GetFirstChild(const char* name = nullptr, int32_t nameLength = -1) const = 0;
    virtual IXElem* GetFirstChild(const char* name = nullptr, int32_t nameLength = -1) = 0;
    virtual const IXElem* GetLastChild(const char* name = nullptr, int32_t nameLength = -1) const = 0;
    virtual IXElem* GetLastChild(const char* name = nullptr, int32_t nameLength = -1) = 0;
    // The first such child's value; null and length 0 when missing.
    virtual const char* GetChildValue(const char* name, uint32_t* length = nullptr) const = 0;
    virtual const char* GetChildValue(const char* name, int32_t nameLength, uint32_t* length) const = 0;
    virtual int32_t GetChildInt(const char* name, int32_t defaultValue) const = 0;
    virtual int32_t GetChildInt(const char* name, int32_t nameLength, int32_t defaultValue) const = 0;
    virtual int64_t GetChildInt64(const char* name, int64_t defaultValue) const = 0;
    virtual int64_t GetChildInt64(const char* name, int32_t nameLength, int64_t defaultValue) const = 0;
    // The array becomes the Base64 decoding of the first such child's value;
    // empty when the child is missing or has no value.
    virtual void GetChildBase64(TFArray<uint8_t>* bytes, const char* name, int32_t nameLength = -1) const = 0;
    virtual const IXElem* GetPrevSibling(const char* name = nullptr, int32_t nameLength = -1) const = 0;
    virtual IXElem* GetPrevSibling(const char* name = nullptr, int32_t nameLength = -1) = 0;
    virtual const IXElem* GetNextSibling(const char* name = nullptr, int32_t nameLength = -1) const = 0;
    virtual IXElem* GetNextSibling(const char* name = nullptr, int32_t nameLength = -1) = 0;
    virtual IXAttr* SetAttrInt(const char* name, int32_t value, int32_t nameLength = -1) = 0;
    // An attribute of that name gets the value; else a new one is appended.
    virtual IXAttr* SetAttr(const char* name, const char* value, int32_t nameLength = -1, int32_t valueLength = -1) = 0;
    // Appends a deep copy; names and values still point at the source's text.
    virtual IXElem* AddChildCopy(const IXElem* source) = 0;
    virtual IXElem* AddChildInt(const char* name, int32_t value, int32_t nameLength = -1) = 0;
    virtual IXElem* AddChild(const char* name, const char* value = nullptr, int32_t nameLength = -1,
                             int32_t valueLength = -1) = 0;
};

// Owns one document and its memory pool. Everything taken from the pool
// (views, copied strings, Alloc) lives until Reset or destruction.
class CXParser : public ITempHeap {
public:
    // The document in initChunk bytes of caller memory (header, then the
    // first pool chunk).
    CXParser(void* buffer, uint32_t initChunk, uint32_t growSize);
    // The document and a first chunk of firstChunk bytes in one allocation.
    CXParser(uint32_t firstChunk, uint32_t growSize);
    ~CXParser() override;
    CXParser(const CXParser&) = delete;
    CXParser& operator=(const CXParser&) = delete;

    // From the pool, padded to alignment first when it is above 1.
    void* Alloc(uint32_t bytes, bool zeroFill, uint32_t alignment) override;

    // Parses the writable zero-terminated text in place; it must outlive the
    // document. The view of the first top-level node, or null on failure.
    IXElem* Parse(char* text);
    // Text and position in the text of the last failed parse.
    const char* GetError() const;
    const char* GetErrorPos() const;
    // Starts a new document with one element of that name.
    IXElem* CreateRoot(const char* name, int32_t nameLength = -1);
    // Drops the document and clears the pool.
    void Reset();

private:
    XDoc* m_doc;
};

// The size of the document header of the caller-memory form.
uint32_t XParserHeaderSize();
// Null for a null element, else its first child of that name.
IXElem* XFindChild(IXElem* elem, const char* name, int32_t nameLength = -1);
// The value of the first child of that name, else defaultValue.
const char* XGetChildValue(const IXElem* elem, const char* name, const char* defaultValue);
// Appends the element and its subtree as text indented by 2, then a zero
// byte behind the count.
void XElemToText(TFArray<uint8_t>* text, const IXElem* elem);
// Parses; on success writes the document with XElemToText and returns 1,
// else appends "Error (char %u): %s" and returns 0.
int XParseToText(CXParser* parser, char* text, TFArray<uint8_t>* out);
// XParseToText on a copy of the text.
int XFormatText(TFArray<uint8_t>* out, const char* text);

// Builder failures are logged "RapidXml: %s" and stop the builder.
enum EXBuilderMode : uint32_t {
    XBUILDER_EMPTY = 0,    // nothing written yet
    XBUILDER_CONTENT = 1,  // in content after a child, or after the top element
    XBUILDER_TEXT = 2,     // in an element's text
    XBUILDER_TAG = 3,      // in a start tag
    XBUILDER_ATTR = 4,     // in an attribute value
    XBUILDER_FAILED = 5,   // every later call does nothing
};

// Writes XML text through the IChunkedBuilder operations of its
// implementation.
class IXBuilder : public IChunkedBuilder {
public:
    void ElemBegin(const char* name, int32_t nameLength = -1);
    void ElemEnd();
    void AttrBegin(const char* name, int32_t nameLength = -1);
    void AttrEnd();
    // Escaped; up to length bytes or the first zero byte.
    void Text(const char* text, int32_t length = -1);
    void Int(int32_t value);
    void Base64(const void* bytes, uint32_t count);
    void Attr(const char* name, const char* value, int32_t nameLength = -1, int32_t valueLength = -1);
    void AttrInt(const char* name, int32_t value, int32_t nameLength = -1);
    void Elem(const char* name, const char* text, int32_t nameLength = -1, int32_t textLength = -1);
    void ElemInt(const char* name, int32_t value, int32_t nameLength = -1);
    void ElemBase64(const char* name, const void* bytes, uint32_t count);
    void ElemGuid(const char* name, const Guid& guid, int32_t nameLength = -1);
    void ElemCopy(const IXElem* elem);
    // extra spaces and one indent step per open element.
    void Indent(uint32_t extra);

    uint32_t GetMode() const {
        return m_mode;
    }
    uint32_t GetIndentStep() const {
        return m_indentStep;
    }
    void SetIndentStep(uint32_t spaces) {
        m_indentStep = spaces;
    }

protected:
    IXBuilder();
    ~IXBuilder() override;
    // Mode 0 and an empty element stack.
    void ResetState();

private:
    // Where an open element's name lies in the output.
    struct OpenName {
        uint32_t offset;
        uint32_t length;
    };

    void Fail(const char* message);
    void Start(const char* name, int32_t nameLength);
    void Close();
    void Spaces(uint32_t count);
    void Escaped(const char* text, int32_t length, bool attribute);

    uint32_t m_mode;
    uint32_t m_indentStep;
    TFArray<OpenName> m_stack;
};

// The builder over the caller's byte array.
class CXArrayBuilder final : public IXBuilder {
public:
    explicit CXArrayBuilder(TFArray<uint8_t>* array);
    ~CXArrayBuilder() override = default;
    CXArrayBuilder(const CXArrayBuilder&) = delete;
    CXArrayBuilder& operator=(const CXArrayBuilder&) = delete;

    void AppendByte(uint8_t byte) override;
    void Append(const void* data, uint32_t length) override;
    void AppendCopy(uint32_t off, uint32_t length) override;
    uint32_t GetCount() const override;
    uint32_t GetCapacity() const override;
    void Release() override;
    // Back to mode 0; the array stays as it is.
    void Reset() override;

private:
    TFArray<uint8_t>* m_array;
};

// The builder over a chunked buffer of its own, made with the buffer's Init
// parameters.
class CXBuilderBase : public CChunkedBuilderBase<IXBuilder> {
public:
    CXBuilderBase(uint32_t uninitSize, void* storage, uint32_t chunkSize);
    ~CXBuilderBase() override = default;

    // Back to mode 0 and an empty buffer.
    void Reset() override;
};

}  // namespace RapidXml
