#pragma once
// Definition classes with logic of their own beyond their field accessors.

#include "Game/Content/ContentDefs.h"

// The value at index, the last one past the end (0 for an empty table).
float ContentTableValue(const Content::CTableFloatDef* table, uint32_t index);
int32_t ContentTableValue(const Content::CTableIntDef* table, uint32_t index);
// The part of the answer's name after its last ':' (the whole name without one).
Content::NameKey ContentMadLibAnswerKey(const Content::CMadLibAnswer* answer);
// The name text of a definition of any type (its "TextName" field); 0 when
// its type has none or the definition leaves it unset.
uint32_t ContentDefTextName(const Content::IContentDef* def);
