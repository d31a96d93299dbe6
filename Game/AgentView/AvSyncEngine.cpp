/*
 * Supplies the marker host that is backed by engine models. A marker handle is the CModel pointer
 * from ModelCreate, and DestroyMarker releases it, so a handle must not be used after that.
 */
#include "Game/AgentView/AvSync.h"

#include "Engine/Model/Model.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace AgentView {

namespace {

// The markers as engine models of the arrow file, tinted and placed in the
// map's scene.
class CAvEngineSyncHost final : public IAvSyncHost {
public:
    void* CreateMarker(const float color[4]) override {
        wchar path[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(AV_SYNC_ARROW_MODEL_FILE, path))
            return nullptr;
        NModel::CModel* model = ModelCreate(path, AV_SYNC_ARROW_LOAD_FLAGS, 0, nullptr, AV_SYNC_ARROW_MEM_CATEGORY,
                                            AV_SYNC_ARROW_MEM_ARENA);
        if (!model)
            return nullptr;
        uint8_t rgba[4];
        // Components must lie in 0 to 1 to fit a byte. Rounding keeps the nearest step: 0.7608 *
        // 255 is about 194.004 and becomes 194.
        for (uint32_t i = 0; i < 4; ++i)
            rgba[i] = static_cast<uint8_t>(std::lround(color[i] * 255.0f));
        model->SetColor(rgba, true);
        return model;
    }
    void DestroyMarker(void* marker) override { static_cast<NModel::CModel*>(marker)->Release(); }
    void SetMarkerVisible(void* marker, bool visible) override {
        static_cast<NModel::CModel*>(marker)->SetVisible(visible);
    }
    void DrawMarker(void* marker, const Mat34& transform) override {
        auto* model = static_cast<NModel::CModel*>(marker);
        // SetTransform gets the address of a local copy, as the caller's matrix is const.
        Mat34 placed = transform;
        model->SetTransform(&placed);
        AvModelJoinMapScene(model);
    }
};

CAvEngineSyncHost s_engineHost;

}  // namespace

void AvSyncInstallEngineHost() {
    AvSetSyncHost(&s_engineHost);
}

void AvSyncRemoveEngineHost() {
    // Another host installed in the meantime is left in place.
    if (AvSyncHost() == &s_engineHost)
        AvSetSyncHost(nullptr);
}

}  // namespace AgentView
