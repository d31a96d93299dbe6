// The sector messages of the game server (0x1e1, 0x1e2, 0x1e3) on an
// enciphered game connection, fed in pieces of the first byte's size, with
// sectors 3, 37 and 63 known. Whatever arrives, the current sector is null
// or a known one, and the bits are empty, grown by reveals or the two words
// the content needs.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Sector/SectorTestSupport.h"

namespace {

void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    SectorClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    SectorTest::CContent content{3, 37, 63};
    ContentContextSet(&content);
    {
        SectorTest::CSlot slot;
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
        SectorClient::IContext* sectors = slot.Get();
        const Content::CSectorDef* current = sectors->GetCurrentSector();
        FUZZ_CHECK(!current || current == content.Def(current->m_DataId));
        std::vector<uint32_t> bits;
        sectors->GetRevealBits(&bits);
        FUZZ_CHECK(bits.size() <= 2);
    }
    ContentContextSet(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using namespace SectorTest;
    FuzzBytes walk = {7};
    Append(walk, CurrentSector(3));
    Append(walk, Revealed(1, 3));
    Append(walk, RevealBits({0x8, 0x80000020}));
    Append(walk, CurrentSector(37));
    Append(walk, Revealed(0, 37));
    Append(walk, CurrentSector(0));
    seeds->push_back({"walk-and-reveal", walk});

    FuzzBytes bad = {31};
    Append(bad, CurrentSector(999));
    Append(bad, Revealed(2, 1234));
    Append(bad, RevealBits({1, 2, 3}));
    Append(bad, RevealBits({}));
    seeds->push_back({"unknown-sectors-and-word-counts", bad});
}
