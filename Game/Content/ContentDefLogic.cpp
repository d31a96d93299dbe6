#include "Game/Content/ContentDefLogic.h"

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
