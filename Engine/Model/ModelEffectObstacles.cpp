/*
 * Turns the obstacle table of a model file into live graphics obstacles, kept in two lists on the
 * model: those that enter the model's scene and those its clouds collect. A build first drops what
 * an earlier one left and stores a component only when it has an entry, so the other functions
 * read a null component as no obstacles. Placement sets the enabled state that gathering the free
 * ones later reads.
 */
#include "Engine/Model/ModelEffectObstacles.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelPackValues.h"

namespace NModel {

uint32_t ModelObstaclesBuild(CModel* model, const ModelFileData* data) {
    ModelObstaclesRelease(model);
    if (!data || !data->obstacles.count)
        return 0;
    auto* component = new ModelObstacleComponent;
    for (uint32_t i = 0; i < data->obstacles.count; ++i) {
        const ModelObstacleData record = ModelLoadRecord(data->obstacles.data + i);
        const uint32_t flags = ModelFileObstacleFlagsToEngine(record.flags);
        // The bone-bound bit wins when a record carries both: flags 0x6 go to the bone-bound list
        // only, while 0x1 alone matches neither kind and is skipped.
        const bool boneBound = (flags & MODEL_OBSTACLE_FLAG_BONE_BOUND) != 0;
        if (!boneBound && !(flags & MODEL_OBSTACLE_FLAG_FREE))
            continue;
        ModelObstacleEntry entry = {record.bone, {}};
        if (!ModelEffectCreateObstacle(model, record, &entry.obstacle)) {
            // A missing bone is no fault of the file: such obstacles are
            // left out quietly.
            if (entry.obstacle.bone >= 0)
                ModelLog(model, LOG_ERROR, "Obstacle %u of the file is unusable", i);
            // A failed creation can still leave an object in the entry, which is dropped here, so
            // its reference has to be given back.
            if (entry.obstacle.obstacle)
                entry.obstacle.obstacle->Release();
            continue;
        }
        if (boneBound) {
            // Takes the scene the model already has; later changes arrive through
            // ModelObstaclesSetScene.
            entry.obstacle.obstacle->SetScene(model->m_scene);
            component->boneBound.push_back(entry);
        } else {
            component->free.push_back(entry);
        }
    }
    const uint32_t count = static_cast<uint32_t>(component->boneBound.size() + component->free.size());
    if (!count) {
        delete component;
        return 0;
    }
    model->m_obstaclec = component;
    return count;
}

void ModelObstaclesRelease(CModel* model) {
    ModelObstacleComponent* component = model->m_obstaclec;
    if (!component)
        return;
    // Detached first, so the model never points at a component that is being torn down.
    model->m_obstaclec = nullptr;
    for (ModelObstacleEntry& e : component->boneBound) {
        e.obstacle.obstacle->SetScene(nullptr);
        e.obstacle.obstacle->Release();
    }
    for (ModelObstacleEntry& e : component->free)
        e.obstacle.obstacle->Release();
    delete component;
}

void ModelObstaclesSetScene(CModel* model, CIGrScene* scene) {
    if (model->m_obstaclec)
        for (ModelObstacleEntry& e : model->m_obstaclec->boneBound)
            e.obstacle.obstacle->SetScene(scene);
}

void ModelObstaclesPlace(CModel* model, float t) {
    ModelObstacleComponent* component = model->m_obstaclec;
    if (!component)
        return;
    const bool hidden = (model->m_flags & MODEL_FLAG_HIDDEN) != 0;
    for (std::vector<ModelObstacleEntry>* list : {&component->boneBound, &component->free})
        for (const ModelObstacleEntry& e : *list) {
            const bool enabled = model->IsBoneShown(e.obstacle.bone) && !hidden;
            // Without elapsed time only the switch changes and the obstacle keeps its last
            // transform.
            if (t > 0.000001f)
                ModelEffectPlaceObstacle(model, e.obstacle, enabled);
            else
                e.obstacle.obstacle->SetEnabled(enabled ? 1u : 0u);
        }
}

void ModelObstaclesGatherFree(const CModel* model, TFArray<IGrObstacle*>* out) {
    if (model->m_obstaclec)
        for (const ModelObstacleEntry& e : model->m_obstaclec->free)
            if (e.obstacle.obstacle->IsEnabled())
                out->Add(e.obstacle.obstacle);
}

}  // namespace NModel
