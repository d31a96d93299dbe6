/*
 * Builds and keeps the materials the UI draws with. A request becomes a key of resolved file
 * names, or of a colour, plus a shader row; the key is looked up in one of two hash tables, and on
 * a miss the material is made from the row's built-in file and textures from the texture cache.
 * Material requests need Init first, which also starts the texture cache; Shutdown empties both
 * tables before it stops that cache. The parameter routines use none of this state and only fill
 * the caller's four floats.
 */
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Services/FileUtil/FileTable.h"

#include <cstring>

namespace {

// Passed to the allocator with both kinds of entry and with the name copies.
constexpr uint32_t UI_MATERIAL_CATEGORY = 26;

// lerp rounded to a 32-bit float at each step.
float Lerp(float p, float q, float t) {
    // t is not limited to 0..1, so a weight outside it runs past p or q: Lerp(0, 0.8, 2) gives
    // 1.6.
    const float d = q - p;
    const float s = d * t;
    return p + s;
}

// The upper bound first: above 1 is 1, then below 0 is 0.
float Clamp01(float v) {
    // Both comparisons are false for a NaN, which therefore passes through unchanged.
    if (v > 1.0f)
        v = 1.0f;
    if (v < 0.0f)
        v = 0.0f;
    return v;
}

// Returns out so that a parameter routine can be used directly as an expression. All four places
// are written, so nothing of an earlier vector stays behind.
float* Fill(float out[4], float x, float y, float z, float w) {
    out[0] = x, out[1] = y, out[2] = z, out[3] = w;
    return out;
}

// dst needs room for StrLen(src) + 1 characters, because the terminator is copied too.
void CopyName(wchar* dst, const wchar* src) {
    const uint32_t chars = StrLen(src) + 1;
    std::memcpy(dst, src, chars * sizeof(wchar));
}

}  // namespace

namespace Ui {


// Has to agree with KeyEquals: names that differ only in case must give the same hash, hence
// StrHashI here and StrCmpI there.
uint32_t FileMaterialEntry::KeyHash(const FileMaterialKey& key) {
    uint32_t h = HASH_SEED;
    for (uint32_t i = 0; i < TEXTURE_COUNT_MAX; ++i) {
        // Empty places add nothing, so a key of one name hashes that name and then the shader.
        if (key.filenames[i])
            h = HashU32Step(h, StrHashI(key.filenames[i]));
    }
    return HashU32Step(h, key.shader);
}

bool FileMaterialEntry::KeyEquals(const FileMaterialKey& key) const {
    if (shader != key.shader)
        return false;
    for (uint32_t i = 0; i < TEXTURE_COUNT_MAX; ++i) {
        // An entry fills places 0 to filenameCount - 1, and the key must have names in exactly
        // those. With a count of 2, a null in place 1 or a name in place 2 is a mismatch.
        const bool filled = i < filenameCount;
        if (filled != (key.filenames[i] != nullptr))
            return false;
        // Testing filled first keeps null places away from StrCmpI.
        if (filled && StrCmpI(m_filenames[i], key.filenames[i]) != 0)
            return false;
    }
    return true;
}

uint32_t SolidMaterialEntry::KeyHash(const SolidMaterialKey& key) {
    uint32_t h = HASH_SEED;
    for (uint32_t i = 0; i < 4; ++i)
        h = HashByteStep(h, key.colour[i]);
    return HashU32Step(h, key.shader);
}

bool SolidMaterialEntry::KeyEquals(const SolidMaterialKey& key) const {
    // sizeof(colour) is the entry's own array of 4 bytes; key.colour is a pointer, whose size
    // would be another number.
    return shader == key.shader && std::memcmp(colour, key.colour, sizeof(colour)) == 0;
}

// The tables take their slots in Init and give them back in Shutdown, so
// that the idle singleton holds no memory.
CMaterialCache::CMaterialCache() = default;

// Only checks and frees no entry itself: Shutdown must have run since the last Init.
CMaterialCache::~CMaterialCache() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    ASSERTMSG(!m_fileMaterialTable.Head(), "!m_fileMaterialTable.Head()");
    ASSERTMSG(!m_solidMaterialTable.Head(), "!m_solidMaterialTable.Head()");
}

// The order of the names matters: names[i] becomes texture i of the material, and the same names
// in another order are another key.
CIGrMaterial* CMaterialCache::GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                                          const wchar* filename3, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    ASSERTMSG(filename2, "filename2");
    ASSERTMSG(filename3, "filename3");
    const wchar* names[] = {filename0, filename1, filename2, filename3};
    return GetMaterialFromFiles(names, 4, shader);
}

CIGrMaterial* CMaterialCache::GetMaterial(const wchar* filename0, const wchar* filename1, const wchar* filename2,
                                          uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    ASSERTMSG(filename2, "filename2");
    const wchar* names[] = {filename0, filename1, filename2};
    return GetMaterialFromFiles(names, 3, shader);
}

CIGrMaterial* CMaterialCache::GetMaterial(const wchar* filename0, const wchar* filename1, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    const wchar* names[] = {filename0, filename1};
    return GetMaterialFromFiles(names, 2, shader);
}

CIGrMaterial* CMaterialCache::GetMaterial(const wchar* filename, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filename, "filename");
    // The address of the parameter serves as an array of one name. It is good only during the
    // call, which is enough because a new entry copies its names.
    return GetMaterialFromFiles(&filename, 1, shader);
}

// Common path of the four overloads: resolve the names, find or build the entry, then add the
// caller's reference.
CIGrMaterial* CMaterialCache::GetMaterialFromFiles(const wchar* const* filenames, uint32_t filenameCount,
                                                   uint32_t shader) {
    ASSERTMSG(filenames, "filenames");
    ASSERTMSG(filenameCount, "filenameCount");
    ASSERTMSG(filenameCount <= TEXTURE_COUNT_MAX, "filenameCount <= TEXTURE_COUNT_MAX");
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    // Zeroed so that the places past filenameCount are null; KeyHash and KeyEquals walk all four
    // and take null as empty.
    const wchar* resolved[TEXTURE_COUNT_MAX] = {};
    for (uint32_t i = 0; i < filenameCount; ++i) {
        ASSERTMSG(filenames[i], "filenames[index]");
        // Resolved before the lookup, so two names that lead to one path share one entry.
        resolved[i] = FileTableResolvePath(filenames[i]);
    }
    // The key only borrows the resolved array and must not outlive this call.
    const FileMaterialKey key = {resolved, shader};
    FileMaterialEntry* entry = m_fileMaterialTable.Find(key);
    if (!entry) {
        // Checked only when building, since a hit already has the same shader and the same number
        // of names.
        const uint32_t shaderTextureCount = UiShaderTextureCount(shader);
        ASSERTMSG(filenameCount == shaderTextureCount, "textureCount == shaderTextureCount");
        entry = MEM_NEW(MEM_ARENA_DEFAULT, UI_MATERIAL_CATEGORY, FileMaterialEntry)();
        entry->filenameCount = filenameCount;
        entry->shader = shader;
        CIGrTexture* textures[TEXTURE_COUNT_MAX] = {};
        for (uint32_t i = 0; i < filenameCount; ++i) {
            const uint32_t chars = StrLen(resolved[i]) + 1;
            entry->m_filenames[i] =
                static_cast<wchar*>(MEM_ALLOC(MEM_ARENA_DEFAULT, chars * sizeof(wchar), UI_MATERIAL_CATEGORY));
            CopyName(entry->m_filenames[i], resolved[i]);
            textures[i] = UiGetTextureCache()->GetFileTexture(resolved[i], UiShaderKeepsMips(shader) ? 1 : 0);
        }
        const std::vector<uint8_t>& file = UiShaderFile(shader);
        entry->m_material = GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), filenameCount, textures,
                                             UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
        // These references were needed only while the material was being made.
        for (uint32_t i = 0; i < filenameCount; ++i)
            textures[i]->Release();
        ASSERTMSG(entry->m_material, "m_material");
        // Added once complete, under the hash of the same key that Find was given; the entry's
        // name copies match that key.
        m_fileMaterialTable.Add(entry, FileMaterialEntry::KeyHash(key));
    }
    // Done on a hit and on a miss alike: the reference from creation stays with the entry, and
    // this one belongs to the caller, who must release it.
    entry->m_material->AddRef();
    return entry->m_material;
}

// Goes straight to the texture cache and makes no entry here; the caller releases the texture.
CIGrTexture* CMaterialCache::GetTexture(const wchar* filename) {
    return UiGetTextureCache()->GetFileTexture(FileTableResolvePath(filename), 0);
}

// colour must point to 4 bytes, lowest byte of the value first: opaque red, 0xFFFF0000, is 00 00
// FF FF.
CIGrMaterial* CMaterialCache::GetSolidMaterial(const uint8_t* colour, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    const SolidMaterialKey key = {colour, shader};
    SolidMaterialEntry* entry = m_solidMaterialTable.Find(key);
    if (!entry) {
        ASSERTMSG(UiShaderTextureCount(shader) == 1, "shaderTextureCount == 1");
        entry = MEM_NEW(MEM_ARENA_DEFAULT, UI_MATERIAL_CATEGORY, SolidMaterialEntry)();
        std::memcpy(entry->colour, colour, sizeof(entry->colour));
        entry->shader = shader;
        // The texture depends on the colour alone, so materials of several shaders in one colour
        // share it.
        CIGrTexture* texture = UiGetTextureCache()->GetSolidTexture(colour);
        const std::vector<uint8_t>& file = UiShaderFile(shader);
        entry->m_material = GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), 1, &texture,
                                             UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
        texture->Release();
        ASSERTMSG(entry->m_material, "m_material");
        m_solidMaterialTable.Add(entry, SolidMaterialEntry::KeyHash(key));
    }
    entry->m_material->AddRef();
    return entry->m_material;
}

float* CMaterialCache::GetStateParams(float out[4], float w1, float w2, float w3, float w4) {
    // The first step is 0.6 + 0.4 w4 with the float nearest 0.4, not 1 - 0.6.
    const float first = 0.6f + 0.4f * w4;
    // The weights act in turn, each pulling the result so far towards its own target, so a later
    // one outweighs an earlier one: w3 = 1 gives x = 0.75 whatever the others are. With w1 = 0.5
    // and the rest 0, x goes from 0.6 halfway to 1.15, which is 0.875, and y is 0.075.
    const float x = Lerp(Lerp(Lerp(first, 1.15f, w1), 0.85f, w2), 0.75f, w3);
    const float y = Lerp(Lerp(Lerp(0.0f, 0.15f, w1), 0.0f, w2), 0.15f, w3);
    return Fill(out, x, y, Lerp(0.0f, 0.8f, w3), 0.0f);
}

// The top byte of colour is ignored and value takes the fourth place: 0x80FF8000 with 0.5 gives 1,
// 0.502, 0, 0.5.
float* CMaterialCache::GetColorParams(float out[4], uint32_t colour, float value) {
    return Fill(out, static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                static_cast<float>(colour & 0xFF) / 255.0f, value);
}

// b is the origin taken off both a and c, while d passes unchanged: 5, 2, 7, 9 gives 3, 5, 9, 0.
float* CMaterialCache::GetOffsetParams(float out[4], float a, float b, float c, float d) {
    return Fill(out, a - b, c - b, d, 0.0f);
}

// Both denominators must be nonzero for a finite result: 3, 1 over 4, 8 gives 0.75 and 0.125.
float* CMaterialCache::GetRatioParams(float out[4], const float numerator[2], const float denominator[2]) {
    return Fill(out, numerator[0] / denominator[0], numerator[1] / denominator[1], 0.0f, 0.0f);
}

float* CMaterialCache::GetScalarParams(float out[4], float x) {
    return Fill(out, x, 0.0f, 0.0f, 0.0f);
}

// Only a and b are clamped; d is the origin of c and e, so -1, 0.5, 4, 1, 6 gives 0, 0.5, 3, 5.
float* CMaterialCache::GetClampedPairOffsetParams(float out[4], float a, float b, float c, float d, float e) {
    return Fill(out, Clamp01(a), Clamp01(b), c - d, e - d);
}

// The B, C and D forms all go through GetScalarParams, so a change there changes all four.
float* CMaterialCache::GetScalarParamsB(float out[4], float x) {
    return GetScalarParams(out, x);
}

// Here c is the origin, of b and d: 3, 4, 1, 6 gives 1, 3, 5, 0.
float* CMaterialCache::GetClampedOffsetParams(float out[4], float a, float b, float c, float d) {
    return Fill(out, Clamp01(a), b - c, d - c, 0.0f);
}

float* CMaterialCache::GetScalarParamsC(float out[4], float x) {
    return GetScalarParams(out, x);
}

float* CMaterialCache::GetScalarParamsD(float out[4], float x) {
    return GetScalarParams(out, x);
}

float* CMaterialCache::GetClampedPairParams(float out[4], float a, float b) {
    return Fill(out, Clamp01(a), Clamp01(b), 0.0f, 0.0f);
}

float* CMaterialCache::GetWipeParams(float out[4], float a, float b) {
    return GetClampedPairParams(out, a, b);
}

float* CMaterialCache::GetClampedParams(float out[4], float a) {
    return Fill(out, Clamp01(a), 0.0f, 0.0f, 0.0f);
}

// The pointer handed out is into the shader's own file data, so the caller must not free it.
// Neither table is touched.
void CMaterialCache::GetShaderData(uint32_t shader, const void** data, uint32_t* bytes, uint32_t* textureCount) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    *data = nullptr, *bytes = 0, *textureCount = 0;
    // If execution goes on past the assertion, a row out of range leaves null and two zeros.
    if (shader >= MATERIAL_SHADERS)
        return;
    const std::vector<uint8_t>& file = UiShaderFile(shader);
    *data = file.data();
    *bytes = static_cast<uint32_t>(file.size());
    *textureCount = UiShaderTextureCount(shader);
}

void CMaterialCache::Init() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    // Entries are linked through the m_hashNode inside them, so an entry has to leave its table
    // before it is deleted.
    m_fileMaterialTable.Init(ListLinkOffset(&FileMaterialEntry::m_hashNode), nullptr, HASH_MIN_SLOTS);
    m_solidMaterialTable.Init(ListLinkOffset(&SolidMaterialEntry::m_hashNode), nullptr, HASH_MIN_SLOTS);
    UiGetTextureCache()->Init();
    m_isInitialized = true;
}

void CMaterialCache::ReloadTextures() {
    UiGetTextureCache()->ReloadTextures();
}

void CMaterialCache::Shutdown() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    while (FileMaterialEntry* entry = m_fileMaterialTable.Head()) {
        ASSERTMSG(entry->m_material, "m_material");
        // Gives up the cache's reference only; a material that a widget still holds lives on.
        entry->m_material->Release();
        for (wchar* name : entry->m_filenames)
            MemFree(name);
        // Must come before MemDelete, and it is also what ends the loop, as Head then gives the
        // next entry.
        m_fileMaterialTable.Remove(entry);
        MemDelete(entry);
    }
    while (SolidMaterialEntry* entry = m_solidMaterialTable.Head()) {
        ASSERTMSG(entry->m_material, "m_material");
        entry->m_material->Release();
        m_solidMaterialTable.Remove(entry);
        MemDelete(entry);
    }
    m_fileMaterialTable.Destroy();
    m_solidMaterialTable.Destroy();
    // Comes after the loops, when the cached materials have given up their references.
    UiGetTextureCache()->Shutdown();
    m_isInitialized = false;
}

uint32_t CMaterialCache::GetFileMaterialCount() const {
    return UiHashCount(m_fileMaterialTable);
}

uint32_t CMaterialCache::GetSolidMaterialCount() const {
    return UiHashCount(m_solidMaterialTable);
}

}  // namespace Ui
