/*
 * Describes full-screen passes as constant tables and turns a table into the bytes of a material
 * file on demand. PassMaterialFile looks the pass up in a cache and on a miss calls Write, which
 * builds sampler states, shader tokens, constant registers and render states and hands them to
 * AmatWriteOneEffect. The address of a pass is its identity, both in the cache and in the choice
 * of vertex shader, so callers must pass the named objects themselves and not copies of them.
 */
#include "Engine/PostProc/PostProcPassMaterials.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Services/Packfile/PackFile.h"

#include <map>
#include <mutex>

namespace vl_shaders {
// Constants at namespace scope have internal linkage by default, so extern is needed to reach
// arrays defined in another translation unit. Each count is in 32-bit tokens, not bytes, because
// Write adds it to a uint32_t pointer.
extern const uint32_t PostProcQuad[], PostProcQuadCount, PostProcCopy[], PostProcCopyCount, PostProcClear[],
    PostProcClearCount, PostProcBlendScaled[], PostProcBlendScaledCount, PostProcBlurHorizontal[],
    PostProcBlurHorizontalCount, PostProcBlurVertical[], PostProcBlurVerticalCount, PostProcDownSample[],
    PostProcDownSampleCount, PostProcDownSampleIntensity[], PostProcDownSampleIntensityCount, PostProcCombine[],
    PostProcCombineCount, PostProcShaftMask[], PostProcShaftMaskCount, PostProcShafts[], PostProcShaftsCount,
    PostProcDepthBlur[], PostProcDepthBlurCount, PostProcDepthEdgeBlur[], PostProcDepthEdgeBlurCount,
    PostProcSelectionMask[], PostProcSelectionMaskCount, PostProcFxaa[], PostProcFxaaCount, PostProcWave[],
    PostProcWaveCount, PostProcMaxDepth[], PostProcMaxDepthCount, PostProcMod2x[], PostProcMod2xCount,
    PostProcBilateralBlur[], PostProcBilateralBlurCount, PostProcAmbientOcclusion[], PostProcAmbientOcclusionCount,
    PostProcHistogramBins[], PostProcHistogramBinsCount, PostProcHistogramReduce[], PostProcHistogramReduceCount,
    PostProcHistogramSmooth[], PostProcHistogramSmoothCount, PostProcHistogramDraw[], PostProcHistogramDrawCount,
    PostProcRampProject[], PostProcRampProjectCount, PostProcRampOverlay[], PostProcRampOverlayCount, PostProcFill[],
    PostProcFillCount;
}

namespace PostProc {

using namespace vl_shaders;

// The count is stored by address because its value is not known to the compiler here; Write reads
// it when the file is built. After the constants come the number of textures and a bit mask of the
// samplers that filter linearly: 0 here means point sampling, and the bilinear copy below differs
// only in that mask.
const PassMaterial PASS_COPY_POINT = {PostProcCopy, &PostProcCopyCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::REPLACE,
                                      false};
const PassMaterial PASS_COPY_BILINEAR = {
    PostProcCopy, &PostProcCopyCount, {POST_CONST_TEXEL}, 1, 1, EPassBlend::REPLACE, false};
// Alpha only: the colour is the picture a scene render draws over.
const PassMaterial PASS_CLEAR = {PostProcClear, &PostProcClearCount, {}, 0, 0, EPassBlend::REPLACE, true};
// With ALPHA the alpha that the pixel shader outputs is the weight of the result: 0.25 gives a
// quarter of the new colour and three quarters of what the target held.
const PassMaterial PASS_BLEND_SCALED = {PostProcBlendScaled,
                                        &PostProcBlendScaledCount,
                                        {POST_CONST_TEXEL, POST_CONST_BLEND_SCALED},
                                        1,
                                        1,
                                        EPassBlend::ALPHA,
                                        false};
const PassMaterial PASS_BLUR_HORIZONTAL = {
    PostProcBlurHorizontal, &PostProcBlurHorizontalCount, {POST_CONST_BLUR}, 1, 1, EPassBlend::REPLACE, false};
const PassMaterial PASS_BLUR_VERTICAL = {
    PostProcBlurVertical, &PostProcBlurVerticalCount, {POST_CONST_BLUR}, 1, 1, EPassBlend::REPLACE, false};
const PassMaterial PASS_DOWN_SAMPLE = {PostProcDownSample,
                                       &PostProcDownSampleCount,
                                       {POST_CONST_TEXEL, POST_CONST_THRESHOLD},
                                       1,
                                       1,
                                       EPassBlend::REPLACE,
                                       false};
// Differs from PASS_DOWN_SAMPLE in the pixel shader alone; constants, their order and the
// filtering are the same.
const PassMaterial PASS_DOWN_SAMPLE_INTENSITY = {PostProcDownSampleIntensity,
                                                 &PostProcDownSampleIntensityCount,
                                                 {POST_CONST_TEXEL, POST_CONST_THRESHOLD},
                                                 1,
                                                 1,
                                                 EPassBlend::REPLACE,
                                                 false};
// Ten constants fill registers 0 to 9, which is as many as Write reads, so another one would need
// that limit raised too. Filter mask 3 has bits 0 and 1 set: both textures are sampled linearly.
const PassMaterial PASS_COMBINE = {PostProcCombine,
                                   &PostProcCombineCount,
                                   {POST_CONST_TEXEL, POST_CONST_BLOOM_TINT, POST_CONST_SATURATION,
                                    POST_CONST_KEY_COLOUR, POST_CONST_KEY_TINT, POST_CONST_SELECT[0],
                                    POST_CONST_SELECT[1], POST_CONST_SELECT[2], POST_CONST_SELECT[3],
                                    POST_CONST_COMBINE_STAGES},
                                   2,
                                   3,
                                   EPassBlend::REPLACE,
                                   false};

// The same with the grid's wave shader (see VertexShader).
const PassMaterial PASS_COMBINE_WAVE = PASS_COMBINE;

const PassMaterial PASS_SHAFT_MASK = {
    PostProcShaftMask, &PostProcShaftMaskCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::REPLACE, false};
const PassMaterial PASS_SHAFTS = {PostProcShafts,
                                  &PostProcShaftsCount,
                                  {POST_CONST_TEXEL, POST_CONST_SUN_POS, POST_CONST_SHAFT_PARAMS},
                                  2,
                                  3,
                                  EPassBlend::REPLACE,
                                  false};

// Filter mask 1 with two textures: sampler 0 is linear and sampler 1 stays on point.
const PassMaterial PASS_DEPTH_BLUR = {
    PostProcDepthBlur, &PostProcDepthBlurCount, {POST_CONST_TEXEL, POST_CONST_DOF}, 2, 1, EPassBlend::REPLACE, false};
const PassMaterial PASS_DEPTH_EDGE_BLUR = {PostProcDepthEdgeBlur,
                                           &PostProcDepthEdgeBlurCount,
                                           {POST_CONST_TEXEL, POST_CONST_DOF},
                                           2,
                                           1,
                                           EPassBlend::REPLACE,
                                           false};

// The final true limits writes to the alpha channel, so the colour already in the target survives
// this pass.
const PassMaterial PASS_SELECTION_MASK = {
    PostProcSelectionMask, &PostProcSelectionMaskCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::REPLACE, true};
const PassMaterial PASS_MAX_DEPTH = {
    PostProcMaxDepth, &PostProcMaxDepthCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::REPLACE, false};
const PassMaterial PASS_MOD2X = {
    PostProcMod2x, &PostProcMod2xCount, {POST_CONST_TEXEL, POST_CONST_MODULATE}, 1, 0, EPassBlend::MOD2X, false};
const PassMaterial PASS_BILATERAL_BLUR = {
    PostProcBilateralBlur, &PostProcBilateralBlurCount, {POST_CONST_TEXEL}, 2, 0, EPassBlend::REPLACE, false};
// The extra last value is the wrap mask. 2 sets bit 1, so sampler 1 repeats its texture while
// sampler 0 clamps.
const PassMaterial PASS_AMBIENT_OCCLUSION = {PostProcAmbientOcclusion,
                                             &PostProcAmbientOcclusionCount,
                                             {POST_CONST_TEXEL, POST_CONST_AMBIENT_OCCLUSION, POST_CONST_OCCLUSION_FADE},
                                             2,
                                             0,
                                             EPassBlend::REPLACE,
                                             false,
                                             2};
const PassMaterial PASS_HISTOGRAM_BINS = {PostProcHistogramBins,
                                          &PostProcHistogramBinsCount,
                                          {POST_CONST_TEXEL, POST_CONST_HISTOGRAM_OFFSET},
                                          1,
                                          0,
                                          EPassBlend::REPLACE,
                                          false};
const PassMaterial PASS_HISTOGRAM_REDUCE = {
    PostProcHistogramReduce, &PostProcHistogramReduceCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::REPLACE, false};
// Blended by alpha and not replaced, so what the target already holds is part of the result and
// must not be cleared just before the draw.
const PassMaterial PASS_HISTOGRAM_SMOOTH = {
    PostProcHistogramSmooth, &PostProcHistogramSmoothCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::ALPHA, false};
const PassMaterial PASS_HISTOGRAM_DRAW = {
    PostProcHistogramDraw, &PostProcHistogramDrawCount, {POST_CONST_TEXEL}, 1, 0, EPassBlend::ALPHA, false};
// List order sets the registers: the texel constant is in 0, the four matrix entries in 1 to 4,
// depth in 5 and light in 6. Moving an entry shifts the registers the pixel shader reads.
const PassMaterial PASS_RAMP_PROJECT = {PostProcRampProject,
                                        &PostProcRampProjectCount,
                                        {POST_CONST_TEXEL, POST_CONST_RAMP_MATRIX[0], POST_CONST_RAMP_MATRIX[1],
                                         POST_CONST_RAMP_MATRIX[2], POST_CONST_RAMP_MATRIX[3], POST_CONST_RAMP_DEPTH,
                                         POST_CONST_RAMP_LIGHT},
                                        2,
                                        0,
                                        EPassBlend::REPLACE,
                                        false};
// Filter mask 4 is bit 2 alone: the third texture is linear, the first two are point sampled.
const PassMaterial PASS_RAMP_OVERLAY = {PostProcRampOverlay,
                                        &PostProcRampOverlayCount,
                                        {POST_CONST_TEXEL, POST_CONST_RAMP_RANGE},
                                        3,
                                        4,
                                        EPassBlend::REPLACE,
                                        false};
// With no textures the sampler loops in Write do not run, and the file gets empty sampler arrays.
const PassMaterial PASS_FILL = {PostProcFill, &PostProcFillCount, {POST_CONST_FILL_COLOUR}, 0, 0, EPassBlend::ALPHA, false};
const PassMaterial PASS_FILL_MULTIPLY = {
    PostProcFill, &PostProcFillCount, {POST_CONST_FILL_COLOUR}, 0, 0, EPassBlend::MULTIPLY, false};
const PassMaterial PASS_FXAA = {PostProcFxaa, &PostProcFxaaCount, {POST_CONST_TEXEL}, 1, 1, EPassBlend::REPLACE, false};

namespace {

// These are the numbers of Direct3D 9's D3DBLEND values and go into the render states unchanged,
// so they cannot be renumbered.
constexpr uint32_t BLEND_ZERO = 1;
constexpr uint32_t BLEND_ONE = 2;
constexpr uint32_t BLEND_SRC_COLOR = 3;
constexpr uint32_t BLEND_SRC_ALPHA = 5;
constexpr uint32_t BLEND_INV_SRC_ALPHA = 6;
constexpr uint32_t BLEND_DEST_COLOR = 9;
// Pass flags: no depth test; colour writes to alpha only.
constexpr uint32_t PASS_ALPHA_ONLY = 0x8;

// Gives a view of the vector, not a copy: the vector must outlive the view and must not grow while
// it is in use. An empty vector becomes count 0 with a null pointer.
template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// The vertex shader and its one constant (0: none): the square's, or the
// wave grid's.
struct VertexShader {
    const uint32_t* tokens;
    uint32_t count;
    uint32_t constant;
};

// Compares addresses because PASS_COMBINE_WAVE has the same contents as PASS_COMBINE; a copy of it
// would get the square's shader.
VertexShader VertexShaderOf(const PassMaterial& pass) {
    if (&pass == &PASS_COMBINE_WAVE)
        return {PostProcWave, PostProcWaveCount, POST_CONST_WAVE};
    return {PostProcQuad, PostProcQuadCount, 0};
}

// Gathers the parts in local vectors and passes views of them to the writer, so these locals have
// to stay alive and unchanged until AmatWriteOneEffect returns. The result is empty if the writer
// fails.
std::vector<uint8_t> Write(const PassMaterial& pass) {
    const uint8_t textures = static_cast<uint8_t>(pass.textures);
    AmatGr grmt = {textures, textures, 0, 0, 0, 0, 0, 0, 0, {0, 0, 1, 1}};
    // Per sampler: address U and V clamp, magnification and minification
    // point or linear, no mip filter.
    std::vector<std::vector<uint32_t>> samplerStates;
    std::vector<DxStateBlock> samplers;
    std::vector<uint32_t> samplerIndex;
    samplerStates.reserve(pass.textures);
    for (uint32_t i = 0; i < pass.textures; ++i) {
        // Direct3D 9 filter values: 1 is point, 2 is linear. For mask 4, samplers 0 and 1 get 1
        // and sampler 2 gets 2.
        const uint32_t filter = (pass.bilinear >> i) & 1 ? 2 : 1;
        // Direct3D 9 address values: 1 wraps, 3 clamps. Clamping is what a pass gets unless its
        // wrap bit is set.
        const uint32_t address = (pass.wrap >> i) & 1 ? 1 : 3;
        // The first word is a mask of sampler states 1, 2, 5, 6 and 7; the five values after it
        // must follow in ascending bit order: address U, address V, magnification, minification,
        // mip.
        samplerStates.push_back({1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, address, address, filter, filter, 0});
        samplerIndex.push_back(i);
    }
    // A second loop, so that the views are taken once samplerStates is complete.
    for (uint32_t i = 0; i < pass.textures; ++i)
        samplers.push_back({i, ArrayOf(samplerStates[i])});

    const VertexShader vs = VertexShaderOf(pass);
    // Copied because ArrayOf takes a vector that is not const, while the shader arrays are.
    std::vector<uint32_t> vsTokens(vs.tokens, vs.tokens + vs.count);
    std::vector<uint32_t> vsRegisters, vsNames;
    if (vs.constant) {
        // Register 0 in the low half, 1 in the high half, the same form as the pixel shader's
        // entries below.
        vsRegisters.push_back(1u << 16);
        vsNames.push_back(vs.constant);
    }
    std::vector<uint32_t> psTokens(pass.pixelShader, pass.pixelShader + *pass.pixelShaderCount);
    std::vector<uint32_t> registers, names;
    // Stops at the first zero, so a gap in the list would drop the constants after it. The limit
    // is tested before the element is read, which lets a list of all ten go without a closing
    // zero. Entry 2 becomes 2 | 65536 = 65538.
    for (uint32_t r = 0; r < 10 && pass.constants[r]; ++r) {
        registers.push_back(r | 1u << 16);
        names.push_back(pass.constants[r]);
    }
    std::vector<DxShaderCode> shaders = {
        {ArrayOf(vsTokens), ArrayOf(vsRegisters), ArrayOf(vsNames), 1},
        {ArrayOf(psTokens), ArrayOf(registers), ArrayOf(names), static_cast<uint16_t>(psTokens.size() / 4)}};

    // Render states 0..63 as two mask words, then the values of the set
    // bits in order: source blend (19), destination blend (20), blending on
    // (27). The effect flags ask for no culling.
    std::vector<uint32_t> renderStates;
    // Each case must give as many values as it sets mask bits. A new blend mode needs a case of
    // its own, or renderStates stays empty and lacks even the mask words.
    switch (pass.blend) {
    case EPassBlend::REPLACE:
        // Only state 27 is set, to 0: blending is off, so no blend factors are needed.
        renderStates = {1u << 27, 0, 0};
        break;
    case EPassBlend::ALPHA:
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, 1};
        break;
    case EPassBlend::MULTIPLY:
        // Source times destination, plus destination times zero: a plain product, so a white
        // source leaves the target as it is.
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, BLEND_DEST_COLOR, BLEND_ZERO, 1};
        break;
    case EPassBlend::MOD2X:
        // Source times destination is added twice, giving 2 * source * destination. A source of
        // 0.5 leaves the target unchanged, 0.25 halves it and brighter values lighten it.
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, BLEND_DEST_COLOR, BLEND_SRC_COLOR, 1};
        break;
    }
    (void)BLEND_ONE;
    // Left empty on purpose of the effect's layout: ArrayOf turns it into count 0 and a null
    // pointer.
    std::vector<uint32_t> texGen;
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT,
                       ArrayOf(renderStates),
                       ArrayOf(samplerIndex),
                       1,
                       0,
                       ArrayOf(texGen),
                       {0, nullptr},
                       0,
                       DX_PASS_NO_DEPTH | (pass.alphaOnly ? PASS_ALPHA_ONLY : 0)};

    std::vector<uint8_t> file = AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
    if (file.empty())
        LogPrintf(LOG_ERROR, "PostProc: a pass material file could not be written");
    return file;
}

}  // namespace

// Builds the file on the first request for a pass and returns the stored bytes afterwards. The
// reference stays valid after the lock is released, since map nodes do not move and nothing here
// erases or changes them. The key is an address, so a pass must live as long as the program:
// another object later placed at the same address would get the old file.
const std::vector<uint8_t>& PassMaterialFile(const PassMaterial& pass) {
    static std::mutex s_lock;
    static std::map<const PassMaterial*, std::vector<uint8_t>> s_files;
    // Held during Write too, so two threads asking for the same pass cannot both build it; a
    // request for another pass waits meanwhile.
    std::lock_guard<std::mutex> hold(s_lock);
    auto found = s_files.find(&pass);
    // An empty result is stored like any other, so a failed pass logs its error once and is not
    // built again.
    if (found == s_files.end())
        found = s_files.emplace(&pass, Write(pass)).first;
    return found->second;
}

}  // namespace PostProc
