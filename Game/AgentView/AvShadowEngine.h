#pragma once
// The agent views' flat models in the running game: the characters' blob
// shadows and the ring under the target, each a square of a material and
// texture of the game data in the current map's scene; and the shadow
// preference, range and sun of the current map.

#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvShadowManager.h"
#include "Game/AgentView/AvUtil.h"

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

namespace AgentView {

// A square on the ground plane over an application dynaset: a blob shadow
// (side 1, placed under its owner scaled by the owner's size) or the target
// ring (side 2, so that its scale is its radius).
class CAvEngineFlatModel final : public IAvShadowModel, public IAvRingModel {
public:
    // Null when the graphics layer made no model; hidden until shown.
    static CAvEngineFlatModel* Create(CIGrMaterial* material, CIGrScene* scene, float halfSide);
    CAvEngineFlatModel(const CAvEngineFlatModel&) = delete;
    CAvEngineFlatModel& operator=(const CAvEngineFlatModel&) = delete;

    void Release() override;
    // IAvShadowModel
    void SetVisible(bool on) override { Enable(on); }
    void SetOpacity(uint8_t alpha) override;
    void SetPlacement(const Vec3& position, float scale) override { SetTransform(position, 0.0f, scale); }
    // IAvRingModel
    void Enable(bool on) override;
    void SetColor(const float rgba[4]) override;
    void SetTransform(const Vec3& position, float angle, float scale) override;

    CIGrModel* GetModel() const { return m_model; }

private:
    CAvEngineFlatModel(CIGrAppDynaset* dynaset, CIGrModel* model) : m_dynaset(dynaset), m_model(model) {}
    ~CAvEngineFlatModel() = default;

    CIGrAppDynaset* m_dynaset;
    CIGrModel* m_model;
};

// A flat model's material: its files as the settings name them, loaded on
// the first model and kept until released. Without both files, or when the
// material cannot be made, there is no model (said once, with what).
class CAvFlatMaterial {
public:
    // what: the models' name in the log lines; section: the settings'.
    CAvFlatMaterial(const char* what, const char* section) : m_what(what), m_section(section) {}
    CAvFlatMaterial(const CAvFlatMaterial&) = delete;
    CAvFlatMaterial& operator=(const CAvFlatMaterial&) = delete;

    void SetFiles(const wchar* material, const wchar* texture);
    // False while either file is unset.
    bool GetFiles(const wchar** material, const wchar** texture) const;
    // A model of the material in the current map's scene; null without a
    // map or a material.
    CAvEngineFlatModel* CreateModel(float halfSide);
    CIGrMaterial* GetMaterial() const { return m_material; }
    void Release();

private:
    const char* m_what;
    const char* m_section;
    AvMaterialFiles<1> m_files;
    CIGrMaterial* m_material = nullptr;
    bool m_loadTried = false;
    bool m_unsetSaid = false;
};

class CAvEngineShadowHost final : public IAvShadowHost {
public:
    IAvShadowModel* CreateBlobModel() override;
    uint32_t GetShadowPref(uint32_t pref) override;
    float GetShadowRange() override;
    bool GetSunDirection(Vec3* direction) override;
};

// The blob's and the ring's materials (set by [Game.Shadows] and
// [Game.TargetRing], archive file id paths; null entries unset).
CAvFlatMaterial* AvBlobMaterial();
CAvFlatMaterial* AvRingMaterial();
// The ring model of the running game (the selection host's).
IAvRingModel* AvEngineCreateRingModel();

CAvEngineShadowHost* AvShadowEngineHost();
// The running game's host, installed at start-up by the client view and
// removed at its end (the built-in host again, unless another is
// installed); the removal lets the materials go.
void AvShadowInstallEngineHost();
void AvShadowRemoveEngineHost();

}  // namespace AgentView
