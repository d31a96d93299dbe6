/*
 * Builds the tree of busses from the audio settings and holds it at the volumes of the current
 * mixing snapshot. MixerInit creates and links the channel groups and applies the default
 * snapshot. Started trackers form a list ordered by priority, and MixerUpdate compares the head of
 * that list with the current snapshot, so a start or stop is heard only from the next update. A
 * change starts volume ramps that MixerUpdate advances and sends to the device, while category
 * values are handed to the category code. Everything shares s_mixer, which has no lock of its own.
 */
#include "Engine/Audio/AuMixer.h"

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

struct Buss {
    uint64_t name;
    HChannelGroup group = nullptr;
    AuRamp volume;
    // Starts at 1 like the ramp, so nothing is sent to the device until the volume moves away from
    // 1.
    float applied = 1.0f;  // the volume the group has
    // Points into the settings, which must outlive the buss.
    const BussData* data;
};

struct MixerState {
    TFArray<Buss*> busses;  // in file order
    Buss* master = nullptr;
    const AudioSettingsData* settings = nullptr;
    // 0 while no snapshot has been applied.
    uint64_t current = 0;
    // Head of the list, highest priority first. The list links the trackers but does not own or
    // delete them.
    SnapshotTracker* first = nullptr;
    SnapshotTracker* last = nullptr;
};

MixerState s_mixer;

Buss* FindBuss(uint64_t token) {
    for (Buss* buss : s_mixer.busses) {
        if (buss->name == token)
            return buss;
    }
    return nullptr;
}

void BussApply(Buss* buss, const BussDynamicData& entry, float seconds) {
    buss->volume.Start(entry.volume, seconds);
}

void CategoryApply(const CategoryDynamicData& entry, uint64_t category, float seconds) {
    // Passed by position, so this order is part of the contract with SetCategoryParams.
    const float params[6] = {entry.volume,       entry.nonFocusGain, entry.lowPass,
                             entry.highPass,     entry.reverbDirect, entry.reverbRoom};
    SetCategoryParams(params, category, seconds);
}

}  // namespace

// This lookup and the two below accept null and return null, so they can be chained without
// checks, for instance when the default snapshot does not exist.
const SnapshotData* FindSnapshot(const AudioSettingsData* settings, uint64_t token) {
    return settings ? AudioFindByName(settings->snapshot.data, settings->snapshot.count, token) : nullptr;
}

const BussDynamicData* FindBussEntry(const SnapshotData* snapshot, uint64_t token) {
    return snapshot ? AudioFindByName(snapshot->buss.data, snapshot->buss.count, token) : nullptr;
}

const CategoryDynamicData* FindCategoryEntry(const SnapshotData* snapshot, uint64_t token) {
    return snapshot ? AudioFindByName(snapshot->category.data, snapshot->category.count, token) : nullptr;
}

void MixerInit(const AudioSettingsData* settings) {
    s_mixer.current = 0;
    s_mixer.settings = settings;
    // Settings without busses are still kept. MixerUpdate then applies the default snapshot, whose
    // category entries matter even so.
    if (!settings || !settings->buss.count)
        return;
    IDevice* device = AudioDevice();
    for (uint32_t i = 0; i < settings->buss.count; ++i) {
        const BussData& data = settings->buss.data[i];
        Buss* buss = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, Buss)();
        buss->name = data.name;
        buss->data = &data;
        buss->volume.Init(1.0f);
        device->CreateChannelGroup(&buss->group);
        s_mixer.busses.Add(buss);
    }
    // A second pass, because a buss may output to one that comes later in the settings.
    for (Buss* buss : s_mixer.busses) {
        if (buss->data->output) {
            Buss* output = FindBuss(buss->data->output);
            if (output) {
                device->AddChannelGroup(output->group, buss->group);
            } else {
                // The named output does not exist, so the buss is connected straight to the
                // device's head and can still be heard.
                HDsp head = nullptr;
                device->GetDspHead(&head);
                device->AddChannelGroupDsp(buss->group, head);
            }
        } else {
            if (s_mixer.master)
                AudioLogPrint(AUDIO_LOG_ERROR, u"More than one master audio buss detected");
            // With several busses that have no output, the last one becomes the master.
            s_mixer.master = buss;
            HDsp head = nullptr;
            device->GetDspHead(&head);
            device->AddChannelGroupDsp(buss->group, head);
        }
    }
    // No previous snapshot, so the values apply without a blend.
    MixerSetSnapshot(settings->defaultSnapshot, 0);
}

void MixerSetSnapshot(uint64_t token, uint64_t previous) {
    const AudioSettingsData* settings = s_mixer.settings;
    const SnapshotData* snapshot = FindSnapshot(settings, token);
    // An unknown token changes nothing, and current keeps its value.
    if (!snapshot)
        return;
    AudioLogPrint(AUDIO_LOG_INFO, u"Setting mixing snapshot '%s' ", TokenText(token));
    const SnapshotData* old = previous ? FindSnapshot(settings, previous) : nullptr;
    const float blendIn = snapshot->blendInTime;
    // The shorter time wins: a blend-in of 2 seconds and a blend-out of 0.5 give 0.5. Without an
    // old snapshot the change is immediate.
    const float blend = old ? std::min(blendIn, float(old->blendOutTime)) : 0.0f;
    const SnapshotData* fallback = FindSnapshot(settings, settings->defaultSnapshot);
    for (uint32_t i = 0; i < settings->buss.count; ++i) {
        const uint64_t name = settings->buss.data[i].name;
        Buss* buss = FindBuss(name);
        const BussDynamicData* entry = FindBussEntry(snapshot, name);
        // A buss the snapshot does not mention keeps its present volume.
        if (!buss || !entry)
            continue;
        // With bit 0 clear, the default snapshot's entry is used instead. If that has none either,
        // the volume stays as it is.
        if (!(entry->flags & 1))
            entry = FindBussEntry(fallback, name);
        if (entry)
            BussApply(buss, *entry, blend);
    }
    for (uint32_t i = 0; i < settings->category.count; ++i) {
        const uint64_t name = settings->category.data[i].name;
        const CategoryDynamicData* entry = FindCategoryEntry(snapshot, name);
        if (!entry)
            continue;
        if (!(entry->flags & 1))
            entry = FindCategoryEntry(fallback, name);
        if (entry)
            CategoryApply(*entry, name, blend);
    }
    s_mixer.current = token;
}

void MixerUpdate() {
    if (!s_mixer.settings)
        return;
    // The started tracker of highest priority decides; with none left, the mix returns to the
    // default snapshot.
    const uint64_t wanted = s_mixer.first ? s_mixer.first->token : s_mixer.settings->defaultSnapshot;
    if (wanted != s_mixer.current)
        MixerSetSnapshot(wanted, s_mixer.current);
    IDevice* device = AudioDevice();
    const float seconds = AudioFrameTime();
    for (Buss* buss : s_mixer.busses) {
        buss->volume.Advance(seconds);
        // Against what the group has: a change at once is over before the
        // ramp's own changed test could see it.
        if (buss->volume.current != buss->applied) {
            device->SetChannelGroupVolume(buss->group, buss->volume.current);
            buss->applied = buss->volume.current;
        }
    }
}

void MixerDestroyBusses() {
    for (Buss* buss : s_mixer.busses) {
        AudioDevice()->ReleaseChannelGroup(buss->group);
        MemDelete(buss);
    }
    s_mixer.busses.SetCount(0);
    // Trackers point into the settings that go with the busses.
    while (s_mixer.first)
        MixerStopSnapshot(s_mixer.first);
    s_mixer.master = nullptr;
    // With null settings MixerUpdate does nothing until the next MixerInit.
    s_mixer.settings = nullptr;
    s_mixer.current = 0;
}

HChannelGroup MixerBussGroup(uint64_t token) {
    Buss* buss = FindBuss(token);
    return buss ? buss->group : nullptr;
}

bool MixerHasMasterBuss() {
    return s_mixer.master != nullptr;
}

HChannelGroup MixerMasterGroup() {
    return s_mixer.master ? s_mixer.master->group : nullptr;
}

uint64_t MixerCurrentSnapshot() {
    return s_mixer.current;
}

// The volume reached so far in a blend, not its target. An unknown buss gives 0.
float MixerBussVolume(uint64_t token) {
    Buss* buss = FindBuss(token);
    return buss ? buss->volume.current : 0.0f;
}

const SnapshotData* MixerStartSnapshot(SnapshotTracker* tracker) {
    ASSERTMSG(tracker, "tracker");
    const SnapshotData* snapshot = FindSnapshot(s_mixer.settings, tracker->token);
    // Null tells the caller that nothing was started, because the token is unknown or the tracker
    // is already in the list.
    if (!snapshot || tracker->linked)
        return nullptr;
    tracker->snapshot = snapshot;
    // After the last tracker of higher priority; at the front when none.
    SnapshotTracker* after = s_mixer.last;
    // Equal priorities are passed over as well, so the newest of them comes first and wins. With
    // 5, 3, 3 in the list, a new 3 goes right after the 5.
    while (after && after->snapshot->priority <= snapshot->priority)
        after = after->prev;
    tracker->prev = after;
    // Where a neighbour is missing, the two statements below update the end of the list instead.
    tracker->next = after ? after->next : s_mixer.first;
    (tracker->next ? tracker->next->prev : s_mixer.last) = tracker;
    (after ? after->next : s_mixer.first) = tracker;
    tracker->linked = true;
    return snapshot;
}

void MixerStopSnapshot(SnapshotTracker* tracker) {
    ASSERTMSG(tracker, "tracker");
    // Stopping a tracker that is not in the list is allowed and does nothing.
    if (!tracker->linked)
        return;
    (tracker->prev ? tracker->prev->next : s_mixer.first) = tracker->next;
    (tracker->next ? tracker->next->prev : s_mixer.last) = tracker->prev;
    // Leaves the tracker ready to be started again.
    tracker->prev = tracker->next = nullptr;
    tracker->linked = false;
}

}  // namespace Audio
