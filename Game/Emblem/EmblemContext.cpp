/*
 * Builds emblem textures by compositing dyed pictures on a scratch texture and copying the result
 * to an output texture. The create calls hand out the output at once and queue a job; Update then
 * moves each job on by one state at a time, so it must be called regularly for a texture to become
 * ready. AcquireTexture puts a sorted cache in front of this, while the two single-layer calls
 * bypass it. Cache, jobs and callers share textures by reference count, and each holder gives back
 * exactly the reference it owns.
 */
#include "Game/Emblem/EmblemContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexFile.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Services/FileUtil/FileTable.h"

#include <cstring>
#include <new>

namespace Emblem {

namespace {

constexpr uint32_t EMBLEM_PICTURE_CATEGORY = 68;
constexpr uint32_t EMBLEM_PICTURE_FLAGS = 2;
constexpr uint32_t EMBLEM_CACHE_GROWTH = 12;
constexpr uint32_t EMBLEM_INDEX_GROWTH = 32;
constexpr uint32_t EMBLEM_JOB_GROWTH = 7;
// The colour's record for material 1 tints emblems.
constexpr uint32_t EMBLEM_COLOR_MATERIAL = 1;

const wchar* const BACKGROUND_LIST = u"Vlm.Common.EmblemImageList.EmblemImageList Background";
const wchar* const FOREGROUND_LIST = u"Vlm.Common.EmblemImageList.EmblemImageList Foreground";
const wchar* const COLOR_PALETTE = u"Vlm.Common.Color.Dye Set Guild Emblem";

// The graphics layer's operations.
class CTextureOps final : public ITextureOps {
public:
    CIGrTexture* Create(bool scratch) override {
        const Coord2u dims(EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE);
        // The scratch is a main-memory texture on which the build steps work; the output receives
        // a copy of it at the end.
        return scratch ? GrTex2dCreateCpu(GR_FORMAT_DXT5, dims, 0, GR_TEXTURE_CPU_ONLY, 0)
                       : GrTex2dCreate(GR_FORMAT_DXT5, dims, 0, 0, 0);
    }
    CIGrTexture* Load(const wchar* file) override {
        GrTex2dFileParams params;
        params.category = EMBLEM_PICTURE_CATEGORY;
        return GrTex2dCreateFromFileEx(FileTableResolvePath(file), EMBLEM_PICTURE_FLAGS, params);
    }
    void Blit(CIGrTexture* dest, CIGrTexture* source) override {
        GrTex2dBltArgs args;
        args.source = source;
        args.x1 = args.y1 = EMBLEM_TEXTURE_SIZE;
        args.category = 0;
        GrTex2dBlt(dest, Coord2u(0, 0), args);
    }
    void Composite(CIGrTexture* dest, CIGrTexture* source, uint32_t passCount,
                   const GrTex2dCompositePass* passes) override {
        GrTex2dComposite(dest, Coord2u(0, 0), source, 0, 0, EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE, passCount, passes,
                         0, 0);
    }
    void Flip(CIGrTexture* texture, uint32_t mode) override { GrTex2dFlip(texture, mode); }
    void GenerateMips(CIGrTexture* texture) override { GrTex2dGenerateMips(texture); }
    void Copy(CIGrTexture* dest, CIGrTexture* source) override { GrTex2dCopy(dest, source); }
    void SetReady(CIGrTexture* texture) override { GrTex2dSetReady(texture, true); }
    bool IsLoaded(const CIGrTexture* texture) override { return GrTextureIsLoaded(texture); }
};

CTextureOps s_textureOps;

// Looks the definition up by name and name hash on each call. Without a content context, or with
// an unknown name, it logs an error and returns null, so callers must check the result.
template <typename T>
const T* FindDef(const wchar* name) {
    Content::IContext* content = ContentContext();
    const T* def = content ? Content::ContentDefCast<T>(content->FindByName(T::TYPE, {name, ContentHashName(name)}))
                           : nullptr;
    if (!def)
        LogPrintf(LOG_ERROR, u"Emblem: no content definition '%s'", name);
    return def;
}

// Keeps the low 16 bits of the sequence id, the width of the cache key words and the index ids:
// 65537 would become 1.
uint16_t ImageId(const Content::CEmblemImage* image) {
    return static_cast<uint16_t>(image->GetSequenceId());
}

uint16_t ColorId(const Content::CColorDef* color) {
    return color ? static_cast<uint16_t>(color->GetDataId()) : 0;
}

// The colour's transform as the compositing pass takes it: five words.
struct ColorShift {
    uint32_t words[5];
};
ColorShift ColorTransform(const Content::CColorDef* color) {
    ConstItem::ColorMaterial material = ConstItem::COLOR_MATERIAL_NONE;
    // The result is not checked; the preset material stands wherever the lookup writes nothing.
    ConstItem::GetColorMaterial(color, EMBLEM_COLOR_MATERIAL, &material);
    ColorShift shift;
    const float values[5] = {material.brightness, material.contrast, material.hue, material.saturation,
                             material.lightness};
    // Copies the bit patterns and does not convert the numbers: 1.0f becomes the word 0x3F800000.
    memcpy(shift.words, values, sizeof(shift.words));
    return shift;
}

// Null for an index past the image's pictures or for an empty record; callers then skip the load.
const wchar* PictureFile(const Content::CEmblemImage* image, uint32_t index) {
    if (index >= image->GetImageCount())
        return nullptr;
    const Content::ImageRecord* record = image->GetImage(index);
    return record ? record->GetFileImage().str : nullptr;
}

// Orders keys by their first differing word. The cache's binary search and its insert position
// both rely on this one order.
int CompareKeys(const CContext::CacheKey& a, const CContext::CacheKey& b) {
    for (uint32_t i = 0; i < 7; ++i)
        if (a.words[i] != b.words[i])
            return a.words[i] < b.words[i] ? -1 : 1;
    return 0;
}

void ReleaseTexture(CIGrTexture* texture) {
    if (texture)
        texture->Release();
}

}  // namespace

// A passed ops object is not owned and must stay alive as long as jobs are created or stepped.
CContext::CContext(ITextureOps* ops) : m_ops(ops ? ops : &s_textureOps) {
    m_backgroundIndex.SetGrowStep(EMBLEM_INDEX_GROWTH);
    m_foregroundIndex.SetGrowStep(EMBLEM_INDEX_GROWTH);
    m_cache.SetGrowStep(EMBLEM_CACHE_GROWTH);
    m_jobs.SetGrowStep(EMBLEM_JOB_GROWTH);
}

CContext::~CContext() {
    ReleaseAll();
}

const Content::CColorPaletteDef* CContext::GetColorPaletteDef() {
    return FindDef<Content::CColorPaletteDef>(COLOR_PALETTE);
}

const Content::CEmblemImageListDef* CContext::GetBackgroundListDef() {
    return FindDef<Content::CEmblemImageListDef>(BACKGROUND_LIST);
}

const Content::CEmblemImageListDef* CContext::GetForegroundListDef() {
    return FindDef<Content::CEmblemImageListDef>(FOREGROUND_LIST);
}

const Content::CEmblemImage* CContext::GetBackgroundById(uint16_t id) {
    return FindById(&m_backgroundIndex, GetBackgroundListDef(), id);
}

const Content::CEmblemImage* CContext::GetForegroundById(uint16_t id) {
    return FindById(&m_foregroundIndex, GetForegroundListDef(), id);
}

const Content::CEmblemImage* CContext::FindById(TFArray<IndexItem>* index, const Content::CEmblemImageListDef* list,
                                                uint16_t id) {
    if (!list || !list->GetImageListCount())
        return nullptr;
    // Finds the first position whose id is not below the key. It serves both to keep the index
    // sorted while filling it and to search it.
    const auto lowerBound = [index](uint16_t key) {
        uint32_t lo = 0, hi = index->Count();
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if ((*index)[mid].id < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // The index is filled on the first lookup and then kept, so the images it points to must stay
    // loaded. With duplicate ids the later image wins: for ids 5, 2, 5 the second 5 is inserted
    // before the first, where the search finds it.
    if (!index->Count()) {
        for (uint32_t i = 0; i < list->GetImageListCount(); ++i) {
            const Content::CEmblemImage* image = list->GetImageList(i);
            if (!image)
                continue;
            index->InsertAt({image, ImageId(image)}, lowerBound(ImageId(image)));
        }
    }
    const uint32_t at = lowerBound(id);
    if (at < index->Count() && (*index)[at].id == id)
        return (*index)[at].image;
    // An unknown id falls back to the list's first image, so null does not mean "not found" here.
    return list->GetImageList(0);
}

CIGrTexture* CContext::AcquireTexture(const Content::CEmblemImage* background, const Content::CEmblemImage* foreground,
                                      ColorRefs colors, uint32_t flags) {
    if (!background || !foreground || !colors[0] || !colors[1] || !colors[2]) {
        LogPrintf(LOG_ERROR, "Emblem: an emblem needs a background, a foreground and three colours");
        return nullptr;
    }
    // The key holds all that shapes the picture: both images, the three colours and the flags. The
    // build reads just the low four flag bits, so cutting the flags to 16 bits loses nothing it
    // uses.
    const CacheKey key = {{ImageId(background), ColorId(colors[0]), ColorId(colors[1]), ImageId(foreground),
                           ColorId(colors[2]), 0, static_cast<uint16_t>(flags & 0xFFFF)}};
    uint32_t lo = 0, hi = m_cache.Count();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (CompareKeys(m_cache[mid].key, key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    CIGrTexture* texture = nullptr;
    if (lo < m_cache.Count() && !CompareKeys(m_cache[lo].key, key)) {
        texture = m_cache[lo].texture;
        texture->AddRef();
        return texture;
    }
    // CreateJob leaves the cache alone, so the position found above is still right for the insert.
    texture = CreateJob(background, foreground, colors, flags);
    if (!texture)
        return nullptr;
    // The job's reference to the caller becomes the cache's own.
    m_cache.InsertAt({key, texture}, lo);
    texture->AddRef();
    return texture;
}

CIGrTexture* CContext::CreateBackgroundTexture(const Content::CEmblemImage* background, ColorRefs colors,
                                               uint32_t flags) {
    return CreateJob(background, nullptr, colors, flags);
}

CIGrTexture* CContext::CreateJob(const Content::CEmblemImage* background, const Content::CEmblemImage* foreground,
                                 ColorRefs colors, uint32_t flags) {
    // Checked here as well, because CreateBackgroundTexture comes straight to this point without
    // the checks of AcquireTexture.
    if (!background || !colors[EMBLEM_COLOR_SLOT_BACKGROUND]) {
        LogPrintf(LOG_ERROR, "Emblem: background && colors[EMBLEM_COLOR_SLOT_BACKGROUND]");
        return nullptr;
    }
    const wchar* file = PictureFile(background, 0);
    CIGrTexture* picture = file ? m_ops->Load(file) : nullptr;
    const ColorShift shift = ColorTransform(colors[EMBLEM_COLOR_SLOT_BACKGROUND]);
    Job job = {background, {colors[0], colors[1], colors[2]}, m_ops->Create(true), nullptr, foreground, flags, 0};
    m_ops->Blit(job.scratch, picture);
    // The pass points into the local shift, which therefore has to live until the composite call
    // returns.
    const GrTex2dCompositePass pass = {nullptr, shift.words, EMBLEM_MODE_BACKGROUND};
    m_ops->Composite(job.scratch, picture, 1, &pass);
    job.output = m_ops->Create(false);
    ReleaseTexture(picture);
    m_jobs.Add(job);
    // The reference from Create stays with the job, and this one goes to the caller.
    job.output->AddRef();
    return job.output;
}

CIGrTexture* CContext::CreateForegroundTexture(const Content::CEmblemImage* foreground, ColorRefs colors,
                                               uint32_t flags) {
    if (!foreground) {
        LogPrintf(LOG_ERROR, "Emblem: foreground");
        return nullptr;
    }
    Job job = {nullptr, {colors[0], colors[1], colors[2]}, m_ops->Create(true), nullptr, foreground, flags, 0};
    const wchar* file = PictureFile(foreground, 0);
    CIGrTexture* picture = file ? m_ops->Load(file) : nullptr;
    m_ops->Blit(job.scratch, picture);
    ReleaseTexture(picture);
    job.output = m_ops->Create(false);
    // Composing right away puts the job in state 1, so Update skips the background mirroring of
    // state 0 and only the foreground's flip bits count.
    ComposeForeground(&job);
    m_jobs.Add(job);
    job.output->AddRef();
    return job.output;
}

void CContext::ComposeForeground(Job* job) {
    // Set before the early return, so that a job with only a background moves on as well.
    job->state = 1;
    if (!job->foreground)
        return;
    // Picture 0 is the source, 1 and 2 are dyed with colours 1 and 2, and 3 is the mask. Entries
    // without a picture stay null.
    CIGrTexture* pictures[EMBLEM_FOREGROUND_PICTURES] = {};
    const uint32_t count = job->foreground->GetImageCount() < EMBLEM_FOREGROUND_PICTURES
                               ? job->foreground->GetImageCount()
                               : EMBLEM_FOREGROUND_PICTURES;
    for (uint32_t i = 0; i < count; ++i)
        if (const wchar* file = PictureFile(job->foreground, i))
            pictures[i] = m_ops->Load(file);
    const ColorShift shift1 = ColorTransform(job->colors[1]);
    const ColorShift shift2 = ColorTransform(job->colors[2]);
    const GrTex2dCompositePass passes[3] = {{pictures[1], shift1.words, EMBLEM_MODE_DYED},
                                            {pictures[2], shift2.words, EMBLEM_MODE_DYED},
                                            {pictures[3], nullptr, EMBLEM_MODE_MASK}};
    m_ops->Composite(job->scratch, pictures[0], 3, passes);
    for (CIGrTexture* picture : pictures)
        ReleaseTexture(picture);
}

void CContext::Update(uint32_t elapsedMs) {
    if (elapsedMs < m_purgeCountdown) {
        m_purgeCountdown -= elapsedMs;
    } else {
        // The countdown restarts in full; time beyond the due moment is not carried over.
        m_purgeCountdown = EMBLEM_PURGE_MS;
        for (uint32_t i = 0; i < m_cache.Count();) {
            // A count of 1 means that only the cache still holds the texture. A running job holds
            // its output too, so an unfinished emblem is never dropped here.
            if (m_cache[i].texture->GetRefCount() == 1) {
                m_cache[i].texture->Release();
                m_cache.RemoveAt(i);
            } else {
                ++i;
            }
        }
    }
    for (uint32_t i = 0; i < m_jobs.Count();) {
        Job& job = m_jobs[i];
        // A job whose scratch is still busy waits without holding up the jobs behind it.
        if (!m_ops->IsLoaded(job.scratch)) {
            ++i;
            continue;
        }
        if (job.state == 0) {
            // Bits 0-1 mirror the background and bits 2-3 the foreground. State 1 flips the whole
            // picture by bits 2-3, so the background is first flipped by the XOR of both. With
            // flags 6 that is 2 ^ 1 = 3 now and 1 later, leaving the background with 2 and the
            // foreground with 1.
            const uint32_t mirror = (job.flags & 3) ^ ((job.flags >> 2) & 3);
            if (mirror)
                m_ops->Flip(job.scratch, mirror);
            ComposeForeground(&job);
        } else if (job.state == 1) {
            job.state = 2;
            if (job.flags & 0xC)
                m_ops->Flip(job.scratch, (job.flags >> 2) & 3);
            // The mips come after the last flip, as they are made from the finished picture.
            m_ops->GenerateMips(job.scratch);
        } else {
            // The output is marked ready only after the copy is issued; then the job gives up both
            // its textures.
            m_ops->Copy(job.output, job.scratch);
            m_ops->SetReady(job.output);
            job.scratch->Release();
            job.output->Release();
            // The next job moves into this position, so the index stays as it is.
            m_jobs.RemoveAt(i);
            continue;
        }
        ++i;
    }
}

// Gives up the references of the cache and the jobs; those of callers stay valid. A job dropped
// here never reaches its copy step, so an output that a caller still holds is not marked ready.
void CContext::ReleaseAll() {
    for (uint32_t i = 0; i < m_cache.Count(); ++i)
        m_cache[i].texture->Release();
    m_cache.SetCount(0);
    for (uint32_t i = 0; i < m_jobs.Count(); ++i) {
        ReleaseTexture(m_jobs[i].scratch);
        ReleaseTexture(m_jobs[i].output);
    }
    m_jobs.SetCount(0);
    m_purgeCountdown = EMBLEM_PURGE_MS;
}

}  // namespace Emblem

namespace {

Emblem::IContext* s_installed = nullptr;

// Made on first use and kept for the process's life; its textures go with
// ReleaseAll and Shutdown.
Emblem::CContext& Global() {
    alignas(Emblem::CContext) static unsigned char storage[sizeof(Emblem::CContext)];
    // Placement new into static storage means that no destructor runs at process exit.
    static Emblem::CContext* context = ::new (storage) Emblem::CContext();
    return *context;
}

}  // namespace

Emblem::IContext* EmblemContext() {
    return s_installed ? s_installed : &Global();
}

// The context is not owned: the installer keeps it alive until another one, or null, is set.
void EmblemContextSet(Emblem::IContext* context) {
    s_installed = context;
}


