#pragma once
// The built-in pass set: every pass draws the unit square (or a grid) into
// one surface with its pass material through the 2-D renderer. Materials
// are made once per (pass, grid, textures) and kept until the surfaces are
// made again or the set is released.

#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <vector>

class CIGrGeoset;
class CIGrMaterial;
class IGrRender2d;
struct RectF;

namespace PostProc {

struct PassMaterial;

class CShaderPasses final : public IPasses, public IStateRestore {
public:
    // Null: the program's surface set. The set tells it when to put back
    // the viewport it changed.
    explicit CShaderPasses(CRenderTargets* targets = nullptr);
    ~CShaderPasses() override;
    CShaderPasses(const CShaderPasses&) = delete;
    CShaderPasses& operator=(const CShaderPasses&) = delete;

    uint32_t DrawableEffects() override;
    bool BeginFrame() override;
    void Copy(uint32_t from, uint32_t to, bool bilinear) override;
    void BlendScaled(uint32_t from, uint32_t to, float opacity, const float scale[2], bool alphaWeighted) override;
    void DepthBlur(uint32_t from, uint32_t to, bool edges, float depthScale, float start, float length) override;
    void ShaftMask(uint32_t from, uint32_t to) override;
    void Shafts(uint32_t from, uint32_t to, uint32_t mask, const float sun[2], float density, float decay,
                float weight, float exposure) override;
    void SelectionMask(uint32_t from, uint32_t to) override;
    void DownSample(uint32_t from, uint32_t to, const float threshold[4], bool intensityWeighted) override;
    void BlurHorizontal(uint32_t from, uint32_t to, float scale, float intensity) override;
    void BlurVertical(uint32_t from, uint32_t to, float scale, float intensity) override;
    void Combine(uint32_t from, uint32_t bloom, uint32_t to, const CombineParams& params) override;
    void Fxaa(uint32_t from, uint32_t to) override;
    void ClearSurface(uint32_t surface) override;
    void FillRect(uint32_t surface, const float rect[4], const float colour[4]) override;
    void ModulateRect(uint32_t surface, const float rect[4], const float colour[4]) override;
    void CopyDepth(CIGrCamera* camera, uint32_t surface) override;
    void Reflections(CIGrCamera* reflection) override;
    void Release() override;
    void RestoreState() override;

    void MaxDepth(uint32_t from, uint32_t to) override;
    void AmbientOcclusion(uint32_t from, uint32_t to, CIGrTexture* rotation, float depthScale, float a, float radius,
                          float b) override;
    void BilateralBlur(uint32_t from, uint32_t to, uint32_t depth, bool vertical) override;
    void Mod2x(uint32_t from, uint32_t to, float v) override;
    void HistogramBins(uint32_t from, uint32_t to, uint32_t cells, uint32_t frame) override;
    void HistogramReduce(uint32_t from, uint32_t to) override;
    void HistogramSmooth(uint32_t from, uint32_t to, float weight) override;
    // Into a 256 x 326 pixel area at the bottom left of the back buffer.
    void HistogramDraw(uint32_t from, uint32_t to, uint32_t cells) override;
    void RampProject(uint32_t to, uint32_t normals, uint32_t depth, const float matrix[16], const float depthRange[2],
                     const float lightDir[3]) override;
    void RampOverlay(uint32_t to, uint32_t light, uint32_t ramp, CIGrTexture* rampTexture, const float rampRange[2],
                     const float depthRange[2]) override;

    // A shader copy of any texture of the given size into a surface.
    void CopyTexture(CIGrTexture* source, PostProcDims dims, uint32_t to, bool bilinear);
    // The passes read the surface from this texture of these dimensions in
    // place of the set's (null: the set's again). For tests: the device
    // draws into the back buffer but not yet into surface textures.
    void SetSourceTexture(uint32_t surface, CIGrTexture* texture, PostProcDims dims);
    // Materials held (for tests).
    uint32_t CachedMaterials() const;

private:
    struct Entry {
        const PassMaterial* pass;
        CIGrMaterial* material;
        bool useGrid;
        CIGrTexture* textures[3];
    };

    CRenderTargets* Targets() const;
    CIGrTexture* Source(uint32_t surface) const;
    PostProcDims SourceDims(uint32_t surface) const;
    bool MakeResources();
    // The 2-D renderer takes the passes' unit-square transforms.
    void BeginTransforms();
    void Rect(const PassMaterial& pass, uint32_t surface, const float rect[4], const float colour[4]);
    void ClearCache();
    CIGrMaterial* FindMaterial(const PassMaterial& pass, CIGrTexture* const* textures, uint32_t count,
                               bool useGrid);
    // Binds the destination, draws the pass, ends the batch.
    void Draw(const PassMaterial& pass, uint32_t to, CIGrTexture* const* textures, uint32_t count,
              uint32_t variant = 0, bool useGrid = false, const RectF* area = nullptr);
    void SetViewport(const RectF& rect);
    void SetTexel(uint32_t constant, PostProcDims dims, float a, float b);
    void Blur(uint32_t from, uint32_t to, float scale, float intensity, bool vertical);

    CRenderTargets* m_targets;
    std::vector<Entry> m_cache;
    uint32_t m_generation = 0xFFFFFFFF;
    struct Override {
        CIGrTexture* texture;
        PostProcDims dims;
    };
    Override m_sources[POST_SURFACES] = {};
    CIGrGeoset* m_quad = nullptr;
    CIGrGeoset* m_grid = nullptr;
    IGrRender2d* m_render = nullptr;
    // The viewport before the passes' first one, on the renderer's stack.
    bool m_viewportSaved = false;
};

}  // namespace PostProc
