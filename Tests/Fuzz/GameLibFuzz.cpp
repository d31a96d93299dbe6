// Player text through the game library's checks: names of every kind in
// every mode, e-mail addresses and chat lines. The first bytes pick the
// kind, the mode and the destination size; the rest is 16-bit text. Every
// check writes within its destination and terminates it.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/GameLib/GmChatText.h"
#include "Services/GameLib/GmName.h"

namespace {

// Runs one text through the name check, the e-mail check, the chat filter and the folding, all
// writing to one buffer that is refilled with a guard value between calls. The buffer is four
// units longer than the size the callee is told, so that a write past the end shows up in the
// spare units. A last folding into a buffer sized for the text must keep every unit.
constexpr wchar GUARD = 0x7E7E;

// A zero counts only within the first chars units, the part the callee was given.
bool Terminated(const std::vector<wchar>& dst, uint32_t chars) {
    for (uint32_t i = 0; i < chars; ++i) {
        if (!dst[i])
            return true;
    }
    return false;
}

bool Guarded(const std::vector<wchar>& dst, uint32_t chars) {
    for (size_t i = chars; i < dst.size(); ++i) {
        if (dst[i] != GUARD)
            return false;
    }
    return true;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint32_t kind = in.U8() % NAME_KINDS;
    const uint32_t mode = in.U8() % NAME_MODES;
    // The size runs from 2 to 81: a byte of 0 gives 2, 79 gives 81 and 80 wraps to 2. There is
    // room for at least one unit and the terminator.
    const uint32_t chars = 2 + in.U8() % 80;
    const FuzzBytes rest = in.Rest();
    // The conversion stops at the first zero unit, so text holds no zero inside. The callees
    // therefore see all of it through c_str(), and the last loop may demand that no folded unit is
    // zero.
    const std::u16string text = FuzzWideText(rest.data(), rest.size());

    std::vector<wchar> dst(chars + 4, GUARD);
    uint32_t failed = 0, vacant = 0;
    NameCheck(kind, dst.data(), text.c_str(), chars, mode, &failed, &vacant);
    FUZZ_CHECK(Guarded(dst, chars));

    std::fill(dst.begin(), dst.end(), GUARD);
    NameEmailResult result{};
    // The low bit of the kind doubles as the switch for the flag, so odd kinds set it.
    NameValidateEmail(&result, dst.data(), text.c_str(), chars, kind & 1 ? NAME_EMAIL_FLAG_NO_DOT : 0);
    FUZZ_CHECK(Guarded(dst, chars) && Terminated(dst, chars));
    FUZZ_CHECK(result.code == 0 || result.code == NAME_ERR_TOO_SHORT || result.code == NAME_ERR_BAD_CHARS ||
               result.code == NAME_ERR_TOO_LONG);

    // Without the refill, a zero left by the call before could satisfy Terminated.
    std::fill(dst.begin(), dst.end(), GUARD);
    uint32_t flags = 0;
    const uint32_t error = ChatTextFilter(dst.data(), text.c_str(), chars, &flags);
    FUZZ_CHECK(Guarded(dst, chars) && Terminated(dst, chars));
    // Error and flags must agree both ways: refused text has some flag set, accepted text none.
    FUZZ_CHECK((error == 0) == (flags == 0));
    FUZZ_CHECK(error == 0 || error == CHAT_TEXT_ERR_VALIDATION_FAILED);

    std::fill(dst.begin(), dst.end(), GUARD);
    ChatFilterFoldText(dst.data(), text.c_str(), chars);
    FUZZ_CHECK(Guarded(dst, chars) && Terminated(dst, chars));
    // Room for the whole text holds it unit for unit.
    std::vector<wchar> folded(text.size() + 1 + 4, GUARD);
    ChatFilterFoldText(folded.data(), text.c_str(), static_cast<uint32_t>(text.size() + 1));
    // A text of 5 units gets a size of 6 in a buffer of 10: index 5 must hold the terminator and 6
    // to 9 the guard.
    FUZZ_CHECK(folded[text.size()] == 0 && Guarded(folded, static_cast<uint32_t>(text.size() + 1)));
    for (size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(folded[i] != 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    struct Sample {
        const char* name;
        uint8_t kind, mode, chars;
        std::u16string text;
    };
    const Sample samples[] = {
        {"english-name", 0, NAME_MODE_ENGLISH, 20, u"Aldric Stormvale"},
        {"chs-name", 1, NAME_MODE_CHS, 16, u"\u4e2d\u6587\u540d"},
        {"jpn-name", 2, NAME_MODE_JPN, 16, u"\u3072\u3089\u30ab\u30bf\u6f22"},
        {"kor-name", 3, NAME_MODE_KOR, 16, u"\ud55c\uad6d\uc5b4"},
        {"email", 4, NAME_MODE_ENGLISH, 64, u"Player.One+tag@Example.test"},
        {"chat", 0, NAME_MODE_CHT, 40, u"Hello \uff21\uff22 \u30ab\uff76 \x01 world!"},
        {"cut", 1, NAME_MODE_ENGLISH, 4, u"much too long for the room"},
    };
    for (const Sample& s : samples) {
        // Undoes the 2 + byte % 80 of FuzzOne: a size of 20 is stored as 18 and read back as 20.
        // This holds for sizes from 2 to 81.
        FuzzBytes seed = {s.kind, s.mode, static_cast<uint8_t>(s.chars - 2)};
        const FuzzBytes text = FuzzWideBytes(s.text, false);
        seed.insert(seed.end(), text.begin(), text.end());
        seeds->push_back({s.name, seed});
    }
}
