// The bank index ("BIDX") and bank file ("ABNK"/"BKCK") readers: an input is
// read as both, and every voice of the first banks is looked up.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuTestSupport.h"

using namespace Audio;

// The index is loaded, queried and unloaded through free functions with no handle, so it has to be
// unloaded before the next input. The bank is parsed from the same bytes into a local object.
// Neither load's result is tested, so the lookups also run after a refused input.
void FuzzOne(const uint8_t* data, size_t size) {
    BankIndexLoadMemory(data, uint32_t(size), u"voice.amsp");
    // Row -1 and rows beyond the two in the index seed are asked for as well; a name is checked
    // only when the call reports one.
    for (int row = -1; row < 4; ++row) {
        for (uint32_t voice = 0; voice < 40; voice += 7) {
            wchar name[260];
            if (VoiceBankFileName(row, voice, name, 260))
                FUZZ_CHECK(name[0] != 0);
        }
    }
    VoiceBankFindRow(3, false, 2);
    BankIndexUnload();
    CBankHeaderData bank;
    bank.Parse(data, uint32_t(size), u"fuzz.abnk", 0);
    TFArray<uint8_t> sink;
    for (uint32_t voice = 0; voice < 20; ++voice)
        bank.FindVoice(voice, nullptr, nullptr, &sink);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Both rows share this array: the first counts two names, the second only the leading one.
    BankFileNameData names[2] = {{u"/banks/a.abnk"}, {u""}};
    BankLanguageData rows[2] = {{{2, names}}, {{1, names}}};
    BankIndexData index = {{2, rows}};
    seeds->push_back({"index", AuTestPackFile(1, BIDX_CHUNK_ID, 0, BidxRootType(), &index)});

    std::vector<uint8_t> audio = AuTestWav(1, 8000, 64, 3);
    WaveformData waveform = {};
    waveform.audioData = {uint32_t(audio.size()), audio.data()};
    // Each voice embeds a whole packed waveform file by pointer, so these bytes must outlive the
    // packing of the bank below.
    FuzzBytes asnd = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
    AsndFileData voices[3] = {};
    voices[0] = {1, 0, 0, 0, 1.0f, 0, {uint32_t(asnd.size()), asnd.data()}};
    voices[1] = {2, VOICE_WITHDRAWN, 0, 0, 1.0f, 0, {uint32_t(asnd.size()), asnd.data()}};
    uint8_t junk[6] = {9, 9, 9};
    // Six bytes that are not a packed waveform, so a lookup of voice 3 meets bad contents inside a
    // well-formed bank.
    voices[2] = {3, 0, 0, 0, 1.0f, 0, {sizeof(junk), junk}};
    BankFileData bank = {0, 0, {3, voices}};
    seeds->push_back({"bank-v1", AuTestPackFile(ABNK_FILE_TYPE, BKCK_CHUNK_ID, 1, BkckRootType(1), &bank)});
    seeds->push_back({"bank-v0", AuTestPackFile(ABNK_FILE_TYPE, BKCK_CHUNK_ID, 0, BkckRootType(0), &bank)});
}
