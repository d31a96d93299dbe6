/*
 * Keeps a character's transformations in slots by type, where the lowest filled slot is in force,
 * and adjusts the controlled character's camera to match. A change goes through SetTransformation
 * or SetDebugSpecies, which compare what was in force before and after and then tell the
 * observers. SetTransformation also moves the camera, always restoring the old distance before it
 * applies a new one. The wrapper lets a bare species stand in a slot as if it were a definition,
 * so readers handle one type. The death penalty at the end is a separate value with its own
 * observers.
 */
#include "Game/Char/CharTransformation.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"

namespace CharCommon {

// A species is rebuilt through SetSpecies instead of copied field by field. The adapter's m_Model
// and m_Skills point into the wrapper that holds them, so a plain copy would keep pointing into
// the other wrapper and dangle once that one is gone.
CTransformationWrapper& CTransformationWrapper::operator=(const CTransformationWrapper& other) {
    if (this == &other)
        return *this;
    if (other.m_type == COMMON_TRANSFORMATION_TYPE_SPECIES)
        SetSpecies(other.m_species);
    else if (other.m_type == COMMON_TRANSFORMATION_TYPE_DEFINITION)
        SetTransformationDef(other.m_definition);
    else
        SetSpecies(nullptr);
    return *this;
}

const Content::CTransformationDef* CTransformationWrapper::GetTransformationDef() const {
    switch (m_type) {
        // This address belongs to the wrapper and stays the same when another species is set.
        // Equal pointers therefore do not mean an equal species.
        case COMMON_TRANSFORMATION_TYPE_SPECIES: return &m_speciesDef;
        case COMMON_TRANSFORMATION_TYPE_DEFINITION: return m_definition;
        default: return nullptr;
    }
}

void CTransformationWrapper::SetSpecies(const Content::CSpeciesDef* species) {
    m_species = species;
    m_definition = nullptr;
    m_type = species ? COMMON_TRANSFORMATION_TYPE_SPECIES : COMMON_TRANSFORMATION_TYPE_NONE;
    // The adapter is emptied even when the new species is null, so no model or equipment of the
    // last species remains. Fields not filled below stay at zero; the camera pointer is one of
    // them.
    m_speciesDef = {};
    m_speciesModel = {};
    m_speciesSkills = {};
    if (!species)
        return;
    // No name, a null GUID and uid 0; the model and the equipment are the
    // species'.
    m_speciesDef.m_header.m_contentType = Content::CTransformationDef::TYPE;
    m_speciesDef.m_header.m_name = {u"", u"", u"", 0};
    m_speciesDef.m_SiegeType = COMMON_TRANSFORMATION_SIEGE_TYPE_SPECIES;
    m_speciesModel.m_AnimationScale = species->m_AnimationSpeed;
    m_speciesModel.m_Scale = species->m_Scale;
    m_speciesModel.m_Species.ptr = species;
    m_speciesSkills.m_ItemMainhand = species->m_EquipMain;
    m_speciesSkills.m_ItemOffhand = species->m_EquipOffHand;
    m_speciesDef.m_Model = &m_speciesModel;
    m_speciesDef.m_Skills = &m_speciesSkills;
}

void CTransformationWrapper::SetTransformationDef(const Content::CTransformationDef* transformationDef) {
    // This must come first, because SetSpecies also clears m_definition and m_type, which the next
    // two lines fill.
    SetSpecies(nullptr);
    m_definition = transformationDef;
    m_type = transformationDef ? COMMON_TRANSFORMATION_TYPE_DEFINITION : COMMON_TRANSFORMATION_TYPE_NONE;
}

}  // namespace CharCommon

namespace CharClient {

// The camera is given back before the observers hear of the end, while the slots still hold the
// active definition. Each observer has to unregister during OnTransformationMgrDestroyed, or the
// assertion on the list fails.
CTransformationMgr::~CTransformationMgr() {
    if (const Content::CTransformationDef* active = GetActiveTransformation(nullptr))
        RestoreCamera(active);
    m_notifyList.ForEach(&ITransformationMgrNotify::OnTransformationMgrDestroyed, this);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
}

// With slots 0 and 1 both filled this returns slot 0 and writes 0; with none filled it returns
// null and writes 3. The type pointer may be null.
const Content::CTransformationDef* CTransformationMgr::GetActiveTransformation(uint32_t* type) const {
    for (uint32_t t = 0; t < CHAR_TRANSFORMATION_TYPES; ++t) {
        if (const Content::CTransformationDef* def = m_transformations[t].GetTransformationDef()) {
            if (type)
                *type = t;
            return def;
        }
    }
    if (type)
        *type = CHAR_TRANSFORMATION_TYPES;
    return nullptr;
}

const Content::CTransformationDef* CTransformationMgr::GetTransformation(uint32_t type) const {
    ASSERTMSG(type < CHAR_TRANSFORMATION_TYPES, "type < arrsize(m_transformations)");
    return type < CHAR_TRANSFORMATION_TYPES ? m_transformations[type].GetTransformationDef() : nullptr;
}

void CTransformationMgr::RegisterNotify(ITransformationMgrNotify* notify) {
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iter.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

// Removing an observer that is not registered trips the assertion, so calls must pair with
// RegisterNotify.
void CTransformationMgr::UnregisterNotify(ITransformationMgrNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

void CTransformationMgr::Notify(const Content::CTransformationDef* previous) {
    m_notifyList.ForEach(&ITransformationMgrNotify::OnTransformationChanged, this, previous);
}

bool CTransformationMgr::SetTransformation(uint32_t type, const Content::CTransformationDef* transformationDef) {
    // The debug slot is refused here because its changes need the different comparison in
    // SetDebugSpecies.
    if (type >= CHAR_TRANSFORMATION_TYPES || type == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES) {
        LogPrintf(LOG_ERROR, u"Transformation: type %u refused.", type);
        return false;
    }
    const Content::CTransformationDef* previous = GetActiveTransformation(nullptr);
    m_transformations[type].SetTransformationDef(transformationDef);
    const Content::CTransformationDef* current = GetActiveTransformation(nullptr);
    // Filling a slot behind the one in force changes nothing visible, so neither camera nor
    // observers are touched. The call still counts as a success.
    if (current == previous)
        return true;
    // Restoring first empties the saved distance, so ApplyCamera saves the player's own distance
    // and not that of the previous transformation. From 300/600, going from a 200/400 camera to a
    // 100/200 one sets 300/600 in between, saves it again and then sets 100/200.
    if (previous)
        RestoreCamera(previous);
    if (current)
        ApplyCamera(current);
    Notify(previous);
    return true;
}

// Slots are compared by type, since the debug slot's adapter keeps its address from species to
// species. Observers are told whenever the debug slot was or is now in force, even if the same
// species is set again. The camera needs no step, as an adapter has none.
void CTransformationMgr::SetDebugSpecies(const Content::CSpeciesDef* species) {
    uint32_t oldType = CHAR_TRANSFORMATION_TYPES;
    GetActiveTransformation(&oldType);
    CharCommon::CTransformationWrapper previous;
    // The copy must be taken before SetSpecies overwrites the adapter in place. It is a local, so
    // observers may read the previous definition only during the call.
    if (oldType == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES)
        previous = m_transformations[CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES];
    m_transformations[CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES].SetSpecies(species);
    uint32_t newType = CHAR_TRANSFORMATION_TYPES;
    GetActiveTransformation(&newType);
    if (oldType != CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES && newType != CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES)
        return;
    Notify(previous.GetTransformationDef());
}

void CTransformationMgr::ApplyCamera(const Content::CTransformationDef* transformationDef) {
    ASSERTMSG(transformationDef, "transformationDef");
    if (!transformationDef || !transformationDef->GetCamera() || !m_owner || !m_owner->IsControlled())
        return;
    ICharHost* host = CharHost();
    // The distance is saved only while nothing is saved yet. If the host cannot give one, both
    // values go back to unset, so that RestoreCamera does not set a half-written distance; the new
    // distance is applied all the same.
    if (m_savedCameraDistance[0] == CHAR_CAMERA_DISTANCE_UNSET &&
        m_savedCameraDistance[1] == CHAR_CAMERA_DISTANCE_UNSET && !host->GetCameraDistance(m_savedCameraDistance))
        m_savedCameraDistance[0] = m_savedCameraDistance[1] = CHAR_CAMERA_DISTANCE_UNSET;
    host->SetCameraDistance(transformationDef->GetCamera()->m_Distance);
}

void CTransformationMgr::RestoreCamera(const Content::CTransformationDef* oldTransformationDef) {
    ASSERTMSG(oldTransformationDef, "oldTransformationDef");
    if (!oldTransformationDef || !oldTransformationDef->GetCamera())
        return;
    // Nothing is saved when ApplyCamera was skipped, for instance because the character was not
    // controlled, and then the camera is left alone.
    if (m_savedCameraDistance[0] == CHAR_CAMERA_DISTANCE_UNSET && m_savedCameraDistance[1] == CHAR_CAMERA_DISTANCE_UNSET)
        return;
    CharHost()->SetCameraDistance(m_savedCameraDistance);
    m_savedCameraDistance[0] = m_savedCameraDistance[1] = CHAR_CAMERA_DISTANCE_UNSET;
}

namespace {

// Searches every group for an exact pointer match. The skill must not be null, because an entry
// whose name is null would then match; IsSkillOfTransformation checks this beforehand.
bool PaletteHoldsSkill(const Content::IContentDef* paletteDef, const Content::CSkillDef* skillDef) {
    const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(paletteDef);
    if (!palette)
        return false;
    for (uint32_t g = 0; g < palette->GetSkillGroupCount(); ++g) {
        const Content::CSkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
        for (uint32_t s = 0; group && s < group->GetSkillCount(); ++s) {
            const Content::CSkillPaletteSkill* skill = group->GetSkill(s);
            if (skill && skill->m_Name.ptr == skillDef)
                return true;
        }
    }
    return false;
}

bool WeaponHoldsSkill(const Content::ContentRef& itemRef, const Content::CSkillDef* skillDef) {
    const auto* item = static_cast<const Content::CItemDef*>(itemRef.ptr);
    // An empty hand is normal and gives false without a log line, unlike an item of the wrong type
    // below.
    if (!item)
        return false;
    const Content::CItemWeapon* weapon =
        item->GetType() == 18 ? item->GetItemWeapon() : nullptr;
    if (!weapon) {
        LogPrintf(LOG_ERROR, u"Transformation: a weapon item that is no weapon "
                             u"(itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON).");
        return false;
    }
    return PaletteHoldsSkill(static_cast<const Content::IContentDef*>(weapon->m_SkillPalette.ptr), skillDef);
}

}  // namespace

bool CTransformationMgr::IsSkillOfTransformation(const Content::CSkillDef* skillDef) const {
    ASSERTMSG(skillDef, "skillDef");
    // Reads slot 0 directly, so a transformation in slot 1 or a debug species gives false even
    // while it is in force.
    const Content::CTransformationDef* transformation = GetTransformation(0);
    const Content::CTransformationSkills* skills = transformation ? transformation->m_Skills : nullptr;
    if (!skillDef || !skills)
        return false;
    // The search stops at the first match, so a wrong item in a hand is logged only if the sources
    // before it lack the skill.
    return PaletteHoldsSkill(static_cast<const Content::IContentDef*>(skills->m_SkillPalette.ptr), skillDef) ||
           WeaponHoldsSkill(skills->m_ItemMainhand, skillDef) || WeaponHoldsSkill(skills->m_ItemOffhand, skillDef);
}

void CDeathPenalty::RegisterNotify(IDeathPenaltyNotify* notify) {
    // A second registration is ignored without an assertion, unlike in CTransformationMgr, and the
    // observer is still told once per change.
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CDeathPenalty::UnregisterNotify(IDeathPenaltyNotify* notify) {
    m_notifyList.Remove(notify);
}

void CDeathPenalty::SetDeathPenalty(uint32_t value) {
    const uint32_t previous = m_deathPenalty;
    // The new value is stored before the observers run, so GetDeathPenalty already returns it
    // inside their call.
    m_deathPenalty = value;
    m_notifyList.ForEach(&IDeathPenaltyNotify::OnDeathPenaltyChanged, static_cast<IDeathPenalty*>(this), previous);
}

}  // namespace CharClient
