// The kit's objects and its mixer. Channels live in one table made at Init;
// a handle carries the slot and its generation, so a channel that ended or
// was taken for another sound is refused. Mixing runs in blocks of
// KIT_MIX_BLOCK frames: every audible channel renders into its group's
// buffer, then the group tree is folded into the master group, each group
// through its DSP chain and volume.

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioKitDsp.h"
#include "Kits/Audio/AudioKitImpl.h"
#include "Kits/Audio/AudioKitOutput.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace AudioKit {

// ---------------------------------------------------------------------------
// Memory.

namespace {

// Hooks for the kit's allocations. Each member is tested for null on its own, and a null one falls
// back to its C library counterpart, so a caller that sets some of them must see that the set
// still works together.
MemoryCallbacks s_memory = {nullptr, nullptr, nullptr};
// Number of systems alive. While it is above zero the hooks can't change, because a block has to
// go back to the allocator it came from.
int s_systems = 0;

// Sits directly in front of every block the kit hands out, so that KitFree and KitRealloc learn
// size and kind from the pointer alone. At 16 bytes it keeps the payload on the same 16-byte
// alignment as the raw block; a header of another size could shift it.
struct BlockHeader {
    size_t bytes;
    uint32_t kind;
    uint32_t pad;
};
static_assert(sizeof(BlockHeader) == 16);

// Bytes in use as callers asked for them, headers not counted. Guarded by UsedLock and shared by
// every system in the process.
uint64_t s_used[2];  // other, sound data
// A static inside the function is built on first use, so an allocation made while other globals
// are still being constructed finds the lock ready.
CCritSect* UsedLock() {
    static CCritSect s_lock;
    return &s_lock;
}

uint32_t KindSlot(uint32_t kind) {
    return kind == KIT_MEMORY_SOUND_DATA ? 1 : 0;
}

}  // namespace

// Null brings the C library back. The structure is copied, so the caller's need not live on.
EResult KitSetMemoryCallbacks(const MemoryCallbacks* callbacks) {
    if (s_systems)
        return KIT_ERR_INITIALIZED;
    s_memory = callbacks ? *callbacks : MemoryCallbacks{nullptr, nullptr, nullptr};
    return KIT_OK;
}

// Asks for the payload plus the header and returns the address behind the header: for 100 bytes
// the allocator sees 116 and the counter grows by 100. The memory isn't cleared, so callers must
// fill it before reading it. Blocks go back through KitFree alone, since the returned pointer is
// not the one the allocator gave.
void* KitAlloc(size_t bytes, uint32_t kind) {
    const size_t total = bytes + sizeof(BlockHeader);
    void* raw = s_memory.alloc ? s_memory.alloc(total, kind) : std::malloc(total);
    if (!raw)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->bytes = bytes;
    header->kind = kind;
    {
        CCritSectLock lock(*UsedLock());
        s_used[KindSlot(kind)] += bytes;
    }
    return header + 1;
}

// A null block makes this a plain allocation. When the allocator returns null, neither the header
// nor the counters have been touched, so the old size still stands in both.
void* KitRealloc(void* block, size_t bytes, uint32_t kind) {
    if (!block)
        return KitAlloc(bytes, kind);
    auto* header = static_cast<BlockHeader*>(block) - 1;
    // Size and kind are read before the call, since the old block may be gone once it returns.
    const size_t old = header->bytes;
    const uint32_t oldKind = header->kind;
    const size_t total = bytes + sizeof(BlockHeader);
    void* raw = s_memory.realloc ? s_memory.realloc(header, total, kind) : std::realloc(header, total);
    if (!raw)
        return nullptr;
    header = static_cast<BlockHeader*>(raw);
    header->bytes = bytes;
    header->kind = kind;
    {
        CCritSectLock lock(*UsedLock());
        // The old size leaves under the old kind and the new size enters under the new one, so a
        // block that changes kind also moves from one counter to the other.
        s_used[KindSlot(oldKind)] -= old;
        s_used[KindSlot(kind)] += bytes;
    }
    return header + 1;
}

void KitFree(void* block) {
    if (!block)
        return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    {
        CCritSectLock lock(*UsedLock());
        // The header has to be read before the block is given back; afterwards the memory is no
        // longer the kit's.
        s_used[KindSlot(header->kind)] -= header->bytes;
    }
    if (s_memory.free)
        s_memory.free(header);
    else
        std::free(header);
}

// Builds an object in kit memory, or gives null when there is none. It must be paired with
// KitDelete: a plain delete would hand the allocator an address 16 bytes past the true start.
template <typename T>
T* KitNew() {
    void* block = KitAlloc(sizeof(T), KIT_MEMORY_OTHER);
    return block ? new (block) T() : nullptr;
}

// Accepts null, which lets failure paths call it without a test.
template <typename T>
void KitDelete(T* object) {
    if (!object)
        return;
    object->~T();
    KitFree(object);
}

// ---------------------------------------------------------------------------
// WAV.

namespace {

// Puts the number together byte by byte, lowest first, so neither the alignment of p nor the byte
// order of the machine matters: 44 AC 00 00 gives 0xAC44, which is 44100.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

// Walks the chunks until it has a format followed by data. The caller's info is written only on
// success, and its data pointer leads into the given bytes, which must therefore outlive it.
EResult KitParseWav(const void* bytes, size_t size, WavInfo* info) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Twelve bytes are the container's tag, its size and the form type. The size field is not
    // looked at; the size argument sets the bounds.
    if (!p || size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return KIT_ERR_FORMAT;
    bool haveFormat = false;
    WavInfo found = {};
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunkBytes = ReadU32(p + at + 4);
        const uint8_t* body = p + at + 8;
        // The loop condition guarantees eight header bytes, so this subtraction can't wrap.
        const size_t left = size - at - 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (chunkBytes < 16 || chunkBytes > left)
                return KIT_ERR_FORMAT;
            uint16_t tag = ReadU16(body);
            found.channels = ReadU16(body + 2);
            found.rate = ReadU32(body + 4);
            found.bitsPerSample = ReadU16(body + 14);
            if (tag == 0xFFFE && chunkBytes >= 40)
                tag = ReadU16(body + 24);  // extensible: the sub-format's tag
            // Float is taken at 32 bits only. Tag 3 with another depth falls into the next test
            // and is refused there, since its tag isn't 1.
            if (tag == 3 && found.bitsPerSample == 32)
                found.isFloat = 1;
            else if (tag != 1 || (found.bitsPerSample != 8 && found.bitsPerSample != 16 && found.bitsPerSample != 24))
                return KIT_ERR_FORMAT;
            // With at least one channel of at least 8 bits, the frame size worked out for the data
            // chunk is never zero, so the remainder taken there is defined.
            if (found.channels < 1 || found.channels > 2 || found.rate < 1000 || found.rate > 192000)
                return KIT_ERR_FORMAT;
            haveFormat = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            // Without a format there is no frame size to cut the data by, so a data chunk that
            // comes first is an error.
            if (!haveFormat)
                return KIT_ERR_FORMAT;
            const size_t dataBytes = std::min<size_t>(chunkBytes, left);  // a cut data chunk plays what is there
            // Bytes of one sample for all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
            const uint32_t frameBytes = found.channels * found.bitsPerSample / 8;
            found.data = body;
            // Drops a partial last frame: 1003 bytes in 4-byte frames become 1000. Data shorter
            // than one frame thus ends as zero and is refused.
            found.dataBytes = static_cast<uint32_t>(dataBytes - dataBytes % frameBytes);
            if (found.dataBytes == 0)
                return KIT_ERR_FORMAT;
            *info = found;
            return KIT_OK;
        }
        // Only chunks ahead of the data reach this point. One that claims more than is left is an
        // error, while a data chunk is cut to fit.
        if (chunkBytes > left)
            return KIT_ERR_FORMAT;
        // Chunks start on even offsets, so an odd one is followed by a pad byte: a body of 5 bytes
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size_t(chunkBytes) + (chunkBytes & 1);
    }
    return KIT_ERR_FORMAT;
}

// ---------------------------------------------------------------------------
// System.

CSystem::CSystem() : m_impl(nullptr) {}

CSystem::~CSystem() {
    m_impl->Shutdown();
    KitDelete(m_impl);
}

EResult CSystem::Create(CSystem** out) {
    if (!out)
        return KIT_ERR_INVALID_PARAM;
    *out = nullptr;
    void* block = KitAlloc(sizeof(CSystem), KIT_MEMORY_OTHER);
    if (!block)
        return KIT_ERR_MEMORY;
    auto* system = new (block) CSystem();
    system->m_impl = KitNew<Impl>();
    if (!system->m_impl) {
        system->~CSystem();
        KitFree(block);
        return KIT_ERR_MEMORY;
    }
    // Counted only once the system is complete. From here on KitSetMemoryCallbacks refuses.
    ++s_systems;
    *out = system;
    return KIT_OK;
}

// The object destroys itself, so the caller's pointer is dead afterwards. The count drops last,
// which keeps the allocator hooks fixed until the system's own block has been given back.
void CSystem::Release() {
    this->~CSystem();
    KitFree(this);
    --s_systems;
}

bool CSystem::IsInitialized() const {
    return m_impl->initialized;
}

// Only Init reads these settings, when it creates the output, so they are refused once the system
// runs. A path longer than the buffer is cut, and a null one is stored as an empty string.
EResult CSystem::SetOutput(EOutput output, const char* wavPath) {
    CCritSectLock lock(m_impl->lock);
    if (m_impl->initialized)
        return KIT_ERR_INITIALIZED;
    m_impl->outputKind = output;
    std::snprintf(m_impl->wavPath, sizeof(m_impl->wavPath), "%s", wavPath ? wavPath : "");
    return KIT_OK;
}

EResult CSystem::SetSoftwareChannels(int count) {
    CCritSectLock lock(m_impl->lock);
    if (m_impl->initialized || count < 0)
        return KIT_ERR_INVALID_PARAM;
    m_impl->softwareChannels = count;
    return KIT_OK;
}

// Taken before Init only, which passes both figures on to the output. They size the output's
// buffering; mixing still goes in steps of KIT_MIX_BLOCK.
EResult CSystem::SetMixBuffer(uint32_t frames, uint32_t buffers) {
    CCritSectLock lock(m_impl->lock);
    if (m_impl->initialized || frames < 64 || frames > 16384 || buffers < 2 || buffers > 32)
        return KIT_ERR_INVALID_PARAM;
    m_impl->mixFrames = frames;
    m_impl->mixBuffers = buffers;
    return KIT_OK;
}

// Makes a unit and enters it in dsps, the list that owns every unit: whatever is still there at
// Shutdown gets freed. The unit is connected to nothing yet. Returns null with everything undone
// if a step fails.
Dsp* CSystem::Impl::NewDsp(EDspType type) {
    Dsp* dsp = KitNew<Dsp>();
    if (!dsp)
        return nullptr;
    if (!dsps.Add(dsp)) {
        KitDelete(dsp);
        return nullptr;
    }
    dsp->type = type;
    dsp->active = true;
    dsp->read = nullptr;
    dsp->user = 0;
    dsp->work = nullptr;
    std::memset(dsp->params, 0, sizeof(dsp->params));
    std::memset(dsp->state, 0, sizeof(dsp->state));
    switch (type) {
        case KIT_DSP_LOWPASS:
        case KIT_DSP_LOWPASS_SIMPLE:
            dsp->params[0] = 5000.0f;
            break;
        case KIT_DSP_HIGHPASS:
        case KIT_DSP_HIGHPASS_SIMPLE:
            dsp->params[0] = 1000.0f;
            break;
        default:
            break;
    }
    // Done last, because it works from the unit itself, whose type and parameters have to be in
    // place by then.
    if (!KitDspAllocWork(dsp)) {
        dsps.Remove(dsp);
        KitDelete(dsp);
        return nullptr;
    }
    return dsp;
}

namespace {

// Removes every occurrence, as the same connection may have been made more than once. Going
// backwards keeps the indexes still to be visited valid after a removal.
void Unlink(TKitArray<Dsp*>& list, Dsp* dsp) {
    for (uint32_t i = list.Count(); i-- > 0;) {
        if (list[i] == dsp)
            list.RemoveAt(i);
    }
}

// A connection is recorded at both ends, and both must change together: DisconnectAll finds the
// neighbours to clean up through the unit's own lists. Connecting the same pair twice records it
// twice.
void Connect(Dsp* dsp, Dsp* input) {
    dsp->inputs.Add(input);
    input->outputs.Add(dsp);
}

// Takes the unit out of its neighbours' lists first and only then clears its own, which is where
// the neighbours are found. Each side can be cut alone; DestroyGroup, for one, cuts only the
// outputs of a child's head.
void DisconnectAll(Dsp* dsp, bool inputs, bool outputs) {
    if (inputs) {
        for (uint32_t i = 0; i < dsp->inputs.Count(); ++i)
            Unlink(dsp->inputs[i]->outputs, dsp);
        dsp->inputs.Clear();
    }
    if (outputs) {
        for (uint32_t i = 0; i < dsp->outputs.Count(); ++i)
            Unlink(dsp->outputs[i]->inputs, dsp);
        dsp->outputs.Clear();
    }
}

}  // namespace

// Removes every pointer to the unit before its memory goes: graph connections, the reverb unit,
// group chains, the owning list and channel chains. A new place that stores a Dsp pointer must be
// cleared here too, or the mixer would follow a dead one.
void CSystem::Impl::FreeDsp(Dsp* dsp) {
    DisconnectAll(dsp, true, true);
    KitDspFreeWork(dsp);
    if (dsp == reverbUnit)
        reverbUnit = nullptr;
    for (uint32_t g = 0; g < groups.Count(); ++g)
        Unlink(groups[g]->chain, dsp);
    dsps.Remove(dsp);
    for (int c = 0; c < channelCount; ++c) {
        Channel& channel = channels[c];
        for (uint32_t i = channel.chainCount; i-- > 0;) {
            if (channel.chain[i] == dsp) {
                // Closes the gap and keeps the order of the remaining units. Removing entry 1 of 4
                // moves 4 - 1 - 1 = 2 pointers down.
                std::memmove(channel.chain + i, channel.chain + i + 1, (channel.chainCount - i - 1) * sizeof(Dsp*));
                --channel.chainCount;
            }
        }
    }
    KitDelete(dsp);
}

// Gets all memory first and tests it in one go, then links the graph, resets the channels and
// opens the output. On failure Shutdown clears up what was made. A count of zero or less picks the
// default; 4095 is the most accepted, well within the 16 bits a handle has for the slot.
EResult CSystem::Init(int virtualChannels, uint32_t flags) {
    CCritSectLock lock(m_impl->lock);
    Impl& s = *m_impl;
    if (s.initialized)
        return KIT_ERR_INITIALIZED;
    if (virtualChannels <= 0)
        virtualChannels = KIT_DEFAULT_VIRTUAL;
    if (virtualChannels > 4095)
        return KIT_ERR_INVALID_PARAM;
    s.channels = static_cast<Channel*>(KitAlloc(sizeof(Channel) * size_t(virtualChannels), KIT_MEMORY_OTHER));
    s.history = static_cast<float*>(KitAlloc(sizeof(float) * KIT_WAVE_HISTORY * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    s.scratch = static_cast<float*>(KitAlloc(sizeof(float) * KIT_MIX_BLOCK * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    s.channelBuffer =
        static_cast<float*>(KitAlloc(sizeof(float) * KIT_MIX_BLOCK * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    s.reverbSend = static_cast<float*>(KitAlloc(sizeof(float) * KIT_MIX_BLOCK * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    s.head = s.NewDsp(KIT_DSP_HEAD);
    s.master = KitNew<ChannelGroup>();
    if (s.master) {
        s.master->head = s.NewDsp(KIT_DSP_HEAD);
        s.master->buffer =
            static_cast<float*>(KitAlloc(sizeof(float) * KIT_MIX_BLOCK * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    }
    s.reverbUnit = s.NewDsp(KIT_DSP_SFX_REVERB);
    if (!s.channels || !s.history || !s.scratch || !s.channelBuffer || !s.reverbSend || !s.head || !s.master ||
        !s.master->head || !s.master->buffer || !s.reverbUnit) {
        s.Shutdown();
        return KIT_ERR_MEMORY;
    }
    s.initFlags = flags;
    s.groups.Add(s.master);
    // The graph starts as head, fed by the master group's head, fed by the reverb unit. Callers
    // can walk it through GetDspInput starting from GetDspHead.
    Connect(s.head, s.master->head);
    Connect(s.master->head, s.reverbUnit);
    // Set only now that the table exists, as FreeDsp and DestroyGroup walk this many slots.
    s.channelCount = virtualChannels;
    for (int c = 0; c < virtualChannels; ++c) {
        // ResetChannel keeps the generation it finds, and the table is raw memory here, so the
        // generation has to be written first.
        s.channels[c].generation = 1;
        s.ResetChannel(s.channels[c]);
    }
    // GetWaveData may be called before anything was mixed, and KitAlloc doesn't clear, so without
    // this it would return whatever the memory held.
    std::memset(s.history, 0, sizeof(float) * KIT_WAVE_HISTORY * KIT_OUT_CHANNELS);
    s.historyPos = 0;
    s.dspClock = 0;
    // Starts the time count, so that the first Update mixes just what has passed since Init.
    s.lastUpdateMs = TimeGetMs();

    EResult result = KIT_OK;
    s.output = OutputCreate(s.outputKind, s.wavPath, s.mixFrames, s.mixBuffers, &result);
    if (!s.output) {
        s.Shutdown();
        return result;
    }
    s.streamer.Start();
    // Must be set before the output starts, because Mix hands out silence as long as it is false.
    // A callback on another thread waits for the lock until Init has returned.
    s.initialized = true;
    // The SDL output pulls from here on its own thread.
    s.output->Start([](void* user, float* out, uint32_t frames) {
        auto* impl = static_cast<Impl*>(user);
        CCritSectLock outputLock(impl->lock);
        impl->Mix(out, frames);
    }, &s);
    return KIT_OK;
}

// Takes everything down in an order in which nothing freed is still reachable, and leaves pointers
// null and counts zero. Init's failure paths come here with the lock already held, so the lock
// must let the same thread enter again.
void CSystem::Impl::Shutdown() {
    if (output) {
        output->Stop();  // outside the lock: the SDL thread may be waiting on it
        OutputDestroy(output);
        output = nullptr;
    }
    CCritSectLock held(lock);
    initialized = false;
    // Load jobs are cancelled while both the streamer and the sounds still exist; a job left alive
    // could outlast the sound it loads.
    for (uint32_t i = 0; i < sounds.Count(); ++i) {
        if (sounds[i]->load)
            streamer.CancelJob(sounds[i]->load);
        sounds[i]->load = nullptr;
    }
    streamer.Stop();  // frees the channels' streams and what load jobs remain
    // Init adds the master group first, so it is entry 0 and stays to the end. DestroyGroup needs
    // it, since channels of a dying group are handed to it. Taking the last entry each time works
    // because DestroyGroup removes it from the list.
    while (groups.Count() > 1)
        DestroyGroup(groups[groups.Count() - 1]);
    if (master) {
        FreeDsp(master->head);
        KitFree(master->buffer);
        KitDelete(master);
        master = nullptr;
    }
    // The list still names the master group deleted just above. It has to be empty before the next
    // FreeDsp, which looks through the chain of every listed group.
    groups.Clear();
    if (head) {
        FreeDsp(head);
        head = nullptr;
    }
    for (uint32_t i = 0; i < sounds.Count(); ++i)
        KitDeleteSound(sounds[i]);
    sounds.Clear();
    for (uint32_t i = 0; i < soundGroups.Count(); ++i)
        KitDelete(soundGroups[i]);
    soundGroups.Clear();
    // What is left are units callers made and didn't release, and the reverb unit. FreeDsp takes
    // each out of this list, so the count falls to zero.
    while (dsps.Count())
        FreeDsp(dsps[dsps.Count() - 1]);
    // Only after the last FreeDsp, because that searches the channels' chains.
    KitFree(channels);
    channels = nullptr;
    channelCount = 0;
    KitFree(history);
    history = nullptr;
    KitFree(scratch);
    scratch = nullptr;
    KitFree(channelBuffer);
    channelBuffer = nullptr;
    KitFree(reverbSend);
    reverbSend = nullptr;
    KitFree(streamBuffer);
    streamBuffer = nullptr;
    streamFrames = 0;
}

// For an output that doesn't pull by itself, mixes as many frames as time has passed since the
// last call; one that does is left to its own thread. Either way the load figures are worked out
// afresh.
EResult CSystem::Update() {
    const uint64_t start = TimeGetPerfCounter();
    Impl& s = *m_impl;
    {
        CCritSectLock lock(s.lock);
        if (!s.initialized)
            return KIT_ERR_NOT_INITIALIZED;
    }
    if (!s.output->PullsItself()) {
        const uint32_t now = TimeGetMs();
        // Capped at one second, so that a long pause doesn't have to be mixed in one go; time
        // beyond that is dropped. The unsigned difference stays right when the millisecond counter
        // wraps.
        const uint32_t elapsed = std::min<uint32_t>(now - s.lastUpdateMs, 1000);
        s.lastUpdateMs = now;
        // Called without the lock held here, as MixFrames takes it for itself. At a rate of 48000,
        // say, 20 ms would ask for 20 * 48 = 960 frames.
        MixFrames(elapsed * (KIT_RATE / 1000));
    }
    CCritSectLock lock(s.lock);
    const uint64_t ticks = TimeGetPerfCounter() - start;
    s.updateTicks = ticks;
    const double seconds = double(s.mixedFrames) / KIT_RATE;
    const double mixSeconds = double(TimePerfTicksToMicroseconds(s.mixTicks)) / 1e6;
    // Time spent mixing as a share of the sound it produced: 10 ms of work for half a second of
    // sound is 2 percent. Nothing mixed gives 0 instead of a division by zero.
    s.usage.dsp = seconds > 0 ? float(mixSeconds / seconds * 100.0) : 0.0f;
    s.usage.stream = 0.0f;
    // Measured against a frame of a thirtieth of a second: an Update that takes 1 ms counts as 3
    // percent.
    s.usage.update = float(double(TimePerfTicksToMicroseconds(ticks)) / 1e6 / (1.0 / 30.0) * 100.0);
    // Starts a new measurement after a second's worth of sound, so the figure follows the present
    // load and not the average since Init.
    if (s.mixedFrames >= KIT_RATE) {
        s.mixedFrames = 0;
        s.mixTicks = 0;
    }
    return KIT_OK;
}

// Mixes and pushes the result to the output, whoever asks for it. The scratch buffer holds a
// single block, hence the steps: two and a half blocks take three turns, the last a short one.
EResult CSystem::MixFrames(uint32_t frames) {
    CCritSectLock lock(m_impl->lock);
    Impl& s = *m_impl;
    if (!s.initialized)
        return KIT_ERR_NOT_INITIALIZED;
    while (frames) {
        const uint32_t n = std::min(frames, KIT_MIX_BLOCK);
        s.MixBlock(s.scratch, n);
        s.output->Write(s.scratch, n);
        frames -= n;
    }
    return KIT_OK;
}

// The pulling side of mixing. It renders straight into the output's buffer and expects the caller
// to hold the lock, as the callback made in Init does. The buffer is always filled, with silence
// if the system isn't running, because the output will play whatever is in it.
void CSystem::Impl::Mix(float* out, uint32_t frames) {
    if (!initialized) {
        std::memset(out, 0, sizeof(float) * frames * KIT_OUT_CHANNELS);
        return;
    }
    while (frames) {
        const uint32_t n = std::min(frames, KIT_MIX_BLOCK);
        MixBlock(out, n);
        out += n * KIT_OUT_CHANNELS;
        frames -= n;
    }
}

// ---------------------------------------------------------------------------
// Channels.

Channel* CSystem::Impl::Lookup(ChannelHandle handle) {
    // The low 16 bits hold the slot plus one, the bits above the generation: 0x30005 means slot 4,
    // generation 3. Once that channel ends, the slot moves to generation 4 and the old handle
    // finds nothing. The pointer returned is good only while the lock is held.
    const uintptr_t index = (handle & 0xFFFF);
    if (!handle || index == 0 || int(index) > channelCount)
        return nullptr;
    Channel& channel = channels[index - 1];
    if (!channel.inUse || channel.generation != uint32_t(handle >> 16))
        return nullptr;
    return &channel;
}

ChannelHandle CSystem::Impl::HandleOf(const Channel& channel) const {
    // Slot 0 in generation 1 gives 0x10001. Because the slot is stored plus one, no handle is ever
    // 0, which leaves 0 free to mean no channel.
    return (ChannelHandle(channel.generation) << 16) | ChannelHandle(&channel - channels + 1);
}

// Puts a slot back to its defaults and out of use, keeping only the generation. The stream pointer
// is wiped without being released, so a channel that has one must go through EndChannel.
void CSystem::Impl::ResetChannel(Channel& c) {
    const uint32_t generation = c.generation;
    std::memset(&c, 0, sizeof(c));
    c.generation = generation;
    c.volume = 1.0f;
    c.panLevel = 1.0f;
    c.doppler = 1.0f;
    c.priority = KIT_DEFAULT_PRIORITY;
    c.loopCount = -1;
    c.direction = 1;
}

void CSystem::Impl::EndChannel(Channel& c) {
    // The stream goes to the streamer before the reset below wipes the only pointer the channel
    // has to it.
    if (c.stream)
        streamer.Drop(c.stream);
    // This is what makes outstanding handles to the channel invalid. On overflow the count skips 0
    // and goes on from 1, the value Init starts with.
    ++c.generation;
    if ((c.generation & 0xFFFFFFFFu) == 0)
        c.generation = 1;
    ResetChannel(c);
}

// A stream loops on its own thread, whole or between the loop points,
// forwards or back and forth.
void CSystem::Impl::SyncStreamLoop(Channel& c) {
    if (!c.stream)
        return;
    // The stream gets its own copy of the loop settings, so this has to be called after every
    // change of mode, loop points or loop count; otherwise the stream goes on with the old ones.
    const uint32_t loopBits = c.mode & KIT_MODE_LOOP_MASK;
    c.stream->SetLoop(loopBits == KIT_MODE_LOOP_NORMAL || loopBits == KIT_MODE_LOOP_BIDI,
                      loopBits == KIT_MODE_LOOP_BIDI, c.loopStart, c.loopEnd, c.loopCount);
}

bool CSystem::IsChannelValid(ChannelHandle channel) {
    CCritSectLock lock(m_impl->lock);
    return m_impl->Lookup(channel) != nullptr;
}

// Applies the sound group's limit first and looks for a slot afterwards, so that a channel ended
// for the limit can be the one reused. The handle is set to 0 up front and stays so on failure.
EResult CSystem::PlaySound(Sound* sound, bool paused, ChannelHandle* out) {
    CCritSectLock lock(m_impl->lock);
    Impl& s = *m_impl;
    if (!out || !sound)
        return KIT_ERR_INVALID_PARAM;
    *out = 0;
    if (!s.initialized)
        return KIT_ERR_NOT_INITIALIZED;
    bool muted = false;
    // A negative limit means none. A limit of 0 is always reached: the sound then plays muted
    // under behavior 1 and is refused otherwise, as there is no channel to replace.
    if (SoundGroup* group = sound->group; group && group->maxAudible >= 0) {
        int playing = 0;
        Channel* weakest = nullptr;
        for (int i = 0; i < s.channelCount; ++i) {
            Channel& c = s.channels[i];
            // Muted channels don't count, so sounds started muted over the limit don't use it up.
            if (!c.inUse || !c.sound || c.sound->group != group || c.muted)
                continue;
            ++playing;
            // A larger priority number is less important, and a smaller order is older. With
            // priorities 128, 200 and 200 started in that order, the second is picked.
            if (!weakest || c.priority > weakest->priority ||
                (c.priority == weakest->priority && c.order < weakest->order))
                weakest = &c;
        }
        if (playing >= group->maxAudible) {
            // Behavior 1 starts the sound muted, 2 ends the weakest channel of the group to make
            // room, and anything else refuses the new sound.
            if (group->behavior == 1)
                muted = true;
            else if (group->behavior == 2 && weakest)
                s.EndChannel(*weakest);
            else
                return KIT_ERR_MAX_AUDIBLE;
        }
    }
    Channel* slot = nullptr;
    for (int i = 0; i < s.channelCount && !slot; ++i) {
        if (!s.channels[i].inUse)
            slot = &s.channels[i];
    }
    if (!slot) {
        // Every channel is taken: the least important, then the oldest, goes.
        for (int i = 0; i < s.channelCount; ++i) {
            Channel& c = s.channels[i];
            // Channels more important than the default are never taken. The new channel starts
            // with the default priority itself, so it can only push out one that matters no more
            // than it does. If all are above that, the call fails.
            if (c.priority < KIT_DEFAULT_PRIORITY)
                continue;
            if (!slot || c.priority > slot->priority || (c.priority == slot->priority && c.order < slot->order))
                slot = &c;
        }
        if (!slot)
            return KIT_ERR_CHANNEL_ALLOC;
        s.EndChannel(*slot);
    }
    Channel& c = *slot;
    // A free slot has been through ResetChannel, so only what differs from the defaults is set
    // from here on.
    c.inUse = true;
    c.paused = paused;
    c.muted = muted;
    c.sound = sound;
    c.group = s.master;
    c.frequency = float(sound->rate);
    c.mode = sound->mode;
    c.loopStart = 0;
    // The loop end is the last frame played, not the one after it: 1000 frames give 999. A length
    // of 0 leaves it at 0, so that the subtraction doesn't wrap.
    c.loopEnd = sound->frames ? sound->frames - 1 : 0;
    // A rising number for each start, by which the oldest channel is told when one has to give
    // way.
    c.order = ++s.playOrder;
    if (sound->streamed) {
        c.loopEnd = KIT_STREAM_NO_END;
        c.stream = s.streamer.Add(sound->encoded, sound->encodedBytes, sound->path);
        if (!c.stream) {
            // The generation can stay as it is, since no handle to this channel has been given out
            // yet.
            s.ResetChannel(c);
            return KIT_ERR_MEMORY;
        }
        s.SyncStreamLoop(c);
    }
    *out = s.HandleOf(c);
    return KIT_OK;
}

// Declares the lock and c in the calling method, so the lock is held until that method returns. It
// belongs at the top, once per method; being several statements, it can't be the body of an if. On
// a dead handle the method returns before it touches its out parameters.
#define KIT_CHANNEL(handle)                      \
    CCritSectLock lock(m_impl->lock);            \
    Channel* c = m_impl->Lookup(handle);         \
    if (!c)                                      \
        return KIT_ERR_INVALID_HANDLE

// A paused channel still counts as playing; only one that has ended does not.
EResult CSystem::IsPlaying(ChannelHandle channel, bool* playing) {
    KIT_CHANNEL(channel);
    *playing = !c->ended;
    return KIT_OK;
}

EResult CSystem::GetPaused(ChannelHandle channel, bool* paused) {
    KIT_CHANNEL(channel);
    *paused = c->paused;
    return KIT_OK;
}

EResult CSystem::SetPaused(ChannelHandle channel, bool paused) {
    KIT_CHANNEL(channel);
    c->paused = paused;
    return KIT_OK;
}

// The handle is dead as soon as this returns, and the slot can be taken by the next sound.
EResult CSystem::Stop(ChannelHandle channel) {
    KIT_CHANNEL(channel);
    m_impl->EndChannel(*c);
    return KIT_OK;
}

EResult CSystem::GetVolume(ChannelHandle channel, float* volume) {
    KIT_CHANNEL(channel);
    *volume = c->volume;
    return KIT_OK;
}

EResult CSystem::SetVolume(ChannelHandle channel, float volume) {
    KIT_CHANNEL(channel);
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    return KIT_OK;
}

EResult CSystem::GetPan(ChannelHandle channel, float* pan) {
    KIT_CHANNEL(channel);
    *pan = c->pan;
    return KIT_OK;
}

EResult CSystem::SetPan(ChannelHandle channel, float pan) {
    KIT_CHANNEL(channel);
    c->pan = std::clamp(pan, -1.0f, 1.0f);
    // Pan and speaker mix exclude each other, and the later call wins: a new pan switches the mix
    // off, though its levels stay stored.
    c->hasSpeakerMix = false;
    return KIT_OK;
}

EResult CSystem::GetFrequency(ChannelHandle channel, float* frequency) {
    KIT_CHANNEL(channel);
    *frequency = c->frequency;
    return KIT_OK;
}

EResult CSystem::SetFrequency(ChannelHandle channel, float frequency) {
    KIT_CHANNEL(channel);
    // Written as a negated test so that NaN, for which every comparison is false, is refused too.
    // Zero is allowed.
    if (!(frequency >= 0.0f) || frequency > 8.0f * KIT_RATE)
        return KIT_ERR_INVALID_PARAM;
    c->frequency = frequency;
    return KIT_OK;
}

EResult CSystem::GetMode(ChannelHandle channel, uint32_t* mode) {
    KIT_CHANNEL(channel);
    *mode = c->mode;
    return KIT_OK;
}

EResult CSystem::SetMode(ChannelHandle channel, uint32_t mode) {
    KIT_CHANNEL(channel);
    c->mode = mode;
    m_impl->SyncStreamLoop(*c);
    return KIT_OK;
}

EResult CSystem::SetPositionMs(ChannelHandle channel, uint32_t ms) {
    KIT_CHANNEL(channel);
    // Position in the sound's own frames: 1500 ms at 44100 is frame 66150. Working in double keeps
    // the product from overflowing.
    const double frame = double(ms) * c->sound->rate / 1000.0;
    // A length of 0 frames turns the check off, since there is nothing to compare with. The frame
    // just past the end is refused as well.
    if (c->sound->frames && frame >= c->sound->frames)
        return KIT_ERR_INVALID_PARAM;
    if (c->stream) {
        // The stream restarts from there once its thread has sought.
        c->stream->SeekFrame(uint64_t(frame));
        // The seek carries the absolute position, so the channel's own cursor begins again at 0.
        // The streamer is woken after the request is in place, so that it finds it at once.
        c->cursor = 0.0;
        m_impl->streamer.Wake();
        return KIT_OK;
    }
    c->cursor = frame;
    return KIT_OK;
}

EResult CSystem::SetEndDelayMs(ChannelHandle channel, uint32_t ms) {
    KIT_CHANNEL(channel);
    // Kept in output frames, not the sound's own. The product needs 64 bits: 100000 ms at a rate
    // of 48000 would be 4.8 billion, more than 32 bits hold.
    c->endDelay = uint32_t(uint64_t(ms) * KIT_RATE / 1000);
    return KIT_OK;
}

EResult CSystem::SetStartClock(ChannelHandle channel, uint64_t clock) {
    KIT_CHANNEL(channel);
    c->startClock = clock;
    return KIT_OK;
}

EResult CSystem::SetLoopCount(ChannelHandle channel, int count) {
    KIT_CHANNEL(channel);
    c->loopCount = count;
    m_impl->SyncStreamLoop(*c);
    return KIT_OK;
}

EResult CSystem::SetLoopPoints(ChannelHandle channel, uint32_t start, uint32_t end) {
    KIT_CHANNEL(channel);
    // Both points are frames inside the loop, so a sound of 1000 frames takes an end of 999 at
    // most, and a loop spans at least two frames.
    if (start >= end || (c->sound->frames && end >= c->sound->frames))
        return KIT_ERR_INVALID_PARAM;
    c->loopStart = start;
    c->loopEnd = end;
    // Tells points set by the caller from those PlaySound filled in for the whole sound.
    c->loopSet = true;
    m_impl->SyncStreamLoop(*c);
    return KIT_OK;
}

EResult CSystem::GetOcclusion(ChannelHandle channel, float* direct, float* reverb) {
    KIT_CHANNEL(channel);
    *direct = c->direct;
    *reverb = c->reverbOcclusion;
    return KIT_OK;
}

EResult CSystem::SetOcclusion(ChannelHandle channel, float direct, float reverb) {
    KIT_CHANNEL(channel);
    c->direct = std::clamp(direct, 0.0f, 1.0f);
    c->reverbOcclusion = std::clamp(reverb, 0.0f, 1.0f);
    return KIT_OK;
}

EResult CSystem::GetPanLevel(ChannelHandle channel, float* level) {
    KIT_CHANNEL(channel);
    *level = c->panLevel;
    return KIT_OK;
}

EResult CSystem::SetPanLevel(ChannelHandle channel, float level) {
    KIT_CHANNEL(channel);
    c->panLevel = std::clamp(level, 0.0f, 1.0f);
    return KIT_OK;
}

EResult CSystem::GetSpread(ChannelHandle channel, float* degrees) {
    KIT_CHANNEL(channel);
    *degrees = c->spread;
    return KIT_OK;
}

EResult CSystem::SetSpread(ChannelHandle channel, float degrees) {
    KIT_CHANNEL(channel);
    c->spread = std::clamp(degrees, 0.0f, 360.0f);
    return KIT_OK;
}

EResult CSystem::SetDopplerLevel(ChannelHandle channel, float level) {
    KIT_CHANNEL(channel);
    c->doppler = level;
    return KIT_OK;
}

EResult CSystem::Set3dPosition(ChannelHandle channel, const float* position) {
    KIT_CHANNEL(channel);
    std::memcpy(c->position, position, sizeof(c->position));
    return KIT_OK;
}

EResult CSystem::Set3dVelocity(ChannelHandle channel, const float* velocity) {
    KIT_CHANNEL(channel);
    std::memcpy(c->velocity, velocity, sizeof(c->velocity));
    return KIT_OK;
}

EResult CSystem::SetPriority(ChannelHandle channel, int priority) {
    KIT_CHANNEL(channel);
    // Larger numbers give way first. Below the default, a channel is never taken for want of
    // slots, but a sound group with behavior 2 may still end it.
    if (priority < 0 || priority > 256)
        return KIT_ERR_INVALID_PARAM;
    c->priority = priority;
    return KIT_OK;
}

EResult CSystem::SetSpeakerMix(ChannelHandle channel, const float* levels) {
    KIT_CHANNEL(channel);
    // Reads eight levels, so the caller's array must have that many. Gains up to 5 are let
    // through, unlike the channel volume, which stops at 1.
    for (int i = 0; i < 8; ++i)
        c->speakerMix[i] = std::clamp(levels[i], 0.0f, 5.0f);
    c->hasSpeakerMix = true;
    return KIT_OK;
}

EResult CSystem::SetReverbLevels(ChannelHandle channel, int direct, int room) {
    KIT_CHANNEL(channel);
    c->reverbDirect = direct;
    c->reverbRoom = room;
    return KIT_OK;
}

EResult CSystem::SetChannelGroup(ChannelHandle channel, ChannelGroup* group) {
    KIT_CHANNEL(channel);
    c->group = group ? group : m_impl->master;
    return KIT_OK;
}

EResult CSystem::GetStreamBuffered(ChannelHandle channel, uint32_t* frames, bool* ended) {
    KIT_CHANNEL(channel);
    if (!frames || !ended)
        return KIT_ERR_INVALID_PARAM;
    *frames = 0;
    // A sound whose load ended meanwhile starts its stream now.
    if ((c->sound->load || (c->sound->streamed && !c->stream)) && !m_impl->ReadyChannel(*c) && !c->inUse) {
        *ended = true;
        // ReadyChannel may give the channel up. A slot out of use has been reset and holds no
        // sound, so the lines below, which read c->sound, must not run.
        return KIT_OK;
    }
    *ended = !c->sound->load;  // a sound still loading has all to come
    if (c->stream) {
        const int state = c->stream->state.load(std::memory_order_acquire);
        // Taken while the system lock is held. To avoid a deadlock, code that holds a stream's
        // lock must not wait for the system lock.
        std::lock_guard<std::mutex> held(c->stream->lock);
        *frames = c->stream->fill;
        *ended = state == STREAM_FAILED || (c->stream->ended && !c->stream->seekPending);
    }
    return KIT_OK;
}

EResult CSystem::GetCurrentSound(ChannelHandle channel, Sound** sound) {
    KIT_CHANNEL(channel);
    *sound = c->sound;
    return KIT_OK;
}

EResult CSystem::AddChannelDsp(ChannelHandle channel, Dsp* dsp) {
    KIT_CHANNEL(channel);
    // The chain is a fixed array, so a full one refuses. The channel only borrows the unit: ending
    // the channel forgets it without freeing it, and FreeDsp takes a released unit out of the
    // chain.
    if (!dsp || c->chainCount == KIT_CHANNEL_DSPS)
        return KIT_ERR_INVALID_PARAM;
    c->chain[c->chainCount++] = dsp;
    return KIT_OK;
}

#undef KIT_CHANNEL

int CSystem::GetChannelsPlaying() {
    CCritSectLock lock(m_impl->lock);
    int count = 0;
    for (int i = 0; i < m_impl->channelCount; ++i)
        count += m_impl->channels[i].inUse && !m_impl->channels[i].ended;
    return count;
}

// ---------------------------------------------------------------------------
// Channel groups.

EResult CSystem::CreateChannelGroup(ChannelGroup** out) {
    CCritSectLock lock(m_impl->lock);
    Impl& s = *m_impl;
    if (!out)
        return KIT_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!s.initialized)
        return KIT_ERR_NOT_INITIALIZED;
    ChannelGroup* group = KitNew<ChannelGroup>();
    if (!group)
        return KIT_ERR_MEMORY;
    group->head = s.NewDsp(KIT_DSP_HEAD);
    group->buffer = static_cast<float*>(KitAlloc(sizeof(float) * KIT_MIX_BLOCK * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    // Nothing points to the group yet, so whatever was obtained can simply be freed; KitFree takes
    // the null buffer as well.
    if (!group->head || !group->buffer) {
        if (group->head)
            s.FreeDsp(group->head);
        KitFree(group->buffer);
        KitDelete(group);
        return KIT_ERR_MEMORY;
    }
    // A new group begins under the master group. Parent pointer, child list and unit graph
    // describe the same tree and must be changed together, as AddGroup and DestroyGroup do too.
    group->parent = s.master;
    s.master->children.Add(group);
    Connect(s.master->head, group->head);
    s.groups.Add(group);
    *out = group;
    return KIT_OK;
}

void CSystem::Impl::DestroyGroup(ChannelGroup* group) {
    // Its channels go to the master group, its children to its parent.
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].group == group)
            channels[i].group = master;
    }
    ChannelGroup* parent = group->parent ? group->parent : master;
    for (uint32_t i = 0; i < group->children.Count(); ++i) {
        ChannelGroup* child = group->children[i];
        child->parent = parent;
        parent->children.Add(child);
        // Cuts all outputs of the child's head, including any a caller added through AddDspInput,
        // and then links it to the new parent alone.
        DisconnectAll(child->head, false, true);
        Connect(parent->head, child->head);
    }
    if (group->parent) {
        for (uint32_t i = 0; i < group->parent->children.Count(); ++i) {
            if (group->parent->children[i] == group) {
                group->parent->children.RemoveAt(i);
                break;
            }
        }
    }
    for (uint32_t i = 0; i < groups.Count(); ++i) {
        if (groups[i] == group) {
            groups.RemoveAt(i);
            break;
        }
    }
    // The group has left the list by now, so FreeDsp no longer looks through its chain. Units in
    // that chain are not freed; they stay in dsps until released or until Shutdown.
    FreeDsp(group->head);
    KitFree(group->buffer);
    KitDelete(group);
}

EResult CSystem::ReleaseChannelGroup(ChannelGroup* group) {
    CCritSectLock lock(m_impl->lock);
    // The master group is the fallback for every channel and child group, so it lasts until
    // Shutdown.
    if (!group || group == m_impl->master)
        return KIT_ERR_INVALID_PARAM;
    m_impl->DestroyGroup(group);
    return KIT_OK;
}

ChannelGroup* CSystem::GetMasterChannelGroup() {
    CCritSectLock lock(m_impl->lock);
    return m_impl->master;
}

EResult CSystem::AddGroup(ChannelGroup* parent, ChannelGroup* child) {
    CCritSectLock lock(m_impl->lock);
    if (!parent || !child || child == m_impl->master || child == parent)
        return KIT_ERR_INVALID_PARAM;
    // Climbs from the new parent to the root. Meeting the child on the way means the parent lies
    // below it, and the tree could then never be folded to an end.
    for (ChannelGroup* up = parent; up; up = up->parent) {
        if (up == child)
            return KIT_ERR_INVALID_PARAM;  // would make a loop
    }
    if (child->parent) {
        auto& siblings = child->parent->children;
        for (uint32_t i = 0; i < siblings.Count(); ++i) {
            if (siblings[i] == child) {
                siblings.RemoveAt(i);
                break;
            }
        }
        // Removes just the link between the two heads, at both ends, and leaves the child's other
        // connections alone.
        Unlink(child->parent->head->inputs, child->head);
        Unlink(child->head->outputs, child->parent->head);
    }
    child->parent = parent;
    parent->children.Add(child);
    Connect(parent->head, child->head);
    return KIT_OK;
}

EResult CSystem::SetGroupVolume(ChannelGroup* group, float volume) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    // Only bounded from below, so a group may amplify, while a channel's volume can't go above 1.
    group->volume = std::max(volume, 0.0f);
    return KIT_OK;
}

EResult CSystem::GetGroupVolume(ChannelGroup* group, float* volume) {
    CCritSectLock lock(m_impl->lock);
    if (!group || !volume)
        return KIT_ERR_INVALID_PARAM;
    *volume = group->volume;
    return KIT_OK;
}

int CSystem::GetGroupChannelCount(ChannelGroup* group) {
    CCritSectLock lock(m_impl->lock);
    // Counts channels directly in this group, not those of its children. Ended channels still
    // holding a slot are included, unlike in GetChannelsPlaying.
    int count = 0;
    for (int i = 0; i < m_impl->channelCount; ++i)
        count += m_impl->channels[i].inUse && m_impl->channels[i].group == group;
    return count;
}

EResult CSystem::OverrideGroup3d(ChannelGroup* group, const float* position, const float* velocity) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    // Written once into the channels the group has now; one that joins later keeps its own values.
    // A null argument leaves that part as it is.
    for (int i = 0; i < m_impl->channelCount; ++i) {
        Channel& c = m_impl->channels[i];
        if (!c.inUse || c.group != group)
            continue;
        if (position)
            std::memcpy(c.position, position, sizeof(c.position));
        if (velocity)
            std::memcpy(c.velocity, velocity, sizeof(c.velocity));
    }
    return KIT_OK;
}

EResult CSystem::GetGroupDsp(ChannelGroup* group, Dsp** out) {
    CCritSectLock lock(m_impl->lock);
    if (!group || !out)
        return KIT_ERR_INVALID_PARAM;
    *out = group->head;
    return KIT_OK;
}

EResult CSystem::AddGroupDsp(ChannelGroup* group, Dsp* dsp) {
    CCritSectLock lock(m_impl->lock);
    if (!group || !dsp)
        return KIT_ERR_INVALID_PARAM;
    // The group only borrows the unit, which remains in dsps. Releasing it later also removes it
    // from here, so callers need not detach it first.
    group->chain.Add(dsp);
    return KIT_OK;
}

// ---------------------------------------------------------------------------
// Sound groups.

EResult CSystem::CreateSoundGroup(SoundGroup** out) {
    CCritSectLock lock(m_impl->lock);
    if (!out)
        return KIT_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m_impl->initialized)
        return KIT_ERR_NOT_INITIALIZED;
    SoundGroup* group = KitNew<SoundGroup>();
    // KitDelete accepts null, so one path serves both a failed allocation and a list that couldn't
    // grow.
    if (!group || !m_impl->soundGroups.Add(group)) {
        KitDelete(group);
        return KIT_ERR_MEMORY;
    }
    *out = group;
    return KIT_OK;
}

EResult CSystem::ReleaseSoundGroup(SoundGroup* group) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    // Sounds of the group leave it; the sounds themselves are their owners'.
    for (uint32_t i = 0; i < m_impl->sounds.Count(); ++i) {
        if (m_impl->sounds[i]->group == group)
            m_impl->sounds[i]->group = nullptr;
    }
    m_impl->soundGroups.Remove(group);
    KitDelete(group);
    return KIT_OK;
}

EResult CSystem::SetSoundGroupMaxAudible(SoundGroup* group, int count) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    // PlaySound checks the limit when a sound starts; this call ends nothing that is already
    // playing. A negative count lifts the limit.
    group->maxAudible = count;
    return KIT_OK;
}

EResult CSystem::SetSoundGroupBehavior(SoundGroup* group, int behavior) {
    CCritSectLock lock(m_impl->lock);
    if (!group || behavior < 0 || behavior > 2)
        return KIT_ERR_INVALID_PARAM;
    // 0 refuses a sound over the limit, 1 starts it muted and 2 ends the weakest one, as PlaySound
    // reads it.
    group->behavior = behavior;
    return KIT_OK;
}

EResult CSystem::SetSoundGroupMuteFade(SoundGroup* group, float speed) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    group->muteFade = speed;
    return KIT_OK;
}

EResult CSystem::SetSoundGroupVolume(SoundGroup* group, float volume) {
    CCritSectLock lock(m_impl->lock);
    if (!group)
        return KIT_ERR_INVALID_PARAM;
    group->volume = std::clamp(volume, 0.0f, 1.0f);
    return KIT_OK;
}

int CSystem::GetSoundGroupPlaying(SoundGroup* group) {
    CCritSectLock lock(m_impl->lock);
    int count = 0;
    for (int i = 0; i < m_impl->channelCount; ++i) {
        const Channel& c = m_impl->channels[i];
        // Muted channels are counted here but not by PlaySound, so this figure can exceed the
        // group's limit.
        count += c.inUse && !c.ended && c.sound && c.sound->group == group;
    }
    return count;
}

// ---------------------------------------------------------------------------
// DSP units.

EResult CSystem::CreateDsp(EDspType type, Dsp** out) {
    CCritSectLock lock(m_impl->lock);
    // A program unit needs its callback and is made by CreateProgramDsp; heads are made only along
    // with the system and its groups.
    if (!out || type == KIT_DSP_PROGRAM || type == KIT_DSP_HEAD)
        return KIT_ERR_INVALID_PARAM;
    *out = m_impl->NewDsp(type);
    return *out ? KIT_OK : KIT_ERR_MEMORY;
}

EResult CSystem::CreateProgramDsp(DspReadFn read, intptr_t user, Dsp** out) {
    CCritSectLock lock(m_impl->lock);
    if (!out || !read)
        return KIT_ERR_INVALID_PARAM;
    *out = m_impl->NewDsp(KIT_DSP_PROGRAM);
    if (!*out)
        return KIT_ERR_MEMORY;
    (*out)->read = read;
    (*out)->user = user;
    return KIT_OK;
}

EResult CSystem::ReleaseDsp(Dsp* dsp) {
    CCritSectLock lock(m_impl->lock);
    // Heads belong to the system or to a group, which would be left with a dead pointer. Any other
    // unit may be released while connected or in a chain, since FreeDsp takes it out everywhere.
    if (!dsp || dsp->type == KIT_DSP_HEAD)
        return KIT_ERR_INVALID_PARAM;
    m_impl->FreeDsp(dsp);
    return KIT_OK;
}

EResult CSystem::SetDspActive(Dsp* dsp, bool active) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp)
        return KIT_ERR_INVALID_PARAM;
    dsp->active = active;
    return KIT_OK;
}

EResult CSystem::SetDspParameter(Dsp* dsp, int index, float value) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || index < 0 || index >= int(KIT_DSP_PARAMS))
        return KIT_ERR_INVALID_PARAM;
    dsp->params[index] = value;
    return KIT_OK;
}

EResult CSystem::GetDspName(Dsp* dsp, const char** name) {
    // Indexed by the unit's type, so the order must follow EDspType and a new type needs its entry
    // here. The strings are static; callers don't free them.
    static const char* const NAMES[] = {
        "Unknown", "Chorus", "Compressor", "Delay", "Distortion", "Echo", "Flange", "Highpass", "Highpass Simple",
        "SFX Reverb", "Lowpass", "Lowpass Simple", "Normalize", "Oscillator", "ParamEQ", "Pitch Shifter",
        "Tremolo", "", "Head",
    };
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !name)
        return KIT_ERR_INVALID_PARAM;
    *name = NAMES[dsp->type];
    return KIT_OK;
}

EResult CSystem::GetDspUser(Dsp* dsp, intptr_t* user) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !user)
        return KIT_ERR_INVALID_PARAM;
    *user = dsp->user;
    return KIT_OK;
}

Dsp* CSystem::GetDspHead() {
    CCritSectLock lock(m_impl->lock);
    return m_impl->head;
}

int CSystem::GetDspInputCount(Dsp* dsp) {
    CCritSectLock lock(m_impl->lock);
    return dsp ? int(dsp->inputs.Count()) : 0;
}

EResult CSystem::GetDspInput(Dsp* dsp, int index, Dsp** out) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !out || index < 0 || index >= int(dsp->inputs.Count()))
        return KIT_ERR_INVALID_PARAM;
    *out = dsp->inputs[uint32_t(index)];
    return KIT_OK;
}

int CSystem::GetDspOutputCount(Dsp* dsp) {
    CCritSectLock lock(m_impl->lock);
    return dsp ? int(dsp->outputs.Count()) : 0;
}

EResult CSystem::GetDspOutput(Dsp* dsp, int index, Dsp** out) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !out || index < 0 || index >= int(dsp->outputs.Count()))
        return KIT_ERR_INVALID_PARAM;
    *out = dsp->outputs[uint32_t(index)];
    return KIT_OK;
}

EResult CSystem::AddDspInput(Dsp* dsp, Dsp* input) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !input || dsp == input)
        return KIT_ERR_INVALID_PARAM;
    Connect(dsp, input);
    return KIT_OK;
}

EResult CSystem::DisconnectDsp(Dsp* dsp, bool inputs, bool outputs) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp)
        return KIT_ERR_INVALID_PARAM;
    DisconnectAll(dsp, inputs, outputs);
    return KIT_OK;
}

EResult CSystem::DisconnectDspFrom(Dsp* dsp, Dsp* other) {
    CCritSectLock lock(m_impl->lock);
    if (!dsp || !other)
        return KIT_ERR_INVALID_PARAM;
    // Clears the connection whichever way round it was made, and on both units, so the caller
    // needn't know which one is the input.
    Unlink(dsp->inputs, other);
    Unlink(dsp->outputs, other);
    Unlink(other->inputs, dsp);
    Unlink(other->outputs, dsp);
    return KIT_OK;
}

// ---------------------------------------------------------------------------
// Listener and figures.

EResult CSystem::SetListener(const float* position, const float* velocity, const float* forward, const float* up) {
    CCritSectLock lock(m_impl->lock);
    // The listener is twelve floats in a row: position at 0, velocity at 3, forward at 6, up at 9.
    // A null argument keeps the earlier values of its part.
    const float* parts[4] = {position, velocity, forward, up};
    for (int i = 0; i < 4; ++i) {
        if (parts[i])
            std::memcpy(m_impl->listener + i * 3, parts[i], 3 * sizeof(float));
    }
    return KIT_OK;
}

EResult CSystem::Get3dSettings(float* doppler, float* distanceFactor, float* rolloffScale) {
    CCritSectLock lock(m_impl->lock);
    if (doppler)
        *doppler = m_impl->doppler;
    if (distanceFactor)
        *distanceFactor = m_impl->distanceFactor;
    if (rolloffScale)
        *rolloffScale = m_impl->rolloffScale;
    return KIT_OK;
}

EResult CSystem::Set3dSettings(float doppler, float distanceFactor, float rolloffScale) {
    CCritSectLock lock(m_impl->lock);
    m_impl->doppler = doppler;
    m_impl->distanceFactor = distanceFactor;
    m_impl->rolloffScale = rolloffScale;
    return KIT_OK;
}

EResult CSystem::SetReverbProperties(const ReverbProperties& properties) {
    CCritSectLock lock(m_impl->lock);
    m_impl->reverb = properties;
    return KIT_OK;
}

EResult CSystem::GetReverbProperties(ReverbProperties* properties) {
    CCritSectLock lock(m_impl->lock);
    if (!properties)
        return KIT_ERR_INVALID_PARAM;
    *properties = m_impl->reverb;
    return KIT_OK;
}

EResult CSystem::GetCpuUsage(CpuUsage* usage) {
    CCritSectLock lock(m_impl->lock);
    if (!usage)
        return KIT_ERR_INVALID_PARAM;
    *usage = m_impl->usage;
    return KIT_OK;
}

uint64_t CSystem::GetDspClock() {
    CCritSectLock lock(m_impl->lock);
    return m_impl->dspClock;
}

uint64_t CSystem::GetMemoryUsed(uint32_t kinds) {
    // Takes only the counters' lock, not the system's, so it doesn't wait for the mixer. The
    // figures cover every system in the process.
    CCritSectLock lock(*UsedLock());
    uint64_t bytes = 0;
    if (kinds & KIT_MEMORY_SOUND_DATA)
        bytes += s_used[1];
    // All kinds but sound data share one counter, so any other bit returns that whole sum, not the
    // share of the kind asked for.
    if (kinds & ~uint32_t(KIT_MEMORY_SOUND_DATA))
        bytes += s_used[0];
    return bytes;
}

EResult CSystem::GetWaveData(float* out, uint32_t count, uint32_t channel) {
    CCritSectLock lock(m_impl->lock);
    Impl& s = *m_impl;
    if (!out || !s.initialized || channel >= KIT_OUT_CHANNELS || count == 0 || count > KIT_WAVE_HISTORY)
        return KIT_ERR_INVALID_PARAM;
    // Starts count frames before the write position, so the newest frames come out oldest first.
    // With a ring of 1024, position 100 and count 256 the start is 868. Adding the ring's size
    // first keeps the unsigned difference from wrapping.
    uint32_t at = (s.historyPos + KIT_WAVE_HISTORY - count) % KIT_WAVE_HISTORY;
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = s.history[at * KIT_OUT_CHANNELS + channel];
        at = (at + 1) % KIT_WAVE_HISTORY;
    }
    return KIT_OK;
}

EResult CSystem::GetSpectrum(float* out, uint32_t count, uint32_t channel) {
    // The count must be a power of two for the transform. Twice as many samples are needed as bins
    // are returned, hence the limit of half the history.
    if (!out || count < 64 || count > KIT_WAVE_HISTORY / 2 || (count & (count - 1)) || channel >= KIT_OUT_CHANNELS)
        return KIT_ERR_INVALID_PARAM;
    const uint32_t n = count * 2;
    // One block for both halves, real part first and imaginary behind it, so there is a single
    // pointer to free.
    float* re = static_cast<float*>(KitAlloc(sizeof(float) * n * 2, KIT_MEMORY_OTHER));
    if (!re)
        return KIT_ERR_MEMORY;
    float* im = re + n;
    // The system lock is held only while the samples are copied. The transform runs on the private
    // copy and doesn't hold up the mixer.
    const EResult result = GetWaveData(re, n, channel);
    if (result != KIT_OK) {
        KitFree(re);
        return result;
    }
    std::memset(im, 0, sizeof(float) * n);
    // Iterative radix-2 FFT.
    for (uint32_t i = 1, j = 0; i < n; ++i) {
        // Reorders the input by reversed index bits. j is i read backwards, so adding one starts
        // at the top bit and carries downwards: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
        uint32_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i is smaller does each pair once; twice would undo it. The imaginary
        // part is all zero here and needs no reordering.
        if (i < j)
            std::swap(re[i], re[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one of len, until a single
    // one of n is left.
    for (uint32_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * M_PI / len;
        for (uint32_t i = 0; i < n; i += len) {
            for (uint32_t k = 0; k < len / 2; ++k) {
                const float wr = float(std::cos(angle * k)), wi = float(std::sin(angle * k));
                const uint32_t a = i + k, b = i + k + len / 2;
                const float tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
                // The b entries are written first because they need the a values from before the
                // sums below change them.
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
    // A sine of amplitude A that falls exactly on a bin has magnitude A * n / 2, so this brings it
    // back to A. Bin 0 comes out doubled for a constant signal, and the cap at 1 then limits it.
    const float scale = 2.0f / float(n);
    // Only the first half is returned: for real input the second half mirrors it. Bin i stands for
    // the frequency i * KIT_RATE / n.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = std::min(1.0f, std::sqrt(re[i] * re[i] + im[i] * im[i]) * scale);
    KitFree(re);
    return KIT_OK;
}

}  // namespace AudioKit
