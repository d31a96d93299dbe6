/*
 * Carries out the field walk that commands describe in their Fields methods. Most typed calls end
 * in Raw, which adds a definition, copies out of the record or copies into it, depending on the
 * mode. m_pos counts definitions in schema mode and bytes in the other two. The first error sticks
 * and turns later copies into no-ops, so a caller can walk all fields and ask Ok once at the end.
 */
#include "Engine/Agent/AgentFieldIo.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/AgentCommand.h"

#include <cstring>

namespace Agent {

namespace {

// Static because the definitions made by Rotation keep a pointer to it.
MsgFieldDef s_floatItem[] = {
    {MP_DATA4, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
const wchar EMPTY_TEXT[1] = {0};

}  // namespace

CFieldIo::CFieldIo(MsgFieldDef* defs, uint32_t capacity) : m_mode(MODE_SCHEMA), m_defs(defs), m_capacity(capacity) {}

CFieldIo::CFieldIo(const uint8_t* record, uint32_t bytes) : m_mode(MODE_READ), m_in(record), m_capacity(bytes) {}

CFieldIo::CFieldIo(uint8_t* buffer, uint32_t capacity, const CCommand* command)
    : m_mode(MODE_WRITE), m_out(buffer), m_capacity(capacity), m_command(command) {}

// Keeps the first error, since that one names the real cause.
void CFieldIo::Fail(const char* error) {
    if (!m_error)
        m_error = error;
}

void CFieldIo::Def(uint32_t type, uint32_t param, MsgFieldDef* sub) {
    // The last record is kept for the end.
    ASSERTMSG(m_pos + 1 < m_capacity, "m_pos + 1 < m_capacity");
    m_defs[m_pos++] = MsgFieldDef{type, u"", param, sub, 0, 0};
}

void CFieldIo::End() {
    if (m_mode == MODE_SCHEMA)
        m_defs[m_pos] = MsgFieldDef{MP_END, u"", 0, nullptr, 0, 0};
}

bool CFieldIo::Room(uint32_t bytes) {
    if (m_error)
        return false;
    // Subtracting can't wrap, because m_pos moves on only after this check and so stays within
    // m_capacity. With 9 bytes of room and m_pos at 8, a 2-byte field fails since 2 > 1.
    if (bytes > m_capacity - m_pos) {
        Fail(m_mode == MODE_READ ? "record shorter than its fields" : "record too long");
        return false;
    }
    return true;
}

void CFieldIo::Raw(void* value, uint32_t bytes, uint32_t type) {
    if (m_mode == MODE_SCHEMA) {
        Def(type, 0);
        return;
    }
    if (!Room(bytes))
        return;
    if (m_mode == MODE_READ)
        memcpy(value, m_in + m_pos, bytes);
    else
        memcpy(m_out + m_pos, value, bytes);
    m_pos += bytes;
}

// The type passed on is never used, because the callers add their own definition and return before
// this in schema mode.
void CFieldIo::Pointer(const void*& ptr) {
    Raw(&ptr, sizeof(ptr), MP_END);
}

void CFieldIo::MsgId(uint32_t& id) {
    if (m_mode == MODE_SCHEMA) {
        // The id goes into the definition itself, as its parameter.
        Def(MP_MSGID, id);
        return;
    }
    uint16_t v = static_cast<uint16_t>(id);
    Raw(&v, 2, MP_MSGID);
    id = v;
}

void CFieldIo::U8(uint32_t& value) {
    // Narrowing also changes the caller's value, even when writing: 300 is sent as 44 and value
    // becomes 44.
    uint8_t v = static_cast<uint8_t>(value);
    Raw(&v, 1, MP_BYTE);
    value = v;
}

void CFieldIo::U16(uint32_t& value) {
    uint16_t v = static_cast<uint16_t>(value);
    Raw(&v, 2, MP_WORD);
    value = v;
}

void CFieldIo::U32(uint32_t& value) {
    Raw(&value, 4, MP_DWORD);
}

void CFieldIo::U64(uint32_t& low, uint32_t& high) {
    uint64_t v = low | (static_cast<uint64_t>(high) << 32);
    Raw(&v, 8, MP_QWORD);
    low = static_cast<uint32_t>(v);
    high = static_cast<uint32_t>(v >> 32);
}

void CFieldIo::F32(float& value) {
    Raw(&value, 4, MP_DATA4);
}

void CFieldIo::Vec(Vec3& value) {
    Raw(&value, 12, MP_DATA12);
}

void CFieldIo::Pos(Point3f& value) {
    Raw(&value, 16, MP_DATA16);
}

// The same 16 bytes as Pos, but as two definitions.
void CFieldIo::PosSplit(Point3f& value) {
    Raw(&value, 12, MP_DATA12);
    Raw(&value.section, 4, MP_DWORD);
}

void CFieldIo::Rotation(float (&angles)[3]) {
    if (m_mode == MODE_SCHEMA) {
        Def(MP_ARRAY_FIXED, 3, s_floatItem);
        return;
    }
    // The record holds the address of the caller's array and not its floats, so the array must
    // live until the record has been packed.
    const void* ptr = m_mode == MODE_WRITE ? angles : nullptr;
    Pointer(ptr);
    if (m_mode == MODE_READ && Ok()) {
        if (!ptr)
            Fail("fixed array without its elements");
        else
            memcpy(angles, ptr, sizeof(angles));
    }
}

void CFieldIo::Angle(float& radians) {
    // The cast to uint16_t stops sign extension: -16383 travels as 0xC001, and the cast to int16_t
    // below restores it.
    uint32_t code = static_cast<uint16_t>(m_mode == MODE_WRITE ? AngleEncode(radians) : 0);
    U16(code);
    if (m_mode == MODE_READ)
        radians = AngleDecode(static_cast<int16_t>(code));
}

void CFieldIo::Angles3(float (&radians)[3]) {
    for (float& a : radians)
        Angle(a);
}

void CFieldIo::Facing(Vec3& direction) {
    float pitch = 0.0f;
    float yaw = 0.0f;
    if (m_mode == MODE_WRITE)
        AnglesFromDirection(direction, &pitch, &yaw);
    Angle(pitch);
    Angle(yaw);
    if (m_mode == MODE_READ)
        direction = DirectionFromAngles(pitch, yaw);
}

void CFieldIo::Yaw(Vec3& direction) {
    float yaw = m_mode == MODE_WRITE ? YawFromDirection(direction) : 0.0f;
    Angle(yaw);
    if (m_mode == MODE_READ)
        direction = DirectionFromYaw(yaw);
}

void CFieldIo::Duration(uint32_t& durationMs) {
    // m_command is set only for writing, so the other modes must not touch it.
    uint32_t v = m_mode == MODE_WRITE ? m_command->WireDuration(durationMs) : 0;
    U16(v);
    if (m_mode == MODE_READ)
        durationMs = v;
}

void CFieldIo::Behavior(AgentBehavior& behavior) {
    U32(behavior.id);
    if (m_mode == MODE_SCHEMA) {
        // This single definition stands for both the count byte and the pointer handled below.
        Def(MP_BUFFER_VAR_SMALL, AGENT_BEHAVIOR_MAX_BYTES);
        return;
    }
    uint32_t count = behavior.byteCount;
    U8(count);
    const void* ptr = m_mode == MODE_WRITE ? AgentBehaviorGetData(&behavior) : nullptr;
    Pointer(ptr);
    if (m_mode != MODE_READ || !Ok())
        return;
    // A count byte can reach 255, so the limit is checked before anything is copied from the
    // record.
    if (count > AGENT_BEHAVIOR_MAX_BYTES) {
        Fail("behaviour longer than 64 bytes");
        return;
    }
    if (count && !ptr) {
        Fail("behaviour without its bytes");
        return;
    }
    AgentBehaviorSetData(&behavior, count, ptr);
}

void CFieldIo::String(wchar*& text) {
    if (m_mode == MODE_SCHEMA) {
        Def(MP_STRING, AGENT_MSG_STRING_CHARS);
        return;
    }
    const void* ptr = m_mode == MODE_WRITE ? (text ? text : EMPTY_TEXT) : nullptr;
    Pointer(ptr);
    if (m_mode != MODE_READ || !Ok())
        return;
    // The old pointer is overwritten and not freed, so text must not own anything when it is read
    // into.
    text = nullptr;
    if (!ptr) {
        Fail("string without its text");
        return;
    }
    const wchar* chars = static_cast<const wchar*>(ptr);
    uint32_t n = 0;
    // The scan is bounded, so the longest accepted text has 259 characters and a terminator.
    while (n < AGENT_MSG_STRING_CHARS && chars[n])
        ++n;
    if (n == AGENT_MSG_STRING_CHARS) {
        Fail("string without its terminator");
        return;
    }
    if (n)
        text = StrDup(chars);
}

}  // namespace Agent
