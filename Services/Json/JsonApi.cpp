/*
 * Builds JSON text in one forward pass: each call appends to m_buffer, while m_state holds one
 * byte per open container, the innermost on top. A call is first checked against that stack, then
 * written, and the has-entry bit of the top byte decides whether a comma goes in front. Begin
 * opens the outer dictionary, and the text is complete once End has closed each container.
 * JsonAppendString uses none of this state and writes to the caller's buffer.
 */
#include "Services/Json/JsonApi.h"

#include "Core/Platform/Common/Error.h"

namespace {

constexpr uint32_t JSON_STATE_GROW_STEP = 256;

bool TestBit(uint8_t word, uint8_t bit) {
    return (word >> bit) & 1;
}

// Characters of the name before its terminator or the end of its view.
uint32_t NameLength(const CJsonApi::Name& name) {
    uint32_t length = 0;
    // The bound is tested before the character is read, so a view without a terminator is not read
    // past its end.
    while (length < name.Count() && name.Ptr()[length])
        ++length;
    return length;
}

// Quotes and backslashes would need escapes, control characters too.
bool NameIsPlain(const CJsonApi::Name& name, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        const wchar ch = name.Ptr()[i];
        if (ch == '"' || ch == '\\' || ch < 0x20)
            return false;
    }
    return true;
}

}  // namespace

CJsonApi::CJsonApi() {
    m_state.memArena = MEM_ARENA_DEFAULT;
    m_state.SetGrowStep(JSON_STATE_GROW_STEP);
    m_buffer.memArena = MEM_ARENA_DEFAULT;
}

void CJsonApi::Begin() {
    ASSERTMSG(m_state.Count() == 0, "m_state.Count() == 0");
    ASSERTMSG(m_buffer.Count() == 0, "m_buffer.Count() == 0");
    BeginDict(Name());
}

void CJsonApi::Validate(bool named, bool opensDict, const Name& name) {
    if (!m_state.Count()) {
        // An empty stack with text in the buffer means the document was already closed, so a
        // second top-level value stops here.
        ASSERTMSG(m_buffer.Count() == 0, "m_buffer.Count() == 0");
        // The document is one unnamed dictionary.
        ASSERTMSG(named && opensDict, "state == STATE_DICT");
        ASSERTMSG(name.IsEmpty(), "name.IsNullOrEmpty()");
    }
    if (named)
        ASSERTMSG(m_state.Count() == 0 || TestBit(m_state.Top(), STATE_DICT),
                  "m_state.Count() == 0 || m_state.Top()->TestBit(STATE_DICT)");
    else
        ASSERTMSG(m_state.Count() == 0 || TestBit(m_state.Top(), STATE_LIST),
                  "m_state.Count() == 0 || m_state.Top()->TestBit(STATE_LIST)");
}

void CJsonApi::WriteName(const Name& name) {
    const uint32_t length = NameLength(name);
    ASSERTMSG(NameIsPlain(name, length), "name has no '\"', '\\' or control characters");
    m_buffer.PrintfAppend(u"\"%.*s\":", static_cast<int>(length), name.Ptr());
}

void CJsonApi::BeginContainer(uint8_t bit, const Name& name) {
    // The comma depends on the parent's byte, so it must be settled before Add puts the new
    // container on top.
    if (m_state.Count() && TestBit(m_state.Top(), STATE_HAS_ENTRY))
        m_buffer.PrintfAppend(u",");
    // The has-entry bit starts clear, so the first entry gets no comma: a dictionary starts as 1,
    // a list as 2.
    m_state.Add(static_cast<uint8_t>(1u << bit));
    if (!name.IsEmpty())
        WriteName(name);
    m_buffer.PrintfAppend(bit == STATE_LIST ? u"[" : u"{");
}

void CJsonApi::BeginDict(const Name& name) {
    // With an empty stack the missing name is right for the outer dictionary, so it passes as
    // named; inside a container it marks a list entry.
    const bool named = !name.IsEmpty() || !m_state.Count();
    Validate(named, true, name);
    BeginContainer(STATE_DICT, name);
}

void CJsonApi::BeginList(const Name& name) {
    Validate(!name.IsEmpty(), false, name);
    BeginContainer(STATE_LIST, name);
}

void CJsonApi::WriteUInt(const Name& name, uint32_t value) {
    ASSERTMSG(!name.IsEmpty(), "!name.IsNullOrEmpty()");
    Validate(true, false, name);
    if (TestBit(m_state.Top(), STATE_HAS_ENTRY))
        m_buffer.PrintfAppend(u",");
    WriteName(name);
    m_buffer.PrintfAppend(u"%u", value);
    // A dictionary's byte goes from 1 to 5 here, and the next member then starts with a comma.
    m_state.Top() = static_cast<uint8_t>(m_state.Top() | (1u << STATE_HAS_ENTRY));
}

void JsonAppendString(TStrBuf<wchar>* out, const wchar* text) {
    out->PrintfAppend(u"\"");
    for (const wchar* p = text ? text : u""; *p; ++p) {
        const wchar c = *p;
        if (c == u'"' || c == u'\\')
            out->PrintfAppend(u"\\%c", static_cast<int>(c));
        else if (c < 0x20 || c == 0x2028 || c == 0x2029)
            out->PrintfAppend(u"\\u%04x", static_cast<unsigned>(c));
        else
            out->PrintfAppend(u"%c", static_cast<int>(c));
    }
    out->PrintfAppend(u"\"");
}

void CJsonApi::End() {
    ASSERTMSG(m_state.Count() > 0, "m_state.Count() > 0");
    ASSERTMSG(m_buffer.Count() > 0, "m_buffer.Count() > 0");
    const uint8_t state = m_state.Top();
    ASSERTMSG(state & ((1u << STATE_LIST) | (1u << STATE_DICT)),
              "state.TestBits((1 << STATE_LIST) | (1 << STATE_DICT))");
    m_buffer.PrintfAppend(TestBit(state, STATE_LIST) ? u"]" : u"}");
    m_state.Pop();
    // The closed container now counts as an entry of its parent, which is on top again only after
    // the Pop.
    if (m_state.Count())
        m_state.Top() = static_cast<uint8_t>(m_state.Top() | (1u << STATE_HAS_ENTRY));
}
