/*
 * Builds emote files in memory from short lists and loads them as the process-wide table. Write
 * turns the entries into the version 2 structs and runs them through the packfile writer, and Load
 * feeds such bytes to EmoteTableLoadPackFile. Entries are written in the order given, so a test
 * can produce an unsorted file on purpose.
 */
#pragma once
// Writes small emote files for tests through the packfile writer.

#include "Game/Emote/EmoteFilter.h"
#include "Game/Emote/EmoteManager.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"

#include <deque>
#include <vector>

namespace EmoteTest {

struct Record {
    uint32_t modelFileId;
    float first, second;
};
struct Entry {
    uint64_t token;
    std::vector<Record> records;
};

inline std::vector<uint8_t> Write(const std::vector<Entry>& entries) {
    // The structs below hold raw pointers into these containers, so they must live until
    // WriteChunk has run. Growing a deque at its end leaves existing elements in place.
    std::deque<std::vector<wchar>> paths;
    std::deque<std::vector<PackEmoteTimingV2>> timings;
    std::vector<PackEmoteAnimationV2> animations;
    for (const Entry& entry : entries) {
        std::vector<PackEmoteTimingV2>& list = timings.emplace_back();
        for (const Record& record : entry.records) {
            std::vector<wchar>& path = paths.emplace_back(FILE_ID_PATH_CHARS, 0);
            (void)FileMakeIdPath(record.modelFileId, path.data());
            list.push_back({path.data(), record.first, record.second, 0, 0, 0});
        }
        // The pointer is taken after the list is complete, because push_back may move its storage.
        animations.push_back({entry.token, {static_cast<uint32_t>(list.size()), list.empty() ? nullptr : list.data()}});
    }
    PackEmoteAnimationsV2 root = {
        {static_cast<uint32_t>(animations.size()), animations.empty() ? nullptr : animations.data()}};
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("emot"));
    pack->WriteChunk(EMOTE_CHUNK_ANIM, EMOTE_ANIM_VERSION, EMOTE_ANIM_V2, &root);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

// Loads the bytes as the emote table (after dropping any loaded one).
inline bool Load(const std::vector<uint8_t>& bytes) {
    // Needed first: with a table still loaded, EmoteTableLoadPackFile would return true without
    // looking at the new bytes.
    EmoteTableUnload();
    NPackFile::CPackFile* pack =
        bytes.empty() ? nullptr : PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    if (!pack)
        return false;
    const bool loaded = EmoteTableLoadPackFile(pack);
    pack->Release();
    return loaded;
}

}  // namespace EmoteTest
