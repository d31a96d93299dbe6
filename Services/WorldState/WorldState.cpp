/*
 * Keeps one global record of camera, player, map and rendering values, and converts such records
 * to and from XML text. Setters store a value and raise its bit in the record's mask;
 * WorldStateWrite then turns the fields that are both valid and asked for into attributes.
 * WorldStateParse goes the other way, into a record the caller supplies. Both directions walk the
 * same table, which gives each field's name, bit, kind and place in the record. WorldStateCopy and
 * WorldStatePaste put the clipboard at either end.
 */
#include "Services/WorldState/WorldState.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Clipboard.h"
#include "Services/Xml/XmlDoc.h"

#include <cstddef>

namespace {

// Static storage starts out zeroed, so no field is valid until its bit is set. A zero value alone
// does not tell whether a field was ever set; the mask does.
WorldStateRecord s_worldState;

// Characters of one number of a vector attribute, the terminator included.
constexpr uint32_t WORLDSTATE_NUMBER_CHARS = 64;

// The kind decides both the type a field is accessed as and its text form.
enum EFieldKind : uint32_t {
    FIELD_VECTOR,
    FIELD_UNSIGNED,
    FIELD_SIGNED,
    FIELD_TEXT,
};

// One row for each attribute. The kind must agree with the member's real type, because access goes
// through a cast that the compiler cannot check.
struct WorldStateField {
    const wchar* name;
    uint32_t bit;
    EFieldKind kind;
    // In bytes from the start of WorldStateRecord, so the same row serves the global record and a
    // caller's.
    size_t offset;
    uint32_t chars;  // text fields: characters of the field, the terminator included
    bool readBack;   // counters are written but never read
};

// The u prefix carries over to the adjoining plain literal, so a row can give its name without
// one; the name must therefore be a string literal. The member is passed unquoted for offsetof.
#define WS_FIELD(name, bit, kind, member, chars, readBack) \
    { u"" name, bit, kind, offsetof(WorldStateRecord, member), chars, readBack }

// In the order the attributes are written.
const WorldStateField WORLDSTATE_FIELDS[] = {
    WS_FIELD("CameraPos", WORLDSTATE_CAMERA_POS, FIELD_VECTOR, cameraPos, 0, true),
    WS_FIELD("CameraFwd", WORLDSTATE_CAMERA_FWD, FIELD_VECTOR, cameraFwd, 0, true),
    WS_FIELD("BufferCapacity", WORLDSTATE_BUFFER_CAPACITY, FIELD_UNSIGNED, bufferCapacity, 0, false),
    WS_FIELD("BufferUsed", WORLDSTATE_BUFFER_USED, FIELD_UNSIGNED, bufferUsed, 0, false),
    WS_FIELD("DrawCalls", WORLDSTATE_DRAW_CALLS, FIELD_UNSIGNED, drawCalls, 0, false),
    WS_FIELD("Fps", WORLDSTATE_FPS, FIELD_UNSIGNED, fps, 0, false),
    WS_FIELD("EffectLights", WORLDSTATE_EFFECT_LIGHTS, FIELD_UNSIGNED, effectLights, 0, false),
    WS_FIELD("ImageMemory", WORLDSTATE_IMAGE_MEMORY, FIELD_UNSIGNED, imageMemory, 0, false),
    WS_FIELD("Lights", WORLDSTATE_LIGHTS, FIELD_UNSIGNED, lights, 0, false),
    WS_FIELD("Materials", WORLDSTATE_MATERIALS, FIELD_UNSIGNED, materials, 0, false),
    WS_FIELD("OcclusionQueriesOccluded", WORLDSTATE_OCCLUSION_QUERIES_OCCLUDED, FIELD_UNSIGNED,
             occlusionQueriesOccluded, 0, false),
    WS_FIELD("OcclusionQueriesStalled", WORLDSTATE_OCCLUSION_QUERIES_STALLED, FIELD_UNSIGNED,
             occlusionQueriesStalled, 0, false),
    WS_FIELD("OcclusionQueriesUnoccluded", WORLDSTATE_OCCLUSION_QUERIES_UNOCCLUDED, FIELD_UNSIGNED,
             occlusionQueriesUnoccluded, 0, false),
    WS_FIELD("Particles", WORLDSTATE_PARTICLES, FIELD_UNSIGNED, particles, 0, false),
    WS_FIELD("Submodels", WORLDSTATE_SUBMODELS, FIELD_UNSIGNED, submodels, 0, false),
    WS_FIELD("TextureLoadsPending", WORLDSTATE_TEXTURE_LOADS_PENDING, FIELD_UNSIGNED, textureLoadsPending, 0,
             false),
    WS_FIELD("TextureMemory", WORLDSTATE_TEXTURE_MEMORY, FIELD_UNSIGNED, textureMemory, 0, false),
    WS_FIELD("Triangles", WORLDSTATE_TRIANGLES, FIELD_UNSIGNED, triangles, 0, false),
    WS_FIELD("VerticesSoftwareTransformed", WORLDSTATE_VERTICES_SOFTWARE_TRANSFORMED, FIELD_UNSIGNED,
             verticesSoftwareTransformed, 0, false),
    WS_FIELD("VideoMemoryTotal", WORLDSTATE_VIDEO_MEMORY_TOTAL, FIELD_UNSIGNED, videoMemoryTotal, 0, false),
    WS_FIELD("Map", WORLDSTATE_MAP, FIELD_TEXT, map, WORLDSTATE_MAP_CHARS, true),
    WS_FIELD("MapFloor", WORLDSTATE_MAP_FLOOR, FIELD_SIGNED, mapFloor, 0, true),
    WS_FIELD("MapId", WORLDSTATE_MAP_ID, FIELD_UNSIGNED, mapId, 0, true),
    WS_FIELD("MapName", WORLDSTATE_MAP_NAME, FIELD_TEXT, mapName, WORLDSTATE_TEXT_CHARS, true),
    WS_FIELD("MapNamespace", WORLDSTATE_MAP_NAMESPACE, FIELD_TEXT, mapNamespace, WORLDSTATE_TEXT_CHARS, true),
    WS_FIELD("MapSector", WORLDSTATE_MAP_SECTOR, FIELD_TEXT, mapSector, WORLDSTATE_TEXT_CHARS, true),
    WS_FIELD("MapType", WORLDSTATE_MAP_TYPE, FIELD_TEXT, mapType, WORLDSTATE_TEXT_CHARS, true),
    WS_FIELD("PlayerFacing", WORLDSTATE_PLAYER_FACING, FIELD_VECTOR, playerFacing, 0, true),
    WS_FIELD("PlayerPos", WORLDSTATE_PLAYER_POS, FIELD_VECTOR, playerPos, 0, true),
    WS_FIELD("PlayerVelocity", WORLDSTATE_PLAYER_VELOCITY, FIELD_VECTOR, playerVelocity, 0, true),
};

#undef WS_FIELD

// The caller picks T to match field.kind, and record must point to a WorldStateRecord.
template <typename T>
T* FieldOf(void* record, const WorldStateField& field) {
    return reinterpret_cast<T*>(static_cast<uint8_t*>(record) + field.offset);
}

// The bit is raised in the global mask, so dst must be a member of s_worldState and bit the one
// belonging to it. The same holds for SetCounter and SetText.
void SetVector(float* dst, uint32_t bit, float x, float y, float z) {
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
    s_worldState.mask |= bit;
}

// Zero counts as a value here: the bit is raised and the attribute is written as "0", unlike an
// empty text, which drops its attribute.
void SetCounter(uint32_t* dst, uint32_t bit, uint32_t value) {
    *dst = value;
    s_worldState.mask |= bit;
}

// The size is fixed at WORLDSTATE_TEXT_CHARS, so dst must have at least that much room.
void SetText(wchar* dst, uint32_t bit, const wchar* text) {
    if (!text || !*text) {
        dst[0] = 0;
        // Clearing the bit makes the next write leave the attribute out instead of writing an
        // empty one.
        s_worldState.mask &= ~bit;
        return;
    }
    StrCopy(dst, text, WORLDSTATE_TEXT_CHARS);
    s_worldState.mask |= bit;
}

// Reads the global record and does not look at the mask; WorldStateWrite has already checked the
// bit.
void WriteField(Xml::CXmlNode* node, const WorldStateField& field) {
    void* record = &s_worldState;
    switch (field.kind) {
        case FIELD_VECTOR: {
            const float* v = FieldOf<float>(record, field);
            // %g keeps six significant digits, so a vector read back can differ slightly from the
            // one stored: 1234.5678 is written as 1234.57.
            node->SetAttribute(field.name, u"%g, %g, %g", static_cast<double>(v[0]), static_cast<double>(v[1]),
                               static_cast<double>(v[2]));
            break;
        }
        case FIELD_UNSIGNED:
            node->SetAttribute(field.name, u"%u", *FieldOf<uint32_t>(record, field));
            break;
        case FIELD_SIGNED:
            node->SetAttribute(field.name, u"%d", *FieldOf<int32_t>(record, field));
            break;
        case FIELD_TEXT:
            // Passed as an argument and not as the format, so a percent sign in a map name is not
            // taken for a conversion.
            node->SetAttribute(field.name, u"%s", FieldOf<wchar>(record, field));
            break;
        // A kind added to the enum needs a case here and another in ReadField.
        default:
            DEFAULT_FATAL(field.kind);
    }
}

// Reads up to three numbers split by commas, blanks or tabs, which matches the "x, y, z" form
// WriteField produces. With fewer, the remaining components keep what they had, zero after
// WorldStateParse: "1.5, 2" gives 1.5, 2, 0. Anything after the third number is ignored.
void ReadVector(float* dst, const wchar* text) {
    const wchar* cursor = text;
    wchar number[WORLDSTATE_NUMBER_CHARS];
    for (uint32_t i = 0; i < 3; ++i) {
        // Relies on StrTokenize moving cursor past the token it took; the text itself is not
        // changed.
        if (!StrTokenize(cursor, number, arrsize(number), u", \t"))
            break;
        dst[i] = StrToFloat(number, nullptr);
    }
}

// Called only for attributes that are present. The bit goes into the mask of data, not into the
// global one.
void ReadField(WorldStateRecord* data, const WorldStateField& field, const wchar* value) {
    switch (field.kind) {
        case FIELD_VECTOR:
            ReadVector(FieldOf<float>(data, field), value);
            break;
        // Of the unsigned fields only MapId gets here, since the others have readBack false.
        case FIELD_UNSIGNED:
            *FieldOf<uint32_t>(data, field) = StrToUnsigned(value, nullptr, 0);
            break;
        case FIELD_SIGNED:
            *FieldOf<int32_t>(data, field) = StrToInt(value, nullptr, 0);
            break;
        case FIELD_TEXT:
            // Bounded by the row's own size, 260 for Map and 128 for the other texts, because
            // value comes from outside and can be longer.
            StrCopy(FieldOf<wchar>(data, field), value, field.chars);
            break;
        default:
            DEFAULT_FATAL(field.kind);
    }
    // Raised for every attribute found, so a vector with missing components still counts as valid.
    data->mask |= field.bit;
}

}  // namespace

void WorldStateSetCameraFwd(float x, float y, float z) {
    SetVector(s_worldState.cameraFwd, WORLDSTATE_CAMERA_FWD, x, y, z);
}
void WorldStateSetCameraPos(float x, float y, float z) {
    SetVector(s_worldState.cameraPos, WORLDSTATE_CAMERA_POS, x, y, z);
}
void WorldStateSetPlayerFacing(float x, float y, float z) {
    SetVector(s_worldState.playerFacing, WORLDSTATE_PLAYER_FACING, x, y, z);
}
void WorldStateSetPlayerPos(float x, float y, float z) {
    SetVector(s_worldState.playerPos, WORLDSTATE_PLAYER_POS, x, y, z);
}
void WorldStateSetPlayerVelocity(float x, float y, float z) {
    SetVector(s_worldState.playerVelocity, WORLDSTATE_PLAYER_VELOCITY, x, y, z);
}
void WorldStateSetFloor(int32_t floor) {
    // Done by hand because the floor is signed and SetCounter takes an unsigned destination.
    s_worldState.mapFloor = floor;
    s_worldState.mask |= WORLDSTATE_MAP_FLOOR;
}
void WorldStateSetMapId(uint32_t mapId) {
    // Shares the counters' helper, yet unlike them the map id is also read back by
    // WorldStateParse.
    SetCounter(&s_worldState.mapId, WORLDSTATE_MAP_ID, mapId);
}
void WorldStateSetMapName(const wchar* text) {
    SetText(s_worldState.mapName, WORLDSTATE_MAP_NAME, text);
}
void WorldStateSetMapNamespace(const wchar* text) {
    SetText(s_worldState.mapNamespace, WORLDSTATE_MAP_NAMESPACE, text);
}
void WorldStateSetMapSector(const wchar* text) {
    SetText(s_worldState.mapSector, WORLDSTATE_MAP_SECTOR, text);
}
void WorldStateSetMapType(const wchar* text) {
    SetText(s_worldState.mapType, WORLDSTATE_MAP_TYPE, text);
}
// From here on the setters store rendering counters. A new one needs a record member, a free mask
// bit and a table row; without the row WorldStateWrite leaves it out.
void WorldStateSetBufferCapacity(uint32_t value) {
    SetCounter(&s_worldState.bufferCapacity, WORLDSTATE_BUFFER_CAPACITY, value);
}
void WorldStateSetBufferUsed(uint32_t value) {
    SetCounter(&s_worldState.bufferUsed, WORLDSTATE_BUFFER_USED, value);
}
void WorldStateSetDrawCalls(uint32_t value) {
    SetCounter(&s_worldState.drawCalls, WORLDSTATE_DRAW_CALLS, value);
}
void WorldStateSetFps(uint32_t value) {
    SetCounter(&s_worldState.fps, WORLDSTATE_FPS, value);
}
void WorldStateSetEffectLights(uint32_t value) {
    SetCounter(&s_worldState.effectLights, WORLDSTATE_EFFECT_LIGHTS, value);
}
void WorldStateSetImageMemory(uint32_t value) {
    SetCounter(&s_worldState.imageMemory, WORLDSTATE_IMAGE_MEMORY, value);
}
void WorldStateSetLights(uint32_t value) {
    SetCounter(&s_worldState.lights, WORLDSTATE_LIGHTS, value);
}
void WorldStateSetMaterials(uint32_t value) {
    SetCounter(&s_worldState.materials, WORLDSTATE_MATERIALS, value);
}
void WorldStateSetOcclusionQueriesOccluded(uint32_t value) {
    SetCounter(&s_worldState.occlusionQueriesOccluded, WORLDSTATE_OCCLUSION_QUERIES_OCCLUDED, value);
}
void WorldStateSetOcclusionQueriesStalled(uint32_t value) {
    SetCounter(&s_worldState.occlusionQueriesStalled, WORLDSTATE_OCCLUSION_QUERIES_STALLED, value);
}
void WorldStateSetOcclusionQueriesUnoccluded(uint32_t value) {
    SetCounter(&s_worldState.occlusionQueriesUnoccluded, WORLDSTATE_OCCLUSION_QUERIES_UNOCCLUDED, value);
}
void WorldStateSetParticles(uint32_t value) {
    SetCounter(&s_worldState.particles, WORLDSTATE_PARTICLES, value);
}
void WorldStateSetSubmodels(uint32_t value) {
    SetCounter(&s_worldState.submodels, WORLDSTATE_SUBMODELS, value);
}
void WorldStateSetTextureLoadsPending(uint32_t value) {
    SetCounter(&s_worldState.textureLoadsPending, WORLDSTATE_TEXTURE_LOADS_PENDING, value);
}
void WorldStateSetTextureMemory(uint32_t value) {
    SetCounter(&s_worldState.textureMemory, WORLDSTATE_TEXTURE_MEMORY, value);
}
void WorldStateSetTriangles(uint32_t value) {
    SetCounter(&s_worldState.triangles, WORLDSTATE_TRIANGLES, value);
}
void WorldStateSetVerticesSoftwareTransformed(uint32_t value) {
    SetCounter(&s_worldState.verticesSoftwareTransformed, WORLDSTATE_VERTICES_SOFTWARE_TRANSFORMED, value);
}
void WorldStateSetVideoMemoryTotal(uint32_t value) {
    SetCounter(&s_worldState.videoMemoryTotal, WORLDSTATE_VIDEO_MEMORY_TOTAL, value);
}

// Gives direct write access to the global record. Whoever stores a field this way must also set
// its bit, or it will not be written. The map field has no setter here, so this pointer is how it
// gets filled.
WorldStateRecord* WorldStateGet() {
    return &s_worldState;
}

// Builds the element, serializes it as UTF-8 and converts that to 16-bit text; the snapshot is
// left as it was. With no matching field the element is still written, just without attributes.
void WorldStateWrite(uint32_t mask, TFArray<wchar>* text) {
    ASSERT(text);
    Xml::CXmlNode* node = XmlCreate();
    node->SetName(u"WorldState");
    // A field needs both bits: WORLDSTATE_ALL on a snapshot where only the map id was set writes
    // MapId alone.
    const uint32_t bits = mask & s_worldState.mask;
    // Attributes come out in table order, not bit order: CameraPos (0x2) precedes CameraFwd (0x1).
    for (const WorldStateField& field : WORLDSTATE_FIELDS) {
        if (bits & field.bit)
            WriteField(node, field);
    }
    TFArray<uint8_t> utf8;
    node->WriteText(&utf8, 0, 0xFFFFFFFFu, false);
    XmlDestroy(node);

    text->Truncate(0);
    // The last byte is counted as the terminator and left out. The test for an empty array keeps 0
    // - 1 from wrapping to a huge unsigned size.
    const uint32_t bytes = utf8.Count() ? utf8.Count() - 1 : 0;
    // UTF-8 never yields more 16-bit units than it has bytes, since one to three bytes give one
    // unit and four give two. One unit per byte plus the terminator is therefore enough.
    text->SetCount(bytes + 1);
    const uint32_t units =
        StrUtf8ToUtf16(text->Ptr(), reinterpret_cast<const char*>(utf8.Ptr()), text->Count(), bytes);
    // Drops the unused rest: 40 bytes with one two-byte character reserve 41 units, convert to 39
    // and leave a count of 40.
    text->Truncate(units + 1);
    (*text)[units] = 0;
}

bool WorldStateCopy(uint32_t mask) {
    TFArray<wchar> text;
    WorldStateWrite(mask, &text);
    return ClipboardSetText(text.Ptr());
}

// True means only that the text parsed. The element's name is not checked and attributes may be
// absent, so callers should look at data->mask to see which fields were filled.
bool WorldStateParse(WorldStateRecord* data, const wchar* text) {
    ASSERTMSG(data, "data");
    // Comes before every return, so a failed call leaves no old values or bits behind.
    MemZero(data, sizeof(*data));
    if (!text)
        return false;

    // UTF-8 behind a byte-order mark, so characters beyond ASCII survive.
    TFArray<char> utf8;
    const uint32_t need = StrUtf8Bytes(text);
    // Three bytes more than the text needs, for the mark in front.
    utf8.SetCount(need + 3);
    utf8[0] = static_cast<char>(0xEF);
    utf8[1] = static_cast<char>(0xBB);
    utf8[2] = static_cast<char>(0xBF);
    // The text goes in behind the mark, and the parser's length counts both parts.
    const uint32_t bytes = StrUtf16ToUtf8(utf8.Ptr() + 3, text, need);
    Xml::CXmlNode* node = XmlParse(bytes + 3, utf8.Ptr());
    if (!node)
        return false;

    for (const WorldStateField& field : WORLDSTATE_FIELDS) {
        // A counter present in the text is skipped, so its value stays zero and its bit clear.
        if (!field.readBack)
            continue;
        // A missing attribute gives null and leaves its field zeroed and its bit clear.
        if (const wchar* value = node->GetAttributeValue(field.name, nullptr))
            ReadField(data, field, value);
    }
    // ReadField has copied or converted each value by now, so nothing in data refers to the node.
    XmlDestroy(node);
    return true;
}

// The result is that of WorldStateParse, so text on the clipboard that is not XML gives false and
// a zeroed record.
bool WorldStatePaste(WorldStateRecord* data) {
    ASSERTMSG(data, "data");
    MemZero(data, sizeof(*data));
    TFArray<wchar> text;
    ClipboardGetText(WORLDSTATE_PASTE_CHARS, &text);
    return WorldStateParse(data, text.Ptr());
}
