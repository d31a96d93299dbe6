/*
 * Fills, copies and compares material records whose names are pooled pointers, so that comparing
 * two records needs no string compare. The other constructors run the default one first and then
 * the same setters that later changes use. Tokens and values are parallel arrays: token i belongs
 * to value i.
 */
#include "Engine/Map/MaterialData.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/FileTable.h"

namespace NMap {

void CPooledFileName::Set(const wchar* path) {
    // Only the empty string is caught here. A null pointer goes on to the table, whereas
    // SetTextureFiles keeps null entries away from it.
    m_name = path && !path[0] ? nullptr : FileTableIntern(path);
}

CMaterialData::CMaterialData() {
    m_textures.SetGrowStep(64);
    m_tokens.SetGrowStep(64);
    m_values.SetGrowStep(16);
}

CMaterialData::CMaterialData(const wchar* materialFile, const wchar* const* textureFiles, uint32_t textureCount,
                             const uint32_t* tokens, const MaterialValue* values, uint32_t constantCount)
    : CMaterialData() {
    m_material.Set(materialFile);
    SetTextureFiles(textureFiles, textureCount);
    SetConstants(tokens, values, constantCount);
}

CMaterialData::CMaterialData(const CMaterialData& other) : CMaterialData() {
    Assign(other);
}

CMaterialData& CMaterialData::Assign(const CMaterialData& other) {
    // Without this exit, SetTextureFiles would read its paths from the very array it is resizing.
    if (&other == this)
        return *this;
    m_material.Set(other.m_material.Get());
    SetTextureFiles(other.m_textures.Ptr(), other.m_textures.Count());
    ASSERTMSG(other.m_tokens.Count() == other.m_values.Count(), "tokens.Count() == values.Count()");
    m_tokens.Copy(other.m_tokens.Ptr(), other.m_tokens.Count());
    m_values.Copy(other.m_values.Ptr(), other.m_values.Count());
    return *this;
}

void CMaterialData::SetTextureFiles(const wchar* const* paths, uint32_t count) {
    m_textures.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A null array still yields count entries: null paths with count 3 give three null
        // textures.
        const wchar* path = paths ? paths[i] : nullptr;
        m_textures[i] = path && path[0] ? FileTableIntern(path) : nullptr;
    }
}

void CMaterialData::SetConstants(const uint32_t* tokens, const MaterialValue* values, uint32_t count) {
    m_tokens.Copy(tokens, count);
    m_values.Copy(values, count);
}

const wchar* const* CMaterialData::GetTextureFiles() const {
    // Tests the count and not the pointer, since an emptied array may still hold storage.
    return m_textures.Count() ? m_textures.Ptr() : nullptr;
}

bool CMaterialData::IsEqual(const CMaterialData& other) const {
    // The counts must match before the loops run, because they index the other record by this
    // one's counts.
    if (m_material.Get() != other.m_material.Get() || m_textures.Count() != other.m_textures.Count() ||
        m_tokens.Count() != other.m_tokens.Count() || m_values.Count() != other.m_values.Count())
        return false;
    for (uint32_t i = 0; i < m_textures.Count(); ++i)
        if (m_textures[i] != other.m_textures[i])
            return false;
    for (uint32_t i = 0; i < m_tokens.Count(); ++i)
        if (m_tokens[i] != other.m_tokens[i])
            return false;
    // A bytewise compare would not do: it tells 0 from -0 and takes two identical NaNs as equal.
    for (uint32_t i = 0; i < m_values.Count(); ++i)
        for (uint32_t k = 0; k < 4; ++k)
            if (!(m_values[i].v[k] == other.m_values[i].v[k]))
                return false;
    return true;
}

void CMaterialData::Clear() {
    m_material.Clear();
    m_textures.Free();
    m_tokens.Free();
    m_values.Free();
}

}  // namespace NMap
