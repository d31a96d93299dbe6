// The natives of cue-script byte code, registered by number in this order.
// Arguments come off the value stack top first; the host is the script
// whose handler runs (null for music conditions, which then get 0 pushed
// where a native pushes anything).

#include "Engine/Audio/AuScript.h"

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusic.h"

#include "Services/Script/Script.h"

#include <cmath>

namespace Audio {

namespace {

using Script::IContext;

// The pointer must have been passed to the machine as a CScript*. One taken from a base such as
// IScript could have another address, which this cast cannot correct.
CScript* Host(void* argument) {
    return static_cast<CScript*>(argument);
}

// Gives the linear amplitude factor: 0 dB is 1, -20 dB is 0.1 and -6 dB is about 0.5.
float Decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Gives the frequency ratio: 0 is 1, 12 semitones up is 2 and 12 down is 0.5.
float Semitones(float semitones) {
    return std::pow(2.0f, semitones / 12.0f);
}

// A non-zero token wins over a float of the same name: with token 7 and float 2.5 stored, 7 is
// pushed. A missing set, a missing property and a zero token all fall through to the float, which
// is 0 unless one was found.
void PushProperty(IContext* vm, CPropertyManager* set, uint64_t name) {
    uint64_t token = 0;
    float value = 0.0f;
    if (set) {
        set->GetToken(name, &token);
        set->GetFloat(name, &value);
    }
    if (token)
        vm->PushToken(token);
    else
        vm->PushFloat(value);
}

// The value is popped before the set is checked, so that the stack stays balanced even when there
// is nowhere to store it. Its type on the stack decides whether a token or a float is written.
void SetProperty(IContext* vm, CPropertyManager* set, uint64_t name) {
    const bool isToken = vm->PeekType() == Script::SCRIPT_TYPE_TOKEN;
    const uint64_t token = isToken ? vm->PopToken() : 0;
    const float value = isToken ? 0.0f : vm->PopFloat();
    if (!set)
        return;
    if (isToken)
        set->SetToken(name, token);
    else
        set->SetFloat(name, value);
}

// Both play natives end here, with a parameter of 0 and the recursive flag on; without a host
// nothing plays.
void PlayRecursive(CScript* host, uint64_t token, float volume, float pitch, float effect) {
    if (host)
        host->PlayMetaSoundNow(token, 0, volume, pitch, effect, true);
}

// Operands are popped before the host is tested, here and in the natives below, so a null host
// still leaves the stack as the byte code expects.
void RunHandler(IContext* vm, void* arg) {
    const uint64_t cue = vm->PopToken();
    if (CScript* host = Host(arg))
        host->RunHandlerNow(cue);
}
void PlayMeta(IContext* vm, void* arg) {
    PlayRecursive(Host(arg), vm->PopToken(), 1.0f, 1.0f, 0.0f);
}
// The cue lies on top and the delay beneath it, so byte code pushes the delay first.
void Trigger(IContext* vm, void* arg) {
    const uint64_t cue = vm->PopToken();
    const float delay = vm->PopFloat();
    if (CScript* host = Host(arg))
        host->TriggerCue(cue, delay);
}
void GetGlobal(IContext* vm, void*) {
    PushProperty(vm, AudioEngineGlobalProperties(), vm->PopToken());
}
void GetLocal(IContext* vm, void* arg) {
    const uint64_t name = vm->PopToken();
    PushProperty(vm, Host(arg) ? Host(arg)->Properties() : nullptr, name);
}
// The name is on top and the value below it, so the name has to be popped before SetProperty looks
// at the type of the value.
void SetGlobal(IContext* vm, void*) {
    const uint64_t name = vm->PopToken();
    SetProperty(vm, AudioEngineGlobalProperties(), name);
}
void SetLocal(IContext* vm, void* arg) {
    const uint64_t name = vm->PopToken();
    SetProperty(vm, Host(arg) ? Host(arg)->Properties() : nullptr, name);
}
// Pops minimum, maximum and then distribution. The distribution loses its fraction: 2.7 selects 2.
void Random(IContext* vm, void*) {
    RangeData range;
    range.min = vm->PopFloat();
    range.max = vm->PopFloat();
    range.distribution = uint8_t(vm->PopFloat());
    vm->PushFloat(AudioRandomRange(range));
}
void EndAll(IContext*, void* arg) {
    if (CScript* host = Host(arg))
        host->EndMetaSounds(0, true);
}
void EndOne(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    if (CScript* host = Host(arg))
        host->EndMetaSounds(token, false);
}
// Posts to the engine and not to the host, so it also works where there is no script.
void ContextCue(IContext* vm, void*) {
    const int type = int(vm->PopFloat());
    const uint64_t token = vm->PopToken();
    const float delay = vm->PopFloat();
    AudioEnginePostCue(type, token, delay);
}
// Counts are pushed as floats; an unknown category counts as 0 playing sounds.
void CategoryPlaying(IContext* vm, void*) {
    ICategory* category = FindCategory(vm->PopToken());
    vm->PushFloat(category ? float(AudioDevice()->GetSoundGroupPlayingCount(category->GetSoundGroup())) : 0.0f);
}
// Asks whether a definition exists, not whether it plays; that is MetaActive. Truth is pushed as 1
// or 0.
void HasMeta(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    vm->PushFloat(Host(arg) && Host(arg)->HasMetaSoundDefinition(token) ? 1.0f : 0.0f);
}
void MetaActive(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    vm->PushFloat(Host(arg) && Host(arg)->IsMetaSoundActive(token, false) ? 1.0f : 0.0f);
}
void PlayMusic(IContext* vm, void* arg) {
    const uint64_t music = vm->PopToken();
    const int priority = int(vm->PopFloat());
    if (CScript* host = Host(arg))
        host->PlayMusic(music, priority);
}
void StopMusic(IContext*, void* arg) {
    if (CScript* host = Host(arg))
        host->StopMusic();
}
void ListenerDistance(IContext* vm, void* arg) {
    vm->PushFloat(Host(arg) ? Host(arg)->EmitterDistance(true) : 0.0f);
}
void PlayerDistance(IContext* vm, void* arg) {
    vm->PushFloat(Host(arg) ? Host(arg)->EmitterDistance(false) : 0.0f);
}
// Pops token, decibels, semitones and effect in that order. For example -20 and 12 become a volume
// of 0.1 and a pitch of 2, while the effect value passes through unconverted.
void PlayMetaWith(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    const float db = vm->PopFloat();
    const float semitones = vm->PopFloat();
    const float effect = vm->PopFloat();
    PlayRecursive(Host(arg), token, Decibels(db), Semitones(semitones), effect);
}
void DebugOut(IContext* vm, void*) {
    const int type = int(vm->PopFloat());
    // Clamps the level into the range from info to error, so a number outside it still gives a
    // valid log level.
    const int level = type < AUDIO_LOG_INFO ? AUDIO_LOG_INFO : type > AUDIO_LOG_ERROR ? AUDIO_LOG_ERROR : type;
    // Either branch pops exactly one value, whatever its type.
    if (vm->PeekType() == Script::SCRIPT_TYPE_TOKEN)
        AudioLogPrint(level, u"DebugOut: %s", TokenText(vm->PopToken()));
    else
        AudioLogPrint(level, u"DebugOut: %f", double(vm->PopFloat()));
}
// Acts on the shared music stack, so it also stops music that other scripts started.
void StopAllMusic(IContext*, void*) {
    MusicStackStopAll();
}
void DropTriggerCues(IContext*, void* arg) {
    if (CScript* host = Host(arg))
        host->FlushTriggerCues();
}
void MetaAudible(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    vm->PushFloat(Host(arg) && Host(arg)->IsMetaSoundActive(token, true) ? 1.0f : 0.0f);
}
void RunHandlerTree(IContext* vm, void* arg) {
    const uint64_t cue = vm->PopToken();
    if (CScript* host = Host(arg))
        host->RunHandlerTree(cue);
}
// Holds places 24 and 25 in the table and leaves the stack alone. Without these two entries
// MusicPlaying would move from 26 to 24, and each native after it by two as well.
void Nothing(IContext*, void*) {}
void MusicPlaying(IContext* vm, void*) {
    vm->PushFloat(MusicStackIsPlaying() ? 1.0f : 0.0f);
}
void MusicStarted(IContext* vm, void*) {
    vm->PushFloat(MusicStackIsActive() ? 1.0f : 0.0f);
}
void MusicToken(IContext* vm, void*) {
    vm->PushToken(MusicStackCurrent());
}
void Snapshot(IContext* vm, void* arg) {
    const uint64_t token = vm->PopToken();
    if (CScript* host = Host(arg))
        host->SetSnapshot(token);
}
// The target in decibels is on top, the seconds below. The ramp itself runs on the linear factor,
// so 0 dB means a target of 1.
void RampVolume(IContext* vm, void* arg) {
    const float db = vm->PopFloat();
    const float seconds = vm->PopFloat();
    if (CScript* host = Host(arg))
        host->RampScriptedVolume(Decibels(db), seconds);
}
void RampPitch(IContext* vm, void* arg) {
    const float semitones = vm->PopFloat();
    const float seconds = vm->PopFloat();
    if (CScript* host = Host(arg))
        host->RampPitch(Semitones(semitones), seconds);
}
void RampEffect(IContext* vm, void* arg) {
    const float value = vm->PopFloat();
    const float seconds = vm->PopFloat();
    if (CScript* host = Host(arg))
        host->RampEffect(value, seconds);
}
// Pushes 1 and not 0 when there is no host, the same value that m_parameter starts with.
void Parameter(IContext* vm, void* arg) {
    vm->PushFloat(Host(arg) ? Host(arg)->GetScriptParameter() : 1.0f);
}

// The position in this table is the number that byte code calls, counted from 0: RunHandler is 0,
// StopMusic 15 and Parameter 33. Reordering or inserting would make existing byte code call other
// natives; new ones belong at the end, with SCRIPT_NATIVE_COUNT raised.
constexpr Script::FNative NATIVES[SCRIPT_NATIVE_COUNT] = {
    RunHandler,     PlayMeta,        Trigger,         GetGlobal,    GetLocal,      SetGlobal,        SetLocal,
    Random,         EndAll,          EndOne,          ContextCue,   CategoryPlaying, HasMeta,        MetaActive,
    PlayMusic,      StopMusic,       ListenerDistance, PlayerDistance, PlayMetaWith, DebugOut,       StopAllMusic,
    DropTriggerCues, MetaAudible,    RunHandlerTree,  Nothing,      Nothing,       MusicPlaying,     MusicStarted,
    MusicToken,     Snapshot,        RampVolume,      RampPitch,    RampEffect,    Parameter,
};

Script::IContext* s_machine = nullptr;

}  // namespace

void ScriptRegisterNatives(Script::IContext* machine) {
    for (Script::FNative native : NATIVES)
        machine->RegisterFunction(native);
}

// A second call while the machine exists does nothing, so the natives are not registered twice.
void ScriptMachineStart() {
    if (s_machine)
        return;
    s_machine = ScriptContextCreate();
    ScriptRegisterNatives(s_machine);
}

void ScriptMachineStop() {
    if (s_machine)
        s_machine->Release();
    // Cleared so that a later start creates a new machine and users in between see null.
    s_machine = nullptr;
}

Script::IContext* ScriptMachine() {
    return s_machine;
}

}  // namespace Audio
