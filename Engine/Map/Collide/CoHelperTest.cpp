/*
 * Exercises kit set-up, error reports and the debug viewer through their observable effects:
 * counts, thread flags, log lines and file text. The set-up tests pair each start with a shutdown,
 * because the count and the thread data outlive a single test. Expected counts of 1 and 0
 * therefore rely on earlier tests having released the kit.
 */
#include "Engine/Map/Collide/CoHelper.h"

#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pthread.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace CollideTest;

namespace {

// The main thread takes the count to 1 and holds system and client flags. The second thread takes
// it to 2, gets the client flag alone, and loses its data on shutdown while the main thread still
// holds the kit.
TEST(CollideKitSetup, SecondThreadGetsNamedThreadDataAndTheFirstSetsTheKitUpOnce) {
    CollideKitProcessStartup(1);
    EXPECT_EQ(CollideKitInitCount(), 1u);
    EXPECT_EQ(CollideKitThreadFlags(), THREAD_FLAG_SYSTEM | THREAD_FLAG_CLIENT);
    uint32_t otherFlags = 0;
    uint32_t otherCount = 0;
    // Starts as true so that the later check fails unless the thread really stores false.
    bool otherKeptData = true;
    std::string name, expected;
    std::thread other([&] {
        CollideKitProcessStartup(1);
        otherFlags = CollideKitThreadFlags();
        otherCount = CollideKitInitCount();
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        name = buffer;
        char want[32];
        snprintf(want, sizeof(want), "Thread%02d", int(gettid()));
        // Matches the cut that the 16-byte name buffer makes.
        expected = std::string(want).substr(0, 15);
        CollideKitProcessShutdown(1);
        otherKeptData = CollideKitThreadHasData();
    });
    // The join must come before the checks, since the thread writes these locals without a lock.
    other.join();
    EXPECT_EQ(otherFlags, THREAD_FLAG_CLIENT);
    EXPECT_EQ(otherCount, 2u);
    EXPECT_EQ(name, expected);
    EXPECT_FALSE(otherKeptData);
    CollideKitProcessShutdown(1);
    EXPECT_EQ(CollideKitInitCount(), 0u);
    EXPECT_FALSE(CollideKitThreadHasData());
}

TEST(CollideKitSetup, SystemThreadKeepsItsDataUntilTheLastRelease) {
    CollideKitProcessStartup(1);
    // Flags of 0 add a reference without a client role. The count goes 2, 1, 0, and the record
    // stays until the 0.
    CollideKitProcessStartup(0);
    CollideKitProcessShutdown(1);
    EXPECT_TRUE(CollideKitThreadHasData());
    EXPECT_EQ(CollideKitThreadFlags(), THREAD_FLAG_SYSTEM);
    CollideKitProcessShutdown(0);
    EXPECT_FALSE(CollideKitThreadHasData());
}

TEST(CollideKitSetup, TheFirstSetUpStartsTheKitWithItsErrorLogAndTheLastEndsIt) {
    const uint32_t before = Physics::KitInitCount();
    const float vertices[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0};
    // Index 3 is one past the last of the three vertices, which makes the kit refuse the mesh and
    // report it.
    const uint16_t bad[] = {0, 1, 3};
    const Physics::MeshPart broken{vertices, 3, bad, 3};
    CollideKitProcessStartup(1);
    EXPECT_EQ(Physics::KitInitCount(), before + 1);
    EXPECT_NE(Point3fGetConverter(), nullptr);
    {
        TestSupport::CLogLines log;
        EXPECT_EQ(Physics::ShapeCreateMesh(&broken, 1), nullptr);
        EXPECT_TRUE(log.Has("HAVOK "));
    }
    CollideKitProcessShutdown(1);
    // With the handler removed, the same bad mesh is still refused but leaves no line in the log.
    EXPECT_EQ(Physics::KitInitCount(), before);
    TestSupport::CLogLines log;
    EXPECT_EQ(Physics::ShapeCreateMesh(&broken, 1), nullptr);
    EXPECT_FALSE(log.Has("HAVOK "));
}

TEST(CollideKitErrors, ReportsAreLoggedAsOneLine) {
    struct Case {
        uint32_t type;
        const char* line;
        uint32_t answer;
    };
    // The id 7 never appears in the text, and a type outside the known ones is logged as UNKNOWN
    // and answers 0.
    for (const Case& c : {Case{1, "HAVOK WARNING shape.cpp (12): bad radius", 0},
                          Case{2, "HAVOK ASSERT shape.cpp (12): bad radius", 1},
                          Case{9, "HAVOK UNKNOWN shape.cpp (12): bad radius", 0}}) {
        TestSupport::CLogLines log;
        EXPECT_EQ(CollideKitErrorMessage(c.type, 7, "bad radius", "shape.cpp", 12), c.answer);
        EXPECT_EQ(log.Count(c.line, LOG_DEBUG), 1u) << c.line;
    }
    TestSupport::CLogLines log;
    EXPECT_EQ(CollideKitErrorMessage(0, 7, "quiet", "shape.cpp", 12), 0u);
    EXPECT_FALSE(log.Has("quiet"));
}

TEST(CollideKitErrors, AKitErrorStopsTheProgram) {
    // The pattern is a regular expression, hence the escaped brackets. The call runs in a child
    // process, so the test itself survives.
    EXPECT_DEATH(CollideKitErrorMessage(3, 1, "broken world", "world.cpp", 40), "HAVOK ERROR world.cpp \\(40\\)");
}

TEST(CollideDebugViewer, CaptureWritesEachAdvanceAndServingIsRefused) {
    CFakeMap map;
    CCollideScene* scene = CollideSceneCreate(&map, nullptr, map.GetExtent());
    TestSupport::CTempDir dir;
    const std::string path = dir.File("capture.txt");
    const std::u16string wide(path.begin(), path.end());
    EXPECT_EQ(scene->DebugCaptureStart(wide.c_str()), 1u);
    // A second start is refused while the first capture is open.
    EXPECT_EQ(scene->DebugCaptureStart(wide.c_str()), 0u);
    scene->Advance(0.08f);
    // One step ahead of the marker, then none.
    scene->Advance(0.01f);
    scene->Advance(0.01f);
    // Stopping closes the file before it is read back.
    scene->DebugCaptureStop();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("step 0.080 bodies 1"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("body 10 "), std::string::npos);
    EXPECT_NE(text.str().find("step 0.120"), std::string::npos);
    size_t steps = 0;
    // The search text ends in a space, so the "steps" field of the same line does not match and
    // each dumped step counts once. Three advances yield two lines, because one of the short ones
    // runs no step.
    for (size_t at = text.str().find("step "); at != std::string::npos; at = text.str().find("step ", at + 1))
        ++steps;
    EXPECT_EQ(steps, 2u);
    TestSupport::CLogLines log;
    // Port 0 is reported as the default port.
    EXPECT_EQ(scene->DebugServeStart(0), 0u);
    EXPECT_TRUE(log.Has("port 25001", LOG_ERROR));
    delete scene;
}

}  // namespace
