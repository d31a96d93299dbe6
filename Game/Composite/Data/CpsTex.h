#pragma once
// What composites ask of the texture and model layers, behind two seams so
// that the painting and the queue can be driven without a device: the
// installed forms go to the graphics object layer and the model runtime.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Composite/CpsInt.h"
#include "Game/Composite/Data/CpsData.h"

class CIGrTexture;
namespace NModel {
class CModel;
}

namespace Composite {

// Texture types of a part.
constexpr uint32_t COMPOSITE_TEX_COLOR = 0;
constexpr uint32_t COMPOSITE_TEX_BLEND = 1;
constexpr uint32_t COMPOSITE_TEX_CHANNEL0 = 2;
constexpr uint32_t COMPOSITE_TEX_NORMAL = 6;
constexpr uint32_t COMPOSITE_TEX_TYPES = 7;
constexpr uint32_t COMPOSITE_TEX_SIZE = 1024;
constexpr uint32_t COMPOSITE_TEX_SIZE_HALF = 512;
// Part texture load flags.
constexpr uint32_t COMPOSITE_TEX_LOAD_FLAGS = 0x62;
constexpr uint32_t COMPOSITE_TEX_LOAD_LOW_RES = 0x200;
constexpr uint32_t COMPOSITE_MAX_PASSES = 5;
constexpr uint32_t COMPOSITE_TEX_MEM_CATEGORY = 147;

// The graphics format of a texture type (asserts type < COMPOSITE_TEX_TYPES).
uint32_t CompositeTexFormat(uint32_t textureType);

struct CompositePass {
    CIGrTexture* mask;
    const CompositeColor* color;  // with mode bit 0x80 only
    uint32_t mode;
};

// Texture handles are opaque here: they are only passed back to the layer.
class ITextures {
public:
    virtual ~ITextures() = default;
    // Each creation returns one reference for the caller, or null.
    virtual CIGrTexture* CreateOutput(uint32_t textureType, uint32_t size) = 0;
    virtual CIGrTexture* CreateScratch(uint32_t textureType, uint32_t size) = 0;
    virtual CIGrTexture* Load(const wchar* name, uint32_t textureType, uint32_t flags) = 0;
    virtual void AddRef(CIGrTexture* texture) = 0;
    virtual void Release(CIGrTexture* texture) = 0;
    // Copies src's rect (x1, y1 exclusive) to dst at (x, y).
    virtual void Blit(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect) = 0;
    virtual void Composite(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect,
                           uint32_t passCount, const CompositePass* passes, uint32_t tag) = 0;
    // Output into scratch, as a queued operation.
    virtual void CopyToScratch(CIGrTexture* scratch, CIGrTexture* output) = 0;
    // Scratch into output once both have loaded.
    virtual void CopyToOutput(CIGrTexture* output, CIGrTexture* scratch) = 0;
    virtual void SetReady(CIGrTexture* texture, bool ready) = 0;
    virtual bool IsLoaded(const CIGrTexture* texture) = 0;
    // Non-zero when the texture's data cannot be used.
    virtual uint32_t GetDataState(const CIGrTexture* texture) = 0;
    virtual void GenerateMips(CIGrTexture* texture) = 0;
    virtual void FlushPending() = 0;
};

// A composite's model.
class IModelAccess {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool IsReady() const = 0;
    // The model itself; null where there is none behind this access.
    virtual NModel::CModel* GetModel() = 0;
    // The texture under a slot token, with a reference for the caller.
    virtual CIGrTexture* GetTexture(uint64_t slot) = 0;
    virtual void RebuildMeshes(uint32_t count, const uint32_t* meshTokens, uint32_t textureMode,
                               const uint64_t slots[2], CIGrTexture* const textures[2]) = 0;
    virtual void SetBoneScales(const TFArray<CompositeScaleItem>& items) = 0;
    virtual void SetMorphWeights(const TFArray<CpsMorphWeight>& weights) = 0;
    virtual void SetMaterialConstant(uint32_t id, const float value[4], uint32_t count) = 0;
    virtual void SetMode(uint32_t mode) = 0;

protected:
    ~IModelAccess() = default;
};

class IModelRuntime {
public:
    virtual ~IModelRuntime() = default;
    // A model with one reference for the caller, or null.
    virtual IModelAccess* Create(const wchar* skeletonFile, uint32_t flags, uint64_t modelToken,
                                 const uint64_t slots[2], CIGrTexture* const textures[2], uint32_t category) = 0;
    virtual void SetGlobalFlags(uint32_t flags) = 0;
    virtual void TracePush(const char* file, uint32_t line) = 0;
    virtual void TracePop() = 0;
    virtual bool TraceGet(const char** file, uint32_t* line) = 0;
};

ITextures* CompositeTextures();
IModelRuntime* CompositeModels();
// Installs other forms (null: the installed ones again).
void CompositeSetTextures(ITextures* textures);
void CompositeSetModels(IModelRuntime* models);

}  // namespace Composite
