/*
 * Lets post-processing code run in tests and be judged by what it asked for. The fake device and
 * the recording passes turn calls into short strings kept in call order, so a test compares text
 * such as "target 1" or "copy 0>1". The device names a texture by its creation number, which the
 * handle itself carries, while the passes log the surface numbers they are given. A failing bind
 * is held back until the next Flush. The boxes and the back buffer reader go through the Gr
 * functions instead, for tests that draw for real.
 */
#pragma once
// For tests: a device port that answers metrics from a table, makes
// numbered stand-in textures (never dereferenced) and records the calls
// that bind, clear and render; a pass set that records its passes; box
// models to draw; and the back buffer read back.

#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/PostProc/PostProcDevice.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CFakePostProcDevice final : public PostProc::IDevice {
public:
    // The creating calls fill this by position, so the order of the fields matters to them.
    struct Texture {
        uint32_t format;
        Coord2u dims;
        uint32_t flags;
        bool depth;
        bool live;
    };

    // An id that is not in the table answers 0.
    std::map<uint32_t, uint32_t> metrics;
    uint32_t resetCount = 0;
    uint32_t debugMode = 0;
    // The nth texture made (from 1) fails to bind; 0: none.
    uint32_t failBindOf = 0;
    // Entries are never removed, because a handle's number is its position here. A released
    // texture only loses its live mark and can still be inspected.
    std::vector<Texture> textures;
    std::vector<std::string> calls;
    std::map<uint32_t, std::vector<float>> constants;
    // Counts both kinds of target binding, including those that bind null.
    uint32_t binds = 0;

    void SetBackBuffer(uint32_t width, uint32_t height) {
        metrics[11] = width;
        metrics[12] = height;
    }
    // Undoes the shift in Make: handle 0x30 is texture 3. Null gives 0, a number no texture has.
    static uint32_t Index(CIGrTexture* texture) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(texture) >> 4); }
    // Needs a handle this device made; null would index out of range. The reference lasts only
    // until the next texture is made, since the vector may then move.
    const Texture& Of(CIGrTexture* texture) const { return textures[Index(texture) - 1]; }
    // Textures made and not yet released; 0 at the end of a test means nothing leaked.
    uint32_t LiveCount() const {
        uint32_t live = 0;
        for (const Texture& t : textures)
            live += t.live;
        return live;
    }

    bool IsAvailable() override { return true; }
    uint32_t GetMetric(uint32_t metric) override {
        const auto found = metrics.find(metric);
        return found == metrics.end() ? 0 : found->second;
    }
    uint32_t GetResetCount() override { return resetCount; }
    uint32_t GetDebugMode() override { return debugMode; }
    void SetDebugMode(uint32_t mode) override { debugMode = mode; }
    CIGrTexture* CreateTarget(Coord2u dims, uint32_t format, uint32_t flags) override {
        return Make({format, dims, flags, false, true});
    }
    // Format comes first here and size first in CreateTarget. Neither adds to calls; a new texture
    // shows up only in textures.
    CIGrTexture* CreateDepthTarget(uint32_t format, Coord2u dims) override {
        return Make({format, dims, 0, true, true});
    }
    // The handle, its number, flags and live mark stay the same, so a resize is not mistaken for a
    // release and a new texture.
    void ResizeTarget(CIGrTexture* texture, Coord2u dims, uint32_t format) override {
        Texture& t = textures[Index(texture) - 1];
        t.dims = dims;
        t.format = format;
        Log("resize", texture);
    }
    void ReleaseTexture(CIGrTexture* texture) override { textures[Index(texture) - 1].live = false; }
    // Keeps only the latest upload, read as tightly packed rows: a 4 by 4 texture copies 16
    // values.
    CIGrTexture* CreateTexture(const uint32_t* pixels, Coord2u dims) override {
        uploaded.assign(pixels, pixels + dims.x * dims.y);
        return Make({0, dims, 0, false, true});
    }
    // The camera is ignored and each one gets the members below. The parameters hide members of
    // the same names, hence the this-> on the right-hand sides.
    void GetCameraProjection(CIGrCamera*, Mat44* projection, float depthRange[2]) override {
        *projection = this->projection;
        depthRange[0] = this->depthRange[0];
        depthRange[1] = this->depthRange[1];
    }
    std::vector<uint32_t> uploaded;
    Mat44 projection = {{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0}};
    float depthRange[2] = {1, 101};
    uint32_t flushes = 0;
    // A bind of the chosen texture makes one Flush return 0, and the next returns 1 unless that
    // texture was bound again. With failBindOf 2: bind 2, Flush gives 0, Flush gives 1. The count
    // goes up either way.
    int Flush() override {
        ++flushes;
        if (m_pendingFailure) {
            m_pendingFailure = false;
            return 0;
        }
        return 1;
    }
    void SetRenderTarget(CIGrTexture* colour, uint32_t withDepth) override {
        Bound(colour);
        Log(withDepth ? "target+depth" : "target", colour);
    }
    // With both given, only the colour texture is checked for failure; the depth texture counts
    // when there is no colour. Logs "targets 1 2" for both, "targets 1" without depth and "targets
    // 0 2" without colour.
    void SetRenderTargets(CIGrTexture* colour, CIGrTexture* depth) override {
        Bound(colour ? colour : depth);
        Log("targets", colour, depth);
    }
    // Flags are decimal and the colour eight hex digits, as in "clear 3 FF000000". The longest
    // text is 25 characters, so the buffer suffices.
    void Clear(uint32_t flags, uint32_t colour) override {
        char text[40];
        std::snprintf(text, sizeof text, "clear %u %08X", flags, colour);
        calls.push_back(text);
    }
    void NoteTargetsChanged() override { calls.push_back("changed"); }
    // Copies the four floats, so the caller's array may go away. A later value for the same id
    // replaces the earlier one.
    void SetShaderConstant(uint32_t id, const float value[4]) override {
        constants[id] = std::vector<float>(value, value + 4);
    }
    // Texture stages and resolves, apart from the calls.
    void SetTexture(CIGrTexture* texture, uint32_t stage) override {
        // Texture 3 on stage 0 reads "0:3", and clearing that stage reads "0:0".
        stages.push_back(std::to_string(stage) + ":" + std::to_string(texture ? Index(texture) : 0));
    }
    void Resolve(CIGrTexture* colour, CIGrTexture* depth) override {
        resolves.push_back(std::to_string(colour ? Index(colour) : 0) + "/" + std::to_string(depth ? Index(depth) : 0));
    }
    std::vector<std::string> stages, resolves;
    IGrLightBuffer* CreateLightBuffer() override { return nullptr; }
    void ResetDrawnFeatures() override {}
    // Answers whatever the test stored; ResetDrawnFeatures does not clear it, so the value holds
    // across resets.
    uint32_t GetDrawnFeatures() override { return drawnFeatures; }
    uint32_t RenderCamera(CIGrCamera*, uint32_t flags) override {
        calls.push_back("render " + Hex(flags));
        return 1;
    }
    void DrawModels(uint32_t count, CIGrModel* const*) override { calls.push_back("draw " + std::to_string(count)); }
    // Only the colour texture and the flags are recorded. The call does not go through Bound, so
    // it neither counts as a bind nor sets off a failure. Its result, 7, differs from the 1 of
    // RenderCamera, so a test can tell whose result was passed on.
    uint32_t RenderCameraEx(CIGrCamera*, CIGrTexture* colour, CIGrTexture*, CIGrTexture*, CIGrTexture*,
                            uint32_t flags) override {
        Log(("render ex " + Hex(flags)).c_str(), colour);
        return 7;
    }
    uint32_t drawnFeatures = 0;

private:
    // The size is taken after the push, so the first handle is 0x10 and none is null.
    CIGrTexture* Make(const Texture& t) {
        textures.push_back(t);
        return reinterpret_cast<CIGrTexture*>(static_cast<uintptr_t>(textures.size()) << 4);
    }
    // Only marks the failure; Flush reports and clears it. failBindOf itself stays set.
    void Bound(CIGrTexture* texture) {
        ++binds;
        if (texture && failBindOf && Index(texture) == failBindOf)
            m_pendingFailure = true;
    }
    static std::string Hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }
    // A null first texture is written as 0, while a null second one is left out.
    void Log(const char* what, CIGrTexture* a, CIGrTexture* b = nullptr) {
        std::string line = what;
        line += " " + std::to_string(a ? Index(a) : 0);
        if (b)
            line += " " + std::to_string(Index(b));
        calls.push_back(line);
    }
    bool m_pendingFailure = false;
};

// Draws nothing. Most passes log one "name from>to" line, and the values a test may want to check
// are kept in the vectors and pointers beside it.
class CRecordingPasses final : public PostProc::IPasses {
public:
    std::vector<std::string> calls;
    std::vector<PostProc::CombineParams> combines;
    // Borrowed from the latest AmbientOcclusion call, and not released here.
    CIGrTexture* occlusionRotation = nullptr;
    std::vector<float> occlusionParams;
    std::vector<uint32_t> histogramFrames;
    std::vector<float> rampMatrix;
    std::vector<float> rampDepth;
    CIGrTexture* rampTexture = nullptr;
    // What BeginFrame answers; set it to false to see how the caller behaves when the passes are
    // not ready.
    bool prepared = true;

    uint32_t DrawableEffects() override { return drawable; }
    uint32_t drawable = 0xFFFFFFFF;
    bool BeginFrame() override { return prepared; }
    void Copy(uint32_t from, uint32_t to, bool bilinear) override { Log(bilinear ? "bilinear copy" : "copy", from, to); }
    // The flag picks the logged name; the scale and the weights are not kept.
    void BlendScaled(uint32_t from, uint32_t to, float, const float[2], bool weighted) override {
        Log(weighted ? "weighted blend" : "blend", from, to);
    }
    void DepthBlur(uint32_t from, uint32_t to, bool edges, float, float, float) override {
        Log(edges ? "edge blur" : "depth blur", from, to);
    }
    void ShaftMask(uint32_t from, uint32_t to) override { Log("shaft mask", from, to); }
    void Shafts(uint32_t from, uint32_t to, uint32_t, const float[2], float, float, float, float) override {
        Log("shafts", from, to);
    }
    void SelectionMask(uint32_t from, uint32_t to) override { Log("selection", from, to); }
    void DownSample(uint32_t from, uint32_t to, const float[4], bool weighted) override {
        Log(weighted ? "weighted down" : "down", from, to);
    }
    // Both blur directions append to the same blurSteps, so a horizontal then a vertical blur
    // leaves two entries in that order.
    void BlurHorizontal(uint32_t from, uint32_t to, float step, float) override {
        blurSteps.push_back(step);
        Log("blur h", from, to);
    }
    void BlurVertical(uint32_t from, uint32_t to, float step, float) override {
        blurSteps.push_back(step);
        Log("blur v", from, to);
    }
    std::vector<float> blurSteps;
    // The second surface is not recorded; the parameters are copied whole, one entry per call.
    void Combine(uint32_t from, uint32_t, uint32_t to, const PostProc::CombineParams& params) override {
        combines.push_back(params);
        Log("combine", from, to);
    }
    void Fxaa(uint32_t from, uint32_t to) override { Log("fxaa", from, to); }
    void MaxDepth(uint32_t from, uint32_t to) override { Log("max depth", from, to); }
    // Holds the latest call only, in the order a, radius, b. The unnamed float before them is
    // dropped.
    void AmbientOcclusion(uint32_t from, uint32_t to, CIGrTexture* rotation, float, float a, float radius,
                          float b) override {
        occlusionRotation = rotation;
        occlusionParams = {a, radius, b};
        Log("occlusion", from, to);
    }
    void BilateralBlur(uint32_t from, uint32_t to, uint32_t, bool vertical) override {
        Log(vertical ? "bilateral v" : "bilateral h", from, to);
    }
    void Mod2x(uint32_t from, uint32_t to, float) override { Log("mod2x", from, to); }
    void HistogramBins(uint32_t from, uint32_t to, uint32_t, uint32_t frame) override {
        histogramFrames.push_back(frame);
        Log("bins", from, to);
    }
    void HistogramReduce(uint32_t from, uint32_t to) override { Log("reduce", from, to); }
    void HistogramSmooth(uint32_t from, uint32_t to, float) override { Log("smooth", from, to); }
    void HistogramDraw(uint32_t from, uint32_t to, uint32_t) override { Log("chart", from, to); }
    // One call leaves two lines, because Log takes a single source: with normals 4, depth 5 and
    // target 6 they are "ramp project 4>6" and "ramp depth 5>6".
    void RampProject(uint32_t to, uint32_t normals, uint32_t depth, const float matrix[16], const float range[2],
                     const float[3]) override {
        rampMatrix.assign(matrix, matrix + 16);
        rampDepth = {range[0], range[1]};
        Log("ramp project", normals, to);
        Log("ramp depth", depth, to);
    }
    // Also two lines for one call, one for the light source and one for the ramp.
    void RampOverlay(uint32_t to, uint32_t light, uint32_t ramp, CIGrTexture* texture, const float[2],
                     const float[2]) override {
        rampTexture = texture;
        Log("ramp overlay", light, to);
        Log("ramp surface", ramp, to);
    }
    // Passes on a single surface name it twice, as in "clear surface 3>3".
    void ClearSurface(uint32_t surface) override { Log("clear surface", surface, surface); }
    void FillRect(uint32_t surface, const float rect[4], const float colour[4]) override {
        fills.push_back({std::vector<float>(rect, rect + 4), std::vector<float>(colour, colour + 4)});
        Log("fill", surface, surface);
    }
    // Shares fills with FillRect, so only the names in calls tell the two apart.
    void ModulateRect(uint32_t surface, const float rect[4], const float colour[4]) override {
        fills.push_back({std::vector<float>(rect, rect + 4), std::vector<float>(colour, colour + 4)});
        Log("modulate", surface, surface);
    }
    struct Fill {
        std::vector<float> rect, colour;
    };
    std::vector<Fill> fills;
    void CopyDepth(CIGrCamera*, uint32_t) override { calls.push_back("copy depth"); }
    void Reflections(CIGrCamera*) override { calls.push_back("reflections"); }
    // Only logged: the recordings stay readable after the release.
    void Release() override { calls.push_back("release"); }

    // Matches the whole string, so "copy 1>2" is not found in "bilinear copy 1>2". It says nothing
    // about order or number of times; compare calls for that.
    bool Has(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

private:
    void Log(const char* what, uint32_t from, uint32_t to) {
        calls.push_back(std::string(what) + " " + std::to_string(from) + ">" + std::to_string(to));
    }
};

// Models of the cube placed as boxes (of a device made before them), and
// their constants; released with the set.
class CPostProcTestBoxes {
public:
    CPostProcTestBoxes() : m_geoset(GrTest::NewCubeGeoset()), m_material(GrTest::NewPlainMaterial(1)) {}
    // The models go first, then the material and geoset they were created from.
    ~CPostProcTestBoxes() {
        for (CIGrModel* model : m_models)
            model->Release();
        m_material->Release();
        m_geoset->Release();
    }
    // A copy would release the same objects a second time.
    CPostProcTestBoxes(const CPostProcTestBoxes&) = delete;
    CPostProcTestBoxes& operator=(const CPostProcTestBoxes&) = delete;

    // A box of that centre and half edge.
    CIGrModel* Box(const Vec3& centre, float halfEdge) {
        // GrModelCreate takes the address of a base class pointer, and the address of m_geoset has
        // another type, so the converted pointer needs a variable of its own.
        CIGrIdObject* geometry = m_geoset;
        CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        // The world transform is shared state, so it is reset before each box to keep the last
        // placement out. It is not put back afterwards.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransScaleTranslate(GR_TRANSFORM_WORLD, {halfEdge, halfEdge, halfEdge}, centre);
        GrModelSetWorldTransform(model, 0);
        // The set keeps ownership: callers must not release the returned model or use it after the
        // set is gone.
        m_models.push_back(model);
        return model;
    }
    // The constant's value on the first submodel; empty when unset.
    static std::vector<float> Constant(CIGrModel* model, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrConstValue* values = nullptr;
        // Tokens and values run in parallel, so the index of the matching id is also that of its
        // value. The four floats are copied out.
        GrSubmodelRenderDataGetConstants(model->Sub(0).renderData, &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i)
            if (tokens[i] == id)
                return std::vector<float>(values[i].v, values[i].v + 4);
        return {};
    }
    // Looks at the first submodel only, like Constant.
    static uint32_t ConstantCount(CIGrModel* model) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrConstValue* values = nullptr;
        GrSubmodelRenderDataGetConstants(model->Sub(0).renderData, &count, &tokens, &values);
        return count;
    }

private:
    CIGrGeoset* m_geoset;
    CIGrMaterial* m_material;
    std::vector<CIGrModel*> m_models;
};

// The back buffer once the passes have let go of their surfaces, alpha set.
inline std::vector<uint32_t> PostProcReadBackBuffer(uint32_t width, uint32_t height) {
    // Must come before the read, so that the passes no longer hold the targets.
    PostProcRenderTargets()->ResetTarget();
    // Widened before multiplying, so the product is not cut to 32 bits.
    std::vector<uint32_t> pixels(size_t{width} * height);
    // A failed read returns an empty vector rather than a black picture.
    if (GrReadPixels(GR_FORMAT_ARGB_8888, width, height, pixels.data()) != 1)
        pixels.clear();
    // Makes comparisons depend on colour alone: 0x00336699 becomes 0xFF336699.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return pixels;
}
