/*
 * Shows a player's profession mechanic: a panel that holds one child frame chosen by profession,
 * and the frames it chooses from. Setting an agent on the panel registers it for transformation
 * and core stats changes and rebuilds the child; later notifications rebuild it again or empty the
 * panel. The child frames follow one pattern: the advance message moves eased values, the content
 * message draws from them, and the layout message places skill slots or bars. Characters and
 * professions are mostly looked up again by agent id at each use, and a failed lookup draws or
 * changes nothing. The free functions hold the arithmetic for pips, cells, ratios and percentages,
 * apart from any frame.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharProfession.h"
#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/AgentStatus/AsPet.h"
#include "Game/Ui/Widgets/Skillbar/SbPet.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui {
namespace AgentStatus {
namespace {

// The skillbar slot number of a frame's first slot; child i shows slot 12 + i.
constexpr uint32_t PROFESSION_SLOT_FIRST = 12;
constexpr float WARRIOR_SLOT_OPACITY = 0.6f;
constexpr uint32_t CHAR_PROFESSION_THIEF = 5;
constexpr uint32_t CHAR_PROFESSION_ELEMENTAL = 6;
constexpr float THIEF_SMOOTH_TIME = 0.05f;
constexpr uint32_t THIEF_PIP_FULL = 111185;
constexpr uint32_t THIEF_PIP_EMPTY = 111184;
constexpr uint32_t CHAR_PROFESSION_NECRO = 8;
constexpr uint32_t CHAR_PROFESSION_DIRUZO = 7;
// The width that all cells share, whatever their number; it also bounds the hit test.
constexpr float DIRUZO_ROW = 100.0f;
constexpr uint32_t DIRUZO_ACTIVE = 465149;
constexpr uint32_t DIRUZO_FREE = 465148;
constexpr uint32_t NECRO_BACKGROUND = 111180;
constexpr uint32_t NECRO_FILL = 111181;
constexpr uint32_t NECRO_FILL_MASK = 111182;
constexpr RectF NECRO_ART_RECT = {-5.0f, -5.0f, 251.0f, 59.0f};
constexpr RectF NECRO_HIT_AREA = {-5.0f, 1.0f, 222.0f, 20.0f};
constexpr uint32_t CHAR_PROFESSION_WARRIOR = 2;
constexpr uint32_t CHAR_PROFESSION_DEDERA = 4;
// In shares of the bar's 17 unit travel, so the last jump is under 0.17 units.
constexpr float DEDERA_SNAP = 0.01f;
constexpr uint32_t WARRIOR_BAR_FRAME = 111186;
constexpr uint32_t WARRIOR_BAR_FRAME_SHADER = 12;
// The image, glow and mask ids each run on by bar index: bar 2 has image 111189, glow 111192 and
// mask 111195. A fourth bar's image would run into the first glow id.
constexpr uint32_t WARRIOR_BAR_IMAGE = 111187;
constexpr uint32_t WARRIOR_BAR_MASK = 111193;
constexpr uint32_t WARRIOR_BAR_GLOW = 111190;
constexpr float WARRIOR_SLOT_FADE_SECONDS = 2.0f;
constexpr int32_t TOOLTIP_CHILD = 1;
// This frame's four slots take child codes 0 to 3, so its tooltip cannot use code 1 as the
// single-slot frames do.
constexpr int32_t DIRUZO_TOOLTIP_CHILD = 4;
constexpr uint32_t TEXT_WARRIOR_TIP = 49254;
constexpr uint32_t TEXT_THIEF_TIP = 47513;
constexpr uint32_t TEXT_NECRO_TIP = 47703;
constexpr uint32_t TEXT_DIRUZO_TIP = 205345;
constexpr float ELEMENTAL_ROW_BOTTOM = 12.0f;
constexpr float ELEMENTAL_SIZE_SETTLED = 0.5f;

// Each row gives the profession, the slot side, the slot count, the slot centres and whether the
// frame takes the mouse. Professions 4 and 6 have no row because SelectProfessionFrameProc gives
// them frames of their own.
const ProfessionSlotLayout SLOT_LAYOUTS[] = {
    {1, 40.0f, 3, {{120.0f, 18.0f}, {160.0f, 18.0f}, {200.0f, 18.0f}}, false},
    {2, 40.0f, 1, {{230.0f, 18.0f}}, true},
    {3, 40.0f, 4, {{50.0f, 18.0f}, {95.0f, 18.0f}, {140.0f, 18.0f}, {185.0f, 18.0f}}, false},
    {5, 38.0f, 1, {{18.0f, 18.0f}}, true},
    {7, 40.0f, 4, {{120.0f, 18.0f}, {160.0f, 18.0f}, {200.0f, 18.0f}, {240.0f, 18.0f}}, true},
    {8, 40.0f, 1, {{230.0f, 18.0f}}, true},
};

// Looks the character up by id at each call, so callers do not depend on a stored pointer. Gives
// null for a null agent or when there is no character context.
CharClient::CCharacter* CharacterOf(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    return agent && context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
}

// No transformation counts as not hiding, so callers can pass null.
bool Hides(const Content::CTransformationDef* transformation) {
    return transformation && (transformation->m_Flags & PROFESSION_TRANSFORMATION_HIDES);
}

const Content::CTransformationDef* ActiveTransformation(CharClient::CCharacter* character) {
    const CharClient::CTransformationMgr* manager = character->GetTransformationMgr();
    return manager ? manager->GetActiveTransformation(nullptr) : nullptr;
}

// One 64 x 64 piece of art on layer 0 over the rect, optionally a part of it.
void AddCellArt(FrameId frame, IMaterialCache* cache, uint32_t fileId, const RectF& rect, const RectF* texture) {
    wchar file[FILE_ID_PATH_CHARS];
    // An id that yields no path, or art that yields no material, leaves this one piece out and the
    // rest of the content as it is.
    if (!FileMakeIdPath(fileId, file))
        return;
    CIGrMaterial* material = cache->GetMaterial(file, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, {64.0f, 64.0f});
    if (texture)
        content.SetTextureRect(*texture);
    content.SetModelRect(rect);
    content.SetColor(0xFFFFFFFFu);
    FrameAddContent(frame, content);
    // Ends the reference that GetMaterial gave; the early returns above hold none.
    RefCountPtrRelease(material);
}

}  // namespace

// Null means that the profession has no slot row; callers use that to show nothing.
const ProfessionSlotLayout* ProfessionSlotLayoutGet(uint32_t profession) {
    for (const ProfessionSlotLayout& layout : SLOT_LAYOUTS)
        if (layout.profession == profession)
            return &layout;
    return nullptr;
}

// Picks the frame for the agent, or null for an empty panel. Cases that should not occur, such as
// a character that is no player, are logged; a non-character agent or a hiding transformation
// gives null silently.
FrameProc SelectProfessionFrameProc(Agent::IAgent* agent) {
    if (!agent || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return nullptr;
    CharClient::CCharacter* character = CharacterOf(agent);
    if (!character || !character->IsPlayer() || !character->GetPlayer()) {
        LogPrintf(LOG_ERROR, "Ui: profession panel: agent %u is no player character", agent->GetAgentId());
        return nullptr;
    }
    if (Hides(ActiveTransformation(character)))
        return nullptr;
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    // Missing core stats count as no profession, which the range check below rejects and logs.
    const uint32_t profession = stats ? stats->GetProfessionValue() : CharClient::CHAR_PROFESSION_NONE;
    if (profession == CharClient::CHAR_PROFESSION_NONE || profession >= CHAR_PROFESSIONS) {
        LogPrintf(LOG_ERROR, "Ui: profession panel: profession %u of agent %u has no frame", profession,
                  agent->GetAgentId());
        return nullptr;
    }
    // These two must be tested before the table, which has no row for them and would give null.
    if (profession == CHAR_PROFESSION_ELEMENTAL)
        return &CProfessionElementalFrame::Proc;
    if (profession == CHAR_PROFESSION_DEDERA)
        return &CProfessionDederaFrame::Proc;
    return ProfessionSlotLayoutGet(profession) ? &CProfessionSlotsFrame::Proc : nullptr;
}

//============================================================================
// Panel
//============================================================================

void CProfessionFrame::Teardown() {
    // Must come before m_character is cleared, since that is where the notifiers are found.
    UnregisterNotifies();
    m_agent.Set(nullptr);
    m_character = nullptr;
}

// Either notifier may be missing, in which case it is skipped. UnregisterNotifies walks the same
// two, so a notifier added here belongs there as well.
void CProfessionFrame::RegisterNotifies() {
    if (!m_character)
        return;
    if (CharClient::CTransformationMgr* manager = m_character->GetTransformationMgr())
        manager->RegisterNotify(this);
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->RegisterNotify(this);
}

void CProfessionFrame::UnregisterNotifies() {
    if (!m_character)
        return;
    if (CharClient::CTransformationMgr* manager = m_character->GetTransformationMgr())
        manager->UnregisterNotify(this);
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->UnregisterNotify(this);
}

// Moves the panel to another agent. Null and non-character agents both end as no agent, which
// leaves the panel empty.
void CProfessionFrame::SetAgent(Agent::IAgent* agent) {
    if (agent == m_agent.Get())
        return;
    // Has to run while m_character is still the old one; otherwise the panel would stay registered
    // with a character it no longer shows.
    UnregisterNotifies();
    m_character = nullptr;
    if (!agent || agent->GetAgentType() != AGENT_TYPE_CHAR) {
        m_agent.Set(nullptr);
    } else {
        m_agent.Set(agent);
        m_character = CharacterOf(agent);
        RegisterNotifies();
    }
    Refresh();
}

// Rebuilds the child from nothing instead of changing it, so the child frames can read the
// profession once, in Create.
void CProfessionFrame::Refresh() {
    const FrameId self = ThisFrame();
    // The new frame takes child code 0 again, so the old one has to go first. This also empties
    // the panel when nothing replaces it.
    if (const FrameId child = FrameGetChild(self, 0))
        FrameDestroy(child);
    Agent::IAgent* agent = m_agent.Get();
    if (!agent)
        return;
    if (FrameProc proc = SelectProfessionFrameProc(agent)) {
        // The agent is the create parameter because the child frames build their slots from it in
        // Create.
        const FrameId frame = FrameCreate(self, 0x30, 0, proc, FrameParam(agent));
        if (frame)
            FrameSendMsg(frame, PROFESSION_MSG_SET_AGENT, agent, nullptr);
    }
}

void CProfessionFrame::OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                               const Content::CTransformationDef* previous) {
    const bool now = transformationMgr && Hides(transformationMgr->GetActiveTransformation(nullptr));
    // Rebuilds only if the hiding state flips. Going from no transformation to a hiding one does;
    // changing between two hiding ones, or two that do not hide, keeps the child and its eased
    // values.
    if (Hides(previous) != now)
        Refresh();
}

void CProfessionFrame::OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) {
    (void)transformationMgr;
    // Letting go of the agent unregisters the panel from both notifiers and removes the child.
    SetAgent(nullptr);
}

void CProfessionFrame::OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)character, (void)previous;
    // Another profession may need another kind of frame, so the child is chosen afresh.
    Refresh();
}

void CProfessionFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    (void)character;
    // Without core stats there is no profession to show, so the whole agent is dropped, as with a
    // lost transformation manager.
    SetAgent(nullptr);
}

void CProfessionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    // The child fills the panel, so its coordinates are the panel's own.
    if (const FrameId child = FrameGetChild(ThisFrame(), 0))
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            FrameSetPlacement(child, {0.0f, 0.0f}, {rec->width, rec->height});
}

// The size is fixed and does not depend on the agent, so an empty panel keeps its room.
int32_t CProfessionFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {PROFESSION_PANEL_WIDTH, PROFESSION_PANEL_HEIGHT};
    return 0;
}

void CProfessionFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == PROFESSION_MSG_SET_AGENT)
        SetAgent(p1.As<Agent::IAgent>());
    else
        LogPrintf(LOG_ERROR, "Ui: profession panel: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
}

//============================================================================
// Profession frames with slots
//============================================================================

uint32_t ProfessionThiefPips(float maximum, float shown, RectF* pips, bool* full, uint32_t max) {
    // Written as a negation so that NaN is turned away along with maxima below 1.
    if (!(maximum >= 1.0f))
        return 0;
    // The clamp to a million comes before the cast, because converting a float too large for the
    // integer type is undefined. The array size max then limits the count.
    const uint32_t n = std::min(static_cast<uint32_t>(std::min(maximum, 1e6f)), max);
    // Truncates, so a pip is full only when its whole point is there: 3.9 fills three. Negative
    // and NaN values fill none.
    const uint32_t k = shown >= 0.0f ? static_cast<uint32_t>(std::min(shown, 1e6f)) : 0;
    const RectF& strip = PROFESSION_THIEF_STRIP;
    const float side = strip.y1 - strip.y0;
    // Spreads square pips so that the first starts at the strip's left edge and the last ends at
    // its right. For a strip 120 by 20 with 6 pips the step is (120 - 20) / 5 = 20. A single pip
    // gets step 0, which avoids dividing by zero.
    const float step = n > 1 ? ((strip.x1 - strip.x0) - side) / static_cast<float>(n - 1) : 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const float x = strip.x0 + static_cast<float>(i) * step;
        pips[i] = {x, strip.y0, x + side, strip.y1};
        full[i] = i < k;
    }
    return n;
}

// Builds the slots for the profession the agent has at this moment. The layout is not looked up
// again later, so a change of profession needs a new frame, which the panel's Refresh makes.
void CProfessionSlotsFrame::Create(const FrameParam* createParam) {
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    m_agent.Set(agent);
    CharClient::CCharacter* character = CharacterOf(agent);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    m_layout = stats ? ProfessionSlotLayoutGet(stats->GetProfessionValue()) : nullptr;
    // Without a layout there are no slots and no advance messages, and FrameMessage has nothing to
    // handle.
    if (!m_layout)
        return;
    const FrameId self = ThisFrame();
    for (uint32_t i = 0; i < m_layout->count; ++i) {
        const FrameId slot =
            FrameCreate(self, 0x10, static_cast<int32_t>(i), &Ui::Skillbar::CSkillbarSlotFrame::Proc, nullptr);
        // Child i gets slot 12 + i, and the layout message finds it again by the same i.
        FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_SLOT, FrameParam(PROFESSION_SLOT_FIRST + i), nullptr);
        FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(character),
                     nullptr);
        // Starts faint, the look for no full stage; UpdateWarrior fades it from there.
        if (m_layout->profession == 2)
            FrameSetOpacity(slot, WARRIOR_SLOT_OPACITY);
    }
    if (m_layout->mouse)
        FrameMouseEnable(self, 0x10);
    // These four have a gauge that changes over time. Professions 1 and 3 have just slots and need
    // no advance.
    if (m_layout->profession == CHAR_PROFESSION_THIEF || m_layout->profession == CHAR_PROFESSION_NECRO ||
        m_layout->profession == CHAR_PROFESSION_DIRUZO || m_layout->profession == CHAR_PROFESSION_WARRIOR)
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Null whenever the agent, its character or the profession is gone, so each caller has to check.
CharClient::CProfession* CProfessionSlotsFrame::Profession() const {
    CharClient::CCharacter* character = CharacterOf(m_agent.Get());
    return character ? character->GetProfession() : nullptr;
}

void CProfessionSlotsFrame::UpdateThief(float seconds) {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionThief* thief = profession ? profession->AsThief() : nullptr;
    if (!thief)
        return;
    const float v = thief->GetInitiative();
    // A loss is eased and a gain shows at once. With 6 shown and 3 left, the target becomes 3 and
    // the value slides down, emptying pips on the way; a rise from 3 to 4 sets value and target to
    // 4 with no velocity.
    if (v < m_initiativeShown.m_value)
        m_initiativeShown.m_target = v;
    else
        m_initiativeShown = {m_initiativeShown.m_smoothTime, v, v, 0.0f};
    // Set before each update so that the drop uses this time, whatever the damper was made with.
    m_initiativeShown.m_smoothTime = THIEF_SMOOTH_TIME;
    m_initiativeShown.Update(seconds);
    FrameInvalidateContent(ThisFrame());
}

void CProfessionSlotsFrame::BuildThiefContent() const {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionThief* thief = profession ? profession->AsThief() : nullptr;
    IMaterialCache* cache = UiGetMaterialCache();
    if (!thief || !cache)
        return;
    constexpr uint32_t PIPS_MAX = 64;
    RectF pips[PIPS_MAX];
    bool full[PIPS_MAX];
    // The pip count comes from the real maximum but the filled ones from the eased value, so that
    // a loss is seen to drain.
    const uint32_t n = ProfessionThiefPips(thief->GetInitiativeMax(), m_initiativeShown.m_value, pips, full, PIPS_MAX);
    for (uint32_t i = 0; i < n; ++i)
        AddCellArt(ThisFrame(), cache, full[i] ? THIEF_PIP_FULL : THIEF_PIP_EMPTY, pips[i], nullptr);
}

// Guards both a maximum of zero or less and a result that is not finite, giving 0 for them. 75 of
// 100 gives 0.75.
float ProfessionNecroRatio(float current, float maximum) {
    const float ratio = maximum > 0.0f ? current / maximum : 0.0f;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

void CProfessionSlotsFrame::UpdateNecro(float seconds) {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionNecro* necro = profession ? profession->AsNecro() : nullptr;
    if (!necro)
        return;
    // The target is renewed at each advance, so the gauge follows a moving value without needing a
    // notification.
    m_lifeForceShown.m_target = ProfessionNecroRatio(necro->GetLifeForce(), necro->GetLifeForceMax());
    m_lifeForceShown.Update(seconds);
    FrameInvalidateContent(ThisFrame());
}

void CProfessionSlotsFrame::BuildNecroContent() const {
    IMaterialCache* cache = UiGetMaterialCache();
    wchar background[FILE_ID_PATH_CHARS], fill[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
    // All three paths are needed before anything is drawn, so a missing fill or mask leaves out
    // the background too.
    if (!cache || !FileMakeIdPath(NECRO_BACKGROUND, background) || !FileMakeIdPath(NECRO_FILL, fill) ||
        !FileMakeIdPath(NECRO_FILL_MASK, mask))
        return;
    // Layer 0 is the opaque background and layer 1 the fill above it, at alpha 0x80, about half.
    for (uint32_t layer = 0; layer < 2; ++layer) {
        CIGrMaterial* material =
            layer ? cache->GetMaterial(fill, mask, UI_SHADER_WIPE) : cache->GetMaterial(background, UI_SHADER_TEXTURED);
        if (!material)
            continue;
        FrameContentParams content;
        content.Init();
        content.SetLayer(layer);
        content.SetMaterial(material, {256.0f, 64.0f});
        content.SetModelRect(NECRO_ART_RECT);
        content.SetColor(layer ? 0x80FFFFFFu : 0xFFFFFFFFu);
        if (layer) {
            float params[4];
            // The last argument is the empty share: at 0.75 life force it is 0.25. The first is 1
            // because this gauge has no reveal of its own, unlike the warrior's bars.
            content.SetParamVector(cache->GetWipeParams(params, 1.0f, 1.0f - m_lifeForceShown.m_value));
        }
        FrameAddContent(ThisFrame(), content);
        RefCountPtrRelease(material);
    }
}

// Divides the row into n square cells and switches on the first active ones. Four cells are 25
// units on a side, five are 20, so more capacity also makes the row lower. An active count above n
// simply lights them all.
uint32_t ProfessionDiruzoCells(uint32_t active, uint32_t n, RectF* cells, bool* on, uint32_t max) {
    n = std::min(n, max);
    // Returns before the division below; with no cells there is nothing to fill.
    if (!n)
        return 0;
    const float c = DIRUZO_ROW / static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
        cells[i] = {static_cast<float>(i) * c, 0.0f, static_cast<float>(i) * c + c, c};
        on[i] = i < active;
    }
    return n;
}

// The side of one cell, which is the row's height for the hit test. It is 0 without a capacity,
// and then no point can hit.
float CProfessionSlotsFrame::DiruzoCell() const {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionDiruzo* diruzo = profession ? profession->AsDiruzo() : nullptr;
    const uint32_t n = diruzo ? diruzo->GetCapacity() : 0;
    return n ? DIRUZO_ROW / static_cast<float>(n) : 0.0f;
}

void CProfessionSlotsFrame::BuildDiruzoContent() const {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionDiruzo* diruzo = profession ? profession->AsDiruzo() : nullptr;
    IMaterialCache* cache = UiGetMaterialCache();
    if (!diruzo || !cache)
        return;
    constexpr uint32_t CELLS_MAX = 64;
    RectF cells[CELLS_MAX];
    bool on[CELLS_MAX];
    const uint32_t n = ProfessionDiruzoCells(diruzo->GetCount(), diruzo->GetCapacity(), cells, on, CELLS_MAX);
    // Leaves out a border of 4 texels on each side of the 64 x 64 art.
    constexpr RectF TEXTURE = {4.0f / 64.0f, 4.0f / 64.0f, 60.0f / 64.0f, 60.0f / 64.0f};
    for (uint32_t i = 0; i < n; ++i)
        AddCellArt(ThisFrame(), cache, on[i] ? DIRUZO_ACTIVE : DIRUZO_FREE, cells[i], &TEXTURE);
}

// The empty share of one bar, counted from 0, when full bars are complete. With full 1 and fill
// 0.25, bar 0 gives 0, bar 1 gives 0.75 and bar 2 gives 1. A fill that is not finite counts as an
// empty bar.
float ProfessionWarriorEmpty(uint32_t bar, uint32_t full, float fill) {
    if (bar < full)
        return 0.0f;
    if (bar > full)
        return 1.0f;
    return std::isfinite(fill) ? 1.0f - std::clamp(fill, 0.0f, 1.0f) : 1.0f;
}

// How much of the bar frame's art is uncovered for the number of usable stages. Numbers other than
// 1 and 2, zero included, uncover all of it.
float ProfessionWarriorFrameReveal(uint32_t usable) {
    return usable == 1 ? 0.29f : usable == 2 ? 0.58f : 1.0f;
}

// A sine pulse between 0 and 255 that starts near the middle. One cycle takes 2 * pi * 157.08,
// about 987 ms, so the peak comes about 247 ms after the start.
uint32_t ProfessionWarriorGlowAlpha(uint32_t nowMs) {
    const double t = static_cast<double>(static_cast<float>(nowMs));
    return MathRoundToUnsigned(static_cast<float>((std::sin(t / 157.07963705062866) * 0.5 + 0.5) * 255.0));
}

void ProfessionPercentText(float percent, wchar (&out)[PROFESSION_PERCENT_CHARS]) {
    // Negative and non-finite values print as 0%. The upper clamp is applied before rounding, so
    // the value fits the int that the format expects.
    const uint32_t value = std::isfinite(percent) && percent > 0.0f
                               ? MathRoundToUnsigned(std::min(percent, 4194303.0f))
                               : 0u;
    StrPrintf(out, PROFESSION_PERCENT_CHARS, u"%d%%", static_cast<int>(value));
}

void CProfessionSlotsFrame::UpdateWarrior(float seconds) {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionWarrior* warrior = profession ? profession->AsWarrior() : nullptr;
    if (!warrior)
        return;
    const uint32_t full = warrior->GetStage();
    const float fill = warrior->GetStageProgress();
    for (uint32_t i = 0; i < PROFESSION_WARRIOR_BARS; ++i) {
        // The reveal always heads for 1, so it eases each bar in once; the empty share carries the
        // changes after that.
        m_barReveal[i].m_target = 1.0f;
        m_barEmpty[i].m_target = ProfessionWarriorEmpty(i, full, fill);
        m_barReveal[i].Update(seconds);
        m_barEmpty[i].Update(seconds);
    }
    // With at least one full stage the slot fades from 0.6 to full opacity, with none from full
    // back to 0.6, over two seconds.
    if (const FrameId slot = FrameGetChild(ThisFrame(), 0))
        FrameFadeOpacity(slot, 0, full > 0 ? WARRIOR_SLOT_OPACITY : 1.0f, full > 0 ? 1.0f : WARRIOR_SLOT_OPACITY,
                         WARRIOR_SLOT_FADE_SECONDS);
    FrameInvalidateContent(ThisFrame());
}

void CProfessionSlotsFrame::BuildWarriorContent() const {
    CharClient::CProfession* profession = Profession();
    const CharClient::IProfessionWarrior* warrior = profession ? profession->AsWarrior() : nullptr;
    IMaterialCache* cache = UiGetMaterialCache();
    if (!warrior || !cache)
        return;
    const uint32_t full = warrior->GetStage();
    // Takes over the caller's material reference and releases it once the content is added. A null
    // material is skipped, so the calls below can pass GetMaterial's result straight in.
    auto add = [&](uint32_t layer, CIGrMaterial* material, const float* params, uint32_t color) {
        if (!material)
            return;
        FrameContentParams content;
        content.Init();
        content.SetLayer(layer);
        content.SetMaterial(material, {256.0f, 64.0f});
        content.SetModelRect(NECRO_ART_RECT);
        content.SetColor(color);
        if (params)
            content.SetParamVector(params);
        FrameAddContent(ThisFrame(), content);
        RefCountPtrRelease(material);
    };
    wchar file[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(WARRIOR_BAR_FRAME, file)) {
        // The bar frame is uncovered by the highest stage the character can reach, not by the
        // current one: a maximum of 2 gives 0.58.
        const float params[4] = {0.0f, ProfessionWarriorFrameReveal(warrior->GetMaxStage()), 0.0f, 0.0f};
        add(1, cache->GetMaterial(file, WARRIOR_BAR_FRAME_SHADER), params, 0xFFFFFFFFu);
    }
    // Read once for all bars, so that their glows pulse together.
    const uint32_t glow = ProfessionWarriorGlowAlpha(TimeGetMs());
    for (uint32_t i = 0; i < PROFESSION_WARRIOR_BARS; ++i) {
        if (FileMakeIdPath(WARRIOR_BAR_IMAGE + i, file) && FileMakeIdPath(WARRIOR_BAR_MASK + i, mask)) {
            float params[4];
            // Bar i lies on layer 2 + 2i and its glow on 3 + 2i, just above it: bar 0 takes layers
            // 2 and 3, bar 1 takes 4 and 5. The bar frame on layer 1 is below them all.
            add(2 + 2 * i, cache->GetMaterial(file, mask, UI_SHADER_WIPE),
                cache->GetWipeParams(params, m_barReveal[i].m_value, m_barEmpty[i].m_value), 0xFFFFFFFFu);
        }
        // Only complete bars glow. The pulse goes into the colour's top byte, the alpha: 128 gives
        // 0x80FFFFFF.
        if (i < full && FileMakeIdPath(WARRIOR_BAR_GLOW + i, file))
            add(3 + 2 * i, cache->GetMaterial(file, UI_SHADER_TEXTURED), nullptr, (glow << 24) | 0x00FFFFFFu);
    }
}

// Builds the tooltip text from the values of this moment, so it is made anew whenever the mouse is
// reported inside. Professions without a text here show none.
void CProfessionSlotsFrame::ShowTooltip() const {
    CharClient::CProfession* profession = Profession();
    if (!profession || !m_layout)
        return;
    const FrameId self = ThisFrame();
    wchar percent[PROFESSION_PERCENT_CHARS] = {};
    const wchar* coded = nullptr;
    int32_t child = TOOLTIP_CHILD;
    switch (m_layout->profession) {
        case CHAR_PROFESSION_WARRIOR:
            if (const CharClient::IProfessionWarrior* warrior = profession->AsWarrior()) {
                const float fill = std::isfinite(warrior->GetStageProgress()) ? warrior->GetStageProgress() : 0.0f;
                // Full stages plus the part of the next one, out of three: stage 1 at progress 0.5
                // gives 1.5 * 100 / 3 = 50%.
                ProfessionPercentText((static_cast<float>(warrior->GetStage()) + fill) * 100.0f / 3.0f, percent);
                coded = TextEncodeIdArgs(TEXT_WARRIOR_TIP, {TextParamString(7, percent)});
            }
            break;
        case CHAR_PROFESSION_THIEF:
            if (profession->AsThief())
                coded = TextEncodeId(TEXT_THIEF_TIP);
            break;
        case CHAR_PROFESSION_NECRO:
            if (const CharClient::IProfessionNecro* necro = profession->AsNecro()) {
                ProfessionPercentText(ProfessionNecroRatio(necro->GetLifeForce(), necro->GetLifeForceMax()) * 100.0f,
                                      percent);
                coded = TextEncodeIdArgs(TEXT_NECRO_TIP, {TextParamString(7, percent)});
            }
            break;
        case CHAR_PROFESSION_DIRUZO:
            child = DIRUZO_TOOLTIP_CHILD;
            if (const CharClient::IProfessionDiruzo* diruzo = profession->AsDiruzo())
                coded = TextEncodeIdArgs(TEXT_DIRUZO_TIP, {TextParamNumber(1, diruzo->GetCount())});
            break;
        default:
            break;
    }
    // Leaves before the old tooltip is touched, so a failed lookup does not remove one that is
    // showing.
    if (!coded)
        return;
    // The new tooltip uses the same child code, so the old one has to be destroyed first.
    if (const FrameId old = FrameGetChild(self, child))
        FrameDestroy(old);
    CtlDialogCreateDefault(self, child, 0x30, CtlTextProc, coded);
}

void CProfessionSlotsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // 0 matches no profession tested below, so a frame without a layout falls through to the last
    // check and does nothing.
    const uint32_t kind = m_layout ? m_layout->profession : 0;
    const bool thief = kind == CHAR_PROFESSION_THIEF, necro = kind == CHAR_PROFESSION_NECRO;
    if (msgId == FRAME_MSG_MOUSE_OVER && m_layout && m_layout->mouse) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1); msg && msg->inside)
            ShowTooltip();
        return;
    }
    // The warrior's advance and content are dealt with here and return. This must stay ahead of
    // the shared block below, which would treat them as the necro's.
    if (kind == CHAR_PROFESSION_WARRIOR) {
        if (msgId == FRAME_MSG_ADVANCE) {
            if (const float* seconds = p1.As<const float>())
                UpdateWarrior(*seconds);
            return;
        }
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            BuildWarriorContent();
            return;
        }
    }
    if (kind == CHAR_PROFESSION_DIRUZO) {
        if (msgId == FRAME_MSG_ADVANCE) {
            // The cells are not eased; a repaint at each advance is enough, as the content reads
            // the current count and capacity.
            FrameInvalidateContent(ThisFrame());
            return;
        }
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            BuildDiruzoContent();
            return;
        }
        if (msgId == FRAME_MSG_HIT_TEST) {
            // The hit area follows the cells: 100 units wide and one cell high, so with four cells
            // y must be below 25.
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = rec->x >= 0.0f && rec->x < DIRUZO_ROW && rec->y >= 0.0f && rec->y < DiruzoCell();
            return;
        }
    }
    // The warrior comes this far only for the hit test, where it shares the necro's area. Layout
    // matches none of the inner cases and goes on to the slot placement below.
    if (thief || necro || kind == CHAR_PROFESSION_WARRIOR) {
        if (msgId == FRAME_MSG_ADVANCE) {
            if (const float* seconds = p1.As<const float>())
                thief ? UpdateThief(*seconds) : UpdateNecro(*seconds);
            return;
        }
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            thief ? BuildThiefContent() : BuildNecroContent();
            return;
        }
        if (msgId == FRAME_MSG_HIT_TEST) {
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result) {
                // The low edges count as inside and the high edges as outside.
                const RectF& r = thief ? PROFESSION_THIEF_STRIP : NECRO_HIT_AREA;
                *rec->result = rec->x >= r.x0 && rec->x < r.x1 && rec->y >= r.y0 && rec->y < r.y1 ? 1 : 0;
            }
            return;
        }
    }
    if (msgId != FRAME_MSG_LAYOUT || !m_layout)
        return;
    // The table holds centres, so half a side is taken off: a centre of 120, 18 with side 40 puts
    // the corner at 100, -2.
    const float s = m_layout->side;
    for (uint32_t i = 0; i < m_layout->count; ++i)
        if (const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))
            FrameSetPlacement(slot, {m_layout->centres[i].x - s / 2.0f, m_layout->centres[i].y - s / 2.0f}, {s, s});
}

//============================================================================
// Dedera
//============================================================================

void CProfessionDederaFrame::Create(const FrameParam* createParam) {
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    m_agent.Set(agent);
    CharClient::CCharacter* character = CharacterOf(agent);
    if (!character) {
        LogPrintf(LOG_ERROR, "Ui: dedera frame without a character (character)");
        return;
    }
    const FrameId self = ThisFrame();
    // The child codes matter: the host must be 0, since its notifications are recognised by that
    // code, and the bar 1. The layout message finds both by them.
    const FrameId host = FrameCreate(self, 0x08, 0, &CPetFrameHost::Proc, nullptr);
    FrameSendMsg(host, PET_HOST_MSG_SET_AGENT, agent, nullptr);
    const FrameId bar = FrameCreate(self, 0x10, 1, &Ui::Skillbar::CSkillbarPetFrame::Proc, nullptr);
    FrameSendMsg(bar, Ui::Skillbar::PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(character),
                 nullptr);
    const CharClient::CKennel* kennel = character->GetKennel();
    const float shown = kennel && kennel->GetActiveSlot() != DEDERA_NO_PET_SLOT ? 1.0f : 0.0f;
    // Value and target are equal, so the bar starts at its place without a slide. Setting this
    // after the host has its agent also replaces any target that a notification from the host has
    // set by then.
    m_petShown = {0.2f, shown, shown, 0.0f};
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

void CProfessionDederaFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        // Takes just the host's shown notification and changes no more than the target; the
        // advance message does the moving.
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == 0 && rec->notifyId == PET_HOST_NOTIFY_SHOWN)
                m_petShown.m_target = rec->value ? 1.0f : 0.0f;
            break;
        case FRAME_MSG_ADVANCE:
            // At rest the two are equal and no layout is asked for. The snap below makes them
            // exactly equal, which a damper that merely comes close might not.
            if (const float* seconds = p1.As<const float>(); seconds && m_petShown.m_value != m_petShown.m_target) {
                m_petShown.Update(*seconds);
                // The snap is laid out too, so the bar ends at its place.
                if (std::fabs(m_petShown.m_target - m_petShown.m_value) < DEDERA_SNAP ||
                    !std::isfinite(m_petShown.m_value)) {
                    m_petShown.m_value = m_petShown.m_target;
                    // Without this the leftover speed would carry over into the next slide.
                    m_petShown.m_velocity = 0.0f;
                }
                FrameInvalidateLayout(self);
            }
            break;
        case FRAME_MSG_LAYOUT:
            // The host's native size changes as it slides, so it is asked for at each layout.
            if (const FrameId host = FrameGetChild(self, 0))
                FrameSetPlacement(host, {0.0f, 0.0f}, FrameGetNativeSize(host));
            // 0 puts the bar at -20 and 1 at -3; halfway it is at -11.5.
            if (const FrameId bar = FrameGetChild(self, 1))
                FrameSetPlacement(bar, {9.0f, -20.0f + 17.0f * m_petShown.m_value}, FrameGetNativeSize(bar));
            break;
        default:
            break;
    }
}

//============================================================================
// Raravaderudu
//============================================================================

void CProfessionElementalFrame::Create(const FrameParam* createParam) {
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    m_agent.Set(agent);
    if (!agent || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return;
    CharClient::CCharacter* character = CharacterOf(agent);
    // Has to be set before the loop, because CreateAttunementSlot sends it to the new slots.
    m_character = character;
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    CharClient::IProfessionElemental* elemental = profession ? profession->AsElemental() : nullptr;
    // 0 is no attunement, so without an elemental profession all sizes start small.
    const uint32_t current = elemental ? elemental->GetAttunement() : 0;
    for (uint32_t a = 1; a <= ELEMENTAL_ATTUNEMENTS; ++a) {
        const float side = a == current ? ELEMENTAL_SLOT_CURRENT : ELEMENTAL_SLOT_OTHER;
        // Attunements count from 1 and the sizes from 0. Value and target are equal, so nothing
        // grows on opening.
        m_slotSize[a - 1] = {0.1f, side, side, 0.0f};
        // An attunement that is not ready gets no slot yet; OnProfessionSignal adds it later.
        if (elemental && elemental->IsAttunementReady(a))
            CreateAttunementSlot(a);
    }
    if (profession) {
        profession->RegisterNotify(this);
        // Remembered so that the frame unregisters once, from whichever comes first: the
        // profession's end or Teardown.
        m_isRegistered = true;
    }
}

void CProfessionElementalFrame::Teardown() {
    // Looks the character up by id instead of using m_character, so a character that can no longer
    // be found is skipped.
    if (m_isRegistered)
        if (CharClient::CCharacter* character = CharacterOf(m_agent.Get()))
            if (CharClient::CProfession* profession = character->GetProfession())
                profession->UnregisterNotify(this);
    m_isRegistered = false;
    m_agent.Set(nullptr);
}

// Adds the slot for one attunement. A second call for the same one does nothing, so a repeated
// signal does no harm.
void CProfessionElementalFrame::CreateAttunementSlot(uint32_t attunement) {
    // Checked before the subtraction below, where 0 would wrap round.
    if (!CharClient::ConstCharProfessionStateIsAttunement(attunement)) {
        LogPrintf(LOG_ERROR, "Ui: raravaderudu frame: state %u is no attunement", attunement);
        return;
    }
    const int32_t code = static_cast<int32_t>(attunement - 1);
    if (FrameGetChild(ThisFrame(), code))
        return;
    const FrameId slot = FrameCreate(ThisFrame(), 0x30, code, &Ui::Skillbar::CSkillbarSlotFrame::Proc, nullptr);
    // Attunement 1 gets child code 0 and skillbar slot 12 - 1 + 1 = 12, the same numbering as in
    // the slots frame.
    FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_SLOT, FrameParam(PROFESSION_SLOT_FIRST - 1 + attunement),
                 nullptr);
    FrameSendMsg(slot, Ui::Skillbar::SKILLBAR_SLOT_MSG_SET_CHARACTER, m_character, nullptr);
    FrameInvalidateLayout(ThisFrame());
}

void CProfessionElementalFrame::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) {
    (void)previousState;
    if (character != m_character || !character || !character->GetProfession())
        return;
    const uint32_t state = character->GetProfession()->GetState();
    if (!CharClient::ConstCharProfessionStateIsAttunement(state)) {
        LogPrintf(LOG_ERROR, "Ui: raravaderudu frame: state %u is no attunement", state);
        return;
    }
    // Changes the targets alone; the advance message then grows the new attunement's slot and
    // shrinks the old one.
    for (uint32_t a = 1; a <= ELEMENTAL_ATTUNEMENTS; ++a)
        m_slotSize[a - 1].m_target = a == state ? ELEMENTAL_SLOT_CURRENT : ELEMENTAL_SLOT_OTHER;
    FrameInvalidateLayout(ThisFrame());
}

void CProfessionElementalFrame::OnProfessionSignal(CharClient::ICharacter* character, uint32_t attunement) {
    if (character == m_character)
        CreateAttunementSlot(attunement);
}

// Unregisters while the profession can still be reached through its character, then clears the
// flag so that Teardown does not do it again.
void CProfessionElementalFrame::OnProfessionDestroyed(CharClient::ICharacter* character) {
    if (character != m_character || !character)
        return;
    if (m_isRegistered)
        if (CharClient::CProfession* profession = character->GetProfession())
            profession->UnregisterNotify(this);
    m_isRegistered = false;
}

void CProfessionElementalFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = {0.0f, 0.0f, rec.width, rec.height};
    // Takes 12 units off the bottom before the slots are placed, so the row stands above them.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, ELEMENTAL_ROW_BOTTOM);
    for (uint32_t i = 0; i < ELEMENTAL_ATTUNEMENTS; ++i) {
        const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i));
        // The row ends at the first attunement without a slot.
        if (!slot)
            break;
        FrameMarginsParams params{};
        params.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        params.width = params.height = m_slotSize[i].m_value;
        // Each slot uses up its width, so the next one stands to its right. All rest on the same
        // bottom line, and a growing slot pushes the later ones along.
        FramePlaceInMargins(slot,
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &margins, &params);
    }
}

void CProfessionElementalFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            for (CSpringDamper& size : m_slotSize) {
                size.Update(*seconds);
                // Layout is asked for while a size is more than half a unit from its target;
                // closer than that, the change is not worth one.
                if (std::fabs(size.m_target - size.m_value) > ELEMENTAL_SIZE_SETTLED)
                    FrameInvalidateLayout(ThisFrame());
            }
    }
}

int32_t CProfessionElementalFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float width = 0.0f, height = 0.0f;
    for (uint32_t i = 0; i < ELEMENTAL_ATTUNEMENTS; ++i) {
        // Until all the slots exist the size is left unwritten, so the asker keeps the value it
        // came with.
        if (!FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))
            return 0;
        width += m_slotSize[i].m_value;
        // The widths add up while the tallest slot sets the height, so both change as the current
        // slot grows.
        height = std::max(height, m_slotSize[i].m_value);
    }
    *query->nativeSize = {width, height};
    return 0;
}

}  // namespace AgentStatus
}  // namespace Ui
