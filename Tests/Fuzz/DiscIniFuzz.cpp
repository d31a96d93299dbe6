// "CDROM.ini" of an install disc.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Download/DownloadDisc.h"

void FuzzOne(const uint8_t* data, size_t size) {
    // Starts zeroed, so the ones expected below after a failed parse must have been written by the
    // parser itself.
    DownloadDiscIni ini{};
    const bool found = DownloadParseDiscIni(data, static_cast<uint32_t>(size), &ini);
    if (!found)
        FUZZ_CHECK(ini.disc == 1 && ini.discs == 1 && ini.chapter == 0);
    (void)DownloadDiscPercent(ini.sectionBytes / 2, ini.sectionBytes, ini.sectionBytes, 0, ini.seriesBytes);
}

// The seeds cover all three keys, a section with no keys, and the same format in wide characters.
void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"full", FuzzText("[CDROM]\nBytes=1000,5000\nDisc=2,3\nChapter=4\n")});
    seeds->push_back({"bare", FuzzText("[CDROM]\n")});
    seeds->push_back({"wide", FuzzWideBytes(u"[CDROM]\r\nDisc=1,1\r\n", true)});
}
