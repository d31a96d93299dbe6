/*
 * Lets scene scripts steer the sequence they run for. Each native pops its arguments from the
 * script context, finds its target through the user pointer, which is the running sequence, and
 * then changes that target or pushes a result. Contents are looked up by id within that sequence,
 * while other sequences, variables and game values are reached through its scene. CinRunScriptCode
 * starts a run and supplies the user pointer, and CinRunScript uses it again to start one script
 * from another.
 */
#include "Engine/Cinema/CinScriptFunctions.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinImage.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinText.h"
#include "Services/Script/Script.h"

namespace Cinema {

namespace {

using Script::IContext;

// The cast relies on CinRunScriptCode passing a CSequence pointer as the user data; nothing checks
// the type here.
CSequence* Running(void* user) {
    return static_cast<CSequence*>(user);
}

CScene* SceneOf(void* user) {
    return user ? Running(user)->Scene() : nullptr;
}

// A null result covers both a run without a sequence and an id the sequence doesn't hold, so
// callers need a single test.
CContent* ContentOf(void* user, uint64_t id) {
    return user ? Running(user)->FindContent(id) : nullptr;
}

// The kind must be tested before the static_cast, which does no check of its own. An id that
// belongs to an image or a text gives null, and the calling native then leaves it alone.
CModelContent* ModelOf(void* user, uint64_t id) {
    CContent* c = ContentOf(user, id);
    return c && c->GetKind() == CIN_KIND_MODEL ? static_cast<CModelContent*>(c) : nullptr;
}

// Arguments are popped before the model is looked up, so the stack ends up the same whether or not
// the id matches. The order of the pops is the order in which scripts must supply the values, id
// first.
void CinSetModelFile(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const uint64_t name = s->PopToken();
    if (CModelContent* model = ModelOf(user, id))
        model->SetFileOverride(name);
}

void CinSetModelSkin(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const uint64_t name = s->PopToken();
    if (CModelContent* model = ModelOf(user, id))
        model->SetSkinOverride(name);
}

void CinReloadModel(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    // The pop is an argument of the lookup, so the id leaves the stack even if no model is found.
    if (CModelContent* model = ModelOf(user, s->PopToken()))
        model->Reload();
}

// The actor overrides of a model content: id, variant, two tokens.
void CinSetActor(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    // Script numbers are floats. Going through int32_t keeps negative values defined, since
    // converting a negative float straight to unsigned is not: -1.0 becomes 0xFFFFFFFF, and 2.9 is
    // cut to 2.
    const uint32_t variant = static_cast<uint32_t>(static_cast<int32_t>(s->PopFloat()));
    const uint64_t tokenA = s->PopToken();
    const uint64_t tokenB = s->PopToken();
    if (CModelContent* model = ModelOf(user, id))
        model->SetActor(variant, tokenA, tokenB);
}

void CinUpdateAnchor(IContext* s, void* user) {
    if (CModelContent* model = ModelOf(user, s->PopToken()))
        model->UpdateAnchor();
}

void CinSetPitch(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const float degrees = s->PopFloat();
    if (CModelContent* model = ModelOf(user, id))
        model->SetPitchOverride(degrees);
}

void CinSeek(IContext* s, void* user) {
    const float t = s->PopFloat();
    if (user)
        Running(user)->Seek(t);
}

// The name is resolved in the scene that owns the running sequence, so a script can start a
// sibling sequence; makeCurrent is true for any number but 0.
void CinPlaySequence(IContext* s, void* user) {
    const uint64_t name = s->PopToken();
    const uint32_t mode = static_cast<uint32_t>(static_cast<int32_t>(s->PopFloat()));
    const bool makeCurrent = s->PopFloat() != 0.0f;
    if (CScene* scene = SceneOf(user))
        scene->PlaySequence(name, mode, makeCurrent);
}

// Takes nothing from the stack and answers 0, whatever the sequence is.
void CinZero(IContext* s, void*) {
    s->PushFloat(0);
}

// Pushes 1 or 0. A missing scene or an unknown name counts as not running, so the script gets an
// answer either way.
void CinIsSequenceRunning(IContext* s, void* user) {
    const uint64_t name = s->PopToken();
    CScene* scene = SceneOf(user);
    CSequence* q = scene ? scene->FindSequence(name) : nullptr;
    s->PushFloat(q && q->IsRunning() ? 1.0f : 0.0f);
}

void CinGetGameToken(IContext* s, void* user) {
    const uint64_t name = s->PopToken();
    // Starting from 0 gives the script a defined token when there is no scene to ask.
    uint64_t value = 0;
    if (CScene* scene = SceneOf(user))
        scene->Notify()->CinemaGetToken(name, &value);
    s->PushToken(value);
}

void CinGetGameFloat(IContext* s, void* user) {
    const uint64_t name = s->PopToken();
    float value = 0;
    if (CScene* scene = SceneOf(user))
        scene->Notify()->CinemaGetFloat(name, &value);
    s->PushFloat(value);
}

void CinGetVariable(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t name = s->PopToken();
    CScene* scene = SceneOf(user);
    if (!scene)
        return;
    uint64_t token = 0;
    float value = 0;
    scene->GetVariableToken(name, &token);
    scene->GetVariableFloat(name, &value);
    // A nonzero token wins over the float. A variable with token 0 and float 2.5 therefore reads
    // as 2.5, and a token of 0 can't be told from no token.
    if (token)
        s->PushToken(token);
    else
        s->PushFloat(value);
}

void CinSetVariable(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t name = s->PopToken();
    CScene* scene = SceneOf(user);
    // The type can be peeked only after the name is popped, because the value is then on top.
    // Either branch pops that value before testing the scene, which keeps the stack balanced
    // without one.
    if (s->PeekType() == Script::SCRIPT_TYPE_TOKEN) {
        const uint64_t token = s->PopToken();
        if (scene)
            scene->SetVariableToken(name, token);
    } else {
        const float value = s->PopFloat();
        if (scene)
            scene->SetVariableFloat(name, value);
    }
}

CImage* ImageOf(void* user, uint64_t id) {
    CContent* c = ContentOf(user, id);
    return c && c->GetKind() == CIN_KIND_IMAGE ? static_cast<CImage*>(c) : nullptr;
}

// The anchor of an image or a model as last drawn.
template <uint32_t Axis>
void CinGetScreen(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t id = s->PopToken();
    const CImage* image = ImageOf(user, id);
    const CModelContent* model = ModelOf(user, id);
    // A content has one kind, so at most one of the two pointers is set; an id that matches
    // neither pushes 0. Axis is fixed at compile time, which gives the table two separate
    // functions, for index 0 and index 1.
    s->PushFloat(image ? image->ScreenPos()[Axis] : model ? model->ScreenPos()[Axis] : 0.0f);
}

void CinSetPosition(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const float x = s->PopFloat();
    const float y = s->PopFloat();
    // z is popped for images too, although only models use it, so both kinds take the same four
    // arguments.
    const float z = s->PopFloat();
    if (CImage* image = ImageOf(user, id))
        image->SetPositionOverride(x, y);
    else if (CModelContent* model = ModelOf(user, id))
        model->SetPositionOverride(x, y, z);
}

void CinSetRotation(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const float degrees = s->PopFloat();
    if (CImage* image = ImageOf(user, id))
        image->SetRotationOverride(degrees);
    else if (CModelContent* model = ModelOf(user, id))
        model->SetYawOverride(degrees);
}

void CinSetScale(IContext* s, void* user) {
    const uint64_t id = s->PopToken();
    const float x = s->PopFloat();
    const float y = s->PopFloat();
    if (CImage* image = ImageOf(user, id))
        image->SetScaleOverride(x, y);
    else if (CModelContent* model = ModelOf(user, id))
        model->SetScaleOverride(x, y);
}

void CinFadeSequence(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    // A leading token is optional and is dropped, so both (token, target, duration, stop) and
    // (target, duration, stop) work. Without this test the token would be read as the target.
    if (s->PeekType() == Script::SCRIPT_TYPE_TOKEN)
        s->PopToken();
    const float target = s->PopFloat();
    const float duration = s->PopFloat();
    const bool stop = s->PopFloat() != 0.0f;
    if (user)
        Running(user)->FadeTo(target, duration, stop);
}

// Shared body of the two content fades; the flag picks which of the content's ramps gets the new
// target and duration.
void FadeOne(IContext* s, void* user, bool intensity) {
    ASSERTMSG(user, "sequence");
    const uint64_t id = s->PopToken();
    const float target = s->PopFloat();
    const float duration = s->PopFloat();
    if (CContent* c = ContentOf(user, id))
        (intensity ? c->IntensityFade() : c->OpacityFade()).Set(target, duration);
}

void CinFadeContent(IContext* s, void* user) {
    FadeOne(s, user, false);
}

void CinFadeIntensity(IContext* s, void* user) {
    FadeOne(s, user, true);
}

void CinRunScript(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t sequenceName = s->PopToken();
    const uint64_t scriptName = s->PopToken();
    CScene* scene = SceneOf(user);
    if (!scene)
        return;
    CSequence* q = scene->FindSequence(sequenceName);
    // A name the scene doesn't know falls back to the calling sequence. The script itself comes
    // from the scene's file, and an unknown script name runs nothing.
    if (!q)
        q = Running(user);
    uint32_t bytes = 0;
    // The nested run uses the same script context as the caller, with q as its user data, so
    // natives called inside it act on q.
    if (const uint8_t* code = scene->File().FindScript(scriptName, &bytes))
        CinRunScriptCode(s, code, bytes, q);
}

void CinClearText(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t name = s->PopToken();
    // The text is cleared through the scene by name, not through a content id of this sequence.
    if (CScene* scene = SceneOf(user))
        scene->ClearText(name);
}

// Fades the contents on one side of the given one and leaves that one untouched. With five
// contents and the id found at index 2, preceding sets 1 and 0, and following sets 3 and 4. An id
// that isn't found changes nothing.
void FadeAround(IContext* s, void* user, bool preceding) {
    ASSERTMSG(user, "sequence");
    const uint64_t id = s->PopToken();
    const float target = s->PopFloat();
    const float duration = s->PopFloat();
    CSequence* q = Running(user);
    if (!q)
        return;
    const int32_t count = static_cast<int32_t>(q->ContentCount());
    int32_t at = -1;
    // The at < 0 condition ends the search at the first match, so a repeated id means its lowest
    // index.
    for (int32_t i = 0; i < count && at < 0; ++i)
        if (q->GetContent(static_cast<uint32_t>(i))->GetId() == id)
            at = i;
    if (at < 0)
        return;
    if (preceding) {
        for (int32_t i = at - 1; i >= 0; --i)
            q->GetContent(static_cast<uint32_t>(i))->OpacityFade().Set(target, duration);
    } else {
        for (int32_t i = at + 1; i < count; ++i)
            q->GetContent(static_cast<uint32_t>(i))->OpacityFade().Set(target, duration);
    }
}

void CinFadePreceding(IContext* s, void* user) {
    FadeAround(s, user, true);
}

void CinFadeFollowing(IContext* s, void* user) {
    FadeAround(s, user, false);
}

CText* TextOf(void* user, uint64_t id) {
    CContent* c = ContentOf(user, id);
    return c && c->GetKind() == CIN_KIND_TEXT ? static_cast<CText*>(c) : nullptr;
}

void CinShowText(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    const uint64_t id = s->PopToken();
    const uint64_t name = s->PopToken();
    const uint64_t font = s->PopToken();
    const uint32_t anchor = static_cast<uint32_t>(static_cast<int32_t>(s->PopFloat()));
    const uint32_t hAlign = static_cast<uint32_t>(static_cast<int32_t>(s->PopFloat()));
    const uint32_t vAlign = static_cast<uint32_t>(static_cast<int32_t>(s->PopFloat()));
    const float width = s->PopFloat();
    // All seven arguments are off the stack by now, so an id that isn't a text only loses the
    // call.
    if (CText* text = TextOf(user, id))
        text->ShowText(name, font, anchor, hAlign, vAlign, width);
}

void CinStopVoice(IContext* s, void* user) {
    ASSERTMSG(user, "sequence");
    if (CText* text = TextOf(user, s->PopToken()))
        text->StopVoice();
}

// In registration order.
const Script::FNative FUNCTIONS[CIN_SCRIPT_FUNCTIONS] = {
    CinSeek,
    CinPlaySequence,
    CinZero,
    CinIsSequenceRunning,
    CinSetModelFile,
    CinSetModelSkin,
    CinGetGameToken,
    CinGetGameFloat,
    CinSetPosition,
    CinSetRotation,
    CinSetScale,
    CinGetVariable,
    CinSetVariable,
    CinGetScreen<0>,
    CinGetScreen<1>,
    CinReloadModel,
    CinFadeSequence,
    CinFadeContent,
    CinFadeIntensity,
    CinRunScript,
    CinShowText,
    CinClearText,
    CinStopVoice,
    CinSetActor,
    CinUpdateAnchor,
    CinSetPitch,
    CinFadePreceding,
    CinFadeFollowing,
};

}  // namespace

// Scripts call these by number, so a new function belongs at the end of FUNCTIONS: inserting or
// moving one shifts the numbers of those after it. CIN_SCRIPT_FUNCTIONS must grow with the table;
// too small a size fails to compile, and too large a one leaves null entries to be registered.
void CinRegisterScriptFunctions(Script::IContext* script) {
    for (const Script::FNative f : FUNCTIONS)
        script->RegisterFunction(f);
}

uint32_t CinRunScriptCode(Script::IContext* script, const uint8_t* code, uint32_t bytes, CSequence* sequence) {
    // Without a context or code nothing is run, and the result is the same 0 as for a run that
    // didn't succeed.
    if (!script || !code)
        return 0;
    return script->Execute(code, bytes, sequence);
}

}  // namespace Cinema
