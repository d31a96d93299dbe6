/*
 * Parses the process command line, or a text from the caller, against a table of argument
 * definitions and keeps the values for lookup by id or name. Parse sets up a CmdContext and hands
 * the text to ParseText, which sends its tokens to a waiting option, ParseOption, ParseFile, a
 * positional entry or one of the callbacks. ParseFile returns to ParseText with the same context,
 * so an argument file acts as if its tokens stood in place of its name. Values reach the entries
 * through Assign and errors reach the caller through Report. The constructor builds the entries
 * once and Parse does not reset them, so a second Parse adds to the results of the first.
 */
#include "Services/Cmd/Cmd.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Separators of the tokens of a text; a double quote groups.
constexpr const wchar* CMD_TOKEN_SEPARATORS = u" \"\t\r\n\x1A";
// Separators of the parts of an option token.
constexpr const wchar* CMD_OPTION_SEPARATORS = u" \"\t\r\n\x1A-/=:+";
// Separators skipped after the program and after a lone '#'.
constexpr const wchar* CMD_BLANKS = u" \t\r\n\x1A";
// Room of an error message beyond its texts.
constexpr uint32_t CMD_MESSAGE_EXTRA_CHARS = 256;

// The test for 0 comes first so that loops stepping over blanks stop at the terminator.
bool IsBlank(wchar ch) {
    return ch && StrChr(CMD_BLANKS, ch);
}

// Command lines and argument files may hold secrets: every copy the parser
// makes of their text is wiped before its memory is freed.
void WipeText(wchar* text) {
    if (text)
        MemWipe(text, StrLen(text) * static_cast<uint32_t>(sizeof(wchar)));
}

// A buffer for the tokens of a text, with room for the whole text so that
// it never moves (leaving a copy behind), wiped when it goes.
class CTokenBuffer {
public:
    explicit CTokenBuffer(const wchar* text) {
        // No token is longer than its text, so this room with one more for the terminator lasts
        // for the whole parse.
        array.Reserve(StrLen(text) + 1);
    }
    ~CTokenBuffer() {
        // The whole capacity is wiped and not just the current count: the count goes back to 0
        // before each token, and the end of a longer, earlier token may still lie behind a shorter
        // one.
        if (array.Capacity())
            MemWipe(array.Ptr(), array.Capacity() * static_cast<uint32_t>(sizeof(wchar)));
    }
    CTokenBuffer(const CTokenBuffer&) = delete;
    CTokenBuffer& operator=(const CTokenBuffer&) = delete;

    TStrArray16 array;
};

// Reads a whole argument file of at most CMD_MAX_FILE_BYTES; false when it
// is no readable file or is larger. The caller wipes the bytes.
bool ReadArgumentFile(const wchar* path, TFArray<uint8_t>* bytes) {
    // One UTF-16 unit becomes at most three UTF-8 bytes, and a surrogate pair becomes four for its
    // two units, so three per unit and a terminator are enough.
    char utf8[PATH_MAX_CHARS * 3 + 1];
    StrUtf16ToUtf8(utf8, path, sizeof(utf8));
    const int fd = open(utf8, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    // Only a regular file has a size that tells how much there is to read, so directories and
    // devices are refused.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // The size is checked before the cast to 32 bits below, so the cast cannot cut it off.
    if (ok && info.st_size > CMD_MAX_FILE_BYTES) {
        LogPrintf(LOG_ERROR, u"Cmd: the argument file '%s' is larger than %u bytes", path, CMD_MAX_FILE_BYTES);
        ok = false;
    }
    if (ok) {
        bytes->SetCount(static_cast<uint32_t>(info.st_size));
        uint32_t done = 0;
        while (done < bytes->Count()) {
            // read may return fewer bytes than asked for, so it is repeated from where it stopped,
            // and a call interrupted by a signal is simply made again.
            const ssize_t got = read(fd, bytes->Ptr() + done, bytes->Count() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<uint32_t>(got);
        }
        // A file that shrank since is read as far as it goes.
        bytes->SetCount(done);
    }
    close(fd);
    return ok;
}

// One definition with its current value. The constructor copies entries into m_entries pointer by
// pointer, and the parser's destructor frees name and string, so the struct has no destructor of
// its own.
struct CmdEntry {
    uint32_t flags = 0;
    wchar* name = nullptr;
    uint32_t id = 0;
    // Type() tells which member is in use; a switch keeps 0 or 1 in u. The numeric getters do not
    // check the type, so a caller has to use the one that fits the definition.
    union {
        uint32_t u;
        int32_t i;
        float f;
    } value = {0};
    wchar* string = nullptr;
    uint32_t nameLength = 0;
    // Set by Assign, so it tells a value given as 0 from one that was not given.
    bool present = false;

    uint32_t Kind() const {
        return flags & CMD_ARG_KIND_MASK;
    }
    uint32_t Type() const {
        return flags & CMD_ARG_TYPE_MASK;
    }
    bool IsSwitch() const {
        return Type() == CMD_ARG_SWITCH;
    }
    bool SwitchDefault() const {
        return (flags & CMD_ARG_SWITCH_ON) != 0;
    }
};

// One argument file being parsed, to refuse a file that names itself.
struct CmdFilePath {
    wchar path[PATH_MAX_CHARS];
};

// State of one Parse call, shared by the text and the argument files it names. An option at the
// end of a file can therefore take its value from the token that follows the file's name.
struct CmdContext {
    CmdRestCallback rest;
    CmdExtraArgCallback extra;
    CmdErrorCallback error;
    void* param;
    // Index of the entry whose value is the next token, or -1 when no option is waiting.
    int32_t pending = -1;
    // Position in m_positionals of the next entry to fill. It starts at 0 for each Parse and goes
    // on counting across argument files.
    uint32_t nextPositional = 0;
    // The files open at this moment, outermost first. ParseFile adds one before parsing it and
    // takes it off afterwards, so the same file may be named twice in a row but not inside itself.
    TFArray<CmdFilePath> files;
};

class CICmdParser final : public ICmdParser {
public:
    CICmdParser(const CmdArgDef* definitions, uint32_t count);
    ~CICmdParser() override;

    // IRefCount
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            MemDelete(this);
    }
    void AddRef() override {
        RefCountIncrement(&m_refCount);
    }
    uint32_t GetRefCount() const override {
        return m_refCount.count;
    }

    // ICmdParser
    int Parse(CmdRestCallback restCallback, CmdExtraArgCallback extraCallback, CmdErrorCallback errorCallback,
              const wchar* text, void* param) override;
    uint32_t GetSwitch(const wchar* name) const override {
        const CmdEntry* e = FindByName(name);
        return e ? e->value.u : 0;
    }
    uint32_t GetSwitch(uint32_t id) const override {
        const CmdEntry* e = FindById(id);
        return e ? e->value.u : 0;
    }
    float GetFloat(const wchar* name) const override {
        const CmdEntry* e = FindByName(name);
        return e ? e->value.f : 0.0f;
    }
    float GetFloat(uint32_t id) const override {
        const CmdEntry* e = FindById(id);
        return e ? e->value.f : 0.0f;
    }
    int32_t GetInt(const wchar* name) const override {
        const CmdEntry* e = FindByName(name);
        return e ? e->value.i : 0;
    }
    int32_t GetInt(uint32_t id) const override {
        const CmdEntry* e = FindById(id);
        return e ? e->value.i : 0;
    }
    const wchar* GetString(const wchar* name) const override {
        return StringOf(FindByName(name));
    }
    const wchar* GetString(uint32_t id) const override {
        return StringOf(FindById(id));
    }
    uint32_t GetUnsigned(const wchar* name) const override {
        const CmdEntry* e = FindByName(name);
        return e ? e->value.u : 0;
    }
    uint32_t GetUnsigned(uint32_t id) const override {
        const CmdEntry* e = FindById(id);
        return e ? e->value.u : 0;
    }
    bool IsPresent(const wchar* name) const override {
        const CmdEntry* e = FindByName(name);
        return e && e->present;
    }
    bool IsPresent(uint32_t id) const override {
        const CmdEntry* e = FindById(id);
        return e && e->present;
    }

private:
    // Null means that the option is unknown or not a string; a string option without a value gives
    // empty text. The pointer belongs to the entry and is valid until the option is assigned again
    // or the parser is deleted.
    static const wchar* StringOf(const CmdEntry* e) {
        if (!e || e->Type() != CMD_ARG_STRING)
            return nullptr;
        return e->string ? e->string : u"";
    }

    const CmdEntry* FindById(uint32_t id) const;
    // Goes through the same matching as parsing, without a previous option, and so follows each
    // option's own case rule.
    const CmdEntry* FindByName(const wchar* name) const {
        uint32_t consumed;
        const int32_t index = name ? MatchName(name, -1, &consumed) : -1;
        return index < 0 ? nullptr : &m_entries[static_cast<uint32_t>(index)];
    }
    int32_t MatchName(const wchar* text, int32_t previous, uint32_t* consumed) const;

    int ParseText(CmdContext& ctx, const wchar* text);
    bool ParseOption(CmdContext& ctx, const wchar* text);
    int ParseFile(CmdContext& ctx, const wchar* path);
    void Assign(CmdContext& ctx, CmdEntry& e, const wchar* text);
    void Report(CmdContext& ctx, uint32_t errorCode, const wchar* text1, const wchar* text2);

    RefCount m_refCount;
    TFArray<CmdEntry> m_entries;
    // Maps a small id to an index in m_entries. A slot that belongs to no id holds 0, so a hit
    // must be checked against the entry's id.
    TFArray<uint32_t> m_idTable;
    uint32_t m_requiredCount = 0;
    // Indices of the unnamed entries in the order tokens fill them. The first m_requiredCount of
    // them are the required ones.
    TFArray<uint32_t> m_positionals;
};

CICmdParser::CICmdParser(const CmdArgDef* definitions, uint32_t count) {
    ASSERTMSG(definitions || !count, "definitions || !count");
    uint64_t largestId = 0;
    for (uint32_t loop = 0; loop < count; ++loop) {
        const CmdArgDef& def = definitions[loop];
        const bool flagged = (def.flags & CMD_ARG_KIND_MASK) == CMD_ARG_NAMED;
        // A name is allowed only for named options; the other kinds are filled by position.
        ASSERTMSG(flagged || !definitions[loop].name, "flagged || !def[loop].name");
        CmdEntry e;
        e.flags = def.flags;
        // Names are copied, so the definitions need not outlive the constructor.
        e.name = def.name ? StrDup(def.name) : nullptr;
        e.nameLength = def.name ? StrLen(def.name) : 0;
        e.id = def.id;
        const uint32_t argType = e.Type();
        switch (argType) {
            case CMD_ARG_SWITCH:
                e.value.u = e.SwitchDefault() ? 1 : 0;
                break;
            case CMD_ARG_FLOAT:
                e.value.f = 0.0f;
                break;
            case CMD_ARG_INT:
            case CMD_ARG_STRING:
            case CMD_ARG_UNSIGNED:
                e.value.u = 0;
                break;
            default:
                DEFAULT_FATAL(argType);
                break;
        }
        m_entries.Add(e);
        if (def.id > largestId)
            largestId = def.id;
    }

    // Ids below the table's length find their entry directly; the first
    // definition of an id wins, as in the linear search.
    const uint64_t length = count ? (largestId + 1 < uint64_t{count} * 2 ? largestId + 1 : uint64_t{count} * 2) : 0;
    m_idTable.SetCount(static_cast<uint32_t>(length));
    for (uint32_t& slot : m_idTable)
        slot = 0;
    // Runs backwards so that the first definition of an id is written last and stays.
    for (uint32_t loop = count; loop-- > 0;) {
        if (m_entries[loop].id < length)
            m_idTable[m_entries[loop].id] = loop;
    }

    // Required entries go in first and the others after them, each group in definition order. With
    // an optional A defined before a required B, the first plain token fills B. This lets Parse
    // check for missing arguments with one comparison.
    for (uint32_t loop = 0; loop < count; ++loop) {
        if (m_entries[loop].Kind() == CMD_ARG_REQUIRED) {
            m_positionals.Add(loop);
            ++m_requiredCount;
        }
    }
    for (uint32_t loop = 0; loop < count; ++loop) {
        const uint32_t kind = m_entries[loop].Kind();
        if (kind != CMD_ARG_NAMED && kind != CMD_ARG_REQUIRED)
            m_positionals.Add(loop);
    }
}

CICmdParser::~CICmdParser() {
    for (CmdEntry& e : m_entries) {
        MemFree(e.name);
        WipeText(e.string);
        MemFree(e.string);
    }
}

const CmdEntry* CICmdParser::FindById(uint32_t id) const {
    if (id < m_idTable.Count()) {
        const CmdEntry& e = m_entries[m_idTable[id]];
        // An id without a definition may land on a slot that still holds 0, so the entry found has
        // to carry the id itself. Otherwise the search below decides.
        if (e.id == id)
            return &e;
    }
    for (const CmdEntry& e : m_entries) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

// The named option whose name matches the start of text, longest first.
// After a previous option of the same part, a name may also begin with the
// first i characters of the previous name (i from its whole length down to
// 0; the first i with a match decides). Returns the entry index and the
// characters of text matched, or -1.
int32_t CICmdParser::MatchName(const wchar* text, int32_t previous, uint32_t* consumed) const {
    const CmdEntry* prev = previous >= 0 ? &m_entries[static_cast<uint32_t>(previous)] : nullptr;
    // Without a previous option this runs once, with i = 0. After "optA", the text "B" finds
    // "optB" at i = 3: the first three characters are shared with the previous name, and one
    // character of text is matched.
    for (uint32_t i = prev ? prev->nameLength + 1 : 1; i-- > 0;) {
        int32_t best = -1;
        uint32_t bestLength = 0;
        for (uint32_t loop = 0; loop < m_entries.Count(); ++loop) {
            const CmdEntry& e = m_entries[loop];
            // The name must have at least one character beyond the shared ones. Each match thus
            // uses up some text, which makes the loop in ParseOption end, and an empty name does
            // not match.
            if (e.Kind() != CMD_ARG_NAMED || e.nameLength <= i)
                continue;
            const bool caseSensitive = (e.flags & CMD_ARG_CASE_SENSITIVE) != 0;
            const auto equal = [caseSensitive](const wchar* a, const wchar* b, uint32_t n) {
                return (caseSensitive ? StrCmp(a, b, n) : StrCmpI(a, b, n)) == 0;
            };
            if (i && !equal(e.name, prev->name, i))
                continue;
            const uint32_t need = e.nameLength - i;
            if (!equal(e.name + i, text, need))
                continue;
            if (need >= bestLength) {
                best = static_cast<int32_t>(loop);
                bestLength = need;
            }
            // The name used up the whole text, so no longer match is possible and the search can
            // stop.
            if (!text[need])
                break;
        }
        if (best >= 0) {
            *consumed = bestLength;
            return best;
        }
    }
    *consumed = 0;
    return -1;
}

// Builds the message and passes it to the error callback with the code and the raw texts. It does
// not stop the parse; that is up to the calling method and its return value.
void CICmdParser::Report(CmdContext& ctx, uint32_t errorCode, const wchar* text1, const wchar* text2) {
    const wchar* format = nullptr;
    switch (errorCode) {
        case CMD_ERROR_INVALID_ARGUMENT:
            format = u"Invalid argument: %s";
            break;
        case CMD_ERROR_INVALID_FILE:
            format = u"Invalid file: %s";
            break;
        case CMD_ERROR_INVALID_VALUE:
            format = u"Argument %s invalid value: %s";
            break;
        case CMD_ERROR_TOO_FEW:
            format = u"Too few arguments";
            break;
        case CMD_ERROR_TOO_MANY:
            format = u"Too many arguments: %s";
            break;
        default:
            DEFAULT_FATAL(errorCode);
            return;
    }
    if (!ctx.error)
        return;
    // The sum is done in 64 bits so that two long texts cannot wrap it before the check against
    // MAX_ALLOC.
    const uint64_t chars = uint64_t{text1 ? StrLen(text1) : 0} + (text2 ? StrLen(text2) : 0) + CMD_MESSAGE_EXTRA_CHARS;
    ASSERTMSG(chars <= MAX_ALLOC / sizeof(wchar), "chars <= MAX_ALLOC / sizeof(wchar)");
    wchar* message = static_cast<wchar*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(chars * sizeof(wchar)), MEM_CATEGORY_STRING));
    StrPrintf(message, static_cast<uint32_t>(chars), format, text1, text2);
    // The message is wiped and freed right after the call, so a callback that wants to keep it has
    // to copy it.
    ctx.error(message, errorCode, text1, text2, ctx.param);
    WipeText(message);
    MemFree(message);
}

// Turns text into the entry's value by its type. The entry counts as present even when the value
// is refused, and a refusal is reported without ending the parse.
void CICmdParser::Assign(CmdContext& ctx, CmdEntry& e, const wchar* text) {
    e.present = true;
    const wchar* end = text;
    bool refused = false;
    const uint32_t argType = e.Type();
    switch (argType) {
        case CMD_ARG_SWITCH:
            // A switch without a sign becomes the opposite of its default, so repeating it does
            // not flip it back. '+' sets it to 1 and '-' to 0 whatever the default is.
            if (!text[0])
                e.value.u = e.SwitchDefault() ? 0 : 1;
            else if (text[0] == u'+')
                e.value.u = 1;
            else if (text[0] == u'-')
                e.value.u = 0;
            else
                refused = true;
            break;
        case CMD_ARG_FLOAT:
            e.value.f = StrToFloat(text, &end);
            // A number must use up the whole text: with "12x" the conversion stops at the 'x', and
            // the value is refused.
            refused = *end != 0;
            break;
        case CMD_ARG_INT:
            e.value.i = StrToInt(text, &end, 0);
            refused = *end != 0;
            break;
        case CMD_ARG_STRING:
            // A repeated option replaces its text, so the earlier one is wiped and freed first and
            // the last one given stays.
            WipeText(e.string);
            MemFree(e.string);
            e.string = StrDup(text);
            break;
        case CMD_ARG_UNSIGNED:
            e.value.u = StrToUnsigned(text, &end, 0);
            refused = *end != 0;
            break;
        default:
            DEFAULT_FATAL(argType);
            return;
    }
    if (refused)
        Report(ctx, CMD_ERROR_INVALID_VALUE, e.name, text);
}

// text follows the leading '-' or '/'. False when a name matches nothing.
bool CICmdParser::ParseOption(CmdContext& ctx, const wchar* text) {
    const wchar* cursor = text;
    // A second buffer is needed because text lies in the token buffer of ParseText and has to stay
    // whole while its parts are cut out.
    CTokenBuffer buffer(text);
    TStrArray16& part = buffer.array;
    for (;;) {
        part.SetCount(0);
        if (!StrTokenizeToArray(&part, cursor, CMD_OPTION_SEPARATORS))
            return true;
        const wchar* rest = part.Ptr();
        if (!rest[0])
            continue;

        // Names, one after another while they are switches.
        int32_t index = -1;
        // With single-letter switches a, b and c, "abc-" sets a and b here with empty text and
        // leaves the loop at c, which then takes the '-' as its value. An option that is no switch
        // also ends the loop, since what follows its name is its value.
        for (;;) {
            uint32_t consumed;
            index = MatchName(rest, index, &consumed);
            if (index < 0) {
                // Switches set earlier in the same token keep their new values.
                Report(ctx, CMD_ERROR_INVALID_ARGUMENT, rest, nullptr);
                return false;
            }
            rest += consumed;
            CmdEntry& e = m_entries[static_cast<uint32_t>(index)];
            if (!*rest || !e.IsSwitch())
                break;
            Assign(ctx, e, u"");
        }

        CmdEntry& e = m_entries[static_cast<uint32_t>(index)];
        const wchar ender = *cursor;
        // The value is the rest of the token after the sign and not just the next part, so in
        // "dir=/a-b" it is "/a-b" although '/' and '-' separate options.
        if (ender == u'=' || ender == u':') {
            Assign(ctx, e, cursor + 1);
            return true;
        }
        if (!e.IsSwitch()) {
            // A value may be joined to the name, as in "n5". Without one the entry is noted, and
            // ParseText gives it the next token.
            if (*rest)
                Assign(ctx, e, rest);
            else
                ctx.pending = index;
            return true;
        }
        // The sign is used up as the value of the switch, so the cursor steps over it and the next
        // part starts behind it.
        if (ender == u'+' || ender == u'-') {
            const wchar value[2] = {ender, 0};
            Assign(ctx, e, value);
            ++cursor;
        } else {
            Assign(ctx, e, u"");
        }
    }
}

int CICmdParser::ParseFile(CmdContext& ctx, const wchar* path) {
    // A file already being parsed, or one nested too deep, would never end.
    CmdFilePath full;
    // Full paths are compared so that two spellings of one file are recognised. If no full path
    // can be had, the path is used as given.
    if (!PathGetFullPath(path, PATH_MAX_CHARS, full.path))
        StrCopy(full.path, path, PATH_MAX_CHARS);
    bool nested = ctx.files.Count() >= CMD_MAX_FILE_DEPTH;
    for (const CmdFilePath& open : ctx.files)
        nested |= !StrCmp(open.path, full.path);
    TFArray<uint8_t> bytes;
    // A refused file is reported without being opened, and the 0 returned ends the whole parse,
    // outer texts included.
    if (nested || !ReadArgumentFile(path, &bytes)) {
        Report(ctx, CMD_ERROR_INVALID_FILE, path, nullptr);
        return 0;
    }

    const uint8_t* b = bytes.Ptr();
    const uint32_t count = bytes.Count();
    TFArray<wchar> text;
    if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // After the two bytes of the mark, two bytes make one unit, low byte first. An odd byte at
        // the end is dropped: 7 bytes give 2 units.
        const uint32_t units = (count - 2) / 2;
        // Room for the terminator is taken now, so that the Add(0) below does not move the text
        // and leave an unwiped copy behind.
        text.Reserve(units + 1);
        text.SetCount(units);
        for (uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<wchar>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
    } else {
        const uint32_t skip = count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        // UTF-8 does not turn into more UTF-16 units than it has bytes, so count + 1 is enough for
        // the text and its terminator.
        text.SetCount(count + 1);
        text.SetCount(StrUtf8ToUtf16(text.Ptr(), reinterpret_cast<const char*>(b + skip), count + 1, count - skip));
    }
    if (count)
        MemWipe(bytes.Ptr(), count);
    text.Add(0);

    ctx.files.Add(full);
    const int result = ParseText(ctx, text.Ptr());
    ctx.files.Pop();
    // Has to wait until ParseText is done, as its cursor runs through this text. A rest callback
    // for a '#' in a file gets a pointer into it and must copy what it wants to keep.
    MemWipe(text.Ptr(), text.Capacity() * static_cast<uint32_t>(sizeof(wchar)));
    return result;
}

// Handles one text from start to end and returns 0 when the parse has to stop.
int CICmdParser::ParseText(CmdContext& ctx, const wchar* text) {
    const wchar* cursor = text;
    CTokenBuffer buffer(text);
    TStrArray16& token = buffer.array;
    int result = 1;
    while (result) {
        token.SetCount(0);
        if (!StrTokenizeToArray(&token, cursor, CMD_TOKEN_SEPARATORS))
            break;
        const wchar* t = token.Ptr();

        // Checked before anything else, so a waiting option takes the next token even when it
        // begins with '-', '/' or '@'. The mark is cleared first so that just one token is taken.
        if (ctx.pending >= 0) {
            CmdEntry& e = m_entries[static_cast<uint32_t>(ctx.pending)];
            ctx.pending = -1;
            Assign(ctx, e, t);
            continue;
        }
        // When ParseOption finds no matching name it has already reported that, and the whole
        // token, sign included, goes on to be tried as a positional argument.
        if ((t[0] == u'-' || t[0] == u'/') && ParseOption(ctx, t + 1))
            continue;
        if (t[0] == u'@') {
            result = ParseFile(ctx, t + 1);
            continue;
        }
        // The rest of the text is passed on as it stands, quotes included. Inside an argument file
        // this ends only that file, and the outer text goes on after its name.
        if (t[0] == u'#' && !t[1]) {
            while (IsBlank(*cursor))
                ++cursor;
            if (ctx.rest)
                ctx.rest(cursor, ctx.param);
            return 1;
        }
        if (ctx.nextPositional < m_positionals.Count()) {
            // Once the positional entries are used up, a token goes to the extra callback. If
            // there is none or it returns false, the parse fails.
            Assign(ctx, m_entries[m_positionals[ctx.nextPositional++]], t);
        } else if (!ctx.extra || !ctx.extra(t, ctx.param)) {
            Report(ctx, CMD_ERROR_TOO_MANY, t, nullptr);
            result = 0;
        }
    }
    return result;
}

int CICmdParser::Parse(CmdRestCallback restCallback, CmdExtraArgCallback extraCallback,
                       CmdErrorCallback errorCallback, const wchar* text, void* param) {
    CmdContext ctx;
    ctx.rest = restCallback;
    ctx.extra = extraCallback;
    ctx.error = errorCallback;
    ctx.param = param;

    if (!text) {
        // The process command line without the program and the blanks after it.
        text = CmdLineGet();
        // A quoted program name may contain blanks, so it ends at the closing quote: "/opt/my
        // app/run" -v leaves -v. If the quote is not closed, nothing is left to parse.
        if (*text == u'"') {
            const wchar* close = StrChr(text + 1, u'"');
            text = close ? close + 1 : text + StrLen(text);
        } else {
            while (*text && !IsBlank(*text))
                ++text;
        }
        while (IsBlank(*text))
            ++text;
    }

    if (!ParseText(ctx, text))
        return 0;
    // Required entries come first in m_positionals, so fewer tokens than m_requiredCount means
    // that one of them got no value.
    if (ctx.nextPositional < m_requiredCount) {
        Report(ctx, CMD_ERROR_TOO_FEW, nullptr, nullptr);
        return 0;
    }
    return 1;
}

}  // namespace

// Hands out a parser with one reference, which belongs to the caller and is given back with
// Release.
void CmdParserCreate(const CmdArgDef* definitions, uint32_t count, ICmdParser** parser) {
    ASSERTMSG(parser, "parser");
    CICmdParser* created = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, CICmdParser)(definitions, count);
    created->AddRef();
    *parser = created;
}
