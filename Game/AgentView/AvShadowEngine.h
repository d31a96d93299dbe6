#pragma once
// The characters' shadows in the running game: each blob shadow a flat
// graphics model of the blob material and texture in the current map's
// scene; the shadow preference, range and sun of the current map.

#include "Game/AgentView/AvShadowManager.h"

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

namespace AgentView {

// A blob shadow: a unit square on the ground plane over an application
// dynaset, drawn with the blob material.
class CAvEngineShadowModel final : public IAvShadowModel {
public:
    // Null when the graphics layer made no model.
    static CAvEngineShadowModel* Create(CIGrMaterial* material, CIGrScene* scene);
    CAvEngineShadowModel(const CAvEngineShadowModel&) = delete;
    CAvEngineShadowModel& operator=(const CAvEngineShadowModel&) = delete;

    void Release() override;
    void SetVisible(bool on) override;
    void SetOpacity(uint8_t alpha) override;
    void SetPlacement(const Vec3& position, float scale) override;

    CIGrModel* GetModel() const { return m_model; }

private:
    CAvEngineShadowModel(CIGrAppDynaset* dynaset, CIGrModel* model) : m_dynaset(dynaset), m_model(model) {}
    ~CAvEngineShadowModel() = default;

    CIGrAppDynaset* m_dynaset;
    CIGrModel* m_model;
};

class CAvEngineShadowHost final : public IAvShadowHost {
public:
    // The blob material is loaded on the first blob and kept until the
    // host is removed; without the blob files there are no blobs (said once).
    IAvShadowModel* CreateBlobModel() override;
    uint32_t GetShadowPref(uint32_t pref) override;
    float GetShadowRange() override;
    bool GetSunDirection(Vec3* direction) override;

    CIGrMaterial* GetBlobMaterial() const { return m_material; }
    void ReleaseBlobMaterial();

private:
    CIGrMaterial* m_material = nullptr;
    bool m_unsetSaid = false;
    bool m_loadTried = false;
};

// Lets [Game.Shadows] name the blob's material and texture (archive file
// id paths); null entries unset.
void AvSetShadowBlobFiles(const wchar* material, const wchar* texture);
// False while either file is unset.
bool AvGetShadowBlobFiles(const wchar** material, const wchar** texture);

CAvEngineShadowHost* AvShadowEngineHost();
// The running game's host, installed at start-up by the client view and
// removed at its end (the built-in host again, unless another is installed).
void AvShadowInstallEngineHost();
void AvShadowRemoveEngineHost();

}  // namespace AgentView
