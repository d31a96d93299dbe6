/*
 * Connects the game server's item messages to the item objects. Each message has a field table
 * that tells the message layer how to decode it, and RECV pairs that table with a handler. The
 * handler copies the decoded bytes into a packed struct, finds the context, and then either
 * creates an item, calls an operation on an existing one or passes the message to a CContext
 * method. ItemClientRegisterMsgs hands the whole table to the game channel, so nothing arrives
 * before it has run.
 */
#include "Game/Item/ItemClientInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace ItemClient {

namespace {

// The adjacent empty u"" literal turns the plain name into a UTF-16 string by literal
// concatenation.
#define ITEM_FIELD(type, name) {type, u"" name, 0, nullptr, 0, 0}
// Every table here that describes a whole message opens with this entry, which carries the message
// id where other fields have 0.
#define ITEM_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define ITEM_END {MP_END, u"", 0, nullptr, 0, 0}
// Matches the first four members of the MsgItemCreate... structs. A kind's extra fields must
// follow in the order of its struct, or they are decoded into the wrong members.
#define ITEM_CREATE(id) ITEM_ID(id), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "defId"), \
                        ITEM_FIELD(MP_BYTE, "flags")

// Describes one array element, not a message, so it has no id entry. Both colour arrays use it.
MsgFieldDef WORD_ITEM[] = {ITEM_FIELD(MP_WORD, ""), ITEM_END};

MsgFieldDef RECV_ANIMATION_INDEX[] = {ITEM_ID(0x13a), ITEM_FIELD(MP_DWORD, "itemId"),
                                      ITEM_FIELD(MP_BYTE, "animationIndex"), ITEM_END};
MsgFieldDef RECV_BAG_COLOR[] = {ITEM_ID(0x13b), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_WORD, "bagColor"),
                                ITEM_END};
// The fixed array takes its length from COLOR_SLOTS and shows up in MsgItemColors as a pointer,
// not as inline values.
MsgFieldDef RECV_COLORS[] = {ITEM_ID(0x13c), ITEM_FIELD(MP_DWORD, "itemId"),
                             {MP_ARRAY_FIXED, u"colors", ConstItem::COLOR_SLOTS, WORD_ITEM, 0, 0}, ITEM_END};
MsgFieldDef RECV_FLAGS[] = {ITEM_ID(0x13d), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_BYTE, "flags"), ITEM_END};
MsgFieldDef RECV_AGENT_DATA[] = {ITEM_ID(0x254), ITEM_FIELD(MP_DWORD, "agentId"), ITEM_FIELD(MP_DATA16, "data"),
                                 ITEM_END};
MsgFieldDef RECV_QUANTITY[] = {ITEM_ID(0x13e), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "quantity"),
                               ITEM_END};
MsgFieldDef RECV_TIMER[] = {ITEM_ID(0x13f), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "delayMs"),
                            ITEM_END};
MsgFieldDef RECV_CREATE_PLAIN[] = {ITEM_CREATE(0x140), ITEM_END};
MsgFieldDef RECV_CREATE_ARMOR[] = {ITEM_CREATE(0x141), ITEM_FIELD(MP_DWORD, "artDefId"),
                                   {MP_ARRAY_FIXED, u"colors", ConstItem::COLOR_SLOTS, WORD_ITEM, 0, 0},
                                   ITEM_FIELD(MP_DWORD, "suffixDefId"), ITEM_END};
MsgFieldDef RECV_CREATE_BACK[] = {ITEM_CREATE(0x24d), ITEM_FIELD(MP_DWORD, "artDefId"),
                                  ITEM_FIELD(MP_DWORD, "suffixDefId"), ITEM_END};
MsgFieldDef RECV_CREATE_BAG[] = {ITEM_CREATE(0x142), ITEM_FIELD(MP_BYTE, "bagColor"), ITEM_END};
MsgFieldDef RECV_CREATE_GATHERING[] = {ITEM_CREATE(0x143), ITEM_FIELD(MP_BYTE, "animationIndex"),
                                       ITEM_FIELD(MP_BYTE, "uses"), ITEM_END};
MsgFieldDef RECV_CREATE_MINI_DECK[] = {ITEM_CREATE(0x144), ITEM_END};
// The name minipetDefId differs from the struct's defId, which is harmless in the copy: Decode
// works on bytes, so position and width are what count.
MsgFieldDef RECV_MINIPET_SLOT[] = {ITEM_ID(0x145), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_BYTE, "slot"),
                                   ITEM_FIELD(MP_WORD, "minipetDefId"), ITEM_END};
MsgFieldDef RECV_ORDER_SLOT[] = {ITEM_ID(0x146), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_BYTE, "slot"),
                                 ITEM_FIELD(MP_WORD, "orderDefId"), ITEM_END};
MsgFieldDef RECV_MINI_DECK[] = {ITEM_ID(0x147), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_END};
MsgFieldDef RECV_CREATE_STACKABLE[] = {ITEM_CREATE(0x149), ITEM_FIELD(MP_DWORD, "quantity"), ITEM_END};
MsgFieldDef RECV_CREATE_TRINKET[] = {ITEM_CREATE(0x14a), ITEM_FIELD(MP_DWORD, "suffixDefId"), ITEM_END};
MsgFieldDef RECV_CREATE_TOOL[] = {ITEM_CREATE(0x14b), ITEM_FIELD(MP_BYTE, "uses"), ITEM_END};
// With the two-byte id these widths add up to 2 + 4 + 4 + 1 + 4 + 4 + 1 + 4 = 24, the size
// asserted for MsgItemCreateWeapon.
MsgFieldDef RECV_CREATE_WEAPON[] = {ITEM_CREATE(0x14c), ITEM_FIELD(MP_DWORD, "artDefId"),
                                    ITEM_FIELD(MP_DWORD, "suffixDefId"), ITEM_FIELD(MP_BYTE, "animationIndex"),
                                    ITEM_FIELD(MP_DWORD, "team"), ITEM_END};
MsgFieldDef RECV_TEAM[] = {ITEM_ID(0x237), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "team"), ITEM_END};
MsgFieldDef RECV_TRANSMUTE[] = {ITEM_ID(0x14d), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "artDefId"),
                                ITEM_END};
MsgFieldDef RECV_UPGRADE[] = {ITEM_ID(0x14e), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_DWORD, "suffixDefId"),
                              ITEM_END};
MsgFieldDef RECV_DESTROY[] = {ITEM_ID(0x14f), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_END};
MsgFieldDef RECV_USES[] = {ITEM_ID(0x150), ITEM_FIELD(MP_DWORD, "itemId"), ITEM_FIELD(MP_BYTE, "uses"), ITEM_END};

// Copies with memcpy because the received pointer has no type or promised alignment. M must be the
// struct for the table paired with the handler; a larger one would read past the decoded message.
// Pointer members still refer to the received data afterwards.
template <typename M>
M Decode(const void* received) {
    M msg;
    memcpy(&msg, received, sizeof(msg));
    return msg;
}

// A report: the item's operation, when the item is known.
template <typename M, void (IItem::*Op)(const M&)>
int32_t RecvReport(uintptr_t, void* received) {
    // Op is a template argument, so each table entry gets its own function with the plain handler
    // signature. The call through the member pointer is still virtual and reaches the override of
    // the item's actual class.
    const M msg = Decode<M>(received);
    CContext* context = ItemContextFromSlot();
    // Without a context the message is dropped silently, and the result is 1 as it is on success.
    if (!context)
        return 1;
    // Id 0 never reaches the lookup; it is logged like any other unknown item.
    if (CItem* item = msg.itemId ? context->FindItem(msg.itemId) : nullptr)
        (item->*Op)(msg);
    else
        LogPrintf(LOG_ERROR, "Item: message 0x%x for the unknown item %u", msg.msgId, msg.itemId);
    return 1;
}

// A creation: a new item of its definition's class, then its operation. An
// item whose message did not fit is not kept.
template <typename M, void (IItem::*Op)(const M&)>
int32_t RecvCreate(uintptr_t, void* received) {
    const M msg = Decode<M>(received);
    CContext* context = ItemContextFromSlot();
    if (!context)
        return 1;
    // Which class is made depends on defId, while Op depends on the message id. The two can
    // disagree, for example a weapon message that names an armour definition.
    CItem* item = context->CreateItem(msg.itemId, msg.defId);
    if (!item)
        return 1;
    (item->*Op)(msg);
    // A missing definition after Op shows that the class did not take this creation message. The
    // item must then be removed, or later reports would find a half-made one. The pointer must not
    // be used after Destroy.
    if (!item->HasDef())
        item->Destroy();
    return 1;
}

// This and the next three handlers go through a CContext method instead of RecvReport, because
// their lookup, checks or target differ.
int32_t RecvFlags(uintptr_t, void* received) {
    if (CContext* context = ItemContextFromSlot())
        context->OnFlags(Decode<MsgItemFlags>(received));
    return 1;
}

int32_t RecvAgentData(uintptr_t, void* received) {
    if (CContext* context = ItemContextFromSlot())
        context->OnAgentData(Decode<MsgItemAgentData>(received));
    return 1;
}

int32_t RecvTimer(uintptr_t, void* received) {
    if (CContext* context = ItemContextFromSlot())
        context->OnTimer(Decode<MsgItemTimer>(received));
    return 1;
}

int32_t RecvDestroy(uintptr_t, void* received) {
    if (CContext* context = ItemContextFromSlot())
        context->OnDestroy(Decode<MsgItemId>(received));
    return 1;
}

// Each row ties a schema to the struct and operation that read it, and nothing but this pairing
// keeps them in step. When adding a message, change the table, the struct and the row together.
// CREATE rows need a struct with itemId and defId, report rows one with itemId.
const MsgRecvDef RECV[] = {
    {RECV_ANIMATION_INDEX, RecvReport<MsgItemAnimationIndex, &IItem::ReportAnimationIndex>},
    {RECV_BAG_COLOR, RecvReport<MsgItemBagColor, &IItem::ReportBagColor>},
    {RECV_COLORS, RecvReport<MsgItemColors, &IItem::ReportColors>},
    {RECV_FLAGS, RecvFlags},
    {RECV_AGENT_DATA, RecvAgentData},
    {RECV_QUANTITY, RecvReport<MsgItemQuantity, &IItem::ReportQuantity>},
    {RECV_TIMER, RecvTimer},
    {RECV_CREATE_PLAIN, RecvCreate<MsgItemCreatePlain, &IItem::CreatePlain>},
    {RECV_CREATE_ARMOR, RecvCreate<MsgItemCreateArmor, &IItem::CreateArmor>},
    {RECV_CREATE_BACK, RecvCreate<MsgItemCreateBack, &IItem::CreateBack>},
    {RECV_CREATE_BAG, RecvCreate<MsgItemCreateBag, &IItem::CreateBag>},
    {RECV_CREATE_GATHERING, RecvCreate<MsgItemCreateGathering, &IItem::CreateGathering>},
    {RECV_CREATE_MINI_DECK, RecvCreate<MsgItemCreatePlain, &IItem::CreateMiniDeck>},
    {RECV_MINIPET_SLOT, RecvReport<MsgItemMiniSlot, &IItem::ReportMinipetSlot>},
    {RECV_ORDER_SLOT, RecvReport<MsgItemMiniSlot, &IItem::ReportOrderSlot>},
    {RECV_MINI_DECK, RecvReport<MsgItemId, &IItem::ReportMiniDeck>},
    {RECV_CREATE_STACKABLE, RecvCreate<MsgItemCreateStackable, &IItem::CreateStackable>},
    {RECV_CREATE_TRINKET, RecvCreate<MsgItemCreateTrinket, &IItem::CreateTrinket>},
    {RECV_CREATE_TOOL, RecvCreate<MsgItemCreateTool, &IItem::CreateTool>},
    {RECV_CREATE_WEAPON, RecvCreate<MsgItemCreateWeapon, &IItem::CreateWeapon>},
    {RECV_TEAM, RecvReport<MsgItemTeam, &IItem::ReportTeam>},
    {RECV_TRANSMUTE, RecvReport<MsgItemDefId, &IItem::ReportTransmute>},
    {RECV_UPGRADE, RecvReport<MsgItemDefId, &IItem::ReportUpgrade>},
    {RECV_DESTROY, RecvDestroy},
    {RECV_USES, RecvReport<MsgItemUses, &IItem::ReportUses>},
};

}  // namespace

// Calls ReportFlags directly, since the flags apply to items of any kind.
void CContext::OnFlags(const MsgItemFlags& msg) {
    if (CItem* item = msg.itemId ? FindItem(msg.itemId) : nullptr)
        item->ReportFlags(msg);
    else
        LogPrintf(LOG_ERROR, "Item: flags for the unknown item %u", msg.itemId);
}

// Looks up the item by the agent that represents it in the world. The 16 bytes passed on lie in
// the handler's temporary copy, so a receiver that keeps them must copy them before returning.
void CContext::OnAgentData(const MsgItemAgentData& msg) {
    if (CItemAgent* itemAgent = msg.agentId ? GetItemAgentByAgentId(msg.agentId) : nullptr)
        itemAgent->NotifyData(msg.data);
    else
        LogPrintf(LOG_ERROR, "Item: emblem data for agent %u, which holds no item in the world", msg.agentId);
}

// Needs the agent world as well as the item; if either is absent, one log line covers both cases
// and no timer is set.
void CContext::OnTimer(const MsgItemTimer& msg) {
    CItem* item = msg.itemId ? FindItem(msg.itemId) : nullptr;
    if (!item || !AgentWorldGet()) {
        LogPrintf(LOG_ERROR, "Item: a timer for item %u, unknown or without a world", msg.itemId);
        return;
    }
    item->ScheduleTimer(msg.delayMs);
}

// The counterpart to creation. After this the id is expected to be unknown, so a repeated destroy
// would only be logged.
void CContext::OnDestroy(const MsgItemId& msg) {
    if (CItem* item = msg.itemId ? FindItem(msg.itemId) : nullptr)
        item->Destroy();
    else
        LogPrintf(LOG_ERROR, "Item: destroy for the unknown item %u", msg.itemId);
}

}  // namespace ItemClient

// May be called repeatedly and from several threads: call_once registers the table a single time,
// and other callers wait until that is done. RECV has static storage, so the pointer handed over
// stays valid for the whole run.
void ItemClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(ItemClient::RECV)),
                           ItemClient::RECV);
    });
}
