/*
 * Keeps a client character's health and endurance and tells registered observers about server
 * changes. A change is stored first and announced second, so an observer that reads the component
 * back during the call sees the new state. Health reads its value through a meter at a given time,
 * while endurance holds plain points. Both destructors announce the end and then expect an empty
 * observer list, so observers must unregister inside that last call.
 */
#include "Game/Char/CharComponents.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"

#include <cmath>

namespace CharClient {

namespace {

// An observer joins once and leaves only when it joined.
template <typename T>
void Register(TTagList<T>& list, T* notify) {
    // A second entry for one observer would call it twice for a change, so joining twice is an
    // assertion.
    const TagListIterator iterator = list.Find(notify);
    ASSERT(!iterator.IsValid());
    list.InsertAfter(notify, nullptr);
}
template <typename T>
void Unregister(TTagList<T>& list, T* notify) {
    // The iterator found here is what gets erased, so leaving without having joined is caught
    // before the erase.
    const TagListIterator iterator = list.Find(notify);
    ASSERT(iterator.IsValid());
    list.Erase(iterator);
}

}  // namespace

//============================================================================
// Health
//============================================================================

CHealth::CHealth(ICharacter* owner, float current, float maximum, float rate) : m_ownerCharacter(owner) {
    // One clock reading serves all three settings, so they describe the same moment. The maximum
    // goes in before the value it bounds.
    const uint32_t now = TimeGetMs();
    m_meter.Clear();
    m_meter.SetMax(now, maximum);
    m_meter.SetValue(now, current);
    m_meter.SetRate(now, rate);
}

CHealth::~CHealth() {
    // Observers remove themselves while this loop runs. The assertion after it catches one that
    // would keep a pointer to a destroyed health.
    m_notifyList.ForEach(&IHealthNotify::OnHealthDestroyed, m_ownerCharacter);
    ASSERT(!m_notifyList.Head().IsValid());
}

// A NaN fails too, since comparisons with it are false. A current and maximum of 0 pass.
bool CHealth::IsValid(float current, float maximum) {
    // An endless maximum leaves no fill fraction to keep.
    return std::isfinite(maximum) && maximum >= 0.0f && current >= 0.0f && current <= maximum;
}

float CHealth::GetValue(uint32_t now) const {
    return m_meter.ValueAt(now);
}
// The time is ignored because the maximum, unlike the value, is not extrapolated.
float CHealth::GetMax(uint32_t now) const {
    (void)now;
    return m_meter.GetMax();
}
float CHealth::GetCurrentValue() const {
    return m_meter.ValueAt(TimeGetMs());
}
float CHealth::GetMaxValue() const {
    return m_meter.GetMax();
}
float CHealth::GetRate() const {
    return m_meter.GetRate();
}
ICharacter* CHealth::GetOwnerCharacter() const {
    return m_ownerCharacter;
}

void CHealth::RegisterNotify(IHealthNotify* notify) {
    Register(m_notifyList, notify);
}
void CHealth::UnregisterNotify(IHealthNotify* notify) {
    Unregister(m_notifyList, notify);
}

void CHealth::ApplyDelta(float delta, uint32_t kind, const Content::CSkillDef* skill, Agent::IAgent* source,
                         uint32_t detail) {
    // The meter takes the delta before the observers hear of it. They get the translated kind: 1
    // arrives as 2, 2 as 1, and a 5 asserts and arrives as 3.
    m_meter.AddDelta(TimeGetMs(), delta);
    // The server's kinds 1 and 2 are the other way round here.
    static constexpr uint32_t KINDS[] = {0, 2, 1};
    ASSERT(kind < 3);
    const uint32_t translated = kind < 3 ? KINDS[kind] : 3;
    m_notifyList.ForEach(&IHealthNotify::OnHealthDelta, m_ownerCharacter, delta, translated, skill, source, detail);
}

void CHealth::SetHealthValue(float value) {
    m_meter.SetValue(TimeGetMs(), value);
    m_notifyList.ForEach(&IHealthNotify::OnHealthValueSet, m_ownerCharacter, value);
}
void CHealth::SetHealthMax(float maximum) {
    m_meter.SetMax(TimeGetMs(), maximum);
    m_notifyList.ForEach(&IHealthNotify::OnHealthMaxChanged, m_ownerCharacter, maximum);
}
void CHealth::SetHealthRate(float rate) {
    m_meter.SetRate(TimeGetMs(), rate);
    m_notifyList.ForEach(&IHealthNotify::OnHealthRateChanged, m_ownerCharacter, rate);
}

//============================================================================
// Endurance
//============================================================================

CEndurance::CEndurance(ICharacter* owner, uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum)
    : m_points(points), m_baseMaximum(baseMaximum), m_effectiveMaximum(effectiveMaximum), m_ownerCharacter(owner) {
    ASSERT(IsValid(points, baseMaximum, effectiveMaximum));
}

CEndurance::~CEndurance() {
    m_notifyList.ForEach(&IEnduranceNotify::OnEnduranceDestroyed, m_ownerCharacter);
    ASSERT(!m_notifyList.Head().IsValid());
}

bool CEndurance::IsValid(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum) {
    return points <= effectiveMaximum && baseMaximum <= effectiveMaximum;
}

// This can exceed 1, because points are bounded by the effective maximum and not the base: 120
// points on a base of 100 give 1.2. A zero base gives 0 instead of a division by zero.
float CEndurance::GetFractionOfBase() const {
    return m_baseMaximum ? static_cast<float>(m_points) / static_cast<float>(m_baseMaximum) : 0.0f;
}
float CEndurance::GetFractionOfEffective() const {
    return m_effectiveMaximum ? static_cast<float>(m_points) / static_cast<float>(m_effectiveMaximum) : 0.0f;
}

void CEndurance::RegisterNotify(IEnduranceNotify* notify) {
    Register(m_notifyList, notify);
}
void CEndurance::UnregisterNotify(IEnduranceNotify* notify) {
    Unregister(m_notifyList, notify);
}

void CEndurance::SetPoints(uint32_t points) {
    ASSERT(points <= m_effectiveMaximum);
    // Observers get the old points as an argument and can read the new ones from the component. An
    // unchanged value is announced as well.
    const uint32_t previous = m_points;
    m_points = points;
    m_notifyList.ForEach(&IEnduranceNotify::OnEnduranceChanged, m_ownerCharacter, previous);
}

void CEndurance::SetMaximum(uint32_t baseMaximum, uint32_t effectiveMaximum) {
    ASSERT(effectiveMaximum >= baseMaximum);
    // Both maxima are stored before the points are cut, so observers see a consistent set. With
    // 100 points and a new effective maximum of 80, the points become 80 and observers get 100 as
    // the previous value. Raising the maximum leaves the points alone.
    m_baseMaximum = baseMaximum;
    m_effectiveMaximum = effectiveMaximum;
    if (m_points <= effectiveMaximum)
        return;
    const uint32_t previous = m_points;
    m_points = effectiveMaximum;
    m_notifyList.ForEach(&IEnduranceNotify::OnEnduranceChanged, m_ownerCharacter, previous);
}

}  // namespace CharClient
