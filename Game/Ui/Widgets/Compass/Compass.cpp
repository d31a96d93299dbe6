#include "Game/Ui/Widgets/Compass/Compass.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ui::Compass {

using namespace WorldMapModel;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr uint32_t BEZEL_STYLES = 16;
constexpr uint32_t ZOOM_STYLES = 144;
constexpr int32_t BEZEL_ORDER = 1000;
constexpr int32_t ZOOM_ORDER = 1001;
// The current map's flag that keeps quest markers off the compass.
constexpr uint32_t MAP_FLAG_NO_QUEST_MARKERS = 0x1;
constexpr uint32_t MARKER_TYPE_QUEST = 1;
// Plain art.
constexpr uint32_t BEZEL_NORTH_ART = 0xFFE0C070;
constexpr uint32_t TICK_ART_ACTIVE = 0xFFF0E0A0;
constexpr uint32_t TICK_ART_INACTIVE = 0xFF807860;
constexpr uint32_t BUTTON_ART[2][4] = {
    // zoom in: disabled, pressed, hovered, normal
    {0x80606060, 0xFF9A8040, 0xFFE0C070, 0xFFC0A050},
    // zoom out
    {0x80606060, 0xFF6A8090, 0xFFA0C0E0, 0xFF8098B0},
};

Vec2 Centre(float width, float height) {
    return {width * 0.5f, height * 0.5f};
}

bool ControlledPosition(Vec3* out) {
    CharClient::CContext* chars = CharClientContext();
    Agent::IAgent* agent = chars ? chars->GetControlledAgent() : nullptr;
    if (!agent)
        return false;
    Point3f p{};
    agent->GetPosition(&p);
    *out = {p.x, p.y, p.z};
    return true;
}

bool CameraLook(Vec2* out) {
    IWorldView* view = WorldViewFind();
    if (!view || !view->IsCameraAvailable())
        return false;
    Vec3 eye{}, target{};
    float fov = 0.0f;
    view->GetCameraPose(0, &eye, &target, &fov);
    *out = {target.x - eye.x, target.y - eye.y};
    return true;
}

// Answers a hit test: inside when the point is nearer the centre than the
// radius (squared).
void AnswerRoundHit(FrameParam p1, Vec2 centre, float radiusSq) {
    if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result) {
        const float dx = rec->x - centre.x, dy = rec->y - centre.y;
        *rec->result = dx * dx + dy * dy < radiusSq ? 1 : 0;
    }
}

void PlayZoomSound() {
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(COMPASS_SOUND_ZOOM);
}

}  // namespace

//============================================================================
// Pure parts
//============================================================================

float CompassZoomValue(int32_t level, bool inArea) {
    if (level == 0 && inArea)
        return COMPASS_AREA_ZOOM;
    return std::clamp(static_cast<float>(level) * COMPASS_ZOOM_STEP, 0.0f, COMPASS_ZOOM_STEP * 3.0f);
}

int32_t CompassWheelLevel(int32_t level, int32_t delta) {
    return std::clamp(level + (delta < 0 ? 1 : -1), 0, COMPASS_ZOOM_LEVELS - 1);
}

float CompassRotation(Vec2 look) {
    return std::atan2(look.y, look.x) - PI * 0.5f;
}

RectF CompassContentRect(float width, float height) {
    const float m = std::min(width / COMPASS_NATIVE_SIZE, height / COMPASS_NATIVE_SIZE);
    return {-COMPASS_VIEWPORT_MIN * m, -COMPASS_VIEWPORT_MIN * m, COMPASS_VIEWPORT_MAX * m, COMPASS_VIEWPORT_MAX * m};
}

Vec2 CompassRenderTargetSize(Vec2 screen) {
    (void)screen;
    return {static_cast<float>(COMPASS_RENDER_SIZE), static_cast<float>(COMPASS_RENDER_SIZE)};
}

std::vector<uint32_t> CompassMaskPixels(uint32_t size) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    const float half = static_cast<float>(size) * 0.5f;
    const float radius = static_cast<float>(size) * (COMPASS_VIEWPORT_MAX - COMPASS_VIEWPORT_MIN) * 0.5f /
                         static_cast<float>(COMPASS_RENDER_SIZE);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - half, dy = static_cast<float>(y) + 0.5f - half;
            const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            pixels[static_cast<size_t>(y) * size + x] = static_cast<uint32_t>(std::lround(cover * 255.0f)) << 24 | 0xFFFFFFu;
        }
    return pixels;
}

RectF CompassDrawnPart() {
    constexpr float SPARE = 4.0f;
    const float lo = (COMPASS_VIEWPORT_MIN - SPARE) / static_cast<float>(COMPASS_RENDER_SIZE);
    const float hi = (COMPASS_VIEWPORT_MAX + SPARE) / static_cast<float>(COMPASS_RENDER_SIZE);
    return {lo, lo, hi, hi};
}

float CompassScale(float width) {
    return width > 0.0f ? width / COMPASS_NATIVE_SIZE : 1.0f;
}

Vec2 CompassRimPoint(Vec2 centre, float angle, float scale) {
    return {centre.x + COMPASS_RIM_RADIUS * scale * std::cos(angle), centre.y + COMPASS_RIM_RADIUS * scale * std::sin(angle)};
}

RectF CompassBezelNorthMark(Vec2 centre, float scale) {
    constexpr float HALF_WIDTH = 2.0f, INNER = 97.0f, OUTER = 107.0f;
    return {centre.x - HALF_WIDTH * scale, centre.y + INNER * scale, centre.x + HALF_WIDTH * scale,
            centre.y + OUTER * scale};
}

Vec2 CompassZoomChildOrigin(int32_t childCode) {
    float angle = 0.0f, half = ZOOM_BUTTON_SIZE * 0.5f;
    if (childCode == ZOOM_CHILD_OUT) {
        angle = ZOOM_OUT_ANGLE;
    } else if (childCode == ZOOM_CHILD_IN) {
        angle = ZOOM_IN_ANGLE;
    } else {
        angle = ZOOM_TICK_ANGLE + ZOOM_TICK_STEP * static_cast<float>(childCode - ZOOM_CHILD_TICK_FIRST);
        half = ZOOM_TICK_SIZE * 0.5f;
    }
    return {COMPASS_RIM_RADIUS * std::cos(angle) - half, COMPASS_RIM_RADIUS * std::sin(angle) - half};
}

uint32_t CompassZoomTickLevel(int32_t childCode) {
    return static_cast<uint32_t>(3 - (childCode - ZOOM_CHILD_TICK_FIRST));
}

float CompassZoomTickAngle(uint32_t level) {
    return static_cast<float>(3 - static_cast<int32_t>(level)) * ZOOM_TICK_STEP + ZOOM_TICK_ANGLE;
}

//============================================================================
// Zoom control
//============================================================================

void CCompassZoomControl::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    for (int32_t code : {ZOOM_CHILD_IN, ZOOM_CHILD_OUT}) {
        const FrameId button = FrameCreate(self, ZOOM_STYLES, code, &CCompassZoomButton::Proc,
                                           FrameParam(static_cast<ICompassZoomButtonNotify*>(this)));
        if (CCompassZoomButton* object = CCompassZoomButton::FromFrameId(button))
            object->SetDelta(code == ZOOM_CHILD_IN ? -1 : +1);
    }
    Refresh();
}

void CCompassZoomControl::Refresh() {
    const FrameId self = ThisFrame();
    if (auto* in = CCompassZoomButton::FromFrameId(FrameGetChild(self, ZOOM_CHILD_IN)))
        in->SetEnabled(m_level != 0);
    if (auto* out = CCompassZoomButton::FromFrameId(FrameGetChild(self, ZOOM_CHILD_OUT)))
        out->SetEnabled(m_level != COMPASS_ZOOM_LEVELS - 1);
    for (int32_t i = 0; i < COMPASS_ZOOM_LEVELS; ++i) {
        const int32_t code = ZOOM_CHILD_TICK_FIRST + i;
        FrameId tick = FrameGetChild(self, code);
        if (!tick) {
            tick = FrameCreate(self, ZOOM_STYLES, code, &CCompassZoomTick::Proc,
                               FrameParam(static_cast<ICompassZoomTickNotify*>(this)));
            if (CCompassZoomTick* object = CCompassZoomTick::FromFrameId(tick))
                object->SetLevel(CompassZoomTickLevel(code));
        }
        if (CCompassZoomTick* object = CCompassZoomTick::FromFrameId(tick))
            object->SetActive(object->GetLevel() == m_level);
    }
    Layout();
}

void CCompassZoomControl::Layout() {
    const FrameId self = ThisFrame();
    for (int32_t code = ZOOM_CHILD_IN; code < ZOOM_CHILD_TICK_FIRST + COMPASS_ZOOM_LEVELS; ++code) {
        const FrameId child = FrameGetChild(self, code);
        if (!child)
            continue;
        const float side = code < ZOOM_CHILD_TICK_FIRST ? ZOOM_BUTTON_SIZE : ZOOM_TICK_SIZE;
        FrameSetPlacement(child, CompassZoomChildOrigin(code), {side, side});
    }
}

void CCompassZoomControl::SetZoomLevel(uint32_t level) {
    const uint32_t clamped = std::min<uint32_t>(level, COMPASS_ZOOM_LEVELS - 1);
    if (clamped == m_level)
        return;
    m_level = clamped;
    Refresh();
}

void CCompassZoomControl::Choose(int32_t level) {
    const uint32_t before = m_level;
    SetZoomLevel(static_cast<uint32_t>(std::clamp(level, 0, COMPASS_ZOOM_LEVELS - 1)));
    if (m_level != before)
        if (auto* notify = static_cast<ICompassZoomControlNotify*>(GetNotify()))
            notify->ZoomLevelChosen(m_level);
}

void CCompassZoomControl::ZoomButtonClicked(int32_t delta) {
    Choose(static_cast<int32_t>(m_level) + delta);
}

void CCompassZoomControl::ZoomTickClicked(uint32_t level) {
    Choose(static_cast<int32_t>(std::min<uint32_t>(level, COMPASS_ZOOM_LEVELS - 1)));
}

void CCompassZoomControl::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p1, (void)p2;
    if (msgId == FRAME_MSG_RECT_CHANGED)
        Layout();
}

int32_t CCompassZoomControl::NativeSize(FrameParam p1) {
    CpAnswerSize(p1, {ZOOM_CONTROL_SIZE, ZOOM_CONTROL_SIZE});
    return 0;
}

void CCompassZoomButton::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 17);
}

void CCompassZoomButton::SetEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        FrameInvalidateContent(ThisFrame());
    }
}

void CCompassZoomButton::SetDelta(int32_t delta) {
    if (delta != m_delta) {
        m_delta = delta;
        FrameInvalidateContent(ThisFrame());
    }
}

void CCompassZoomButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const uint32_t state = !m_enabled ? 0 : m_pressed ? 1 : m_hovered ? 2 : 3;
                CpDrawSolid(ThisFrame(), BUTTON_ART[m_delta < 0 ? 0 : 1][state], rec->content);
            }
            break;
        case FRAME_MSG_HIT_TEST:
            AnswerRoundHit(p1, {ZOOM_BUTTON_SIZE * 0.5f, ZOOM_BUTTON_SIZE * 0.5f}, 169.0f);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0 && !m_pressed) {
                m_pressed = true;
                FrameInvalidateContent(ThisFrame());
                if (auto* notify = static_cast<ICompassZoomButtonNotify*>(GetNotify()))
                    notify->ZoomButtonClicked(m_delta);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const bool hovered = p1.Value() != 0; hovered != m_hovered) {
                m_hovered = hovered;
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (m_pressed) {
                m_pressed = false;
                FrameInvalidateContent(ThisFrame());
            }
            break;
        default:
            break;
    }
}

int32_t CCompassZoomButton::NativeSize(FrameParam p1) {
    CpAnswerSize(p1, {ZOOM_BUTTON_SIZE, ZOOM_BUTTON_SIZE});
    return 0;
}

void CCompassZoomTick::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 17);
    FrameSetOpacity(ThisFrame(), ZOOM_TICK_OPACITY);
}

void CCompassZoomTick::SetActive(bool active) {
    if (active != m_active) {
        m_active = active;
        FrameInvalidateContent(ThisFrame());
    }
}

void CCompassZoomTick::SetLevel(uint32_t level) {
    if (level != m_level) {
        m_level = level;
        FrameInvalidateContent(ThisFrame());
    }
}

void CCompassZoomTick::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const Vec2 c{(rec->content.x0 + rec->content.x1) * 0.5f, (rec->content.y0 + rec->content.y1) * 0.5f};
                CpDrawSolid(ThisFrame(), m_active ? TICK_ART_ACTIVE : TICK_ART_INACTIVE,
                            CpCentredRect(c, ZOOM_TICK_SIZE, ZOOM_TICK_SIZE), CompassZoomTickAngle(m_level));
            }
            break;
        case FRAME_MSG_HIT_TEST:
            AnswerRoundHit(p1, {ZOOM_TICK_SIZE * 0.5f, ZOOM_TICK_SIZE * 0.5f}, 49.0f);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                if (auto* notify = static_cast<ICompassZoomTickNotify*>(GetNotify()))
                    notify->ZoomTickClicked(m_level);
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameSetOpacity(ThisFrame(), p1.Value() != 0 ? 1.0f : ZOOM_TICK_OPACITY);
            break;
        default:
            break;
    }
}

int32_t CCompassZoomTick::NativeSize(FrameParam p1) {
    CpAnswerSize(p1, {ZOOM_TICK_SIZE, ZOOM_TICK_SIZE});
    return 0;
}

//============================================================================
// Bezel
//============================================================================

void CCompassBezel::Create(const FrameParam* createParam) {
    m_rendererManager = createParam ? createParam->As<WorldMapManagers::IRendererManager>() : nullptr;
    if (!m_rendererManager)
        LogPrintf(LOG_ERROR, "Compass: a bezel without its renderer manager (rendererManager)");
    FrameMouseEnable(ThisFrame(), 0);
}

void CCompassBezel::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_BUILD_CONTENT || !m_rendererManager)
        return;
    if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
        const Vec2 c{(rec->content.x0 + rec->content.x1) * 0.5f, (rec->content.y0 + rec->content.y1) * 0.5f};
        const FrameId parent = FrameGetParent(ThisFrame());
        const float scale = CompassScale(parent ? FrameGetSize(parent).x : 0.0f);
        // No bezel art is shipped: of it only the rim's north mark is
        // drawn, turned with the map about the centre; a plain square of
        // the art's size would cover the corner round the disc.
        CpDrawSolidTurned(ThisFrame(), BEZEL_NORTH_ART, CompassBezelNorthMark(c, scale),
                          -m_rendererManager->GetRotation(), c);
    }
}

int32_t CCompassBezel::NativeSize(FrameParam p1) {
    const FrameId parent = FrameGetParent(ThisFrame());
    const float scale = CompassScale(parent ? FrameGetSize(parent).x : 0.0f);
    CpAnswerSize(p1, {COMPASS_BEZEL_SIZE * scale, COMPASS_BEZEL_SIZE * scale});
    return 0;
}

//============================================================================
// Compass
//============================================================================

CCompassFrame::CCompassFrame() {
    AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, ANCHOR_POINT_FLAG_SHOWN);
    if (CDialogMgr* dialogs = UiGetDialogMgr()) {
        dialogs->AddNotify(this);
        m_dialogsBound = true;
    }
    m_zoomLevel = std::clamp(static_cast<int32_t>(PrefGetValue(PREF_VALUE_COMPASS_ZOOM)), 0, COMPASS_ZOOM_LEVELS - 1);
    m_spring.m_smoothTime = COMPASS_RETURN_SMOOTH;
    // The renderer clears the target itself.
    m_picture.SetClearEachFrame(false);
    m_picture.SetKeepPicture(true);
}

CCompassFrame::~CCompassFrame() {
    Teardown();
}

float CCompassFrame::Scale() const {
    return CompassScale(FrameGetSize(ThisFrame()).x);
}

void CCompassFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, ANCHOR_POINT_FLAG_SHOWN);
    AnchorPointSetFlags(COMPASS_ANCHOR_RIM, ANCHOR_POINT_FLAG_SHOWN);
    FrameMouseEnable(self, COMPASS_MOUSE_FLAGS);
    FrameRegisterMsg(self, PREF_MSG_FLAG_CHANGED);
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);

    const ::WorldMap::ViewportSize render{COMPASS_RENDER_SIZE, COMPASS_RENDER_SIZE};
    m_rendererManager = RendererManagerCreate(this, render);
    Vec3 player{};
    if (!ControlledPosition(&player))
        LogPrintf(LOG_ERROR, "Compass: made without a controlled agent (agent); it centres on the player later");
    m_lastPlayer = player;
    const float pos[2] = {player.x, player.y};
    m_spring.Set(pos);
    const RectF viewport{COMPASS_VIEWPORT_MIN, COMPASS_VIEWPORT_MIN, COMPASS_VIEWPORT_MAX, COMPASS_VIEWPORT_MAX};
    m_rendererManager->Init({player.x, player.y}, 0, render, viewport, COMPASS_TILING_SIZE, Scale());
    if (::WorldMap::IWorldMapRenderer* renderer = m_rendererManager->GetRenderer())
        renderer->SetDrawnPart(CompassDrawnPart());

    if (const FrameId bezel = FrameCreate(self, BEZEL_STYLES, COMPASS_CHILD_BEZEL, &CCompassBezel::Proc,
                                          FrameParam(static_cast<WorldMapManagers::IRendererManager*>(m_rendererManager))))
        FrameSetZOrder(bezel, BEZEL_ORDER);
    const FrameId zoom = FrameCreate(self, ZOOM_STYLES, COMPASS_CHILD_ZOOM, &CCompassZoomControl::Proc,
                                     FrameParam(static_cast<ICompassZoomControlNotify*>(this)));
    if (CCompassZoomControl* control = CCompassZoomControl::FromFrameId(zoom)) {
        control->SetZoomLevel(static_cast<uint32_t>(m_zoomLevel));
        FrameSetZOrder(zoom, ZOOM_ORDER);
    }
    ApplyZoom(m_zoomLevel);
    Resize();
    PrepareTarget();
    BindCharacter();
}

void CCompassFrame::Teardown() {
    if (m_dialogsBound) {
        if (CDialogMgr* dialogs = UiGetDialogMgr())
            dialogs->RemoveNotify(this);
        m_dialogsBound = false;
    }
    m_picture.Release();
    if (m_mask)
        RefCountPtrRelease(m_mask);
    m_mask = nullptr;
    UnbindCharacter();
    if (m_rendererManager) {
        RendererManagerDestroy(m_rendererManager);
        m_rendererManager = nullptr;
        AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, 0);
        AnchorPointSetFlags(COMPASS_ANCHOR_RIM, 0);
    }
}

void CCompassFrame::BindCharacter() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    m_character = character;
    m_character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
    if (m_rendererManager)
        m_rendererManager->SetBlendTarget(m_character->IsInWater());
}

void CCompassFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    if (character == m_character && m_rendererManager)
        m_rendererManager->SetBlendTarget(character->IsInWater());
}

void CCompassFrame::UnbindCharacter() {
    if (m_character)
        m_character->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_character = nullptr;
}

void CCompassFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character) {
        LogPrintf(LOG_ERROR, "Compass: told of another character (m_character == character)");
        return;
    }
    UnbindCharacter();
}

void CCompassFrame::OnDialogOpened(uint32_t dialog) {
    if (dialog == DIALOG_WORLD_MAP && m_rendererManager)
        m_rendererManager->EndStroke();
}

void CCompassFrame::ApplyZoom(int32_t level) {
    const int32_t previous = m_zoomLevel;
    m_zoomLevel = std::clamp(level, 0, COMPASS_ZOOM_LEVELS - 1);
    PrefSetValue(PREF_VALUE_COMPASS_ZOOM, static_cast<uint32_t>(m_zoomLevel));
    const float zoom = CompassZoomValue(m_zoomLevel, InArea());
    m_zoomValue = zoom;
    if (AtAreaZoom() && previous != 0)
        m_flags |= FLAG_RETURNING;
    PlayZoomSound();
    if (m_rendererManager)
        m_rendererManager->SetZoom(zoom, m_rendererManager->GetCenter(), false);
}

void CCompassFrame::OnInteriorEntered(uint32_t locationFlags) {
    if (locationFlags & COMPASS_AREA_FLAG)
        m_flags |= FLAG_AREA;
    else
        m_flags &= ~FLAG_AREA;
    ApplyZoom(m_zoomLevel);
    if (locationFlags & COMPASS_AREA_FLAG) {
        if (m_moved && IsPanned())
            m_flags |= FLAG_RETURNING;
        m_flags &= ~FLAG_PANNED;
    }
}

void CCompassFrame::OnInteriorLeft() {
    m_flags &= ~FLAG_AREA;
    ApplyZoom(m_zoomLevel);
}

FrameProc CCompassFrame::GetObjectFrameSetup(IWorldMapModel* model, uint32_t* childCodeFirst, uint32_t* childCodeTerm,
                                             uint32_t* mouseFlags) {
    if (!model)
        return nullptr;
    switch (model->GetType()) {
        case WORLD_MAP_MODEL_TYPE_AGENT: {
            IWorldMapAgent* agent = model->GetAgent();
            CharClient::CContext* chars = CharClientContext();
            Agent::IAgent* controlled = chars ? chars->GetControlledAgent() : nullptr;
            if (!agent || !controlled || agent->GetAgentId() != controlled->GetAgentId())
                return nullptr;
            *childCodeFirst = COMPASS_PLAYER_CHILD_FIRST;
            *childCodeTerm = COMPASS_PLAYER_CHILD_TERM;
            *mouseFlags = 0;
            return &CPlayerFrame::Proc;
        }
        case WORLD_MAP_MODEL_TYPE_MARKER: {
            const MarkerFacts marker = CpMarkerFactsOf(model);
            const bool ownIcon = (marker.defFlags & CP_MARKER_DEF_OWN_ICON) != 0;
            if (ownIcon && marker.kind != MARKER_TYPE_QUEST)
                return nullptr;
            const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
            if (map && (map->m_Flags & MAP_FLAG_NO_QUEST_MARKERS) && marker.kind == MARKER_TYPE_QUEST)
                return nullptr;
            *childCodeFirst = COMPASS_MARKER_CHILD_FIRST;
            *childCodeTerm = COMPASS_MARKER_CHILD_TERM;
            *mouseFlags = (ownIcon ? 0u : CP_MOUSE_FLAGS_CLICK) + (marker.kind == 0 ? 7u : 0u);
            return &CMarkerFrame::Proc;
        }
        case WORLD_MAP_MODEL_TYPE_PARTY:
            *childCodeFirst = COMPASS_PARTY_CHILD_FIRST;
            *childCodeTerm = COMPASS_PARTY_CHILD_TERM;
            *mouseFlags = CP_MOUSE_FLAGS_CLICK;
            return &CPartyMemberFrame::Proc;
        case WORLD_MAP_MODEL_TYPE_PING:
            *childCodeFirst = COMPASS_PING_CHILD_FIRST;
            *childCodeTerm = COMPASS_PING_CHILD_TERM;
            *mouseFlags = 0;
            return &CPingFrame::Proc;
        case WORLD_MAP_MODEL_TYPE_RESOURCE_NODE: {
            IWorldMapResourceNode* node = model->GetResourceNode();
            GadgetClient::IContext* gadgets = GadgetClientContext();
            *childCodeFirst = COMPASS_NODE_CHILD_FIRST;
            *childCodeTerm = COMPASS_NODE_CHILD_TERM;
            *mouseFlags = CpResourceNodeMouseFlags(node && gadgets ? gadgets->GetGadget(node->GetGadgetAgentId()) : nullptr);
            return &CResourceNodeFrame::Proc;
        }
        default:
            return nullptr;
    }
}

bool CCompassFrame::AcceptModel(IWorldMapModel* model) {
    if (!model || model->GetType() == WORLD_MAP_MODEL_TYPE_LABEL)
        return false;
    if (model->GetType() == WORLD_MAP_MODEL_TYPE_MARKER)
        return !CpMarkerFactsOf(model).hiddenOnCompass;
    return true;
}

void CCompassFrame::Step(float dt, const Vec3* player, const Vec2* look) {
    if (!m_rendererManager) {
        LogPrintf(LOG_ERROR, "Compass: a frame step without a renderer manager (m_rendererManager)");
        return;
    }
    bool moved = false;
    if (player) {
        moved = player->x != m_lastPlayer.x || player->y != m_lastPlayer.y || player->z != m_lastPlayer.z;
        if (moved) {
            m_spring.m_target[0] = player->x;
            m_spring.m_target[1] = player->y;
        }
        if (moved != m_moved && IsPanned() && !IsReturning())
            m_flags |= FLAG_RETURNING;
        if (IsReturning()) {
            m_spring.Update(dt);
            m_rendererManager->CenterOnWorldPoint({m_spring.m_value[0], m_spring.m_value[1]}, true);
            const float dx = m_spring.m_value[0] - player->x, dy = m_spring.m_value[1] - player->y;
            if (dx * dx + dy * dy < COMPASS_RETURN_DONE_SQ)
                m_flags &= ~(FLAG_RETURNING | FLAG_PANNED);
        } else if (!IsPanned() || AtAreaZoom()) {
            m_rendererManager->CenterOnWorldPoint({player->x, player->y}, true);
            const float at[2] = {player->x, player->y};
            m_spring.Set(at);
        }
        m_lastPlayer = *player;
        m_moved = moved;
    }
    if (look && !PrefGetFlag(PREF_FLAG_COMPASS_ROTATION))
        m_rendererManager->SetRotation(CompassRotation(*look));
    m_rendererManager->Advance(dt);
    m_picture.Render(m_rendererManager);
    // The content shows the picture turned: built again when the turn
    // changed (a new target and a resize build it anyway).
    const float rotation = m_rendererManager->GetRotation();
    if (!m_contentTurned || rotation != m_contentRotation) {
        m_contentTurned = true;
        m_contentRotation = rotation;
        FrameInvalidateContent(ThisFrame());
        FrameInvalidateContent(FrameGetChild(ThisFrame(), COMPASS_CHILD_BEZEL));
    }
}

void CCompassFrame::PrepareTarget() {
    const Vec2 size = CompassRenderTargetSize(FrameGetRootSize());
    // No mask art is shipped: the round mask is made here, once.
    if (!m_mask && GrGetActiveDevice()) {
        std::vector<uint32_t> pixels = CompassMaskPixels(COMPASS_MASK_SIZE);
        uint8_t* level = reinterpret_cast<uint8_t*>(pixels.data());
        const GrTextureCreateParams params{{COMPASS_MASK_SIZE, COMPASS_MASK_SIZE}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING};
        m_mask = GrTextureCreate(&level, GR_FORMAT_ARGB_8888, params);
    }
    if (m_picture.PrepareMasked({static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y)}, m_mask,
                                COMPASS_MASK_SHADER))
        FrameInvalidateContent(ThisFrame());
}

void CCompassFrame::BuildContent(const FrameBuildContentRec& rec) {
    if (!m_picture.Material() || !m_rendererManager)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(1);
    content.SetMaterial(m_picture.Material(), {static_cast<float>(m_picture.Size().width),
                                               static_cast<float>(m_picture.Size().height)});
    content.SetModelRect(CompassContentRect(rec.width, rec.height));
    float matrix[12];
    content.SetTextureMatrix(UiUvRotateAngle(matrix, m_rendererManager->GetRotation()));
    // The map turns under the mask, which stays put.
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::copy(std::begin(identity), std::end(identity), content.m_textureTransforms[1]);
    FrameAddContent(ThisFrame(), content);
}

void CCompassFrame::Resize() {
    if (!m_rendererManager)
        return;
    const RectF viewport{COMPASS_VIEWPORT_MIN, COMPASS_VIEWPORT_MIN, COMPASS_VIEWPORT_MAX, COMPASS_VIEWPORT_MAX};
    m_rendererManager->SetParentRect({COMPASS_RENDER_SIZE, COMPASS_RENDER_SIZE}, viewport, Scale());
}

void CCompassFrame::Layout(const FrameLayoutRec& rec) {
    if (std::fabs(rec.width - rec.height) > 1.0f)
        LogPrintf(LOG_ERROR, "Compass: Compass must be circular (%.1f by %.1f)", rec.width, rec.height);
    const FrameId self = ThisFrame();
    const Vec2 c = Centre(rec.width, rec.height);
    if (m_rendererManager)
        m_rendererManager->SetEdgeCircle(c, rec.width * 0.5f);
    if (const FrameId bezel = FrameGetChild(self, COMPASS_CHILD_BEZEL)) {
        const Vec2 size = FrameMeasureNativeSize(bezel, {rec.width, rec.height});
        FrameSetPlacement(bezel, {c.x - size.x * 0.5f, c.y - size.y * 0.5f}, size);
    }
    PrepareTarget();
    Resize();
    if (const FrameId zoom = FrameGetChild(self, COMPASS_CHILD_ZOOM))
        FrameSetPlacement(zoom, c, FrameMeasureNativeSize(zoom, {rec.width, rec.height}));
}

void CCompassFrame::Moved(const FrameRectChangedRec& rec) {
    const FrameId self = ThisFrame();
    AnchorPointSetFromFrame(self, COMPASS_ANCHOR_CORNER, {0.0f, rec.height});
    const Vec2 rim = CompassRimPoint(Centre(rec.width, rec.height), PI * 0.75f, 1.0f);
    AnchorPointSetFromFrame(self, COMPASS_ANCHOR_RIM, {rim.x - COMPASS_ICON_SIZE * 0.5f, rim.y - COMPASS_ICON_SIZE * 0.5f});
}

void CCompassFrame::OnMouse(uint32_t msgId, const FrameMouseMsg& mouse) {
    if (!m_rendererManager)
        return;
    const Vec2 point{mouse.x, mouse.y};
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (mouse.button == 0 && !(m_flags & FLAG_LEFT_HELD)) {
                m_flags |= FLAG_LEFT_HELD;
                if (!FrameIsKeyDown(COMPASS_KEY_WAYPOINT))
                    m_rendererManager->BeginStroke(point);
            } else if (mouse.button == 2) {
                m_lastMouse = point;
                if (!AtAreaZoom()) {
                    m_flags |= FLAG_DRAGGING;
                    FrameSetCursor(ThisFrame(), COMPASS_CURSOR_DRAG);
                }
            }
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (m_flags & FLAG_LEFT_HELD)
                m_rendererManager->MoveStroke(point);
            if (IsDragging()) {
                m_flags = (m_flags | FLAG_PANNED) & ~FLAG_RETURNING;
                FrameTimerKill(ThisFrame(), COMPASS_TIMER_RETURN);
                if (m_moved)
                    FrameTimerSet(ThisFrame(), COMPASS_TIMER_RETURN, COMPASS_RETURN_DELAY);
                m_rendererManager->PanByFramePixels({point.x - m_lastMouse.x, point.y - m_lastMouse.y});
                const Vec2 centre = m_rendererManager->MapToWorld(m_rendererManager->GetCenter());
                const float at[2] = {centre.x, centre.y};
                const float target[2] = {m_spring.m_target[0], m_spring.m_target[1]};
                m_spring.Set(at);
                m_spring.m_target[0] = target[0];
                m_spring.m_target[1] = target[1];
            }
            m_lastMouse = point;
            break;
        case FRAME_MSG_MOUSE_UP:
            if ((m_flags & FLAG_LEFT_HELD) && mouse.button == 0) {
                m_flags &= ~FLAG_LEFT_HELD;
                m_rendererManager->ReleaseStroke(point);
                if (FrameIsKeyDown(COMPASS_KEY_TELEPORT))
                    WorldMap::WorldMapTeleport(m_rendererManager->FrameToWorld(point));
                if (FrameIsKeyDown(COMPASS_KEY_WAYPOINT)) {
                    CharClient::CContext* chars = CharClientContext();
                    if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr) {
                        const Vec2 map = m_rendererManager->FrameToMap(point);
                        const float at[2] = {map.x, map.y};
                        player->SetWaypoint(at, 0);
                    }
                }
            }
            if (!(mouse.buttonState & FRAME_MOUSE_ENABLE_RIGHT) && IsDragging()) {
                m_flags &= ~FLAG_DRAGGING;
                FrameSetCursor(ThisFrame(), COMPASS_CURSOR_NORMAL);
            }
            break;
        case FRAME_MSG_MOUSE_WHEEL:
            ApplyZoom(CompassWheelLevel(m_zoomLevel, mouse.button));
            if (auto* control = CCompassZoomControl::FromFrameId(FrameGetChild(ThisFrame(), COMPASS_CHILD_ZOOM)))
                control->SetZoomLevel(static_cast<uint32_t>(m_zoomLevel));
            break;
        default:
            break;
    }
}

void CCompassFrame::OnMouseLeft() {
    if (m_flags & FLAG_LEFT_HELD) {
        m_flags &= ~FLAG_LEFT_HELD;
        if (m_rendererManager)
            m_rendererManager->EndStroke();
    }
    m_flags &= ~FLAG_DRAGGING;
    FrameSetCursor(ThisFrame(), COMPASS_CURSOR_NORMAL);
}

void CCompassFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_HIT_TEST:
            if (const FrameHitTestRec* rec = p1.As<const FrameHitTestRec>())
                AnswerRoundHit(p1, {rec->width * 0.5f, rec->height * 0.5f}, rec->width * rec->width * 0.25f);
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_MOUSE_WHEEL:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                OnMouse(msgId, *mouse);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value() == 0)
                OnMouseLeft();
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (const FrameRectChangedRec* rec = p1.As<const FrameRectChangedRec>())
                Moved(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == COMPASS_TIMER_RETURN)
                m_flags |= FLAG_RETURNING;
            break;
        case FRAME_MSG_VISIBLE:
            AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, p1.Value() != 0 ? ANCHOR_POINT_FLAG_SHOWN : 0);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                Vec3 player{};
                Vec2 look{};
                const bool hasPlayer = ControlledPosition(&player);
                const bool hasLook = CameraLook(&look);
                Step(times[0], hasPlayer ? &player : nullptr, hasLook ? &look : nullptr);
            }
            break;
        default:
            break;
    }
    (void)p2;
}

void CCompassFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != PREF_MSG_FLAG_CHANGED)
        return;
    // A north-up compass stops turning.
    if (const PrefMsgValue* change = p1.As<const PrefMsgValue>();
        change && change->pref == PREF_FLAG_COMPASS_ROTATION && change->value && m_rendererManager)
        m_rendererManager->SetRotation(0.0f);
}

int32_t CCompassFrame::NativeSize(FrameParam p1) {
    CpAnswerSize(p1, {COMPASS_NATIVE_SIZE, COMPASS_NATIVE_SIZE});
    return 0;
}

}  // namespace Ui::Compass
