/*
 * Runs the file-name database against a temporary directory tree, and the name table in memory.
 * For each database test the fixture builds an art root with one real file and a share directory
 * with a four-entry database, then points the ArtRoot2 variable and the share directory at them.
 * Loaded state, share directory and art root are global to the process, so TearDown resets them
 * for the next test.
 */
#include "Services/FileUtil/FileTable.h"
#include "Services/FileUtil/FileTableTestSupport.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using FileDbTest::WriteBytes;

// Widens byte by byte, which is right for ASCII text only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string IdPath(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    EXPECT_TRUE(FileMakeIdPath(fileId, path));
    return path;
}

class FileTableTest : public testing::Test {
protected:
    void SetUp() override {
        m_art = m_dir.Path() + "/art";
        m_share = m_dir.Path() + "/share";
        mkdir(m_art.c_str(), 0700);
        mkdir((m_art + "/maps").c_str(), 0700);
        mkdir(m_share.c_str(), 0700);
        WriteBytes(m_art + "/maps/a.dds", "x", 1);
        // ArtRootReset has to follow each change of ArtRoot2, so that ArtRoot gives the new value.
        setenv("ArtRoot2", m_art.c_str(), 1);
        ArtRootReset();
        FileTableSetShareDirectory(Wide(m_share).c_str());

        // Ids ascending; every name begins with the build machines' 32-character root.
        const std::u16string prefix(32, u'P');
        // One name for each outcome: file present, file missing, a way out of the root, and too
        // short for the prefix.
        m_names = {prefix + u"maps/a.dds", prefix + u"maps/missing.dds", prefix + u"../../etc/passwd", u"short"};
        FileDbTest::WriteDatabase(m_share, {{3, m_names[0]}, {5, m_names[1]}, {7, m_names[2]}, {9, m_names[3]}});
    }
    void TearDown() override {
        FileTableUnload();
        FileTableSetShareDirectory(nullptr);
        unsetenv("ArtRoot2");
        ArtRootReset();
    }

    TestSupport::CTempDir m_dir;
    std::string m_art, m_share;
    std::vector<std::u16string> m_names;
};

}  // namespace

TEST_F(FileTableTest, ResolvesKnownIdsToExistingLocalFilesOnly) {
    const std::u16string known = IdPath(3), missing = IdPath(5), outside = IdPath(7), unknown = IdPath(4);
    // Both sides are pointers, so this checks that the very argument comes back, not just equal
    // text.
    EXPECT_EQ(FileTableResolvePath(known.c_str()), known.c_str()) << "nothing loaded yet";
    // The length depends on where the machine keeps temporary files, and FileTableLoad refuses a
    // root above 32 characters.
    if (StrLen(ArtRoot()) > FILE_TABLE_NAME_PREFIX_CHARS)
        GTEST_SKIP() << "the temporary folder is too deep for an art root";

    FileTableLoad();
    ASSERT_TRUE(FileTableIsLoaded());
    const std::u16string local = Wide(m_art) + u"/maps/a.dds";
    EXPECT_EQ(std::u16string(FileTableResolvePath(known.c_str())), local);
    EXPECT_EQ(FileTableResolvePath(missing.c_str()), missing.c_str());
    // FileTableFind does not look at the disk, so it names even the missing file that the resolve
    // above passed over.
    EXPECT_EQ(std::u16string(FileTableFind(5)), Wide(m_art) + u"/maps/missing.dds");
    EXPECT_EQ(FileTableFind(7), nullptr) << "a name leading out of the art root is refused";
    EXPECT_EQ(FileTableFind(9), nullptr) << "a name shorter than its prefix is refused";
    // Ids the database lacks: before its first, between two, after its last.
    for (const uint32_t absent : {2u, 4u, 10u})
        EXPECT_EQ(FileTableFind(absent), nullptr) << absent;
    EXPECT_EQ(FileTableResolvePath(nullptr), nullptr);
    EXPECT_EQ(FileTableResolvePath(outside.c_str()), outside.c_str());
    EXPECT_EQ(FileTableResolvePath(unknown.c_str()), unknown.c_str());
    const std::u16string disk = local;
    EXPECT_EQ(FileTableResolvePath(disk.c_str()), disk.c_str()) << "disk paths stay";
    EXPECT_EQ(std::u16string(FileTableResolvePath(u"")), u"");

    FileTableUnload();
    EXPECT_FALSE(FileTableIsLoaded());
    EXPECT_EQ(FileTableResolvePath(known.c_str()), known.c_str());
}

TEST_F(FileTableTest, NothingLoadsUnderALongArtRootOrWithoutADatabase) {
    const std::string longRoot = "/" + std::string(31, 'a');  // 33 characters with its separator
    setenv("ArtRoot2", longRoot.c_str(), 1);
    ArtRootReset();
    ASSERT_EQ(StrLen(ArtRoot()), 33u);
    FileTableLoad();
    EXPECT_FALSE(FileTableIsLoaded());
    // One character less still fits in place of the stored prefix.
    setenv("ArtRoot2", longRoot.substr(0, 31).c_str(), 1);
    ArtRootReset();
    ASSERT_EQ(StrLen(ArtRoot()), 32u);
    FileTableLoad();
    EXPECT_TRUE(FileTableIsLoaded());
    // Needed before the next part, as FileTableLoad returns at once while a database is loaded and
    // the flag would stay true.
    FileTableUnload();

    setenv("ArtRoot2", m_art.c_str(), 1);
    ArtRootReset();
    FileTableSetShareDirectory(Wide(m_dir.Path() + "/nowhere").c_str());
    FileTableLoad();
    EXPECT_FALSE(FileTableIsLoaded());

    // A file that is no name database.
    WriteBytes(m_share + "/FileDb102_data.dat", "PF\0\0\0\0\x0c\0XXXX", 12);
    // Brings back the directory changed above, so that the load reaches the new file and rejects
    // it by its type.
    FileTableSetShareDirectory(Wide(m_share).c_str());
    FileTableLoad();
    EXPECT_FALSE(FileTableIsLoaded());
}

TEST(FileNameTable, InternKeepsOneCopyPerTextWithoutRegardToCase) {
    std::unique_ptr<IFileTable> table(FileTableCreate());
    EXPECT_EQ(table->Intern(nullptr), nullptr);
    std::u16string name = u"Maps/Town.PF";
    const wchar* copy = table->Intern(name.c_str());
    ASSERT_NE(copy, name.c_str());
    name[0] = u'X';  // the copy is the table's own
    EXPECT_EQ(std::u16string(copy), u"Maps/Town.PF");
    EXPECT_EQ(table->Intern(u"maps/town.pf"), copy);
    EXPECT_NE(table->Intern(u"maps/other.pf"), copy);
    // Many names across heap blocks stay valid.
    std::vector<const wchar*> copies;
    // With terminators the 200 names take 12 to 16 bytes each, 2980 in all, far more than one
    // 128-byte block.
    for (int i = 0; i < 200; ++i) {
        const std::u16string text = u"file" + Wide(std::to_string(i));
        copies.push_back(table->Intern(text.c_str()));
    }
    EXPECT_EQ(std::u16string(copies[17]), u"file17");
    EXPECT_EQ(table->Intern(u"FILE17"), copies[17]);
    table->Clear();
    // Only non-null is checked: the pointers in copies ended with Clear, and the new copy may land
    // on an old address.
    EXPECT_NE(table->Intern(u"file17"), nullptr);
}
