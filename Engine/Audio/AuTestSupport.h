#pragma once
// Test helpers of the audio engine's tests.

#include "Core/Basics/Types.h"

#include <vector>

// A 16-bit PCM WAV image, every sample the given value.
inline std::vector<uint8_t> AuTestWav(uint32_t channels, uint32_t rate, uint32_t frames, int16_t value) {
    std::vector<uint8_t> v;
    auto put = [&v](uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
    };
    const uint32_t dataBytes = frames * channels * 2;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    for (uint32_t i = 0; i < frames * channels; ++i)
        put(uint16_t(value), 2);
    return v;
}

#include "Engine/Audio/AuSettingsSchema.h"
#include "Services/Packfile/PackFile.h"

// A one-chunk packfile written from root by the packfile writer.
inline std::vector<uint8_t> AuTestPackFile(uint32_t fileType, uint32_t chunkId, uint32_t version,
                                           const PackTypeDef* type, const void* root) {
    NPackFile::CPackFile* packfile = PackFileCreate(fileType);
    packfile->WriteChunk(chunkId, version, type, root);
    TFArray<uint8_t> out;
    packfile->Write(&out);
    packfile->Release();
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// A one-chunk AMSP file of the given version written from root.
inline std::vector<uint8_t> AuTestAmspFile(const void* root, uint32_t version = Audio::AMSP_VERSION) {
    return AuTestPackFile(Audio::AMSP_CHUNK_ID, Audio::AMSP_CHUNK_ID, version, Audio::AmspRootType(version), root);
}
