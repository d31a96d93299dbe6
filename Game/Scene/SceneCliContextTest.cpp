// Which chatter lines play: the play chance by line type, the voice
// cooldowns and the gate between lines, and the lines the server may not send.

#include "Game/Scene/SceneCliContext.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Game/Chat/ChatNullContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Text/Text.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using SceneClient::ChatterLine;

uint32_t s_now = 100000;
uint32_t TestClock() {
    return s_now;
}

ChatterLine Line(uint32_t lineType, uint32_t voiceEntry, uint32_t kind = 4, float duration = 1.25f) {
    ChatterLine line;
    line.lineType = lineType;
    line.voiceEntry = voiceEntry;
    line.kind = kind;
    line.duration = duration;
    return line;
}

class SceneChatter : public testing::Test {
protected:
    void SetUp() override {
        s_now = 100000;
        TimeSetTestClock(TestClock);
    }
    void TearDown() override { TimeSetTestClock(nullptr); }
    bool Plays(const ChatterLine& line) {
        EXPECT_TRUE(m_context.PlayChatterLine(line));
        return m_context.LastLinePassed();
    }

    MsgTest::CScope m_table;
    SceneClient::CContext m_context;
};

TEST(SceneChatterChance, EveryLineTypeHasItsChances) {
    for (uint32_t type = 0; type < SceneClient::CHATTER_LINE_TYPES; ++type)
        EXPECT_TRUE(SceneClient::ChatterChanceOf(type)) << type;
    EXPECT_FALSE(SceneClient::ChatterChanceOf(SceneClient::CHATTER_LINE_TYPES));
    const struct {
        uint32_t type;
        float own;
        float others;
    } rows[] = {{0, 0.2f, 0.2f}, {25, 1.0f, 0.05f}, {43, 0.0f, 0.0f}, {91, 0.5f, 0.1f},
                {133, 0.1f, 0.0f}, {147, 0.25f, 0.0f}, {169, 1.0f, 1.0f}};
    for (const auto& row : rows) {
        EXPECT_EQ(SceneClient::ChatterChanceOf(row.type)->own, row.own) << row.type;
        EXPECT_EQ(SceneClient::ChatterChanceOf(row.type)->others, row.others) << row.type;
    }
}

TEST_F(SceneChatter, TheGateAndTheCooldownKeepLinesApart) {
    EXPECT_TRUE(Plays(Line(7, 11)));
    // Type 7: the gate is the line's length and half a second.
    EXPECT_EQ(m_context.GetGate(), s_now + 1250 + 500);
    EXPECT_FALSE(Plays(Line(8, 12)));
    s_now += 1751;
    EXPECT_TRUE(Plays(Line(8, 12)));
    EXPECT_EQ(m_context.GetGate(), s_now + 5000);
    s_now += 5001;
    // Voice 11 cools down for 30 s after a type 7 line, voice 12 for 60 s.
    EXPECT_FALSE(Plays(Line(9, 11)));
    s_now = 100000 + 30001;
    EXPECT_TRUE(Plays(Line(9, 11)));
    s_now += 5001;
    EXPECT_FALSE(Plays(Line(9, 12)));
    EXPECT_TRUE(m_context.IsCoolingDown(12));
}

// A voice cools down and the gate stays shut until their very millisecond,
// then open.
TEST_F(SceneChatter, CooldownAndGateEndOnTheirMillisecond) {
    const uint32_t start = s_now;
    EXPECT_TRUE(Plays(Line(7, 11)));  // gate start + 1750, voice 11 until start + 30000
    s_now = start + 1749;
    EXPECT_FALSE(Plays(Line(8, 12)));
    s_now = start + 1750;
    EXPECT_TRUE(Plays(Line(8, 12)));  // gate start + 6750
    s_now = start + 29999;
    EXPECT_FALSE(Plays(Line(9, 11)));
    s_now = start + 30000;
    EXPECT_TRUE(Plays(Line(9, 11)));
}

// The gate after a type 7 line takes the line's length and half a second;
// a length that is negative or no number counts as none.
TEST_F(SceneChatter, TheGateTakesOnlyAPositiveLength) {
    const struct {
        float duration;
        uint32_t gate;
    } cases[] = {{0.5f, 1000}, {0.0f, 500}, {-1.0f, 500}, {std::nanf(""), 500}};
    uint32_t voice = 30;
    for (const auto& c : cases) {
        s_now += 100000;
        EXPECT_TRUE(Plays(Line(7, ++voice, 4, c.duration))) << c.duration;
        EXPECT_EQ(m_context.GetGate(), s_now + c.gate) << c.duration;
    }
}

TEST_F(SceneChatter, LateLineTypesIgnoreCooldownAndGateButSetThem) {
    EXPECT_TRUE(Plays(Line(7, 11)));
    EXPECT_TRUE(Plays(Line(95, 11)));
    EXPECT_TRUE(Plays(Line(95, 11)));
    EXPECT_EQ(m_context.GetGate(), s_now + 5000);
    EXPECT_FALSE(Plays(Line(7, 13)));
}

TEST_F(SceneChatter, AChanceOfNothingNeverPlaysAndOtherKindsAreNotGated) {
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(Plays(Line(43, 20 + i)));
    EXPECT_EQ(m_context.GetGate(), 0u);
    // A plain line (kind 0) passes whatever the gate says.
    EXPECT_TRUE(Plays(Line(7, 11)));
    EXPECT_TRUE(Plays(Line(43, 11, 0)));
}

TEST_F(SceneChatter, LinesTheServerMayNotSendAreDroppedWithAnError) {
    TestSupport::CLogLines log;
    ChatterLine toChat = Line(0, 0, 2);
    toChat.flags = SceneClient::CHATTER_FLAG_TO_CHAT;
    toChat.text = u"Hello";
    const ChatterLine bad[] = {Line(170, 1), Line(5000, 1), Line(7, 1, 6), toChat};
    for (const ChatterLine& line : bad)
        EXPECT_FALSE(m_context.PlayChatterLine(line));
    EXPECT_EQ(log.NarrowTexts(LOG_ERROR).size(), 4u);
    EXPECT_EQ(m_context.GetGate(), 0u);
    EXPECT_FALSE(m_context.IsCoolingDown(1));
}

TEST_F(SceneChatter, TheServersLineArrivesAsOneMessage) {
    SceneClientRegisterMsgs();
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    void*& slot = PropContextGet()->slot[PROP_SLOT_SCENE_CLIENT];
    if (!slot)
        slot = SceneClientContextCreate();
    auto* context = static_cast<SceneClient::CContext*>(SceneClientContext());
    const auto wire = [](uint32_t lineType) {
        return MsgTest::CWire(0x1da)
            .U8(4)
            .U8(0)
            .U32(77)
            .F32(2.0f)
            .U32(0)
            .F32(0)
            .F32(0)
            .F32(0)
            .TextZ(u"Look!")
            .TextZ(u"")
            .U32(lineType)
            .bytes;
    };
    EXPECT_TRUE(conn.Feed(wire(300)).IsSuccess());
    EXPECT_FALSE(context->IsCoolingDown(77));
    EXPECT_TRUE(conn.Feed(wire(7)).IsSuccess());
    EXPECT_TRUE(context->IsCoolingDown(77));
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    SceneClientContextDestroy(slot);
    slot = nullptr;
}

}  // namespace

namespace {

class CSpeechHeard final : public CharClient::ICharacterNotify {
public:
    void OnSpeech(CharClient::ICharacter*, const wchar* text, float duration, uint32_t kind) override {
        lines.push_back(text);
        durations.push_back(duration);
        kinds.push_back(kind);
    }
    std::vector<std::u16string> lines;
    std::vector<float> durations;
    std::vector<uint32_t> kinds;
};

// The chance of a line the controlled character speaks is its own column's:
// line type 134 always plays for it and never for anyone else.
TEST_F(SceneChatter, TheControlledCharactersLinesTakeTheirOwnChance) {
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{31, 0x20000000u};
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    characters->SetControlledCharacter(character);
    for (const uint32_t speaker : {31u, 32u, 0u}) {
        s_now += 100000;
        ChatterLine line = Line(134, 0);
        line.speakerAgentId = speaker;
        EXPECT_EQ(Plays(line), speaker == 31) << speaker;
    }
    characters->SetControlledCharacter(nullptr);
}

// A line with a speaker: the speaker's character says it; a speaker the
// character module does not know says nothing.
TEST_F(SceneChatter, TheSpeakersCharacterSaysItsLine) {
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{31, 0x20000000u};  // a monster
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    CSpeechHeard heard;
    character->AddNotify(&heard);
    ChatterLine line = Line(7, 0, 0, 2.5f);
    line.text = u"Over here!";
    line.speakerAgentId = 31;
    EXPECT_TRUE(Plays(line));
    line.speakerAgentId = 32;
    EXPECT_TRUE(Plays(line));
    EXPECT_EQ(std::vector<std::u16string>{u"Over here!"}, heard.lines);
    ASSERT_EQ(1u, heard.durations.size());
    EXPECT_FLOAT_EQ(2.5f, heard.durations[0]);
    EXPECT_EQ(std::vector<uint32_t>{0}, heard.kinds);
    character->RemoveNotify(&heard);
}

// Player chatter definitions by name; each line a text of a line type.
class CChatterContent final : public Content::IContext {
public:
    CChatterContent() { ContentContextSet(this); }
    ~CChatterContent() override { ContentContextSet(nullptr); }
    void Add(const wchar* name, std::vector<std::pair<uint32_t, uint32_t>> textAndType) {
        Def& def = defs.emplace_back();
        def.name = name;
        for (const auto& [text, type] : textAndType)
            def.lines.push_back(Content::CChatterLine{nullptr, text, type});
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        ++lookups;
        for (Def& def : defs) {
            if (type != Content::CChatterDef::TYPE || !name.str || def.name != name.str)
                continue;
            def.pointers.clear();
            for (const Content::CChatterLine& line : def.lines)
                def.pointers.push_back(&line);
            def.def.m_header.m_contentType = Content::CChatterDef::TYPE;
            def.def.m_Line = {def.pointers.data(), static_cast<uint32_t>(def.pointers.size())};
            return &def.def.m_header;
        }
        return nullptr;
    }
    struct Def {
        std::u16string name;
        std::vector<Content::CChatterLine> lines;
        std::vector<const Content::CChatterLine*> pointers;
        Content::CChatterDef def{};
    };
    std::deque<Def> defs;
    uint32_t lookups = 0;
};

// A character's own remarks come from the definition of its race and sex:
// one of the lines of the asked type, at random, said for two seconds as
// chatter (kind 4) once its voice has cooled down.
TEST_F(SceneChatter, PlayerChatterSaysALineOfItsTypeFromTheRaceAndSexDefinition) {
    CChatterContent content;
    content.Add(u"Vlm.Common.Chatter.Player Chatter - Human Male", {{601, 134}});
    content.Add(u"Vlm.Common.Chatter.Player Chatter - Human Female", {{501, 134}, {502, 135}, {503, 134}});
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{31, 0x20000000u};
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    uint8_t appearance[CharClient::CHAR_APPEARANCES] = {};
    appearance[CharClient::CHAR_APPEARANCE_RACE] = 2;
    appearance[CharClient::CHAR_APPEARANCE_SEX] = 1;
    ASSERT_TRUE(character->GetCoreStats()->SetAppearance(appearance));
    ASSERT_TRUE(character->Finalize());
    characters->SetControlledCharacter(character);  // type 134 always plays for it
    CSpeechHeard heard;
    character->AddNotify(&heard);

    std::set<std::u16string> said;
    for (int i = 0; i < 40; ++i) {
        s_now += 60001;
        m_context.PlayerChatter(character, 134);
        ASSERT_EQ(heard.lines.size(), size_t(i + 1));
        said.insert(heard.lines.back());
        EXPECT_FLOAT_EQ(heard.durations.back(), 2.0f);
        EXPECT_EQ(heard.kinds.back(), 4u);
    }
    const std::u16string first = TextEncodeId(501), third = TextEncodeId(503);
    EXPECT_EQ(said, (std::set<std::u16string>{first, third}));
    // The voice just played cools down: no line of the type is left.
    m_context.PlayerChatter(character, 134);
    EXPECT_EQ(heard.lines.size(), 40u);
    s_now += 60001;
    m_context.PlayerChatter(character, 136);  // no line of that type
    EXPECT_EQ(heard.lines.size(), 40u);

    appearance[CharClient::CHAR_APPEARANCE_SEX] = 0;
    ASSERT_TRUE(character->GetCoreStats()->SetAppearance(appearance));
    m_context.PlayerChatter(character, 134);
    ASSERT_EQ(heard.lines.size(), 41u);
    EXPECT_EQ(heard.lines.back(), std::u16string(TextEncodeId(601)));
    s_now += 60001;
    appearance[CharClient::CHAR_APPEARANCE_RACE] = 5;  // past the ten definitions
    ASSERT_TRUE(character->GetCoreStats()->SetAppearance(appearance));
    m_context.PlayerChatter(character, 134);
    EXPECT_EQ(heard.lines.size(), 41u);
    character->RemoveNotify(&heard);
    characters->SetControlledCharacter(nullptr);
    EXPECT_EQ(content.lookups, 10u) << "the ten definitions are looked up once";
}

// Say: the character says the content text for two seconds as a plain
// line (kind 0). Player chatter needs a character with core stats.
TEST_F(SceneChatter, SayAndThePlayerChattersGuards) {
    CChatterContent content;
    content.Add(u"Vlm.Common.Chatter.Player Chatter - Zorod Male", {{701, 134}});
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{31, 0x20000000u};
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character->Finalize());
    characters->SetControlledCharacter(character);
    CSpeechHeard heard;
    character->AddNotify(&heard);
    m_context.Say(character, 700);
    m_context.Say(nullptr, 700);
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_EQ(heard.lines[0], std::u16string(TextEncodeId(700)));
    EXPECT_FLOAT_EQ(heard.durations[0], 2.0f);
    EXPECT_EQ(heard.kinds[0], 0u);

    TestSupport::CLogLines log;
    m_context.PlayerChatter(character, 134);  // no core stats
    m_context.PlayerChatter(nullptr, 134);
    EXPECT_EQ(log.Count("coreStats", LOG_ERROR), 1u);
    EXPECT_EQ(heard.lines.size(), 1u);
    ASSERT_TRUE(character->CreateCoreStats());  // race 0, sex 0: the first definition
    m_context.PlayerChatter(character, 134);
    ASSERT_EQ(heard.lines.size(), 2u);
    EXPECT_EQ(heard.lines[1], std::u16string(TextEncodeId(701)));
    character->RemoveNotify(&heard);
    characters->SetControlledCharacter(nullptr);
}

}  // namespace

namespace {

// Voices as the audio context makes them: which entry, on which emitter at
// which place, started and released.
class CVoices final : public Audio::IContext {
public:
    // Made with the one reference its creator hands over.
    struct Emitter final : AuTest::EmitterStub {
        Emitter() { refs = 1; }
    };
    struct Voice final : AuTest::ScriptStub {
        explicit Voice(CVoices* owner) : owner(owner) {}
        void Start() override { ++owner->started; }
        void Stop() override { ++owner->stopped; }
        void Release() override {
            ++owner->released;
            AuTest::ScriptStub::Release();
        }
        CVoices* owner;
    };
    CVoices() { AudioContextSet(this); }
    ~CVoices() override {
        AudioContextSet(nullptr);
        for (Emitter* emitter : emitters)
            delete emitter;
    }
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override {
        emitters.push_back(new Emitter);
        return emitters.back();
    }
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter* emitter, uint64_t) override {
        voices.push_back(voiceId);
        onEmitter.push_back(emitter != nullptr);
        return new Voice(this);
    }
    std::vector<int> voices;
    std::vector<bool> onEmitter;
    std::vector<Emitter*> emitters;
    int started = 0;
    int stopped = 0;
    int released = 0;
};

// Without a speaker only a plain line (kind 3) and a positioned one (kind 1)
// sound, each started once and let go at once; a positioned voice stands
// at the line's place.
TEST_F(SceneChatter, LinesWithoutASpeakerSoundByKind) {
    struct Case {
        uint32_t kind;
        uint32_t voice;
        bool sounds;
        bool positioned;
    };
    const Case cases[] = {
        {3, 40, true, false}, {1, 41, true, true},   {0, 42, false, false},
        {2, 43, false, false}, {5, 44, false, false}, {3, 0, false, false},
    };
    for (const Case& c : cases) {
        CVoices audio;
        ChatterLine line = Line(7, c.voice, c.kind);
        line.position[0] = 1, line.position[1] = 2, line.position[2] = 3;
        s_now += 100000;  // past the gate and every cooldown
        EXPECT_TRUE(Plays(line)) << c.kind;
        ASSERT_EQ(audio.voices.size(), c.sounds ? 1u : 0u) << c.kind << " " << c.voice;
        if (!c.sounds)
            continue;
        EXPECT_EQ(audio.voices[0], static_cast<int>(c.voice));
        EXPECT_EQ(audio.started, 1);
        EXPECT_EQ(audio.released, 1);
        EXPECT_EQ(audio.onEmitter[0], c.positioned);
        ASSERT_EQ(audio.emitters.size(), c.positioned ? 1u : 0u);
        if (c.positioned) {
            EXPECT_EQ(audio.emitters[0]->at, (std::vector<float>{1, 2, 3}));
            EXPECT_EQ(audio.emitters[0]->refs, 0);
        }
    }
}

// A speaker's voice sounds from where its character stands; a speaker's
// line without a voice makes no sound.
TEST_F(SceneChatter, ASpeakersVoiceComesFromWhereItStands) {
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{31, 0x20000000u};
    agent.position = Point3f{4.0f, 5.0f, 6.0f, 0};
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    CVoices audio;
    ChatterLine line = Line(7, 50, 0);
    line.text = u"Here!";
    line.speakerAgentId = 31;
    line.position[0] = 1;
    EXPECT_TRUE(Plays(line));
    line.voiceEntry = 0;
    EXPECT_TRUE(Plays(line));
    ASSERT_EQ(audio.voices, std::vector<int>{50});
    ASSERT_EQ(audio.emitters.size(), 1u);
    EXPECT_EQ(audio.emitters[0]->at, (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(audio.emitters[0]->refs, 0);
    EXPECT_EQ(audio.started, 1);
    EXPECT_EQ(audio.released, 1);
}

// A line that is not chatter goes to the speech channel with its speaker's
// name when its flags ask for chat; chatter never does.
TEST_F(SceneChatter, LinesMarkedForChatGoToTheSpeechChannel) {
    struct CChat final : ChatTest::CNullContext {
        void AddChannelLine(uint32_t channel, uint32_t, const wchar* text, const wchar* name, const Guid&) override {
            lines.push_back(std::to_string(channel) + " " + std::string(text, text + std::char_traits<wchar>::length(text)) +
                            " / " + std::string(name, name + std::char_traits<wchar>::length(name)));
        }
        std::vector<std::string> lines;
    } chat;
    ChatClientContextSet(&chat);
    for (const uint32_t kind : {2u, 4u}) {
        ChatterLine line = Line(7, 0, kind);
        line.flags = SceneClient::CHATTER_FLAG_TO_CHAT;
        line.text = u"Hello";
        line.speakerName = u"Mara";
        s_now += 100000;
        EXPECT_TRUE(Plays(line)) << kind;
    }
    // Without a name or a text it goes nowhere.
    for (const auto& [text, name] : {std::pair<const wchar*, const wchar*>{u"Hello", u""},
                                     {u"Hello", nullptr},
                                     {u"", u"Mara"},
                                     {nullptr, u"Mara"}}) {
        ChatterLine line = Line(7, 0, 2);
        line.flags = SceneClient::CHATTER_FLAG_TO_CHAT;
        line.text = text;
        line.speakerName = name;
        EXPECT_FALSE(m_context.PlayChatterLine(line));
    }
    ChatterLine unmarked = Line(7, 0, 2);
    unmarked.text = u"Quiet";
    unmarked.speakerName = u"Mara";
    EXPECT_TRUE(Plays(unmarked));
    ChatClientContextSet(nullptr);
    EXPECT_EQ(chat.lines, std::vector<std::string>{"0 Hello / Mara"});
}

// The one-shot voice: a new one stops the one before, an empty entry only
// stops, and releasing lets it go without stopping it.
TEST_F(SceneChatter, TheOneShotVoiceReplacesTheOneBefore) {
    CVoices audio;
    m_context.PlayVoice(5);
    EXPECT_EQ(audio.voices, std::vector<int>{5});
    EXPECT_EQ(audio.onEmitter, std::vector<bool>{false});
    EXPECT_EQ(audio.started, 1);
    m_context.PlayVoice(6);
    EXPECT_EQ(audio.voices, (std::vector<int>{5, 6}));
    EXPECT_EQ(audio.stopped, 1);
    EXPECT_EQ(audio.released, 1);
    m_context.PlayVoice(0);
    EXPECT_EQ(audio.voices.size(), 2u);
    EXPECT_EQ(audio.stopped, 2);
    EXPECT_EQ(audio.released, 2);
    m_context.PlayVoice(7);
    m_context.ReleaseVoice();
    EXPECT_EQ(audio.stopped, 2);
    EXPECT_EQ(audio.released, 3);
    m_context.StopVoice();  // nothing left
    EXPECT_EQ(audio.stopped, 2);
    EXPECT_EQ(audio.started, 3);
}

}  // namespace
