// The party portrait, health bar, profession and level, and party icon.

#include "Game/Ui/Widgets/Party/Party.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui::Party {

namespace {

constexpr uint32_t ART_FRAME = 111654;
constexpr uint32_t ART_SINGLE_FRAME = 111657;
constexpr uint32_t ART_DOWNED = 111656;
constexpr uint32_t ART_PLACEHOLDER = 111659;
constexpr uint32_t ART_HEALTH_BACK = 111163;
constexpr uint32_t ART_HEALTH_BAR = 111164;
constexpr uint32_t ART_HEALTH_MASK = 111165;
constexpr uint32_t ART_LEVEL_BACK = 111653;
// The frame art's shader, which dims the picture by its parameter: the dead
// look.
constexpr uint32_t SHADER_FRAME = 13;
// Compared with GetLifeState. Dead selects the dimmed frame art, downed the pulsing overlay and
// the red bar colours.
constexpr uint32_t LIFE_DEAD = 1;
constexpr uint32_t LIFE_DOWNED = 2;
constexpr int32_t CONTEXT_MENU_CHILD = 3;
// Colours as 0xAARRGGBB.
constexpr uint32_t HEALTH_BACK = 0xFF0D2501, HEALTH_BACK_DOWNED = 0xFF350101;
constexpr uint32_t HEALTH_BAR = 0xFF6AC951, HEALTH_BAR_DOWNED = 0xFF8C0101;

// Returns a material the caller must release, or null. A second file id of zero means a single
// texture; if a second one is asked for but its path can't be made, the result is null and not a
// one-texture material.
CIGrMaterial* Material(uint32_t fileId, uint32_t second, uint32_t shader) {
    wchar path[FILE_ID_PATH_CHARS] = {}, path2[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(fileId, path))
        return nullptr;
    if (second)
        return FileMakeIdPath(second, path2) ? UiGetMaterialCache()->GetMaterial(path, path2, shader) : nullptr;
    return UiGetMaterialCache()->GetMaterial(path, shader);
}

// One quad of the art over rect, showing the region of the art (in texels).
void Draw(FrameId frame, CIGrMaterial* material, Vec2 art, const RectF& region, const RectF& rect, uint32_t layer,
          uint32_t argb = 0xFFFFFFFFu, const float* params = nullptr) {
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, art);
    item.SetModelRect(rect);
    item.SetTextureRect(PartyArtUv(art, region));
    item.SetColor(argb);
    if (params)
        item.SetParamVector(params);
    FrameAddContent(frame, item);
    RefCountPtrRelease(material);
}

}  // namespace

// The art is a 256 by 256 sheet of four pictures. Bit 0 picks the column and bit 1 the row, so
// variant 2 gives (0, 128)-(128, 256). Higher bits have no effect.
RectF PartyFrameQuadrant(uint32_t variant) {
    const float x = (variant & 1) ? 128.0f : 0.0f, y = (variant & 2) ? 128.0f : 0.0f;
    return {x, y, x + 128.0f, y + 128.0f};
}

// Texels count from the top while the texture's v runs from the bottom, so the y values are
// subtracted from 1 and trade places. In 256 by 256 art the region (0, 0)-(128, 128) becomes (0,
// 0.5)-(0.5, 1).
RectF PartyArtUv(Vec2 art, const RectF& texels) {
    return {texels.x0 / art.x, 1.0f - texels.y1 / art.y, texels.x1 / art.x, 1.0f - texels.y0 / art.y};
}

// Turns a profession into an icon index, not a file id; PartyIconArt does that second step.
// Profession 3 gives icon 12, which gives art 111337. An unknown profession is logged and becomes
// 0, which the icon frame treats as nothing to draw.
uint32_t PartyProfessionIcon(uint32_t profession) {
    static const uint32_t ICONS[9] = {0, 6, 5, 12, 7, 8, 11, 10, 9};
    if (profession >= 9) {
        LogPrintf(LOG_ERROR, "Party: profession %u (No valid case for switch variable 'prof').", profession);
        return 0;
    }
    return ICONS[profession];
}

// The table is indexed by the values PartyProfessionIcon returns, so its order is tied to that
// table. Index 0 and anything from 13 up yield 0, meaning no art.
uint32_t PartyIconArt(uint32_t icon) {
    static const uint32_t ART[13] = {0,      111677, 111678, 111676, 111679, 111348, 111339,
                                     111345, 111346, 111343, 111341, 111335, 111337};
    if (icon >= 13) {
        LogPrintf(LOG_ERROR, "Party: icon %u (No valid case for switch variable 'icon').", icon);
        return 0;
    }
    return ART[icon];
}

// The icon art is 32 texels wide with the content covering its inner 24, so 4 texels hang over on
// each side. A 24 by 24 content at the origin gives (-4, -4)-(28, 28); other sizes scale the
// overhang.
RectF PartyIconRect(const RectF& content) {
    const float sx = (content.x1 - content.x0) / 24.0f, sy = (content.y1 - content.y0) / 24.0f;
    return {content.x0 - 4.0f * sx, content.y0 - 4.0f * sy, content.x0 + 28.0f * sx, content.y0 + 28.0f * sy};
}

// The phase stays in [0, 2) for a phase and step that aren't negative, and a full pulse takes one
// unit of dt. From 1.9 a step of 0.1 reaches 2.1 and wraps to 0.1.
float PartyAdvancePhase(float phase, float dt) {
    // A long frame may step past several whole pulses.
    return std::fmod(phase + 2.0f * dt, 2.0f);
}

// A triangle wave: grey climbs from 0 to 255 while the phase goes from 0 to 1, then falls back
// towards 0 as it nears 2.
float PartyDownedGrey(float phase) {
    const float n = std::floor(phase);
    const float f = phase - n;
    // The value at the end of the current half: 1 in the first, 0 in the second. At phase 0.25 the
    // result is 0.25 * 255 = 63.75; at 1.25 it is (1 - 0.25) * 255 = 191.25.
    const float rising = std::fmod(n + 1.0f, 2.0f);
    return (n + (rising - n) * f) * 255.0f;
}

//============================================================================
// Portrait
//============================================================================

CPortraitFrame::~CPortraitFrame() {
    Observe(nullptr);
}

void CPortraitFrame::Create(const FrameParam* createParam) {
    // Kept apart from m_user: this one serves just the tooltip, while the picture and the menu
    // wait for PORTRAIT_MSG_SET_USER.
    m_tooltipUser = createParam ? createParam->As<PortalClient::IUser>() : nullptr;
    FrameCreate(ThisFrame(), 0x4508, CHILD_IMAGE, AgentStatusPortraitProc, nullptr);
    // Its clicks target the member or open the member's menu; its hover
    // shows the tooltip.
    FrameMouseEnable(ThisFrame(), FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_RIGHT | FRAME_MOUSE_ENABLE_HOVER);
}

// The one place where m_character changes, so that registration and pointer always match. The
// early return keeps the same character from being registered twice.
void CPortraitFrame::Observe(CharClient::ICharacter* character) {
    if (m_character == character)
        return;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
}

void CPortraitFrame::SetUser(PortalClient::IUser* user) {
    if (!user) {
        LogPrintf(LOG_ERROR, "Party: a portrait without a user (user).");
        return;
    }
    // A new user's predecessor must stop sending life events even if the new one has no character.
    // For the same user the registration stays, which makes repeated refreshes cheap.
    if (user != m_user)
        Observe(nullptr);
    m_user = user;
    const FrameId self = ThisFrame();
    const FrameId image = FrameGetChild(self, CHILD_IMAGE);
    CharClient::ICharacter* character = PartyUserCharacter(user);
    if (character) {
        // Frames without this style never observe a character, so m_character stays null and the
        // dead and downed looks are off for them.
        if (FrameTestStyles(self, PORTRAIT_STYLE_LIFE)) {
            Observe(character);
            // A member already downed when the portrait is set sends no OnDowned, so the pulse is
            // started here, from its dark end.
            if (character->GetLifeState() == LIFE_DOWNED) {
                FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
                m_phase = 0.0f;
            }
        }
        FrameSendMsg(image, AgentStatus::PORTRAIT_IMAGE_MSG_SET_AGENT, character->GetAgent(), nullptr);
        FrameShow(image, true);
    } else {
        // Hiding the image matters beyond the picture: BuildContent draws the placeholder when the
        // image isn't shown.
        FrameShow(image, false);
        FrameSendMsg(image, AgentStatus::PORTRAIT_IMAGE_MSG_SET_AGENT, nullptr, nullptr);
    }
    FrameSendMsg(image, AgentStatus::PORTRAIT_IMAGE_MSG_REFRESH, nullptr, nullptr);
    FrameInvalidateContent(self);
}

void CPortraitFrame::BuildContent(const FrameBuildContentRec& rec) {
    const FrameId self = ThisFrame();
    // The later life checks rely on this flag to guard m_character against null.
    const bool life = FrameTestStyles(self, PORTRAIT_STYLE_LIFE) && m_character;
    if (FrameTestStyles(self, PORTRAIT_STYLE_SINGLE)) {
        Draw(self, Material(ART_SINGLE_FRAME, 0, UI_SHADER_TEXTURED), {256.0f, 256.0f}, {0, 0, 256, 256}, rec.content, 0);
    } else {
        float dead[4];
        // The frame shader takes 1 for the dead look and 0 for the normal one. The single-frame
        // art above uses the plain textured shader and has no such dimming.
        UiGetMaterialCache()->GetScalarParams(dead, life && m_character->GetLifeState() == LIFE_DEAD ? 1.0f : 0.0f);
        Draw(self, Material(ART_FRAME, 0, SHADER_FRAME), {256.0f, 256.0f}, PartyFrameQuadrant(m_variant), rec.content, 0,
             0xFFFFFFFFu, dead);
    }
    if (life && m_character->GetLifeState() == LIFE_DOWNED) {
        // The grey goes into alpha and the three colours alike, so the overlay fades as a whole.
        // At phase 1.25 the value 191.25 rounds to 191, giving 0xBFBFBFBF.
        const uint32_t g = static_cast<uint32_t>(std::lround(PartyDownedGrey(m_phase))) & 0xFF;
        Draw(self, Material(ART_DOWNED, 0, UI_SHADER_TEXTURED), {256.0f, 256.0f}, PartyFrameQuadrant(m_variant), rec.content, 1,
             g << 24 | g << 16 | g << 8 | g);
    }
    const FrameId image = FrameGetChild(self, CHILD_IMAGE);
    if (!image || !FrameIsShown(image)) {
        // The quad is twice the content's size about the same centre. For content (0, 0)-(64, 64)
        // it covers (-32, -32)-(96, 96), which puts the 128-texel art at one texel per unit.
        const float w = rec.content.x1 - rec.content.x0, h = rec.content.y1 - rec.content.y0;
        // The placeholder's inner (32, 32)-(96, 96) covers the rect.
        const RectF art = {rec.content.x0 - w / 2.0f, rec.content.y0 - h / 2.0f, rec.content.x1 + w / 2.0f,
                           rec.content.y1 + h / 2.0f};
        Draw(self, Material(ART_PLACEHOLDER, 0, UI_SHADER_TEXTURED), {128.0f, 128.0f}, {0, 0, 128, 128}, art, 3);
    }
}

void CPortraitFrame::Click(const FrameMouseMsg& mouse) {
    CharClient::ICharacter* character = PartyUserCharacter(m_user);
    if (mouse.button == 0 && character) {
        Agent::IAgent* agent = character->GetAgent();
        AgentSelection::IAgentSelection* selection = AgentSelectionContext();
        // An agent is selected only if the selection context accepts it; without a character a
        // click with button 0 does nothing.
        if (agent && selection && selection->AgentCanBeSelection(agent))
            selection->SetLockedSelection(agent);
    } else if (mouse.button == 2) {
        // The tooltip is closed first, so that it doesn't stay up beside the menu.
        if (const FrameId tooltip = FrameGetChild(ThisFrame(), CHILD_TOOLTIP))
            FrameDestroy(tooltip);
        CharClient::CContext* chars = CharClientContext();
        // Same choice as in the member frame: the character's menu if the agent leads to a
        // CCharacter, otherwise the user's.
        CharClient::CCharacter* found = character && chars ? chars->CharacterFindByAgent(character->GetAgent()) : nullptr;
        if (found)
            ContextMenuOpenForCharacter(ThisFrame(), CONTEXT_MENU_CHILD, {mouse.x, mouse.y}, found);
        else if (m_user)
            ContextMenuOpenForUser(ThisFrame(), CONTEXT_MENU_CHILD, {mouse.x, mouse.y}, m_user);
    }
}

void CPortraitFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                Click(*mouse);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                const FrameId tooltip = FrameGetChild(ThisFrame(), CHILD_TOOLTIP);
                // Testing for an existing tooltip keeps repeated hover messages from creating a
                // second child under the same code, and leaving destroys it only if it is there.
                if (mouse->inside && m_tooltipUser && !tooltip)
                    CtlDialogCreateDefault(ThisFrame(), CHILD_TOOLTIP, 0, PartyTooltipProc, m_tooltipUser);
                else if (!mouse->inside && tooltip)
                    FrameDestroy(tooltip);
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* dt = p1.As<const float>()) {
                // Arrives only while registered, which happens when the member is downed. Each
                // step asks for a redraw, since the pulse is computed in BuildContent.
                m_phase = PartyAdvancePhase(m_phase, dt[0]);
                FrameInvalidateContent(ThisFrame());
            }
            break;
        default:
            break;
    }
}

int32_t CPortraitFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {64.0f, 64.0f};
    return 0;
}

void CPortraitFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == PORTRAIT_MSG_SET_USER) {
        SetUser(p1.As<PortalClient::IUser>());
    } else if (hdr.msgId == PORTRAIT_MSG_SET_ENTRY_CODE) {
        if (const int32_t* code = p1.As<const int32_t>()) {
            // Reduces any entry code to one of the four frame pictures, so neighbouring entries
            // differ: code 6 gives variant 2, and -1 gives 3 after the unsigned cast.
            m_variant = static_cast<uint32_t>(*code) & 3;
            FrameInvalidateContent(ThisFrame());
        }
    }
}

// Starts the advance messages that drive the pulse. The image child is redrawn too, as it is a
// frame of its own.
void CPortraitFrame::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (character != m_character)
        return;
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateContent(FrameGetChild(ThisFrame(), CHILD_IMAGE));
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Stops the pulse. The redraw then reads the life state afresh, so nothing about the death itself
// is stored here.
void CPortraitFrame::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (character != m_character)
        return;
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateContent(FrameGetChild(ThisFrame(), CHILD_IMAGE));
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CPortraitFrame::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState, (void)value;
    // Revival needs the same steps as death: stop the pulse and redraw. The look that follows
    // depends on the character's state when drawn, not on which event came.
    OnDeath(character, nullptr);
}

void CPortraitFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    // Drops the pointer before the character goes, so that later drawing can't read its life
    // state.
    Observe(nullptr);
    FrameInvalidateContent(ThisFrame());
}

//============================================================================
// Health
//============================================================================

CHealthFrame::CHealthFrame() : m_portal(PortalModelContext()) {
    if (m_portal)
        m_portal->AddNotify(this);
}

CHealthFrame::~CHealthFrame() {
    if (m_portal)
        m_portal->RemoveNotify(this);
}

void CHealthFrame::Create(const FrameParam* createParam) {
    m_user.Set(createParam ? createParam->As<PortalClient::IUser>() : nullptr);
    if (!m_user)
        LogPrintf(LOG_ERROR, "Party: a health bar without a user (msg.createParam).");
    // The bar is polled: each advance message reads the ratio again and redraws. No health event
    // is needed, and it keeps asking even while the member has no character.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Copies what drawing needs into m_fraction and m_downed, so BuildContent doesn't touch the
// character.
void CHealthFrame::Update() {
    CharClient::ICharacter* character = PartyUserCharacter(m_user.Get());
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    if (!agent) {
        // With no agent to ask, the bar returns to its normal colours but keeps the last known
        // fraction.
        m_downed = false;
        return;
    }
    if (const CCombatTracker* tracker = UiGetCombatTracker())
        m_fraction = tracker->GetHealthRatio(agent->GetAgentId());
    m_downed = character->GetLifeState() == LIFE_DOWNED;
}

void CHealthFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        Update();
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        if (!rec)
            return;
        const RectF& r = rec->content;
        // The art is larger than the bar, reaching 5 beyond the left and top and 8 beyond the
        // right and bottom. At the native 120 by 10 the quads are 133 by 23. Background and fill
        // use the same rect, so they line up.
        const RectF art = {r.x0 - 5.0f, r.y0 - 5.0f, r.x1 + 8.0f, r.y1 + 8.0f};
        const FrameId self = ThisFrame();
        Draw(self, Material(ART_HEALTH_BACK, 0, UI_SHADER_TEXTURED), {256.0f, 32.0f}, {0, 0, 256, 32}, art, 0,
             m_downed ? HEALTH_BACK_DOWNED : HEALTH_BACK);
        float params[4];
        UiGetMaterialCache()->GetScalarParams(params, m_fraction);
        // The fraction goes to the fill shader as its parameter. The quad itself keeps its full
        // size whatever the health, and layer 1 puts it over the background.
        Draw(self, Material(ART_HEALTH_BAR, ART_HEALTH_MASK, UI_SHADER_BAR_FILL), {256.0f, 32.0f}, {0, 0, 256, 32},
             art, 1, m_downed ? HEALTH_BAR_DOWNED : HEALTH_BAR, params);
    }
}

int32_t CHealthFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {120.0f, 10.0f};
    return 0;
}

//============================================================================
// Profession and level
//============================================================================

CProfessionLevelFrame::CProfessionLevelFrame() : m_portal(PortalModelContext()) {
    if (m_portal)
        m_portal->AddNotify(this);
}

CProfessionLevelFrame::~CProfessionLevelFrame() {
    if (m_portal)
        m_portal->RemoveNotify(this);
}

// Makes the two children empty; SetUser fills them, so it has to come after creation. Refresh
// skips a child that isn't there, and a repeated SetUser with the same user returns without trying
// again.
void CProfessionLevelFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0x10, CHILD_ICON, WidgetObjectProc<CPartyIcon>, nullptr);
    const FrameId level = FrameCreate(ThisFrame(), 0x10, CHILD_LEVEL, CtlTextProc, nullptr);
    CtlTextSetStyle(level, 6);
    FrameSendMsg(level, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10, nullptr);
}

void CProfessionLevelFrame::SetUser(PortalClient::IUser* user) {
    if (user == m_user)
        return;
    m_user = user;
    Refresh();
}

void CProfessionLevelFrame::Refresh() {
    if (!m_user)
        return;
    const FrameId self = ThisFrame();
    if (const FrameId level = FrameGetChild(self, CHILD_LEVEL)) {
        const uint32_t value = m_user->GetLevel();
        CtlTextSetText(level, TextEncodeIdArgs(PARTY_TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
        // A level of 0 hides the number instead of showing a zero.
        FrameShow(level, value != 0);
    }
    if (const FrameId icon = FrameGetChild(self, CHILD_ICON)) {
        const uint32_t index = PartyProfessionIcon(m_user->GetProfession());
        // The index is sent by address and the icon copies it during the message, so a local
        // variable is enough.
        FrameSendMsg(icon, PARTY_ICON_MSG_SET, &index, nullptr);
    }
}

// Level and profession events come for other users as well, hence the comparison; both lead to the
// same full refresh.
void CProfessionLevelFrame::OnUserLevelChange(PortalClient::IUser* user) {
    if (user == m_user)
        Refresh();
}

void CProfessionLevelFrame::OnUserProfessionChange(PortalClient::IUser* user) {
    if (user == m_user)
        Refresh();
}

void CProfessionLevelFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF rect = rec->content;
        if (const FrameId level = FrameGetChild(self, CHILD_LEVEL))
            FramePlaceInMargins(level, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
        if (const FrameId icon = FrameGetChild(self, CHILD_ICON)) {
            // A fresh copy of the content, so that placing the level at the bottom has no
            // influence on the icon at the top. The two may overlap in a frame 32 high.
            RectF top = rec->content;
            // The flags say which of the numbers count: width and height are given as 20 by 20 in
            // place of the icon's own size.
            FrameMarginsParams size = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, 20.0f, 20.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f};
            FramePlaceInMargins(icon, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &top, &size);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(self, Material(ART_LEVEL_BACK, 0, UI_SHADER_TEXTURED), {32.0f, 32.0f}, {0, 0, 32, 32}, rec->content, 0);
    }
}

int32_t CProfessionLevelFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {32.0f, 32.0f};
    return 0;
}

//============================================================================
// Party icon
//============================================================================

void CPartyIcon::Create(const FrameParam* createParam) {
    // The icon takes no mouse input of its own.
    FrameMouseEnable(ThisFrame(), 0);
    // The starting index is optional. The level frame passes none and sends PARTY_ICON_MSG_SET
    // later, which also triggers the redraw.
    if (const uint32_t* index = createParam ? createParam->As<const uint32_t>() : nullptr)
        m_icon = *index;
}

void CPartyIcon::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != PARTY_ICON_MSG_SET)
        return;
    if (const uint32_t* index = p1.As<const uint32_t>()) {
        m_icon = *index;
        FrameInvalidateContent(ThisFrame());
    }
}

void CPartyIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameBuildContentRec* rec = msgId == FRAME_MSG_BUILD_CONTENT ? p1.As<const FrameBuildContentRec>() : nullptr;
    // Index 0 is caught before the lookup, and a bad index comes back as 0 after being logged.
    // Either way no quad is drawn.
    const uint32_t art = rec && m_icon ? PartyIconArt(m_icon) : 0;
    if (!art)
        return;
    Draw(ThisFrame(), Material(art, 0, UI_SHADER_TEXTURED), {32.0f, 32.0f}, {0, 0, 32, 32}, PartyIconRect(rec->content),
         0);
}

}  // namespace Ui::Party
