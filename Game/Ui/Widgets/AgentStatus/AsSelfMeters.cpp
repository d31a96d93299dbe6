/*
 * Draws the controlled character's health and endurance as meter art and keeps both animated.
 * Constructing a meter enters it among the combat tracker's listeners, and Teardown takes it out
 * again. On an advance message a meter looks up the controlled character afresh, stores the
 * tracker's ratio in m_ratio, moves m_pulsePhase on and invalidates its content; the build message
 * then draws from those two members. The free MeterPulse functions do the pulse arithmetic and
 * hold no state, so the caller owns the phase. Both frames also keep an anchor point in step with
 * their rect and visibility.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeters.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t SHADER_METER = UI_SHADER_METER;
constexpr uint32_t SHADER_EDGE_BAR = UI_SHADER_METER_EDGE;
constexpr uint32_t MOUSE_POINTER = 0x10;
constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_HEALTH_TIP = 48122;
constexpr uint32_t TEXT_ENDURANCE_TIP = 47730;
// The alpha byte is zero on purpose: BuildContent ORs the computed flash alpha into it. Bits set
// here would stay set in every flash.
constexpr uint32_t COLOR_FLASH = 0x00FFFF00u;
constexpr uint32_t COLOR_TRAIL = 0xFFFF0000u;
constexpr float DEMO_SCALE = 1.25f;

// A meter's art: size, the inner rect that is its native size, and files.
struct MeterArt {
    // The full size of the picture; inner is a rect within it, in the same units.
    Vec2 art;
    RectF inner;
    // The first four are the pictures DrawMeter layers. shared2 and shared3 are the second and
    // third textures that the meter shaders take besides each picture.
    uint32_t background, fill, edge, remaining, shared2, shared3;
};
// The inner rect is 101 by 101, which is the orb's native size before any demo scaling.
constexpr MeterArt HEALTH_ART = {{128.0f, 128.0f}, {14.0f, 12.0f, 115.0f, 113.0f}, 111213, 111215, 111217,
                                 111216, 111218, 111219};
constexpr MeterArt ENDURANCE_ART = {{256.0f, 32.0f}, {0.0f, 5.0f, 227.0f, 25.0f}, 111207, 111208, 111210,
                                    111209, 111211, 111212};

// Null without a client context or a controlled character. Callers ask again on each message
// instead of keeping the pointer, so a change of controlled character needs no notification here.
CharClient::CCharacter* Controlled() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

Agent::IAgent* ControlledAgent() {
    CharClient::CCharacter* character = Controlled();
    return character ? character->GetAgent() : nullptr;
}

// One piece of meter art over the content rect, mapped through its inner rect.
class CMeterDraw {
public:
    // The model rect is worked out once, so that all pieces added through this object line up. The
    // art is kept by reference and must outlive the object; both callers pass a file constant.
    CMeterDraw(FrameId frame, const MeterArt& art, const FrameBuildContentRec& rec) : m_frame(frame), m_art(art) {
        MathRectMapExtent(&m_model, {0.0f, 0.0f, rec.width, rec.height}, art.art, art.inner);
    }
    // Adds one picture as a content layer. wipe is null for a whole picture, or two numbers that
    // bound the visible part, the upper one first. A missing cache, path or material drops this
    // piece silently and the other pieces still draw.
    void Add(uint32_t layer, uint32_t file, uint32_t shader, uint32_t color, const float* wipe) {
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        wchar paths[3][FILE_ID_PATH_CHARS];
        if (!cache || !FileMakeIdPath(file, paths[0]))
            return;
        CIGrMaterial* material = nullptr;
        // The plain textured shader takes the picture alone. Any other shader also needs both
        // shared textures, and material stays null if either path can't be made.
        if (shader == UI_SHADER_TEXTURED)
            material = cache->GetMaterial(paths[0], shader);
        else if (FileMakeIdPath(m_art.shared2, paths[1]) && FileMakeIdPath(m_art.shared3, paths[2]))
            material = cache->GetMaterial(paths[0], paths[1], paths[2], shader);
        if (!material)
            return;
        FrameContentParams content;
        content.Init();
        content.SetLayer(layer);
        content.SetMaterial(material, m_art.art);
        content.SetModelRect(m_model);
        content.SetColor(color);
        if (wipe) {
            float params[4];
            content.SetParamVector(cache->GetWipeParams(params, wipe[0], wipe[1]));
        }
        FrameAddContent(m_frame, content);
        // Gives back the reference obtained from the cache, after the content has been added. A
        // return put between the two would leak it.
        RefCountPtrRelease(material);
    }

private:
    FrameId m_frame;
    const MeterArt& m_art;
    RectF m_model{};
};

void DrawMeter(CMeterDraw& draw, const MeterArt& art, float r, uint32_t pulseColor, uint32_t edgeShader) {
    const float fill[2] = {r, 0.0f};
    const float edge[2] = {r + 0.01f, r - 0.01f};
    const float remaining[2] = {1.0f, r};
    draw.Add(0, art.background, UI_SHADER_TEXTURED, 0xFFFFFFFFu, nullptr);
    draw.Add(1, art.fill, SHADER_METER, 0xFFFFFFFFu, fill);
    draw.Add(2, art.edge, edgeShader, 0xFFFFFFFFu, edge);
    draw.Add(3, art.remaining, SHADER_METER, pulseColor, remaining);
}

// Gives 101 by 101 for the orb and 227 by 20 for the endurance bar.
Vec2 InnerSize(const MeterArt& art) {
    return {art.inner.x1 - art.inner.x0, art.inner.y1 - art.inner.y0};
}

// Writes the answer to a native size query; a missing record or a null result pointer is ignored.
void SetNative(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

}  // namespace

// Blends linearly between the two rates. For the health pulse r = 0.505 lies halfway from 0.33 to
// 0.68, so t = 0.5 and the rate is 0.75 cycles per second.
float MeterPulseRate(const MeterPulse& pulse, float r) {
    // The second test covers pulses with equal thresholds, as ENDURANCE_PULSE has, which would
    // otherwise divide by zero.
    if (r <= pulse.low || pulse.high <= pulse.low)
        return pulse.rateLow;
    const float t = std::clamp((r - pulse.low) / (pulse.high - pulse.low), 0.0f, 1.0f);
    return pulse.rateLow + (pulse.rateHigh - pulse.rateLow) * t;
}

// The phase is the caller's and carries over between calls. Above the high threshold a running
// cycle plays out at rateHigh, so the glow fades instead of vanishing when the ratio recovers.
void MeterPulseStep(const MeterPulse& pulse, float* phase, float dt, float r) {
    if (r <= pulse.high) {
        *phase += dt * MeterPulseRate(pulse, r);
        // Keeps the overshoot so that the rhythm doesn't depend on the frame rate: 0.9 plus a step
        // of 0.2 becomes 0.1. One step takes off at most one cycle; MeterPulseAlpha uses the
        // fraction, so a larger phase still gives a valid alpha.
        if (*phase > 1.0f)
            *phase -= 1.0f;
    } else if (*phase != 0.0f) {
        *phase += dt * pulse.rateHigh;
        // Here the overshoot is thrown away. Exactly 0 is the resting value that the test above
        // compares with, and any remainder would start another cycle.
        if (*phase > 1.0f)
            *phase = 0.0f;
    }
}

// Rises from 0 at phase 0 to 255 at 0.5 and falls back to 0 at 1. Phase 0.25 gives a wave of 0.5,
// hence 127.5, rounded to 128.
uint32_t MeterPulseAlpha(float phase) {
    ASSERTMSG(phase >= 0.0f, "t >= 0.0f");
    const float frac = phase - std::floor(phase);
    const float wave = std::clamp(1.0f - std::fabs(1.0f - 2.0f * frac), 0.0f, 1.0f);
    return static_cast<uint32_t>(std::lround(255.0f * wave));
}

// Picks the colour by ratio and the alpha by phase. At rest the phase is 0, so the alpha is 0 too,
// whatever the colour.
uint32_t MeterPulseColor(const MeterPulse& pulse, float phase, float r) {
    uint32_t color = pulse.colorLow;
    // Testing high first keeps the division below out of reach when both thresholds are equal: any
    // r is then either at least high or not above low.
    if (r >= pulse.high)
        color = pulse.colorHigh;
    else if (r > pulse.low)
        UiColorLerp(&color, pulse.colorLow, pulse.colorHigh, (r - pulse.low) / (pulse.high - pulse.low));
    // The alpha bytes of the two table colours are dropped here; the wave alone sets the opacity.
    return (color & 0x00FFFFFFu) | (MeterPulseAlpha(phase) << 24);
}

namespace Ui::AgentStatus {

// Both frames register through this base constructor, before their Create runs. The tracker is
// used without a null check, so it must exist before a meter is built.
CSelfMeter::CSelfMeter() {
    UiGetCombatTracker()->AddNotify(this);
    m_combatTrackerIsRegistered = 1;
}

// Can be called twice: the flag makes the second call skip the tracker. That matters when the
// tracker shuts down first and Teardown follows. The destructor doesn't unregister, so Teardown
// has to.
void CSelfMeter::LeaveTracker() {
    if (m_combatTrackerIsRegistered)
        UiGetCombatTracker()->RemoveNotify(this);
    m_combatTrackerIsRegistered = 0;
}

// Leaves while the tracker is still there to be called; the cleared flag then keeps Teardown from
// calling RemoveNotify again.
void CSelfMeter::OnTrackerShutdown() {
    ASSERTMSG(m_combatTrackerIsRegistered, "m_combatTrackerIsRegistered");
    LeaveTracker();
}

//============================================================================
// Health orb
//============================================================================

void CSelfHealthFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // Requests the advance message, which is what drives Update.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameMouseEnable(self, MOUSE_POINTER);
    // The number's text is child 0; Update and the layout case find it by that code.
    const FrameId text = FrameCreate(self, 0x10, 0, CtlTextProc, nullptr);
    CtlTextSetStyle(text, 0);
    const uint32_t white = 0xFFFFFFFFu;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &white, nullptr);
    // The anchor's flag is 1 while the orb is up. Teardown clears it, and the visibility message
    // switches it in between.
    AnchorPointSetFlags(SELF_HEALTH_ANCHOR, 1);
}

void CSelfHealthFrame::Teardown() {
    LeaveTracker();
    AnchorPointSetFlags(SELF_HEALTH_ANCHOR, 0);
}

// Restarts the pulse when the controlled character's state becomes 1; other agents and other
// states are ignored. With the ratio above the high threshold, phase 0 also means that the pulse
// stops at once.
void CSelfHealthFrame::OnHealthStateChanged(Agent::IAgent* const* agent, const uint32_t* state) {
    if (agent && *agent && *agent == ControlledAgent() && state && *state == 1)
        m_pulsePhase = 0.0f;
}

// Without a character or health it returns early, and the last number, ratio and picture stay as
// they were.
void CSelfHealthFrame::Update(float dt) {
    CharClient::CCharacter* character = Controlled();
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    if (!health)
        return;
    // Clamped before the cast, since a negative value would turn into a huge unsigned number.
    const uint32_t current = static_cast<uint32_t>(std::lround(std::max(0.0f, health->GetCurrentValue())));
    CtlTextSetText(FrameGetChild(ThisFrame(), 0),
                   TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, current)}));
    // The number above comes from the health itself, while the meter shows the tracker's ratio.
    // The two can differ, and BuildContent draws that gap as the trail.
    m_ratio = UiGetCombatTracker()->GetHealthRatio(character->GetAgentId());
    MeterPulseStep(HEALTH_PULSE, &m_pulsePhase, dt, m_ratio);
    FrameInvalidateContent(ThisFrame());
}

// Draws the shared meter at the tracker's ratio r, then two overlays that depend on the actual
// health fraction a.
void CSelfHealthFrame::BuildContent(const FrameBuildContentRec& rec) {
    CharClient::CCharacter* character = Controlled();
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    const float maximum = health ? health->GetMaxValue() : 0.0f;
    // maximum is 0 when health is null, so this one test guards both the pointer and the division.
    const float a = maximum > 0.0f ? std::clamp(health->GetCurrentValue() / maximum, 0.0f, 1.0f) : 0.0f;
    const float r = m_ratio;
    CMeterDraw draw(ThisFrame(), HEALTH_ART, rec);
    DrawMeter(draw, HEALTH_ART, r, MeterPulseColor(HEALTH_PULSE, m_pulsePhase, r), SHADER_METER);
    const float* edges = UiGetAnimController()->GetDamageEdges();
    const float glow = std::max(std::max(edges[0], edges[1]), std::max(edges[2], edges[3]));
    // The strongest of the four edges sets the flash. The factor 8 makes it fully opaque from a
    // glow of 0.125; a glow of 0.05 gives 0.4, which is alpha 102.
    const uint32_t flashAlpha = static_cast<uint32_t>(std::lround(255.0f * std::clamp(8.0f * glow, 0.0f, 1.0f)));
    const float flash[2] = {a, 0.0f};
    // Covers the part between actual health and the tracker's ratio: with a = 0.6 and r = 0.8, the
    // stretch from 0.6 to 0.8 is red.
    const float trail[2] = {r, a};
    // The flash covers the health still left, from 0 to a, one layer above the trail.
    draw.Add(4, HEALTH_ART.remaining, SHADER_METER, COLOR_FLASH | (flashAlpha << 24), flash);
    draw.Add(3, HEALTH_ART.remaining, SHADER_METER, COLOR_TRAIL, trail);
}

void CSelfHealthFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Update(*seconds);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const FrameId text = FrameGetChild(self, 0);
                const Vec2 size = FrameGetNativeSize(text);
                // Centres the number at its native size: text 31 wide in an orb 101 wide starts at
                // 35.
                FrameSetPlacement(text, {(rec->width - size.x) / 2.0f, (rec->height - size.y) / 2.0f}, size);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value()) {
                CharClient::CCharacter* character = Controlled();
                const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
                // No health, no tooltip. Its two numbers are encoded when it is created, current
                // health first and maximum second.
                if (health)
                    CtlDialogCreateDefault(
                        self, 1, 0, CtlTextProc,
                        TextEncodeIdArgs(TEXT_HEALTH_TIP,
                                         {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                          static_cast<uint32_t>(std::lround(
                                                              std::max(0.0f, health->GetCurrentValue())))),
                                          TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1,
                                                          static_cast<uint32_t>(std::lround(
                                                              std::max(0.0f, health->GetMaxValue()))))}));
            }
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const Vec2 size = FrameGetSize(self);
            // Anchored at the orb's centre, whereas the endurance bar below uses its full height.
            AnchorPointSetFromFrame(self, SELF_HEALTH_ANCHOR, {size.x / 2.0f, size.y / 2.0f});
            break;
        }
        case FRAME_MSG_VISIBLE:
            AnchorPointSetFlags(SELF_HEALTH_ANCHOR, p1.Value() ? 1 : 0);
            break;
        default:
            break;
    }
}

// In demo mode the orb asks for 126.25 by 126.25 instead of 101 by 101. The drawing follows, since
// CMeterDraw maps the art to the content size it is given.
int32_t CSelfHealthFrame::NativeSize(FrameParam p1) {
    const float scale = ParamGetFlag(PARAM_FLAG_DEMO) ? DEMO_SCALE : 1.0f;
    const Vec2 inner = InnerSize(HEALTH_ART);
    SetNative(p1, {inner.x * scale, inner.y * scale});
    return 0;
}

//============================================================================
// Endurance bar
//============================================================================

void CSelfEnduranceFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Same set-up as the orb but without a text child, so this frame has no layout case.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameMouseEnable(ThisFrame(), MOUSE_POINTER);
    AnchorPointSetFlags(SELF_ENDURANCE_ANCHOR, 1);
}

void CSelfEnduranceFrame::Teardown() {
    LeaveTracker();
    AnchorPointSetFlags(SELF_ENDURANCE_ANCHOR, 0);
}

// Ratio and phase are those stored by the last advance message. The edge marker uses its own
// shader here, where the orb uses the plain meter shader.
void CSelfEnduranceFrame::BuildContent(const FrameBuildContentRec& rec) {
    CMeterDraw draw(ThisFrame(), ENDURANCE_ART, rec);
    DrawMeter(draw, ENDURANCE_ART, m_ratio, MeterPulseColor(ENDURANCE_PULSE, m_pulsePhase, m_ratio), SHADER_EDGE_BAR);
}

void CSelfEnduranceFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>()) {
                CharClient::CCharacter* character = Controlled();
                // Leaves the switch without touching the ratio or the pulse, so the bar keeps its
                // last picture.
                if (!character || !character->GetEndurance())
                    break;
                m_ratio = UiGetCombatTracker()->GetEnduranceRatio(character->GetAgentId());
                MeterPulseStep(ENDURANCE_PULSE, &m_pulsePhase, *seconds, m_ratio);
                FrameInvalidateContent(self);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value()) {
                CharClient::CCharacter* character = Controlled();
                const CharClient::CEndurance* endurance = character ? character->GetEndurance() : nullptr;
                if (endurance) {
                    const uint32_t maximum = endurance->GetEffectiveMaximum();
                    // Turns the fraction back into points: 0.5 of a maximum of 150 shows as 75.
                    const uint32_t points = static_cast<uint32_t>(
                        std::lround(endurance->GetFractionOfEffective() * static_cast<float>(maximum)));
                    CtlDialogCreateDefault(self, 0, 0, CtlTextProc,
                                           TextEncodeIdArgs(TEXT_ENDURANCE_TIP,
                                                            {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, points),
                                                             TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, maximum)}));
                }
            }
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const Vec2 size = FrameGetSize(self);
            // Half the width and the full height, so the anchor follows the bar when it is moved
            // or resized.
            AnchorPointSetFromFrame(self, SELF_ENDURANCE_ANCHOR, {size.x / 2.0f, size.y});
            break;
        }
        case FRAME_MSG_VISIBLE:
            AnchorPointSetFlags(SELF_ENDURANCE_ANCHOR, p1.Value() ? 1 : 0);
            break;
        default:
            break;
    }
}

int32_t CSelfEnduranceFrame::NativeSize(FrameParam p1) {
    SetNative(p1, InnerSize(ENDURANCE_ART));
    return 0;
}

}  // namespace Ui::AgentStatus
