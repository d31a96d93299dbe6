/*
 * Receives the server's character messages on the game channel and turns them into calls on
 * characters, players, content and the host. A message has three matching pieces: a packed record,
 * a schema array with its id and field types, and a row in RECV that pairs the schema with a
 * handler. The message layer decodes by the schema and passes the record as a void pointer; the
 * handler casts it, finds the character or player it names, checks the values and forwards them.
 * Handlers return 1 even when they log and drop a message. CharRegisterMsgs installs the table
 * once, at startup or on the first call.
 */
#include "Game/Char/CharMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Services/Msg/MsgSchema.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace CharClient {

namespace {

constexpr uint32_t CHAR_NAME_CHARS = 64;
constexpr uint32_t CHAR_NOTICE_TEXT_CHARS = 8;
constexpr uint32_t CHAR_NOTICE_WORDS = 16;
// The constants ending in _TYPE are the type argument of FindByDataId. A data id is looked up
// within one type, so the same number under another type is a different lookup.
constexpr uint32_t CHAR_RENOWN_SUB_REGION_TYPE = 35;
constexpr uint32_t CHAR_SERVER_DEF_TYPE = 4;
constexpr uint32_t CHAR_MODEL_DEF_TYPE = 31;
constexpr uint32_t CHAR_PING_ITEMS_MAX = 10;
// 255 is also the most the one-byte count of MsgPingStroke can hold; a higher limit would need
// another array type and a wider count in the record.
constexpr uint32_t CHAR_STROKE_ITEMS_MAX = 255;
// Limits for the text fields in the schemas, in UTF-16 units. Title and name text get this short
// one; the custom name has its own, four times as long.
constexpr uint32_t CHAR_CODED_NAME_CHARS = 8;
constexpr uint32_t CHAR_OVERRIDE_NAME_CHARS = 32;
constexpr uint32_t CHAR_KENNEL_COMPANION_WORDS = 32;
// The appearance is a fixed array, so this number is the only statement of its length: the message
// carries no count and SetAppearance is given none.
constexpr uint32_t CHAR_APPEARANCE_BYTES = 44;
constexpr uint32_t CHAR_ITEM_DEF_TYPE = 16;
constexpr uint32_t CHAR_SPECIES_DEF_TYPE = 33;

// Reads the bits as a float instead of converting the number: 0x3F800000 becomes 1.0, where a cast
// would give 1065353216.0. memcpy does this without breaking the aliasing rules.
float AsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

#pragma pack(push, 1)
// The message layer decodes into these records, fields back to back in the order of the schema
// array. Packing makes the offsets agree: after the 2-byte msgId the next field starts at 2, where
// natural alignment would put a 32-bit field at 4. A string or a fixed array arrives as a pointer,
// a variable array as a count and then a pointer. To add, remove or reorder a field, change the
// schema in the same way.
struct MsgIdOnly {
    uint16_t msgId;
};
// Serves the messages that need nothing beyond the agent: the profession destroys, morale break
// and restore, and the monster flags that can just be set.
struct MsgAgentOnly {
    uint16_t msgId;
    uint32_t agentId;
};
// The guid lies in the record itself, 16 bytes for one MP_DATA16 field, while the name is a
// pointer to text held elsewhere.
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
// The large buffer type decodes to a 16-bit count ahead of the pointer; the small arrays in the
// other records have an 8-bit one.
struct MsgPrefs {
    uint16_t msgId;
    uint16_t bytes;
    const uint8_t* data;
};
struct MsgKarma {
    uint16_t msgId;
    uint8_t result;
};
// Shared by several messages with one 32-bit field. What the value means is up to the handler:
// float bits, a hint number or a content uid.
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
// The schema lists x and y as two separate 32-bit fields; together they fill the 8 bytes of the
// CharPing in place, so no array and no count is involved.
struct MsgPing {
    uint16_t msgId;
    CharPing ping;
    uint32_t value;
};
struct MsgPingStroke {
    uint16_t msgId;
    uint32_t first;
    uint8_t second;
    uint8_t count;
    const CharStrokePoint* points;
    uint32_t last;
};
struct MsgNotice {
    uint16_t msgId;
    uint32_t first;
    uint32_t second;
    uint32_t third;
    const wchar* text;
    uint8_t count;
    const uint32_t* words;
};
// Starts with the same fields, under the same names, as MsgNotice. NoticeOf is a template over
// both and relies on those names.
struct MsgNoticePoi {
    uint16_t msgId;
    uint32_t first;
    uint32_t second;
    uint32_t third;
    const wchar* text;
    uint8_t count;
    const uint32_t* words;
    uint32_t fourth;
    uint32_t fifth;
    const wchar* text2;
};
struct MsgKennelPet {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t petAgentId;
};
struct MsgComposite {
    uint16_t msgId;
    uint32_t agentId;
    uint64_t values[3];
};
struct MsgAttitude {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t attitude;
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
};
// bytes points at CHAR_APPEARANCE_BYTES bytes. A fixed array has no count field, so there is none
// between agentId and the pointer.
struct MsgAppearance {
    uint16_t msgId;
    uint32_t agentId;
    const uint8_t* bytes;
};
struct MsgEarnedAttribute {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t attribute;
    uint16_t value;
};
// Shared by level, effective level and death penalty, which all have one byte after the agent id;
// only the handler tells them apart.
struct MsgLevel {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t level;
};
struct MsgAttribute {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t attribute;
    uint16_t value;
    uint16_t effective;
};
struct MsgExperience {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t experience;
    uint32_t reason;
};
struct MsgAgentDword {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t value;
};
struct MsgAgentFloat {
    uint16_t msgId;
    uint32_t agentId;
    float value;
};
struct MsgAgentByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct MsgAgentQword {
    uint16_t msgId;
    uint32_t agentId;
    uint64_t value;
};
struct MsgPersonality {
    uint16_t msgId;
    uint32_t agentId;
    float values[3];
};
struct MsgEnduranceMaximum {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t base;
    uint32_t effective;
};
struct MsgHealthDelta {
    uint16_t msgId;
    uint32_t agentId;
    float delta;
    uint8_t detail;
    uint8_t kind;
    uint32_t skillId;
    uint32_t sourceAgentId;
};
struct MsgMonsterFlags {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t first;
    uint8_t second;
};
struct MsgItemUsed {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t itemId;
    uint8_t value;
    uint32_t otherAgentId;
};
struct MsgProfInts {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t maximum;
    int32_t current;
};
struct MsgProfMeter {
    uint16_t msgId;
    uint32_t agentId;
    float maximum;
    float rate;
    float current;
};
// Current comes before maximum here, the reverse of the other profession records. The order is the
// wire order, so it must not be evened out.
struct MsgProfNecro {
    uint16_t msgId;
    uint32_t agentId;
    float current;
    float maximum;
};
struct MsgProfCounts {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t capacity;
    uint8_t count;
};
// 20 bytes: 2 for the id, 4 for the agent, 1 for kind, three floats and 1 for broken. mark starts
// at offset 7, which packing alone makes possible.
struct MsgProfMorale {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t kind;
    float mark;
    float rate;
    float current;
    uint8_t broken;
};
struct MsgProfMoraleRate {
    uint16_t msgId;
    uint32_t agentId;
    float rate;
    float current;
};
struct MsgViewState {
    uint16_t msgId;
    float position[3];
    float value;
};
struct MsgCinematic {
    uint16_t msgId;
    uint32_t cinematicId;
    uint8_t flags;
};
// The second field is not read, but it has to stay: without it values would start at offset 2
// instead of 6 and read the wrong bytes.
struct MsgPreloadComposite {
    uint16_t msgId;
    uint32_t unused;
    uint64_t values[3];
    uint8_t add;
};
struct MsgPreloadModel {
    uint16_t msgId;
    uint32_t speciesId;
    uint8_t add;
};
struct MsgTwoValues {
    uint16_t msgId;
    uint32_t first;
    uint32_t second;
};
struct MsgCombatNotice {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t value;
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
// The three floats are plain 32-bit fields in the schema, which uses no float type for them. The
// decoder moves 4 bytes, and the type in this record gives them their meaning.
struct MsgHealthCreate {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t lifeState;
    float current;
    float maximum;
    float rate;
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
    uint8_t kennelValue;
    uint8_t petMode;
    uint8_t wordCount;
    const uint32_t* words;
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
    float scale;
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
// first and second together overlay one 64-bit schema field. On a little-endian machine first is
// its low half: 0x0000000200000001 gives first 1 and second 2. The 0x206 and 0xf8 messages have
// the same layout, hence the alias below.
struct MsgPairB {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t first;
    uint32_t second;
};
using MsgPairA = MsgPairB;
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
    // The message comes as a void pointer, so the compiler cannot check this cast. T has to be the
    // record that matches the schema in the handler's RECV row.
    const T& m = *static_cast<const T*>(msg);
    CCharacter* character = CharClientContext()->CharacterFindAny(m.agentId);
    if (!character) {
        // RecvAttitude is the one handler that passes true here; for the others a missing
        // character is worth an error line.
        if (!ignoreMissing)
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names agent %u, which has no character.", m.msgId,
                      m.agentId);
        // A dropped message still counts as handled. The message layer closes the connection on a
        // 0, so one stale agent id would otherwise end the session.
        return 1;
    }
    handle(character, m);
    return 1;
}

// Reports the result of a component lookup or call. It logs and returns, so a caller that needs
// the component has to stop by itself. T needs msgId and agentId for the text.
template <typename T>
void Check(bool ok, const T& m) {
    if (!ok)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x for agent %u finds its component missing.", m.msgId,
                  m.agentId);
}

int32_t RecvAttitude(uintptr_t, void* msg) {
    return OnChar<MsgAttitude>(msg, true, [](CCharacter* c, const MsgAttitude& m) {
        // The marker is redrawn just when NotifyAttitude returns true; the defeated marker below
        // is refreshed on each message instead.
        if (c->NotifyAttitude(m.attitude))
            c->UpdateMarker();
    });
}
int32_t RecvDefeatedMarker(uintptr_t, void* msg) {
    return OnChar<MsgDefeatedMarker>(msg, false, [](CCharacter* c, const MsgDefeatedMarker& m) {
        c->NotifyRevivable(m.value);
        c->UpdateMarker();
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
        // The byte is a yes or no that becomes one of two words: 0 gives 1, and a nonzero value
        // such as 3 gives 9.
        c->NotifyFlag5(m.value ? 9u : 1u);
    });
}
int32_t RecvCoreStatsCreate(uintptr_t, void* msg) {
    return OnChar<MsgCoreStatsCreate>(msg, false, [](CCharacter* c, const MsgCoreStatsCreate&) { c->CreateCoreStats(); });
}
int32_t RecvCoreStatsReady(uintptr_t, void* msg) {
    return OnChar<MsgCoreStatsReady>(msg, false, [](CCharacter* c, const MsgCoreStatsReady& m) {
        (void)m;
        // A false result is logged as a missing component. The ready messages of core stats,
        // inventory, kennel and skill bar share this pattern, so the server has to send the
        // matching create first.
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
        // Checked before anything is created, so a message with a life state above
        // CHAR_LIFE_DOWNED leaves the character without a half-made health component.
        if (m.lifeState > CHAR_LIFE_DOWNED) {
            LogPrintf(LOG_ERROR, u"CharClient: message %#x gives character %u the life state %u.", m.msgId, m.agentId,
                      m.lifeState);
            return;
        }
        // The initial life state is set when CreateHealth reports success and skipped otherwise,
        // so the order of the two calls matters.
        if (c->CreateHealth(m.current, m.maximum, m.rate))
            c->SetInitialLifeState(m.lifeState);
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
        // words can hold up to CHAR_KENNEL_COMPANION_WORDS entries; wordCount says how many there
        // are, and the record has it in front of the pointer because the decoder writes the count
        // first.
        c->CreateKennel(m.kennelValue, m.petMode, m.words, m.wordCount);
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
        // The title is passed on as decoded, without the literal check that RecvPlayerCreate makes
        // on a player's name.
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
        c->NotifyScale(m.scale);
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
        // Registration and marker follow when the setter returns true; on false both stay as they
        // were. The index goes in first because the two later calls take no argument and work from
        // what the character holds.
        if (c->SetSkillChallengeBitIndex(m.index)) {
            c->RegisterSkillMgr();
            c->UpdateSkillChallengeMarker();
        }
    });
}
int32_t RecvRenown(uintptr_t, void* msg) {
    return OnChar<MsgRenown>(msg, false, [](CCharacter* c, const MsgRenown& m) {
        (void)m;
        // The same pattern as the skill challenge, with one step before it: the sub-region id is
        // turned into its content definition, and the character is given that rather than the
        // number.
        if (c->SetRenownSubRegion(ContentContext()->FindByDataId(CHAR_RENOWN_SUB_REGION_TYPE, m.subRegion))) {
            c->RegisterTaskMgr();
            c->UpdateRenownMarker();
        }
    });
}
int32_t RecvServerDef(uintptr_t, void* msg) {
    return OnChar<MsgServerDef>(msg, false, [](CCharacter* c, const MsgServerDef& m) {
        (void)m;
        // Id 0 means no definition, so the lookup is skipped and null is passed; the value goes
        // along in either case.
        c->NotifyServerDef(m.def ? ContentContext()->FindByDataId(CHAR_SERVER_DEF_TYPE, m.def) : nullptr, m.value);
    });
}
int32_t RecvModelDef(uintptr_t, void* msg) {
    return OnChar<MsgModelDef>(msg, false, [](CCharacter* c, const MsgModelDef& m) {
        const Content::IContentDef* def =
            m.skillId ? ContentContext()->FindByDataId(CHAR_MODEL_DEF_TYPE, m.skillId) : nullptr;
        // Separates two reasons for a null definition. Id 0 is a plain request for none and stays
        // silent. A nonzero id that the content does not have is logged, and the model definition
        // is still set, to null.
        if (m.skillId && !def)
            LogPrintf(LOG_ERROR, u"CharClient: message %#x names skill %u, which the content does not have.", m.msgId,
                      m.skillId);
        c->SetModelDef(def);
    });
}
// A combat event of a character, gadget or attack target against the
// controlled character; an attack target's goes to the gadget it is part of.
int32_t RecvControlledAgentEvent(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgControlledAgentEvent*>(msg);
    Agent::IAgent* controlled = CharClientContext()->GetControlledAgent();
    // Without a controlled agent the event has nobody to be measured against, so it is dropped
    // silently and before any lookup that could log.
    if (!controlled)
        return 1;
    // The id is tried as a character, then as a gadget, then as a gadget's attack target; the
    // first match takes the event.
    if (CCharacter* c = CharClientContext()->CharacterFindAny(m.agentId)) {
        c->NotifyControlledAgentEvent(controlled, m.value);
        return 1;
    }
    GadgetClient::IContext* gadgets = GadgetClientContext();
    // The gadget context may be absent. The id then matches nothing and ends in the error line
    // below.
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(m.agentId) : nullptr;
    if (!gadget && gadgets) {
        if (GadgetClient::IGadgetAttackTarget* attackTarget = gadgets->GetAttackTarget(m.agentId)) {
            gadget = attackTarget->GetOwner();
            // The attack target is known but has no owner, so the event has no receiver. It leaves
            // here silently because the error below would wrongly say that the id is unknown.
            if (!gadget)
                return 1;
        }
    }
    if (!gadget) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names agent %u, which is no character, gadget or attack target.",
                  m.msgId, m.agentId);
        return 1;
    }
    // A gadget is told the id of the controlled agent, while a character above receives the agent
    // itself.
    gadget->NotifyCombatEvent(m.value, controlled->GetAgentId());
    return 1;
}
// Requests to the view and the world modules, through the host.
int32_t RecvCameraClear(uintptr_t, void*) {
    // The message carries a 32-bit field that this handler does not read; its schema still lists
    // it so that the decoder consumes those 4 bytes.
    CharHost()->SetCameraDef(nullptr);
    return 1;
}
int32_t RecvCameraSet(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgServerValue*>(msg);
    const Content::IContentDef* def = ContentContext()->FindByUidAnyType(m.value);
    // A uid lookup over any type can return a definition of another kind, so the type is tested as
    // well. A refused message leaves the camera as it was, since the host is not called.
    if (!def || def->GetContentType() != Content::CONTENT_TYPE_CAMERA) {
        LogPrintf(LOG_ERROR, u"CharClient: contentDef: message %#x names %u, which is no camera.", m.msgId, m.value);
        return 1;
    }
    CharHost()->SetCameraDef(def);
    return 1;
}
int32_t RecvViewStateEnter(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgViewState*>(msg);
    float position[3];
    // In the packed record position starts at offset 2, which need not suit a float pointer. The
    // copy gives the host an aligned array.
    memcpy(position, m.position, sizeof(position));
    CharHost()->EnterViewState(position, m.value);
    return 1;
}
int32_t RecvViewStateLeave(uintptr_t, void*) {
    CharHost()->LeaveViewState();
    return 1;
}
int32_t RecvCinematic(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgCinematic*>(msg);
    CharHost()->PlayCinematic(m.cinematicId, m.flags);
    return 1;
}
int32_t RecvPreloadComposite(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPreloadComposite*>(msg);
    uint64_t values[3];
    // The values start at offset 6 of the packed record; the copy hands the host a properly
    // aligned 64-bit array. m.unused is left out on purpose.
    memcpy(values, m.values, sizeof(values));
    CharHost()->PreloadComposite(values, m.add != 0);
    return 1;
}
int32_t RecvPreloadModel(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPreloadModel*>(msg);
    const Content::IContentDef* species = ContentContext()->FindByDataId(CHAR_SPECIES_DEF_TYPE, m.speciesId);
    // Unlike a model definition, a species has no meaning for 0 or for an unknown id, so the
    // message is dropped before the host hears of it.
    if (!species) {
        LogPrintf(LOG_ERROR, u"CharClient: speciesDef: message %#x names species %u, which the content lacks.",
                  m.msgId, m.speciesId);
        return 1;
    }
    CharHost()->PreloadModel(species, m.add != 0);
    return 1;
}
int32_t RecvHint(uintptr_t, void* msg) {
    CharHost()->NotifyHint(static_cast<const MsgServerValue*>(msg)->value);
    return 1;
}
int32_t RecvWorldMap(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgTwoValues*>(msg);
    CharHost()->ShowOnWorldMap(m.first, m.second);
    return 1;
}

// The profession a message updates: the character's, of the message's
// kind; another is logged and the message dropped.
template <typename K, typename T>
K* ProfessionOf(CCharacter* c, const T& m) {
    // dynamic_cast gives null both when the character has no profession and when it has one of
    // another kind, so one test covers both. Callers have to check the result before they store
    // into it.
    K* profession = dynamic_cast<K*>(c->GetProfession());
    if (!profession)
        LogPrintf(LOG_ERROR, u"CharClient: message %#x for character %u finds no profession of its kind.", m.msgId,
                  m.agentId);
    return profession;
}

// The StoreValues overloads are picked by the record type, which lets one create and one update
// template serve several kinds. This one takes the base class because SetResource is reached
// through it.
void StoreValues(CProfession* profession, const MsgProfInts& m) {
    profession->SetResource(static_cast<int32_t>(m.maximum), m.current);
}
// A meter has a rate as well as a current value, so the local time of receipt goes in with them:
// current is the value at that moment.
void StoreValues(CProfession* profession, const MsgProfMeter& m) {
    profession->SetResourceMeter(TimeGetMs(), m.maximum, m.rate, m.current);
}
// The life force setter belongs to this kind alone, so the overload takes the derived class, and
// its arguments run current first.
void StoreValues(CProfessionNecro* profession, const MsgProfNecro& m) {
    profession->SetLifeForce(m.current, m.maximum);
}
// Two plain bytes, capacity and then count, so neither can exceed 255. As with the life force, the
// setter is on the derived class.
void StoreValues(CProfessionDiruzo* profession, const MsgProfCounts& m) {
    profession->SetClones(m.capacity, m.count);
}

// A kind's create and update messages, with the values of the kind's form.
template <typename K, typename T>
int32_t RecvProfessionCreate(uintptr_t, void* msg) {
    return OnChar<T>(msg, false, [](CCharacter* c, const T& m) {
        // The values are stored before the character gets the profession, so CreateProfession
        // receives one that is already filled. The raw pointer is handed over there and nothing
        // here deletes it.
        K* profession = new K(c);
        StoreValues(profession, m);
        c->CreateProfession(profession);
    });
}
template <typename K, typename T>
int32_t RecvProfessionUpdate(uintptr_t, void* msg) {
    return OnChar<T>(msg, false, [](CCharacter* c, const T& m) {
        // An update does not create: if the create message did not come first, or the kind
        // differs, ProfessionOf logs it and the values are dropped.
        if (K* profession = ProfessionOf<K>(c, m))
            StoreValues(profession, m);
    });
}
int32_t RecvMonsterMoraleCreate(uintptr_t, void* msg) {
    return OnChar<MsgProfMorale>(msg, false, [](CCharacter* c, const MsgProfMorale& m) {
        // Morale is given in the constructor, so this handler does not use the create template.
        // The plain monster message below builds the same class without morale values.
        c->CreateProfession(new CProfessionMonster(c, m.kind, m.mark, m.rate, m.current, m.broken));
    });
}
int32_t RecvMonsterCreate(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false,
                                [](CCharacter* c, const MsgAgentOnly&) { c->CreateProfession(new CProfessionMonster(c)); });
}
// The morale messages; the monster refuses one that does not fit.
int32_t RecvMoraleBreak(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly& m) {
        if (CProfessionMonster* profession = ProfessionOf<CProfessionMonster>(c, m))
            profession->BreakMorale();
    });
}
int32_t RecvMoraleRate(uintptr_t, void* msg) {
    return OnChar<MsgProfMoraleRate>(msg, false, [](CCharacter* c, const MsgProfMoraleRate& m) {
        // The time of receipt marks the moment at which current holds; the new rate counts from
        // there.
        if (CProfessionMonster* profession = ProfessionOf<CProfessionMonster>(c, m))
            profession->SetMoraleRate(TimeGetMs(), m.rate, m.current);
    });
}
int32_t RecvMoraleRestore(uintptr_t, void* msg) {
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly& m) {
        if (CProfessionMonster* profession = ProfessionOf<CProfessionMonster>(c, m))
            profession->RestoreMorale();
    });
}
int32_t RecvProfessionState(uintptr_t, void* msg) {
    return OnChar<MsgAgentDword>(msg, false, [](CCharacter* c, const MsgAgentDword& m) {
        CProfession* profession = c->GetProfession();
        // The controlled character's skill bar follows the state.
        if (!profession || m.value >= CHAR_PROFESSION_STATES || (c->IsControlled() && !c->GetSkillbar())) {
            // Three cases share this line: no profession, a state outside the range, and a
            // controlled character without a skill bar. The last is refused because its bar has to
            // follow the state. The largest state let through is CHAR_PROFESSION_STATES - 1.
            LogPrintf(LOG_ERROR, u"CharClient: message.newState < CHAR_PROFESSION_STATES: state %u for character %u "
                                 u"dropped.",
                      m.value, m.agentId);
            return;
        }
        profession->SetState(m.value);
    });
}
// The thief's profession bar override. The layer would close the game
// connection on a 0 from a handler, so another profession is logged.
int32_t RecvProfessionBarOverride(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgServerValue*>(msg);
    // The message has no agent id and is meant for the controlled character. If there is none, or
    // it has no profession yet, the message is dropped silently.
    CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    CProfession* profession = controlled ? controlled->GetProfession() : nullptr;
    if (!profession)
        return 1;
    IProfessionThief* thief = profession->AsThief();
    if (!thief) {
        LogPrintf(LOG_ERROR, u"CharClient: message %#x is for a thief; the controlled character has another "
                             u"profession.",
                  m.msgId);
        return 1;
    }
    // A value of 0 takes the override away by passing null; other values are looked up as a
    // content uid.
    thief->SetProfessionBarOverride(m.value ? ContentContext()->FindByUidAnyType(m.value) : nullptr);
    return 1;
}
int32_t RecvProfessionDestroy(uintptr_t, void* msg) {
    // One handler for the destroy messages of all kinds. The kind is not compared with the
    // character's, so whichever profession it has is destroyed.
    return OnChar<MsgAgentOnly>(msg, false, [](CCharacter* c, const MsgAgentOnly&) { c->DestroyProfession(); });
}

int32_t RecvKennelPet(uintptr_t, void* msg) {
    return OnChar<MsgKennelPet>(msg, false, [](CCharacter* c, const MsgKennelPet& m) {
        CKennel* kennel = c->GetKennel();
        if (!kennel) {
            Check(false, m);
            return;
        }
        // The id goes into the kennel first and as it is, even if the agent cannot be found yet;
        // the character is then told with the agent.
        kennel->SetPetAgent(m.petAgentId);
        // The agent is null when the id is 0 or when there is no agent context. AgentGet is called
        // just when the context exists.
        c->NotifyKennelPet(m.petAgentId && AgentContextGet() ? AgentGet(m.petAgentId) : nullptr);
    });
}

int32_t RecvComposite(uintptr_t, void* msg) {
    return OnChar<MsgComposite>(msg, false, [](CCharacter* c, const MsgComposite& m) {
        // Three 64-bit values make 24 bytes, the same as six 32-bit words. The copy keeps the
        // bytes in place, so on a little-endian machine words[0] is the low half of values[0] and
        // words[1] its high half.
        uint32_t words[6];
        memcpy(words, m.values, sizeof(words));
        c->SetCompositeData(words);
    });
}

// The character's core stats, endurance or health a message changes; a
// character without it is logged and the message dropped.
template <typename P, typename T>
P* PartOf(CCharacter* c, P* (CCharacter::*get)(), const T& m) {
    // get is a pointer to one of the character's getters, so the same helper finds core stats,
    // endurance and health. Null has already been logged when it comes back; the caller just has
    // to stop.
    P* part = (c->*get)();
    Check(part != nullptr, m);
    return part;
}

// The core stats refuse (logged) a value outside its bounds.
int32_t RecvAppearance(uintptr_t, void* msg) {
    return OnChar<MsgAppearance>(msg, false, [](CCharacter* c, const MsgAppearance& m) {
        // The setter gets a bare pointer. The fixed array in the schema is what guarantees
        // CHAR_APPEARANCE_BYTES bytes behind it.
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetAppearance(m.bytes);
    });
}
int32_t RecvEarnedAttribute(uintptr_t, void* msg) {
    return OnChar<MsgEarnedAttribute>(msg, false, [](CCharacter* c, const MsgEarnedAttribute& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetEarnedAttribute(m.attribute, m.value);
    });
}
int32_t RecvLevel(uintptr_t, void* msg) {
    return OnChar<MsgLevel>(msg, false, [](CCharacter* c, const MsgLevel& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetLevel(m.level);
    });
}
int32_t RecvEffectiveLevel(uintptr_t, void* msg) {
    return OnChar<MsgLevel>(msg, false, [](CCharacter* c, const MsgLevel& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetEffectiveLevel(m.level);
    });
}
// The character's death penalty: the byte.
int32_t RecvDeathPenalty(uintptr_t, void* msg) {
    // Reuses the level record because the layout is the same, an agent id and one byte; the field
    // named level is the penalty here.
    return OnChar<MsgLevel>(msg, false,
                            [](CCharacter* c, const MsgLevel& m) { c->GetDeathPenalty()->SetDeathPenalty(m.level); });
}
int32_t RecvAttributeValues(uintptr_t, void* msg) {
    return OnChar<MsgAttribute>(msg, false, [](CCharacter* c, const MsgAttribute& m) {
        // The effective value is stored after the base value was accepted. If SetAttribute refuses
        // the attribute or its value, the pair is left alone and no half of it is changed.
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            if (stats->SetAttribute(m.attribute, m.value))
                stats->SetEffectiveAttribute(m.attribute, m.effective);
    });
}
int32_t RecvExperience(uintptr_t, void* msg) {
    return OnChar<MsgExperience>(msg, false, [](CCharacter* c, const MsgExperience& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetExperience(m.experience, m.reason);
    });
}
int32_t RecvCharKarma(uintptr_t, void* msg) {
    return OnChar<MsgAgentDword>(msg, false, [](CCharacter* c, const MsgAgentDword& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetKarma(m.value);
    });
}
int32_t RecvPersonality(uintptr_t, void* msg) {
    return OnChar<MsgPersonality>(msg, false, [](CCharacter* c, const MsgPersonality& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetPersonality(m.values[0], m.values[1], m.values[2]);
    });
}
int32_t RecvProfessionValue(uintptr_t, void* msg) {
    return OnChar<MsgAgentByte>(msg, false, [](CCharacter* c, const MsgAgentByte& m) {
        if (CCoreStats* stats = PartOf(c, &CCharacter::GetCoreStats, m))
            stats->SetProfessionValue(m.value);
    });
}
int32_t RecvEndurancePoints(uintptr_t, void* msg) {
    return OnChar<MsgAgentDword>(msg, false, [](CCharacter* c, const MsgAgentDword& m) {
        CEndurance* endurance = PartOf(c, &CCharacter::GetEndurance, m);
        if (!endurance)
            return;
        // The points are judged against the maxima held at this moment, so a message that raises
        // the maximum has to arrive before points that depend on it. Points that fail are logged
        // and the old ones stay.
        if (!CEndurance::IsValid(m.value, endurance->GetBaseMaximum(), endurance->GetEffectiveMaximum())) {
            LogPrintf(LOG_ERROR, u"CharClient: endurance %u of character %u breaks its maximum.", m.value, m.agentId);
            return;
        }
        endurance->SetPoints(m.value);
    });
}
int32_t RecvEnduranceMaximum(uintptr_t, void* msg) {
    return OnChar<MsgEnduranceMaximum>(msg, false, [](CCharacter* c, const MsgEnduranceMaximum& m) {
        CEndurance* endurance = PartOf(c, &CCharacter::GetEndurance, m);
        if (!endurance)
            return;
        // The base may equal the effective maximum but not exceed it: 80 of 100 and 100 of 100
        // pass, 100 of 80 is refused and the old maxima stay.
        if (m.base > m.effective) {
            LogPrintf(LOG_ERROR, u"CharClient: endurance maximum %u of %u for character %u refused.", m.base,
                      m.effective, m.agentId);
            return;
        }
        endurance->SetMaximum(m.base, m.effective);
    });
}
int32_t RecvHealthDelta(uintptr_t, void* msg) {
    return OnChar<MsgHealthDelta>(msg, false, [](CCharacter* c, const MsgHealthDelta& m) {
        CHealth* health = PartOf(c, &CCharacter::GetHealth, m);
        if (!health)
            return;
        // The server's kinds are 0 to 2.
        if (m.kind > 2 || !std::isfinite(m.delta)) {
            // A delta that is infinite or not a number is refused with the kinds above 2, because
            // once added to the health it could not be taken out again.
            LogPrintf(LOG_ERROR, u"CharClient: message %#x for character %u has kind %u and delta %f.", m.msgId,
                      m.agentId, m.kind, static_cast<double>(m.delta));
            return;
        }
        // Source 0 means that no agent caused the change and gives null. A nonzero id must
        // resolve, or the whole message is dropped, so a null source downstream does not hide an
        // unknown agent.
        Agent::IAgent* source = m.sourceAgentId && AgentContextGet() ? AgentGet(m.sourceAgentId) : nullptr;
        if (m.sourceAgentId && !source) {
            LogPrintf(LOG_ERROR, u"CharClient: sourceAgent: message %#x names agent %u, which is not known.", m.msgId,
                      m.sourceAgentId);
            return;
        }
        // Skill 0 means none. Unlike an unknown source, a skill that does not resolve is no reason
        // to drop the message; the health still changes.
        const auto* skill = m.skillId ? Content::ContentDefCast<Content::CSkillDef>(ContentContext()->FindByDataId(
                                            Content::CSkillDef::TYPE, m.skillId))
                                      : nullptr;
        health->ApplyDelta(m.delta, m.kind, skill, source, m.detail);
    });
}
// A health value the meter's rules allow, or logged.
bool CheckHealth(const CHealth* health, float current, float maximum, const MsgAgentFloat& m) {
    // Judges a pair of current and maximum, even though the message brings one of them; the caller
    // supplies the other.
    if (CHealth::IsValid(current, maximum))
        return true;
    (void)health;
    LogPrintf(LOG_ERROR, u"CharClient: message %#x gives character %u the health %f of %f.", m.msgId, m.agentId,
              static_cast<double>(current), static_cast<double>(maximum));
    return false;
}
int32_t RecvHealthValue(uintptr_t, void* msg) {
    return OnChar<MsgAgentFloat>(msg, false, [](CCharacter* c, const MsgAgentFloat& m) {
        CHealth* health = PartOf(c, &CCharacter::GetHealth, m);
        // The new value is checked against the maximum held now. When both go up, the maximum has
        // to come first: 150 sent while the maximum is still 100 is judged as 150 of 100.
        if (health && CheckHealth(health, m.value, health->GetMaxValue(), m))
            health->SetHealthValue(m.value);
    });
}
int32_t RecvHealthMax(uintptr_t, void* msg) {
    return OnChar<MsgAgentFloat>(msg, false, [](CCharacter* c, const MsgAgentFloat& m) {
        CHealth* health = PartOf(c, &CCharacter::GetHealth, m);
        // Checked with a current value of 0, so the test is about the new maximum alone; how the
        // present health relates to it is left to SetHealthMax.
        if (health && CheckHealth(health, 0.0f, m.value, m))
            health->SetHealthMax(m.value);
    });
}
int32_t RecvHealthRate(uintptr_t, void* msg) {
    return OnChar<MsgAgentFloat>(msg, false, [](CCharacter* c, const MsgAgentFloat& m) {
        CHealth* health = PartOf(c, &CCharacter::GetHealth, m);
        // A rate that is not finite is dropped without a log line; the old rate stays in force.
        if (health && std::isfinite(m.value))
            health->SetHealthRate(m.value);
    });
}
// Messages for monsters only; another character is logged and dropped.
template <typename T, typename F>
int32_t OnMonster(void* msg, F&& handle) {
    // handle is captured by reference, which holds because OnChar calls the lambda before it
    // returns. The missing character is dealt with there, so c is valid when IsMonster is asked.
    return OnChar<T>(msg, false, [&handle](CCharacter* c, const T& m) {
        if (!c->IsMonster()) {
            LogPrintf(LOG_ERROR, u"CharClient: IsMonster(): message %#x names character %u, which is no monster.",
                      m.msgId, m.agentId);
            return;
        }
        handle(c, m);
    });
}
int32_t RecvMonsterFlags(uintptr_t, void* msg) {
    return OnMonster<MsgMonsterFlags>(msg, [](CCharacter* c, const MsgMonsterFlags& m) {
        // The two bytes drive two separate flags, and 0 clears as well as nonzero sets, so one
        // message fixes the state of both.
        c->SetFlagBit(CHAR_FLAG_11, m.first != 0);
        c->SetFlagBit(CHAR_FLAG_17, m.second != 0);
    });
}
int32_t RecvMonsterFlag12(uintptr_t, void* msg) {
    return OnMonster<MsgAgentByte>(msg, [](CCharacter* c, const MsgAgentByte& m) { c->SetFlagBit(CHAR_FLAG_12, m.value != 0); });
}
// The flag is a template argument since these messages carry no value: the id alone says which
// flag. It can set a flag but not clear it. RECV uses it for flags 13, 14 and 15.
template <uint32_t FLAG>
int32_t RecvMonsterFlagSet(uintptr_t, void* msg) {
    return OnMonster<MsgAgentOnly>(msg, [](CCharacter* c, const MsgAgentOnly&) { c->SetFlagBit(FLAG, true); });
}
int32_t RecvMonsterValue(uintptr_t, void* msg) {
    return OnMonster<MsgAgentDword>(msg, [](CCharacter* c, const MsgAgentDword& m) { c->SetMonsterValue(m.value); });
}
int32_t RecvItemUsed(uintptr_t, void* msg) {
    return OnChar<MsgItemUsed>(msg, false, [](CCharacter* c, const MsgItemUsed& m) {
        const Content::IContentDef* item = ContentContext()->FindByDataId(CHAR_ITEM_DEF_TYPE, m.itemId);
        if (!item) {
            LogPrintf(LOG_ERROR, u"CharClient: itemDef: message %#x names item %u, which the content lacks.", m.msgId,
                      m.itemId);
            return;
        }
        // The item has to exist by now, but the other agent may be null: for id 0, or without an
        // agent context.
        c->NotifyItemUsed(item, m.value, m.otherAgentId && AgentContextGet() ? AgentGet(m.otherAgentId) : nullptr);
    });
}
int32_t RecvSoundEvent(uintptr_t, void* msg) {
    return OnChar<MsgAgentQword>(msg, false, [](CCharacter* c, const MsgAgentQword& m) {
        // One 64-bit field carries two 32-bit values, passed on low half first: 0x0000000500000002
        // becomes 2 and 5.
        c->Notify73(static_cast<uint32_t>(m.value), static_cast<uint32_t>(m.value >> 32));
    });
}
int32_t RecvCombatNotice(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgCombatNotice*>(msg);
    // The agent id is not the receiver here. The message goes to the controlled character, with
    // the id as an argument, so an unknown agent is not logged. Without a controlled character
    // nothing happens.
    if (CCharacter* controlled = CharClientContext()->GetControlledCharacter())
        controlled->NotifySkillTarget(m.agentId, m.value);
    return 1;
}

int32_t RecvPlayerCreate(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPlayerCreate*>(msg);
    Guid guid;
    // The guid sits unaligned inside the packed record, so it is copied out byte by byte before it
    // is used as a Guid.
    memcpy(&guid, m.guid, sizeof(guid));
    const wchar* name = m.name ? m.name : u"";
    // The name has to be plain text. One that holds text codes is refused before PlayerCreate, so
    // no player exists under this id, and later messages that name it are logged as unknown.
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
    // The player is looked up first because PlayerDestroy takes the object; an id that is not
    // known, such as one destroyed twice, ends in the log.
    if (CPlayer* player = context->PlayerFind(m.playerId))
        context->PlayerDestroy(player);
    else
        LogPrintf(LOG_ERROR, u"CharClient: message %#x names player %u, who is not known.", m.msgId, m.playerId);
    return 1;
}

int32_t RecvDataReady(uintptr_t, void*) {
    CharClientContext()->OnDataReady();
    return 1;
}

int32_t RecvPrefs(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPrefs*>(msg);
    // The length counts just together with its pointer: without data it is passed as 0, whatever
    // the count field says.
    CharClientContext()->CharacterLoaded(m.data, m.data ? m.bytes : 0);
    return 1;
}

int32_t RecvKarma(uintptr_t, void* msg) {
    CharClientContext()->NotifyKarmaPurchaseResult(static_cast<const MsgKarma*>(msg)->result);
    return 1;
}

int32_t RecvServerValue(uintptr_t, void* msg) {
    // The schema delivers a 32-bit integer whose bits are a float, hence AsFloat and not a
    // conversion.
    CharClientContext()->NotifyServerValue(AsFloat(static_cast<const MsgServerValue*>(msg)->value));
    return 1;
}

int32_t RecvPings(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgPings*>(msg);
    // Several pings at once, with 0 as the last argument; the single ping below passes a count of
    // 1 and the last argument 1, which lets the receiver tell the two messages apart.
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
    // As with the pings, a missing array makes the count 0, so the receiver is not told of points
    // that are not there.
    CharClientContext()->NotifyPingStroke(m.first, m.second, m.points, m.points ? m.count : 0, m.last);
    return 1;
}

// The window messages have no fields, so the number comes from the template argument in the RECV
// row and each window has its own instance with the same signature.
template <uint32_t WINDOW>
int32_t RecvOpenWindow(uintptr_t, void*) {
    CharClientContext()->NotifyOpenWindow(WINDOW);
    return 1;
}

template <typename T>
CharNotice NoticeOf(const T& m) {
    // Missing text becomes an empty string and missing words a count of 0, so whoever takes the
    // notice needs no null test for the text and can loop by the count.
    return {m.first, m.second, m.third, m.text ? m.text : u"", m.words, m.words ? m.count : 0u};
}

int32_t RecvNotice(uintptr_t, void* msg) {
    CharClientContext()->NotifyServerNotice(NoticeOf(*static_cast<const MsgNotice*>(msg)));
    return 1;
}

int32_t RecvNoticePoi(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgNoticePoi*>(msg);
    // The shared part goes through NoticeOf; the two extra numbers and the second text are passed
    // beside it, the text with the same guard against null.
    CharClientContext()->NotifyServerNoticePoi(NoticeOf(m), m.fourth, m.fifth, m.text2 ? m.text2 : u"");
    return 1;
}

// The crafting manager of the player a crafting message names; a message
// for an unknown player is logged and dropped.
template <typename T, typename F>
int32_t OnCrafting(void* msg, F&& handle) {
    // The crafting counterpart of OnChar: these messages name a player id where the others name an
    // agent, and the two kinds of id must not be mixed. It also returns 1 for a message it drops.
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
        // The arguments follow the record: which discipline, its new rating, and the reason that
        // came with it.
        mgr->SetDisciplineRating(m.discipline, m.rating, m.reason);
    });
}
int32_t RecvCraftStop(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftPlayer>(msg, [](CCraftingMgr* mgr, const MsgCraftPlayer&) { mgr->StopCrafting(); });
}
// A notice the crafting manager takes without acting on it.
int32_t RecvCraftNotice(uintptr_t, void* msg) {
    // The empty handler still goes through OnCrafting, so a notice for an unknown player is
    // logged. The row also gives the message a schema to be decoded by.
    return OnCrafting<MsgCraftPlayer>(msg, [](CCraftingMgr*, const MsgCraftPlayer&) {});
}
int32_t RecvCraftRecipes(uintptr_t, void* msg) {
    return OnCrafting<MsgCraftRecipes>(msg, [](CCraftingMgr* mgr, const MsgCraftRecipes& m) {
        // One message brings at most CRAFTING_RECIPE_WORDS_PER_MSG words. The count is tied to the
        // pointer, so no array means 0 words.
        mgr->SetKnownRecipes(m.words, m.words ? m.count : 0);
    });
}

// Describes one element of an array field. Such a schema has no id entry, just the element's
// fields and MP_END, and the array field points at it.
MsgFieldDef DWORD_ITEM[] = {{MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
// One element is two 32-bit fields, 8 bytes, and has to match both CharPing and CharStrokePoint
// because the ping and stroke schemas share it.
MsgFieldDef POINT_ITEM[] = {
    {MP_DWORD, u"x", 0, nullptr, 0, 0}, {MP_DWORD, u"y", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};

// The entries give type, name, parameter and element schema. For MP_MSGID the parameter is the
// message id, for strings and arrays the largest length, and MP_END closes the list. The order
// here has to be the order of the fields in MsgPlayerCreate.
MsgFieldDef RECV_PLAYER_CREATE[] = {
    {MP_MSGID, u"", 0x96, nullptr, 0, 0},        {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_STRING, u"name", PLAYER_NAME_UNITS, nullptr, 0, 0}, {MP_DATA16, u"guid", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PLAYER_DESTROY[] = {
    {MP_MSGID, u"", 0x97, nullptr, 0, 0}, {MP_DWORD, u"playerId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_DATA_READY[] = {{MP_MSGID, u"", 0x98, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
// The one schema with the large buffer type. It decodes to the 16-bit count and the pointer in
// MsgPrefs, so this single entry stands for two record fields.
MsgFieldDef RECV_PREFS[] = {
    {MP_MSGID, u"", 0x20d, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"data", PREF_DATA_MAX_BYTES, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_KARMA[] = {
    {MP_MSGID, u"", 0x210, nullptr, 0, 0}, {MP_BYTE, u"result", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_SERVER_VALUE[] = {
    {MP_MSGID, u"", 0x86, nullptr, 0, 0}, {MP_DWORD, u"value", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
// The small array type decodes to a one-byte count and a pointer: one entry here, count and pings
// in MsgPings.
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
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"points", CHAR_STROKE_ITEMS_MAX, POINT_ITEM, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_NOTICE[] = {
    {MP_MSGID, u"", 0xe3, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", CHAR_NOTICE_TEXT_CHARS, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"", CHAR_NOTICE_WORDS, DWORD_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// The first entries repeat RECV_NOTICE, which is what lets both records go through NoticeOf. The
// fields added for this message follow after the shared array.
MsgFieldDef RECV_NOTICE_POI[] = {
    {MP_MSGID, u"", 0x21d, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", CHAR_NOTICE_TEXT_CHARS, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"", CHAR_NOTICE_WORDS, DWORD_ITEM, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", CHAR_NOTICE_TEXT_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// Ids do not rise with the window number: window 3 is 0x250 and window 4 is 0xfb. In RECV the
// digit in the array name has to match the template argument.
MsgFieldDef RECV_WINDOW_1[] = {{MP_MSGID, u"", 0xf9, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_2[] = {{MP_MSGID, u"", 0xfa, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_3[] = {{MP_MSGID, u"", 0x250, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_4[] = {{MP_MSGID, u"", 0xfb, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_5[] = {{MP_MSGID, u"", 0x25f, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_WINDOW_6[] = {{MP_MSGID, u"", 0x25d, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_KENNEL_PET[] = {
    {MP_MSGID, u"", 0x80, nullptr, 0, 0}, {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"petAgentId", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
// Three 64-bit fields fill values[3] of MsgComposite, which the handler then treats as six 32-bit
// words.
MsgFieldDef RECV_COMPOSITE[] = {
    {MP_MSGID, u"", 0x8b, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ATTITUDE[] = {
    {MP_MSGID, u"", 0x2f, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"attitude", 0, nullptr, 0, 0},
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
// The fields named a, b and c are current, maximum and rate in MsgHealthCreate, and their 32 bits
// are read as floats there.
MsgFieldDef RECV_HEALTHCREATE[] = {
    {MP_MSGID, u"", 0x52, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_BYTE, u"lifeState", 0, nullptr, 0, 0},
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
    {MP_BYTE, u"kennelValue", 0, nullptr, 0, 0},
    {MP_BYTE, u"petMode", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"words", CHAR_KENNEL_COMPANION_WORDS, DWORD_ITEM, 0, 0},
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
    {MP_STRING, u"title", CHAR_CODED_NAME_CHARS, nullptr, 0, 0},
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
    {MP_STRING, u"name", CHAR_CODED_NAME_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CUSTOMNAME[] = {
    {MP_MSGID, u"", 0x93, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_STRING, u"name", CHAR_OVERRIDE_NAME_CHARS, nullptr, 0, 0},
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
// One 64-bit field here, two 32-bit fields in the record: 8 bytes either way, so the total size
// agrees.
MsgFieldDef RECV_PAIRB[] = {
    {MP_MSGID, u"", 0xf8, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_PAIRA[] = {
    {MP_MSGID, u"", 0x206, nullptr, 0, 0},
    {MP_DWORD, u"agentId", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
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
// An agent id and the listed fields.
#define CHAR_RECV(name, id, ...)                                                                           \
    MsgFieldDef name[] = {{MP_MSGID, u"", id, nullptr, 0, 0}, {MP_DWORD, u"", 0, nullptr, 0, 0}, __VA_ARGS__ \
                          {MP_END, u"", 0, nullptr, 0, 0}}
// The comma belongs to the field macro, so fields are chained with spaces and an empty list leaves
// no stray comma behind: F_BYTE F_WORD is two entries, and nothing at all is valid too.
#define F_BYTE {MP_BYTE, u"", 0, nullptr, 0, 0},
#define F_WORD {MP_WORD, u"", 0, nullptr, 0, 0},
#define F_DWORD {MP_DWORD, u"", 0, nullptr, 0, 0},
#define F_QWORD {MP_QWORD, u"", 0, nullptr, 0, 0},
// The element of the appearance array: a single byte per entry.
MsgFieldDef BYTE_ITEM[] = {{MP_BYTE, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
// Written out in full, so it has to bring its own trailing comma, which the field macros otherwise
// supply. The commas inside the braces split the macro argument, but __VA_ARGS__ joins the parts
// again.
CHAR_RECV(RECV_APPEARANCE, 0x39, {MP_ARRAY_FIXED, u"", CHAR_APPEARANCE_BYTES, BYTE_ITEM, 0, 0},);
CHAR_RECV(RECV_EARNED_ATTRIBUTE, 0x3b, F_BYTE F_WORD);
CHAR_RECV(RECV_LEVEL, 0x3c, F_BYTE);
// Attribute number, base value and effective value, in the order of MsgAttribute; the earned
// attribute above has the same start but one value.
CHAR_RECV(RECV_ATTRIBUTE, 0x3d, F_BYTE F_WORD F_WORD);
CHAR_RECV(RECV_EXPERIENCE, 0x3e, F_DWORD F_DWORD);
CHAR_RECV(RECV_CHAR_KARMA, 0x3f, F_DWORD);
// Three 32-bit fields that MsgPersonality reads as an array of three floats.
CHAR_RECV(RECV_PERSONALITY, 0x40, F_DWORD F_DWORD F_DWORD);
CHAR_RECV(RECV_PROFESSION_VALUE, 0x41, F_BYTE);
CHAR_RECV(RECV_ENDURANCE_POINTS, 0x4d, F_DWORD);
CHAR_RECV(RECV_ENDURANCE_MAXIMUM, 0x4f, F_DWORD F_DWORD);
// Delta, detail, kind, skill and source. detail stands before kind, and both are bytes, so a swap
// would still decode to the right size and go unnoticed by a size check. The record is 2 + 4 + 4 +
// 1 + 1 + 4 + 4 = 20 bytes.
CHAR_RECV(RECV_HEALTH_DELTA, 0x51, F_DWORD F_BYTE F_BYTE F_DWORD F_DWORD);
CHAR_RECV(RECV_HEALTH_VALUE, 0x53, F_DWORD);
CHAR_RECV(RECV_HEALTH_MAX, 0x55, F_DWORD);
CHAR_RECV(RECV_HEALTH_RATE, 0x56, F_DWORD);
CHAR_RECV(RECV_MONSTER_FLAGS, 0x8c, F_BYTE F_BYTE);
CHAR_RECV(RECV_MONSTER_FLAG12, 0x8d, F_BYTE);
// Nothing after the agent id: the comma before the closing bracket passes an empty field list. The
// message itself says that the flag is set.
CHAR_RECV(RECV_MONSTER_FLAG14, 0x8e, );
CHAR_RECV(RECV_MONSTER_FLAG15, 0x91, );
CHAR_RECV(RECV_ITEM_USED, 0xcc, F_DWORD F_BYTE F_DWORD);
CHAR_RECV(RECV_MONSTER_FLAG13, 0x1fd, );
CHAR_RECV(RECV_EFFECTIVE_LEVEL, 0x203, F_BYTE);
CHAR_RECV(RECV_DEATH_PENALTY, 0xf6, F_BYTE);
CHAR_RECV(RECV_MONSTER_VALUE, 0x209, F_DWORD);
CHAR_RECV(RECV_SOUND_EVENT, 0x25a, F_QWORD);
// The agent id that the macro adds is here the target passed to NotifySkillTarget, not the
// character that receives the message.
CHAR_RECV(RECV_COMBAT_NOTICE, 0x262, F_DWORD);
#undef F_BYTE
#undef F_WORD
#undef F_DWORD
#undef F_QWORD
#undef CHAR_RECV

// The profession messages: the agent id, then the kind's values.
#define PROF_RECV(name, id, ...)                                                                           \
    MsgFieldDef name[] = {{MP_MSGID, u"", id, nullptr, 0, 0}, {MP_DWORD, u"", 0, nullptr, 0, 0}, __VA_ARGS__ \
                          {MP_END, u"", 0, nullptr, 0, 0}}
// Again with the comma inside, so that the destroy messages can pass an empty list.
#define P_BYTE {MP_BYTE, u"", 0, nullptr, 0, 0},
#define P_DWORD {MP_DWORD, u"", 0, nullptr, 0, 0},
// Two 32-bit fields are the MsgProfInts form, maximum and then current. Create and update of a
// kind share the form, so a change to one has to be made to the other and to the record named in
// RECV.
PROF_RECV(RECV_PROF_ZEDOVEDO_CREATE, 0xa2, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_ZEDOVEDO_DESTROY, 0xa3, );
PROF_RECV(RECV_PROF_ZEDOVEDO_UPDATE, 0xa4, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_ELEMENTAL_CREATE, 0xa5, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_ELEMENTAL_DESTROY, 0xa6, );
PROF_RECV(RECV_PROF_ELEMENTAL_UPDATE, 0xa7, P_DWORD P_DWORD);
// Three 32-bit fields are the MsgProfMeter form: maximum, rate and current as floats.
PROF_RECV(RECV_PROF_ZIVOZAVI_CREATE, 0xa8, P_DWORD P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_ZIVOZAVI_DESTROY, 0xa9, );
PROF_RECV(RECV_PROF_ZIVOZAVI_UPDATE, 0xaa, P_DWORD P_DWORD P_DWORD);
// The one kind with two single bytes, MsgProfCounts: capacity, then count.
PROF_RECV(RECV_PROF_DIRUZO_CREATE, 0xab, P_BYTE P_BYTE);
PROF_RECV(RECV_PROF_DIRUZO_DESTROY, 0xac, );
PROF_RECV(RECV_PROF_DIRUZO_UPDATE, 0xad, P_BYTE P_BYTE);
// Kind, mark, rate, current and broken, as in MsgProfMorale. The byte at each end is why this does
// not fit the MsgProfMeter form.
PROF_RECV(RECV_PROF_MONSTER_MORALE_CREATE, 0xae, P_BYTE P_DWORD P_DWORD P_DWORD P_BYTE);
PROF_RECV(RECV_PROF_MONSTER_CREATE, 0xaf, );
PROF_RECV(RECV_PROF_MONSTER_DESTROY, 0xb0, );
PROF_RECV(RECV_PROF_MORALE_BREAK, 0xb1, );
PROF_RECV(RECV_PROF_MORALE_RATE, 0xb2, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_MORALE_RESTORE, 0xb3, );
// Two 32-bit fields like the MsgProfInts form, but read as floats with current first. The schema
// cannot show the difference; the record type chosen in RECV decides it.
PROF_RECV(RECV_PROF_NECRO_CREATE, 0xb4, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_NECRO_DESTROY, 0xb5, );
PROF_RECV(RECV_PROF_NECRO_UPDATE, 0xb6, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_DEDERA_CREATE, 0xb7, P_DWORD P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_DEDERA_DESTROY, 0xb8, );
PROF_RECV(RECV_PROF_DEDERA_UPDATE, 0xb9, P_DWORD P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_STATE, 0xba, P_DWORD);
PROF_RECV(RECV_PROF_THIEF_CREATE, 0xbb, P_DWORD P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_THIEF_DESTROY, 0xbc, );
PROF_RECV(RECV_PROF_THIEF_UPDATE, 0xbd, P_DWORD P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_WARRIOR_CREATE, 0xbe, P_DWORD P_DWORD);
PROF_RECV(RECV_PROF_WARRIOR_DESTROY, 0xbf, );
PROF_RECV(RECV_PROF_WARRIOR_UPDATE, 0xc0, P_DWORD P_DWORD);
#undef P_BYTE
#undef P_DWORD
#undef PROF_RECV
// Adds no agent id, unlike the two macros before it, because these messages go to the host rather
// than to a character. A message whose first field is a 32-bit number has to list it itself.
#define W_RECV(name, id, ...) \
    MsgFieldDef name[] = {{MP_MSGID, u"", id, nullptr, 0, 0}, __VA_ARGS__ {MP_END, u"", 0, nullptr, 0, 0}}
#define W_BYTE {MP_BYTE, u"", 0, nullptr, 0, 0},
#define W_DWORD {MP_DWORD, u"", 0, nullptr, 0, 0},
#define W_QWORD {MP_QWORD, u"", 0, nullptr, 0, 0},
// This field is decoded and then ignored by the handler. Taking it out would leave 4 bytes of the
// message to be read as the start of the next one.
W_RECV(RECV_CAMERA_CLEAR, 0x211, W_DWORD);
W_RECV(RECV_CAMERA_SET, 0x212, W_DWORD);
// Three fields for the position and one for the value, floats in MsgViewState.
W_RECV(RECV_VIEW_STATE_ENTER, 0xec, W_DWORD W_DWORD W_DWORD W_DWORD);
W_RECV(RECV_VIEW_STATE_LEAVE, 0xed, );
W_RECV(RECV_CINEMATIC, 0x9f, W_DWORD W_BYTE);
// The first 32-bit field is the one the record calls unused; then come the three 64-bit values and
// the byte that becomes the add flag.
W_RECV(RECV_PRELOAD_COMPOSITE, 0xa1, W_DWORD W_QWORD W_QWORD W_QWORD W_BYTE);
W_RECV(RECV_PRELOAD_MODEL, 0xa0, W_DWORD W_BYTE);
W_RECV(RECV_HINT, 0x5a, W_DWORD);
W_RECV(RECV_WORLD_MAP, 0x82, W_DWORD W_DWORD);
#undef W_BYTE
#undef W_DWORD
#undef W_QWORD
#undef W_RECV
// No agent id either. The one field is the content uid of the override, read through
// MsgServerValue.
MsgFieldDef RECV_PROF_BAR_OVERRIDE[] = {
    {MP_MSGID, u"", 0x191, nullptr, 0, 0}, {MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};

// From here on the 32-bit field after the id is a player id, not an agent id, matching the records
// that OnCrafting takes.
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
// Up to CRAFTING_RECIPE_WORDS_PER_MSG words in one array; count and pointer in MsgCraftRecipes
// come from this single entry.
MsgFieldDef RECV_CRAFT_RECIPES[] = {
    {MP_MSGID, u"", 0x1ff, nullptr, 0, 0},
    {MP_DWORD, u"playerId", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"words", CRAFTING_RECIPE_WORDS_PER_MSG, DWORD_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// Joins schema and handler. The record type used inside the handler has to fit the schema beside
// it, and the compiler cannot check that. For the templates the record is the second argument, as
// in RecvProfessionCreate<CProfessionNecro, MsgProfNecro>. An id may stand here once; the order of
// rows plays no part in the handlers.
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
    {RECV_APPEARANCE, RecvAppearance},
    {RECV_EARNED_ATTRIBUTE, RecvEarnedAttribute},
    {RECV_LEVEL, RecvLevel},
    {RECV_ATTRIBUTE, RecvAttributeValues},
    {RECV_EXPERIENCE, RecvExperience},
    {RECV_CHAR_KARMA, RecvCharKarma},
    {RECV_PERSONALITY, RecvPersonality},
    {RECV_PROFESSION_VALUE, RecvProfessionValue},
    {RECV_ENDURANCE_POINTS, RecvEndurancePoints},
    {RECV_ENDURANCE_MAXIMUM, RecvEnduranceMaximum},
    {RECV_HEALTH_DELTA, RecvHealthDelta},
    {RECV_HEALTH_VALUE, RecvHealthValue},
    {RECV_HEALTH_MAX, RecvHealthMax},
    {RECV_HEALTH_RATE, RecvHealthRate},
    {RECV_MONSTER_FLAGS, RecvMonsterFlags},
    {RECV_MONSTER_FLAG12, RecvMonsterFlag12},
    {RECV_MONSTER_FLAG14, RecvMonsterFlagSet<CHAR_FLAG_14>},
    {RECV_MONSTER_FLAG15, RecvMonsterFlagSet<CHAR_FLAG_15>},
    {RECV_ITEM_USED, RecvItemUsed},
    {RECV_MONSTER_FLAG13, RecvMonsterFlagSet<CHAR_FLAG_13>},
    {RECV_EFFECTIVE_LEVEL, RecvEffectiveLevel},
    {RECV_DEATH_PENALTY, RecvDeathPenalty},
    {RECV_MONSTER_VALUE, RecvMonsterValue},
    {RECV_SOUND_EVENT, RecvSoundEvent},
    {RECV_COMBAT_NOTICE, RecvCombatNotice},
    {RECV_PROF_ZEDOVEDO_CREATE, RecvProfessionCreate<CProfessionZedovedo, MsgProfInts>},
    {RECV_PROF_ZEDOVEDO_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_ZEDOVEDO_UPDATE, RecvProfessionUpdate<CProfessionZedovedo, MsgProfInts>},
    {RECV_PROF_ELEMENTAL_CREATE, RecvProfessionCreate<CProfessionElemental, MsgProfInts>},
    {RECV_PROF_ELEMENTAL_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_ELEMENTAL_UPDATE, RecvProfessionUpdate<CProfessionElemental, MsgProfInts>},
    {RECV_PROF_ZIVOZAVI_CREATE, RecvProfessionCreate<CProfessionZivozavi, MsgProfMeter>},
    {RECV_PROF_ZIVOZAVI_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_ZIVOZAVI_UPDATE, RecvProfessionUpdate<CProfessionZivozavi, MsgProfMeter>},
    {RECV_PROF_DIRUZO_CREATE, RecvProfessionCreate<CProfessionDiruzo, MsgProfCounts>},
    {RECV_PROF_DIRUZO_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_DIRUZO_UPDATE, RecvProfessionUpdate<CProfessionDiruzo, MsgProfCounts>},
    {RECV_PROF_MONSTER_MORALE_CREATE, RecvMonsterMoraleCreate},
    {RECV_PROF_MONSTER_CREATE, RecvMonsterCreate},
    {RECV_PROF_MONSTER_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_MORALE_BREAK, RecvMoraleBreak},
    {RECV_PROF_MORALE_RATE, RecvMoraleRate},
    {RECV_PROF_MORALE_RESTORE, RecvMoraleRestore},
    {RECV_PROF_NECRO_CREATE, RecvProfessionCreate<CProfessionNecro, MsgProfNecro>},
    {RECV_PROF_NECRO_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_NECRO_UPDATE, RecvProfessionUpdate<CProfessionNecro, MsgProfNecro>},
    {RECV_PROF_DEDERA_CREATE, RecvProfessionCreate<CProfessionDedera, MsgProfMeter>},
    {RECV_PROF_DEDERA_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_DEDERA_UPDATE, RecvProfessionUpdate<CProfessionDedera, MsgProfMeter>},
    {RECV_PROF_STATE, RecvProfessionState},
    {RECV_PROF_THIEF_CREATE, RecvProfessionCreate<CProfessionThief, MsgProfMeter>},
    {RECV_PROF_THIEF_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_THIEF_UPDATE, RecvProfessionUpdate<CProfessionThief, MsgProfMeter>},
    {RECV_PROF_WARRIOR_CREATE, RecvProfessionCreate<CProfessionWarrior, MsgProfInts>},
    {RECV_PROF_WARRIOR_DESTROY, RecvProfessionDestroy},
    {RECV_PROF_WARRIOR_UPDATE, RecvProfessionUpdate<CProfessionWarrior, MsgProfInts>},
    {RECV_PROF_BAR_OVERRIDE, RecvProfessionBarOverride},
    {RECV_CAMERA_CLEAR, RecvCameraClear},
    {RECV_CAMERA_SET, RecvCameraSet},
    {RECV_VIEW_STATE_ENTER, RecvViewStateEnter},
    {RECV_VIEW_STATE_LEAVE, RecvViewStateLeave},
    {RECV_CINEMATIC, RecvCinematic},
    {RECV_PRELOAD_COMPOSITE, RecvPreloadComposite},
    {RECV_PRELOAD_MODEL, RecvPreloadModel},
    {RECV_HINT, RecvHint},
    {RECV_WORLD_MAP, RecvWorldMap},
    {RECV_CRAFT_CLEAR_RECIPES, RecvCraftClearRecipes},
    {RECV_CRAFT_LEARN, RecvCraftLearn},
    {RECV_CRAFT_DISCIPLINES, RecvCraftDisciplines},
    {RECV_CRAFT_RATING, RecvCraftRating},
    {RECV_CRAFT_STOP, RecvCraftStop},
    {RECV_CRAFT_NOTICE, RecvCraftNotice},
    {RECV_CRAFT_RECIPES, RecvCraftRecipes},
};

}  // namespace

// Gives access to the table without registering it. The array has static storage, so the pointer
// stays valid; count must point to a variable because it is written without a test.
const MsgRecvDef* CharGetMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

// May be called again and from several threads: call_once lets one caller register while others
// wait until that is done, so on return the tables are on the channel.
void CharRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        uint32_t sendCount = 0;
        // Send and receive tables go to the channel in a single call. The send table comes from
        // the send code, so both directions of the module depend on this one function.
        MsgFieldDef* const* send = CharGetMsgSendTable(&sendCount);
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, sendCount, send, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

// Adds a further receive table to the same channel, without a send table. The flag belongs to the
// caller: it has to be one per table and outlive the calls, because a second table passed with a
// flag already used is skipped silently.
void CharRegisterRecvTable(std::once_flag* flag, const MsgRecvDef* table, uint32_t count) {
    std::call_once(*flag, [table, count] { MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, count, table); });
}

}  // namespace CharClient

namespace {

// Registers the messages at program start. Null means that there is no exit function to run, so
// this step undoes nothing at shutdown.
StartupExitFn Startup() {
    CharClient::CharRegisterMsgs();
    return nullptr;
}

// Ties Startup to the STARTUP_GAME_CHAR stage. Code that needs the tables earlier can call
// CharRegisterMsgs itself; the once flag then turns this step into a no-op.
STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.Msgs", Startup);

}  // namespace
