#pragma once
// A graphics material as map data names it: the material file, the texture
// files bound to it and its named constants (a token and four floats each).
// Owners compare the record with the one they applied last and re-apply it
// when it differs. Names are pooled (FileTableIntern), so equal names are
// equal pointers; the holder never frees them.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace NMap {

class CPooledFileName {
public:
    // An empty path stores null; any other (null included) its pooled copy.
    void Set(const wchar* path);
    const wchar* Get() const { return m_name; }
    void Clear() { m_name = nullptr; }

private:
    const wchar* m_name = nullptr;
};

struct MaterialValue {
    float v[4];
};

class CMaterialData {
public:
    CMaterialData();
    CMaterialData(const wchar* materialFile, const wchar* const* textureFiles, uint32_t textureCount,
                  const uint32_t* tokens, const MaterialValue* values, uint32_t constantCount);
    CMaterialData(const CMaterialData& other);
    CMaterialData& operator=(const CMaterialData& other) { return Assign(other); }

    CMaterialData& Assign(const CMaterialData& other);
    // Entry i is the pooled paths[i], or null where it is missing or empty.
    void SetTextureFiles(const wchar* const* paths, uint32_t count);
    void SetConstants(const uint32_t* tokens, const MaterialValue* values, uint32_t count);
    // The texture names, or null when there is none.
    const wchar* const* GetTextureFiles() const;
    uint32_t GetTextureCount() const { return m_textures.Count(); }
    const wchar* GetMaterialFile() const { return m_material.Get(); }
    const TFArray<uint32_t>& GetTokens() const { return m_tokens; }
    const TFArray<MaterialValue>& GetValues() const { return m_values; }
    // Same name and texture pointers, same tokens, and values equal float by
    // float (0 equals -0; a NaN equals nothing, so such a record is always
    // re-applied).
    bool IsEqual(const CMaterialData& other) const;
    // Null name; the arrays give up their storage.
    void Clear();

private:
    CPooledFileName m_material;
    TFArray<const wchar*> m_textures;
    TFArray<uint32_t> m_tokens;
    TFArray<MaterialValue> m_values;
};

}  // namespace NMap
