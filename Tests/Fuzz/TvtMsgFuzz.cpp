// The large-scale PvP module's nine server messages on an enciphered game
// connection: any plain bytes, fed in pieces of the first byte's size,
// reach the module's handlers through its schemas or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"
#include "Tests/Fuzz/MsgFeed.h"

#include "Core/Common/PropContext.h"
#include "Game/Tvt/TvtClient.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"


// Feeds one input through the module's message handlers, then checks the state they leave behind.
// FuzzOne gives each input a fresh context, reached through a property slot, so nothing is carried
// between inputs. FuzzInit has to register the messages first, and FuzzSeeds writes whole messages
// behind the leading piece-size byte.
void FuzzInit() {
    TvtClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    TvtClient::CContext context;
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &context;
    {
        // The inner block ends the connection while the slot still points to a live context; only
        // then is the slot cleared.
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FuzzFeedInPieces(conn, data, size);
        // Null means no offer is held, which is a valid result for most bytes.
        const TvtClient::TvtUpgradeOffer* offer = context.GetUpgradeOffer();
        FUZZ_CHECK(!offer || (offer->upgrades.Count() <= TvtClient::TVT_OFFER_MAX &&
                              offer->states.Count() <= TvtClient::TVT_OFFER_MAX));
    }
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    FuzzBytes match = {5};
    Put16(match, 0x1F2);
    match.push_back(1);
    Put32(match, 7);
    Put16(match, 0x1F3);
    Put32(match, 30000);
    Put32(match, 2);
    Put16(match, 0x1F4);
    match.push_back(2);
    Put32(match, 120);
    Put16(match, 0x22F);
    match.insert(match.end(), {3, 1, 2, 1, 0});
    Put16(match, 0x23F);
    match.insert(match.end(), {11, 12, 13, 2});
    Put16(match, 0x24A);
    match.push_back(1);
    Put16(match, 0x26E);
    Put32(match, 5000);
    seeds->push_back({"match", match});

    FuzzBytes offer = {9};
    Put16(offer, 0x238);
    Put32(offer, 6);
    Put32(offer, 0);
    offer.push_back(2);
    Put32(offer, 21);
    Put32(offer, 22);
    offer.push_back(2);
    offer.insert(offer.end(), {0x85, 0x02});
    Put16(offer, 0x22E);
    seeds->push_back({"offer-and-close", offer});
    // 0x38, 0x02 is 0x238 with the low byte first; 9 stands where the seed above has its count of
    // 2, and only three bytes follow.
    seeds->push_back({"offer-too-long", {3, 0x38, 0x02, 6, 0, 0, 0, 0, 0, 0, 0, 9, 1, 2, 3}});
}
