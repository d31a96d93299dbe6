#pragma once
// Animation machines: per family of models, the animations a character plays
// in each animation state and on each change of state, narrowed by a 64-bit
// variant key. Read-only objects over the "mach" chunk.

#include "Core/Basics/Types.h"
#include "Game/AgentView/AnimData.h"

#include <memory>
#include <vector>

// The variant key: A in bits 0-4, B in bits 5-34, C in bits 35-63.
constexpr uint64_t AnimVariantKey(uint64_t a, uint64_t b, uint64_t c) {
    return a | b << 5 | c << 35;
}

namespace Animation {

class IMachineActionPlayAnimation;
class IMachineActionSetAnimationOptions;
class IMachineActionSetRotation;

class IMachineAction {
public:
    virtual uint32_t GetType() const = 0;
    virtual const IMachineActionPlayAnimation* AsPlayAnimation() const = 0;
    virtual const IMachineActionSetAnimationOptions* AsSetAnimationOptions() const = 0;
    virtual const IMachineActionSetRotation* AsSetRotation() const = 0;

protected:
    ~IMachineAction() = default;
};

class IMachineActionPlayAnimation : public IMachineAction {
public:
    virtual uint64_t GetAnimation() const = 0;
    virtual float GetValue0() const = 0;
    virtual float GetValue1() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IMachineActionPlayAnimation() = default;
};

class IMachineActionSetAnimationOptions : public IMachineAction {
public:
    virtual float GetValue0() const = 0;
    virtual float GetValue1() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IMachineActionSetAnimationOptions() = default;
};

class IMachineActionSetRotation : public IMachineAction {
public:
    virtual const PackAnimSetRotation* GetData() const = 0;

protected:
    ~IMachineActionSetRotation() = default;
};

class IMachineActionBlock {
public:
    virtual uint32_t GetCount() const = 0;
    // Null at or past the count.
    virtual const IMachineAction* GetAction(uint32_t index) const = 0;

protected:
    ~IMachineActionBlock() = default;
};

class IMachineActionVariant {
public:
    virtual const IMachineActionBlock* GetActions() const = 0;

protected:
    ~IMachineActionVariant() = default;
};

class IMachineActionVariantBlock {
public:
    virtual uint32_t GetCount() const = 0;
    virtual const IMachineActionVariant* GetAction(uint32_t index) const = 0;

protected:
    ~IMachineActionVariantBlock() = default;
};

class IMachineTransition {
public:
    // Null when the transition has no action list.
    virtual const IMachineActionBlock* GetActions() const = 0;

protected:
    ~IMachineTransition() = default;
};

class IMachineState {
public:
    virtual const wchar* GetName() const = 0;
    virtual const IMachineActionBlock* GetActions(uint32_t keyLow, uint32_t keyHigh) const = 0;
    virtual const IMachineTransition* FindTransition(const wchar* target, const wchar* qualifier, uint32_t keyLow,
                                                     uint32_t keyHigh) const = 0;

protected:
    ~IMachineState() = default;
};

class IMachine {
public:
    virtual const IMachineState* FindState(const wchar* name, uint32_t keyLow, uint32_t keyHigh) const = 0;

protected:
    ~IMachine() = default;
};

// Condition words and the mask of the fields they care about.
struct CVariantCondition {
    CVariantCondition() = default;
    CVariantCondition(uint32_t word0, uint32_t word1);
    bool Matches(uint32_t keyLow, uint32_t keyHigh) const;
    uint32_t conditions[2] = {0, 0};
    uint32_t mask[2] = {0, 0};
};

class CMachine;

// Every machine of a "mach" chunk and the dictionary from model path to
// machine.
class CMachineSet {
public:
    CMachineSet();
    ~CMachineSet();
    // Builds the machines of a chunk in place of the old ones; false
    // (logged, nothing built) when a record breaks the chunk's rules.
    bool Build(const PackAnimMachines* pack);
    void Clear();
    const IMachine* FindModel(const wchar* path) const;
    const IMachine* First() const;
    uint32_t Count() const;

private:
    std::vector<std::unique_ptr<CMachine>> m_machines;
    struct Model {
        const wchar* path;
        const CMachine* machine;
    };
    std::vector<Model> m_models;
};

}  // namespace Animation
