/*
 * Runs the model's audio code against fake audio contexts and checks what reaches the emitters and
 * scripts. Each context installs itself as the current one when built and removes itself when
 * destroyed, so a test declares it before it makes models. The contexts own the fake emitters,
 * which only note their release, and so a test can still inspect them once the models are gone.
 * One context never yields a script, while the other returns one that logs its calls in order.
 */
#include "Engine/Model/ModelAudio.h"

#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Engine/Model/ModelLink.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Records what the model sends instead of playing anything. The count starts at 1 for the
// reference that CreateEmitter hands to its caller.
class CFakeEmitter final : public Audio::IEmitter {
public:
    void Release() override {
        // Reaching zero only sets a mark. The object belongs to the context's list, so deleting it
        // here would free it twice.
        if (!--refs)
            released = true;
    }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return refs; }
    void ClearNotify() override { notifyCleared = true; }
    int GetBlendFlag() override { return blend; }
    float* GetForward(float* out) override { return out; }
    void GetPosition(float* out) override {
        for (int i = 0; i < 3; ++i)
            out[i] = position[i];
    }
    void SetBlendFlag(int flag) override {
        blend = flag;
        switches.push_back(flag);
    }
    void SetForward(const float* f) override {
        for (int i = 0; i < 3; ++i)
            forward[i] = f[i];
    }
    void SetPosition(const float* p) override {
        for (int i = 0; i < 3; ++i)
            position[i] = p[i];
    }
    void SetPoolType(uint64_t) override {}

    uint32_t refs = 1;
    bool released = false;
    bool notifyCleared = false;
    // No code under test sends -1, so this value still standing means that SetBlendFlag was never
    // called.
    int blend = -1;
    std::vector<int> switches;
    float position[3] = {};
    float forward[3] = {};
};

// Keeps every emitter it gives out and every script request it receives, in order of creation.
class CFakeAudio final : public Audio::IContext {
public:
    CFakeAudio() { AudioContextSet(this); }
    ~CFakeAudio() override { AudioContextSet(nullptr); }
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override {
        // Lets a test play the case of a device that cannot supply an emitter.
        if (!giveEmitters)
            return nullptr;
        // The list holds pointers, so its growth moves no emitter and the raw pointers already
        // handed out stay valid.
        emitters.emplace_back(new CFakeEmitter());
        return emitters.back().get();
    }
    Audio::IScript* CreateScript(const wchar* file, Audio::IEmitter* emitter) override {
        // The request is noted but answered with null, so a model here can have an emitter and
        // still no script.
        scripts.push_back({file, emitter});
        return nullptr;
    }
    std::vector<std::unique_ptr<CFakeEmitter>> emitters;
    bool giveEmitters = true;
    std::vector<std::pair<std::u16string, Audio::IEmitter*>> scripts;
};

// The second entry hangs under bone 0, one unit along x from it.
const std::vector<CTestBone> kBones = {{"root", -1, {0, 0, 0}}, {"hand", 0, {1, 0, 0}}};

}  // namespace

// Follows the blend flag of two emitters through linking, switching and unlinking, with the switch
// coming from the parent, from the child itself and from both.
TEST(ModelAudio, EmittersFollowTheModelAndChildrenInheritTheSwitch) {
    CFakeAudio audio;
    {
        // The inner scope destroys the models before the release checks at the end, while the
        // audio context is still installed.
        CIkModels models;
        CModel* parent = models.Make(u"parent.mdl", kBones);
        CModel* child = models.Make(u"child.mdl", kBones);
        Mat34 placed;
        MathMat34FromTranslation(&placed, Vec3{4, 5, 6});
        parent->SetTransform(&placed);
        // Switched on before any emitter exists, so the 1 expected below must come from the flag
        // that GetAudioEmitter reads when it creates one.
        parent->SetAudioSwitch(true);
        Audio::IEmitter* emitter = parent->GetAudioEmitter();
        ASSERT_EQ(audio.emitters.size(), 1u);
        CFakeEmitter* fake = audio.emitters[0].get();
        EXPECT_EQ(emitter, fake);
        EXPECT_EQ(fake->refs, 2u) << "one for the model, one for the caller";
        EXPECT_EQ(fake->blend, 1);
        EXPECT_FLOAT_NEAR(fake->position[0], 4.0f);
        // Gives back the caller's reference. The count falls from 2 to 1, and the model's own
        // release can then bring it to zero.
        emitter->Release();

        // Called only to create the child's emitter. Its switch is still off, hence the 0 below.
        child->GetAudioEmitter()->Release();
        CFakeEmitter* childEmitter = audio.emitters[1].get();
        EXPECT_EQ(childEmitter->blend, 0);
        parent->LinkModel(Tok("hand"), child, 0, 0, nullptr);
        EXPECT_EQ(childEmitter->blend, 1) << "the parent's switch is inherited";
        EXPECT_TRUE(child->m_flags & MODEL_FLAG_AUDIO_INHERITED);
        // The child's own bit was never set, so losing the inherited one takes its flag from 1 to
        // 0.
        parent->SetAudioSwitch(false);
        EXPECT_EQ(childEmitter->blend, 0);
        EXPECT_EQ(fake->blend, 0);
        EXPECT_FALSE(parent->GetAudioSwitch());
        // A linked child with an audio component but no emitter only
        // takes the inherited bit.
        CModel* quiet = models.Make(u"quiet.mdl", kBones);
        // SetAudioValue creates the component alone, which exercises the test for a missing
        // emitter in SetLinkedAudioSwitch.
        quiet->SetAudioValue(3);
        parent->LinkModel(Tok("root"), quiet, 0, 0, nullptr);
        parent->SetAudioSwitch(true);
        EXPECT_TRUE(quiet->m_flags & MODEL_FLAG_AUDIO_INHERITED);
        // Unlinked before the parent switches again, so the later changes concern only the other
        // child.
        parent->UnlinkModel(quiet);
        parent->SetAudioSwitch(false);
        // From here the child has its own bit, and the parent then adds the inherited one.
        // Unlinking removes only the latter, so the flag stays at 1.
        child->SetAudioSwitch(true);
        EXPECT_EQ(childEmitter->blend, 1);
        parent->SetAudioSwitch(true);
        parent->UnlinkModel(child);
        EXPECT_EQ(childEmitter->blend, 1) << "its own switch stays on";
        EXPECT_FALSE(child->m_flags & MODEL_FLAG_AUDIO_INHERITED);
        // The parent has a component with an emitter, so this reaches the check for a missing
        // script, not the one for a missing component.
        EXPECT_EQ(parent->GetAudioScript(), nullptr);
    }
    // Both marks are needed: the model must drop its last reference and must also cut the callback
    // first.
    for (const auto& emitter : audio.emitters) {
        EXPECT_TRUE(emitter->released);
        EXPECT_TRUE(emitter->notifyCleared);
    }
}

// A file naming a sound script gives its model an emitter when the load
// finishes, unless the load flag 0x20 leaves the sound to the caller.
// Each update moves the emitters to the model, whether or not it animates.
TEST(ModelAudio, TheUpdateMovesTheEmittersToTheModel) {
    CFakeAudio audio;
    {
        CIkModels models;
        CModel* model = models.Make(u"walker.mdl", kBones);
        // Creates the emitter while the model is still at its first place, so the positions
        // checked later can only come from the update.
        model->GetAudioEmitter()->Release();
        ASSERT_EQ(audio.emitters.size(), 1u);
        // The matrix is written directly, without SetTransform, which leaves UpdateAnimation as
        // the only call that can carry the change to the emitter.
        model->m_transform.m[3] = 9.0f;
        model->m_transform.m[11] = -3.0f;
        // With this bit cleared the update has no request to animate, yet the emitter must still
        // move.
        model->m_flags &= ~MODEL_FLAG_REANIMATE;
        model->UpdateAnimation(0.016f);
        EXPECT_FLOAT_NEAR(audio.emitters[0]->position[0], 9.0f);
        EXPECT_FLOAT_NEAR(audio.emitters[0]->position[2], -3.0f);
    }
}

// Loads one file per row and compares the emitters and scripts it brought. The switched row
// expects a blend flag of 1 because CreateModelSound sets the flag only for a model whose own
// switch is on; the voiced row therefore keeps -1.
TEST(ModelAudio, AFileWithASoundScriptGetsAnEmitterAtLoad) {
    CFakeAudio audio;
    CMemoryAssets assets;
    struct Case {
        const char16_t* path;
        bool script;
        uint32_t loadFlags;
        bool switchedOn;  // the audio switch is turned on while the file loads
        bool giveEmitters;
        size_t emitters;
        int blend;  // the new emitter's blend flag, -1 when never set
        size_t scripts;
    } const cases[] = {
        {u"silent.mdl", false, 0, false, true, 0, -1, 0},
        {u"voiced.mdl", true, 0, false, true, 1, -1, 1},
        {u"switched.mdl", true, 0, true, true, 1, 1, 1},
        {u"left.mdl", true, 0x20, false, true, 0, -1, 0},
        {u"mute.mdl", true, 0, false, false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        CQuadMesh quad;
        CModelFileWriter writer;
        const float zero[3] = {0, 0, 0};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("voice", "skeleton", TwoBones());
        if (c.script)
            writer.SetSoundScript(u"creature.ss");
        TFArray<uint8_t> out;
        writer.Write(&out);
        assets.Put(c.path, Bytes(out));
        // The context's lists grow across all rows, so each row is judged by the difference from
        // these counts.
        const size_t before = audio.emitters.size();
        const size_t scriptsBefore = audio.scripts.size();
        // In the mute row CreateEmitter returns null, and CreateModelSound must then stop before
        // it asks for a script: 0 emitters and 0 scripts.
        audio.giveEmitters = c.giveEmitters;
        Mat34 placed;
        MathMat34FromTranslation(&placed, Vec3{4, 5, 6});
        CModel* model = ModelCreate(c.path, c.loadFlags, 0, &placed, MODEL_MEM_CATEGORY, 2);
        // Done between creation and the update that finishes the load, so the flag is already set
        // when the sound is created.
        if (c.switchedOn)
            model->SetAudioSwitch(true);
        ModelUpdate(true, 0.016f, 1.0f);
        EXPECT_TRUE(model->IsReady());
        EXPECT_EQ(audio.emitters.size() - before, c.emitters);
        if (c.emitters && audio.emitters.size() > before) {
            EXPECT_EQ(audio.emitters.back()->blend, c.blend);
            // The model was placed at (4, 5, 6), so y must be 5 without any further update.
            EXPECT_FLOAT_NEAR(audio.emitters.back()->position[1], 5.0f) << "the emitter starts at the model";
        }
        EXPECT_EQ(audio.scripts.size() - scriptsBefore, c.scripts);
        if (c.scripts && audio.scripts.size() > scriptsBefore) {
            EXPECT_EQ(audio.scripts.back().first, u"creature.ss");
            EXPECT_EQ(audio.scripts.back().second, audio.emitters.back().get());
        }
        model->Release();
    }
    // The model system is restarted while the fake context and the assets still exist, since
    // locals are destroyed only when the function ends.
    ModelShutdown();
    ModelInit();
}

namespace {

// Writes its calls to a log owned by the context, so the order can still be read after the script
// itself is gone.
struct CWatchedScript final : AuTest::ScriptStub {
    explicit CWatchedScript(std::vector<std::string>* log) : calls(log) {}
    void Start() override { calls->push_back("start"); }
    void Stop() override { calls->push_back("stop"); }
    void SetScriptParameter(float value) override { scale = value; }
    void Release() override {
        // Only the last reference is logged, and the count is read before the base class handles
        // the release. Dropping a reference from 2 to 1 leaves no entry.
        if (refs == 1)
            calls->push_back("release");
        AuTest::ScriptStub::Release();
    }
    std::vector<std::string>* calls;
    float scale = 0.0f;
};

// Differs from CFakeAudio in that it returns a working script and remembers the notify object
// passed with each emitter.
class CScriptAudio final : public Audio::IContext {
public:
    CScriptAudio() { AudioContextSet(this); }
    ~CScriptAudio() override { AudioContextSet(nullptr); }
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify* notify) override {
        emitters.emplace_back(new CFakeEmitter());
        notifies.push_back(notify);
        return emitters.back().get();
    }
    Audio::IScript* CreateScript(const wchar*, Audio::IEmitter*) override {
        // The context does not own the script. Its pointer is good only as long as someone holds a
        // reference, so after the model's release only the log may be read.
        script = new CWatchedScript(&calls);
        return script;
    }
    std::vector<std::unique_ptr<CFakeEmitter>> emitters;
    std::vector<Audio::IEmitterNotify*> notifies;
    CWatchedScript* script = nullptr;
    std::vector<std::string> calls;
};

}  // namespace

// The file's sound script is started on an emitter that asks the model for
// its bones, follows the model's scale, placement and second axis, and is
// stopped and released with the model.
TEST(ModelAudio, TheFilesScriptFollowsTheModelAndEndsWithIt) {
    CScriptAudio audio;
    CMemoryAssets assets;
    assets.Put(u"sung.mdl", SkeletonFile(kBones, [](CModelFileWriter& w) { w.SetSoundScript(u"song.ss"); }));
    Mat34 placed;
    // A scale of 2 shows up twice: as the script's parameter, and in the hand bone, whose offset
    // of 1 along x becomes 2.
    MathMat34FromScale(&placed, Vec3{2, 2, 2});
    // MODEL_LOAD_NOW has the model ready on return, so no ModelUpdate is needed before the checks.
    CModel* model = ModelCreate(u"sung.mdl", MODEL_LOAD_NOW, 0, &placed, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    ASSERT_TRUE(audio.script);
    ASSERT_EQ(audio.emitters.size(), 1u);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_NEAR(audio.script->scale, 2.0f);
    ASSERT_TRUE(audio.notifies[0]) << "the script's emitter asks the model for its bones";
    float hand[3];
    audio.notifies[0]->GetAttachmentPosition(Tok("hand"), hand);
    EXPECT_FLOAT_NEAR(hand[0], 2.0f);

    Audio::IScript* held = model->GetAudioScript();
    EXPECT_EQ(held, audio.script);
    EXPECT_EQ(audio.script->refs, 2u);
    // The count goes from 2 back to 1, so this adds no "release" to the log compared at the end.
    held->Release();
    // A turn whose entries all differ: the emitter faces along its second
    // column (the y axis) and sits at its translation.
    Mat34 turned;
    MathMat34FromEuler(&turned, 0.3f, 0.5f, 0.7f);
    turned.m[3] = 7.0f;
    turned.m[7] = 8.0f;
    turned.m[11] = 9.0f;
    model->SetTransform(&turned);
    // A pure rotation replaces the scaling matrix, so the script's parameter must drop from 2 to
    // 1.
    model->UpdateAudio();
    EXPECT_FLOAT_NEAR(audio.script->scale, 1.0f);
    CFakeEmitter* emitter = audio.emitters[0].get();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_NEAR(emitter->position[i], 7.0f + static_cast<float>(i)) << i;
        // For i = 0, 1, 2 the index gives 1, 5 and 9, the second column of the matrix.
        EXPECT_FLOAT_NEAR(emitter->forward[i], turned.m[1 + 4 * i]) << i;
    }
    // Ends the model. The script must be stopped before it is released, and the emitter can still
    // be read because the context owns it.
    model->Release();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"start", "stop", "release"}));
    EXPECT_TRUE(emitter->released);
    EXPECT_TRUE(emitter->notifyCleared);
    ModelShutdown();
    ModelInit();
}
