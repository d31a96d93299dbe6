#pragma once
// One walk over a message's fields serves three ends: building its form A
// definition, reading a received record, and writing a record to send. The
// record is the packed in-memory form the transport hands over and takes:
// fixed fields in place, a variable byte buffer as its count byte and an
// 8-byte pointer, strings and fixed arrays as 8-byte pointers.

#include "Core/Basics/Vector.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentTypes.h"
#include "Services/Msg/MsgSchema.h"

namespace Agent {

class CCommand;

constexpr uint32_t AGENT_MSG_STRING_CHARS = 260;
constexpr uint32_t AGENT_MSG_MAX_FIELDS = 32;
constexpr uint32_t AGENT_MSG_RECORD_MAX = 256;

class CFieldIo {
public:
    enum EMode { MODE_SCHEMA, MODE_READ, MODE_WRITE };

    // Appends field records to defs (room for capacity, the end record included).
    CFieldIo(MsgFieldDef* defs, uint32_t capacity);
    // Reads a received record of bytes.
    CFieldIo(const uint8_t* record, uint32_t bytes);
    // Writes a record for command into buffer.
    CFieldIo(uint8_t* buffer, uint32_t capacity, const CCommand* command);

    EMode Mode() const { return m_mode; }
    bool Reading() const { return m_mode == MODE_READ; }
    bool Ok() const { return !m_error; }
    // What went wrong, for the log line; null when nothing did.
    const char* Error() const { return m_error; }
    uint32_t Used() const { return m_pos; }
    // Closes a definition with its end record.
    void End();

    void MsgId(uint32_t& id);
    void U8(uint32_t& value);
    void U16(uint32_t& value);
    void U32(uint32_t& value);
    void U64(uint32_t& low, uint32_t& high);
    void F32(float& value);
    void Vec(Vec3& value);
    void Pos(Point3f& value);
    // x, y, z as three floats, then the fourth word on its own.
    void PosSplit(Point3f& value);
    // Three floats travelling as a fixed array.
    void Rotation(float (&angles)[3]);
    void Angle(float& radians);
    void Angles3(float (&radians)[3]);
    // A unit direction as pitch and yaw.
    void Facing(Vec3& direction);
    // A heading as one yaw.
    void Yaw(Vec3& direction);
    // u16 milliseconds; written as the command's remaining time.
    void Duration(uint32_t& durationMs);
    void Behavior(AgentBehavior& behavior);
    // An owned copy (null when empty) on reading.
    void String(wchar*& text);

private:
    void Def(uint32_t type, uint32_t param, MsgFieldDef* sub = nullptr);
    bool Room(uint32_t bytes);
    void Raw(void* value, uint32_t bytes, uint32_t type);
    void Pointer(const void*& ptr);
    void Fail(const char* error);

    EMode m_mode;
    MsgFieldDef* m_defs = nullptr;
    uint8_t* m_out = nullptr;
    const uint8_t* m_in = nullptr;
    uint32_t m_capacity;
    uint32_t m_pos = 0;
    const CCommand* m_command = nullptr;
    const char* m_error = nullptr;
};

}  // namespace Agent
