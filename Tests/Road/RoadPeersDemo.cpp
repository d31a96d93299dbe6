// The demo servers: the road's peers serving one client after another for
// as long as the demo runs. Every request the client sends on the road is
// answered; one the servers do not serve is logged and answered with an
// error, and a connection that breaks the wire is logged and closed.

#include "Tests/Road/RoadPeers.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Chat/ChatConst.h"
#include "Engine/Text/Text.h"
#include "Services/Guid/Guid.h"
#include "Game/Item/ItemConst.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Road/RoadData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Road {

using namespace Wire;

namespace {

// The game server's poll for the client's messages: between polls the
// world goes on.
constexpr uint32_t DEMO_POLL_MS = 250;
// A message whose id has come is whole within this.
constexpr uint32_t DEMO_MESSAGE_MS = 10000;
// The client's notices to the authentication server, which need no answer:
// keep-alive, greetings, system information, options, the data CRC and the
// flag.
constexpr uint32_t AUTH_NOTICES[] = {0, 1, 2, 15, 22, 35, 38};
constexpr uint32_t AUTH_OPENING_BYTES = 16;
// The character record's value.
constexpr uint32_t CHARACTER_VALUE = 77;
// The offset of the map id in the game connection's opening record.
constexpr size_t OPENING_MAP_OFFSET = 24;
// The error codes of a character creation refused.
constexpr uint32_t NAME_INVALID = 26;

enum class ERead { MESSAGE, IDLE, ENDED };

// The next message of the connected client: IDLE when none came within a
// poll, ENDED when the connection closed, broke the wire or another client
// waits (the newer one replaces it).
ERead ReadDemo(Peers::CGcServer& s, Peers::GcWireMsg* msg, const std::atomic<bool>& stopping, DemoState& state,
               const char* server) {
    if (stopping || !s.IsConnected())
        return ERead::ENDED;
    if (s.ConnectionWaiting()) {
        DemoLog(state, "%s: another client connects; the last one is let go", server);
        return ERead::ENDED;
    }
    if (!s.WaitReadable(DEMO_POLL_MS))
        return ERead::IDLE;
    if (s.Read(msg, DEMO_MESSAGE_MS))
        return ERead::MESSAGE;
    if (msg->id && !s.Failure().empty())
        DemoLog(state, "%s: message %u cannot be read; the connection is closed", server, msg->id);
    else
        DemoLog(state, "%s: the client closed the connection", server);
    return ERead::ENDED;
}

Peers::CGcMsgBuilder ErrorReply(uint32_t transId, uint32_t error) {
    return Peers::CGcMsgBuilder(REPLY_ERROR).U32(transId).Err(error, 0, 0, 0);
}

Peers::CGcMsgBuilder FinishReply(uint32_t transId) {
    return Peers::CGcMsgBuilder(REPLY_FINISH).U32(transId).U32(0).U32(0).Err(0, 0, 0, 0);
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text)
        out.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
    return out;
}

Peers::CGcMsgBuilder& F32(Peers::CGcMsgBuilder& msg, float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return msg.U32(bits);
}

// The demo world's messages: items, inventory, health, characters.
constexpr uint32_t MSG_ENDURANCE_CREATE = 0x4b;
constexpr uint32_t MSG_HEALTH_CREATE = 0x52;
constexpr uint32_t MSG_HEALTH_VALUE = 0x53;
constexpr uint32_t MSG_INVENTORY_CREATE = 0x5e;
constexpr uint32_t MSG_INVENTORY_READY = 0x5f;
constexpr uint32_t MSG_INVENTORY_ADD = 0x5b;
constexpr uint32_t MSG_INVENTORY_EQUIP = 0x62;
constexpr uint32_t MSG_INVENTORY_COINS = 0x6b;
constexpr uint32_t MSG_INVENTORY_SLOTS = 0x6d;
constexpr uint32_t MSG_INVENTORY_BAG = 0x69;
constexpr uint32_t MSG_ACTIVE_WEAPON_SET = 0x68;
constexpr uint32_t MSG_ITEM_PLAIN = 0x140;
constexpr uint32_t MSG_ITEM_ARMOR = 0x141;
constexpr uint32_t MSG_ITEM_STACK = 0x149;
constexpr uint32_t MSG_ITEM_WEAPON = 0x14c;
constexpr uint32_t MSG_ITEM_QUANTITY = 0x13e;
constexpr uint32_t MSG_SKILL_LEARNED = 0xd2;
constexpr uint32_t MSG_SKILL_PALETTE = 0xd3;
constexpr uint32_t MSG_CORE_STATS_CREATE = 0x36;
constexpr uint32_t MSG_APPEARANCE = 0x39;
constexpr uint32_t MSG_CORE_STATS_READY = 0x37;
constexpr uint32_t MSG_LEVEL = 0x3c;
constexpr uint32_t MSG_ATTRIBUTE = 0x3d;
constexpr uint32_t MSG_EFFECTIVE_LEVEL = 0x203;
constexpr uint32_t MSG_PROFESSION_VALUE = 0x41;
// The professions the demo's people follow.
constexpr uint8_t PROFESSION_WARRIOR = 2;
constexpr uint8_t PROFESSION_THIEF = 5;
// A character's attitude toward the hero: the wolves are hostile, the
// vendor friendly.
constexpr uint32_t MSG_ATTITUDE = 0x2f;
constexpr uint32_t MSG_NAME_TEXT = 0x92;
// A monster's two marks (a byte each): the first offers its service to
// the hero, which makes the vendor one to interact with.
constexpr uint32_t MSG_MONSTER_MARKS = 0x8c;
constexpr uint32_t ATTITUDE_FRIENDLY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t MSG_INVENTORY_REMOVE = 0x64;
constexpr uint32_t MSG_ITEM_DESTROY = 0x14f;
// The client throws an item away {item, quantity}, moves one {item,
// quantity, location, slot} or uses one {item}; the server moves one
// {agent, item, location, slot}.
constexpr uint32_t MSG_ITEM_DISCARD = 0x1e;
constexpr uint32_t MSG_ITEM_MOVE = 0x1f;
constexpr uint32_t MSG_INVENTORY_MOVE = 0x63;
constexpr uint32_t MSG_ITEM_USE = 0x27;
// The client equips a bag {item, bag slot}, takes one off {bag slot, slot},
// has two change places {bag slot, bag slot}, equips an item {item,
// equipment slot} or takes one off {item, slot}; the server takes a worn
// item off {agent, item} and a bag to the pack {agent, bag slot, slot}.
constexpr uint32_t MSG_SWAP_BAGS = 0x20;
constexpr uint32_t MSG_EQUIP_BAG = 0x22;
constexpr uint32_t MSG_UNEQUIP_BAG = 0x25;
constexpr uint32_t MSG_EQUIP_ITEM = 0x37;
constexpr uint32_t MSG_UNEQUIP_ITEM = 0x38;
constexpr uint32_t MSG_INVENTORY_UNEQUIP = 0x71;
constexpr uint32_t MSG_INVENTORY_BAG_TO_PACK = 0x72;
// An item's flags {item, flags}: one that has been worn is bound to the hero
// (bound, and the first bit: to the hero itself).
constexpr uint32_t MSG_ITEM_FLAGS = 0x13d;
// The hero's bag slots; each bag holds INVENTORY_SLOTS slots of the pack.
constexpr uint32_t BAG_SLOTS = 5;
// The objective tracker's counter and its count.
constexpr uint32_t MSG_OBJECTIVE_COUNTER = 0x199;
constexpr uint32_t MSG_OBJECTIVE_COUNT = 0x198;
// The most units of an objective's coded name, its end included.
constexpr size_t OBJECTIVE_TEXT_UNITS = 8;
// The vendor: what the client asks (buy, buy back, sell, a tab, close)
// and what the server tells (the vendor, its service, tab, goods, the
// current tab, the goods' end, open, a transaction's end, closed).
constexpr uint32_t MSG_VENDOR_BUY = 0x86;
constexpr uint32_t MSG_VENDOR_BUY_BACK = 0x87;
constexpr uint32_t MSG_VENDOR_SELL = 0x89;
constexpr uint32_t MSG_VENDOR_SELECT_TAB = 0x8a;
constexpr uint32_t MSG_VENDOR_CLOSE = 0x8b;
constexpr uint32_t MSG_VENDOR_CREATE = 0x1ee;
constexpr uint32_t MSG_VENDOR_SERVICE = 0x1e6;
constexpr uint32_t MSG_VENDOR_TAB = 0x1e7;
constexpr uint32_t MSG_VENDOR_GOODS = 0x1e8;
constexpr uint32_t MSG_VENDOR_CURRENT_TAB = 0x1ef;
constexpr uint32_t MSG_VENDOR_GOODS_END = 0x1ed;
constexpr uint32_t MSG_VENDOR_OPENED = 0x1eb;
constexpr uint32_t MSG_VENDOR_DONE = 0x1f1;
constexpr uint32_t MSG_VENDOR_CLOSED = 0x1f0;
// The mail: the client reads, deletes or takes an item; the server sends a
// parcel's body, item and header, an item taken, a parcel removed and a
// request's response.
constexpr uint32_t MSG_MAIL_DELETE = 0x5c;
constexpr uint32_t MSG_MAIL_TAKE = 0x62;
constexpr uint32_t MSG_MAIL_ITEM = 0x159;
constexpr uint32_t MSG_MAIL_BODY = 0x15a;
constexpr uint32_t MSG_MAIL_HEADER = 0x15c;
constexpr uint32_t MSG_MAIL_REMOVED = 0x15d;
constexpr uint32_t MSG_MAIL_TAKEN = 0x15f;
constexpr uint32_t MSG_MAIL_RESPONSE = 0x160;
constexpr uint32_t MSG_MAIL_READ = 0x5d;
// The client writes a mail: each attached item, the body, then the mail
// {request, recipient's id, name, subject, coins}.
constexpr uint32_t MSG_MAIL_ATTACH = 0x64;
constexpr uint32_t MSG_MAIL_WRITE_BODY = 0x65;
constexpr uint32_t MSG_MAIL_SEND = 0x66;
// A mail request's response: 0 is done, anything else a failure.
constexpr uint32_t MAIL_DONE = 0;
constexpr uint32_t MAIL_REFUSED = 1;
// The hero's word, once defeated, that it wants to rise again.
constexpr uint32_t MSG_DEFEATED_REQUEST = 0x3e;
// The client asks to represent a guild (its id, zeros for none); the server
// tells the player's represented guild {player, id}.
constexpr uint32_t MSG_REPRESENT_GUILD = 0x82;
constexpr uint32_t MSG_PLAYER_GUILD = 0x9c;
// A guild's tag {guild id, tag}.
constexpr uint32_t MSG_GUILD_TAG = 0x24c;
constexpr uint8_t DEMO_GUILD_ID[16] = {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
                                       0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF};
// The life signals of a character: its death {kind, flags, damage type,
// skill, killer} and its revival {kind, value}.
constexpr uint8_t SIGNAL_DEATH = 4;
// The damage type of a wolf's bite, which the death names.
constexpr uint8_t DAMAGE_TYPE_PHYSICAL = 5;
constexpr uint8_t SIGNAL_REVIVE = 20;
constexpr uint32_t MAIL_PARCEL = 1;
constexpr uint32_t MAIL_ITEM = 6001;
constexpr uint32_t MAIL_FLAG_READ = 0x10;
// The interact order the client's agent signal carries: kind 7, the
// target agent.
constexpr uint8_t SIGNAL_INTERACT = 7;
// A hit: {kind, source, skill, sync id, amount, flags, damage type, third
// byte} and one empty pair of eight bytes.
constexpr uint8_t SIGNAL_DAMAGE = 2;
constexpr uint16_t SIGNAL_SYNC_NONE = 0xFFFF;
constexpr size_t SIGNAL_DAMAGE_BYTES = 26;
constexpr uint32_t HERO_LEVEL = 12;
// A vendor transaction's results: the client takes any result but 0 as
// done, and 0 (with 3 and 4) as refused for want of room in the pack.
constexpr uint32_t VENDOR_DONE = 1;
constexpr uint32_t VENDOR_REFUSED = 0;
constexpr uint32_t INVENTORY_SLOTS = 20;
constexpr uint32_t HERO_COINS = 1250;
constexpr float HERO_HEALTH = 500.0f;
constexpr uint32_t HERO_ENDURANCE = 100;
constexpr float WOLF_HEALTH = 120.0f;
// What a health potion gives back.
constexpr float POTION_HEALTH = 150.0f;
// The wolves stand round the start, far enough that no collider overlaps
// another: the hero walks freely from where it enters.
constexpr float WOLF_DISTANCE = 90.0f;
// A skill used on a wolf takes this much of its health; the wolf then
// bites back this much each bite, until the hero falls.
constexpr float SKILL_DAMAGE = 45.0f;
constexpr float BITE_DAMAGE = 12.0f;
constexpr auto BITE_PERIOD = std::chrono::seconds(3);
constexpr auto REVIVAL_HEALTH_DELAY = std::chrono::milliseconds(500);
// Cato's lines come this often, the first once the hero has arrived.
constexpr auto CHAT_PERIOD = std::chrono::seconds(45);
constexpr auto CHAT_FIRST = std::chrono::seconds(8);
// The first item id the servers give.
constexpr uint32_t ITEM_INSTANCE_FIRST = 5001;

struct DemoItem {
    uint32_t defId;
    uint32_t kind;
    // The equipment slot, or CHAR_EQUIP_SLOT_NONE for the inventory.
    uint32_t equipSlot;
    uint32_t quantity;
};
constexpr uint32_t IN_PACK = 59;
// What the hero carries: a sword, a shield and armour worn, potions, ore
// and a bag in the pack.
constexpr DemoItem HERO_ITEMS[] = {
    {Demo::ITEM_SWORD, MSG_ITEM_WEAPON, 29, 1},   {Demo::ITEM_SHIELD, MSG_ITEM_WEAPON, 30, 1},
    {Demo::ITEM_HELM, MSG_ITEM_ARMOR, 5, 1},      {Demo::ITEM_COAT, MSG_ITEM_ARMOR, 2, 1},
    {Demo::ITEM_BOOTS, MSG_ITEM_ARMOR, 3, 1},     {Demo::ITEM_POTION, MSG_ITEM_STACK, IN_PACK, 5},
    {Demo::ITEM_ORE, MSG_ITEM_STACK, IN_PACK, 12}, {Demo::ITEM_BAG, MSG_ITEM_PLAIN, IN_PACK, 1},
};
// A skill of the hero's bar and the slot it shows in: a standard slot's
// by its standard palette, a weapon slot's by its weapon's palette.
struct DemoSkill {
    uint32_t skill;
    uint32_t palette;
    uint8_t slot;
};
// The last skill-bar slot a standard palette fills.
constexpr uint8_t STANDARD_SLOT_LAST = 4;
constexpr DemoSkill HERO_SKILLS[] = {
    {Demo::SKILL_FIREBOLT, Demo::PALETTE_FIREBOLT, 1}, {Demo::SKILL_SHIELD, Demo::PALETTE_SHIELD, 2},
    {Demo::SKILL_SPRINT, Demo::PALETTE_SPRINT, 3},     {Demo::SKILL_ROOT, Demo::PALETTE_ROOT, 4},
    {Demo::SKILL_STRIKE, Demo::PALETTE_SWORD, 5},      {Demo::SKILL_SLASH, Demo::PALETTE_SWORD, 6},
    {Demo::SKILL_LUNGE, Demo::PALETTE_SWORD, 7},       {Demo::SKILL_BASH, Demo::PALETTE_SHIELD_HAND, 8},
    {Demo::SKILL_BLOCK, Demo::PALETTE_SHIELD_HAND, 9},
};
// A use of a slot is answered (its pending mark cleared) and its skill
// recharges: a weapon's skill briefly, the heal and the standard slots'
// skills for longer.
constexpr uint32_t MSG_SLOT_ANSWERED = 0xda;
constexpr uint32_t MSG_SKILL_RECHARGE = 0xdf;
constexpr uint32_t WEAPON_SLOT_FIRST = 5;
constexpr uint32_t WEAPON_RECHARGE_MS = 2000;
constexpr uint32_t SLOT_RECHARGE_MS = 10000;
// The skill order the hero casts a used skill under: an action of the
// cast's length on the hero's second command layer, whose behaviour is the
// order {kind 34, flags, skill, slot, step, target, skill flags (flush)}
// in the second order track; the skill's result signal {16} of the same
// behaviour ends it once the cast is over.
constexpr uint8_t ORDER_SKILL = 34;
constexpr uint8_t ORDER_FLAG_SECOND_TRACK = 0x20;
constexpr uint8_t SKILL_ORDER_FLUSH = 1;
constexpr uint32_t SKILL_ORDER_BYTES = 13;
constexpr uint8_t SIGNAL_SKILL_RESULT = 16;
constexpr uint32_t SKILL_CAST_MS = 600;
constexpr auto SKILL_RESULT_DELAY = std::chrono::milliseconds(SKILL_CAST_MS + 100);
// Behaviour ids the server gives (bit 31 marks the client's own).
constexpr uint32_t SKILL_ORDER_FIRST = 0x100;
// The vendor's goods: definition, price and the kind of item bought.
struct Ware {
    uint32_t defId;
    uint32_t price;
    uint32_t kind;
};
constexpr Ware VENDOR_WARES[] = {
    {Demo::ITEM_POTION, 25, MSG_ITEM_STACK},
    {Demo::ITEM_HELM, 180, MSG_ITEM_ARMOR},
    {Demo::ITEM_BOOTS, 120, MSG_ITEM_ARMOR},
    {Demo::ITEM_BAG, 60, MSG_ITEM_PLAIN},
};

const char16_t* const CATO_LINES[] = {
    u"Wolves again by the old road. Mind your boots.",
    u"Anyone selling ore? I pay in coin.",
    u"The lanterns are lit at the keep tonight.",
};
constexpr const char* CATO_WHISPER = "Psst. The vendor by the road has good potions.";
constexpr const char* CATO_WHISPER_BACK = "Can't talk now, wolves! Later.";
// Cato as the portal names a sender: its id and name.
constexpr const char* CATO_PORTAL_SENDER = "$C3C2C1C0-C5C4-C7C6-C8C9-CACBCCCDCECF;Cato Reed";

std::vector<uint8_t> ItemCreate(uint32_t itemId, const DemoItem& item) {
    Peers::CGcMsgBuilder msg(item.kind);
    msg.U32(itemId).U32(item.defId).U8(0);
    switch (item.kind) {
        case MSG_ITEM_WEAPON: msg.U32(0).U32(0).U8(0).U32(0); break;
        case MSG_ITEM_ARMOR: msg.U32(0).Zeros(2 * ConstItem::COLOR_SLOTS).U32(0); break;
        case MSG_ITEM_STACK: msg.U32(item.quantity); break;
        default: break;
    }
    return msg.Bytes();
}

Peers::CGcMsgBuilder HealthCreate(uint32_t agentId, float health) {
    Peers::CGcMsgBuilder msg(MSG_HEALTH_CREATE);
    msg.U32(agentId).U8(0);
    F32(msg, health);
    F32(msg, health);
    return F32(msg, 0.0f);
}

Peers::CGcMsgBuilder HealthValue(uint32_t agentId, float health) {
    Peers::CGcMsgBuilder msg(MSG_HEALTH_VALUE);
    msg.U32(agentId);
    return F32(msg, health);
}

void Append(std::vector<std::vector<uint8_t>>* to, std::vector<std::vector<uint8_t>> more) {
    for (std::vector<uint8_t>& msg : more)
        to->push_back(std::move(msg));
}

// The world around the hero: its inventory and equipment, its skills in
// the bar, its health, Cato (another player) beside it, the vendor and the
// wolves.
struct DemoWorld {
    // The items in the hero's pack: id, definition and slot.
    struct PackItem {
        uint32_t itemId;
        uint32_t defId;
        uint32_t slot;
        uint32_t quantity;
        uint32_t kind;
    };
    std::vector<PackItem> pack;
    // The items worn (their slot the equipment slot) and the bags' items by
    // bag slot (0 for none).
    std::vector<PackItem> worn;
    uint32_t bags[BAG_SLOTS] = {};
    uint32_t coins = HERO_COINS;
    uint32_t nextItem = ITEM_INSTANCE_FIRST;
    float heroHealth = HERO_HEALTH;
    float wolfHealth[Demo::WOLF_COUNT] = {};
    // A wolf the hero has hurt bites back.
    bool wolfAngry[Demo::WOLF_COUNT] = {};
    uint32_t wolvesLeft = Demo::WOLF_COUNT;
    std::chrono::steady_clock::time_point nextBite;
    std::chrono::steady_clock::time_point nextChat;
    uint32_t chatLine = 0;
    bool whispered = false;
    // A whisper of Cato's to send through the portal; the whispers the
    // client has sent so far.
    std::string whisper;
    size_t whispersHeard = 0;
    bool vendorOpen = false;
    bool mailTaken = false;
    // The items attached to the mail being written.
    std::vector<uint32_t> mailAttached;
    bool mailRead = false;
    bool heroDead = false;
    // The risen hero's health is told once its revival has run.
    bool healthDue = false;
    std::chrono::steady_clock::time_point healthAt;
    // The hero's skill orders whose result is still to be told.
    struct PendingResult {
        uint32_t order;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<PendingResult> results;
    uint32_t nextOrder = SKILL_ORDER_FIRST;
    // The message ids the world does not serve, each logged once.
    std::vector<uint32_t> unserved;
    // The channel requests of the client that the world has taken, those
    // of earlier plays counted.
    size_t channelRequests = 0;
};

// A new item of that kind in the hero's pack, at its first free slot; no
// messages when the pack is full.
// A new item of that kind in the pack's slot.
std::vector<std::vector<uint8_t>> AddToPackAt(DemoWorld* world, const DemoItem& item, uint32_t slot) {
    const uint32_t itemId = world->nextItem++;
    world->pack.push_back({itemId, item.defId, slot, item.quantity, item.kind});
    return {ItemCreate(itemId, item), Peers::CGcMsgBuilder(MSG_INVENTORY_ADD)
                                          .U32(ROAD_AGENT_ID)
                                          .U32(itemId)
                                          .U8(ConstItem::LOCATION_NONE)
                                          .U32(slot)
                                          .Bytes()};
}

// The pack's item in that slot, or null.
DemoWorld::PackItem* PackItemAt(DemoWorld* world, uint32_t slot) {
    for (DemoWorld::PackItem& held : world->pack)
        if (held.slot == slot)
            return &held;
    return nullptr;
}

// The pack's slots: those of every bag slot up to the last bag worn.
uint32_t PackSlots(const DemoWorld& world) {
    uint32_t bags = BAG_SLOTS;
    while (bags && !world.bags[bags - 1])
        --bags;
    return bags * INVENTORY_SLOTS;
}

// Whether a bag is worn whose slots hold that slot.
bool PackSlotOpen(const DemoWorld& world, uint32_t slot) {
    return slot / INVENTORY_SLOTS < BAG_SLOTS && world.bags[slot / INVENTORY_SLOTS];
}

// A new item of that kind in the pack's first free slot (none when the
// pack is full).
std::vector<std::vector<uint8_t>> AddToPack(DemoWorld* world, const DemoItem& item) {
    uint32_t slot = 0;
    while (slot < PackSlots(*world) && (PackItemAt(world, slot) || !PackSlotOpen(*world, slot)))
        ++slot;
    if (slot >= PackSlots(*world))
        return {};
    return AddToPackAt(world, item, slot);
}

// Items of that kind for the hero's pack: a stackable one joins the first
// stack of its definition with room for it, as its new count; any other
// lands as a new item (none when the pack is full).
std::vector<std::vector<uint8_t>> PackItems(DemoWorld* world, const DemoItem& item) {
    if (item.kind == MSG_ITEM_STACK) {
        for (DemoWorld::PackItem& held : world->pack) {
            if (held.kind != MSG_ITEM_STACK || held.defId != item.defId ||
                held.quantity + item.quantity > ConstItem::MAX_STACK_QUANTITY)
                continue;
            held.quantity += item.quantity;
            return {Peers::CGcMsgBuilder(MSG_ITEM_QUANTITY).U32(held.itemId).U32(held.quantity).Bytes()};
        }
    }
    return AddToPack(world, item);
}

const uint8_t OTHER_ID[16] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,
                              0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF};
const uint8_t PARTY_ID[16] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7,
                              0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};

// The target of the interact order an agent signal carries; 0 for another
// signal.
uint32_t InteractTarget(const Peers::GcWireMsg& msg) {
    if (msg.fields.empty())
        return 0;
    const std::vector<uint8_t>& behavior = msg.fields.back();
    uint32_t target = 0;
    if (behavior.size() == 6 && behavior[1] == SIGNAL_INTERACT)
        memcpy(&target, behavior.data() + 2, sizeof(target));
    return target;
}

// The core stats (level, effective level, the four attributes the hero
// sheet lists, each at its full value), profession and health of a
// character the client builds a model from.
void AppendCharacterStats(std::vector<std::vector<uint8_t>>* out, uint32_t agentId, float health,
                          uint8_t profession = PROFESSION_WARRIOR, const uint8_t* appearance = nullptr) {
    constexpr uint16_t ATTRIBUTES[] = {180, 150, 170, 160};
    out->push_back(Peers::CGcMsgBuilder(MSG_CORE_STATS_CREATE).U32(agentId).Bytes());
    if (appearance)
        out->push_back(
            Peers::CGcMsgBuilder(MSG_APPEARANCE).U32(agentId).Block(appearance, CHARACTER_APPEARANCE_BYTES).Bytes());
    out->push_back(Peers::CGcMsgBuilder(MSG_LEVEL).U32(agentId).U8(HERO_LEVEL).Bytes());
    out->push_back(Peers::CGcMsgBuilder(MSG_EFFECTIVE_LEVEL).U32(agentId).U8(HERO_LEVEL).Bytes());
    for (uint8_t attribute = 1; attribute <= 4; ++attribute) {
        const uint16_t value = ATTRIBUTES[attribute - 1];
        out->push_back(Peers::CGcMsgBuilder(MSG_ATTRIBUTE).U32(agentId).U8(attribute).U16(value).U16(value).Bytes());
    }
    out->push_back(Peers::CGcMsgBuilder(MSG_PROFESSION_VALUE).U32(agentId).U8(profession).Bytes());
    out->push_back(Peers::CGcMsgBuilder(MSG_CORE_STATS_READY).U32(agentId).Bytes());
    out->push_back(HealthCreate(agentId, health).Bytes());
}

// Another player's character, with the hero's body: its core stats and
// health come between its creation and its finalizing, as the hero's do,
// so that the client builds its model.
std::vector<std::vector<uint8_t>> PlayerCharacterEntry(uint32_t agentId, uint32_t player, float x, float y,
                                                       uint8_t profession) {
    std::vector<std::vector<uint8_t>> entry =
        CharacterEntry(agentId, PLAYER_CHARACTER_WORD | player, x, y, ROAD_HERO_HEIGHT, ROAD_HERO_RADIUS);
    std::vector<std::vector<uint8_t>> stats;
    AppendCharacterStats(&stats, agentId, HERO_HEALTH, profession);
    entry.insert(entry.begin() + 1, stats.begin(), stats.end());
    return entry;
}

// A monster's shown name: coded text of one of the demo's texts.
std::vector<uint8_t> NameText(uint32_t agentId, uint32_t textId) {
    const std::u16string coded = TextEncodeIdArgs(textId, {});
    TextBuffersRecycle();
    return Peers::CGcMsgBuilder(MSG_NAME_TEXT).U32(agentId).TextEnded(coded).Bytes();
}

// A monster of a species with its shown name, given before it is
// finalized so that its plate never goes without one; its body is as tall
// as its figure.
std::vector<std::vector<uint8_t>> NamedMonsterEntry(uint32_t agentId, uint32_t species, float x, float y,
                                                    uint32_t nameText, float height = ROAD_MONSTER_HEIGHT) {
    std::vector<std::vector<uint8_t>> entry = CharacterEntry(agentId, MONSTER_WORD | species, x, y, height);
    entry.insert(entry.begin() + 1, NameText(agentId, nameText));
    return entry;
}

// How long before the hero's entry Brin's letter was sent.
constexpr uint32_t MAIL_AGE_SECONDS = 25 * 60;

// The mail waiting for the hero: a letter from Brin with a potion, sent a
// while before the hero entered.
std::vector<std::vector<uint8_t>> DemoMail() {
    const uint32_t now = TimeFileTimeToSeconds(TimeGetFileTime());
    return {Peers::CGcMsgBuilder(MSG_MAIL_BODY)
                .U32(MAIL_PARCEL)
                .TextEnded(u"Found this by the well. Thought you could use it on the road. - Brin")
                .Bytes(),
            Peers::CGcMsgBuilder(MSG_MAIL_ITEM).U32(MAIL_PARCEL).U32(MAIL_ITEM).U32(Demo::ITEM_POTION).U32(0).U16(1).Bytes(),
            Peers::CGcMsgBuilder(MSG_MAIL_HEADER)
                .U32(MAIL_PARCEL)
                .U32(0)
                .U32(0)
                .U32(now > MAIL_AGE_SECONDS ? now - MAIL_AGE_SECONDS : 0)
                .TextEnded(Demo::PARTY_NAME)
                .TextEnded(u"A gift for the road")
                .Bytes()};
}

// The goods of the vendor's one tab: the tab made current, one message per
// ware and the end of the goods, which the window shows.
std::vector<std::vector<uint8_t>> VendorGoods() {
    const uint32_t v = Demo::VENDOR_AGENT;
    std::vector<std::vector<uint8_t>> out = {
        Peers::CGcMsgBuilder(MSG_VENDOR_CURRENT_TAB).U32(v).U32(0).U32(0).Bytes()};
    for (const Ware& ware : VENDOR_WARES)
        out.push_back(Peers::CGcMsgBuilder(MSG_VENDOR_GOODS).U32(v).U32(ware.defId).U32(1).U32(ware.price).Bytes());
    out.push_back(Peers::CGcMsgBuilder(MSG_VENDOR_GOODS_END).U32(v).U32(0).U32(0).Bytes());
    return out;
}

// The vendor's window: the vendor, its one service and tab, the word that it
// is open (the client opens the window on it), then the tab's goods.
std::vector<std::vector<uint8_t>> VendorOpen() {
    const uint32_t v = Demo::VENDOR_AGENT;
    std::vector<std::vector<uint8_t>> out = {
        Peers::CGcMsgBuilder(MSG_VENDOR_CREATE).U32(v).Bytes(),
        Peers::CGcMsgBuilder(MSG_VENDOR_SERVICE).U32(v).U32(0).Bytes(),
        Peers::CGcMsgBuilder(MSG_VENDOR_TAB)
            .U32(v)
            .U32(0)
            .U32(0)
            .U32(0)
            .U32(0)
            .U8(0)
            .Text(ConstChatLiteral(u"Wares"))
            .Text(ConstChatLiteral(u"Potions and gear for the road."))
            .Bytes(),
        Peers::CGcMsgBuilder(MSG_VENDOR_OPENED).U32(v).Bytes(),
    };
    TextBuffersRecycle();
    for (std::vector<uint8_t>& goods : VendorGoods())
        out.push_back(std::move(goods));
    return out;
}

std::vector<uint8_t> VendorDone(uint32_t transId, uint32_t result) {
    return Peers::CGcMsgBuilder(MSG_VENDOR_DONE).U32(Demo::VENDOR_AGENT).U32(transId).U8(result).Bytes();
}

std::vector<uint8_t> Coins(const DemoWorld& world) {
    return Peers::CGcMsgBuilder(MSG_INVENTORY_COINS).U32(ROAD_AGENT_ID).U32(world.coins).Bytes();
}

// A purchase {vendor, transaction, definition, quantity, cost}: one of the
// goods at its price that the hero can pay for goes to the pack, onto a
// stack of its kind when there is one; anything else is refused.
std::vector<std::vector<uint8_t>> VendorBuy(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t transId = msg.U32(1), defId = msg.U32(2), quantity = msg.U32(3), cost = msg.U32(4);
    const Ware* ware = nullptr;
    for (const Ware& w : VENDOR_WARES)
        if (w.defId == defId)
            ware = &w;
    std::vector<std::vector<uint8_t>> out;
    if (ware && quantity == 1 && cost == ware->price && world->coins >= cost)
        out = PackItems(world, {defId, ware->kind, IN_PACK, 1});
    if (out.empty()) {
        DemoLog(state, "game: a purchase of item %u (%u for %u coins) is refused", defId, quantity, cost);
        return {VendorDone(transId, VENDOR_REFUSED)};
    }
    world->coins -= cost;
    DemoLog(state, "game: item %u bought for %u coins", defId, cost);
    out.push_back(Coins(*world));
    out.push_back(VendorDone(transId, VENDOR_DONE));
    return out;
}

// A sale {vendor, transaction, item, ...}: an item of the pack leaves it
// for its worth times the stack's count.
std::vector<std::vector<uint8_t>> VendorSell(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t transId = msg.U32(1), itemId = msg.U32(2);
    for (auto it = world->pack.begin(); it != world->pack.end(); ++it) {
        if (it->itemId != itemId)
            continue;
        const uint32_t price = Demo::ItemValue(it->defId) * it->quantity;
        world->pack.erase(it);
        world->coins += price;
        DemoLog(state, "game: item %u sold for %u coins", itemId, price);
        // The item leaves with its removal from the pack.
        return {Peers::CGcMsgBuilder(MSG_INVENTORY_REMOVE).U32(ROAD_AGENT_ID).U32(itemId).Bytes(), Coins(*world),
                VendorDone(transId, VENDOR_DONE)};
    }
    DemoLog(state, "game: the sale of item %u, which the hero does not carry, is refused", itemId);
    return {VendorDone(transId, VENDOR_REFUSED)};
}

// A mail request's response.
std::vector<uint8_t> MailResponse(uint32_t requestId, uint32_t result) {
    return Peers::CGcMsgBuilder(MSG_MAIL_RESPONSE).U32(requestId).U8(result).U32(0).Bytes();
}

// The pack's item of that instance, or the pack's end.
std::vector<DemoWorld::PackItem>::iterator PackItemOf(DemoWorld* world, uint32_t itemId) {
    return std::find_if(world->pack.begin(), world->pack.end(),
                        [itemId](const DemoWorld::PackItem& held) { return held.itemId == itemId; });
}

// Takes quantity (1 to all it holds) of the pack's item away: the whole of
// it leaves the pack; part of a stack leaves the rest.
std::vector<std::vector<uint8_t>> TakeFromPack(DemoWorld* world, std::vector<DemoWorld::PackItem>::iterator held,
                                               uint32_t quantity) {
    const uint32_t itemId = held->itemId;
    if (quantity < held->quantity) {
        held->quantity -= quantity;
        return {Peers::CGcMsgBuilder(MSG_ITEM_QUANTITY).U32(itemId).U32(held->quantity).Bytes()};
    }
    // The client lets the item go with its removal.
    world->pack.erase(held);
    return {Peers::CGcMsgBuilder(MSG_INVENTORY_REMOVE).U32(ROAD_AGENT_ID).U32(itemId).Bytes()};
}

// The hero throws away {item, quantity} of its pack.
std::vector<std::vector<uint8_t>> DiscardItem(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0), quantity = msg.U32(1);
    const auto held = PackItemOf(world, itemId);
    if (held == world->pack.end()) {
        DemoLog(state, "game: item %u, which the hero does not carry, cannot be thrown away", itemId);
        return {};
    }
    if (quantity == 0 || quantity > held->quantity) {
        DemoLog(state, "game: %u of item %u, which holds %u, cannot be thrown away", quantity, itemId, held->quantity);
        return {};
    }
    DemoLog(state, "game: %u of item %u thrown away", quantity, itemId);
    return TakeFromPack(world, held, quantity);
}

// The hero uses an item of its pack: a health potion gives health back, up
// to the full, and is gone; nothing else has a use here.
std::vector<std::vector<uint8_t>> UseItem(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0);
    const auto held = PackItemOf(world, itemId);
    if (held == world->pack.end() || held->defId != Demo::ITEM_POTION || world->heroDead) {
        DemoLog(state, "game: item %u has no use now", itemId);
        return {};
    }
    world->heroHealth = std::fmin(HERO_HEALTH, world->heroHealth + POTION_HEALTH);
    DemoLog(state, "game: the hero drinks a potion; health %.0f", static_cast<double>(world->heroHealth));
    std::vector<std::vector<uint8_t>> out = TakeFromPack(world, held, 1);
    out.push_back(HealthValue(ROAD_AGENT_ID, world->heroHealth).Bytes());
    return out;
}

// The hero moves {item, quantity, location, slot} in its pack: onto an
// empty slot it goes (part of a stack splits off there as a new item), onto
// a stack of its kind it joins it as far as there is room, onto another
// item the two change places. Anything else is refused and nothing moves.
std::vector<std::vector<uint8_t>> MoveItem(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0), quantity = msg.U32(1), location = msg.U32(2), slot = msg.U32(3);
    const auto held = PackItemOf(world, itemId);
    if (held == world->pack.end() || location != ConstItem::LOCATION_INVENTORY || !PackSlotOpen(*world, slot) ||
        quantity == 0 || quantity > held->quantity) {
        DemoLog(state, "game: a move of %u of item %u to location %u slot %u is refused", quantity, itemId, location,
                slot);
        return {};
    }
    if (held->slot == slot)
        return {};
    const auto moved = [&] {
        return Peers::CGcMsgBuilder(MSG_INVENTORY_MOVE).U32(ROAD_AGENT_ID).U32(itemId).U8(location).U8(slot).Bytes();
    };
    DemoWorld::PackItem* other = PackItemAt(world, slot);
    if (!other) {
        if (quantity == held->quantity) {
            held->slot = slot;
            DemoLog(state, "game: item %u moved to slot %u", itemId, slot);
            return {moved()};
        }
        const DemoItem split = {held->defId, held->kind, IN_PACK, quantity};
        std::vector<std::vector<uint8_t>> out = TakeFromPack(world, held, quantity);
        Append(&out, AddToPackAt(world, split, slot));
        DemoLog(state, "game: %u of item %u split off to slot %u", quantity, itemId, slot);
        return out;
    }
    if (other->defId == held->defId && other->kind == MSG_ITEM_STACK) {
        const uint32_t joined = std::min(quantity, ConstItem::MAX_STACK_QUANTITY - std::min(other->quantity,
                                                                                          ConstItem::MAX_STACK_QUANTITY));
        if (!joined) {
            DemoLog(state, "game: the stack in slot %u is full", slot);
            return {};
        }
        other->quantity += joined;
        std::vector<std::vector<uint8_t>> out = {
            Peers::CGcMsgBuilder(MSG_ITEM_QUANTITY).U32(other->itemId).U32(other->quantity).Bytes()};
        Append(&out, TakeFromPack(world, held, joined));
        DemoLog(state, "game: %u of item %u joined the stack in slot %u", joined, itemId, slot);
        return out;
    }
    if (quantity < held->quantity) {
        DemoLog(state, "game: part of item %u cannot change places with item %u", itemId, other->itemId);
        return {};
    }
    std::swap(other->slot, held->slot);
    DemoLog(state, "game: item %u and item %u change places", itemId, other->itemId);
    return {moved()};
}

// A mail the hero sends to one of the demo's players: its attached items
// leave the pack and its coins the purse. To anyone else it is refused and
// nothing leaves.
std::vector<std::vector<uint8_t>> MailSend(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t requestId = msg.U32(0), coins = msg.U32(4);
    const std::u16string to = msg.Text(2);
    std::vector<uint32_t> attached;
    attached.swap(world->mailAttached);
    const auto response = [requestId](uint32_t result) { return MailResponse(requestId, result); };
    const bool known = to == Demo::PARTY_NAME || to == Demo::OTHER_NAME;
    bool carried = coins <= world->coins;
    for (const uint32_t itemId : attached)
        carried = carried && PackItemOf(world, itemId) != world->pack.end();
    if (!known || !carried) {
        DemoLog(state, "game: a mail to %s is refused", known ? "a player" : "someone the demo does not know");
        return {response(MAIL_REFUSED)};
    }
    std::vector<std::vector<uint8_t>> out;
    for (const uint32_t itemId : attached)
        if (const auto held = PackItemOf(world, itemId); held != world->pack.end())
            Append(&out, TakeFromPack(world, held, held->quantity));
    if (coins) {
        world->coins -= coins;
        out.push_back(Coins(*world));
    }
    DemoLog(state, "game: a mail with %zu items and %u coins is sent", attached.size(), coins);
    out.push_back(response(MAIL_DONE));
    return out;
}

// The mail's requests: the attached potion taken joins the pack's potions,
// the parcel deleted is removed; each is answered.
std::vector<std::vector<uint8_t>> MailRequest(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t parcel = msg.U32(0);
    const uint32_t requestId = msg.id == MSG_MAIL_TAKE ? msg.U32(2) : msg.U32(1);
    const auto response = [requestId](uint32_t result) { return MailResponse(requestId, result); };
    std::vector<std::vector<uint8_t>> out;
    if (parcel != MAIL_PARCEL) {
        DemoLog(state, "game: mail request %u for parcel %u, which there is not, is refused", msg.id, parcel);
        return {response(MAIL_REFUSED)};
    }
    if (msg.id == MSG_MAIL_DELETE) {
        DemoLog(state, "game: the mail is deleted");
        return {Peers::CGcMsgBuilder(MSG_MAIL_REMOVED).U32(parcel).Bytes(), response(MAIL_DONE)};
    }
    if (world->mailTaken || msg.U32(1) != MAIL_ITEM)
        return {response(MAIL_REFUSED)};
    out = PackItems(world, {Demo::ITEM_POTION, MSG_ITEM_STACK, IN_PACK, 1});
    if (out.empty())
        return {response(MAIL_REFUSED)};
    world->mailTaken = true;
    DemoLog(state, "game: the mail's potion is taken");
    out.insert(out.begin(), Peers::CGcMsgBuilder(MSG_MAIL_TAKEN).U32(parcel).U32(MAIL_ITEM).Bytes());
    out.push_back(response(MAIL_DONE));
    return out;
}

std::string GuidText(const uint8_t bytes[16]) {
    Guid guid;
    memcpy(&guid, bytes, sizeof(guid));
    char text[GUID_TEXT_CHARS + 1] = {};
    GuidToString(text, sizeof(text), guid);
    return text;
}

std::string Utf8(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// The guild's roster as the portal tells a member's client: the guild, its
// roles and its three members (the hero, Brin and Cato).
std::string GuildRoster(const std::u16string& hero) {
    auto member = [](const uint8_t* id, const std::string& name, const char* role) {
        return "<Member><UserId>" + GuidText(id) + "</UserId><UserName>" + name + "</UserName><UserRole>" + role +
               "</UserRole></Member>";
    };
    const std::string guild = Utf8(Demo::GUILD_NAME);
    return "<Event><Type>vlm:Guild</Type><GroupId>" + GuidText(DEMO_GUILD_ID) + "</GroupId><GroupName>vlm:" + guild +
           "</GroupName><FullMembers>3</FullMembers><Members>" + member(ROAD_USER_ID, Utf8(hero.c_str()), "Leader") +
           member(PARTY_ID, Utf8(Demo::PARTY_NAME), "Officer") + member(OTHER_ID, Utf8(Demo::OTHER_NAME), "Member") +
           "</Members><Rules><Name>" + guild +
           "</Name><MaxFullMembers>50</MaxFullMembers><MinMembers>1</MinMembers><Roles>"
           "<Role><Name>Leader</Name><Rank>1</Rank></Role><Role><Name>Officer</Name><Rank>2</Rank></Role>"
           "<Role><Name>Member</Name><Rank>3</Rank></Role></Roles></Rules></Event>";
}

// The hero represents the demo's guild, or none: any other id is refused.
std::vector<std::vector<uint8_t>> RepresentGuild(const Peers::GcWireMsg& msg, DemoState& state) {
    static const uint8_t none[16] = {};
    const std::vector<uint8_t>* id = msg.fields.empty() ? nullptr : &msg.fields[0];
    const bool sized = id && id->size() == sizeof(DEMO_GUILD_ID);
    const bool represents = sized && !memcmp(id->data(), DEMO_GUILD_ID, sizeof(DEMO_GUILD_ID));
    if (!represents && !(sized && !memcmp(id->data(), none, sizeof(none)))) {
        DemoLog(state, "game: the hero cannot represent that guild; refused");
        return {};
    }
    DemoLog(state, represents ? "game: the hero represents the guild" : "game: the hero represents no guild");
    std::vector<std::vector<uint8_t>> answer = {
        Peers::CGcMsgBuilder(MSG_PLAYER_GUILD).U32(ROAD_PLAYER_ID).Block(id->data(), id->size()).Bytes()};
    // The represented guild's tag, which its pages show.
    if (represents)
        answer.push_back(
            Peers::CGcMsgBuilder(MSG_GUILD_TAG).Block(id->data(), id->size()).TextEnded(Demo::GUILD_TAG).Bytes());
    return answer;
}

// The party the hero leads, with Brin: each member's presence names the
// party's channel and the member's role there, and carries its character's
// name and summary (its version, level and profession, no achievement
// points and no crafting discipline). The names are the demo's own, letters
// and spaces only, so they need no escaping.
constexpr const char* PARTY_CHANNEL = "vlm:Party.LanternRoad";
constexpr const char* PARTY_CHANNEL_TYPE = "vlm:Party.Ui?";
constexpr uint32_t CRAFTING_NONE = 8;
std::string PartyPresence(const uint8_t* id, const std::string& name, const char* role, uint8_t profession) {
    const std::string none = std::to_string(CRAFTING_NONE);
    return "<Event><UserId>" + GuidText(id) + "</UserId><UserName>" + name +
           "</UserName><Status>online</Status><Channel><Name>" + PARTY_CHANNEL + "</Name><Type>" +
           PARTY_CHANNEL_TYPE + "</Type><Role>" + role + "</Role></Channel><AppData><CN>" + name + "</CN><CS>1," +
           std::to_string(HERO_LEVEL) + "," + std::to_string(profession) + ",0," + none + ",0," + none +
           ",0</CS></AppData></Event>";
}

// The account's own portal user, online, in no channel.
std::string SelfPresence() {
    return "<Event><UserId>" + GuidText(ROAD_USER_ID) + "</UserId><UserName>Ann</UserName><Status>online</Status></Event>";
}

// The text of a line said in a channel as its request carries it: XML
// text, escaped as it came.
std::string TalkText(const std::string& body) {
    const std::string open = "<Text>";
    const size_t start = body.find(open);
    const size_t end = start == std::string::npos ? start : body.find("</Text>", start);
    return end == std::string::npos ? std::string() : body.substr(start + open.size(), end - start - open.size());
}

void WolfAt(uint32_t index, float* x, float* y) {
    const float angle = 1.2f + 0.9f * static_cast<float>(index);
    *x = ROAD_START[0] + WOLF_DISTANCE * std::cos(angle);
    *y = ROAD_START[1] + WOLF_DISTANCE * std::sin(angle);
}

std::vector<std::vector<uint8_t>> DemoWorldEntry(DemoWorld* world) {
    std::vector<std::vector<uint8_t>> out;
    const uint32_t hero = ROAD_AGENT_ID;
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_CREATE).U32(hero).Bytes());
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_SLOTS).U32(hero).U32(INVENTORY_SLOTS).Bytes());
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_COINS).U32(hero).U32(HERO_COINS).Bytes());
    // The pack's slots are those of the bag worn in the first bag slot.
    const uint32_t bagId = world->nextItem++;
    out.push_back(ItemCreate(bagId, {Demo::ITEM_BAG, MSG_ITEM_PLAIN, IN_PACK, 1}));
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_BAG).U32(hero).U32(0).U32(bagId).Bytes());
    world->bags[0] = bagId;
    for (const DemoItem& item : HERO_ITEMS) {
        if (item.equipSlot == IN_PACK) {
            Append(&out, AddToPack(world, item));
            continue;
        }
        const uint32_t itemId = world->nextItem++;
        out.push_back(ItemCreate(itemId, item));
        out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_EQUIP).U32(hero).U32(itemId).U8(item.equipSlot).Bytes());
        world->worn.push_back({itemId, item.defId, item.equipSlot, item.quantity, item.kind});
    }
    // The sword and shield are in the hands: their skills fill the weapon
    // slots.
    out.push_back(Peers::CGcMsgBuilder(MSG_ACTIVE_WEAPON_SET).U32(hero).U8(Demo::HERO_WEAPON_SET).Bytes());
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_READY).U32(hero).Bytes());
    // Every skill is learned before a palette is set: a learned skill
    // refreshes no slot, a palette refreshes them all.
    for (const DemoSkill& skill : HERO_SKILLS)
        out.push_back(Peers::CGcMsgBuilder(MSG_SKILL_LEARNED).U32(skill.skill).Bytes());
    for (const DemoSkill& skill : HERO_SKILLS)
        if (skill.slot <= STANDARD_SLOT_LAST)
            out.push_back(Peers::CGcMsgBuilder(MSG_SKILL_PALETTE).U32(skill.palette).U8(skill.slot).Bytes());
    // Cato, another player, a few steps away.
    PlayerCreateRecord other{static_cast<uint16_t>(MSG_PLAYER_CREATE), Demo::OTHER_PLAYER, Demo::OTHER_NAME, {}};
    memcpy(other.guid, OTHER_ID, sizeof(other.guid));
    out.push_back(CharPacked(&other, sizeof(other)));
    Append(&out, PlayerCharacterEntry(Demo::OTHER_AGENT, Demo::OTHER_PLAYER, ROAD_START[0] - 80.0f,
                                      ROAD_START[1] + 60.0f, PROFESSION_THIEF));
    // Brin, who travels with the hero.
    PlayerCreateRecord brin{static_cast<uint16_t>(MSG_PLAYER_CREATE), Demo::PARTY_PLAYER, Demo::PARTY_NAME, {}};
    memcpy(brin.guid, PARTY_ID, sizeof(brin.guid));
    out.push_back(CharPacked(&brin, sizeof(brin)));
    Append(&out, PlayerCharacterEntry(Demo::PARTY_AGENT, Demo::PARTY_PLAYER, ROAD_START[0] - 40.0f,
                                      ROAD_START[1] - 70.0f, PROFESSION_WARRIOR));
    // Brin comes back hurt from the road: his bar in the party shows it.
    out.push_back(HealthValue(Demo::PARTY_AGENT, Demo::PARTY_HEALTH_SHARE * HERO_HEALTH).Bytes());
    Append(&out, DemoMail());
    // The objective: the wolves to hunt, counted as they fall.
    // Its name is coded text of a few units at most: the shortest word
    // that fits.
    std::u16string name;
    for (const char16_t* word : {u"Wolves", u"Wolf", u"W"}) {
        name = ConstChatLiteral(word);
        if (name.size() < OBJECTIVE_TEXT_UNITS)
            break;
        name.clear();
    }
    out.push_back(Peers::CGcMsgBuilder(MSG_OBJECTIVE_COUNTER)
                      .U32(Demo::OBJECTIVE_WOLVES)
                      .TextEnded(name)
                      .U32(0)
                      .U32(Demo::WOLF_COUNT)
                      .U32(0)
                      .U32(0)
                      .Bytes());
    TextBuffersRecycle();
    // The vendor by the road and the wolves around the start.
    Append(&out, NamedMonsterEntry(Demo::VENDOR_AGENT, Demo::SPECIES_VENDOR, ROAD_START[0] + 60.0f,
                                   ROAD_START[1] - 90.0f, Demo::TEXT_VENDOR_NAME, ROAD_VENDOR_HEIGHT));
    out.push_back(Peers::CGcMsgBuilder(MSG_ATTITUDE).U32(Demo::VENDOR_AGENT).U32(ATTITUDE_FRIENDLY).Bytes());
    out.push_back(Peers::CGcMsgBuilder(MSG_MONSTER_MARKS).U32(Demo::VENDOR_AGENT).U8(1).U8(0).Bytes());
    for (uint32_t i = 0; i < Demo::WOLF_COUNT; ++i) {
        float x = 0, y = 0;
        WolfAt(i, &x, &y);
        Append(&out, NamedMonsterEntry(Demo::WOLF_AGENT_FIRST + i, Demo::SPECIES_WOLF, x, y, Demo::TEXT_WOLF_NAME));
        out.push_back(Peers::CGcMsgBuilder(MSG_ATTITUDE).U32(Demo::WOLF_AGENT_FIRST + i).U32(ATTITUDE_HOSTILE).Bytes());
        world->wolfHealth[i] = WOLF_HEALTH;
        out.push_back(HealthCreate(Demo::WOLF_AGENT_FIRST + i, WOLF_HEALTH).Bytes());
    }
    const auto now = std::chrono::steady_clock::now();
    world->nextBite = now + BITE_PERIOD;
    world->nextChat = now + CHAT_FIRST;
    return out;
}

std::vector<uint8_t> LifeSignal(uint32_t agentId, const std::vector<uint8_t>& data, uint32_t layerFlag = 0,
                                uint32_t behaviorId = 0) {
    // The controlled character takes from the server only what overrides
    // its own commands.
    Agent::CCommandSignal signal;
    signal.m_headerAgentId = agentId;
    signal.SetFlags(CMD_FLAG_OVERRIDE | CMD_FLAG_IMMEDIATE | layerFlag);
    signal.Behavior().id = behaviorId;
    AgentBehaviorSetData(&signal.Behavior(), static_cast<uint32_t>(data.size()), data.data());
    return AgentPacked(signal);
}

// The hero's skill order: the skill of the slot cast on the target for the
// cast's length; its result is told once the cast is over.
std::vector<uint8_t> SkillOrder(DemoWorld* world, uint32_t skill, uint32_t slot, uint32_t target) {
    const uint32_t order = world->nextOrder++;
    world->results.push_back({order, std::chrono::steady_clock::now() + SKILL_RESULT_DELAY});
    uint8_t data[SKILL_ORDER_BYTES] = {ORDER_SKILL, ORDER_FLAG_SECOND_TRACK};
    memcpy(data + 2, &skill, sizeof(skill));
    data[6] = static_cast<uint8_t>(slot);
    memcpy(data + 8, &target, sizeof(target));
    data[12] = SKILL_ORDER_FLUSH;
    Agent::CCommandActionChar action;
    action.m_headerAgentId = ROAD_AGENT_ID;
    action.SetFlags(CMD_FLAG_OVERRIDE | CMD_FLAG_LAYER);
    action.m_durationMs = SKILL_CAST_MS;
    action.Behavior().id = order;
    AgentBehaviorSetData(&action.Behavior(), SKILL_ORDER_BYTES, data);
    return AgentPacked(action);
}

// The hit of the source's skill on the target, which the target's sounds,
// its floating numbers and the combat log tell; a wolf bites with the
// demo's plain strike, the one skill the content gives a foe.
std::vector<uint8_t> DamageSignal(uint32_t target, uint32_t source, uint32_t skill, float amount) {
    std::vector<uint8_t> data = {SIGNAL_DAMAGE};
    const auto put = [&data](uint32_t value, int bytes) {
        for (int shift = 0; shift < bytes * 8; shift += 8)
            data.push_back(static_cast<uint8_t>(value >> shift));
    };
    put(source, 4);
    put(skill, 4);
    put(SIGNAL_SYNC_NONE, 2);
    put(static_cast<uint32_t>(amount), 4);
    data.resize(SIGNAL_DAMAGE_BYTES, 0);
    return LifeSignal(target, data);
}

// The hero falls: no health, its death told, and the wolves leave it be.
std::vector<std::vector<uint8_t>> HeroDies(DemoWorld* world, uint32_t killer, DemoState& state) {
    world->heroDead = true;
    world->heroHealth = 0.0f;
    for (bool& angry : world->wolfAngry)
        angry = false;
    std::vector<uint8_t> death = {SIGNAL_DEATH, 0, DAMAGE_TYPE_PHYSICAL, 0, 0, 0, 0};
    for (int shift = 0; shift < 32; shift += 8)
        death.push_back(static_cast<uint8_t>(killer >> shift));
    DemoLog(state, "game: the hero is defeated");
    return {HealthValue(ROAD_AGENT_ID, 0.0f).Bytes(), LifeSignal(ROAD_AGENT_ID, death)};
}

// The defeated hero asks to rise: it revives where it fell, and its full
// health follows (the revival is an agent command, which runs after the
// messages that come with it). Asked while alive, the request is refused.
std::vector<std::vector<uint8_t>> HeroRises(DemoWorld* world, DemoState& state) {
    if (!world->heroDead) {
        DemoLog(state, "game: a request to rise from a hero that is not defeated is refused");
        return {};
    }
    world->heroDead = false;
    world->heroHealth = HERO_HEALTH;
    world->healthDue = true;
    world->healthAt = std::chrono::steady_clock::now() + REVIVAL_HEALTH_DELAY;
    DemoLog(state, "game: the hero rises again");
    return {LifeSignal(ROAD_AGENT_ID, {SIGNAL_REVIVE, 0})};
}

// The equipment slot of the demo's items that are worn: the one the hero
// starts with it in; CHAR_EQUIP_SLOT_NONE for one that is not worn.
uint32_t EquipSlotOf(uint32_t defId) {
    for (const DemoItem& item : HERO_ITEMS)
        if (item.defId == defId && item.equipSlot != IN_PACK)
            return item.equipSlot;
    return CHAR_EQUIP_SLOT_NONE;
}

std::vector<uint8_t> PackSlotCount(const DemoWorld& world) {
    return Peers::CGcMsgBuilder(MSG_INVENTORY_SLOTS).U32(ROAD_AGENT_ID).U32(PackSlots(world)).Bytes();
}

// An item told anew, bound to the hero as everything it has worn is.
std::vector<std::vector<uint8_t>> BoundItem(const DemoWorld::PackItem& item) {
    return {ItemCreate(item.itemId, {item.defId, item.kind, IN_PACK, item.quantity}),
            Peers::CGcMsgBuilder(MSG_ITEM_FLAGS)
                .U32(item.itemId)
                .U8(static_cast<uint8_t>(ConstItem::ITEM_STATE_SOULBOUND | ConstItem::ITEM_STATE_BIT0))
                .Bytes()};
}

// A worn item taken off to an open, empty slot of the pack: the client lets
// the worn item go and is told of it anew in the pack.
std::vector<std::vector<uint8_t>> WornToPack(DemoWorld* world, std::vector<DemoWorld::PackItem>::iterator worn,
                                             uint32_t slot) {
    DemoWorld::PackItem item = *worn;
    world->worn.erase(worn);
    item.slot = slot;
    world->pack.push_back(item);
    std::vector<std::vector<uint8_t>> out = {
        Peers::CGcMsgBuilder(MSG_INVENTORY_UNEQUIP).U32(ROAD_AGENT_ID).U32(item.itemId).Bytes()};
    Append(&out, BoundItem(item));
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_ADD)
                      .U32(ROAD_AGENT_ID)
                      .U32(item.itemId)
                      .U8(ConstItem::LOCATION_EQUIPMENT)
                      .U32(slot)
                      .Bytes());
    return out;
}

// The hero equips {item, equipment slot} of its pack in the item's own
// slot; what was worn there comes back to the pack's slot the item leaves.
std::vector<std::vector<uint8_t>> EquipItem(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0), equipSlot = msg.U32(1);
    const auto held = PackItemOf(world, itemId);
    if (held == world->pack.end() || EquipSlotOf(held->defId) != equipSlot) {
        DemoLog(state, "game: item %u cannot be worn in equipment slot %u", itemId, equipSlot);
        return {};
    }
    DemoWorld::PackItem item = *held;
    world->pack.erase(held);
    std::vector<std::vector<uint8_t>> out = {
        Peers::CGcMsgBuilder(MSG_INVENTORY_REMOVE).U32(ROAD_AGENT_ID).U32(itemId).Bytes()};
    const auto worn = std::find_if(world->worn.begin(), world->worn.end(),
                                   [equipSlot](const DemoWorld::PackItem& w) { return w.slot == equipSlot; });
    if (worn != world->worn.end())
        Append(&out, WornToPack(world, worn, item.slot));
    Append(&out, BoundItem(item));
    out.push_back(
        Peers::CGcMsgBuilder(MSG_INVENTORY_EQUIP).U32(ROAD_AGENT_ID).U32(itemId).U8(static_cast<uint8_t>(equipSlot)).Bytes());
    item.slot = equipSlot;
    world->worn.push_back(item);
    DemoLog(state, "game: item %u is worn in equipment slot %u", itemId, equipSlot);
    return out;
}

// The hero takes off {worn item, slot}: it goes to that slot of the pack
// when the slot is open and empty.
std::vector<std::vector<uint8_t>> UnequipItem(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0), slot = msg.U32(1);
    const auto worn = std::find_if(world->worn.begin(), world->worn.end(),
                                   [itemId](const DemoWorld::PackItem& w) { return w.itemId == itemId; });
    if (worn == world->worn.end() || !PackSlotOpen(*world, slot) || PackItemAt(world, slot)) {
        DemoLog(state, "game: item %u cannot be taken off to slot %u", itemId, slot);
        return {};
    }
    DemoLog(state, "game: item %u is taken off to slot %u", itemId, slot);
    return WornToPack(world, worn, slot);
}

// The hero equips {bag of its pack, empty bag slot}: the bag's slots join
// the pack.
std::vector<std::vector<uint8_t>> EquipBag(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t itemId = msg.U32(0), bagSlot = msg.U32(1);
    const auto held = PackItemOf(world, itemId);
    if (held == world->pack.end() || held->defId != Demo::ITEM_BAG || bagSlot >= BAG_SLOTS || world->bags[bagSlot]) {
        DemoLog(state, "game: item %u cannot be worn in bag slot %u", itemId, bagSlot);
        return {};
    }
    world->pack.erase(held);
    const uint32_t slots = PackSlots(*world);
    world->bags[bagSlot] = itemId;
    std::vector<std::vector<uint8_t>> out;
    if (PackSlots(*world) != slots)
        out.push_back(PackSlotCount(*world));
    out.push_back(Peers::CGcMsgBuilder(MSG_INVENTORY_BAG).U32(ROAD_AGENT_ID).U32(bagSlot).U32(itemId).Bytes());
    DemoLog(state, "game: bag %u is worn in bag slot %u", itemId, bagSlot);
    return out;
}

// The hero takes off {bag slot, slot} an empty bag to an open, empty slot
// of another bag.
std::vector<std::vector<uint8_t>> UnequipBag(DemoWorld* world, const Peers::GcWireMsg& msg, DemoState& state) {
    const uint32_t bagSlot = msg.U32(0), slot = msg.U32(1);
    const bool worn = bagSlot < BAG_SLOTS && world->bags[bagSlot];
    const bool empty = std::none_of(world->pack.begin(), world->pack.end(), [bagSlot](const DemoWorld::PackItem& held) {
        return held.slot / INVENTORY_SLOTS == bagSlot;
    });
    if (!worn || !empty || slot / INVENTORY_SLOTS == bagSlot || !PackSlotOpen(*world, slot) || PackItemAt(world, slot)) {
        DemoLog(state, "game: the bag in bag slot %u cannot be taken off to slot %u", bagSlot, slot);
        return {};
    }
    const uint32_t slots = PackSlots(*world);
    world->pack.push_back({world->bags[bagSlot], Demo::ITEM_BAG, slot, 1, MSG_ITEM_PLAIN});
    world->bags[bagSlot] = 0;
    std::vector<std::vector<uint8_t>> out = {
        Peers::CGcMsgBuilder(MSG_INVENTORY_BAG_TO_PACK).U32(ROAD_AGENT_ID).U32(bagSlot).U32(slot).Bytes()};
    if (PackSlots(*world) != slots)
        out.push_back(PackSlotCount(*world));
    DemoLog(state, "game: the bag in bag slot %u is taken off to slot %u", bagSlot, slot);
    return out;
}

// The skill the hero's bar shows in a slot; 0 for an empty slot.
uint32_t HeroSlotSkill(uint32_t slot) {
    if (slot == ROAD_SKILL_SLOT)
        return ROAD_SKILL_ID;
    for (const DemoSkill& skill : HERO_SKILLS)
        if (skill.slot == slot)
            return skill.skill;
    return 0;
}

// A use of a slot is answered, and a skill the living hero uses
// recharges. A skill used on a wolf hurts it; at no health it dies, leaves
// a fang in the hero's pack and counts toward the objective.
std::vector<std::vector<uint8_t>> DemoSkillUsed(DemoWorld* world, uint32_t target, uint32_t slot, DemoState& state) {
    std::vector<std::vector<uint8_t>> out;
    out.push_back(Peers::CGcMsgBuilder(MSG_SLOT_ANSWERED).U32(ROAD_AGENT_ID).U8(static_cast<uint8_t>(slot)).Bytes());
    const uint32_t skill = HeroSlotSkill(slot);
    if (world->heroDead || !skill)
        return out;
    const uint32_t recharge = slot >= WEAPON_SLOT_FIRST ? WEAPON_RECHARGE_MS : SLOT_RECHARGE_MS;
    out.push_back(SkillOrder(world, skill, slot, target));
    out.push_back(
        Peers::CGcMsgBuilder(MSG_SKILL_RECHARGE).U32(ROAD_AGENT_ID).U32(skill).U32(recharge).U32(recharge).Bytes());
    if (target < Demo::WOLF_AGENT_FIRST || target >= Demo::WOLF_AGENT_FIRST + Demo::WOLF_COUNT)
        return out;
    float& health = world->wolfHealth[target - Demo::WOLF_AGENT_FIRST];
    if (health <= 0.0f)
        return out;
    health = std::fmax(0.0f, health - SKILL_DAMAGE);
    world->wolfAngry[target - Demo::WOLF_AGENT_FIRST] = true;
    out.push_back(DamageSignal(target, ROAD_AGENT_ID, skill, SKILL_DAMAGE));
    out.push_back(HealthValue(target, health).Bytes());
    if (health > 0.0f)
        return out;
    Agent::CCommandDestroy destroy;
    destroy.m_headerAgentId = target;
    out.push_back(AgentPacked(destroy));
    // A fang is a trophy, which the client keeps as a stack: it joins the
    // fangs already carried.
    Append(&out, PackItems(world, {Demo::ITEM_FANG, MSG_ITEM_STACK, IN_PACK, 1}));
    --world->wolvesLeft;
    out.push_back(Peers::CGcMsgBuilder(MSG_OBJECTIVE_COUNT)
                      .U32(Demo::OBJECTIVE_WOLVES)
                      .U32(Demo::WOLF_COUNT - world->wolvesLeft)
                      .Bytes());
    DemoLog(state, "game: a wolf died and dropped a fang; %u wolves left", world->wolvesLeft);
    return out;
}

// What happens without the client: the wolves the hero has hurt bite
// back until it falls, Cato talks and once whispers.
std::vector<std::vector<uint8_t>> DemoTick(DemoWorld* world, DemoState& state) {
    std::vector<std::vector<uint8_t>> out;
    const auto now = std::chrono::steady_clock::now();
    if (world->healthDue && now >= world->healthAt) {
        world->healthDue = false;
        out.push_back(HealthValue(ROAD_AGENT_ID, world->heroHealth).Bytes());
    }
    for (auto result = world->results.begin(); result != world->results.end();) {
        if (now < result->due) {
            ++result;
            continue;
        }
        out.push_back(LifeSignal(ROAD_AGENT_ID, {SIGNAL_SKILL_RESULT}, CMD_FLAG_LAYER, result->order));
        result = world->results.erase(result);
    }
    if (now >= world->nextBite) {
        world->nextBite = now + BITE_PERIOD;
        for (uint32_t i = 0; i < Demo::WOLF_COUNT && !world->heroDead; ++i) {
            if (world->wolfHealth[i] <= 0.0f || !world->wolfAngry[i])
                continue;
            world->heroHealth = std::fmax(0.0f, world->heroHealth - BITE_DAMAGE);
            out.push_back(DamageSignal(ROAD_AGENT_ID, Demo::WOLF_AGENT_FIRST + i, Demo::SKILL_STRIKE, BITE_DAMAGE));
            if (world->heroHealth > 0.0f)
                out.push_back(HealthValue(ROAD_AGENT_ID, world->heroHealth).Bytes());
            else
                Append(&out, HeroDies(world, Demo::WOLF_AGENT_FIRST + i, state));
        }
    }
    if (now >= world->nextChat) {
        world->nextChat = now + CHAT_PERIOD;
        if (!world->whispered && world->chatLine == 1) {
            world->whispered = true;
            world->whisper = CATO_WHISPER;
        }
        const char16_t* line = CATO_LINES[world->chatLine++ % std::size(CATO_LINES)];
        Append(&out, ChatLine(line, CHAT_CHANNEL_SAY, CHAT_MSG_TYPE_SAY, Demo::OTHER_NAME, OTHER_ID));
    }
    return out;
}

}  // namespace

void DemoLog(DemoState& state, const char* format, ...) {
    FILE* out = state.log ? state.log : stderr;
    // The servers' threads log at once: each line is made whole first and
    // written in one piece.
    char text[1024];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0)
        return;
    const std::string line = "demo: " + std::string(text) + "\n";
    static std::mutex s_lock;
    std::lock_guard<std::mutex> hold(s_lock);
    fwrite(line.data(), 1, line.size(), out);
    fflush(out);
}

bool DemoNameValid(const std::u16string& name) {
    if (name.empty() || name.size() >= GC_CHAR_NAME_CHARS || name.front() == u' ' || name.back() == u' ')
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i];
        const bool letter = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
        if (!letter && !(ch == u' ' && name[i - 1] != u' '))
            return false;
    }
    return true;
}

void CPeers::ServeDemo(FILE* log) {
    {
        std::lock_guard<std::mutex> hold(m_demo.lock);
        m_demo.log = log;
        DemoCharacter hero;
        hero.name = u"Hero";
        memcpy(hero.id, CHARACTER_ID, sizeof(hero.id));
        m_demo.characters = {hero};
    }
    m_portal->UseFreshGameTokens();
    m_portal->SetRefusalNotice([this](const std::string& line) { DemoLog(m_demo, "portal: %s", line.c_str()); });
    // Whispers the client sends are taken; Cato answers them.
    // The portal's answer to a whisper names its receiver, Cato, so that
    // the sent line says to whom it went.
    m_portal->SetReply("Whisper", "<Reply><UserId>" + GuidText(OTHER_ID) + "</UserId></Reply>");
    // So are the lines said in the party, which go back to its members.
    m_portal->SetReply("Talk", "");
    m_auth.Run([this](Peers::CGcServer& s) { return ServeDemoAuth(s); });
    m_game->Run([this](Peers::CGcServer& s) { return ServeDemoGame(s); });
}

bool CPeers::ServeDemoAuth(Peers::CGcServer& s) {
    ConfigSave save;
    while (!m_stopping) {
        if (!s.IsConnected() || s.ConnectionWaiting()) {
            if (!s.Accept(AUTH_OPENING_BYTES, nullptr, ACCEPT_SLICE_MS))
                continue;
            if (!s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
                DemoLog(m_demo, "auth: the client's handshake failed");
                s.Close();
                continue;
            }
            DemoLog(m_demo, "auth: a client connected");
            save.open = false;
        }
        Peers::GcWireMsg msg;
        const ERead read = ReadDemo(s, &msg, m_stopping, m_demo, "auth");
        if (read == ERead::ENDED)
            s.Close();
        else if (read == ERead::MESSAGE && !AnswerDemoAuth(s, msg, &save)) {
            DemoLog(m_demo, "auth: the answer to message %u could not be sent", msg.id);
            s.Close();
        }
    }
    return true;
}

bool CPeers::AnswerDemoAuth(Peers::CGcServer& s, const Peers::GcWireMsg& msg, ConfigSave* save) {
    for (uint32_t notice : AUTH_NOTICES)
        if (msg.id == notice)
            return true;
    const uint32_t transId = msg.U32(0);
    std::lock_guard<std::mutex> hold(m_demo.lock);
    switch (msg.id) {
        case MSG_LOGIN: {
            // The account the portal logged in, with the game token the
            // portal gave it.
            const std::vector<uint8_t> user(ROAD_USER_ID, ROAD_USER_ID + 16);
            if (msg.fields.size() < 3 || msg.fields[1] != user || msg.fields[2].size() != 16 ||
                !m_portal->IsGameToken(ROAD_USER_ID, msg.fields[2].data())) {
                DemoLog(m_demo, "auth: a login without the portal's game token is refused");
                return s.Send(ErrorReply(transId, CLIENT_ERR_TOKEN_INVALID));
            }
            std::vector<std::vector<uint8_t>> replies = {LoginReply(transId, ROAD_CONTENT_KEY).Bytes()};
            for (const DemoCharacter& character : m_demo.characters)
                replies.push_back(Peers::CGcMsgBuilder(7)
                                      .U32(transId)
                                      .Block(character.id, sizeof(character.id))
                                      .U32(CHARACTER_VALUE)
                                      .Text(character.name)
                                      .Buffer(CharacterSummary(character.appearance, character.profession).data(),
                                              CHARACTER_SUMMARY_BYTES)
                                      .Bytes());
            replies.push_back(
                Peers::CGcMsgBuilder(22).U32(transId).Buffer(m_demo.settings.data(), m_demo.settings.size()).Bytes());
            replies.push_back(Peers::CGcMsgBuilder(REPLY_FINISH).U32(transId).U32(8).U32(9).Err(0, 0, 0, 0).Bytes());
            DemoLog(m_demo, "auth: logged in, %zu characters", m_demo.characters.size());
            // The portal tells a logged-in client its own user, as it
            // shows to others: the contacts open from the character list.
            if (!m_portal->SendEvent("Presence", "UserInfo", "", "", SelfPresence()))
                DemoLog(m_demo, "auth: the account's presence could not be told; the portal has no client");
            return s.SendAll(replies);
        }
        case MSG_CHARACTER_SELECT: {
            const std::u16string name = msg.Text(1);
            for (const DemoCharacter& character : m_demo.characters) {
                if (character.name != name)
                    continue;
                m_demo.playing = character;
                const NetAddress game = GameServerAddress(GameAddress());
                DemoLog(m_demo, "auth: %s selected", Narrow(name).c_str());
                return s.SendAll({LoginReply(transId, nullptr).Bytes(),
                                  Peers::CGcMsgBuilder(REPLY_ADDRESS)
                                      .U32(transId)
                                      .U32(0)
                                      .Block(&game, sizeof(game))
                                      .Err(0, 0, 0, 0)
                                      .Bytes()});
            }
            DemoLog(m_demo, "auth: the select of an unknown character is refused");
            return s.Send(ErrorReply(transId, CLIENT_ERR_BAD_PARAM));
        }
        case MSG_CHARACTER_DELETE: {
            const std::u16string name = msg.Text(1);
            for (auto it = m_demo.characters.begin(); it != m_demo.characters.end(); ++it) {
                if (it->name != name)
                    continue;
                m_demo.characters.erase(it);
                DemoLog(m_demo, "auth: %s deleted", Narrow(name).c_str());
                return s.Send(FinishReply(transId));
            }
            DemoLog(m_demo, "auth: the delete of an unknown character is refused");
            return s.Send(ErrorReply(transId, CLIENT_ERR_BAD_PARAM));
        }
        case MSG_REDIRECT: {
            // Character creation asks without a map; play asks for its map.
            const NetAddress game = GameServerAddress(GameAddress());
            DemoLog(m_demo, "auth: redirect to map %u", msg.U32(3));
            return s.Send(Peers::CGcMsgBuilder(REPLY_REDIRECT)
                              .U32(transId)
                              .U32(JOIN_VALUE)
                              .U32(msg.U32(3))
                              .U32(JOIN_THIRD)
                              .Block(&game, sizeof(game))
                              .U32(0));
        }
        case MSG_CONFIG_START:
        case MSG_CONFIG_CHUNK: {
            const uint32_t before = save->count;
            if (!TakeConfigSave(s, msg, save))
                return false;
            if (save->count != before) {
                m_demo.settings = save->saved;
                ++m_demoSaves;
                DemoLog(m_demo, "auth: the account's settings saved, %zu bytes", m_demo.settings.size());
            }
            return true;
        }
        case MSG_LOGOUT:
            DemoLog(m_demo, "auth: logged out");
            return true;
        default:
            DemoLog(m_demo, "auth: message %u is not served; answered with an error", msg.id);
            return s.Send(ErrorReply(transId, CLIENT_ERR_NOT_IMPLEMENTED));
    }
}

bool CPeers::ServeDemoGame(Peers::CGcServer& s) {
    s.SetSchemaResolver(ClientGameSchema);
    while (!m_stopping) {
        std::vector<uint8_t> opening;
        if (!s.Accept(GAME_OPENING_BYTES, &opening, ACCEPT_SLICE_MS))
            continue;
        if (!s.Handshake()) {
            DemoLog(m_demo, "game: the client's handshake failed");
            s.Close();
            continue;
        }
        uint32_t map = 0;
        memcpy(&map, opening.data() + OPENING_MAP_OFFSET, sizeof(map));
        if (map)
            ServeDemoWorld(s);
        else
            ServeDemoCreation(s);
        s.Close();
    }
    return true;
}

// The creation game: its ready words, then each creation request answered
// with the created character or why not.
void CPeers::ServeDemoCreation(Peers::CGcServer& s) {
    DemoLog(m_demo, "game: character creation joined");
    if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_READY)))
        return;
    Peers::GcWireMsg msg;
    for (;;) {
        const ERead read = ReadDemo(s, &msg, m_stopping, m_demo, "game");
        if (read == ERead::ENDED)
            return;
        if (read == ERead::IDLE)
            continue;
        if (msg.id == MSG_READY) {
            if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_ACKNOWLEDGE)))
                return;
            continue;
        }
        if (msg.id != MSG_CREATE_CHARACTER)
            continue;
        const std::u16string name = msg.Text(0);
        std::lock_guard<std::mutex> hold(m_demo.lock);
        uint32_t refused = DemoNameValid(name) ? 0 : NAME_INVALID;
        for (const DemoCharacter& character : m_demo.characters)
            if (character.name == name)
                refused = NAME_TAKEN;
        if (refused) {
            DemoLog(m_demo, "game: the name \"%s\" is refused (%s)", Narrow(name).c_str(),
                    refused == NAME_TAKEN ? "taken" : "not a name");
            if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_FAILED).U32(refused).U32(0).U32(0).U32(0)))
                return;
            continue;
        }
        DemoCharacter created;
        created.name = name;
        // The looks and profession the client chose: what its list and the
        // world show of the character.
        if (msg.fields.size() > 2 && msg.fields[1].size() == sizeof(created.appearance))
            memcpy(created.appearance, msg.fields[1].data(), sizeof(created.appearance));
        else
            DemoLog(m_demo, "game: the creation of %s names no looks; it takes the first race's", Narrow(name).c_str());
        if (msg.fields.size() > 2 && msg.U32(2) > 0 && msg.U32(2) < CHAR_PROFESSIONS)
            created.profession = static_cast<uint8_t>(msg.U32(2));
        memcpy(created.id, CHARACTER_ID, sizeof(created.id));
        created.id[15] = static_cast<uint8_t>(CHARACTER_ID[15] + m_demo.nextId++);
        m_demo.characters.push_back(created);
        DemoLog(m_demo, "game: %s created, race %u, sex %u, profession %u", Narrow(name).c_str(),
                created.appearance[CharClient::CHAR_APPEARANCE_RACE], created.appearance[CharClient::CHAR_APPEARANCE_SEX],
                created.profession);
        const uint8_t data[4] = {1, 2, 3, 4};
        if (!s.Send(Peers::CGcMsgBuilder(MSG_CHARACTER_CREATED)
                        .Block(created.id, sizeof(created.id))
                        .Zeros(16)
                        .Text(name)
                        .U16(ROAD_MAP_ID)
                        .Buffer(data, sizeof(data))))
            return;
    }
}

// The play: the travel to the road's map, the world entry of the selected
// character once the client has loaded it, then the world until the client
// leaves.
void CPeers::ServeDemoWorld(Peers::CGcServer& s) {
    DemoCharacter playing;
    {
        std::lock_guard<std::mutex> hold(m_demo.lock);
        playing = m_demo.playing;
    }
    DemoLog(m_demo, "game: %s joins the world", Narrow(playing.name).c_str());
    const float position[2] = {ROAD_START[0], ROAD_START[1]};
    const float arrival[4] = {};
    if (!s.SendAll({Peers::CGcMsgBuilder(MSG_MAP_JOIN).U32(JOIN_VALUE).U16(ROAD_MAP_ID).U32(0).U8(0).U32(0).U32(0).Bytes(),
                    Peers::CGcMsgBuilder(MSG_TRAVEL)
                        .Block(position, sizeof(position))
                        .Block(arrival, sizeof(arrival))
                        .U16(0)
                        .U8(0)
                        .Bytes()}))
        return;
    Peers::GcWireMsg msg;
    bool entered = false;
    DemoWorld world;
    world.whispersHeard = PortalRequests("Whisper");
    for (const Peers::PortalRequest& request : m_portal->Requests())
        world.channelRequests += request.service == "Channel";
    for (;;) {
        const ERead read = ReadDemo(s, &msg, m_stopping, m_demo, "game");
        if (read == ERead::ENDED)
            return;
        if (entered) {
            std::vector<std::vector<uint8_t>> tick = DemoTick(&world, m_demo);
            if (m_demoDefeat.exchange(false) && !world.heroDead)
                Append(&tick, HeroDies(&world, 0, m_demo));
            if (!tick.empty() && !s.SendAll(tick))
                return;
            // Whispers travel through the portal: Cato's own, and an answer
            // to each the client sends.
            const size_t heard = PortalRequests("Whisper");
            if (heard > world.whispersHeard) {
                world.whispersHeard = heard;
                world.whisper = CATO_WHISPER_BACK;
            }
            // The client's channel requests since the last poll: a line
            // said in the party goes to its members (the hero among them);
            // the party stays as it is, and the portal answers an invite,
            // a join, a leave or a kick with its error for a request it
            // does not serve.
            const std::vector<Peers::PortalRequest> requests = m_portal->Requests();
            size_t channelRequests = 0;
            for (const Peers::PortalRequest& request : requests) {
                if (request.service != "Channel" || channelRequests++ < world.channelRequests)
                    continue;
                if (request.name != "Talk") {
                    DemoLog(m_demo, "portal: the channel request %s is not served; answered with an error",
                            request.name.c_str());
                } else if (request.to != std::string("$") + PARTY_CHANNEL) {
                    DemoLog(m_demo, "portal: a line said in channel %s, which there is not, is dropped",
                            request.to.c_str());
                } else if (!m_portal->SendEvent("Channel", "Talk", request.from, PARTY_CHANNEL,
                                                "<Event><Text>" + TalkText(request.body) + "</Text></Event>")) {
                    DemoLog(m_demo, "game: the party's line could not be sent; the portal has no client");
                }
            }
            world.channelRequests = channelRequests;
            if (!world.whisper.empty()) {
                if (!m_portal->SendEvent("Presence", "Whisper", CATO_PORTAL_SENDER, "",
                                         "<Event><Text>" + world.whisper + "</Text></Event>"))
                    DemoLog(m_demo, "game: Cato's whisper could not be sent; the portal has no client");
                world.whisper.clear();
            }
        }
        if (read == ERead::IDLE)
            continue;
        if (msg.id == MSG_MAP_FAILED) {
            DemoLog(m_demo, "game: the client could not load the map");
            continue;
        }
        if (msg.id == MSG_MAP_LOADED && !entered) {
            entered = true;
            std::vector<std::vector<uint8_t>> stats;
            AppendCharacterStats(&stats, ROAD_AGENT_ID, world.heroHealth, playing.profession, playing.appearance);
            // The hero's endurance, full: points, base and effective maximum.
            stats.push_back(Peers::CGcMsgBuilder(MSG_ENDURANCE_CREATE)
                                .U32(ROAD_AGENT_ID)
                                .U32(HERO_ENDURANCE)
                                .U32(HERO_ENDURANCE)
                                .U32(HERO_ENDURANCE)
                                .Bytes());
            // The hero's player is the account's portal user, as Brin's and
            // Cato's are theirs: the party and the chat know it by that id.
            std::vector<std::vector<uint8_t>> entry = WorldEntry(playing.name, ROAD_USER_ID, stats);
            Append(&entry, DemoWorldEntry(&world));
            for (const std::vector<uint8_t>& message : entry)
                if (message.empty()) {
                    DemoLog(m_demo, "game: a world message the client does not know; the connection is closed");
                    return;
                }
            if (!s.SendAll(entry))
                return;
            DemoLog(m_demo, "game: %s entered the world", Narrow(playing.name).c_str());
            if (!m_portal->SendEvent("Group", "GetGroupInfo", "", "", GuildRoster(playing.name)))
                DemoLog(m_demo, "game: the guild's roster could not be sent; the portal has no client");
            // The hero leads the party; Brin is in it.
            const std::string party[] = {
                PartyPresence(ROAD_USER_ID, Utf8(playing.name.c_str()), "admin", PROFESSION_WARRIOR),
                PartyPresence(PARTY_ID, Utf8(Demo::PARTY_NAME), "member", PROFESSION_WARRIOR)};
            for (const std::string& presence : party)
                if (!m_portal->SendEvent("Presence", "UserInfo", "", "", presence))
                    DemoLog(m_demo, "game: the party could not be told; the portal has no client");
            continue;
        }
        std::vector<std::vector<uint8_t>> answer;
        switch (msg.id) {
            case MSG_AGENT_SIGNAL: {
                uint32_t target = 0, slot = 0;
                if (SkillUseTarget(msg, &target, &slot)) {
                    DemoLog(m_demo, "game: the skill in slot %u is used on agent %u", slot, target);
                    KeepSkillUse(msg);
                    answer = DemoSkillUsed(&world, target, slot, m_demo);
                } else if (InteractTarget(msg) == Demo::VENDOR_AGENT && !world.vendorOpen) {
                    world.vendorOpen = true;
                    DemoLog(m_demo, "game: the vendor's window opens");
                    answer = VendorOpen();
                }
                break;
            }
            case MSG_VENDOR_BUY: answer = VendorBuy(&world, msg, m_demo); break;
            case MSG_VENDOR_SELL: answer = VendorSell(&world, msg, m_demo); break;
            case MSG_VENDOR_BUY_BACK:
                DemoLog(m_demo, "game: buy back is not served; refused");
                answer = {VendorDone(msg.U32(1), VENDOR_REFUSED)};
                break;
            case MSG_VENDOR_SELECT_TAB:
                // {vendor, service, tab}: the one tab there is.
                if (msg.U32(1) == 0 && msg.U32(2) == 0)
                    answer = VendorGoods();
                else
                    DemoLog(m_demo, "game: service %u tab %u is not served", msg.U32(1), msg.U32(2));
                break;
            case MSG_VENDOR_CLOSE:
                world.vendorOpen = false;
                answer = {Peers::CGcMsgBuilder(MSG_VENDOR_CLOSED).U32(Demo::VENDOR_AGENT).Bytes()};
                break;
            case MSG_ITEM_DISCARD: answer = DiscardItem(&world, msg, m_demo); break;
            case MSG_ITEM_USE: answer = UseItem(&world, msg, m_demo); break;
            case MSG_ITEM_MOVE: answer = MoveItem(&world, msg, m_demo); break;
            case MSG_MAIL_ATTACH: world.mailAttached.push_back(msg.U32(0)); break;
            case MSG_MAIL_WRITE_BODY: break;
            case MSG_MAIL_SEND: answer = MailSend(&world, msg, m_demo); break;
            case MSG_MAIL_TAKE:
            case MSG_MAIL_DELETE: answer = MailRequest(&world, msg, m_demo); break;
            case MSG_MAIL_READ:
                if (!world.mailRead && msg.U32(0) == MAIL_PARCEL)
                    DemoLog(m_demo, "game: the mail is read");
                world.mailRead |= msg.U32(0) == MAIL_PARCEL;
                break;
            case MSG_DEFEATED_REQUEST: answer = HeroRises(&world, m_demo); break;
            case MSG_REPRESENT_GUILD: answer = RepresentGuild(msg, m_demo); break;
            case MSG_EQUIP_ITEM: answer = EquipItem(&world, msg, m_demo); break;
            case MSG_UNEQUIP_ITEM: answer = UnequipItem(&world, msg, m_demo); break;
            case MSG_EQUIP_BAG: answer = EquipBag(&world, msg, m_demo); break;
            case MSG_UNEQUIP_BAG: answer = UnequipBag(&world, msg, m_demo); break;
            case MSG_SWAP_BAGS:
                // A bag's items would go with it, which the client has no word for.
                DemoLog(m_demo, "game: bags in bag slots %u and %u do not change places; refused", msg.U32(0),
                        msg.U32(1));
                break;
            case MSG_CHAT_CHANNEL_TEXT:
                break;
            default:
                if (std::find(world.unserved.begin(), world.unserved.end(), msg.id) == world.unserved.end()) {
                    world.unserved.push_back(msg.id);
                    DemoLog(m_demo, "game: message %u is not served; it is dropped", msg.id);
                }
                break;
        }
        if (!answer.empty()) {
            if (!s.SendAll(answer))
                return;
            continue;
        }
        if (msg.id == MSG_CHAT_CHANNEL_TEXT) {
            const std::u16string text = msg.Text(0);
            const uint32_t channel = msg.fields.size() > 1 && !msg.fields[1].empty() ? msg.fields[1][0] : 0;
            DemoLog(m_demo, "game: %s says \"%s\" on channel %u", Narrow(playing.name).c_str(), Narrow(text).c_str(),
                    channel);
            if (!s.SendAll(ChatEcho(text, channel, playing.name, ROAD_USER_ID)))
                return;
        }
    }
}

}  // namespace Road
