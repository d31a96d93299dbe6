/*
 * Turns an INI-style text into sections, keys and occurrences, then answers lookups from them.
 * ConfigFileCreate first fills the config's buffer completely; Parse then walks it once and writes
 * zeros over the separators, so that each value is a pointer into that buffer. The buffer must
 * therefore neither grow nor move once parsing has begun. Lookups go by section name, then by key
 * name, and step through a key's occurrences by index. The config owns its sections, keys,
 * occurrences and value strings, and ConfigFileFree ends them all.
 */
#include "Services/Config/Config.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace Config {

using CNameKey = THashKeyStrPtr<wchar, THashKeyStrCmpI>;

// Parse starts at the second element and leaves the first unread, so the buffer needs this mark in
// front even when the text brings none.
constexpr wchar CONFIG_BYTE_ORDER_MARK = 0xFEFF;
constexpr uint32_t CONFIG_BUFFER_GROW_STEP = 128;
constexpr uint32_t CONFIG_VALUES_GROW_STEP = 64;

// One line of a key: its values, pointing into the text buffer.
class CConfigOccurrence {
public:
    TFArray<const wchar*> m_values;
    // The key that owns this occurrence; with m_index it lets ConfigFileFindNext step on without
    // the config or the names.
    CConfigKey* m_key = nullptr;
    // Position in the key's m_occurrences, as returned by Add; the entry at m_index + 1 is the
    // next line with this key.
    uint32_t m_index = 0;
    uint32_t m_line = 0;
};

// Ties a name to its lines. The section holds each key twice, through m_hashNode for lookup and
// through m_listLink for order, while the occurrences are owned here and go with the key.
class CConfigKey : public CNameKey {
public:
    explicit CConfigKey(const wchar* name) : CNameKey(name) {}
    ~CConfigKey() override {
        for (CConfigOccurrence* occurrence : m_occurrences)
            MemDelete(occurrence);
    }

    THashNode<CConfigKey> m_hashNode;
    TLink<CConfigKey> m_listLink;
    TFArray<CConfigOccurrence*> m_occurrences;
};

class CConfigSection : public CNameKey {
public:
    explicit CConfigSection(const wchar* name) : CNameKey(name) {
        m_keys.Init(ListLinkOffset(&CConfigKey::m_hashNode), nullptr, HASH_MIN_SLOTS);
    }
    ~CConfigSection() override {
        // Takes the head each time instead of walking on, because a deleted key takes its link to
        // the next one with it. The loop ends because a deleted key leaves the list.
        while (CConfigKey* key = m_keyList.Head())
            MemDelete(key);
    }

    THashNode<CConfigSection> m_hashNode;
    THash<CConfigKey> m_keys;
    // Keeps the keys in order of first appearance for ConfigFileGetFirstKey and
    // ConfigFileGetNextKey; m_keys serves the lookups by name.
    TList<CConfigKey> m_keyList{ListLinkOffset(&CConfigKey::m_listLink)};
};

class CConfigFile {
public:
    CConfigFile() {
        m_sections.Init(ListLinkOffset(&CConfigSection::m_hashNode), nullptr, HASH_MIN_SLOTS);
        m_buffer.SetGrowStep(CONFIG_BUFFER_GROW_STEP);
    }
    ~CConfigFile() {
        while (CConfigSection* section = m_sections.Head())
            MemDelete(section);
    }

    THash<CConfigSection> m_sections;
    TFArray<wchar> m_buffer;
    // Zero-filled, so a config made without a file name reports an empty one.
    wchar m_fileName[CONFIG_FILE_NAME_CHARS] = {};
};

}  // namespace Config

using Config::CConfigFile;
using Config::CConfigKey;
using Config::CConfigOccurrence;
using Config::CConfigSection;

namespace {

enum EParseState : uint32_t {
    PARSE_LINE_START = 0,
    PARSE_SECTION = 1,
    PARSE_SKIP_LINE = 2,
    PARSE_KEY = 3,
    PARSE_VALUES = 4,
};

bool IsTrimmed(wchar ch) {
    return (ch >= 9 && ch <= 13) || ch == u' ';
}

// Removes blanks and control characters 9 to 13 at both ends, in place.
wchar* Trim(wchar* text) {
    while (IsTrimmed(*text))
        ++text;
    // Measured after the leading blanks are gone: a text of blanks only has length 0 here, and the
    // loop below does nothing.
    uint32_t length = StrLen(text);
    while (length && IsTrimmed(text[length - 1]))
        text[--length] = 0;
    return text;
}

// A value that begins with a quote loses it; two quotes give one, and a
// closing quote ends the value. A quote that is never closed stays.
void Unquote(wchar* value) {
    // A quote further inside does not start quoting: x"y"z is kept as it stands.
    if (value[0] != u'"')
        return;
    bool closed = false;
    // The first pass only looks for the closing quote, so that an unclosed value is left wholly
    // unchanged. A doubled quote is stepped over as a pair: in "a""b" the search passes both inner
    // quotes and stops at the last one.
    for (const wchar* p = value + 1; *p;) {
        if (*p != u'"') {
            ++p;
        } else if (p[1] == u'"') {
            p += 2;
        } else {
            closed = true;
            break;
        }
    }
    if (!closed)
        return;
    // The second pass copies within the same memory. dst starts one behind src and never catches
    // up, so no character is overwritten before it is read: "a""b" becomes a"b, and text after the
    // closing quote is dropped.
    wchar* dst = value;
    for (const wchar* src = value + 1; *src;) {
        if (*src != u'"') {
            *dst++ = *src++;
        } else if (src[1] == u'"') {
            *dst++ = u'"';
            src += 2;
        } else {
            break;
        }
    }
    *dst = 0;
}

// A header that comes again yields the section already made, so its keys join the earlier ones:
// [Ports] and [ports] are one section.
CConfigSection* FindOrAddSection(CConfigFile* config, const wchar* name) {
    CConfigSection* section = config->m_sections.Find(name);
    if (!section) {
        section = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CConfigSection)(name);
        config->m_sections.Add(section, CConfigSection::KeyHash(name));
    }
    return section;
}

// Each call adds an occurrence, even for a known key. The spelling on the first line stays the
// key's name, and only a new key enters the list, which keeps the order of first appearance.
CConfigOccurrence* AddOccurrence(CConfigSection* section, const wchar* name, uint32_t line) {
    CConfigKey* key = section->m_keys.Find(name);
    if (!key) {
        key = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CConfigKey)(name);
        section->m_keys.Add(key, CConfigKey::KeyHash(name));
        section->m_keyList.InsertTail(key);
    }
    CConfigOccurrence* occurrence = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CConfigOccurrence)();
    occurrence->m_values.SetGrowStep(Config::CONFIG_VALUES_GROW_STEP);
    occurrence->m_key = key;
    occurrence->m_index = key->m_occurrences.Add(occurrence);
    occurrence->m_line = line;
    return occurrence;
}

void EndValue(CConfigFile* config, CConfigOccurrence* occurrence, wchar* value, uint32_t line) {
    if (!occurrence) {
        LogPrintf(LOG_ERROR, "Config: no variable at %S:%d", config->m_fileName, static_cast<int>(line));
        return;
    }
    // Trimming comes before unquoting, so blanks outside the quotes go and blanks inside stay. In
    // the other order a blank before the quote would keep Unquote from seeing it.
    value = Trim(value);
    Unquote(value);
    occurrence->m_values.Add(value);
}

// Cuts the buffer (mark first, zero-terminated) into names and values in
// place. The end of the text counts as the end of the last line.
void Parse(CConfigFile* config) {
    uint32_t state = PARSE_LINE_START;
    uint32_t line = 1;
    bool quoted = false;
    CConfigSection* section = nullptr;
    CConfigOccurrence* occurrence = nullptr;
    wchar* start = nullptr;
    // Begins behind the mark. The loop has no end condition of its own: the final zero must pass
    // through the switch first, so that a last line without a line feed is finished before the
    // break.
    for (wchar* p = config->m_buffer.Ptr() + 1;; ++p) {
        wchar ch = *p;
        // A carriage return becomes a zero and skips both the switch and the line count, so k=a
        // with \r\n behind it ends at the a and counts as one line.
        if (ch == u'\r') {
            *p = 0;
            continue;
        }
        // Tabs become blanks everywhere, quoted values included, so the states below have one kind
        // of blank to test for.
        if (ch == u'\t') {
            ch = u' ';
            *p = ch;
        }
        const bool atEnd = !ch;
        const bool lineEnd = atEnd || ch == u'\n';
        // The zero ends a name or value that runs up to the line's end; ch keeps the line feed for
        // the tests below.
        if (ch == u'\n')
            *p = 0;

        switch (state) {
            case PARSE_LINE_START:
                if (lineEnd || ch == u' ')
                    break;
                if (ch == u';') {
                    state = PARSE_SKIP_LINE;
                } else if (ch == u'[') {
                    start = p + 1;
                    state = PARSE_SECTION;
                } else {
                    start = p;
                    state = PARSE_KEY;
                }
                break;

            case PARSE_SECTION:
                if (ch == u']') {
                    *p = 0;
                    // The name runs from start to the zero just written and is not trimmed, unlike
                    // a key's name.
                    section = FindOrAddSection(config, start);
                    state = PARSE_SKIP_LINE;
                } else if (lineEnd) {
                    LogPrintf(LOG_ERROR, "Config: bad section at %S:%d", config->m_fileName, static_cast<int>(line));
                    state = PARSE_LINE_START;
                }
                break;

            case PARSE_SKIP_LINE:
                if (lineEnd)
                    state = PARSE_LINE_START;
                break;

            case PARSE_KEY:
                if (ch == u'=') {
                    *p = 0;
                    if (section) {
                        // The occurrence is made before any value is seen. The end of the line
                        // closes a value too, so k= yields one empty value.
                        occurrence = AddOccurrence(section, Trim(start), line);
                        start = p + 1;
                        quoted = false;
                        state = PARSE_VALUES;
                    } else {
                        LogPrintf(LOG_ERROR, "Config: no section for key at %S:%d", config->m_fileName,
                                  static_cast<int>(line));
                        state = PARSE_SKIP_LINE;
                    }
                } else if (lineEnd) {
                    LogPrintf(LOG_ERROR, "Config: bad key at %S:%d", config->m_fileName, static_cast<int>(line));
                    state = PARSE_LINE_START;
                }
                break;

            case PARSE_VALUES:
                if (lineEnd) {
                    // An open quote drops only the value in progress; the ones before it on the
                    // line are already stored.
                    if (quoted)
                        LogPrintf(LOG_ERROR, "Config: unterminated quote at %S:%d", config->m_fileName,
                                  static_cast<int>(line));
                    else
                        EndValue(config, occurrence, start, line);
                    quoted = false;
                    occurrence = nullptr;
                    state = PARSE_LINE_START;
                } else if (ch == u'"') {
                    // Each quote flips the state, so a doubled quote flips it twice and leaves it
                    // as it was. Commas and semicolons separate only outside quotes.
                    quoted = !quoted;
                } else if (!quoted && (ch == u',' || ch == u';')) {
                    *p = 0;
                    // A comma keeps the state and opens another value, so k=a, gives a and an
                    // empty value. A semicolon closes the list, and the rest of the line is a
                    // comment.
                    EndValue(config, occurrence, start, line);
                    if (ch == u',') {
                        start = p + 1;
                    } else {
                        occurrence = nullptr;
                        state = PARSE_SKIP_LINE;
                    }
                }
                break;

            default:
                DEFAULT_FATAL(state);
                return;
        }

        if (atEnd)
            break;
        if (ch == u'\n')
            ++line;
    }
}

const CConfigKey* FindKey(const CConfigFile* config, const wchar* sectionName, const wchar* keyName) {
    if (!config || !sectionName || !keyName)
        return nullptr;
    const CConfigSection* section = config->m_sections.Find(sectionName);
    if (!section)
        return nullptr;
    return section->m_keys.Find(keyName);
}

const CConfigKey* ReturnKey(const CConfigKey* key, uint32_t bufferChars, wchar* name) {
    if (key && name)
        StrCopyPad(name, key->GetString(), bufferChars);
    return key;
}

}  // namespace

CConfigFile* ConfigFileCreate(const wchar* fileName, const wchar* text) {
    CConfigFile* config = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CConfigFile)();
    if (fileName)
        StrCopy(config->m_fileName, fileName, CONFIG_FILE_NAME_CHARS);
    if (!text)
        text = u"";
    // Exactly one mark must stand in front, or Parse would pass over a real character. A null or
    // empty text takes this branch too and gives a buffer of mark and zero, which holds no
    // sections.
    if (text[0] != Config::CONFIG_BYTE_ORDER_MARK)
        config->m_buffer.Add(Config::CONFIG_BYTE_ORDER_MARK);
    config->m_buffer.AddArray(text, StrLen(text));
    config->m_buffer.Add(0);
    Parse(config);
    return config;
}

void ConfigFileFree(CConfigFile* config) {
    MemDelete(config);
}

const wchar* ConfigFileGetName(const CConfigFile* config) {
    return config ? config->m_fileName : u"";
}

const CConfigOccurrence* ConfigFileFind(const CConfigFile* config, const wchar* section, const wchar* key,
                                        uint32_t* line) {
    const CConfigKey* found = FindKey(config, section, key);
    const CConfigOccurrence* occurrence = found && found->m_occurrences.Count() ? found->m_occurrences[0] : nullptr;
    if (line)
        *line = occurrence ? occurrence->m_line : 0;
    return occurrence;
}

const CConfigOccurrence* ConfigFileFindNext(const CConfigOccurrence* occurrence, uint32_t* line) {
    const CConfigOccurrence* next = nullptr;
    if (occurrence) {
        // The occurrences hang on the key, so the next one may stand in a later block with the
        // same section name.
        const TFArray<CConfigOccurrence*>& all = occurrence->m_key->m_occurrences;
        if (occurrence->m_index + 1 < all.Count())
            next = all[occurrence->m_index + 1];
    }
    if (line)
        *line = next ? next->m_line : 0;
    return next;
}

const wchar* ConfigFileGetString(const CConfigOccurrence* occurrence, uint32_t index, const wchar* defaultValue) {
    if (!occurrence || index >= occurrence->m_values.Count())
        return defaultValue;
    return occurrence->m_values[index];
}

uint32_t ConfigFileGetUInt(const CConfigOccurrence* occurrence, uint32_t index, uint32_t defaultValue) {
    // A null default tells a missing value from a stored one; an empty string needs its own test,
    // as it is stored like any other value.
    const wchar* value = ConfigFileGetString(occurrence, index, nullptr);
    if (!value || !value[0])
        return defaultValue;
    // Base 0 lets the prefix choose: 0x10 gives 16 and 010 gives 8. A text without digits, such as
    // abc, gives 0 and not the default.
    return StrToUnsigned(value, nullptr, 0);
}

const wchar* ConfigFileGetKeyString(const CConfigFile* config, const wchar* section, const wchar* key,
                                    uint32_t index, const wchar* defaultValue) {
    return ConfigFileGetString(ConfigFileFind(config, section, key, nullptr), index, defaultValue);
}

uint32_t ConfigFileGetKeyUInt(const CConfigFile* config, const wchar* section, const wchar* key, uint32_t index,
                              uint32_t defaultValue) {
    return ConfigFileGetUInt(ConfigFileFind(config, section, key, nullptr), index, defaultValue);
}

const CConfigKey* ConfigFileGetFirstKey(const CConfigFile* config, const wchar* sectionName, uint32_t bufferChars,
                                        wchar* name) {
    // Emptied before the checks, so that an early return leaves an empty string instead of an old
    // name.
    if (name && bufferChars)
        name[0] = 0;
    if (!config || !sectionName)
        return nullptr;
    const CConfigSection* section = config->m_sections.Find(sectionName);
    if (!section)
        return nullptr;
    return ReturnKey(section->m_keyList.Head(), bufferChars, name);
}

const CConfigKey* ConfigFileGetNextKey(const CConfigKey* key, uint32_t bufferChars, wchar* name) {
    if (name && bufferChars)
        name[0] = 0;
    if (!key)
        return nullptr;
    // The key's own link leads on, so no config is needed, but the config that owns the key must
    // still exist.
    return ReturnKey(key->m_listLink.Next(), bufferChars, name);
}
