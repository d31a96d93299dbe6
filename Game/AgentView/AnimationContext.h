#pragma once
// The animation tables: the per-animation step data, the animation machines
// of the model families, and the fallbacks and inverse-kinematics
// configurations handed to the model runtime. The context lives in module
// slot 11.

#include "Core/Basics/Types.h"
#include "Game/AgentView/AnimMachine.h"
#include "Game/Char/CharSkillAnimation.h"

#include <unordered_map>

namespace NPackFile {
class CPackFile;
}  // namespace NPackFile
namespace Content {
struct CLurkDef;
struct CLurkTiming;
}  // namespace Content

constexpr uint32_t ANIM_FILE_ID_INTERACTIVE = 75042;
constexpr uint32_t ANIM_FILE_ID = 75041;
constexpr uint32_t ANIM_MEM_CATEGORY = 134;

namespace Animation {

class IContext {
public:
    virtual ~IContext() = default;
    // Loads the animation file; true when every chunk the context reads was
    // there (only "seqn" outside an interactive context).
    virtual bool Load() = 0;
    // The machine of a model path, else the first machine (null when none).
    virtual const IMachine* GetMachine(const wchar* modelPath) = 0;
    virtual const PackAnimSequence* FindSequence(uint32_t groupLow, uint32_t groupHigh, uint32_t keyLow,
                                                 uint32_t keyHigh) = 0;
    // The ability animation of an animation token and a variant token: the
    // steps, charge stages and events of the sequence keyed by the animation
    // token in the group of the variant token. Null when there is none or
    // its steps are of no known type (logged). A context without animation
    // data has none.
    virtual const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) {
        (void)token, (void)variantToken;
        return nullptr;
    }
    // The first lurk definition of the content, in content order, with the
    // 64-bit key that also times its animation for the model file; null when
    // none (or the key is 0, logged).
    virtual const Content::CLurkDef* FindLurkDef(uint32_t fileId, uint32_t keyLow, uint32_t keyHigh) {
        (void)fileId, (void)keyLow, (void)keyHigh;
        return nullptr;
    }
};

class CContext final : public IContext {
public:
    ~CContext() override;
    bool Load() override;
    const IMachine* GetMachine(const wchar* modelPath) override;
    const PackAnimSequence* FindSequence(uint32_t groupLow, uint32_t groupHigh, uint32_t keyLow,
                                         uint32_t keyHigh) override;
    const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) override;
    const Content::CLurkDef* FindLurkDef(uint32_t fileId, uint32_t keyLow, uint32_t keyHigh) override;
    // Takes the tables from a packfile (a reference is added); once only.
    bool LoadPackFile(NPackFile::CPackFile* packfile, bool interactive);

private:
    NPackFile::CPackFile* m_packFile = nullptr;
    const PackAnimSequences* m_packSequences = nullptr;
    bool m_machinesLocked = false;
    CMachineSet m_machines;
    // The ability animations asked for so far, by sequence; their records
    // are the locked chunk's.
    struct AbilityAnimation {
        bool valid;
        CharCommon::AbilityAnimationRecord record;
    };
    std::unordered_map<const PackAnimSequence*, AbilityAnimation> m_abilityAnimations;
};

// The timing of a lurk for a model file: the lurk's first timing whose model
// is that file; null when it has none (or no lurk is given).
const Content::CLurkTiming* AnimFindLurkTiming(uint32_t fileId, const Content::CLurkDef* lurk);

// Writes the model path as the machines are keyed: '/' becomes '\', the
// first letter of each word is upper case and every other letter lower
// case. False when it does not fit.
bool AnimNormalizePath(const wchar* path, wchar* out, uint32_t outChars);

}  // namespace Animation

// The context of module slot 11, or the one a test installed.
Animation::IContext* AnimationContext();
// Installs a context in place of the slot's (null: the slot's again).
void AnimationContextSet(Animation::IContext* context);
