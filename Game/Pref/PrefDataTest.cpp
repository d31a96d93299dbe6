#include "Game/Pref/PrefData.h"

#include "Game/Content/ConstLang.h"
#include "Game/Pref/PrefSeal.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace PrefTest;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Write(uint32_t location) {
    TFArray<uint8_t> data;
    PrefDataWrite(location, &data);
    return Bytes(data.Ptr(), data.Ptr() + data.Count());
}

bool Read(uint32_t location, const Bytes& data) {
    return PrefDataRead(location, data.data(), static_cast<uint32_t>(data.size()));
}

void PutU16(Bytes& data, uint32_t value) {
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

// The sections of written data: tag -> contents (for 'e', the count and
// the items).
std::map<char, Bytes> Sections(const Bytes& data) {
    std::map<char, Bytes> sections;
    size_t at = 2;
    while (at + 3 <= data.size()) {
        const char tag = static_cast<char>(data[at]);
        size_t length = data[at + 1] | (data[at + 2] << 8);
        if (tag == 'e')
            length += 2;
        EXPECT_LE(at + 3 + length, data.size()) << tag;
        sections[tag] = Bytes(data.begin() + static_cast<long>(at + 3),
                              data.begin() + static_cast<long>(std::min(data.size(), at + 3 + length)));
        at += 3 + length;
    }
    EXPECT_EQ(at, data.size());
    return sections;
}

// The tags of written data in file order.
std::string TagOrder(const Bytes& data) {
    std::string order;
    size_t at = 2;
    while (at + 3 <= data.size()) {
        order += static_cast<char>(data[at]);
        at += 3 + (data[at + 1] | (data[at + 2] << 8)) + (data[at] == 'e' ? 2 : 0);
    }
    return order;
}

// An independent reader of the 'v' bit stream (least significant bit first):
// key -> {width code, value}.
std::map<uint32_t, std::pair<uint32_t, uint32_t>> DecodeValues(const Bytes& section) {
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> values;
    const uint32_t n = section.at(0);
    size_t bit = (1 + n) * 8;
    auto take = [&](uint32_t count) {
        uint64_t value = 0;
        for (uint32_t i = 0; i < count; ++i, ++bit)
            value |= static_cast<uint64_t>((section.at(bit / 8) >> (bit % 8)) & 1) << i;
        return static_cast<uint32_t>(value);
    };
    for (uint32_t key = 0; key < n * 8; ++key) {
        if (!((section[1 + key / 8] >> (key % 8)) & 1))
            continue;
        const uint32_t code = take(2);
        values[key] = {code, take(4u << code)};
    }
    EXPECT_EQ((bit + 7) / 8, section.size()) << "the stream ends on the next byte boundary";
    return values;
}

class CPrefDataTest : public CPrefTest {
protected:
    void SetUp() override {
        CPrefTest::SetUp();
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        CPrefTest::TearDown();
    }

    TestSupport::CTempDir m_config;
};

}  // namespace

TEST_F(CPrefDataTest, EachLocationRoundTripsItsOwnPreferences) {
    // Account.
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 0);
    PrefSetFlag(38, 1);
    PrefSetWindow(0, {0x0A, -40.0f, 70.0f, 900.0f, 10.0f});
    uint32_t keys[PREF_KEYS];
    memcpy(keys, PrefGetKeys(), sizeof(keys));
    keys[0] = 0x20;
    keys[116] = 0xFF;
    PrefSetKeys(PREF_KEYS, keys);
    // Character.
    PrefSetValue(PREF_VALUE_BAG_STATE, 0x12345);
    PrefSetValue(10, 7);
    PrefSetValue(PREF_VALUE_VENDOR_BAG_STATE, 200);
    // Local.
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 1);
    PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 2560);
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 0);
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, 0xFFFFFFFEu);
    PrefSetEnum(PREF_ENUM_UI_SCALE, 2);
    PrefSetEnum(PREF_ENUM_DECAL_QUALITY, 1);
    PrefSetString(PREF_STRING_EMAIL, u"player@example.com");
    PrefSetString(PREF_STRING_QUALITY_ASSURANCE_MACROS, u"/macro one");
    PrefSetWindow(2, {0x14, 6.0f, 30000.0f, 5.0f, 31000.0f});

    const Bytes account = Write(PREF_LOCATION_ACCOUNT);
    const Bytes character = Write(PREF_LOCATION_CHARACTER);
    const Bytes local = Write(PREF_LOCATION_LOCAL);
    EXPECT_EQ(1, account[0] | (account[1] << 8));
    EXPECT_EQ(1, character[0] | (character[1] << 8));
    EXPECT_EQ(2, local[0] | (local[1] << 8));
    // Tags in order; 'k' only in the account file.
    EXPECT_EQ("fksvwe", TagOrder(account));
    EXPECT_EQ("fsvwe", TagOrder(character));
    EXPECT_EQ("fsvwe", TagOrder(local));

    PrefReinit();
    PrefResetAccount();
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 5, false);
    ASSERT_EQ(1u, PrefGetFlag(PREF_FLAG_COMPASS_ROTATION));

    // Each file restores only its own location.
    EXPECT_TRUE(Read(PREF_LOCATION_CHARACTER, character));
    EXPECT_EQ(0x12345u, PrefGetValue(PREF_VALUE_BAG_STATE));
    EXPECT_EQ(7u, PrefGetValue(10));
    EXPECT_EQ(200u, PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_COMPASS_ROTATION));
    EXPECT_EQ(1024u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));

    EXPECT_TRUE(Read(PREF_LOCATION_ACCOUNT, account));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS));
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_COMPASS_ROTATION));
    EXPECT_EQ(1u, PrefGetFlag(38));
    EXPECT_EQ(0x20u, PrefGetKeys()[0]);
    EXPECT_EQ(0xFFu, PrefGetKeys()[116]);
    EXPECT_EQ(0x20u, FrameKeyGetRemapTable()[0]);
    PrefWindow window;
    PrefGetWindow(0, &window);
    EXPECT_EQ(0x0Au, window.flags);
    EXPECT_FLOAT_NEAR(-40.0f, window.left);
    EXPECT_FLOAT_NEAR(900.0f, window.right);
    EXPECT_FLOAT_NEAR(70.0f, window.top);  // no vertical anchor: bottom = top - extent
    EXPECT_FLOAT_NEAR(10.0f, window.bottom);
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_SHOW_FPS));

    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, local));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN));
    EXPECT_EQ(2560u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    EXPECT_EQ(0xFFFFFFFEu, PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
    EXPECT_EQ(2u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    EXPECT_EQ(1u, PrefGetEnum(PREF_ENUM_DECAL_QUALITY));
    EXPECT_EQ(std::u16string(u"player@example.com"), PrefGetString(PREF_STRING_EMAIL));
    EXPECT_EQ(std::u16string(u"/macro one"), PrefGetString(PREF_STRING_QUALITY_ASSURANCE_MACROS));
    PrefGetWindow(2, &window);
    EXPECT_EQ(0x14u, window.flags);
    EXPECT_FLOAT_NEAR(30000.0f, window.top);
    EXPECT_FLOAT_NEAR(31000.0f, window.bottom);
    EXPECT_FLOAT_NEAR(6.0f, window.left);
    EXPECT_FLOAT_NEAR(5.0f, window.right);  // no horizontal anchor: right = left - extent

    // Reading changes nothing that needs saving.
    s_timers.clear();
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, local));
    EXPECT_TRUE(s_timers.empty());
}

TEST_F(CPrefDataTest, ValuesTakeTheNarrowestWidthCode) {
    const struct {
        uint32_t value;
        uint32_t code;
    } widths[] = {{0, 0}, {7, 0}, {8, 1}, {127, 1}, {128, 2}, {32767, 2}, {32768, 3}, {0xFFFFFFFFu, 3}};
    for (const auto& w : widths)
        EXPECT_EQ(w.code, PrefDataWidthCode(w.value)) << w.value;

    // The character values (keys 5, 10 to 13 and 40) in the written stream.
    PrefSetValue(10, 7);
    PrefSetValue(11, 8);
    PrefSetValue(12, 32768);
    PrefSetValue(13, 128);
    const auto sections = Sections(Write(PREF_LOCATION_CHARACTER));
    const Bytes& v = sections.at('v');
    ASSERT_EQ(8u, v[0]);  // largest key 40: two words
    const auto values = DecodeValues(v);
    using P = std::pair<uint32_t, uint32_t>;
    const std::map<uint32_t, P> expected = {
        {5, P{3, 0xFFFFFFFFu}}, {10, P{0, 7}}, {11, P{1, 8}}, {12, P{3, 32768}}, {13, P{2, 128}},
        {40, P{3, 0xFFFFFFFFu}}};
    EXPECT_EQ(expected, values);
}

TEST_F(CPrefDataTest, FlagBitmapsAreIndexedByKey) {
    PrefSetFlag(38, 1);  // account flag with key 40
    const auto sections = Sections(Write(PREF_LOCATION_ACCOUNT));
    const Bytes& f = sections.at('f');
    const uint32_t n = f.at(0);
    ASSERT_EQ(8u, n);  // largest account key 47: two words
    ASSERT_EQ(1 + 2 * n, f.size());
    // Key 40 is bit 0 of byte 5 in both bitmaps.
    EXPECT_EQ(1, f[1 + 5] & 1);
    EXPECT_EQ(1, f[1 + n + 5] & 1);
    // Keys of local flags are absent from the account bitmaps: key 0 is a local flag.
    EXPECT_EQ(0, f[1] & 1);
    // Key 3 (AutoLootContainers, off) is present but not set.
    EXPECT_EQ(0x08, f[1] & 0x08);
    EXPECT_EQ(0, f[1 + n] & 0x08);

    // The character location has no flags: an empty bitmap.
    EXPECT_EQ(Bytes{0}, Sections(Write(PREF_LOCATION_CHARACTER)).at('f'));
}

TEST_F(CPrefDataTest, PlacementPairsTakeByteOrWordForm) {
    struct Case {
        PrefWindow window;
        Bytes encoded;
    } cases[] = {
        // Left-anchored, extent 350 > 254: 16-bit pair (25, 350); vertical by bottom (200, 400).
        {{0x12, 25, 600, 375, 200}, {0x12, 25, 0, 94, 1, 200, 0, 144, 1}},
        // Extent 175: the byte pair (25, 175); vertical top-anchored (10, 20) in bytes.
        {{0x06, 25, 10, 200, 30}, {0x66, 25, 175, 10, 20}},
        // Right-anchored: position right, extent left - right.
        {{0x08, 100, 0, 40, 0}, {0x68, 40, 60, 0, 0}},
        // A negative extent is written as 0; a position of -127 needs 16 bits.
        {{0x02, -127, 0, -200, 0}, {0x42, 0x81, 0xFF, 0, 0, 0, 0}},
        // The byte form's edges: extent 254, positions -126 and 126.
        {{0x06, -126, 126, 128, 380}, {0x66, 0x82, 0xFE, 0x7E, 0xFE}},
        // Just past them: extent 255, position 127.
        {{0x06, 0, 127, 255, 128}, {0x06, 0, 0, 0xFF, 0, 0x7F, 0, 1, 0}},
        // Fractions round to the nearest integer.
        {{0x02, 1.6f, 0, 3.4f, 0}, {0x62, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        TFArray<uint8_t> data;
        PrefDataEncodePlacement(c.window, &data);
        const Bytes encoded(data.Ptr(), data.Ptr() + data.Count());
        EXPECT_EQ(c.encoded, encoded) << c.window.flags;

        // Decoding gives a placement that encodes the same way.
        PrefWindow decoded;
        ASSERT_EQ(encoded.size(), PrefDataDecodePlacement(encoded.data(), static_cast<uint32_t>(encoded.size()),
                                                          &decoded));
        EXPECT_EQ(c.window.flags, decoded.flags);
        TFArray<uint8_t> again;
        PrefDataEncodePlacement(decoded, &again);
        EXPECT_EQ(encoded, Bytes(again.Ptr(), again.Ptr() + again.Count()));
        if (c.window.flags == 0x12 || c.window.flags == 0x06) {
            EXPECT_FLOAT_NEAR(c.window.left, decoded.left);
            EXPECT_FLOAT_NEAR(c.window.top, decoded.top);
            EXPECT_FLOAT_NEAR(c.window.right, decoded.right);
            EXPECT_FLOAT_NEAR(c.window.bottom, decoded.bottom);
        }
        // Short data decode to nothing.
        EXPECT_EQ(0u, PrefDataDecodePlacement(encoded.data(), static_cast<uint32_t>(encoded.size() - 1), &decoded));
    }
}

TEST_F(CPrefDataTest, OptionSectionCountsOnlyItsItems) {
    const Bytes data = Write(PREF_LOCATION_LOCAL);
    // The 'e' section is last: tag, length 56, count 7, seven {key, index}.
    const size_t at = data.size() - (3 + 2 + 56);
    ASSERT_EQ('e', data[at]);
    EXPECT_EQ(56, data[at + 1] | (data[at + 2] << 8));
    EXPECT_EQ(7, data[at + 3] | (data[at + 4] << 8));
    // Items in id order: MultiSample has key 1, DecalQuality (last) key 0.
    EXPECT_EQ(1, data[at + 5]);
    EXPECT_EQ(0, data[at + 5 + 6 * 8]);
    // An account file has no options: length 0, count 0.
    const Bytes account = Write(PREF_LOCATION_ACCOUNT);
    EXPECT_EQ((Bytes{'e', 0, 0, 0, 0}), Bytes(account.end() - 5, account.end()));
}

TEST_F(CPrefDataTest, ReaderSkipsUnknownSectionsAndStopsAtDamage) {
    Bytes data;
    PutU16(data, 1);
    data.insert(data.end(), {'x', 3, 0, 'f', 9, 9});  // unknown, skipped by its length
    data.insert(data.end(), {'a', 0, 0});
    // 'f' for the account: n = 1, key 3 present and on.
    data.insert(data.end(), {'f', 3, 0, 1, 0x08, 0x08});
    EXPECT_TRUE(Read(PREF_LOCATION_ACCOUNT, data));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS));

    // Key bindings: index 117 stops the section; what came before counts.
    Bytes keys;
    PutU16(keys, 1);
    keys.insert(keys.end(), {'k', 7, 0, 3, 2, 0x33, 117, 0x44, 4, 0x55});
    keys.insert(keys.end(), {'f', 3, 0, 1, 0x08, 0x00});  // not reached
    EXPECT_TRUE(Read(PREF_LOCATION_ACCOUNT, keys));
    EXPECT_EQ(0x33u, PrefGetKeys()[2]);
    EXPECT_EQ(ConstKeyGetDefaultBindings()[4], PrefGetKeys()[4]);
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS));

    // An option index past its table is ignored; a known one is taken.
    Bytes options;
    PutU16(options, 2);
    options.insert(options.end(), {'e', 16, 0, 2, 0, 6, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, options));
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    EXPECT_EQ(1u, PrefGetEnum(PREF_ENUM_DECAL_QUALITY));

    // Fewer than three bytes after the last section end the reading quietly;
    // three bytes are a section head, and a section cut short there is damage.
    const auto damaged = [](const Bytes& tail) {
        Bytes bytes;
        PutU16(bytes, 2);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        TestSupport::CLogLines log;
        EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, bytes));
        for (const std::string& line : log.Lines()) {
            if (line.find("damaged preference data") != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(damaged({'x', 0, 0, 'e', 0}));
    EXPECT_FALSE(damaged({'x', 0, 0, 'e'}));
    EXPECT_TRUE(damaged({'x', 0, 0, 'e', 0, 0}));
}

TEST_F(CPrefDataTest, VersionsOtherThanTheCurrentOneAreNotRead) {
    auto flagData = [](uint32_t version) {
        Bytes data;
        PutU16(data, version);
        // 'f' with n = 4: key 31 (ShowFps) present and on.
        data.insert(data.end(), {'f', 9, 0, 4, 0, 0, 0, 0x80, 0, 0, 0, 0x80});
        return data;
    };
    for (uint32_t version : {0u, 1u, 3u}) {
        EXPECT_FALSE(Read(PREF_LOCATION_LOCAL, flagData(version))) << version;
        EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_SHOW_FPS)) << version;
    }
    EXPECT_FALSE(Read(PREF_LOCATION_ACCOUNT, Bytes{0, 0}));
    EXPECT_FALSE(Read(PREF_LOCATION_LOCAL, Bytes{2}));
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, flagData(2)));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
}

TEST_F(CPrefDataTest, DamagedDataNeverReadsPastItsEnd) {
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefSetString(PREF_STRING_EMAIL, u"someone@example.com");
    PrefSetWindow(2, {0x02, 10, 20, 300, 400});
    const Bytes good = Write(PREF_LOCATION_LOCAL);
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        Bytes data = good;
        if (round % 2) {
            data.resize(random() % data.size());
        } else {
            for (int flips = 0; flips < 3; ++flips)
                data[2 + random() % (data.size() - 2)] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        // Exactly sized copies, so that the sanitizer sees any read past the end.
        std::vector<uint8_t> exact(data.begin(), data.end());
        PrefDataRead(PREF_LOCATION_LOCAL, exact.empty() ? nullptr : exact.data(),
                     static_cast<uint32_t>(exact.size()));
        PrefDataRead(PREF_LOCATION_ACCOUNT, exact.empty() ? nullptr : exact.data(),
                     static_cast<uint32_t>(exact.size()));
    }
    // A cut after the flags keeps the flags read before it.
    PrefReinit();
    Bytes cut(good.begin(), good.begin() + 3 + 3 + 2 * 8 + 5);
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, cut));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
}

TEST_F(CPrefDataTest, TextsKeepAtMost254CharactersSoTheyCanBeRead) {
    const std::u16string longest(255, u'q');
    PrefSetString(PREF_STRING_EMAIL, longest.c_str());
    const Bytes data = Write(PREF_LOCATION_LOCAL);
    const auto sections = Sections(data);
    const Bytes& s = sections.at('s');
    EXPECT_EQ(255, s.at(0));  // 254 characters and the terminator
    PrefSetString(PREF_STRING_EMAIL, u"");
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, data));
    EXPECT_EQ(longest.substr(0, 254), PrefGetString(PREF_STRING_EMAIL));

    // A count of 0 leaves the text as it is.
    Bytes zero;
    PutU16(zero, 2);
    zero.insert(zero.end(), {'s', 4, 0, 0, 1, 0, 0});
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, zero));
    EXPECT_EQ(longest.substr(0, 254), PrefGetString(PREF_STRING_EMAIL));
}

// The login session is held sealed (PrefPortalCredential seals it): the
// file keeps the text as it is held, and reading gives it back unopened.
TEST_F(CPrefDataTest, LoginSessionIsWrittenAsItIsHeld) {
    wchar sealed[PREF_STRING_CHARS];
    ASSERT_TRUE(PrefSealText(u"9f86d081884c7d659a2feaa0c55ad015", sealed, PREF_STRING_CHARS));
    const std::u16string held = sealed;
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, sealed);
    const Bytes data = Write(PREF_LOCATION_LOCAL);
    const std::string heldBytes(reinterpret_cast<const char*>(held.data()), held.size() * 2);
    EXPECT_NE(std::string::npos, std::string(data.begin(), data.end()).find(heldBytes));

    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
    EXPECT_TRUE(Read(PREF_LOCATION_LOCAL, data));
    EXPECT_EQ(held, PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));
}

TEST_F(CPrefDataTest, SealingRefusesWhatDoesNotFitAndLooseKeyFiles) {
    wchar sealed[PREF_STRING_CHARS];
    const std::u16string tooLong(150, u'a');  // 150 bytes of UTF-8: the sealed form needs 256 characters
    EXPECT_FALSE(PrefSealText(tooLong.c_str(), sealed, PREF_STRING_CHARS));
    EXPECT_EQ(0, sealed[0]);
    const std::u16string fits(149, u'a');
    ASSERT_TRUE(PrefSealText(fits.c_str(), sealed, PREF_STRING_CHARS));
    EXPECT_LE(std::u16string(sealed).size(), PREF_FILE_STRING_MAX_CHARS);
    wchar opened[PREF_STRING_CHARS];
    ASSERT_TRUE(PrefUnsealText(sealed, opened, PREF_STRING_CHARS));
    EXPECT_EQ(fits, opened);
    // A damaged sealed text does not open.
    sealed[10] = sealed[10] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(PrefUnsealText(sealed, opened, PREF_STRING_CHARS));
    // A key file others may read is not used.
    const std::string key = m_config.Path() + "/VlmDemo/PrefSeal.key";
    ASSERT_EQ(0, chmod(key.c_str(), 0644));
    EXPECT_FALSE(PrefSealText(fits.c_str(), sealed, PREF_STRING_CHARS));
}

TEST_F(CPrefDataTest, OldTextFormReadsLocalPreferencesByName) {
    const std::string text =
        "[Prefs]\r\nShowFps = 1\r\nScreenSizeX = 1280\r\nVolMusic = 300\r\nUiScale = 3\r\nEmail = a@b.c\r\n"
        "AutoLootContainers = 1\r\n[Other]\r\nWindowed = 1\r\n";
    PrefDataReadText(text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
    EXPECT_EQ(1280u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_VOL_MUSIC));  // clamped silently
    EXPECT_EQ(2u, PrefGetEnum(PREF_ENUM_UI_SCALE));     // the stored index 3
    EXPECT_EQ(std::u16string(u"a@b.c"), PrefGetString(PREF_STRING_EMAIL));
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS));  // an account flag
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_WINDOWED));              // another section
    EXPECT_EQ(768u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y));     // missing keys keep their values
    EXPECT_TRUE(s_timers.empty());

    // UTF-16 with its byte-order mark.
    const std::u16string wide = u"\xFEFF[Prefs]\r\nScreenSizeY=900\r\n";
    PrefDataReadText(wide.data(), static_cast<uint32_t>(wide.size() * 2));
    EXPECT_EQ(900u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y));
}
