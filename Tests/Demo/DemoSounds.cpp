// The demo's sounds: tones, sweeps, noise bursts and envelopes made here,
// stored as waveform files, and the audio data that plays them.

#include "Tests/Demo/DemoSounds.h"

#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuSettingsSchema.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuSoundData.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvCharSound.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

namespace Demo {

namespace {

// Synthesises the demo's sounds and packs them with the data that plays them. SoundSamples has
// Render mix a sound as floats and turns it into 16-bit samples; WaveformFile wraps those as a WAV
// image inside a pack file. The scripts and the settings hold no samples: they name waveform files
// by paths made from WaveFile's ids, and SoundFiles stores the waveforms under the same ids. While
// a script is built, Store owns the lists and strings its records point at, so it has to live
// until Script has written the bytes.
constexpr float PI = 3.14159265f;

// The categories and the busses of the mix.
constexpr uint64_t BUSS_MASTER = TokenFromStringA("master");
constexpr uint64_t CATEGORY_UI = TokenFromStringA("ui");
constexpr uint64_t CATEGORY_EFFECTS = TokenFromStringA("effects");
// The music's category is the one the client mutes for "nomusic".
constexpr uint64_t CATEGORY_MUSIC = Audio::IContext::MUSIC_CATEGORY;
constexpr uint64_t SNAPSHOT_DEFAULT = TokenFromStringA("default");
// The music the login and character screens start.
constexpr uint64_t MUSIC_MENU = 0x000005695147242Dull;
// The world's units a metre.
constexpr float WORLD_UNITS_A_METRE = 40.0f;

// Meta-sounds of the characters' scripts.
constexpr uint64_t META_FOOTSTEPS = TokenFromStringA("footsteps");
constexpr uint64_t META_GROWL = TokenFromStringA("growl");

// A deterministic noise source in -1..1.
class CNoise {
public:
    // A linear congruential generator that wraps at 32 bits. The top 24 bits are used because the
    // low bits of such a generator repeat after short periods; divided by 2^23 they give 0 to just
    // under 2, and the subtraction shifts that to -1 to just under 1.
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    // The fixed start value makes every new CNoise repeat the same sequence, so a sound renders to
    // the same samples on each call.
    uint32_t m_state = 0x2545F491u;
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * SOUND_RATE), 0.0f);
}

// A sine whose frequency moves from f0 to f1, under an attack and an
// exponential decay (time constant decay seconds).
void AddSweep(std::vector<float>* out, float start, float length, float f0, float f1, float level, float attack,
              float decay) {
    const size_t first = static_cast<size_t>(start * SOUND_RATE);
    const size_t count = static_cast<size_t>(length * SOUND_RATE);
    // The phase is summed step by step because the frequency moves. Computing sin(2 * PI * f * t)
    // with the moving f would overshoot: for OPEN, 420 to 880 Hz, the pitch would end at 1340 Hz.
    float phase = 0.0f;
    // A tone that would run past the end of the buffer is cut there. Samples are added to what is
    // already present, so tones can overlap.
    for (size_t i = 0; i < count && first + i < out->size(); ++i) {
        const float t = static_cast<float>(i) / SOUND_RATE;
        const float f = f0 + (f1 - f0) * t / length;
        phase += 2.0f * PI * f / SOUND_RATE;
        // Three factors: a linear rise over attack, the decay, and a fade over the last 5 ms so
        // that the tone does not stop with a click. For CLICK at t = 0.012 s they are 1, 0.37 and
        // 1. The divisors attack and decay have to be above zero.
        const float envelope = std::min(1.0f, t / attack) * std::exp(-t / decay) * std::min(1.0f, (length - t) / 0.005f);
        (*out)[first + i] += level * envelope * std::sin(phase);
    }
}

// Noise through a one-pole low-pass (0..1, lower is darker) under the same
// envelope.
void AddNoise(std::vector<float>* out, float start, float length, float lowPass, float level, float attack,
              float decay, CNoise* noise) {
    const size_t first = static_cast<size_t>(start * SOUND_RATE);
    const size_t count = static_cast<size_t>(length * SOUND_RATE);
    float smooth = 0.0f;
    for (size_t i = 0; i < count && first + i < out->size(); ++i) {
        const float t = static_cast<float>(i) / SOUND_RATE;
        // Each sample moves smooth by the share lowPass towards the new noise value; 1 would pass
        // the noise unchanged. Smoothing also makes the noise quieter, so the dark STEP pairs 0.08
        // with a level of 1.6, while HIT pairs 0.35 with 0.9.
        smooth += lowPass * (noise->Next() - smooth);
        const float envelope = std::min(1.0f, t / attack) * std::exp(-t / decay) * std::min(1.0f, (length - t) / 0.005f);
        (*out)[first + i] += level * envelope * smooth;
    }
}

// The wolf's growl: a buzzing low tone whose pitch and loudness waver.
std::vector<float> Growl() {
    std::vector<float> out = Silence(1.1f);
    CNoise noise;
    float phase = 0.0f, wobble = 0.0f, rough = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / SOUND_RATE;
        wobble += 2.0f * PI * 7.0f / SOUND_RATE;
        rough += 0.02f * (noise.Next() - rough);
        // The pitch centres on 85 Hz, swings by 12 Hz seven times a second and drifts with the
        // slow noise. As rough stays within -1..1, the pitch stays between 43 and 127 Hz.
        const float f = 85.0f + 12.0f * std::sin(wobble) + 30.0f * rough;
        phase += f / SOUND_RATE;
        // This phase counts whole cycles, not radians, so its fraction gives the sawtooth
        // directly: 3.25 gives 2 * 0.25 - 1 = -0.5.
        const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
        const float envelope = std::min(1.0f, t / 0.15f) * std::min(1.0f, (1.1f - t) / 0.3f);
        // Loudness wavers between 0.6 and 1 at half the wobble's rate. The peak is 0.5 * (0.7 +
        // 0.5) * 1 = 0.6, so the growl is not clipped.
        out[i] = 0.5f * envelope * (0.7f * saw + 0.5f * rough) * (0.8f + 0.2f * std::sin(wobble * 0.5f));
    }
    return out;
}

// A chord loop of four bars: soft pads with a plucked line above, every
// note ending inside the loop so that it joins without a click.
std::vector<float> MusicLoop() {
    constexpr float BEAT = 0.5f;
    std::vector<float> out = Silence(16 * BEAT);
    // Roots of the chords (A minor, F, C, G) and their thirds and fifths.
    const float chords[4][3] = {{220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {261.63f, 329.63f, 392.0f},
                                {196.0f, 246.94f, 293.66f}};
    for (int bar = 0; bar < 4; ++bar) {
        // Pads last the bar less 10 ms: the last bar starts at 6 s and its pads end at 7.99 s,
        // inside the 8 s loop.
        for (float f : chords[bar])
            AddSweep(&out, bar * 4 * BEAT, 4 * BEAT - 0.01f, f, f, 0.08f, 0.3f, 2.5f);
        for (int beat = 0; beat < 4; ++beat) {
            // For beats 0 to 3 the index is 0, 2, 1, 0: root, fifth, third and root, an octave
            // above the pads. In the first bar that is 440, 659.26, 523.26 and 440 Hz.
            const float f = chords[bar][(beat * 2) % 3] * 2.0f;
            AddSweep(&out, (bar * 4 + beat) * BEAT, BEAT - 0.01f, f, f, 0.12f, 0.004f, 0.18f);
        }
    }
    return out;
}

// A case fixes the length with Silence and then layers tones and noise into it, or leaves both to
// Growl or MusicLoop. There is no default case: a sound without a case of its own renders to no
// samples, as COUNT does.
std::vector<float> Render(ESound sound) {
    CNoise noise;
    std::vector<float> out;
    switch (sound) {
        case ESound::CLICK:
            out = Silence(0.05f);
            AddSweep(&out, 0, 0.05f, 1800, 1500, 0.5f, 0.001f, 0.012f);
            AddNoise(&out, 0, 0.02f, 0.6f, 0.2f, 0.0005f, 0.004f, &noise);
            break;
        case ESound::PUSH:
            out = Silence(0.07f);
            AddSweep(&out, 0, 0.07f, 1100, 900, 0.5f, 0.001f, 0.02f);
            break;
        case ESound::OPEN:
            out = Silence(0.2f);
            AddSweep(&out, 0, 0.2f, 420, 880, 0.4f, 0.02f, 0.09f);
            break;
        case ESound::CLOSE:
            out = Silence(0.2f);
            AddSweep(&out, 0, 0.2f, 880, 420, 0.4f, 0.01f, 0.08f);
            break;
        case ESound::TAB:
            out = Silence(0.04f);
            AddSweep(&out, 0, 0.04f, 2400, 2400, 0.35f, 0.001f, 0.01f);
            break;
        case ESound::BACK:
            out = Silence(0.16f);
            // The first note runs to 0.08 s and the second starts at 0.07 s, so they overlap by 10
            // ms; the second ends at 0.16 s with the buffer. NEXT plays the same two pitches in
            // the other order.
            AddSweep(&out, 0, 0.08f, 660, 660, 0.4f, 0.002f, 0.04f);
            AddSweep(&out, 0.07f, 0.09f, 495, 495, 0.4f, 0.002f, 0.04f);
            break;
        case ESound::NEXT:
            out = Silence(0.16f);
            AddSweep(&out, 0, 0.08f, 495, 495, 0.4f, 0.002f, 0.04f);
            AddSweep(&out, 0.07f, 0.09f, 660, 660, 0.4f, 0.002f, 0.04f);
            break;
        case ESound::CHIME:
            out = Silence(0.5f);
            AddSweep(&out, 0, 0.5f, 1320, 1320, 0.3f, 0.002f, 0.2f);
            AddSweep(&out, 0.12f, 0.38f, 1760, 1760, 0.3f, 0.002f, 0.15f);
            break;
        case ESound::STEP:
            out = Silence(0.12f);
            AddNoise(&out, 0, 0.12f, 0.08f, 1.6f, 0.003f, 0.03f, &noise);
            AddSweep(&out, 0, 0.08f, 110, 70, 0.35f, 0.002f, 0.025f);
            break;
        case ESound::HIT:
            out = Silence(0.25f);
            AddNoise(&out, 0, 0.25f, 0.35f, 0.9f, 0.001f, 0.05f, &noise);
            AddSweep(&out, 0, 0.2f, 140, 60, 0.6f, 0.002f, 0.06f);
            break;
        case ESound::GROWL:
            out = Growl();
            break;
        case ESound::YELP:
            out = Silence(0.3f);
            AddSweep(&out, 0, 0.12f, 900, 1700, 0.45f, 0.01f, 0.2f);
            AddSweep(&out, 0.11f, 0.19f, 1700, 700, 0.45f, 0.005f, 0.08f);
            break;
        case ESound::MUSIC:
            out = MusicLoop();
            break;
        case ESound::COUNT:
            break;
    }
    return out;
}

// A 16-bit mono WAV image of the samples.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> v;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    auto put = [&v](uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 header bytes less 8 is 36. With
    // 1000 samples the data is 2000 bytes, this field 2036 and the image 2044.
    put(36 + dataBytes, 4);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(SOUND_RATE, 4);
    put(SOUND_RATE * 2, 4);
    put(2, 2);
    put(16, 2);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    for (int16_t s : samples)
        put(static_cast<uint16_t>(s), 2);
    return v;
}

std::vector<uint8_t> OneChunkFile(uint32_t fileType, uint32_t chunkId, uint32_t version, const PackTypeDef* type,
                                  const void* root) {
    // The record at root and all it points at have to stay alive through this call. An empty
    // vector as the result means that the write failed.
    NPackFile::CPackFile* packfile = PackFileCreate(fileType);
    packfile->WriteChunk(chunkId, version, type, root);
    TFArray<uint8_t> out;
    const bool written = packfile->Write(&out);
    packfile->Release();
    return written ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

std::vector<uint8_t> WaveformFile(ESound sound) {
    const std::vector<int16_t> samples = SoundSamples(sound);
    const std::vector<uint8_t> wav = Wav(samples);
    Audio::WaveformData waveform = {};
    waveform.length = static_cast<float>(samples.size()) / SOUND_RATE;
    waveform.numSamples = static_cast<uint32_t>(samples.size());
    waveform.numChannels = 1;
    waveform.audioData = {static_cast<uint32_t>(wav.size()), const_cast<uint8_t*>(wav.data())};
    return OneChunkFile(Audio::ASND_FILE_TYPE, Audio::ASND_CHUNK_ID, Audio::ASND_VERSION, Audio::AsndRootType(1),
                        &waveform);
}

// Ids follow the order of ESound. Scripts and SoundFiles both take them from here, so a reordered
// enum changes the ids in both alike.
uint32_t WaveFile(ESound sound) {
    return FILE_SOUND_WAVE_FIRST + static_cast<uint32_t>(sound);
}

Audio::DynamicParamData Constant(float value) {
    Audio::DynamicParamData param = {};
    param.value = value;
    return param;
}

// What the written records point at, kept until the file is written.
struct Store {
    // Deques, because adding at the back leaves earlier elements where they are. In a vector,
    // growth would move the strings and envelopes, and pointers already stored in records would
    // dangle.
    std::deque<std::u16string> paths;
    std::deque<std::vector<Audio::FileNameData>> files;
    std::deque<Audio::EnvelopeData> envelopes;
    std::deque<std::vector<Audio::EnvelopePointData>> points;
    std::vector<Audio::MetaSoundData> metaSounds;

    const wchar* Path(uint32_t fileId) {
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (!FileMakeIdPath(fileId, path))
            path[0] = 0;
        return paths.emplace_back(path).c_str();
    }
    PackArray<Audio::FileNameData> Files(std::initializer_list<ESound> sounds, float volume = 1.0f) {
        std::vector<Audio::FileNameData>& list = files.emplace_back();
        for (ESound sound : sounds) {
            Audio::FileNameData entry = {};
            entry.volume = volume;
            entry.weight = 1.0f;
            entry.fileName = Path(WaveFile(sound));
            list.push_back(entry);
        }
        return {static_cast<uint32_t>(list.size()), list.data()};
    }
    // A parameter that follows a script property through the points.
    Audio::DynamicParamData FollowProperty(uint64_t property, std::vector<Audio::EnvelopePointData> shape) {
        std::vector<Audio::EnvelopePointData>& kept = points.emplace_back(std::move(shape));
        Audio::EnvelopeData& envelope = envelopes.emplace_back();
        envelope = {};
        envelope.offsetParameter = property;
        envelope.envelopePoint = {static_cast<uint32_t>(kept.size()), kept.data()};
        envelope.offsetType = 3;  // a property of the script
        Audio::DynamicParamData param = {};
        param.envelopeData = &envelope;
        param.type = 2;
        return param;
    }
    // A meta-sound that plays one of the sounds once, at once.
    Audio::MetaSoundData& Meta(uint64_t name, uint64_t category, std::initializer_list<ESound> sounds,
                               float volume = 1.0f) {
        Audio::MetaSoundData meta = {};
        meta.name = name;
        meta.category = category;
        meta.fileName = Files(sounds);
        meta.volume = Constant(volume);
        meta.pitch = Constant(1.0f);
        meta.pan = Constant(0.0f);
        meta.loopCount = 1;
        metaSounds.push_back(meta);
        // The reference holds until the next Meta call, which may move the vector, or until Script
        // sorts it; callers set further fields before either.
        return metaSounds.back();
    }
    std::vector<uint8_t> Script(Audio::AudioSettingsData* settings = nullptr) {
        // Sorts the meta-sounds in place, so they are written in ascending order of name whatever
        // the order of the Meta calls.
        std::sort(metaSounds.begin(), metaSounds.end(),
                  [](const Audio::MetaSoundData& a, const Audio::MetaSoundData& b) { return a.name < b.name; });
        Audio::ScriptFileData root = {};
        root.audioSettings = settings;
        root.metaSound = {static_cast<uint32_t>(metaSounds.size()), metaSounds.data()};
        root.volume = 1.0f;
        return OneChunkFile(Audio::AMSP_CHUNK_ID, Audio::AMSP_CHUNK_ID, Audio::AMSP_VERSION,
                            Audio::AmspRootType(Audio::AMSP_VERSION), &root);
    }
};

// The mix: one master buss, the UI, effects and music categories at full
// level, and the menu music looping its piece.
std::vector<uint8_t> SettingsFile() {
    // Holds only the playlist's file list and its path; no meta-sound is added, so the script
    // written at the end has an empty list of them.
    Store store;
    Audio::BussDynamicData masterLevel = {BUSS_MASTER, 1, 1.0f, {}};
    Audio::BussData busses[] = {{BUSS_MASTER, 0, 0, &masterLevel}};
    // Heard at any distance and as much from the side as in front.
    Audio::AttenuationData everywhere = {};
    everywhere.doppler = 0.0f;
    everywhere.pan3D = Constant(0.3f);
    everywhere.reverb = Constant(1.0f);
    everywhere.volumeA = Constant(1.0f);
    everywhere.volumeB = Constant(1.0f);
    const uint64_t categoryNames[] = {CATEGORY_UI, CATEGORY_EFFECTS, CATEGORY_MUSIC};
    Audio::CategoryDynamicData levels[3] = {};
    Audio::CategoryData categories[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        levels[i] = {categoryNames[i], 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1};
        categories[i].name = categoryNames[i];
        categories[i].volumeGroupName = categoryNames[i] == CATEGORY_MUSIC ? CATEGORY_MUSIC : 0;
        categories[i].outputBussName = BUSS_MASTER;
        categories[i].attenuation = &everywhere;
        categories[i].dynamicData = &levels[i];
        categories[i].maxAudible = 16;
    }
    std::sort(std::begin(levels), std::end(levels),
              [](const Audio::CategoryDynamicData& a, const Audio::CategoryDynamicData& b) { return a.name < b.name; });
    Audio::SnapshotData snapshot = {};
    snapshot.name = SNAPSHOT_DEFAULT;
    snapshot.buss = {1, &masterLevel};
    snapshot.category = {3, levels};

    Audio::MusicPlaylistData menu = {};
    menu.category = CATEGORY_MUSIC;
    menu.name = MUSIC_MENU;
    menu.fileName = store.Files({ESound::MUSIC});
    menu.fadeInTime = 1.0f;
    menu.fadeOutTime = 1.5f;
    menu.flags = 1;  // the piece loops for ever
    menu.volume = Constant(0.7f);

    Audio::AudioSettingsData settings = {};
    settings.defaultSnapshot = SNAPSHOT_DEFAULT;
    settings.distanceScale = WORLD_UNITS_A_METRE;
    settings.dopplerScale = 0.0f;
    settings.focusTransition = 0.5f;
    settings.buss = {1, busses};
    settings.category = {3, categories};
    settings.musicPlaylist = {1, &menu};
    settings.snapshot = {1, &snapshot};
    // The records above are locals that point at one another, so the bytes are made here, before
    // they go out of scope.
    return store.Script(&settings);
}

// The game audio's main script: one meta-sound a UI cue, named by its key.
std::vector<uint8_t> MainScript() {
    Store store;
    const struct {
        uint32_t cue;
        ESound sound;
    } cues[] = {
        {Au::AU_CUE_BUTTON_CLICK, ESound::CLICK}, {Au::AU_CUE_BUTTON_PUSHED, ESound::PUSH},
        {Au::AU_CUE_WINDOW_OPEN, ESound::OPEN},   {Au::AU_CUE_WINDOW_CLOSE, ESound::CLOSE},
        {Au::AU_CUE_TAB_CHANGE, ESound::TAB},     {Au::AU_CUE_TAB_DISABLED, ESound::PUSH},
        {Au::AU_CUE_BACK, ESound::BACK},          {Au::AU_CUE_NEXT, ESound::NEXT},
        {Au::AU_CUE_STEP_SHOWN, ESound::TAB},     {Au::AU_CUE_COLOR_SWATCH, ESound::CLICK},
        {Au::AU_CUE_CHAT_ALERT, ESound::CHIME},   {Au::AU_CUE_WHISPER_ALERT, ESound::CHIME},
    };
    // Cues can share a sound: the twelve of them use eight waveforms, named by id, so no samples
    // are stored twice.
    for (const auto& c : cues)
        store.Meta(Au::AuCueToken(c.cue), CATEGORY_UI, {c.sound}, 0.6f);
    return store.Script();
}

// Footsteps while the character moves: a step every 0.4 s, as loud as the
// movement the character's sound view reports.
void AddFootsteps(Store* store) {
    Audio::MetaSoundData& steps = store->Meta(META_FOOTSTEPS, CATEGORY_EFFECTS, {ESound::STEP});
    steps.flags = Audio::META_FLAG_AUTO_START | Audio::META_FLAG_REPEAT | Audio::META_FLAG_REPEAT_ENDLESS;
    steps.repeatTime = {0.42f, 0.38f, 0};
    // Replaces the constant volume that Meta set. The points hold it at 0 up to a movement of 0.2
    // and reach 0.8 at 0.6, so the steps repeat unheard while the character stands still.
    // FollowProperty does not touch metaSounds, so steps is still valid.
    steps.volume = store->FollowProperty(AgentView::AV_SOUND_MOVEMENT, {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.6f, 0.8f}});
}

std::vector<uint8_t> HeroScript() {
    Store store;
    AddFootsteps(&store);
    store.Meta(AgentView::AV_SOUND_HIT_EVENT, CATEGORY_EFFECTS, {ESound::HIT}, 0.8f);
    return store.Script();
}

// The wolf growls now and then, and yelps when it is hit.
std::vector<uint8_t> WolfScript() {
    Store store;
    AddFootsteps(&store);
    // The fields of hit are set before the Meta call for the growl, which may move it.
    Audio::MetaSoundData& hit = store.Meta(AgentView::AV_SOUND_HIT_EVENT, CATEGORY_EFFECTS, {ESound::HIT, ESound::YELP}, 0.8f);
    hit.playbackMode = 1;  // every entry at once
    Audio::MetaSoundData& growl = store.Meta(META_GROWL, CATEGORY_EFFECTS, {ESound::GROWL}, 0.7f);
    growl.flags = Audio::META_FLAG_AUTO_START | Audio::META_FLAG_REPEAT | Audio::META_FLAG_REPEAT_ENDLESS;
    growl.repeatTimeFrom = 1;  // the pause runs from the end of the last growl
    growl.repeatTime = {9.0f, 4.0f, 0};
    growl.initialDelay = {3.0f, 0.5f, 0};
    return store.Script();
}

}  // namespace

std::vector<int16_t> SoundSamples(ESound sound) {
    const std::vector<float> rendered = Render(sound);
    std::vector<int16_t> samples(rendered.size());
    // Layers can add up beyond full scale, as HIT's levels of 0.9 and 0.6 could; without the clamp
    // the value might not fit in 16 bits. 1 becomes 32767, -1 becomes -32767 and 0.5 becomes
    // 16384.
    for (size_t i = 0; i < rendered.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lrintf(std::clamp(rendered[i], -1.0f, 1.0f) * 32767.0f));
    return samples;
}

std::vector<WorldFile> SoundFiles() {
    std::vector<WorldFile> files = {
        {Au::AU_SETTINGS_FILE_ID, SettingsFile()},
        {Au::AU_MAIN_SCRIPT_FILE_ID, MainScript()},
        {FILE_SOUND_SCRIPT_HERO, HeroScript()},
        {FILE_SOUND_SCRIPT_WOLF, WolfScript()},
    };
    // Covers every sound before COUNT, so each id that a script names through WaveFile has its
    // file.
    for (uint32_t i = 0; i < static_cast<uint32_t>(ESound::COUNT); ++i)
        files.push_back({WaveFile(static_cast<ESound>(i)), WaveformFile(static_cast<ESound>(i))});
    return files;
}

}  // namespace Demo
