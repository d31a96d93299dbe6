#include "Game/Content/ContentDefLogic.h"

#include "Core/Basics/Str.h"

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
