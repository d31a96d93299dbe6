/*
 * Builds materials from shared parts: a collage of textures, shader data read from a pack file,
 * and a shader that pairs the data with flags and a sort parameter. Lookups go through one
 * registry behind one lock, so equal requests share objects. Ownership runs from material to
 * collage and shader, from shader to data and from data to its file. Materials made from bytes are
 * resolved at once. Those made from a path are returned before their file is read by a queued
 * callback, and a later poll or draw query applies the parsed parameters.
 */
#include "Engine/Gr/GrMaterial.h"

#include "Core/Basics/Hash.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

constexpr uint32_t INVALID_SHADER_FLAGS = 0x401400;
// The union of the bits that GrMaterialShaderFlags tests. A bit tested there but absent here would
// be lost to the early return whenever it came alone.
constexpr uint32_t SHADER_FLAG_MASK = 0x40E001;
// Indexed by the sort order stored in a file: 3 becomes 6 and 4 becomes 9. Some results repeat, so
// the mapping cannot be turned back.
constexpr uint8_t FILE_SORT_ORDER[GR_SORTS] = {1, 2, 3, 6, 9, 8, 8, 5, 12, 13, 14, 9, 4, 10, 7};

// Locked chunks of a shader data, released with it.
struct LockedChunk {
    // Not a reference. The data's destructor unlocks its chunks and drops these entries, so root
    // stays usable as long as the data lives.
    CIGrShaderData* data;
    uint32_t chunkId;
    uint32_t version;
    const void* root;
};

// The registries and the lock that guards them and every shader data's
// packfile.
struct Registry {
    // A thread may take this while already holding it, as when GrMaterialUpdate reaches
    // CIGrMaterialFile::AddRef, so it has to be re-entrant.
    CCritSect lock;
    // The maps hold bare pointers and no references; an object takes out its own entry when it
    // dies. Keys of collages, shaders and materials are hashes that can collide, hence multimaps,
    // and their lookups compare the real key as well.
    std::unordered_multimap<uint32_t, CIGrCollage*> collages;
    std::unordered_multimap<uint32_t, CIGrShaderData*> shaderData;
    std::unordered_multimap<uint32_t, CIGrShader*> shaders;
    std::unordered_multimap<uint32_t, CIGrMaterial*> materials;
    std::vector<LockedChunk> locked;
    // Keyed by each file's own path.
    std::unordered_map<std::u16string_view, CIGrMaterialFile*> files;
};

// Material file paths; built at start-up, destroyed at exit.
CRollingTempHeapGlobal s_pathHeap{MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING};

// Allocated once and never deleted, so objects destroyed late during exit can still lock it and
// remove themselves.
Registry& Reg() {
    static Registry* s_registry = new Registry;
    return *s_registry;
}

template <typename Map, typename T>
void Forget(Map& map, uint32_t key, T* object) {
    // Matches by pointer, because erasing by key would also drop other objects whose hash happens
    // to be equal. The return must follow the erase, which invalidates the iterator.
    auto [begin, end] = map.equal_range(key);
    for (auto it = begin; it != end; ++it)
        if (it->second == object) {
            map.erase(it);
            return;
        }
}

uint32_t HashWords(const void* data, uint32_t bytes) {
    return HashBytes(data, bytes);
}

bool TextureLoaded(const CIGrTexture* texture) {
    return GrTextureIsLoaded(texture);
}
bool TextureIsVertex(const CIGrTexture* texture) {
    return (texture->m_data->GetFlags() & DDI_TEXTURE_VERTEX) != 0;
}

uint32_t GrmtShaderFlags(uint32_t grmtFlags) {
    // Indexed by bit number. Bit 3 sets two shader flags and bit 5 sets none, so file flags of
    // 0x09 give 0x80 | 0x1800 = 0x1880.
    static const uint32_t MAP[8] = {0x80, 0x200, 0x400, 0x1800, 0x10000, 0, 0x800, 0x4000};
    uint32_t out = 0;
    for (uint32_t bit = 0; bit < 8; ++bit)
        if (grmtFlags & (1u << bit))
            out |= MAP[bit];
    return out;
}

// What the GRMT chunk of a shader gives; false when it cannot be used.
struct Parsed {
    uint32_t shaderFlags;
    uint32_t sortOrder;
    uint32_t texCount;
    uint32_t texTransformCount;
    uint32_t sortTri;
    uint32_t procAnim;
};

// Besides filling out, this writes to the shared objects: it adds flags to the shader and copies
// the texture masks into its data. Repeating it is harmless, since the flags are ORed and the
// masks come from the same chunk.
bool ParseParams(CIGrShader* shader, Parsed* out) {
    CIGrShaderData* data = shader->m_data;
    if (!data->m_hasGrmt)
        return false;
    const AmatGr& grmt = data->m_grmt;
    // Checked before anything is written, so a refused chunk leaves the shader and its data as
    // they were.
    if (grmt.texArrayRange > 8 || grmt.texTransformRange > 7)
        return false;
    out->shaderFlags = GrmtShaderFlags(grmt.flags);
    shader->m_flags |= out->shaderFlags;
    // A non-zero sort parameter from the caller wins; zero leaves the choice to the file, through
    // the table.
    out->sortOrder = shader->m_sortParam ? shader->m_sortParam : GrMaterialFileSortOrder(grmt.sortOrder);
    out->texCount = grmt.texCount;
    out->texTransformCount = grmt.texTransformRange;
    out->sortTri = grmt.sortTri;
    out->procAnim = grmt.procAnim;
    std::memcpy(data->m_textureMasks, grmt.textureMasks, sizeof(data->m_textureMasks));
    shader->m_texArrayRange = grmt.texArrayRange;
    return true;
}

// The material of the key, without a reference added for the caller.
CIGrMaterial* MaterialGet(CIGrCollage* collage, CIGrShader* shader, uint32_t flags, uint32_t sortOrder) {
    // Packed so that no padding bytes of unknown value reach the hash. sortOrder is left out
    // because the shader is itself keyed by its sort parameter, so requests with different orders
    // already differ in shader.
    struct __attribute__((packed)) {
        CIGrCollage* collage;
        uint32_t flags;
        CIGrShader* shader;
    } key = {collage, flags, shader};
    const uint32_t hash = HashWords(&key, sizeof(key));
    Registry& reg = Reg();
    auto [begin, end] = reg.materials.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        CIGrMaterial* m = it->second;
        if (m->m_keyCollage == collage && m->m_keyFlags == flags && m->m_keyShader == shader)
            return m;
    }
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    const bool translucent = (shader->m_flags & GR_SHADER_FLAG_TRANSLUCENT) != 0;
    // Orders up to 4 are for opaque materials and those from 5 for translucent ones. Both callers
    // pass 2, so a translucent shader gets 12 and an opaque one keeps 2, until Resolve stores the
    // parsed order.
    if (sortOrder == GR_SORT_DEFAULT)
        sortOrder = translucent ? 12 : (shader->m_flags & 0x2) ? 4 : 2;
    else if (translucent && sortOrder <= 4) {
        LogPrintf(LOG_DEBUG, "Sort order %u not valid for translucent material", sortOrder);
        sortOrder = 12;
    } else if (!translucent && sortOrder >= 5) {
        LogPrintf(LOG_DEBUG, "Sort order %u not valid for opaque material", sortOrder);
        sortOrder = 2;
    }
    auto* m = new CIGrMaterial;
    m->m_collage = collage;
    collage->AddRef();
    m->m_shader = shader;
    shader->AddRef();
    // 0x03800000 covers the three values of SORT_TRI in Resolve. Without shader flag 0x2000 the
    // caller's bits are dropped here, and only the file can set them.
    m->m_flags = (shader->m_flags & 0x2000) ? flags : flags & ~0x03800000u;
    m->m_sortOrder = sortOrder;
    m->m_keyCollage = collage;
    // The flags as asked for, before masking. m_flags changes here and in Resolve, so it could not
    // serve to find the material again.
    m->m_keyFlags = flags;
    m->m_keyHash = hash;
    m->m_keyShader = shader;
    reg.materials.emplace(hash, m);
    return m;
}

}  // namespace

// Translates material flags to shader flags bit by bit; material flags 0x8001 give 0x10 | 0x2 =
// 0x12. Bits outside the mask have no effect on the shader.
uint32_t GrMaterialShaderFlags(uint32_t materialFlags) {
    ASSERTMSG(!(materialFlags & INVALID_SHADER_FLAGS), "!(materialFlags & invalidFlags)");
    if (!(materialFlags & SHADER_FLAG_MASK))
        return 0;
    uint32_t out = 0;
    if (materialFlags & 0x8000)
        out |= 0x10;
    if (materialFlags & 0x1)
        out |= 0x2;
    if (materialFlags & 0x2000)
        out |= 0x20;
    if (materialFlags & 0x4000)
        out |= 0x40;
    if (materialFlags & 0x400000)
        out |= 0x100;
    return out;
}

uint32_t GrMaterialFileSortOrder(uint32_t fileSortOrder) {
    // An order beyond the table falls back to 2 instead of reading past its end.
    return fileSortOrder < GR_SORTS ? FILE_SORT_ORDER[fileSortOrder] : 2;
}

//============================================================================
// Collages
//============================================================================

CIGrCollage* GrCollageGet(uint32_t count, CIGrTexture* const* textures) {
    ASSERTMSG(!count || textures, "!textureCount || texturePtr");
    const uint32_t hash = HashWords(textures, count * static_cast<uint32_t>(sizeof(CIGrTexture*)));
    Registry& reg = Reg();
    // Held from the lookup to the insertion, so two threads asking for the same textures cannot
    // both create the collage.
    CCritSectLock lock(reg.lock);
    auto [begin, end] = reg.collages.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        CIGrCollage* c = it->second;
        if (c->m_textures.size() == count && std::equal(textures, textures + count, c->m_textures.begin())) {
            c->AddRef();
            return c;
        }
    }
    auto* c = new CIGrCollage;
    c->AssignId(DDI_ID_COLLAGE);
    c->m_hash = hash;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(textures[i], "textures[index]");
        // Each texture handle holds one reference while the collage lives.
        textures[i]->AddRef();
        c->m_textures.push_back(textures[i]);
        // Ids are kept in the same order as the textures, so that one bit mask can index both;
        // GrMaterialMarkUsed relies on it.
        c->m_textureIds.push_back(GrTextureGetId(textures[i]));
    }
    c->AddRef();
    reg.collages.emplace(hash, c);
    return c;
}

// This device makes no device-side collages or shader data.
const void* GrCollageGetDdiCollage(uint32_t collageId) {
    GrIdLookup(DDI_ID_COLLAGE, collageId);
    return nullptr;
}

// The list keeps the collage's order and bit i of the mask speaks for entry i: vertex textures at
// 0 and 2 give a mask of 5. Textures from index 64 on are listed but have no bit.
uint32_t GrCollageGetDeviceTextures(uint32_t collageId, std::vector<void*>* textures, uint64_t* vertexMask) {
    const auto* collage = static_cast<const CIGrCollage*>(GrIdLookup(DDI_ID_COLLAGE, collageId));
    textures->clear();
    *vertexMask = 0;
    for (uint32_t i = 0; i < collage->m_textures.size(); ++i) {
        textures->push_back(GrTextureGetDeviceTexture(collage->m_textures[i]));
        if (i < 64 && TextureIsVertex(collage->m_textures[i]))
            *vertexMask |= 1ull << i;
    }
    return static_cast<uint32_t>(textures->size());
}

CIGrCollage::~CIGrCollage() {
    {
        Registry& reg = Reg();
        CCritSectLock lock(reg.lock);
        Forget(reg.collages, m_hash, this);
    }
    // Done once the lock is released. A texture listed twice was referenced twice, so it is
    // released twice here.
    for (CIGrTexture* texture : m_textures)
        texture->Release();
}

//============================================================================
// Shader data
//============================================================================

bool CIGrShaderData::LoadFromBytes(uint32_t bytes, const void* data) {
    // Set even when parsing fails, because it means the attempt is over. Resolve waits on it and
    // then learns the outcome from m_hasGrmt.
    m_loaded = true;
    NPackFile::CPackFile* packfile = AmatLoadFromMemory(bytes, data);
    if (!packfile) {
        m_failed = true;
        return false;
    }
    m_packfile = packfile;
    if (const AmatGr* grmt = AmatGetGrmt(packfile)) {
        // Copied by value so that the chunk can be unlocked straight away. The pack file itself is
        // kept for GrShaderDataGetChunk.
        m_grmt = *grmt;
        m_hasGrmt = true;
        AmatUnlock(packfile, AMAT_CHUNK_GRMT);
    } else {
        LogPrintf(LOG_ERROR, "Material file: no material parameters (GRMT)");
        m_failed = true;
    }
    return m_hasGrmt;
}

CIGrShaderData::~CIGrShaderData() {
    Registry& reg = Reg();
    CCritSectLock lock(reg.lock);
    // Only data made from bytes is entered under its CRC; data made from a path is reached through
    // its file instead.
    if (m_inDictionary)
        Forget(reg.shaderData, m_crc, this);
    // The last entry is moved into the gap, so i stays put after a removal to examine the moved
    // entry. All unlocking must come before the pack file is released below.
    for (size_t i = 0; i < reg.locked.size();) {
        if (reg.locked[i].data != this) {
            ++i;
            continue;
        }
        m_packfile->UnlockChunk(reg.locked[i].chunkId);
        reg.locked[i] = reg.locked.back();
        reg.locked.pop_back();
    }
    if (m_packfile)
        m_packfile->Release();
    if (m_file) {
        // The file does not own its data. Clearing the pointer under the lock lets a load still on
        // its way see that nobody wants the result.
        m_file->m_data = nullptr;
        m_file->Release();
    }
}

// Identical bytes share one shader data, found by CRC. The caller gets a reference in either case,
// even when parsing failed; the failure shows up later, in Resolve.
CIGrShaderData* GrShaderDataFromBytes(uint32_t bytes, const void* data) {
    ASSERTMSG(bytes && data, "bytes && data");
    const uint32_t crc = CrcCompute(0, data, bytes);
    Registry& reg = Reg();
    {
        CCritSectLock lock(reg.lock);
        auto it = reg.shaderData.find(crc);
        if (it != reg.shaderData.end()) {
            it->second->AddRef();
            return it->second;
        }
    }
    auto* d = new CIGrShaderData;
    d->m_crc = crc;
    d->LoadFromBytes(bytes, data);
    d->AddRef();
    CCritSectLock lock(reg.lock);
    d->m_inDictionary = true;
    reg.shaderData.emplace(crc, d);
    return d;
}

// Locks a chunk on first request and hands out the same pointer afterwards. It gives null while
// the data is not loaded, has no pack file or lacks the chunk; a null result is not remembered, so
// the next call tries again.
const void* GrShaderDataGetChunk(uint32_t dataId, uint32_t chunkId, uint32_t version) {
    auto* data = static_cast<CIGrShaderData*>(GrIdLookup(DDI_ID_SHADER_DATA, dataId));
    Registry& reg = Reg();
    CCritSectLock lock(reg.lock);
    if (!data->m_loaded || !data->m_packfile)
        return nullptr;
    for (const LockedChunk& c : reg.locked)
        if (c.data == data && c.chunkId == chunkId && c.version == version)
            return c.root;
    const void* root = data->m_packfile->LockChunk(chunkId, version, nullptr);
    if (root)
        reg.locked.push_back({data, chunkId, version, root});
    return root;
}

//============================================================================
// Shaders
//============================================================================

CIGrShader* GrShaderGet(CIGrShaderData* data, uint32_t materialFlags, uint32_t sortParam) {
    const uint32_t flags = GrMaterialShaderFlags(materialFlags);
    struct __attribute__((packed)) {
        CIGrShaderData* data;
        uint32_t flags;
        uint32_t sortParam;
    } key = {data, flags, sortParam};
    const uint32_t hash = HashWords(&key, sizeof(key));
    Registry& reg = Reg();
    CCritSectLock lock(reg.lock);
    auto [begin, end] = reg.shaders.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        CIGrShader* s = it->second;
        // Compares m_variantFlags and not m_flags, because ParseParams adds the file's flags to
        // m_flags after the shader has been entered.
        if (s->m_data == data && s->m_sortParam == sortParam && s->m_variantFlags == flags) {
            s->AddRef();
            return s;
        }
    }
    auto* s = new CIGrShader;
    s->AssignId(DDI_ID_SHADER);
    s->m_data = data;
    data->AddRef();
    s->m_flags = flags;
    s->m_variantFlags = flags;
    s->m_sortParam = sortParam;
    s->m_key = hash;
    s->AddRef();
    reg.shaders.emplace(hash, s);
    return s;
}

CIGrShader* CIGrShader::GetVariant(uint32_t materialFlags, uint32_t sortParam) {
    return GrShaderGet(m_data, materialFlags, sortParam);
}

CIGrShader::~CIGrShader() {
    {
        Registry& reg = Reg();
        CCritSectLock lock(reg.lock);
        Forget(reg.shaders, m_key, this);
    }
    // Runs outside the lock scope; if this was the last reference, the data's destructor takes the
    // lock itself.
    m_data->Release();
}

uint32_t GrShaderGetDataId(uint32_t shaderId) {
    return static_cast<CIGrShader*>(GrIdLookup(DDI_ID_SHADER, shaderId))->m_data->GetId();
}

// The flags are written even when the chunk is missing and null is returned.
const void* GrShaderGetChunk(uint32_t shaderId, uint32_t chunkId, uint32_t version, uint32_t* shaderFlags) {
    auto* shader = static_cast<CIGrShader*>(GrIdLookup(DDI_ID_SHADER, shaderId));
    *shaderFlags = shader->m_flags;
    return GrShaderDataGetChunk(shader->m_data->GetId(), chunkId, version);
}

const DxShaderFileData* GrShaderGetDx9Chunk(uint32_t shaderId, uint32_t* shaderFlags) {
    return static_cast<const DxShaderFileData*>(
        GrShaderGetChunk(shaderId, AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, shaderFlags));
}

//============================================================================
// Materials
//============================================================================

CIGrMaterial* GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                       CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(bytes && data, "bytes && data");
    ASSERTMSG(!textureCount || textures, "!textureCount || texturePtr");
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    CIGrCollage* collage = GrCollageGet(textureCount, textures);
    CIGrShaderData* shaderData = GrShaderDataFromBytes(bytes, data);
    CIGrShader* shader = GrShaderGet(shaderData, flags, sortOrder);
    CIGrMaterial* material;
    {
        CCritSectLock lock(Reg().lock);
        material = MaterialGet(collage, shader, flags, 2);
    }
    // The material holds its own references to its parts.
    collage->Release();
    shaderData->Release();
    shader->Release();
    // A shared material may have been resolved by an earlier call. Data made from bytes has no
    // file, so Resolve does not wait here.
    if (!material->m_resolved)
        material->Resolve();
    return material;
}

CIGrMaterial* GrMaterialCreate(uint32_t bytes, const void* data, uint32_t textureCount, CIGrTexture* const* textures,
                               uint32_t flags, uint32_t sortOrder) {
    for (uint32_t i = 0; i < textureCount; ++i)
        ASSERTMSG(textures[i], "texturePtr[index]");
    CIGrMaterial* material = GrMaterialCreateFromData(bytes, data, textureCount, textures, flags, sortOrder);
    material->AddRef();
    return material;
}

CIGrMaterial::~CIGrMaterial() {
    {
        Registry& reg = Reg();
        CCritSectLock lock(reg.lock);
        Forget(reg.materials, m_keyHash, this);
    }
    m_collage->Release();
    m_shader->Release();
}

// Applies the parsed parameters to the material. It sets m_resolved on every way out, so a failed
// material is marked invalid once and is not tried again by the callers that test the flag.
void CIGrMaterial::Resolve() {
    CIGrShaderData* data = m_shader->m_data;
    // A file material waits for its file's load to end.
    for (;;) {
        {
            // Locked afresh on each pass and released before the sleep, because the load callback
            // needs the same lock to store its result. A thread calling Resolve with the lock held
            // would keep that load from finishing.
            CCritSectLock lock(Reg().lock);
            if (data->m_loaded || !data->m_file || data->m_file->m_failed)
                break;
        }
        ThreadSleep(10);
    }
    Parsed parsed;
    if (!ParseParams(m_shader, &parsed)) {
        if (data->m_file)
            LogPrintf(LOG_ERROR, "Failed to load material from file '%S'", data->m_file->m_path);
        else
            LogPrintf(LOG_ERROR, "Failed to load material from data");
        m_valid = false;
        m_resolved = true;
        return;
    }
    // Vertex textures do not count towards the number the file asks for. With 2 expected, 3 is
    // only logged and the material goes on, while 1 makes it invalid.
    uint32_t count = 0;
    for (const CIGrTexture* texture : m_collage->m_textures)
        count += !TextureIsVertex(texture);
    if (count != parsed.texCount) {
        LogPrintf(LOG_DEBUG, "Material expected %u textures but got %u.", parsed.texCount, count);
        if (count < parsed.texCount) {
            LogPrintf(LOG_DEBUG, "Material '%S' is missing textures.",
                      data->m_file ? data->m_file->m_path : u"<memory>");
            m_valid = false;
            m_resolved = true;
            return;
        }
    }
    // Replaces the provisional order from MaterialGet; a material that failed above keeps the
    // provisional one.
    m_sortOrder = parsed.sortOrder;
    static const uint32_t SORT_TRI[4] = {0, 0x800000, 0x1000000, 0x2000000};
    static const uint32_t PROC_ANIM[6] = {0, 0x4, 0x2, 0x10, 0x20, 0x80000000u};
    // Values outside the two tables add no flag. A sortTri of 2 adds 0x1000000 and a procAnim of 5
    // adds 0x80000000.
    if (parsed.sortTri < 4)
        m_flags |= SORT_TRI[parsed.sortTri];
    if (parsed.procAnim < 6)
        m_flags |= PROC_ANIM[parsed.procAnim];
    const uint32_t grmtFlags = m_shader->m_data->m_grmt.flags;
    if (grmtFlags & 0x200)
        m_flags |= 0x20000;
    if (grmtFlags & 0x800)
        m_flags |= 0x80000;
    if (grmtFlags & 0x100)
        m_flags |= 0x100000;
    m_debugFlags = m_shader->m_data->m_grmt.debugFlags & 0xF;
    const uint32_t wanted = GrMaterialShaderFlags(m_keyFlags) | parsed.shaderFlags;
    // ParseParams has already put the file's flags into m_shader, so both sides of this comparison
    // include them.
    if (wanted != m_shader->m_flags) {
        CIGrShader* variant = m_shader->GetVariant(m_keyFlags, m_sortOrder);
        variant->m_flags |= parsed.shaderFlags;
        m_shader->Release();
        // GetVariant returned a reference of its own, which the material takes over in place of
        // the one just released.
        m_shader = variant;
    }
    m_resolved = true;
}

// A poll that also finishes the material: once the textures and the file are ready, it resolves on
// the spot. An invalid material always answers 0.
uint32_t CIGrMaterial::IsLoaded() {
    if (!m_valid)
        return 0;
    if (!m_collage->m_allLoaded) {
        for (const CIGrTexture* texture : m_collage->m_textures)
            if (!TextureLoaded(texture))
                return 0;
        // Remembered on the collage, so each material sharing it skips the texture walk from then
        // on.
        m_collage->m_allLoaded = true;
    }
    if (m_resolved)
        return 1;
    if (CIGrMaterialFile* file = m_shader->m_data->m_file) {
        CCritSectLock lock(Reg().lock);
        // A file that is queued or being read answers 0 at once, so the Resolve below never has to
        // sleep. A failed load counts as ended, and Resolve then marks the material invalid.
        if (!file->IsLoaded())
            return 0;
    }
    Resolve();
    return m_resolved && m_valid ? 1 : 0;
}

// Can block: an unresolved material whose file is still being read waits inside Resolve. Callers
// that must not stall should poll GrMaterialIsLoaded first.
void GrMaterialGetDrawInfo(CIGrMaterial* material, GrMaterialDrawInfo* info) {
    ASSERTMSG(material, "ptr");
    if (!material->m_resolved)
        material->Resolve();
    ASSERTMSG(material->m_sortOrder != GR_SORT_DEFAULT, "m_sortOrder != GR_SORT_DEFAULT");
    ASSERTMSG(material->m_shader, "m_shader");
    info->shaderId = material->m_shader->GetId();
    info->shaderFlags = material->m_shader->m_flags;
    info->collageId = material->m_collage->GetId();
    info->debugFlags = material->m_debugFlags;
    info->materialFlags = material->m_flags;
    info->sortOrder = material->m_sortOrder;
}

const void* GrMaterialGetDdiShaderData(const CIGrMaterial* material) {
    ASSERTMSG(material, "ptr");
    return nullptr;
}

uint32_t GrMaterialIsLoaded(CIGrMaterial* material) {
    ASSERTMSG(material, "ptr");
    return material->IsLoaded();
}

uint32_t GrMaterialIsValid(const CIGrMaterial* material) {
    ASSERTMSG(material, "ptr");
    return material->m_valid ? 1 : 0;
}

void GrMaterialMarkUsed(CIGrMaterial* material, uint32_t pass, float depth) {
    ASSERTMSG(material, "ptr");
    const CIGrCollage* collage = material->m_collage;
    uint64_t vertexMask = 0;
    for (uint32_t i = 0; i < collage->m_textures.size() && i < 64; ++i)
        if (TextureIsVertex(collage->m_textures[i]))
            vertexMask |= 1ull << i;
    // Vertex textures are marked in every pass. With a pass mask of 3 and a vertex texture at
    // index 2 the mask is 7; from pass 4 on only the vertex bits remain. The pass masks are copied
    // in by ParseParams, so they come from the file only after a resolve.
    const uint64_t mask = (pass < 4 ? material->m_shader->m_data->m_textureMasks[pass] : 0) | vertexMask;
    GrIdMarkUsed(static_cast<uint32_t>(collage->m_textureIds.size()), collage->m_textureIds.data(), mask, depth);
}

//============================================================================
// Material files
//============================================================================

namespace {

// Reads and parses one material file. The reading is done without the lock, so other threads can
// use the registry meanwhile; only parsing and the final state change take it.
void LoadCallback(uintptr_t value) {
    auto* file = reinterpret_cast<CIGrMaterialFile*>(value);
    Registry& reg = Reg();
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(file->m_path, FILE_OPEN_READ, &error);
    // Stays true unless parsing succeeds, so a missing file, a wrong type, too few bytes or data
    // that has since gone all end as failures.
    bool failed = true;
    if (handle) {
        uint32_t bytes = 0;
        const void* data = FileReadAll(handle, &bytes);
        if (data && bytes > 1) {
            // A file of another kind only fails.
            if (PackFileGetType(bytes, data) == AMAT_FILE_TYPE) {
                CCritSectLock lock(reg.lock);
                // Null when the last user let go of the shader data while the file was being read.
                if (file->m_data)
                    failed = !file->m_data->LoadFromBytes(bytes, data);
            }
        } else {
            LogPrintf(LOG_ERROR, "Failed to load material from '%S': %s", file->m_path,
                      "No or insufficient data");
        }
        FileReleaseData(handle, data);
        HandleRelease(handle);
    } else if (const FileId id = FileConvertPathToId(file->m_path, nullptr)) {
        LogPrintf(LOG_DEBUG, "WARNING - aborting load for material %x.", id);
    } else {
        LogPrintf(LOG_ERROR, "Material '%S' file not found", file->m_path);
    }
    {
        CCritSectLock lock(reg.lock);
        // All three change under one lock, so a reader holding it never sees a finished load
        // without its outcome. With m_pending cleared, a failed file is not queued again.
        file->m_failed = failed;
        file->m_pending = false;
        file->m_loading = false;
    }
    // Gives back the reference taken by RequestLoad. It may be the last one and delete the file,
    // so nothing may touch the file after this.
    file->Release();
}

// Queues the file's load unless it is loaded or already on its way.
void RequestLoad(CIGrMaterialFile* file) {
    // The exchange lets only one caller past, however often the request is repeated. Files whose
    // load has ended leave at the first test.
    if (!file->m_pending || file->m_loading.exchange(true))
        return;
    file->AddRef();  // held by the load
    ThreadQueueApc(LoadCallback, reinterpret_cast<uintptr_t>(file));
}

}  // namespace

CIGrMaterialFile::~CIGrMaterialFile() {
    if (m_path)
        s_pathHeap.Free(m_path);
}

// The count changes under the registry lock, as it does in Release, so the map lookup and the last
// release cannot overlap.
void CIGrMaterialFile::AddRef() {
    CCritSectLock lock(Reg().lock);
    ++m_refCount;
}

void CIGrMaterialFile::Release() {
    Registry& reg = Reg();
    CCritSectLock lock(reg.lock);
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (--m_refCount)
        return;
    // Erasing comes before the delete because the map's key is a view of m_path, the string the
    // destructor frees.
    auto it = reg.files.find(std::u16string_view(m_path));
    if (it != reg.files.end() && it->second == this)
        reg.files.erase(it);
    delete this;
}

bool CIGrMaterialFile::IsLoaded() const {
    return !m_loading && !m_pending;
}

// Returns a referenced material without waiting for the file; its parameters are filled in later
// by IsLoaded or GrMaterialGetDrawInfo. Paths are compared exactly, so two spellings of one path
// are loaded separately.
CIGrMaterial* GrMaterialLoad(const wchar* filename, uint32_t textureCount, CIGrTexture* const* textures,
                             uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(filename, "filename");
    ASSERTMSG(!textureCount || textures, "!textureCount || texture");
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    Registry& reg = Reg();
    CIGrShaderData* shaderData;
    {
        CCritSectLock lock(reg.lock);
        auto it = reg.files.find(std::u16string_view(filename));
        // A file can outlive its shader data while a load still holds it. Such an entry has no
        // data to share, so new data and a new file are made.
        if (it != reg.files.end() && it->second->m_data) {
            shaderData = it->second->m_data;
            shaderData->AddRef();
        } else {
            shaderData = new CIGrShaderData;
            shaderData->AddRef();
            auto* file = new CIGrMaterialFile;
            // The map key and the queued load both use the path after this call has returned, so
            // the caller's string cannot serve.
            file->m_path = RollingTempHeapStrDup(s_pathHeap.Get(), filename);
            file->m_data = shaderData;
            reg.files[std::u16string_view(file->m_path)] = file;
            ASSERTMSG(!shaderData->m_file, "!m_file");
            shaderData->m_file = file;
            // The shader data's own reference, dropped in its destructor. The load takes a second
            // one, so either may end first.
            file->AddRef();
            RequestLoad(file);
        }
    }
    CIGrCollage* collage = GrCollageGet(textureCount, textures);
    CIGrShader* shader = GrShaderGet(shaderData, flags, sortOrder);
    CIGrMaterial* material;
    {
        CCritSectLock lock(reg.lock);
        material = MaterialGet(collage, shader, flags, 2);
        // Added under the same lock as the lookup, so the material has an owner before another
        // thread can reach it.
        material->AddRef();
    }
    collage->Release();
    shaderData->Release();
    shader->Release();
    return material;
}

uint32_t GrMaterialFilePaths() {
    return RollingTempHeapLive(s_pathHeap.Get());
}

// Once per frame: asks for the load of every material file still waiting.
void GrMaterialUpdate() {
    Registry& reg = Reg();
    CCritSectLock lock(reg.lock);
    for (auto& [path, file] : reg.files)
        RequestLoad(file);
}

namespace {

// At exit the material files still held are reported, then their paths go.
StartupExitFn MaterialFilesStartup() {
    // The heap is made here at start-up, ahead of the first path copied into it.
    s_pathHeap.Get();
    return [] {
        Registry& reg = Reg();
        {
            CCritSectLock lock(reg.lock);
            for (const auto& [path, file] : reg.files)
                LogPrintf(LOG_ERROR, "Material file %s leaked.", GrTexDisplayName(file->m_path).c_str());
        }
        // Comes last because the report above reads the paths, which live in this heap.
        s_pathHeap.Destroy();
    };
}

STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrMaterialPathHeap", MaterialFilesStartup);

}  // namespace
