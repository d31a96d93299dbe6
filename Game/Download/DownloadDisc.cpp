/*
 * Merges the archives of a numbered series of discs, all read from one source folder, into the
 * open download archive. DownloadArchiveInstallFromDisc creates the update dialog and runs
 * InstallFromDisc, which checks each disc's ini, opens its archive and hands it to FileMerge. The
 * merge reports through DiscProgress, which turns the bytes of one disc into a percent of the
 * series using the file-level section values, so these must be set before each merge.
 */
#include "Game/Download/DownloadDisc.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Patch/Patch.h"
#include "Game/Download/Download.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileMerge/FileMerge.h"
#include "Services/Profile/Profile.h"

#include <cstdio>
#include <vector>

namespace {

bool ReadFile(const std::u16string& path, std::vector<uint8_t>* out) {
    FILE* file = fopen(PatchPathToUtf8(path.c_str()).c_str(), "rb");
    if (!file)
        return false;
    uint8_t block[4096];
    size_t n = 0;
    while ((n = fread(block, 1, sizeof(block), file)) > 0)
        out->insert(out->end(), block, block + n);
    fclose(file);
    return true;
}

bool LoadIni(const std::u16string& folder, DownloadDiscIni* ini) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(folder + u"/CDROM.ini", &bytes))
        return false;
    // Values it lacks keep their defaults.
    DownloadParseDiscIni(bytes.data(), static_cast<uint32_t>(bytes.size()), ini);
    return true;
}

}  // namespace

// Bytes and Disc each hold two values: this disc's share and the series total, then this disc's
// number and the disc count. "Bytes=300,1200" gives sectionBytes 300 and seriesBytes 1200. The
// result tells only whether the section exists; out is filled either way.
bool DownloadParseDiscIni(const void* bytes, uint32_t size, DownloadDiscIni* out) {
    *out = {1, 1, 1, 1, 0};
    TStrBuf<wchar> text;
    TextDecodeToWide(bytes, size, &text);
    IProfile::Profile* profile = ProfileCreate();
    ProfileParse(profile, text.Str());
    const bool found = ProfileFind(u"CDROM", nullptr, profile) != nullptr;
    if (found) {
        out->sectionBytes = ProfileGetUnsigned(profile, u"CDROM", u"Bytes", 1, 0);
        out->seriesBytes = ProfileGetUnsigned(profile, u"CDROM", u"Bytes", 1, 1);
        out->disc = ProfileGetUnsigned(profile, u"CDROM", u"Disc", 1, 0);
        out->discs = ProfileGetUnsigned(profile, u"CDROM", u"Disc", 1, 1);
        out->chapter = ProfileGetUnsigned(profile, u"CDROM", u"Chapter", 0, 0);
    }
    profile->Release();
    return found;
}

// Disc 1 has no number in its name; from disc 2 on the number stands before ".dat".
std::u16string DownloadDiscArchiveName(const std::u16string& source, uint32_t disc) {
    std::u16string name = source + u"/VlmDemo";
    if (disc > 1) {
        char number[16];
        snprintf(number, sizeof(number), "%u", disc);
        name += PatchPathFromUtf8(number);
    }
    return name + u".dat";
}

// Scales the disc's progress to its section and adds the sections before it: half of a 400-byte
// section that starts at 600 in a series of 1000 is (200 + 600) / 1000, or 80. Fractions are
// dropped and the result stops at 100.
uint32_t DownloadDiscPercent(uint64_t done, uint64_t total, uint64_t sectionBytes, uint64_t sectionStart,
                             uint64_t seriesBytes) {
    if (!total || !seriesBytes)
        return 0;
    const double part = static_cast<double>(done) / static_cast<double>(total) * static_cast<double>(sectionBytes);
    const double percent = (part + static_cast<double>(sectionStart)) / static_cast<double>(seriesBytes) * 100.0;
    return percent >= 100.0 ? 100u : static_cast<uint32_t>(percent);
}

namespace {

// The update dialog of the disc install, or none.
IDownloadProgressDialog* s_updateDlg = nullptr;
// Kept here because the merge callback receives only the counts of the current disc.
uint64_t s_sectionStart = 0;
uint64_t s_sectionBytes = 0;
uint64_t s_seriesBytes = 0;
uint32_t s_lastProgressMs = 0;
bool s_progressShown = false;

// Asks for the disc again: false when the user gave up (or no dialog can
// ask).
bool AskForDisc(uint32_t disc) {
    if (!s_updateDlg) {
        LogPrintf(LOG_ERROR, "Please insert disc %u.", disc);
        return false;
    }
    return s_updateDlg->WaitForDisc(disc) != 0;
}

int DiscProgress(void*, uint64_t done, uint64_t total) {
    const uint32_t now = TimeGetMs();
    // Limits dialog updates to one per 500 ms, while the first report of an install always passes.
    // The unsigned difference stays right when the millisecond clock wraps to 0.
    if (s_progressShown && now - s_lastProgressMs < 500)
        return 1;
    s_progressShown = true;
    s_lastProgressMs = now;
    if (s_updateDlg)
        s_updateDlg->SetProgress(DownloadDiscPercent(done, total, s_sectionBytes, s_sectionStart, s_seriesBytes), 100);
    return 1;
}

// Merges the discs in folder into target; 0 when cancelled, else 1 and
// the chapter the discs hold.
uint32_t InstallFromDisc(const std::u16string& folder, IArchive* target, uint32_t* installedChapter) {
    s_sectionStart = 0;
    s_seriesBytes = 0;
    s_progressShown = false;
    uint32_t lastDisc = 0;
    uint32_t chapter = 0;
    for (uint32_t disc = 1;; ++disc) {
        DownloadDiscIni ini{};
        IArchive* source = nullptr;
        for (;;) {
            if (!LoadIni(folder, &ini)) {
                if (!AskForDisc(disc))
                    return 0;
                continue;
            }
            // The first disc fixes the series size, disc count and chapter that later discs are
            // held to. A retry reads the ini again, so values from a wrong first disc are
            // replaced.
            if (disc == 1) {
                s_seriesBytes = ini.seriesBytes;
                lastDisc = ini.discs;
                chapter = ini.chapter;
            }
            if (ini.disc != disc || ini.chapter != chapter) {
                if (!AskForDisc(disc))
                    return 0;
                continue;
            }
            const std::u16string name = DownloadDiscArchiveName(folder, disc);
            uint32_t error = 0;
            source = FileArchiveOpen(name.c_str(), 104, FILE_OPEN_READ, &error, nullptr, nullptr, 1);
            if (source)
                break;
            if (!AskForDisc(disc))
                return 0;
        }
        // Each disc must start inside the series. If the first ini has no Bytes, both sizes
        // default to 1, so disc 1 passes with 0 below 1 and a second disc stops here with 1
        // against 1.
        if (s_sectionStart >= s_seriesBytes) {
            LogPrintf(LOG_ERROR, "Download: disc %u starts past the series (%llu of %llu bytes)", disc,
                      static_cast<unsigned long long>(s_sectionStart),
                      static_cast<unsigned long long>(s_seriesBytes));
            source->Release();
            return 0;
        }
        s_sectionBytes = ini.sectionBytes;
        TFArray<ArchiveFileListRecord> files;
        source->ListStreams(&files);
        int canceled = 0;
        FileMerge(source, target, &files, DiscProgress, nullptr, &canceled);
        // Released before the cancel test, so that both ways out have let go of the source.
        source->Release();
        if (canceled)
            return 0;
        if (disc >= lastDisc)
            break;
        // The next section starts where this one ended: after sections of 300 and 400 bytes, disc
        // 3 starts at 700.
        s_sectionStart += ini.sectionBytes;
    }
    *installedChapter = chapter;
    return 1;
}

}  // namespace

uint32_t DownloadArchiveInstallFromDisc() {
    wchar folder[PATH_MAX_CHARS] = {};
    InstallGetSourceDisc(folder, PATH_MAX_CHARS);
    // No source disc is not a failure: 1 lets the splash go on to its archive request.
    if (!folder[0])
        return 1;
    IArchive* target = DownloadArchiveGet();
    s_updateDlg = DownloadCreateProgressDialog(DOWNLOAD_PROGRESS_UPDATE, 100);
    uint32_t chapter = 0;
    const uint32_t result = InstallFromDisc(folder, target, &chapter);
    delete s_updateDlg;
    s_updateDlg = nullptr;
    // The chapter is recorded only once the whole series is merged, so a cancelled install leaves
    // it unchanged.
    if (result)
        InstallSetChapter(chapter);
    return result;
}
