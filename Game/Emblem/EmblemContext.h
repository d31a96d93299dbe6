#pragma once
// Guild emblems: a 256 x 256 texture built from a background and a
// foreground image of the content, tinted with dye colours and mirrored by
// the flags. Built textures are cached by their description; each build runs
// as a job over several frames. One global context, client thread only.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrTex.h"

namespace NModel {
class CModel;
}
namespace Content {
struct CColorDef;
struct CColorPaletteDef;
struct CEmblemImage;
struct CEmblemImageListDef;
}  // namespace Content

constexpr uint32_t EMBLEM_COLOR_SLOT_BACKGROUND = 0;
constexpr uint32_t EMBLEM_COLOR_SLOTS = 3;
constexpr uint32_t EMBLEM_TEXTURE_SIZE = 256;
constexpr uint32_t EMBLEM_PURGE_MS = 300000;
constexpr uint32_t EMBLEM_FOREGROUND_PICTURES = 4;
// Compositing modes of the background pass, the two dyed foreground passes
// and the last mask.
constexpr uint32_t EMBLEM_MODE_BACKGROUND = 200;
constexpr uint32_t EMBLEM_MODE_DYED = 130;
constexpr uint32_t EMBLEM_MODE_MASK = 4;

namespace Emblem {

using ColorRefs = const Content::CColorDef* const[EMBLEM_COLOR_SLOTS];

// The texture operations an emblem build runs; tests record them.
class ITextureOps {
public:
    virtual ~ITextureOps() = default;
    // A 256 x 256 DXT5 texture with every level: the main-memory scratch, or
    // the output.
    virtual CIGrTexture* Create(bool scratch) = 0;
    virtual CIGrTexture* Load(const wchar* file) = 0;
    virtual void Blit(CIGrTexture* dest, CIGrTexture* source) = 0;
    virtual void Composite(CIGrTexture* dest, CIGrTexture* source, uint32_t passCount,
                           const GrTex2dCompositePass* passes) = 0;
    virtual void Flip(CIGrTexture* texture, uint32_t mode) = 0;
    virtual void GenerateMips(CIGrTexture* texture) = 0;
    virtual void Copy(CIGrTexture* dest, CIGrTexture* source) = 0;
    virtual void SetReady(CIGrTexture* texture) = 0;
    virtual bool IsLoaded(const CIGrTexture* texture) = 0;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Update(uint32_t elapsedMs) = 0;
    virtual const Content::CColorPaletteDef* GetColorPaletteDef() = 0;
    // Textures with one reference for the caller; ready once built.
    virtual CIGrTexture* AcquireTexture(const Content::CEmblemImage* background, const Content::CEmblemImage* foreground,
                                        ColorRefs colors, uint32_t flags) = 0;
    virtual CIGrTexture* CreateBackgroundTexture(const Content::CEmblemImage* background, ColorRefs colors,
                                                 uint32_t flags) = 0;
    virtual CIGrTexture* CreateForegroundTexture(const Content::CEmblemImage* foreground, ColorRefs colors,
                                                 uint32_t flags) = 0;
    virtual void ReleaseAll() = 0;
    virtual void Shutdown() = 0;
    virtual const Content::CEmblemImage* GetBackgroundById(uint16_t id) = 0;
    virtual const Content::CEmblemImageListDef* GetBackgroundListDef() = 0;
    virtual const Content::CEmblemImage* GetForegroundById(uint16_t id) = 0;
    virtual const Content::CEmblemImageListDef* GetForegroundListDef() = 0;
};

class CContext final : public IContext {
public:
    // Without ops, the graphics layer's texture operations.
    explicit CContext(ITextureOps* ops = nullptr);
    ~CContext() override;
    void Update(uint32_t elapsedMs) override;
    const Content::CColorPaletteDef* GetColorPaletteDef() override;
    CIGrTexture* AcquireTexture(const Content::CEmblemImage* background, const Content::CEmblemImage* foreground,
                                ColorRefs colors, uint32_t flags) override;
    CIGrTexture* CreateBackgroundTexture(const Content::CEmblemImage* background, ColorRefs colors,
                                         uint32_t flags) override;
    CIGrTexture* CreateForegroundTexture(const Content::CEmblemImage* foreground, ColorRefs colors,
                                         uint32_t flags) override;
    void ReleaseAll() override;
    void Shutdown() override { ReleaseAll(); }
    const Content::CEmblemImage* GetBackgroundById(uint16_t id) override;
    const Content::CEmblemImageListDef* GetBackgroundListDef() override;
    const Content::CEmblemImage* GetForegroundById(uint16_t id) override;
    const Content::CEmblemImageListDef* GetForegroundListDef() override;

    uint32_t GetJobCount() const { return m_jobs.Count(); }
    uint32_t GetCacheCount() const { return m_cache.Count(); }

    struct IndexItem {
        const Content::CEmblemImage* image;
        uint16_t id;
    };
    struct CacheKey {
        uint16_t words[7];
    };
    struct CacheRecord {
        CacheKey key;
        CIGrTexture* texture;
    };
    struct Job {
        const Content::CEmblemImage* background;
        const Content::CColorDef* colors[EMBLEM_COLOR_SLOTS];
        CIGrTexture* scratch;
        CIGrTexture* output;
        const Content::CEmblemImage* foreground;
        uint32_t flags;
        uint32_t state;
    };

private:
    CIGrTexture* CreateJob(const Content::CEmblemImage* background, const Content::CEmblemImage* foreground,
                           ColorRefs colors, uint32_t flags);
    void ComposeForeground(Job* job);
    const Content::CEmblemImage* FindById(TFArray<IndexItem>* index, const Content::CEmblemImageListDef* list,
                                          uint16_t id);

    ITextureOps* m_ops;
    TFArray<IndexItem> m_backgroundIndex;
    TFArray<CacheRecord> m_cache;
    TFArray<IndexItem> m_foregroundIndex;
    TFArray<Job> m_jobs;
    uint32_t m_purgeCountdown = EMBLEM_PURGE_MS;
};

}  // namespace Emblem

Emblem::IContext* EmblemContext();
// Installs a context in place of the global one (null: the global one again).
void EmblemContextSet(Emblem::IContext* context);
// Binds the guild's emblem, or the default transparent black one, to the
// model's "Emblem" texture slot; out, when given, receives the bound texture
// with one reference.
void EmblemApplyToModel(const uint8_t guildId[16], NModel::CModel* model, CIGrTexture** out = nullptr);
// The guild's emblem texture with one reference, or null when it has none.
void GetGuildEmblemTexture(const uint8_t guildId[16], CIGrTexture** out);
// Binds the emblem now when the model has loaded, else once it has.
void EmblemLoaderCreate(const uint8_t guildId[16], NModel::CModel* model);
