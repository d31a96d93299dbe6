/*
 * Turns life and profession notifications about the controlled character into screen effects and
 * on-screen widgets. Init registers for the notifications and picks the starting state. After that
 * the notifications and the going-downed timer lead to MoveTo, which runs the steps listed for the
 * old and new state or falls back to EnterUnlisted. Those steps are built from Show, Hide, Effect
 * and Revert. Widgets are not kept in members: Widget looks them up in the scene frame by child
 * code, so a frame that is gone reads as 0.
 */
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharProfession.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Ui/Widgets/Downed/DwnBanner.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"
#include "Game/Ui/Widgets/Downed/DwnRally.h"
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"

#include <cstdio>

namespace Ui::Gameplay {

namespace {

constexpr uint32_t PROFESSION_STATE_LIFE_FORCE = 5;
constexpr float GOING_DOWNED_SECONDS = 2.0f;
constexpr float FADE_SECONDS = 0.5f;
constexpr float BANNER_FADE_OUT_SECONDS = 0.25f;
constexpr uint32_t FADE_FLAG_FROM_SOURCE = 4;
constexpr uint32_t FADE_FLAG_DESTROY = 1;
constexpr const wchar* POST_PROC_TIME = u"Vlm.Common.Configuration.Downed Post Proc Time";
constexpr const wchar* POST_PROC_REVERT_TIME = u"Vlm.Common.Configuration.Downed Post Proc Revert Time";

// Indexed by EWidget, like the two tables below, so a change to the enum's order has to be made in
// all three.
constexpr FrameProc WIDGET_PROCS[CDownedManager::WIDGETS] = {
    Ui::Downed::CDownedBannerFrame::Proc, DownedHealthBarProc,
    DownedNecroLifeForceBarProc, Ui::Downed::CDownedRallyFrame::Proc,
    Ui::Downed::CDownedRallyBannerFrame::Proc, DownedSkillbarProc,
};
// The rally panel and the rally banner are created with a null parameter, the others with the
// character pointer.
constexpr bool WIDGET_TAKES_CHARACTER[CDownedManager::WIDGETS] = {true, true, true, false, false, true};
// Distance from rect.y0 up to the widget's bottom edge. The 0 of RALLY_BANNER is not read, because
// Layout places that one by margins.
constexpr float WIDGET_BOTTOM[CDownedManager::WIDGETS] = {90.0f, 160.0f, 160.0f, 100.0f, 0.0f, 95.0f};

// Gives each widget a bit of its own: HEALTH_BAR is 1 and yields 2, SKILLBAR is 5 and yields 32.
constexpr uint32_t Bit(CDownedManager::EWidget widget) {
    return 1u << widget;
}
// The widgets a state shows.
uint32_t ShownIn(uint32_t state) {
    // These masks must agree with what the cases in MoveTo show, since EnterUnlisted derives its
    // hides and shows from them alone. RALLY_BANNER is in no mask: OnRevive shows it outside the
    // state machine.
    switch (state) {
        case UI_STATE_GOING_DOWNED:
            return Bit(CDownedManager::BANNER);
        case UI_STATE_DOWNED:
            return Bit(CDownedManager::HEALTH_BAR) | Bit(CDownedManager::SKILLBAR);
        case UI_STATE_DEAD:
            return Bit(CDownedManager::HEALTH_BAR) | Bit(CDownedManager::RALLY);
        case UI_STATE_PROFESSION:
            return Bit(CDownedManager::LIFE_FORCE_BAR) | Bit(CDownedManager::SKILLBAR);
        default:
            return 0;
    }
}

// While the instance's flag bit 0 is set the rally panel stays away.
bool RallyAllowed() {
    const InstanceClient::IContext* instance = InstanceClientContext();
    // Without an instance context the panel is allowed.
    return !instance || !instance->IsFlagBit0Set();
}

void DefaultSetColors(const uint8_t tint[3], const uint8_t key[3], float a, float b, float c) {
    PostProcSetFadeColors(tint, key, a, b, c);
}
constexpr DownedEffects DEFAULT_EFFECTS = {DefaultSetColors, PostProcFadeIn, PostProcFadeOut};
// Static, so a replacement table applies to every manager in the process, including its
// destructor.
const DownedEffects* s_effects = &DEFAULT_EFFECTS;

// A configuration number by name; 0 (logged) when it is missing or not a number.
float ConfigNumber(const wchar* name, const char* label) {
    Content::IContext* content = ContentContext();
    const Content::IContentDef* def =
        content ? content->FindByName(Content::CConfigurationDef::TYPE, {name, ContentHashName(name)}) : nullptr;
    // The cast relies on the lookup having asked for CConfigurationDef::TYPE, and it keeps a null
    // result null for the test below.
    const Content::CConfigurationDef* config = reinterpret_cast<const Content::CConfigurationDef*>(def);
    if (!config) {
        LogPrintf(LOG_ERROR, "Ui: configuration number \"%s\" is missing (configDef)", label);
        return 0.0f;
    }
    // The type is tested before the value is read as a float. A mismatch gives 0, which Effect and
    // Revert pass on as the fade time.
    if (config->GetType() != Content::CONTENT_TYPE_NUMBER) {
        LogPrintf(LOG_ERROR, "Ui: configuration \"%s\" is no number (configDef->GetType() == CONTENT_TYPE_NUMBER)",
                  label);
        return 0.0f;
    }
    return ContentVariantGetFloat(config->GetValue());
}

}  // namespace

// Keeps the pointer, not a copy, so the table must live until it is replaced. Null restores the
// default table.
void CDownedManager::SetEffectsForTest(const DownedEffects* effects) {
    s_effects = effects ? effects : &DEFAULT_EFFECTS;
}

// The notification link is cut before the object goes, or the character would be left with a
// dangling listener. The pointer is already null if OnDestroy ran first. The effect is faded out
// with a time of 0, whatever state the manager was in.
CDownedManager::~CDownedManager() {
    if (m_controlledCharacter)
        m_controlledCharacter->RemoveNotify(this);
    m_controlledCharacter = nullptr;
    s_effects->fadeOut(0.0f);
}

void CDownedManager::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                          uint32_t layerTerm, uint32_t timerFirst, uint32_t timerTerm) {
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    // The comparison is strict, so the range must hold at least one code more than CHILDREN. The
    // six widgets use only offsets 0 to 5 of it.
    ASSERTMSG(CHILDREN < childTerm - childFirst, "CHILDREN < childCodeTerm - childCodeFirst");
    ASSERTMSG(CHILDREN < layerTerm - layerFirst, "CHILDREN < layerTerm - layerFirst");
    ASSERTMSG(TIMERS < timerTerm - timerFirst, "TIMERS < timerTerm - timerFirst");
    m_sceneFrameId = sceneFrameId;
    m_childFirst = childFirst;
    m_layerFirst = layerFirst;
    m_timerFirst = timerFirst;
    CharClient::CContext* chars = CharClientContext();
    m_controlledCharacter = chars ? chars->GetControlledCharacter() : nullptr;
    // Without a character nothing is registered, so no notification arrives and the manager stays
    // in the normal state.
    if (!m_controlledCharacter) {
        MoveTo(UI_STATE_NORMAL);
        return;
    }
    m_controlledCharacter->AddNotify(this);
    const CharClient::CProfession* profession = m_controlledCharacter->GetProfession();
    // Life force is tested first, so a character that is also downed or dead enters the profession
    // state. Every move made here starts from UI_STATE_UNINITIALIZED, whose cases show the bars at
    // once instead of fading them in.
    if (profession && profession->GetState() == PROFESSION_STATE_LIFE_FORCE)
        MoveTo(UI_STATE_PROFESSION);
    else if (m_controlledCharacter->IsDowned())
        MoveTo(UI_STATE_DOWNED);
    else if (m_controlledCharacter->IsDead())
        MoveTo(UI_STATE_DEAD);
    else
        MoveTo(UI_STATE_NORMAL);
}

FrameId CDownedManager::Widget(EWidget widget) const {
    // The child code is the first code plus the enum value: with a first code of 300030 the skill
    // bar is child 300035. Before Init there is no scene frame and the answer is 0. A widget that
    // is still fading out is still found.
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, static_cast<int32_t>(m_childFirst + widget)) : 0;
}

int32_t CDownedManager::OnTimer(uint32_t timerId) {
    // Only the first timer code is used; 0 tells the caller that the timer belongs to someone
    // else.
    if (timerId != m_timerFirst)
        return 0;
    // An unexpected state is only logged; the move to downed still follows.
    if (m_state != UI_STATE_GOING_DOWNED)
        LogPrintf(LOG_ERROR, "Ui: going-downed timer in state %u (m_state == UI_STATE_GOING_DOWNED)", m_state);
    MoveTo(UI_STATE_DOWNED);
    return 1;
}

// Places just the widgets that exist now. Show sets no position itself, so a widget created later
// gets its place from the next call.
void CDownedManager::Layout(const RectF& rect) {
    const float cx = (rect.x0 + rect.x1) / 2.0f;
    for (EWidget widget : {BANNER, HEALTH_BAR, LIFE_FORCE_BAR, RALLY, SKILLBAR}) {
        if (const FrameId frame = Widget(widget)) {
            const Vec2 size = FrameGetNativeSize(frame);
            // y0 is the lower edge and heights count upwards from it. For a rectangle from (100,
            // 20) to (900, 620) the centre is 500, so a health bar 200 wide starts at x 400 with
            // its bottom at 20 + 160 = 180.
            FrameSetPlacement(frame, {cx - size.x / 2.0f, rect.y0 + WIDGET_BOTTOM[widget]}, size);
        }
    }
    if (const FrameId banner = Widget(RALLY_BANNER)) {
        // The margins are consumed from a copy, because the caller's rectangle is const.
        RectF margins = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 100.0f);
        FramePlaceInMargins(banner, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
}

void CDownedManager::Effect(EEffect effect) {
    struct Colours {
        uint8_t rgb[3];
        float a, b, c;
    };
    // Indexed by EEffect, so the rows stand in the enum's order: dead, downed, profession.
    static constexpr Colours EFFECTS[] = {
        {{255, 244, 231}, 0.9f, 0.0f, 0.75f},
        {{0, 0, 192}, 0.25f, 0.0f, 0.75f},
        {{0, 175, 0}, 0.3f, 0.0f, 0.5f},
    };
    const Colours& colours = EFFECTS[effect];
    // The colours are set before the fade starts, and the same triple serves as both tint and key.
    s_effects->setColors(colours.rgb, colours.rgb, colours.a, colours.b, colours.c);
    s_effects->fadeIn(ConfigNumber(POST_PROC_TIME, "Downed Post Proc Time"));
}

void CDownedManager::Revert() {
    s_effects->fadeOut(ConfigNumber(POST_PROC_REVERT_TIME, "Downed Post Proc Revert Time"));
}

// Makes sure the widget exists and, unless atOnce is set, fades it in. An existing frame is sent a
// message instead of being created twice under the same child code.
void CDownedManager::Show(EWidget widget, bool atOnce) {
    // The flag is asked on each call, so a change in the instance takes effect the next time the
    // panel is due. The rest of the dead state, such as the health bar, is not affected.
    if (widget == RALLY && !RallyAllowed())
        return;
    FrameId frame = Widget(widget);
    if (frame) {
        FrameSendMsg(frame, FRAME_MSG_EX, nullptr, nullptr);
    } else {
        uint32_t styles = 0x10;
        // The surface style is chosen only at creation; a banner that already exists keeps the
        // style it was made with.
        if (widget == BANNER && m_controlledCharacter && m_controlledCharacter->IsSwimmingSurface())
            styles |= Ui::Downed::DOWNED_BANNER_STYLE_SURFACE;
        // The pointer passes through void* as a CCharacter*, so a frame procedure must cast it
        // back to exactly that type and not to one of its interfaces.
        void* parameter = WIDGET_TAKES_CHARACTER[widget] ? m_controlledCharacter : nullptr;
        frame = FrameCreate(m_sceneFrameId, styles, static_cast<int32_t>(m_childFirst + widget), WIDGET_PROCS[widget],
                            parameter);
        if (!frame)
            return;
        // The layer follows the enum value too, so widgets later in EWidget get a higher z-order
        // value.
        FrameSetZOrder(frame, static_cast<int32_t>(m_layerFirst + widget));
    }
    if (!atOnce)
        FrameFadeOpacity(frame, FADE_FLAG_FROM_SOURCE, 0.0f, 1.0f, FADE_SECONDS);
}

void CDownedManager::Hide(EWidget widget) {
    // The frame is destroyed by the fade, not here, so Widget keeps finding it until the fade has
    // run out. A widget that does not exist is skipped.
    if (const FrameId frame = Widget(widget))
        FrameFadeOpacity(frame, FADE_FLAG_DESTROY, 1.0f, 0.0f, widget == BANNER ? BANNER_FADE_OUT_SECONDS : FADE_SECONDS);
}

void CDownedManager::MoveTo(uint32_t state) {
    const uint32_t from = m_state;
    // A repeated notification for the current state does nothing, so effects and timers are not
    // restarted.
    if (from == state)
        return;
    m_state = state;
    // The pair is packed as two decimal digits, which works only while every state is below 10.
    // Going from 2 to 3 gives 23, and going from 0 to 5 gives plain 5.
    switch (from * 10 + state) {
        case 60:
            break;
        case 62:
            Effect(EFFECT_DOWNED);
            Show(HEALTH_BAR, true);
            Show(SKILLBAR, true);
            break;
        case 63:
            Effect(EFFECT_DEAD);
            Show(HEALTH_BAR, true);
            Show(RALLY, true);
            break;
        case 65:
        case 5:
            Effect(EFFECT_PROFESSION);
            Show(LIFE_FORCE_BAR, true);
            Show(SKILLBAR, true);
            break;
        case 1:
            Effect(EFFECT_DOWNED);
            Show(BANNER, true);
            // OnTimer turns this into the move to UI_STATE_DOWNED.
            FrameTimerSet(m_sceneFrameId, m_timerFirst, GOING_DOWNED_SECONDS);
            break;
        case 3:
            Effect(EFFECT_DEAD);
            Show(HEALTH_BAR, false);
            Show(RALLY, false);
            break;
        // No Effect call here: the downed effect already began on entering UI_STATE_GOING_DOWNED.
        // The banner is not hidden by this step either.
        case 12:
            Show(HEALTH_BAR, false);
            Show(SKILLBAR, false);
            break;
        case 13:
            Effect(EFFECT_DEAD);
            // A timer left running would later move the dead character to the downed state.
            FrameTimerKill(m_sceneFrameId, m_timerFirst);
            Hide(BANNER);
            Show(HEALTH_BAR, false);
            Show(RALLY, false);
            break;
        case 10:
            Revert();
            FrameTimerKill(m_sceneFrameId, m_timerFirst);
            Hide(BANNER);
            break;
        case 20:
            Revert();
            Hide(HEALTH_BAR);
            Hide(SKILLBAR);
            break;
        // The health bar belongs to both states, so it is left alone; only the skill bar makes way
        // for the rally panel.
        case 23:
            Effect(EFFECT_DEAD);
            Hide(SKILLBAR);
            Show(RALLY, false);
            break;
        case 30:
            Revert();
            Hide(HEALTH_BAR);
            Hide(RALLY);
            break;
        case 50:
            Revert();
            Hide(LIFE_FORCE_BAR);
            Hide(SKILLBAR);
            break;
        case 53:
            Effect(EFFECT_DEAD);
            Hide(SKILLBAR);
            Hide(LIFE_FORCE_BAR);
            Show(HEALTH_BAR, false);
            Show(RALLY, false);
            break;
        default: {
            // The server drives the states: an unexpected pair is logged and the state still moves.
            char text[64];
            std::snprintf(text, sizeof(text), "Invalid state transition: %u -> %u", from, state);
            LogPrintf(LOG_ERROR, "Ui: %s", text);
            EnterUnlisted(from, state);
            break;
        }
    }
}

void CDownedManager::EnterUnlisted(uint32_t from, uint32_t state) {
    // What the old state leaves goes, what the new one shows comes, so that
    // no widget outlives the state that showed it.
    if (from == UI_STATE_GOING_DOWNED)
        FrameTimerKill(m_sceneFrameId, m_timerFirst);
    // Widgets in both masks are neither hidden nor shown again. From 2 to 5 the masks are 34 and
    // 36: bit 2, the health bar, goes, bit 4, the life force bar, comes, and bit 32, the skill
    // bar, stays.
    const uint32_t before = ShownIn(from);
    const uint32_t after = ShownIn(state);
    for (uint32_t w = 0; w < WIDGETS; ++w)
        if (before & ~after & (1u << w))
            Hide(static_cast<EWidget>(w));
    if (state == UI_STATE_NORMAL)
        Revert();
    else if (state == UI_STATE_DEAD)
        Effect(EFFECT_DEAD);
    else if (state == UI_STATE_PROFESSION)
        Effect(EFFECT_PROFESSION);
    else if (state == UI_STATE_GOING_DOWNED || state == UI_STATE_DOWNED)
        Effect(EFFECT_DOWNED);
    // The banner appears at once, as in the listed step from 0 to 1; the other widgets fade in.
    for (uint32_t w = 0; w < WIDGETS; ++w)
        if (after & ~before & (1u << w))
            Show(static_cast<EWidget>(w), w == BANNER);
    if (state == UI_STATE_GOING_DOWNED)
        FrameTimerSet(m_sceneFrameId, m_timerFirst, GOING_DOWNED_SECONDS);
}

bool CDownedManager::IsListened(CharClient::ICharacter* character) const {
    // The stored pointer is converted to the interface type first, so that both sides are compared
    // as the same base. After OnDestroy it is null and every notification is turned away.
    if (character && character == static_cast<CharClient::ICharacter*>(m_controlledCharacter))
        return true;
    LogPrintf(LOG_ERROR, "Ui: downed notification for another character (character == m_controlledCharacter)");
    return false;
}

void CDownedManager::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (IsListened(character))
        MoveTo(UI_STATE_DEAD);
}

void CDownedManager::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (IsListened(character))
        MoveTo(UI_STATE_GOING_DOWNED);
}

void CDownedManager::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t kind) {
    (void)previousLifeState;
    if (!IsListened(character))
        return;
    // Done before MoveTo and apart from it, so the banner appears even if the state is already
    // normal and MoveTo returns early. No step in this class hides it again.
    if (kind == 1) {
        if (const FrameId banner = Widget(RALLY_BANNER)) {
            FrameSendMsg(banner, FRAME_MSG_EX, nullptr, nullptr);
        } else if (const FrameId made = FrameCreate(m_sceneFrameId, 0x10,
                                                    static_cast<int32_t>(m_childFirst + RALLY_BANNER),
                                                    WIDGET_PROCS[RALLY_BANNER], nullptr)) {
            FrameSetZOrder(made, static_cast<int32_t>(m_layerFirst + RALLY_BANNER));
        }
    }
    MoveTo(UI_STATE_NORMAL);
}

void CDownedManager::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) {
    if (!IsListened(character))
        return;
    // Leaving life force is recognised by the previous state. The character may have died
    // meanwhile without leaving the profession display, so the life state decides where to go.
    if (previousState == PROFESSION_STATE_LIFE_FORCE) {
        MoveTo(m_controlledCharacter->IsDead() ? UI_STATE_DEAD : UI_STATE_NORMAL);
        return;
    }
    // Other profession state changes matter only if they end in life force.
    const CharClient::CProfession* profession = m_controlledCharacter->GetProfession();
    if (profession && profession->GetState() == PROFESSION_STATE_LIFE_FORCE)
        MoveTo(UI_STATE_PROFESSION);
}

void CDownedManager::OnDestroy(CharClient::ICharacter* character) {
    if (!IsListened(character))
        return;
    m_controlledCharacter->RemoveNotify(this);
    // Cleared so that the destructor does not call into a character that no longer exists. The
    // state and the widgets stay as they are.
    m_controlledCharacter = nullptr;
}

}  // namespace Ui::Gameplay
