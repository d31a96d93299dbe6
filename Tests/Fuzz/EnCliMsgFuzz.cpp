// The environment module's six server messages on an enciphered game
// connection: any plain bytes, fed in pieces of the first byte's size,
// reach the module's handlers through their schemas or close the
// connection. The module's targets record nothing; no map is loaded.

#include "Tests/Fuzz/FuzzTarget.h"
#include "Tests/Fuzz/MsgFeed.h"

#include "Core/Common/PropContext.h"
#include "Game/Environment/EnCliContext.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"


namespace {

// Runs the handlers against a context that lives on the stack, with targets that count calls and
// check only the arguments of a blend. FuzzInit registers the messages before any input is run.
// FuzzOne then lends its context to the shared prop slot, feeds a game connection and puts the
// earlier slot value back. FuzzSeeds writes its messages field by field, so their layout has to
// follow the registered schemas.
class CCountingTargets final : public EnvironmentClient::ITargets {
public:
    void CueAudioRegion(uint64_t, uint64_t, float) override { ++calls; }
    void EnableAudioRegion(uint64_t, bool) override { ++calls; }
    void ShowDecal(uint64_t, bool) override { ++calls; }
    void SetLightColor(uint64_t, const uint8_t[3], uint32_t set) override { calls += 1 + set; }
    void SetLightIntensity(uint64_t, float, uint32_t set) override { calls += 1 + set; }
    void BlendEnvironment(uint64_t, float seconds, float weight) override {
        // A NaN fails these comparisons as well, so it trips the check just as a negative time or
        // a weight above 1 does.
        FUZZ_CHECK(seconds >= 0.0f && weight >= 0.0f && weight <= 1.0f);
        ++calls;
    }
    size_t calls = 0;
};

}  // namespace

void FuzzInit() {
    EnCliRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    CCountingTargets targets;
    EnvironmentClient::CContext context(&targets);
    // A reference, so the assignments below change the prop context's own entry and not a local
    // copy.
    void*& slot = PropContextGet()->slot[PROP_SLOT_ENVIRONMENT_CLIENT];
    void* const made = slot;
    // The slot is a void pointer, so the cast to the interface comes first: whoever casts it back
    // to IContext needs exactly that address.
    slot = static_cast<EnvironmentClient::IContext*>(&context);
    {
        // The inner block ends the connection while the slot still points at a live context.
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FuzzFeedInPieces(conn, data, size);
    }
    slot = made;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    FuzzBytes all = {7};
    Put16(all, 0x246);
    Put32(all, 7);
    Put32(all, 99);
    Put32(all, 0);
    Put32(all, 0x3FC00000);  // 1.5
    Put16(all, 0x247);
    Put32(all, 7);
    all.push_back(1);
    Put16(all, 0x113);
    Put32(all, 3);
    Put32(all, 0);
    Put32(all, 8);
    Put32(all, 0);
    Put32(all, 2500);
    all.push_back(1);
    Put16(all, 0x114);
    Put32(all, 12);
    Put32(all, 0);
    all.push_back(1);
    Put16(all, 0x115);
    Put32(all, 4);
    Put32(all, 0);
    Put32(all, 0x3F000000);  // 0.5
    all.insert(all.end(), {10, 20, 30, 7});
    Put16(all, 0x116);
    Put32(all, 77);
    Put32(all, 0);
    Put32(all, 2999);
    all.push_back(255);
    seeds->push_back({"all-six", all});

    // Only 8 of the 21 bytes that follow 0x113 in the seed above, so the input ends inside a
    // message.
    FuzzBytes cut = {31};
    Put16(cut, 0x113);
    Put32(cut, 3);
    Put32(cut, 0);
    seeds->push_back({"set-region-cut-short", cut});
}
