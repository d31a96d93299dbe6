// Terrain materials and texture animation.

#include "Engine/Map/TerrainClient/TrnMaterial.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Map/MapTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace NMap {

namespace {

// Pack strings may start at an odd address: read them unit by unit.
void CopyName(TFArray<wchar>* out, const wchar* name) {
    out->SetCount(0);
    // The copy keeps its terminator, so Count() is 0 for a null name, 1 for an empty one and 4 for
    // a name of three characters. BuildLayer and TexturesWaiting read 0 as no material, and
    // LoadPack reads anything above 1 as a real file name.
    if (!name)
        return;
    const auto* unit = reinterpret_cast<const uint8_t*>(name);
    for (wchar c;; unit += sizeof(wchar)) {
        memcpy(&c, unit, sizeof(c));
        out->Add(c);
        if (!c)
            break;
    }
}

const Vec3 ROTATION_AXIS{0, 0, -1};

// Drops a reference on a shared record; the last one removes it.
template <typename Records>
void ReleaseRecord(Records* records, uint32_t key) {
    // The record must exist and still hold a reference. After the last release the key is free
    // again, so a caller must not keep using it once its own reference is gone.
    auto it = records->find(key);
    ASSERTMSG(it != records->end(), "record");
    ASSERTMSG(it->second.refs, "m_refCount.count");
    if (!--it->second.refs)
        records->erase(it);
}

// Pack arrays may lie at any address.
uint32_t ReadIndex(const PackArray<uint32_t>& array, uint32_t i) {
    // There is no bounds check here. LoadPack compares every index with the size of its table
    // before SetPackLayer relies on it.
    uint32_t value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(array.data) + 4 * i, sizeof(value));
    return value;
}

}  // namespace

void TrnTextureAnimation::Init(const TrnAnimation& animation) {
    params = animation;
    velocity = Vec3{animation.scaleSpeed[0], animation.scaleSpeed[1], 0};
    MathQuatFromAxisAngle(&step, ROTATION_AXIS, animation.rotation);
    // The animation starts from the identity: scale 1, no offset, no turn. Advance keeps no
    // separate scale or offset, so this matrix is the whole running state and must be set before
    // the first Advance.
    MathMat34FromQuatScaleTranslation(&matrix, 1.0f, Vec3{0, 0, 0}, Quat{0, 0, 0, 1});
}

// Takes the current matrix apart, changes scale, offset and rotation, and puts it together again,
// so each call builds on the result of the last.
void TrnTextureAnimation::Advance(float seconds) {
    Vec3 s, t;
    Quat q;
    MathMat34Decompose(matrix, &s, &t, &q);
    s = Vec3{s.x + velocity.x * seconds, s.y + velocity.y * seconds, s.z + velocity.z * seconds};
    // The scale bounces between its limits. With a range of 0.5 to 2, a scale of 1.9, a velocity
    // of 0.4 and half a second, the sum 2.1 turns the velocity to -0.4 and is clamped to 2; the
    // next half second gives 1.8. The test has to see the sum before the clamp, since a clamped
    // value is never outside the range.
    if (s.x > params.xScaleRange[1] || s.x < params.xScaleRange[0])
        velocity.x = -velocity.x;
    if (s.y > params.yScaleRange[1] || s.y < params.yScaleRange[0])
        velocity.y = -velocity.y;
    // std::clamp needs the lower limit first and not above the upper one, so each range must be
    // stored in that order.
    s.x = std::clamp(s.x, params.xScaleRange[0], params.xScaleRange[1]);
    s.y = std::clamp(s.y, params.yScaleRange[0], params.yScaleRange[1]);
    // Keeps only the fraction, so the offset does not grow and lose precision over a long run: 0.9
    // plus 0.2 becomes 0.1. fmod keeps the sign, so a negative speed gives offsets between -1 and
    // 0.
    t.x = std::fmod(t.x + seconds * params.translation[0], 1.0f);
    t.y = std::fmod(t.y + seconds * params.translation[1], 1.0f);
    Quat turned;
    MathQuatMultiply(&turned, q, step);
    MathMat34FromQuatScaleTranslation(&matrix, s, t, turned);
}

CTrnMaterialMgr::~CTrnMaterialMgr() {
    // The layers give back their references first, because the asserts below expect both tables to
    // be empty. A reference that a caller took through AddConstant, AddFileTexture, AddPageTexture
    // or AddTextureRef must have been released before this point.
    for (Material* material : m_materials) {
        for (Layer& layer : material->layers)
            ClearLayer(&layer);
        MemDelete(material);
    }
    ASSERTMSG(m_textures.empty(), "!m_textures.Head()");
    ASSERTMSG(m_constants.empty(), "!m_constants.Head()");
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    for (CIGrTexture* texture : {m_solidTexture, m_missingTexture})
        if (texture)
            gr->HandleRelease(texture);
    if (m_image)
        m_image->Release();
}

// Must run before anything that looks up a chunk, and LoadPack checks the pack against these
// dimensions. The manager owns the materials made here, and the destructor deletes them.
void CTrnMaterialMgr::Initialise(uint32_t chunksX, uint32_t chunksY) {
    m_dimsX = chunksX;
    m_dimsY = chunksY;
    m_materials.SetCount(chunksX * chunksY);
    for (Material*& material : m_materials)
        material = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, Material)();
}

const CTrnMaterialMgr::Material& CTrnMaterialMgr::At(uint32_t x, uint32_t y) const {
    ASSERTMSG(x < m_dimsX, "coord.x < m_gridDims.x");
    ASSERTMSG(y < m_dimsY, "coord.y < m_gridDims.y");
    // Chunks lie row by row: in a grid 4 chunks wide, chunk (1, 2) is entry 2 * 4 + 1 = 9.
    // LoadPack fills the same array by plain index, so the pack's materials follow this order too.
    return *m_materials[y * m_dimsX + x];
}

//============================================================================
// Shared records
//============================================================================

uint32_t CTrnMaterialMgr::AddConstant(uint32_t token, const float value[4]) {
    // The key is the token XORed with the bits of the four floats, so different values can meet.
    // With token 5, both {0, 0, 0, 0} and {1, 1, 0, 0} give key 5, because the two equal patterns
    // cancel out; whichever comes second moves on to key 6 if that is free.
    uint32_t key = token;
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t bits;
        memcpy(&bits, &value[k], sizeof(bits));
        key ^= bits;
    }
    // Equal keys share a record; a different constant under the same key
    // takes the next key free.
    for (;; ++key) {
        auto [it, added] = m_constants.try_emplace(key);
        Constant& c = it->second;
        if (added) {
            c.token = token;
            memcpy(c.value, value, sizeof(c.value));
        } else if (c.token != token || memcmp(c.value, value, sizeof(c.value))) {
            continue;
        }
        // New and found records both pass here, so each call gives the caller one reference to
        // hand back through ReleaseConstant.
        ++c.refs;
        return key;
    }
}

uint32_t CTrnMaterialMgr::AddFileTexture(uint32_t token, const wchar* file) {
    TFArray<wchar> name;
    CopyName(&name, file);
    // A null file name is treated as an empty one, so the hash and the comparison below get a
    // terminated string.
    if (!name.Count())
        name.Add(0);
    uint32_t id = token ^ StrHash(name.Ptr());
    for (;; ++id) {
        // Id 0 is never handed out, here or in AddPageTexture; a hash that lands on 0 moves on to
        // 1.
        if (!id)
            continue;
        auto [it, added] = m_textures.try_emplace(id);
        Texture& t = it->second;
        if (added) {
            t.token = token;
            t.kind = TRN_TEXTURE_FILE;
            t.file = std::move(name);
        } else if (t.kind != TRN_TEXTURE_FILE || t.token != token || StrCmp(t.file.Ptr(), name.Ptr())) {
            // The id belongs to a page or to another file or token, so the next one is tried. The
            // name is moved only into a newly added record, so it is still whole for every
            // comparison in this loop.
            continue;
        }
        ++t.refs;
        return id;
    }
}

uint32_t CTrnMaterialMgr::AddPageTexture(uint32_t token, uint32_t layer, const PagedImageCoord& page) {
    // Page records are not shared by content: each call makes a new one. Ids come from a running
    // counter that steps over 0 and over ids already in use, since file textures take theirs from
    // a hash and may sit anywhere in the range.
    while (!m_nextId || m_textures.count(m_nextId))
        ++m_nextId;
    const uint32_t id = m_nextId++;
    Texture& t = m_textures[id];
    t.token = token;
    t.kind = TRN_TEXTURE_PAGE;
    t.layer = layer;
    t.page = page;
    t.refs = 1;
    return id;
}

void CTrnMaterialMgr::AddTextureRef(uint32_t id) {
    auto it = m_textures.find(id);
    ASSERTMSG(it != m_textures.end(), "texture");
    ++it->second.refs;
}

void CTrnMaterialMgr::ReleaseConstant(uint32_t key) {
    ReleaseRecord(&m_constants, key);
}

void CTrnMaterialMgr::ReleaseTexture(uint32_t id) {
    ReleaseRecord(&m_textures, id);
}

void CTrnMaterialMgr::ClearLayer(Layer* layer) {
    // The references go before the lists are emptied, since the lists are the only note of what
    // the layer holds. The flags and the material file stay; SetLayer and SetPackLayer overwrite
    // them afterwards.
    for (uint32_t key : layer->constants)
        ReleaseConstant(key);
    for (uint32_t id : layer->textures)
        ReleaseTexture(id);
    layer->constants.SetCount(0);
    layer->textures.SetCount(0);
}

const TFArray<uint32_t>& CTrnMaterialMgr::LayerTextures(uint32_t x, uint32_t y, uint32_t layer) const {
    ASSERTMSG(layer < TRN_LAYERS, "layer < TRN_LAYERS");
    return At(x, y).layers[layer].textures;
}

const TFArray<uint32_t>& CTrnMaterialMgr::LayerConstants(uint32_t x, uint32_t y, uint32_t layer) const {
    ASSERTMSG(layer < TRN_LAYERS, "layer < TRN_LAYERS");
    return At(x, y).layers[layer].constants;
}

const float* CTrnMaterialMgr::ConstantValue(uint32_t key) const {
    auto it = m_constants.find(key);
    // An unknown key gives null. The pointer leads into the shared record, so it is good only
    // while somebody holds a reference to that key.
    return it == m_constants.end() ? nullptr : it->second.value;
}

uint32_t CTrnMaterialMgr::TextureKind(uint32_t id) const {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? 0 : it->second.kind;
}

//============================================================================
// Layers and the pack
//============================================================================

void CTrnMaterialMgr::SetLayer(uint32_t x, uint32_t y, uint32_t layer, uint32_t fvf, const wchar* materialFile,
                               uint32_t textureCount, const wchar* const* textureFiles) {
    ASSERTMSG(layer < TRN_LAYERS, "layer < TRN_LAYERS");
    Layer& target = At(x, y).layers[layer];
    // The old references go first, so a texture used by this layer alone loses its record even if
    // the same file is named again below. It then gets a fresh record and its earlier request
    // count is gone.
    ClearLayer(&target);
    target.flags = fvf & TRN_LAYER_FLAG_MASK;
    CopyName(&target.materialFile, materialFile);
    for (uint32_t i = 0; i < textureCount; ++i)
        target.textures.Add(AddFileTexture(0, textureFiles[i]));
}

// The indices must already be checked, and the caller must hold a reference on every key and id
// passed in. Without those, ClearLayer could remove a record that the loops below are about to
// take.
void CTrnMaterialMgr::SetPackLayer(Layer* layer, const TrnPackLayer& pack, const TFArray<uint32_t>& constantKeys,
                                   const TFArray<uint32_t>& textureIds) {
    ClearLayer(layer);
    layer->flags = pack.fvf & TRN_LAYER_FLAG_MASK;
    CopyName(&layer->materialFile, pack.materialFile);
    for (uint32_t i = 0; i < pack.constIndexArray.count; ++i) {
        const uint32_t key = constantKeys[ReadIndex(pack.constIndexArray, i)];
        ++m_constants.at(key).refs;
        layer->constants.Add(key);
    }
    for (uint32_t i = 0; i < pack.texIndexArray.count; ++i) {
        const uint32_t id = textureIds[ReadIndex(pack.texIndexArray, i)];
        AddTextureRef(id);
        // Order and duplicates are kept, because BuildLayer passes the textures to the material by
        // position.
        layer->textures.Add(id);
    }
}

bool CTrnMaterialMgr::LoadPack(const TrnPackMaterials& pack) {
    const uint32_t chunks = m_dimsX * m_dimsY;
    // All checks come before the first change, so a rejected pack leaves the layers, the tables
    // and the paged image as they were. A null material array is accepted only for a grid without
    // chunks.
    if (pack.materials.count != chunks || (chunks && !pack.materials.data)) {
        LogPrintf(LOG_ERROR, "Terrain: the material pack holds %u chunk materials where %u belong",
                  pack.materials.count, chunks);
        return false;
    }
    // A table without data counts as empty, so any index into it fails the checks below.
    const uint32_t constants = pack.constArray.data ? pack.constArray.count : 0;
    const uint32_t textures = pack.texFileArray.data ? pack.texFileArray.count : 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        const TrnPackChunkMaterial& m = pack.materials.data[i];
        for (const TrnPackLayer* layer : {&m.hiResMaterial, &m.loResMaterial, &m.faderMaterial}) {
            for (uint32_t k = 0; k < layer->constIndexArray.count; ++k) {
                if (!layer->constIndexArray.data || ReadIndex(layer->constIndexArray, k) >= constants) {
                    LogPrintf(LOG_ERROR, "Terrain: chunk material %u names a constant the pack lacks", i);
                    return false;
                }
            }
            for (uint32_t k = 0; k < layer->texIndexArray.count; ++k) {
                if (!layer->texIndexArray.data || ReadIndex(layer->texIndexArray, k) >= textures) {
                    LogPrintf(LOG_ERROR, "Terrain: chunk material %u names a texture the pack lacks", i);
                    return false;
                }
            }
        }
    }
    // The pack's records, each with a reference while the layers take theirs.
    TFArray<uint32_t> constantKeys, textureIds;
    for (uint32_t i = 0; i < constants; ++i) {
        TrnPackConst c;
        memcpy(&c, &pack.constArray.data[i], sizeof(c));
        float value[4];
        memcpy(value, reinterpret_cast<const uint8_t*>(&c) + offsetof(TrnPackConst, value), sizeof(value));
        // One key is added per pack entry, even when two entries share a record, so the position
        // in this list equals the pack's index. Each entry then stands for one reference, and the
        // release loop below gives back exactly as many as were taken.
        constantKeys.Add(AddConstant(c.tokenName, value));
    }
    for (uint32_t i = 0; i < textures; ++i) {
        TrnPackTexture t;
        memcpy(&t, &pack.texFileArray.data[i], sizeof(t));
        // An entry with a file name is a texture file; one without is a page of the paged image.
        // The page position is scaled so that 512 in flags2 corresponds to TRN_PAGE_TEXELS.
        if (t.filename)
            textureIds.Add(AddFileTexture(t.tokenName, t.filename));
        else
            textureIds.Add(AddPageTexture(
                t.tokenName, t.layer,
                PagedImageCoord{t.flags2[0] * TRN_PAGE_TEXELS / 512, t.flags2[1] * TRN_PAGE_TEXELS / 512}));
    }
    for (uint32_t i = 0; i < chunks; ++i) {
        const TrnPackChunkMaterial& pm = pack.materials.data[i];
        Material& m = *m_materials[i];
        std::copy(pm.tiling, pm.tiling + MAP_TRN_UV_SETS, m.tiling);
        // A chunk without uvData keeps the animation it already had.
        if (pm.uvData)
            memcpy(&m.animation, pm.uvData, sizeof(m.animation));
        SetPackLayer(&m.layers[TRN_LAYER_NEAR], pm.hiResMaterial, constantKeys, textureIds);
        SetPackLayer(&m.layers[TRN_LAYER_FAR], pm.loResMaterial, constantKeys, textureIds);
        SetPackLayer(&m.layers[TRN_LAYER_FADER], pm.faderMaterial, constantKeys, textureIds);
    }
    // The layers hold the only references now.
    for (uint32_t key : constantKeys)
        ReleaseConstant(key);
    for (uint32_t id : textureIds)
        ReleaseTexture(id);
    TFArray<wchar> pagedImage;
    CopyName(&pagedImage, pack.pagedImage);
    // A pack without an image name leaves the current paged image in place.
    if (pagedImage.Count() > 1) {
        if (m_image)
            m_image->Release();
        // The reference from the create call is kept as the manager's own, which is why there is
        // no AddRef here as there is in SetPagedImage.
        m_image = PagedImageTextureCreate(pagedImage.Ptr(), TRN_PAGED_IMAGE_CATEGORY);
        // The table is read by the pump; a few rounds, then the pages follow
        // whenever it is ready, and chunks built meanwhile build again.
        for (uint32_t round = 0; m_image && !m_image->IsReady() && round < 64; ++round)
            PagedImagePumpLoads();
        if (m_image)
            m_image->SetMemoryBudget(TRN_PAGED_IMAGE_BUDGET_KB);
    }
    // The middle fade pair goes into the first two components and the far pair into the last two.
    // This is reached only when the whole pack was accepted.
    const float fade[4] = {pack.midFade[0], pack.midFade[1], pack.farFade[0], pack.farFade[1]};
    GrSetShaderConstant(TRN_FADE_CONSTANT, fade);
    return true;
}

//============================================================================
// Textures
//============================================================================

void CTrnMaterialMgr::RequestNearTextures(uint32_t x, uint32_t y) {
    for (uint32_t id : At(x, y).layers[TRN_LAYER_NEAR].textures) {
        Texture& texture = m_textures.at(id);
        // Files are only counted. A page is asked for at once if the image is ready, and the
        // result of IsPageLoaded is ignored because the call is made for the request. Otherwise
        // the pending mark remembers the wish until GetTexture can act on it.
        if (texture.kind == TRN_TEXTURE_FILE)
            ++texture.requests;
        else if (m_image && m_image->IsReady()) {
            if (m_image->HasPage(texture.layer, texture.page))
                m_image->IsPageLoaded(texture.layer, texture.page, 1);
        } else
            texture.pending = true;
    }
}

void CTrnMaterialMgr::CancelNearTextures(uint32_t x, uint32_t y) {
    for (uint32_t id : At(x, y).layers[TRN_LAYER_NEAR].textures) {
        Texture& texture = m_textures.at(id);
        if (texture.kind == TRN_TEXTURE_FILE)
            texture.requests -= texture.requests ? 1 : 0;
        else
            texture.pending = false;
    }
}

bool CTrnMaterialMgr::IsAvailable(const Texture& texture) const {
    if (texture.kind == TRN_TEXTURE_FILE)
        return true;
    // HasPage is checked before the page is queried. A page of one solid colour counts as
    // available without being loaded, because GetTexture can serve it from the colour alone.
    if (!m_image || !m_image->IsReady() || !m_image->HasPage(texture.layer, texture.page))
        return false;
    return m_image->IsPageLoaded(texture.layer, texture.page, 1) ||
           m_image->GetPageSolid(texture.layer, texture.page, nullptr);
}

// Waiting means that the texture may still arrive, which is narrower than not being available.
// With no image, or with a page the ready image lacks, this returns false, so nobody keeps
// rebuilding a chunk for something that will not come.
bool CTrnMaterialMgr::IsWaiting(const Texture& texture) const {
    if (texture.kind == TRN_TEXTURE_FILE || !m_image)
        return false;
    if (!m_image->IsReady())
        return true;
    return m_image->HasPage(texture.layer, texture.page) && !IsAvailable(texture);
}

bool CTrnMaterialMgr::NearTexturesAvailable(uint32_t x, uint32_t y) const {
    // A layer without textures counts as available, while a page the image lacks keeps the answer
    // false.
    for (uint32_t id : At(x, y).layers[TRN_LAYER_NEAR].textures)
        if (!IsAvailable(m_textures.at(id)))
            return false;
    return true;
}

bool CTrnMaterialMgr::TexturesWaiting(uint32_t x, uint32_t y, bool nearDetail) const {
    const Material& m = At(x, y);
    for (const Layer* layer : {&m.layers[nearDetail ? TRN_LAYER_NEAR : TRN_LAYER_FAR], &m.layers[TRN_LAYER_FADER]}) {
        // BuildLayer makes nothing for a layer without a material file, so its textures must not
        // hold the chunk back. The fader is checked at either detail because BuildMaterials builds
        // it for both.
        if (!layer->materialFile.Count())
            continue;
        for (uint32_t id : layer->textures)
            if (IsWaiting(m_textures.at(id)))
                return true;
    }
    return false;
}

const CTrnMaterialMgr::Texture& CTrnMaterialMgr::NearTexture(uint32_t x, uint32_t y, uint32_t texture) const {
    const TFArray<uint32_t>& textures = At(x, y).layers[TRN_LAYER_NEAR].textures;
    ASSERTMSG(texture < textures.Count(), "texture < layer textures");
    return m_textures.at(textures[texture]);
}

uint32_t CTrnMaterialMgr::GetNearRequests(uint32_t x, uint32_t y, uint32_t texture) const {
    return NearTexture(x, y, texture).requests;
}

bool CTrnMaterialMgr::IsNearPending(uint32_t x, uint32_t y, uint32_t texture) const {
    return NearTexture(x, y, texture).pending;
}

void CTrnMaterialMgr::SetPagedImage(IPagedImage* image) {
    // The new image gains its reference before the old one loses its own. In the other order,
    // setting the current image again could destroy it in between. Null just drops the image.
    if (image)
        image->AddRef();
    if (m_image)
        m_image->Release();
    m_image = image;
}

// A texture returned from here carries a reference that BuildLayer releases. Null makes BuildLayer
// put the missing colour in its place.
CIGrTexture* CTrnMaterialMgr::GetTexture(const Texture& texture) const {
    if (texture.kind == TRN_TEXTURE_FILE)
        return GrFrameGraphics()->GrTex2dCreateFromFile(texture.file.Ptr(), TRN_TEXTURE_FLAGS, TRN_TEXTURE_CATEGORY);
    // A page waits (and stays pending) until the image is ready.
    if (!m_image || !m_image->IsReady())
        return nullptr;
    if (!m_image->HasPage(texture.layer, texture.page)) {
        LogPrintf(LOG_ERROR, "Terrain: the paged image has no page [%u, %u] in layer %u", texture.page.x,
                  texture.page.y, texture.layer);
        return nullptr;
    }
    // A page requested while the image was not ready loads now.
    if (texture.pending) {
        texture.pending = false;
        m_image->IsPageLoaded(texture.layer, texture.page, 1);
    }
    uint8_t colour[4];
    // Solid pages are answered first, with a texture made from the colour in the format of the
    // layer, so their page texture is never asked for.
    if (m_image->GetPageSolid(texture.layer, texture.page, colour))
        return m_image->GetSolidTexture(colour, m_image->GetLayerFormat(texture.layer));
    return m_image->GetPageTexture(texture.layer, texture.page);
}

CIGrTexture* CTrnMaterialMgr::ColourTexture(CIGrTexture** held, const uint8_t colour[4]) const {
    // Built on first use and then kept until the destructor releases it. If the build fails, the
    // slot stays null and the next call tries again. The reference belongs to the manager, not to
    // the caller.
    if (!*held)
        *held = GrFrameGraphics()->GrBuildColorTexture(colour, 0, TRN_TEXTURE_CATEGORY);
    return *held;
}

void CTrnMaterialMgr::SetTiling(uint32_t x, uint32_t y, const uint8_t tiling[MAP_TRN_UV_SETS]) {
    std::copy(tiling, tiling + MAP_TRN_UV_SETS, At(x, y).tiling);
}

void CTrnMaterialMgr::SetAnimation(uint32_t x, uint32_t y, const TrnAnimation& animation) {
    At(x, y).animation = animation;
}

uint32_t CTrnMaterialMgr::GetFvf(uint32_t x, uint32_t y, bool nearDetail) const {
    return At(x, y).layers[nearDetail ? TRN_LAYER_NEAR : TRN_LAYER_FAR].flags;
}

uint8_t CTrnMaterialMgr::GetTiling(uint32_t x, uint32_t y, uint32_t set) const {
    ASSERTMSG(set < MAP_TRN_UV_SETS, "uvSet < MAP_TRN_UV_SETS");
    return At(x, y).tiling[set];
}

const TrnAnimation& CTrnMaterialMgr::GetAnimation(uint32_t x, uint32_t y) const {
    return At(x, y).animation;
}

CIGrMaterial* CTrnMaterialMgr::BuildLayer(const Layer& layer, uint32_t flags) const {
    if (!layer.materialFile.Count())
        return nullptr;
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    TFArray<CIGrTexture*> textures;
    bool complete = true;
    for (uint32_t id : layer.textures) {
        CIGrTexture* texture = GetTexture(m_textures.at(id));
        if (!texture) {
            // A missing texture must still fill its slot, or the later ones would move up and bind
            // to the wrong place in the material.
            texture = ColourTexture(&m_missingTexture, TRN_MISSING_TEXTURE_COLOUR);
            if (!texture) {
                complete = false;
                break;
            }
            // The release loop below drops one reference for every entry. The shared colour
            // texture needs an extra one here, or each use would eat into the reference held by
            // m_missingTexture.
            gr->HandleAddRef(texture);
        }
        textures.Add(texture);
    }
    // The material holds its textures; the references taken here go.
    CIGrMaterial* material =
        complete ? GrMaterialLoad(layer.materialFile.Ptr(), textures.Count(), textures.Ptr(), flags, GR_SORT_DEFAULT)
                 : nullptr;
    // This also runs when the loop stopped early, so the textures gathered up to then are given
    // back as well.
    for (CIGrTexture* texture : textures)
        gr->HandleRelease(texture);
    return material;
}

void CTrnMaterialMgr::BuildMaterials(uint32_t x, uint32_t y, bool nearDetail, bool animated, CIGrMaterial** material,
                                     CIGrMaterial** fader) const {
    const Material& m = At(x, y);
    // Only the near layer can be animated: the far layer and the fader get the plain flags even
    // when animated is set.
    const uint32_t flags = nearDetail && animated ? TRN_MATERIAL_FLAGS_ANIMATED : TRN_MATERIAL_FLAGS;
    *material = BuildLayer(m.layers[nearDetail ? TRN_LAYER_NEAR : TRN_LAYER_FAR], flags);
    // The surface falls back to a plain coloured material when its layer has no file or fails to
    // load. The fader has no such fallback, so the caller must expect null there.
    if (!*material) {
        CIGrTexture* colour = ColourTexture(&m_solidTexture, TRN_MISSING_MATERIAL_COLOUR);
        *material = GrMaterialCreateSimple(colour, TRN_SOLID_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    }
    *fader = BuildLayer(m.layers[TRN_LAYER_FADER], TRN_MATERIAL_FLAGS);
}

}  // namespace NMap
