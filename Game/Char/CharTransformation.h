#pragma once
// A character's transformations: up to three by type (the first that holds
// one is in force), the camera distance of a transformation for the
// controlled character, and the death penalty value the server sets.

#include "Core/Basics/Types.h"
#include "Game/Content/ContentDefs.h"
#include "Services/TagList/TagList.h"

namespace CharClient {
class CCharacter;
}

namespace CharCommon {

constexpr uint32_t COMMON_TRANSFORMATION_TYPE_SPECIES = 0;
constexpr uint32_t COMMON_TRANSFORMATION_TYPE_DEFINITION = 1;
constexpr uint32_t COMMON_TRANSFORMATION_TYPE_NONE = 2;
constexpr uint32_t COMMON_TRANSFORMATION_SIEGE_TYPE_SPECIES = 11;

// Makes a species look like a transformation definition, or holds a
// transformation definition, or nothing. A species answers with the
// species' model and equipment, no name, a null GUID and uid 0.
class CTransformationWrapper {
public:
    CTransformationWrapper() = default;
    CTransformationWrapper(const CTransformationWrapper& other) { *this = other; }
    CTransformationWrapper& operator=(const CTransformationWrapper& other);

    uint32_t GetType() const { return m_type; }
    const Content::CTransformationDef* GetTransformationDef() const;
    const Content::CSpeciesDef* GetSpecies() const { return m_type == COMMON_TRANSFORMATION_TYPE_SPECIES ? m_species : nullptr; }
    void SetSpecies(const Content::CSpeciesDef* species);
    void SetTransformationDef(const Content::CTransformationDef* transformationDef);

private:
    uint32_t m_type = COMMON_TRANSFORMATION_TYPE_NONE;
    const Content::CSpeciesDef* m_species = nullptr;
    const Content::CTransformationDef* m_definition = nullptr;
    // The species seen as a transformation.
    Content::CTransformationDef m_speciesDef{};
    Content::CTransformationModel m_speciesModel{};
    Content::CTransformationSkills m_speciesSkills{};
};

}  // namespace CharCommon

namespace CharClient {

constexpr uint32_t CHAR_TRANSFORMATION_TYPES = 3;
constexpr uint32_t CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES = 2;
constexpr float CHAR_CAMERA_DISTANCE_UNSET = -3.4028235e38f;

class CTransformationMgr;

class ITransformationMgrNotify {
public:
    // previous: the transformation in force before, or null.
    virtual void OnTransformationChanged(CTransformationMgr* transformationMgr,
                                         const Content::CTransformationDef* previous) {
        (void)transformationMgr, (void)previous;
    }
    // Observers unregister in the call.
    virtual void OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) { (void)transformationMgr; }

protected:
    ~ITransformationMgrNotify() = default;
};

class ITransformationMgr {
public:
    // Writes the type in force (3 for none).
    virtual const Content::CTransformationDef* GetActiveTransformation(uint32_t* type) const = 0;
    virtual const Content::CTransformationDef* GetTransformation(uint32_t type) const = 0;
    virtual bool IsTransformed() const = 0;
    virtual void RegisterNotify(ITransformationMgrNotify* notify) = 0;
    virtual void UnregisterNotify(ITransformationMgrNotify* notify) = 0;

protected:
    ~ITransformationMgr() = default;
};

// The server's changes refuse a type outside 0..1 (SetTransformation) with
// an Error line.
class CTransformationMgr final : public ITransformationMgr {
public:
    explicit CTransformationMgr(CCharacter* owner = nullptr) : m_owner(owner) {}
    ~CTransformationMgr();
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;

    const Content::CTransformationDef* GetActiveTransformation(uint32_t* type) const override;
    const Content::CTransformationDef* GetTransformation(uint32_t type) const override;
    bool IsTransformed() const override { return GetActiveTransformation(nullptr) != nullptr; }
    void RegisterNotify(ITransformationMgrNotify* notify) override;
    void UnregisterNotify(ITransformationMgrNotify* notify) override;

    bool SetTransformation(uint32_t type, const Content::CTransformationDef* transformationDef);
    void SetDebugSpecies(const Content::CSpeciesDef* species);
    // Whether the skill belongs to the transformation of type 0: its palette
    // or the palettes of its weapon items.
    bool IsSkillOfTransformation(const Content::CSkillDef* skillDef) const;

private:
    void ApplyCamera(const Content::CTransformationDef* transformationDef);
    void RestoreCamera(const Content::CTransformationDef* oldTransformationDef);
    void Notify(const Content::CTransformationDef* previous);

    TTagList<ITransformationMgrNotify> m_notifyList{MEM_ARENA_DEFAULT};
    float m_savedCameraDistance[2] = {CHAR_CAMERA_DISTANCE_UNSET, CHAR_CAMERA_DISTANCE_UNSET};
    CharCommon::CTransformationWrapper m_transformations[CHAR_TRANSFORMATION_TYPES];
    CCharacter* m_owner;
};

class IDeathPenalty;

class IDeathPenaltyNotify {
public:
    virtual void OnDeathPenaltyChanged(IDeathPenalty* deathPenalty, uint32_t previous) {
        (void)deathPenalty, (void)previous;
    }
    virtual void OnDeathPenaltyReserved() {}

protected:
    ~IDeathPenaltyNotify() = default;
};

class IDeathPenalty {
public:
    virtual uint32_t GetDeathPenalty() const = 0;
    virtual void RegisterNotify(IDeathPenaltyNotify* notify) = 0;
    virtual void UnregisterNotify(IDeathPenaltyNotify* notify) = 0;

protected:
    ~IDeathPenalty() = default;
};

class CDeathPenalty final : public IDeathPenalty {
public:
    uint32_t GetDeathPenalty() const override { return m_deathPenalty; }
    void RegisterNotify(IDeathPenaltyNotify* notify) override;
    void UnregisterNotify(IDeathPenaltyNotify* notify) override;
    // Told also when the value does not change.
    void SetDeathPenalty(uint32_t value);

private:
    uint32_t m_deathPenalty = 0;
    TTagList<IDeathPenaltyNotify> m_notifyList{MEM_ARENA_DEFAULT};
};

}  // namespace CharClient
