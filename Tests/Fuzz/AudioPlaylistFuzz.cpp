// The sound kit's playlist readers (M3U and PLS text, WPL, ASX and WAX XML
// through the audio module's reader, as a user's own music folder gives
// them): each input is written to a playlist file, opened as a sound and its
// entries read back. The XML forms are told by their first bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Audio/AuPlaylistXml.h"
#include "Kits/Audio/AudioKit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace AudioKit;

namespace {

CSystem* s_system;
std::string s_folder;
std::string s_path;

void RemoveFolder() {
    std::remove(s_path.c_str());
    rmdir(s_folder.c_str());
}

FuzzBytes Text(const char* text) {
    return FuzzBytes(text, text + std::strlen(text));
}

}  // namespace

void FuzzInit() {
    KitSetXmlReader(Audio::PlaylistXmlRead);
    CSystem::Create(&s_system);
    s_system->SetOutput(KIT_OUTPUT_NOSOUND);
    s_system->Init(8, 0);
    char folder[] = "/tmp/vl-fuzz-playlist-XXXXXX";
    if (mkdtemp(folder)) {
        s_folder = folder;
        s_path = s_folder + "/list.m3u";
        std::atexit(RemoveFolder);
    }
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (s_path.empty())
        return;
    FILE* file = std::fopen(s_path.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return;
    Sound* sound = nullptr;
    if (s_system->CreateSoundFromFile(s_path.c_str(), 0, &sound) != KIT_OK || !sound)
        return;
    const char* text = nullptr;
    for (int index = 0; s_system->GetSoundTag(sound, "FILE", index, &text) == KIT_OK; ++index)
        FUZZ_CHECK(text && std::strlen(text) <= size);
    s_system->ReleaseSound(sound);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"m3u", Text("#EXTM3U\n#EXTINF:12,One\nmusic/one.wav\r\n  two.wav \n\n")});
    seeds->push_back({"pls", Text("[playlist]\nFile1=a.wav\nTitle1=A\nFile2= b.wav\r\nNumberOfEntries=2\n")});
    seeds->push_back({"plain", Text("one.wav\ntwo.wav")});
    seeds->push_back({"wpl", Text("<?wpl version=\"1.0\"?>\n<smil><head><title>Mix</title></head><body><seq>"
                                  "<media src=\"..\\Music\\one.mp3\"/><media src=\"two.ogg\"/></seq></body></smil>\n")});
    seeds->push_back({"asx", Text("<asx version=\"3.0\"><title>List</title><entry><ref href=\"one.mp3\"/></entry>"
                                  "<Entry><REF HREF=\"C:\\Music\\two.wav\"/></Entry></asx>\n")});
    seeds->push_back({"wax", Text("<ASX VERSION=\"3.0\"><ENTRY><REF HREF=\"radio.wma\"/></ENTRY></ASX>")});
}
