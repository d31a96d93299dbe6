/*
 * Keeps INI-style text as sections of keys, each key with an indexed list of string values.
 * ProfileAddFile only opens a file and queues its handle; the functions that look up, set or write
 * values first run ParsePending, which decodes the queued files and passes them to ParseText.
 * Parsed and set values both go through SetValue, so a later value replaces the earlier one at the
 * same index. ProfileParse stores its text at once and leaves the queue waiting.
 */
#include "Services/Profile/Profile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

namespace IProfile {

// ParseText rejects text that does not begin with this character, so TextDecodeToWide adds it to
// input without a mark and ProfileWrite puts it first.
constexpr wchar PROFILE_BYTE_ORDER_MARK = 0xFEFF;
constexpr uint32_t PROFILE_ARRAY_GROW_STEP = 64;
constexpr uint32_t PROFILE_SECTION_ROOM = 1024;
// Key tables start small and double as they fill (up to 1024 slots), so that
// a file of many small sections costs no more than its text.
constexpr uint32_t PROFILE_KEY_ROOM = HASH_MIN_SLOTS;

Key::Key(const wchar* name) : CProfileName(name) {
    m_values.SetGrowStep(PROFILE_ARRAY_GROW_STEP);
}

// The values are copies made by SetValue and belong to the key; a slot that was skipped over holds
// null.
Key::~Key() {
    for (wchar* value : m_values)
        MemFree(value);
}

Section::Section(const wchar* name) : CProfileName(name) {
    m_keys.Init(ListLinkOffset(&Key::m_hashNode), nullptr, PROFILE_KEY_ROOM);
}

// The loop relies on a deleted key leaving m_keys through its hash node, since it ends only when
// Head runs out.
Section::~Section() {
    while (Key* key = m_keys.Head())
        MemDelete(key);
}

Profile::Profile() {
    m_sections.Init(ListLinkOffset(&Section::m_hashNode), nullptr, PROFILE_SECTION_ROOM);
    m_pending.SetGrowStep(PROFILE_ARRAY_GROW_STEP);
}

// Files added but not yet parsed are not read here; only the references held in m_pending are
// given up.
Profile::~Profile() {
    while (Section* section = m_sections.Head())
        MemDelete(section);
    for (File::CFileHandle* handle : m_pending) {
        ASSERTMSG(handle->GetRefCount(), "m_refCount");
        handle->Release();
    }
}

}  // namespace IProfile

using IProfile::Key;
using IProfile::Profile;
using IProfile::Section;

namespace {

bool IsBlank(wchar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

bool IsLineEnd(wchar ch) {
    return ch == u'\r' || ch == u'\n';
}

Section* FindOrAddSection(Profile* profile, const wchar* name) {
    Section* section = profile->m_sections.Find(name);
    if (!section) {
        section = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Section)(name);
        profile->m_sections.Add(section, Section::KeyHash(name));
    }
    return section;
}

// Stores a copy of value, creating the section and key on the way. A null keyName stops after the
// section and a null value after the key, which is how ParseText records a bare key. Other indices
// keep their values: parsing a=1,2,3 and then a=9 leaves 9,2,3.
void SetValue(Profile* profile, const wchar* sectionName, const wchar* keyName, const wchar* value, uint32_t index) {
    Section* section = FindOrAddSection(profile, sectionName);
    if (!keyName)
        return;
    Key* key = section->m_keys.Find(keyName);
    if (!key) {
        key = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Key)(keyName);
        section->m_keys.Add(key, Key::KeyHash(keyName));
    }
    if (!value)
        return;
    ASSERTMSG(index < MAX_ALLOC / sizeof(wchar*), "index < MAX_ALLOC / sizeof(wchar*)");
    const uint32_t count = key->m_values.Count();
    // Setting index 3 on a key with one value grows the list to 4 and makes slots 1 to 3 null. The
    // free below reads its slot, so the slot must not hold leftover bytes.
    if (index >= count) {
        key->m_values.SetCount(index + 1);
        for (uint32_t i = count; i <= index; ++i)
            key->m_values[i] = nullptr;
    }
    MemFree(key->m_values[index]);
    key->m_values[index] = StrDup(value);
}

// A null keyName yields the section's first key, or null if it has none.
Key* FindKey(Profile* profile, const wchar* sectionName, const wchar* keyName) {
    Section* section = profile->m_sections.Find(sectionName);
    if (!section)
        return nullptr;
    return keyName ? section->m_keys.Find(keyName) : section->m_keys.Head();
}

// A name or value being read: its characters and the blanks at its end.
class CToken {
public:
    void Clear() {
        m_text.SetCount(0);
        m_trailing = 0;
    }
    // Any character that does not count resets the run, so only blanks at the very end are
    // remembered. Quoted blanks are passed as not counting and survive the trimming.
    void Append(wchar ch, bool countsAsTrailing) {
        m_text.Add(ch);
        m_trailing = countsAsTrailing ? m_trailing + 1 : 0;
    }
    bool IsEmpty() const {
        return !m_text.Count();
    }
    // The text, without the trailing blanks unless keepTrailing.
    const wchar* Finish(bool keepTrailing) {
        if (!keepTrailing)
            m_text.SetCount(m_text.Count() - m_trailing);
        m_trailing = 0;
        // The terminator now counts as a character, so the token needs Clear before it takes more
        // text. The returned pointer refers to the token's own storage.
        m_text.Add(0);
        return m_text.Ptr();
    }

private:
    TFArray<wchar> m_text;
    uint32_t m_trailing = 0;
};

enum EParseState : uint32_t {
    PARSE_LINE_START,
    PARSE_COMMENT,
    PARSE_SECTION,
    PARSE_KEY,
    PARSE_VALUE,
};

void ParseText(Profile* profile, const wchar* text) {
    if (text[0] != IProfile::PROFILE_BYTE_ORDER_MARK) {
        LogPrintf(LOG_ERROR, "Profile: Invalid unicode file");
        return;
    }
    CToken section;
    CToken key;
    CToken value;
    // Keys before the first header go into a section with an empty name. This pointer and keyName
    // refer into their tokens, which are cleared only when a new header or key begins, so both
    // hold while values are stored.
    const wchar* sectionName = section.Finish(false);
    const wchar* keyName = nullptr;
    uint32_t state = PARSE_LINE_START;
    uint32_t valueIndex = 0;
    bool quoted = false;

    // Starting after the mark makes p[-1] valid from the first character on.
    const wchar* p = text + 1;
    for (; *p; ++p) {
        const wchar ch = *p;
        const wchar prev = p[-1];
        // A semicolon starts a comment only after a blank or at the start of the text: a=x;y gives
        // x;y, while a=x ;y gives x.
        const bool commentStart = ch == u';' && (IsBlank(prev) || prev == IProfile::PROFILE_BYTE_ORDER_MARK);
        switch (state) {
            case PARSE_LINE_START:
                if (commentStart) {
                    state = PARSE_COMMENT;
                } else if (ch == u'[') {
                    section.Clear();
                    state = PARSE_SECTION;
                } else if (!IsBlank(ch)) {
                    key.Clear();
                    key.Append(ch, false);
                    state = PARSE_KEY;
                }
                break;

            case PARSE_COMMENT:
                if (IsLineEnd(ch))
                    state = PARSE_LINE_START;
                break;

            case PARSE_SECTION:
                // A line end closes an unfinished header too. Blanks inside the brackets are part
                // of the name. The state returns to the line start, so a key may follow the
                // bracket on the same line.
                if (ch == u']' || IsLineEnd(ch)) {
                    sectionName = section.Finish(true);
                    FindOrAddSection(profile, sectionName);
                    state = PARSE_LINE_START;
                } else {
                    section.Append(ch, false);
                }
                break;

            case PARSE_KEY:
                // Only blanks at the end of a name are cut: my key = 1 gives the name my key. The
                // null value creates the key even if no value follows.
                if (commentStart || IsLineEnd(ch) || ch == u'=') {
                    keyName = key.Finish(false);
                    SetValue(profile, sectionName, keyName, nullptr, 0);
                    if (ch == u'=') {
                        valueIndex = 0;
                        quoted = false;
                        value.Clear();
                        state = PARSE_VALUE;
                    } else {
                        state = commentStart ? PARSE_COMMENT : PARSE_LINE_START;
                    }
                } else {
                    key.Append(ch, IsBlank(ch));
                }
                break;

            case PARSE_VALUE:
                // Quotes are dropped and only switch the mode, so a"b,c"d is the single value
                // ab,cd. Inside them commas, semicolons and line feeds are text, while carriage
                // returns are left out.
                if (ch == u'"') {
                    quoted = !quoted;
                } else if (quoted) {
                    if (ch != u'\r')
                        value.Append(ch, false);
                } else if (commentStart || IsLineEnd(ch)) {
                    // An empty last value is not stored, so a= leaves the key's values as they
                    // were. An empty value before a comma is stored, which keeps later ones in
                    // place: a=,b puts b at index 1.
                    if (!value.IsEmpty())
                        SetValue(profile, sectionName, keyName, value.Finish(false), valueIndex);
                    state = commentStart ? PARSE_COMMENT : PARSE_LINE_START;
                } else if (ch == u',') {
                    SetValue(profile, sectionName, keyName, value.Finish(false), valueIndex);
                    ++valueIndex;
                    value.Clear();
                } else if (!IsBlank(ch) || !value.IsEmpty()) {
                    // Blanks before the value are skipped; later ones count as trailing and drop
                    // out unless more text follows.
                    value.Append(ch, IsBlank(ch));
                }
                break;

            default:
                DEFAULT_FATAL(state);
                return;
        }
    }

    // The end of the text ends what is still open, trailing blanks and all.
    switch (state) {
        case PARSE_SECTION:
            FindOrAddSection(profile, section.Finish(true));
            break;
        case PARSE_KEY:
            SetValue(profile, sectionName, key.Finish(true), nullptr, 0);
            break;
        case PARSE_VALUE:
            if (!value.IsEmpty())
                SetValue(profile, sectionName, keyName, value.Finish(true), valueIndex);
            break;
        default:
            break;
    }
}

// Files are parsed in the order they were added, so a later file wins at the same index. With
// nothing queued this returns at once, so accessors can call it each time.
void ParsePending(Profile* profile) {
    if (!profile->m_pending.Count())
        return;
    // Moving the handles out empties the profile's queue, so a file is not parsed twice.
    TFArray<File::CFileHandle*> pending(std::move(profile->m_pending));
    profile->m_pending.SetGrowStep(IProfile::PROFILE_ARRAY_GROW_STEP);
    for (File::CFileHandle* handle : pending) {
        uint32_t bytes = 0;
        const void* data = FileReadAll(handle, &bytes);
        TStrBuf<wchar> text;
        TextDecodeToWide(data, bytes, &text);
        ParseText(profile, text.Str());
        // ParseText worked on the decoded text and SetValue made its own copies, so nothing in the
        // profile refers to data any more.
        FileReleaseData(handle, data);
        handle->Release();
    }
}

}  // namespace

Profile* ProfileCreate() {
    Profile* profile = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_PLATFORM, Profile)();
    profile->AddRef();
    return profile;
}

// A result of 1 means only that the file opened; its text is read by the next call that runs
// ParsePending.
int ProfileAddFile(Profile* profile, const wchar* path) {
    ASSERTMSG(profile, "profile");
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!handle)
        return 0;
    profile->m_pending.Add(handle);
    return 1;
}

// The buffer must start with the byte order mark, or nothing is stored. Files still queued are
// parsed later, and their values replace those from this text at the same index.
void ProfileParse(Profile* prof, const wchar* buffer) {
    ASSERTMSG(prof, "prof");
    ASSERTMSG(buffer, "buffer");
    ParseText(prof, buffer);
}

// Empty slots keep their commas: the values 1, null, 3 come out as k=1,,3, so the 3 is at index 2
// again when the text is parsed.
void ProfileWrite(Profile* prof, TStrBuf<wchar>* buffer) {
    ASSERTMSG(prof, "prof");
    ASSERTMSG(buffer, "buffer");
    ParsePending(prof);
    buffer->Printf(u"\uFEFF");
    for (Section* section = prof->m_sections.Head(); section; section = prof->m_sections.Next(section)) {
        buffer->PrintfAppend(u"[%s]%s", section->GetString(), u"\r\n");
        for (Key* key = section->m_keys.Head(); key; key = section->m_keys.Next(key)) {
            buffer->PrintfAppend(u"%s=", key->GetString());
            for (uint32_t i = 0; i < key->m_values.Count(); ++i) {
                const wchar* value = key->m_values[i];
                buffer->PrintfAppend(i ? u",%s" : u"%s", value ? value : u"");
            }
            buffer->PrintfAppend(u"\r\n");
        }
        buffer->PrintfAppend(u"\r\n");
    }
}

int ProfileSave(Profile* prof, const wchar* path) {
    ASSERTMSG(prof, "prof");
    ASSERTMSG(path, "path");
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    if (!handle)
        return 0;
    // The file receives the characters as they lie in memory, beginning with the mark from which
    // TextDecodeToWide tells the byte order.
    TStrBuf<wchar> text;
    ProfileWrite(prof, &text);
    // The characters without the terminator.
    FileWrite(handle, text.Ptr(), (text.Count() - 1) * static_cast<uint32_t>(sizeof(wchar)), 0);
    handle->Release();
    return 1;
}

// A missing section or key, an index past the end, a null slot and an empty string all give
// defaultValue. Any other result is the profile's own string, which is freed when that slot is set
// again or the profile is destroyed.
const wchar* ProfileGetString(Profile* profile, const wchar* sectionStr, const wchar* keyStr,
                              const wchar* defaultValue, uint32_t index) {
    ASSERTMSG(profile, "profile");
    ASSERTMSG(sectionStr, "sectionStr");
    ASSERTMSG(keyStr, "keyStr");
    ParsePending(profile);
    const Key* key = FindKey(profile, sectionStr, keyStr);
    if (!key || index >= key->m_values.Count())
        return defaultValue;
    const wchar* value = key->m_values[index];
    return value && value[0] ? value : defaultValue;
}

uint32_t ProfileGetUnsigned(Profile* profile, const wchar* sectionStr, const wchar* keyStr, uint32_t defaultValue,
                            uint32_t index) {
    // The null default separates an absent value, which is not logged, from one that is present
    // but fails to parse.
    const wchar* value = ProfileGetString(profile, sectionStr, keyStr, nullptr, index);
    if (!value)
        return defaultValue;
    const wchar* end = value;
    const uint32_t number = StrToUnsigned(value, &end, 0);
    if (end == value) {
        LogPrintf(LOG_ERROR, u"The profile string [%s]:%s:'%s' is not a valid %s.", sectionStr, keyStr, value,
                  u"unsigned integer");
        return defaultValue;
    }
    // Blanks after the number are accepted silently. Other leftovers are logged, but the number is
    // still returned: 12 px gives 12.
    while (IsBlank(*end))
        ++end;
    if (*end)
        LogPrintf(LOG_PERF, u"The profile string [%s]:%s:'%s' contains trailing non-whitespace characters.",
                  sectionStr, keyStr, value);
    return number;
}

void ProfileSetUnsigned(Profile* profile, const wchar* sectionStr, const wchar* keyStr, uint32_t number,
                        uint32_t index) {
    ASSERTMSG(profile, "profile");
    ASSERTMSG(sectionStr, "sectionStr");
    ASSERTMSG(keyStr, "keyStr");
    // The largest value, 4294967295, takes ten digits and a terminator, so 16 characters are
    // enough.
    wchar text[16];
    StrPrintf(text, arrsize(text), u"%u", number);
    ProfileSet(sectionStr, profile, keyStr, text, index);
}

void ProfileSet(const wchar* sectionStr, Profile* profile, const wchar* keyStr, const wchar* value, uint32_t index) {
    ASSERTMSG(sectionStr, "sectionStr");
    ASSERTMSG(profile, "profile");
    // Queued files have to go in first. With a=1 in a queued file and 2 set here, parsing the file
    // afterwards would put the 1 back.
    ParsePending(profile);
    SetValue(profile, sectionStr, keyStr, value, index);
}

// A null keyStr gives the section's first key. The profile keeps ownership of the key.
Key* ProfileFind(const wchar* sectionStr, const wchar* keyStr, Profile* profile) {
    ASSERTMSG(sectionStr, "sectionStr");
    ASSERTMSG(profile, "cur");
    ParsePending(profile);
    return FindKey(profile, sectionStr, keyStr);
}

// Chooses the encoding from the leading bytes. Null or empty input gives just the byte order mark.
void TextDecodeToWide(const void* bytes, uint32_t length, TStrBuf<wchar>* buffer) {
    ASSERTMSG(buffer, "buffer");
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    if (!b)
        length = 0;
    // Sized once and wiped after the copy: the text may hold a secret.
    TFArray<wchar> text;
    // No branch needs more than length + 2 characters: the one for unmarked input adds a mark and
    // a terminator to at most one character per byte. Growing later could leave an unwiped copy in
    // the old storage.
    if (length < MAX_ALLOC / sizeof(wchar) - 2)
        text.Reserve(length + 2);
    // The bytes FF FE 41 00 become 0xFEFF and 0x0041, so the mark stays in the text. An odd last
    // byte is dropped.
    if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        text.SetCount(length / 2);
        for (uint32_t i = 0; i < length / 2; ++i)
            text[i] = static_cast<wchar>(b[2 * i] | (b[2 * i + 1] << 8));
    } else if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        text.SetCount(length / 2);
        for (uint32_t i = 0; i < length / 2; ++i)
            text[i] = static_cast<wchar>((b[2 * i] << 8) | b[2 * i + 1]);
    } else if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        ASSERTMSG(length < MAX_ALLOC / sizeof(wchar), "length < MAX_ALLOC / sizeof(wchar)");
        // UTF-8 never yields more UTF-16 units than it has bytes, since a four-byte sequence gives
        // two, so length + 1 also leaves room for a terminator.
        text.SetCount(length + 1);
        text.SetCount(StrUtf8ToUtf16(text.Ptr(), reinterpret_cast<const char*>(b), length + 1, length));
    } else {
        // Without a mark only bytes below 0x80 are kept, and reading stops at the first zero byte:
        // 41 E9 42 gives A and B.
        text.Add(IProfile::PROFILE_BYTE_ORDER_MARK);
        for (uint32_t i = 0; i < length && b[i]; ++i) {
            if (b[i] < 0x80)
                text.Add(b[i]);
        }
    }
    text.Add(0);
    buffer->AssignSubstring(text.Ptr(), STR_NO_LIMIT, 0);
    MemWipe(text.Ptr(), text.Count() * static_cast<uint32_t>(sizeof(wchar)));
}
