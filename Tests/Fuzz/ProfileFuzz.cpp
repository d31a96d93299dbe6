// Profile files: any bytes decode to text (by byte-order mark), parse, and
// every section, key and value reads back as text and as a number; the
// profile written out parses again.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Profile/Profile.h"

namespace {

// Reads every value through the public getters by name, not through the key at hand, so sections
// or keys with equal names are looked up like any other.
void ReadAll(IProfile::Profile* profile) {
    for (IProfile::Section* section = profile->m_sections.Head(); section;
         section = profile->m_sections.Next(section)) {
        ProfileFind(section->GetString(), nullptr, profile);
        for (IProfile::Key* key = section->m_keys.Head(); key; key = section->m_keys.Next(key)) {
            const uint32_t count = key->m_values.Count();
            // Goes one index past the last value on purpose, to reach the default of both getters:
            // two values are read at 0, 1 and 2. The cap of 8 bounds the work, so a key with ten
            // values is read at 0 to 7 only.
            for (uint32_t i = 0; i <= count && i < 8; ++i) {
                (void)ProfileGetString(profile, section->GetString(), key->GetString(), u"", i);
                (void)ProfileGetUnsigned(profile, section->GetString(), key->GetString(), 7, i);
            }
        }
    }
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    TStrBuf<wchar> text;
    TextDecodeToWide(data, static_cast<uint32_t>(size), &text);
    // The decoded text has to start with the byte-order mark whatever the input's encoding was,
    // even for an empty input.
    FUZZ_CHECK(text.Str() && text.Str()[0] == 0xFEFF);

    IProfile::Profile* profile = ProfileCreate();
    ProfileParse(profile, text.Str());
    ReadAll(profile);
    // Written at index 3, where the input may have no such section, key or earlier values. Writing
    // and parsing again must keep the position, or the last check misses the number.
    ProfileSetUnsigned(profile, u"Fuzz", u"Number", 12345, 3);
    FUZZ_CHECK(ProfileGetUnsigned(profile, u"Fuzz", u"Number", 0, 3) == 12345);

    TStrBuf<wchar> written;
    ProfileWrite(profile, &written);
    IProfile::Profile* again = ProfileCreate();
    ProfileParse(again, written.Str());
    ReadAll(again);
    FUZZ_CHECK(ProfileGetUnsigned(again, u"Fuzz", u"Number", 0, 3) == 12345);
    again->Release();
    profile->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    IProfile::Profile* profile = ProfileCreate();
    ProfileSet(u"Graphics", profile, u"Width", u"1280", 0);
    ProfileSet(u"Graphics", profile, u"Modes", u"1024", 0);
    ProfileSet(u"Graphics", profile, u"Modes", u"768", 1);
    // Index 2 is left unset, so the writer has a gap between 768 and 0x20 to carry.
    ProfileSet(u"Graphics", profile, u"Modes", u"0x20", 3);
    ProfileSet(u"Audio", profile, u"Device", u"Default \u00e9", 0);
    ProfileSetUnsigned(profile, u"Audio", u"Volume", 80, 0);
    ProfileSet(u"Empty", profile, nullptr, nullptr, 0);
    TStrBuf<wchar> written;
    ProfileWrite(profile, &written);
    profile->Release();
    const std::u16string text(written.Str() + 1);
    seeds->push_back({"written-utf16", FuzzWideBytes(text, true)});
    seeds->push_back({"hand-utf8", FuzzText("\xEF\xBB\xBF[S]\r\nk = \"a, b\" , 012 ; note\r\nx=12abc\r\n[T\r\ny")});
    seeds->push_back({"eight-bit", FuzzText("[Net]\nHost=caf\xe9.example\nPort=6112,0x1A")});
    // The big-endian mark, so each unit follows with its high byte first: '[' goes out as 00 5B.
    FuzzBytes big = {0xFE, 0xFF};
    for (char16_t c : std::u16string(u"[B]\r\nk=v\r\n")) {
        big.push_back(static_cast<uint8_t>(c >> 8));
        big.push_back(static_cast<uint8_t>(c));
    }
    seeds->push_back({"big-endian", big});
}
