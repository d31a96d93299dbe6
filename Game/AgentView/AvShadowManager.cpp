/*
 * Hands out blob and projected shadows to registered owners, one step per Advance. Advance
 * measures each owner's distance to the camera, brings m_entries towards nearest-first order, and
 * then runs AdvanceBlobs and AdvanceProjected, which serve entries in that order. Both move
 * through the states 0 free, 1 fading in, 2 shown and 3 fading out, but independently, so one
 * owner can have a shadow of each kind. Owners are held by plain pointer and are called back, so
 * they must outlive their registration; blob models stay with their slots until Clear.
 */
#include "Game/AgentView/AvShadowManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AgentViewContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace AgentView {

namespace {

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// Squared, so the limits it is compared with are squared too.
float DistanceSq(const Vec3& a, const Vec3& b) {
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Measured against the fade's own target, so it serves both ways: 0.995 heading for 1 is done, and
// so is 0.005 heading for 0.
bool IsFaded(const CSpringDamper& fade) {
    return std::fabs(fade.m_value - fade.m_target) < AV_SHADOW_FADED;
}

// Starts from rest. A fade that turns round midway changes only m_target instead, so it keeps its
// value and speed and does not jump.
void StartFade(CSpringDamper* fade, float from, float to) {
    fade->m_smoothTime = AV_SHADOW_SMOOTH_TIME;
    fade->m_value = from;
    fade->m_target = to;
    fade->m_velocity = 0.0f;
}

// Clamped because a spring value may lie outside 0 to 1, which the cast could not hold. The
// fraction is cut: 0.5 gives 127.
uint8_t Opacity(float value) {
    return static_cast<uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
}

IAvShadowHost s_builtInHost;
IAvShadowHost* s_host = &s_builtInHost;

}  // namespace

bool IAvShadowHost::GetCameraPosition(Vec3* position) {
    return AvHost()->GetCameraPosition(position);
}

IAvShadowHost* AvShadowHost() {
    return s_host;
}

// The host is not owned. Null brings back the built-in one, so AvShadowHost() does not return
// null.
void AvSetShadowHost(IAvShadowHost* host) {
    s_host = host ? host : &s_builtInHost;
}

CAvShadowManager::CAvShadowManager() {
    m_entries.SetGrowStep(64);
    for (BlobSlot& slot : m_blobs)
        slot.fade.m_smoothTime = AV_SHADOW_SMOOTH_TIME;
    for (ProjectedSlot& slot : m_projected)
        slot.fade.m_smoothTime = AV_SHADOW_SMOOTH_TIME;
}

// Owners that still hold a blob are called from here, so they must be alive.
CAvShadowManager::~CAvShadowManager() {
    Clear();
}

uint32_t CAvShadowManager::IndexOf(const IAvShadowOwner* owner) const {
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i]->owner == owner)
            return i;
    return kNoEntry;
}

// A second registration of the same owner is ignored. A new entry joins at the end and may need
// several frames to reach its place.
void CAvShadowManager::Register(IAvShadowOwner* owner) {
    ASSERTMSG(owner, "owner");
    if (IndexOf(owner) != kNoEntry)
        return;
    // Allocated singly so that sorting and growing the array move only pointers; the projected
    // slots refer to entries by address.
    Entry* entry = new Entry;
    entry->owner = owner;
    entry->distanceSq = FLT_MAX;
    m_entries.Add(entry);
}

void CAvShadowManager::Unregister(IAvShadowOwner* owner) {
    const uint32_t index = IndexOf(owner);
    if (index == kNoEntry) {
        LogPrintf(LOG_ERROR, u"AgentView: a shadow owner left that was never registered.");
        return;
    }
    Entry* entry = m_entries[index];
    // Must come before the delete: freeing a slot calls the owner through the entry, and a slot
    // left alone would point to freed memory.
    for (ProjectedSlot& slot : m_projected)
        if (slot.entry == entry)
            FreeProjected(slot);
    if (entry->slot)
        ReturnSlot(entry->slot);
    m_entries.RemoveAt(index);
    delete entry;
}

// Gives the first unused slot, or null when all are taken. The model is made on first use and then
// reused. If the host makes none, the slot is still taken and fades without a model, which is why
// callers check slot->model.
CAvShadowManager::BlobSlot* CAvShadowManager::TakeSlot() {
    if (m_modelsFree <= 0)
        return nullptr;
    for (BlobSlot& slot : m_blobs) {
        if (slot.used)
            continue;
        if (!slot.model)
            slot.model = AvShadowHost()->CreateBlobModel();
        if (slot.model)
            slot.model->SetVisible(true);
        slot.used = true;
        StartFade(&slot.fade, 0.0f, 1.0f);
        --m_modelsFree;
        return &slot;
    }
    // The count and the used flags disagree. Zeroing the count makes later calls return early
    // instead of logging each time.
    LogPrintf(LOG_ERROR, u"AgentView: the shadow pool counts a free blob but has none.");
    m_modelsFree = 0;
    return nullptr;
}

// Hides the model but keeps it for the next owner of the slot.
void CAvShadowManager::ReturnSlot(BlobSlot* slot) {
    if (slot->model)
        slot->model->SetVisible(false);
    slot->used = false;
    StartFade(&slot->fade, 0.0f, 0.0f);
    ++m_modelsFree;
}

void CAvShadowManager::FreeProjected(ProjectedSlot& slot) {
    if (slot.entry)
        slot.entry->owner->SetShadowStrength(0.0f);
    slot.entry = nullptr;
    slot.state = 0;
    StartFade(&slot.fade, 0.0f, 0.0f);
}

void CAvShadowManager::Advance(float dt) {
    Vec3 camera{0.0f, 0.0f, 0.0f};
    if (!AvShadowHost()->GetCameraPosition(&camera))
        camera = Vec3{0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        Entry* entry = m_entries[i];
        entry->position = entry->owner->GetShadowPosition();
        entry->distanceSq = DistanceSq(entry->position, camera);
    }
    const auto nearer = [](const Entry* a, const Entry* b) { return a->distanceSq < b->distanceSq; };
    // The limit is about 55 units since the previous frame, not in total: a camera gliding 50
    // units a frame (2500 squared) stays below it. After a larger jump the order may be wrong
    // everywhere, so everything is sorted.
    if (DistanceSq(camera, m_lastCamera) > AV_SHADOW_RESORT_DISTANCE_SQ) {
        std::sort(m_entries.Ptr(), m_entries.Ptr() + m_entries.Count(), nearer);
    } else {
        // One pass of neighbour swaps: a nearer entry climbs one place a frame, while a farther
        // one can sink all the way back at once.
        for (uint32_t i = 1; i < m_entries.Count(); ++i)
            if (nearer(m_entries[i], m_entries[i - 1]))
                std::swap(m_entries[i], m_entries[i - 1]);
    }
    m_lastCamera = camera;
    AdvanceBlobs(dt);
    AdvanceProjected(dt);
}

void CAvShadowManager::AdvanceBlobs(float dt) {
    const uint32_t mode = AvShadowHost()->GetShadowPref(AV_SHADOW_PREF_MODE);
    const float range = AvShadowHost()->GetShadowRange();
    // The factor applies to the square: a range of 50 gives 2000, so about 44.7 units.
    const float nearLimitSq = 0.8f * range * range;
    bool refused = false;
    uint32_t handled = 0;
    // Goes past index 15 while fewer than sixteen blobs have been met, so that one pushed back by
    // a nearer newcomer is still seen and can fade out.
    for (uint32_t i = 0; i < m_entries.Count() && handled < AV_SHADOW_BLOB_COUNT; ++i) {
        Entry& entry = *m_entries[i];
        // Mode 1 has blobs at any distance; from mode 2 on the near ones are left out.
        bool visible = mode == 1 || (mode >= 2 && entry.distanceSq > nearLimitSq);
        const bool inRange = entry.distanceSq <= AV_SHADOW_RANGE_SQ;
        const bool wanted = visible && inRange && (i < AV_SHADOW_BLOB_COUNT || !refused);
        // Once a nearer entry was refused a slot, those from the seventeenth place on must give
        // theirs up. An entry that the mode hides while it is still fading in is not turned back
        // here; it reaches state 2 first.
        const bool unwanted = (visible && !inRange) || (i >= AV_SHADOW_BLOB_COUNT && refused) ||
                              (entry.state == 2 && !visible);
        const bool faded = entry.slot && IsFaded(entry.slot->fade);
        // Counted by the state before this frame's step, so an entry that takes a slot now does
        // not count yet.
        if (entry.state >= 1 && entry.state <= 3)
            ++handled;
        switch (entry.state) {
        case 0:
            if (!wanted)
                break;
            if (BlobSlot* slot = TakeSlot()) {
                entry.state = 1;
                entry.slot = slot;
                entry.owner->SetShadowModel(slot->model);
            } else {
                refused = true;
            }
            break;
        case 1:
            if (unwanted) {
                entry.state = 3;
                entry.slot->fade.m_target = 0.0f;
            } else if (faded) {
                entry.state = 2;
                entry.slot->fade.Set(1.0f);
            } else {
                entry.slot->fade.Update(dt);
                if (entry.slot->model)
                    entry.slot->model->SetOpacity(Opacity(entry.slot->fade.m_value));
            }
            break;
        case 2:
            if (unwanted) {
                entry.state = 3;
                entry.slot->fade.m_target = 0.0f;
            }
            break;
        case 3:
            if (wanted) {
                entry.state = 1;
                entry.slot->fade.m_target = 1.0f;
            } else if (faded) {
                entry.state = 0;
                // The owner loses its pointer before the slot is free for someone else.
                entry.owner->SetShadowModel(nullptr);
                ReturnSlot(entry.slot);
                entry.slot = nullptr;
            } else {
                entry.slot->fade.Update(dt);
                if (entry.slot->model)
                    entry.slot->model->SetOpacity(Opacity(entry.slot->fade.m_value));
            }
            break;
        default:
            LogPrintf(LOG_ERROR, u"AgentView: shadow entry in unknown state %u.", entry.state);
            break;
        }
    }
}

void CAvShadowManager::AdvanceProjected(float dt) {
    const uint32_t mode = AvShadowHost()->GetShadowPref(AV_SHADOW_PREF_MODE);
    // Mode 2 has one projected shadow, modes 3 and 4 have four, the others none.
    const uint32_t count = mode == 2 ? 1 : (mode == 3 || mode == 4) ? AV_SHADOW_PROJECTED_COUNT : 0;
    // Slots beyond the mode's count are freed at once, without a fade.
    for (uint32_t i = count; i < AV_SHADOW_PROJECTED_COUNT; ++i)
        if (m_projected[i].entry)
            FreeProjected(m_projected[i]);
    for (uint32_t i = 0; i < count; ++i) {
        ProjectedSlot& slot = m_projected[i];
        if (!slot.entry)
            continue;
        // Fades settle before slots are assigned, so a slot freed here can be taken in the same
        // frame.
        slot.fade.Update(dt);
        if (!IsFaded(slot.fade))
            continue;
        if (slot.state == 1) {
            slot.state = 2;
            slot.fade.Set(1.0f);
        } else if (slot.state == 3) {
            FreeProjected(slot);
        }
    }
    // The nearest entries into the slots: a farther entry's slot fades out
    // and is taken once free.
    const uint32_t wantedCount = std::min(count, m_entries.Count());
    const auto isNearest = [&](const Entry* entry) {
        for (uint32_t k = 0; k < wantedCount; ++k)
            if (m_entries[k] == entry)
                return true;
        return false;
    };
    for (uint32_t i = 0; i < count; ++i) {
        ProjectedSlot& slot = m_projected[i];
        if (slot.entry && slot.state != 3 && !isNearest(slot.entry)) {
            slot.state = 3;
            slot.fade.m_target = 0.0f;
        }
    }
    // An entry that already has a slot keeps it, and turns back if it was fading out. Otherwise it
    // takes the first free one, or waits until a fading slot is done.
    for (uint32_t k = 0; k < wantedCount; ++k) {
        Entry* entry = m_entries[k];
        ProjectedSlot* held = nullptr;
        ProjectedSlot* free = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            if (m_projected[i].entry == entry)
                held = &m_projected[i];
            else if (!m_projected[i].entry && !free)
                free = &m_projected[i];
        }
        if (held) {
            if (held->state == 3) {
                held->state = 1;
                held->fade.m_target = 1.0f;
            }
        } else if (free) {
            free->entry = entry;
            free->state = 1;
            StartFade(&free->fade, 0.0f, 1.0f);
        }
    }
    Vec3 sun{};
    // Without a sun the slots have still moved on; only the strengths and the rendering are left
    // out.
    if (!count || !AvShadowHost()->GetSunDirection(&sun))
        return;
    IAvShadowOwner* owners[AV_SHADOW_PROJECTED_COUNT];
    uint32_t active = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ProjectedSlot& slot = m_projected[i];
        if (!slot.entry)
            continue;
        slot.entry->owner->SetShadowStrength(std::max(slot.fade.m_value, 0.0f));
        owners[active++] = slot.entry->owner;
    }
    // The host gets the sun direction negated, and the owners in slot order rather than by
    // distance.
    if (active)
        AvShadowHost()->RenderProjectedShadows(Vec3{-sun.x, -sun.y, -sun.z}, owners, active);
}

void CAvShadowManager::Clear() {
    // Runs while the entries still exist, since it calls their owners.
    for (ProjectedSlot& slot : m_projected)
        FreeProjected(slot);
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i]->slot)
            m_entries[i]->owner->SetShadowModel(nullptr);
        delete m_entries[i];
    }
    m_entries.SetCount(0);
    for (BlobSlot& slot : m_blobs) {
        if (slot.model)
            slot.model->Release();
        slot.model = nullptr;
        slot.used = false;
        StartFade(&slot.fade, 0.0f, 0.0f);
    }
    m_modelsFree = AV_SHADOW_BLOB_COUNT;
}

// 0 means either not registered or registered without a blob.
uint32_t CAvShadowManager::GetBlobState(const IAvShadowOwner* owner) const {
    const uint32_t index = IndexOf(owner);
    return index == kNoEntry ? 0 : m_entries[index]->state;
}

uint32_t CAvShadowManager::GetProjectedState(uint32_t slot, IAvShadowOwner** owner) const {
    if (slot >= AV_SHADOW_PROJECTED_COUNT) {
        *owner = nullptr;
        return 0;
    }
    *owner = m_projected[slot].entry ? m_projected[slot].entry->owner : nullptr;
    return m_projected[slot].state;
}

}  // namespace AgentView
