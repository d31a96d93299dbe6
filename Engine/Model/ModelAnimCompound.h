#pragma once
// A compound control plays an animation split into a start, a loop and an
// end part as one: the start plays once, the loop follows it, and the end
// either follows the loop on its own (a bounded play) or waits, inactive,
// until the loop is ended (a play that loops forever).

#include "Engine/Model/ModelAnimState.h"

namespace NModel {

// A compound play of duration 0 loops forever instead of playing once.
constexpr uint32_t REQUEST_FLAG_COMPOUND_FOREVER = 4;

class CModelAnimCompound final : public IAnimationControl {
public:
    enum EPart : uint32_t { PART_START, PART_LOOP, PART_END, PART_PENDING_END, PART_COUNT };

    // The loop part is required, and at least one of start and end. When a
    // part is additive and both models are given, the compound plays
    // additive over the target from the source (the bank's model).
    CModelAnimCompound(uint32_t id, uint32_t serial, float clock, const CModelAnimRequest& request,
                       const ModelAnimationData* start, const ModelAnimationData* loop,
                       const ModelAnimationData* end, const Kit::KitTrackMask* trackMask,
                       const Kit::KitMirrorMap* mirror = nullptr, const Kit::KitModel* source = nullptr,
                       const Kit::KitModel* target = nullptr);
    ~CModelAnimCompound();
    CModelAnimCompound(const CModelAnimCompound&) = delete;
    CModelAnimCompound& operator=(const CModelAnimCompound&) = delete;

    uint32_t GetId() const override { return m_id; }
    uint64_t GetName() const override { return m_name; }
    void SetName(uint64_t token) override { m_name = token; }
    void SetSpeed(float speed) override;
    void EaseOut(float duration, uint32_t) override { EaseOutParts(duration); }
    float GetWeight() const override;
    float GetDuration() const override;
    uint32_t GetFlags() const override { return m_flags; }
    bool IsActive() const override { return GetActive(); }
    bool IsDeferred() const override { return false; }
    void SetBoneMask(uint32_t count, const uint64_t* keys) override;
    void ClearBoneMask() override;
    void GetDebugState(CAnimationControlDebugState* out) const override;
    void SetSkeletonRef(const CModelAnimSkeletonRef& skeleton) { m_skeletonRef = skeleton; }
    // The compound's own bone mask; null without one.
    const Kit::KitTrackMask* GetControlTrackMask() const { return m_boneMask.Get(); }
    // Makes the compound additive over the target model: bones the source
    // model lacks get mask weight 0. Once only.
    void AdditiveSetup(const Kit::KitModel* source, const Kit::KitModel* target);
    bool IsAdditive() const { return m_retargeter != nullptr; }
    // Sets the bit of every target bone the additive compound drives.
    void AddEffectiveBones(CBitArray* bits) const;
    float GetBoneEffectiveWeight(uint32_t bone) const { return GetEffectiveWeight() * m_boneMask.Weight(bone); }

    const char* GetTypeName() const { return "Compound"; }
    // The property tracks of a part, resolved against the model at the
    // first call; each part starts where the parts before it end.
    CAnimSubControlData* GetSubControl(EPart part, CModel* model);
    Kit::KitControl* GetKitControl(EPart part) const { return m_kit[part]; }
    const ModelAnimationData* GetPart(EPart part) const { return m_parts[part]; }
    void MarkReleased() { m_stateFlags |= ANIM_STATE_RELEASED; }
    bool IsReleased() const { return (m_stateFlags & ANIM_STATE_RELEASED) != 0; }
    const ModelAnimationData* GetAnimationPart() const;
    uint32_t GetOrdinal() const { return m_serial; }
    uint32_t GetStateFlags() const { return m_stateFlags; }
    float GetSpeed() const { return m_speed; }
    void SetPaused(bool on) { m_paused = on; }
    bool IsPaused() const { return m_paused; }

    void SetWeight(float weight);
    // The largest effective weight of the parts.
    float GetEffectiveWeight() const;
    void SetActive(bool on);
    bool GetActive() const;
    float GetTime() const { return m_time; }
    void SetTime(float time);
    void Advance(float dt);
    float MapClock(float time) const { return (time - m_speedChangeTime) * m_speed + m_speedChangeClock; }
    float GetClock() const { return MapClock(m_time); }
    // Local clocks run through the parts in order, one after another.
    void SetLocalClock(float clock);
    float GetLocalClock(bool clamped) const;
    float GetLocalDuration() const;
    // Not supported on a compound: logs and returns 0.
    float EaseIn(float duration, bool fromCurrent);
    // Eases every unfinished part out; the latest end clock (-inf: none).
    float EaseOutParts(float duration);
    float GetEaseMultiplier() const;
    bool HasCompletion() const;
    bool IsComplete() const;
    float GetCompletionTime() const;
    void CompleteAt(float clock);
    float GetDurationLeft() const;
    float GetMoveSpeed() const;

    // Ends the loop: the start and loop stop (at the end of their current
    // pass when finishPass is set), then the end plays, eased out over its
    // last easeOut seconds. Nothing once the end already plays.
    void EndLoop(float easeOut, bool finishPass);
    void Stop(float easeOut);
    void StopAt(float startClock, float duration);

private:
    Kit::KitControl* CreatePart(EPart part, const ModelAnimationData* animation, float delay, float easeIn,
                                float easeOut, float duration, float offset);
    void EaseOutPartAt(uint32_t part, float startClock, float duration);
    void RetimeEases();

    uint32_t m_id;
    uint32_t m_serial;
    uint64_t m_name;
    uint32_t m_flags;
    uint32_t m_stateFlags = 0;
    bool m_paused = false;
    float m_speed = 1.0f;
    float m_time;
    float m_speedChangeTime;
    float m_speedChangeClock;
    float m_created;
    const Kit::KitTrackMask* m_trackMask;
    // The parts of a mirrored play sample through the model's mirror map.
    bool m_mirrored = false;
    Kit::KitMirrorMap m_mirror = {0, nullptr};
    CModelAnimBoneMask m_boneMask;
    CModelAnimSkeletonRef m_skeletonRef;
    CModelRetargeter* m_retargeter = nullptr;
    Kit::KitControl* m_kit[PART_COUNT] = {};
    const ModelAnimationData* m_parts[PART_COUNT] = {};
    float m_easeIn[PART_COUNT] = {};
    float m_easeOut[PART_COUNT] = {};
    CAnimSubControlData* m_subControls[PART_COUNT] = {};
};

}  // namespace NModel
