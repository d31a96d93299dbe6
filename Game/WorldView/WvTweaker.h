/*
 * Declares the tuning store, its listener interface and the functions that manage its one shared
 * instance. The WV_TWEAKER lists drive it: each is expanded with a different WV_X to produce
 * virtual accessors, their implementations and, except for the stored list, change callbacks, so
 * one row keeps them in step. A typical setter reads the old value from the current preset, writes
 * the new one and passes the old one to the listeners. Callers work through ICameraTweaker, and
 * whoever registers must unregister before or during the tweaker's destruction.
 */
#pragma once
// The camera tweaker: the one store of the camera's tuning values, kept in
// three presets of which one is current. Every getter reads the current
// preset; every setter writes it and tells the listeners the previous value.

#include "Core/Basics/Vector.h"
#include "Game/Char/CharNotify.h"
#include "Services/TagList/TagList.h"

namespace CharClient {
// Pointers are all this header needs; converting one to its ICharacter base takes the full
// definition, which the .cpp includes.
class CCharacter;
}

// Valid preset indices are 0 to 2.
constexpr uint32_t CAMERA_TWEAKER_PRESETS = 3;
// Word indices run from 0 to 56, and ScreenshotTiles uses the last one. A new row past 56 needs a
// larger count, or its accessors would run beyond the array.
constexpr uint32_t CAMERA_TWEAKER_PRESET_WORDS = 57;

// Float settings that tell their listeners: name, word, default.
#define WV_TWEAKER_FLOATS(X)                        \
    X(FocusHeightFactor, 1, 0.8f)                   \
    X(WaterBlendDepth, 2, 300.0f)                   \
    X(SurfaceBlendFactor, 3, 0.5f)                  \
    X(FieldOfView, 5, 1.3089969f)                   \
    X(DebugCameraClimbSpeed, 8, 100.0f)             \
    X(DebugCameraFovRate, 9, 1.0f)                  \
    X(DebugCameraMoveSpeed, 10, 200.0f)             \
    X(DebugCameraMoveRate, 11, 0.5f)                \
    X(DebugCameraPitchSpeed, 12, 0.15707964f)       \
    X(DebugCameraRollSpeed, 13, 0.10471976f)        \
    X(DebugCameraTurnRate, 14, 1.0f)                \
    X(DebugCameraYawSpeed, 15, 0.15707964f)         \
    X(DebugTrackingDistance, 16, 300.0f)            \
    X(DuelingCenterBlend, 22, 0.0f)                 \
    X(DuelingFollowRate, 23, 5.0f)                  \
    X(DuelingPitchFloor1, 24, 0.15707964f)          \
    X(DuelingPitchCap, 25, 0.34906584f)             \
    X(DuelingPitchFloor2, 26, 0.12217305f)          \
    X(DuelingPitchRate, 27, 1.0f)                   \
    X(DuelingYawFloor1, 28, 0.15707964f)            \
    X(DuelingYawCap, 29, 0.34906584f)               \
    X(DuelingYawFloor2, 30, 0.12217305f)            \
    X(DuelingYawRate, 31, 1.0f)                     \
    X(GamepadRecenterTime, 32, 0.4f)                \
    X(GamepadRate, 33, 2.0f)                        \
    X(GamepadHeadingRange, 34, 2.9670596f)          \
    X(GamepadYawSpeed, 35, 1.5707964f)              \
    X(GamepadPitchSpeed, 36, 1.0471976f)            \
    X(MinipetDistanceFraction, 39, 1.0f)            \
    X(MinipetFocusHeight, 40, 50.0f)                \
    X(MinipetPitch, 41, -0.52359879f)               \
    X(MinipetYawOffset, 42, 1.5707964f)             \
    X(TallRaceHeightFactor, 45, 1.2f)               \
    X(SmallRaceHeightFactor, 46, 0.8f)              \
    X(WideFieldOfView, 47, 1.5707964f)              \
    X(FocusFollowRate, 50, 10.0f)                   \
    X(EyeFollowRate, 51, 10.0f)

// Float settings whose setters only store.
#define WV_TWEAKER_STORED(X)         \
    X(StereoSeparation, 54, 1.2f)    \
    X(StereoConvergence, 55, 0.7f)   \
    X(ScreenshotTiles, 56, 4.0f)

// Pairs (min, max): name, first word, defaults.
#define WV_TWEAKER_PAIRS(X)                                   \
    X(FieldOfViewRange, 6, 0.017453292f, 3.1241393f)          \
    X(MinipetDistanceRange, 37, 75.0f, 450.0f)                \
    X(PitchRange, 43, -1.2566371f, 1.2566371f)                \
    X(WideViewPitchRange, 48, 0.83775806f, 1.1170107f)        \
    X(DistanceRange, 52, 75.0f, 450.0f)

// Flags of word 0: name, bit.
#define WV_TWEAKER_FLAGS(X)   \
    X(DebugCollision, 0)      \
    X(WheelChangesFov, 1)     \
    X(UseGameTime, 2)

// This word holds an integer, not the bits of a float, so it stays out of the float lists and has
// accessors written by hand.
constexpr uint32_t CAMERA_TWEAKER_WORD_CONTROLLER_TYPE = 4;
// First of four consecutive words, 18 to 21, holding x0, y0, x1 and y1; the next listed setting
// starts at 22.
constexpr uint32_t CAMERA_TWEAKER_WORD_VIEWPORT = 18;

// Receives the changes of a tweaker. The change callbacks have empty bodies, so a listener
// overrides just those it cares about, but it must implement OnTweakerDestroyed. By the time a
// setter calls one, the new value is stored and the getters return it.
class ICameraTweakerNotify {
public:
// The name is pasted into the method: the row FieldOfView gives OnFieldOfViewChanged(float
// previous).
#define WV_X(name, word, def) \
    virtual void On##name##Changed(float previous) { (void)previous; }
    // WV_TWEAKER_STORED is not expanded in this class, so those three settings have no callback to
    // override.
    WV_TWEAKER_FLOATS(WV_X)
#undef WV_X
#define WV_X(name, word, a, b) \
    virtual void On##name##Changed(const Vec2* previous) { (void)previous; }
    WV_TWEAKER_PAIRS(WV_X)
#undef WV_X
#define WV_X(name, bit) \
    virtual void On##name##Changed(uint32_t previous) { (void)previous; }
    WV_TWEAKER_FLAGS(WV_X)
#undef WV_X
    virtual void OnDebugControllerTypeChanged(int32_t previous) { (void)previous; }
    // The argument is null if the preset tracked nobody. It may also be a character that is just
    // being destroyed, so do not keep the pointer.
    virtual void OnDebugTrackingCharacterChanged(CharClient::CCharacter* previous) { (void)previous; }
    // Points to a local copy in the setter; copy the rectangle to use it after the call.
    virtual void OnDebugTrackingViewportChanged(const RectF* previous) { (void)previous; }
    // Stands for a change of all settings at once; the argument is the index of the preset that
    // was left.
    virtual void OnPresetChanged(uint32_t previous) { (void)previous; }
    // The tweaker is going away: the listener must remove itself here.
    virtual void OnTweakerDestroyed() = 0;

protected:
    // Protected and not virtual: a listener cannot be deleted through this interface, and the
    // tweaker does not own it.
    ~ICameraTweakerNotify() = default;
};

// What the rest of the game uses to read and tune the camera. Apart from the listener and preset
// calls, the members act on the current preset, so the same getter can answer differently after
// SetPreset.
class ICameraTweaker {
public:
    // The listener must not be registered already, and it must stay alive until it is removed.
    virtual void AddNotify(ICameraTweakerNotify* listener) = 0;
    // Asserts that the listener is registered. A listener may call this for itself from within its
    // own callback.
    virtual void RemoveNotify(ICameraTweakerNotify* listener) = 0;
#define WV_X(name, word, def)             \
    virtual float Get##name() const = 0;  \
    virtual void Set##name(float value) = 0;
    WV_TWEAKER_FLOATS(WV_X)
    WV_TWEAKER_STORED(WV_X)
#undef WV_X
#define WV_X(name, word, a, b)           \
    virtual Vec2 Get##name() const = 0;  \
    virtual void Set##name(const Vec2* value) = 0;
    WV_TWEAKER_PAIRS(WV_X)
#undef WV_X
#define WV_X(name, bit)                      \
    virtual uint32_t Get##name() const = 0;  \
    virtual void Set##name(uint32_t on) = 0;
    WV_TWEAKER_FLAGS(WV_X)
#undef WV_X
    virtual int32_t GetDebugControllerType() const = 0;
    // Unlike the generated setters, this one and the tracking setter stay silent when the value
    // does not change.
    virtual void SetDebugControllerType(int32_t type) = 0;
    virtual CharClient::CCharacter* GetDebugTrackingCharacter() const = 0;
    virtual void SetDebugTrackingCharacter(CharClient::CCharacter* character) = 0;
    virtual RectF GetDebugTrackingViewport() const = 0;
    // The rectangle is read without a null check, so it must point to a real one.
    virtual void SetDebugTrackingViewport(const RectF* rect) = 0;
    virtual uint32_t GetPresetCount() const = 0;
    virtual uint32_t GetPreset() const = 0;
    // The index must be below GetPresetCount(); a larger one fails an assertion.
    virtual void SetPreset(uint32_t preset) = 0;
    // Makes the camera manager rebuild its control mode.
    virtual void ApplyDebugControllerType() = 0;

protected:
    // Users of the interface cannot delete the tweaker; CameraTweakerDestroy does that through the
    // concrete type.
    ~ICameraTweaker() = default;
};

namespace WorldViewInt {

// One preset: 57 words (word 17, the tracked character, is kept beside them).
struct CameraTweakerPreset {
    // Word 0 packs the flags, one bit each: a value of 3 means DebugCollision and WheelChangesFov
    // are on and UseGameTime is off. Word 4 is an integer, and the float settings and the viewport
    // are stored as float bits.
    uint32_t words[CAMERA_TWEAKER_PRESET_WORDS];
    // Not owned, and null when nobody is tracked. As a real pointer it is not cut to 32 bits.
    CharClient::CCharacter* trackingCharacter;
};

// The tweaker follows each character a preset tracks, so that the presets
// forget it when it goes.
class CCameraTweaker final : public ICameraTweaker, public CharClient::ICharacterNotify {
public:
    CCameraTweaker();
    ~CCameraTweaker();
    // A copy would track characters without being registered with them, and would miss their
    // destruction.
    CCameraTweaker(const CCameraTweaker&) = delete;
    CCameraTweaker& operator=(const CCameraTweaker&) = delete;

    void AddNotify(ICameraTweakerNotify* listener) override;
    void RemoveNotify(ICameraTweakerNotify* listener) override;
// Reads the old value before the write. There is no test for equality, so storing the same number
// again still calls the listeners.
#define WV_X(name, word, def)                                                  \
    float Get##name() const override { return GetFloat(word); }                \
    void Set##name(float value) override {                                     \
        const float previous = GetFloat(word);                                 \
        SetFloat(word, value);                                                 \
        Notify(&ICameraTweakerNotify::On##name##Changed, previous);            \
    }
    WV_TWEAKER_FLOATS(WV_X)
#undef WV_X
#define WV_X(name, word, def)                                   \
    float Get##name() const override { return GetFloat(word); } \
    void Set##name(float value) override { SetFloat(word, value); }
    WV_TWEAKER_STORED(WV_X)
#undef WV_X
#define WV_X(name, word, a, b)                                                 \
    Vec2 Get##name() const override { return GetPair(word); }                  \
    void Set##name(const Vec2* value) override {                               \
        const Vec2 previous = GetPair(word);                                   \
        SetFloat(word, value->x);                                              \
        SetFloat(word + 1, value->y);                                          \
        Notify(&ICameraTweakerNotify::On##name##Changed, &previous);           \
    }
    WV_TWEAKER_PAIRS(WV_X)
#undef WV_X
#define WV_X(name, bit)                                                        \
    uint32_t Get##name() const override { return (Current().words[0] >> bit) & 1u; } \
    void Set##name(uint32_t on) override {                                     \
        const uint32_t previous = Get##name();                                 \
        if (on)                                                                \
            Current().words[0] |= 1u << bit;                                   \
        else                                                                   \
            Current().words[0] &= ~(1u << bit);                                \
        Notify(&ICameraTweakerNotify::On##name##Changed, previous);            \
    }
    WV_TWEAKER_FLAGS(WV_X)
#undef WV_X
    int32_t GetDebugControllerType() const override;
    void SetDebugControllerType(int32_t type) override;
    CharClient::CCharacter* GetDebugTrackingCharacter() const override;
    void SetDebugTrackingCharacter(CharClient::CCharacter* character) override;
    RectF GetDebugTrackingViewport() const override;
    void SetDebugTrackingViewport(const RectF* rect) override;
    uint32_t GetPresetCount() const override { return CAMERA_TWEAKER_PRESETS; }
    uint32_t GetPreset() const override { return m_preset; }
    void SetPreset(uint32_t preset) override;
    void ApplyDebugControllerType() override;

    // A finalized character was destroyed: presets that track it forget it.
    void OnCharacterDestroyed(CharClient::CCharacter* character);
    // CharClient::ICharacterNotify: forgets the character and stops
    // following it.
    void OnDestroy(CharClient::ICharacter* character) override;

    // The index is not checked, so keep it below 3. The reference shows later changes and dies
    // with the tweaker.
    const CameraTweakerPreset& GetPresetRecord(uint32_t preset) const { return m_presets[preset]; }

private:
    CameraTweakerPreset& Current() { return m_presets[m_preset]; }
    const CameraTweakerPreset& Current() const { return m_presets[m_preset]; }
    float GetFloat(uint32_t word) const;
    // Stores without telling anyone; the public setters add the notification.
    void SetFloat(uint32_t word, float value);
    // A pair takes two neighbouring words: GetPair(52) reads words 52 and 53, by default 75 and
    // 450.
    Vec2 GetPair(uint32_t word) const { return Vec2{GetFloat(word), GetFloat(word + 1)}; }
    // The presets that track the character.
    uint32_t TrackingCount(const CharClient::ICharacter* character) const;
    // The argument type is deduced by value, so pairs and rectangles are handed over as pointers
    // to the setter's local copy.
    template <typename F, typename A>
    void Notify(F method, A argument) {
        m_notifyList.Notify(method, argument);
    }

    // Stays below CAMERA_TWEAKER_PRESETS, since Current() indexes with it unchecked.
    uint32_t m_preset = 0;
    CameraTweakerPreset m_presets[CAMERA_TWEAKER_PRESETS];
    TTagList<ICameraTweakerNotify> m_notifyList;
};

}  // namespace WorldViewInt

// The tweaker, or null before it is created.
ICameraTweaker* CameraSettings();
// Asserts that no tweaker exists yet; call CameraTweakerDestroy before creating another.
void CameraTweakerCreate();
void CameraTweakerDestroy();
// The concrete tweaker (tests and the character hook).
WorldViewInt::CCameraTweaker* CameraTweakerGet();
// The current preset's flags, for the debug keys.
uint32_t CameraTweakerDebugCollision();
uint32_t CameraTweakerWheelChangesFov();
