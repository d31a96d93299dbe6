/*
 * Takes in the keys of enciphered texts. A start-up step registers the message's layout together
 * with its handler, and the handler walks the unpacked record and stores each key under its text
 * id.
 */
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextKeys.h"

#include "Core/Common/Startup.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>

namespace {

MsgFieldDef s_keyItem[] = {
    {MP_DWORD, u"textId", 0, nullptr, 0, 0},
    {MP_QWORD, u"key", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef s_keyMsg[] = {
    {MP_MSGID, u"", TEXT_MSG_KEYS, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"keys", TEXT_MSG_KEYS_MAX, s_keyItem, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

StartupExitFn TextKeysStartup() {
    static const MsgRecvDef recv[] = {{s_keyMsg, TextKeysRecv}};
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, 1, recv);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_TEXT, "Engine.Text.Keys", TextKeysStartup);

}  // namespace

int32_t TextKeysRecv(uintptr_t userWord, void* msg) {
    (void)userWord;
    // The unpacked record: u16 id, u8 count, then the items' pointer; each
    // item a u32 id and a u64 key.
    const uint8_t* bytes = static_cast<const uint8_t*>(msg);
    const uint8_t count = bytes[2];
    const uint8_t* items;
    // Copied bytewise because the pointer sits at offset 3, unaligned. The items are packed 12
    // bytes apart as well: item 2 starts at byte 24 and its key at 28.
    memcpy(&items, bytes + 3, sizeof(items));
    TextKeysReserve(count);
    for (uint32_t i = 0; i < count && items; ++i) {
        uint32_t textId;
        uint64_t key;
        memcpy(&textId, items + i * 12, 4);
        memcpy(&key, items + i * 12 + 4, 8);
        TextKeySet(textId, key);
    }
    return 1;
}
