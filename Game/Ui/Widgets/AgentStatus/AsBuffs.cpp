/*
 * Turns an agent's combat buffs into a measured, hit-tested and drawn grid of icons. SetAgent
 * finds the combatant, registers for its notifications and rebuilds; from then on Add and Remove
 * keep two sorted lists in step, m_stacks by skill uid and m_slots by age. Changes set m_isDirty,
 * and the next advance message asks for a new native size. NativeSize stores m_grid, which both
 * BuildContent and HitSlot read, so drawing and hit-testing share one shape. Coordinates run
 * upward from the bottom-left, so the top row has the largest y. A small tooltip page for the
 * hovered skill closes the code.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"

#include "Game/Gadget/GadgetClient.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

using Ui::AgentStatus::BUFF_ICON;
using Ui::AgentStatus::BUFF_PITCH;

constexpr uint32_t SHADER_ICON = 7;
constexpr uint32_t LAYER_ICON = 7;
constexpr uint32_t LAYER_POP = 8;
constexpr uint32_t LAYER_COUNT = 9;
constexpr uint32_t MOUSE_BUTTONS = 0x11;
constexpr uint32_t MODIFIER_CTRL = 2;
constexpr uint32_t MODIFIER_SHIFT = 4;
constexpr uint32_t STACKING_COUNTED = 1;
// Must stay below 1: priorities are whole numbers, so this breaks ties between equal ones without
// lifting a buff over a higher priority.
constexpr float MINE_BIAS = 0.005f;
constexpr int32_t TOOLTIP_CHILD = 0;
constexpr int32_t COUNT_TEXT_STYLE = 10;
constexpr uint32_t COUNT_LAYOUT = 3;
constexpr uint32_t COUNT_STYLE_FLAGS = 0x10;
// Subtracted after the rect has been scaled, so the inset stays the same at any bar scale.
constexpr float COUNT_INSET = 5.0f;
constexpr uint32_t TEXT_TIP_NONE = 49800;

// Signed milliseconds from one tick to another. The unsigned subtraction wraps, so the result
// holds across a counter rollover: from 0xFFFFFFF0 to 0x10 gives 32. Negative means "to" lies
// before "from"; tick values must not be compared directly.
int32_t Elapsed(uint32_t from, uint32_t to) {
    return static_cast<int32_t>(to - from);
}

const Content::CSkillBuff* BuffOf(const Content::CSkillDef* skill) {
    return skill ? skill->GetSkillBuff() : nullptr;
}

// A null path and an empty one both count as no icon.
bool HasIcon(const Content::CSkillDef* skill) {
    return skill && skill->GetFileIcon().str && skill->GetFileIcon().str[0];
}

// Whether the bar shows a buff: a skill without an icon stays out.
bool Shows(const CombatClient::BuffData& buff) {
    // Add and Remove both filter through here, so a buff that was kept out on arrival is also
    // ignored when it goes, instead of being reported as unknown.
    if (!buff.skillDef) {
        LogPrintf(LOG_ERROR, "buffData.skillDef");
        return false;
    }
    return HasIcon(buff.skillDef);
}

// The uid identifies the stack, so buffs with different ids but the same skill uid share one icon.
uint32_t KeyOf(const Content::CSkillDef* skill) {
    return skill->m_header.GetUid();
}

// The combatant of an agent: a character's, or a gadget's that fights.
CombatClient::ICombatant* AgentToCombatant(Agent::IAgent* agent) {
    // Agents of other types are looked up as gadgets, so an item that is no gadget ends with null.
    // A null agent falls through to the character path, which gives null too.
    if (agent && agent->GetAgentType() != AGENT_TYPE_CHAR) {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
        return gadget && gadget->IsCombatant() ? gadget->GetCombatant() : nullptr;
    }
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context && agent ? context->CharacterFindByAgent(agent) : nullptr;
    return character ? character->GetCombatant() : nullptr;
}

Agent::IAgent* ControlledAgent() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    return character ? character->GetAgent() : nullptr;
}

}  // namespace

namespace Ui::AgentStatus {

// Fills one direction first and derives the other by rounding up. Seven icons in a width of 81 at
// scale 1 give floor(81 / 27) = 3 columns and (7 + 2) / 3 = 3 rows. Zero icons measure as one, so
// an empty bar still takes one cell.
BuffGrid BuffGridMeasure(uint32_t icons, Vec2 available, float scale, bool columnStyle) {
    const uint32_t n = std::max(icons, 1u);
    BuffGrid grid{1, 1, {}};
    // Written as a negation so that NaN is caught as well as zero and negatives. The grid returned
    // is still 1 by 1, because BuildContent takes remainders by its columns and rows.
    if (!(scale > 0.0f))
        return grid;
    auto fit = [&](float room) {
        // At least one cell is granted however small the room, and never more than there are
        // icons. The cap at 1e6 keeps the float inside the range of the integer cast when the room
        // is huge or unbounded.
        const float cells = std::floor(room / (BUFF_PITCH * scale));
        return cells < 1.0f ? 1u : std::min(n, static_cast<uint32_t>(std::min(cells, 1e6f)));
    };
    // Neighbouring icons overlap by 5, so n cells span n pitches plus the 5 by which the last icon
    // sticks out: 3 cells are 3 x 27 + 5 = 86.
    auto extent = [](uint32_t cells) { return static_cast<float>(cells) * BUFF_PITCH + (BUFF_ICON - BUFF_PITCH); };
    if (columnStyle) {
        grid.rows = fit(available.y);
        grid.columns = (n + grid.rows - 1) / grid.rows;
    } else {
        grid.columns = fit(available.x);
        grid.rows = (n + grid.columns - 1) / grid.columns;
    }
    grid.size = {extent(grid.columns) * scale, extent(grid.rows) * scale};
    return grid;
}

// Finds the cell in drawing order, then flips it into an index of m_slots, since the oldest stack
// is drawn first but stored last. With 7 slots in 3 columns, a point in the second row's first
// column is cell 3 and gives slot 7 - 1 - 3 = 3. Cells left empty in the last line give -1.
int32_t BuffGridHit(Vec2 point, Vec2 frameSize, float scale, uint32_t slots, const BuffGrid& grid, bool columnStyle) {
    if (!slots || !(scale > 0.0f) || point.x < 0.0f || point.y > frameSize.y)
        return -1;
    // The last icon of a row or column reaches 5 past its pitch.
    const uint32_t column = std::min(static_cast<uint32_t>(point.x / scale / BUFF_PITCH), grid.columns - 1);
    const uint32_t row = std::min(static_cast<uint32_t>((frameSize.y - point.y) / scale / BUFF_PITCH), grid.rows - 1);
    const uint32_t cell = columnStyle ? column * grid.rows + row : row * grid.columns + column;
    return cell < slots ? static_cast<int32_t>(slots - 1 - cell) : -1;
}

// The square root makes the blink quicken as time runs out, because it changes faster near zero: a
// full cycle takes about 0.9 s at 5300 ms left and under 0.4 s at 1000 ms. For example 4 ms gives
// sin(2) > 0 and 0.4, while 16 ms gives sin(4) < 0 and 1.
float BuffBlinkParam(int32_t remainingMs, uint32_t buffsInStack) {
    if (buffsInStack != 1 || remainingMs >= static_cast<int32_t>(BUFF_BLINK_MS) || remainingMs <= 0)
        return 1.0f;
    return std::sin(std::sqrt(static_cast<float>(remainingMs))) > 0.0f ? 0.4f : 1.0f;
}

bool BuffCountText(uint32_t count, wchar out[3]) {
    if (count < 2)
        return false;
    // The cap keeps the text to two digits, so digits and out, with three elements each, also have
    // room for the terminator that the loop copies along.
    const uint32_t shown = std::min(count, 99u);
    char digits[3];
    const int length = std::snprintf(digits, sizeof(digits), "%u", shown);
    for (int i = 0; i <= length; ++i)
        out[i] = static_cast<wchar>(digits[i]);
    return true;
}

void CBuffFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The advance message drives both the deferred work behind m_isDirty and the redraw for blink
    // and pop-in.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    m_isDirty = true;
}

void CBuffFrame::Teardown() {
    // Unregister before the lists go, so the combatant holds no pointer to this frame once it is
    // torn down.
    Detach();
    m_agent.Set(nullptr);
    m_stacks.clear();
    m_slots.clear();
}

// Can be called repeatedly: the pointer is cleared after the first unregistration, so later calls
// do nothing.
void CBuffFrame::Detach() {
    if (m_combatant)
        m_combatant->UnregisterNotify(this);
    m_combatant = nullptr;
}

// The old combatant is left before m_agent and m_combatant change, since the callbacks assert that
// the sender is m_combatant. An agent without a combatant, or null, leaves the bar registered
// nowhere and empty.
void CBuffFrame::SetAgent(Agent::IAgent* agent) {
    if (agent == m_agent.Get())
        return;
    Detach();
    m_agent.Set(agent);
    m_combatant = AgentToCombatant(agent);
    if (m_combatant)
        m_combatant->RegisterNotify(this);
    Rebuild();
}

void CBuffFrame::Rebuild() {
    // The mouse starts disabled because Add enables it again when the first slot appears; a bar
    // that stays empty then takes no mouse input.
    FrameMouseEnable(ThisFrame(), 0);
    m_stacks.clear();
    m_slots.clear();
    m_isDirty = true;
    CombatClient::IBuffMgr* buffs = m_combatant ? m_combatant->GetBuffMgr() : nullptr;
    if (!buffs)
        return;
    uint32_t iterator = 0;
    while (const CombatClient::BuffData* buff = buffs->GetNextBuff(&iterator))
        Add(*buff, true);
}

// Binary search, so m_stacks must stay sorted by key. The pointer returned is good only until a
// stack is inserted or erased.
CBuffFrame::Stack* CBuffFrame::FindStack(uint32_t key) {
    auto it = std::lower_bound(m_stacks.begin(), m_stacks.end(), key,
                               [](const Stack& stack, uint32_t k) { return stack.key < k; });
    return it != m_stacks.end() && it->key == key ? &*it : nullptr;
}

// Files the buff under its skill's stack, or opens a new stack together with its slot. The two
// lists have to change together: DrawSlot looks up a slot's stack by key and draws nothing if it
// is missing.
void CBuffFrame::Add(const CombatClient::BuffData& buff, bool rebuilding) {
    if (!Shows(buff))
        return;
    const size_t before = m_slots.size();
    Agent::IAgent* own = ControlledAgent();
    const bool mine = own && buff.source.Get() == own;
    const uint8_t priority = buff.count;
    // Keys are negated so that ascending order puts the highest priority first. At priority 3 the
    // controlled character's own buff gets -3.005 and sorts ahead of another's at -3. The buff's
    // value is kept as its duration in milliseconds.
    const Buff entry = {buff.buffId, -static_cast<float>(priority) - (mine ? MINE_BIAS : 0.0f), buff.startTime,
                        buff.value, mine};
    const uint32_t key = KeyOf(buff.skillDef);
    if (Stack* stack = FindStack(key)) {
        auto at = std::lower_bound(stack->buffs.begin(), stack->buffs.end(), entry.sortKey,
                                   [](const Buff& b, float k) { return b.sortKey < k; });
        stack->buffs.insert(at, entry);
    } else {
        auto at = std::lower_bound(m_stacks.begin(), m_stacks.end(), key,
                                   [](const Stack& s, uint32_t k) { return s.key < k; });
        m_stacks.insert(at, Stack{key, buff.skillDef, {entry}});
        // Keys count down, so a new slot sorts to the front and older ones shift back. The counter
        // carries on through rebuilds, as only the relative order matters.
        const int32_t order = m_nextOrderKey--;
        // On a rebuild the stack takes the buff's own start time, so long-running buffs do not all
        // pop in when the agent changes; a live addition counts from now.
        const Slot slot = {key, buff.skillDef, order, rebuilding ? buff.startTime : TimeGetMs()};
        auto slotAt = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                                       [](const Slot& s, int32_t k) { return s.orderKey < k; });
        m_slots.insert(slotAt, slot);
    }
    m_isDirty = true;
    if (before == 0 && !m_slots.empty())
        FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
}

void CBuffFrame::Remove(const CombatClient::BuffData& buff) {
    if (!Shows(buff))
        return;
    const size_t before = m_slots.size();
    const uint32_t key = KeyOf(buff.skillDef);
    Stack* stack = FindStack(key);
    // Without a stack the iterator is a mere placeholder, and the test below checks the stack
    // first so that it is never compared.
    auto entry = stack ? std::find_if(stack->buffs.begin(), stack->buffs.end(),
                                      [&](const Buff& b) { return b.buffId == buff.buffId; })
                       : std::vector<Buff>::iterator();
    if (!stack || entry == stack->buffs.end()) {
        // A buff the bar never showed: nothing to take away.
        LogPrintf(LOG_ERROR, "removed");
        return;
    }
    stack->buffs.erase(entry);
    if (stack->buffs.empty()) {
        // The index is worked out from the stack pointer, which the erase then invalidates; the
        // slot is therefore matched by the saved key.
        m_stacks.erase(m_stacks.begin() + (stack - m_stacks.data()));
        m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return s.key == key; }),
                      m_slots.end());
    }
    m_isDirty = true;
    if (before > 0 && m_slots.empty())
        FrameMouseEnable(ThisFrame(), 0);
}

void CBuffFrame::OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) {
    ASSERTMSG(m_agent.Get() && combatant == m_combatant, "m_agent && combatant == AgentToCombatant(m_agent)");
    if (combatant == m_combatant && buff)
        Add(*buff, false);
}

void CBuffFrame::OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) {
    ASSERTMSG(m_agent.Get() && combatant == m_combatant, "m_agent && combatant == AgentToCombatant(m_agent)");
    if (combatant == m_combatant && buff)
        Remove(*buff);
}

void CBuffFrame::OnCombatantDestroyed(CombatClient::ICombatant* combatant) {
    ASSERTMSG(combatant && combatant == m_combatant, "m_agent && combatant");
    if (combatant != m_combatant)
        return;
    // Clearing the agent as well lets a later SetAgent with the same agent pass its equality check
    // and attach anew. Rebuild then finds no combatant and only empties the lists.
    Detach();
    m_agent.Set(nullptr);
    Rebuild();
}

// Display order is the reverse of storage order: index 0 reads the last slot, the oldest.
const Content::CSkillDef* CBuffFrame::GetDisplayedSkill(uint32_t index) const {
    return index < m_slots.size() ? m_slots[m_slots.size() - 1 - index].skill : nullptr;
}

bool CBuffFrame::IsColumnStyle() const {
    return FrameTestStyles(ThisFrame(), FRAME_STYLE_EX);
}

int32_t CBuffFrame::HitSlot() const {
    return BuffGridHit(m_pointer, FrameGetSize(ThisFrame()), m_scale, static_cast<uint32_t>(m_slots.size()), m_grid,
                       IsColumnStyle());
}

// Keeps the open tooltip while the pointer stays on the same skill, otherwise destroys the child
// before creating another under the same code. Called on pointer messages and after slot changes,
// as the icon under a resting pointer may have become another.
void CBuffFrame::RefreshTooltip() {
    if (!m_pointerOver) {
        m_tooltipSkill = nullptr;
        return;
    }
    const int32_t hit = HitSlot();
    const Content::CSkillDef* skill = hit >= 0 ? m_slots[static_cast<size_t>(hit)].skill : nullptr;
    if (hit >= 0 && skill == m_tooltipSkill)
        return;
    if (const FrameId tip = FrameGetChild(ThisFrame(), TOOLTIP_CHILD))
        FrameDestroy(tip);
    m_tooltipSkill = nullptr;
    if (skill) {
        CtlDialogCreateDefault(ThisFrame(), TOOLTIP_CHILD, 0, UiBuffTipProc,
                               FrameParam(const_cast<Content::CSkillDef*>(skill)));
        m_tooltipSkill = skill;
    }
}

// Takes the cell in unscaled units and applies m_scale only after the pop-in has enlarged it. A
// slot whose skill has no buff part keeps its cell in the grid but stays blank.
void CBuffFrame::DrawSlot(const Slot& slot, const RectF& cell, uint32_t now) {
    const Content::CSkillBuff* skillBuff = BuffOf(slot.skill);
    const Stack* stack = FindStack(slot.key);
    if (!skillBuff || !stack || stack->buffs.empty()) {
        LogPrintf(LOG_ERROR, "skillBuff");
        return;
    }
    // The longest-lasting buff decides the time left, and the earliest start is found by wrapped
    // difference, not by plain comparison.
    int32_t remaining = INT32_MIN;
    uint32_t earliest = stack->buffs.front().startTime;
    for (const Buff& buff : stack->buffs) {
        remaining = std::max(remaining, Elapsed(now, buff.startTime + buff.duration));
        if (Elapsed(buff.startTime, earliest) > 0)
            earliest = buff.startTime;
    }
    const uint32_t count = static_cast<uint32_t>(stack->buffs.size());
    uint32_t layer = LAYER_ICON;
    float param = BuffBlinkParam(remaining, count);
    RectF rect = cell;
    const bool counted = skillBuff->GetStackingType() == STACKING_COUNTED;
    // A counting stack times its pop-in from its earliest application, others from when the slot
    // appeared, so a further application does not restart it.
    const uint32_t t0 = counted ? earliest : slot.shownTime;
    const int32_t since = Elapsed(t0, now);
    if (since >= 0 && since < static_cast<int32_t>(BUFF_POP_MS)) {
        // f falls from 1 to 0 over 350 ms, and the icon grows by 32 x f on each side while its
        // parameter is 1 - f. At the start it is 96 wide with parameter 0, halfway through 64 wide
        // with 0.5. This replaces the blink value for the duration.
        const float f = static_cast<float>(static_cast<int32_t>(BUFF_POP_MS) - since) / BUFF_POP_MS;
        rect = {rect.x0 - BUFF_ICON * f, rect.y0 - BUFF_ICON * f, rect.x1 + BUFF_ICON * f, rect.y1 + BUFF_ICON * f};
        param = std::min(1.0f - f, 1.0f);
        layer = LAYER_POP;
    }
    rect = {rect.x0 * m_scale, rect.y0 * m_scale, rect.x1 * m_scale, rect.y1 * m_scale};
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache ? cache->GetMaterial(slot.skill->GetFileIcon().str, SHADER_ICON) : nullptr;
    if (material) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(layer);
        content.SetMaterial(material, {BUFF_ICON, BUFF_ICON});
        content.SetModelRect(rect);
        const float vector[4] = {param, 0.0f, 0.0f, 0.0f};
        content.SetParamVector(vector);
        content.snapToPixels = 0;
        FrameAddContent(ThisFrame(), content);
    }
    wchar text[3];
    if (counted && BuffCountText(count, text)) {
        // Blinking needs a single buff and a count needs at least two, so in effect only the
        // pop-in fades the text. It also follows the enlarged rect.
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(param, 0.0f, 1.0f) * 255.0f);
        FrameAddText(ThisFrame(), text, 2, {rect.x0, rect.y0, rect.x1 - COUNT_INSET, rect.y1}, COUNT_LAYOUT,
                     COUNT_TEXT_STYLE, COUNT_STYLE_FLAGS, (alpha << 24) | 0x00FFFFFFu, nullptr, LAYER_COUNT);
    }
    // Gives back the cache's reference; it must come after the content has been added, and on
    // every path that obtained a material.
    if (material)
        RefCountPtrRelease(material);
}

// Walks the slots from oldest to newest, starting at the top left and wrapping by m_grid. With
// height 86 at scale 1 the rows sit at y = 54, 27 and 0.
void CBuffFrame::BuildContent(const FrameBuildContentRec& rec) {
    if (!(m_scale > 0.0f) || m_slots.empty())
        return;
    const bool columns = IsColumnStyle();
    const float top = rec.height / m_scale - BUFF_ICON;
    float x = 0.0f, y = top;
    const uint32_t now = TimeGetMs();
    uint32_t drawn = 0;
    for (size_t i = m_slots.size(); i-- > 0; ++drawn) {
        if (drawn) {
            if (!columns && drawn % m_grid.columns == 0) {
                y -= BUFF_PITCH;
                x = 0.0f;
            } else if (columns && drawn % m_grid.rows == 0) {
                x += BUFF_PITCH;
                y = top;
            }
        }
        DrawSlot(m_slots[i], {x, y, x + BUFF_ICON, y + BUFF_ICON}, now);
        if (columns)
            y -= BUFF_PITCH;
        else
            x += BUFF_PITCH;
    }
}

void CBuffFrame::OnClick(const FrameMouseMsg& mouse) {
    // Compared for equality, not as bits, so Ctrl and Shift held together do nothing.
    if (mouse.modifiers != MODIFIER_CTRL && mouse.modifiers != MODIFIER_SHIFT)
        return;
    // The click brings its own position, so the hit does not depend on an earlier move message.
    m_pointer = {mouse.x, mouse.y};
    const int32_t hit = HitSlot();
    const Content::CSkillDef* skill = hit >= 0 ? m_slots[static_cast<size_t>(hit)].skill : nullptr;
    if (!skill)
        return;
    if (mouse.modifiers == MODIFIER_CTRL)
        ChatInsertSkillLink(skill->m_DataId);
    else
        ChatSendSkillLink(skill->m_DataId);
}

void CBuffFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                m_pointerOver = mouse->inside != 0;
                m_pointer = {mouse->x, mouse->y};
            }
            RefreshTooltip();
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                OnClick(*mouse);
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>()) {
                m_pointer = {mouse->x, mouse->y};
                RefreshTooltip();
            }
            break;
        case FRAME_MSG_ADVANCE:
            // Gathers any number of buff changes between two advances into one new measurement.
            if (m_isDirty) {
                FrameInvalidateNativeSize(ThisFrame());
                RefreshTooltip();
                m_isDirty = false;
            }
            // Runs even when nothing changed, because blink and pop-in depend on the current time.
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            break;
    }
}

void CBuffFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case BUFF_MSG_SET_AGENT:
            SetAgent(p1.As<Agent::IAgent>());
            break;
        case BUFF_MSG_SET_SCALE:
            ASSERTMSG(p1.As<const float>(), "scale");
            if (const float* scale = p1.As<const float>()) {
                m_scale = *scale;
                m_isDirty = true;
            }
            break;
        // Answers from the live slot list, so the count is right even before the next advance has
        // measured the new size.
        case BUFF_MSG_GET_COUNT:
            ASSERTMSG(p1.As<uint32_t>(), "buffCount");
            if (uint32_t* count = p1.As<uint32_t>())
                *count = GetSlotCount();
            break;
        default:
            DEFAULT_FATAL(hdr.msgId);
    }
}

// Besides answering the query this stores m_grid, so the shape follows the room offered in the
// latest measurement.
int32_t CBuffFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    m_grid = BuffGridMeasure(static_cast<uint32_t>(m_slots.size()), {query->availableWidth, query->availableHeight},
                             m_scale, IsColumnStyle());
    *query->nativeSize = m_grid.size;
    return 0;
}

}  // namespace Ui::AgentStatus

//============================================================================
// Buff tooltip page
//============================================================================

namespace {

// Two text children under codes 0 and 1, name above body. Layout and measuring look them up by
// code, so a page created without a skill has no children and measures zero.
class CBuffTipFrame final : public TCtlInstance<CBuffTipFrame> {
public:
    void Create(const FrameParam* createParam) {
        m_skill = createParam ? createParam->As<const Content::CSkillDef>() : nullptr;
        if (!m_skill) {
            LogPrintf(LOG_ERROR, "createParam.skillDef");
            return;
        }
        const FrameId self = ThisFrame();
        const FrameId name = FrameCreate(self, 0x30, 0, CtlTextProc, nullptr);
        CtlTextSetStyle(name, 21);
        const FrameId body = FrameCreate(self, 0x30, 1, CtlTextProc, nullptr);
        CtlTextSetStyle(body, 22);
        uint32_t textName = 0;
        m_skill->GetTextName(&textName);
        CtlTextSetText(name, TextEncodeId(textName));
        // The skill buffs of the content carry no description text.
        CtlTextSetText(body, TextEncodeId(TEXT_TIP_NONE));
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // The margins are shared by both placements: the name consumes its height from them, which
        // puts the body below it. The order of the codes is therefore the order on screen.
        RectF margins = {0.0f, 0.0f, rec->width, rec->height};
        for (int32_t code : {0, 1})
            if (const FrameId child = FrameGetChild(ThisFrame(), code))
                FramePlaceInMargins(child,
                                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT |
                                        FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                    &margins, nullptr);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size{};
        for (int32_t code : {0, 1})
            if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
                const Vec2 part = FrameMeasureNativeSize(child, {query->availableWidth, query->availableHeight});
                // Stacked vertically: the wider child sets the width and the heights add up,
                // matching the layout.
                size = {std::max(size.x, part.x), size.y + part.y};
            }
        *query->nativeSize = size;
        return 0;
    }

private:
    const Content::CSkillDef* m_skill = nullptr;
};

}  // namespace

int32_t UiBuffTipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBuffTipFrame::Proc(hdr, p1, p2);
}
