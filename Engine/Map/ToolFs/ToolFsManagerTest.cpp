/*
 * Tests the file store at three levels: its operations in memory, the round trip through a
 * packfile, and extraction to a real directory. The extraction tests share a fixture that points
 * the art root into a temporary directory, so they can check what was written and what was not.
 * Where a test needs an exact file time, it builds the chunk record by hand, because WriteFile
 * stamps the current time.
 */
#include "Core/Platform/Common/FileSys.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/ToolFs/MapToolFs.h"
#include "Services/Asset/Asset.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace NMap {
namespace {

// Widens byte by byte, which is right for ASCII text only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST(ToolFsTest, FilesRenameAndDelete) {
    CToolFsManager fs;
    fs.WriteFile(u"a.txt", "abc", 3);
    fs.WriteFile(u"b.txt", "xy", 2);
    fs.WriteFile(u"empty", nullptr, 0);
    const uint8_t* data = nullptr;
    // Starts at a value that is not 0, so the check below proves that GetFile set the size for the
    // empty file.
    uint32_t size = 9;
    EXPECT_TRUE(fs.GetFile(u"empty", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(fs.GetFile(u"none", &data, &size));
    EXPECT_FALSE(fs.RenameFile(u"a.txt", u"b.txt"));  // onto an existing name
    ASSERT_TRUE(fs.GetFile(u"b.txt", &data, &size));
    // Still the 2 bytes of "xy", not the 3 of "abc": the refused rename left the target alone.
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(fs.RenameFile(u"none", u"c.txt"));
    EXPECT_TRUE(fs.RenameFile(u"a.txt", u"c.txt"));
    EXPECT_FALSE(fs.FileExists(u"a.txt"));
    ASSERT_TRUE(fs.GetFile(u"c.txt", &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
    EXPECT_NE(fs.GetFileTime(u"c.txt"), 0u);
    EXPECT_NE(fs.MarkDirty(u"c.txt"), nullptr);
    EXPECT_EQ(fs.MarkDirty(u"none"), nullptr);
    fs.DeleteFile(u"c.txt");
    // Three files were written, the rename kept the number and the delete took one, which leaves
    // "b.txt" and "empty".
    EXPECT_EQ(fs.GetFileCount(), 2u);
}

TEST(ToolFsTest, SaveAndLoadKeepNamesBytesAndTimes) {
    CToolFsManager fs;
    fs.WriteFile(u"Maps/one.xml", "<a/>", 4);
    fs.WriteFile(u"two", nullptr, 0);
    NPackFile::CPackFile* writer = PackFileCreate(MapTest::FileType("mapr"));
    ASSERT_TRUE(fs.Save(writer));
    TFArray<uint8_t> out;
    ASSERT_TRUE(writer->Write(&out));
    writer->Release();
    const MapTest::Bytes bytes(out.Ptr(), out.Ptr() + out.Count());
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    ASSERT_TRUE(pf);
    const MapModuleInfo* info = ToolFsModuleInfo();
    // The create function uses neither the map nor the parameters, so null will do for both.
    IMapModule* module = info->create(nullptr, nullptr, pf);
    auto* loaded = static_cast<CToolFsManager*>(static_cast<IToolFsManager*>(module));
    EXPECT_EQ(loaded->GetFileCount(), 2u);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(loaded->GetFile(u"Maps/one.xml", &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "<a/>");
    // The time is split into two words on saving and joined again on loading, so equality here
    // covers both halves.
    EXPECT_EQ(loaded->GetFileTime(u"Maps/one.xml"), fs.GetFileTime(u"Maps/one.xml"));
    // A packfile without the chunk leaves the store as it was.
    const MapTest::Bytes empty = MapTest::WriteMapFile(MapTest::FileType("mapr"), {});
    NPackFile::CPackFile* none = MapTest::Parse(empty);
    // Load merges, so the two files survive; Reload would have cleared them first.
    EXPECT_TRUE(loaded->Load(none));
    EXPECT_EQ(loaded->GetFileCount(), 2u);
    none->Release();
    info->destroy(module);
    pf->Release();
}

// Covers both separators, drive letters with and without a slash, and ".." at the start, middle
// and end. "a..b/c" is the counterexample: dots inside a longer component are allowed.
TEST(ToolFsTest, NamesThatLeaveTheArtRootAreUnsafe) {
    const struct {
        const wchar* name;
        bool safe;
    } cases[] = {
        {u"Maps/a.xml", true},   {u"Maps\\a.xml", true},  {u"a..b/c", true},   {u"../a", false},
        {u"a/../b", false},      {u"a\\..\\b", false},     {u"..", false},      {u"/etc/passwd", false},
        {u"\\x", false},         {u"C:\\x", false},        {u"c:x", false},     {u"", false},
        {u"a/..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolFsNameIsSafe(c.name), c.safe) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

// Gives each extraction test an art root of its own inside a temporary directory. The root is
// reset after every change of the default, and TearDown clears the default so that later tests do
// not inherit this path.
class ToolFsExtractTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ArtRoot2");
        ArtRootSetDefault(Wide(m_dir.Path() + "/art").c_str());
        ArtRootReset();
    }
    void TearDown() override {
        ArtRootSetDefault(nullptr);
        ArtRootReset();
    }
    TestSupport::CTempDir m_dir;
};

TEST_F(ToolFsExtractTest, NewerFilesAreWrittenUnderTheArtRootOnly) {
    CToolFsManager fs;
    fs.WriteFile(u"Maps\\Sub\\light.xml", "new", 3);
    fs.WriteFile(u"..\\outside.txt", "bad", 3);
    // Joined to the root, this would climb out of "Maps" and then "art", ending beside the art
    // directory; that is where the check below looks for it.
    fs.WriteFile(u"Maps/../../escape.txt", "bad", 3);
    // Succeeds although two of the three names are refused, because unsafe names are skipped.
    EXPECT_TRUE(fs.Extract(MAP_TYPE_CLIENT));
    const std::string written = m_dir.Path() + "/art/Maps/Sub/light.xml";
    EXPECT_EQ(TestSupport::ReadFileText(written), "new");
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.Path() + "/outside.txt"), "");
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.Path() + "/escape.txt"), "");
    EXPECT_TRUE(fs.Extract(MAP_TYPE_SERVER));  // server maps write nothing

    // A disk file as new as the entry is left alone; an older one is not.
    TestSupport::WriteFileText(written, "disk");
    const uint64_t diskTime = PathGetWriteTime(Wide(written).c_str());
    ASSERT_NE(diskTime, 0u);
    // The equal time has to come first: it expects the "disk" text still in place, which the later
    // time then overwrites.
    for (const uint64_t time : {diskTime, diskTime + 10000000}) {
        // The count of 5 takes the letters of "entry" without the closing zero.
        MapToolFsFileData record{u"Maps/Sub/light.xml", static_cast<uint32_t>(time),
                                 static_cast<uint32_t>(time >> 32), {5, reinterpret_cast<uint8_t*>(const_cast<char*>("entry"))}};
        const MapToolFsData root{{1, &record}};
        const MapTest::Bytes bytes = MapTest::WriteMapFile(
            MapTest::FileType("mapr"), {{MAP_CHUNK_TOOL_FS, MAP_TOOL_FS_CHUNK_VERSION, ToolFsChunkLayout(), &root}});
        NPackFile::CPackFile* pf = MapTest::Parse(bytes);
        CToolFsManager store;
        ASSERT_TRUE(store.Load(pf));
        pf->Release();
        EXPECT_TRUE(store.Extract(MAP_TYPE_CLIENT));
        EXPECT_EQ(TestSupport::ReadFileText(written), time == diskTime ? "disk" : "entry");
    }
}

// Runs the module's export function twice on one source, changing only the target's map type. The
// server target comes first, while the file does not exist yet, so the empty read proves that
// nothing was written for it.
TEST_F(ToolFsExtractTest, TheModuleExportWritesForTheTargetsMapType) {
    CToolFsManager fs;
    fs.WriteFile(u"Maps/export.txt", "x", 1);
    NPackFile::CPackFile* writer = PackFileCreate(MapTest::FileType("mapr"));
    ASSERT_TRUE(fs.Save(writer));
    TFArray<uint8_t> out;
    ASSERT_TRUE(writer->Write(&out));
    writer->Release();
    const MapTest::Bytes bytes(out.Ptr(), out.Ptr() + out.Count());
    const MapModuleInfo* info = ToolFsModuleInfo();
    const std::string path = m_dir.Path() + "/art/Maps/export.txt";
    NPackFile::CPackFile* source = MapTest::Parse(bytes);
    NPackFile::CPackFile* server = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_SERVER, 0));
    // Skipping the files for a server map is a success, so the result is 1 here as well.
    EXPECT_EQ(info->exportFn(source, server), 1u);
    EXPECT_EQ(TestSupport::ReadFileText(path), "");
    NPackFile::CPackFile* client = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
    EXPECT_EQ(info->exportFn(source, client), 1u);
    EXPECT_EQ(TestSupport::ReadFileText(path), "x");
    client->Release();
    server->Release();
    source->Release();
}

// Extract stops at the first directory or file it cannot write: the files
// before it stay written, the ones after it are not tried.
TEST_F(ToolFsExtractTest, TheFirstUnwritableFileEndsTheExtract) {
    const std::string art = m_dir.Path() + "/art";
    // "Maps/block" is a file where a directory is wanted; "Maps/dir" a directory
    // where a file is wanted.
    mkdir(art.c_str(), 0755);
    // This also fails when the art directory above it could not be made.
    ASSERT_EQ(mkdir((art + "/Maps").c_str(), 0755), 0);
    TestSupport::WriteFileText(art + "/Maps/block", "file");
    ASSERT_EQ(mkdir((art + "/Maps/dir").c_str(), 0755), 0);
    // Both older than any entry.
    const struct timeval old[2] = {{946684800, 0}, {946684800, 0}};
    // Extract skips an entry that is no newer than what lies on disk. With a recent time on the
    // two blockers, the failing step might never be reached.
    ASSERT_EQ(utimes((art + "/Maps/block").c_str(), old), 0);
    ASSERT_EQ(utimes((art + "/Maps/dir").c_str(), old), 0);
    // The first name fails on making "Maps/block/inner" below a plain file. The second finds its
    // parent "Maps" in place and fails only when the file is opened.
    const struct {
        const wchar* failing;
        const char* line;
    } cases[] = {
        {u"Maps/block/inner/x.txt", "ToolFs unable to create directory"},
        {u"Maps/dir", "ToolFs unable to open file for write"},
    };
    // The store is walked in name order, so both failing names fall between "Maps/a.txt" and
    // "Maps/z.txt": one file is tried before the failure and one would come after it.
    for (const auto& [failing, line] : cases) {
        TestSupport::CLogLines log;
        CToolFsManager fs;
        fs.WriteFile(u"Maps/a.txt", "a", 1);
        fs.WriteFile(failing, "bad", 3);
        fs.WriteFile(u"Maps/z.txt", "z", 1);
        EXPECT_FALSE(fs.Extract(MAP_TYPE_CLIENT)) << std::string(failing, failing + std::char_traits<char16_t>::length(failing));
        EXPECT_EQ(TestSupport::ReadFileText(art + "/Maps/a.txt"), "a");
        EXPECT_EQ(TestSupport::ReadFileText(art + "/Maps/z.txt"), "");
        // Exactly one such line shows that the extract stopped at the first failure, and the next
        // check shows which step failed.
        EXPECT_EQ(log.Count("ToolFs unable"), 1u) << line;
        EXPECT_TRUE(log.Has(line)) << line;
        // Removed so that the next case has to write it again instead of finding the copy from
        // this one.
        std::remove((art + "/Maps/a.txt").c_str());
    }
    // The failed attempts must not have replaced or emptied the file that stood in the way.
    EXPECT_EQ(TestSupport::ReadFileText(art + "/Maps/block"), "file");
}

}  // namespace
}  // namespace NMap
