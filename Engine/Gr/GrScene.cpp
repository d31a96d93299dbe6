#include "Engine/Gr/GrScene.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"

namespace {

constexpr uint32_t SCENE_CATEGORY = 33;

}  // namespace

CIGrScene::CIGrScene()
    : m_models(ListLinkOffset(&CIGrModelBase::m_sceneLink)), m_computes(ListLinkOffset(&CIGrCompute::m_sceneLink)) {
    GrDevUmbraInit();
}

CIGrScene::~CIGrScene() {
    // Holders keep a reference while they are linked.
    ASSERTMSG(m_models.IsEmpty() && m_computes.IsEmpty(), "m_models.IsEmpty() && m_computes.IsEmpty()");
    GrDevUmbraShutdown();
}

CIGrScene* GrSceneCreate() {
    CIGrScene* scene = MEM_NEW(MEM_ARENA_DEFAULT, SCENE_CATEGORY, CIGrScene)();
    scene->AddRef();
    return scene;
}

void GrSceneAddModel(CIGrScene* scene, CIGrModelBase* model) {
    ASSERT(scene && model);
    scene->m_models.InsertTail(model);
}

void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute) {
    ASSERT(scene && compute);
    scene->m_computes.InsertTail(compute);
}

const void* GrSceneGetCellForBox(const CIGrScene* scene, const GrBound*) {
    return scene;
}
