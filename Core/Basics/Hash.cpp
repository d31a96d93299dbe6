// The tables and string forms of the two hash families.

#include "Core/Basics/Hash.h"

// Mix indexes this with a & 15, so it needs 16 entries.
const uint32_t HASH_STR_MIX[16] = {
    0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D, 0x726F48ED, 0xCE1C088C,
    0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27, 0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F,
};

// Entries 0 to 3 and 0x32 are fixed. Every other entry, in index order, is the
// high 32 bits of the next output of SplitMix64 started from the state
// 0x325D1EAE, skipping any value already in the table (none had to be skipped).
// HashTest re-derives the table from this rule.
constexpr uint32_t HASH_BYTE_TABLE[256] = {
    0x2EB3C21D, 0xA6F1D482, 0xBE24628F, 0x35699E30, 0xE9FF6045, 0xA69B3F76, 0xB20D820B, 0x880698F5,  // 00
    0x19CEF2D9, 0x9BF116B3, 0xA9117718, 0xC0EC1599, 0xB49B387D, 0x4E7E4496, 0xAF636A44, 0x322B7A3D,  // 08
    0xF685345E, 0xBAAC0159, 0x77F968A9, 0x4DB27CAC, 0x91550523, 0xFD4247CC, 0xA6CC1B30, 0x3344B645,  // 10
    0xE2673F5B, 0x92191A6F, 0xEEE6730D, 0x2C9927A2, 0xE9776757, 0x838A5C1A, 0x8B757B6D, 0x08B2FE33,  // 18
    0x1F0AC84E, 0x134E864E, 0xD7545E1E, 0x07EF4258, 0xC3846695, 0xF17BD0B7, 0x051D3333, 0x3F3BA417,  // 20
    0x476514C2, 0x69995D9A, 0x942460D5, 0x3493365E, 0x692CEA9D, 0x62688D8F, 0x6F3AD1F1, 0x1B93D465,  // 28
    0xA5A8A427, 0xEBD60FCC, 0x5378CE3B, 0x024F85D8, 0x32ECD13D, 0x03D2F94A, 0xD4477A6E, 0x5A5D49FF,  // 30
    0xDBBC0625, 0x6351AFA4, 0xF1209372, 0x04751478, 0x09667618, 0xF7ADC42A, 0x48C3ECC4, 0xC319763D,  // 38
    0xB43C0B95, 0x1D2B6198, 0xF814265B, 0x6698ECF9, 0x8780CF91, 0x53A47A87, 0xF108FE2B, 0xBC71C666,  // 40
    0x0F1571F8, 0x5CE3235C, 0x7F644578, 0xF051539E, 0x079F42FB, 0x0EB43A70, 0x7E45E2BA, 0x83823D7F,  // 48
    0xEB8CDE3F, 0x08C6CE09, 0x0EEFC58C, 0x0EAB19E9, 0x684E758A, 0x6E7E24AD, 0x2023C77F, 0x092311B0,  // 50
    0x80F2208D, 0xC18146EF, 0x06F4892B, 0xF835D109, 0x86AF5C92, 0x90F4656C, 0xE6D2C535, 0x2B4D4FAC,  // 58
    0x09DF0B3E, 0xECFE3ED7, 0x0F9579D1, 0x06A012B8, 0x29AB311C, 0x088A655A, 0x24FD086D, 0xF992DC30,  // 60
    0x48186B15, 0x46842D1F, 0xBC494675, 0xAA1EBE1D, 0x9FD2EEB2, 0x782693BA, 0x21B10239, 0x6D157C00,  // 68
    0x5F92C502, 0xA7C817EB, 0xA3E9EE75, 0x3C12416D, 0xA6738010, 0xDA50D794, 0x31C19AC7, 0x8B29DECA,  // 70
    0x3F86DDCF, 0x6AF96EB7, 0xD97847B1, 0xACA9A860, 0x37EB6297, 0x6D71A982, 0x59587B35, 0x4FEBD299,  // 78
    0x9C803B8C, 0xDAE4DBA0, 0x04805394, 0x7A009FBD, 0x1BA2DDF3, 0x9ECF06E8, 0x7A93BB8B, 0x84151192,  // 80
    0x7D88EC17, 0x74F625DE, 0xA3EF3401, 0x57E49622, 0xDD0BEFC0, 0xC57B6B6F, 0x9B4CE243, 0x6F7A7674,  // 88
    0x8EC9DF77, 0xCF6D389A, 0x01162F78, 0x81691FC9, 0x0AA38A0B, 0x46FED427, 0x0B1ACFD1, 0x88516DDF,  // 90
    0x0A5E76FF, 0x45263503, 0x7F2A6C92, 0x94E25425, 0x34BD1F7E, 0x5E20484B, 0x85E98F3E, 0xF9ED7B08,  // 98
    0x4CB04C09, 0x618E7E37, 0x8F1DED4B, 0x62BB5745, 0x6A3722DA, 0xD45FC3ED, 0x994A8712, 0x9C0E39B5,  // A0
    0x311D6ABF, 0xF0089405, 0xBC624099, 0xDB498293, 0xDEA5160D, 0xC6AC1085, 0xD5BFE4EC, 0x54754787,  // A8
    0x9D770C4B, 0x6BFBAAB2, 0xB3710575, 0x128A78FA, 0x48748C1C, 0xC0B3D5B0, 0xF70C4F6F, 0x9AC41C9E,  // B0
    0xE9FF9A52, 0xB4661B03, 0xF22CC37E, 0x32E61546, 0x39C6ED46, 0x4E1572C6, 0x429F25E4, 0x9D5DB30A,  // B8
    0xF8941FA3, 0xCFE26354, 0x434BAA60, 0xD16A5C84, 0xB7012706, 0xFD42B50F, 0x66DC15D5, 0x137C11A1,  // C0
    0x51E086E7, 0xEEC53836, 0x4CCFDCBD, 0xF53C3642, 0x9E074C5D, 0x5D9BFE2D, 0xA896F17C, 0x022B9DFE,  // C8
    0x46536B90, 0x90BFA3C4, 0x5BBE45AE, 0x1EA2F1A1, 0xF61330CE, 0x7018323C, 0x6EC47C38, 0xD3770A42,  // D0
    0xD7D0C196, 0xDBDC647B, 0x4854BE24, 0xECBEED81, 0x0AE8E1C3, 0x78A45B88, 0x0405F5ED, 0x4725BA1C,  // D8
    0x11DA4EA5, 0x88C0F21F, 0xAD95DC19, 0x53EDB0D9, 0xDF478461, 0xFF2ACBE3, 0xCF195A80, 0x933AAAC6,  // E0
    0xE65A0237, 0x55B5C79B, 0xCF60BD8E, 0xC681999A, 0x4DB73B95, 0x2FD7C6D6, 0x26E6B48A, 0xF1846446,  // E8
    0xF18499A7, 0x5A341E24, 0xB7CF49E0, 0xEED908FF, 0xC692AF34, 0x7399AD67, 0xD7F84A27, 0x62E8BFC0,  // F0
    0xA05DF086, 0x8BD2D5C6, 0xF26C3CCD, 0x9CA72495, 0xF9542098, 0xF5476E4F, 0xFC9894BA, 0x16944220,  // F8
};

namespace {

// Runs the first byte step for each of the 256 first bytes, plus the half of the second step that
// needs only the first result. HashByteStart2 then just xors in the second byte's table entry and
// adds, which works because xor can be regrouped freely.
constexpr HashByteStarts MakeByteStarts() {
    HashByteStarts starts{};
    for (uint32_t x = 0; x < 256; ++x) {
        // The formula of HashByteStep with h set to HASH_SEED, written out because that function
        // is not constexpr. Change both together, or HashU32 and HashU64 stop matching HashBytes.
        // For x = 0 the seed's top byte picks entry 0x32, so h is 0x325D1EAE + (0x5378CE3B ^
        // 0x2EB3C21D ^ 0x00C9747A) = 0xAF5F970A.
        const uint32_t h = HASH_SEED + (HASH_BYTE_TABLE[HASH_SEED >> 24] ^ HASH_BYTE_TABLE[x] ^ (HASH_SEED >> 6));
        // Continuing with x = 0, h >> 24 is 0xAF and mix is 0x54754787 ^ 0x02BD7E5C = 0x56C839DB.
        starts.entry[x] = {h, HASH_BYTE_TABLE[h >> 24] ^ (h >> 6)};
    }
    return starts;
}

}  // namespace

// Being constexpr, the table is filled at compile time and is ready even for static initialisers
// elsewhere that hash values.
constexpr HashByteStarts HASH_BYTE_STARTS = MakeByteStarts();

namespace {

template <bool FOLD, typename C>
struct TStrHashState {
    uint32_t h = HASH_SEED;
    // Shifted left by 3 per character, so the start value has left this word after 11 characters;
    // b and h still carry its effect.
    uint32_t a = 0xE2C15C9Du;
    uint32_t b = 0x2170A28Au;

    void Mix(C ch) {
        // 8-bit characters are sign-extended, 16-bit ones zero-extended.
        uint32_t c;
        // The cast through signed char gives the same result whether plain char is signed or not:
        // 0xE9 becomes 0xFFFFFFE9.
        if constexpr (sizeof(C) == 1)
            c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ch)));
        else
            c = static_cast<uint32_t>(ch);
        // Folding follows the widening, so an 8-bit character from 0x80 up is far above 'z' here
        // and stays as it is.
        if (FOLD && c >= 'a' && c <= 'z')
            c -= 32;
        // The order matters: b takes its table word from the new a, and h takes in both new
        // values. For a first 'a', a becomes 0x160AE489, entry 9 makes b 0x53544368, and h becomes
        // 0x5B02395F.
        a = (a << 3) ^ c;
        b += HASH_STR_MIX[a & 15];
        h ^= b + a;
    }
};

template <bool FOLD, typename C>
uint32_t HashString(const C* str, uint32_t count) {
    TStrHashState<FOLD, C> state;
    if (count == HASH_NO_LIMIT) {
        for (; *str; ++str)
            state.Mix(*str);
    } else {
        // The count is tested before the character, so str[count] is never read and a buffer of
        // count characters needs no terminator.
        for (uint32_t i = 0; i < count && str[i]; ++i)
            state.Mix(str[i]);
    }
    return state.h;
}

}  // namespace

uint32_t StrHash(const char* str, uint32_t count) {
    return HashString<false>(str, count);
}

// Agrees with the 8-bit form for text made up only of characters below 0x80.
uint32_t StrHash(const wchar* str, uint32_t count) {
    return HashString<false>(str, count);
}

uint32_t StrHashI(const char* str, uint32_t count) {
    return HashString<true>(str, count);
}

uint32_t StrHashI(const wchar* str, uint32_t count) {
    return HashString<true>(str, count);
}
