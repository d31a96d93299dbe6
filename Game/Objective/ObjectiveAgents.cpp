/*
 * Implements objectives about kills, escorts, gadgets and tripwires, and receives the messages
 * that drive them. A handler copies the packed message with Read, then either builds an objective
 * for HandlerCreate or looks one up by unique id and kind and calls its setter. The count and
 * value setters defined here end in NotifyUpdated, while the SetTracked ones only store. Handlers
 * return 1 even for a message they drop, because 0 would close the connection. RECV ties each
 * field list to its handler, and ObjectiveAgentRecvDefs copies the rows out.
 */
#include "Game/Objective/ObjectiveAgents.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ConstScale.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Objective/ObjectiveHandlers.h"

#include <algorithm>
#include <iterator>

namespace ObjectiveClient {

// The target grows linearly with the scale factor: a base of 10 and 2 per step make 16 at a factor
// of 3.
uint32_t ObjectiveScaledTarget(uint32_t baseCount, uint32_t countPerScale, uint32_t scale) {
    return baseCount + countPerScale * ObjectiveScaleFactor(scale, 0);
}

// Prefers the character's health as it is now and falls back on the stored fraction when the id is
// 0, the character or its health is not found, or the maximum is not positive. A current 250 of
// 1000 gives 0.25.
float ObjectiveCharacterHealth(uint32_t agentId, float stored) {
    if (!agentId)
        return stored;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->CharacterFind(agentId) : nullptr;
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    if (!health)
        return stored;
    // One time for both readings, so that value and maximum belong to the same moment.
    const uint32_t now = AgentWorldGetTime();
    const double maximum = health->GetMax(now);
    // The negated form also sends a NaN maximum to the stored fraction, which a test for maximum
    // <= 0.0 would not.
    if (!(maximum > 0.0))
        return stored;
    return static_cast<float>(static_cast<double>(health->GetValue(now)) / maximum);
}

CObjectiveCountKillsEnemy::CObjectiveCountKillsEnemy(uint32_t uniqueId, const wchar* text, const wchar* subText,
                                                     uint32_t flags)
    : CObjective(uniqueId), m_flags(flags) {
    m_text.Set(text);
    m_subText.SetIfNotEmpty(subText);
}

// A tracked agent's fraction survives a reset; with agent id 0, meaning none, it returns to full.
void CObjectiveCountKillsEnemy::Reset() {
    if (!m_trackedAgent)
        m_healthFraction = 1.0f;
}

void CObjectiveCountKillsEnemy::SetKills(uint32_t kills, uint32_t value) {
    m_kills = kills;
    m_value = value;
    NotifyUpdated();
}

void CObjectiveCountKillsEnemy::SetTracked(uint32_t agentId, float healthFraction) {
    m_trackedAgent = agentId;
    m_healthFraction = healthFraction;
}

CObjectiveDefendGadgets::CObjectiveDefendGadgets(uint32_t uniqueId, uint32_t type, uint32_t value, const wchar* text,
                                                 const wchar* subText)
    : CObjective(uniqueId), m_value(value), m_type(type) {
    m_text.Set(text);
    m_subText.Set(subText);
}

void CObjectiveDefendGadgets::Update(uint32_t count, uint32_t value2) {
    m_count = count;
    m_value2 = value2;
    NotifyUpdated();
}

// Reads the gadget live when it is found and is a combatant, otherwise returns the stored
// fraction. A maximum of 0 gives 0.0 here, where ObjectiveCharacterHealth would return the stored
// value.
float CObjectiveDefendGadgets::GetHealthFraction() const {
    GadgetClient::IContext* gadgets = m_trackedGadget ? GadgetClientContext() : nullptr;
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(m_trackedGadget) : nullptr;
    if (!gadget || !gadget->IsCombatant())
        return m_healthFraction;
    const GadgetClient::IHealth* health = gadget->GetHealth();
    const double max = health->GetValueMax();
    return max > 0.0 ? static_cast<float>(health->GetValueCurr() / max) : 0.0f;
}

void CObjectiveDefendGadgets::SetTracked(uint32_t gadgetId, float healthFraction) {
    m_trackedGadget = gadgetId;
    m_healthFraction = healthFraction;
}

CObjectiveEscort::CObjectiveEscort(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags,
                                   uint32_t baseCount, uint32_t countPerScale)
    : TObjectiveFollow(uniqueId, flags, baseCount, countPerScale) {
    m_text.Set(text);
    m_subText.SetIfNotEmpty(subText);
}

CObjectiveIntimidate::CObjectiveIntimidate(uint32_t uniqueId, const wchar* text, const wchar* subText,
                                           uint32_t flags, uint32_t baseCount, uint32_t countPerScale)
    : TObjectiveFollow(uniqueId, flags, baseCount, countPerScale) {
    m_text.SetIfNotEmpty(text);
    m_subText.Set(subText);
}

void CObjectiveIntimidate::Reset() {
    if (!m_trackedAgent)
        m_healthFraction = 1.0f;
}

CObjectiveInteractWithGadget::CObjectiveInteractWithGadget(uint32_t uniqueId, uint32_t flags, const wchar* text)
    : CObjective(uniqueId), m_flags(flags) {
    m_text.Set(text);
}

void CObjectiveInteractWithGadget::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

// An index past the end is logged and gives null, so callers must test the result. The pointer
// refers to the stored entry, and Remove may put another gadget in its place, so it should not be
// kept across changes.
const RepairGadget* CObjectiveRepairGadgets::GetGadget(uint32_t index) const {
    if (index >= m_repairGadgets.size()) {
        LogPrintf(LOG_ERROR, "Objective: repair gadget %u of objective %u asked (index < m_repairGadgets.Count())",
                  index, GetUniqueId());
        return nullptr;
    }
    return &m_repairGadgets[index];
}

// Keys are unique because Add refuses a second one, so the first match is the only one. Null means
// not found.
RepairGadget* CObjectiveRepairGadgets::Find(uint32_t key) {
    for (RepairGadget& gadget : m_repairGadgets)
        if (gadget.key == key)
            return &gadget;
    return nullptr;
}

// A key already present is left as it is: its text and value stay, and nothing is notified. A new
// value for it goes through SetValue.
void CObjectiveRepairGadgets::Add(uint32_t key, const wchar* text, float value) {
    if (Find(key))
        return;
    RepairGadget& gadget = m_repairGadgets.emplace_back();
    gadget.key = key;
    gadget.text.Set(text);
    gadget.value = value;
    NotifyUpdated();
}

// Fills the gap with the last entry instead of shifting the rest, so the order changes: removing
// key 1 from 1, 2, 3 leaves 3, 2. An index given to GetGadget may mean another gadget afterwards.
bool CObjectiveRepairGadgets::Remove(uint32_t key) {
    RepairGadget* gadget = Find(key);
    if (!gadget)
        return false;
    // The last entry is only popped; moving it onto itself could lose its contents.
    if (gadget != &m_repairGadgets.back())
        *gadget = std::move(m_repairGadgets.back());
    m_repairGadgets.pop_back();
    NotifyUpdated();
    return true;
}

bool CObjectiveRepairGadgets::SetValue(uint32_t key, float value) {
    RepairGadget* gadget = Find(key);
    if (!gadget)
        return false;
    gadget->value = value;
    NotifyUpdated();
    return true;
}

CObjectiveTripwire::CObjectiveTripwire(uint32_t uniqueId, const wchar* text, const wchar* subText, uint32_t flags,
                                       uint32_t value2)
    : CObjective(uniqueId), m_flags(flags), m_value2(value2) {
    m_text.Set(text);
    m_subText.Set(subText);
}

void CObjectiveTripwire::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

//============================================================================
// Messages
//============================================================================

namespace {

#pragma pack(push, 1)
// Packing removes the padding after the two-byte msgId, so uniqueId sits at offset 2. The members
// must follow the order and widths of the matching field lists, here R_1A6 and R_1AB, or Read
// fills them with the wrong bytes.
struct MsgFollowCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    const wchar* subText;
    uint32_t flags;
    uint32_t baseCount;
    uint32_t countPerScale;
};
// Shared by the handlers of R_19D, R_1A2, R_1A5 and R_1AA. The float travels in a DW field like
// the integers.
struct MsgTracked {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t agentId;
    float healthFraction;
};
struct MsgDefendCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t type;
    uint32_t value;
    const wchar* text;
    const wchar* subText;
};
struct MsgInteractCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t flags;
    const wchar* text;
};
// The value follows the text, as in R_1AF; MsgRepairValue is the same without the text.
struct MsgRepairAdd {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t key;
    const wchar* text;
    float value;
};
struct MsgRepairValue {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t key;
    float value;
};
struct MsgTripwireCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    const wchar* subText;
    uint32_t flags;
    uint32_t value2;
};
#pragma pack(pop)

int32_t RecvKillsCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgTextsFlags>(msg);
    HandlerCreate(New<CObjectiveCountKillsEnemy, uint32_t, const wchar*, const wchar*, uint32_t>(m.uniqueId, m.text,
                                                                                                m.subText, m.flags));
    return 1;
}

// A null from HandlerFindKind drops the update, and the message still counts as handled. Here a
// holds the kills and b the value.
int32_t RecvKillsSet(uintptr_t, void* msg) {
    const auto m = Read<MsgIdPair>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetCountKillsEnemyData, "objectiveKillCount"))
        kind->SetKills(m.a, m.b);
    return 1;
}

int32_t RecvKillsTracked(uintptr_t, void* msg) {
    const auto m = Read<MsgTracked>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetCountKillsEnemyData, "objectiveKillCount"))
        kind->SetTracked(m.agentId, m.healthFraction);
    return 1;
}

// The type must lie in the defend-gadgets range, both ends included. Anything outside is logged
// and dropped before an objective is built, since the constructor takes the type unchecked.
int32_t RecvDefendCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgDefendCreate>(msg);
    if (m.type < OBJECTIVE_TYPE_DEFEND_GADGETS_FIRST || m.type > OBJECTIVE_TYPE_DEFEND_GADGETS_LAST) {
        LogPrintf(LOG_ERROR, "Objective: defend-gadgets create with type %u dropped (type)", m.type);
        return 1;
    }
    HandlerCreate(New<CObjectiveDefendGadgets, uint32_t, uint32_t, uint32_t, const wchar*, const wchar*>(
        m.uniqueId, m.type, m.value, m.text, m.subText));
    return 1;
}

int32_t RecvDefendUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdPair>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetDefendGadgetsData, "objectiveDefendGadget"))
        kind->Update(m.a, m.b);
    return 1;
}

// MsgTracked is reused here, and its agentId carries a gadget id.
int32_t RecvDefendTracked(uintptr_t, void* msg) {
    const auto m = Read<MsgTracked>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetDefendGadgetsData, "objectiveDefendGadget"))
        kind->SetTracked(m.agentId, m.healthFraction);
    return 1;
}

// Serves both escort and intimidate, whose create messages share one layout. K needs a constructor
// taking id, two texts, flags, base count and count per scale in that order.
template <typename K>
int32_t RecvFollowCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgFollowCreate>(msg);
    HandlerCreate(New<K, uint32_t, const wchar*, const wchar*, uint32_t, uint32_t, uint32_t>(
        m.uniqueId, m.text, m.subText, m.flags, m.baseCount, m.countPerScale));
    return 1;
}

int32_t RecvEscortCount(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetEscortData, "objectiveKillCount"))
        kind->SetCount(m.value);
    return 1;
}

int32_t RecvEscortTracked(uintptr_t, void* msg) {
    const auto m = Read<MsgTracked>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetEscortData, "objectiveEscort"))
        kind->SetTracked(m.agentId, m.healthFraction);
    return 1;
}

int32_t RecvIntimidateCount(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetIntimidateData, "objectiveIntimidate", false))
        kind->SetCount(m.value);
    return 1;
}

int32_t RecvIntimidateTracked(uintptr_t, void* msg) {
    const auto m = Read<MsgTracked>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetIntimidateData, "objectiveIntimidate", false))
        kind->SetTracked(m.agentId, m.healthFraction);
    return 1;
}

int32_t RecvInteractCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgInteractCreate>(msg);
    HandlerCreate(New<CObjectiveInteractWithGadget, uint32_t, uint32_t, const wchar*>(m.uniqueId, m.flags, m.text));
    return 1;
}

int32_t RecvInteractUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetInteractWithGadgetData, "objectiveInteractWithGadget"))
        kind->SetValue(m.value);
    return 1;
}

// Carries no gadgets; RecvRepairAdd brings them one at a time and needs this objective to exist
// already.
int32_t RecvRepairCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    HandlerCreate(New<CObjectiveRepairGadgets, uint32_t, uint32_t>(m.uniqueId, m.value));
    return 1;
}

// A key sent twice is ignored without a log line, since Add reports nothing back.
int32_t RecvRepairAdd(uintptr_t, void* msg) {
    const auto m = Read<MsgRepairAdd>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetRepairGadgetsData, "objectiveRepairGadgets", false))
        kind->Add(m.key, m.text, m.value);
    return 1;
}

// A null kind adds no log line here, while a known objective without this gadget does. The key
// arrives in m.value.
int32_t RecvRepairRemove(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetRepairGadgetsData, "objectiveRepairGadgets", false);
    if (kind && !kind->Remove(m.value))
        LogPrintf(LOG_ERROR, "Objective: unknown repair gadget %u dropped (currRepairGadget != termRepairGadget)",
                  m.value);
    return 1;
}

int32_t RecvRepairValue(uintptr_t, void* msg) {
    const auto m = Read<MsgRepairValue>(msg);
    auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetRepairGadgetsData, "objectiveRepairGadgets", false);
    if (kind && !kind->SetValue(m.key, m.value))
        LogPrintf(LOG_ERROR, "Objective: unknown repair gadget %u dropped (currRepairGadget != termRepairGadget)",
                  m.key);
    return 1;
}

int32_t RecvTripwireCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgTripwireCreate>(msg);
    HandlerCreate(New<CObjectiveTripwire, uint32_t, const wchar*, const wchar*, uint32_t, uint32_t>(
        m.uniqueId, m.text, m.subText, m.flags, m.value2));
    return 1;
}

// Changes the value alone; flags and value2 come with the create message.
int32_t RecvTripwireUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgIdWord>(msg);
    if (auto* kind = HandlerFindKind(m.uniqueId, &IObjective::GetTripwireData, "tripwire", false))
        kind->SetValue(m.value);
    return 1;
}

using namespace Field;

// Each list gives the message id, then the fields in the order of the struct that its handler
// reads.
MsgFieldDef R_19E[] = {ID(0x19e), DW, TEXT, TEXT, DW, END};
MsgFieldDef R_19C[] = {ID(0x19c), DW, DW, DW, END};
MsgFieldDef R_19D[] = {ID(0x19d), DW, DW, DW, END};
MsgFieldDef R_1A3[] = {ID(0x1a3), DW, DW, DW, TEXT, TEXT, END};
MsgFieldDef R_1A1[] = {ID(0x1a1), DW, DW, DW, END};
MsgFieldDef R_1A2[] = {ID(0x1a2), DW, DW, DW, END};
// Traced against MsgFollowCreate: DW for uniqueId, TEXT for text and subText, then DW for flags,
// baseCount and countPerScale.
MsgFieldDef R_1A6[] = {ID(0x1a6), DW, TEXT, TEXT, DW, DW, DW, END};
MsgFieldDef R_1A4[] = {ID(0x1a4), DW, DW, END};
MsgFieldDef R_1A5[] = {ID(0x1a5), DW, DW, DW, END};
MsgFieldDef R_1A8[] = {ID(0x1a8), DW, DW, TEXT, END};
MsgFieldDef R_1A7[] = {ID(0x1a7), DW, DW, END};
MsgFieldDef R_1AB[] = {ID(0x1ab), DW, TEXT, TEXT, DW, DW, DW, END};
MsgFieldDef R_1A9[] = {ID(0x1a9), DW, DW, END};
MsgFieldDef R_1AA[] = {ID(0x1aa), DW, DW, DW, END};
MsgFieldDef R_1B2[] = {ID(0x1b2), DW, DW, END};
MsgFieldDef R_1AF[] = {ID(0x1af), DW, DW, TEXT, DW, END};
MsgFieldDef R_1B0[] = {ID(0x1b0), DW, DW, END};
MsgFieldDef R_1B1[] = {ID(0x1b1), DW, DW, DW, END};
MsgFieldDef R_1B6[] = {ID(0x1b6), DW, TEXT, TEXT, DW, DW, END};
MsgFieldDef R_1B5[] = {ID(0x1b5), DW, DW, END};

// A row joins a field list with the handler whose struct has that layout; with another handler,
// Read would misplace the fields.
const MsgRecvDef RECV[] = {
    {R_19E, RecvKillsCreate},
    {R_19C, RecvKillsSet},
    {R_19D, RecvKillsTracked},
    {R_1A3, RecvDefendCreate},
    {R_1A1, RecvDefendUpdate},
    {R_1A2, RecvDefendTracked},
    {R_1A6, RecvFollowCreate<CObjectiveEscort>},
    {R_1A4, RecvEscortCount},
    {R_1A5, RecvEscortTracked},
    {R_1A8, RecvInteractCreate},
    {R_1A7, RecvInteractUpdate},
    {R_1AB, RecvFollowCreate<CObjectiveIntimidate>},
    {R_1A9, RecvIntimidateCount},
    {R_1AA, RecvIntimidateTracked},
    {R_1B2, RecvRepairCreate},
    {R_1AF, RecvRepairAdd},
    {R_1B0, RecvRepairRemove},
    {R_1B1, RecvRepairValue},
    {R_1B6, RecvTripwireCreate},
    {R_1B5, RecvTripwireUpdate},
};
// A new row needs the constant raised with it, because ObjectiveAgentRecvDefs loops up to the
// constant and not to the size of RECV.
static_assert(std::size(RECV) == OBJECTIVE_AGENT_RECV_COUNT);

}  // namespace

// The caller's table must have room for OBJECTIVE_AGENT_RECV_COUNT entries; the return value tells
// how many were filled.
uint32_t ObjectiveAgentRecvDefs(MsgRecvDef* table) {
    for (uint32_t i = 0; i < OBJECTIVE_AGENT_RECV_COUNT; ++i)
        table[i] = RECV[i];
    return OBJECTIVE_AGENT_RECV_COUNT;
}

}  // namespace ObjectiveClient
