#pragma once
// Scenes as models and compute objects use them: the lists of what they
// hold and the occlusion cell of a box. This least form has one cell per
// scene, the scene itself; culling and queries over a scene are not built.

#include "Core/Basics/Ref.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"

class CIGrModelBase;
class CIGrCompute;

class CIGrScene final : public CRefObject {
public:
    CIGrScene();
    ~CIGrScene() override;

    TList<CIGrModelBase> m_models;
    TList<CIGrCompute> m_computes;
};

// A scene holding one reference for the caller.
CIGrScene* GrSceneCreate();
void GrSceneAddModel(CIGrScene* scene, CIGrModelBase* model);
void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute);
// The occlusion cell that holds the bound.
const void* GrSceneGetCellForBox(const CIGrScene* scene, const GrBound* bound);
