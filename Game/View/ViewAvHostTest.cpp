/*
 * Checks that selection effects share one ring model, that it stands in the scene of the current
 * map, and that it goes with the last effect. The test builds a bare property context, a map and a
 * scene, installs them, makes two effects in an inner block and then undoes everything by hand.
 * The ring material gives up its files before the map, the scene and the context go.
 */
#include "Game/View/ViewAvHost.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Game/AgentView/AvShadowEngine.h"
#include "Services/File3/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first selection effect of the running game makes the ring under the
// target: a flat model of the [Game.TargetRing] files in the map's scene.
TEST(ViewAvSelectionHost, TheFirstSelectionEffectMakesTheTargetRingInTheMapsScene) {
    CGrTestDevice device;
    FileTest::CDefaultArchive archive;
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(context);
    NMap::CMap* map =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"ring.map", NMap::MAP_TYPE_CLIENT, 1);
    // The test releases this scene itself, and only after the map that was given it is destroyed.
    CIGrScene* scene = GrSceneCreate();
    map->SetScene(scene);
    MapThunkSetMap(map);
    wchar material[FILE_ID_PATH_CHARS], texture[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6120, material));
    ASSERT_TRUE(FileMakeIdPath(0x6121, texture));
    AgentView::CAvFlatMaterial* ring = AgentView::AvRingMaterial();
    ring->SetFiles(material, texture);
    AgentView::AvSetSelectionHost(ViewAvSelectionHost());
    {
        AgentView::AvSelectionEffect first, second;
        auto* model = dynamic_cast<AgentView::CAvEngineFlatModel*>(AgentView::AvSelectionEffect::GetRingModel());
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(scene, model->GetModel()->m_scene);
    }
    EXPECT_EQ(nullptr, AgentView::AvSelectionEffect::GetRingModel()) << "the last effect lets it go";
    AgentView::AvSetSelectionHost(nullptr);
    // The material's read must end before its archive goes.
    const CIGrMaterial* made = ring->GetMaterial();
    const CIGrMaterialFile* file = made ? made->m_shader->m_data->m_file : nullptr;
    // At most 2000 waits of 5 ms, about 10 seconds, and none when no material or file was made.
    for (int i = 0; i < 2000 && file && !file->IsLoaded(); ++i)
        ThreadSleep(5);
    ring->SetFiles(nullptr, nullptr);
    ring->Release();
    MapThunkDestroyMap();
    scene->Release();
    PropContextSet(previous);
    PropContextDestroy(context);
}

}  // namespace
