/*
 * Shows a debug panel for one agent: a toggle button with a column of rows beside it for name,
 * health, animation, AI, gadget details and selection score, plus corner brackets that mark
 * selection state. The floater holds the agent and hands each child frame the object it works on,
 * with null where the agent is of the wrong kind, and then decides which children are visible.
 * Sizing, layout and drawing follow from that visibility, so inputs go out first, visibility comes
 * next, and size and layout are invalidated last. The children refresh themselves from frame
 * advances, a timer or game notifications. Coordinates have y growing upward, so the top of a
 * frame lies at its height. Agents and the objects behind them are held without ownership, and the
 * rows that register for notifications must unregister before they drop their pointer.
 */
#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Content/ContentPool.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentDebug/AdText.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ui::AgentDebug {

namespace {

// Side of the square toggle button and also the width of the column left of the rows, for both the
// floater and the status rows nested in it.
constexpr float BUTTON = 18.0f;
constexpr uint32_t COLOR_PANEL = 0xC0404040u;
constexpr uint32_t COLOR_HEALTH = 0xC0C03030u;
constexpr uint32_t COLOR_LOST = 0xC0C0C030u;
constexpr uint32_t COLOR_GAINED = 0xC030C0C0u;
constexpr uint32_t COLOR_MISSING = 0xC0101010u;
constexpr uint32_t COLOR_NO_METER = 0xC0404040u;
constexpr uint32_t COLOR_LOCKED = 0xF0E05050u;
constexpr uint32_t COLOR_SELECTED = 0xF0E0E020u;
constexpr uint32_t COLOR_HOVER = 0xF0E0E0E0u;
// Encoded by id without arguments, unlike TEXT_LITERAL, which wraps a string built at run time.
constexpr uint32_t TEXT_NO_AGENT = 49800;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t SHADER_FLAT = 1;
// Delay between two score refreshes, which gives about four a second.
constexpr float SCORE_SECONDS = 0.25f;
constexpr uint32_t PLACE_TOP_LEFT_HEIGHT = 0x114;
constexpr uint32_t PLACE_TOP_FULL_WIDTH = 0x130;

// Returns null for a null agent, for a missing character context and for an agent that is not a
// character. The lookup by id can also come back empty, so callers test the result even when they
// know the agent's type.
CharClient::CCharacter* CharacterOf(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    if (!agent || !context || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return nullptr;
    return context->CharacterFind(agent->GetAgentId());
}

// One solid rectangle of a colour (0xAARRGGBB).
void AddSolid(FrameId frame, uint32_t layer, const RectF& rect, uint32_t argb) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // An empty or inverted rectangle draws nothing. The bar code relies on this: a part whose two
    // edges round to the same unit simply disappears.
    if (!cache || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return;
    // Reorders the packed value into red, green, blue, alpha bytes. For example 0xC030C0C0 becomes
    // {0x30, 0xC0, 0xC0, 0xC0}, with the alpha moved from the front to the end.
    const uint8_t colour[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                               static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
    CIGrMaterial* material = cache->GetSolidMaterial(colour, SHADER_FLAT);
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, {1.0f, 1.0f});
    content.SetModelRect(rect);
    FrameAddContent(frame, content);
    // Gives back the reference obtained from the cache once the content has been added. The early
    // returns above happen before there is a reference to release.
    RefCountPtrRelease(material);
}

// The bar's parts from the left, each edge on a whole unit.
void DrawHealthBar(FrameId frame, const RectF& r, const AdHealthParts& parts) {
    const float width = r.x1 - r.x0;
    // The parts are fractions of the bar's width. With x0 at 18, a width of 100 and a fraction of
    // 0.456, the edge lands at 18 + 46 = 64.
    const auto edge = [&](float f) { return r.x0 + std::round(f * width); };
    // The edges are rounded from running sums instead of rounding each part's own width.
    // Neighbouring parts therefore share exactly the same edge, with no gap or overlap from
    // rounding. With fractions 0.504, 0.204 and 0.292 on a width of 100, the edges fall at 50, 71
    // and 100.
    const float a = edge(parts.current), b = edge(parts.current + parts.trail),
                c = edge(parts.current + parts.trail + parts.missing);
    AddSolid(frame, 0, {r.x0, r.y0, a, r.y1}, COLOR_HEALTH);
    AddSolid(frame, 0, {a, r.y0, b, r.y1}, parts.lost ? COLOR_LOST : COLOR_GAINED);
    AddSolid(frame, 0, {b, r.y0, c, r.y1}, COLOR_MISSING);
}

// Shared by both health bars. The size is fixed and does not depend on a meter being present, so
// the panel does not change shape when the health object comes or goes.
int32_t AnswerHealthBarSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {100.0f, 6.0f};
    return 1;
}

// A frame's step of a bar: the spring moves toward the current health (it
// keeps its target without one) and the bar is drawn again.
void StepHealthBar(FrameId frame, CSpringDamper* spring, const float* current, FrameParam p1) {
    // The target is set before the spring is updated, so this frame's step already moves toward
    // the newest health value.
    if (current)
        spring->m_target = *current;
    if (const float* seconds = p1.As<const float>())
        spring->Update(*seconds);
    // Redraws on each step even when nothing moved, so a meter that has vanished also shows at the
    // next advance without a separate invalidation.
    FrameInvalidateContent(frame);
}

// Widens each char to one UTF-16 unit without decoding, which fits plain ASCII text. The wide
// string is a local that outlives the encoding call, so the pointer passed to it stays valid for
// as long as it is needed here.
void SetLiteral(FrameId text, const std::string& literal) {
    std::u16string wide(literal.begin(), literal.end());
    CtlTextSetText(text, TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, wide.c_str())}));
}

// Measures child 0, so it suits the frames that create their text under that code. The status rows
// keep a button at 0 and their text at 1, and they measure for themselves.
Vec2 TextSize(FrameId self) {
    return FrameMeasureNativeSize(FrameGetChild(self, 0), {0.0f, 0.0f});
}

}  // namespace

//============================================================================
// Floater
//============================================================================

void CAgentDebugFloater::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    // The preference decides only the starting state; afterwards Toggle changes the member and
    // does not write the preference back.
    m_isExpanded = PrefGetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN) ? 1u : 0u;
    // The child codes are the keys by which the other methods look the frames up again. The last
    // column is the z order, which is independent of the order of creation, and it puts the
    // selection brackets at the highest value.
    const struct {
        int32_t code;
        FrameProc proc;
        uint32_t styles;
        int32_t order;
    } children[] = {
        {AD_CHILD_BUTTON, CtlBtnProc, 0x30, 0},
        {AD_CHILD_ANIMATION, &CCharAnimationStatusFrame::Proc, 0x30, 5},
        {AD_CHILD_AI, &CCharAiStatusFrame::Proc, 0x30, 6},
        {AD_CHILD_CHAR_HEALTH, &CCharHealthFrame::Proc, 0x30, 1},
        {AD_CHILD_GADGET_HEALTH, &CGadgetHealthFrame::Proc, 0x30, 2},
        {AD_CHILD_GADGET_INFO, &CGadgetInfoFrame::Proc, 0x30, 7},
        {AD_CHILD_NAME, NameFrameProc, 0x230, 4},
        {AD_CHILD_SCORE, &CSelectionScoreFrame::Proc, 0x30, 8},
        {AD_CHILD_SELECTION, &CSelectionStatusFrame::Proc, 0x30, 9},
    };
    for (const auto& c : children)
        FrameSetZOrder(FrameCreate(self, c.styles, c.code, c.proc, nullptr), c.order);
    // Needs the children to exist, because it finds each one by its code. Visibility is applied
    // last, once the inputs are in place.
    SendInputs();
    FrameSendMsg(FrameGetChild(self, AD_CHILD_BUTTON), CTL_BTN_MSG_SET_RAW_LABEL, m_isExpanded ? u"-" : u"+", nullptr);
    ApplyVisibility();
}

bool CAgentDebugFloater::IsCharacter() const {
    return m_agent && m_agent->GetAgentType() == AGENT_TYPE_CHAR;
}

// Null for anything that is not a gadget, so callers can use the result both as the object and as
// the test for its kind.
GadgetClient::IGadget* CAgentDebugFloater::Gadget() const {
    return m_agent && m_agent->GetAgentType() == AGENT_TYPE_GADGET ? Ui::AgentStatus::FloaterGadgetOf(m_agent) : nullptr;
}

// Sends each child the pointer type that it reads back with As, so the type here and the one in
// the child's ControlMessage must stay in step. Children that do not fit the agent get null, which
// makes them drop what they held before. For a character, for instance, both gadget children
// receive null.
void CAgentDebugFloater::SendInputs() {
    const FrameId self = ThisFrame();
    CharClient::CCharacter* character = CharacterOf(m_agent);
    CharClient::IHealth* health = character ? character->GetHealth() : nullptr;
    AgentView::IAvBase* view = IsCharacter() ? AvGetFromAgent(m_agent) : nullptr;
    FrameSendMsg(FrameGetChild(self, AD_CHILD_ANIMATION), AD_MSG_SET_INPUT, view ? view->AsCharacter() : nullptr,
                 nullptr);
    // The AI row takes the agent whatever its kind and looks the character up itself each time it
    // refreshes.
    FrameSendMsg(FrameGetChild(self, AD_CHILD_AI), AD_MSG_SET_INPUT, m_agent, nullptr);
    FrameSendMsg(FrameGetChild(self, AD_CHILD_CHAR_HEALTH), AD_MSG_SET_INPUT, health, nullptr);
    FrameSendMsg(FrameGetChild(self, AD_CHILD_GADGET_HEALTH), AD_MSG_SET_INPUT, Gadget(), nullptr);
    // Passes the agent and not the gadget, because the info line resolves the gadget anew on each
    // refresh. The gadget serves here only as the test for whether there is anything to show.
    FrameSendMsg(FrameGetChild(self, AD_CHILD_GADGET_INFO), AD_MSG_SET_INPUT, Gadget() ? m_agent : nullptr, nullptr);
    FrameSendMsg(FrameGetChild(self, AD_CHILD_NAME), Ui::AgentStatus::NAME_MSG_SET_AGENT, m_agent, nullptr);
    FrameSendMsg(FrameGetChild(self, AD_CHILD_SCORE), AD_MSG_SET_INPUT, m_agent, nullptr);
    FrameSendMsg(FrameGetChild(self, AD_CHILD_SELECTION), AD_MSG_SET_INPUT, m_agent, nullptr);
}

// Shown state is what Layout and NativeSize go by when they skip children. After a call that may
// change it, the callers that react to a change also invalidate the native size and the layout.
void CAgentDebugFloater::ApplyVisibility() {
    const FrameId self = ThisFrame();
    const bool expanded = m_isExpanded != 0;
    FrameShow(FrameGetChild(self, AD_CHILD_ANIMATION), expanded && IsCharacter());
    FrameShow(FrameGetChild(self, AD_CHILD_AI), expanded && IsCharacter());
    FrameShow(FrameGetChild(self, AD_CHILD_CHAR_HEALTH), expanded && IsCharacter());
    // A gadget's bar has two conditions beyond its kind, and both can change while the agent stays
    // the same. That is why the gadget health frame notifies the floater, which then runs this
    // method again.
    GadgetClient::IGadget* gadget = Gadget();
    FrameShow(FrameGetChild(self, AD_CHILD_GADGET_HEALTH),
              expanded && gadget && gadget->IsHealthShown() && gadget->IsCombatant());
    FrameShow(FrameGetChild(self, AD_CHILD_GADGET_INFO), expanded && gadget);
    for (int32_t code : {AD_CHILD_NAME, AD_CHILD_SCORE, AD_CHILD_SELECTION})
        FrameShow(FrameGetChild(self, code), expanded);
}

// Setting the same agent again does nothing. Otherwise the member is replaced first, since
// SendInputs and ApplyVisibility both read it. Null is a valid argument and clears the children's
// inputs.
void CAgentDebugFloater::SetAgent(Agent::IAgent* agent) {
    if (agent == m_agent)
        return;
    m_agent = agent;
    SendInputs();
    ApplyVisibility();
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Collapsing hides the children but leaves their inputs and registrations alone, so expanding
// again needs no new inputs.
void CAgentDebugFloater::Toggle() {
    m_isExpanded = m_isExpanded ? 0u : 1u;
    FrameSendMsg(FrameGetChild(ThisFrame(), AD_CHILD_BUTTON), CTL_BTN_MSG_SET_RAW_LABEL, m_isExpanded ? u"-" : u"+",
                 nullptr);
    ApplyVisibility();
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CAgentDebugFloater::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // The button sits in the top left corner. In a frame 60 high it starts at y = 60 - 18 = 42.
    FrameSetPlacement(FrameGetChild(self, AD_CHILD_BUTTON), {0.0f, rec.height - BUTTON}, {BUTTON, BUTTON});
    // When collapsed, the remaining children are hidden, so their old placements do not matter.
    if (!m_isExpanded)
        return;
    RectF margins = {BUTTON, 0.0f, rec.width, rec.height};
    // The brackets frame covers the whole area right of the button. It lies over the rows instead
    // of taking a place among them, which is why NativeSize leaves it out.
    FrameSetPlacement(FrameGetChild(self, AD_CHILD_SELECTION), {margins.x0, margins.y0},
                      {margins.x1 - margins.x0, margins.y1 - margins.y0});
    // All rows are placed against the same margins object, passed by address, so the order of this
    // list matters to the result. The gadget bar comes after them with a different placement mode.
    for (int32_t code :
         {AD_CHILD_NAME, AD_CHILD_CHAR_HEALTH, AD_CHILD_ANIMATION, AD_CHILD_AI, AD_CHILD_GADGET_INFO, AD_CHILD_SCORE}) {
        const FrameId child = FrameGetChild(self, code);
        if (FrameIsShown(child))
            FramePlaceInMargins(child, PLACE_TOP_LEFT_HEIGHT, &margins, nullptr);
    }
    if (const FrameId gadget = FrameGetChild(self, AD_CHILD_GADGET_HEALTH); FrameIsShown(gadget))
        FramePlaceInMargins(gadget, PLACE_TOP_FULL_WIDTH, &margins, nullptr);
}

// Adds up the heights of the shown rows and takes the widest one, with the button column added on
// the left. Rows of 100 by 6 and 80 by 14 give a width of 18 + 100 = 118 and a height of 20. The
// height does not fall below the button's 18. Without a place to write the size it returns 0,
// meaning not answered.
int32_t CAgentDebugFloater::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    if (!m_isExpanded) {
        *query->nativeSize = {BUTTON, BUTTON};
        return 1;
    }
    float width = 0.0f, height = 0.0f;
    // Must list the same rows that Layout places. A row missing here would be laid out without any
    // room having been reserved for it.
    for (int32_t code : {AD_CHILD_NAME, AD_CHILD_CHAR_HEALTH, AD_CHILD_AI, AD_CHILD_ANIMATION, AD_CHILD_GADGET_INFO,
                         AD_CHILD_SCORE, AD_CHILD_GADGET_HEALTH}) {
        const FrameId child = FrameGetChild(ThisFrame(), code);
        if (!FrameIsShown(child))
            continue;
        const Vec2 size = FrameMeasureNativeSize(child, {0.0f, 0.0f});
        width = std::max(width, size.x);
        height += size.y;
    }
    *query->nativeSize = {BUTTON + width, std::max(BUTTON, height)};
    return 1;
}

// Paints the button's square and, when expanded, the area to its right. The strip below the button
// stays unpainted.
void CAgentDebugFloater::DrawBackground(const FrameBuildContentRec& rec) {
    AddSolid(ThisFrame(), 0, {0.0f, rec.height - BUTTON, BUTTON, rec.height}, COLOR_PANEL);
    if (m_isExpanded)
        AddSolid(ThisFrame(), 0, {BUTTON, 0.0f, rec.width, rec.height}, COLOR_PANEL);
}

void CAgentDebugFloater::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawBackground(*rec);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == AD_CHILD_BUTTON && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                Toggle();
            } else if (rec && rec->childCode == AD_CHILD_GADGET_HEALTH && rec->notifyId == FRAME_NOTIFY_EX) {
                ApplyVisibility();
                FrameInvalidateNativeSize(ThisFrame());
                FrameInvalidateLayout(ThisFrame());
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CAgentDebugFloater::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case AD_MSG_GET_AGENT: {
            Agent::IAgent** out = p1.As<Agent::IAgent*>();
            ASSERTMSG(out, "agent");
            if (out)
                *out = m_agent;
            break;
        }
        case AD_MSG_GET_ANCHOR:
            // The anchor is the centre of the toggle button, in the floater's own coordinates.
            // Collapsed it is (9, 9); with a native height of 60 it is (9, 51). The height is
            // measured afresh and not taken from the last layout, so it already reflects a toggle
            // or a change of agent.
            if (Vec2* out = p1.As<Vec2>())
                *out = {BUTTON * 0.5f, FrameMeasureNativeSize(ThisFrame(), {0.0f, 0.0f}).y - BUTTON * 0.5f};
            break;
        case AD_MSG_SET_AGENT:
            SetAgent(p1.As<Agent::IAgent>());
            break;
        default:
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

//============================================================================
// Selection status
//============================================================================

CSelectionStatusFrame::CSelectionStatusFrame() {
    // The selection context may be absent at construction. In that case the frame stays
    // unregistered, and the flag keeps the destructor from unregistering something that was never
    // registered.
    if (AgentSelection::IAgentSelection* selection = AgentSelectionContext()) {
        selection->RegisterNotify(this);
        m_registered = true;
    }
}

CSelectionStatusFrame::~CSelectionStatusFrame() {
    if (m_registered)
        if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
            selection->UnregisterNotify(this);
}

// Redraws when this agent gains, keeps or loses a mark. The previous agent has to be compared too:
// an agent that has just lost its selection no longer matches any current one, yet its brackets
// must be removed.
void CSelectionStatusFrame::Changed(Agent::IAgent* previous) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!m_agent || !selection)
        return;
    if (previous == m_agent || selection->GetTargetSelection() == m_agent ||
        selection->GetHoverSelection() == m_agent || selection->GetLockedSelection() == m_agent)
        FrameInvalidateContent(ThisFrame());
}

void CSelectionStatusFrame::Draw(const FrameBuildContentRec& rec) {
    // Both members record the colours drawn in this pass, and 0 stands for no bracket.
    m_outer = m_inner = 0;
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!m_agent || !selection)
        return;
    // Draws four corners of two bars each, lying just outside the inset rectangle. T is the
    // thickness and L the length. For a content corner at (0, 0) and no inset, the horizontal bar
    // runs from (-3, -3) to (3, 0) and the vertical one from (-3, -3) to (0, 3).
    const auto brackets = [&](float inset, uint32_t color) {
        const RectF r = {rec.content.x0 + inset, rec.content.y0 + inset, rec.content.x1 - inset,
                         rec.content.y1 - inset};
        constexpr float T = 3.0f, L = 6.0f;
        const RectF bars[8] = {
            {r.x0 - T, r.y0 - T, r.x0 - T + L, r.y0}, {r.x0 - T, r.y0 - T, r.x0, r.y0 - T + L},
            {r.x1 + T - L, r.y0 - T, r.x1 + T, r.y0}, {r.x1, r.y0 - T, r.x1 + T, r.y0 - T + L},
            {r.x0 - T, r.y1, r.x0 - T + L, r.y1 + T}, {r.x0 - T, r.y1 + T - L, r.x0, r.y1 + T},
            {r.x1 + T - L, r.y1, r.x1 + T, r.y1 + T}, {r.x1, r.y1 + T - L, r.x1 + T, r.y1 + T},
        };
        for (const RectF& bar : bars)
            AddSolid(ThisFrame(), 1, bar, color);
    };
    const bool selected = selection->GetTargetSelection() == m_agent;
    if (selected) {
        // The locked colour replaces the selected one and does not add a bracket. An agent that is
        // locked without being the target gets no outer bracket.
        m_outer = selection->GetLockedSelection() == m_agent ? COLOR_LOCKED : COLOR_SELECTED;
        brackets(0.0f, m_outer);
    }
    if (selection->GetHoverSelection() == m_agent) {
        m_inner = COLOR_HOVER;
        // Beside an outer bracket the hover bracket moves in by one bar thickness, 3 units, so
        // that it starts at 0 where the outer one ends and both remain visible.
        brackets(selected ? 3.0f : 0.0f, m_inner);
    }
}

void CSelectionStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
}

void CSelectionStatusFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    // The old marks belong to the previous agent, so a redraw is needed even though no selection
    // has changed.
    m_agent = p1.As<Agent::IAgent>();
    FrameInvalidateContent(ThisFrame());
}

//============================================================================
// Selection score
//============================================================================

void CSelectionScoreFrame::Create(const FrameParam*) {
    // The text child must exist before Refresh, which writes to it through code 0.
    FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, nullptr);
    Refresh();
    FrameTimerSet(ThisFrame(), 0, SCORE_SECONDS);
}

// A score can change without any notification reaching this frame, so it is polled by timer.
// Without an agent or a selection context, a fixed text is shown in place of the number.
void CSelectionScoreFrame::Refresh() {
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!m_agent || !selection)
        CtlTextSetText(text, TextEncodeId(TEXT_NO_AGENT));
    else
        SetLiteral(text, AdSelectionScoreText(selection->GetAutoSelectionScore(m_agent)));
    FrameInvalidateNativeSize(ThisFrame());
}

int32_t CSelectionScoreFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = TextSize(ThisFrame());
    return 1;
}

void CSelectionScoreFrame::FrameMessage(uint32_t msgId, FrameParam, FrameParam) {
    if (msgId == FRAME_MSG_TIMER) {
        Refresh();
        // The timer is set again after each firing to keep the polling going.
        FrameTimerSet(ThisFrame(), 0, SCORE_SECONDS);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameId text = FrameGetChild(ThisFrame(), 0);
        FrameSetPlacement(text, {0.0f, 0.0f}, TextSize(ThisFrame()));
    }
}

void CSelectionScoreFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    m_agent = p1.As<Agent::IAgent>();
    // Refreshes at once, so the previous agent's score does not linger until the next timer
    // message.
    Refresh();
}

//============================================================================
// Character health
//============================================================================

void CCharHealthFrame::Create(const FrameParam*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Passing null is the way to unregister, so the health object keeps no pointer to a frame that has
// been torn down.
void CCharHealthFrame::Teardown() {
    SetHealth(nullptr);
}

// The old meter is unregistered before the pointer is overwritten, and the early return keeps the
// same meter from being registered twice. The spring starts from the new meter's value, so that
// switching agents does not draw a trail left over from the previous one.
void CCharHealthFrame::SetHealth(CharClient::IHealth* health) {
    if (health == m_health)
        return;
    if (m_health)
        m_health->UnregisterNotify(this);
    m_health = health;
    if (m_health) {
        m_health->RegisterNotify(this);
        m_spring.Set(m_health->GetCurrentValue());
    }
    FrameInvalidateContent(ThisFrame());
}

// Goes through SetHealth, which still calls UnregisterNotify on the meter. The notification
// therefore has to arrive while the object can still be used.
void CCharHealthFrame::OnHealthDestroyed(CharClient::ICharacter*) {
    SetHealth(nullptr);
}

void CCharHealthFrame::Draw(const FrameBuildContentRec& rec) {
    const RectF& r = rec.content;
    if (!m_health) {
        AddSolid(ThisFrame(), 0, r, COLOR_NO_METER);
        return;
    }
    const float width = r.x1 - r.x0;
    // The smallest trail is one pixel expressed as a fraction of the bar: a pixel size of 1 on a
    // width of 100 gives 0.01. A bar without width uses 1.0, which avoids dividing by zero.
    const float minTrail = width > 0.0f ? FrameGetPixelSize() / width : 1.0f;
    DrawHealthBar(ThisFrame(), r, AdHealthBarParts(m_health->GetMaxValue(), m_health->GetCurrentValue(),
                                                   m_spring.m_value, m_spring.m_target, minTrail));
}

int32_t CCharHealthFrame::NativeSize(FrameParam p1) {
    return AnswerHealthBarSize(p1);
}

void CCharHealthFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        const float current = m_health ? m_health->GetCurrentValue() : 0.0f;
        // A null pointer tells the step that there is no meter, which differs from a health of 0:
        // the spring then keeps its last target.
        StepHealthBar(ThisFrame(), &m_spring, m_health ? &current : nullptr, p1);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
    }
}

void CCharHealthFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    SetHealth(p1.As<CharClient::IHealth>());
}

//============================================================================
// Gadget health
//============================================================================

void CGadgetHealthFrame::Create(const FrameParam*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CGadgetHealthFrame::Teardown() {
    SetGadget(nullptr);
}

// Follows the gadget itself and not its health object, which is fetched again at each use. A
// gadget that is not a combatant counts as having no health, and its spring starts at 0.
void CGadgetHealthFrame::SetGadget(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget)
        return;
    if (m_gadget)
        m_gadget->RemoveNotify(this);
    m_gadget = gadget;
    if (m_gadget) {
        m_gadget->AddNotify(this);
        const GadgetClient::IHealth* health = m_gadget->IsCombatant() ? m_gadget->GetHealth() : nullptr;
        m_spring.Set(health ? health->GetValueCurr() : 0.0f);
    }
    FrameInvalidateContent(ThisFrame());
}

// Does not touch the bar, which is redrawn on each advance anyway. The parent is told because it
// decides whether this frame is shown at all.
void CGadgetHealthFrame::Changed(GadgetClient::IGadget* gadget) {
    if (gadget != m_gadget) {
        LogPrintf(LOG_ERROR, "AgentDebug: a gadget notification for another gadget (gadget == m_gadget)");
        return;
    }
    FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, nullptr);
}

// Clearing the pointer here keeps the next advance or draw from using a destroyed gadget, and
// keeps a later SetGadget from unregistering from it.
void CGadgetHealthFrame::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget) {
        m_gadget->RemoveNotify(this);
        m_gadget = nullptr;
    }
}

// Without health, the whole bar is filled with one neutral colour. The minimum trail is 0 here, so
// a trail too short to reach the next whole unit is not drawn.
void CGadgetHealthFrame::Draw(const FrameBuildContentRec& rec) {
    const GadgetClient::IHealth* health = m_gadget && m_gadget->IsCombatant() ? m_gadget->GetHealth() : nullptr;
    if (!health) {
        AddSolid(ThisFrame(), 0, rec.content, COLOR_NO_METER);
        return;
    }
    DrawHealthBar(ThisFrame(), rec.content,
                  AdHealthBarParts(health->GetValueMax(), health->GetValueCurr(), m_spring.m_value, m_spring.m_target,
                                   0.0f));
}

int32_t CGadgetHealthFrame::NativeSize(FrameParam p1) {
    return AnswerHealthBarSize(p1);
}

void CGadgetHealthFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        const GadgetClient::IHealth* health = m_gadget && m_gadget->IsCombatant() ? m_gadget->GetHealth() : nullptr;
        const float current = health ? health->GetValueCurr() : 0.0f;
        StepHealthBar(ThisFrame(), &m_spring, health ? &current : nullptr, p1);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
    }
}

void CGadgetHealthFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    SetGadget(p1.As<GadgetClient::IGadget>());
}

//============================================================================
// Gadget line
//============================================================================

void CGadgetInfoFrame::Create(const FrameParam*) {
    FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, nullptr);
}

// Looks the gadget up from the agent each time and keeps no pointer to it, so this frame needs no
// destroy notification. If none is found, the text becomes empty.
void CGadgetInfoFrame::Refresh() {
    GadgetClient::IGadget* gadget = m_agent ? Ui::AgentStatus::FloaterGadgetOf(m_agent) : nullptr;
    SetLiteral(FrameGetChild(ThisFrame(), 0),
               gadget ? AdGadgetInfoText(gadget->GetCreationToken(), gadget->GetAttitude()) : std::string());
    FrameInvalidateNativeSize(ThisFrame());
}

int32_t CGadgetInfoFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = TextSize(ThisFrame());
    return 1;
}

void CGadgetInfoFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        Refresh();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            const Vec2 text = TextSize(ThisFrame());
            // Aligns the text with the top edge: in a frame 20 high, a text of height 14 starts at
            // y = 6.
            FrameSetPlacement(FrameGetChild(ThisFrame(), 0), {0.0f, rec->height - text.y}, text);
        }
    }
}

void CGadgetInfoFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    m_agent = p1.As<Agent::IAgent>();
    const FrameId self = ThisFrame();
    // Followed every frame only while there is a gadget to show.
    if (m_agent && !m_registered)
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    else if (!m_agent && m_registered)
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    m_registered = m_agent != nullptr;
    Refresh();
}

//============================================================================
// Animation status
//============================================================================

namespace {

// The button and the text of a status row: the button top-left taking its
// width, the text beside it.
void LayOutStatusRow(FrameId self, const FrameLayoutRec& rec) {
    // Within a row, child 0 is the button and child 1 the text, as CreateStatusRow makes them.
    // Both hang from the top edge, so a text of several lines grows downward beside the button.
    FrameSetPlacement(FrameGetChild(self, 0), {0.0f, rec.height - BUTTON}, {BUTTON, BUTTON});
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(self, 1), {0.0f, 0.0f});
    FrameSetPlacement(FrameGetChild(self, 1), {BUTTON, rec.height - text.y}, text);
}

int32_t AnswerStatusRowSize(FrameId self, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(self, 1), {0.0f, 0.0f});
    *query->nativeSize = {BUTTON + text.x, std::max(BUTTON, text.y)};
    return 1;
}

void CreateStatusRow(FrameId self) {
    const FrameId button = FrameCreate(self, 0x30, 0, CtlBtnProc, nullptr);
    // The plus sign belongs to the collapsed state; ToggleStatusRow changes the label along with
    // the flag.
    FrameSendMsg(button, CTL_BTN_MSG_SET_RAW_LABEL, u"+", nullptr);
    FrameCreate(self, 0x30, 1, CtlTextProc, nullptr);
}

// Toggles on the button's click; true when it did.
bool ToggleStatusRow(FrameId self, FrameParam p1, bool* expanded) {
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    // Notifications from the text child, or of another kind, leave the flag alone and report
    // false, so the caller does not refresh needlessly.
    if (!rec || rec->childCode != 0 || rec->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return false;
    *expanded = !*expanded;
    FrameSendMsg(FrameGetChild(self, 0), CTL_BTN_MSG_SET_RAW_LABEL, *expanded ? u"-" : u"+", nullptr);
    FrameInvalidateNativeSize(self);
    return true;
}

}  // namespace

void CCharAnimationStatusFrame::Create(const FrameParam*) {
    CreateStatusRow(ThisFrame());
}

// Clearing the view drops both the character notifications and the per-frame message in one go.
void CCharAnimationStatusFrame::Teardown() {
    SetView(nullptr);
}

// Keeps two things in step: the character whose skill notifications arrive here, and the view from
// which the text is read. They are compared separately, so a new view of the same character keeps
// the skill being tracked. With a null view the text is not rewritten.
void CCharAnimationStatusFrame::SetView(IAvCharacter* view) {
    CharClient::ICharacter* character = view ? view->GetCharacter() : nullptr;
    if (character != m_character) {
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
        ClearSkill();
    }
    // Read before the reference is replaced, because the registration changes only when a view
    // appears or disappears, not when one replaces another.
    const bool had = m_avCharacter.Get() != nullptr;
    m_avCharacter.Set(view);
    const bool has = view != nullptr;
    // Followed every frame only while there is a character to show.
    if (has && !had)
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    else if (!has && had)
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    if (has)
        Refresh();
}

// Null and -1 together mean that no skill is running; Refresh tests both before it names one.
void CCharAnimationStatusFrame::ClearSkill() {
    m_skill = nullptr;
    m_skillStep = -1;
}

// Guards the skill callbacks. It asserts that a view is set and that the notification concerns
// that view's character, and it still returns false on a mismatch, so the callers also ignore the
// event where the assertion does not stop them.
bool CCharAnimationStatusFrame::IsOwnCharacter(CharClient::ICharacter* character) const {
    ASSERTMSG(m_avCharacter.Get(), "m_avCharacter.IsValid()");
    const IAvCharacter* view = m_avCharacter.Get() ? m_avCharacter->AsCharacter() : nullptr;
    const bool own = view && const_cast<IAvCharacter*>(view)->GetCharacter() == character;
    ASSERTMSG(own, "m_avCharacter->GetCharacter() == character");
    return own;
}

void CCharAnimationStatusFrame::OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent*,
                                                      const Content::IContentDef* skill, uint32_t, uint32_t step,
                                                      const CharCommon::ISkillAnimationData*) {
    if (!IsOwnCharacter(character))
        return;
    // Just remembers the skill and its step; the text picks them up at the next refresh.
    m_skill = skill;
    m_skillStep = static_cast<int32_t>(step);
}

// Clears whatever skill is remembered, without comparing it with the one that ended.
void CCharAnimationStatusFrame::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent*,
                                           const Content::IContentDef*, uint32_t,
                                           const CharCommon::ISkillAnimationData*) {
    if (IsOwnCharacter(character))
        ClearSkill();
}

void CCharAnimationStatusFrame::OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent*,
                                              const Content::IContentDef*) {
    if (IsOwnCharacter(character))
        ClearSkill();
}

// Compares with the stored character and not through IsOwnCharacter, so it works without a valid
// view. Resetting the pointer keeps a later SetView from unregistering from a destroyed character.
void CCharAnimationStatusFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    m_character->RemoveNotify(this);
    m_character = nullptr;
    ClearSkill();
}

// Runs on each advance while a view is set. Collapsed, it gives just the animation's base name;
// expanded, it gathers model, agent and skill data into one status and formats that. A missing
// model leaves the name empty and aim IK off.
void CCharAnimationStatusFrame::Refresh() {
    IAvCharacter* view = m_avCharacter.Get() ? m_avCharacter->AsCharacter() : nullptr;
    if (!view)
        return;
    const NModel::CModel* model = static_cast<const NModel::CModel*>(view->GetModel());
    std::string text;
    if (!m_isExpanded) {
        text = AdAnimationBaseName(model);
    } else {
        AdAnimationStatus status;
        status.model = model ? AdNarrowText(model->GetName()) : std::string();
        status.completion = AdAnimationCompletion(model);
        status.aimIk = model && model->AimIKIsEnabled();
        if (Agent::IAgent* agent = view->GetCharAgent()) {
            status.agentId = agent->GetAgentId();
            Point3f position = {};
            agent->GetPosition(&position);
            status.position = {position.x, position.y, position.z};
            agent->GetFacing(&status.facing);
            Vec3 velocity = {0, 0, 0};
            agent->GetVelocity(&velocity);
            // Horizontal speed goes to index 2 and vertical speed, with its sign, to index 3. A
            // velocity of (3, 4, -2) gives 5 and -2. Indexes 0 and 1 are filled below, from agents
            // that provide the character interface.
            status.speeds[2] = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
            status.speeds[3] = velocity.z;
            if (Agent::IAgentChar* moving = agent->AsChar()) {
                status.charState = moving->GetAgentState();
                status.speeds[0] = moving->GetSpeed();
                status.speeds[1] = moving->GetCurrentSpeed();
            }
        }
        if (m_skill && m_skillStep >= 0) {
            status.skillNamespace = AdNarrowText(m_skill->GetNamespace().str);
            status.skillName = AdNarrowText(m_skill->GetLocalName().str);
            status.skillStep = m_skillStep;
        }
        text = AdAnimationStatusText(std::string(), status, AdAnimationLayersText(model), true);
    }
    // Most of the cost lies in setting the text and measuring again, so an unchanged string stops
    // here.
    if (text == m_text)
        return;
    m_text = text;
    SetLiteral(FrameGetChild(ThisFrame(), 1), m_text);
    FrameInvalidateNativeSize(ThisFrame());
}

int32_t CCharAnimationStatusFrame::NativeSize(FrameParam p1) {
    return AnswerStatusRowSize(ThisFrame(), p1);
}

void CCharAnimationStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            Refresh();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // Refreshes at once, as the collapsed and expanded texts differ.
            if (ToggleStatusRow(ThisFrame(), p1, &m_isExpanded))
                Refresh();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                LayOutStatusRow(ThisFrame(), *rec);
            break;
        default:
            break;
    }
}

void CCharAnimationStatusFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    SetView(p1.As<IAvCharacter>());
}

//============================================================================
// AI status
//============================================================================

void CCharAiStatusFrame::Create(const FrameParam*) {
    CreateStatusRow(ThisFrame());
    // Stays registered for advances whatever the input is; FrameMessage checks for a character
    // before it refreshes.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Expects the agent to resolve to a character and asserts it, so both callers check first. A
// character found here also proves that m_agent is not null, which the distance code relies on.
void CCharAiStatusFrame::Refresh() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    CharClient::CCharacter* character = CharacterOf(m_agent);
    ASSERTMSG(character, "character");
    if (!character)
        return;
    float distance = 0.0f;
    if (controlled && controlled->GetAgent()) {
        Point3f a = {}, b = {};
        m_agent->GetPosition(&a);
        controlled->GetAgent()->GetPosition(&b);
        // Straight-line distance in three dimensions from the controlled character. Offsets of 2,
        // 3 and 6 give 7. Without a controlled character or its agent, the distance stays 0.
        distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    // The monster's server value is its hate, 0x80000000 while it has none.
    SetLiteral(FrameGetChild(ThisFrame(), 1), AdAiStatusText(distance, character->GetUnsetValue(), m_isExpanded));
}

int32_t CCharAiStatusFrame::NativeSize(FrameParam p1) {
    return AnswerStatusRowSize(ThisFrame(), p1);
}

void CCharAiStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (m_agent && CharacterOf(m_agent))
                Refresh();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // The result is not needed: the next advance rewrites the text with the new state.
            ToggleStatusRow(self, p1, &m_isExpanded);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                LayOutStatusRow(self, *rec);
            break;
        default:
            break;
    }
}

void CCharAiStatusFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != AD_MSG_SET_INPUT) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    m_agent = p1.As<Agent::IAgent>();
    // For an agent that is not a character the old text stays in place, but the floater hides this
    // row in that case.
    if (m_agent && CharacterOf(m_agent))
        Refresh();
}

}  // namespace Ui::AgentDebug
