/*
 * Puts the texture and model seams of composites onto the graphics object layer and the model
 * runtime. Callers reach both through CompositeTextures and CompositeModels, which return
 * whichever implementation is installed at that moment; the two static objects here serve until
 * another is set. Texture calls go nearly straight through, with the format chosen from the
 * texture type and one memory category used throughout. Models are wrapped in a counted access
 * object that holds one model and lets it go with its own last reference.
 */
#include "Game/Composite/Data/CpsTex.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"

#include <vector>

namespace Composite {

namespace {

// Indexed by texture type, so the order must follow the COMPOSITE_TEX_ constants: 0 (colour) is
// DXT5, 1 to 5 (blend and the channels) are DXTA, and 6 (normal) is 3DC.
constexpr uint32_t s_format[COMPOSITE_TEX_TYPES] = {GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_DXTA,
                                                    GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_3DC};

class CGrTextures final : public ITextures {
public:
    CIGrTexture* CreateOutput(uint32_t textureType, uint32_t size) override {
        CIGrTexture* texture =
            GrTex2dCreate(CompositeTexFormat(textureType), {size, size}, 0, 0, COMPOSITE_TEX_MEM_CATEGORY);
        // A new output starts as not ready, and it is up to the caller to turn that on through
        // SetReady. A failed creation is passed on as null without touching the ready state.
        if (texture)
            GrTex2dSetReady(texture, false);
        return texture;
    }
    // Lives on the CPU side only and, unlike an output, has its ready state left as created. Both
    // use the same format for a type, so the two copy calls below work between textures of equal
    // format.
    CIGrTexture* CreateScratch(uint32_t textureType, uint32_t size) override {
        return GrTex2dCreateCpu(CompositeTexFormat(textureType), {size, size}, 0,
                                GR_TEXTURE_CPU_ONLY | GR_TEXTURE_PRESIZED, COMPOSITE_TEX_MEM_CATEGORY, 2);
    }
    CIGrTexture* Load(const wchar* name, uint32_t textureType, uint32_t flags) override {
        GrTex2dFileParams params;
        params.category = COMPOSITE_TEX_MEM_CATEGORY;
        params.format = CompositeTexFormat(textureType);
        // Only one level is asked for here; further levels are a separate step through
        // GenerateMips.
        params.levels = 1;
        params.arena = 2;
        return GrTex2dCreateFromFileEx(name, flags, params);
    }
    void AddRef(CIGrTexture* texture) override { texture->AddRef(); }
    void Release(CIGrTexture* texture) override { texture->Release(); }
    // The copy is not scaled: the rectangle keeps its size and only its corner moves to (x, y). A
    // rectangle from (10, 1) to (20, 3) fills 10 by 2 texels there.
    void Blit(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect) override {
        GrTex2dBltArgs args;
        args.source = src;
        args.x0 = rect.x0;
        args.y0 = rect.y0;
        args.x1 = rect.x1;
        args.y1 = rect.y1;
        args.category = COMPOSITE_TEX_MEM_CATEGORY;
        GrTex2dBlt(dst, {x, y}, args);
    }
    void Composite(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect,
                   uint32_t passCount, const CompositePass* passes, uint32_t tag) override {
        // The layer takes a colour as its five words.
        static_assert(sizeof(CompositeColor) == 5 * sizeof(uint32_t));
        GrTex2dCompositePass layer[COMPOSITE_MAX_PASSES];
        // Declared outside the loop because each layer entry keeps a pointer into its row, and
        // those pointers must hold until GrTex2dComposite is called.
        uint32_t shift[COMPOSITE_MAX_PASSES][5];
        // Both local arrays have COMPOSITE_MAX_PASSES rows, so a larger count would write past
        // them.
        ASSERTMSG(passCount <= COMPOSITE_MAX_PASSES, "passCount <= IMG_COMPOSITE_MAX_PASS_COUNT");
        for (uint32_t i = 0; i < passCount; ++i) {
            layer[i].mask = passes[i].mask;
            layer[i].flags = passes[i].mode;
            // Null stands for a pass without a colour. It has to be set for each pass, as the
            // array starts uninitialised.
            layer[i].colorShift = nullptr;
            if (passes[i].color) {
                memcpy(shift[i], passes[i].color, sizeof(shift[i]));
                layer[i].colorShift = shift[i];
            }
        }
        GrTex2dComposite(dst, {x, y}, src, rect.x0, rect.y0, rect.x1, rect.y1, passCount, layer, tag,
                         COMPOSITE_TEX_MEM_CATEGORY);
    }
    // In both copies the destination comes first, so the argument order swaps with the direction.
    void CopyToScratch(CIGrTexture* scratch, CIGrTexture* output) override { GrTex2dCopyToCpu(scratch, output, 1); }
    void CopyToOutput(CIGrTexture* output, CIGrTexture* scratch) override { GrTex2dCopy(output, scratch); }
    void SetReady(CIGrTexture* texture, bool ready) override { GrTex2dSetReady(texture, ready); }
    bool IsLoaded(const CIGrTexture* texture) override { return GrTextureIsLoaded(texture); }
    // The layer keeps no data state word; a file that failed to load is
    // the one state that makes a texture unusable here.
    uint32_t GetDataState(const CIGrTexture* texture) override { return GrTex2dLoadFailed(texture) ? 1 : 0; }
    void GenerateMips(CIGrTexture* texture) override { GrTex2dGenerateMips(texture); }
    void FlushPending() override { GrTextureUpdate(); }
};

// Shares one model among several holders. It takes over the caller's model reference on
// construction and gives it back in Release when its own count reaches zero.
class CModelAccess final : public IModelAccess {
public:
    explicit CModelAccess(NModel::CModel* model) : m_model(model) {}
    void AddRef() override { ++m_refCount; }
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (--m_refCount)
            return;
        // The model must be released first, since m_model can't be read once the object is
        // deleted.
        m_model->Release();
        delete this;
    }
    bool IsReady() const override { return m_model->IsReady(); }
    // Adds no reference: the pointer is borrowed and is covered only while the caller holds this
    // access.
    NModel::CModel* GetModel() override { return m_model; }
    CIGrTexture* GetTexture(uint64_t slot) override { return m_model->FindBlitTexture(slot); }
    // The model layer draws every mesh of its file; only the textures that
    // the meshes show are handed on.
    void RebuildMeshes(uint32_t count, const uint32_t* meshTokens, uint32_t textureMode, const uint64_t slots[2],
                       CIGrTexture* const textures[2]) override {
        (void)count, (void)meshTokens;
        // The textures are replaced as a pair: with mode 0, or with either one null, the model
        // keeps what it has.
        if (textureMode && textures[0] && textures[1])
            m_model->ReplaceBlitTextures(2, slots, textures, false);
    }
    void SetBoneScales(const TFArray<CompositeScaleItem>& items) override {
        // Sized up front and never resized, because the sets point into the inner vectors until
        // BlendBoneScales has been called.
        std::vector<std::vector<NModel::ModelBoneScaleSetting>> settings(items.Count());
        std::vector<NModel::ModelBoneScaleSet> sets(items.Count());
        for (uint32_t i = 0; i < items.Count(); ++i) {
            const CompositeScaleItem& item = items[i];
            for (uint32_t b = 0; b < item.boneCount; ++b) {
                const CompositeScaleBone& bone = item.bones[b];
                NModel::ModelBoneScaleSetting setting = {};
                setting.token = bone.bone;
                // Only the low two bits of the bone's own flags are kept. The rotation, scale and
                // position bits are always added, as all three are filled in below.
                setting.flags = (bone.flags & 3u) | NModel::BONE_SCALE_ROTATION | NModel::BONE_SCALE_SCALE |
                                NModel::BONE_SCALE_POSITION;
                // The nine values lie in threes: 0 to 2 are rotation, 3 to 5 scale and 6 to 8
                // position scale. For k = 1 that reads values 1, 4 and 7.
                for (uint32_t k = 0; k < 3; ++k) {
                    setting.rotation[k] = bone.values[k];
                    setting.scale[k] = bone.values[3 + k];
                    setting.positionScale[k] = bone.values[6 + k];
                }
                settings[i].push_back(setting);
            }
            static_assert(sizeof(CompositeScaleRange) == 2 * sizeof(float));
            // Taken only after the inner vector is complete, since a later push_back could move
            // its storage. The ranges are not copied here but read in place as pairs of floats,
            // which the size check above backs.
            sets[i] = {item.value, item.boneCount, settings[i].data(),
                       reinterpret_cast<const float(*)[2]>(item.ranges)};
        }
        m_model->BlendBoneScales(static_cast<uint32_t>(sets.size()), sets.data());
    }
    void SetMorphWeights(const TFArray<CpsMorphWeight>& weights) override {
        std::vector<NModel::ModelMorphWeight> list;
        for (uint32_t i = 0; i < weights.Count(); ++i)
            list.push_back({weights[i].morph, weights[i].weight, 0});
        m_model->SetMorphWeights(static_cast<uint32_t>(list.size()), list.data());
    }
    void SetMaterialConstant(uint32_t id, const float value[4], uint32_t count) override {
        (void)count;
        m_model->SetShaderConstant(id, value, false);
    }
    // The model layer has no mode switch of this kind.
    void SetMode(uint32_t mode) override { (void)mode; }

private:
    // Private, so that outside code can neither delete an access nor put one on the stack; it ends
    // through Release.
    ~CModelAccess() = default;

    NModel::CModel* m_model;
    // Starts at 1, the reference that Create hands to its caller.
    uint32_t m_refCount = 1;
};

class CModelRuntime final : public IModelRuntime {
public:
    IModelAccess* Create(const wchar* skeletonFile, uint32_t flags, uint64_t modelToken, const uint64_t slots[2],
                         CIGrTexture* const textures[2], uint32_t category) override {
        NModel::CModel* model = ModelCreate(skeletonFile, flags, modelToken, nullptr, 2, slots, textures, category, 2);
        // The access takes over the reference from ModelCreate, so there is no extra AddRef or
        // Release here.
        return model ? new CModelAccess(model) : nullptr;
    }
    void SetGlobalFlags(uint32_t flags) override { ModelSetGlobalFlags(flags); }
    void TracePush(const char* file, uint32_t line) override { ModelFileTracePush(file, line); }
    void TracePop() override { ModelFileTracePop(); }
    bool TraceGet(const char** file, uint32_t* line) override { return ModelFileTraceGet(file, line); }
};

CGrTextures s_grTextures;
CModelRuntime s_modelRuntime;
ITextures* s_textures = &s_grTextures;
IModelRuntime* s_models = &s_modelRuntime;

}  // namespace

uint32_t CompositeTexFormat(uint32_t textureType) {
    ASSERTMSG(textureType < std::size(s_format), "textureType < arrsize(s_format)");
    // The range is tested again so that the table is not read out of bounds should execution
    // continue past the assert; such a type then gets DXT5.
    return textureType < std::size(s_format) ? s_format[textureType] : GR_FORMAT_DXT5;
}

ITextures* CompositeTextures() {
    return s_textures;
}

IModelRuntime* CompositeModels() {
    return s_models;
}

// Only the pointer is kept, so the object must outlive its time as the installed one. Textures
// created earlier are not carried over to the new implementation.
void CompositeSetTextures(ITextures* textures) {
    s_textures = textures ? textures : &s_grTextures;
}

void CompositeSetModels(IModelRuntime* models) {
    s_models = models ? models : &s_modelRuntime;
}

}  // namespace Composite
