/*
 * Runs the bottom strip as one parent frame whose children are looked up by code at each use, so a
 * child that could not be made is skipped or takes no room. Creation registers for advance
 * messages, builds the children from a table, then gives them the controlled character and the
 * current tweens. After that, callbacks drive everything: character changes go through
 * SetCharacter, tween changes through ApplyFades, and layout, content and advance messages arrive
 * in FrameMessage. The observed character, its core stats and the wipe spring are the shared
 * state. SetCharacter keeps the first two paired with their registrations, so new code should not
 * assign them directly.
 */
#include "Game/Ui/Widgets/Hud/Hud.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeters.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Skillbar/SbCombatStance.h"
#include "Game/Ui/Widgets/Skillbar/SbEvadeButton.h"
#include "Game/Ui/Widgets/Skillbar/SbRoot.h"
#include "Game/Ui/Widgets/Skillbar/SbWeaponSwap.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Ui::Hud;

// The children the HUD makes: code, widget, styles, order (-1: none).
struct HudChild {
    int32_t code;
    FrameProc proc;
    uint32_t styles;
    int32_t order;
};
// Both skill bars run the same procedure and differ only in code and style bits. Codes must be
// unique, because Child finds a frame by code alone.
const HudChild HUD_CHILD_TABLE[] = {
    {HUD_CHILD_EXPERIENCE, &Ui::AgentStatus::CExperienceBarFrame::Proc, 0x30, 11},
    {HUD_CHILD_LEFT, &CLeft::Proc, 0x10, -1},
    {HUD_CHILD_SKILLBAR, &Ui::Skillbar::CSkillbarRootFrame::Proc, 0x130, 0},
    {HUD_CHILD_PROFESSION, &Ui::AgentStatus::CProfessionFrame::Proc, 0x10, 6},
    {HUD_CHILD_WEAPON_SWAP, &Ui::Skillbar::CSkillbarWeaponSwapFrame::Proc, 0x10, 4},
    {HUD_CHILD_COMBAT_STANCE, &Ui::Skillbar::CSkillbarCombatStanceFrame::Proc, 0x10, 5},
    {HUD_CHILD_HEALTH, &Ui::AgentStatus::CSelfHealthFrame::Proc, 0x30, 2},
    {HUD_CHILD_BUFFS, &Ui::AgentStatus::CBuffFrame::Proc, 0x10, 3},
    {HUD_CHILD_DEATH_PENALTY, &Ui::AgentStatus::CAgentStatusDeathPenalty::Proc, 0x10, -1},
    {HUD_CHILD_BROKEN, &Ui::Equipment::CBrokenOverlay::Proc, 0x10, -1},
    {HUD_CHILD_EVADE, &Ui::Skillbar::CSkillbarEvadeButtonFrame::Proc, 0x10, 7},
    {HUD_CHILD_ENDURANCE, &Ui::AgentStatus::CSelfEnduranceFrame::Proc, 0x30, 1},
    {HUD_CHILD_SKILLBAR_2, &Ui::Skillbar::CSkillbarRootFrame::Proc, 0x230, 0},
    {HUD_CHILD_RIGHT, &CRight::Proc, 0x10, 10},
    {HUD_CHILD_OVERLAY, &CHudAnimOverlayFrame::Proc, 0x10, 13},
};

// Distances for Layout, where y grows upward: a rectangle's y0 is its bottom edge, and a DROP
// constant is subtracted from y.
constexpr float CENTRE_BOTTOM = 14.0f;
constexpr float ORB_GAP = 3.0f;
constexpr float SWAP_GAP = 10.0f;
constexpr float SWAP_DROP = 41.0f;
constexpr float ABOVE_BARS_RIGHT = 13.0f;
constexpr float ABOVE_BARS_BOTTOM = 10.0f;
constexpr float EVADE_DROP = 3.0f;
constexpr uint32_t PROFESSION_ANCHOR = 20;

constexpr uint32_t PLACE_BOTTOM_FILL_CONSUME =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
constexpr uint32_t PLACE_BOTTOM_CENTRE = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PLACE_BOTTOM_RIGHT = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t PLACE_BOTTOM_LEFT = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;

// The strip's art: file, mask (0: none), art size, x from W/2 or W, width.
struct StripArt {
    uint32_t file;
    uint32_t mask;
    Vec2 art;
    // Chooses the origin of x0: the frame's right edge when true, its middle when false.
    bool fromRight;
    float x0;
    // Picks which of BuildContent's two opacities applies: true gives the one that stays up with
    // the necromancer tween, false the one that fades with it.
    bool opacityB;
};
// With a frame 1600 wide these span x 1088 to 1600, -224 to 800, 800 to 1824 and 288 to 1312. The
// second and third meet at the middle, and the masked piece is centred over that seam.
constexpr StripArt STRIP_ART[] = {
    {111227, 0, {512.0f, 256.0f}, true, -512.0f, true},
    {157167, 0, {1024.0f, 128.0f}, false, -1024.0f, false},
    {157168, 0, {1024.0f, 128.0f}, false, 0.0f, false},
    {157171, 157172, {1024.0f, 128.0f}, false, -512.0f, false},
};

// A missing frame measures zero, which lets size sums and placements use the result without a
// check.
Vec2 Native(FrameId frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{};
}

// Places a child in the margins; a missing child takes no room.
FrameMarginsParams Place(FrameId frame, uint32_t flags, RectF* margins, float givenWidth = -1.0f) {
    FrameMarginsParams params{};
    // A negative width means none was given. Zero is a real width and is passed on, so callers
    // clamp their remainders to zero to keep them from reading as "not given".
    if (givenWidth >= 0.0f) {
        params.inputMask = FrameMarginsParams::INPUT_WIDTH;
        params.width = givenWidth;
    }
    if (frame)
        FramePlaceInMargins(frame, flags, margins, &params);
    else
        params.placedX = margins->x1, params.placedY = margins->y0;
    return params;
}

void Opacity(FrameId frame, float opacity) {
    if (frame)
        FrameSetOpacity(frame, opacity);
}

}  // namespace

int32_t UiHudFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CHudFrame::Proc(hdr, p1, p2);
}

namespace Ui::Hud {

// Each step can only lower the last, so controls never exceed health. The experience bar instead
// takes the larger value, so a full necromancer tween keeps it visible. For example, notAlive
// 0.25, necromancer 0.5 and mode 0.75 give health 0.5, controls 0.25 and experience 0.75.
HudFades HudComputeFades(float notAlive, float necromancer, float mode) {
    const float f = 1.0f - notAlive;
    const float h = std::min(f, 1.0f - necromancer);
    const float l = std::min(h, 1.0f - mode);
    return {h, l, std::max(f, necromancer)};
}

CHudFrame::CHudFrame() {
    if (CharClient::CContext* context = CharClientContext())
        context->AddNotify(this);
    UiGetAnimController()->AddNotify(this);
}

CHudFrame::~CHudFrame() {
    // Drops the registrations on the character and its core stats first; otherwise they would keep
    // a pointer to a destroyed observer.
    SetCharacter(nullptr);
    if (CharClient::CContext* context = CharClientContext())
        context->RemoveNotify(this);
    UiGetAnimController()->RemoveNotify(this);
}

void CHudFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    CreateChildren();
}

void CHudFrame::CreateChildren() {
    const FrameId self = ThisFrame();
    for (const HudChild& child : HUD_CHILD_TABLE) {
        const FrameId frame = FrameCreate(self, child.styles, child.code, child.proc, nullptr);
        if (frame && child.order >= 0)
            FrameSetZOrder(frame, child.order);
    }
    if (const FrameId stance = Child(HUD_CHILD_COMBAT_STANCE))
        FrameShow(stance, false);
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    if (auto* penalty = Ui::AgentStatus::CAgentStatusDeathPenalty::FromFrameId(Child(HUD_CHILD_DEATH_PENALTY)))
        penalty->SetSource(controlled);
    // Has to follow the creation loop, since SetCharacter sends the character to children that
    // must already exist.
    SetCharacter(controlled);
    Ui::CController* controller = UiGetAnimController();
    const float dead = controller->GetDeadTween(), notAlive = controller->GetNotAliveTween(),
                necromancer = controller->GetNecromancerTween();
    // Applies the tweens as they stand now, so a HUD made in the middle of a fade does not wait
    // for the next change to get its opacities.
    OnLifeTweensChanged(&dead, &notAlive, &necromancer);
}

// Moves both registrations from the old character to the new one, then passes the new subject to
// the children. Null is valid and detaches everything. Passing the current character again does
// nothing, so no child gets a second message.
void CHudFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character == m_character)
        return;
    // Must run before m_coreStats is overwritten below, as the old pointer is the only way back to
    // the old registration.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    m_coreStats = character ? character->GetCoreStats() : nullptr;
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    if (m_character)
        m_character->AddNotify(this);
    // With no frame there are no children to tell and no layout to refresh, but the registrations
    // above have already been switched.
    if (!ThisFrame())
        return;
    Agent::IAgent* agent = m_character ? m_character->GetAgent() : nullptr;
    const struct {
        int32_t code;
        // The type is lost here: a receiver must cast back to exactly the pointer type stored,
        // ICharacter for most and IAgent for the profession and buffs children. Null is sent too,
        // which tells a child that its subject is gone.
        void* subject;
    } receivers[] = {{HUD_CHILD_SKILLBAR, m_character},    {HUD_CHILD_SKILLBAR_2, m_character},
                     {HUD_CHILD_PROFESSION, agent},         {HUD_CHILD_EVADE, m_character},
                     {HUD_CHILD_BUFFS, agent},              {HUD_CHILD_COMBAT_STANCE, m_character},
                     {HUD_CHILD_WEAPON_SWAP, m_character}, {HUD_CHILD_EXPERIENCE, m_character}};
    for (const auto& receiver : receivers)
        if (const FrameId child = Child(receiver.code))
            FrameSendMsg(child, FRAME_MSG_EX, receiver.subject, 0);
    FrameInvalidateNativeSize(ThisFrame());
    UpdateExperienceBarVisibility();
}

// Visibility depends on the kind of map alone. The layout is invalidated even when the result is
// unchanged.
void CHudFrame::UpdateExperienceBarVisibility() {
    FrameInvalidateLayout(ThisFrame());
    if (const FrameId bar = Child(HUD_CHILD_EXPERIENCE))
        FrameShow(bar, !MissionIsPvpMap() && !MissionIsPvpLobbyMap());
}

// Reads the tweens from the controller rather than from the callbacks' arguments, so any callback
// can call it in any order and get the same result.
void CHudFrame::ApplyFades() {
    Ui::CController* controller = UiGetAnimController();
    const float notAlive = controller->GetNotAliveTween();
    const float dead = controller->GetDeadTween();
    const HudFades fades =
        HudComputeFades(notAlive, controller->GetNecromancerTween(), controller->GetModeTween());
    Opacity(Child(HUD_CHILD_OVERLAY), fades.health);
    Opacity(Child(HUD_CHILD_HEALTH), fades.health);
    for (int32_t code : {HUD_CHILD_SKILLBAR, HUD_CHILD_SKILLBAR_2, HUD_CHILD_DEATH_PENALTY, HUD_CHILD_BROKEN,
                         HUD_CHILD_ENDURANCE, HUD_CHILD_EVADE, HUD_CHILD_WEAPON_SWAP, HUD_CHILD_COMBAT_STANCE,
                         HUD_CHILD_BUFFS, HUD_CHILD_PROFESSION})
        Opacity(Child(code), fades.controls);
    Opacity(Child(HUD_CHILD_EXPERIENCE), fades.experience);
    // The two side frames receive the raw tweens instead of a finished opacity.
    if (CLeft* left = CLeft::FromFrameId(Child(HUD_CHILD_LEFT)))
        left->SetFadeAmounts(notAlive, dead);
    if (CRight* right = CRight::FromFrameId(Child(HUD_CHILD_RIGHT)))
        right->SetFadeAmounts(notAlive, dead);
    // The strip's art has its opacity written into its colour when the content is built, so it
    // must be rebuilt to follow the fade.
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CHudFrame::Layout(const FrameLayoutRec& rec) {
    const float w = rec.width, h = rec.height;
    // Half the health orb's width. It splits the strip into a centre column and two sides; without
    // the orb it is zero and the sides meet in the middle.
    const float hw = Native(Child(HUD_CHILD_HEALTH)).x / 2.0f;

    RectF bottom = {0.0f, 0.0f, w, Native(Child(HUD_CHILD_EXPERIENCE)).y};
    Place(Child(HUD_CHILD_EXPERIENCE), PLACE_BOTTOM_FILL_CONSUME, &bottom);

    RectF centre = {w / 2.0f - hw, CENTRE_BOTTOM, w / 2.0f + hw, h};
    Place(Child(HUD_CHILD_HEALTH), PLACE_BOTTOM_CENTRE | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &centre);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &centre, ORB_GAP);
    Place(Child(HUD_CHILD_BUFFS), PLACE_BOTTOM_CENTRE, &centre);

    // The left side starts where a centred strip of HUD_WIDTH_MAX would, not at the frame's edge.
    // With w 1600 and an orb 100 wide it runs from 288 to 750; with w below 1024 it starts at a
    // negative x.
    RectF left = {(w - HUD_WIDTH_MAX) / 2.0f, 0.0f, w / 2.0f - hw, h};
    const FrameMarginsParams bar = Place(Child(HUD_CHILD_SKILLBAR), PLACE_BOTTOM_RIGHT, &left);
    const FrameId swap = Child(HUD_CHILD_WEAPON_SWAP);
    const Vec2 swapSize = Native(swap);
    // Left of the skill bar by the gap, with its lower edge 41 below the bar's top. The stance
    // goes directly beneath it at the same x.
    const Vec2 swapAt = {bar.placedX - swapSize.x - SWAP_GAP, bar.placedY + bar.placedHeight - SWAP_DROP};
    if (swap)
        FrameSetPlacement(swap, swapAt, swapSize);
    if (const FrameId stance = Child(HUD_CHILD_COMBAT_STANCE)) {
        const Vec2 size = Native(stance);
        FrameSetPlacement(stance, {swapAt.x, swapAt.y - size.y}, size);
    }
    // Narrows the side for the left child only, then restores it. With a bar 300 wide in the 288
    // to 750 example, the child gets 288 to 450, a width of 162. Without the restore, the
    // profession would be pushed left by the bar's width too.
    left.x1 -= bar.placedWidth;
    Place(Child(HUD_CHILD_LEFT), PLACE_BOTTOM_RIGHT, &left, std::max(0.0f, left.x1 - left.x0));
    left.x1 += bar.placedWidth;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &left, bar.placedHeight);
    left.x1 -= ABOVE_BARS_RIGHT;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &left, ABOVE_BARS_BOTTOM);
    const FrameMarginsParams profession =
        Place(Child(HUD_CHILD_PROFESSION), PLACE_BOTTOM_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &left);
    // The anchor takes its x from the weapon swap and its y from the top of the profession. It is
    // set even when either is missing, using the position Place reports for an absent child.
    AnchorPointSetFromFrame(ThisFrame(), PROFESSION_ANCHOR,
                            {swapAt.x, profession.placedY + profession.placedHeight});

    RectF right = {w / 2.0f + hw, 0.0f, w, h};
    Place(Child(HUD_CHILD_RIGHT), PLACE_BOTTOM_RIGHT, &right);
    const FrameMarginsParams bar2 =
        Place(Child(HUD_CHILD_SKILLBAR_2), PLACE_BOTTOM_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &right);
    // A missing bar would report the far right edge as its x, so the side's left edge is used
    // instead. That leaves the endurance width below at zero rather than stretched across the
    // side.
    const float barRight = Child(HUD_CHILD_SKILLBAR_2) ? bar2.placedX + bar2.placedWidth : right.x0;
    right.x0 += ABOVE_BARS_RIGHT;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &right, ABOVE_BARS_BOTTOM);
    const FrameId evade = Child(HUD_CHILD_EVADE);
    // A hidden evade button is not placed and uses up no width, so the endurance bar starts
    // further left and becomes wider.
    if (evade && FrameIsShown(evade)) {
        // Lowers the bottom edge by 3 for the evade button alone; the matching call after it puts
        // the edge back for the frames that follow.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &right, -EVADE_DROP);
        Place(evade, PLACE_BOTTOM_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &right);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &right, EVADE_DROP);
    }
    // Fills what is left up to the skill bar's right end. With the bar from 850 to 1150 and no
    // evade button shown, the side starts at 863 and the width is 287. It consumes height, so the
    // two frames placed next stand above it, side by side.
    Place(Child(HUD_CHILD_ENDURANCE), PLACE_BOTTOM_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &right,
          std::max(0.0f, barRight - right.x0));
    Place(Child(HUD_CHILD_DEATH_PENALTY), PLACE_BOTTOM_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &right);
    Place(Child(HUD_CHILD_BROKEN), PLACE_BOTTOM_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &right);

    RectF all = {0.0f, 0.0f, w, h};
    Place(Child(HUD_CHILD_OVERLAY), PLACE_BOTTOM_CENTRE, &all);
}

// Takes the tallest of three columns: centre, left and right. Heights side by side are compared
// and stacked ones are added; missing children count as zero.
int32_t CHudFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    auto height = [this](int32_t code) { return Native(Child(code)).y; };
    const float centre = height(HUD_CHILD_EVADE) + height(HUD_CHILD_HEALTH) + ORB_GAP + height(HUD_CHILD_BUFFS);
    const float left = std::max(height(HUD_CHILD_LEFT), height(HUD_CHILD_SKILLBAR) + height(HUD_CHILD_PROFESSION));
    const float right = std::max(height(HUD_CHILD_RIGHT),
                                 std::max(height(HUD_CHILD_EVADE), height(HUD_CHILD_ENDURANCE)) +
                                     height(HUD_CHILD_SKILLBAR_2));
    *query->nativeSize = {std::min(query->availableWidth, HUD_WIDTH_MAX), std::max(centre, std::max(left, right))};
    return 0;
}

void CHudFrame::BuildContent(const FrameBuildContentRec& rec) {
    IMaterialCache* cache = UiGetMaterialCache();
    if (!cache)
        return;
    Ui::CController* controller = UiGetAnimController();
    const float n = controller->GetNotAliveTween();
    const float p = controller->GetNecromancerTween();
    // Rounds to a byte for the colour's top eight bits: a tween of 0.5 gives 127.5, stored as 128.
    // These follow the same rules as the health and experience fades, and the mode tween plays no
    // part.
    const uint32_t opacityA = static_cast<uint32_t>(std::lround(255.0f * std::min(1.0f - n, 1.0f - p)));
    const uint32_t opacityB = static_cast<uint32_t>(std::lround(255.0f * std::max(1.0f - n, p)));
    const bool groupZero = m_character && m_character->GetAgentStateGroup() == 0;
    for (const StripArt& art : STRIP_ART) {
        wchar file[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
        // The mask path is filled only when the entry has a mask, and is read only in that case
        // below. A failure drops this one piece and the rest are still drawn.
        if (!FileMakeIdPath(art.file, file) || (art.mask && !FileMakeIdPath(art.mask, mask)))
            continue;
        CIGrMaterial* material =
            art.mask ? cache->GetMaterial(file, mask, UI_SHADER_WIPE) : cache->GetMaterial(file, UI_SHADER_TEXTURED);
        if (!material)
            continue;
        const float x0 = (art.fromRight ? rec.width : rec.width / 2.0f) + art.x0;
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, art.art);
        content.SetModelRect({x0, 0.0f, x0 + art.art.x, art.art.y});
        content.SetColor(((art.opacityB ? opacityB : opacityA) << 24) | 0x00FFFFFFu);
        if (art.mask) {
            float params[4];
            const float v = m_wipe.m_value;
            // The wipe value goes in the second place for state group zero and in the first for
            // all others, so the two cases use the same spring with the arguments swapped.
            content.SetParamVector(groupZero ? cache->GetWipeParams(params, 0.0f, v)
                                             : cache->GetWipeParams(params, v, 0.0f));
        }
        FrameAddContent(ThisFrame(), content);
        // Gives back the reference obtained from the cache, after the content has been added. A
        // new early exit between the two would have to release it as well.
        RefCountPtrRelease(material);
    }
}

void CHudFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>()) {
                m_wipe.Update(*seconds);
                // The wipe value is copied into the content when it is built, so each step of the
                // spring needs a rebuild to show.
                FrameInvalidateContent(ThisFrame());
            }
            break;
        default:
            break;
    }
}

// The character must still be usable during this call, because SetCharacter removes its
// registration from it.
void CHudFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_character)
        SetCharacter(nullptr);
}

void CHudFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    ASSERTMSG(m_character == character, "m_character == character");
    if (character != m_character || !m_character)
        return;
    // Only crossing between zero and non-zero restarts the wipe: 0 to 3 does, 3 to 5 does not. The
    // character must already report its new group here. Velocity is cleared along with the value
    // so that no earlier motion carries over.
    if ((previousGroup == 0) != (m_character->GetAgentStateGroup() == 0)) {
        m_wipe.m_value = 0.0f;
        m_wipe.m_velocity = 0.0f;
    }
    FrameInvalidateContent(ThisFrame());
}

void CHudFrame::OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    ASSERTMSG(m_character == character, "m_character == character");
    UpdateExperienceBarVisibility();
}

void CHudFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_character == character, "m_character == character");
    if (character != m_character)
        return;
    // The core stats leave their observers themselves.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    // Cleared before SetCharacter, which would otherwise unregister from the same core stats a
    // second time.
    m_coreStats = nullptr;
    SetCharacter(nullptr);
}

void CHudFrame::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CContext* context = CharClientContext();
    // Asks the context for the current character instead of using the argument, which is the
    // previous one. Without a context the HUD is detached.
    SetCharacter(context ? context->GetControlledCharacter() : nullptr);
}

void CHudFrame::OnLifeTweensChanged(const float* dead, const float* notAlive, const float* necromancer) {
    (void)dead, (void)notAlive, (void)necromancer;
    ApplyFades();
}

void CHudFrame::OnModeTweenChanged(const float* mode) {
    (void)mode;
    ApplyFades();
}

}  // namespace Ui::Hud
