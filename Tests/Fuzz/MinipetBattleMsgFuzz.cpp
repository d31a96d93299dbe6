// The minipet battle module's eight server messages on an enciphered game
// connection: any plain bytes, fed in pieces of the first byte's size,
// reach the module's handlers through its schemas or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"
#include "Tests/Fuzz/MsgFeed.h"

#include "Core/Common/PropContext.h"
#include "Game/MinipetBattle/MpbBattle.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

// Plays server bytes into a fresh battle context for each input, then reads back whatever battles
// the messages left. The handlers reach the context through its property slot, so the slot is
// filled before anything is fed. It is emptied only after the inner block has destroyed the
// connection, and before the context itself goes.
void FuzzInit() {
    MinipetBattleClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    {
        MinipetBattleClient::CContext context;
        PropContextGet()->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT] = &context;
        {
            MsgTest::CConn conn(MSG_PROTOCOL_GAME);
            FuzzFeedInPieces(conn, data, size);
            // Ids 0 to 3 are probed because the battle seed uses number 1; a null result only
            // means that no such battle exists.
            for (uint32_t id = 0; id < 4; ++id) {
                if (MinipetBattleClient::IMinipetBattle* battle = context.GetBattle(id)) {
                    for (uint32_t slot = 0; slot < MinipetBattleClient::MINIPET_BATTLE_ORDER_HAND_LIMIT; ++slot)
                        battle->GetHandOrder(slot);
                    // A NaN fails this check as well as a negative value, since it compares false.
                    FUZZ_CHECK(battle->GetOrderRecharge() >= 0.0f);
                }
            }
        }
        PropContextGet()->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT] = nullptr;
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    FuzzBytes battle = {7};
    // This first message is 23 bytes, so pieces of 7 leave its last 2 bytes to arrive together
    // with the start of 0x164.
    Put16(battle, 0x162);
    Put32(battle, 1);
    battle.push_back(1);
    for (int i = 0; i < 4; ++i)
        Put32(battle, 0x3F800000);
    Put16(battle, 0x164);
    Put32(battle, 1);
    Put32(battle, 7);
    Put16(battle, 0x166);
    Put32(battle, 1);
    battle.push_back(4);
    Put16(battle, 0x169);
    Put32(battle, 1);
    Put16(battle, 20);
    battle.push_back(0);
    Put16(battle, 0x167);
    Put32(battle, 1);
    Put32(battle, 0);
    battle.push_back(1);
    Put16(battle, 0x165);
    Put32(battle, 1);
    for (int i = 0; i < 4; ++i)
        Put32(battle, 0);
    Put16(battle, 0x168);
    Put32(battle, 1);
    Put16(battle, 30);
    battle.push_back(9);
    Put16(battle, 0x163);
    Put32(battle, 1);
    seeds->push_back({"battle", battle});
    // Message 0x164 again, now for battle 9, which nothing before it has set up.
    seeds->push_back({"unknown-battle", {3, 0x64, 0x01, 9, 0, 0, 0, 2, 0, 0, 0}});
}
