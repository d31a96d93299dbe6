// The account preference file's player summary chunk 'plrs': any bytes as a
// packfile, loaded into the character module's summary and saved again.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharPref.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>

void FuzzOne(const uint8_t* data, size_t size) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    // The packfile layer takes no empty buffer: the preference context hands
    // null for a file it has not.
    NPackFile::CPackFile* file = size ? PackFileFromMemory(0, static_cast<uint32_t>(size), data) : nullptr;
    context->PrefLoad(0, file);
    const float progress = context->GetPlayerSummary()->mapProgress;
    FUZZ_CHECK(progress >= 0.0f && progress <= 1.0f);
    if (file) {
        context->PrefSave(0, file);
        file->Release();
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    NPackFile::CPackFile* file = PackFileCreate(PackChunkId("acct"));
    const PrefPackPlayerSummaryV0 summary = {1234, 3, 128, 55, 5, 99};
    file->WriteChunk(CHAR_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0, &summary);
    TFArray<uint8_t> bytes;
    if (file->Write(&bytes))
        seeds->push_back({"summary", FuzzBytes(bytes.Ptr(), bytes.Ptr() + bytes.Count())});
    file->Release();
}
