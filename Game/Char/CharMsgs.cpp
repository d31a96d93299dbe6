#include "Game/Char/CharMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace CharClient {

namespace {

constexpr uint32_t CHAR_NAME_CHARS = 64;
constexpr uint32_t CHAR_NOTICE_TEXT_CHARS = 256;
constexpr uint32_t CHAR_RENOWN_SUB_REGION_TYPE = 35;
constexpr uint32_t CHAR_SERVER_DEF_TYPE = 4;
constexpr uint32_t CHAR_MODEL_DEF_TYPE = 31;
constexpr uint32_t CHAR_PING_ITEMS_MAX = 10;
constexpr uint32_t CHAR_STROKE_ITEMS_MAX = 64;

float AsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

#pragma pack(push, 1)
struct MsgIdOnly {
    uint16_t msgId;
};
struct MsgAgentOnly {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgPlayerCreate {
    uint16_t msgId;
    uint32_t playerId;
    const wchar* name;
    uint8_t guid[16];
};
struct MsgPlayerDestroy {
    uint16_t msgId;
    uint32_t playerId;
};
struct MsgPrefs {
    uint16_t msgId;
    uint16_t bytes;
    const uint8_t* data;
};
struct MsgKarma {
    uint16_t msgId;
    uint8_t result;
};
struct MsgServerValue {
    uint16_t msgId;
    uint32_t value;
};
struct MsgPings {
    uint16_t msgId;
    uint8_t count;
    const CharPing* pings;
    uint32_t value;
};
struct MsgPing {
    uint16_t msgId;
    CharPing ping;
    uint32_t value;
};
struct MsgPingStroke {
    uint16_t msgId;
    uint8_t strokeId;
    uint8_t count;
    const CharStrokePoint* points;
    uint32_t value;
    uint32_t fifth;
};
struct MsgNotice {
    uint16_t msgId;
    const uint32_t* values;
};
struct MsgNoticePoi {
    uint16_t msgId;
    const uint32_t* values;
    uint32_t poiDataId;
    uint32_t value;
    const wchar* text;
};
struct MsgKennelPet {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t petAgentId;
};
struct MsgComposite {
    uint16_t msgId;
    uint32_t agentId;
    const uint32_t* values;
};
struct MsgAttitude {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t attitude;
};
struct MsgDefeatedMarker {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgFinalize {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgFlag4 {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgFlag5 {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgCoreStatsCreate {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t level;
    uint32_t profession;
};
struct MsgCoreStatsReady {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgCoreStatsDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgConversation {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t choice;
};
struct MsgEnduranceCreate {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
struct MsgEnduranceDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgFlag6 {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgHealthCreate {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
struct MsgHealthDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgInventoryCreate {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgInventoryReady {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgInventoryDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgKennelCreate {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t a;
    uint32_t b;
};
struct MsgKennelReady {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgKennelDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgFlag10 {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgAttention {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgTitle {
    uint16_t msgId;
    uint32_t agentId;
    const wchar* title;
};
struct MsgPlayerClone {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgNameText {
    uint16_t msgId;
    uint32_t agentId;
    const wchar* name;
};
struct MsgCustomName {
    uint16_t msgId;
    uint32_t agentId;
    const wchar* name;
};
struct MsgOwner {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t owner;
};
struct MsgScale {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t scale;
};
struct MsgSkillbarCreate {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgSkillbarReady {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgSkillbarDestroy {
    uint16_t msgId;
    uint32_t agentId;
};
struct MsgPairB {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t first;
    uint32_t second;
};
struct MsgPairA {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t first;
    uint32_t second;
};
struct MsgSkillChallenge {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t index;
};
struct MsgRenown {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t subRegion;
};
struct MsgServerDef {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t def;
    uint32_t value;
};
struct MsgControlledAgentEvent {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgModelDef {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t skillId;
};
// Crafting: the player id first.
struct MsgCraftPlayer {
    uint16_t msgId;
    uint32_t playerId;
};
struct MsgCraftClearRecipes {
    uint16_t msgId;
    uint32_t playerId;
    uint16_t words;
};
struct MsgCraftLearn {
    uint16_t msgId;
    uint32_t playerId;
    uint16_t recipeId;
};
struct MsgCraftDisciplines {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t mask;
};
struct MsgCraftRating {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t discipline;
    uint32_t rating;
    uint32_t reason;
};
struct MsgCraftRecipes {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t count;
    const uint32_t* words;
};
#pragma pack(pop)

// The character a message names; a message for an agent without one is
// logged and dropped, or dropped silently where the message may come first.
template <typename T, typename F>
int32_t OnChar(void* msg, bool ignoreMissing, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = CharClientContext()->CharacterFindAny(m.agentId);
    if (!character) {
        if (!ignoreMissing)
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names agent %u, which has no character.", m.msgId,
                      m.agentId);
        return 1;
    }
    handle(character, m);
    return 1;
}

template <typename T>
void Check(bool ok, const T& m) {
    if (!ok)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x for agent %u finds its component missing.", m.msgId,
                  m.agentId);
}

int32_t RecvAttitude(uintptr_t, void* msg) {
    return OnChar<MsgAttitude>(msg, true, [](CCharacter* c, const MsgAttitude& m) {
        (void)m;
        c->NotifyAttitude(m.attitude);
    });
}
int32_t RecvDefeatedMarker(uintptr_t, void* msg) {
    return OnChar<MsgDefeatedMarker>(msg, false, [](CCharacter* c, const MsgDefeatedMarker& m) {
        (void)m;
        c->NotifyDefeatedMarkerAllowed(m.value);
    });
}
int32_t RecvFinalize(uintptr_t, void* msg) {
    return OnChar<MsgFinalize>(msg, false, [](CCharacter* c, const MsgFinalize& m) {
        (void)m;
        c->Finalize();
    });
}
int32_t RecvFlag4(uintptr_t, void* msg) {
    return OnChar<MsgFlag4>(msg, false, [](CCharacter* c, const MsgFlag4& m) {
        (void)m;
        c->NotifyFlag4(m.value);
    });
}
int32_t RecvFlag5(uintptr_t, void* msg) {
    return OnChar<MsgFlag5>(msg, false, [](CCharacter* c, const MsgFlag5& m) {
        (void)m;
        c->NotifyFlag5(m.value ? 9u : 1u);
    });
}
int32_t RecvCoreStatsCreate(uintptr_t, void* msg) {
    return OnChar<MsgCoreStatsCreate>(msg, false, [](CCharacter* c, const MsgCoreStatsCreate& m) {
        (void)m;
        if (c->CreateCoreStats()) {
            c->GetCoreStats()->SetLevel(m.level);
            c->GetCoreStats()->SetProfession(m.profession);
        }
    });
}
int32_t RecvCoreStatsReady(uintptr_t, void* msg) {
    return OnChar<MsgCoreStatsReady>(msg, false, [](CCharacter* c, const MsgCoreStatsReady& m) {
        (void)m;
        Check(c->NotifyCoreStatsReady(), m);
    });
}
int32_t RecvCoreStatsDestroy(uintptr_t, void* msg) {
    return OnChar<MsgCoreStatsDestroy>(msg, false, [](CCharacter* c, const MsgCoreStatsDestroy& m) {
        (void)m;
        c->DestroyCoreStats();
    });
}
int32_t RecvConversation(uintptr_t, void* msg) {
    return OnChar<MsgConversation>(msg, false, [](CCharacter* c, const MsgConversation& m) {
        (void)m;
        c->NotifyConversationChoice(m.choice);
    });
}
int32_t RecvEnduranceCreate(uintptr_t, void* msg) {
    return OnChar<MsgEnduranceCreate>(msg, false, [](CCharacter* c, const MsgEnduranceCreate& m) {
        (void)m;
        c->CreateEndurance(m.a, m.b, m.c);
    });
}
int32_t RecvEnduranceDestroy(uintptr_t, void* msg) {
    return OnChar<MsgEnduranceDestroy>(msg, false, [](CCharacter* c, const MsgEnduranceDestroy& m) {
        (void)m;
        c->DestroyEndurance();
    });
}
int32_t RecvFlag6(uintptr_t, void* msg) {
    return OnChar<MsgFlag6>(msg, false, [](CCharacter* c, const MsgFlag6& m) {
        (void)m;
        c->NotifyFlag6(m.value);
    });
}
int32_t RecvHealthCreate(uintptr_t, void* msg) {
    return OnChar<MsgHealthCreate>(msg, false, [](CCharacter* c, const MsgHealthCreate& m) {
        (void)m;
        c->CreateHealth(AsFloat(m.a), AsFloat(m.b), AsFloat(m.c));
    });
}
int32_t RecvHealthDestroy(uintptr_t, void* msg) {
    return OnChar<MsgHealthDestroy>(msg, false, [](CCharacter* c, const MsgHealthDestroy& m) {
        (void)m;
        c->DestroyHealth();
    });
}
int32_t RecvInventoryCreate(uintptr_t, void* msg) {
    return OnChar<MsgInventoryCreate>(msg, false, [](CCharacter* c, const MsgInventoryCreate& m) {
        (void)m;
        c->CreateInventory();
    });
}
int32_t RecvInventoryReady(uintptr_t, void* msg) {
    return OnChar<MsgInventoryReady>(msg, false, [](CCharacter* c, const MsgInventoryReady& m) {
        (void)m;
        Check(c->NotifyInventoryReady(), m);
    });
}
int32_t RecvInventoryDestroy(uintptr_t, void* msg) {
    return OnChar<MsgInventoryDestroy>(msg, false, [](CCharacter* c, const MsgInventoryDestroy& m) {
        (void)m;
        c->DestroyInventory();
    });
}
int32_t RecvKennelCreate(uintptr_t, void* msg) {
    return OnChar<MsgKennelCreate>(msg, false, [](CCharacter* c, const MsgKennelCreate& m) {
        (void)m;
        c->CreateKennel(m.a, m.b);
    });
}
int32_t RecvKennelReady(uintptr_t, void* msg) {
    return OnChar<MsgKennelReady>(msg, false, [](CCharacter* c, const MsgKennelReady& m) {
        (void)m;
        Check(c->NotifyKennelReady(), m);
    });
}
int32_t RecvKennelDestroy(uintptr_t, void* msg) {
    return OnChar<MsgKennelDestroy>(msg, false, [](CCharacter* c, const MsgKennelDestroy& m) {
        (void)m;
        c->DestroyKennel();
    });
}
int32_t RecvFlag10(uintptr_t, void* msg) {
    return OnChar<MsgFlag10>(msg, false, [](CCharacter* c, const MsgFlag10& m) {
        (void)m;
        c->SetFlagBit(CHAR_FLAG_10, m.value != 0);
    });
}
int32_t RecvAttention(uintptr_t, void* msg) {
    return OnChar<MsgAttention>(msg, false, [](CCharacter* c, const MsgAttention& m) {
        (void)m;
        c->ShowAttentionMarker();
    });
}
int32_t RecvTitle(uintptr_t, void* msg) {
    return OnChar<MsgTitle>(msg, false, [](CCharacter* c, const MsgTitle& m) {
        (void)m;
        c->SetTitle(m.title);
    });
}
int32_t RecvPlayerClone(uintptr_t, void* msg) {
    return OnChar<MsgPlayerClone>(msg, false, [](CCharacter* c, const MsgPlayerClone& m) {
        (void)m;
        c->NotifyMonsterPlayerClone();
    });
}
int32_t RecvNameText(uintptr_t, void* msg) {
    return OnChar<MsgNameText>(msg, false, [](CCharacter* c, const MsgNameText& m) {
        (void)m;
        c->SetNameText(m.name);
    });
}
int32_t RecvCustomName(uintptr_t, void* msg) {
    return OnChar<MsgCustomName>(msg, false, [](CCharacter* c, const MsgCustomName& m) {
        (void)m;
        c->SetCustomName(m.name);
    });
}
int32_t RecvOwner(uintptr_t, void* msg) {
    return OnChar<MsgOwner>(msg, false, [](CCharacter* c, const MsgOwner& m) {
        (void)m;
        c->SetOwner(m.owner);
    });
}
int32_t RecvScale(uintptr_t, void* msg) {
    return OnChar<MsgScale>(msg, false, [](CCharacter* c, const MsgScale& m) {
        (void)m;
        c->NotifyScale(AsFloat(m.scale));
    });
}
int32_t RecvSkillbarCreate(uintptr_t, void* msg) {
    return OnChar<MsgSkillbarCreate>(msg, false, [](CCharacter* c, const MsgSkillbarCreate& m) {
        (void)m;
        c->CreateSkillbar();
    });
}
int32_t RecvSkillbarReady(uintptr_t, void* msg) {
    return OnChar<MsgSkillbarReady>(msg, false, [](CCharacter* c, const MsgSkillbarReady& m) {
        (void)m;
        Check(c->NotifySkillbarReady(), m);
    });
}
int32_t RecvSkillbarDestroy(uintptr_t, void* msg) {
    return OnChar<MsgSkillbarDestroy>(msg, false, [](CCharacter* c, const MsgSkillbarDestroy& m) {
        (void)m;
        c->DestroySkillbar();
    });
}
int32_t RecvPairB(uintptr_t, void* msg) {
    return OnChar<MsgPairB>(msg, false, [](CCharacter* c, const MsgPairB& m) {
        (void)m;
        c->NotifyPairB(m.first, m.second);
    });
}
int32_t RecvPairA(uintptr_t, void* msg) {
    return OnChar<MsgPairA>(msg, false, [](CCharacter* c, const MsgPairA& m) {
        (void)m;
        c->NotifyPairA(m.first, m.second);
    });
}
int32_t RecvSkillChallenge(uintptr_t, void* msg) {
    return OnChar<MsgSkillChallenge>(msg, false, [](CCharacter* c, const MsgSkillChallenge& m) {
        (void)m;
        if (c->SetSkillChallengeBitIndex(m.index)) {
            c->RegisterSkillMgr();
            c->UpdateSkillChallengeMarker();
        }
    });
}
int32_t RecvRenown(uintptr_t, void* msg) {
    return OnChar<MsgRenown>(msg, false, [](CCharacter* c, const MsgRenown& m) {
        (void)m;
        if (c->SetRenownSubRegion(ContentContext()->FindByDataId(CHAR_RENOWN_SUB_REGION_TYPE, m.subRegion))) {
            c->RegisterTaskMgr();
            c->UpdateRenownMarker();
        }
    });
}
int32_t RecvServerDef(uintptr_t, void* msg) {
    return OnChar<MsgServerDef>(msg, false, [](CCharacter* c, const MsgServerDef& m) {
        (void)m;
        c->NotifyServerDef(m.def ? ContentContext()->FindByDataId(CHAR_SERVER_DEF_TYPE, m.def) : nullptr, m.value);
    });
}
int32_t RecvModelDef(uintptr_t, void* msg) {
    return OnChar<MsgModelDef>(msg, false, [](CCharacter* c, const MsgModelDef& m) {
        const Content::IContentDef* def =
            m.skillId ? ContentContext()->FindByDataId(CHAR_MODEL_DEF_TYPE, m.skillId) : nullptr;
        if (m.skillId && !def)
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names skill %u, which the content does not have.", m.msgId,
                      m.skillId);
        c->SetModelDef(def);
    });
}
int32_t RecvControlledAgentEvent(uintptr_t, void* msg) {
    return OnChar<MsgControlledAgentEvent>(msg, false, [](CCharacter* c, const MsgControlledAgentEvent& m) {
        (void)m;
        if (Agent::IAgent* controlled = CharClientContext()->GetControlledAgent())
            c->NotifyControlledAgentEvent(controlled, m.value);
    });
}
int32_t RecvProfessionCreate1(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(1)); });
}
int32_t RecvProfessionCreate2(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(2)); });
}
int32_t RecvProfessionCreate3(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(3)); });
}
int32_t RecvProfessionCreate4(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(4)); });
}
int32_t RecvProfessionCreate5(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(5)); });
}
int32_t RecvProfessionCreate6(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(6)); });
}
int32_t RecvProfessionCreate7(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(7)); });
}
int32_t RecvProfessionCreate8(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(8)); });
}
int32_t RecvProfessionCreate9(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(9)); });
}
int32_t RecvProfessionCreate10(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfession(10)); });
}
int32_t RecvProfessionDestroy(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->DestroyProfession(); });
}

int32_t RecvKennelPet(uintptr_t, void* msg) {
    return OnChar<MsgKennelPet>(msg, false, [](CCharacter* c, const MsgKennelPet& m) {
        CKennel* kennel = c->GetKennel();
        if (!kennel) {
            Check(false, m);
            return;
        }
        kennel->SetPetAgent(m.petAgentId);
        c->NotifyKennelPet(m.petAgentId && AgentContextGet() ? AgentGet(m.petAgentId) : nullptr);
    });
}

int32_t RecvComposite(uintptr_t, void* msg) {
    return OnChar<MsgComposite>(msg, false, [](CCharacter* c, const MsgComposite& m) {
        if (m.values)
            c->SetCompositeData(m.values);
    });
}

int32_t RecvPlayerCreate(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPlayerCreate*>(msg);
    Guid guid;
    memcpy(&guid, m.guid, sizeof(guid));
    const wchar* name = m.name ? m.name : u"";
    if (!TextValidateLiteral(name)) {
        LogPrintf(LOG_ERROR, u"CharClient: the name of new player %u holds text codes; the player is dropped.",
                  m.playerId);
        return 1;
    }
    CharClientContext()->PlayerCreate(m.playerId, name, guid);
    return 1;
}

int32_t RecvPlayerDestroy(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPlayerDestroy*>(msg);
    CContext* context = CharClientContext();
    if (CPlayer* player = context->PlayerFind(m.playerId))
        context->PlayerDestroy(player);
    else
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names player %u, who is not known.", m.msgId, m.playerId);
    return 1;
}

int32_t RecvDataReady(uintptr_t, void*) {
    CharClientContext()->OnCharacterListComplete();
    return 1;
}

int32_t RecvPrefs(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPrefs*>(msg);
    CharClientContext()->CharacterLoaded(m.data, m.data ? m.bytes : 0);
    return 1;
}

int32_t RecvKarma(uintptr_t, void* msg) {
    CharClientContext()->NotifyKarmaPurchaseResult(static_cast<const MsgKarma*>(msg)->result);
    return 1;
}

int32_t RecvServerValue(uintptr_t, void* msg) {
    CharClientContext()->NotifyServerValue(AsFloat(static_cast<const MsgServerValue*>(msg)->value));
    return 1;
}

int32_t RecvPings(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPings*>(msg);
    CharClientContext()->NotifyPing(m.pings, m.pings ? m.count : 0, m.value, 0);
    return 1;
}

int32_t RecvPing(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPing*>(msg);
    CharClientContext()->NotifyPing(&m.ping, 1, m.value, 1);
    return 1;
}

int32_t RecvPingStroke(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPingStroke*>(msg);
    CharClientContext()->NotifyPingStroke(m.strokeId, m.points ? m.count : 0, m.points, m.value, m.fifth);
    return 1;
}

template <uint32_t WINDOW>
int32_t RecvOpenWindow(uintptr_t, void*) {
    CharClientContext()->NotifyOpenWindow(WINDOW);
    return 1;
}

int32_t RecvNotice(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgNotice*>(msg);
    if (m.values)
        CharClientContext()->NotifyServerNotice(m.values);
    return 1;
}

int32_t RecvNoticePoi(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgNoticePoi*>(msg);
    const wchar* text = m.text && *m.text ? m.text : nullptr;
    if (!m.values)
        return 1;
    if ((m.poiDataId == 0) != (text == nullptr)) {
        LogPrintf(LOG_ERROR, u"CharClient: notice %#x has point of interest %u with%s a text.", m.msgId, m.poiDataId,
                  text ? u"" : u"out");
        return 1;
    }
    CharClientContext()->NotifyServerNoticePoi(m.values, m.poiDataId, m.value, text);
    return 1;
}

// The crafting manager of the player a crafting message names; a message
// for an unknown player is logged and dropped.
template <typename T, typename F>
int32_t OnCrafting(void* msg, F&& handle) {
    const T& m = *static_cast<const T*>(msg);
    CPlayer* player = CharClientContext()->PlayerFind(m.playerId);
    if (!player) {
        LogPrintf(LOG_ERROR, u"CharClient: crafting message %#x names player %u, who is not known.", m.msgId,
                  m.playerId);
        return 1;
    }
    handle(player->GetCraftingMgr(), m);
    return 1;
}

int32_t RecvCraftClearRecipes(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftClearRecipes>(
        msg, [](CCraftingMgr* mgr, const MsgCraftClearRecipes& m) { mgr->ClearKnownRecipes(m.words); });
}
int32_t RecvCraftLearn(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftLearn>(msg,
                                     [](CCraftingMgr* mgr, const MsgCraftLearn& m) { mgr->LearnRecipe(m.recipeId); });
}
int32_t RecvCraftDisciplines(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftDisciplines>(
        msg, [](CCraftingMgr* mgr, const MsgCraftDisciplines& m) { mgr->SetActiveDisciplines(m.mask); });
}
int32_t RecvCraftRating(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftRating>(msg, [](CCraftingMgr* mgr, const MsgCraftRating& m) {
        mgr->SetDisciplineRating(m.discipline, m.rating, m.reason);
    });
}
int32_t RecvCraftStop(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftPlayer>(msg, [](CCraftingMgr* mgr, const MsgCraftPlayer&) { mgr->StopCrafting(); });
}
// A notice the crafting manager takes without acting on it.
int32_t RecvCraftNotice(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftPlayer>(msg, [](CCraftingMgr*, const MsgCraftPlayer&) {});
}
int32_t RecvCraftRecipes(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftRecipes>(msg, [](CCraftingMgr* mgr, const MsgCraftRecipes& m) {
        mgr->SetKnownRecipes(m.words, m.words ? m.count : 0);
    });
}

MsgFieldDef DWORD_ITEM[] = {{MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef POINT_ITEM[] = {
    {MP_DWORD, u"x", 0, nullptr, 0, 0}, {MP_DWORD, u"y", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};

MsgFieldDef RECV_PLAYER_CREATE[] = {
    {MP_MSGID, u"", 0x96, nullptr, 0, 0},        {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_STRING, u"name", PLAYER_NAME_UNITS, nullptr, 0, 0}, {MP_DATA16, u"guid", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PLAYER_DESTROY[] = {
    {MP_MSGID, u"", 0x97, nullptr, 0, 0}, {MP_DWORD, u"playerId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_DATA_READY[] = {{MP_MSGID, u"", 0x98, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PREFS[] = {
    {MP_MSGID, u"", 0x20d, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"data", PREF_DATA_MAX_BYTES, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_KARMA[] = {
    {MP_MSGID, u"", 0x210, nullptr, 0, 0}, {MP_BYTE, u"result", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_SERVER_VALUE[] = {
    {MP_MSGID, u"", 0x86, nullptr, 0, 0}, {MP_DWORD, u"value", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PINGS[] = {
    {MP_MSGID, u"", 0x83, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"pings", CHAR_PING_ITEMS_MAX, POINT_ITEM, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PING[] = {
    {MP_MSGID, u"", 0x85, nullptr, 0, 0}, {MP_DWORD, u"x", 0, nullptr, 0, 0},
    {MP_DWORD, u"y", 0, nullptr, 0, 0},    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PING_STROKE[] = {
    {MP_MSGID, u"", 0x84, nullptr, 0, 0},
    {MP_BYTE, u"strokeId", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"points", CHAR_STROKE_ITEMS_MAX, POINT_ITEM, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_DWORD, u"fifth", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_NOTICE[] = {
    {MP_MSGID, u"", 0xe3, nullptr, 0, 0},
    {MP_ARRAY_FIXED, u"values", 6, DWORD_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_NOTICE_POI[] = {
    {MP_MSGID, u"", 0x21d, nullptr, 0, 0},
    {MP_ARRAY_FIXED, u"values", 6, DWORD_ITEM, 0, 0},
    {MP_DWORD, u"poiDataId", 0, nullptr, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_STRING, u"text", CHAR_NOTICE_TEXT_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_WINDOW_1[] = {{MP_MSGID, u"", 0xf9, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_2[] = {{MP_MSGID, u"", 0xfa, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_3[] = {{MP_MSGID, u"", 0x250, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_4[] = {{MP_MSGID, u"", 0xfb, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_5[] = {{MP_MSGID, u"", 0x25f, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_6[] = {{MP_MSGID, u"", 0x25d, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_KENNEL_PET[] = {
    {MP_MSGID, u"", 0x80, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"petAgentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_COMPOSITE[] = {
    {MP_MSGID, u"", 0x8b, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_ARRAY_FIXED, u"values", 6, DWORD_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ATTITUDE[] = {
    {MP_MSGID, u"", 0x2f, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"attitude", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_DEFEATEDMARKER[] = {
    {MP_MSGID, u"", 0x30, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_FINALIZE[] = {
    {MP_MSGID, u"", 0x31, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_FLAG4[] = {
    {MP_MSGID, u"", 0x34, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_FLAG5[] = {
    {MP_MSGID, u"", 0x35, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CORESTATSCREATE[] = {
    {MP_MSGID, u"", 0x36, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"level", 0, nullptr, 0, 0},
    {MP_DWORD, u"profession", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CORESTATSREADY[] = {
    {MP_MSGID, u"", 0x37, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CORESTATSDESTROY[] = {
    {MP_MSGID, u"", 0x38, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CONVERSATION[] = {
    {MP_MSGID, u"", 0x47, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"choice", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ENDURANCECREATE[] = {
    {MP_MSGID, u"", 0x4b, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"a", 0, nullptr, 0, 0},
    {MP_DWORD, u"b", 0, nullptr, 0, 0},
    {MP_DWORD, u"c", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ENDURANCEDESTROY[] = {
    {MP_MSGID, u"", 0x4c, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_FLAG6[] = {
    {MP_MSGID, u"", 0x50, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_HEALTHCREATE[] = {
    {MP_MSGID, u"", 0x52, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"a", 0, nullptr, 0, 0},
    {MP_DWORD, u"b", 0, nullptr, 0, 0},
    {MP_DWORD, u"c", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_HEALTHDESTROY[] = {
    {MP_MSGID, u"", 0x54, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_INVENTORYCREATE[] = {
    {MP_MSGID, u"", 0x5e, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_INVENTORYREADY[] = {
    {MP_MSGID, u"", 0x5f, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_INVENTORYDESTROY[] = {
    {MP_MSGID, u"", 0x60, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_KENNELCREATE[] = {
    {MP_MSGID, u"", 0x76, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"a", 0, nullptr, 0, 0},
    {MP_DWORD, u"b", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_KENNELREADY[] = {
    {MP_MSGID, u"", 0x77, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_KENNELDESTROY[] = {
    {MP_MSGID, u"", 0x79, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_FLAG10[] = {
    {MP_MSGID, u"", 0x88, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ATTENTION[] = {
    {MP_MSGID, u"", 0x8a, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_TITLE[] = {
    {MP_MSGID, u"", 0x8f, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_STRING, u"title", CHAR_NAME_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PLAYERCLONE[] = {
    {MP_MSGID, u"", 0x90, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_NAMETEXT[] = {
    {MP_MSGID, u"", 0x92, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_STRING, u"name", CHAR_NAME_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CUSTOMNAME[] = {
    {MP_MSGID, u"", 0x93, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_STRING, u"name", CHAR_NAME_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_OWNER[] = {
    {MP_MSGID, u"", 0xcf, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"owner", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SCALE[] = {
    {MP_MSGID, u"", 0xd1, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"scale", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SKILLBARCREATE[] = {
    {MP_MSGID, u"", 0xd7, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SKILLBARREADY[] = {
    {MP_MSGID, u"", 0xd8, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SKILLBARDESTROY[] = {
    {MP_MSGID, u"", 0xd9, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PAIRB[] = {
    {MP_MSGID, u"", 0xf8, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"first", 0, nullptr, 0, 0},
    {MP_DWORD, u"second", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PAIRA[] = {
    {MP_MSGID, u"", 0x206, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"first", 0, nullptr, 0, 0},
    {MP_DWORD, u"second", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SKILLCHALLENGE[] = {
    {MP_MSGID, u"", 0x256, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"index", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_RENOWN[] = {
    {MP_MSGID, u"", 0x249, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"subRegion", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SERVERDEF[] = {
    {MP_MSGID, u"", 0xeb, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"def", 0, nullptr, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_MODEL_DEF[] = {
    {MP_MSGID, u"", 0xd0, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"skillId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CONTROLLEDAGENTEVENT[] = {
    {MP_MSGID, u"", 0x89, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"value", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PROFESSION_CREATE_1[] = {{MP_MSGID, u"", 0xa2, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_2[] = {{MP_MSGID, u"", 0xa5, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_3[] = {{MP_MSGID, u"", 0xa8, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_4[] = {{MP_MSGID, u"", 0xab, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_5[] = {{MP_MSGID, u"", 0xae, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_6[] = {{MP_MSGID, u"", 0xaf, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_7[] = {{MP_MSGID, u"", 0xb4, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_8[] = {{MP_MSGID, u"", 0xb7, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_9[] = {{MP_MSGID, u"", 0xbb, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_CREATE_10[] = {{MP_MSGID, u"", 0xbe, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_1[] = {{MP_MSGID, u"", 0xa3, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_2[] = {{MP_MSGID, u"", 0xa6, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_3[] = {{MP_MSGID, u"", 0xa9, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_4[] = {{MP_MSGID, u"", 0xac, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_5[] = {{MP_MSGID, u"", 0xb0, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_6[] = {{MP_MSGID, u"", 0xb5, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_7[] = {{MP_MSGID, u"", 0xb8, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_8[] = {{MP_MSGID, u"", 0xbc, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_PROFESSION_DESTROY_9[] = {{MP_MSGID, u"", 0xbf, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};

MsgFieldDef RECV_CRAFT_CLEAR_RECIPES[] = {
    {MP_MSGID, u"", 0x42, nullptr, 0, 0},
    {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_WORD, u"words", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CRAFT_LEARN[] = {
    {MP_MSGID, u"", 0x43, nullptr, 0, 0},
    {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_WORD, u"recipeId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CRAFT_DISCIPLINES[] = {
    {MP_MSGID, u"", 0x44, nullptr, 0, 0},
    {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_BYTE, u"mask", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CRAFT_RATING[] = {
    {MP_MSGID, u"", 0x45, nullptr, 0, 0},      {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_BYTE, u"discipline", 0, nullptr, 0, 0}, {MP_DWORD, u"rating", 0, nullptr, 0, 0},
    {MP_DWORD, u"reason", 0, nullptr, 0, 0},    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CRAFT_STOP[] = {
    {MP_MSGID, u"", 0x46, nullptr, 0, 0}, {MP_DWORD, u"playerId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_CRAFT_NOTICE[] = {
    {MP_MSGID, u"", 0x1fe, nullptr, 0, 0}, {MP_DWORD, u"playerId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_CRAFT_RECIPES[] = {
    {MP_MSGID, u"", 0x1ff, nullptr, 0, 0},
    {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"words", CRAFTING_RECIPE_WORDS_PER_MSG, DWORD_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

const MsgRecvDef RECV[] = {
    {RECV_PLAYER_CREATE, RecvPlayerCreate},
    {RECV_PLAYER_DESTROY, RecvPlayerDestroy},
    {RECV_DATA_READY, RecvDataReady},
    {RECV_PREFS, RecvPrefs},
    {RECV_KARMA, RecvKarma},
    {RECV_SERVER_VALUE, RecvServerValue},
    {RECV_PINGS, RecvPings},
    {RECV_PING, RecvPing},
    {RECV_PING_STROKE, RecvPingStroke},
    {RECV_NOTICE, RecvNotice},
    {RECV_NOTICE_POI, RecvNoticePoi},
    {RECV_WINDOW_1, RecvOpenWindow<1>},
    {RECV_WINDOW_2, RecvOpenWindow<2>},
    {RECV_WINDOW_3, RecvOpenWindow<3>},
    {RECV_WINDOW_4, RecvOpenWindow<4>},
    {RECV_WINDOW_5, RecvOpenWindow<5>},
    {RECV_WINDOW_6, RecvOpenWindow<6>},
    {RECV_KENNEL_PET, RecvKennelPet},
    {RECV_COMPOSITE, RecvComposite},
    {RECV_ATTITUDE, RecvAttitude},
    {RECV_DEFEATEDMARKER, RecvDefeatedMarker},
    {RECV_FINALIZE, RecvFinalize},
    {RECV_FLAG4, RecvFlag4},
    {RECV_FLAG5, RecvFlag5},
    {RECV_CORESTATSCREATE, RecvCoreStatsCreate},
    {RECV_CORESTATSREADY, RecvCoreStatsReady},
    {RECV_CORESTATSDESTROY, RecvCoreStatsDestroy},
    {RECV_CONVERSATION, RecvConversation},
    {RECV_ENDURANCECREATE, RecvEnduranceCreate},
    {RECV_ENDURANCEDESTROY, RecvEnduranceDestroy},
    {RECV_FLAG6, RecvFlag6},
    {RECV_HEALTHCREATE, RecvHealthCreate},
    {RECV_HEALTHDESTROY, RecvHealthDestroy},
    {RECV_INVENTORYCREATE, RecvInventoryCreate},
    {RECV_INVENTORYREADY, RecvInventoryReady},
    {RECV_INVENTORYDESTROY, RecvInventoryDestroy},
    {RECV_KENNELCREATE, RecvKennelCreate},
    {RECV_KENNELREADY, RecvKennelReady},
    {RECV_KENNELDESTROY, RecvKennelDestroy},
    {RECV_FLAG10, RecvFlag10},
    {RECV_ATTENTION, RecvAttention},
    {RECV_TITLE, RecvTitle},
    {RECV_PLAYERCLONE, RecvPlayerClone},
    {RECV_NAMETEXT, RecvNameText},
    {RECV_CUSTOMNAME, RecvCustomName},
    {RECV_OWNER, RecvOwner},
    {RECV_SCALE, RecvScale},
    {RECV_SKILLBARCREATE, RecvSkillbarCreate},
    {RECV_SKILLBARREADY, RecvSkillbarReady},
    {RECV_SKILLBARDESTROY, RecvSkillbarDestroy},
    {RECV_PAIRB, RecvPairB},
    {RECV_PAIRA, RecvPairA},
    {RECV_SKILLCHALLENGE, RecvSkillChallenge},
    {RECV_RENOWN, RecvRenown},
    {RECV_SERVERDEF, RecvServerDef},
    {RECV_CONTROLLEDAGENTEVENT, RecvControlledAgentEvent},
    {RECV_MODEL_DEF, RecvModelDef},
    {RECV_PROFESSION_CREATE_1, RecvProfessionCreate1},
    {RECV_PROFESSION_CREATE_2, RecvProfessionCreate2},
    {RECV_PROFESSION_CREATE_3, RecvProfessionCreate3},
    {RECV_PROFESSION_CREATE_4, RecvProfessionCreate4},
    {RECV_PROFESSION_CREATE_5, RecvProfessionCreate5},
    {RECV_PROFESSION_CREATE_6, RecvProfessionCreate6},
    {RECV_PROFESSION_CREATE_7, RecvProfessionCreate7},
    {RECV_PROFESSION_CREATE_8, RecvProfessionCreate8},
    {RECV_PROFESSION_CREATE_9, RecvProfessionCreate9},
    {RECV_PROFESSION_CREATE_10, RecvProfessionCreate10},
    {RECV_PROFESSION_DESTROY_1, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_2, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_3, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_4, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_5, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_6, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_7, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_8, RecvProfessionDestroy},
    {RECV_PROFESSION_DESTROY_9, RecvProfessionDestroy},
    {RECV_CRAFT_CLEAR_RECIPES, RecvCraftClearRecipes},
    {RECV_CRAFT_LEARN, RecvCraftLearn},
    {RECV_CRAFT_DISCIPLINES, RecvCraftDisciplines},
    {RECV_CRAFT_RATING, RecvCraftRating},
    {RECV_CRAFT_STOP, RecvCraftStop},
    {RECV_CRAFT_NOTICE, RecvCraftNotice},
    {RECV_CRAFT_RECIPES, RecvCraftRecipes},
};

}  // namespace

const MsgRecvDef* CharGetMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

void CharRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        uint32_t sendCount = 0;
        MsgFieldDef* const* send = CharGetMsgSendTable(&sendCount);
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, sendCount, send, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

}  // namespace CharClient

namespace {

StartupExitFn Startup() {
    CharClient::CharRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.Msgs", Startup);

}  // namespace
