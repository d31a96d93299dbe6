// The preference files' bare form (the bytes of a "pref" chunk, for each
// location) and their older text form, read directly or, when the first
// byte has bit 0x40, through the preference context's own roads: the
// account configuration data the server holds, the local file on disk, or
// the controlled character's stored bytes, each a packfile or bare data.
// Input: a byte picking the form and the location or road, then the data.
// What is read writes out again, and that reads back to the same bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Gr/Gr.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefInternal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::u16string s_line = u"vl";

uint32_t FixedClock() {
    return 100000;
}
void NoTimer(uint32_t, float) {}
void NoTimerDestroy(uint32_t) {}

// The local file the context reads, and the one its saves go to while the
// target is not reading (a save may still be writing when the next input
// is written).
std::string s_readPath, s_sinkPath;
std::u16string s_readWide, s_sinkWide;

void UseLocalPath(const std::u16string& path) {
    PrefContextSetLocalPath(path.c_str());
}

FuzzBytes s_captured;
void Capture(uint32_t bytes, const void* data) {
    const auto* p = static_cast<const uint8_t*>(data);
    s_captured.assign(p, p + bytes);
}

// Hears the character file's bytes when the context saves it.
class CCharacterBytes final : public IPrefNotify {
public:
    void PrefSaved(const void* bytes, uint32_t count) override {
        const auto* p = static_cast<const uint8_t*>(bytes);
        s_captured.assign(p, p + count);
    }
};

void SaveNow(uint32_t location) {
    const EventTimerData timer = {location, 3.0f};
    const EventInfo info = {0, EVENT_TIMER, sizeof(timer), nullptr, nullptr};
    PrefContextSaveTimerProc(&info, &timer);
}

// The bytes reach the context by the road that reads the location's file.
void ReadThroughTheContext(uint32_t location, const uint8_t* data, uint32_t size) {
    switch (location) {
        case PREF_LOCATION_ACCOUNT:
            GcApiReceiveConfigData(size, data);
            PrefContext()->LoadAccount();
            GcApiReceiveConfigData(0, nullptr);
            break;
        case PREF_LOCATION_CHARACTER: {
            CharTest::CHost host;
            CharTest::CContextScope characters;
            UseLocalPath(s_sinkWide);
            PrefContext()->Start();
            CharClientContext()->CharacterLoaded(size ? data : nullptr, size);
            PrefContext()->Shutdown();
            UseLocalPath(s_readWide);
            break;
        }
        default: {
            std::ofstream file(s_readPath, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(data), size);
            file.close();
            PrefContext()->LoadLocal();
            // The packfile kept for Start is let go as Start would.
            CharTest::CHost host;
            CharTest::CContextScope characters;
            UseLocalPath(s_sinkWide);
            PrefContext()->Start();
            PrefContext()->Shutdown();
            UseLocalPath(s_readWide);
            break;
        }
    }
}

FuzzBytes Write(uint32_t location) {
    TFArray<uint8_t> data;
    PrefDataWrite(location, &data);
    return FuzzBytes(data.Ptr(), data.Ptr() + data.Count());
}

}  // namespace

void FuzzInit() {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    ParamResetForTest(s_line.data(), 0, nullptr);
    ParamInit();
    PrefResetForTest();
    PrefContextDestroy();
    PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
    TimeSetTestClock(FixedClock);
    PrefInit();
    const std::string base = "/tmp/vl-pref-fuzz-" + std::to_string(getpid());
    s_readPath = base + "-read.dat";
    s_sinkPath = base + "-sink.dat";
    s_readWide.assign(s_readPath.begin(), s_readPath.end());
    s_sinkWide.assign(s_sinkPath.begin(), s_sinkPath.end());
    UseLocalPath(s_readWide);
    atexit([] {
        remove(s_readPath.c_str());
        remove(s_sinkPath.c_str());
    });
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const bool text = data[0] & 0x80;
    const bool context = !text && (data[0] & 0x40);
    const uint32_t location = (data[0] & 0x3F) % PREF_LOCATIONS;
    // Exactly sized, so that the sanitizer sees reads past the end.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    memcpy(copy.get(), data + 1, size - 1);
    if (text) {
        PrefDataReadText(copy.get(), static_cast<uint32_t>(size - 1));
    } else if (context) {
        ReadThroughTheContext(location, copy.get(), static_cast<uint32_t>(size - 1));
    } else {
        (void)PrefDataRead(location, size > 1 ? copy.get() : nullptr, static_cast<uint32_t>(size - 1));
    }
    // A default outside its range (the territory's 0, kept until set) is
    // clamped by the first read of it, so the round trip is checked from
    // the second write on.
    const uint32_t written = text ? static_cast<uint32_t>(PREF_LOCATION_LOCAL) : location;
    const FuzzBytes settled = Write(written);
    FUZZ_CHECK(PrefDataRead(written, settled.data(), static_cast<uint32_t>(settled.size())));
    const FuzzBytes first = Write(written);
    FUZZ_CHECK(PrefDataRead(written, first.data(), static_cast<uint32_t>(first.size())));
    const FuzzBytes second = Write(written);
    if (second != first) {
        for (const FuzzBytes* bytes : {&first, &second}) {
            fprintf(stderr, "location %u wrote", written);
            for (uint8_t b : *bytes)
                fprintf(stderr, " %02x", b);
            fprintf(stderr, "\n");
        }
    }
    FUZZ_CHECK(second == first);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location) {
        FuzzBytes seed = {static_cast<uint8_t>(location)};
        const FuzzBytes bare = Write(location);
        seed.insert(seed.end(), bare.begin(), bare.end());
        seeds->push_back({"bare-" + std::to_string(location), seed});
    }
    const std::string text = "[Prefs]\r\nShowHelp = 1\r\nMusicVolume = 40\r\nLanguage = 2\r\nLastName = Aldric\r\n";
    FuzzBytes seed = {0x80};
    FuzzAppend(&seed, text.data(), text.size());
    seeds->push_back({"text", seed});
    // Each location's file as the context saves it, read back by its road.
    CCharacterBytes character;
    PrefContext()->RegisterNotify(&character);
    GcApiSetConfigDataSendHook(Capture);
    const char* names[PREF_LOCATIONS] = {"account", "character", "local"};
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location) {
        s_captured.clear();
        if (location == PREF_LOCATION_LOCAL) {
            UseLocalPath(s_sinkWide);
            remove(s_sinkPath.c_str());
            SaveNow(location);
            // The write may finish in the background: at most two seconds.
            for (int i = 0; i < 200 && s_captured.empty(); ++i) {
                std::ifstream file(s_sinkPath, std::ios::binary);
                s_captured.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
                if (s_captured.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            UseLocalPath(s_readWide);
        } else {
            SaveNow(location);
        }
        GcApiConfigDataRequestDone(0);
        if (s_captured.empty())
            continue;
        FuzzBytes packed = {static_cast<uint8_t>(0x40 | location)};
        packed.insert(packed.end(), s_captured.begin(), s_captured.end());
        seeds->push_back({std::string("context-packfile-") + names[location], packed});
        FuzzBytes bare = {static_cast<uint8_t>(0x40 | location)};
        const FuzzBytes data = Write(location);
        bare.insert(bare.end(), data.begin(), data.end());
        seeds->push_back({std::string("context-bare-") + names[location], bare});
    }
    GcApiSetConfigDataSendHook(nullptr);
    PrefContext()->UnregisterNotify(&character);
    FuzzBytes wide = {0x82};
    const FuzzBytes units = FuzzWideBytes(std::u16string(text.begin(), text.end()), true);
    wide.insert(wide.end(), units.begin(), units.end());
    seeds->push_back({"text-utf16", wide});
}
