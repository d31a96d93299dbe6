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

// A location's centre by its kind: the mean of a multipoint's points, the
// mean of a polygon's corners at the middle of its height range, the centre
// (or point) of the other kinds. False, with a log line, when the kind is
// unknown or its part is missing.
bool ContentLocationCenter(const Content::CLocationDef* location, float center[3]);
// A multipoint's centre and up to capacity of its points less the centre (the
// fourth component kept); returns how many were written.
uint32_t ContentLocationRelativePoints(const Content::CLocationMultiPoint* multiPoint, float center[3],
                                       Content::Float4* points, uint32_t capacity);
// A polygon's centre, its height (the height range's extent) and up to
// capacity of its corners less the centre; returns how many were written.
uint32_t ContentLocationRelativeOutline(const Content::CLocationPoly* poly, float center[3], float* height,
                                        Content::Float2* points, uint32_t capacity);

// A proficiency's weapon entry: its off-hand flag (bit 0 of its flags) and its
// weapon type; false for an index past the weapons or a null out parameter.
bool ContentTraitWeapon(const Content::CTraitProficiency* proficiency, uint32_t index, bool* offHand,
                        uint32_t* weaponType);

// What an objective with a Spawn, Species, Family or FamilyGroup target
// (kinds 0 to 3) aims at: the spawn or species list, or the one family or
// family group.
struct ContentObjectiveTarget {
    uint32_t kind;
    const Content::TContentArray<Content::ContentRef>* list;  // kinds 0 and 1
    const Content::IContentDef* def;                          // kinds 2 and 3
};
bool ContentObjectiveTargetFrom(uint32_t kind, const Content::SpawnListRecord* spawns,
                                const Content::SpeciesListRecord* species, const Content::FamilyRecord* family,
                                const Content::FamilyGroupRecord* group, ContentObjectiveTarget* out);
// The target of an objective that has the four kinds (tripwire, escort,
// enemy kill count); false, with a log line, for an unknown kind or a missing
// target part.
template <typename Objective>
bool ContentObjectiveTargetOf(const Objective* objective, ContentObjectiveTarget* out) {
    return ContentObjectiveTargetFrom(objective->GetType(), objective->GetSpawnListRecord(),
                                      objective->GetSpeciesListRecord(), objective->GetFamilyRecord(),
                                      objective->GetFamilyGroupRecord(), out);
}

// A bank bag's maximum coins as a signed value; a stored value above the
// largest one is logged and taken as the largest.
int64_t ContentBankBagMaxCoins(const Content::CGuildUpgradeBankBag* bag);
