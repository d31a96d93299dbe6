/*
 * Draws one segment of a skill bar and keeps its clocks. Control messages give it a time span, an
 * art mode and a state, and each advance adds the elapsed time to the clock of the current state.
 * When content is built, state, mode, time, fill and opacity become a list of passes, and each
 * pass becomes one quad with its own material. The segment never changes state by itself: a full
 * bar keeps running until its owner sends a stop or a finish.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <limits>

namespace Ui {
namespace SkillProgress {
namespace {

// Marks a clock that has not started. Adding time leaves it infinite, so the mark holds until a
// message sets the clock to 0.
constexpr float INFINITE_TIME = std::numeric_limits<float>::infinity();
constexpr uint32_t FILE_BACK = 111807;
constexpr uint32_t FILE_FLASH = 111808;
// Despite the name, this is the running fill of mode 0, which the channel uses; the cast has mode
// 5 and takes FILE_FILL. A stopped segment settles to this fill in any mode.
constexpr uint32_t FILE_FILL_CAST = 111809;
constexpr uint32_t FILE_FILL = 111810;
constexpr uint32_t FILE_GLOW_C = 111812;
constexpr uint32_t FILE_GLOW_D = 111811;
constexpr uint32_t SHADER_C = 33;
constexpr uint32_t SHADER_D = 34;
constexpr float FLASH_SECONDS = 0.15f;
constexpr float SETTLE_SECONDS = 1.5f;
constexpr float FINISH_FADE_SECONDS = 0.7f;
constexpr float FINISH_GLOW_SECONDS = 0.4f;
constexpr float BAR_ART_WIDTH = 256.0f;
constexpr float BAR_ART_HEIGHT = 64.0f;

// Infinity also gives 1. There is no lower bound, so callers pass values from 0 up.
float Min1(float v) {
    return v < 1.0f ? v : 1.0f;
}

}  // namespace

// Picks the two textures that the passes of a segment share. On an unknown mode files is left
// unset, so it may be read only after true.
bool SkillProgressSegmentArt(uint32_t mode, uint32_t files[2]) {
    switch (mode) {
        case 0:
        case 2:
            files[0] = 111815, files[1] = 111816;
            return true;
        case 1:
        case 5:
            files[0] = 111813, files[1] = 111814;
            return true;
        case 3:
            files[0] = 111817, files[1] = 111818;
            return true;
        case 4:
            files[0] = 111819, files[1] = 111820;
            return true;
        default:
            return false;
    }
}

// Works from its arguments alone: t is the time since the finish or stop, f the filled share and o
// the frame's opacity. Nothing checks the space in out; the longest list is the flash, with the
// back, four fills and flashes and two glows, 7 passes.
uint32_t SkillProgressSegmentPasses(uint32_t state, uint32_t mode, float t, float f, float o,
                                    SegmentPass out[SEGMENT_PASSES_MAX]) {
    uint32_t n = 0;
    auto pass = [&](uint32_t file, float fraction, uint32_t shader, bool d, float param, float alpha,
                    uint32_t layer) { out[n++] = {file, fraction, shader, d, param, alpha, layer, false}; };
    // The last field marks these two passes as glow, which BuildContent centres on the edge of the
    // fill instead of stretching from the left.
    auto glow = [&](float fraction, float alphaC, float alphaD, uint32_t layerC, uint32_t layerD) {
        out[n++] = {FILE_GLOW_C, fraction, SHADER_C, false, 2.0f, alphaC, layerC, true};
        out[n++] = {FILE_GLOW_D, fraction, SHADER_D, true, 2.0f, alphaD, layerD, true};
    };
    // Squaring makes the back fade ahead of the rest: at opacity 0.5 it is drawn at 0.25.
    pass(FILE_BACK, 1.0f, SHADER_C, false, 0.0f, o * o, 0);
    const uint32_t fill = mode == 0 ? FILE_FILL_CAST : FILE_FILL;
    switch (state) {
        case SEGMENT_STATE_IDLE:
            break;
        case SEGMENT_STATE_RUNNING:
            pass(fill, f, SHADER_C, false, 0.0f, o, 1);
            glow(f, o, o, 2, 3);
            break;
        case SEGMENT_STATE_FINISHED: {
            // Mode 0 keeps its fill and first glow and fades only with the frame. In other modes,
            // at t = 0.35, k is 0.5 and both are at half, while the second glow, on its 0.4 s, is
            // down to 0.125.
            const float k = mode == 0 ? 0.0f : Min1(t / FINISH_FADE_SECONDS);
            pass(fill, f, SHADER_C, false, 0.0f, o * (1.0f - k), 1);
            glow(f, o * (1.0f - k), o * (1.0f - Min1(t / FINISH_GLOW_SECONDS)), 2, 3);
            break;
        }
        case SEGMENT_STATE_STOPPED:
            if (t < FLASH_SECONDS) {
                // A stopped bar shows as full, whatever f was. Over 0.15 s the settled fill and
                // the flash come up as the glow goes; at t = 0.075 each is at half.
                const float r = t / FLASH_SECONDS;
                pass(FILE_FILL, 1.0f, SHADER_C, false, 0.0f, o, 1);
                pass(FILE_FILL_CAST, 1.0f, SHADER_C, false, 0.0f, o * r, 2);
                pass(FILE_FLASH, 1.0f, SHADER_C, false, r, o * r, 3);
                pass(FILE_FLASH, 1.0f, SHADER_D, true, r, o * r, 4);
                glow(1.0f, o * (1.0f - r), o * (1.0f - r), 5, 6);
            } else if (t - FLASH_SECONDS < SETTLE_SECONDS) {
                const float a = (t - FLASH_SECONDS) / SETTLE_SECONDS;
                // Eases out, fast first: halfway, at a = 0.5, q is already 0.75. At q = 0 the
                // passes equal the end of the flash, and at q = 1 only the settled fill is left,
                // so neither change of phase jumps.
                const float q = 1.0f - (1.0f - a) * (1.0f - a);
                pass(FILE_FILL, 1.0f, SHADER_C, false, 0.0f, o * (1.0f - q), 1);
                pass(FILE_FILL_CAST, 1.0f, SHADER_C, false, 0.0f, o, 2);
                pass(FILE_FLASH, 1.0f, SHADER_C, false, 1.0f - q, o * (1.0f - q), 3);
                pass(FILE_FLASH, 1.0f, SHADER_D, true, 1.0f - q, o * (1.0f - q), 4);
            } else {
                pass(FILE_FILL_CAST, 1.0f, SHADER_C, false, 0.0f, o, 1);
            }
            break;
        default:
            break;
    }
    return n;
}

CSkillProgressSegmentFrame::CSkillProgressSegmentFrame()
    : m_finishedTime(INFINITE_TIME), m_stoppedTime(INFINITE_TIME), m_runningTime(INFINITE_TIME) {}

int32_t CSkillProgressSegmentFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CSkillProgressSegmentFrame>>(hdr, p1, p2);
}

void CSkillProgressSegmentFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The clocks move only on this message, so the bar would stand still without it.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Gives 0 before the start and 1 for a started segment with an empty or reversed span, which also
// avoids dividing by 0. A channel from 0.5 to 2 s that has run 1 s gives 1 / 1.5, about 0.67.
float CSkillProgressSegmentFrame::Fraction() const {
    const float span = m_data.end - m_data.start;
    if (!(span > 0.0f) || m_runningTime == INFINITE_TIME)
        return m_runningTime == INFINITE_TIME ? 0.0f : 1.0f;
    return Min1(m_runningTime / span);
}

void CSkillProgressSegmentFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            // One clock advances at a time. The running clock stops on a finish, so the fill fades
            // at the length it had reached.
            if (const float* times = p1.As<const float>()) {
                if (m_state == SEGMENT_STATE_FINISHED)
                    m_finishedTime += times[0];
                else if (m_state == SEGMENT_STATE_STOPPED)
                    m_stoppedTime += times[0];
                else if (m_state == SEGMENT_STATE_RUNNING)
                    m_runningTime += times[0];
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_OPACITY:
            if (const float* opacity = p1.As<const float>()) {
                // Opacity is worked into the colours of the built content, so a change needs a
                // rebuild to show.
                m_opacity = *opacity;
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        default:
            break;
    }
}

int32_t CSkillProgressSegmentFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {200.0f, 50.0f};
    return 0;
}

void CSkillProgressSegmentFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case SEGMENT_MSG_FINISH:
            // An idle or stopped segment ignores this, so an owner can send it to its segments
            // without checking their states first.
            if (m_state == SEGMENT_STATE_RUNNING) {
                m_state = SEGMENT_STATE_FINISHED;
                m_finishedTime = 0.0f;
            }
            break;
        case SEGMENT_MSG_START:
            // Accepted in any state and always from 0, so a second start empties the bar again.
            m_state = SEGMENT_STATE_RUNNING;
            m_runningTime = 0.0f;
            break;
        case SEGMENT_MSG_STOP:
            m_state = SEGMENT_STATE_STOPPED;
            m_stoppedTime = 0.0f;
            break;
        // Copied here, so the sender's record need only last for the call. The clocks are left
        // alone: new data on a running segment rescales its fill.
        case SEGMENT_MSG_SET_DATA:
            if (const SegmentData* data = p1.As<const SegmentData>())
                m_data = *data;
            break;
        case SEGMENT_MSG_SET_MODE:
            ASSERTMSG(p1.U32() < SEGMENT_MODES, "No valid case for switch variable 'm_mode'");
            if (p1.U32() < SEGMENT_MODES)
                m_mode = p1.U32();
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
    FrameInvalidateContent(ThisFrame());
}

void CSkillProgressSegmentFrame::BuildContent(const FrameBuildContentRec& content) const {
    uint32_t art[2];
    if (!SkillProgressSegmentArt(m_mode, art))
        return;
    // Stays 0 for idle and running, whose passes do not use it.
    float t = 0.0f;
    if (m_state == SEGMENT_STATE_FINISHED)
        t = m_finishedTime;
    else if (m_state == SEGMENT_STATE_STOPPED)
        t = m_stoppedTime;
    SegmentPass passes[SEGMENT_PASSES_MAX];
    const uint32_t n = SkillProgressSegmentPasses(m_state, m_mode, t, Fraction(), m_opacity, passes);
    // Both shared textures are needed in each pass, so failing to name either draws nothing; a
    // pass that lacks its own file or material is skipped alone.
    wchar art0[FILE_ID_PATH_CHARS] = {}, art1[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(art[0], art0) || !FileMakeIdPath(art[1], art1))
        return;
    IMaterialCache* cache = UiGetMaterialCache();
    const RectF& r = content.content;
    const float cap = r.y1 - r.y0;
    // Shifts the texture by the segment's place in the whole bar: a channel starting at 0.5 of 2 s
    // samples from 0.25 to 1.25. A total of 0 means no shift.
    const float offset = m_data.total > 0.0f ? m_data.start / m_data.total : 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const SegmentPass& p = passes[i];
        wchar file[FILE_ID_PATH_CHARS] = {};
        if (!FileMakeIdPath(p.file, file))
            continue;
        CIGrMaterial* material = cache->GetMaterial(file, art0, art1, p.shader);
        if (!material)
            continue;
        // x is the edge of the fill, and quads reach half a bar height beyond it. In a 200 x 50
        // segment at fraction 0.5, x is 100, a fill covers 0 to 125 and a glow 75 to 125.
        const float x = r.x0 + (r.x1 - r.x0) * p.fraction;
        const RectF model = p.glow ? RectF{x - cap * 0.5f, r.y0, x + cap * 0.5f, r.y1}
                                   : RectF{r.x0, r.y0, x + cap * 0.5f, r.y1};
        float params[4];
        if (p.paramsD)
            cache->GetScalarParamsD(params, p.param);
        else
            cache->GetScalarParamsC(params, p.param);
        // Must stay within 0 to 1, since the product with 255 has to fit the top byte of the
        // colour.
        const float alpha = p.alpha < 0.0f ? 0.0f : (p.alpha > 1.0f ? 1.0f : p.alpha);
        FrameContentParams item;
        item.Init();
        item.SetLayer(p.layer);
        item.SetMaterial(material, {BAR_ART_WIDTH, BAR_ART_HEIGHT});
        item.SetColor(static_cast<uint32_t>(alpha * 255.0f) << 24 | 0xFFFFFF);
        item.SetModelRect(model);
        item.SetTextureRectAt(0, {offset, 0.0f, offset + 1.0f, 1.0f}, {BAR_ART_WIDTH, BAR_ART_HEIGHT});
        item.SetParamVector(params);
        FrameAddContent(ThisFrame(), item);
        // Gives back the reference taken from the cache for this pass; the skips above happen
        // before there is one to release.
        RefCountPtrRelease(material);
    }
}

}  // namespace SkillProgress
}  // namespace Ui
