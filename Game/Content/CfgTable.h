#pragma once
// The configuration table: fixed key indices of game rules mapped to the
// content name and type to look up, each with a built-in value used when the
// content has none.

#include "Core/Basics/Types.h"
#include "Game/Content/ContentValue.h"

namespace Content {
class IContentDef;
}

constexpr uint32_t CFG_TABLE_KEYS = 162;

// The value of the key's ConfigurationDef when its type is contentType, else
// the built-in value (logged).
const Content::ParamValue* CfgTableGetValue(uint32_t config, uint32_t contentType);
// The definition the key names: one of contentType, or a ConfigurationDef
// whose value type is contentType (isConfiguration 1). Null (logged) when the
// content has no such definition.
const Content::IContentDef* CfgTableGetDef(uint32_t config, uint32_t contentType, uint32_t* isConfiguration);
// The definition of contentType the key names: CfgTableGetDef's answer, or
// the one its ConfigurationDef refers to. Null when there is none.
const Content::IContentDef* CfgTableGetTargetDef(uint32_t config, uint32_t contentType);
// CfgTableGetValue with Integer; a negative value from the content is logged
// and the built-in value used.
uint32_t ConfigGetInt(uint32_t config);
// The full content name of a key ("Vlm.Common. ...").
const wchar* CfgTableGetName(uint32_t config);
