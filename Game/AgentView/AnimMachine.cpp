/*
 * Turns the records of a machine chunk into a tree of read-only objects and answers lookups on it
 * by name and 64-bit variant key. CMachineSet::Build drives the construction from the top down;
 * the first record refused makes each Build on the way up return false, and the set then drops the
 * whole tree. Names and action data are not copied but pointed to, so the chunk must stay in
 * memory as long as the set holds machines. Lookups start at a model path, which gives a machine,
 * then go by state name and key to a state or its variant, and from there to action blocks and
 * transitions.
 */
#include "Game/AgentView/AnimMachine.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Services/FileUtil/FileTable.h"

#include <cstring>
#include <type_traits>

namespace Animation {

namespace {

// The three fields of a variant key, split over its low and high words as AnimVariantKey packs
// them. B crosses the word boundary, with 27 bits in the low word and 3 in the high one. The four
// masks do not overlap and together cover all 64 bits.
constexpr uint32_t FIELD_A_WORD0 = 0x1Fu;
constexpr uint32_t FIELD_B_WORD0 = 0xFFFFFFE0u;
constexpr uint32_t FIELD_B_WORD1 = 0x7u;
constexpr uint32_t FIELD_C_WORD1 = 0xFFFFFFF8u;

// Texts are read as 16-bit characters.
bool Aligned(const wchar* text) {
    // A null text has address 0, which is even, so an absent name, target or qualifier passes.
    if (!(reinterpret_cast<uintptr_t>(text) & 1))
        return true;
    LogPrintf(LOG_ERROR, "Animation file refused: a text at an odd offset");
    return false;
}

// Null equals only null, not an empty text, and StrCmpI is reached only with two real texts. For a
// transition this means that a null qualifier finds only a transition without one.
bool SameName(const wchar* a, const wchar* b) {
    if (!a || !b)
        return a == b;
    return !StrCmpI(a, b);
}

// Copies a record out byte by byte, because a record in the chunk need not lie at an address
// aligned for T. The index is not checked here; callers keep it below the count.
template <typename T>
T At(const PackArray<T>& array, uint32_t index) {
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(array.data) + sizeof(T) * index, sizeof(T));
    return value;
}

//----------------------------------------------------------------------------
// Actions
//----------------------------------------------------------------------------

class CActionBase {
public:
    // Blocks delete their actions through this base. It has to be virtual, since the action
    // interfaces have protected, non-virtual destructors and cannot be deleted through.
    virtual ~CActionBase() = default;
    // The interface is a separate base of each action, so its address can differ from that of
    // CActionBase. Going through this virtual call lets the compiler adjust the pointer.
    virtual const IMachineAction* Action() const = 0;
};

// Ties together an interface, its type number and the record behind it, so that a concrete action
// adds only its getters. The record is borrowed from the chunk, not owned.
template <typename TInterface, uint32_t TYPE, typename TData>
class TAction : public CActionBase, public TInterface {
public:
    explicit TAction(const TData* data) : m_data(data) {}
    const IMachineAction* Action() const override { return this; }
    uint32_t GetType() const override { return TYPE; }
    const IMachineActionPlayAnimation* AsPlayAnimation() const override { return As<IMachineActionPlayAnimation>(); }
    const IMachineActionSetAnimationOptions* AsSetAnimationOptions() const override {
        return As<IMachineActionSetAnimationOptions>();
    }
    const IMachineActionSetRotation* AsSetRotation() const override { return As<IMachineActionSetRotation>(); }

protected:
    // Gives the object itself for its own interface and null for the other two: on a set-rotation
    // action, AsSetRotation returns the action and AsPlayAnimation returns null. The branch must
    // be resolved at compile time, as returning this for an unrelated interface would not compile.
    template <typename T>
    const T* As() const {
        if constexpr (std::is_same_v<T, TInterface>)
            return this;
        else
            return nullptr;
    }
    const TData* m_data;
};

class CMachineActionPlayAnimation final
    : public TAction<IMachineActionPlayAnimation, ANIM_ACTION_PLAY_ANIMATION, PackAnimPlayAnimation> {
public:
    using TAction::TAction;
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    uint64_t GetAnimation() const override { return uint64_t(m_data->keyHigh) << 32 | m_data->keyLow; }
    float GetValue0() const override { return m_data->value0; }
    float GetValue1() const override { return m_data->value1; }
    uint32_t GetFlags() const override { return m_data->flags; }
};

class CMachineActionSetAnimationOptions final
    : public TAction<IMachineActionSetAnimationOptions, ANIM_ACTION_SET_ANIMATION_OPTIONS, PackAnimSetOptions> {
public:
    using TAction::TAction;
    float GetValue0() const override { return m_data->value0; }
    float GetValue1() const override { return m_data->value1; }
    uint32_t GetFlags() const override { return m_data->flags; }
};

class CMachineActionSetRotation final
    : public TAction<IMachineActionSetRotation, ANIM_ACTION_SET_ROTATION, PackAnimSetRotation> {
public:
    using TAction::TAction;
    const PackAnimSetRotation* GetData() const override { return m_data; }
};

class CMachineActionBlock final : public IMachineActionBlock {
public:
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_actions.size()); }
    const IMachineAction* GetAction(uint32_t index) const override {
        return index < m_actions.size() ? m_actions[index]->Action() : nullptr;
    }
    // The type number alone decides what the data is read as, so a new action type needs its own
    // case here as well as its class. An unknown type or missing data refuses the list, and
    // through the callers the whole set; actions already added are freed when the set is cleared.
    bool Build(const PackAnimActionList* pack) {
        for (uint32_t i = 0; i < pack->actions.count; ++i) {
            const PackAnimAction action = At(pack->actions, i);
            if (!action.data) {
                LogPrintf(LOG_ERROR, "Animation file refused: packActionPtr->actionData");
                return false;
            }
            switch (action.type) {
            case ANIM_ACTION_PLAY_ANIMATION:
                m_actions.push_back(std::make_unique<CMachineActionPlayAnimation>(
                    static_cast<const PackAnimPlayAnimation*>(action.data)));
                break;
            case ANIM_ACTION_SET_ANIMATION_OPTIONS:
                m_actions.push_back(std::make_unique<CMachineActionSetAnimationOptions>(
                    static_cast<const PackAnimSetOptions*>(action.data)));
                break;
            case ANIM_ACTION_SET_ROTATION:
                m_actions.push_back(std::make_unique<CMachineActionSetRotation>(
                    static_cast<const PackAnimSetRotation*>(action.data)));
                break;
            default:
                LogPrintf(LOG_ERROR, "Animation file refused: No valid case for switch variable 'm_pack->action'");
                return false;
            }
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<CActionBase>> m_actions;
};

// An action list that may be absent.
bool BuildBlock(const PackAnimActionList* pack, std::unique_ptr<CMachineActionBlock>* out) {
    // An absent list is a success that leaves the block null, while a list with no entries gives a
    // block whose count is 0. Callers of GetActions can meet both.
    if (!pack)
        return true;
    *out = std::make_unique<CMachineActionBlock>();
    return (*out)->Build(pack);
}

// A variant with its action list: action variants and transition variants.
class CMachineActionVariant final : public IMachineActionVariant, public IMachineTransition {
public:
    // One override serves both base interfaces, which is what lets the same class stand for an
    // action variant and for a transition variant.
    const IMachineActionBlock* GetActions() const override { return m_actions.get(); }
    bool Build(const PackAnimVariant& pack) {
        // The condition words are copied and their mask worked out once here, so matching does not
        // go back to the record.
        m_condition = CVariantCondition(pack.conditions[0], pack.conditions[1]);
        return BuildBlock(pack.actions, &m_actions);
    }
    CVariantCondition m_condition;
    std::unique_ptr<CMachineActionBlock> m_actions;
};

// Keeps the order of the records. That order matters, because the lookups take the first variant
// that matches.
bool BuildVariants(const PackArray<PackAnimVariant>& pack, std::vector<std::unique_ptr<CMachineActionVariant>>* out) {
    for (uint32_t i = 0; i < pack.count; ++i) {
        auto variant = std::make_unique<CMachineActionVariant>();
        if (!variant->Build(pack.data[i]))
            return false;
        out->push_back(std::move(variant));
    }
    return true;
}

class CMachineActionVariantBlock final : public IMachineActionVariantBlock {
public:
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_variants.size()); }
    const IMachineActionVariant* GetAction(uint32_t index) const override {
        return index < m_variants.size() ? m_variants[index].get() : nullptr;
    }
    // Filled and searched directly by CStateParts, which needs the conditions that the interface
    // does not offer.
    std::vector<std::unique_ptr<CMachineActionVariant>> m_variants;
};

class CMachineTransition final : public IMachineTransition {
public:
    const IMachineActionBlock* GetActions() const override { return m_actions.get(); }
    bool Build(const PackAnimTransition& pack) {
        // Keeps the address of the record for its target and qualifier, so the argument must be a
        // record inside the chunk, not a temporary copy.
        m_pack = &pack;
        return Aligned(pack.target) && Aligned(pack.qualifier) && BuildBlock(pack.actions, &m_actions) &&
               BuildVariants(pack.variants, &m_variants);
    }
    const PackAnimTransition* m_pack = nullptr;
    std::unique_ptr<CMachineActionBlock> m_actions;
    std::vector<std::unique_ptr<CMachineActionVariant>> m_variants;
};

// What a state and a state variant share.
class CStateParts {
public:
    // Both action lists may be null: the plain one is then left without a block, the variant one
    // without entries. Transitions keep their file order, on which Transition relies.
    bool Build(const PackAnimActionList* actions, const PackAnimVariantActionList* variantActions,
               const PackArray<PackAnimTransition>& transitions) {
        if (!BuildBlock(actions, &m_actions))
            return false;
        if (variantActions && !BuildVariants(variantActions->variants, &m_variantActions.m_variants))
            return false;
        for (uint32_t i = 0; i < transitions.count; ++i) {
            auto transition = std::make_unique<CMachineTransition>();
            if (!transition->Build(transitions.data[i]))
                return false;
            m_transitions.push_back(std::move(transition));
        }
        return true;
    }
    // A key of 0 means no variant and goes straight to the plain actions. Otherwise the first
    // matching variant wins, even when it has no list of its own: the result is then null, not the
    // plain actions. A condition of two zero words matches any key, so it hides the variants after
    // it.
    const IMachineActionBlock* Actions(uint32_t keyLow, uint32_t keyHigh) const {
        if (keyLow || keyHigh)
            for (const auto& variant : m_variantActions.m_variants)
                if (variant->m_condition.Matches(keyLow, keyHigh))
                    return variant->m_actions.get();
        return m_actions.get();
    }
    // Only the first transition with this target and qualifier counts; a later duplicate is not
    // reached, even if one of its variants would match the key. Within that transition a matching
    // variant goes before the transition itself, which is the answer for a key of 0 or one that
    // matches nothing.
    const IMachineTransition* Transition(const wchar* target, const wchar* qualifier, uint32_t keyLow,
                                         uint32_t keyHigh) const {
        for (const auto& transition : m_transitions) {
            if (!SameName(transition->m_pack->target, target) || !SameName(transition->m_pack->qualifier, qualifier))
                continue;
            if (keyLow || keyHigh)
                for (const auto& variant : transition->m_variants)
                    if (variant->m_condition.Matches(keyLow, keyHigh))
                        return variant.get();
            return transition.get();
        }
        return nullptr;
    }

private:
    std::unique_ptr<CMachineActionBlock> m_actions;
    CMachineActionVariantBlock m_variantActions;
    std::vector<std::unique_ptr<CMachineTransition>> m_transitions;
};

// Stands in for its state completely once selected. Its actions and transitions are its own, and a
// transition it lacks is not looked up in the plain state.
class CMachineStateVariant final : public IMachineState {
public:
    const wchar* GetName() const override { return m_name; }
    const IMachineActionBlock* GetActions(uint32_t keyLow, uint32_t keyHigh) const override {
        return m_parts.Actions(keyLow, keyHigh);
    }
    const IMachineTransition* FindTransition(const wchar* target, const wchar* qualifier, uint32_t keyLow,
                                             uint32_t keyHigh) const override {
        return m_parts.Transition(target, qualifier, keyLow, keyHigh);
    }
    bool Build(const wchar* name, const PackAnimStateVariant& pack) {
        // The name belongs to the parent state's record and was checked for alignment there before
        // the variants are built.
        m_name = name;
        m_condition = CVariantCondition(pack.conditions[0], pack.conditions[1]);
        return m_parts.Build(pack.actions, pack.variantActions, pack.transitions);
    }
    const wchar* m_name = nullptr;
    CVariantCondition m_condition;
    CStateParts m_parts;
};

class CMachineState final : public IMachineState {
public:
    const wchar* GetName() const override { return m_pack->name; }
    const IMachineActionBlock* GetActions(uint32_t keyLow, uint32_t keyHigh) const override {
        return m_parts.Actions(keyLow, keyHigh);
    }
    const IMachineTransition* FindTransition(const wchar* target, const wchar* qualifier, uint32_t keyLow,
                                             uint32_t keyHigh) const override {
        return m_parts.Transition(target, qualifier, keyLow, keyHigh);
    }
    bool Build(const PackAnimState& pack) {
        m_pack = &pack;
        if (!Aligned(pack.name) || !m_parts.Build(pack.actions, pack.variantActions, pack.transitions))
            return false;
        for (uint32_t i = 0; i < pack.variants.count; ++i) {
            auto variant = std::make_unique<CMachineStateVariant>();
            if (!variant->Build(pack.name, pack.variants.data[i]))
                return false;
            m_variants.push_back(std::move(variant));
        }
        return true;
    }
    // Never null: without a matching variant the state answers for itself. The key is not used up
    // by this, since GetActions and FindTransition take it again and can still find variants
    // inside the chosen state.
    const IMachineState* Select(uint32_t keyLow, uint32_t keyHigh) const {
        if (keyLow || keyHigh)
            for (const auto& variant : m_variants)
                if (variant->m_condition.Matches(keyLow, keyHigh))
                    return variant.get();
        return this;
    }

private:
    const PackAnimState* m_pack = nullptr;
    CStateParts m_parts;
    std::vector<std::unique_ptr<CMachineStateVariant>> m_variants;
};

}  // namespace

// A field that is zero in the condition is left out of the mask and so accepts any value. Words
// 0x23 and 0 mean A = 3 and B = 1 with C open: the masks become 0xFFFFFFFF and 0x7, and every key
// with that A and B matches, whatever its C.
CVariantCondition::CVariantCondition(uint32_t word0, uint32_t word1) {
    conditions[0] = word0;
    conditions[1] = word1;
    const bool a = word0 & FIELD_A_WORD0;
    // Either half of B switches on the mask for both halves. With B = 1 only the low word has a
    // bit set, yet the three high bits must be compared too, or a key with B = 1 + 2^27 would
    // match.
    const bool b = (word0 & FIELD_B_WORD0) || (word1 & FIELD_B_WORD1);
    const bool c = word1 & FIELD_C_WORD1;
    mask[0] = (a ? FIELD_A_WORD0 : 0) | (b ? FIELD_B_WORD0 : 0);
    mask[1] = (b ? FIELD_B_WORD1 : 0) | (c ? FIELD_C_WORD1 : 0);
}

// Compares only the masked bits. A default-made condition has an empty mask and matches every key;
// a key whose field is 0 fails a condition that asks for a value in that field.
bool CVariantCondition::Matches(uint32_t keyLow, uint32_t keyHigh) const {
    return (keyLow & mask[0]) == (conditions[0] & mask[0]) && (keyHigh & mask[1]) == (conditions[1] & mask[1]);
}

// Kept outside the unnamed namespace because the header declares it for CMachineSet's members.
class CMachine final : public IMachine {
public:
    // The name is settled first and the key only chooses within that state, so a second state of
    // the same name is never reached.
    const IMachineState* FindState(const wchar* name, uint32_t keyLow, uint32_t keyHigh) const override {
        for (const auto& state : m_states)
            if (SameName(state->GetName(), name))
                return state->Select(keyLow, keyHigh);
        return nullptr;
    }
    bool Build(const PackAnimMachine& pack) {
        for (uint32_t i = 0; i < pack.states.count; ++i) {
            auto state = std::make_unique<CMachineState>();
            if (!state->Build(pack.states.data[i]))
                return false;
            m_states.push_back(std::move(state));
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<CMachineState>> m_states;
};

// Defined here, where CMachine is complete; the header only declares it, and the vector of owning
// pointers needs the full type to destroy its elements.
CMachineSet::CMachineSet() = default;
CMachineSet::~CMachineSet() = default;

// The old machines go first, so a failed build leaves the set empty instead of restoring them. The
// pack must not be null and must outlive the machines built from it.
bool CMachineSet::Build(const PackAnimMachines* pack) {
    Clear();
    for (uint32_t i = 0; i < pack->machines.count; ++i) {
        auto machine = std::make_unique<CMachine>();
        if (!machine->Build(pack->machines.data[i])) {
            Clear();
            return false;
        }
        m_machines.push_back(std::move(machine));
    }
    // Models come after all machines because they name them by index.
    for (uint32_t i = 0; i < pack->models.count; ++i) {
        const PackAnimModel& model = pack->models.data[i];
        // The index is checked even for a model without a path, which is otherwise skipped. With
        // no machines, any model record refuses the file. The same message covers an odd path,
        // after the one Aligned has logged.
        if (model.machineIndex >= m_machines.size() || !Aligned(model.path)) {
            LogPrintf(LOG_ERROR, "Animation file refused: modelPtr->machineIndex < m_pack->machineCount");
            Clear();
            return false;
        }
        // The plain machine pointer stays good because each machine has its own heap object, owned
        // by m_machines.
        if (model.path)
            m_models.push_back({FileTableResolvePath(model.path), m_machines[model.machineIndex].get()});
    }
    return true;
}

// Models hold plain pointers to the machines, so they go first. Whoever owns the chunk must call
// this before letting the chunk go.
void CMachineSet::Clear() {
    m_models.clear();
    m_machines.clear();
}

// Compares with StrCmp, not StrCmpI as for state names, so the caller must bring the path in the
// spelling of the stored ones; CContext::GetMachine normalizes it first. Of two records with the
// same path the earlier wins.
const IMachine* CMachineSet::FindModel(const wchar* path) const {
    for (const Model& model : m_models)
        if (!StrCmp(model.path, path))
            return model.machine;
    return nullptr;
}

// The machine that CContext::GetMachine falls back on for an unknown model.
const IMachine* CMachineSet::First() const {
    return m_machines.empty() ? nullptr : m_machines.front().get();
}

uint32_t CMachineSet::Count() const {
    return static_cast<uint32_t>(m_machines.size());
}

}  // namespace Animation
