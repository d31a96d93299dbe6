/*
 * Applies server messages to a character's skill bar or to the controlled player's skill and trait
 * managers. A message needs three parts that agree: a packed struct, a schema listing the same
 * fields in the same order, and a RECV row that joins the schema to a handler. Handlers go through
 * OnSkillbar or OnPlayer, which find the receiver, and through FindSkill or FindTrait, which turn
 * ids into definitions. What can't be resolved is logged and dropped, and the handler still
 * returns 1. The table is registered with the game protocol at startup.
 */
#include "Game/Char/CharSkillMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <cstring>
#include <iterator>

namespace CharClient {

namespace {

// The slot byte that stands for no selection; RecvSelectedSlot turns it into the -1 that the skill
// bar uses.
constexpr uint32_t SLOT_NONE_BYTE = 255;
// This and the next three limits go into the array fields of the schemas below as the largest
// element count.
constexpr uint32_t LINE_TRAITS_MAX = 8;
constexpr uint32_t ACTIVE_TRAITS_MAX = 256;
constexpr uint32_t EQUIPPED_TRAITS_MAX = 100;
constexpr uint32_t TRAIT_LINES_MAX = 5;

#pragma pack(push, 1)
// These structs are laid over the message that the handler is given. Packing puts agentId at
// offset 2, right behind the 16-bit id; with default alignment it would move to offset 4 and later
// fields would be read from the wrong place.
struct MsgAgent {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgAgentByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgAgentDword {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t value;
};
// A targetId of 0 means no target; an id that finds no agent ends up the same way, as a null
// agent.
struct MsgSlot10Skill {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t skillId;
    uint32_t targetId;
};
struct MsgRecharge {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t skillId;
    uint32_t remainingMs;
    uint32_t totalMs;
};
// Here skillId may be 0, which clears the condition skill instead of being dropped as unknown.
struct MsgCondition {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t skillId;
    uint8_t value;
};
struct MsgDword {
    uint16_t msgId;
    uint32_t value;
};
struct MsgDwordByte {
    uint16_t msgId;
    uint32_t value;
    uint8_t byte;
};
struct MsgDwordWord {
    uint16_t msgId;
    uint32_t value;
    uint16_t word;
};
struct MsgWord {
    uint16_t msgId;
    uint16_t value;
};
// A variable array takes two members, a count byte and a pointer to the elements, at the place
// where the schema has its one array field. lineKey follows the array, as it does in the schema.
struct MsgLineTraits {
    uint16_t msgId;
    uint8_t count;
    const uint32_t* traitIds;
    uint8_t lineKey;
};
// Three arrays in a row, each as count and pointer. Their order has to stay the same as that of
// the three array fields in R_F0.
struct MsgTraitState {
    uint16_t msgId;
    uint8_t activeCount;
    const uint32_t* activeIds;
    uint8_t equippedCount;
    const uint32_t* equippedIds;
    uint8_t lineCount;
    const uint8_t* linePoints;
};
#pragma pack(pop)

// The rate travels as a dword that holds the bits of a float, so 0x3F800000 becomes 1.0. The copy
// avoids reading an integer through a float pointer, which the language leaves undefined.
float AsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Id 0 and a missing agent context both give null. The context is tested before AgentGet is
// called, so the lookup never runs without one.
Agent::IAgent* AgentOf(AgentId agentId) {
    return agentId && AgentContextGet() ? AgentGet(agentId) : nullptr;
}

// The skill of a data id; false (logged) when the content lacks it. Id 0
// stands for no skill where the message allows none.
bool FindSkill(uint16_t msgId, uint32_t skillId, bool allowNone, const Content::CSkillDef** skill) {
    *skill = skillId ? Content::ContentDefCast<Content::CSkillDef>(ContentContext()->GetSkill(skillId)) : nullptr;
    // True with a null skill is possible only when allowNone is set and the id is 0, so a caller
    // that passes true must cope with null. Without allowNone, id 0 is logged as skill 0 like any
    // unknown id.
    if (*skill || (allowNone && !skillId))
        return true;
    LogPrintf(LOG_ERROR, u"CharClient: message %#x names skill %u, which the content lacks (skillDef); dropped.",
              msgId, skillId);
    return false;
}

// Unlike FindSkill there is no exception for id 0: a null result always means logged and to be
// dropped.
const Content::CTraitDef* FindTrait(uint16_t msgId, uint32_t traitId) {
    const auto* trait = Content::ContentDefCast<Content::CTraitDef>(ContentContext()->GetTraitDef(traitId));
    if (!trait)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names trait %u, which the content lacks (traitDef); dropped.",
                  msgId, traitId);
    return trait;
}

// The skill bar of the finalised character a message names; a message for
// an agent without one or a character without a skill bar is logged and
// dropped.
template <typename T, typename F>
int32_t OnSkillbar(void* msg, F&& handle) {
    // Nothing checks the cast at run time. T must be the struct that matches the schema of the row
    // calling this handler, and it must have msgId and agentId members.
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = CharClientContext()->CharacterFind(m.agentId);
    // A missing character and a character without a bar both end as a null bar; the log line below
    // tells them apart.
    CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    if (!skillbar) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names agent %u, which has no %s; dropped.", m.msgId, m.agentId,
                  character ? u"skill bar (skillbar)" : u"character");
        // A dropped message returns the same value as one that was applied, so an unknown agent
        // does not show in the result.
        return 1;
    }
    handle(skillbar, m);
    return 1;
}

// The controlled player; a message that comes without one is logged and
// dropped.
template <typename T, typename F>
int32_t OnPlayer(void* msg, F&& handle) {
    // T needs only msgId here, because these messages name no agent; the receiver is whoever is
    // controlled when the message arrives.
    const T& m = *static_cast<const T*>(msg);
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x comes without a controlled player (player); dropped.", m.msgId);
        return 1;
    }
    handle(player, m);
    return 1;
}

//============================================================================
// Skill bar
//============================================================================

int32_t RecvClearSelectedSlot(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgent>(msg, [](CSkillbar* bar, const MsgAgent&) { bar->ClearSelectedSlot(); });
}

int32_t RecvSelectedSlot(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgentByte>(msg, [](CSkillbar* bar, const MsgAgentByte& m) {
        // 255 becomes -1 and other bytes pass through unchanged, so 3 stays 3. The range is not
        // checked here.
        bar->SetSelectedSlotFromServer(m.value == SLOT_NONE_BYTE ? -1 : static_cast<int32_t>(m.value));
    });
}

int32_t RecvClearSlot10Skill(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgent>(msg, [](CSkillbar* bar, const MsgAgent&) { bar->SetSlot10Skill(nullptr, nullptr); });
}

int32_t RecvSlot10Skill(uintptr_t, void* msg) {
    return OnSkillbar<MsgSlot10Skill>(msg, [](CSkillbar* bar, const MsgSlot10Skill& m) {
        const Content::CSkillDef* skill = nullptr;
        // allowNone is false because clearing slot 10 has its own message; a skill id of 0 here is
        // logged and leaves the slot as it was.
        if (FindSkill(m.msgId, m.skillId, false, &skill))
            bar->SetSlot10Skill(skill, AgentOf(m.targetId));
    });
}

int32_t RecvRechargeEnd(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgentDword>(msg, [](CSkillbar* bar, const MsgAgentDword& m) {
        const Content::CSkillDef* skill = nullptr;
        // Ending a recharge uses the same call as starting one, with nothing remaining and nothing
        // in total.
        if (FindSkill(m.msgId, m.value, false, &skill))
            bar->StartSkillRecharge(skill, 0, 0);
    });
}

int32_t RecvRecharge(uintptr_t, void* msg) {
    return OnSkillbar<MsgRecharge>(msg, [](CSkillbar* bar, const MsgRecharge& m) {
        const Content::CSkillDef* skill = nullptr;
        if (FindSkill(m.msgId, m.skillId, false, &skill))
            bar->StartSkillRecharge(skill, m.remainingMs, m.totalMs);
    });
}

int32_t RecvRechargeRate(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgentDword>(
        msg, [](CSkillbar* bar, const MsgAgentDword& m) { bar->SetRechargeRate(AsFloat(m.value)); });
}

int32_t RecvSlotAnswered(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgentByte>(msg, [](CSkillbar* bar, const MsgAgentByte& m) {
        // The byte can hold up to 255, more than the bar has slots, so it is checked here before
        // it is used as a slot number.
        if (m.value >= CHAR_SKILLBAR_SLOTS) {
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names skill bar slot %u (skillbarSlot < "
                                 u"CHAR_SKILLBAR_SLOTS); dropped.",
                      m.msgId, m.value);
            return;
        }
        bar->SetSlotPending(m.value, false);
    });
}

int32_t RecvConditionSkill(uintptr_t, void* msg) {
    return OnSkillbar<MsgCondition>(msg, [](CSkillbar* bar, const MsgCondition& m) {
        const Content::CSkillDef* skill = nullptr;
        // allowNone is true, so id 0 passes with a null skill and clears the condition, while an
        // unknown non-zero id is dropped and the old condition stays.
        if (FindSkill(m.msgId, m.skillId, true, &skill))
            bar->SetConditionSkill(skill, m.value);
    });
}

int32_t RecvWeaponSwap(uintptr_t, void* msg) {
    return OnSkillbar<MsgAgentDword>(
        msg, [](CSkillbar* bar, const MsgAgentDword& m) { bar->StartWeaponSwapTimer(m.value); });
}

int32_t RecvServerTarget(uintptr_t, void* msg) {
    // This message carries no agent id, so OnSkillbar can't be used; the bar is that of the
    // controlled character.
    const MsgDword& m = *static_cast<const MsgDword*>(msg);
    CCharacter* character = CharClientContext()->GetControlledCharacter();
    CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    if (!skillbar) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x comes without a controlled skill bar; dropped.", m.msgId);
        return 1;
    }
    // A value of 0 gives a null agent and so clears the target.
    skillbar->SetServerTargetAgent(AgentOf(m.value));
    return 1;
}

//============================================================================
// Skills of the controlled player
//============================================================================

template <void (CSkillMgr::*OP)(const Content::CSkillDef*)>
int32_t RecvSkill(uintptr_t, void* msg) {
    // The operation is a template argument, so each use in RECV becomes a plain function of the
    // handler type, and the lambda can name OP without capturing it.
    return OnPlayer<MsgDword>(msg, [](CPlayer* player, const MsgDword& m) {
        const Content::CSkillDef* skill = nullptr;
        if (FindSkill(m.msgId, m.value, false, &skill))
            (player->GetSkillMgr()->*OP)(skill);
    });
}

int32_t RecvSkillAdded(uintptr_t, void* msg) {
    return OnPlayer<MsgDwordByte>(msg, [](CPlayer* player, const MsgDwordByte& m) {
        const Content::CSkillDef* skill = nullptr;
        if (FindSkill(m.msgId, m.value, false, &skill))
            player->GetSkillMgr()->AddSkill(skill, m.byte);
    });
}

int32_t RecvSkillProgress(uintptr_t, void* msg) {
    return OnPlayer<MsgDwordWord>(msg, [](CPlayer* player, const MsgDwordWord& m) {
        const Content::CSkillDef* skill = nullptr;
        // The progress arrives as 16 bits and replaces the stored value; it is not an increment.
        if (FindSkill(m.msgId, m.value, false, &skill))
            player->GetSkillMgr()->SetSkillProgress(skill, m.word);
    });
}

int32_t RecvSkillPoints(uintptr_t, void* msg) {
    return OnPlayer<MsgWord>(
        msg, [](CPlayer* player, const MsgWord& m) { player->GetSkillMgr()->SetSkillPoints(m.value); });
}

int32_t RecvStandardSlotPalette(uintptr_t, void* msg) {
    return OnPlayer<MsgDwordByte>(msg, [](CPlayer* player, const MsgDwordByte& m) {
        const Content::IContentDef* palette = m.value ? ContentContext()->GetSkillPaletteDef(m.value) : nullptr;
        // Palette id 0 skips the check and passes null on, which empties the slot. A non-zero id
        // must resolve to a palette, otherwise the slot keeps the one it has.
        if (m.value && !Content::ContentDefCast<Content::CSkillPaletteDef>(palette)) {
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names skill palette %u, which the content lacks; dropped.",
                      m.msgId, m.value);
            return;
        }
        // The slot byte is passed on unchecked; the manager refuses a slot it doesn't have and
        // logs that itself, so the result is not looked at here.
        player->GetSkillMgr()->SetStandardSlotPalette(palette, m.byte);
    });
}

//============================================================================
// Traits of the controlled player
//============================================================================

template <bool (CTraitMgr::*OP)(const Content::CTraitDef*)>
int32_t RecvTrait(uintptr_t, void* msg) {
    return OnPlayer<MsgDword>(msg, [](CPlayer* player, const MsgDword& m) {
        // The operations return a bool that is not used: the trait manager logs a failed
        // precondition, such as activating a trait twice, on its own.
        if (const Content::CTraitDef* trait = FindTrait(m.msgId, m.value))
            (player->GetTraitMgr()->*OP)(trait);
    });
}

int32_t RecvLineTraits(uintptr_t, void* msg) {
    return OnPlayer<MsgLineTraits>(msg, [](CPlayer* player, const MsgLineTraits& m) {
        // Here and in RecvTraitState the raw ids go to the manager without FindTrait, so that it
        // can judge the list as a whole.
        player->GetTraitMgr()->SetLineTraits(m.lineKey, m.count, m.traitIds);
    });
}

int32_t RecvTraitState(uintptr_t, void* msg) {
    return OnPlayer<MsgTraitState>(msg, [](CPlayer* player, const MsgTraitState& m) {
        player->GetTraitMgr()->SetTraitState(m.activeIds, m.activeCount, m.equippedIds, m.equippedCount,
                                             m.linePoints, m.lineCount);
    });
}

//============================================================================
// Schemas
//============================================================================

#define F_END {MP_END, u"", 0, nullptr, 0, 0}
// The field macros bring their own trailing comma. That lets a schema line put them side by side
// and lets F_END follow the last one directly.
#define F_BYTE {MP_BYTE, u"", 0, nullptr, 0, 0},
#define F_WORD {MP_WORD, u"", 0, nullptr, 0, 0},
#define F_DWORD {MP_DWORD, u"", 0, nullptr, 0, 0},
// Builds a schema that starts with the message id field and closes with the end marker. Whatever
// is passed has to end in a comma, since F_END comes right after it.
#define SKILL_RECV(name, id, ...) MsgFieldDef name[] = {{MP_MSGID, u"", id, nullptr, 0, 0}, __VA_ARGS__ F_END}
// The layout of one array element, with its own end marker; the array fields below point to it.
MsgFieldDef DWORD_ITEM[] = {F_DWORD F_END};
MsgFieldDef BYTE_ITEM[] = {F_BYTE F_END};
SKILL_RECV(R_20E, 0x20e, F_DWORD);
// Read against MsgAgentByte: the dword is agentId and the byte is value. Each schema below has to
// match its handler's struct in this way.
SKILL_RECV(R_DB, 0xdb, F_DWORD F_BYTE);
SKILL_RECV(R_D5, 0xd5, F_DWORD);
SKILL_RECV(R_DC, 0xdc, F_DWORD F_DWORD F_DWORD);
SKILL_RECV(R_D6, 0xd6, F_DWORD F_DWORD);
SKILL_RECV(R_DF, 0xdf, F_DWORD F_DWORD F_DWORD F_DWORD);
SKILL_RECV(R_DD, 0xdd, F_DWORD F_DWORD);
SKILL_RECV(R_DA, 0xda, F_DWORD F_BYTE);
SKILL_RECV(R_DE, 0xde, F_DWORD F_DWORD F_BYTE);
SKILL_RECV(R_E0, 0xe0, F_DWORD F_DWORD);
SKILL_RECV(R_226, 0x226, F_DWORD);
SKILL_RECV(R_D2, 0xd2, F_DWORD);
SKILL_RECV(R_D4, 0xd4, F_DWORD F_BYTE);
SKILL_RECV(R_22B, 0x22b, F_DWORD);
SKILL_RECV(R_20A, 0x20a, F_DWORD F_WORD);
SKILL_RECV(R_217, 0x217, F_WORD);
SKILL_RECV(R_D3, 0xd3, F_DWORD F_BYTE);
SKILL_RECV(R_EF, 0xef, F_DWORD);
SKILL_RECV(R_F1, 0xf1, F_DWORD);
SKILL_RECV(R_F3, 0xf3, F_DWORD);
SKILL_RECV(R_F5, 0xf5, F_DWORD);
// The commas inside the braces split the macro arguments, but __VA_ARGS__ puts them back together,
// so the array field arrives whole.
SKILL_RECV(R_F4, 0xf4, {MP_ARRAY_VAR_SMALL, u"", LINE_TRAITS_MAX, DWORD_ITEM, 0, 0}, F_BYTE);
// The comma before the closing parenthesis is needed: the last field is written out without a
// macro, and this comma separates it from F_END.
SKILL_RECV(R_F0, 0xf0, {MP_ARRAY_VAR_SMALL, u"", ACTIVE_TRAITS_MAX, DWORD_ITEM, 0, 0},
           {MP_ARRAY_VAR_SMALL, u"", EQUIPPED_TRAITS_MAX, DWORD_ITEM, 0, 0},
           {MP_ARRAY_VAR_SMALL, u"", TRAIT_LINES_MAX, BYTE_ITEM, 0, 0}, );
#undef SKILL_RECV
#undef F_DWORD
#undef F_WORD
#undef F_BYTE
#undef F_END

// Pairs each schema with its handler. The compiler sees the same types in every row, so it can't
// tell when a handler reads a struct that doesn't fit the schema beside it.
const MsgRecvDef RECV[] = {
    {R_20E, RecvClearSelectedSlot},
    {R_DB, RecvSelectedSlot},
    {R_D5, RecvClearSlot10Skill},
    {R_DC, RecvSlot10Skill},
    {R_D6, RecvRechargeEnd},
    {R_DF, RecvRecharge},
    {R_DD, RecvRechargeRate},
    {R_DA, RecvSlotAnswered},
    {R_DE, RecvConditionSkill},
    {R_E0, RecvWeaponSwap},
    {R_226, RecvServerTarget},
    {R_D2, RecvSkill<&CSkillMgr::SetSkillLearned>},
    {R_D4, RecvSkillAdded},
    {R_22B, RecvSkill<&CSkillMgr::RemoveSkill>},
    {R_20A, RecvSkillProgress},
    {R_217, RecvSkillPoints},
    {R_D3, RecvStandardSlotPalette},
    {R_EF, RecvTrait<&CTraitMgr::ActivateTrait>},
    {R_F1, RecvTrait<&CTraitMgr::DeactivateTrait>},
    {R_F3, RecvTrait<&CTraitMgr::EquipTrait>},
    {R_F5, RecvTrait<&CTraitMgr::UnequipTrait>},
    {R_F4, RecvLineTraits},
    {R_F0, RecvTraitState},
};

}  // namespace

// The returned table is static and stays valid for the whole run. The count pointer is written
// without a check and must not be null.
const MsgRecvDef* CharGetSkillMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

void CharRegisterSkillMsgs() {
    // One flag is shared by all calls, so startup and a test can both ask for the registration.
    static std::once_flag s_registered;
    CharRegisterRecvTable(&s_registered, RECV, static_cast<uint32_t>(std::size(RECV)));
}

}  // namespace CharClient

namespace {

StartupExitFn Startup() {
    CharClient::CharRegisterSkillMsgs();
    // There is nothing to undo at shutdown, so no exit function is handed back.
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.SkillMsgs", Startup);

}  // namespace
