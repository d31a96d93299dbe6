/*
 * Drives the combat log through a character context and compares the text file it writes with the
 * expected sentences. The fixture gives the host a file name in a temporary folder before the
 * context is built, so the log is already open when a test fetches it from the context. Tests mark
 * the player's side through s_ownAgent, create characters with Make, post events and wait for the
 * text of a late event. Because lines keep their posting order, finding that text means the
 * earlier lines are in the file too. The stamp test stands apart and calls just the static
 * formatter.
 */
#include "Game/Char/CharCombatLog.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Text/TextCache.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cctype>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>
#include <string>

using namespace CharClient;
using CharTest::CFakeAgent;
using CharTest::MonsterWord;
using CharTest::PlayerWord;

namespace {

using CharTest::GuidOf;

// The agent the test calls the player's own.
Agent::IAgent* s_ownAgent = nullptr;
// Compares addresses, so one agent at a time is the player's. Tests move the mark midway, and
// lines posted after that follow the new choice.
bool IsOwn(Agent::IAgent* agent) {
    return agent == s_ownAgent;
}

class CChatHost final : public CharTest::CHost {
public:
    // Chat receives the coded text, not the resolved sentence, so the form is validated and the
    // line counted here; the wording is checked in the file.
    void AddChatLine(uint32_t channel, uint32_t, const wchar* coded) override {
        EXPECT_EQ(1u, channel);
        EXPECT_TRUE(TextValidateCoded(coded));
        ++chatLines;
    }
    int chatLines = 0;
};

// A log file in a fresh temporary folder.
struct CLogPath {
    CLogPath() {
        char pattern[] = "/tmp/combatlogXXXXXX";
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        dir = mkdtemp(pattern);
        file = dir + "/combat.log";
        for (char c : file)
            name += static_cast<char16_t>(c);
    }
    ~CLogPath() {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, file;
    std::u16string name;
};

// The lines of a file without their CRLF; a line without CRLF is kept with
// a "!" in front.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        // "a\r\nb" yields "a" and "!b": a last line that was cut short then differs from any
        // expected text instead of passing as complete. Empty input yields no lines.
        if (end == std::string::npos) {
            lines.push_back("!" + text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A line without its stamp "[hh:mm:ss.mmm] "; "?" when the stamp is not
// of that shape.
std::string Unstamped(const std::string& line) {
    const char* shape = "[00:00:00.000] ";
    // The stamp takes 15 chars with its closing space. "Session ended." has 14 and gives "?" here;
    // the start line is longer but gives "?" below, at its first char.
    if (line.size() < 15)
        return "?";
    // A '0' in the shape stands for any digit and every other char must match exactly. Only the
    // form is tested: "[99:99:99.999] " would pass. The cast keeps isdigit defined for bytes above
    // 127.
    for (size_t i = 0; i < 15; ++i)
        if (shape[i] == '0' ? !isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
            return "?";
    return line.substr(15);
}

// The members depend on their order of declaration: path, host and texts are built before the
// context that uses them and destroyed after it. The temporary file is therefore removed last.
class CombatLogTest : public ::testing::Test {
protected:
    CombatLogTest() { CharSetOwnSideTest(IsOwn); }
    // This body runs before the members are destroyed, so the context is torn down with no
    // own-side test installed. By then the agents local to the test body are gone, and clearing
    // the pointer keeps the next test from starting with a stale mark.
    ~CombatLogTest() override {
        CharSetOwnSideTest(nullptr);
        s_ownAgent = nullptr;
    }
    CCharacter* Make(CFakeAgent& agent, const wchar* playerName = nullptr) {
        // The player must exist before the character is created for the label to show its name.
        // The low 28 bits of the creation word serve as the player's id. Without a name no player
        // is made, and the label is an empty name and the agent id, as in " (40)".
        if (playerName)
            context->PlayerCreate(agent.GetCreationWord() & 0x0FFFFFFF, playerName, GuidOf(agent.GetAgentId()));
        CCharacter* character = context->CharacterCreate(&agent);
        // A finalized character adds one "has entered your visibility" line to the file, which the
        // line counts in the tests include.
        EXPECT_TRUE(character && character->Finalize());
        return character;
    }
    // Waits until the file holds the text, loading texts meanwhile.
    bool WaitFor(const std::string& text) {
        // Texts load only as they are advanced, so the poll has to drive them itself; sleeping
        // alone would leave the lines queued. The file is read again on each pass.
        return TestSupport::WaitUntil([&] {
            TextAdvance(10);
            return CharTest::ReadFile(path.file.c_str()).find(text) != std::string::npos;
        });
    }
    std::vector<std::string> FileLines() const { return Lines(CharTest::ReadFile(path.file.c_str())); }

    CLogPath path;
    CChatHost host;
    // Exists for its initializer: the comma expression stores the name in the host before the
    // context member below is constructed. The host gets a pointer into path.name, so that string
    // must stay unchanged.
    bool named = (host.logName = path.name.c_str(), true);
    CharTest::CCombatTexts texts;
    CharTest::CContextScope context;
};

TEST_F(CombatLogTest, TheFileHoldsTheStartTheStampedLinesAndTheEnd) {
    texts.Install();
    CFakeAgent ownAgent(12, PlayerWord(1)), otherAgent(40, MonsterWord(1));
    s_ownAgent = &ownAgent;
    CCharacter* own = Make(ownAgent, u"A");
    Make(otherAgent);
    CCombatLog* log = context->GetCombatLog();
    ASSERT_TRUE(log->IsOpen());
    // Flags 0x11 hold the bit of the 0x10 fumble as well, yet the line reads CRITICAL! and not
    // FUMBLE!.
    log->LogDamage(&otherAgent, &ownAgent, 100, 0x11, nullptr);
    log->LogDamage(&otherAgent, &ownAgent, 7, 0x10, nullptr);
    // Neither side the player's: no line.
    log->LogDamage(&otherAgent, nullptr, 5, 0, nullptr);
    log->LogStun(own, nullptr, 1);
    // Close drops lines whose texts are still unresolved, so the last event must be in the file
    // before the log is closed.
    ASSERT_TRUE(WaitFor("freezes"));
    log->Close();
    const std::vector<std::string> lines = FileLines();
    // Start, two visibility lines, two hits, one stun and the end make 7. The count is asserted
    // because the checks below index into the vector.
    ASSERT_EQ(7u, lines.size()) << CharTest::ReadFile(path.file.c_str());
    EXPECT_EQ(0u, lines[0].find("Session started - ")) << lines[0];
    EXPECT_EQ(" (40) has entered your visibility. [Level 0]", Unstamped(lines[2]));
    EXPECT_EQ("A (12 F) hits  (40) for 100 damage using [Skill Not Known] CRITICAL!", Unstamped(lines[3]));
    EXPECT_EQ("A (12 F) hits  (40) for 7 damage using [Skill Not Known] FUMBLE!", Unstamped(lines[4]));
    EXPECT_EQ("[Source Agent Not Known] freezes A (12 F)", Unstamped(lines[5]));
    EXPECT_EQ("Session ended.", lines[6]);
    // The two hits and the stun reach chat; the two visibility lines are written to the file
    // alone.
    EXPECT_EQ(3, host.chatLines);
    struct stat info{};
    ASSERT_EQ(0, stat(path.file.c_str(), &info));
    EXPECT_EQ(0644u, info.st_mode & 0777);
}

}  // namespace

namespace {

TEST_F(CombatLogTest, LinesReachTheFileInPostingOrderWhateverTheirTextsWaitFor) {
    // A name whose text comes from a file that is slow to load.
    texts.Add(5, u"Zed");
    texts.Install();
    // Holds back the text behind Zed's name, so the lines that need it resolve later than those
    // posted after them.
    texts.FileOf(5).notReady = 20;
    CFakeAgent ownAgent(12, PlayerWord(1)), slowAgent(13, PlayerWord(2));
    s_ownAgent = &ownAgent;
    CCharacter* own = Make(ownAgent, u"A");
    const std::u16string coded = TextEncodeId(5);
    CCharacter* slow = Make(slowAgent, coded.c_str());
    CCombatLog* log = context->GetCombatLog();
    log->LogDeath(slow);
    log->LogDeath(own);
    // Waits for the line posted last, whose own name is ready at once. If it could overtake Zed's,
    // the file would lack the line before it or hold the two in the wrong order.
    ASSERT_TRUE(WaitFor("A (12 F) has died."));
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("A (12 F) has entered your visibility. [Level 0]", Unstamped(lines[1]));
    EXPECT_EQ("Zed (13) has entered your visibility. [Level 0]", Unstamped(lines[2]));
    EXPECT_EQ("Zed (13) has died.", Unstamped(lines[3]));
    EXPECT_EQ("A (12 F) has died.", Unstamped(lines[4]));
}

TEST_F(CombatLogTest, LinesOfOtherSidesAndBadServerDataAreHandledSafely) {
    texts.Install();
    CFakeAgent ownAgent(12, PlayerWord(1)), otherAgent(40, MonsterWord(1)), strangerAgent(41, MonsterWord(1));
    CCharacter* own = Make(ownAgent, u"A");
    CCharacter* other = Make(otherAgent);
    CCombatLog* log = context->GetCombatLog();
    // Without an own-side agent only the death and visibility lines stand.
    log->LogBlock(own, &otherAgent, nullptr);
    log->LogLevel(own);
    s_ownAgent = &ownAgent;
    // Capture starts here, so errors logged by the calls above are not in the count at the end.
    TestSupport::CLogLines errors;
    // A skill the content lacks and an agent without a character: the
    // line stands, the fault is logged.
    log->LogBlock(own, &strangerAgent, nullptr);
    // 16 is one past the last resistance name and writes no line; 15 is the last valid index and
    // reads Weakness.
    log->LogResist(own, &otherAgent, 16);
    log->LogResist(own, &otherAgent, 15);
    // With no source, the removal is worded as an expiry instead of naming who removed the buff.
    log->LogBuffRemoved(own, nullptr, nullptr);
    log->LogBuffRemoved(other, nullptr, nullptr);  // not the player's side
    log->LogLevel(own);
    ASSERT_TRUE(WaitFor("has become level"));
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(7u, lines.size()) << CharTest::ReadFile(path.file.c_str());
    // This line was posted before s_ownAgent was set, hence "(12)" here and "(12 F)" in the lines
    // below.
    EXPECT_EQ("A (12) has entered your visibility. [Level 0]", Unstamped(lines[1]));
    EXPECT_EQ("A (12 F) blocks  (41)'s [Skill Not Known]", Unstamped(lines[3]));
    EXPECT_EQ("A (12 F) resists Weakness from  (40)", Unstamped(lines[4]));
    EXPECT_EQ("[Skill Not Known] has expired on A (12 F)", Unstamped(lines[5]));
    EXPECT_EQ("A (12 F) has become level 0", Unstamped(lines[6]));
    EXPECT_EQ(3u, errors.Count(LOG_ERROR)) << errors.Lines().size();
}

TEST_F(CombatLogTest, AnEffectiveLevelChangeOfAFinalizedCharacterWritesTheLevelLine) {
    texts.Install();
    CFakeAgent waitingAgent(30, PlayerWord(2)), ownAgent(12, PlayerWord(1));
    context->PlayerCreate(2, u"W", GuidOf(30));
    CCharacter* waiting = context->CharacterCreate(&waitingAgent);  // not finalized
    ASSERT_TRUE(waiting && waiting->CreateCoreStats());
    CCharacter* own = Make(ownAgent, u"A");
    ASSERT_TRUE(own->CreateCoreStats());
    // The waiting character is made the player's own, so its missing level line can only come from
    // its not being finalized.
    s_ownAgent = &waitingAgent;
    ASSERT_TRUE(waiting->GetCoreStats()->SetEffectiveLevel(7));
    s_ownAgent = &ownAgent;
    ASSERT_TRUE(own->GetCoreStats()->SetEffectiveLevel(9));
    ASSERT_TRUE(own->GetCoreStats()->SetEffectiveLevel(9));  // unchanged: no line
    ASSERT_TRUE(own->GetCoreStats()->SetEffectiveLevel(11));
    ASSERT_TRUE(WaitFor("has become level 11"));
    std::vector<std::string> levels;
    for (const std::string& line : FileLines())
        if (line.find("has become level") != std::string::npos)
            levels.push_back(Unstamped(line));
    // The filter takes level lines of any character, so a stray "level 7" or a second "level 9"
    // would break the equality.
    EXPECT_EQ((std::vector<std::string>{"A (12 F) has become level 9", "A (12 F) has become level 11"}), levels);
}

// Every line's pieces in order, with a skill that has its name, gadgets and
// attack targets named by their gadget, and the labels of agents the log
// cannot name.
TEST_F(CombatLogTest, EachEventWritesItsPiecesInOrder) {
    texts.Add(9, u"Slash");
    texts.Install();
    Content::CSkillDef slash{};
    slash.m_header.m_contentType = Content::CSkillDef::TYPE;
    // Text id 9 is the "Slash" added above, which is how the skill gets its name in the lines.
    slash.m_TextName = 9;
    CFakeAgent ownAgent(12, PlayerWord(1)), otherAgent(40, MonsterWord(1));
    CFakeAgent gate(50, 0), tower(51, 0), bare(52, 0), lonely(53, 0), odd(54, 0);
    // gate and tower have gadget facts, bare and lonely have none. Without facts a gadget keeps
    // its id, " (52)", while an attack target's label is empty. The id shown is the agent's, 50
    // for gate, not the 60 in its facts.
    gate.agentType = bare.agentType = AGENT_TYPE_GADGET;
    tower.agentType = lonely.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    odd.agentType = 3;
    CharGadgetFacts gateFacts{60, 0, false, u"Gate"}, towerFacts{61, 0, false, u"Tower"};
    host.gadgets[50] = gateFacts;
    host.gadgets[51] = towerFacts;
    // A name that fills the whole field is cut before its last char.
    CFakeAgent wide(55, 0);
    wide.agentType = AGENT_TYPE_GADGET;
    CharGadgetFacts& wideFacts = host.gadgets[55];
    // Fills the array to its end and leaves no terminator, so the label has to stop by the array's
    // size.
    std::fill(std::begin(wideFacts.name), std::end(wideFacts.name), u'w');
    const std::string wideName(std::size(wideFacts.name) - 1, 'w');
    s_ownAgent = &ownAgent;
    CCharacter* own = Make(ownAgent, u"A");
    CCharacter* other = Make(otherAgent);
    CCombatLog* log = context->GetCombatLog();
    const Content::IContentDef* skill = &slash.m_header;
    const int chatBefore = host.chatLines;
    // The calls are stored as lambdas and run in the loop below, after the error capture has
    // begun. The target is the first argument, even where the sentence starts with the source.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { log->LogBlock(own, &otherAgent, skill); }, "A (12 F) blocks  (40)'s Slash"},
        {[&] { log->LogBlowout(own, &otherAgent); }, " (40) blows out A (12 F)"},
        {[&] { log->LogBuffAdded(own, &otherAgent, &slash); }, " (40) applies Slash to A (12 F)"},
        {[&] { log->LogBuffRemoved(own, &otherAgent, &slash); }, " (40) removes Slash from A (12 F)"},
        {[&] { log->LogEvade(own, &otherAgent, skill); }, "A (12 F) evades  (40)'s Slash"},
        {[&] { log->LogFloat(own, &otherAgent); }, " (40) floats A (12 F)"},
        {[&] { log->LogInvulnerable(own, &otherAgent, nullptr); },
         "A (12 F)'s invulnerability absorbs  (40)'s [Skill Not Known]"},
        {[&] { log->LogKnockback(own, &otherAgent); }, " (40) knocksback A (12 F)"},
        {[&] { log->LogKnockdown(own, &otherAgent); }, " (40) knocksdown A (12 F)"},
        {[&] { log->LogMiss(other, &ownAgent, skill); }, "A (12 F) misses  (40) with Slash"},
        {[&] { log->LogResist(own, &otherAgent, 0); }, "A (12 F) resists Bleeding from  (40)"},
        {[&] { log->LogSink(own, &otherAgent); }, " (40) sinks A (12 F)"},
        {[&] { log->LogStun(own, &otherAgent, 0); }, " (40) stuns A (12 F)"},
        {[&] { log->LogStun(own, &otherAgent, 2); }, " (40) stuns A (12 F)"},
        {[&] { log->LogDamage(&gate, &ownAgent, 30, 0, skill); }, "A (12 F) hits Gate (50) for 30 damage using Slash"},
        {[&] { log->LogDamage(&ownAgent, &tower, 8, 0, skill); }, "Tower (51) hits A (12 F) for 8 damage using Slash"},
        {[&] { log->LogDamage(&bare, &ownAgent, 5, 0, skill); }, "A (12 F) hits  (52) for 5 damage using Slash"},
        {[&] { log->LogDamage(&lonely, &ownAgent, 4, 0, skill); }, "A (12 F) hits  for 4 damage using Slash"},
        {[&] { log->LogDamage(&odd, &ownAgent, 3, 0, skill); }, "A (12 F) hits  (54) for 3 damage using Slash"},
        {[&] { log->LogDamage(&ownAgent, &otherAgent, 2, 0x10, skill); },
         " (40) hits A (12 F) for 2 damage using Slash FUMBLE!"},
        {[&] { log->LogDamage(&wide, &ownAgent, 1, 0, nullptr); },
         "A (12 F) hits " + wideName + " (55) for 1 damage using [Skill Not Known]"},
    };
    TestSupport::CLogLines errors;
    std::vector<std::string> expected;
    for (const auto& [call, line] : cases) {
        call();
        expected.push_back(line);
    }
    log->LogDeath(other);
    ASSERT_TRUE(WaitFor("(40) has died."));
    std::vector<std::string> written;
    for (const std::string& line : FileLines())
        written.push_back(Unstamped(line));
    // The start line and the two visibility lines come first.
    ASSERT_EQ(expected.size() + 4, written.size()) << CharTest::ReadFile(path.file.c_str());
    expected.push_back(" (40) has died.");
    EXPECT_EQ(expected, std::vector<std::string>(written.begin() + 3, written.end()));
    EXPECT_EQ(static_cast<int>(cases.size()) + 1, host.chatLines - chatBefore);
    // Only the last case is a damage line without a skill; the invulnerability case lacks one too
    // but does not log this message.
    EXPECT_EQ(1u, errors.Count(u"the damage line names no skill", LOG_ERROR));
}

TEST(CombatLogStamp, TheStampHoldsTheLocalTimeWithMilliseconds) {
    TimeDesc desc{2026, 12, 28, 1, 14, 5, 7};
    // Ticks are 100 ns, so 2,500,000 of them add the .250, and the 5 and 7 show the padding to two
    // digits.
    const uint64_t ticks = TimeDescToFileTime(desc) + 2500000;  // 0.25 s
    wchar stamp[32];
    CCombatLog::FormatTimestamp(stamp, 32, ticks);
    EXPECT_EQ(std::u16string(u"[14:05:07.250] "), stamp);
}

// A hit on the player's character is logged when its signal arrives, with
// its amount and its critical mark.
TEST_F(CombatLogTest, AHitIsLoggedWhenItsSignalArrives) {
    texts.Install();
    CFakeAgent ownAgent(12, PlayerWord(1));
    s_ownAgent = &ownAgent;
    CCharacter* own = Make(ownAgent, u"A");
    // Signal 2: source none, skill none, sync id none, amount 40, critical.
    uint8_t hit[CHAR_DAMAGE_BYTES_ONE] = {2};
    hit[9] = hit[10] = 0xFF;
    hit[11] = 40;
    hit[15] = 0x01;
    // No log method is called here: the line must come from the character's own handling of the
    // signal.
    own->DispatchSignal(0, hit, sizeof(hit));
    ASSERT_TRUE(WaitFor("CRITICAL!"));
    const std::vector<std::string> lines = FileLines();
    ASSERT_LE(1u, lines.size());
    EXPECT_EQ("[Source Agent Not Known] hits A (12 F) for 40 damage using [Skill Not Known] CRITICAL!",
              Unstamped(lines.back()));
}

}  // namespace
