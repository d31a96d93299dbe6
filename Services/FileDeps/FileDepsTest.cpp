/*
 * Tests both table formats through the IFcDeps interface: loading and its error codes, saving and
 * reading back, resolving, merging and the archive's entry reader. Legacy input is spelled out as
 * words, while packfile input is mostly produced by Save and then altered or cut. The fixture's
 * log capture lets tests count the errors a call reports, so they clear it first where earlier
 * calls have logged.
 */
#include "Services/FileDeps/FileDeps.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class FileDepsTest : public testing::Test {
protected:
    // The texts of the Error lines and those above.
    std::vector<std::u16string> Errors() const {
        // Copies of the texts, so the result stays valid after m_log.Clear().
        std::vector<std::u16string> errors;
        for (const TestSupport::CLogLines::Line& line : m_log.Entries()) {
            if (line.severity >= LOG_ERROR)
                errors.push_back(line.text);
        }
        return errors;
    }

    TestSupport::CLogLines m_log;
};

// Stores the words in the machine's own byte order, the way the legacy loader's memcpy reads them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

// Takes ownership on failure too, since FileDepsLoad sets the table in either case. Tests can thus
// look at what a failed load left behind.
std::unique_ptr<IFcDeps> Load(const std::vector<uint8_t>& bytes, uint32_t* error) {
    IFcDeps* table = nullptr;
    *error = FileDepsLoad(static_cast<uint32_t>(bytes.size()), bytes.data(), &table);
    return std::unique_ptr<IFcDeps>(table);
}

// The base ids of the pairs, sorted.
std::vector<uint32_t> BaseIds(TFArray<FileDepPair>& pairs) {
    std::vector<uint32_t> ids;
    for (const FileDepPair& pair : pairs)
        ids.push_back(pair.baseId);
    // Sorting keeps the comparisons independent of the order in which a table returns its files.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The file id can be 0 because ResolveDependencies looks only at the base id.
TFArray<FileDepPair> Wanted(std::initializer_list<uint32_t> baseIds) {
    TFArray<FileDepPair> pairs;
    for (uint32_t baseId : baseIds)
        pairs.Add({0, baseId});
    return pairs;
}

}  // namespace

// Checks the error code together with the number of records that remain, because a legacy load
// keeps what it read before the error.
TEST_F(FileDepsTest, LegacyListsLoadUntilTheFirstError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t error;
        uint32_t files;  // records kept
    };
    // The bytes of "too short" are three single bytes, one less than the version word needs.
    // "record cut off" has one word left after a full record, too few for file id and base id,
    // while "two words left, no end" has both but lacks the closing 0.
    const Case cases[] = {
        {"empty table", Words({0}), FILEDEPS_OK, 0},
        {"one record", Words({0, 5, 9, 0}), FILEDEPS_OK, 1},
        {"too short", {0, 0, 0}, FILEDEPS_ERROR_SHORT, 0},
        {"record cut off", Words({0, 5, 9, 0, 6}), FILEDEPS_ERROR_SHORT, 1},
        {"version", Words({1, 5, 9, 0}), FILEDEPS_ERROR_VERSION, 0},
        {"file id 0", Words({0, 5, 9, 0, 0, 7, 0}), FILEDEPS_ERROR_FILE_ID, 1},
        {"base id 0", Words({0, 5, 0, 0}), FILEDEPS_ERROR_BASE_ID, 0},
        {"unterminated", Words({0, 5, 9, 0, 6, 10, 9}), FILEDEPS_ERROR_UNTERMINATED, 1},
        {"two words left, no end", Words({0, 5, 9}), FILEDEPS_ERROR_UNTERMINATED, 0},
    };
    for (const Case& c : cases) {
        // Preset to a value that is no error code, so a load that did not set it would show up.
        uint32_t error = 99;
        std::unique_ptr<IFcDeps> table = Load(c.bytes, &error);
        EXPECT_EQ(error, c.error) << c.what;
        TFArray<FileDepPair> all;
        table->GetAllFiles(&all);
        EXPECT_EQ(all.Count(), c.files) << c.what;
    }

    // Two records: file 5 for base id 9, and file 6 for base id 10, which depends on 9.
    uint32_t error;
    std::unique_ptr<IFcDeps> table = Load(Words({0, 5, 9, 0, 6, 10, 9, 0}), &error);
    EXPECT_EQ(table->GetFileId(9), 5u);
    EXPECT_EQ(table->GetFileId(11), FILEDEPS_UNKNOWN_FILE);
    // group starts at 7 so that the 0 expected below proves it was written.
    uint32_t fileId = 0, group = 7;
    TFArray<uint32_t> dependencies;
    ASSERT_TRUE(table->GetFile(10, &fileId, &group, &dependencies));
    EXPECT_EQ(fileId, 6u);
    EXPECT_EQ(group, 0u);
    ASSERT_EQ(dependencies.Count(), 1u);
    EXPECT_EQ(dependencies[0], 9u);
    EXPECT_EQ(table->GetGroupCount(), 1u);
    EXPECT_EQ(std::u16string(table->GetGroupName(0)), u"DEFAULT");

    // The records were already in ascending order of base id, so saving must give back exactly the
    // input.
    TFArray<uint8_t> saved;
    ASSERT_TRUE(table->Save(&saved, PACKFILE_TARGET_DEFAULT));
    EXPECT_EQ(std::vector<uint8_t>(saved.Ptr(), saved.Ptr() + saved.Count()), Words({0, 5, 9, 0, 6, 10, 9, 0}));
}

// Writes a table, reads it back and then inspects the type information in the saved bytes, which
// holds the struct names as they are spelled in the declarations.
TEST_F(FileDepsTest, PackfileTablesKeepGroupsAndTheirStoredTypeNames) {
    std::unique_ptr<IFcDeps> table(FcDeps2Create());
    const uint32_t art = table->AddGroup(u"art", 1);
    const uint32_t sound = table->AddGroup(u"sound", 4);
    EXPECT_EQ(table->AddGroup(u"art", 1), art);
    // File 10 names 20 and 30 before they exist; AddFile accepts that.
    const uint32_t needs[] = {20, 30};
    table->AddFile(art, 10, 100, 2, needs);
    table->AddFile(art, 20, 200, 0, nullptr);
    table->AddFile(sound, 30, 300, 0, nullptr);
    TFArray<uint8_t> saved;
    ASSERT_TRUE(table->Save(&saved, PACKFILE_TARGET_DEFAULT));
    EXPECT_EQ(PackFileGetType(saved.Count(), saved.Ptr()), FILEDEPS_FILE_TYPE);

    uint32_t error = 99;
    std::unique_ptr<IFcDeps> back = Load(std::vector<uint8_t>(saved.Ptr(), saved.Ptr() + saved.Count()), &error);
    ASSERT_EQ(error, FILEDEPS_OK);
    ASSERT_EQ(back->GetGroupCount(), 2u);
    uint32_t index = 9;
    ASSERT_TRUE(back->FindGroup(u"sound", &index));
    EXPECT_EQ(back->GetGroupFlags(index), 4u);
    uint32_t group = 9;
    EXPECT_EQ(back->GetFileIdAndGroup(30, &group), 300u);
    // The group is compared with the index found by name, so the test does not depend on the order
    // of groups after loading.
    EXPECT_EQ(group, index);
    TFArray<uint32_t> dependencies;
    ASSERT_TRUE(back->GetFile(10, nullptr, nullptr, &dependencies));
    EXPECT_EQ(dependencies.Count(), 2u);

    // The type information carries the names letter for letter.
    NPackFile::CPackFile* pf = PackFileFromMemory(0, saved.Count(), saved.Ptr());
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, 17);
    const PackTypeDef* root = pf->GetChunkTypes(FILEDEPS_CHUNK_ARCH, &heap);
    ASSERT_NE(root, nullptr);
    // A declaration's last row carries the struct name: row 2 after the root's two members, row 3
    // after the three members of a group or file record.
    EXPECT_STREQ(root[2].name, "FcDependencyFileDataV0");
    const PackTypeDef* groupDef = root[1].referenceType;
    EXPECT_STREQ(groupDef[3].name, "FcDepenencyGroupDataV0");
    const PackTypeDef* fileDef = groupDef[2].referenceType;
    EXPECT_STREQ(fileDef[3].name, "FcDependecyDataV0");
    // The high half of the type word must survive saving, not just the kind of the field in the
    // low half.
    EXPECT_EQ(fileDef[0].type, (2u << 16) | PACK_DEF_DWORD);
    EXPECT_EQ(fileDef[2].type, (2u << 16) | PACK_DEF_ARRAY);
    // The heap was handed to GetChunkTypes, so it is reset only after the last look at the
    // declarations.
    TempHeapReset(&heap);
    pf->Release();
}

// Goes through four kinds of bad input: another version, another packfile type, an impossible
// count and truncation. Each must give an error, and the tables checked afterwards must be empty
// of the file or group.
TEST_F(FileDepsTest, PackfileTablesOfAnotherVersionOrDamagedAreRefused) {
    struct __attribute__((packed)) Root {
        uint32_t version;
        PackArray<uint8_t> groups;
    };
    // Same member names and root name as the real declaration. Both roots written with it have
    // empty groups, so a byte array can take the place of the group records.
    const PackTypeDef ROOT_V0[] = {
        {PACK_DEF_DWORD, "version", nullptr, 0, nullptr},
        {PACK_DEF_ARRAY, "groups", PACK_TYPE_BYTE, 0, nullptr},
        {PACK_DEF_END, "FcDependencyFileDataV0", nullptr, 12, nullptr},
    };
    // Version 1 with no groups: the version is the one thing that differs from an acceptable empty
    // table.
    Root root{1, {0, nullptr}};
    NPackFile::CPackFile* pf = PackFileCreate(FILEDEPS_FILE_TYPE);
    pf->WriteChunk(FILEDEPS_CHUNK_ARCH, 0, ROOT_V0, &root);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    uint32_t error = 0;
    std::unique_ptr<IFcDeps> table = Load(std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()), &error);
    EXPECT_EQ(error, FILEDEPS_ERROR_VERSION);
    EXPECT_EQ(table->GetGroupCount(), 0u);

    // A table of the right layout in a packfile of another type.
    Root current{0, {0, nullptr}};
    NPackFile::CPackFile* other = PackFileCreate(PackChunkId("XDEP"));
    other->WriteChunk(FILEDEPS_CHUNK_ARCH, 0, ROOT_V0, &current);
    TFArray<uint8_t> otherBytes;
    other->Write(&otherBytes);
    other->Release();
    // Load is called on the packfile table directly, because FileDepsLoad would choose the legacy
    // loader for this type and the type check in question would not run.
    std::unique_ptr<IFcDeps> packed(FcDeps2Create());
    EXPECT_EQ(packed->Load(otherBytes.Count(), otherBytes.Ptr()), FILEDEPS_ERROR_VERSION);

    // A group count that runs past the data.
    std::unique_ptr<IFcDeps> good(FcDeps2Create());
    // One group with one file, base id 1 and file id 2. The checks below look for base id 1 to see
    // whether anything got in.
    good->AddFile(good->AddGroup(u"g", 0), 1, 2, 0, nullptr);
    TFArray<uint8_t> saved;
    good->Save(&saved, PACKFILE_TARGET_DEFAULT);
    std::vector<uint8_t> bytes(saved.Ptr(), saved.Ptr() + saved.Count());
    const uint32_t huge = 100000;
    // The added 4 steps over the root's version word to the group count behind it.
    memcpy(bytes.data() + 28 + 4, &huge, 4);
    table = Load(bytes, &error);
    EXPECT_EQ(error, FILEDEPS_ERROR_VERSION);
    EXPECT_EQ(table->GetFileId(1), FILEDEPS_UNKNOWN_FILE);

    // Cut short inside the packfile's own header and chunk list.
    for (size_t keep : {size_t(12), size_t(16), size_t(24), size_t(saved.Count() - 1)}) {
        const std::vector<uint8_t> cut(saved.Ptr(), saved.Ptr() + keep);
        table = Load(cut, &error);
        EXPECT_NE(error, FILEDEPS_OK) << keep;
        EXPECT_EQ(table->GetFileId(1), FILEDEPS_UNKNOWN_FILE) << keep;
    }
    EXPECT_FALSE(Errors().empty());
}

TEST_F(FileDepsTest, ResolvingExpandsEachFileOnceAndSurvivesBrokenTables) {
    // 1 -> {2, 3}; 2 -> 4; 3 -> 4; 5 -> 6 -> 5 (a cycle); 7 -> 99 (unknown).
    uint32_t error;
    // Each file id is its base id plus 10, which lets the loop below check the pairs without a
    // second table of expected values.
    std::unique_ptr<IFcDeps> table = Load(Words({0, 11, 1, 2, 3, 0, 12, 2, 4, 0, 13, 3, 4, 0, 14, 4, 0, 15, 5, 6,
                                                 0, 16, 6, 5, 0, 17, 7, 99, 0}),
                                          &error);
    ASSERT_EQ(error, FILEDEPS_OK);

    struct Case {
        const char* what;
        std::vector<uint32_t> wanted;
        bool onlyGiven;
        std::vector<uint32_t> result;
    };
    // The row with 42 among known ids shows that one unknown wanted file does not affect the
    // others. With onlyGiven set, 1 comes back without 2 and 3.
    const Case cases[] = {
        {"diamond: the shared file once", {1}, false, {1, 2, 3, 4}},
        {"only the given known files", {1, 42, 4}, true, {1, 4}},
        {"two roots sharing everything", {2, 3}, false, {2, 3, 4}},
        {"a cycle ends", {5}, false, {5, 6}},
        {"an unknown dependency is skipped", {7}, false, {7}},
        {"unknown wanted files are dropped", {42}, false, {}},
    };
    for (const Case& c : cases) {
        TFArray<FileDepPair> pairs;
        for (uint32_t baseId : c.wanted)
            pairs.Add({0, baseId});
        m_log.Clear();
        table->ResolveDependencies(&pairs, c.onlyGiven);
        EXPECT_EQ(BaseIds(pairs), c.result) << c.what;
        // The pairs went in with file id 0, so this shows that resolving filled in the table's
        // own.
        for (const FileDepPair& pair : pairs)
            EXPECT_EQ(pair.fileId, pair.baseId + 10) << c.what;
    }
    TFArray<FileDepPair> broken = Wanted({7});
    // The case with base id 7 above has logged the same error already; without clearing, the count
    // would be too high.
    m_log.Clear();
    table->ResolveDependencies(&broken, false);
    ASSERT_EQ(Errors().size(), 1u);
    // The message gives the missing dependency, then file id and base id of the file that names
    // it: 99 is 0x63, 17 is 0x11.
    EXPECT_NE(Errors()[0].find(u"FcDep (0x63, 0x11:0x7)"), std::u16string::npos);
}

// Both tables have a group "art" and a base id 10 with different contents, so a single merge
// covers joined flags, a new group and a duplicate.
TEST_F(FileDepsTest, MergeCombinesGroupsAndKeepsTheFirstOfADuplicate) {
    std::unique_ptr<IFcDeps> mine(FcDeps2Create());
    mine->AddFile(mine->AddGroup(u"art", 1), 10, 100, 0, nullptr);
    std::unique_ptr<IFcDeps> theirs(FcDeps2Create());
    const uint32_t art = theirs->AddGroup(u"art", 2);
    const uint32_t maps = theirs->AddGroup(u"maps", 8);
    theirs->AddFile(art, 10, 999, 0, nullptr);
    const uint32_t needs[] = {10};
    theirs->AddFile(maps, 20, 200, 1, needs);

    mine->Merge(theirs.get());
    uint32_t index = 0;
    ASSERT_TRUE(mine->FindGroup(u"art", &index));
    // 1 from this table and 2 from the other, joined to 3.
    EXPECT_EQ(mine->GetGroupFlags(index), 3u);
    ASSERT_TRUE(mine->FindGroup(u"maps", &index));
    EXPECT_EQ(mine->GetGroupFlags(index), 8u);
    EXPECT_EQ(mine->GetFileId(10), 100u) << "the first entry stays";
    uint32_t group = 0;
    EXPECT_EQ(mine->GetFileIdAndGroup(20, &group), 200u);
    // "maps" is index 1 in both tables here, while group started at 0, so the value must come from
    // the merged record.
    EXPECT_EQ(group, index);
    // The one error is the duplicate base id 10. It is counted before the next AddFile, which logs
    // another.
    EXPECT_EQ(Errors().size(), 1u);
    // A second entry for a base id is refused and changes nothing.
    EXPECT_FALSE(mine->AddFile(0, 10, 555, 0, nullptr));
    EXPECT_EQ(mine->GetFileId(10), 100u);

    // Into a legacy table everything goes into its one group.
    uint32_t error;
    std::unique_ptr<IFcDeps> legacy = Load(Words({0}), &error);
    legacy->Merge(theirs.get());
    EXPECT_EQ(legacy->GetFileIdAndGroup(20, &group), 200u);
    // group still held the index of "maps" from the earlier check, so 0 shows the legacy table's
    // answer.
    EXPECT_EQ(group, 0u);
}

// Reads whole tables from bytes as the archive does, without handling an IFcDeps. Both formats
// must give the same kind of entries.
TEST_F(FileDepsTest, TheArchiveReaderGivesEveryListedFileOrNothingOnAnError) {
    std::unique_ptr<IFcDeps> packed(FcDeps2Create());
    const uint32_t group = packed->AddGroup(u"art", 0);
    const uint32_t needs[] = {20};
    packed->AddFile(group, 10, 100, 1, needs);
    packed->AddFile(group, 20, 200, 0, nullptr);
    TFArray<uint8_t> saved;
    ASSERT_TRUE(packed->Save(&saved, PACKFILE_TARGET_DEFAULT));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t error;
        std::vector<std::pair<uint32_t, uint32_t>> entries;  // (base id, file id), sorted
    };
    const Case cases[] = {
        {"packfile", std::vector<uint8_t>(saved.Ptr(), saved.Ptr() + saved.Count()), FILEDEPS_OK, {{10, 100}, {20, 200}}},
        {"legacy", Words({0, 5, 9, 0, 6, 10, 9, 0}), FILEDEPS_OK, {{9, 5}, {10, 6}}},
        // The record read before the error is not handed on.
        {"legacy cut off", Words({0, 5, 9, 0, 6}), FILEDEPS_ERROR_SHORT, {}},
    };
    for (const Case& c : cases) {
        // A fresh array for each case, since the reader appends to what is there.
        TFArray<ArchiveDepEntry> entries;
        EXPECT_EQ(FileDepsReadEntries(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &entries), c.error)
            << c.what;
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const ArchiveDepEntry& entry : entries)
            got.push_back({entry.baseId, entry.fileId});
        // Sorted pairs start with the base id, which matches the order of the expected lists.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.entries) << c.what;
    }
}
