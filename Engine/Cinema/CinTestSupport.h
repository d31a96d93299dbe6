/*
 * Installs itself as the process's cinema context for as long as it lives and hands out scenes
 * that only write down what is asked of them. Code under test reaches the context through the
 * usual global, creates a scene and calls it; each recorded call appends one entry to that scene's
 * single log, so the order between scripts, variables, plays and stops is kept. The test then
 * reads the log through the query methods or directly. The context owns its scenes until it is
 * destroyed, so a scene can still be inspected after the code under test has released it.
 */
#pragma once
// Test support: a cinema context whose scenes play nothing and record the
// events (scripts run) and variables their creator sends them, in order.
// Install it for a test's life:
//
//     CinTest::CRecordingCinema cinema;     // CinemaContextSet(&cinema)
//     ... code that creates scenes ...
//     EXPECT_EQ(cinema.scenes[0]->Events(), CinTest::Tokens({u"StartRace"}));

#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Services/Token/Token.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CinTest {

// Turns names into tokens so that an expected list can be compared directly with what Events()
// returns.
inline std::vector<uint64_t> Tokens(std::initializer_list<const wchar*> names) {
    std::vector<uint64_t> out;
    for (const wchar* name : names)
        out.push_back(TokenFromString(name));
    return out;
}

// Answers queries from a few plain fields that the test may set; apart from Play and Stop, which
// change playing, the calls do not alter the answers.
class CRecordingScene final : public Cinema::IScene {
public:
    // One layout serves all kinds, and fields that a kind does not use are zero. For an 'e' entry,
    // name is the script and token is the sequence it was run for.
    struct Entry {
        char kind;  // 'e' event, 't' token variable, 'f' float variable, 'p' play, 's' stop
        uint64_t name;
        uint64_t token;
        float value;
    };

    explicit CRecordingScene(std::u16string path, Cinema::INotify* notify) : path(std::move(path)), notify(notify) {}

    // Only counts. Reaching zero deletes nothing, because the context's list owns the scene;
    // deleting here would free it twice.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }

    // The call is logged before the answer is given, so a script refused with accepts = 0 still
    // shows up in Events().
    uint32_t RunScript(uint64_t script, uint64_t sequence) override {
        log.push_back({'e', script, sequence, 0.0f});
        return accepts;
    }
    void Skip() override {}
    // Always answers 0, even after SetVariableToken; a test reads the set value with TokenVariable
    // instead.
    void GetVariableToken(uint64_t name, uint64_t* value) override {
        (void)name;
        *value = 0;
    }
    // Reads the floats map that the test fills, not the log, so a value sent through
    // SetVariableFloat does not come back here. An unknown name gives 0.
    void GetVariableFloat(uint64_t name, float* value) override {
        const auto found = floats.find(name);
        *value = found != floats.end() ? found->second : 0.0f;
    }
    float GetTime() override { return 0.0f; }
    uint32_t IsDone() override { return 0; }
    uint32_t IsStarted() override { return playing; }
    uint32_t IsLoading() override { return 0; }
    uint32_t IsIdle() override { return !playing; }
    uint32_t IsPlaying() override { return playing; }
    void PauseAll() override {}
    // The start time travels in the entry's value field, the only trace of it that is kept.
    void Play(float startTime) override {
        playing = 1;
        log.push_back({'p', 0, 0, startTime});
    }
    void SetTag(uint32_t tag) override { (void)tag; }
    void SetVariableToken(uint64_t name, uint64_t value) override { log.push_back({'t', name, value, 0.0f}); }
    void SetVariableFloat(uint64_t name, float value) override { log.push_back({'f', name, 0, value}); }
    void Stop() override {
        playing = 0;
        log.push_back({'s', 0, 0, 0.0f});
    }

    // The events in order.
    std::vector<uint64_t> Events() const {
        std::vector<uint64_t> out;
        for (const Entry& e : log)
            if (e.kind == 'e')
                out.push_back(e.name);
        return out;
    }
    // The last value of a token variable (0 when never set).
    uint64_t TokenVariable(const wchar* name) const {
        // Walks the whole log without stopping early, so a later entry overwrites an earlier one.
        uint64_t value = 0;
        for (const Entry& e : log)
            if (e.kind == 't' && e.name == TokenFromString(name))
                value = e.token;
        return value;
    }
    // The last value of a float variable and whether it was set.
    bool FloatVariable(const wchar* name, float* value) const {
        // When the variable was never set, *value is left as the caller had it; check the result
        // before using it.
        bool set = false;
        for (const Entry& e : log)
            if (e.kind == 'f' && e.name == TokenFromString(name)) {
                *value = e.value;
                set = true;
            }
        return set;
    }
    size_t Count(char kind) const {
        size_t n = 0;
        for (const Entry& e : log)
            n += e.kind == kind;
        return n;
    }

    std::u16string path;
    Cinema::INotify* notify;
    // Starts at 1 for the creator's own reference, so a balanced user brings it to 0, which a test
    // can check.
    int refs = 1;
    uint32_t playing = 0;
    // What RunScript answers, and the float variables the scene answers.
    uint32_t accepts = 1;
    std::map<uint64_t, float> floats;
    std::vector<Entry> log;
};

class CRecordingCinema final : public Cinema::IContext {
public:
    // Installation happens here, so construct this before the code that asks for the context.
    CRecordingCinema() { CinemaContextSet(this); }
    // Leaves no context installed rather than restoring an earlier one, so the lives of two of
    // these must not overlap.
    ~CRecordingCinema() override { CinemaContextSet(nullptr); }
    // The global holds this object's address, so a copy would not be the installed context and its
    // destructor would uninstall the original.
    CRecordingCinema(const CRecordingCinema&) = delete;
    CRecordingCinema& operator=(const CRecordingCinema&) = delete;

    // The scene made from a path, or null.
    CRecordingScene* Find(const std::u16string& path) const {
        // Searches in creation order, so when a path was loaded twice the earliest scene is
        // returned; use the scenes list for the later ones.
        for (const auto& scene : scenes)
            if (scene->path == path)
                return scene.get();
        return nullptr;
    }

    uint32_t IsActive() override { return 0; }
    uint32_t GetCamera(float*, float*, float*, float*) override { return 0; }
    uint32_t GetCameraAngles(float*, float*, float*, float*, float*) override { return 0; }
    uint32_t GetLanguage() override { return 0; }
    void Init() override {}
    uint32_t IsPreviewMode() override { return 0; }
    // A null path is stored as an empty one. The returned pointer stays valid when the list grows,
    // since growth moves only the owning pointers and not the scenes.
    Cinema::IScene* CreateScene(const wchar* path, Cinema::INotify* notify) override {
        scenes.push_back(std::make_unique<CRecordingScene>(path ? path : u"", notify));
        return scenes.back().get();
    }
    // The data is ignored and the path is empty, so Find(u"") returns the first such scene.
    Cinema::IScene* CreateSceneFromMemory(const void*, uint32_t, Cinema::INotify* notify) override {
        return CreateScene(u"", notify);
    }
    void Render(uint32_t) override {}
    // Each call is appended, so setting the same index twice leaves two pairs; the text is copied
    // and a null one becomes empty.
    void SetTextVariable(uint32_t index, const wchar* text) override {
        textVariables.emplace_back(index, text ? text : u"");
    }
    void SetLogLevel(int32_t) override {}
    void SetWorldView(void*) override {}
    void SetLanguage(uint32_t) override {}
    void SetPreviewMode() override {}
    void ApplyCamera(float, float) override {}
    void Shutdown() override {}
    void Update(float) override {}
    void AnglesToBasis(float, float, float, float*, float*, float*) override {}
    void DirectionToAngles(const float*, const float*, float*, float*) override {}
    uint32_t GetUserValue() override { return 0; }
    void DrawFraming(float) override {}
    void SetLogCallback(Cinema::LogCallback) override {}
    void SetUserValue(uint32_t) override {}
    void Reserved(uint32_t) override {}
    void SetViewport(float, float, float, float) override {}

    std::vector<std::unique_ptr<CRecordingScene>> scenes;
    std::vector<std::pair<uint32_t, std::u16string>> textVariables;
};

}  // namespace CinTest
