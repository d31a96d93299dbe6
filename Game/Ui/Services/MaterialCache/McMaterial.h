#pragma once
// The UI material cache: every material a UI widget draws with, made of one
// of the 40 built-in UI shaders and one to four pieces of UI artwork or a
// solid colour, built once and kept until Shutdown. Each material returned
// holds one reference for the caller. Beside them, the routines that fill a
// content item's four-float shader parameter vector.

#include "Core/Basics/Types.h"
#include "Core/Collections/Hash.h"

class CIGrMaterial;
class CIGrTexture;

constexpr uint32_t MATERIAL_SHADERS = 40;
constexpr uint32_t TEXTURE_COUNT_MAX = 4;
// Flags and sort order of every UI material.
constexpr uint32_t UI_MATERIAL_FLAGS = 0x5E000;
constexpr uint32_t UI_MATERIAL_SORT_ORDER = 0;

// Shaders named by their callers: the plain textured shader, the state
// shader, the image with a wipe mask, the picture dimmed by the parameter
// vector's x (the dead or locked look), the bars filled up to the parameter
// vector's x through a fill ramp (flat, in the world at a depth, and the
// plain fill of the loading bar, the downed bar and the task circle), the
// three-texture pictures wiped along their mask's ramp (the self meters'
// layers and the buttons' glows), and the solid-colour stroke shader.
constexpr uint32_t UI_SHADER_TEXTURED = 1;
constexpr uint32_t UI_SHADER_STATE = 2;
constexpr uint32_t UI_SHADER_WIPE = 9;
constexpr uint32_t UI_SHADER_MASKED = 11;
constexpr uint32_t UI_SHADER_DIMMED = 13;
constexpr uint32_t UI_SHADER_BAR_FILL = 20;
constexpr uint32_t UI_SHADER_BAR_FILL_WORLD = 21;
constexpr uint32_t UI_SHADER_METER = 27;
constexpr uint32_t UI_SHADER_METER_EDGE = 31;
constexpr uint32_t UI_SHADER_SOLID = 38;
constexpr uint32_t UI_SHADER_FILL = 39;

namespace Ui {

class IMaterialCache {
public:
    virtual ~IMaterialCache() = default;
    virtual CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                                      const wchar* filename3, uint32_t shader) = 0;
    virtual CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                                      uint32_t shader) = 0;
    virtual CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, uint32_t shader) = 0;
    virtual CIGrMaterial* GetMaterial(const wchar* filename, uint32_t shader) = 0;
    // The texture of one file without mip maps.
    virtual CIGrTexture* GetTexture(const wchar* filename) = 0;
    // colour: 4 bytes, 0xAARRGGBB; the shader samples one texture.
    virtual CIGrMaterial* GetSolidMaterial(const uint8_t* colour, uint32_t shader) = 0;
    virtual float* GetStateParams(float out[4], float w1, float w2, float w3, float w4) = 0;
    virtual float* GetColorParams(float out[4], uint32_t colour, float value) = 0;
    virtual float* GetOffsetParams(float out[4], float a, float b, float c, float d) = 0;
    virtual float* GetRatioParams(float out[4], const float numerator[2], const float denominator[2]) = 0;
    virtual float* GetScalarParams(float out[4], float x) = 0;
    virtual float* GetClampedPairOffsetParams(float out[4], float a, float b, float c, float d, float e) = 0;
    virtual float* GetScalarParamsB(float out[4], float x) = 0;
    virtual float* GetClampedOffsetParams(float out[4], float a, float b, float c, float d) = 0;
    virtual float* GetScalarParamsC(float out[4], float x) = 0;
    virtual float* GetScalarParamsD(float out[4], float x) = 0;
    virtual float* GetClampedPairParams(float out[4], float a, float b) = 0;
    virtual float* GetWipeParams(float out[4], float a, float b) = 0;
    virtual float* GetClampedParams(float out[4], float a) = 0;
    // The built-in material file of a shader, its byte count and the
    // textures it samples, for callers that build their own material.
    virtual void GetShaderData(uint32_t shader, const void** data, uint32_t* bytes, uint32_t* textureCount) = 0;
    virtual void Init() = 0;
    virtual void ReloadTextures() = 0;
    virtual void Shutdown() = 0;
};

struct FileMaterialKey {
    const wchar* const* filenames;  // TEXTURE_COUNT_MAX places, null when empty
    uint32_t shader;
};

// One per distinct set of (resolved) file names and shader; owns its name
// copies and one reference of its material.
struct FileMaterialEntry {
    using KeyArg = const FileMaterialKey&;
    static uint32_t KeyHash(const FileMaterialKey& key);
    bool KeyEquals(const FileMaterialKey& key) const;

    wchar* m_filenames[TEXTURE_COUNT_MAX] = {};
    uint32_t filenameCount = 0;
    uint32_t shader = 0;
    CIGrMaterial* m_material = nullptr;
    THashNode<FileMaterialEntry> m_hashNode;
};

struct SolidMaterialKey {
    const uint8_t* colour;
    uint32_t shader;
};

// One per distinct colour and shader.
struct SolidMaterialEntry {
    using KeyArg = const SolidMaterialKey&;
    static uint32_t KeyHash(const SolidMaterialKey& key);
    bool KeyEquals(const SolidMaterialKey& key) const;

    uint8_t colour[4] = {};
    uint32_t shader = 0;
    CIGrMaterial* m_material = nullptr;
    THashNode<SolidMaterialEntry> m_hashNode;
};

class CMaterialCache final : public IMaterialCache {
public:
    CMaterialCache();
    ~CMaterialCache() override;
    CMaterialCache(const CMaterialCache&) = delete;
    CMaterialCache& operator=(const CMaterialCache&) = delete;

    CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                              const wchar* filename3, uint32_t shader) override;
    CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                              uint32_t shader) override;
    CIGrMaterial* GetMaterial(const wchar* filename0, const wchar* filename1, uint32_t shader) override;
    CIGrMaterial* GetMaterial(const wchar* filename, uint32_t shader) override;
    CIGrTexture* GetTexture(const wchar* filename) override;
    CIGrMaterial* GetSolidMaterial(const uint8_t* colour, uint32_t shader) override;
    float* GetStateParams(float out[4], float w1, float w2, float w3, float w4) override;
    float* GetColorParams(float out[4], uint32_t colour, float value) override;
    float* GetOffsetParams(float out[4], float a, float b, float c, float d) override;
    float* GetRatioParams(float out[4], const float numerator[2], const float denominator[2]) override;
    float* GetScalarParams(float out[4], float x) override;
    float* GetClampedPairOffsetParams(float out[4], float a, float b, float c, float d, float e) override;
    float* GetScalarParamsB(float out[4], float x) override;
    float* GetClampedOffsetParams(float out[4], float a, float b, float c, float d) override;
    float* GetScalarParamsC(float out[4], float x) override;
    float* GetScalarParamsD(float out[4], float x) override;
    float* GetClampedPairParams(float out[4], float a, float b) override;
    float* GetWipeParams(float out[4], float a, float b) override;
    float* GetClampedParams(float out[4], float a) override;
    void GetShaderData(uint32_t shader, const void** data, uint32_t* bytes, uint32_t* textureCount) override;
    void Init() override;
    void ReloadTextures() override;
    void Shutdown() override;

    // Entries held (for tests).
    uint32_t GetFileMaterialCount() const;
    uint32_t GetSolidMaterialCount() const;

private:
    CIGrMaterial* GetMaterialFromFiles(const wchar* const* filenames, uint32_t filenameCount, uint32_t shader);

    THash<FileMaterialEntry> m_fileMaterialTable;
    bool m_isInitialized = false;
    THash<SolidMaterialEntry> m_solidMaterialTable;
};

}  // namespace Ui

// The built-in UI shaders: texture count and mip flag of a row (below
// MATERIAL_SHADERS).
uint32_t UiShaderTextureCount(uint32_t shader);
bool UiShaderKeepsMips(uint32_t shader);

Ui::IMaterialCache* UiGetMaterialCache();
// Test seam: the cache UiGetMaterialCache answers (null: the program's own).
void UiSetMaterialCacheForTest(Ui::IMaterialCache* cache);
