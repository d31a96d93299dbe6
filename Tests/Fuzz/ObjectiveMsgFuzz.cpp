// The objective messages of the game server (state, removal, counter, cull
// and event status) on an enciphered game connection, fed in pieces of the
// first byte's size. Whatever arrives, every percent read lies in [0, 1]
// and the registry stays sorted by id.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Objective/ObjectiveTestSupport.h"

#include <algorithm>

namespace {

void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    ObjectiveClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // These three locals give each input its own state. They are destroyed in reverse order, so
    // the connection goes before the slot and the world.
    AgentTest::CWorldScope world;
    ObjectiveTest::CSlot slot(false);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // An input of one byte passes a size of 0 here, and the checks below then run on whatever the
    // slot holds without messages.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    // Timers run out and objectives go while queued.
    for (int i = 0; i < 4; ++i)
        world.Step();
    const std::vector<uint32_t> ids = slot.Get()->Ids();
    FUZZ_CHECK(std::is_sorted(ids.begin(), ids.end()));
    for (uint32_t id : ids) {
        // Each listed id must lead to an objective that reports the same id, so the list and the
        // objects cannot drift apart unnoticed.
        ObjectiveClient::IObjective* objective = slot.Get()->GetObjective(id);
        FUZZ_CHECK(objective && objective->GetUniqueId() == id);
        // Kinds with neither a counter nor a cull keep 0 and pass. A NaN fails the range check,
        // because both comparisons with it are false, so a division of zero by zero would show up
        // here.
        float percent = 0.0f;
        if (const auto* counter = objective->GetCounter())
            percent = counter->GetPercent();
        else if (const auto* cull = objective->GetCull())
            percent = cull->GetPercent();
        FUZZ_CHECK(percent >= 0.0f && percent <= 1.0f);
        // Neighbours are compared from index 1, so a status with no entry or one entry passes.
        // Equal keys are allowed.
        if (const auto* status = objective->GetEventStatus())
            for (uint32_t i = 1; i < status->GetEntryCount(); ++i)
                FUZZ_CHECK(status->GetEntryKey(i - 1) <= status->GetEntryKey(i));
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using namespace ObjectiveTest;
    FuzzBytes kinds = {11};
    // Each message begins with the id of its objective, and the message that sets an objective up
    // stands before those that change it.
    Append(kinds, Wire(0x199, {U32(1), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    Append(kinds, Wire(0x198, {U32(1), U32(15)}));
    Append(kinds, Wire(0x19b, {U32(2), Text{u"Scale"}, U32(8), U32(0)}));
    Append(kinds, Wire(0x19a, {U32(2), F32{0.25f}}));
    Append(kinds, Wire(0x1a0, {U32(3), Text{u"Cull"}, U32(1), U32(5)}));
    Append(kinds, Wire(0x19f, {U32(3), U32(7), U32(5)}));
    Append(kinds, Wire(0x229, {U32(4), U8(1), Text{u"Status"}}));
    // The values 30 and then 10 arrive in falling order, so the key order checked in FuzzOne does
    // not simply follow from arrival.
    Append(kinds, Wire(0x228, {U32(4), U32(30), U8(3)}));
    Append(kinds, Wire(0x228, {U32(4), U32(10), U8(1)}));
    Append(kinds, Wire(0x22a, {U32(4)}));
    Append(kinds, Wire(0x228, {U32(4), U32(30), U8(2)}));
    Append(kinds, Wire(0x1ae, {U32(3), U8(2)}));
    Append(kinds, Wire(0x1b7, {U32(1)}));
    seeds->push_back({"every-kind", kinds});

    FuzzBytes bad = {5};
    // The equal pair 4 and 4 stands where the first seed has 20 and 10, which tests a percent over
    // an empty span.
    Append(bad, Wire(0x199, {U32(1), Text{u""}, U32(0), U32(4), U32(4), U32(0)}));
    Append(bad, Wire(0x198, {U32(1), U32(9)}));
    // Id 1 is already taken by the message 0x199 above, so this one asks for another kind under
    // the same id.
    Append(bad, Wire(0x1a0, {U32(1), Text{u""}, U32(0), U32(0)}));
    Append(bad, Wire(0x19f, {U32(0), U32(1), U32(1)}));
    // The fraction -3 lies outside [0, 1] and is aimed at an objective that was not set up by
    // 0x19b, the partner of 0x19a in the first seed.
    Append(bad, Wire(0x19a, {U32(1), F32{-3.0f}}));
    // No message in this seed sets up objective 9, so this and the next message name an unknown
    // id.
    Append(bad, Wire(0x22a, {U32(9)}));
    Append(bad, Wire(0x1b7, {U32(9)}));
    seeds->push_back({"wrong-kinds-and-ids", bad});

    FuzzBytes timers = {7};
    Append(timers, Wire(0x1b4, {U32(1), U32(1), U32(7), Text{u"T"}}));
    // Objectives 1 and 2 get values far apart, 100 and 30000, and opposite last bytes.
    Append(timers, Wire(0x1b3, {U32(1), U32(100), U8(0)}));
    Append(timers, Wire(0x1b4, {U32(2), U32(0), U32(0), Text{u""}}));
    Append(timers, Wire(0x1b3, {U32(2), U32(30000), U8(1)}));
    Append(timers, Wire(0x192, {U32(3), Text{u"M"}, Text{u"S"}, U32(1)}));
    Append(timers, Wire(0x193, {U32(3), U8(9)}));
    Append(timers, Wire(0x1ad, {U32(4), Text{u"I"}, Text{u""}, U32(0)}));
    Append(timers, Wire(0x1ac, {U32(4), F32{0.5f}}));
    Append(timers, Wire(0x197, {U32(5), U32(1), U32(2), Text{u"C"}}));
    Append(timers, Wire(0x196, {U32(5), U32(1), U32(2), F32{0.5f}, U32(100)}));
    Append(timers, Wire(0x26d, {U32(6), U32(3), Text{u"O"}}));
    Append(timers, Wire(0x26c, {U32(6), U32(4)}));
    Append(timers, Wire(0x194, {U32(7), U32(1), U32(0), F32{0.5f}, Text{u""}}));
    Append(timers, Wire(0x1f7, {U32(8), U32(40), U32(0), U32(1)}));
    Append(timers, Wire(0x225, {U32(9), U32(40), U32(42), U32(0), U32(10), U8(0), U8(0)}));
    Append(timers, Wire(0x1b7, {U32(1)}));
    seeds->push_back({"timers-and-other-kinds", timers});

    FuzzBytes agents = {13};
    Append(agents, Wire(0x19e, {U32(1), Text{u"K"}, Text{u""}, U32(8)}));
    Append(agents, Wire(0x19c, {U32(1), U32(2), U32(3)}));
    Append(agents, Wire(0x19d, {U32(1), U32(5), F32{0.5f}}));
    Append(agents, Wire(0x1a3, {U32(2), U32(8), U32(1), Text{u"D"}, Text{u"S"}}));
    Append(agents, Wire(0x1a1, {U32(2), U32(1), U32(2)}));
    Append(agents, Wire(0x1a2, {U32(2), U32(6), F32{0.5f}}));
    Append(agents, Wire(0x1a6, {U32(3), Text{u"E"}, Text{u""}, U32(0), U32(5), U32(2)}));
    Append(agents, Wire(0x1a4, {U32(3), U32(1)}));
    Append(agents, Wire(0x1a5, {U32(3), U32(7), F32{0.5f}}));
    Append(agents, Wire(0x1ab, {U32(4), Text{u""}, Text{u"I"}, U32(0), U32(1), U32(1)}));
    Append(agents, Wire(0x1a9, {U32(4), U32(1)}));
    // The second field is 0 here, where the sibling messages above carry 5, 6 and 7.
    Append(agents, Wire(0x1aa, {U32(4), U32(0), F32{0.5f}}));
    Append(agents, Wire(0x1a8, {U32(5), U32(1), Text{u"U"}}));
    Append(agents, Wire(0x1a7, {U32(5), U32(1)}));
    Append(agents, Wire(0x1b2, {U32(6), U32(1)}));
    // Two entries, 10 and 20, go under objective 6; then one message changes 20 and another names
    // 10 alone, so the two must be told apart by that number.
    Append(agents, Wire(0x1af, {U32(6), U32(10), Text{u"G"}, F32{1.0f}}));
    Append(agents, Wire(0x1af, {U32(6), U32(20), Text{u"H"}, F32{1.0f}}));
    Append(agents, Wire(0x1b1, {U32(6), U32(20), F32{0.5f}}));
    Append(agents, Wire(0x1b0, {U32(6), U32(10)}));
    Append(agents, Wire(0x1b6, {U32(7), Text{u"T"}, Text{u""}, U32(1), U32(2)}));
    Append(agents, Wire(0x1b5, {U32(7), U32(1)}));
    seeds->push_back({"characters-and-gadgets", agents});
}
