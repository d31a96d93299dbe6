/*
 * Runs playlists from registration to lookup on real files, which the fixture writes to a
 * temporary folder and the device opens with its output set to null. The table is shared by the
 * whole process, so each fixture test must leave it empty for the next. Failures are checked
 * through the log text kept in memory as well as through the table. The last test covers the path
 * naming used in those log lines and needs no device.
 */
#include "Engine/Audio/AuExternalPlaylist.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuSoundData.h"

#include "Core/Basics/Str.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

using namespace Audio;

namespace {

class ExternalPlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        AudioDeviceSetUpdateActive(1);
        // The device has to be up before a playlist is opened, since Open asks it for the file,
        // its state and its entries.
        ASSERT_EQ(AudioDevice()->Init(0, 0), 1);
        AudioLogResetForTest();
        AudioLogOpen(AUDIO_LOG_TO_MEMORY);
        AudioLogSetLevel(1);
        char folder[] = "/tmp/vl-playlists-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override {
        // Comes before the device's shutdown, because deleting an open playlist closes its handle
        // on the device. The files are removed before the folder because rmdir takes only an empty
        // one.
        ExternalPlaylistsShutdown();
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        rmdir(m_folder.c_str());
        AudioLogResetForTest();
        AudioDevice()->Shutdown();
        AudioDeviceSetUpdateActive(0);
    }
    std::u16string Write(const char* name, const char* text) {
        const std::string path = m_folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(text, file);
        std::fclose(file);
        m_files.push_back(path);
        // Widens byte by byte, which is right for the ASCII paths used here.
        return std::u16string(path.begin(), path.end());
    }
    // Cue 1 until no playlist's file is still being read (at most 10 s).
    void OpenAll() {
        // The device reads on its own thread, so one call may not be enough. Past the deadline the
        // loop gives up and the test's own checks fail instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ExternalPlaylistsOpen() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::u16string Log() {
        TStrArray16 text;
        AudioLogTakeText(&text);
        return std::u16string(text.Ptr(), text.Count());
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

}  // namespace

TEST_F(ExternalPlaylistTest, OpenedPlaylistListsItsFilesAsExternalEntries) {
    // The #EXTM3U line is a header and gives no entry, so three entries are expected from four
    // lines.
    const std::u16string m3u = Write("theme.m3u", "#EXTM3U\none.mp3\nsub/two.ogg\nthree.wav\n");
    const std::u16string pls = Write("theme.pls", "[playlist]\nFile1=other.wav\n");
    EXPECT_TRUE(ExternalPlaylistRegister(m3u.c_str(), 0x77));
    EXPECT_FALSE(ExternalPlaylistRegister(pls.c_str(), 0x77));  // the first registration stays
    EXPECT_NE(Log().find(u"not created.  Token"), std::u16string::npos);
    // Registered but not yet open: its users play their own entries.
    EXPECT_EQ(FindOpenExternalPlaylist(0x77), nullptr);
    OpenAll();
    CExternalPlaylist* playlist = FindExternalPlaylist(0x77);
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(FindOpenExternalPlaylist(0x77), playlist);
    ASSERT_EQ(playlist->GetEntryCount(), 3u);
    // Names come back as the file spells them; "sub/two.ogg" is not joined to the folder, which
    // Folder supplies separately.
    const char16_t* names[3] = {u"one.mp3", u"sub/two.ogg", u"three.wav"};
    for (uint32_t i = 0; i < 3; ++i) {
        const FileNameData& entry = playlist->GetEntries()[i];
        EXPECT_EQ(std::u16string(entry.fileName), names[i]);
        EXPECT_FLOAT_NEAR(float(entry.volume), 1.0f);
        EXPECT_FLOAT_NEAR(float(entry.weight), 1.0f);
        EXPECT_EQ(uint64_t(entry.condition), 0u);
        EXPECT_EQ(uint64_t(entry.language), 0u);
        EXPECT_EQ(int(entry.audioType), 1);
    }
    wchar folder[EXTERNAL_NAME_CHARS];
    playlist->Folder(folder, EXTERNAL_NAME_CHARS);
    EXPECT_EQ(std::u16string(folder), std::u16string(m_folder.begin(), m_folder.end()) + u"/");
    // Open returns 1 at once for a playlist with entries, so nothing is reported as waiting and
    // the same object stays in the table.
    EXPECT_FALSE(ExternalPlaylistsOpen());  // open already: not read again
    EXPECT_EQ(FindExternalPlaylist(0x77), playlist);
}

TEST_F(ExternalPlaylistTest, EmptyOrMissingPlaylistsAreDropped) {
    // Opens properly but lists nothing, so it fails on its entry count, while the next two fail
    // because their files can't be opened.
    const std::u16string empty = Write("empty.m3u", "#EXTM3U\n# nothing\n");
    ExternalPlaylistRegister(empty.c_str(), 1);
    ExternalPlaylistRegister(u"/nonexistent/theme.wpl", 2);
    // Longer than the 260-character buffer: the stored path is cut and names no existing file.
    std::u16string longPath(300, u'a');
    ExternalPlaylistRegister(longPath.c_str(), 3);
    OpenAll();
    EXPECT_EQ(ExternalPlaylistCount(), 0u);
    EXPECT_EQ(FindExternalPlaylist(1), nullptr);
    const std::u16string log = Log();
    EXPECT_NE(log.find(u"had no files."), std::u16string::npos);
    EXPECT_NE(log.find(u"Can't initialize playlist /nonexistent/theme.wpl.  Could not open file."), std::u16string::npos);
    // Never registered, so it shows the cut alone: 300 characters become 259 plus the terminator.
    CExternalPlaylist cut;
    cut.SetPathAndToken(longPath.c_str(), 4);
    EXPECT_EQ(std::u16string(cut.Path()).size(), 259u);
}

// A path that encodes an archive file id is named by the id, eight digits
// and more; any other path by itself, cut to the buffer.
TEST(FileMakeIdName, ArchiveIdsAsHexOtherPathsAsThemselves) {
    wchar small[FILE_ID_PATH_CHARS], large[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x1234, small));
    ASSERT_TRUE(FileMakeIdPath(0xABCDEF12u, large));
    // Ten characters with the 0x prefix, so 11 is the smallest buffer that holds this name whole.
    // The smaller id is padded with zeros to eight characters, prefix included, and in a buffer of
    // 5 only "0x00" is left.
    const struct {
        const wchar* path;
        uint32_t chars;
        const char16_t* name;
    } cases[] = {
        {small, 11, u"0x001234"},
        {large, 11, u"0xabcdef12"},
        {small, 5, u"0x00"},
        {u"music/theme.asnd", 260, u"music/theme.asnd"},
        {u"music/theme.asnd", 6, u"music"},
        {nullptr, 260, u""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        wchar out[260];
        // Filled with a visible character, so a name left unwritten or without its terminator
        // would not compare equal; the null path in particular must write an empty string.
        std::fill(std::begin(out), std::end(out), u'#');
        FileMakeIdName(cases[i].path, out, cases[i].chars);
        EXPECT_EQ(std::u16string(out), cases[i].name) << i;
    }
}
