#pragma once
// Content type numbering, the type records that drive the content loader, and
// the name tables that map text to types.
//
// A type record says how large an instance is, how to construct it and which
// fields it has; each field record names the XML attribute or child element
// that carries the field, its field type and its place in the instance.

#include "Core/Basics/Types.h"
#include "Services/TokenTable/TokenTable.h"

namespace Content {

// Content types 0..112 are top-level definitions; 113..147 are value types.
constexpr uint32_t CONTENT_TYPES = 113;
// Types below this one are also indexed by their data id.
constexpr uint32_t CONTENT_TYPES_DATA = 45;
constexpr uint32_t CONTENT_TYPE_NONE = 148;

constexpr uint32_t CONTENT_TYPE_ITEM = 16;
constexpr uint32_t CONTENT_TYPE_MAP = 20;
constexpr uint32_t CONTENT_TYPE_SKILL = 31;
constexpr uint32_t CONTENT_TYPE_SKILL_PALETTE = 32;
constexpr uint32_t CONTENT_TYPE_SURVEY = 34;
constexpr uint32_t CONTENT_TYPE_CAMERA = 52;
constexpr uint32_t CONTENT_TYPE_CONDITION = 57;
constexpr uint32_t CONTENT_TYPE_CONFIGURATION = 58;
constexpr uint32_t CONTENT_TYPE_MAD_LIB = 81;
constexpr uint32_t CONTENT_TYPE_TABLE_FLOAT = 104;
constexpr uint32_t CONTENT_TYPE_TABLE_INT = 105;

// Value types.
constexpr uint32_t CONTENT_TYPE_BOOLEAN = 113;
constexpr uint32_t CONTENT_TYPE_ENUM = 114;
constexpr uint32_t CONTENT_TYPE_FLAGS = 115;
constexpr uint32_t CONTENT_TYPE_INTEGER = 116;
constexpr uint32_t CONTENT_TYPE_INTEGER_PAIR = 117;
constexpr uint32_t CONTENT_TYPE_INTEGER_RANGE = 118;
constexpr uint32_t CONTENT_TYPE_NUMBER = 119;
constexpr uint32_t CONTENT_TYPE_NUMBER_PAIR = 120;
constexpr uint32_t CONTENT_TYPE_NUMBER_RANGE = 121;
constexpr uint32_t CONTENT_TYPE_POINT3D = 122;
constexpr uint32_t CONTENT_TYPE_STRING = 123;
constexpr uint32_t CONTENT_TYPE_TEXT = 124;
constexpr uint32_t CONTENT_TYPE_TIME = 125;
constexpr uint32_t CONTENT_TYPE_TIME_OF_DAY = 126;
constexpr uint32_t CONTENT_TYPE_TOKEN32 = 127;
constexpr uint32_t CONTENT_TYPE_TOKEN64 = 128;
constexpr uint32_t CONTENT_TYPE_VARIABLE = 129;
constexpr uint32_t CONTENT_TYPE_CHARACTER = 138;
constexpr uint32_t CONTENT_TYPE_TASK_SUB_REGION = 147;

// A progress definition's data types.
constexpr uint32_t PROGRESS_DATA_TYPE_BIT = 0;
constexpr uint32_t PROGRESS_DATA_TYPE_BIT_MASK = 1;
constexpr uint32_t PROGRESS_DATA_TYPE_COUNTER = 2;
constexpr uint32_t PROGRESS_DATA_TYPE_MAXIMUM = 3;

// Type record flags: references to definitions of the type are recorded.
constexpr uint32_t FIELD_SPEC_FLAG_TRACK_REF_SOURCES = 1u << 0;

// Field type codes.
enum EFieldType : uint32_t {
    FIELD_STRUCT_ARRAY = 0,
    FIELD_REF_ARRAY = 1,
    FIELD_NAME_ARRAY = 2,
    FIELD_BOOL = 3,
    FIELD_COLOR = 4,
    FIELD_COLOR_ALPHA = 5,
    FIELD_CHAR = 6,
    FIELD_NAME_UNSTORED = 7,
    FIELD_CONDITIONS = 8,
    FIELD_DATA_ID = 9,
    FIELD_ENUM = 10,
    FIELD_EVENT_OBJECTIVE = 11,
    FIELD_FILE = 12,
    FIELD_FILE_UNCHECKED = 13,
    FIELD_FLAGS = 14,
    FIELD_NAME_UNSTORED2 = 15,
    FIELD_GUID = 16,
    FIELD_INT = 17,
    FIELD_INT_ARRAY = 18,
    FIELD_INT_RANGE = 19,
    FIELD_INT4 = 20,
    FIELD_INT2 = 21,
    FIELD_NAME = 24,
    FIELD_REF = 25,
    FIELD_FLOAT = 26,
    FIELD_FLOAT_ARRAY = 27,
    FIELD_FLOAT_RANGE = 28,
    FIELD_FLOAT2 = 30,
    FIELD_FLOAT2_ARRAY = 31,
    FIELD_FLOAT3 = 32,
    FIELD_FLOAT3_ARRAY = 33,
    FIELD_FLOAT4 = 34,
    FIELD_FLOAT4_ARRAY = 35,
    FIELD_STRUCT = 36,
    FIELD_POLY = 37,
    FIELD_NAME_KEY = 38,
    FIELD_MAD_LIB_ANSWER = 41,
    FIELD_MAD_LIB_QUESTION = 42,
    FIELD_QUEST_GOAL = 43,
    FIELD_QUEST_STEP = 44,
    FIELD_SCRIPT_HANDLER = 45,
    FIELD_SPAWN = 46,
    FIELD_TASK_SUB_REGION = 47,
    FIELD_TEXT = 48,
    FIELD_DURATION = 49,
    FIELD_TIME_OF_DAY = 50,
    FIELD_TOKEN64 = 51,
    FIELD_TOKEN32 = 52,
    FIELD_UID = 53,
    FIELD_U64 = 54,
    FIELD_TYPE_NAME = 55,
    FIELD_PARAM_VALUE = 56,
};

struct TypeRecord;

// Constructs an instance in place on zeroed memory; returns it.
using TypeFactoryFn = void* (*)(void* instance);

struct FieldRecord {
    const wchar* name;  // attribute or child element; null for 8 and 37
    uint32_t fieldType;
    uint32_t offset;
    const void* aux;          // descriptor by field type, or null
    const wchar* defaultText;  // text used when the field is absent, or null
};

struct TypeRecord {
    uint32_t typeIndex;  // CONTENT_TYPE_NONE for a sub-structure
    const wchar* name;
    uint32_t flags;
    uint32_t instanceSize;
    TypeFactoryFn factory;
    uint32_t fieldCount;
    const FieldRecord* fields;
};

// Reference descriptor flags.
constexpr uint32_t REF_OPTIONAL = 1u << 0;
constexpr uint32_t REF_INLINE = 1u << 1;
constexpr uint32_t REF_VARIABLE = 1u << 2;

// Types 0 and 36.
struct StructDesc {
    const TypeRecord* record;
};
// Type 25.
struct RefDesc {
    const TypeRecord* target;
    uint32_t flags;
};
// Type 1.
struct RefArrayDesc {
    const wchar* attribute;
    RefDesc ref;
};
// Type 2; flags bit 0: a child without the attribute is accepted.
struct NameArrayDesc {
    const wchar* attribute;
    uint32_t flags;
};
// Types 7 and 15; bit 0: may be absent.
struct UnstoredDesc {
    uint32_t flags;
};
// A keyword table of ContentGetTokenTable, by its place.
constexpr uint32_t CONTENT_NO_TOKEN_TABLE = 0xFFFFFFFFu;
constexpr uint32_t CONTENT_NO_DEFAULT = 0xFFFFFFFFu;
// Type 10.
struct EnumDesc {
    uint32_t defaultValue;  // CONTENT_NO_DEFAULT: absence is an error
    uint32_t tokenTable;
};
// Type 14.
struct FlagsDesc {
    uint32_t tokenTable;
};
// Type 37.
struct PolyAlternative {
    const wchar* selector;
    const TypeRecord* record;  // null: the alternative carries no data
};
struct PolyDesc {
    const wchar* selectorAttribute;
    uint32_t count;
    const PolyAlternative* alternatives;
};
// Type 8: the records of one condition and of a nested condition list.
struct ConditionsDesc {
    const TypeRecord* condition;
    const TypeRecord* conditions;
};
// Type 56.
struct ParamDesc {
    const wchar* typeAttribute;
};

// One entry of the type-name table.
struct TypeNameEntry {
    const wchar* typeStr;
    uint32_t hash;
    uint32_t type;
    const TokenTable* valueTokenTable;  // enumerations and flag sets; null when not built
};

// The records of the content types, or null for a type index without one.
const TypeRecord* ContentGetFieldSpec(uint32_t type);

}  // namespace Content

// Element name to type index: "<type>Def" through the element-name table;
// any other name, or one not in the table, gives CONTENT_TYPE_NONE. A name
// shorter than 3 characters is logged and gives CONTENT_TYPE_NONE.
uint32_t ContentTypeFromElementName(const wchar* name);
// The type-name table entry of a name (case-sensitive), or null.
const Content::TypeNameEntry* ContentTypeTableFind(const wchar* typeStr);
uint32_t ContentTypeTableCount();
// Whether every content type has its record at its own index; a record out
// of place is a fatal assertion.
bool ContentCheckFieldSpecs();
