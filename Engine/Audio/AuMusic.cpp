#include "Engine/Audio/AuMusic.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Collections/Array.h"
#include "Services/Script/Script.h"

namespace Audio {

namespace {

TFArray<MusicTracker*>& Stack() {
    static TFArray<MusicTracker*> s_stack;
    return s_stack;
}

}  // namespace

void MusicStackInsert(MusicTracker* tracker) {
    tracker->inStack = true;
    Stack().Add(tracker);
}

void MusicStackRemove(MusicTracker* tracker) {
    auto& stack = Stack();
    for (uint32_t i = 0; i < stack.Count(); ++i) {
        if (stack[i] == tracker) {
            stack.RemoveAt(i);
            break;
        }
    }
    tracker->inStack = false;
}

void MusicStackStop(MusicTracker* tracker) {
    MusicStackRemove(tracker);
}

void MusicStackStopAll() {
    auto& stack = Stack();
    while (stack.Count())
        MusicStackRemove(stack[stack.Count() - 1]);
}

void MusicStackSkip() {}

void MusicStackUpdate() {}

void MusicStackShutdown() {
    MusicStackStopAll();
}

bool MusicStackIsPlaying() {
    return false;
}

bool MusicStackIsActive() {
    return false;
}

uint64_t MusicStackCurrent() {
    return 0;
}

int MusicEvaluateCondition(uint64_t token) {
    const AudioSettingsData* settings = AudioSettingsGet();
    if (!settings)
        return 0;
    if (!token)
        return 1;
    if (!settings->musicCondition.count) {
        AudioLogPrint(AUDIO_LOG_WARNING,
                      u"Could not find music condition '%s'.  No conditions exist in audio settings.", TokenText(token));
        return 0;
    }
    const MusicConditionData* condition =
        AudioFindByName(settings->musicCondition.data, settings->musicCondition.count, token);
    if (!condition) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Could not find music condition '%s'", TokenText(token));
        return 0;
    }
    // The engine's machine has the natives; without it a bare one runs
    // conditions that need none.
    Script::IContext* context = ScriptMachine();
    if (context)
        context->AddRef();
    else
        context = ScriptContextCreate();
    int result = 0;
    if (!context->Execute(condition->byteCode.data, condition->byteCode.count, nullptr)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Music condition '%s' script execution error: %s", TokenText(token),
                      context->GetErrorText());
    } else {
        result = context->PopFloat() != 0.0f;
    }
    context->Release();
    return result;
}

}  // namespace Audio
