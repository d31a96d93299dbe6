/*
 * Turns combat tracker events into floating numbers and labels. The manager classifies an event,
 * rounds its amounts, takes a child code from its range, creates an item frame and sends it
 * trajectory, award, skill, type and amounts, in that order. The item runs its timeline on advance
 * messages and destroys itself at the end, and the notice of that returns its code to the manager.
 * The event type number ties everything together: it indexes the type table and selects glyphs,
 * label, animation and start height. For placement the manager asks the item for its world
 * position and centres it on the projected point.
 */
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t COLOR_A = 0xFFED4848u;
constexpr uint32_t COLOR_B = 0xFFD2D2D2u;
// Indexed by the atlas number of the type table. Number 0 means the type draws no digits.
constexpr uint32_t ATLAS_FILES[7] = {0, 110353, 110354, 110355, 110356, 110357, 110358};
constexpr uint32_t SKILL_ICON_DEFAULT = 37667;
// Cells 0 to 9 are the digits themselves, so a decimal digit serves directly as its cell number;
// the two cells here are extra signs placed beside them.
constexpr uint32_t CELL_INCOMING = 10;
constexpr uint32_t CELL_GAIN = 13;
constexpr float ATLAS_SIZE = COMBAT_NUMBER_ATLAS_SIZE;
constexpr float ATLAS_CELL = 64.0f;
// Cut from the left and right of each cell except the gain sign, which leaves 64 - 28 = 36 units
// of width.
constexpr float GLYPH_TRIM = 14.0f;
constexpr uint32_t SHADER_FLAT = 1;
constexpr uint32_t TEXT_STYLE_LABEL = 10;
constexpr uint32_t TEXT_SKILL_LABEL = 46826;
constexpr uint32_t NOTIFY_CHILD_DESTROYED = 2;

// The row number is the event type, so rows can't be moved or inserted without changing the
// numbers in CombatEventClassify and the range tests on 13 to 20. A text id of 0 means no label
// from the table; type 30 takes its label from the award instead.
constexpr CombatEventTypeInfo TYPES[AGENT_STATUS_COMBAT_EVENT_TYPES] = {
    {48051, COLOR_A, 0, false},  {47497, COLOR_B, 0, false},  {48142, COLOR_A, 0, false},
    {48871, COLOR_B, 0, false},  {191256, COLOR_A, 0, false}, {191255, COLOR_B, 0, false},
    {47176, COLOR_A, 0, false},  {46523, COLOR_B, 0, false},  {0, 0, 1, false},
    {48809, COLOR_A, 0, false},  {46866, COLOR_B, 0, false},  {0, 0, 2, true},
    {0, 0, 3, false},            {0, 0, 4, false},            {47059, COLOR_A, 4, false},
    {47091, COLOR_A, 4, false},  {0, 0, 4, false},            {0, 0, 5, false},
    {46742, COLOR_B, 5, false},  {47166, COLOR_B, 5, false},  {0, 0, 5, false},
    {48718, COLOR_A, 0, false},  {47154, COLOR_B, 0, false},  {0, 0, 6, true},
    {49349, COLOR_A, 0, false},  {49276, COLOR_B, 0, false},  {46252, COLOR_A, 0, false},
    {46581, COLOR_B, 0, false},  {47807, COLOR_A, 0, false},  {46955, COLOR_B, 0, false},
    {0, COLOR_B, 2, true},       {47432, COLOR_A, 0, false},  {48994, COLOR_B, 0, false},
    {49636, COLOR_A, 0, false},  {49635, COLOR_B, 0, false},  {47672, COLOR_A, 0, false},
    {48160, COLOR_B, 0, false},  {47109, COLOR_A, 0, false},  {47168, COLOR_B, 0, false},
    {TEXT_SKILL_LABEL, COLOR_A, 4, false}, {0, 0, 5, false},  {49179, COLOR_A, 0, false},
    {48335, COLOR_B, 0, false},
};

constexpr uint32_t TYPE_AWARD = 30;

// Types 11 and 23 are the experience and karma gains of CombatEventClassify.
bool IsGainType(uint32_t type) {
    return type == 11 || type == 23;
}

// The gains and the award use animation 2 and move along with their agent.
bool IsFollowAnimation(uint32_t type) {
    return type == 11 || type == 23 || type == TYPE_AWARD;
}

RandState* Random() {
    // One sequence serves all items. The fixed seed makes it the same in every run.
    static RandState state;
    static bool seeded = false;
    if (!seeded) {
        RandSeed(&state, 0x5EED);
        seeded = true;
    }
    return &state;
}

// Null both without a character context and without a controlled character.
CharClient::CCharacter* Controlled() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

Agent::IAgent* ControlledAgent() {
    CharClient::CCharacter* character = Controlled();
    return character ? character->GetAgent() : nullptr;
}

Vec3 AgentPosition(Agent::IAgent* agent) {
    Point3f p = {};
    agent->GetPosition(&p);
    return {p.x, p.y, p.z};
}

// Where the text over an agent starts from: a gadget and a gadget's part
// stand where the gadget client places them, any other agent at its own
// position.
Vec3 BasePosition(Agent::IAgent* agent) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    Vec3 out;
    if (gadgets && agent->GetAgentType() == AGENT_TYPE_GADGET) {
        if (const GadgetClient::IGadget* gadget = gadgets->GetGadget(agent->GetAgentId()))
            return gadget->GetPosition(out);
    } else if (gadgets && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        if (const GadgetClient::IGadgetAttackTarget* target = gadgets->GetAttackTarget(agent->GetAgentId()))
            return target->GetPosition(out);
    }
    // Also the fallback for a gadget or attack target that the gadget client doesn't know.
    return AgentPosition(agent);
}

// Whether a label text exists for the item.
bool HasLabel(uint32_t type, const Content::IContentDef* award) {
    // The table has no text for an award, since its label is the name of the award definition.
    if (type == TYPE_AWARD)
        return award != nullptr;
    // The range test comes first because an item without a type yet is asked too.
    return type < AGENT_STATUS_COMBAT_EVENT_TYPES && TYPES[type].textId != 0;
}

}  // namespace

const CombatEventTypeInfo& CombatEventTypeGet(uint32_t type) {
    ASSERTMSG(type < AGENT_STATUS_COMBAT_EVENT_TYPES, "type < AGENT_STATUS_COMBAT_EVENT_TYPES");
    // Past the assert, a type out of range reads the last row instead of memory behind the table.
    return TYPES[std::min(type, AGENT_STATUS_COMBAT_EVENT_TYPES - 1)];
}

const Content::CSkillDef* CombatEventSkillDef(const void* skill) {
    const Content::IContentDef* def = static_cast<const Content::IContentDef*>(skill);
    // The content type must be checked before the cast, as the pointer may be to another kind of
    // definition.
    if (!def || def->GetContentType() != Content::CSkillDef::TYPE)
        return nullptr;
    return reinterpret_cast<const Content::CSkillDef*>(def);
}

// Rounds halves up, so 2.5 gives 3 and 0.4 gives 0. The negated test also turns NaN into 0, and
// large values stop at 0xFFFFFFFF because converting a double out of range is undefined.
uint32_t CombatEventAmount(float amount) {
    if (!(amount > 0.0f))
        return 0;
    const double rounded = std::floor(static_cast<double>(amount) + 0.5);
    return rounded >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rounded);
}

// Maps a tracker event to an event type, or returns false when there is nothing to show. The type
// starts as the table size, meaning none, and a case whose conditions fail leaves it so. When
// neither side is the player's own, out isn't written at all.
bool CombatEventClassify(const ICombatTrackerEvent& e, bool sourceOwn, bool targetOwn, bool sourceSelf,
                         bool targetSelf, CombatEventSpawn* out) {
    if (!sourceOwn && !targetOwn)
        return false;
    *out = {AGENT_STATUS_COMBAT_EVENT_TYPES, 0.0f, 0.0f, false, e.GetSkill(), nullptr};
    uint32_t& type = out->type;
    // The first condition wins when both hold: a type 0 event between two agents of the own side
    // shows as type 1, the target's version.
    const auto pick = [&](bool first, uint32_t a, bool second, uint32_t b) {
        if (first)
            type = a;
        else if (second)
            type = b;
    };
    switch (e.GetType()) {
        case 0:
            pick(targetOwn, 1, sourceOwn, 0);
            break;
        case 5:
            pick(targetOwn, 10, sourceOwn, 9);
            break;
        case 8:
            pick(targetOwn, 22, sourceOwn, 21);
            break;
        case 1:
            type = 5;
            out->atSource = true;
            break;
        case 6:
            if (targetOwn && e.GetExperience() > 0.0f) {
                type = 11;
                out->amount = e.GetExperience();
                out->extraAmount = static_cast<float>(e.GetExperienceBonus());
            }
            break;
        case 7: {
            const float health = e.GetHealth();
            if (health > 0.0f) {
                type = 12;
                out->amount = health;
                break;
            }
            // Health of 0 or less lands here, and the first flag set decides. An own target at
            // -250 with only flag 1 set gives type 13 + 1 = 14 with amount 250; without flags it
            // gives 16.
            const uint32_t flagIndex = e.HasFlag0() ? 0 : e.HasFlag1() ? 1 : e.HasFlag2() ? 2 : 3;
            if (targetOwn)
                type = 13 + flagIndex;
            else
                type = 17 + flagIndex;
            out->amount = -health;
            break;
        }
        case 9:
            if (targetOwn && e.GetKarma() > 0.0f) {
                type = 23;
                out->amount = e.GetKarma();
            }
            break;
        // Cases 10 and 11 need the controlled character itself; another agent of the own side
        // isn't enough.
        case 10:
            if (targetSelf)
                type = 29;
            break;
        case 11:
            if (sourceSelf)
                type = 28;
            break;
        case 12:
            type = TYPE_AWARD;
            out->amount = e.GetAmount();
            out->award = e.GetRelated();
            // Without the skill, the item gets only the award's name.
            out->skill = nullptr;
            out->atSource = true;
            break;
        case 13:
            pick(targetSelf, 32, sourceSelf, 31);
            break;
        case 14:
            // The target must be the controlled character, but a source of the own side is enough
            // here and in case 17.
            pick(targetSelf, 34, sourceOwn, 33);
            break;
        case 17:
            pick(targetSelf, 36, sourceOwn, 35);
            break;
        case 18:
            pick(targetSelf, 38, sourceSelf, 37);
            break;
        default:
            break;
    }
    return type < AGENT_STATUS_COMBAT_EVENT_TYPES;
}

// Animation 0 is kept for the health loss types 13 to 20 with a skill of type 1. A null skill gets
// animation 1.
uint32_t CombatEventAnimationType(uint32_t type, const Content::CSkillDef* skill) {
    if (IsFollowAnimation(type))
        return 2;
    if (type >= 13 && type <= 20)
        return skill && skill->GetType() == 1 ? 0 : 1;
    return 1;
}

CombatEventTimeline CombatEventTimelineGet(uint32_t animationType, bool hasLabel) {
    switch (animationType) {
        case 0:
            return {0.2f, 0.15f, 0.1f, 0.25f, 0.45f, 0.25f};
        case 1:
            // A label doubles the second value, so text with something to read stays longer than
            // bare digits.
            return {0.05f, hasLabel ? 0.5f : 0.25f, 0.15f, 1.2f, 0.9f, 0.75f};
        case 2:
            return {0.2f, 0.75f, 0.4f, 0.6f, 0.75f, 0.85f};
        default:
            DEFAULT_FATAL(m_animationType);
            return {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    }
}

// Alpha drives the scale in both fades. With a fade in of 0.2 and a scale going from 0.25 to 0.45,
// an elapsed time of 0.1 gives alpha 0.5 and scale 0.35. The small tolerance counts a time just
// short of a phase's end as having reached it, and a fade in of 0 never reaches the division.
void CombatEventTimelineSample(const CombatEventTimeline& t, float elapsed, float* alpha, float* scale) {
    if (elapsed < t.fadeIn && !(t.fadeIn <= elapsed + 0.00001f)) {
        *alpha = elapsed / t.fadeIn;
        *scale = t.scaleStart + *alpha * (t.scaleHold - t.scaleStart);
    } else if (elapsed + 0.00001f >= t.fadeIn + t.hold) {
        *alpha = std::clamp(1.0f - (elapsed - t.fadeIn - t.hold) / t.fadeOut, 0.0f, 1.0f);
        *scale = t.scaleEnd + *alpha * (t.scaleHold - t.scaleEnd);
    } else {
        *alpha = 1.0f;
        *scale = t.scaleHold;
    }
}

// Cells are listed from right to left, as Draw places them. Type 13 with 250 gives 0, 5, 2, 10 and
// reads as the sign followed by 250; type 11 gives 13, 0, 5, 2 and has its sign after the number.
void CombatEventGlyphCells(uint32_t type, uint32_t amount, TFArray<uint32_t>* cells) {
    cells->SetCount(0);
    if (CombatEventTypeGet(type).atlas == 0)
        return;
    if (IsGainType(type))
        cells->Add(CELL_GAIN);
    const uint32_t digitsStart = cells->Count();
    for (uint32_t a = amount; a; a /= 10)
        cells->Add(a % 10);
    // An amount of 0 yields no digits, so a 0 is added, except for gains: their sign is already in
    // the list and stands alone.
    if (cells->Count() == digitsStart && cells->Count() == 0)
        cells->Add(0);
    if (type >= 13 && type <= 16)
        cells->Add(CELL_INCOMING);
}

//============================================================================
// Manager
//============================================================================

void CCombatEventManager::Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
    // If the range is refused, the manager doesn't register and gets no combat events.
    if (!InitRange(floaterManagerFrameId, first, term))
        return;
    m_freeChildCodes.SetGrowStep(64);
    m_nextChildCode = first;
    if (Ui::ICombatTracker* tracker = UiGetCombatTracker()) {
        tracker->AddNotify(this);
        m_isRegistered = true;
    }
}

void CCombatEventManager::Shutdown() {
    // The flag keeps RemoveNotify from being called a second time when OnTrackerShutdown ran
    // first.
    if (m_isRegistered) {
        if (Ui::ICombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
        m_isRegistered = false;
    }
    m_freeChildCodes.Free();
}

// Leaves the free codes alone, because items still on screen go on returning theirs.
void CCombatEventManager::OnTrackerShutdown() {
    if (m_isRegistered) {
        if (Ui::ICombatTracker* tracker = UiGetCombatTracker())
            tracker->RemoveNotify(this);
    }
    m_isRegistered = false;
}

void CCombatEventManager::OnChildNotify(const FrameNotifyRec& msg) {
    ASSERTMSG(msg.childId, "msg.frameId");
    ASSERTMSG(OwnsChild(msg.childId), "OwnsChild(msg.frameId)");
    // The code can be used again only now, since until then the frame still holds it.
    if (msg.notifyId == NOTIFY_CHILD_DESTROYED)
        m_freeChildCodes.Add(static_cast<uint32_t>(msg.childCode));
}

void CCombatEventManager::OnCombatEvent(const ICombatTrackerEvent* event) {
    if (!event || !m_floaterManagerFrameId)
        return;
    Agent::IAgent* source = event->GetSourceAgent();
    Agent::IAgent* target = event->GetTargetAgent();
    Agent::IAgent* self = ControlledAgent();
    CombatEventSpawn spawn;
    // Testing self first keeps a missing source or target from matching a missing controlled
    // character, as both would be null.
    if (!CombatEventClassify(*event, Ui::IsOwnSideAgent(source), Ui::IsOwnSideAgent(target),
                             self && source == self, self && target == self, &spawn))
        return;
    Agent::IAgent* at = spawn.atSource ? source : target;
    // The event may lack the agent the text would stand at, and then it is dropped.
    if (!at)
        return;
    SpawnCombatEvent(spawn.type, CombatEventAmount(spawn.amount), CombatEventAmount(spawn.extraAmount), spawn.skill,
                     spawn.award, at);
}

// Creates one item and returns false if the arguments are unusable, the codes have run out or the
// frame can't be made.
bool CCombatEventManager::SpawnCombatEvent(uint32_t type, uint32_t amount, uint32_t extraAmount, const void* skill,
                                           const void* award, Agent::IAgent* positionAgent) {
    ASSERTMSG(type < AGENT_STATUS_COMBAT_EVENT_TYPES, "type < AGENT_STATUS_COMBAT_EVENT_TYPES");
    ASSERTMSG(positionAgent, "positionAgent");
    if (type >= AGENT_STATUS_COMBAT_EVENT_TYPES || !positionAgent || !m_floaterManagerFrameId)
        return false;
    uint32_t childCode;
    // Returned codes are used before fresh ones. The range therefore limits how many items exist
    // at once, not how many are ever shown: a range of 64 codes allows 64 at a time.
    if (m_freeChildCodes.Count())
        childCode = m_freeChildCodes.Pop();
    else if (m_nextChildCode < m_allocatedChildCodesTerm)
        childCode = m_nextChildCode++;
    else {
        LogPrintf(LOG_ERROR, "Ui: combat text dropped, all %u codes are in use",
                  m_allocatedChildCodesTerm - m_allocatedChildCodesFirst);
        return false;
    }
    const Content::CSkillDef* skillDef = CombatEventSkillDef(skill);
    CombatEventTrajectory trajectory = {};
    ComputeTrajectory(type, skillDef, positionAgent, &trajectory.start, &trajectory.end);
    // Without an agent to follow, the text stays where it appeared even if the target walks off.
    trajectory.follow = IsFollowAnimation(type) ? positionAgent : nullptr;
    const FrameId item =
        FrameCreate(m_floaterManagerFrameId, 0, static_cast<int32_t>(childCode), CombatEventFrameProc, nullptr);
    if (!item) {
        // No frame exists to send a destroyed notice, so the code has to be returned here.
        m_freeChildCodes.Add(childCode);
        return false;
    }
    // The order matters. Award and skill are only stored while the item has no type, so the type
    // message then builds label, glyphs and animation once with both in place. The amounts must
    // follow the type, because building glyphs looks the type up in the table.
    FrameSendMsg(item, COMBAT_EVENT_MSG_SET_TRAJECTORY, &trajectory, nullptr);
    FrameSendMsg(item, COMBAT_EVENT_MSG_SET_AWARD, award, nullptr);
    FrameSendMsg(item, COMBAT_EVENT_MSG_SET_SKILL, skillDef, nullptr);
    FrameSendMsg(item, COMBAT_EVENT_MSG_SET_TYPE, type, nullptr);
    const uint32_t amounts[2] = {amount, extraAmount};
    FrameSendMsg(item, COMBAT_EVENT_MSG_SET_AMOUNT, amounts, nullptr);
    return true;
}

// Picks a random point around the agent as the start. Up is negative z, and low and high are
// fractions of the agent's height above its base. For another character 80 high, with low 1.25,
// high 1.5 and t 0.5, the text starts 1.375 * 80 = 110 above the base.
void CCombatEventManager::ComputeTrajectory(uint32_t type, const Content::CSkillDef* skill, Agent::IAgent* agent,
                                            Vec3* start, Vec3* end) {
    Vec3 base = BasePosition(agent);
    float height = agent->GetHeight();
    float radius = agent->GetRadius();
    const EAgentType agentType = agent->GetAgentType();
    const bool gadgetLike = agentType == AGENT_TYPE_GADGET || agentType == AGENT_TYPE_GADGET_ATTACK_TARGET;
    if (gadgetLike) {
        // Caps large gadgets, whose full size would scatter the text far from their base.
        height = std::min(height, 100.0f);
        radius = std::min(radius, 100.0f);
    }
    // Must come before the heights are used, since it changes both base and height.
    ClampToScreenBand(&base, &height);
    float low, high, spread;
    if (gadgetLike) {
        low = 0.0f, high = 0.5f, spread = 1.0f;
    } else if (agent == ControlledAgent()) {
        // On the player's own character gains appear near the head and everything else around the
        // feet.
        if (IsFollowAnimation(type))
            low = 0.8f, high = 1.0f, spread = 0.5f;
        else
            low = -0.15f, high = 0.15f, spread = 0.5f;
    } else {
        low = 1.25f, high = 1.5f, spread = 0.75f;
    }
    float disc[2];
    RandUnitDisc(Random(), disc);
    const float dx = spread * radius * disc[0];
    const float dy = spread * radius * disc[1];
    // Types 16 and 20 are the health losses without a flag. With a skill of type 1 they fly
    // outwards from 1.2 to 2 times the offset, and with low 1.25 and high 1.5 rise from 1.475 to
    // 1.75 heights. Every other text has equal start and end points.
    if (skill && skill->GetType() == 1 && (type == 16 || type == 20)) {
        *start = {base.x + 1.2f * dx, base.y + 1.2f * dy, base.z - (low + 0.9f * (high - low)) * height};
        *end = {base.x + 2.0f * dx, base.y + 2.0f * dy, base.z - (low + 2.0f * (high - low)) * height};
        return;
    }
    const float t = RandUnitFloatBelow1(Random());
    *start = {base.x + dx, base.y + dy, base.z - (low + t * (high - low)) * height};
    *end = *start;
}

// Squeezes the agent's vertical extent into the visible band, so that heights taken from it stay
// on screen. Base and top are scaled towards the middle of the band by the same factor.
void CCombatEventManager::ClampToScreenBand(Vec3* base, float* height) const {
    const RectF& b = m_screenBand;
    const Vec2 root = FrameGetRootSize();
    // Until the first Layout call has stored a band, the values stay as they are.
    if (!(b.x1 > b.x0 && b.y1 > b.y0) || root.x == 0.0f || root.y == 0.0f || *height == 0.0f)
        return;
    const Vec3 top = {base->x, base->y, base->z - *height};
    Vec2 p0, p1;
    float d0 = 0.0f, d1 = 0.0f;
    FloaterProjectToScreen(*base, &p0, &d0);
    FloaterProjectToScreen(top, &p1, &d1);
    // Projection gives -1 to 1, mapped here to 0 to the root height: 0.5 with a height of 1000
    // gives 750.
    const float baseY = (p0.y + 1.0f) * 0.5f * root.y;
    const float topY = (p1.y + 1.0f) * 0.5f * root.y;
    if (topY == baseY)
        return;
    const float mid = (b.y0 + b.y1) * 0.5f;
    float newBase = baseY;
    float newTop = topY;
    if (newTop > b.y1 && newTop != mid) {
        // With a band of 100 to 900, a base at 600 and a top at 1000, f is 400 / 500 = 0.8, which
        // moves the top to 900 and the base to 580.
        const float f = (b.y1 - mid) / (newTop - mid);
        newTop = mid + (newTop - mid) * f;
        newBase = mid + (newBase - mid) * f;
    }
    // Works on the values already scaled above, so an agent too tall at both ends is shrunk twice.
    if (newBase < b.y0 && newBase != mid) {
        const float f = (b.y0 - mid) / (newBase - mid);
        newTop = mid + (newTop - mid) * f;
        newBase = mid + (newBase - mid) * f;
    }
    // Turns screen distances back into world units by the ratio of height to span. In the example
    // above, a height of 200 over a span of 400 lowers the base by 10 and leaves a height of 160.
    const float span = topY - baseY;
    const float raise = *height * (newBase - baseY) / span;
    base->z -= raise;
    *height = *height * (newTop - newBase) / span;
}

// The item answers with CurrentPosition, which also carries its path along with a followed agent.
// An item that writes nothing leaves the origin.
Vec3 CCombatEventManager::GetChildWorldPosition(FrameId childFrameId) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    Vec3 position = {0.0f, 0.0f, 0.0f};
    FrameSendMsg(childFrameId, COMBAT_EVENT_MSG_GET_POSITION, &position, nullptr);
    return position;
}

void CCombatEventManager::Layout(FrameId childFrameId, const RectF& screenRect, const RectF& managerRect) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    const Vec2 c0 = FrameClientToScreen(m_floaterManagerFrameId, {managerRect.x0, managerRect.y0});
    const Vec2 c1 = FrameClientToScreen(m_floaterManagerFrameId, {managerRect.x1, managerRect.y1});
    // Kept for ClampToScreenBand, which uses it when later items are spawned.
    m_screenBand = {c0.x, c0.y, c1.x, c1.y};
    Vec2 unit;
    float depth = 0.0f;
    FloaterProjectToScreen(GetChildWorldPosition(childFrameId), &unit, &depth);
    // A point that can't be projected leaves the item at its previous placement.
    if (std::isnan(unit.x) || std::isnan(unit.y)) {
        LogPrintf(LOG_ERROR, "Ui: combat text projects to no point");
        return;
    }
    const Vec2 anchor = FloaterAnchor(FloaterClampUnitPoint(unit, depth), screenRect);
    const Vec2 size = FrameMeasureNativeSize(childFrameId, {0.0f, 0.0f});
    FrameSetPlacement(childFrameId, {anchor.x - size.x * 0.5f, anchor.y - size.y * 0.5f}, size);
}

//============================================================================
// Item
//============================================================================

void CCombatEventFrame::Create(const FrameParam*) {
    m_glyphs.SetGrowStep(16);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Lets go of the followed agent along with the glyph arrays.
void CCombatEventFrame::Teardown() {
    m_glyphs.Free();
    m_glyphCells.Free();
    m_followAgent.Set(nullptr);
}

CombatEventTimeline CCombatEventFrame::Timeline() const {
    return CombatEventTimelineGet(m_animationType, HasLabel(m_type, m_awardDef));
}

// Depends on both type and skill, so it must run again whenever either changes. Animation numbers
// above 2 mean none has been chosen yet.
void CCombatEventFrame::RefreshAnimationType() {
    m_animationType = CombatEventAnimationType(m_type, m_skillDef);
}

uint32_t CombatNumberAtlasFile(uint32_t atlas) {
    return atlas < std::size(ATLAS_FILES) ? ATLAS_FILES[atlas] : 0;
}

RectF CombatNumberGlyphRect(uint32_t cell) {
    if (cell >= COMBAT_NUMBER_CELLS) {
        LogPrintf(LOG_ERROR, "AgentStatus: no combat-number glyph %u", cell);
        // An empty rect lets the caller carry on with an unknown cell.
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    RectF uv;
    UiAtlasCellUvRect(&uv, cell, {ATLAS_SIZE, ATLAS_SIZE}, {ATLAS_CELL, ATLAS_CELL});
    // Trims the texture by the same width that CombatNumberGlyphSize leaves out, so digits sit
    // closer together without being stretched.
    if (cell != CELL_GAIN) {
        uv.x0 += GLYPH_TRIM / ATLAS_SIZE;
        uv.x1 -= GLYPH_TRIM / ATLAS_SIZE;
    }
    return uv;
}

Vec2 CombatNumberGlyphSize(uint32_t cell) {
    return cell == CELL_GAIN ? Vec2{ATLAS_CELL, ATLAS_CELL} : Vec2{ATLAS_CELL - 2.0f * GLYPH_TRIM, ATLAS_CELL};
}

Vec2 CCombatEventFrame::GlyphSize(uint32_t index) const {
    return CombatNumberGlyphSize(m_glyphCells[index]);
}

// Fills two arrays that run in step: cells give the sizes and rects the texture, and Draw reads
// both by the same index. The native size depends on them, so it has to be measured again.
void CCombatEventFrame::RebuildGlyphs() {
    CombatEventGlyphCells(m_type, m_amount, &m_glyphCells);
    m_glyphs.SetCount(0);
    for (uint32_t cell : m_glyphCells)
        m_glyphs.Add(CombatNumberGlyphRect(cell));
    FrameInvalidateNativeSize(ThisFrame());
}

// Brings the one label, child 0, in line with type, award and skill: it is created when first
// needed and destroyed when there is no text for it.
void CCombatEventFrame::RefreshLabel() {
    const FrameId self = ThisFrame();
    FrameId label = FrameGetChild(self, 0);
    if (!HasLabel(m_type, m_awardDef)) {
        if (label)
            FrameDestroy(label);
        return;
    }
    const CombatEventTypeInfo& info = CombatEventTypeGet(m_type);
    if (!label) {
        label = FrameCreate(self, 0x30, 0, CtlTextProc, nullptr);
        FrameSetZOrder(label, 0);
        CtlTextSetStyle(label, TEXT_STYLE_LABEL);
        FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &info.color, nullptr);
        const uint32_t format = 8;
        FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_FORMAT, format, nullptr);
    }
    // HasLabel has already made sure that the award exists. Its name is finished text and is set
    // raw, while the other labels are encoded text ids.
    if (m_type == TYPE_AWARD) {
        CtlTextSetRawText(label, m_awardDef->GetLocalName().str);
    } else if (info.textId == TEXT_SKILL_LABEL && m_skillDef) {
        CtlTextSetText(label, TextEncodeIdArgs(info.textId, {TextParamString(13, TextEncodeId(m_skillDef->m_TextName))}));
    } else {
        CtlTextSetText(label, TextEncodeId(info.textId));
    }
}

// Returns where the text is now, and moves the stored path by the agent's movement since the last
// call. Storing the new agent position each time means that repeated calls within a frame add
// nothing. Once the agent is gone, the path stays where it last was.
Vec3 CCombatEventFrame::CurrentPosition() {
    if (Agent::IAgent* agent = m_followAgent.Get()) {
        const Vec3 now = AgentPosition(agent);
        const Vec3 move = {now.x - m_followAgentPosition.x, now.y - m_followAgentPosition.y,
                           now.z - m_followAgentPosition.z};
        m_start = {m_start.x + move.x, m_start.y + move.y, m_start.z + move.z};
        m_end = {m_end.x + move.x, m_end.y + move.y, m_end.z + move.z};
        m_followAgentPosition = now;
    }
    // Without a chosen animation there is no timeline to ask for.
    if (m_animationType > 2)
        return m_start;
    const CombatEventTimeline tl = Timeline();
    const float total = tl.fadeIn + tl.hold + tl.fadeOut;
    const float t = total > 0.0f ? m_elapsed / total : 0.0f;
    Vec3 p = {m_start.x + (m_end.x - m_start.x) * t, m_start.y + (m_end.y - m_start.y) * t,
              m_start.z + (m_end.z - m_start.z) * t};
    // Only the height is curved; x and y stay linear. Here m is the share of the time before the
    // fade out. The height eases up to the end point at m and then falls: with m 0.75 the factor
    // is 1 at the peak, 0.875 halfway through the fade and 2m - 1 = 0.5 at the end.
    if (m_animationType == 0) {
        const float m = (tl.fadeIn + tl.hold) / total;
        float e;
        if (t < m) {
            const float v = 1.0f - t / m;
            e = 1.0f - v * v;
        } else {
            const float u = (t - m) / (1.0f - m);
            e = 1.0f + u * u * (2.0f * m - 2.0f);
        }
        p.z = m_start.z + (m_end.z - m_start.z) * e;
    }
    return p;
}

// Time is counted even before a type is set, but fading and destruction wait for an animation.
void CCombatEventFrame::Advance(float dt) {
    m_elapsed += dt;
    if (m_animationType > 2)
        return;
    const CombatEventTimeline tl = Timeline();
    if (m_elapsed >= tl.fadeIn + tl.hold + tl.fadeOut) {
        FrameDestroy(ThisFrame());
        // Nothing may touch the frame once it is destroyed; the manager gets the code back through
        // the notice.
        return;
    }
    float alpha, scale;
    CombatEventTimelineSample(tl, m_elapsed, &alpha, &scale);
    FrameSetOpacity(ThisFrame(), alpha);
    // The opacity is set here, but the scale takes effect only in Draw, so the content must be
    // rebuilt.
    FrameInvalidateContent(ThisFrame());
}

void CCombatEventFrame::Draw(const FrameBuildContentRec& rec) {
    if (m_type >= AGENT_STATUS_COMBAT_EVENT_TYPES || m_animationType > 2)
        return;
    Vec2 unit;
    float depth = 0.0f;
    // Only the depth is used here; the place on screen comes from the manager's Layout.
    FloaterProjectToScreen(CurrentPosition(), &unit, &depth);
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!cache)
        return;
    const Vec2 c = {(rec.content.x0 + rec.content.x1) * 0.5f, (rec.content.y0 + rec.content.y1) * 0.5f};
    const uint32_t atlas = CombatEventTypeGet(m_type).atlas;
    wchar path[FILE_ID_PATH_CHARS];
    if (atlas && m_glyphs.Count() && FileMakeIdPath(ATLAS_FILES[atlas], path)) {
        if (CIGrMaterial* material = cache->GetMaterial(path, SHADER_FLAT)) {
            float alpha, scale;
            CombatEventTimelineSample(Timeline(), m_elapsed, &alpha, &scale);
            float width = 0.0f;
            // The full width is needed first to centre the row. Four trimmed cells are 144 wide,
            // so drawing starts 72 to the right of the centre and moves left.
            for (uint32_t i = 0; i < m_glyphs.Count(); ++i)
                width += GlyphSize(i).x;
            float x = c.x + width * 0.5f;
            for (uint32_t i = 0; i < m_glyphs.Count(); ++i) {
                const Vec2 g = GlyphSize(i);
                const RectF r = {x - g.x, c.y - g.y * 0.5f, x, c.y + g.y * 0.5f};
                FrameContentParams item;
                item.Init();
                item.SetLayer(1);
                item.SetMaterial(material, {256.0f, 256.0f});
                // Scales each glyph about the centre of the frame, not its own, so spacing grows
                // with size and the number stays whole.
                item.SetModelRect({c.x + (r.x0 - c.x) * scale, c.y + (r.y0 - c.y) * scale, c.x + (r.x1 - c.x) * scale,
                                   c.y + (r.y1 - c.y) * scale});
                item.SetTextureRect(m_glyphs[i]);
                item.stereoDepth = depth;
                FrameAddContent(ThisFrame(), item);
                x -= g.x;
            }
            // Released after the loop, because all the glyphs share this one reference.
            RefCountPtrRelease(material);
        }
    }
    // Types 13 and 17 are the health losses with flag 0. They get the skill's icon, or the default
    // one if there is none, on layer 0 while the digits use layer 1.
    if (m_type == 13 || m_type == 17) {
        CIGrMaterial* icon = nullptr;
        if (m_skillDef && m_skillDef->GetFileIcon().str && m_skillDef->GetFileIcon().str[0])
            icon = cache->GetMaterial(m_skillDef->GetFileIcon().str, SHADER_FLAT);
        else if (FileMakeIdPath(SKILL_ICON_DEFAULT, path))
            icon = cache->GetMaterial(path, SHADER_FLAT);
        if (icon) {
            // The inner square (16 to 112 of 128) covers the 32 x 32 rect.
            const float half = 16.0f * 128.0f / 96.0f;
            FrameContentParams item;
            item.Init();
            item.SetLayer(0);
            item.SetMaterial(icon, {128.0f, 128.0f});
            item.SetModelRect({c.x - half, c.y - half, c.x + half, c.y + half});
            item.SetTextureRect({0.125f, 0.125f, 0.875f, 0.875f});
            item.SetColor(0x5FFFFFFFu);
            item.stereoDepth = depth;
            FrameAddContent(ThisFrame(), item);
            RefCountPtrRelease(icon);
        }
    }
}

// Measures digits and label together, with 50 x 50 as the size of an item that has neither.
int32_t CCombatEventFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float w = 0.0f, h = 0.0f;
    for (uint32_t i = 0; i < m_glyphs.Count(); ++i) {
        const Vec2 g = GlyphSize(i);
        w += g.x;
        h = std::max(h, g.y);
    }
    const FrameId label = FrameGetChild(ThisFrame(), 0);
    const Vec2 t = label ? FrameMeasureNativeSize(label, {query->availableWidth, query->availableHeight}) : Vec2{};
    if (m_glyphs.Count() && label)
        *query->nativeSize = {std::max(w, t.x), 2.0f * t.y + h};
    else if (m_glyphs.Count())
        *query->nativeSize = {w, h};
    else if (label)
        *query->nativeSize = t;
    else
        *query->nativeSize = {50.0f, 50.0f};
    return 1;
}

void CCombatEventFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                if (const FrameId label = FrameGetChild(ThisFrame(), 0)) {
                    // The label is placed within the whole frame, including the room that
                    // NativeSize set aside for it.
                    RectF margins = {0.0f, 0.0f, rec->width, rec->height};
                    FramePlaceInMargins(label, 0x103, &margins, nullptr);
                }
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(*seconds);
            break;
        default:
            break;
    }
}

void CCombatEventFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case COMBAT_EVENT_MSG_GET_POSITION: {
            Vec3* out = p1.As<Vec3>();
            ASSERTMSG(out, "worldPosition");
            if (out)
                *out = CurrentPosition();
            break;
        }
        case COMBAT_EVENT_MSG_SET_TRAJECTORY: {
            const CombatEventTrajectory* t = p1.As<const CombatEventTrajectory>();
            if (!t)
                break;
            m_start = t->start;
            m_end = t->end;
            m_followAgent.Set(t->follow);
            // Records where the agent stands now, so that CurrentPosition adds only movement from
            // here on.
            m_followAgentPosition = t->follow ? AgentPosition(t->follow) : Vec3{0.0f, 0.0f, 0.0f};
            break;
        }
        case COMBAT_EVENT_MSG_SET_AWARD: {
            const Content::IContentDef* award = p1.As<const Content::IContentDef>();
            if (award != m_awardDef) {
                m_awardDef = award;
                // Before the type arrives the award is only stored, and the type message builds
                // the label from it.
                if (m_type < AGENT_STATUS_COMBAT_EVENT_TYPES)
                    RefreshLabel();
            }
            break;
        }
        case COMBAT_EVENT_MSG_SET_SKILL: {
            const Content::CSkillDef* skill = p1.As<const Content::CSkillDef>();
            if (skill != m_skillDef) {
                m_skillDef = skill;
                if (m_type < AGENT_STATUS_COMBAT_EVENT_TYPES) {
                    // The same skill can change both the animation and the label text.
                    RefreshAnimationType();
                    RefreshLabel();
                }
            }
            break;
        }
        case COMBAT_EVENT_MSG_SET_TYPE: {
            const uint32_t type = p1.U32();
            ASSERTMSG(type < AGENT_STATUS_COMBAT_EVENT_TYPES, "type < AGENT_STATUS_COMBAT_EVENT_TYPES");
            if (type >= AGENT_STATUS_COMBAT_EVENT_TYPES || type == m_type)
                break;
            m_type = type;
            RefreshAnimationType();
            RebuildGlyphs();
            RefreshLabel();
            // Sets the opacity at once, because otherwise a new item could show at full strength
            // until its first advance message.
            float alpha, scale;
            CombatEventTimelineSample(Timeline(), m_elapsed, &alpha, &scale);
            FrameSetOpacity(ThisFrame(), alpha);
            break;
        }
        case COMBAT_EVENT_MSG_SET_AMOUNT: {
            const uint32_t* amounts = p1.As<const uint32_t>();
            if (!amounts)
                break;
            // Shows amount and extra as one number, so experience of 100 with a bonus of 20 reads
            // 120.
            const uint32_t sum = amounts[0] + amounts[1];
            if (sum != m_amount) {
                m_amount = sum;
                RebuildGlyphs();
            }
            break;
        }
        default:
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

}  // namespace Ui::AgentStatus

// The frame procedure that SpawnCombatEvent gives to FrameCreate; it hands every message on to the
// item class.
int32_t CombatEventFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CCombatEventFrame::Proc(hdr, p1, p2);
}
