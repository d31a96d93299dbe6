#include <gtest/gtest.h>

#include <cmath>

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrTestDevice.h"

namespace {

// A kind no other test of this program creates, so that the id order seen
// here does not depend on the tests run before.
constexpr uint32_t TEST_KIND = DDI_ID_PERF_GRAPH;

class CGeoset final : public CIGrIdObject {
public:
    CGeoset() : CIGrIdObject(TEST_KIND) {}
};

class CDynaset final : public CIGrIdObject {
public:
    CDynaset() : CIGrIdObject(DDI_ID_DYNASET) {}
};

class CFrustum final : public CIGrIdObject {
public:
    CFrustum() : CIGrIdObject(DDI_IDS) {}
};

TEST(GrId, IdsAreDensePerKindAndReusedLastFreedFirst) {
    CGrTestDevice device;
    std::vector<CGeoset*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(new CGeoset);
        objects.back()->AddRef();
    }
    const uint32_t first = objects[0]->GetId();
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(objects[i]->GetId(), first + i);
    EXPECT_EQ(GrIdLookup(TEST_KIND, first + 4), objects[4]);
    objects[5]->Release();
    objects[3]->Release();
    CGeoset* a = new CGeoset;
    CGeoset* b = new CGeoset;
    EXPECT_EQ(a->GetId(), first + 3);
    EXPECT_EQ(b->GetId(), first + 5);
    a->AddRef();
    b->AddRef();
    a->Release();
    b->Release();
    for (uint32_t i : {0u, 1u, 2u, 4u})
        objects[i]->Release();
}

TEST(GrId, OnlyALiveIdQueuesItsReleaseAheadOfEverythingElse) {
    CGrTestDevice device;
    CIGrDevice* active = GrGetActiveDevice();
    GrFlush();
    CGeoset* never = new CGeoset;
    never->AddRef();
    never->Release();
    EXPECT_EQ(active->m_queues[GR_QUEUE_RELEASE].Count(), 0u);

    CGeoset* live = new CGeoset;
    live->AddRef();
    GrIdMarkLive(TEST_KIND, live->GetId());
    EXPECT_TRUE(GrIdIsLive(TEST_KIND, live->GetId()));
    const uint32_t id = live->GetId();
    live->Release();
    ASSERT_EQ(active->m_queues[GR_QUEUE_RELEASE].Count(), sizeof(GrCmdReleaseId));
    const GrCmdReleaseId* cmd = reinterpret_cast<const GrCmdReleaseId*>(active->m_queues[GR_QUEUE_RELEASE].Ptr());
    EXPECT_EQ(cmd->type, static_cast<uint32_t>(GR_CMD_RELEASE_ID));
    EXPECT_EQ(cmd->kind, TEST_KIND);
    EXPECT_EQ(cmd->id, id);
    EXPECT_FALSE(GrIdIsLive(TEST_KIND, id));
    EXPECT_EQ(GrFlush(), 1);
    // A cleared mark queues nothing.
    CGeoset* cleared = new CGeoset;
    cleared->AddRef();
    GrIdMarkLive(TEST_KIND, cleared->GetId());
    GrIdClearLive(TEST_KIND, cleared->GetId());
    cleared->Release();
    EXPECT_EQ(active->m_queues[GR_QUEUE_RELEASE].Count(), 0u);
}

// Death messages show the log line before the stop.
void LogToStderr(int, const wchar* text) {
    char line[1024];
    StrUtf16ToUtf8(line, text, sizeof(line));
    fprintf(stderr, "%s\n", line);
}

TEST(GrIdDeathTest, LookupsCheckTheKindAndTheObject) {
    CGrTestDevice device;
    LogAddCallback(LogToStderr);
    CGeoset* geoset = new CGeoset;
    geoset->AddRef();
    // A freed id finds no object.
    CDynaset* dynaset = new CDynaset;
    dynaset->AddRef();
    ASSERT_EQ(dynaset->GetId(), 0u);
    dynaset->Release();
    EXPECT_DEATH(GrIdLookup(DDI_ID_DYNASET, 0), "Dereferenced id object of type 2 is null");
    EXPECT_DEATH(GrIdCheck(geoset, DDI_ID_MODEL), "Unexpected type on id object.  Expected 7, got 8.");
    EXPECT_DEATH(GrIdCheck(geoset, DDI_ID_MODEL), "ptr->m_type == type");
    EXPECT_DEATH(GrIdMarkUsed(1, nullptr, 0, -1.0f), "depth >= 0");
    EXPECT_DEATH(GrIdMarkUsed(1, nullptr, 0, NAN), "depth >= 0");
    EXPECT_EQ(GrIdMarkUsed(0, nullptr, 0, 0.0f), 0u);
    // A release command for texture data, or for an unknown kind, stops.
    GrCmdReleaseId cmd = {};
    cmd.size = sizeof(cmd);
    cmd.type = GR_CMD_RELEASE_ID;
    cmd.kind = DDI_ID_TEXTURE;
    EXPECT_DEATH(Dx9ExecuteCommands(sizeof(cmd), &cmd), "0");
    cmd.kind = DDI_ID_MODEL;
    EXPECT_DEATH(Dx9ExecuteCommands(sizeof(cmd), &cmd), "No valid case for switch variable 'cmd.type'");
    LogRemoveCallback(LogToStderr);
    geoset->Release();
}

TEST(GrId, DeferredIdsAreTakenWhenTheOwnerAssignsThem) {
    CGrTestDevice device;
    CFrustum* frustum = new CFrustum;
    frustum->AddRef();
    EXPECT_EQ(frustum->GetId(), DDI_INVALID_ID);
    EXPECT_EQ(frustum->GetIdKind(), DDI_IDS);
    frustum->AssignId(DDI_ID_FRUSTUM);
    EXPECT_NE(frustum->GetId(), DDI_INVALID_ID);
    EXPECT_EQ(GrIdLookup(DDI_ID_FRUSTUM, frustum->GetId()), frustum);
    frustum->Release();
}

}  // namespace

namespace {

// Live marks are one bit per id, 32 ids a word: marks of ids around the
// word boundaries stay apart.
TEST(GrId, LiveMarksKeepIdsAcrossWordsApart) {
    CGrTestDevice device;
    const uint32_t ids[] = {30, 31, 32, 33, 62, 63, 64, 65, 66};
    for (const uint32_t marked : ids) {
        GrIdMarkLive(TEST_KIND, marked);
        for (const uint32_t id : ids)
            EXPECT_EQ(GrIdIsLive(TEST_KIND, id), id == marked) << marked << " " << id;
        GrIdClearLive(TEST_KIND, marked);
        EXPECT_FALSE(GrIdIsLive(TEST_KIND, marked)) << marked;
    }
}

// A find answers the object of that kind and id, and nothing for a kind
// past the table or an id no object holds.
TEST(GrId, FindAnswersOnlyAnObjectOfItsKind) {
    CGrTestDevice device;
    CGeoset* object = new CGeoset;
    object->AddRef();
    EXPECT_EQ(GrIdFind(TEST_KIND, object->GetId()), object);
    EXPECT_EQ(GrIdFind(DDI_IDS, object->GetId()), nullptr);
    EXPECT_EQ(GrIdFind(TEST_KIND, object->GetId() + 1), nullptr);
    object->Release();
}

}  // namespace
