#include "Game/Content/ContentDefLogic.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numbers>

using namespace Content;

namespace {

template <typename T>
T ClampedValue(const TContentArray<T>& data, uint32_t index) {
    if (!data.count)
        return T{};
    return data.Get(index < data.count ? index : data.count - 1);
}

}  // namespace

float ContentTableValue(const CTableFloatDef* table, uint32_t index) {
    return ClampedValue(table->m_Data, index);
}

int32_t ContentTableValue(const CTableIntDef* table, uint32_t index) {
    return ClampedValue(table->m_Data, index);
}

NameKey ContentMadLibAnswerKey(const CMadLibAnswer* answer) {
    const wchar* name = answer->GetName().str;
    if (!name)
        return {nullptr, 0};
    const wchar* key = name;
    for (const wchar* p = name; *p; ++p) {
        if (*p == u':')
            key = p + 1;
    }
    return {key, ContentHashName(key)};
}

uint32_t ContentDefTextName(const IContentDef* def) {
    const TypeRecord* record = def ? def->GetRecord() : nullptr;
    if (!record)
        return 0;
    for (uint32_t i = 0; i < record->fieldCount; ++i) {
        const FieldRecord& field = record->fields[i];
        if (field.fieldType != FIELD_TEXT || !field.name || StrCmp(field.name, u"TextName"))
            continue;
        uint32_t textId = 0;
        memcpy(&textId, reinterpret_cast<const uint8_t*>(def) + field.offset, sizeof(textId));
        return textId;
    }
    return 0;
}

const MaterialRecord* ContentColorMaterial(const CColorDef* color, uint32_t type) {
    // Stored values of a material that changes nothing.
    static const MaterialRecord s_neutral = {nullptr, 128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 0};
    if (!color)
        return nullptr;
    const MaterialRecord* fallback = nullptr;
    for (uint32_t i = 0; i < color->GetMaterialCount(); ++i) {
        const MaterialRecord* entry = color->GetMaterial(i);
        if (!entry)
            continue;
        if (entry->GetType() == type)
            return entry;
        if (!entry->GetType() && !fallback)
            fallback = entry;
    }
    return fallback ? fallback : &s_neutral;
}

ContentMaterialAdjustment ContentMaterialAdjust(const MaterialRecord* material) {
    return {(material->GetBrightness() - 128.0f) / 128.0f, material->GetContrast() / 128.0f,
            material->GetHue() * std::numbers::pi_v<float> / 180.0f, material->GetSaturation() / 128.0f,
            material->GetLightness() / 128.0f};
}

const CCollectible* ContentCollectibleAt(const CCollectionDef* collection, uint32_t slotIndex) {
    for (uint32_t i = 0; collection && i < collection->GetCollectibleCount(); ++i) {
        const CCollectible* entry = collection->GetCollectible(i);
        if (entry && entry->GetSlotIndex() >= 0 && static_cast<uint32_t>(entry->GetSlotIndex()) == slotIndex)
            return entry;
    }
    return nullptr;
}

const CCollectible* ContentCollectibleOf(const CCollectionDef* collection, const IContentDef* item) {
    for (uint32_t i = 0; collection && item && i < collection->GetCollectibleCount(); ++i) {
        const CCollectible* entry = collection->GetCollectible(i);
        if (entry && entry->GetItem() == item)
            return entry;
    }
    return nullptr;
}

const IContentDef* ContentCollectibleItem(const CCollectionDef* collection, uint32_t slotIndex) {
    const CCollectible* entry = ContentCollectibleAt(collection, slotIndex);
    return entry ? entry->GetItem() : nullptr;
}

bool ContentMapContinentRect(const CMapLayoutMap* map, int32_t rect[4]) {
    const float* corners = map->GetContinentRectColor();
    for (int i = 0; i < 4; ++i) {
        // Written to fail on NaN as well.
        if (!(corners[i] >= 0.0f && corners[i] < 2147483648.0f))
            return false;
    }
    for (int i = 0; i < 4; ++i)
        rect[i] = static_cast<int32_t>(corners[i]);
    return true;
}

namespace {

bool LocationRefused(const char* why) {
    LogPrintf(LOG_ERROR, "Content: a location %s", why);
    return false;
}

void MeanOfPoints(const float* first, uint32_t stride, uint32_t count, uint32_t axes, float* mean) {
    for (uint32_t axis = 0; axis < axes; ++axis) {
        double sum = 0.0;
        for (uint32_t i = 0; i < count; ++i)
            sum += first[i * stride + axis];
        mean[axis] = count ? static_cast<float>(sum / count) : 0.0f;
    }
}

void MultiPointCenter(const CLocationMultiPoint* multiPoint, float center[3]) {
    const TContentArray<Float4>& points = multiPoint->m_Points;
    MeanOfPoints(points.count ? points.data[0].v : nullptr, 4, points.count, 3, center);
}

void PolyCenter(const CLocationPoly* poly, float center[3]) {
    const TContentArray<Float2>& points = poly->m_Points;
    MeanOfPoints(points.count ? points.data[0].v : nullptr, 2, points.count, 2, center);
    center[2] = (poly->m_ZRange[0] + poly->m_ZRange[1]) * 0.5f;
}

}  // namespace

bool ContentLocationCenter(const CLocationDef* location, float center[3]) {
    const float* own = nullptr;
    switch (location->GetType()) {
    case 0:
        if (const CLocationCylinder* cylinder = location->GetLocationCylinder())
            own = cylinder->GetCenter();
        break;
    case 1:
        if (const CLocationSphere* sphere = location->GetLocationSphere())
            own = sphere->GetCenter();
        break;
    case 2:
        if (const CLocationPoint* point = location->GetLocationPoint())
            own = point->GetPoint();
        break;
    case 3:
        if (const CLocationMultiPoint* multiPoint = location->GetLocationMultiPoint()) {
            MultiPointCenter(multiPoint, center);
            return true;
        }
        break;
    case 4:
        if (const CLocationPoly* poly = location->GetLocationPoly()) {
            PolyCenter(poly, center);
            return true;
        }
        break;
    default:
        return LocationRefused("has a kind of no known shape (No valid case for switch variable 'm_locationType')");
    }
    if (!own)
        return LocationRefused("lacks the part of its kind (m_ptr)");
    memcpy(center, own, 3 * sizeof(float));
    return true;
}

uint32_t ContentLocationRelativePoints(const CLocationMultiPoint* multiPoint, float center[3], Float4* points,
                                       uint32_t capacity) {
    MultiPointCenter(multiPoint, center);
    const uint32_t count = std::min(multiPoint->m_Points.count, capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const float* p = multiPoint->m_Points.data[i].v;
        points[i] = {{p[0] - center[0], p[1] - center[1], p[2] - center[2], p[3]}};
    }
    return count;
}

uint32_t ContentLocationRelativeOutline(const CLocationPoly* poly, float center[3], float* height, Float2* points,
                                        uint32_t capacity) {
    PolyCenter(poly, center);
    *height = std::max(poly->m_ZRange[0], poly->m_ZRange[1]) - std::min(poly->m_ZRange[0], poly->m_ZRange[1]);
    const uint32_t count = std::min(poly->m_Points.count, capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const float* p = poly->m_Points.data[i].v;
        points[i] = {{p[0] - center[0], p[1] - center[1]}};
    }
    return count;
}

bool ContentTraitWeapon(const CTraitProficiency* proficiency, uint32_t index, bool* offHand, uint32_t* weaponType) {
    if (!offHand || !weaponType || index >= proficiency->GetWeaponCount())
        return false;
    const WeaponRecord* weapon = proficiency->GetWeapon(index);
    if (!weapon)
        return false;
    *offHand = weapon->GetFlags() & 1;
    *weaponType = weapon->GetType();
    return true;
}

bool ContentObjectiveTargetFrom(uint32_t kind, const SpawnListRecord* spawns, const SpeciesListRecord* species,
                                const FamilyRecord* family, const FamilyGroupRecord* group,
                                ContentObjectiveTarget* out) {
    *out = {kind, nullptr, nullptr};
    switch (kind) {
    case 0:
        out->list = spawns ? &spawns->m_Spawn : nullptr;
        break;
    case 1:
        out->list = species ? &species->m_Species : nullptr;
        break;
    case 2:
        out->def = family ? family->GetName() : nullptr;
        break;
    case 3:
        out->def = group ? group->GetName() : nullptr;
        break;
    default:
        LogPrintf(LOG_ERROR, "Content: an objective's target kind %u is unknown (No valid case for switch variable "
                             "'m_type')", kind);
        return false;
    }
    if (out->list || out->def)
        return true;
    LogPrintf(LOG_ERROR, "Content: an objective of target kind %u lacks its target", kind);
    return false;
}

int64_t ContentBankBagMaxCoins(const CGuildUpgradeBankBag* bag) {
    const uint64_t stored = bag->GetMaxCoins();
    if (stored <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(stored);
    LogPrintf(LOG_ERROR, "Content: a bank bag's maximum coins %llu is past the largest (m_maxCoins <= MAX_INT64)",
              static_cast<unsigned long long>(stored));
    return INT64_MAX;
}
