// The waveform file reader ("ASND" packfiles, version 1 and converted 0).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Services/Crc/Crc.h"

using namespace Audio;

// Parses into a local object, so nothing carries over between inputs. A refused file ends the run
// early, and an accepted one without audio skips the read.
void FuzzOne(const uint8_t* data, size_t size) {
    CSoundData sound;
    if (!sound.Parse(data, uint32_t(size), u"fuzz.asnd"))
        return;
    // The bytes handed out are all readable.
    if (const uint8_t* audio = sound.Data())
        CrcCompute(0, audio, sound.GetSize());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    std::vector<uint8_t> audio = AuTestWav(1, 8000, 150, 99);
    WaveformData waveform = {};
    waveform.length = 1.0f;
    // Taken over the same bytes that are stored, so this seed carries a matching checksum; the
    // next one reuses the struct with the field zeroed.
    waveform.crc = CrcCompute(0, audio.data(), uint32_t(audio.size()));
    waveform.loopEnd = 20;
    waveform.audioData = {uint32_t(audio.size()), audio.data()};
    uint8_t other[4] = {1, 2, 3, 4};
    waveform.otherData = {4, other};
    seeds->push_back({"v1-crc", AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform)});
    waveform.crc = 0;
    seeds->push_back({"v1-plain", AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform)});
    // Version 0 has its own struct and root type, which leads the reader into its conversion path.
    WaveformDataV0 old = {};
    old.data = {uint32_t(audio.size()), audio.data()};
    old.waveformDataType = 2;
    seeds->push_back({"v0", AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 0, AsndRootType(0), &old)});
}
