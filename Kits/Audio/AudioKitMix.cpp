// Sounds and the mixer's inner loops. A sound's samples are read in their
// stored form (8-, 16-, 24-bit integer or float, one or two channels), in
// place or from the kit's copy; one loop per form and channel count resamples
// linearly and adds into the group buffer with the channel's two gains.

#include "Kits/Audio/AudioKitCodec.h"
#include "Kits/Audio/AudioKitDsp.h"
#include "Kits/Audio/AudioKitImpl.h"
#include "Kits/Audio/AudioKitOutput.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace AudioKit {

namespace {

// Converts one stored sample to a float in -1 to 1. The 8-bit form is unsigned with its middle at
// 128, so 0 gives -1, 128 gives 0 and 255 gives 0.992.
template <ESampleFormat F>
inline float ReadSample(const uint8_t* p) {
    if constexpr (F == FMT_U8) {
        return (float(p[0]) - 128.0f) * (1.0f / 128.0f);
    } else if constexpr (F == FMT_S16) {
        int16_t v;
        // Copied rather than cast, since a frame in place may start at any byte address.
        std::memcpy(&v, p, 2);
        return float(v) * (1.0f / 32768.0f);
    } else if constexpr (F == FMT_S24) {
        // The three bytes go to the top of a 32-bit word, so the shift back down carries the sign:
        // FF FF FF becomes FFFFFF00, then -1.
        const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return float(v) * (1.0f / 8388608.0f);
    } else {
        float v;
        std::memcpy(&v, p, 4);
        // One NaN or infinity would spread through the group sums and stay in the filters' states,
        // so it is read as silence.
        return std::isfinite(v) ? v : 0.0f;
    }
}

// Bytes of one sample. It must agree with what ReadSample reads for the format, since RenderPcm
// steps through the data by it.
constexpr uint32_t FormatBytes(ESampleFormat format) {
    return format == FMT_U8 ? 1 : format == FMT_S16 ? 2 : format == FMT_S24 ? 3 : 4;
}

// What RenderPcm needs beyond the channel's own state. step is the number of stored frames passed
// per output frame: 0.5 plays at half speed, 2 at double.
struct RenderArgs {
    const uint8_t* data;
    uint32_t frames;  // frames in data
    bool loops;
    bool bidi;
    float gainLeft;
    float gainRight;
    double step;
};

// Adds up to count frames into dst; returns false when the sound ended.
template <ESampleFormat F, uint32_t CH>
bool RenderPcm(Channel& c, const RenderArgs& a, float* dst, uint32_t count) {
    constexpr uint32_t frameBytes = FormatBytes(F) * CH;
    // The last frame that may be read. A loop end past the data is cut to it. frames must not be
    // 0, or the subtraction wraps; both call sites in RenderChannel check that first.
    const uint32_t last = a.loops ? std::min(c.loopEnd, a.frames - 1) : a.frames - 1;
    const uint32_t first = a.loops ? std::min(c.loopStart, last) : 0;
    double cursor = c.cursor;
    for (uint32_t n = 0; n < count; ++n) {
        // A forward loop may run almost a whole frame past last, where it blends from last back to
        // first. With frames 0 to 99, 99.5 lies halfway between frames 99 and 0. A one-shot or a
        // back-and-forth loop turns or ends as soon as it passes last.
        if (cursor > double(last) + (a.loops && !a.bidi ? 0.999999 : 0.0) || cursor < 0.0) {
            // A loopCount of 0 means no repeats are left, while a negative one is never counted
            // down and so repeats without end. What was added to dst before this point stays, and
            // the rest of the block is left as it was.
            if (!a.loops || c.loopCount == 0) {
                c.cursor = cursor;
                return false;
            }
            const double span = double(last - first + 1);
            // The overshoot is mirrored at the end: with last 99, a cursor of 100.25 goes to 97.75
            // and runs backwards. The count drops at the backward turn, so with a loop start of 0
            // one pass forth and back spends one loop.
            if (a.bidi) {
                if (c.direction > 0) {
                    cursor = std::max(double(first), 2.0 * last - cursor);
                    c.direction = -1;
                } else {
                    cursor = std::min(double(last), 2.0 * first - cursor);
                    c.direction = 1;
                    if (c.loopCount > 0)
                        --c.loopCount;
                }
            } else {
                // Repeated because a large step can jump over a short loop more than once: with
                // frames 0 to 9, 25.3 goes to 15.3 and then 5.3.
                while (cursor > double(last) + 0.999999)
                    cursor -= span;
                if (c.loopCount > 0)
                    --c.loopCount;
            }
            // The wrap starts a hair before a whole frame past last, so the result can fall just
            // under first, which would read the frame before the loop.
            if (cursor < double(first))
                cursor = double(first);
        }
        if (a.bidi && c.direction < 0 && cursor < double(first)) {
            cursor = double(first);
        }
        const uint32_t i = uint32_t(cursor);
        const float t = float(cursor - double(i));
        uint32_t next = i + 1;
        // There is no frame after last to blend towards. A forward loop takes its first frame,
        // anything else repeats the current one, so nothing past the data is read.
        if (next > last)
            next = a.loops && !a.bidi ? first : i;
        const uint8_t* p0 = a.data + size_t(i) * frameBytes;
        const uint8_t* p1 = a.data + size_t(next) * frameBytes;
        const float l0 = ReadSample<F>(p0), l1 = ReadSample<F>(p1);
        const float left = l0 + (l1 - l0) * t;
        float right = left;
        if constexpr (CH == 2) {
            const float r0 = ReadSample<F>(p0 + FormatBytes(F)), r1 = ReadSample<F>(p1 + FormatBytes(F));
            right = r0 + (r1 - r0) * t;
        }
        // Added, not stored, because many channels share one group buffer. The caller clears the
        // buffer.
        dst[2 * n] += left * a.gainLeft;
        dst[2 * n + 1] += right * a.gainRight;
        // direction must be 1 or -1 here; the fraction left in the cursor is what carries the
        // pitch smoothly across blocks.
        cursor += a.step * c.direction;
    }
    c.cursor = cursor;
    return true;
}

using RenderFn = bool (*)(Channel&, const RenderArgs&, float*, uint32_t);

// Picks the loop built for a format and channel count. The rows must stay in the order of
// ESampleFormat, and channels must be 1 or 2: 0 would index before the row.
RenderFn SelectRender(ESampleFormat format, uint32_t channels) {
    static constexpr RenderFn TABLE[4][2] = {
        {RenderPcm<FMT_U8, 1>, RenderPcm<FMT_U8, 2>},
        {RenderPcm<FMT_S16, 1>, RenderPcm<FMT_S16, 2>},
        {RenderPcm<FMT_S24, 1>, RenderPcm<FMT_S24, 2>},
        {RenderPcm<FMT_F32, 1>, RenderPcm<FMT_F32, 2>},
    };
    return TABLE[format][channels - 1];
}

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// Adds one block of a channel to its group's buffer and to the reverb send. Checks that can
// postpone or end the channel come first, then the gains, the resampling, the channel's effects,
// the send and the occlusion. EndChannel is followed by a return or is the last step, so the
// channel's sound is not used after it.
void CSystem::Impl::RenderChannel(Channel& c, uint32_t frames) {
    uint32_t offset = 0;
    // A start inside this block is honoured to the frame. With dspClock 1000, 256 frames and a
    // start at 1100, offset is 100 and 156 frames are rendered; a start at 1256 or later waits for
    // another block.
    if (c.startClock > dspClock) {
        if (c.startClock >= dspClock + frames)
            return;
        offset = uint32_t(c.startClock - dspClock);
    }
    // The sound has run out, and only the silence after it is left to count. The channel stays in
    // use until then.
    if (c.ended) {
        if (c.endDelay <= frames)
            EndChannel(c);
        else
            c.endDelay -= frames;
        return;
    }
    if (!ReadyChannel(c))
        return;
    Sound& s = *c.sound;
    if (c.stream) {
        // The acquire load comes before the reads of the stream's rate and channels, which count
        // only once the state has moved on from opening.
        const int state = c.stream->state.load(std::memory_order_acquire);
        if (state == STREAM_OPENING)
            return;  // it starts when its first block is ready
        if (state == STREAM_FAILED) {
            EndChannel(c);
            return;
        }
        if (!s.rate) {
            // A file stream's layout is known once its thread opened it.
            s.rate = c.stream->rate;
            s.channels = c.stream->channels;
            s.format = FMT_S16;
            s.bytesPerFrame = s.channels * 2;
        }
        // A frequency of 0 means none was set yet, so the stream plays at its own rate.
        if (c.frequency <= 0.0f)
            c.frequency = float(c.stream->rate);
    }
    // A muted channel is still rendered with a gain of 0, so its cursor moves on and it comes back
    // at the right place.
    float volume = c.muted ? 0.0f : c.volume;
    if (s.group)
        volume *= s.group->volume;
    // The reverb send: the room level (millibels) less the reverb occlusion.
    const float send = reverbUnit && reverbUnit->active && reverb.room > -10000 && c.reverbRoom > -10000
                           ? std::pow(10.0f, float(std::min(c.reverbRoom, 1000)) / 2000.0f) * (1.0f - c.reverbOcclusion)
                           : 0.0f;
    const bool filter = (initFlags & KIT_INIT_OCCLUSION_LOWPASS) && c.direct > 0.0f;
    // These steps need the channel's signal by itself, before it is summed with others in the
    // group buffer.
    const bool separate = c.chainCount || send > 0.0f || filter;
    // Without a separate buffer the direct occlusion goes straight into the gains. Otherwise it is
    // applied after the effects and the send; doing it here too would apply it twice and weaken
    // the reverb.
    if (!separate)
        volume *= 1.0f - c.direct;
    float left, right;
    // Folds the eight speaker levels to stereo. Entry 2 goes to both sides and entries 4 to 7 to
    // their own side, at 0.7071, which is -3 dB. Entry 3 is left out. The channel's pan and 3D
    // position are not used in this case.
    if (c.hasSpeakerMix) {
        const float* m = c.speakerMix;
        left = volume * (m[0] + 0.7071f * m[2] + 0.7071f * (m[4] + m[6]));
        right = volume * (m[1] + 0.7071f * m[2] + 0.7071f * (m[5] + m[7]));
    } else {
        float pan = c.pan;
        if (c.mode & KIT_MODE_3D) {
            float rel[3] = {c.position[0], c.position[1], c.position[2]};
            if (!(c.mode & KIT_MODE_HEAD_RELATIVE)) {
                for (int i = 0; i < 3; ++i)
                    rel[i] -= listener[i];
            }
            const float* f = listener + 6;
            const float* u = listener + 9;
            // The cross product of the vectors at u and f points to the listener's right. The
            // default listener gives (1, 0, 0), so a sound at (1, 0, 1) has a pan3d of 1 / 1.414 =
            // 0.707.
            const float side[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
            // Dividing by both lengths gives a cosine, so the listener's vectors need not be of
            // unit length. A sound at the listener itself has no direction and stays in the
            // middle.
            const float length = std::sqrt(Dot(rel, rel)) * std::sqrt(Dot(side, side));
            const float pan3d = length > 1e-6f ? Dot(rel, side) / length : 0.0f;
            // panLevel blends from the plain pan (0) to the 3D one (1), and spread narrows the 3D
            // part: at 180 degrees a pan3d of 0.707 becomes 0.354, at 360 it is gone.
            pan = std::clamp(pan * (1.0f - c.panLevel) + pan3d * c.panLevel * (1.0f - c.spread / 360.0f), -1.0f, 1.0f);
        }
        // The near side keeps full level and only the far side drops: pan 0 gives 1 and 1, pan 0.5
        // gives 0.5 and 1.
        left = volume * std::min(1.0f, 1.0f - pan);
        right = volume * std::min(1.0f, 1.0f + pan);
    }
    const uint32_t count = frames - offset;
    ChannelGroup* group = c.group ? c.group : master;
    float* dst = group->buffer + offset * KIT_OUT_CHANNELS;
    float* target = dst;
    if (separate) {
        // One buffer serves all channels in turn, so it is cleared for each; RenderPcm adds to
        // what is there.
        target = channelBuffer;
        std::memset(target, 0, sizeof(float) * count * KIT_OUT_CHANNELS);
    }
    RenderArgs args;
    args.gainLeft = left;
    args.gainRight = right;
    args.step = double(c.frequency) / KIT_RATE;
    bool playing = true;
    if (s.read || c.stream) {
        // Generated and streamed sounds: what this block uses, in order. A
        // stream also shows the frame after them, to interpolate towards,
        // and gives up only the frames the cursor passed.
        const double end = c.cursor + count * args.step;
        // With a cursor of 0.5, a step of 1.5 and 4 output frames, end is 6.5. A generated sound
        // is asked for 7 frames, a stream for 8, so that frame 7 is there to blend towards.
        const uint32_t needed = s.read ? std::max<uint32_t>(1, uint32_t(std::ceil(end))) : uint32_t(end) + 2;
        const uint32_t got = FillStreamBuffer(c, needed);
        if (got) {
            args.data = reinterpret_cast<const uint8_t*>(streamBuffer);
            args.frames = got;
            // A stretch from streamBuffer is played straight through, whatever the channel's loop
            // mode. Its running out is not the end of the sound, so the result of the render call
            // is not used.
            args.loops = false;
            args.bidi = false;
            c.direction = 1;
            SelectRender(FMT_S16, s.channels)(c, args, target, count);
            // In the example above a stream gives up 6 frames and keeps a cursor of 0.5. When the
            // ring ran short, used stops at got, and the part of the cursor beyond it carries over
            // to the next block.
            const uint32_t used = s.read ? got : std::min(got, uint32_t(c.cursor));
            if (c.stream)
                c.stream->Consume(used);  // refilled at the thread's next poll
            c.cursor = std::max(0.0, c.cursor - double(used));
        }
        // Getting no frames may just mean the decoder is behind. The channel ends only when the
        // stream also says it is finished; a generated sound does not end here at all.
        if (c.stream && !got && c.stream->Finished())
            playing = false;
    } else {
        // Any other loop bits, none included, play the sound once.
        const uint32_t loopBits = c.mode & KIT_MODE_LOOP_MASK;
        args.data = s.samples;
        args.frames = s.frames;
        args.loops = loopBits == KIT_MODE_LOOP_NORMAL || loopBits == KIT_MODE_LOOP_BIDI;
        args.bidi = loopBits == KIT_MODE_LOOP_BIDI;
        // A sound of no frames (a playlist, an empty file) plays nothing.
        playing = s.frames && s.channels && SelectRender(s.format, s.channels)(c, args, target, count);
    }
    if (separate) {
        // The effects work in place and in order, each on the output of the one before.
        for (uint32_t i = 0; i < c.chainCount; ++i)
            RunDsp(c.chain[i], target, count);
        // The send is taken after the effects but before the direct occlusion, so a sound behind a
        // wall can still be heard through the reverb.
        if (send > 0.0f) {
            float* sendTo = reverbSend + offset * KIT_OUT_CHANNELS;
            for (uint32_t i = 0; i < count * KIT_OUT_CHANNELS; ++i)
                sendTo[i] += target[i] * send;
        }
        // What occlusion leaves of the direct path sets both the level and the cutoff below: an
        // occlusion of 0.5 gives a gain of 0.5 and 500 + 21500 * 0.25 = 5875 Hz.
        const float direct = 1.0f - c.direct;
        if (filter) {
            // Occlusion closes a one-pole low-pass from 22 kHz towards 500 Hz.
            const float k = 1.0f - std::exp(-2.0f * float(M_PI) * (500.0f + 21500.0f * direct * direct) / KIT_RATE);
            for (uint32_t ch = 0; ch < KIT_OUT_CHANNELS; ++ch) {
                // The filter's state is kept in the channel from block to block; starting from
                // zero each time would click at every block edge.
                float state = c.occlusionState[ch];
                for (uint32_t n = 0; n < count; ++n) {
                    state += k * (target[n * KIT_OUT_CHANNELS + ch] - state);
                    dst[n * KIT_OUT_CHANNELS + ch] += state * direct;
                }
                c.occlusionState[ch] = state;
            }
        } else {
            for (uint32_t i = 0; i < count * KIT_OUT_CHANNELS; ++i)
                dst[i] += target[i] * direct;
        }
    }
    // The last frames are already mixed. With an endDelay the channel stays in use, and the ended
    // branch at the top counts the silence from the next block on.
    if (!playing) {
        c.ended = true;
        if (!c.endDelay)
            EndChannel(c);
    }
}

// Puts 16-bit frames for one channel at the start of streamBuffer and returns how many there are,
// from 0 to needed. The buffer is shared, so its contents hold only until the next call.
uint32_t CSystem::Impl::FillStreamBuffer(Channel& c, uint32_t needed) {
    Sound& s = *c.sound;
    // The buffer only grows, and has room for two samples a frame so that mono and stereo both
    // fit. When memory runs out the channel is silent for this block and keeps its place.
    if (needed > streamFrames) {
        void* grown = KitRealloc(streamBuffer, sizeof(int16_t) * needed * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER);
        if (!grown)
            return 0;
        streamBuffer = static_cast<int16_t*>(grown);
        streamFrames = needed;
    }
    if (s.read) {
        // The program fills exactly what this block uses.
        s.read(s.user, s.channels, streamBuffer, needed * s.channels * uint32_t(sizeof(int16_t)));
        return needed;
    }
    // Peek leaves the frames in the ring. RenderChannel consumes them once it knows how far the
    // cursor went, so fewer than needed may come back and none are lost.
    return c.stream->Peek(streamBuffer, needed);
}

// Runs one unit over the buffer in place. It serves channel chains, group chains and DeliverDsp.
// An inactive unit leaves the buffer as it is, so in a chain the signal passes through it.
void CSystem::Impl::RunDsp(Dsp* dsp, float* buffer, uint32_t frames) {
    if (!dsp->active)
        return;
    switch (dsp->type) {
        case KIT_DSP_LOWPASS:
        case KIT_DSP_LOWPASS_SIMPLE:
        case KIT_DSP_HIGHPASS:
        case KIT_DSP_HIGHPASS_SIMPLE: {
            // One pole per output channel.
            const float cutoff = std::clamp(dsp->params[0], 10.0f, 22000.0f);
            // The share of the gap between state and input that is closed with each sample. It
            // nears 1 as the cutoff rises, and then the low-pass follows its input closely.
            const float k = 1.0f - std::exp(-2.0f * float(M_PI) * cutoff / KIT_RATE);
            const bool high = dsp->type == KIT_DSP_HIGHPASS || dsp->type == KIT_DSP_HIGHPASS_SIMPLE;
            for (uint32_t ch = 0; ch < KIT_OUT_CHANNELS; ++ch) {
                float state = dsp->state[ch];
                for (uint32_t n = 0; n < frames; ++n) {
                    float& x = buffer[n * KIT_OUT_CHANNELS + ch];
                    // The state must take in x before x is overwritten, because x refers to the
                    // buffer itself. The high-pass is the input less its low-passed part.
                    state += k * (x - state);
                    x = high ? x - state : state;
                }
                dsp->state[ch] = state;
            }
            break;
        }
        case KIT_DSP_PROGRAM: {
            float out[KIT_MIX_BLOCK * KIT_OUT_CHANNELS] = {};  // what the effect leaves unwritten is silence
            // The output goes to its own array because the effect reads the buffer while it
            // writes. On any result but KIT_OK the input is kept unchanged. frames must not exceed
            // KIT_MIX_BLOCK, the size of the array.
            if (dsp->read(dsp->user, buffer, out, frames, KIT_OUT_CHANNELS, KIT_OUT_CHANNELS) == KIT_OK)
                std::memcpy(buffer, out, sizeof(float) * frames * KIT_OUT_CHANNELS);
            break;
        }
        default:
            KitDspProcessBuiltIn(dsp, buffer, frames, reverb);  // others pass through
            break;
    }
}

// Hands a unit's output to the units it feeds: a group's head unit takes it
// into the group's buffer, any other unit processes a copy and passes it on.
void CSystem::Impl::DeliverDsp(Dsp* dsp, const float* buffer, uint32_t frames, int depth) {
    const uint32_t samples = frames * KIT_OUT_CHANNELS;
    for (uint32_t o = 0; o < dsp->outputs.Count(); ++o) {
        Dsp* next = dsp->outputs[o];
        if (next->type == KIT_DSP_HEAD) {
            // The master's head is held by the system, so it is tested first; any other head is
            // looked up among the groups. A head that belongs to no group takes nothing.
            ChannelGroup* into = next == head ? master : nullptr;
            for (uint32_t g = 0; g < groups.Count() && !into; ++g) {
                if (groups[g]->head == next)
                    into = groups[g];
            }
            if (into) {
                for (uint32_t n = 0; n < samples; ++n)
                    into->buffer[n] += buffer[n];
            }
        } else if (depth < 8 && next->active) {
            // Each unit gets a copy of its own, so that one output's processing does not change
            // what the next one receives. The depth limit ends the recursion if units are
            // connected in a ring, and bounds the stack these blocks take. An inactive unit passes
            // nothing on.
            float copy[KIT_MIX_BLOCK * KIT_OUT_CHANNELS];
            std::memcpy(copy, buffer, sizeof(float) * samples);
            RunDsp(next, copy, frames);
            DeliverDsp(next, copy, frames, depth + 1);
        }
    }
}

// Runs after the last channel has added to reverbSend and before the groups are folded, since the
// wet signal is added to group buffers. A reverb without outputs is not processed.
void CSystem::Impl::MixReverb(uint32_t frames) {
    if (!reverbUnit || !reverbUnit->active || !reverbUnit->outputs.Count())
        return;
    float wet[KIT_MIX_BLOCK * KIT_OUT_CHANNELS];
    KitReverbProcess(reverbUnit, reverbSend, wet, frames, reverb);
    DeliverDsp(reverbUnit, wet, frames, 0);
}

// Sums a group's tree into its own buffer, children first. Each child has its effects and volume
// applied before it is added, so volumes multiply down the tree: 0.5 inside 0.5 gives 0.25. Below
// the depth limit children are not mixed in, which also ends the recursion if groups form a ring.
void CSystem::Impl::FoldGroup(ChannelGroup* group, uint32_t frames, int depth) {
    const uint32_t samples = frames * KIT_OUT_CHANNELS;
    if (depth < 32) {
        for (uint32_t i = 0; i < group->children.Count(); ++i) {
            ChannelGroup* child = group->children[i];
            FoldGroup(child, frames, depth + 1);
            const float* src = child->buffer;
            float* dst = group->buffer;
            for (uint32_t n = 0; n < samples; ++n)
                dst[n] += src[n];
        }
    }
    // The group's effects hear the children and the group's own channels together, before its
    // volume is applied.
    for (uint32_t i = 0; i < group->chain.Count(); ++i)
        RunDsp(group->chain[i], group->buffer, frames);
    if (group->volume != 1.0f) {
        const float volume = group->volume;
        for (uint32_t n = 0; n < samples; ++n)
            group->buffer[n] *= volume;
    }
}

// Mixes one block of the whole system. The order matters: clear, render the channels, run the
// reverb, fold the groups, then move the clock. frames must not exceed KIT_MIX_BLOCK, the size of
// the group buffers.
void CSystem::Impl::MixBlock(float* out, uint32_t frames) {
    const uint64_t start = TimeGetPerfCounter();
    // Everything later adds to these buffers, so what the last block left must go first.
    for (uint32_t g = 0; g < groups.Count(); ++g)
        std::memset(groups[g]->buffer, 0, sizeof(float) * frames * KIT_OUT_CHANNELS);
    std::memset(reverbSend, 0, sizeof(float) * frames * KIT_OUT_CHANNELS);
    for (int i = 0; i < channelCount; ++i) {
        Channel& c = channels[i];
        if (c.inUse && !c.paused)
            RenderChannel(c, frames);
    }
    MixReverb(frames);
    FoldGroup(master, frames, 0);
    std::memcpy(out, master->buffer, sizeof(float) * frames * KIT_OUT_CHANNELS);
    for (uint32_t n = 0; n < frames; ++n) {
        // Keeps the latest output in a ring; historyPos is the next slot to write, and so the
        // oldest frame once the ring is full.
        history[historyPos * KIT_OUT_CHANNELS] = out[n * KIT_OUT_CHANNELS];
        history[historyPos * KIT_OUT_CHANNELS + 1] = out[n * KIT_OUT_CHANNELS + 1];
        historyPos = (historyPos + 1) % KIT_WAVE_HISTORY;
    }
    // Moved only after every channel was rendered, so all of them compare their start times with
    // the same block start.
    dspClock += frames;
    mixedFrames += frames;
    mixTicks += TimeGetPerfCounter() - start;
}

// ---------------------------------------------------------------------------
// Sounds.

void KitDeleteSound(Sound* sound) {
    // Frees the sample copy, the path and, through the destructor, the tags. A load job still
    // attached is not freed here: ReleaseSound cancels it before it calls this.
    KitFree(sound->owned);
    KitFree(sound->path);
    sound->~Sound();
    KitFree(sound);
}

namespace {

// Sets the plain fields to an empty sound, for NewSound and for a load job's result alike. A rate
// of 0 stands for a rate not known yet. The rolloff points need no clearing while their count is
// 0.
void InitSound(Sound* sound) {
    sound->mode = 0;
    sound->channels = 0;
    sound->rate = 0;
    sound->format = FMT_S16;
    sound->bytesPerFrame = 0;
    sound->samples = nullptr;
    sound->frames = 0;
    sound->owned = nullptr;
    sound->ownedBytes = 0;
    sound->read = nullptr;
    sound->user = nullptr;
    sound->streamed = false;
    sound->encoded = nullptr;
    sound->encodedBytes = 0;
    sound->path = nullptr;
    sound->load = nullptr;
    sound->failed = false;
    sound->group = nullptr;
    sound->rolloffCount = 0;
}

// Returns null when memory ran out. The sound lives in kit memory, so it must go through
// KitDeleteSound and not through delete.
Sound* NewSound() {
    void* block = KitAlloc(sizeof(Sound), KIT_MEMORY_OTHER);
    if (!block)
        return nullptr;
    auto* sound = new (block) Sound();
    InitSound(sound);
    return sound;
}

// Describes uncompressed samples and points the sound at them. In place, the caller's bytes must
// outlive the sound. On a failed copy the sound is half set, and the caller is expected to discard
// it.
EResult SetPcm(Sound* sound, const WavInfo& wav, bool inPlace) {
    sound->channels = wav.channels;
    sound->rate = wav.rate;
    sound->format = wav.isFloat ? FMT_F32 : wav.bitsPerSample == 8 ? FMT_U8 : wav.bitsPerSample == 16 ? FMT_S16 : FMT_S24;
    sound->bytesPerFrame = wav.channels * wav.bitsPerSample / 8;
    // Rounded down to whole frames: 1003 bytes of 16-bit stereo, 4 bytes a frame, give 250 frames.
    sound->frames = wav.dataBytes / sound->bytesPerFrame;
    if (inPlace) {
        sound->samples = wav.data;
        return KIT_OK;
    }
    sound->owned = static_cast<uint8_t*>(KitAlloc(wav.dataBytes, KIT_MEMORY_SOUND_DATA));
    if (!sound->owned)
        return KIT_ERR_MEMORY;
    std::memcpy(sound->owned, wav.data, wav.dataBytes);
    sound->ownedBytes = wav.dataBytes;
    sound->samples = sound->owned;
    return KIT_OK;
}

// Checks that the bytes open as a stream, and plays them from there: in
// place, or from the kit's copy.
EResult SetStreamed(Sound* sound, const uint8_t* data, size_t bytes, bool copy) {
    // Opened only to learn whether the bytes can be decoded, and their layout, then closed again.
    // Each channel opens a decoder of its own later. On a format error the sound is left
    // untouched.
    IStreamDecoder* probe = KitOpenDecoder(data, bytes);
    if (!probe)
        return KIT_ERR_FORMAT;
    sound->channels = probe->Channels();
    sound->rate = probe->Rate();
    KitCloseDecoder(probe);
    sound->format = FMT_S16;
    sound->bytesPerFrame = sound->channels * 2;
    sound->streamed = true;
    sound->encoded = data;
    sound->encodedBytes = bytes;
    // With a copy, encoded is turned to the kit's own bytes and the caller may drop its data.
    // Without one, the data must last as long as the sound.
    if (copy) {
        sound->owned = static_cast<uint8_t*>(KitAlloc(bytes, KIT_MEMORY_SOUND_DATA));
        if (!sound->owned)
            return KIT_ERR_MEMORY;
        std::memcpy(sound->owned, data, bytes);
        sound->ownedBytes = bytes;
        sound->encoded = sound->owned;
    }
    return KIT_OK;
}

// Stores one playlist entry, trimmed of blanks and of the carriage return of a CRLF line. An empty
// entry, or one past KIT_MAX_TAGS, is skipped and counts as success; false means only that memory
// ran out.
bool AddTag(Sound* sound, const char* text, size_t length) {
    while (length && (text[length - 1] == '\r' || text[length - 1] == ' ' || text[length - 1] == '\t'))
        --length;
    while (length && (*text == ' ' || *text == '\t')) {
        ++text;
        --length;
    }
    if (!length || sound->tags.Count() >= KIT_MAX_TAGS)
        return true;
    Tag tag = {};
    std::memcpy(tag.name, "FILE", 5);
    // At most 259 bytes are copied into the zeroed field of 260, so the text is cut if too long
    // and is still terminated.
    std::memcpy(tag.text, text, std::min(length, size_t(KIT_TAG_TEXT - 1)));
    return sound->tags.Add(tag);
}

enum EPlaylist { PLAYLIST_NONE, PLAYLIST_M3U, PLAYLIST_PLS, PLAYLIST_WPL, PLAYLIST_ASX };

// Text playlists: M3U (one file a line, '#' lines are comments) and PLS
// ("FileN=path" lines).
bool ParseTextPlaylist(Sound* sound, const char* text, size_t size, bool pls) {
    // Walks the text by line without needing a terminator, so every search is bounded by the
    // line's length. A last line without a newline is read too.
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        const char* line = text + at;
        const size_t length = end - at;
        if (pls) {
            if (length > 4 && std::memcmp(line, "File", 4) == 0) {
                // For "File1=music/a.ogg" the sign is at 5 of 17 characters, which leaves the 11
                // of the path. A line without the sign is skipped.
                const char* eq = static_cast<const char*>(std::memchr(line, '=', length));
                if (eq && !AddTag(sound, eq + 1, length - size_t(eq + 1 - line)))
                    return false;
            }
        } else if (length && line[0] != '#' && !AddTag(sound, line, length)) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

// Atomic because it is set from the program's thread and read in a load job on the streaming
// thread.
std::atomic<KitXmlReaderFn> s_xmlReader;

// Fits AddTag to the reader's callback; sound is the pointer that ParsePlaylist passed along.
bool AddXmlValue(void* sound, const char* text, size_t length) {
    return AddTag(static_cast<Sound*>(sound), text, length);
}

// Compares without regard to case. text must be lower case, since only the data is lowered. Data
// shorter than text does not match.
bool StartsWithI(const uint8_t* data, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    if (size < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(data[i]) != text[i])
            return false;
    }
    return true;
}

// WPL lists <media src="..."/> elements, ASX and WAX <ref href="..."/>.
bool ParsePlaylist(Sound* sound, uint8_t* data, size_t size, EPlaylist kind) {
    if (kind == PLAYLIST_M3U || kind == PLAYLIST_PLS)
        return ParseTextPlaylist(sound, reinterpret_cast<const char*>(data), size, kind == PLAYLIST_PLS);
    // Read once, so that the test and the call use the same function even if it is replaced
    // meanwhile. With no reader set, an XML playlist loads as a sound without tags.
    const KitXmlReaderFn reader = s_xmlReader;
    if (!reader)
        return true;
    return kind == PLAYLIST_WPL ? reader(data, size, "media", "src", AddXmlValue, sound)
                                : reader(data, size, "ref", "href", AddXmlValue, sound);
}

// Tells a playlist by its extension or its first bytes, in a fixed order: a file named .m3u that
// starts with "<asx" counts as ASX. The 16 bytes from ReadHead are enough for the longest marker,
// which takes 10.
EPlaylist PlaylistKind(const char* path, const uint8_t* data, size_t size) {
    const size_t length = std::strlen(path);
    auto endsWith = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        if (length < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            // tolower is undefined for negative values, which plain char can hold for bytes above
            // 127.
            if (std::tolower(static_cast<unsigned char>(path[length - n + i])) != ext[i])
                return false;
        }
        return true;
    };
    if (endsWith(".wpl") || StartsWithI(data, size, "<?wpl"))
        return PLAYLIST_WPL;
    if (endsWith(".asx") || endsWith(".wax") || StartsWithI(data, size, "<asx"))
        return PLAYLIST_ASX;
    if (endsWith(".pls") || (size >= 10 && std::memcmp(data, "[playlist]", 10) == 0))
        return PLAYLIST_PLS;
    if (endsWith(".m3u") || (size >= 7 && std::memcmp(data, "#EXTM3U", 7) == 0))
        return PLAYLIST_M3U;
    return PLAYLIST_NONE;
}

// A sound's bytes (the kit's copy, or read here from its file) decoded
// whole, or set to stream when too long to hold whole, on the streaming
// thread. result is the job's own sound; the system moves it over.
struct SoundLoad : LoadJob {
    // The job owns these bytes until they are moved into result; FreeSoundLoad frees what is left.
    uint8_t* data = nullptr;
    size_t size = 0;
    char* path = nullptr;
    uint32_t mode = 0;
    bool stream = false;  // a compressed file asked to stream is left to its stream
    Sound result;
    // Valid once the job's state is LOAD_DONE; AdoptLoad checks that before reading it.
    EResult outcome = KIT_ERR_INTERNAL;
};

std::atomic<KitFileOpenFn> s_fileOpenObserver;

// Reads a file into a block the caller must free. Null when it cannot be opened, is empty, is 1
// GiB or longer, or memory ran out. size gets the bytes actually read, and is not written when
// null is returned.
uint8_t* ReadWholeFile(const char* path, size_t* size) {
    FILE* file = KitOpenFile(path);
    if (!file)
        return nullptr;
    uint8_t* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0 && length < (1L << 30) && std::fseek(file, 0, SEEK_SET) == 0) {
            data = static_cast<uint8_t*>(KitAlloc(size_t(length), KIT_MEMORY_OTHER));
            if (data)
                *size = std::fread(data, 1, size_t(length), file);
        }
    }
    std::fclose(file);
    return data;
}

// The first bytes of a file, which tell a playlist or a compressed stream.
bool ReadHead(const char* path, uint8_t (&head)[16], size_t* size) {
    // A file shorter than 16 bytes still succeeds with a smaller size, so the caller must not look
    // past it.
    FILE* file = KitOpenFile(path);
    if (!file)
        return false;
    *size = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    return true;
}

// The load job's work. It touches only the job's own data, not the sound it was made for, which
// the program may be using under the system's lock. A job made from memory has no path and goes
// straight to decoding.
void RunSoundLoad(LoadJob* job) {
    auto& load = *static_cast<SoundLoad*>(job);
    if (load.path) {
        uint8_t head[16];
        size_t n = 0;
        if (!ReadHead(load.path, head, &n)) {
            load.outcome = KIT_ERR_FILE;
            return;
        }
        // Tested before the codecs. A playlist becomes a sound with tags but no frames, which ends
        // as soon as it is played.
        if (const EPlaylist kind = PlaylistKind(load.path, head, n); kind != PLAYLIST_NONE) {
            load.data = ReadWholeFile(load.path, &load.size);
            load.outcome = !load.data                                              ? KIT_ERR_FILE
                           : ParsePlaylist(&load.result, load.data, load.size, kind) ? KIT_OK
                                                                                   : KIT_ERR_MEMORY;
            return;
        }
        // Only the streamed flag is set. ReadyChannel later opens a stream by path, and
        // RenderChannel takes the layout from it.
        if (load.stream && KitDetectCodec(head, n) != CODEC_NONE) {
            load.result.streamed = true;
            load.outcome = KIT_OK;
            return;
        }
        load.data = ReadWholeFile(load.path, &load.size);
        if (!load.data) {
            load.outcome = KIT_ERR_FILE;
            return;
        }
    }
    if (const ECodec codec = KitDetectCodec(load.data, load.size); codec != CODEC_NONE) {
        load.outcome = KitDecode(codec, load.data, load.size, &load.result);
        if (load.outcome == KIT_ERR_FORMAT) {
            // Too long (or damaged past some point) to hold whole: it streams.
            load.outcome = SetStreamed(&load.result, load.data, load.size, false);
            if (load.outcome == KIT_OK) {
                // encoded already points into these bytes, so they change owner without a copy.
                // Clearing data keeps FreeSoundLoad from freeing what the sound will play.
                load.result.owned = load.data;
                load.result.ownedBytes = load.size;
                load.data = nullptr;
            }
        }
        return;
    }
    WavInfo wav;
    load.outcome = KitParseWav(load.data, load.size, &wav);
    // The samples are copied out, because the file's bytes are freed with the job.
    if (load.outcome == KIT_OK)
        load.outcome = SetPcm(&load.result, wav, false);
}

// Frees whatever the job still holds, and the result's tags through the destructor. Whoever moves
// a block out must clear its pointer first, as AdoptLoad does with result.owned.
void FreeSoundLoad(LoadJob* job) {
    auto* load = static_cast<SoundLoad*>(job);
    KitFree(load->data);
    KitFree(load->path);
    KitFree(load->result.owned);
    load->~SoundLoad();
    KitFree(load);
}

// Sets the job's run and free functions, so it can be handled as a plain LoadJob.
SoundLoad* NewSoundLoad() {
    void* block = KitAlloc(sizeof(SoundLoad), KIT_MEMORY_OTHER);
    if (!block)
        return nullptr;
    auto* load = new (block) SoundLoad();
    load->run = RunSoundLoad;
    load->free = FreeSoundLoad;
    InitSound(&load->result);
    return load;
}

char* CopyText(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(KitAlloc(length + 1, KIT_MEMORY_OTHER));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

void KitSetXmlReader(KitXmlReaderFn reader) {
    s_xmlReader = reader;
}

void KitSetFileOpenObserver(KitFileOpenFn observer) {
    s_fileOpenObserver = observer;
}

// Opens a file for binary reading and tells the observer first, so that paths which fail to open
// are reported too. It may be called on the streaming thread, and so may the observer. The caller
// closes the file.
FILE* KitOpenFile(const char* path) {
    if (KitFileOpenFn observer = s_fileOpenObserver)
        observer(path);
    return std::fopen(path, "rb");
}

// Makes a sound from a program callback, compressed bytes or WAV bytes. On failure out is null
// once it has been checked, and the half-made sound is deleted. With KIT_MODE_IN_PLACE the
// caller's data must outlive the sound.
EResult CSystem::CreateSound(const void* data, size_t bytes, const SoundCreateInfo& info, Sound** out) {
    CCritSectLock lock(m_impl->lock);
    if (!out)
        return KIT_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m_impl->initialized)
        return KIT_ERR_NOT_INITIALIZED;
    Sound* sound = NewSound();
    if (!sound)
        return KIT_ERR_MEMORY;
    sound->mode = info.mode;
    EResult result = KIT_OK;
    if (info.mode & KIT_MODE_USER) {
        if (!info.read || info.channels < 1 || info.channels > 2 || info.rate < 1000 || info.rate > 192000)
            result = KIT_ERR_INVALID_PARAM;
        sound->channels = info.channels;
        sound->rate = info.rate;
        sound->read = info.read;
        sound->user = info.user;
    } else if (const ECodec codec = KitDetectCodec(static_cast<const uint8_t*>(data), bytes); codec != CODEC_NONE) {
        const bool inPlace = (info.mode & KIT_MODE_IN_PLACE) != 0;
        // Checks the bytes at once, so that a format error is returned to the caller and not found
        // later by the job. It also makes the copy that the job decodes from.
        result = SetStreamed(sound, static_cast<const uint8_t*>(data), bytes, !inPlace);
        if (result == KIT_OK && !inPlace && !(info.mode & KIT_MODE_STREAM)) {
            // Held whole: decoded on the streaming thread from the kit's copy.
            SoundLoad* load = NewSoundLoad();
            if (load) {
                // The copy moves to the job and the stream fields are cleared, so the sound counts
                // as loading until AdoptLoad. channels and rate stay set from the check and can be
                // asked for meanwhile.
                load->data = sound->owned;
                load->size = sound->ownedBytes;
                sound->owned = nullptr;
                sound->ownedBytes = 0;
                sound->streamed = false;
                sound->encoded = nullptr;
                sound->encodedBytes = 0;
                sound->load = load;
                if (!m_impl->streamer.AddJob(load))
                    result = KIT_ERR_MEMORY;
            } else {
                result = KIT_ERR_MEMORY;
            }
        }
    } else {
        WavInfo wav;
        result = KitParseWav(data, bytes, &wav);
        if (result == KIT_OK)
            result = SetPcm(sound, wav, (info.mode & KIT_MODE_IN_PLACE) != 0);
    }
    if (result == KIT_OK && !m_impl->sounds.Add(sound))
        result = KIT_ERR_MEMORY;
    if (result != KIT_OK) {
        KitDeleteSound(sound);
        return result;
    }
    *out = sound;
    return KIT_OK;
}

// Returns before the file has been opened. A missing or damaged file therefore still gives KIT_OK
// here and shows up later in GetSoundOpenState.
EResult CSystem::CreateSoundFromFile(const char* path, uint32_t mode, Sound** out) {
    if (!out || !path)
        return KIT_ERR_INVALID_PARAM;
    *out = nullptr;
    CCritSectLock lock(m_impl->lock);
    if (!m_impl->initialized)
        return KIT_ERR_NOT_INITIALIZED;
    // Nothing of the file is read here: the load job looks at its first
    // bytes, then reads a playlist's entries, leaves a compressed file asked
    // to stream to its stream, or reads and decodes the sound whole.
    Sound* sound = NewSound();
    if (!sound)
        return KIT_ERR_MEMORY;
    sound->mode = mode;
    // The sound and the job each get their own copy of the path: the job frees its copy when it is
    // done, while the sound needs one for every stream opened later.
    sound->path = CopyText(path);
    SoundLoad* load = sound->path ? NewSoundLoad() : nullptr;
    bool made = load && (load->path = CopyText(path)) != nullptr;
    if (load) {
        load->stream = (mode & KIT_MODE_STREAM) != 0;
        sound->load = load;
    }
    if (!made || !m_impl->sounds.Add(sound)) {
        if (sound->load)
            FreeSoundLoad(sound->load);
        KitDeleteSound(sound);
        return KIT_ERR_MEMORY;
    }
    // The sound is listed before the job is queued, so a failure here has to take it out of the
    // list again before it is deleted.
    if (!m_impl->streamer.AddJob(sound->load)) {
        m_impl->sounds.Remove(sound);
        FreeSoundLoad(sound->load);
        KitDeleteSound(sound);
        return KIT_ERR_MEMORY;
    }
    *out = sound;
    return KIT_OK;
}

// Called whenever a sound's facts are needed, and does nothing while there is no job or it is not
// done. The acquire load comes before the reads of what the job wrote.
void CSystem::Impl::AdoptLoad(Sound& s) {
    auto* load = static_cast<SoundLoad*>(s.load);
    if (!load || load->state.load(std::memory_order_acquire) != LOAD_DONE)
        return;
    if (load->outcome == KIT_OK) {
        Sound& r = load->result;
        s.channels = r.channels;
        s.rate = r.rate;
        s.format = r.format;
        s.bytesPerFrame = r.bytesPerFrame;
        s.samples = r.samples;
        s.frames = r.frames;
        // samples or encoded may point into this block. It changes hands without moving, so they
        // stay valid.
        s.owned = r.owned;
        s.ownedBytes = r.ownedBytes;
        s.streamed = r.streamed;
        s.encoded = r.encoded;
        s.encodedBytes = r.encodedBytes;
        s.tags.Swap(r.tags);
        // Otherwise FreeSoundLoad below would free the data the sound has just taken.
        r.owned = nullptr;
    } else {
        LogPrintf(LOG_ERROR, "Sound: %s%s cannot be loaded", load->path ? "the file " : "a sound in memory",
                  load->path ? load->path : "");
        // Lasting: no new job is made, and ReadyChannel ends any channel that tries to play the
        // sound.
        s.failed = true;
    }
    s.load = nullptr;
    FreeSoundLoad(load);
}

// Called by RenderChannel for each block. It finishes for a channel what could not be known while
// its sound was still loading; once all is set, the tests fall through and it returns true.
bool CSystem::Impl::ReadyChannel(Channel& c) {
    Sound& s = *c.sound;
    if (s.load) {
        AdoptLoad(s);
        if (s.load)
            return false;  // it starts once loaded
    }
    if (s.failed) {
        EndChannel(c);
        return false;
    }
    if (s.streamed && !c.stream) {
        // A sound that turned out to stream while this channel waited; loop
        // points set meanwhile hold.
        if (!c.loopSet)
            c.loopEnd = KIT_STREAM_NO_END;
        c.stream = streamer.Add(s.encoded, s.encodedBytes, s.path);
        if (!c.stream) {
            EndChannel(c);
            return false;
        }
        // Passes the channel's loop settings on to the new stream, after loopEnd has been settled
        // above.
        SyncStreamLoop(c);
    }
    // A file stream has no rate here yet; RenderChannel fills in the frequency once the stream is
    // open.
    if (c.frequency <= 0.0f && s.rate)
        c.frequency = float(s.rate);
    // A loopEnd of 0 counts as not set and becomes the last frame, since the end is inclusive: 999
    // for 1000 frames.
    if (!c.loopEnd && s.frames > 1)
        c.loopEnd = s.frames - 1;
    return true;
}

// The order matters: the channels playing the sound end first, then its load job is cancelled, and
// only then is the memory freed, as both work with it. The sound leaves the list so that it is not
// freed again with the system.
EResult CSystem::ReleaseSound(Sound* sound) {
    CCritSectLock lock(m_impl->lock);
    if (!sound)
        return KIT_ERR_INVALID_PARAM;
    for (int i = 0; i < m_impl->channelCount; ++i) {
        Channel& c = m_impl->channels[i];
        if (c.inUse && c.sound == sound)
            m_impl->EndChannel(c);
    }
    if (sound->load)
        m_impl->streamer.CancelJob(sound->load);
    m_impl->sounds.Remove(sound);
    KitDeleteSound(sound);
    return KIT_OK;
}

// The points are copied, so the caller's array may go away. A count of 0 removes the curve.
EResult CSystem::SetRolloff(Sound* sound, const RolloffPoint* points, uint32_t count) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || (count && !points) || count > KIT_MAX_ROLLOFF)
        return KIT_ERR_INVALID_PARAM;
    std::memcpy(sound->rolloff, points, sizeof(RolloffPoint) * count);
    sound->rolloffCount = count;
    return KIT_OK;
}

// A null group detaches the sound. The group is not owned by the sound, and its volume is read
// anew in each block, so playing channels follow the change.
EResult CSystem::SetSoundGroup(Sound* sound, SoundGroup* group) {
    CCritSectLock lock(m_impl->lock);
    if (!sound)
        return KIT_ERR_INVALID_PARAM;
    sound->group = group;
    return KIT_OK;
}

// Gives 0 while the rate is not known, as for a file still loading or a file stream no channel has
// opened yet.
EResult CSystem::GetSoundFrequency(Sound* sound, float* frequency) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || !frequency)
        return KIT_ERR_INVALID_PARAM;
    m_impl->AdoptLoad(*sound);
    *frequency = float(sound->rate);
    return KIT_OK;
}

EResult CSystem::GetSoundChannels(Sound* sound, int* channels) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || !channels)
        return KIT_ERR_INVALID_PARAM;
    m_impl->AdoptLoad(*sound);
    *channels = int(sound->channels);
    return KIT_OK;
}

EResult CSystem::GetSoundUser(Sound* sound, void** user) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || !user)
        return KIT_ERR_INVALID_PARAM;
    *user = sound->user;
    return KIT_OK;
}

// Counts the sample or encoded bytes the sound itself holds. In-place, generated and still loading
// sounds give 0, as does null.
uint32_t CSystem::GetSoundMemory(Sound* sound) {
    CCritSectLock lock(m_impl->lock);
    if (!sound)
        return 0;
    m_impl->AdoptLoad(*sound);
    return uint32_t(sound->ownedBytes);
}

// Meant to be polled: adopting a finished job here moves the state on even if no channel plays the
// sound.
EResult CSystem::GetSoundOpenState(Sound* sound, EOpenState* state) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || !state)
        return KIT_ERR_INVALID_PARAM;
    m_impl->AdoptLoad(*sound);
    *state = sound->load ? KIT_OPEN_LOADING : sound->failed ? KIT_OPEN_FAILED : KIT_OPEN_READY;
    return KIT_OK;
}

// index counts only the tags of that name, from 0, so "FILE" with 1 gives a playlist's second
// entry. The text belongs to the sound and goes with it. While a playlist is loading its tags are
// not found yet.
EResult CSystem::GetSoundTag(Sound* sound, const char* name, int index, const char** text) {
    CCritSectLock lock(m_impl->lock);
    if (!sound || !name || !text || index < 0)
        return KIT_ERR_INVALID_PARAM;
    m_impl->AdoptLoad(*sound);
    int seen = 0;
    for (uint32_t i = 0; i < sound->tags.Count(); ++i) {
        if (std::strcmp(sound->tags[i].name, name) != 0)
            continue;
        if (seen++ == index) {
            *text = sound->tags[i].text;
            return KIT_OK;
        }
    }
    return KIT_ERR_TAG_NOT_FOUND;
}

}  // namespace AudioKit
