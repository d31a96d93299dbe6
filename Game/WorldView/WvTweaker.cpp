/*
 * Keeps the camera's tuning presets in memory and routes changes to the listeners that depend on
 * them. Values live as raw 32-bit words in the current preset, so switching presets swaps the
 * whole set without copying. Listeners register with the tweaker, while the tweaker itself
 * registers with the characters its presets track, so both kinds of link must be undone before it
 * dies. The free functions at the end manage one shared instance: create it first, use it, then
 * destroy it.
 */
#include "Game/WorldView/WvTweaker.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/CharCharacter.h"
#include "Game/WorldView/WvCamera.h"

#include <cstring>

namespace WorldViewInt {
namespace {

CCameraTweaker* s_cameraTweaker = nullptr;

// Copies the bits with memcpy, since reading a float through a uint32_t pointer would break the
// aliasing rules; 1.0f becomes 0x3F800000.
uint32_t FloatWord(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

void FillDefaults(CameraTweakerPreset* preset) {
    // Zeroing comes first: it clears flag word 0 and word 17, which no later line fills, so all
    // flags start off.
    std::memset(preset, 0, sizeof(*preset));
#define WV_X(name, word, def) preset->words[word] = FloatWord(def);
    WV_TWEAKER_FLOATS(WV_X)
    WV_TWEAKER_STORED(WV_X)
#undef WV_X
#define WV_X(name, word, a, b)             \
    preset->words[word] = FloatWord(a);    \
    preset->words[word + 1] = FloatWord(b);
    WV_TWEAKER_PAIRS(WV_X)
#undef WV_X
    preset->words[CAMERA_TWEAKER_WORD_CONTROLLER_TYPE] = 2;
    // Corners x0, y0, x1, y1 of the default viewport, stored in words 18 to 21.
    const float viewport[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i)
        preset->words[CAMERA_TWEAKER_WORD_VIEWPORT + i] = FloatWord(viewport[i]);
    preset->trackingCharacter = nullptr;
}

}  // namespace

CCameraTweaker::CCameraTweaker() : m_notifyList(MEM_ARENA_DEFAULT) {
    for (CameraTweakerPreset& preset : m_presets)
        FillDefaults(&preset);
}

CCameraTweaker::~CCameraTweaker() {
    // Listeners answer by calling RemoveNotify, so the list shrinks while ForEach walks it; the
    // assertion below then demands that it ended up empty.
    m_notifyList.ForEach(&ICameraTweakerNotify::OnTweakerDestroyed);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    // The characters still tracked outlive the tweaker: they must not call it.
    for (uint32_t i = 0; i < CAMERA_TWEAKER_PRESETS; ++i) {
        CharClient::CCharacter* character = m_presets[i].trackingCharacter;
        if (!character)
            continue;
        // Clears the character from this and the later presets before the one RemoveNotify. With
        // presets 0 and 2 on the same character, i = 0 clears both and i = 2 finds null, so it is
        // not removed twice.
        for (uint32_t j = i; j < CAMERA_TWEAKER_PRESETS; ++j)
            if (m_presets[j].trackingCharacter == character)
                m_presets[j].trackingCharacter = nullptr;
        character->RemoveNotify(this);
    }
}

float CCameraTweaker::GetFloat(uint32_t word) const {
    float value;
    std::memcpy(&value, &Current().words[word], sizeof(value));
    return value;
}

void CCameraTweaker::SetFloat(uint32_t word, float value) {
    Current().words[word] = FloatWord(value);
}

void CCameraTweaker::AddNotify(ICameraTweakerNotify* listener) {
    TagListIterator iter = m_notifyList.Find(listener);
    // A listener may be registered once at a time; a duplicate trips this assertion.
    ASSERTMSG(!iter.IsValid(), "!iter.IsValid()");
    m_notifyList.InsertAfter(listener, nullptr);
}

void CCameraTweaker::RemoveNotify(ICameraTweakerNotify* listener) {
    TagListIterator iter = m_notifyList.Find(listener);
    ASSERTMSG(iter.IsValid(), "iter.IsValid()");
    m_notifyList.Erase(iter);
}

int32_t CCameraTweaker::GetDebugControllerType() const {
    return static_cast<int32_t>(Current().words[CAMERA_TWEAKER_WORD_CONTROLLER_TYPE]);
}

void CCameraTweaker::SetDebugControllerType(int32_t type) {
    const int32_t previous = GetDebugControllerType();
    // Setting the same type again neither reselects the controller nor tells the listeners.
    if (type == previous)
        return;
    Current().words[CAMERA_TWEAKER_WORD_CONTROLLER_TYPE] = static_cast<uint32_t>(type);
    ApplyDebugControllerType();
    Notify(&ICameraTweakerNotify::OnDebugControllerTypeChanged, previous);
}

CharClient::CCharacter* CCameraTweaker::GetDebugTrackingCharacter() const {
    return Current().trackingCharacter;
}

// A character is followed once, however many presets track it, and
// until the last of them lets it go.
void CCameraTweaker::SetDebugTrackingCharacter(CharClient::CCharacter* character) {
    CharClient::CCharacter* previous = Current().trackingCharacter;
    if (character == previous)
        return;
    // The store must precede both counts, which describe the state after the change: 0 means the
    // old character lost its last preset, 1 means the new one gained its first. If presets 0 and 2
    // track the same character and preset 0 lets go, the count is 1 and the registration stays.
    Current().trackingCharacter = character;
    if (previous && TrackingCount(previous) == 0)
        previous->RemoveNotify(this);
    if (character && TrackingCount(character) == 1)
        character->AddNotify(this);
    Notify(&ICameraTweakerNotify::OnDebugTrackingCharacterChanged, previous);
}

RectF CCameraTweaker::GetDebugTrackingViewport() const {
    const uint32_t w = CAMERA_TWEAKER_WORD_VIEWPORT;
    return RectF{GetFloat(w), GetFloat(w + 1), GetFloat(w + 2), GetFloat(w + 3)};
}

void CCameraTweaker::SetDebugTrackingViewport(const RectF* rect) {
    // Copied before the four writes; listeners get a pointer to this local, valid just for the
    // call.
    const RectF previous = GetDebugTrackingViewport();
    const uint32_t w = CAMERA_TWEAKER_WORD_VIEWPORT;
    SetFloat(w, rect->x0);
    SetFloat(w + 1, rect->y0);
    SetFloat(w + 2, rect->x1);
    SetFloat(w + 3, rect->y1);
    Notify(&ICameraTweakerNotify::OnDebugTrackingViewportChanged, &previous);
}

void CCameraTweaker::SetPreset(uint32_t preset) {
    ASSERTMSG(preset < CAMERA_TWEAKER_PRESETS, "preset < CAMERA_TWEAKER_PRESETS");
    const uint32_t previous = m_preset;
    // Read before m_preset moves, because the getter looks at the current preset.
    const int32_t previousType = GetDebugControllerType();
    m_preset = preset;
    if (previousType != GetDebugControllerType())
        ApplyDebugControllerType();
    // Sent even when the same preset is chosen again. Single settings get no callback here, so
    // listeners must reread what they use.
    Notify(&ICameraTweakerNotify::OnPresetChanged, previous);
}

void CCameraTweaker::ApplyDebugControllerType() {
    CameraManagerSelectController();
}

uint32_t CCameraTweaker::TrackingCount(const CharClient::ICharacter* character) const {
    uint32_t count = 0;
    // Compares ICharacter pointers, since that base may sit at another address than the
    // CCharacter. A null argument would count the presets that track nobody, so
    // SetDebugTrackingCharacter tests for null first.
    for (const CameraTweakerPreset& preset : m_presets)
        count += static_cast<const CharClient::ICharacter*>(preset.trackingCharacter) == character ? 1 : 0;
    return count;
}

void CCameraTweaker::OnDestroy(CharClient::ICharacter* character) {
    if (TrackingCount(character) == 0)
        return;
    OnCharacterDestroyed(static_cast<CharClient::CCharacter*>(character));
    character->RemoveNotify(this);
}

void CCameraTweaker::OnCharacterDestroyed(CharClient::CCharacter* character) {
    for (uint32_t i = 0; i < CAMERA_TWEAKER_PRESETS; ++i) {
        if (m_presets[i].trackingCharacter != character)
            continue;
        m_presets[i].trackingCharacter = nullptr;
        // The getters show the current preset alone, so a loss in another preset stays silent.
        if (i == m_preset)
            Notify(&ICameraTweakerNotify::OnDebugTrackingCharacterChanged, character);
    }
}

}  // namespace WorldViewInt

ICameraTweaker* CameraSettings() {
    return WorldViewInt::s_cameraTweaker;
}

WorldViewInt::CCameraTweaker* CameraTweakerGet() {
    return WorldViewInt::s_cameraTweaker;
}

void CameraTweakerCreate() {
    ASSERTMSG(WorldViewInt::s_cameraTweaker == nullptr, "s_cameraTweaker == NULL");
    WorldViewInt::s_cameraTweaker = MEM_NEW(MEM_ARENA_DEFAULT, 128, WorldViewInt::CCameraTweaker)();
}

void CameraTweakerDestroy() {
    ASSERTMSG(WorldViewInt::s_cameraTweaker != nullptr, "s_cameraTweaker != NULL");
    WorldViewInt::CCameraTweaker* tweaker = WorldViewInt::s_cameraTweaker;
    MemDelete(tweaker);
    // Cleared after the delete, because the destructor calls listeners that reach the tweaker
    // through CameraSettings() to remove themselves; a null there would break them.
    WorldViewInt::s_cameraTweaker = nullptr;
}

uint32_t CameraTweakerDebugCollision() {
    // Yields 0 or 1; the tweaker must exist, as the pointer is used unchecked.
    return CameraSettings()->GetDebugCollision();
}

uint32_t CameraTweakerWheelChangesFov() {
    return CameraSettings()->GetWheelChangesFov();
}
