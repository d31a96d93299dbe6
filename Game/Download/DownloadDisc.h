#pragma once
// The install from disc: "CDROM.ini" on each disc names its share of the
// series, its number and the chapter; each disc's archive is merged into
// the local archive.

#include "Core/Basics/Types.h"

#include <string>

struct DownloadDiscIni {
    uint64_t sectionBytes;  // "Bytes" 0
    uint64_t seriesBytes;   // "Bytes" 1
    uint32_t disc;          // "Disc" 0
    uint32_t discs;         // "Disc" 1
    uint32_t chapter;       // "Chapter" 0
};

// The values of a "CDROM.ini" (section "CDROM"); missing ones take their
// defaults (1, 1, 1, 1, 0). False when the "CDROM" section has no key.
bool DownloadParseDiscIni(const void* bytes, uint32_t size, DownloadDiscIni* out);
// source + "VlmDemo" + the disc number (above 1) + ".dat".
std::u16string DownloadDiscArchiveName(const std::u16string& source, uint32_t disc);
// Percent of the series done, clamped to 100; 0 while a total is unknown.
uint32_t DownloadDiscPercent(uint64_t done, uint64_t total, uint64_t sectionBytes, uint64_t sectionStart,
                             uint64_t seriesBytes);
// Merges the discs of the installer's "CD" folder into the local archive
// and records their chapter as installed: 1 unless cancelled; nothing to
// do (1) without a source disc.
uint32_t DownloadArchiveInstallFromDisc();
