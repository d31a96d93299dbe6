#include "Engine/Model/ModelFileManager.h"

#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTableTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

class ModelFileManagerTest : public testing::Test {
protected:
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(Manager()->GetFileCount(), 0u);
        ModelInit();
    }
    static CModelFileManager* Manager() { return ModelFileManagerGet(); }

    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
};

// A file-name table naming file id 0x2a "models/rock.mdl" under the art
// root, that file on disk, and the model's bytes under the local name.
class ModelFileManagerTableTest : public ModelFileManagerTest {
protected:
    void SetUp() override {
        const std::string art = m_dir.Path() + "/art", share = m_dir.Path() + "/share";
        mkdir(art.c_str(), 0700);
        mkdir((art + "/models").c_str(), 0700);
        mkdir(share.c_str(), 0700);
        FileDbTest::WriteBytes(art + "/models/rock.mdl", "x", 1);
        setenv("ArtRoot2", art.c_str(), 1);
        ArtRootReset();
        FileTableSetShareDirectory(std::u16string(share.begin(), share.end()).c_str());
        FileDbTest::WriteDatabase(share, {{0x2a, std::u16string(FILE_TABLE_NAME_PREFIX_CHARS, u'P') + u"models/rock.mdl"}});
        ASSERT_TRUE(FileMakeIdPath(0x2a, m_idPath));
        m_local = std::u16string(art.begin(), art.end()) + u"/models/rock.mdl";
        m_assets.Put(m_local, QuadModelFile());
    }
    void TearDown() override {
        ModelFileManagerTest::TearDown();
        FileTableUnload();
        FileTableSetShareDirectory(nullptr);
        unsetenv("ArtRoot2");
        ArtRootReset();
    }
    void LoadTable() {
        FileTableLoad();
        ASSERT_TRUE(FileTableIsLoaded());
    }

    TestSupport::CTempDir m_dir;
    wchar m_idPath[FILE_ID_PATH_CHARS] = {};
    std::u16string m_local;
};

}  // namespace

TEST_F(ModelFileManagerTest, PathsInAnyLetterCaseShareOneFile) {
    CModelFile* a = Manager()->Open(u"Models/Tree.mdl", false, MODEL_MEM_CATEGORY, 2);
    EXPECT_EQ(Manager()->Open(u"models/TREE.MDL", false, MODEL_MEM_CATEGORY, 2), a);
    EXPECT_EQ(Manager()->Find(u"MODELS/tree.mdl"), a);
    EXPECT_FALSE(Manager()->Find(u"models/bush.mdl"));
    a->AddRef();
    a->Release();
}

TEST_F(ModelFileManagerTest, ReleasedFilesLiveThirtySecondsOnceReady) {
    m_assets.Put(u"kept", QuadModelFile());
    CModelFile* file = Manager()->Open(u"kept", true, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->Update(true);
    file->Release();
    Manager()->AgeUnused(0.0f);
    Manager()->AgeUnused(-5.0f);
    Manager()->AgeUnused(29.0f);
    CModelFile* again = Manager()->Open(u"KEPT", true, MODEL_MEM_CATEGORY, 2);
    EXPECT_EQ(again, file);
    EXPECT_TRUE(again->IsReady());
    again->AddRef();
    again->Release();
    // No time and negative time age nothing.
    Manager()->AgeUnused(-5.0f);
    Manager()->AgeUnused(29.0f);
    EXPECT_TRUE(Manager()->Find(u"kept"));
    Manager()->AgeUnused(1.0f);
    EXPECT_FALSE(Manager()->Find(u"kept"));
    EXPECT_EQ(m_assets.Reads(), 1u);
}

TEST_F(ModelFileManagerTest, UnreadyFileOutlivesItsTimeUntilReady) {
    m_assets.Put(u"slow", QuadModelFile());
    CModelFile* file = Manager()->Open(u"slow", true, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->Update(false);  // reading
    file->Release();
    Manager()->AgeUnused(60.0f);
    EXPECT_EQ(Manager()->Find(u"slow"), file);
    Manager()->Update(true);
    Manager()->AgeUnused(0.0f);
    EXPECT_EQ(Manager()->Find(u"slow"), file) << "an aging of no time destroys nothing";
    Manager()->AgeUnused(0.1f);
    EXPECT_FALSE(Manager()->Find(u"slow"));
}

// Models whose files are ready are finished six a pass; flushing finishes
// them all.
TEST_F(ModelFileManagerTest, AnUpdateFinishesSixWaitingModels) {
    m_assets.Put(u"waited", QuadModelFile());
    CModelFile* file = Manager()->Open(u"waited", true, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    Manager()->Update(true);
    ASSERT_TRUE(file->IsReady());
    for (bool flush : {false, true}) {
        SCOPED_TRACE(flush);
        std::vector<CModel*> models;
        for (int i = 0; i < 8; ++i)
            models.push_back(ModelCreate(u"waited", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2));
        auto ready = [&] {
            uint32_t n = 0;
            for (CModel* model : models)
                n += model->IsReady();
            return n;
        };
        EXPECT_EQ(ready(), 0u);
        Manager()->Update(flush);
        EXPECT_EQ(ready(), flush ? 8u : 6u);
        Manager()->Update(false);
        EXPECT_EQ(ready(), 8u);
        for (CModel* model : models)
            model->Release();
    }
    file->Release();
}

TEST_F(ModelFileManagerTest, AnUpdateTakesSixPendingStepsAndAPrioritisedFileAllOfItsOwn) {
    std::vector<CModelFile*> files;
    for (int i = 0; i < 10; ++i) {
        const std::u16string path = u"pending" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        m_assets.Put(path, QuadModelFile());
        files.push_back(Manager()->Open(path.c_str(), true, MODEL_MEM_CATEGORY, 2));
        files.back()->AddRef();
    }
    EXPECT_EQ(Manager()->GetPendingCount(), 10u);
    Manager()->Update(false);
    uint32_t started = 0;
    for (CModelFile* f : files)
        started += !f->CheckLoadStage(LOAD_STAGE_START);
    EXPECT_EQ(started, 6u);
    EXPECT_EQ(Manager()->GetPendingCount(), 10u);

    // The file at the tail, beyond this update's six, goes to the head and
    // loads to the end.
    CModelFile* last = files[5];
    EXPECT_TRUE(last->CheckLoadStage(LOAD_STAGE_FILE_OPEN));
    last->Prioritize();
    Manager()->Update(false);
    EXPECT_TRUE(last->CheckLoadStage(LOAD_STAGE_READY));
    EXPECT_EQ(Manager()->GetPendingCount(), 9u);
    // Prioritised files at the head are taken past the limit.
    for (int i = 0; i < 7; ++i)
        files[i == 5 ? 9 : i]->Prioritize();
    Manager()->Update(false);
    EXPECT_EQ(Manager()->GetPendingCount(), 2u);

    Manager()->Update(true);
    EXPECT_EQ(Manager()->GetPendingCount(), 0u);
    for (CModelFile* f : files) {
        EXPECT_TRUE(f->IsReady());
        f->Release();
    }
}

TEST_F(ModelFileManagerTest, PreloadsAreCountedAndHoldTheirFiles) {
    CModelFileWriter writer;
    writer.SetSkeleton("m", "s", TwoBones());
    writer.AddImport(u"bank-a.mdl");
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"main.mdl", Bytes(out));
    m_assets.Put(u"bank-a.mdl", QuadModelFile());

    CModelFileManager::Preload* preload = ModelFilePreload(u"main.mdl", MODEL_MEM_CATEGORY);
    EXPECT_EQ(ModelFilePreload(u"MAIN.mdl", MODEL_MEM_CATEGORY), preload);
    EXPECT_EQ(preload->refCount, 2u);
    Manager()->Update(true);
    ASSERT_EQ(preload->importFiles.Count(), 1u);
    CModelFile* main = Manager()->Find(u"main.mdl");
    CModelFile* bank = Manager()->Find(u"bank-a.mdl");
    ASSERT_TRUE(main && bank);
    EXPECT_EQ(main->GetRefCount(), 1u);
    EXPECT_EQ(bank->GetRefCount(), 1u);
    ModelFilePreloadRelease(u"main.mdl");
    EXPECT_EQ(main->GetRefCount(), 1u);
    ModelFilePreloadRelease(u"main.mdl");
    EXPECT_EQ(main->GetRefCount(), 0u);
    EXPECT_EQ(bank->GetRefCount(), 0u);
}

TEST_F(ModelFileManagerTest, TraceKeepsTheOutermostOrigin) {
    const char* file = nullptr;
    uint32_t line = 0;
    EXPECT_FALSE(ModelFileTraceGet(&file, &line));
    ModelFileTracePush("outer.cpp", 10);
    ModelFileTracePush("inner.cpp", 20);
    CModelFile* traced = Manager()->Open(u"traced", false, MODEL_MEM_CATEGORY, 2);
    ModelFileTracePop();
    ASSERT_TRUE(ModelFileTraceGet(&file, &line));
    EXPECT_STREQ(file, "outer.cpp");
    EXPECT_EQ(line, 10u);
    ModelFileTracePop();
    EXPECT_FALSE(ModelFileTraceGet(&file, &line));
    traced->AddRef();
    traced->Release();
}

TEST_F(ModelFileManagerTest, TheMapsRequestsCountUses) {
    ModelFileRequest(u"prop.mdl", 60);
    ModelFileRequest(u"PROP.mdl", 60);
    EXPECT_EQ(ModelFileGetUseCount(u"prop.mdl"), 2u);
    ModelFileRelease(u"prop.mdl");
    ModelFileRelease(u"prop.mdl");
    EXPECT_EQ(ModelFileGetUseCount(u"prop.mdl"), 0u);
}

TEST_F(ModelFileManagerTest, DefaultTextureIsASixteenTexelCheckerboardAtEveryLevel) {
    uint32_t levels = 0;
    uint8_t** bits = ModelFileBuildCheckerboard(&levels);
    ASSERT_EQ(levels, 10u);
    auto texel = [&](uint32_t level, uint32_t x, uint32_t y) {
        uint32_t v;
        memcpy(&v, bits[level] + 4 * (y * (512u >> level) + x), 4);
        return v;
    };
    EXPECT_EQ(texel(0, 0, 0), 0u);
    EXPECT_EQ(texel(0, 15, 0), 0u);
    EXPECT_EQ(texel(0, 16, 0), 0xFFFFFFFFu);
    EXPECT_EQ(texel(0, 16, 16), 0u);
    EXPECT_EQ(texel(0, 511, 480), 0xFFFFFFFFu);
    EXPECT_EQ(texel(4, 16, 3), 0xFFFFFFFFu);
    EXPECT_EQ(texel(9, 0, 0), 0u);
    ImgMemFree(bits);
    CIGrTexture* texture = Manager()->GetDefaultTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(Manager()->GetDefaultTexture(), texture);
    texture->Release();
    texture->Release();
}

// Files left in the table at exit are reported, referenced or not; a file
// released to the unused list is not left behind by its owner.
TEST_F(ModelFileManagerTest, FilesLeftAtExitAreReportedWithTheirTrace) {
    CModelFile* leaked = nullptr;
    {
        CModelFileManager manager;
        ModelFileTracePush("leaker.cpp", 42);
        leaked = manager.Open(u"leaky.mdl", false, MODEL_MEM_CATEGORY, 2);
        ModelFileTracePop();
        leaked->AddRef();
        manager.Open(u"untraced.mdl", false, MODEL_MEM_CATEGORY, 2);
        // As a release to 0 leaves it.
        manager.AddUnused(manager.Open(u"released.mdl", false, MODEL_MEM_CATEGORY, 2));
    }
    EXPECT_TRUE(m_log.Has("Model file leaky.mdl leaked. Trace: \"leaker.cpp\"(42)", LOG_ERROR));
    EXPECT_TRUE(m_log.Has("Model file untraced.mdl leaked.", LOG_ERROR));
    EXPECT_FALSE(m_log.Has("released.mdl"));
    delete leaked;
}

// A file is queued only when asked and not ready; it takes the trace of the
// first request made under one.
TEST_F(ModelFileManagerTest, OpeningQueuesOnlyWhenAskedAndTakesTheFirstTrace) {
    m_assets.Put(u"a.mdl", QuadModelFile());
    CModelFile* file = Manager()->Open(u"a.mdl", false, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    EXPECT_EQ(Manager()->GetPendingCount(), 0u);
    Manager()->Open(u"a.mdl", true, MODEL_MEM_CATEGORY, 2);
    EXPECT_EQ(Manager()->GetPendingCount(), 1u);
    Manager()->Update(true);
    ASSERT_TRUE(file->IsReady());
    Manager()->Open(u"a.mdl", true, MODEL_MEM_CATEGORY, 2);
    EXPECT_EQ(Manager()->GetPendingCount(), 0u);
    file->Release();

    CModelFile* leaked = nullptr;
    {
        CModelFileManager manager;
        leaked = manager.Open(u"traced.mdl", false, MODEL_MEM_CATEGORY, 2);
        ModelFileTracePush("first.cpp", 7);
        manager.Open(u"traced.mdl", false, MODEL_MEM_CATEGORY, 2);
        ModelFileTracePop();
        ModelFileTracePush("second.cpp", 9);
        manager.Open(u"traced.mdl", false, MODEL_MEM_CATEGORY, 2);
        ModelFileTracePop();
        leaked->AddRef();
    }
    EXPECT_TRUE(m_log.Has("Model file traced.mdl leaked. Trace: \"first.cpp\"(7)", LOG_ERROR));
    delete leaked;
}

// A preload holds the main file's materials when it has one permutation;
// with several the model objects choose theirs and the preload holds none.
TEST_F(ModelFileManagerTest, APreloadHoldsTheMaterialsOfASinglePermutation) {
    for (uint32_t permutations = 1; permutations <= 2; ++permutations) {
        SCOPED_TRACE(permutations);
        CModelFileWriter writer;
        CQuadMesh quad;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("m", "s", TwoBones());
        CModelFileWriter::Material material;  // no file: the simple material
        for (uint32_t p = 0; p < permutations; ++p)
            writer.AddPermutation(p + 1, {material, material});
        TFArray<uint8_t> out;
        writer.Write(&out);
        const std::u16string name = permutations == 1 ? u"one.mdl" : u"two.mdl";
        m_assets.Put(name, Bytes(out));
        CModelFileManager::Preload* preload = ModelFilePreload(name.c_str(), MODEL_MEM_CATEGORY);
        Manager()->Update(true);
        ASSERT_TRUE(preload->mainFile->IsReady());
        EXPECT_EQ(preload->materials.Count(), permutations == 1 ? 2u : 0u);
        for (uint32_t i = 0; i < preload->materials.Count(); ++i)
            EXPECT_TRUE(preload->materials[i]);
        ModelFilePreloadRelease(name.c_str());
    }
}

// An archive file-id path and the local file the table records for it are
// one file, found by either.
TEST_F(ModelFileManagerTableTest, AnIdPathAndItsLocalFileAreOneFile) {
    LoadTable();
    CModelFile* file = Manager()->Open(m_idPath, true, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    EXPECT_EQ(std::u16string(file->GetKey()), m_local);
    EXPECT_EQ(Manager()->Open(m_local.c_str(), true, MODEL_MEM_CATEGORY, 2), file);
    EXPECT_EQ(Manager()->Find(m_idPath), file);
    EXPECT_EQ(Manager()->Find(m_local.c_str()), file);
    Manager()->Update(true);
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(m_assets.Reads(), 1u);
    file->Release();
}

// A preload is keyed by the resolved path: requests by the id path and by
// the local name count on one preload, and a release by the id path finds
// it through the table. Without the table the id path is the key.
TEST_F(ModelFileManagerTableTest, APreloadIsReleasedByTheIdPathOrItsLocalName) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        if (loaded)
            LoadTable();
        else
            FileTableUnload();
        const std::u16string key = loaded ? m_local : std::u16string(m_idPath);
        if (!loaded)
            m_assets.Put(key, QuadModelFile());
        CModelFileManager::Preload* preload = ModelFilePreload(m_idPath, MODEL_MEM_CATEGORY);
        EXPECT_EQ(std::u16string(preload->GetString()), key);
        EXPECT_EQ(ModelFilePreload(key.c_str(), MODEL_MEM_CATEGORY), preload);
        EXPECT_EQ(preload->refCount, 2u);
        Manager()->Update(true);
        CModelFile* main = Manager()->Find(key.c_str());
        ASSERT_TRUE(main);
        ModelFilePreloadRelease(m_idPath);
        EXPECT_EQ(main->GetRefCount(), 1u);
        ModelFilePreloadRelease(key.c_str());
        EXPECT_EQ(main->GetRefCount(), 0u);
        Manager()->FlushAll();
        Manager()->Shutdown();
    }
    // A preload made while the local file was missing keeps the id path as
    // its key, and is released by it once the file is there.
    LoadTable();
    const std::string disk(m_local.begin(), m_local.end());
    ASSERT_EQ(unlink(disk.c_str()), 0);
    m_assets.Put(m_idPath, QuadModelFile());
    CModelFileManager::Preload* early = ModelFilePreload(m_idPath, MODEL_MEM_CATEGORY);
    EXPECT_EQ(std::u16string(early->GetString()), std::u16string(m_idPath));
    Manager()->Update(true);
    FileDbTest::WriteBytes(disk, "x", 1);
    ModelFilePreloadRelease(m_idPath);
}

// A key that is a file-id path is reported by its id; a preload with the
// trace of its main file.
TEST_F(ModelFileManagerTableTest, LeaksOfIdPathsAreNamedByTheirId) {
    CModelFileManager::Preload* preload = nullptr;
    CModelFile* bare = nullptr;
    {
        CModelFileManager manager;
        ModelFileTracePush("preloader.cpp", 12);
        preload = manager.PreloadFile(m_idPath, MODEL_MEM_CATEGORY, 2);
        ModelFileTracePop();
        bare = manager.Open(u"bare.mdl", false, MODEL_MEM_CATEGORY, 2);
        bare->AddRef();
    }
    EXPECT_TRUE(m_log.Has("Model preload 0x00002a leaked. Trace: \"preloader.cpp\"(12)", LOG_ERROR));
    EXPECT_TRUE(m_log.Has("Model file 0x00002a leaked. Trace: \"preloader.cpp\"(12)", LOG_ERROR));
    EXPECT_TRUE(m_log.Has("Model file bare.mdl leaked.", LOG_ERROR));
    EXPECT_FALSE(m_log.Has("bare.mdl leaked. Trace"));
    delete preload->mainFile;
    delete preload;
    delete bare;
}

// Once the runtime has shut down, a file goes as soon as its last reference
// does.
TEST_F(ModelFileManagerTest, AfterShutdownAReleasedFileIsDestroyedAtOnce) {
    ModelShutdown();
    CModelFile* file = Manager()->Open(u"late.mdl", false, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->AddRef();
    file->Release();
    EXPECT_EQ(Manager()->Find(u"late.mdl"), file);
    file->Release();
    EXPECT_FALSE(Manager()->Find(u"late.mdl"));
}

// Flushing everything at shutdown loads the pending files without telling
// anyone: they stay queued, ready, and the next update notifies them. A file
// given back before it was ever queued is loaded too.
TEST_F(ModelFileManagerTest, FlushingAllLoadsPendingFilesWithoutNotifyingThem) {
    struct Notifier : CModelFile::CMFNotifier {
        int calls = 0;
        void FileLoaded(CModelFile*) override { ++calls; }
    } notifier;
    m_assets.Put(u"held.mdl", QuadModelFile());
    m_assets.Put(u"dropped.mdl", QuadModelFile());
    CModelFile* held = Manager()->Open(u"held.mdl", true, MODEL_MEM_CATEGORY, 2);
    held->AddRef();
    held->AddNotifier(&notifier);
    CModelFile* dropped = Manager()->Open(u"dropped.mdl", false, MODEL_MEM_CATEGORY, 2);
    dropped->AddRef();
    dropped->Release();
    Manager()->FlushAll();
    EXPECT_TRUE(held->IsReady());
    EXPECT_TRUE(dropped->IsReady());
    EXPECT_EQ(notifier.calls, 0);
    EXPECT_TRUE(held->m_pendingLink.IsLinked());
    Manager()->Update(false);
    EXPECT_EQ(notifier.calls, 1);
    EXPECT_FALSE(held->m_pendingLink.IsLinked());
    held->RemoveNotifier(&notifier);
    held->Release();
}
