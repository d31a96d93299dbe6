// Configuration files: any 16-bit text parses (problems are logged), and
// every key of every section named in it reads back with its occurrences
// and values.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Config/Config.h"

#include <set>

namespace {

// Section names and key names as the text spells them, to look up.
void Names(const std::u16string& text, std::set<std::u16string>* sections, std::set<std::u16string>* keys) {
    // Keys written before the first header are looked up under the empty section name.
    sections->insert(u"");
    size_t at = 0;
    // Each line adds at most one name, so the two sets together never exceed 64, which caps the
    // section and key pairs tried later at 1024.
    while (at < text.size() && sections->size() + keys->size() < 64) {
        // With "\r\n" the line ends at '\r' and the next one starts at '\n'; that empty line is
        // skipped below.
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(at, end - at);
        const size_t start = line.find_first_not_of(u" \t");
        if (start != std::u16string::npos) {
            line = line.substr(start);
            if (line[0] == u'[') {
                // Without a ']' the search yields npos, and the huge length that results makes
                // substr take the rest of the line: "[unterminated" gives "unterminated".
                sections->insert(line.substr(1, line.find(u']') - 1));
            } else {
                const size_t eq = line.find(u'=');
                std::u16string key = line.substr(0, eq);
                // "Host " becomes "Host": the last non-blank is at 3, and 3 + 1 characters are
                // kept. For an empty key npos + 1 wraps to 0, which keeps it empty.
                key = key.substr(0, key.find_last_not_of(u" \t") + 1);
                keys->insert(key);
            }
        }
        at = end + 1;
    }
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    const std::u16string text = FuzzWideText(data, size);
    Config::CConfigFile* config = ConfigFileCreate(u"Fuzz.ini", text.c_str());
    FUZZ_CHECK(config);
    std::set<std::u16string> sections, keys;
    Names(text, &sections, &keys);
    wchar name[64];
    for (const std::u16string& section : sections) {
        // The space offered varies from 1 to 63 characters with the section's length, so long key
        // names get cut at different places. "Server" gives 7, the empty section gives 1.
        const uint32_t chars = 1 + static_cast<uint32_t>(section.size() % 63);
        for (const Config::CConfigKey* key = ConfigFileGetFirstKey(config, section.c_str(), chars, name); key;
             key = ConfigFileGetNextKey(key, chars, name)) {
            // The last character of the space offered must be zero even when the key name does not
            // fit.
            FUZZ_CHECK(name[chars - 1] == 0);
        }
        // Every key is tried in every section, so most pairs in a file with several sections also
        // test a search that finds nothing.
        for (const std::u16string& key : keys) {
            uint32_t line = 0;
            uint32_t occurrences = 0;
            for (const Config::CConfigOccurrence* o = ConfigFileFind(config, section.c_str(), key.c_str(), &line);
                 o && occurrences < 16; o = ConfigFileFindNext(o, &line), ++occurrences) {
                FUZZ_CHECK(line >= 1);
                for (uint32_t i = 0; i < 8; ++i) {
                    // The null default marks the end of the values: null here means this
                    // occurrence has no value at this index. The number is still read once at that
                    // index, with its default.
                    const wchar* value = ConfigFileGetString(o, i, nullptr);
                    (void)ConfigFileGetUInt(o, i, 3);
                    if (!value)
                        break;
                }
            }
            (void)ConfigFileGetKeyString(config, section.c_str(), key.c_str(), 0, u"");
            (void)ConfigFileGetKeyUInt(config, section.c_str(), key.c_str(), 1, 0);
        }
    }
    ConfigFileFree(config);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // The texts cover a repeated key, several values on one line, quotes, a key before any
    // section, a repeated and an unterminated header, and numbers at or past the 32-bit limit.
    const std::u16string texts[] = {
        u"[Server]\r\nHost = auth.example.test\r\nPort = 6112, 0x17E0, 017\r\nHost = second\r\n\r\n"
        u"[Client]\r\n; comment\r\nName = \"quoted, value\"\r\n",
        u"key before section = 1\n[A]\n[A]\nk=v\n=novalue\n[unterminated\nlast",
        u"[Big]\r\nvalue = 4294967296, -1, 0xFFFFFFFF, 09\r\n",
    };
    int i = 0;
    for (const std::u16string& text : texts)
        seeds->push_back({"config-" + std::to_string(i++), FuzzWideBytes(text, false)});
}
