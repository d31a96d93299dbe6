/*
 * Turns combat events into lines of coded text for the chat window and, when a file is open, for a
 * log on disk. Most Log methods drop events in which neither side passes the own-side test, then
 * build a CLine and hand it to Post. Post queues the line and starts decoding its text; OnDecoded
 * stores the result and Drain writes finished lines in the order they were posted. Open starts a
 * session in the file, and Close ends it and discards what is still queued.
 */
#include "Game/Char/CharCombatLog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

namespace CharClient {

namespace {

// The text that shows its one parameter unchanged, and the one that shows
// its one number.
constexpr uint32_t TEXT_PIECE = 49787;
// TEXT_NUMBER and TEXT_PIECE are text ids, while the TEXT_PARAM values below say what kind of
// parameter fills them. A string passed as LITERAL is shown as it stands; one passed as CODED is
// itself decoded.
constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_PARAM_LITERAL = 7;
constexpr uint32_t TEXT_PARAM_CODED = 13;
constexpr uint32_t TEXT_PARAM_NUMBER = 1;
constexpr uint32_t CHAT_CHANNEL_COMBAT = 1;
constexpr uint32_t AGENT_TYPE_CHARACTER = 0;
constexpr uint32_t AGENT_TYPE_GADGET = 8;
constexpr uint32_t AGENT_TYPE_GADGET_ATTACK_TARGET = 9;

// Indexed directly by the resistance number in LogResist, so the order here must match the numbers
// that its callers pass.
const wchar* const s_resistanceNames[CHAR_RESISTANCE_NAMES] = {
    u"Bleeding", u"Blindness", u"Blowout", u"Burning", u"Chilled", u"Cripple",       u"Daze",    u"Float",
    u"Immobilize", u"Knockback", u"Knockdown", u"Poison", u"Sink", u"Stun", u"Vulnerability", u"Weakness",
};

constexpr const wchar* SKILL_NOT_KNOWN = u"[Skill Not Known]";
constexpr const wchar* SOURCE_NOT_KNOWN = u"[Source Agent Not Known]";

// While no test is set, no agent counts as own side. Lines that depend on the test are then
// dropped, but deaths and visibility changes are still logged.
CharOwnSideTest s_ownSideTest = nullptr;

// One write call may take only part of the bytes, so the loop goes on from where it stopped. A
// call interrupted by a signal is tried again; another failure is logged and the rest of the line
// is given up.
void WriteAll(int fd, const char* bytes, size_t count) {
    while (count) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            LogPrintf(LOG_ERROR, u"CharClient: the combat log cannot be written (errno %d).", errno);
            return;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

}  // namespace

void CharSetOwnSideTest(CharOwnSideTest test) {
    s_ownSideTest = test;
}

bool CharIsOwnSideAgent(Agent::IAgent* agent) {
    return agent && s_ownSideTest && s_ownSideTest(agent);
}

// A line being built: pieces of coded text appended in order.
class CCombatLog::CLine {
public:
    // The append methods return the line itself so that calls can be chained, and the pieces read
    // in the order of the calls.
    CLine& Literal(const wchar* text) {
        TextEncodeIdArgsTo(&m_text, TEXT_PIECE, {TextParamString(TEXT_PARAM_LITERAL, text)});
        return *this;
    }
    // A name: coded when it is coded text, else literal.
    CLine& Name(const wchar* text) {
        // Coded text has to be passed as a coded parameter or its codes would not be resolved.
        // Text that is valid in neither form, or null, becomes an empty piece, so the line around
        // it still decodes.
        if (text && TextValidateCoded(text))
            TextEncodeIdArgsTo(&m_text, TEXT_PIECE, {TextParamString(TEXT_PARAM_CODED, text)});
        else
            Literal(text && TextValidateLiteral(text) ? text : u"");
        return *this;
    }
    CLine& Number(uint32_t value) {
        TextEncodeIdArgsTo(&m_text, TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMBER, value)});
        return *this;
    }
    // A content definition's coded name; a skill the lookup did not find
    // is "[Skill Not Known]".
    CLine& Skill(const Content::IContentDef* def) {
        // The cast also yields null for a definition that is not a skill; textId then stays 0 and
        // the definition's m_name is shown. The same happens to a skill without a name text.
        const auto* skill = def ? Content::ContentDefCast<Content::CSkillDef>(def) : nullptr;
        uint32_t textId = 0;
        if (skill)
            skill->GetTextName(&textId);
        if (textId)
            return Name(ContentTextToString(textId));
        return Literal(def ? def->m_name.full : SKILL_NOT_KNOWN);
    }
    // The pointer leads into the line's own buffer, so use it before appending more and while the
    // line still exists.
    const wchar* Text() const { return m_text.Count() ? m_text.begin() : u""; }

private:
    // Holds the coded form; readable text exists only after TextDecodeCoded has run.
    TextBuffer m_text;
};

// A posted line waiting for its text, with its posting stamp.
struct CCombatLog::Pending {
    CCombatLog* log;
    // Set by OnDecoded. Drain stops at the first entry where it is false, and Close cancels the
    // decode of such entries.
    bool done = false;
    // Filled in by OnDecoded and read once by Drain.
    std::u16string text;
    Pending* next = nullptr;
};

//============================================================================
// Life cycle
//============================================================================

void CCombatLog::Open(const wchar* path) {
    // Ends a session that is still open, so changing the path closes the old file properly. A null
    // or empty path just turns file logging off.
    Close();
    if (!path || !*path)
        return;
    // The byte count includes the terminating zero, which open needs at the end of the path.
    std::vector<char> utf8(StrUtf8Bytes(path));
    StrUtf16ToUtf8(utf8.data(), path, static_cast<uint32_t>(utf8.size()));
    // Appending keeps the sessions already in the file, and O_CLOEXEC keeps the descriptor from
    // programs the process starts.
    m_fd = open(utf8.data(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        LogPrintf(LOG_ERROR, u"CharClient: the combat log %s cannot be opened (errno %d).", path, errno);
        return;
    }
    TimeDesc now{};
    TimeFileTimeToDesc(&now, TimeFileTimeToLocal(TimeGetSystemFileTime()));
    wchar line[64];
    StrPrintf(line, 64, u"Session started - %02d/%02d/%d %02d:%02d:%02d", now.month, now.day, now.year, now.hour,
              now.minute, now.second);
    WriteLine(line);
}

void CCombatLog::Close() {
    while (Pending* pending = m_head) {
        m_head = pending->next;
        // A decode still running holds this pointer as its user data, so it must be cancelled
        // before the entry is deleted. Entries already decoded have no callback left to come.
        if (!pending->done)
            TextDecodeCancel(OnDecoded, pending);
        delete pending;
    }
    // The loop has emptied the list, and a stale tail would make the next Post link onto a deleted
    // entry.
    m_tail = nullptr;
    if (m_fd < 0)
        return;
    // Must come before close, since WriteLine needs the open descriptor. Setting m_fd to -1
    // afterwards makes a second Close harmless and stops Post from queuing.
    WriteLine(u"Session ended.");
    close(m_fd);
    m_fd = -1;
}

//============================================================================
// Building blocks
//============================================================================

void CCombatLog::FormatTimestamp(wchar* buffer, uint32_t chars, uint64_t localTicks) {
    ASSERTMSG(buffer, "timestamp");
    TimeDesc desc{};
    TimeFileTimeToDesc(&desc, localTicks);
    TimeDesc minute = desc;
    minute.second = 0;
    // The ticks at the start of the minute are subtracted from the full time, which leaves the
    // seconds together with their fraction.
    const uint64_t minuteTicks = TimeDescToFileTime(minute);
    const float seconds =
        static_cast<float>(static_cast<double>(localTicks - minuteTicks) / static_cast<double>(TIME_FILETIME_PER_SECOND));
    StrPrintf(buffer, chars, u"[%02d:%02d:%06.3f] ", desc.hour, desc.minute, static_cast<double>(seconds));
}

// One side is enough: an own-side character that is hit by a stranger is logged, and so is one
// that hits a stranger.
bool CCombatLog::IsOwnSide(const CCharacter* target, Agent::IAgent* source) const {
    return (target && CharIsOwnSideAgent(target->GetAgent())) || CharIsOwnSideAgent(source);
}

void CCombatLog::CharacterLabel(CLine* line, const CCharacter* character) const {
    line->Name(character->GetDecoratedName());
    wchar suffix[32];
    // The agent id tells apart characters of the same name, and F marks the own side, as in " (123
    // F)" against " (123)".
    StrPrintf(suffix, 32, u" (%d%s)", static_cast<int32_t>(character->GetAgentId()),
              CharIsOwnSideAgent(character->GetAgent()) ? u" F" : u"");
    line->Literal(suffix);
}

// Writes a name where one can be found, then the agent id. Agents of other types get the id alone.
void CCombatLog::AgentLabel(CLine* line, Agent::IAgent* agent) const {
    const uint32_t type = agent->GetAgentType();
    if (type == AGENT_TYPE_CHARACTER) {
        if (const CCharacter* character = m_context->CharacterFindByAgentAny(agent)) {
            CharacterLabel(line, character);
            return;
        }
        // Not fatal to the line: control runs on to the suffix below, so the agent is still named
        // by its id.
        LogPrintf(LOG_ERROR, u"CharClient: character: the combat log knows no character of agent %u.",
                  agent->GetAgentId());
    } else if (type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        CharGadgetFacts gadget{};
        if (CharHost()->DescribeGadget(agent, &gadget)) {
            // The name is a fixed array filled by the host, so its last element is forced to zero
            // before Name reads it as a string.
            gadget.name[std::size(gadget.name) - 1] = 0;
            line->Name(gadget.name);
        } else if (type == AGENT_TYPE_GADGET_ATTACK_TARGET) {
            // An attack target without a gadget has no label.
            return;
        }
    }
    wchar suffix[32];
    StrPrintf(suffix, 32, u" (%d%s)", static_cast<int32_t>(agent->GetAgentId()),
              CharIsOwnSideAgent(agent) ? u" F" : u"");
    line->Literal(suffix);
}

void CCombatLog::SourceLabel(CLine* line, Agent::IAgent* source) const {
    if (source)
        AgentLabel(line, source);
    else
        line->Literal(SOURCE_NOT_KNOWN);
}

//============================================================================
// Posting and writing
//============================================================================

void CCombatLog::Post(const CLine& line, bool noChat) {
    if (!noChat)
        CharHost()->AddChatLine(CHAT_CHANNEL_COMBAT, 0, line.Text());
    if (m_fd < 0)
        return;
    wchar stamp[32];
    FormatTimestamp(stamp, 32, TimeFileTimeToLocal(TimeGetFileTime()));
    // The stamp piece, then the line as one coded piece.
    CLine full;
    // Name recognises the finished line as coded text and nests it whole, so stamp and line are
    // decoded together and arrive in one callback.
    full.Literal(stamp).Name(line.Text());
    // Owned by the queue from here on; Drain or Close deletes it.
    Pending* pending = new Pending{this, false, {}, nullptr};
    if (m_tail)
        m_tail->next = pending;
    else
        m_head = pending;
    m_tail = pending;
    // The decode may finish before it returns.
    TextDecodeCoded(full.Text(), OnDecoded, pending);
}

// Null text is stored as an empty string and the entry still becomes done; left undone it would
// hold back every later line.
void CCombatLog::OnDecoded(void* userData, const wchar* text) {
    Pending* pending = static_cast<Pending*>(userData);
    pending->text = text ? text : u"";
    pending->done = true;
    pending->log->Drain();
}

// Keeps the posting order even when decodes finish out of order. If A and B are posted and B is
// ready first, nothing is written; once A is ready, both go out, A before B.
void CCombatLog::Drain() {
    while (m_head && m_head->done) {
        Pending* pending = m_head;
        m_head = pending->next;
        // Post tests m_tail to see whether the queue is empty, so it must be cleared with the last
        // entry.
        if (!m_head)
            m_tail = nullptr;
        WriteLine(pending->text.c_str());
        delete pending;
    }
}

// Needs an open file, so callers check m_fd or have just opened it.
void CCombatLog::WriteLine(const wchar* text) {
    ASSERTMSG(m_fd >= 0, "param");
    const uint32_t bytes = StrUtf8Bytes(text);
    std::string line(bytes, '\0');
    StrUtf16ToUtf8(line.data(), text, bytes);
    // Cuts off the terminating zero that StrUtf8Bytes counts, which would otherwise land in the
    // file. For "abc" the count is 4, the text shrinks to 3 bytes, and 5 are written with the line
    // ending.
    line.resize(bytes ? bytes - 1 : 0);
    line += "\r\n";
    WriteAll(m_fd, line.data(), line.size());
}

//============================================================================
// The lines
//============================================================================

namespace {

// A skill the server named and the content lacks.
void CheckSkill(const Content::IContentDef* skill, const wchar* what) {
    if (!skill)
        LogPrintf(LOG_ERROR, u"CharClient: skillDef: the %s line names no skill the content knows.", what);
}

}  // namespace

// The target acts in this sentence, so it comes first: "A (12 F) blocks B (40)'s" and then the
// skill.
void CCombatLog::LogBlock(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill) {
    if (!IsOwnSide(target, source))
        return;
    CheckSkill(skill, u"block");
    CLine line;
    CharacterLabel(&line, target);
    line.Literal(u" blocks ");
    SourceLabel(&line, source);
    line.Literal(u"'s ").Skill(skill);
    Post(line, false);
}

void CCombatLog::LogBlowout(const CCharacter* target, Agent::IAgent* source) {
    LogControl(target, source, u" blows out ");
}

void CCombatLog::LogBuffAdded(const CCharacter* target, Agent::IAgent* source, const Content::CSkillDef* buff) {
    if (!IsOwnSide(target, source))
        return;
    CLine line;
    SourceLabel(&line, source);
    // m_header is the content definition inside the skill. The null test keeps an address from
    // being formed from a null buff, and Skill then writes its placeholder.
    line.Literal(u" applies ").Skill(buff ? &buff->m_header : nullptr).Literal(u" to ");
    CharacterLabel(&line, target);
    Post(line, false);
}

void CCombatLog::LogBuffRemoved(const CCharacter* target, Agent::IAgent* source, const Content::CSkillDef* buff) {
    if (!IsOwnSide(target, source))
        return;
    CLine line;
    // No source means that nobody removed the buff, so the line reads as an expiry. Such a line
    // passes the own-side test by its target alone.
    if (source) {
        SourceLabel(&line, source);
        line.Literal(u" removes ").Skill(buff ? &buff->m_header : nullptr).Literal(u" from ");
    } else {
        line.Skill(buff ? &buff->m_header : nullptr).Literal(u" has expired on ");
    }
    CharacterLabel(&line, target);
    Post(line, false);
}

// Not limited to the own side. Both visibility lines pass true for noChat and so go to the file
// but not to the chat window.
void CCombatLog::LogEnterVisibility(const CCharacter* character) {
    CLine line;
    CharacterLabel(&line, character);
    const CCoreStats* stats = character->GetCoreStats();
    // A character without core stats is shown as level 0.
    line.Literal(u" has entered your visibility. [Level ").Number(stats ? stats->GetEffectiveLevel() : 0).Literal(u"]");
    Post(line, true);
}

// Logged for any character, without the own-side test.
void CCombatLog::LogDeath(const CCharacter* character) {
    CLine line;
    CharacterLabel(&line, character);
    line.Literal(u" has died.");
    Post(line, false);
}

void CCombatLog::LogLeaveVisibility(const CCharacter* character) {
    CLine line;
    CharacterLabel(&line, character);
    line.Literal(u" has left your visibility.");
    Post(line, true);
}

// Works on agents instead of characters, because the target may be a gadget; AgentLabel picks the
// right kind of label.
void CCombatLog::LogDamage(Agent::IAgent* target, Agent::IAgent* source, uint32_t amount, uint32_t flags,
                           const Content::IContentDef* skill) {
    ASSERTMSG(target, "targetAgent");
    if (!CharIsOwnSideAgent(target) && !CharIsOwnSideAgent(source))
        return;
    CheckSkill(skill, u"damage");
    CLine line;
    SourceLabel(&line, source);
    line.Literal(u" hits ");
    AgentLabel(&line, target);
    line.Literal(u" for ").Number(amount).Literal(u" damage using ").Skill(skill);
    // Bit 0x01 takes precedence: flags of 0x11 give CRITICAL and no FUMBLE.
    if (flags & 0x01)
        line.Literal(u" CRITICAL!");
    else if (flags & 0x10)
        line.Literal(u" FUMBLE!");
    Post(line, false);
}

void CCombatLog::LogEvade(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill) {
    if (!IsOwnSide(target, source))
        return;
    CheckSkill(skill, u"evade");
    CLine line;
    CharacterLabel(&line, target);
    line.Literal(u" evades ");
    SourceLabel(&line, source);
    line.Literal(u"'s ").Skill(skill);
    Post(line, false);
}

void CCombatLog::LogFloat(const CCharacter* target, Agent::IAgent* source) {
    LogControl(target, source, u" floats ");
}

// Does not call CheckSkill, so a missing skill shows its placeholder in the line without an error
// in the program log.
void CCombatLog::LogInvulnerable(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill) {
    if (!IsOwnSide(target, source))
        return;
    CLine line;
    CharacterLabel(&line, target);
    line.Literal(u"'s invulnerability absorbs ");
    SourceLabel(&line, source);
    line.Literal(u"'s ").Skill(skill);
    Post(line, false);
}

void CCombatLog::LogKnockback(const CCharacter* target, Agent::IAgent* source) {
    LogControl(target, source, u" knocksback ");
}

void CCombatLog::LogKnockdown(const CCharacter* target, Agent::IAgent* source) {
    LogControl(target, source, u" knocksdown ");
}

// Tests the character directly, as this event has no source agent.
void CCombatLog::LogLevel(const CCharacter* character) {
    if (!CharIsOwnSideAgent(character->GetAgent()))
        return;
    CLine line;
    CharacterLabel(&line, character);
    const CCoreStats* stats = character->GetCoreStats();
    line.Literal(u" has become level ").Number(stats ? stats->GetEffectiveLevel() : 0);
    Post(line, false);
}

void CCombatLog::LogMiss(const CCharacter* target, Agent::IAgent* source, const Content::IContentDef* skill) {
    if (!IsOwnSide(target, source))
        return;
    CheckSkill(skill, u"miss");
    CLine line;
    SourceLabel(&line, source);
    line.Literal(u" misses ");
    CharacterLabel(&line, target);
    line.Literal(u" with ").Skill(skill);
    Post(line, false);
}

void CCombatLog::LogResist(const CCharacter* target, Agent::IAgent* source, uint32_t resistance) {
    // Comes before the own-side test, so a number outside the name table is reported whoever is
    // involved, and the table is not read with it.
    if (resistance >= CHAR_RESISTANCE_NAMES) {
        LogPrintf(LOG_ERROR, u"CharClient: resistance < CHAR_RESISTANCES: resistance %u; not logged.", resistance);
        return;
    }
    if (!IsOwnSide(target, source))
        return;
    CLine line;
    CharacterLabel(&line, target);
    line.Literal(u" resists ").Literal(s_resistanceNames[resistance]).Literal(u" from ");
    SourceLabel(&line, source);
    Post(line, false);
}

void CCombatLog::LogSink(const CCharacter* target, Agent::IAgent* source) {
    LogControl(target, source, u" sinks ");
}

// Kind 1 reads as a freeze; other values read as a stun.
void CCombatLog::LogStun(const CCharacter* target, Agent::IAgent* source, uint32_t kind) {
    LogControl(target, source, kind == 1 ? u" freezes " : u" stuns ");
}

// Shared by the control effects, whose lines differ in the verb alone. The verb brings its own
// spaces on both sides, since the labels add none: "A (40)" and " stuns " and "B (12 F)".
void CCombatLog::LogControl(const CCharacter* target, Agent::IAgent* source, const wchar* verb) {
    if (!IsOwnSide(target, source))
        return;
    CLine line;
    SourceLabel(&line, source);
    line.Literal(verb);
    CharacterLabel(&line, target);
    Post(line, false);
}

}  // namespace CharClient
