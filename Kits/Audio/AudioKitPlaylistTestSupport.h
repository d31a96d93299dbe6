#pragma once
// Test helpers of the sound kit's playlists: a playlist file written into a
// folder, opened as a sound and its entries read back.

#include "Kits/Audio/AudioKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The entries of the playlist file of the name and text; the file is
// removed again.
inline std::vector<std::string> KitTestPlaylistEntries(AudioKit::CSystem* system, const std::string& folder,
                                                      const char* name, const char* text) {
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {"(not written)"};
    std::fputs(text, file);
    std::fclose(file);
    AudioKit::Sound* sound = nullptr;
    std::vector<std::string> entries;
    if (system->CreateSoundFromFile(path.c_str(), 0, &sound) != AudioKit::KIT_OK)
        entries.push_back("(not opened)");
    // The file is read on the kit's thread: its entries come once it is.
    AudioKit::EOpenState state = AudioKit::KIT_OPEN_LOADING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sound && system->GetSoundOpenState(sound, &state) == AudioKit::KIT_OK &&
           state == AudioKit::KIT_OPEN_LOADING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (state != AudioKit::KIT_OPEN_READY)
        entries.push_back("(not read)");
    const char* entry = nullptr;
    for (int i = 0; sound && system->GetSoundTag(sound, "FILE", i, &entry) == AudioKit::KIT_OK; ++i)
        entries.push_back(entry);
    if (sound)
        system->ReleaseSound(sound);
    std::remove(path.c_str());
    return entries;
}

// A playlist file and the entries it lists.
struct KitTestPlaylist {
    const char* name;
    const char* text;
    std::vector<std::string> entries;
};
// Each playlist, written into a folder of its own, lists its entries.
inline void KitTestExpectPlaylists(AudioKit::CSystem* system, const std::vector<KitTestPlaylist>& playlists) {
    char folder[] = "/tmp/vl-kit-playlist-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const KitTestPlaylist& p : playlists)
        EXPECT_EQ(KitTestPlaylistEntries(system, folder, p.name, p.text), p.entries) << p.name;
    rmdir(folder);
}
