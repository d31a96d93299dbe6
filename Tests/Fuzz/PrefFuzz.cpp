// The preference files' bare form (the bytes of a "pref" chunk, for each
// location) and their older text form. Input: a byte picking the form and
// the location, then the data. What is read writes out again, and that reads
// back to the same bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Gr.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefInternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::u16string s_line = u"vl";

uint32_t FixedClock() {
    return 100000;
}
void NoTimer(uint32_t, float) {}
void NoTimerDestroy(uint32_t) {}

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
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const bool text = data[0] & 0x80;
    const uint32_t location = (data[0] & 0x7F) % PREF_LOCATIONS;
    // Exactly sized, so that the sanitizer sees reads past the end.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    memcpy(copy.get(), data + 1, size - 1);
    if (text) {
        PrefDataReadText(copy.get(), static_cast<uint32_t>(size - 1));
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
    FuzzBytes wide = {0x82};
    const FuzzBytes units = FuzzWideBytes(std::u16string(text.begin(), text.end()), true);
    wide.insert(wide.end(), units.begin(), units.end());
    seeds->push_back({"text-utf16", wide});
}
