/*
 * Receives the server's messages about players, accounts, quests, tasks, progress, kennels and
 * transformations and turns them into calls on the client's records. A schema array describes a
 * message, a packed struct gives its decoded form to the handler, and a row in RECV ties schema
 * and handler together. The On... templates find the record a message is for, either by the id it
 * carries or as the controlled player, and log and drop the message when there is none. The table
 * is registered once, at startup.
 */
#include "Game/Char/CharPlayerMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <cstring>
#include <iterator>

namespace CharClient {

namespace {

using namespace Content;

// Shorthand for MsgFieldDef rows. FIELD is for types without a parameter; FIELD_OF adds a size or
// limit and, for arrays, the schema of one element. MSG_ID opens a message schema and MSG_END has
// to close it.
#define FIELD(type) {type, u"", 0, nullptr, 0, 0}
#define FIELD_OF(type, param, item) {type, u"", param, item, 0, 0}
#define MSG_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define MSG_END {MP_END, u"", 0, nullptr, 0, 0}

// Element schemas for array fields: one four-byte or two-byte value per element, closed by an end
// row of its own.
MsgFieldDef DWORD_ITEM[] = {FIELD(MP_DWORD), MSG_END};
MsgFieldDef WORD_ITEM[] = {FIELD(MP_WORD), MSG_END};

#pragma pack(push, 1)
// These structs are laid over the decoded message, so the order and size of the members must
// follow the schema, without padding. In MsgPlayerByte playerId is at offset 2 and value at 6, 7
// bytes in all; with natural alignment playerId would move to 4 and be read wrongly.
struct MsgPlayer {
    uint16_t msgId;
    uint32_t playerId;
};
struct MsgPlayerByte {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t value;
};
struct MsgPlayerDword {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t value;
};
struct MsgPlayerText {
    uint16_t msgId;
    uint32_t playerId;
    const wchar* text;
};
// The 16 guid bytes lie in the struct itself, at offset 6, so the handler copies them into a
// properly aligned Guid.
struct MsgPlayerGuid {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t guid[16];
};
// position starts at offset 6, which is not a multiple of 4. The handler copies it to a local
// array before passing on a float pointer.
struct MsgPlayerVec2 {
    uint16_t msgId;
    uint32_t playerId;
    float position[2];
};
struct MsgPlayerTwoBytes {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t first;
    uint8_t second;
};
struct MsgPlayerThreeDwords {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t values[3];
};
// A variable array arrives as a one-byte count followed directly by a pointer to the elements, so
// the pointer is at offset 7 and the elements are outside the struct.
struct MsgPlayerWords {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t count;
    const uint16_t* words;
};
struct MsgPlayerStep {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t stepId;
    uint8_t flags;
    uint32_t objectiveId;
};
struct MsgPlayerStepObjective {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t stepId;
    uint32_t objectiveId;
};
struct MsgPlayerQuestCreate {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t questId;
    uint8_t complete;
};
struct MsgPlayerStepHidden {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t stepId;
    uint8_t hidden;
};
// A successorId of 0 means that no successor quest is given.
struct MsgPlayerGuest {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t available;
    uint32_t successorId;
};
// Two inline vectors of 12 bytes, at offsets 6 and 18, for the two MP_DATA12 fields.
struct MsgPlayerMarkers {
    uint16_t msgId;
    uint32_t playerId;
    float redirector[3];
    float target[3];
};
struct MsgNone {
    uint16_t msgId;
};
struct MsgByte {
    uint16_t msgId;
    uint8_t value;
};
struct MsgWord {
    uint16_t msgId;
    uint16_t value;
};
struct MsgDword {
    uint16_t msgId;
    uint32_t value;
};
struct MsgTwoQwords {
    uint16_t msgId;
    uint64_t first;
    uint64_t second;
};
struct MsgDwords {
    uint16_t msgId;
    uint8_t count;
    const uint32_t* words;
};
struct MsgBytes {
    uint16_t msgId;
    uint8_t count;
    const uint8_t* bytes;
};
// A fixed buffer arrives as a pointer without a count; its length, 4 for message 0xce, stands in
// the schema alone.
struct MsgFixedBytes {
    uint16_t msgId;
    const uint8_t* bytes;
};
// Laid out like MsgPlayerDword, but playerId says who called the target, not whose record takes
// the message: that is the controlled player's.
struct MsgCalledTarget {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t agentId;
};
struct MsgTaskState {
    uint16_t msgId;
    uint8_t stateValue;
    uint8_t completedCount;
    uint8_t count;
    const uint32_t* words;
};
struct MsgTaskRegion {
    uint16_t msgId;
    uint32_t regionId;
    uint8_t value;
};
// subRegionId comes last, after the array and both strings. With eight-byte pointers it is at
// offset 35: 11 bytes up to and including count, then three pointers.
struct MsgSubRegionAdd {
    uint16_t msgId;
    uint32_t regionId;
    uint32_t value;
    uint8_t count;
    const uint32_t* words;
    const wchar* shortText;
    const wchar* longText;
    uint16_t subRegionId;
};
// The three values come before the ids in the message, while CompleteSubRegion takes the ids
// first. Keep the member order as it is.
struct MsgSubRegionComplete {
    uint16_t msgId;
    uint16_t values[3];
    uint32_t regionId;
    uint16_t subRegionId;
};
struct MsgSubRegion {
    uint16_t msgId;
    uint32_t regionId;
    uint16_t subRegionId;
};
struct MsgSubRegionEvent {
    uint16_t msgId;
    uint32_t regionId;
    uint16_t subRegionId;
    uint32_t value;
};
struct MsgAchievement {
    uint16_t msgId;
    uint32_t achievementId;
    uint8_t value;
};
// Two separate arrays, each with its own count; nothing here requires the counts to agree.
struct MsgCollectionAdd {
    uint16_t msgId;
    uint16_t collectionId;
    uint8_t wordCount;
    const uint32_t* words;
    uint8_t quantityCount;
    const uint8_t* quantities;
};
struct MsgCollectionQuantity {
    uint16_t msgId;
    uint16_t collectionId;
    uint16_t collectibleId;
    uint8_t quantity;
};
struct MsgProgressBits {
    uint16_t msgId;
    uint32_t progressId;
    uint16_t value;
};
struct MsgProgressWords {
    uint16_t msgId;
    uint32_t progressId;
    uint8_t count;
    const uint32_t* words;
};
// surveyId comes before surveyDataId here, while AddSurvey takes them the other way round.
struct MsgSurvey {
    uint16_t msgId;
    uint32_t surveyId;
    uint32_t surveyDataId;
    const wchar* text;
};
struct MsgAgentByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgPetActivate {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t equipSlot;
    uint32_t petAgentId;
};
struct MsgPetSlot {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t equipSlot;
    const wchar* name;
    uint32_t companionId;
    uint32_t sectorId;
};
// No handler reads unused, but it has to stay: it keeps mode at offset 10, where the schema's last
// byte lands.
struct MsgPetMode {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t unused;
    uint8_t mode;
};
struct MsgAgentDword {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t value;
};
struct MsgAgentWord {
    uint16_t msgId;
    uint32_t agentId;
    uint16_t value;
};
struct MsgTransformation {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t transformationId;
    uint8_t type;
};
#pragma pack(pop)

// Covers a count that comes with a null pointer: a count of 5 without items gives 0, so a manager
// is not told to read five elements from null.
uint32_t Count(uint8_t count, const void* items) {
    return items ? count : 0;
}

// Just writes the log line; the caller has to skip the rest of its work itself.
void Drop(uint16_t msgId, const wchar* why) {
    LogPrintf(LOG_ERROR, u"CharClient: message %#x is dropped: %s.", msgId, why);
}

// The player a message names; null (logged) when it is not known.
template <typename T>
CPlayer* NamedPlayer(const T& m) {
    CPlayer* player = CharClientContext()->PlayerFind(m.playerId);
    if (!player)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names player %u, who is not known.", m.msgId, m.playerId);
    return player;
}

// Runs handle with the player whose id the message carries. T needs msgId and playerId and must
// fit the message's schema, because the cast is not checked. An unknown player has been logged by
// NamedPlayer, and the result is 1 either way.
template <typename T, typename F>
int32_t OnPlayer(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    if (CPlayer* player = NamedPlayer(m))
        handle(player, m);
    return 1;
}

// The controlled player takes the message, whatever ids it carries. Until TakeControl has set one
// in the context, such messages are logged and dropped and nothing is kept for later.
template <typename T, typename F>
int32_t OnControlled(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    if (CPlayer* player = CharClientContext()->GetControlledPlayer())
        handle(player, m);
    else
        Drop(m.msgId, u"there is no controlled player");
    return 1;
}

// Uses GetQuestMgrForServer because these messages fill the manager before it counts as reported;
// GetQuestMgr would assert until then. Capturing handle by reference holds because OnPlayer runs
// the lambda before it returns.
template <typename T, typename F>
int32_t OnQuests(void* msg, F&& handle) {
    return OnPlayer<T>(msg, [&](CPlayer* player, const T& m) { handle(player->GetQuestMgrForServer(), m); });
}

//============================================================================
// Player records
//============================================================================

int32_t RecvServerValue1(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerByte>(msg, [](CPlayer* p, const MsgPlayerByte& m) { p->SetServerValue1(m.value); });
}
int32_t RecvServerValue2(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerByte>(msg, [](CPlayer* p, const MsgPlayerByte& m) { p->SetServerValue2(m.value); });
}
// SetOwnedCharacter logs a refusal itself, so its result is not looked at here.
int32_t RecvOwnedCharacter(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerDword>(msg,
                                    [](CPlayer* p, const MsgPlayerDword& m) { p->SetOwnedCharacter(m.value); });
}
// Has to arrive after the player record exists and the character is finalized. Otherwise the
// refusal is logged, and nothing here tries again later.
int32_t RecvControlledCharacter(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerDword>(msg,
                                    [](CPlayer* p, const MsgPlayerDword& m) { p->SetControlledCharacter(m.value); });
}
int32_t RecvGuild(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerGuid>(msg, [](CPlayer* p, const MsgPlayerGuid& m) {
        Guid guid;
        memcpy(&guid, m.guid, sizeof(guid));
        p->SetGuildGuid(guid);
    });
}
// The server's waypoint goes into slot 0, the one ClearWaypoints skips, so it lasts until it is
// replaced or cleared by its type.
int32_t RecvWaypoint(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerVec2>(msg, [](CPlayer* p, const MsgPlayerVec2& m) {
        float position[2];
        memcpy(position, m.position, sizeof(position));
        p->SetWaypoint(position, 0);
    });
}
int32_t RecvSidekick(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerTwoBytes>(msg, [](CPlayer* p, const MsgPlayerTwoBytes& m) {
        p->GetSidekickMgr()->SetSidekick(m.first, m.second != 0);
    });
}
// If SetName refuses the text, the former name stays. A null text is taken as an empty name, which
// still counts as set.
int32_t RecvName(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerText>(msg,
                                   [](CPlayer* p, const MsgPlayerText& m) { p->SetName(m.text ? m.text : u""); });
}
int32_t RecvFlag5(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerByte>(msg, [](CPlayer* p, const MsgPlayerByte& m) { p->SetServerFlag5(m.value); });
}
int32_t RecvTitle(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerDword>(msg, [](CPlayer* p, const MsgPlayerDword& m) { p->SetTitle(m.value); });
}
// The whole byte is passed on, but SetServerFlag0 reads its lowest bit, so 2 means off. The flag
// of message 0x7c takes any nonzero byte as on.
int32_t RecvFlag0(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerByte>(msg, [](CPlayer* p, const MsgPlayerByte& m) { p->SetServerFlag0(m.value); });
}
int32_t RecvFlags23(uintptr_t, void* msg) {
    return OnPlayer<MsgPlayerByte>(msg, [](CPlayer* p, const MsgPlayerByte& m) { p->SetServerFlags23(m.value); });
}
// The target is kept on the controlled player's record even when another player called it;
// m.playerId just goes to the listeners. An agentId of 0 clears the target.
int32_t RecvCalledTarget(uintptr_t, void* msg) {
    return OnControlled<MsgCalledTarget>(
        msg, [](CPlayer* p, const MsgCalledTarget& m) { p->SetCalledTarget(m.playerId, m.agentId); });
}

//============================================================================
// The controlled player's account
//============================================================================

int32_t RecvBankTabs(uintptr_t, void* msg) {
    return OnControlled<MsgByte>(msg, [](CPlayer* p, const MsgByte& m) { p->GetAccountMgr()->SetBankTabCount(m.value); });
}
int32_t RecvBankCoins(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg, [](CPlayer* p, const MsgDword& m) { p->GetAccountMgr()->SetBankCoins(m.value); });
}
int32_t RecvCommerceBalance(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg,
                                  [](CPlayer* p, const MsgDword& m) { p->GetAccountMgr()->SetCommerceBalance(m.value); });
}
int32_t RecvAccountCounters(uintptr_t, void* msg) {
    return OnControlled<MsgTwoQwords>(msg, [](CPlayer* p, const MsgTwoQwords& m) {
        p->GetAccountMgr()->SetAccountCounters(m.first, m.second);
    });
}
int32_t RecvAccountFlag(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg, [](CPlayer* p, const MsgDword& m) { p->GetAccountMgr()->SetAccountFlag(m.value); });
}
// The hints are refreshed after the flags are passed on; the other way round they would be worked
// out from the old flags. The same order holds for clearing.
int32_t RecvAccountFlags(uintptr_t, void* msg) {
    return OnControlled<MsgDwords>(msg, [](CPlayer* p, const MsgDwords& m) {
        p->GetAccountMgr()->SetAccountFlags(Count(m.count, m.words), m.words);
        CharHost()->RefreshHints();
    });
}
int32_t RecvAccountFlagsClear(uintptr_t, void* msg) {
    return OnControlled<MsgNone>(msg, [](CPlayer* p, const MsgNone&) {
        p->GetAccountMgr()->ClearAccountFlags();
        CharHost()->RefreshHints();
    });
}
int32_t RecvTitleUnlocked(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg,
                                  [](CPlayer* p, const MsgDword& m) { p->GetAccountMgr()->SetTitleUnlocked(m.value); });
}
// The account, dye and mad lib managers take the count before the array, while the task,
// collection and progress managers take the array first. Check the order when adding a call.
int32_t RecvUnlockedTitles(uintptr_t, void* msg) {
    return OnControlled<MsgDwords>(msg, [](CPlayer* p, const MsgDwords& m) {
        p->GetAccountMgr()->SetUnlockedTitles(Count(m.count, m.words), m.words);
    });
}
int32_t RecvCooldown(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg, [](CPlayer* p, const MsgDword& m) { p->GetAccountMgr()->StartCooldown(m.value); });
}
int32_t RecvDyes(uintptr_t, void* msg) {
    return OnControlled<MsgDwords>(
        msg, [](CPlayer* p, const MsgDwords& m) { p->GetDyeMgr()->SetDyes(Count(m.count, m.words), m.words); });
}
int32_t RecvDyeClear(uintptr_t, void* msg) {
    return OnControlled<MsgWord>(msg, [](CPlayer* p, const MsgWord& m) { p->GetDyeMgr()->ClearDye(m.value); });
}
int32_t RecvDyeSet(uintptr_t, void* msg) {
    return OnControlled<MsgWord>(msg, [](CPlayer* p, const MsgWord& m) { p->GetDyeMgr()->SetDye(m.value); });
}
int32_t RecvAccountBytes(uintptr_t, void* msg) {
    return OnControlled<MsgFixedBytes>(msg, [](CPlayer*, const MsgFixedBytes&) {});
}
// Stores nothing: the value goes to the listeners registered at that moment, and without one it
// has no effect.
int32_t RecvDialog(uintptr_t, void* msg) {
    return OnControlled<MsgByte>(msg, [](CPlayer* p, const MsgByte& m) { p->RequestDialog(m.value); });
}
int32_t RecvMadLibs(uintptr_t, void* msg) {
    return OnControlled<MsgBytes>(
        msg, [](CPlayer* p, const MsgBytes& m) { p->GetMadLibMgr()->SetAnswers(Count(m.count, m.bytes), m.bytes); });
}

//============================================================================
// Quests
//============================================================================

int32_t RecvQuestsClear(uintptr_t, void* msg) {
    return OnQuests<MsgPlayer>(msg, [](CQuestMgr* q, const MsgPlayer&) { q->ClearCompletedQuests(); });
}
// Widens the 16-bit quest ids to the 32-bit ones the manager takes. The count is cut to the size
// of the local array, so 70 would copy the first 64 ids, and a null array copies none.
int32_t RecvQuestsCompleted(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerWords>(msg, [](CQuestMgr* q, const MsgPlayerWords& m) {
        uint32_t ids[64];
        const uint32_t count = Count(m.count, m.words) < 64 ? Count(m.count, m.words) : 64;
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = m.words[i];
        q->AddCompletedQuests(ids, count);
    });
}
int32_t RecvQuestCreate(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerQuestCreate>(
        msg, [](CQuestMgr* q, const MsgPlayerQuestCreate& m) { q->CreateQuest(m.questId, m.complete != 0); });
}
int32_t RecvQuestGoal(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerDword>(msg, [](CQuestMgr* q, const MsgPlayerDword& m) { q->SetActiveGoal(m.value); });
}
int32_t RecvQuestStepState(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerStep>(
        msg, [](CQuestMgr* q, const MsgPlayerStep& m) { q->SetStepState(m.stepId, m.flags, m.objectiveId); });
}
int32_t RecvQuestStepObjective(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerStepObjective>(msg, [](CQuestMgr* q, const MsgPlayerStepObjective& m) {
        q->SetStepObjective(m.stepId, m.objectiveId);
    });
}
// Marks the quest state as reported, which the public GetQuestMgr asserts. The quest handlers here
// do not depend on it and work before and after.
int32_t RecvQuestsReported(uintptr_t, void* msg) {
    return OnQuests<MsgPlayer>(msg, [](CQuestMgr* q, const MsgPlayer&) { q->SetReported(); });
}
int32_t RecvQuestPublish(uintptr_t, void* msg) {
    return OnQuests<MsgPlayer>(msg, [](CQuestMgr* q, const MsgPlayer&) { q->PublishQuest(); });
}
int32_t RecvQuestStepComplete(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerDword>(msg, [](CQuestMgr* q, const MsgPlayerDword& m) { q->CompleteStep(m.value); });
}
int32_t RecvQuestStepHidden(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerStepHidden>(
        msg, [](CQuestMgr* q, const MsgPlayerStepHidden& m) { q->SetStepHidden(m.stepId, m.hidden != 0); });
}
int32_t RecvQuestStepReveal(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerDword>(msg, [](CQuestMgr* q, const MsgPlayerDword& m) { q->RevealStep(m.value); });
}
// There are three cases: successorId 0 passes null as a valid answer, a known id passes its
// definition, and a nonzero id without a quest definition drops the whole message, the available
// flag included.
int32_t RecvQuestGuest(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerGuest>(msg, [](CQuestMgr* q, const MsgPlayerGuest& m) {
        const CQuestDef* successor = ContentDefCast<CQuestDef>(ContentContext()->GetQuestDef(m.successorId));
        if (m.successorId && !successor)
            Drop(m.msgId, u"the successor quest is not known");
        else
            q->SetGuestCompletion(m.available != 0, successor);
    });
}
// Both vectors are copied out of the packed struct, where they are not aligned for floats, before
// their addresses are passed on.
int32_t RecvQuestMarkers(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerMarkers>(msg, [](CQuestMgr* q, const MsgPlayerMarkers& m) {
        float redirector[3], target[3];
        memcpy(redirector, m.redirector, sizeof(redirector));
        memcpy(target, m.target, sizeof(target));
        q->SetMarkerPositions(redirector, target);
    });
}
int32_t RecvQuestDestroy(uintptr_t, void* msg) {
    return OnQuests<MsgPlayerDword>(msg, [](CQuestMgr* q, const MsgPlayerDword& m) { q->DestroyQuest(m.value); });
}
int32_t RecvQuestsReset(uintptr_t, void* msg) {
    return OnQuests<MsgPlayer>(msg, [](CQuestMgr* q, const MsgPlayer&) { q->Reset(); });
}

//============================================================================
// Tasks
//============================================================================

template <typename T, typename F>
int32_t OnTasks(void* msg, F&& handle) {
    // Task messages carry no player id, so OnControlled picks the player and does the logging when
    // there is none.
    return OnControlled<T>(msg, [&](CPlayer* player, const T& m) { handle(player->GetTaskMgr(), m); });
}

int32_t RecvTaskState(uintptr_t, void* msg) {
    return OnTasks<MsgTaskState>(msg, [](CTaskMgr* t, const MsgTaskState& m) {
        t->SetTaskState(m.stateValue, m.completedCount, m.words, Count(m.count, m.words));
    });
}
int32_t RecvTaskEncountered(uintptr_t, void* msg) {
    return OnTasks<MsgDwords>(msg,
                              [](CTaskMgr* t, const MsgDwords& m) { t->SetEncounteredSet(m.words, Count(m.count, m.words)); });
}
int32_t RecvTaskRegion(uintptr_t, void* msg) {
    return OnTasks<MsgTaskRegion>(msg, [](CTaskMgr* t, const MsgTaskRegion& m) { t->CreateTaskRegion(m.regionId, m.value); });
}
int32_t RecvTaskReset(uintptr_t, void* msg) {
    return OnTasks<MsgNone>(msg, [](CTaskMgr* t, const MsgNone&) { t->ResetTaskRegions(); });
}
int32_t RecvSubRegionAdd(uintptr_t, void* msg) {
    return OnTasks<MsgSubRegionAdd>(msg, [](CTaskMgr* t, const MsgSubRegionAdd& m) {
        t->AddSubRegion(m.regionId, m.value, m.words, Count(m.count, m.words), m.shortText, m.longText,
                        m.subRegionId);
    });
}
int32_t RecvSubRegionComplete(uintptr_t, void* msg) {
    return OnTasks<MsgSubRegionComplete>(msg, [](CTaskMgr* t, const MsgSubRegionComplete& m) {
        t->CompleteSubRegion(m.regionId, m.subRegionId, m.values[0], m.values[1], m.values[2]);
    });
}
// Tracking and untracking share one struct and one manager call and differ in the last argument
// alone, so mixing up 0xe8 and 0xe9 in RECV would reverse their effect.
int32_t RecvSubRegionTrack(uintptr_t, void* msg) {
    return OnTasks<MsgSubRegion>(
        msg, [](CTaskMgr* t, const MsgSubRegion& m) { t->TrackSubRegion(m.regionId, m.subRegionId, true); });
}
int32_t RecvSubRegionUntrack(uintptr_t, void* msg) {
    return OnTasks<MsgSubRegion>(
        msg, [](CTaskMgr* t, const MsgSubRegion& m) { t->TrackSubRegion(m.regionId, m.subRegionId, false); });
}
int32_t RecvSubRegionEvent(uintptr_t, void* msg) {
    return OnTasks<MsgSubRegionEvent>(msg, [](CTaskMgr* t, const MsgSubRegionEvent& m) {
        t->NotifySubRegionEvent(m.regionId, m.subRegionId, m.value);
    });
}

//============================================================================
// Achievements, collections, progress, rewards and surveys
//============================================================================

int32_t RecvAchievementPoints(uintptr_t, void* msg) {
    // Points come with a player id and can go to any known player's record, while the other two
    // achievement messages go to the controlled player.
    return OnPlayer<MsgPlayerThreeDwords>(msg, [](CPlayer* p, const MsgPlayerThreeDwords& m) {
        p->GetAchievementMgr()->SetPoints(m.values[0], m.values[1], m.values[2]);
    });
}
// The definition is looked up first and an unknown one drops the message, so CompleteAchievement
// gets a non-null definition along with the id.
int32_t RecvAchievementDone(uintptr_t, void* msg) {
    return OnControlled<MsgAchievement>(msg, [](CPlayer* p, const MsgAchievement& m) {
        const CAchievementDef* def = ContentDefCast<CAchievementDef>(ContentContext()->GetAchievementDef(m.achievementId));
        if (!def)
            Drop(m.msgId, u"the achievement is not known");
        else
            p->GetAchievementMgr()->CompleteAchievement(def, m.achievementId, m.value);
    });
}
int32_t RecvAchievementUpdate(uintptr_t, void* msg) {
    return OnControlled<MsgDword>(msg,
                                  [](CPlayer* p, const MsgDword& m) { p->GetAchievementMgr()->UpdateAchievement(m.value); });
}
// The arrays are checked for null one by one, so a missing quantity list still lets the words
// through, with a quantity count of 0.
int32_t RecvCollectionAdd(uintptr_t, void* msg) {
    return OnControlled<MsgCollectionAdd>(msg, [](CPlayer* p, const MsgCollectionAdd& m) {
        const CCollectionDef* def = ContentDefCast<CCollectionDef>(ContentContext()->GetCollectionDef(m.collectionId));
        if (!def)
            Drop(m.msgId, u"the collection is not known");
        else
            p->GetCollectionMgr()->AddCollection(def, m.words, Count(m.wordCount, m.words), m.quantities,
                                                 Count(m.quantityCount, m.quantities));
    });
}
int32_t RecvCollectionQuantity(uintptr_t, void* msg) {
    return OnControlled<MsgCollectionQuantity>(msg, [](CPlayer* p, const MsgCollectionQuantity& m) {
        p->GetCollectionMgr()->SetQuantity(m.collectionId, m.collectibleId, m.quantity);
    });
}

template <typename T, typename F>
int32_t OnProgress(void* msg, F&& handle) {
    // Resolves progressId for the three progress messages. handle runs just with a non-null
    // definition, so the handlers can pass it on without a test.
    return OnControlled<T>(msg, [&](CPlayer* player, const T& m) {
        const CProgressDef* def = ContentDefCast<CProgressDef>(ContentContext()->GetProgressDef(m.progressId));
        if (!def)
            Drop(m.msgId, u"the progress is not known");
        else
            handle(player->GetProgressMgr(), def, m);
    });
}

int32_t RecvProgressBits(uintptr_t, void* msg) {
    return OnProgress<MsgProgressBits>(msg, [](CProgressMgr* mgr, const CProgressDef* def, const MsgProgressBits& m) {
        mgr->SetProgressBits(def, m.value);
    });
}
// Messages 0xc2 and 0xc3 share a struct but not their meaning: here the words are bit masks, in
// the next handler counts. Their schemas allow up to 255 and 4 words.
int32_t RecvProgressMasks(uintptr_t, void* msg) {
    return OnProgress<MsgProgressWords>(msg, [](CProgressMgr* mgr, const CProgressDef* def, const MsgProgressWords& m) {
        mgr->SetProgressBitMasks(def, m.words, Count(m.count, m.words));
    });
}
int32_t RecvProgressCounts(uintptr_t, void* msg) {
    return OnProgress<MsgProgressWords>(msg, [](CProgressMgr* mgr, const CProgressDef* def, const MsgProgressWords& m) {
        mgr->SetProgressCounts(def, m.words, Count(m.count, m.words));
    });
}
// The message's byte is the key for the rewards lookup, and an unknown one leaves the reward
// manager as it was.
int32_t RecvRewards(uintptr_t, void* msg) {
    return OnControlled<MsgByte>(msg, [](CPlayer* p, const MsgByte& m) {
        const IContentDef* rewards = ContentContext()->GetDungeonRewardsDef(m.value);
        if (!rewards)
            Drop(m.msgId, u"the rewards are not known");
        else
            p->GetRewardMgr()->SetRewards(rewards);
    });
}
// The one handler here that uses its first argument: a nonzero dispatchValue is a player id and 0
// means the controlled player, so it cannot go through OnControlled.
int32_t RecvSurvey(uintptr_t dispatchValue, void* msg) {
    const auto& m = *static_cast<const MsgSurvey*>(msg);
    CContext* context = CharClientContext();
    CPlayer* player = dispatchValue ? context->PlayerFind(static_cast<uint32_t>(dispatchValue))
                                    : context->GetControlledPlayer();
    if (!player) {
        Drop(m.msgId, u"no player takes the survey");
        return 1;
    }
    // The data id goes before the survey id, the reverse of the message. An empty text becomes
    // null, so AddSurvey sees a single form of missing text.
    player->GetSurveyMgr()->AddSurvey(m.surveyDataId, m.surveyId, m.text && *m.text ? m.text : nullptr);
    return 1;
}

//============================================================================
// Kennels and transformations
//============================================================================

template <typename T>
CCharacter* NamedCharacter(const T& m) {
    CCharacter* character = CharClientContext()->CharacterFind(m.agentId);
    if (!character)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names character %u, which is not known.", m.msgId, m.agentId);
    return character;
}

// The two failures are logged apart: an unknown character by NamedCharacter, a known one without a
// kennel by Drop. handle gets both pointers non-null.
template <typename T, typename F>
int32_t OnKennel(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = NamedCharacter(m);
    CKennel* kennel = character ? character->GetKennel() : nullptr;
    if (character && !kennel)
        Drop(m.msgId, u"the character has no kennel");
    if (kennel)
        handle(character, kennel, m);
    return 1;
}

// Gives null when no companion is found for the data id, which callers have to tell apart from an
// id of 0.
const CCompanionDef* Companion(uint32_t companionId) {
    return ContentDefCast<CCompanionDef>(ContentContext()->FindByDataId(CCompanionDef::TYPE, companionId));
}

int32_t RecvKennelValue(uintptr_t, void* msg) {
    return OnKennel<MsgAgentByte>(msg,
                                  [](CCharacter*, CKennel* k, const MsgAgentByte& m) { k->SetKennelValue(m.value); });
}
int32_t RecvPetActivate(uintptr_t, void* msg) {
    return OnKennel<MsgPetActivate>(msg, [](CCharacter* c, CKennel* k, const MsgPetActivate& m) {
        // The slot limit doubles as the value for no active pet. With N slots, 0 to N-1 need a pet
        // agent and N needs petAgentId 0; slot 0 without a pet, slot N with one and any slot above
        // N are dropped.
        if (m.equipSlot > CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS ||
            (m.equipSlot != CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS && !m.petAgentId) ||
            (m.equipSlot == CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS && m.petAgentId)) {
            Drop(m.msgId, u"the slot and the pet do not go together");
            return;
        }
        // The character is told just when ActivatePet gives true. It gets null when the message
        // names no pet or there is no agent context.
        if (k->ActivatePet(m.equipSlot, m.petAgentId))
            c->NotifyKennelPet(m.petAgentId && AgentContextGet() ? AgentGet(m.petAgentId) : nullptr);
    });
}
int32_t RecvPetSlot(uintptr_t, void* msg) {
    return OnKennel<MsgPetSlot>(msg, [](CCharacter*, CKennel* k, const MsgPetSlot& m) {
        const CCompanionDef* companion = m.companionId ? Companion(m.companionId) : nullptr;
        const IContentDef* sector = m.sectorId ? ContentContext()->GetSectorDef(m.sectorId) : nullptr;
        // The first check that fails drops the message. The slot must be below the limit here,
        // whereas RecvPetActivate also takes the limit itself. Both ids at 0 are valid and pass
        // null for companion and sector, but a sector without a companion is refused.
        if (m.equipSlot >= CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS)
            Drop(m.msgId, u"the slot is out of range");
        else if (m.companionId && !companion)
            Drop(m.msgId, u"the companion is not known");
        else if (m.sectorId && (!m.companionId || !sector))
            Drop(m.msgId, u"the sector is not known or comes without a companion");
        else
            k->SetPetSlot(m.equipSlot, m.name ? m.name : u"", companion, sector);
    });
}
int32_t RecvPetMode(uintptr_t, void* msg) {
    return OnKennel<MsgPetMode>(msg, [](CCharacter*, CKennel* k, const MsgPetMode& m) { k->SetPetMode(m.mode); });
}
// The cooldown starts at the local time of handling; the message carries no start time of its own.
int32_t RecvSwapCooldown(uintptr_t, void* msg) {
    return OnKennel<MsgAgentDword>(msg, [](CCharacter*, CKennel* k, const MsgAgentDword& m) {
        k->StartSwapCooldown(m.value, TimeGetMs());
    });
}
int32_t RecvCompanionUnlock(uintptr_t, void* msg) {
    return OnKennel<MsgAgentWord>(msg, [](CCharacter*, CKennel* k, const MsgAgentWord& m) {
        if (const CCompanionDef* companion = Companion(m.value))
            k->UnlockCompanion(companion);
        else
            Drop(m.msgId, u"the companion is not known");
    });
}
int32_t RecvTransformation(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgTransformation*>(msg);
    CCharacter* character = NamedCharacter(m);
    if (!character)
        return 1;
    // Looked up by uid, not by data id as companions are. An id of 0 is valid and passes null on;
    // a nonzero id that finds nothing is dropped below.
    const CTransformationDef* transformation =
        m.transformationId
            ? ContentDefCast<CTransformationDef>(ContentContext()->FindByUid(CTransformationDef::TYPE, m.transformationId))
            : nullptr;
    // The range test keeps a bad type away from the manager. The debug species type is in range
    // but refused, because message 0x223 sets it through SetDebugSpecies.
    if (m.type >= CHAR_TRANSFORMATION_TYPES || m.type == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES)
        Drop(m.msgId, u"the transformation type is not one the server sets");
    else if (m.transformationId && !transformation)
        Drop(m.msgId, u"the transformation is not known");
    else
        character->GetTransformationMgr()->SetTransformation(m.type, transformation);
    return 1;
}
// The looked-up species goes on without a Drop, so SetDebugSpecies has to accept null for an id
// that finds none.
int32_t RecvDebugSpecies(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgAgentDword*>(msg);
    if (CCharacter* character = NamedCharacter(m))
        character->GetTransformationMgr()->SetDebugSpecies(
            ContentDefCast<CSpeciesDef>(ContentContext()->GetSpeciesDef(m.value)));
    return 1;
}

//============================================================================
// Schemas
//============================================================================

MsgFieldDef R_94[] = {MSG_ID(0x94), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
// In this group the field after the message id is a player id. The order of the rows fixes the
// struct layout, so a change to a row needs the same change in the struct its handler names.
MsgFieldDef R_95[] = {MSG_ID(0x95), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_99[] = {MSG_ID(0x99), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_9A[] = {MSG_ID(0x9a), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_9C[] = {MSG_ID(0x9c), FIELD(MP_DWORD), FIELD(MP_DATA16), MSG_END};
// The eight inline bytes are read as two four-byte floats.
MsgFieldDef R_1F8[] = {MSG_ID(0x1f8), FIELD(MP_DWORD), FIELD(MP_DATA8), MSG_END};
MsgFieldDef R_201[] = {MSG_ID(0x201), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_20F[] = {MSG_ID(0x20f), FIELD(MP_DWORD), FIELD_OF(MP_STRING, PLAYER_NAME_UNITS, nullptr), MSG_END};
MsgFieldDef R_7C[] = {MSG_ID(0x7c), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_7D[] = {MSG_ID(0x7d), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_9D[] = {MSG_ID(0x9d), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_268[] = {MSG_ID(0x268), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_9E[] = {MSG_ID(0x9e), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};

// The messages of this group carry no player id; their handlers give them to the controlled
// player.
MsgFieldDef R_2A[] = {MSG_ID(0x2a), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_2B[] = {MSG_ID(0x2b), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_2C[] = {MSG_ID(0x2c), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_261[] = {MSG_ID(0x261), FIELD(MP_QWORD), FIELD(MP_QWORD), MSG_END};
MsgFieldDef R_57[] = {MSG_ID(0x57), FIELD(MP_DWORD), MSG_END};
// At most 254 elements. A limit for this field type has to fit the one-byte count in the struct.
MsgFieldDef R_58[] = {MSG_ID(0x58), FIELD_OF(MP_ARRAY_VAR_SMALL, 254, DWORD_ITEM), MSG_END};
MsgFieldDef R_59[] = {MSG_ID(0x59), MSG_END};
MsgFieldDef R_EE[] = {MSG_ID(0xee), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_234[] = {MSG_ID(0x234), FIELD_OF(MP_ARRAY_VAR_SMALL, 255, DWORD_ITEM), MSG_END};
MsgFieldDef R_87[] = {MSG_ID(0x87), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_49[] = {MSG_ID(0x49), FIELD_OF(MP_ARRAY_VAR_SMALL, 32, DWORD_ITEM), MSG_END};
MsgFieldDef R_48[] = {MSG_ID(0x48), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_4A[] = {MSG_ID(0x4a), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_CE[] = {MSG_ID(0xce), FIELD_OF(MP_BUFFER_FIXED, 4, nullptr), MSG_END};
MsgFieldDef R_227[] = {MSG_ID(0x227), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_81[] = {MSG_ID(0x81), FIELD_OF(MP_BUFFER_VAR_SMALL, 32, nullptr), MSG_END};

// In this group the first field is an agent id, which NamedCharacter reads as agentId.
MsgFieldDef R_232[] = {MSG_ID(0x232), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_74[] = {MSG_ID(0x74), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_75[] = {MSG_ID(0x75),    FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD_OF(MP_STRING, CHAR_PET_NAME_UNITS, nullptr),
                      FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_7E[] = {MSG_ID(0x7e), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_16C[] = {MSG_ID(0x16c), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_235[] = {MSG_ID(0x235), FIELD(MP_DWORD), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_F7[] = {MSG_ID(0xf7), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_223[] = {MSG_ID(0x223), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};

// Quest messages begin with the player id. Those with no other field still need it, because
// OnQuests finds the quest manager through it.
MsgFieldDef R_C8[] = {MSG_ID(0xc8), FIELD(MP_DWORD), MSG_END};
// The limit of 64 has to agree with the ids array in RecvQuestsCompleted; with a larger one, the
// ids past the 64th would be cut off there.
MsgFieldDef R_243[] = {MSG_ID(0x243), FIELD(MP_DWORD), FIELD_OF(MP_ARRAY_VAR_SMALL, 64, WORD_ITEM), MSG_END};
MsgFieldDef R_C4[] = {MSG_ID(0xc4), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_C7[] = {MSG_ID(0xc7), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_CA[] = {MSG_ID(0xca), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_1FC[] = {MSG_ID(0x1fc), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_244[] = {MSG_ID(0x244), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_C5[] = {MSG_ID(0xc5), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_C9[] = {MSG_ID(0xc9), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_7A[] = {MSG_ID(0x7a), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_CB[] = {MSG_ID(0xcb), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_214[] = {MSG_ID(0x214), FIELD(MP_DWORD), FIELD(MP_BYTE), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_26F[] = {MSG_ID(0x26f), FIELD(MP_DWORD), FIELD(MP_DATA12), FIELD(MP_DATA12), MSG_END};
MsgFieldDef R_C6[] = {MSG_ID(0xc6), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_20B[] = {MSG_ID(0x20b), FIELD(MP_DWORD), MSG_END};

// Two bytes come before the array, so its count is at offset 4 of MsgTaskState.
MsgFieldDef R_E4[] = {MSG_ID(0xe4), FIELD(MP_BYTE), FIELD(MP_BYTE), FIELD_OF(MP_ARRAY_VAR_SMALL, 255, DWORD_ITEM),
                      MSG_END};
MsgFieldDef R_21E[] = {MSG_ID(0x21e), FIELD_OF(MP_ARRAY_VAR_SMALL, 255, DWORD_ITEM), MSG_END};
MsgFieldDef R_E5[] = {MSG_ID(0xe5), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_E6[] = {MSG_ID(0xe6), MSG_END};
// The strings hold up to 8 and 128 units, and each becomes a pointer in MsgSubRegionAdd. The word
// after them is the sub-region id.
MsgFieldDef R_EA[] = {MSG_ID(0xea),
                      FIELD(MP_DWORD),
                      FIELD(MP_DWORD),
                      FIELD_OF(MP_ARRAY_VAR_SMALL, 32, DWORD_ITEM),
                      FIELD_OF(MP_STRING, 8, nullptr),
                      FIELD_OF(MP_STRING, 128, nullptr),
                      FIELD(MP_WORD),
                      MSG_END};
// Three words come first, so regionId starts at offset 8 and subRegionId at 12.
MsgFieldDef R_E7[] = {MSG_ID(0xe7), FIELD(MP_WORD),  FIELD(MP_WORD), FIELD(MP_WORD),
                      FIELD(MP_DWORD), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_E8[] = {MSG_ID(0xe8), FIELD(MP_DWORD), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_E9[] = {MSG_ID(0xe9), FIELD(MP_DWORD), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_E2[] = {MSG_ID(0xe2), FIELD(MP_DWORD), FIELD(MP_WORD), FIELD(MP_DWORD), MSG_END};

// The one message of this group with a player id: four dwords after the message id, 18 bytes in
// MsgPlayerThreeDwords.
MsgFieldDef R_236[] = {MSG_ID(0x236), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD(MP_DWORD), MSG_END};
MsgFieldDef R_2D[] = {MSG_ID(0x2d), FIELD(MP_DWORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_2E[] = {MSG_ID(0x2e), FIELD(MP_DWORD), MSG_END};
// An array of dwords and then a byte buffer, each with its own count. The buffer's limit of 255 is
// the most a one-byte count can express.
MsgFieldDef R_33[] = {MSG_ID(0x33), FIELD(MP_WORD), FIELD_OF(MP_ARRAY_VAR_SMALL, 32, DWORD_ITEM),
                      FIELD_OF(MP_BUFFER_VAR_SMALL, 255, nullptr), MSG_END};
MsgFieldDef R_32[] = {MSG_ID(0x32), FIELD(MP_WORD), FIELD(MP_WORD), FIELD(MP_BYTE), MSG_END};
MsgFieldDef R_C1[] = {MSG_ID(0xc1), FIELD(MP_DWORD), FIELD(MP_WORD), MSG_END};
MsgFieldDef R_C2[] = {MSG_ID(0xc2), FIELD(MP_DWORD), FIELD_OF(MP_ARRAY_VAR_SMALL, 255, DWORD_ITEM), MSG_END};
MsgFieldDef R_C3[] = {MSG_ID(0xc3), FIELD(MP_DWORD), FIELD_OF(MP_ARRAY_VAR_SMALL, 4, DWORD_ITEM), MSG_END};
MsgFieldDef R_CD[] = {MSG_ID(0xcd), FIELD(MP_BYTE), MSG_END};
// The message itself does not say which player is meant; RecvSurvey works that out from its
// dispatch value.
MsgFieldDef R_E1[] = {MSG_ID(0xe1), FIELD(MP_DWORD), FIELD(MP_DWORD), FIELD_OF(MP_STRING, SURVEY_TEXT_UNITS, nullptr),
                      MSG_END};

// Nothing checks that a handler's struct fits the schema beside it, so a new message needs a
// struct, a schema and a row that agree. A schema without a row has no handler in this table.
const MsgRecvDef RECV[] = {
    {R_94, RecvServerValue1},
    {R_95, RecvServerValue2},
    {R_99, RecvOwnedCharacter},
    {R_9A, RecvControlledCharacter},
    {R_9C, RecvGuild},
    {R_1F8, RecvWaypoint},
    {R_201, RecvSidekick},
    {R_20F, RecvName},
    {R_7C, RecvFlag5},
    {R_7D, RecvTitle},
    {R_9D, RecvFlag0},
    {R_268, RecvFlags23},
    {R_9E, RecvCalledTarget},
    {R_2A, RecvBankTabs},
    {R_2B, RecvBankCoins},
    {R_2C, RecvCommerceBalance},
    {R_261, RecvAccountCounters},
    {R_57, RecvAccountFlag},
    {R_58, RecvAccountFlags},
    {R_59, RecvAccountFlagsClear},
    {R_EE, RecvTitleUnlocked},
    {R_234, RecvUnlockedTitles},
    {R_87, RecvCooldown},
    {R_49, RecvDyes},
    {R_48, RecvDyeClear},
    {R_4A, RecvDyeSet},
    {R_CE, RecvAccountBytes},
    {R_227, RecvDialog},
    {R_81, RecvMadLibs},
    {R_232, RecvKennelValue},
    {R_74, RecvPetActivate},
    {R_75, RecvPetSlot},
    {R_7E, RecvPetMode},
    {R_16C, RecvSwapCooldown},
    {R_235, RecvCompanionUnlock},
    {R_F7, RecvTransformation},
    {R_223, RecvDebugSpecies},
    {R_C8, RecvQuestsClear},
    {R_243, RecvQuestsCompleted},
    {R_C4, RecvQuestCreate},
    {R_C7, RecvQuestGoal},
    {R_CA, RecvQuestStepState},
    {R_1FC, RecvQuestStepObjective},
    {R_244, RecvQuestsReported},
    {R_C5, RecvQuestPublish},
    {R_C9, RecvQuestStepComplete},
    {R_7A, RecvQuestStepHidden},
    {R_CB, RecvQuestStepReveal},
    {R_214, RecvQuestGuest},
    {R_26F, RecvQuestMarkers},
    {R_C6, RecvQuestDestroy},
    {R_20B, RecvQuestsReset},
    {R_E4, RecvTaskState},
    {R_21E, RecvTaskEncountered},
    {R_E5, RecvTaskRegion},
    {R_E6, RecvTaskReset},
    {R_EA, RecvSubRegionAdd},
    {R_E7, RecvSubRegionComplete},
    {R_E8, RecvSubRegionTrack},
    {R_E9, RecvSubRegionUntrack},
    {R_E2, RecvSubRegionEvent},
    {R_236, RecvAchievementPoints},
    {R_2D, RecvAchievementDone},
    {R_2E, RecvAchievementUpdate},
    {R_33, RecvCollectionAdd},
    {R_32, RecvCollectionQuantity},
    {R_C1, RecvProgressBits},
    {R_C2, RecvProgressMasks},
    {R_C3, RecvProgressCounts},
    {R_CD, RecvRewards},
    {R_E1, RecvSurvey},
};

}  // namespace

// Hands out the table without registering it. count is written without a test and must not be
// null. The table is static, so the pointer stays valid and the caller must not free it.
const MsgRecvDef* CharGetPlayerMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

void CharRegisterPlayerMsgs() {
    // Static, so that repeated calls pass the same flag; a new flag on each call could not tell
    // that the table had been registered before.
    static std::once_flag s_registered;
    CharRegisterRecvTable(&s_registered, RECV, static_cast<uint32_t>(std::size(RECV)));
}

}  // namespace CharClient

namespace {

// Returns null in place of an exit function, so nothing is undone for this table at shutdown.
StartupExitFn Startup() {
    CharClient::CharRegisterPlayerMsgs();
    return nullptr;
}

// Ties Startup to the STARTUP_GAME_CHAR stage under its own name, so the messages are registered
// without a direct call to CharRegisterPlayerMsgs from elsewhere.
STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.PlayerMsgs", Startup);

}  // namespace
