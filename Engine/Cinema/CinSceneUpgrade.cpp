/*
 * Describes the records of a scene chunk for versions 0 to 31 and supplies the work to do when a
 * chunk moves up by one version. VERSIONS pairs the root layout of each version with a Step
 * instance, or with null where neither RENUMBERS nor COPIES has a row for it. A Step reads the old
 * and new record trees through their layouts, fills the fields named in COPIES from the old tree,
 * then moves type numbers in the new one. Each row assumes that the steps before it have run in
 * ascending order. Members are found by name, so the strings in the tables and in the code must
 * agree.
 */
#include "Engine/Cinema/CinSceneUpgrade.h"

#include "Engine/Model/ModelPackRecord.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

namespace Cinema {

namespace {

using CRec = NModel::CPackRecord;

//============================================================================
// Layouts. Each distinct layout is declared once and named after the first
// version that has it; the current ones keep the current version's name.
// A record whose members only changed underneath gets a declaration of its
// own too, since it refers to different member records.
//============================================================================

constexpr PackTypeDef CURVE_KEY[] = {
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "inTangent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "outTangent", nullptr, 0, nullptr},
    {PACK_DEF_END, "CurveKeyDataV31", nullptr, 16, nullptr},
};
// The number in the closing entry is the byte size of the record, the sum of its members without
// padding: two floats make 8 here. Adding or removing a member means changing it too.
constexpr PackTypeDef FLAG_KEY[] = {
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "FlagKeyDataV31", nullptr, 8, nullptr},
};
// 4 for the time, 4 flag bytes, two tokens of 8 and four floats give 40.
constexpr PackTypeDef TRIGGER_KEY[] = {
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},    {PACK_DEF_BYTE, "flags1", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "flags2", nullptr, 0, nullptr},   {PACK_DEF_BYTE, "flags3", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "flags4", nullptr, 0, nullptr},   {PACK_DEF_QWORD, "token1", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "token2", nullptr, 0, nullptr},  {PACK_DEF_FLOAT, "value1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value2", nullptr, 0, nullptr},  {PACK_DEF_FLOAT, "value3", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value4", nullptr, 0, nullptr},  {PACK_DEF_END, "TriggerKeyDataV31", nullptr, 40, nullptr},
};

// Tracks, properties and track groups: the one-byte fields moved to the end
// at 12.
constexpr PackTypeDef TRACK_V0[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "curveKey", CURVE_KEY, 0, nullptr},
    {PACK_DEF_ARRAY, "flagKey", FLAG_KEY, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerKey", TRIGGER_KEY, 0, nullptr},
    {PACK_DEF_END, "TrackDataV0", nullptr, 33, nullptr},
};
// Same members and same 33 bytes as TRACK_V0, but the type sits at offset 32 instead of 8. Equal
// sizes therefore do not make the two interchangeable: a record must be read through the layout of
// its own version, or the type comes from the middle of an array reference.
constexpr PackTypeDef TRACK[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "curveKey", CURVE_KEY, 0, nullptr},
    {PACK_DEF_ARRAY, "flagKey", FLAG_KEY, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerKey", TRIGGER_KEY, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "TrackDataV31", nullptr, 33, nullptr},
};
// The type here is the number that the STATIC_ID rows move. It leads the record at offset 0, and
// in PROPERTY it follows at offset 12.
constexpr PackTypeDef PROPERTY_V0[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "pathVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "PropertyDataV0", nullptr, 13, nullptr},
};
constexpr PackTypeDef PROPERTY[] = {
    {PACK_DEF_QWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "pathVal", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "PropertyDataV31", nullptr, 13, nullptr},
};
// Reached through SEQUENCE_V0 and SEQUENCE_V6, so it serves versions 0 to 11.
constexpr PackTypeDef TRACK_GROUP_V0[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "prop", PROPERTY_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "track", TRACK_V0, 0, nullptr},
    {PACK_DEF_END, "TrackGroupDataV0", nullptr, 29, nullptr},
};
// Serves version 12 and up. From 21 on the root can point at such a group directly as well, so a
// change here touches both ways of reaching one.
constexpr PackTypeDef TRACK_GROUP[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "prop", PROPERTY, 0, nullptr},
    {PACK_DEF_ARRAY, "track", TRACK, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "TrackGroupDataV31", nullptr, 29, nullptr},
};

// Sequences. Before 6 the environment map is a plain string and the map a
// file name; 6 turns them round. 12 makes the environment map an optional
// file reference and 13 a file name again.
constexpr PackTypeDef SEQUENCE_V0[] = {
    {PACK_DEF_WSTRING, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP_V0, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV0", nullptr, 32, nullptr},
};
constexpr PackTypeDef SEQUENCE_V6[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP_V0, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV6", nullptr, 32, nullptr},
};
// Serves version 12 alone. Since the kind of the environment map changes on the way in and again
// on the way out, the map is copied by hand in two steps running, 12 and 13.
constexpr PackTypeDef SEQUENCE_V12[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME_OPT, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV12", nullptr, 32, nullptr},
};
constexpr PackTypeDef SEQUENCE_V13[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV13", nullptr, 32, nullptr},
};
// The script token grows the record from 32 to 40 bytes. It has no source in older records, and
// version 15 has no step, so nothing here writes it.
constexpr PackTypeDef SEQUENCE_V15[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "updateScript", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV15", nullptr, 40, nullptr},
};
// updateScript moves forward and flags is added, 44 bytes in all. Moving a member needs no entry
// in COPIES; a change of its kind or name does.
constexpr PackTypeDef SEQUENCE_V23[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "updateScript", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV23", nullptr, 44, nullptr},
};
// In use from version 24 on, through SCENE_V24, although its name carries 31.
constexpr PackTypeDef SEQUENCE[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "playScript", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "updateScript", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "environmentMap", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "map", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "clientMap", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SequenceDataV31", nullptr, 52, nullptr},
};

// Resources.
constexpr PackTypeDef FILE_NAME_REF[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "fileName", nullptr, 0, nullptr},
    {PACK_DEF_END, "FileNameRefDataV31", nullptr, 12, nullptr},
};
constexpr PackTypeDef SCRIPT[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "byteCode", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ScriptDataV31", nullptr, 16, nullptr},
};
constexpr PackTypeDef TEXT_ENTRY[] = {
    {PACK_DEF_WSTRING, "text", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "language", nullptr, 0, nullptr},
    {PACK_DEF_END, "TextEntryDataV31", nullptr, 5, nullptr},
};
constexpr PackTypeDef TEXT_RESOURCE_V0[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textEntry", TEXT_ENTRY, 0, nullptr},
    {PACK_DEF_END, "TextResourceDataV0", nullptr, 16, nullptr},
};
// The id that starts here is the value that COPY_TEXT_ID later moves into the index of
// TEXT_RESOURCE.
constexpr PackTypeDef TEXT_RESOURCE_V4[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textEntry", TEXT_ENTRY, 0, nullptr},
    {PACK_DEF_END, "TextResourceDataV4", nullptr, 20, nullptr},
};
constexpr PackTypeDef TEXT_RESOURCE_V14[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "voiceId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textEntry", TEXT_ENTRY, 0, nullptr},
    {PACK_DEF_END, "TextResourceDataV14", nullptr, 24, nullptr},
};
// Serves version 29 alone. The guid is gone again in the next layout, and no step carries it
// anywhere.
constexpr PackTypeDef TEXT_RESOURCE_V29[] = {
    {PACK_DEF_GUID, "guid", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "voiceId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textEntry", TEXT_ENTRY, 0, nullptr},
    {PACK_DEF_END, "TextResourceDataV29", nullptr, 40, nullptr},
};
// As large as TEXT_RESOURCE_V14 and with index at the offset that id had, yet under another name.
// A match by name would not link the two, hence the COPY_TEXT_ID step into 30.
constexpr PackTypeDef TEXT_RESOURCE[] = {
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "index", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "voiceId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textEntry", TEXT_ENTRY, 0, nullptr},
    {PACK_DEF_END, "TextResourceDataV31", nullptr, 24, nullptr},
};
constexpr PackTypeDef COLOR_DEF_V0[] = {
    {PACK_DEF_BYTE3, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_END, "ColorDefDataV0", nullptr, 7, nullptr},
};
// Intensity and color trade places: intensity was at offset 3 and is now at 0, while the size
// stays 7.
constexpr PackTypeDef COLOR_DEF[] = {
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_BYTE3, "color", nullptr, 0, nullptr},
    {PACK_DEF_END, "ColorDefDataV31", nullptr, 7, nullptr},
};
constexpr PackTypeDef AMBIENT_LIGHT_V0[] = {
    {PACK_DEF_STRUCT, "ambientGroundColor", COLOR_DEF_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "ambientSkyColor", COLOR_DEF_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "fillColor", COLOR_DEF_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "hemisphericalColor", COLOR_DEF_V0, 0, nullptr},
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "AmbientLightDataV0", nullptr, 36, nullptr},
};
// Four embedded colors of 7 bytes and the name make 36. The colors are part of the record itself,
// and a layout names its member layouts directly, so the new COLOR_DEF also calls for a new light,
// resource and scene layout.
constexpr PackTypeDef AMBIENT_LIGHT[] = {
    {PACK_DEF_STRUCT, "ambientGroundColor", COLOR_DEF, 0, nullptr},
    {PACK_DEF_STRUCT, "ambientSkyColor", COLOR_DEF, 0, nullptr},
    {PACK_DEF_STRUCT, "fillColor", COLOR_DEF, 0, nullptr},
    {PACK_DEF_STRUCT, "hemisphericalColor", COLOR_DEF, 0, nullptr},
    {PACK_DEF_QWORD, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "AmbientLightDataV31", nullptr, 36, nullptr},
};
constexpr PackTypeDef RESOURCE_V0[] = {
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V0, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV0", nullptr, 16, nullptr},
};
constexpr PackTypeDef RESOURCE_V1[] = {
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V0, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV1", nullptr, 24, nullptr},
};
constexpr PackTypeDef RESOURCE_V4[] = {
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV4", nullptr, 24, nullptr},
};
constexpr PackTypeDef RESOURCE_V8[] = {
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV8", nullptr, 32, nullptr},
};
// The crc goes in front and shifts every array by 4 bytes. No step in this code computes or checks
// it.
constexpr PackTypeDef RESOURCE_V9[] = {
    {PACK_DEF_DWORD, "crc", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV9", nullptr, 36, nullptr},
};
constexpr PackTypeDef RESOURCE_V12[] = {
    {PACK_DEF_DWORD, "crc", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV12", nullptr, 36, nullptr},
};
constexpr PackTypeDef RESOURCE_V14[] = {
    {PACK_DEF_DWORD, "crc", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V14, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV14", nullptr, 36, nullptr},
};
constexpr PackTypeDef RESOURCE_V29[] = {
    {PACK_DEF_DWORD, "crc", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE_V29, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV29", nullptr, 36, nullptr},
};
constexpr PackTypeDef RESOURCE[] = {
    {PACK_DEF_DWORD, "crc", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "ambientLightResource", AMBIENT_LIGHT, 0, nullptr},
    {PACK_DEF_ARRAY, "fileNameRef", FILE_NAME_REF, 0, nullptr},
    {PACK_DEF_ARRAY, "script", SCRIPT, 0, nullptr},
    {PACK_DEF_ARRAY, "textResource", TEXT_RESOURCE, 0, nullptr},
    {PACK_DEF_END, "ResourceDataV31", nullptr, 36, nullptr},
};

// The root.
constexpr PackTypeDef SCENE_V0[] = {
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V0, 0, nullptr},
    {PACK_DEF_END, "SceneDataV0", nullptr, 24, nullptr},
};
// The resources are embedded, so their growth shows in the root: 8 for the sequence array plus 24
// for RESOURCE_V1 gives 32. A larger resource layout needs a new root size as well.
constexpr PackTypeDef SCENE_V1[] = {
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V1, 0, nullptr},
    {PACK_DEF_END, "SceneDataV1", nullptr, 32, nullptr},
};
constexpr PackTypeDef SCENE_V2[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V1, 0, nullptr},
    {PACK_DEF_END, "SceneDataV2", nullptr, 40, nullptr},
};
constexpr PackTypeDef SCENE_V4[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V0, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "SceneDataV4", nullptr, 40, nullptr},
};
constexpr PackTypeDef SCENE_V6[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V6, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V4, 0, nullptr},
    {PACK_DEF_END, "SceneDataV6", nullptr, 40, nullptr},
};
constexpr PackTypeDef SCENE_V8[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V6, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V8, 0, nullptr},
    {PACK_DEF_END, "SceneDataV8", nullptr, 48, nullptr},
};
constexpr PackTypeDef SCENE_V9[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V6, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V9, 0, nullptr},
    {PACK_DEF_END, "SceneDataV9", nullptr, 52, nullptr},
};
constexpr PackTypeDef SCENE_V12[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V12, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V12, 0, nullptr},
    {PACK_DEF_END, "SceneDataV12", nullptr, 52, nullptr},
};
constexpr PackTypeDef SCENE_V13[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V13, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V12, 0, nullptr},
    {PACK_DEF_END, "SceneDataV13", nullptr, 52, nullptr},
};
constexpr PackTypeDef SCENE_V14[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V13, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V14, 0, nullptr},
    {PACK_DEF_END, "SceneDataV14", nullptr, 52, nullptr},
};
constexpr PackTypeDef SCENE_V15[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V15, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V14, 0, nullptr},
    {PACK_DEF_END, "SceneDataV15", nullptr, 52, nullptr},
};
// The root gains a pointer to a single track group, which takes 4 bytes, 52 to 56.
// CRenumbering::Scene visits it in addition to the groups of the sequences.
constexpr PackTypeDef SCENE_V21[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V15, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V14, 0, nullptr},
    {PACK_DEF_PTR, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SceneDataV21", nullptr, 56, nullptr},
};
constexpr PackTypeDef SCENE_V23[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE_V23, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V14, 0, nullptr},
    {PACK_DEF_PTR, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SceneDataV23", nullptr, 56, nullptr},
};
constexpr PackTypeDef SCENE_V24[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V14, 0, nullptr},
    {PACK_DEF_PTR, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SceneDataV24", nullptr, 56, nullptr},
};
constexpr PackTypeDef SCENE_V29[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE_V29, 0, nullptr},
    {PACK_DEF_PTR, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SceneDataV29", nullptr, 56, nullptr},
};
// Serves versions 30 and 31, which differ in their type numbers but not in layout.
constexpr PackTypeDef SCENE[] = {
    {PACK_DEF_QWORD, "startingSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequence", SEQUENCE, 0, nullptr},
    {PACK_DEF_STRUCT, "resources", RESOURCE, 0, nullptr},
    {PACK_DEF_PTR, "trackGroup", TRACK_GROUP, 0, nullptr},
    {PACK_DEF_END, "SceneDataV31", nullptr, 56, nullptr},
};

// Indexed by version; a version that changes no layout repeats the entry before it, as 3 repeats
// SCENE_V2. If CIN_SCENE_VERSIONS is raised without a new entry here, the missing one is null and
// the compiler does not complain.
constexpr const PackTypeDef* ROOTS[CIN_SCENE_VERSIONS] = {
    SCENE_V0,  SCENE_V1,  SCENE_V2,  SCENE_V2,  SCENE_V4,  SCENE_V4,  SCENE_V6,  SCENE_V6,
    SCENE_V8,  SCENE_V9,  SCENE_V9,  SCENE_V9,  SCENE_V12, SCENE_V13, SCENE_V14, SCENE_V15,
    SCENE_V15, SCENE_V15, SCENE_V15, SCENE_V15, SCENE_V15, SCENE_V21, SCENE_V21, SCENE_V23,
    SCENE_V24, SCENE_V24, SCENE_V24, SCENE_V24, SCENE_V24, SCENE_V29, SCENE,     SCENE,
};

//============================================================================
// Steps
//============================================================================

// What a renumbering acts on: the track group's type, the track's type or
// the static property's type.
enum ERenumbered : uint8_t { KIND, TRACK_ID, STATIC_ID };

// In the step into version, a value from lo to hi (both included) moves by
// delta. The ranges of one step and one field do not overlap; each is
// tested against the value the step found.
struct Renumber {
    // The version the step leads to, so a row with 12 acts on a chunk coming from 11.
    uint8_t version;
    ERenumbered what;
    uint8_t lo;
    uint8_t hi;
    // Signed, as some steps close a gap: the KIND row of step 9 turns 9 into 8.
    int8_t delta;
};

// Upper bound of an open range: the largest value a type byte can hold.
constexpr uint8_t TOP = 0xFF;

// The numbers in a row are those valid just before its step, not those of version 0. A static
// property of type 11 in version 0 becomes 12 at step 5, 13 at step 12, 15 at step 25 and 19 at
// step 27, and keeps 19 up to 31. A new row must therefore be written against the numbering that
// all earlier steps have produced.
constexpr Renumber RENUMBERS[] = {
    {1, KIND, 12, TOP, +1},         {1, TRACK_ID, 33, TOP, +4},     {1, TRACK_ID, 32, 32, +1},
    {1, STATIC_ID, 25, TOP, +3},    {1, STATIC_ID, 24, 24, +2},     {3, STATIC_ID, 28, TOP, +3},
    {3, STATIC_ID, 12, 27, +2},     {4, STATIC_ID, 27, TOP, +1},    {5, STATIC_ID, 11, TOP, +1},
    {7, TRACK_ID, 41, TOP, +1},     {7, STATIC_ID, 18, TOP, +1},    {9, KIND, 9, TOP, -1},
    {9, TRACK_ID, 11, TOP, +1},     {10, KIND, 41, TOP, +3},        {11, STATIC_ID, 24, TOP, -1},
    {12, STATIC_ID, 34, TOP, +4},   {12, STATIC_ID, 24, 33, +3},    {12, STATIC_ID, 11, 23, +1},
    {12, TRACK_ID, 10, TOP, +1},    {16, STATIC_ID, 35, TOP, +3},   {17, STATIC_ID, 34, TOP, +1},
    {18, STATIC_ID, 36, TOP, +1},   {19, STATIC_ID, 36, TOP, +1},   {20, STATIC_ID, 33, TOP, +1},
    {22, STATIC_ID, 25, TOP, +1},   {24, STATIC_ID, 50, TOP, +1},   {25, STATIC_ID, 11, TOP, +2},
    {26, STATIC_ID, 21, TOP, +1},   {27, STATIC_ID, 39, TOP, +9},   {27, STATIC_ID, 11, 38, +4},
    {28, STATIC_ID, 52, TOP, +1},   {31, STATIC_ID, 40, TOP, +1},
};

// Fields carried over from the old records, whose kind or name changed.
enum ECopy : uint32_t {
    COPY_ENVIRONMENT_MAP = 0x1,  // every sequence's environment map
    COPY_MAP = 0x2,              // every sequence's map
    COPY_TEXT_ID = 0x4,          // every text resource's id, into its index
};

// The COPY_ bits to carry over in the step into version. Several bits can be joined in one row.
struct Copy {
    uint8_t version;
    uint32_t fields;
};

// The step into 12 carries the environment map over as well: a file name
// does not convert into an optional file reference, and without it every
// chunk older than 12 would lose its environment map there.
constexpr Copy COPIES[] = {
    {6, COPY_ENVIRONMENT_MAP | COPY_MAP},
    {12, COPY_ENVIRONMENT_MAP},
    {13, COPY_ENVIRONMENT_MAP},
    {30, COPY_TEXT_ID},
};

// Evaluated while compiling, for MakeVersions. A new row in either table is thus enough to give
// its version a step; nothing else has to be registered.
constexpr bool HasStep(uint32_t version) {
    for (const Renumber& r : RENUMBERS)
        if (r.version == version)
            return true;
    for (const Copy& c : COPIES)
        if (c.version == version)
            return true;
    return false;
}

// The first matching row decides and the function returns at once, so a moved value is not tested
// again. In step 1 track type 32 becomes 33 and stays there, although 33 itself moves to 37. A
// value outside all ranges comes back unchanged. The sum is cut to eight bits, so a result above
// 255 would wrap round.
uint8_t Renumbered(uint32_t version, ERenumbered what, uint8_t value) {
    for (const Renumber& r : RENUMBERS)
        if (r.version == version && r.what == what && value >= r.lo && value <= r.hi)
            return static_cast<uint8_t>(value + r.delta);
    return value;
}

// Renumbers every track group of the chunk, each of its records once also
// when several arrays or pointers reach it.
class CRenumbering {
public:
    // An object belongs to one step and one chunk: the version is fixed here and the sets of
    // visited records are never emptied.
    explicit CRenumbering(uint32_t version) : m_version(version) {}

    // Expects the new tree, with the types already carried over from the old one, since Apply
    // reads and writes the same record.
    void Scene(CRec root) {
        for (uint32_t i = 0; i < root.Count("sequence"); ++i) {
            const CRec sequence = root.At("sequence", i);
            for (uint32_t g = 0; g < sequence.Count("trackGroup"); ++g)
                Group(sequence.At("trackGroup", g));
        }
        // Layouts before 21 have no such member, and the pointer may also be null in later ones.
        // Both cases rely on Ptr giving a record that tests false.
        if (const CRec group = root.Ptr("trackGroup"))
            Group(group);
    }

private:
    // Records are told apart by their address in the chunk. Without the check a shared record
    // would move twice: in step 16 a static property of type 35 would go to 38 and then on to 41.
    void Group(CRec group) {
        if (!m_groups.insert(group.Data()).second)
            return;
        Apply(group, KIND);
        // Properties and tracks are checked one by one, because two different groups may refer to
        // the same array.
        for (uint32_t i = 0; i < group.Count("prop"); ++i)
            if (const CRec prop = group.At("prop", i); m_props.insert(prop.Data()).second)
                Apply(prop, STATIC_ID);
        for (uint32_t i = 0; i < group.Count("track"); ++i)
            if (const CRec track = group.At("track", i); m_tracks.insert(track.Data()).second)
                Apply(track, TRACK_ID);
    }

    // Works for old and new layouts alike, as the type is looked up by name and is one byte in
    // groups, properties and tracks.
    void Apply(CRec record, ERenumbered what) const {
        record.Set<uint8_t>("type", Renumbered(m_version, what, record.Get<uint8_t>("type")));
    }

    uint32_t m_version;
    // One set per kind of record, so an address seen as one kind does not hide a record of
    // another.
    std::unordered_set<const uint8_t*> m_groups, m_props, m_tracks;
};

// A copy of a chunk string in the heap; null stays null.
const wchar* Duplicate(const void* text, TempHeap* heap) {
    // Keeps a missing string apart from an empty one, which gets a buffer holding just the
    // terminator.
    if (!text)
        return nullptr;
    const std::u16string copy = NPackFile::PackReadString(text);
    // The extra character is the terminator, which c_str supplies: a string of 3 characters takes
    // 4 units. The size is counted in wchar but the source holds char16_t, so both must have the
    // same width.
    const uint32_t bytes = static_cast<uint32_t>((copy.size() + 1) * sizeof(wchar));
    // The new record will point at this memory, so the heap must live as long as the record is in
    // use. Nothing here frees it.
    void* at = TempHeapAlloc(heap, bytes);
    memcpy(at, copy.c_str(), bytes);
    return static_cast<const wchar*>(at);
}

// Reads from the old tree and writes only to the new one. Records are paired by index, which
// requires that the conversion kept their order.
void CopyFields(uint32_t fields, CRec oldRoot, CRec newRoot, TempHeap* heap) {
    if (fields & (COPY_ENVIRONMENT_MAP | COPY_MAP)) {
        // The smaller count keeps both At calls within their arrays if the two differ.
        const uint32_t count = std::min(oldRoot.Count("sequence"), newRoot.Count("sequence"));
        for (uint32_t i = 0; i < count; ++i) {
            const CRec from = oldRoot.At("sequence", i), to = newRoot.At("sequence", i);
            // The old pointer is read untyped because the same name stands for a plain string in
            // one layout and a file name in the other. The text is copied, so the new record does
            // not depend on the old chunk staying in memory.
            for (const auto& [bit, name] : {std::pair{COPY_ENVIRONMENT_MAP, "environmentMap"}, {COPY_MAP, "map"}})
                if (fields & bit)
                    to.Set<const wchar*>(name, Duplicate(from.Get<const void*>(name), heap));
        }
    }
    if (fields & COPY_TEXT_ID) {
        const CRec from = oldRoot.Inline("resources"), to = newRoot.Inline("resources");
        const uint32_t count = to.Count("textResource");
        // With unequal counts an index could pair an id with the wrong text, so no id is copied at
        // all. This leaves the whole function, so any further kind of copy belongs above this
        // block.
        if (from.Count("textResource") != count)
            return;
        for (uint32_t i = 0; i < count; ++i)
            to.At("textResource", i).Set<uint32_t>("index", from.At("textResource", i).Get<uint32_t>("id"));
    }
}

// The version is a template argument because the callback has no parameter for it; each version
// thus gets a function of its own.
template <uint32_t VERSION>
void Step(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    // Version 0 has no predecessor, and ROOTS[VERSION - 1] would lie outside the table.
    static_assert(VERSION > 0 && VERSION < CIN_SCENE_VERSIONS);
    const CRec from(ROOTS[VERSION - 1], oldRoot), to(ROOTS[VERSION], newRoot);
    // Copying and renumbering touch different fields, so a version may have both, as 12 does, and
    // their order does not matter.
    for (const Copy& c : COPIES)
        if (c.version == VERSION)
            CopyFields(c.fields, from, to, heap);
    CRenumbering(VERSION).Scene(to);
}

template <uint32_t... V>
constexpr std::array<PackFilterVersion, sizeof...(V)> MakeVersions(std::integer_sequence<uint32_t, V...>) {
    // For version 0 the condition yields null, but the template in the other branch is still
    // instantiated. Replacing 0 by 1 there keeps the static_assert in Step from failing. The outer
    // two braces belong to std::array and the array inside it, the third to each entry.
    return {{{ROOTS[V], V > 0 && HasStep(V) ? &Step<(V > 0 ? V : 1)> : nullptr, 0}...}};
}

// Built at compile time, with the version as index.
constexpr auto VERSIONS = MakeVersions(std::make_integer_sequence<uint32_t, CIN_SCENE_VERSIONS>());

}  // namespace

// Null for a version beyond the table, which the caller has to check for.
const PackTypeDef* CinSceneRootAt(uint32_t version) {
    return version < CIN_SCENE_VERSIONS ? ROOTS[version] : nullptr;
}

// Points at CIN_SCENE_VERSIONS entries in static storage; the caller must not free them and has to
// know the count, as the pointer does not carry it.
const PackFilterVersion* CinSceneVersions() {
    return VERSIONS.data();
}

}  // namespace Cinema
