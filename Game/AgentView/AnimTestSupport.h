/*
 * Takes a test from records in memory to file bytes and back: Array wraps vectors as pack arrays,
 * Write turns the chosen chunk roots into bytes, and Parse opens those bytes as a pack file. The
 * wrapped arrays only borrow the test's vectors, which must therefore stay alive and unchanged in
 * size until Write returns.
 */
#pragma once
// Writes small animation files for tests through the packfile writer: the
// records are built in memory form by the test and written chunk by chunk.

#include "Game/AgentView/AnimData.h"
#include "Services/Packfile/PackFile.h"

#include <vector>

namespace AnimTest {

// An empty vector gives count 0 with null data. The non-const reference keeps a temporary vector
// from being passed.
template <typename T>
PackArray<T> Array(std::vector<T>& items) {
    return {static_cast<uint32_t>(items.size()), items.empty() ? nullptr : items.data()};
}

// A root left null is not written, so a test can make a file that lacks that chunk.
struct Chunks {
    const PackAnimSequences* sequences = nullptr;
    const PackAnimFallbacks* fallbacks = nullptr;
    const PackAnimMachines* machines = nullptr;
    const PackAnimIkConfigs* configs = nullptr;
};

inline std::vector<uint8_t> Write(const Chunks& chunks) {
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("anim"));
    if (chunks.sequences)
        pack->WriteChunk(ANIM_CHUNK_SEQUENCES, ANIM_CHUNK_VERSION, ANIM_SEQUENCES_TYPE, chunks.sequences);
    if (chunks.fallbacks)
        pack->WriteChunk(ANIM_CHUNK_FALLBACKS, ANIM_CHUNK_VERSION, ANIM_FALLBACKS_TYPE, chunks.fallbacks);
    if (chunks.machines)
        pack->WriteChunk(ANIM_CHUNK_MACHINES, ANIM_CHUNK_VERSION, ANIM_MACHINES_TYPE, chunks.machines);
    if (chunks.configs)
        pack->WriteChunk(ANIM_CHUNK_CONFIGS, ANIM_CHUNK_VERSION, ANIM_CONFIGS_TYPE, chunks.configs);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    // Copies the bytes into a plain vector; they live in their own array and outlast the released
    // pack.
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

inline NPackFile::CPackFile* Parse(const std::vector<uint8_t>& bytes) {
    return bytes.empty() ? nullptr : PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
}

}  // namespace AnimTest
