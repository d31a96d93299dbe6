/*
 * Checks the text content's wrapping, placement, drawing and voice with no graphics or audio
 * device. A fake font layer with fixed character widths makes line breaks and positions countable
 * by hand, while a fake observer and a fake audio context log what the text asks of the game and
 * of its voice. The fixture builds a small scene, plays it on a test clock and then reads the
 * content's lines or the logs. Fakes must stay installed until the scene is dropped, since
 * dropping it returns fonts, meshes and voices through them.
 */
#include "Engine/Cinema/CinText.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

// Shared by all the tests and not reset between them; they only add to it, so no test may count on
// a particular start value.
uint64_t s_now = 5000000000ull;
uint64_t Now() {
    return s_now;
}

// Cuts each character to a single byte, so it suits the plain ASCII texts used here and no others.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// Ten pixels a character at any height; fonts of line height 20.
struct FakeFonts : ICinFonts {
    // The rotation is not recorded, so these tests say nothing about it.
    struct Draw {
        std::string text;
        float x, y, sx, sy;
        std::vector<int> colour;
    };
    // Raised by each get or build and lowered by each release; TearDown expects both back at 0,
    // which catches leaks and double releases alike.
    int fontsHeld = 0;
    int linesHeld = 0;
    std::vector<uint64_t> fontsAsked;
    std::vector<Draw> draws;
    std::vector<std::u16string> meshes;  // a mesh is an index + 1 into this

    // Logs the token even when it yields nothing. Token 0 stands for a missing font: it returns
    // null, leaves lineHeight alone and is not counted as held.
    void* GetFont(uint64_t token, float* lineHeight) override {
        fontsAsked.push_back(token);
        if (token == 0)
            return nullptr;
        ++fontsHeld;
        *lineHeight = 20.0f;
        return reinterpret_cast<void*>(static_cast<uintptr_t>(token));
    }
    void ReleaseFont(void*) override { --fontsHeld; }
    uint32_t Fit(void*, const wchar*, uint32_t length, float maxWidth, float) override {
        // The division is cut to whole characters: 100 pixels fit 10, and 80 fit 8.
        return std::min(length, static_cast<uint32_t>(maxWidth / 10.0f));
    }
    void* BuildLine(void*, const std::u16string& line, float height, float* width, float* lineHeight) override {
        ++linesHeld;
        meshes.push_back(line);
        *width = 10.0f * static_cast<float>(line.size());
        *lineHeight = height;
        // The size after the push is the index plus 1, so a handle is never null, which the text
        // would take for a line without a mesh.
        return reinterpret_cast<void*>(static_cast<uintptr_t>(meshes.size()));
    }
    void ReleaseLine(void*) override { --linesHeld; }
    void DrawLine(void* mesh, float x, float y, float, float sx, float sy, const uint8_t c[4]) override {
        // Entries are not removed on release, so the index behind a handle stays right for the
        // whole test.
        const std::u16string& text = meshes[reinterpret_cast<uintptr_t>(mesh) - 1];
        draws.push_back({Narrow(text), x, y, sx, sy, {c[0], c[1], c[2], c[3]}});
    }
};

struct Observer : INotify {
    std::vector<std::string> calls;
    std::u16string gameText;
    uint32_t voice = 0;
    void CinemaGetText(uint64_t name, const wchar** text) override {
        calls.push_back("get text " + std::to_string(name));
        // With no game text set, the pointer stays as the caller passed it, which sends the text
        // on to its file entries.
        if (!gameText.empty())
            *text = reinterpret_cast<const wchar*>(gameText.c_str());
    }
    void CinemaRequestText(uint32_t index, uint64_t actor, uint32_t again) override {
        calls.push_back("request " + std::to_string(index) + " " + std::to_string(actor) + " " +
                        std::to_string(again));
    }
    void CinemaGetVoice(uint32_t, uint64_t actor, uint32_t* id, uint64_t* category) override {
        // Only asks with an actor are logged, so tests without a speaker can compare the whole log
        // with just their text requests. The category 0x99 appears as 153 in the audio log.
        if (actor)
            calls.push_back("voice of " + std::to_string(actor));
        *id = voice;
        *category = 0x99;
    }
    void CinemaGetActorModel(uint64_t, uint32_t, uint64_t, uint64_t, NModel::CModel**, float*,
                             uint64_t* key) override {
        *key = 77;
    }
};

// A model runtime whose one model is loaded at once.
struct LoadedModels : CinTest::ModelsStub {};

// A voice, loaded, that records what the text asks of it.
struct Voice : CinTest::RecordingScript {
    explicit Voice(std::vector<std::string>* log) : RecordingScript(log, true) {}
};

struct VoiceAudio : Audio::IContext {
    std::vector<std::string> calls;
    // Points at the newest voice without holding a reference, so use it only while the scene still
    // holds that voice.
    Voice* last = nullptr;
    float length = 0.0f;
    float elapsed = 0.0f;
    Audio::IScript* CreateVoiceScript(int id, Audio::IEmitter* emitter, uint64_t category) override {
        calls.push_back("create " + std::to_string(id) + (emitter ? " emitter " : " ") + std::to_string(category));
        last = new Voice(&calls);
        // Length and elapsed time are copied when the voice is made, so a test must set them
        // before loading the scene that speaks.
        last->length = length;
        last->elapsed = elapsed;
        return last;
    }
};

// 81 in decimal, which is how it appears in the logged "get text 81".
constexpr uint64_t TEXT = 0x51;
// Has a different value in each 32-bit half, so the whole 64-bit token must reach the font layer
// for the comparison to hold.
constexpr uint64_t FONT = 0x0000000200000001ull;

class CinTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        CinSetTimeSourceForTest(Now);
        CinFontsSet(&fonts);
    }
    void TearDown() override {
        // The scene goes first, so that its fonts and lines return to the fake layer while it is
        // still installed; the counts are checked only after that.
        Drop();
        CinFontsSet(nullptr);
        CinSetTimeSourceForTest(nullptr);
        EXPECT_EQ(fonts.fontsHeld, 0);
        EXPECT_EQ(fonts.linesHeld, 0);
    }
    void Drop() {
        playing.Drop();
        // Clears the borrowed pointer together with the scene it points into.
        scene = nullptr;
    }

    // One text content showing resource TEXT in FONT from time 0, playing
    // at 0.1 s. The trigger's width share 0.08 is raised to 0.1.
    void Load(uint32_t index, std::vector<std::pair<std::u16string, uint8_t>> entries, TriggerKeyData key = Key()) {
        CinTest::Scene s;
        s.sequences[0].name = 1;
        s.sequences[0].length = 10;
        CinTest::Group text;
        text.kind = CIN_KIND_TEXT;
        CinTest::Track shows;
        // Type 39 is the track that Render searches when it lays a text out again.
        shows.type = 39;
        shows.triggers = {key};
        text.tracks = {shows};
        s.sequences[0].groups = {text};
        s.texts = {{TEXT, index, std::move(entries)}};
        playing.Load(s, &host, &observer, &s_now);
        scene = playing.scene;
    }
    // Anchor 2, left and top alignment, a tenth of the screen wide.
    static TriggerKeyData Key() { return {0, 2, 0, 0, 0, TEXT, FONT, 0.08f, 0, 0, 0}; }
    // The cast holds only where the first content is a text; the speaker test puts a model there
    // and does not use this.
    CText* Text() const { return static_cast<CText*>(scene->Current()->GetContent(0)); }
    std::vector<std::string> LineTexts() {
        std::vector<std::string> out;
        for (const CText::Line& line : Text()->Lines())
            out.push_back(Narrow(fonts.meshes[reinterpret_cast<uintptr_t>(line.mesh) - 1]));
        return out;
    }

    // The fakes are declared before the playing scene, so they are destroyed after it.
    FakeFonts fonts;
    CinTest::ScreenHost host;
    Observer observer;
    CinTest::PlayingScene playing;
    CScene* scene = nullptr;
};

TEST_F(CinTextTest, ATriggerWrapsTheResourceTextToItsShareOfTheScreen) {
    // Width 1000 · 0.1 = 100 pixels: ten characters a line.
    Load(0, {{u"ignored", 1}, {u"first", 0}, {u"lorem ipsum dolor sit", 0}});
    // A single entry shows that the font was fetched just once.
    ASSERT_EQ(fonts.fontsAsked, (std::vector<uint64_t>{FONT}));
    // "lorem ipsum" is 11 characters and breaks, while "dolor sit" is 9 and fits. The language 1
    // entry is skipped, and the later of the two language 0 entries is used.
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"lorem", "ipsum", "dolor sit"}));
    const std::vector<CText::Line>& lines = Text()->Lines();
    // Lines of 20 with a gap of 0.2 · 20 between them.
    EXPECT_FLOAT_NEAR(lines[0].y, -20);
    // One gap of 4 and one line of 20 below the first: -20 - 4 - 20 = -44.
    EXPECT_FLOAT_NEAR(lines[1].y, -44);
    EXPECT_FLOAT_NEAR(lines[2].y, -68);
    EXPECT_FLOAT_NEAR(lines[2].width, 90);
    // Three lines of 20 and two gaps of 4.
    EXPECT_FLOAT_NEAR(Text()->BlockHeight(), 68);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"get text 81"}));
}

// The screen's interface scale narrows the gap between lines.
TEST_F(CinTextTest, TheScreensInterfaceScaleNarrowsTheLineGap) {
    host.screen.uiScale = 0.5f;
    Load(0, {{u"lorem ipsum", 0}});
    // The scale leaves the wrapping width at 100 pixels, so the 11 characters still make two
    // lines; the second ends at -20 - 2 - 20 = -42.
    const std::vector<CText::Line>& lines = Text()->Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Lines of 20 with a gap of 0.2 · 20 · 0.5 between them.
    EXPECT_FLOAT_NEAR(lines[1].y, -42);
    EXPECT_FLOAT_NEAR(Text()->BlockHeight(), 42);
}

TEST_F(CinTextTest, TheGameTextWinsOverTheFileAndANarrowScreenStillLaysOutEightHundredPixels) {
    // The share of 0.1 would leave only 40 pixels of this width if the floor did not apply.
    host.screen.width = 400;
    observer.gameText = u"aaa bbbb cccc";
    Load(0, {{u"file text", 0}});
    // max(400, 800) · 0.1 = 80 pixels.
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"aaa bbbb", "cccc"}));
}

TEST_F(CinTextTest, AnIndexedTextIsAskedOfTheGameUntilItIsSet) {
    // A non-zero index makes the text wait for the game rather than fall back on the file's entry.
    Load(7, {{u"fallback", 0}});
    EXPECT_TRUE(Text()->IsWaiting());
    EXPECT_TRUE(Text()->Lines().empty());
    scene->RenderPass(1);
    scene->RenderPass(1);
    EXPECT_TRUE(fonts.draws.empty());
    // Once when shown and once a draw, with the index twice and no actor.
    EXPECT_EQ(observer.calls, (std::vector<std::string>(3, "request 7 0 7")));
    scene->SetText(7, reinterpret_cast<const wchar*>(u"now here"));
    // The same pass that finds the words also draws them, hence exactly one draw after two empty
    // passes.
    scene->RenderPass(1);
    EXPECT_FALSE(Text()->IsWaiting());
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"now here"}));
    ASSERT_EQ(fonts.draws.size(), 1u);
    EXPECT_EQ(fonts.draws[0].text, "now here");
}

TEST_F(CinTextTest, LinesAreDrawnFromTheAnchorWithTheContentColour) {
    // Anchor 2: the middle of the screen; left aligned, top: y = G + lineY / 2 - 2 · height.
    Load(0, {{u"one two three", 0}});
    // "one two three" is 13 characters, over the limit of 10, so two lines are drawn.
    scene->RenderPass(1);
    ASSERT_EQ(fonts.draws.size(), 2u);
    EXPECT_EQ(fonts.draws[0].text, "one two");
    // x = W / 2, rounded, less half a pixel; draw spacing 1.6 · 20 below each line.
    EXPECT_FLOAT_NEAR(fonts.draws[0].x, 499.5f);
    // The middle of the 500 pixel height is 250; the line offset of -20 counts half, and the top
    // alignment takes off twice the height of 20.
    EXPECT_FLOAT_NEAR(fonts.draws[0].y, 250 - 10 - 40 - 0.5f);
    // The second line's offset is -20 - 32 - 20 = -72, of which half counts.
    EXPECT_FLOAT_NEAR(fonts.draws[1].y, 250 - 36 - 40 - 0.5f);
    EXPECT_EQ(fonts.draws[0].colour, (std::vector<int>{255, 255, 255, 255}));
    EXPECT_FLOAT_NEAR(fonts.draws[0].sx, 1);
    // A changed screen lays the text out again from its trigger.
    host.screen.width = 2000;
    // The width no longer matches the stored layout, so the trigger is replayed: 2000 * 0.1 = 200
    // pixels hold 20 characters, enough for all 13.
    scene->RenderPass(1);
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"one two three"}));
}

TEST_F(CinTextTest, APlacementFollowsItsAnchorAndAlignment) {
    CinTextFrame f{};
    // The bars differ on purpose; with equal ones M would be 0 and the shift of anchor 0 would go
    // unchecked.
    f.screen = {1000, 500, 1, 0.1f, 0.2f};
    f.uiScale = 0.5f;
    f.posX = 0.5f;
    f.posY = 0.5f;
    f.scaleX = 2;
    f.scaleY = 2;
    // At the interface scale of 0.5 this counts as 20: vertical alignment 1 adds half of that and
    // 2 adds all of it.
    f.blockHeight = 40;
    struct Case {
        uint32_t anchor, hAlign, vAlign;
        float x, y;
    };
    // sx = sy = 1; x = 0.5 · 0.5 · 500 + 500 = 625; line y -20, width 30, height 10.
    // Anchor 2: G = 250 · 1.5 = 375; 1: G = 0.2 · 375 = 75;
    // 0: c = 0.6, K = 150, L = 250, M = 0.1 · 500 · 0.6 = 30, G = 75 + 250 + 30 = 355.
    const Case cases[] = {
        {2, 0, 0, 625 - 0.5f, 375 - 10 - 20 - 0.5f},
        {2, 1, 1, 595 - 0.5f, 375 - 10 - 10 + 10 - 0.5f},
        {2, 2, 2, 565 - 0.5f, 375 - 10 + 20 - 0.5f},
        {1, 0, 0, 625 - 0.5f, 75 - 10 - 20 - 0.5f},
        {0, 0, 0, 625 - 0.5f, 355 - 10 - 20 - 0.5f},
    };
    // Each row changes the anchor or the alignments and leaves the rest of the frame alone, so a
    // failing row points at one branch.
    for (const Case& c : cases) {
        f.anchor = c.anchor;
        f.hAlign = c.hAlign;
        f.vAlign = c.vAlign;
        const CinTextPlacement p = CinPlaceTextLine(f, -20, 30, 10);
        EXPECT_FLOAT_NEAR(p.x, c.x) << c.anchor << c.hAlign << c.vAlign;
        EXPECT_FLOAT_NEAR(p.y, c.y) << c.anchor << c.hAlign << c.vAlign;
        EXPECT_FLOAT_NEAR(p.scaleX, 1);
    }
}

TEST_F(CinTextTest, AVoiceOfTheResourceStartsAndFollowsPauseAndRelease) {
    VoiceAudio audio;
    // Must come before Load, because the voice is created while the scene loads.
    AudioContextSet(&audio);
    observer.voice = 12;
    Load(0, {{u"hello", 0}});
    // Without a speaker the text starts the voice itself, right after creating it.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create 12 153", "start"}));
    Text()->Pause();
    Text()->Resume();
    // Dropped while the audio context is still installed, and before it goes out of scope, so that
    // the last two calls are logged.
    Drop();
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"create 12 153", "start", "stop", "resume", "stop all", "release"}));
    AudioContextSet(nullptr);
}

TEST_F(CinTextTest, ASpeakersVoiceIsAskedByItsActorAndStartedByItsModel) {
    VoiceAudio audio;
    AudioContextSet(&audio);
    LoadedModels models;
    CinModelsSet(&models);
    observer.voice = 12;
    CinTest::Scene s;
    s.sequences[0].name = 1;
    s.sequences[0].length = 10;
    CinTest::Group text;
    text.kind = CIN_KIND_TEXT;
    // Property 49 names the speaking content, here the model called 5.
    text.props = {{49, 5, u""}};
    CinTest::Track shows;
    shows.type = 39;
    shows.triggers = {Key()};
    text.tracks = {shows};
    CinTest::Group speaker;
    speaker.name = 5;
    speaker.kind = CIN_KIND_MODEL;
    speaker.props = {{37, 0, u"hero.mdl"}, {50, 3, u""}};
    // The speaker comes first, so it updates after the text has shown.
    s.sequences[0].groups = {speaker, text};
    s.texts = {{TEXT, 0, {{u"hello", 0}}}};
    playing.Load(s, &host, &observer, &s_now);
    scene = playing.scene;
    // Searched for rather than compared as a whole, because the log also holds the request for the
    // text.
    EXPECT_NE(std::find(observer.calls.begin(), observer.calls.end(), "voice of 77"), observer.calls.end());
    // Created but not yet started: the text only attaches the voice, and the model starts it on
    // the next update.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create 12 153"}));
    s_now += 1000000;
    scene->UpdateState();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create 12 153", "start"}));
    // The model stub is local to this test, so the scene must let go of its model before the count
    // is checked and the stub is removed.
    Drop();
    EXPECT_EQ(models.held, 0);
    CinModelsSet(nullptr);
    AudioContextSet(nullptr);
}

TEST_F(CinTextTest, WithoutAFontNothingIsLaidOut) {
    TriggerKeyData key = Key();
    // token2 carries the font, and the fake layer has none for 0.
    key.token2 = 0;
    Load(0, {{u"hello", 0}}, key);
    EXPECT_TRUE(Text()->Lines().empty());
    // Drawing with no lines must pass without touching the missing font.
    scene->RenderPass(1);
    EXPECT_TRUE(fonts.draws.empty());
}

}  // namespace

namespace {

TEST_F(CinTextTest, AScriptShowsATextAndStopsItsVoice) {
    Script::IContext* script = ScriptContextCreate();
    // The functions must be registered before the scene runs scripts that call 20 and 22.
    CinRegisterScriptFunctions(script);
    host.script = script;
    VoiceAudio audio;
    AudioContextSet(&audio);
    observer.voice = 3;
    // A text without triggers; the script shows on content 0 resource TEXT
    // in FONT, anchor 2.7 (truncated to 2), left, top, width share 0.2.
    CinTest::Scene s;
    s.sequences[0].name = 1;
    s.sequences[0].length = 10;
    CinTest::Group text;
    text.kind = CIN_KIND_TEXT;
    s.sequences[0].groups = {text};
    s.texts = {{TEXT, 0, {{u"one two three four", 0}}}};
    // Arguments are pushed last to first, so the content comes just before the call and the width
    // share is pushed first. Script names are separate from text names, which is why 0x51 can
    // serve for both.
    s.scripts = {{0x51, CinTest::Code()
                            .Float(0.2f).Float(0).Float(0).Float(2.7f).Token(FONT).Token(TEXT).Token(0).Call(20)
                            .End()},
                 {0x52, CinTest::Code().Token(0).Call(22).End()}};
    playing.Load(s, &host, &observer, &s_now);
    scene = playing.scene;
    EXPECT_EQ(scene->RunScript(0x51, 0), 1u);
    // 1000 · 0.2 = 200 pixels: twenty characters, one line.
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"one two three four"}));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create 3 153", "start"}));
    EXPECT_EQ(scene->RunScript(0x52, 0), 1u);
    // Function 22 stops and releases the voice at once, without waiting for the scene to go.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create 3 153", "start", "stop all", "release"}));
    Drop();
    AudioContextSet(nullptr);
    // Released last, after the scene that ran its scripts through the host has been dropped.
    script->Release();
}

}  // namespace

namespace {

// Text 0x10 speaks at 0; at 0.05 the script content pauses sequence 1 and
// waits for that voice, with 0.5 s more.
CinTest::Scene VoiceWaitScene(const TriggerKeyData& show) {
    // Both contents sit in the sequence that gets paused, so the wait has to go on counting while
    // its own sequence stands still.
    CinTest::Scene s;
    s.sequences[0].name = 1;
    s.sequences[0].length = 10;
    CinTest::Group text;
    text.name = 0x10;
    text.kind = CIN_KIND_TEXT;
    CinTest::Track shows;
    shows.type = 39;
    shows.triggers = {show};
    text.tracks = {shows};
    CinTest::Group wait;
    wait.kind = CIN_KIND_SCRIPT;
    CinTest::Track points;
    points.type = 34;
    // Same field order as Key(): the first token is the sequence to pause, the second the text
    // whose voice is awaited, and 0.5 the extra time.
    points.triggers = {{0.05f, 6, 0, 0, 0, 1, 0x10, 0.5f, 0, 0, 0}};
    wait.tracks = {points};
    s.sequences[0].groups = {text, wait};
    s.texts = {{TEXT, 0, {{u"hello", 0}}}};
    return s;
}

TEST_F(CinTextTest, AScriptTriggerPausesASequenceUntilTheTextsVoiceHasBeenSpoken) {
    VoiceAudio audio;
    AudioContextSet(&audio);
    observer.voice = 4;
    host.frameTime = 1.0f;
    // Set before Load, since the voice copies its length and elapsed time on creation.
    audio.length = 2.5f;
    audio.elapsed = 0.5f;
    CinTest::Scene s = VoiceWaitScene(Key());
    playing.Load(s, &host, &observer, &s_now);
    scene = playing.scene;
    // Later steps mean nothing without a voice, so the test stops here if none was made.
    ASSERT_NE(audio.last, nullptr);
    CSequence* q = scene->Current();
    // Loading already plays past 0.05, so the pause is in force before the first update.
    EXPECT_FALSE(q->IsRunning());
    // Started at once: 2.5 - 0.5 + 0.5 = 2.5 s to wait, a second an update.
    for (int i = 0; i < 2; ++i) {
        // The wait falls from 2.5 to 1.5 and then 0.5, so the sequence still stands after both
        // updates; the third uses up the rest.
        s_now += 1000000;
        scene->UpdateState();
        EXPECT_FALSE(q->IsRunning()) << i;
    }
    s_now += 1000000;
    scene->UpdateState();
    EXPECT_TRUE(q->IsRunning());
    Drop();
    // The wait's reference went back with the text's.
    EXPECT_EQ(std::count(audio.calls.begin(), audio.calls.end(), "release"), 2);
    AudioContextSet(nullptr);
}

}  // namespace

namespace {

TEST_F(CinTextTest, AVoiceOfNoLengthIsWaitedForUntilItStops) {
    VoiceAudio audio;
    AudioContextSet(&audio);
    observer.voice = 4;
    // Large enough that any wait counted in time would be over after one update, leaving only the
    // voice's own state to hold the sequence.
    host.frameTime = 100.0f;
    CinTest::Scene s = VoiceWaitScene(Key());
    playing.Load(s, &host, &observer, &s_now);
    scene = playing.scene;
    CSequence* q = scene->Current();
    for (int i = 0; i < 3; ++i) {
        s_now += 1000000;
        scene->UpdateState();
    }
    EXPECT_FALSE(q->IsRunning());
    // Marks the voice as no longer playing, the one change made before the update that lets the
    // sequence run again.
    audio.last->started = false;
    s_now += 1000000;
    scene->UpdateState();
    EXPECT_TRUE(q->IsRunning());
    Drop();
    AudioContextSet(nullptr);
}

}  // namespace
