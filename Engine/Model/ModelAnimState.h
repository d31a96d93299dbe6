#pragma once
// Play requests, animation controls, layers of controls and the animation
// state of a model. A control stands for one play of one animation of a
// bank; a control made before its bank's file (or the model's skeleton) is
// ready is deferred and binds when the file is ready. Sampling and posing
// are the animate pass's.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"

#include <unordered_map>
#include <vector>

#include "Kits/Model/ModelKit.h"

namespace NModel {

class CAnimSubControlData;
class CModel;
class CModelFile;
class CModelRetargeter;
class CModelAnimSmartClock;
struct ModelAnimationData;
struct ModelSkeletonData;

constexpr uint32_t REQUEST_FLAG_NOTIFY_MISSING = 8;
constexpr uint32_t REQUEST_FLAG_QUIET = 16;
constexpr uint32_t REQUEST_FLAG_MIRRORED = 32;
constexpr uint32_t REQUEST_FLAG_HOLD = 64;

constexpr uint64_t MODEL_DEFAULT_ANIMATION = 0x0000002CDF07C8BAull;
constexpr uint32_t MODEL_MAX_ANIM_FALLBACKS = 128;

struct CModelAnimRequest {
    uint64_t token;
    uint32_t replace;
    uint32_t flags;
    float speed;
    float delay;
    float easeIn;
    float easeOut;
    float length;
    float offset;
    uint32_t reserved[3];
    Mat34* rootTransform;

    void Init() { Set(0, 0); }
    void Set(uint32_t low, uint32_t high) {
        token = (static_cast<uint64_t>(high) << 32) | low;
        replace = 1;
        flags = 0;
        speed = 1.0f;
        delay = 0.0f;
        easeIn = 0.0f;
        easeOut = 0.0f;
        length = -1.0f;
        offset = 0.0f;
        reserved[0] = reserved[1] = reserved[2] = 0;
        rootTransform = nullptr;
    }
};

// The play length and start offset a single play gives its kit control: a
// play to the end (length 0) runs from its offset to the end of the
// animation, from no later than the animation's last moment.
constexpr float MODEL_ANIM_LAST_MOMENT = 0.0001f;
struct CModelAnimPlayWindow {
    float length;
    float offset;
};
CModelAnimPlayWindow ModelAnimPlayWindow(const CModelAnimRequest& request, float partLength);

// The scratch record of one request of a play call.
struct CModelAnimPrepared {
    uint32_t controlId;
    uint32_t built;
    const Kit::KitSkeleton* skeleton;
    const ModelAnimationData* animations[3];
    const Kit::KitModel* source;  // the model the bank's animations were made for
};

// What a debug display shows of a control: its local clock within one
// pass, the pass length, speed, weight and weight after easing, and
// whether an ease is under way.
struct CAnimationControlDebugState {
    float clock;
    float duration;
    float speed;
    float weight;
    float effectiveWeight;
    bool easing;
};

class IAnimationControl {
public:
    virtual uint32_t GetId() const = 0;
    virtual uint64_t GetName() const = 0;
    virtual void SetName(uint64_t token) = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void EaseOut(float duration, uint32_t option) = 0;
    virtual float GetWeight() const = 0;
    virtual float GetDuration() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsDeferred() const = 0;
    // The control's bones are weighted by the skeleton's named bone masks:
    // each bone takes the largest weight any found mask gives it (0 when
    // none gives it one); count 0 weights every bone 1.0. Asked before the
    // control plays, it is kept (the keys copied) and applied then.
    virtual void SetBoneMask(uint32_t count, const uint64_t* keys) = 0;
    // Every bone of a control with a bone mask gets weight 1.0 again.
    virtual void ClearBoneMask() = 0;
    virtual void GetDebugState(CAnimationControlDebugState* out) const = 0;

protected:
    ~IAnimationControl() = default;
};

// The per-bone weights a control is sampled with: none at first, then one
// weight per bone of the skeleton (1.0 where nothing says otherwise).
class CModelAnimBoneMask {
public:
    bool Has() const { return m_weights.Count() != 0; }
    const Kit::KitTrackMask* Get() const { return Has() ? &m_mask : nullptr; }
    // Made with every weight 1.0 when missing.
    void Ensure(uint32_t boneCount);
    // Weights from the named masks of the skeleton data (all 1.0 for count 0).
    void Set(const ModelSkeletonData* skeletonData, uint32_t boneCount, uint32_t count, const uint64_t* keys);
    float Weight(uint32_t bone) const { return Has() ? Kit::KitTrackMaskWeight(&m_mask, bone) : 1.0f; }
    uint32_t Count() const { return m_weights.Count(); }
    float& operator[](uint32_t bone) { return m_weights[bone]; }

private:
    TFArray<float> m_weights;
    Kit::KitTrackMask m_mask = {};
};

// Bones the retargeter leaves unmapped get weight 0 in the mask (nothing
// without a retargeter).
void ModelAnimMaskUnmappedBones(const CModelRetargeter* retargeter, CModelAnimBoneMask* mask);
// Sets the bit of every target bone the retargeter maps.
void ModelAnimAddMappedBones(const CModelRetargeter* retargeter, CBitArray* bits);

// The skeleton a control's bone masks are named against.
struct CModelAnimSkeletonRef {
    const ModelSkeletonData* data = nullptr;
    uint32_t boneCount = 0;
};

class CModelAnimLayer;
class CModelAnimCompound;
class CModelAnimState;
class CModelAnimControl;

// The local clocks one playing part passed in one advance: from previous to
// clock within one pass (clock below previous: the pass wrapped).
struct CModelAnimInterval {
    const ModelAnimationData* animation;
    const CModelAnimControl* control;  // the control whose own events fire; null for compound parts
    float previous;
    float clock;
    float partStart;
    float length;
    float weight;
    uint32_t controlId;
};

// A property of an animation as the file gives it: type 1 is a float (in the
// low word of the value) blended by weight, other types come from one control.
struct ModelAnimPropertyRecord {
    uint64_t id;
    uint32_t type;
    float time;
    uint64_t value;
    const wchar* text;
};
constexpr uint32_t MODEL_ANIM_PROPERTY_FLOAT = 1;

// What the layers' advance of one update gathers for the model. The layers
// advance from the top one down, so an upper layer's properties are in
// properties when a lower layer adds its own.
struct CModelAnimAdvance {
    TFArray<CModelAnimInterval> intervals;
    TFArray<ModelAnimPropertyRecord> properties;
    TFArray<float> propertyWeights;
    // The properties of controls that completed and last set them.
    TFArray<ModelAnimPropertyRecord> resetProperties;
};

// State flags of a control.
constexpr uint32_t ANIM_STATE_RELEASED = 1;
constexpr uint32_t ANIM_STATE_ENDING = 4;
constexpr uint32_t ANIM_STATE_KEEP = 8;

// One timed event of a control: its time counts back from the end of the
// animation when fromEnd is set.
struct CModelAnimEvent {
    uint64_t token;
    float time;
    uint32_t flags;  // bit 0: from the end
};

using ModelAnimEventFn = void (*)(void* context, uint64_t token);

// The operations a deferred control keeps until it binds: each record is
// the control time when made (float), the opcode (32-bit) and its
// arguments; the sizes count the header.
enum EModelAnimCommand : uint32_t {
    ANIM_CMD_SET_WEIGHT,          // float
    ANIM_CMD_SET_ACTIVE,          // 32-bit
    ANIM_CMD_SET_LOCAL_CLOCK,     // float
    ANIM_CMD_EASE_IN,             // float duration, 32-bit fromCurrent
    ANIM_CMD_EASE_OUT,            // float duration, 32-bit option
    ANIM_CMD_COMPLETE_AT,         // float clock
    ANIM_CMD_END_LOOP,            // float ease-out, 32-bit flag
    ANIM_CMD_STOP,                // float ease-out
    ANIM_CMD_STOP_AT,             // float start clock, float duration
    ANIM_CMD_SET_BONE_MASK,       // 32-bit count, 32 bits unused, the key (count 1) or a copy of the keys
    ANIM_CMD_CLEAR_BONE_MASK,     // none
    ANIM_CMD_COUNT
};
constexpr uint32_t MODEL_ANIM_COMMAND_BYTES[ANIM_CMD_COUNT] = {12, 12, 12, 16, 16, 12, 16, 12, 16, 24, 8};

// A bone whose transform one control alone decides.
constexpr int32_t ANIM_BONE_UNRESOLVED = -2;
struct CModelAnimOverrideBone {
    uint64_t token;
    int32_t bone;  // ANIM_BONE_UNRESOLVED until resolved; -1: the skeleton has no such bone
};

// The standard control. Its time is the model's animation clock; the kit
// clock is (time - speed-change time) * speed + speed-change clock, so that a
// speed change re-bases the mapping without a jump. With a kit control the
// ease, completion and loop queries go to it.
class CModelAnimControl final : public IAnimationControl {
public:
    CModelAnimControl(uint32_t id, uint32_t serial, float clock, const CModelAnimRequest& request);
    ~CModelAnimControl();
    CModelAnimControl(const CModelAnimControl&) = delete;
    CModelAnimControl& operator=(const CModelAnimControl&) = delete;

    uint32_t GetId() const override { return m_id; }
    uint64_t GetName() const override { return m_name; }
    void SetName(uint64_t token) override { m_name = token; }
    // Re-bases the time mapping at the current time, then retimes the eases.
    void SetSpeed(float speed) override;
    void EaseOut(float duration, uint32_t option) override;
    float GetWeight() const override;
    float GetDuration() const override;
    uint32_t GetFlags() const override { return m_flags; }
    bool IsActive() const override { return !m_deferred && m_animation; }
    bool IsDeferred() const override { return m_deferred; }
    void SetBoneMask(uint32_t count, const uint64_t* keys) override;
    void ClearBoneMask() override;
    void GetDebugState(CAnimationControlDebugState* out) const override;
    // The skeleton bone masks are named against; a control that plays takes
    // it before it is asked for a mask.
    void SetSkeletonRef(const CModelAnimSkeletonRef& skeleton) { m_skeletonRef = skeleton; }

    // A waiting play that knows nothing of its animation runs at 1.0 until it binds.
    float GetSpeed() const { return m_deferred && !m_smart ? 1.0f : m_speed; }
    bool IsStopping() const { return m_stopping; }
    float GetEaseOutStart() const { return m_easeOutStart; }
    float GetEaseOutDuration() const { return m_easeOutDuration; }
    float GetEaseInDuration() const { return m_easeInDuration; }
    // The control plays the animation from now on.
    void Bind(const ModelAnimationData* animation, float duration);
    // Ease out from a clock time over a duration.
    void EaseOutAt(float start, float duration);

    // Takes ownership of the kit control that plays the animation.
    void AttachKitControl(Kit::KitControl* kitControl);
    Kit::KitControl* GetKitControl() const { return m_kitControl; }

    float GetTime() const { return m_time; }
    // Sets the time and the kit clock to the mapped clock of it.
    void SetTime(float time);
    float GetClock() const;
    float MapClock(float time) const { return (time - m_speedChangeTime) * m_speed + m_speedChangeClock; }
    void Advance(float dt);
    void SetPaused(bool on) { m_paused = on; }
    bool IsPaused() const { return m_paused; }
    uint32_t GetOrdinal() const { return m_serial; }
    uint32_t GetStateFlags() const { return m_stateFlags; }
    void MarkReleased() { m_stateFlags |= ANIM_STATE_RELEASED; }
    bool IsReleased() const { return (m_stateFlags & ANIM_STATE_RELEASED) != 0; }

    // Weight and active flag of the kit control (kept on the control
    // while it has none).
    void SetWeight(float weight);
    void SetActive(bool on);
    bool GetActive() const;
    // The local clock reads clock from now on.
    void SetLocalClock(float clock);
    // Eases in over the duration (control time) from now, from the current
    // ease value with fromCurrent; the ease-out goes off. The end time.
    float EaseIn(float duration, bool fromCurrent);
    void CompleteAt(float clock);
    // Lets the current pass finish, then ends (eased out over the last
    // easeOut seconds); when less than that is left, eases out over what is.
    void EndLoop(float easeOut, bool);
    void Stop(float easeOut);
    void StopAt(float startClock, float duration);
    float GetDurationLeft() const;
    // One pass of the animation (the bound length without a kit control).
    float GetLocalDuration() const;
    float GetEaseMultiplier() const;
    bool IsComplete() const;
    bool HasCompletion() const;
    // The clock the play completes at (+infinity without one).
    float GetCompletionTime() const;
    // The local clock, kept within one pass when clamped.
    float GetLocalClock(bool clamped) const;

    // A waiting play that knows its animation's length (the bank's file is
    // read but not ready) simulates its clocks, eases and completion from
    // now on, so that queries answer as the play will; what is asked of it
    // is still kept and replayed when it binds.
    void BeginSimulation(float length);
    const CModelAnimSmartClock* GetSimulation() const { return m_smart; }

    // Bones whose transforms come from this control alone when sampled.
    void AddOverrideBone(uint64_t token);
    void RemoveOverrideBone(uint64_t token);
    // The override bones with their indices in the skeleton (resolved once).
    const TFArray<CModelAnimOverrideBone>& ResolveOverrideBones(const Kit::KitSkeleton* skeleton);
    bool HasOverrideBones() const { return m_overrideBones.Count() != 0; }

    // Replays the operations kept while deferred on the kit control, each
    // at the time it was made, then returns to the current time.
    void ReplayCommands();
    // The same on the compound that plays the animation in its place.
    void ReplayCommands(CModelAnimCompound* compound);
    uint32_t GetCommandBytes() const { return m_commands.Count(); }
    // Frees the key copies of the kept commands and forgets them.
    void FreeCommands();

    void SetEvent(uint64_t token, float time, bool fromEnd);
    void RemoveEvent(uint64_t token);
    bool GetEvent(uint64_t token, float* time, bool* fromEnd) const;
    // Events count once the play binds.
    bool HasEvents() const { return !m_deferred && m_events.Count() != 0; }
    // Calls back each event whose position (its time, or duration - time
    // from the end) lies in [from, to); a window that wrapped (from > to)
    // takes positions below to or above from.
    void FireEventsInWindow(float from, float to, float duration, ModelAnimEventFn callback, void* context) const;

    // The kit control of an animation played from the prepared record:
    // an additive animation makes the control additive first.
    Kit::KitControl* CreateKitControl(const ModelAnimationData* animation, const Kit::KitModel* source,
                                      const Kit::KitModel* target, const Kit::KitTrackMask* layerMask,
                                      const Kit::KitMirrorMap* mirror, float clock, float delay);
    // Makes the control additive over the target model: bones the source
    // model lacks get mask weight 0. Once only.
    void AdditiveSetup(const Kit::KitModel* source, const Kit::KitModel* target);
    bool IsAdditive() const { return m_retargeter != nullptr; }
    const CModelRetargeter* GetRetargeter() const { return m_retargeter; }
    // Sets the bit of every target bone the additive control drives.
    void AddEffectiveBones(CBitArray* bits) const;
    // Weight times the ease multiplier while active (the kit's), else the weight.
    float GetEffectiveWeight() const;
    float GetBoneEffectiveWeight(uint32_t bone) const;
    const Kit::KitTrackMask* GetControlTrackMask() const { return m_boneMask.Get(); }

    // Stores the matrix as the root bone's transform (translation, rotation,
    // per-axis scale); the exact identity stores nothing. Once only.
    void SetRootTransform(const Mat34& matrix);
    const Kit::KitTransform* GetRootTransform() const { return m_rootTransform; }
    const char* GetTypeName() const { return m_deferred ? (m_smart ? "Smart Deferred" : "Deferred") : "Standard"; }
    // The property tracks of the played animation, resolved against the
    // model at the first call.
    CAnimSubControlData* GetSubControl(CModel* model);

    uint32_t m_id;
    uint32_t m_serial;
    uint64_t m_name = 0;
    uint64_t m_resolvedToken = 0;
    CModelFile* m_bankFile = nullptr;  // referenced while deferred on a bank
    uint32_t m_requestFlags;
    float m_startTime;
    float m_speed;
    float m_weight = 1.0f;
    float m_duration = 0.0f;
    uint32_t m_flags;
    bool m_deferred = false;
    bool m_stopping = false;
    float m_easeOutStart = 0.0f;
    float m_easeOutDuration = 0.0f;
    const ModelAnimationData* m_animation = nullptr;
    // The request it was made from (no root transform: that is kept apart).
    CModelAnimRequest m_request;
    TLink<CModelAnimControl> m_modelLink;

private:
    void RetimeEases();
    // Bones the additive source lacks weigh 0.
    void MaskUnmappedBones();
    // True (and the command kept) while the control waits to bind.
    bool Record(uint32_t opcode, const void* arguments, uint32_t bytes);

    Kit::KitControl* m_kitControl = nullptr;
    CModelAnimSmartClock* m_smart = nullptr;
    TFArray<uint8_t> m_commands;
    TFArray<CModelAnimOverrideBone> m_overrideBones;
    CAnimSubControlData* m_subControl = nullptr;
    uint32_t m_stateFlags = 0;
    bool m_paused = false;
    float m_time;
    float m_speedChangeTime;
    float m_speedChangeClock;
    float m_easeInDuration;
    TFArray<CModelAnimEvent> m_events;
    CModelRetargeter* m_retargeter = nullptr;
    CModelAnimBoneMask m_boneMask;
    CModelAnimSkeletonRef m_skeletonRef;
    Kit::KitTransform* m_rootTransform = nullptr;
};

class CModelAnimLayer {
public:
    CModelAnimLayer(uint32_t layerId, const Kit::KitSkeleton* skeleton);
    ~CModelAnimLayer();
    CModelAnimLayer(const CModelAnimLayer&) = delete;
    CModelAnimLayer& operator=(const CModelAnimLayer&) = delete;

    // A control for every request whose out slot is null, from its
    // prepared record (none without a control id). A request with
    // REQUEST_FLAG_MIRRORED plays through the mirror map when there is one.
    // An additive animation plays additive over the target model.
    void CreateControls(float clock, uint32_t count, const CModelAnimRequest* requests,
                        const CModelAnimPrepared* prepared, IAnimationControl** out,
                        const Kit::KitMirrorMap* mirror = nullptr, const Kit::KitModel* target = nullptr);
    // A control that binds when the bank's file is ready (bank null: when
    // the model's skeleton exists).
    CModelAnimControl* CreateDeferredControl(float clock, uint64_t resolvedToken, CModelFile* bankFile,
                                             const CModelAnimRequest& request, uint32_t controlId);
    // Every play of the layer made before the new play of the ordinal
    // (single or compound, leaveOut excepted) eases out from the time the new
    // play starts over the new play's ease-in.
    void FadeOutOlder(float time, float easeIn, uint32_t ordinal, const void* leaveOut);
    void SetWeight(float weight);
    float GetWeight() const { return m_weight; }
    void SetSpeedAll(float speed);
    void EaseOutAll(float duration, uint32_t option);
    void CopyControls(TFArray<IAnimationControl*>* out) const;
    // Destroys the controls released at the last advance, releases those
    // that completed (unless kept), advances the rest by dt and adds the
    // interval of every part still weighted; true when one completed.
    bool Advance(float dt, CModelAnimAdvance* out, CModelAnimState* state);
    bool HasControls() const { return m_controls.Count() || m_compounds.Count(); }
    // The crossed properties of the intervals from first on, merged by key
    // and added to the output below what upper layers put there.
    void MergeCrossedProperties(uint32_t first, CModelAnimAdvance* out);
    // The properties of a completed control that no other control set since.
    void ReportResetProperties(const ModelAnimationData* animation, uint32_t controlId, CModelAnimAdvance* out);
    // True at the first control with events.
    bool HasEvents() const;
    void EndLoop(float easeOut, bool flag);
    void Stop(float easeOut);
    // The kit controls that play on the model itself, with the record each
    // plays: the single plays' and every part of the compounds; additive
    // and released plays are left out.
    struct CBoundKitControl {
        const Kit::KitControl* kit;
        const ModelAnimationData* animation;
    };
    void GetBoundKitControls(std::vector<CBoundKitControl>* out) const;
    // The weighted mean (by effective weight) of the playing animations'
    // bounding spheres: centre x, y, z and radius; zero without weight.
    void GetAnimationBounds(float out[4]) const;
    // The mask of the named track masks of the skeleton data (weight 1.0
    // for every bone without names).
    void SetTrackMask(const ModelSkeletonData* skeletonData, uint32_t boneCount, uint32_t count,
                      const uint64_t* tokens);
    void ClearTrackMask();
    const Kit::KitTrackMask* GetTrackMask() const { return m_hasMask ? &m_trackMask : nullptr; }

    uint32_t m_layerId;
    uint32_t m_nextSerial = 0;
    float m_weight = 1.0f;
    const Kit::KitSkeleton* m_skeleton;
    TFArray<CModelAnimControl*> m_controls;
    // Controls of animations given as start, loop and end parts.
    TFArray<CModelAnimCompound*> m_compounds;
    // The control id that last set each property key.
    std::unordered_map<uint64_t, uint32_t> m_propertyOwners;
    // Mask names given before the layer had a skeleton.
    TFArray<uint64_t> m_pendingMask;
    bool m_maskPending = false;

private:
    TFArray<float> m_maskWeights;
    Kit::KitTrackMask m_trackMask = {};
    bool m_hasMask = false;
};

// A rotation blended between two orientations, put on a bone's animated one.
struct CModelLocalOrientation {
    uint64_t token;
    int32_t bone;  // -1: the skeleton has no such bone
    Quat ori0;
    Quat ori1;
    Quat oriL;
};

// A world transform a bone must take.
struct CModelBoneTracking {
    int32_t bone;
    Mat34 transform;
};

// Told after each animation update of the parts that played: their
// animations' tokens and the local clocks they moved from and to.
class IModelAnimProgress {
public:
    virtual void OnAnimationProgress(CModel* model, uint32_t count, const uint64_t* tokens, const float* previous,
                                     const float* clocks) = 0;

protected:
    ~IModelAnimProgress() = default;
};
using ModelAnimProgressFn = void (*)(void* context, CModel* model, uint32_t count, const uint64_t* tokens,
                                     const float* previous, const float* clocks);

// The bones of an animation's visibility tracks, one per track (-1: the
// model has no such bone), resolved once per animation token.
struct CModelVisTrackBones {
    uint32_t trackCount;
    const void* tracks;  // the animation's visibility track records
    std::vector<int32_t> bones;
};

class CModelAnimState {
public:
    CModelAnimState();
    ~CModelAnimState();
    CModelAnimState(const CModelAnimState&) = delete;
    CModelAnimState& operator=(const CModelAnimState&) = delete;

    // Found by binary search; created at its sorted place when asked.
    CModelAnimLayer* GetLayer(uint32_t layerId, bool create, const Kit::KitSkeleton* skeleton);
    CModelAnimLayer* FindLayer(uint32_t layerId) const;
    void Register(CModelAnimControl* control);
    void Unregister(CModelAnimControl* control);
    // Compounds are found by id like the controls.
    void Register(CModelAnimCompound* compound);
    void Unregister(CModelAnimCompound* compound);

    float m_speed = 1.0f;
    uint32_t m_nextControlId = 0;
    TFArray<CModelAnimLayer*> m_layers;
    TList<CModelAnimControl> m_controls;
    std::unordered_map<uint32_t, IAnimationControl*> m_controlTable;
    TFArray<CModelLocalOrientation> m_localOrientations;
    TFArray<CModelBoneTracking> m_boneWorldOverrides;
    std::unordered_map<uint64_t, CModelVisTrackBones> m_visTrackBones;
    IModelAnimProgress* m_progress = nullptr;
    ModelAnimProgressFn m_progressFn = nullptr;
    void* m_progressContext = nullptr;
};

// Sets (nulls: removes) the model's progress receivers: an interface, a
// plain function with its context, or both.
void ModelAnimSetProgressReceiver(CModel* model, IModelAnimProgress* receiver, ModelAnimProgressFn fn, void* context);

}  // namespace NModel

// The ordered fallback tokens of a token (up to capacity, or the first zero
// token); 0 with out zeroed when it has none.
uint32_t ModelAnimGetFallbacks(uint64_t token, uint64_t* out, uint32_t capacity);
// Sets (count 0: removes) the fallbacks of a token.
void ModelAnimSetFallbacks(uint64_t token, uint32_t count, const uint64_t* fallbacks);
void ModelAnimClearFallbacks();
