// The XML text writer: a mode machine over the IChunkedBuilder operations.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Base64/Base64.h"
#include "Services/Guid/Guid.h"
#include "Services/Xml/RapidXml.h"

namespace RapidXml {

namespace {

constexpr uint32_t XBUILDER_STACK_GROW = 32;
constexpr char XBUILDER_SPACES[] = "          ";
constexpr uint32_t XBUILDER_SPACE_RUN = sizeof(XBUILDER_SPACES) - 1;
// Base64 text up to this size is encoded on the stack.
constexpr uint32_t XBUILDER_BASE64_STACK = 512;

uint32_t Measure(const char* text, int32_t length) {
    if (length >= 0)
        return static_cast<uint32_t>(length);
    return text ? StrLen(text) : 0;
}

}  // namespace

//============================================================================
// IXBuilder
//============================================================================

IXBuilder::IXBuilder() : m_mode(XBUILDER_EMPTY), m_indentStep(0) {
    m_stack.SetGrowStep(XBUILDER_STACK_GROW);
}

IXBuilder::~IXBuilder() = default;

void IXBuilder::ResetState() {
    m_mode = XBUILDER_EMPTY;
    m_stack.SetCount(0);
}

void IXBuilder::Fail(const char* message) {
    LogPrintf(LOG_ERROR, "RapidXml: %s", message);
    m_mode = XBUILDER_FAILED;
}

void IXBuilder::Spaces(uint32_t count) {
    for (; count >= XBUILDER_SPACE_RUN; count -= XBUILDER_SPACE_RUN)
        Append(XBUILDER_SPACES, XBUILDER_SPACE_RUN);
    if (count)
        Append(XBUILDER_SPACES, count);
}

void IXBuilder::Indent(uint32_t extra) {
    Spaces(extra + m_stack.Count() * m_indentStep);
}

void IXBuilder::Start(const char* name, int32_t nameLength) {
    if (m_indentStep && m_mode != XBUILDER_EMPTY)
        Indent(0);
    const uint32_t length = Measure(name, nameLength);
    AppendByte('<');
    const uint32_t offset = GetCount();
    if (length)
        Append(name, length);
    m_stack.Add(OpenName{offset, length});
    m_mode = XBUILDER_TAG;
}

void IXBuilder::Close() {
    const OpenName top = m_stack.Pop();
    Append("</", 2);
    if (top.length)
        AppendCopy(top.offset, top.length);
    Append(">\n", 2);
    m_mode = XBUILDER_CONTENT;
}

void IXBuilder::Escaped(const char* text, int32_t length, bool attribute) {
    if (!text)
        return;
    const uint32_t limit = length < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
    uint32_t run = 0;
    uint32_t i = 0;
    for (; i < limit && text[i]; ++i) {
        const char* entity;
        switch (text[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '"':
                entity = attribute ? "&quot;" : nullptr;
                break;
            default:
                entity = nullptr;
                break;
        }
        if (!entity)
            continue;
        if (i > run)
            Append(text + run, i - run);
        Append(entity, StrLen(entity));
        run = i + 1;
    }
    if (i > run)
        Append(text + run, i - run);
}

void IXBuilder::ElemBegin(const char* name, int32_t nameLength) {
    switch (m_mode) {
        case XBUILDER_EMPTY:
            break;
        case XBUILDER_CONTENT:
            if (!m_stack.Count()) {
                Fail("Multiple top level elements");
                return;
            }
            break;
        case XBUILDER_TEXT:
            AppendByte('\n');
            break;
        case XBUILDER_TAG:
            Append(">\n", 2);
            break;
        case XBUILDER_ATTR:
            AppendByte('"');
            Append(">\n", 2);
            break;
        case XBUILDER_FAILED:
            return;
        default:
            Fail("Invalid XBuilder mode");
            return;
    }
    Start(name, nameLength);
}

void IXBuilder::ElemEnd() {
    switch (m_mode) {
        case XBUILDER_EMPTY:
            Fail("Unmatched element end tag");
            return;
        case XBUILDER_CONTENT:
            if (!m_stack.Count()) {
                Fail("Unmatched element end tag");
                return;
            }
            if (m_indentStep)
                Spaces((m_stack.Count() - 1) * m_indentStep);
            Close();
            return;
        case XBUILDER_TEXT:
            if (!m_stack.Count()) {
                Fail("Unmatched element end tag");
                return;
            }
            Close();
            return;
        case XBUILDER_ATTR:
            AppendByte('"');
            [[fallthrough]];
        case XBUILDER_TAG:
            Append("/>\n", 3);
            m_stack.Pop();
            m_mode = XBUILDER_CONTENT;
            return;
        case XBUILDER_FAILED:
            return;
        default:
            Fail("Invalid XBuilder mode");
            return;
    }
}

void IXBuilder::AttrBegin(const char* name, int32_t nameLength) {
    switch (m_mode) {
        case XBUILDER_EMPTY:
        case XBUILDER_CONTENT:
        case XBUILDER_TEXT:
            Fail("Attribute outside of element");
            return;
        case XBUILDER_ATTR:
            AppendByte('"');
            [[fallthrough]];
        case XBUILDER_TAG: {
            AppendByte(' ');
            const uint32_t length = Measure(name, nameLength);
            if (length)
                Append(name, length);
            Append("=\"", 2);
            m_mode = XBUILDER_ATTR;
            return;
        }
        case XBUILDER_FAILED:
            return;
        default:
            Fail("Invalid XBuilder mode");
            return;
    }
}

void IXBuilder::AttrEnd() {
    switch (m_mode) {
        case XBUILDER_ATTR:
            AppendByte('"');
            m_mode = XBUILDER_TAG;
            return;
        case XBUILDER_FAILED:
            return;
        case XBUILDER_EMPTY:
        case XBUILDER_CONTENT:
        case XBUILDER_TEXT:
        case XBUILDER_TAG:
            Fail("Unmatched attribute end");
            return;
        default:
            Fail("Invalid XBuilder mode");
            return;
    }
}

void IXBuilder::Text(const char* text, int32_t length) {
    switch (m_mode) {
        case XBUILDER_EMPTY:
            Fail("Unattached text");
            return;
        case XBUILDER_CONTENT:
            // Behind the closed top element there is nothing to attach to.
            if (!m_stack.Count()) {
                Fail("Unattached text");
                return;
            }
            m_mode = XBUILDER_TEXT;
            Escaped(text, length, false);
            return;
        case XBUILDER_TEXT:
            Escaped(text, length, false);
            return;
        case XBUILDER_TAG:
            AppendByte('>');
            m_mode = XBUILDER_TEXT;
            Escaped(text, length, false);
            return;
        case XBUILDER_ATTR:
            Escaped(text, length, true);
            return;
        case XBUILDER_FAILED:
            return;
        default:
            Fail("Invalid XBuilder mode");
            return;
    }
}

void IXBuilder::Int(int32_t value) {
    char digits[12];
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* p = digits + sizeof(digits);
    *--p = 0;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    Text(p, static_cast<int32_t>(digits + sizeof(digits) - 1 - p));
}

void IXBuilder::Base64(const void* bytes, uint32_t count) {
    const uint32_t size = Base64EncodeSize(count);
    char local[XBUILDER_BASE64_STACK];
    char* text = size <= XBUILDER_BASE64_STACK
                     ? local
                     : static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, size, MEM_CATEGORY_SERVICES));
    const uint32_t written = Base64Encode(bytes, count, text, size);
    Text(text, static_cast<int32_t>(written - 1));
    if (text != local)
        MemFree(text);
}

void IXBuilder::Attr(const char* name, const char* value, int32_t nameLength, int32_t valueLength) {
    AttrBegin(name, nameLength);
    Text(value, valueLength);
    AttrEnd();
}

void IXBuilder::AttrInt(const char* name, int32_t value, int32_t nameLength) {
    AttrBegin(name, nameLength);
    Int(value);
    AttrEnd();
}

void IXBuilder::Elem(const char* name, const char* text, int32_t nameLength, int32_t textLength) {
    ElemBegin(name, nameLength);
    if (textLength && text && *text)
        Text(text, textLength);
    ElemEnd();
}

void IXBuilder::ElemInt(const char* name, int32_t value, int32_t nameLength) {
    ElemBegin(name, nameLength);
    Int(value);
    ElemEnd();
}

void IXBuilder::ElemBase64(const char* name, const void* bytes, uint32_t count) {
    ElemBegin(name, -1);
    if (count > 0)
        Base64(bytes, count);
    ElemEnd();
}

void IXBuilder::ElemGuid(const char* name, const Guid& guid, int32_t nameLength) {
    char text[GUID_TEXT_CHARS + 1];
    const uint32_t length = GuidToString(text, sizeof(text), guid);
    ElemBegin(name, nameLength);
    Text(text, static_cast<int32_t>(length));
    ElemEnd();
}

void IXBuilder::ElemCopy(const IXElem* elem) {
    ASSERT(elem);
    ElemBegin(elem->GetName(), static_cast<int32_t>(elem->GetNameLength()));
    for (const IXAttr* attribute = elem->GetFirstAttr(); attribute; attribute = attribute->GetNextAttr()) {
        AttrBegin(attribute->GetName(), static_cast<int32_t>(attribute->GetNameLength()));
        Text(attribute->GetValue(), static_cast<int32_t>(attribute->GetValueLength()));
        AttrEnd();
    }
    if (elem->GetValueLength())
        Text(elem->GetValue(), static_cast<int32_t>(elem->GetValueLength()));
    for (const IXElem* child = elem->GetFirstChild(); child; child = child->GetNextSibling())
        ElemCopy(child);
    ElemEnd();
}

//============================================================================
// Implementations
//============================================================================

CXArrayBuilder::CXArrayBuilder(TFArray<uint8_t>* array) : m_array(array) {
    ASSERT(array);
}

void CXArrayBuilder::AppendByte(uint8_t byte) {
    m_array->Add(byte);
}

void CXArrayBuilder::Append(const void* data, uint32_t length) {
    if (length == CHUNKED_STRING)
        length = StrLen(static_cast<const char*>(data));
    m_array->AddArray(static_cast<const uint8_t*>(data), length);
}

void CXArrayBuilder::AppendCopy(uint32_t off, uint32_t length) {
    const uint32_t count = m_array->Count();
    if (off >= count)
        return;
    if (length > count - off)
        length = count - off;
    m_array->AddArray(m_array->Ptr() + off, length);
}

uint32_t CXArrayBuilder::GetCount() const {
    return m_array->Count();
}

uint32_t CXArrayBuilder::GetCapacity() const {
    return m_array->Capacity();
}

void CXArrayBuilder::Release() {
    MemDelete(this);
}

void CXArrayBuilder::Reset() {
    ResetState();
}

CXBuilderBase::CXBuilderBase(uint32_t uninitSize, void* storage, uint32_t chunkSize)
    : CChunkedBuilderBase<IXBuilder>(uninitSize, storage, chunkSize) {
}

void CXBuilderBase::Reset() {
    ResetState();
    CChunkedBuilderBase<IXBuilder>::Reset();
}

}  // namespace RapidXml
