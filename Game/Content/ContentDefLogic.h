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

// A colour's material entry of the type, else its type-0 entry, else a
// neutral built-in entry; null only for a null colour.
const Content::MaterialRecord* ContentColorMaterial(const Content::CColorDef* color, uint32_t type);
// A material entry's stored values as the colour matrix takes them:
// brightness and contrast around 0 and 1, hue in radians.
struct ContentMaterialAdjustment {
    float brightness;
    float contrast;
    float hue;
    float saturation;
    float lightness;
};
ContentMaterialAdjustment ContentMaterialAdjust(const Content::MaterialRecord* material);

// A collection's first collectible at the slot index (entries with a negative
// slot index are never found), its first collectible of the item, and the
// item at a slot index; null when there is none.
const Content::CCollectible* ContentCollectibleAt(const Content::CCollectionDef* collection, uint32_t slotIndex);
const Content::CCollectible* ContentCollectibleOf(const Content::CCollectionDef* collection,
                                                  const Content::IContentDef* item);
const Content::IContentDef* ContentCollectibleItem(const Content::CCollectionDef* collection, uint32_t slotIndex);

// A layout map's continent rectangle as integers; false (rect untouched) when
// a corner is negative or too large for an int.
bool ContentMapContinentRect(const Content::CMapLayoutMap* map, int32_t rect[4]);
