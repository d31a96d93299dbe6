/*
 * Turns the preferences of one location into a compact binary block and back, and also loads local
 * preferences from a text configuration. A block is a 16-bit version followed by sections, each
 * opened by a tag character and a 16-bit length. The Write functions append to one growing byte
 * array, and their Read counterparts share a Cursor whose position and failure state carry over
 * from one section to the next. A reader for a known tag finds the end of its section from the
 * contents, so each Read and Write pair must agree byte for byte. Settings are applied while
 * parsing, so whatever was read before a failure stays in effect.
 */
#include "Game/Pref/PrefData.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ConstLang.h"
#include "Game/Pref/PrefInternal.h"
#include "Game/Pref/PrefSeal.h"
#include "Services/BitIo/BitIo.h"
#include "Services/Config/Config.h"

namespace {

// Largest value that fits the 16-bit length and count fields of a section.
constexpr uint32_t MAX_WORD = 0xFFFF;

//============================================================================
// Byte helpers
//============================================================================

void PutU8(TFArray<uint8_t>* data, uint32_t value) {
    // Only the low eight bits are kept; the other Put helpers rely on this to split a value into
    // bytes.
    data->Add(static_cast<uint8_t>(value));
}

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12, which is what
// Cursor::U16 expects.
void PutU16(TFArray<uint8_t>* data, uint32_t value) {
    data->Add(static_cast<uint8_t>(value));
    data->Add(static_cast<uint8_t>(value >> 8));
}

void PutU32(TFArray<uint8_t>* data, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        data->Add(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites two bytes that were already added, for fields whose value is known only after the
// data behind them has been written.
void SetU16(TFArray<uint8_t>* data, uint32_t at, uint32_t value) {
    (*data)[at] = static_cast<uint8_t>(value);
    (*data)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A bounded reader over the data; running out sets a sticky failure.
struct Cursor {
    // Points into the caller's buffer, which must outlive the cursor; readers also take bitmap
    // pointers from it instead of copying.
    const uint8_t* pos;
    // One past the last readable byte.
    const uint8_t* end;
    bool failed = false;

    uint32_t Left() const {
        return static_cast<uint32_t>(end - pos);
    }
    // Checks without consuming. Once one check has failed, later ones fail too, even for sizes
    // that would still fit, so a caller may do several reads and test the failure once at the end.
    bool Need(uint32_t bytes) {
        if (failed || Left() < bytes)
            failed = true;
        return !failed;
    }
    // Yields 0 when the data has run out, which looks like a stored 0; callers must check the
    // failure state before acting on the result.
    uint32_t U8() {
        return Need(1) ? *pos++ : 0;
    }
    uint32_t U16() {
        if (!Need(2))
            return 0;
        const uint32_t value = pos[0] | (pos[1] << 8);
        pos += 2;
        return value;
    }
    uint32_t U32() {
        if (!Need(4))
            return 0;
        // The top byte is widened to unsigned first, because shifting a promoted int left by 24
        // could reach its sign bit.
        const uint32_t value = pos[0] | (pos[1] << 8) | (pos[2] << 16) | (static_cast<uint32_t>(pos[3]) << 24);
        pos += 4;
        return value;
    }
};

//============================================================================
// Bitmaps by persistent key
//============================================================================

// Bytes of a bitmap that covers keys up to and including largestKey: four
// per 32-bit word; 0 when there is no key.
uint32_t BitmapBytes(int32_t largestKey) {
    // Rounds up to whole 32-bit words: key 31 gives 4 bytes, key 32 gives 8. The negative case has
    // to be caught before the cast to unsigned.
    return largestKey < 0 ? 0 : 4 * (static_cast<uint32_t>(largestKey) / 32 + 1);
}

// A key beyond the bitmap counts as absent, so a short bitmap can be tested with any key. Key 10
// is bit 2 of byte 1.
bool BitmapTest(const uint8_t* bitmap, uint32_t bytes, uint32_t key) {
    return key / 8 < bytes && (bitmap[key / 8] >> (key % 8)) & 1;
}

// Has no bounds check, unlike BitmapTest; the caller's buffer must cover the key.
void BitmapSet(uint8_t* bitmap, uint32_t key) {
    bitmap[key / 8] |= static_cast<uint8_t>(1u << (key % 8));
}

// Works on any preference table whose info has a location and a key. The result is signed so that
// -1 can mean that the location has no entries, which BitmapBytes turns into an empty bitmap.
template <typename GetInfo>
int32_t LargestKey(uint32_t count, uint32_t location, GetInfo info) {
    int32_t largest = -1;
    for (uint32_t pref = 0; pref < count; ++pref) {
        if (info(pref).location == location && static_cast<int32_t>(info(pref).key) > largest)
            largest = static_cast<int32_t>(info(pref).key);
    }
    return largest;
}

// A section: tag and a u16 length filled in by End.
uint32_t BeginSection(TFArray<uint8_t>* data, char tag) {
    PutU8(data, static_cast<uint8_t>(tag));
    // An offset is returned, not a pointer, so it remains usable when later additions make the
    // array move its storage.
    const uint32_t at = data->Count();
    PutU16(data, 0);
    return at;
}

void EndSection(TFArray<uint8_t>* data, uint32_t at) {
    // The 2 removes the length field itself. With the field at offset 3 and 14 bytes in the array,
    // the section body is 9 bytes.
    const uint32_t sectionBytes = data->Count() - at - 2;
    ASSERTMSG(sectionBytes <= MAX_WORD, "sectionBytes <= MAX_WORD");
    SetU16(data, at, sectionBytes);
}

//============================================================================
// Writers
//============================================================================

void WriteFlags(uint32_t location, TFArray<uint8_t>* data) {
    // The body is a byte count n, then n bytes marking which keys exist, then n bytes with their
    // states. The first bitmap lets the reader tell a cleared flag from one that was not stored.
    // With 32 as the largest key, n is 8 and the body takes 17 bytes.
    const uint32_t at = BeginSection(data, 'f');
    const uint32_t n = BitmapBytes(LargestKey(PREF_FLAGS, location, PrefGetFlagInfo));
    uint8_t present[256] = {};
    uint8_t values[256] = {};
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        const PrefFlagInfo& info = PrefGetFlagInfo(pref);
        if (info.location != location)
            continue;
        BitmapSet(present, info.key);
        if (PrefGetFlag(pref))
            BitmapSet(values, info.key);
    }
    PutU8(data, n);
    data->AddArray(present, n);
    data->AddArray(values, n);
    EndSection(data, at);
}

// Stores only bindings that differ from the defaults, each as an index byte and a code byte, so
// unchanged bindings cost nothing.
void WriteKeys(TFArray<uint8_t>* data) {
    const uint32_t at = BeginSection(data, 'k');
    const uint32_t* keys = PrefGetKeys();
    const uint32_t* defaults = ConstKeyGetDefaultBindings();
    const uint32_t countAt = data->Count();
    // Placeholder for the entry count, filled in after the loop.
    PutU8(data, 0);
    uint32_t count = 0;
    for (uint32_t i = 0; i < PREF_KEYS; ++i) {
        if (keys[i] == defaults[i])
            continue;
        PutU8(data, i);
        // The comparison above uses the whole code, but the block holds only its low byte.
        PutU8(data, keys[i] & 0xFF);
        ++count;
    }
    (*data)[countAt] = static_cast<uint8_t>(count);
    EndSection(data, at);
}

void WriteText(const wchar* text, TFArray<uint8_t>* data) {
    // At most 254 characters, so that the count (characters and terminator)
    // fits its byte.
    uint32_t length = StrLen(text);
    if (length > PREF_FILE_STRING_MAX_CHARS)
        length = PREF_FILE_STRING_MAX_CHARS;
    // The count includes the terminator, so an empty text is stored as count 1 and one zero unit,
    // and a three-letter text takes 1 + 8 bytes. A count of 0 is never written.
    PutU8(data, length + 1);
    for (uint32_t i = 0; i < length; ++i)
        PutU16(data, text[i]);
    PutU16(data, 0);
}

// Strings carry no key; their place in the section identifies them. Each string of the location is
// therefore written, even an empty one, in table order, and ReadStrings walks the table in the
// same way.
void WriteStrings(uint32_t location, TFArray<uint8_t>* data) {
    const uint32_t at = BeginSection(data, 's');
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
        if (PrefGetStringInfo(pref).location != location)
            continue;
        // The login session is held sealed already (PrefPortalCredential).
        WriteText(PrefGetString(pref), data);
    }
    EndSection(data, at);
}

void WriteValues(uint32_t location, TFArray<uint8_t>* data) {
    const uint32_t at = BeginSection(data, 'v');
    const uint32_t n = BitmapBytes(LargestKey(PREF_VALUES, location, PrefGetValueInfo));
    uint8_t present[256] = {};
    // The value of each present key.
    uint32_t byKey[256 * 8];
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
        const PrefValueInfo& info = PrefGetValueInfo(pref);
        if (info.location != location)
            continue;
        BitmapSet(present, info.key);
        byKey[info.key] = PrefGetValueForFile(pref);
    }
    PutU8(data, n);
    data->AddArray(present, n);
    CBitWriter writer;
    writer.Init(data);
    // Goes by key and not by table index, because the reader has only the bitmap to tell which
    // value comes next in the bit stream.
    for (uint32_t key = 0; key < n * 8; ++key) {
        if (!BitmapTest(present, n, key))
            continue;
        const uint32_t code = PrefDataWidthCode(byKey[key]);
        // Two bits select a field of 4, 8, 16 or 32 bits. The value 5 gets code 0 and takes 6 bits
        // in all; 200 gets code 2 and takes 18.
        writer.Write(2, code);
        writer.Write(4u << code, byKey[key]);
    }
    // Has to precede EndSection, which measures the section by the array's size; bits still held
    // in the writer would otherwise be missing from the length.
    writer.Flush();
    EndSection(data, at);
}

void WriteWindows(uint32_t location, TFArray<uint8_t>* data) {
    const uint32_t at = BeginSection(data, 'w');
    const uint32_t n = BitmapBytes(LargestKey(PREF_WINDOWS, location, PrefGetWindowInfo));
    uint8_t present[256] = {};
    // Table index of the window for each present key; the other entries stay uninitialized and are
    // not read.
    int32_t byKey[256 * 8];
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
        const PrefWindowInfo& info = PrefGetWindowInfo(pref);
        if (info.location != location)
            continue;
        BitmapSet(present, info.key);
        byKey[info.key] = static_cast<int32_t>(pref);
    }
    PutU8(data, n);
    data->AddArray(present, n);
    // Placements follow in ascending key order, matching the bitmap. They vary in size, so the
    // reader must decode each one to find the next.
    for (uint32_t key = 0; key < n * 8; ++key) {
        if (!BitmapTest(present, n, key))
            continue;
        PrefWindow window;
        PrefGetWindow(static_cast<uint32_t>(byKey[key]), &window);
        PrefDataEncodePlacement(window, data);
    }
    EndSection(data, at);
}

// Unlike flags, values and windows, each item carries its full 32-bit key, so there is no bitmap
// and items stand in table order.
void WriteEnums(uint32_t location, TFArray<uint8_t>* data) {
    // The length counts only the items, not the item count before them.
    PutU8(data, 'e');
    const uint32_t at = data->Count();
    PutU16(data, 0);
    PutU16(data, 0);
    uint32_t itemCount = 0;
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref) {
        const PrefEnumInfo& info = PrefGetEnumInfo(pref);
        if (info.location != location)
            continue;
        PutU32(data, info.key);
        PutU32(data, PrefGetEnumIndex(pref));
        ++itemCount;
    }
    // Each item is a 4-byte key and a 4-byte index: three items give a length of 24 and a count of
    // 3.
    const uint32_t sectionBytes = itemCount * 8;
    ASSERTMSG(sectionBytes <= MAX_WORD, "sectionBytes <= MAX_WORD");
    ASSERTMSG(itemCount <= MAX_WORD, "itemCount <= MAX_WORD");
    SetU16(data, at, sectionBytes);
    SetU16(data, at + 2, itemCount);
}

//============================================================================
// Readers: each parses from the cursor and reports running out of data
//============================================================================

void ReadFlags(uint32_t location, Cursor& in) {
    const uint32_t n = in.U8();
    // Both bitmaps are checked together, so no flag changes if either is cut short.
    if (!in.Need(2 * n))
        return;
    const uint8_t* present = in.pos;
    const uint8_t* values = in.pos + n;
    in.pos += 2 * n;
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        const PrefFlagInfo& info = PrefGetFlagInfo(pref);
        // A flag whose key is not marked present keeps its current state.
        if (info.location == location && BitmapTest(present, n, info.key))
            PrefSetFlagInternal(pref, BitmapTest(values, n, info.key) ? 1 : 0, false);
    }
}

void ReadKeys(uint32_t location, Cursor& in) {
    uint32_t keys[PREF_KEYS];
    // Starts from the current bindings, so an index not listed keeps what it has now. As WriteKeys
    // leaves out default bindings, the saved set is reproduced in full only if the omitted ones
    // are at their defaults when reading starts.
    MemCopy(keys, PrefGetKeys(), sizeof(keys));
    const uint32_t count = in.U8();
    for (uint32_t i = 0; i < count && !in.failed; ++i) {
        const uint32_t index = in.U8();
        const uint32_t code = in.U8();
        if (in.failed)
            break;
        if (index >= PREF_KEYS) {
            LogPrintf(LOG_ERROR, "Pref: key binding index %u out of range", index);
            // Setting the failure here ends the parsing of the whole block, not just of this
            // section.
            in.failed = true;
            break;
        }
        keys[index] = code;
    }
    // What was read counts even when the section stopped early.
    if (location == PREF_LOCATION_ACCOUNT)
        PrefSetKeysInternal(PREF_KEYS, keys, false);
}

void ReadStrings(uint32_t location, Cursor& in) {
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
        if (PrefGetStringInfo(pref).location != location)
            continue;
        const uint32_t count = in.U8();
        if (!in.Need(2 * count))
            return;
        // WriteText does not produce a count of 0; such an entry leaves the string as it is and
        // takes up only its count byte.
        if (count == 0)
            continue;
        // count (at most 255) units: the text and its terminator.
        wchar text[PREF_STRING_CHARS];
        for (uint32_t i = 0; i < count; ++i)
            text[i] = static_cast<wchar>(in.pos[2 * i] | (in.pos[2 * i + 1] << 8));
        // Forces termination whatever the last stored unit holds.
        text[count - 1] = 0;
        in.pos += 2 * count;
        // The login session stays sealed until the login opens it.
        PrefSetStringInternal(pref, text, false);
        // One of these strings can hold the login session, so the stack copy is cleared before the
        // buffer goes out of scope.
        MemWipe(text, sizeof(text));
    }
}

void ReadValues(uint32_t location, Cursor& in) {
    const uint32_t n = in.U8();
    if (!in.Need(n))
        return;
    const uint8_t* present = in.pos;
    in.pos += n;
    CBitReader reader;
    // The size of the bit stream is not stored separately, so the reader is given all the
    // remaining data and BytesRead later tells how much of it belonged to this section.
    reader.Init(in.pos, in.Left());
    for (uint32_t key = 0; key < n * 8; ++key) {
        if (!BitmapTest(present, n, key))
            continue;
        const uint32_t code = reader.Read(2);
        // The value is taken from the stream before any lookup. A key unknown to this location is
        // thereby skipped, and the following values stay aligned.
        const uint32_t value = reader.Read(4u << code);
        // Checked before the value is used, so a failed read is not applied; values set earlier in
        // the loop remain.
        if (reader.GetError())
            break;
        for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
            const PrefValueInfo& info = PrefGetValueInfo(pref);
            if (info.location == location && info.key == key) {
                PrefSetValueFromFile(pref, value);
                break;
            }
        }
    }
    in.pos += reader.BytesRead();
    if (reader.GetError())
        in.failed = true;
}

void ReadWindows(uint32_t location, Cursor& in) {
    const uint32_t n = in.U8();
    if (!in.Need(n))
        return;
    const uint8_t* present = in.pos;
    in.pos += n;
    for (uint32_t key = 0; key < n * 8; ++key) {
        if (!BitmapTest(present, n, key))
            continue;
        PrefWindow window;
        // Decoded before the key is looked up, so that the cursor also moves past placements no
        // window claims.
        const uint32_t taken = PrefDataDecodePlacement(in.pos, in.Left(), &window);
        if (!taken) {
            in.failed = true;
            return;
        }
        in.pos += taken;
        for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
            const PrefWindowInfo& info = PrefGetWindowInfo(pref);
            if (info.location == location && info.key == key) {
                PrefSetWindowInternal(pref, window, false);
                break;
            }
        }
    }
}

void ReadEnums(uint32_t location, Cursor& in) {
    // The loop goes by this item count, which follows the section length that PrefDataRead has
    // already consumed.
    const uint32_t count = in.U16();
    for (uint32_t i = 0; i < count && !in.failed; ++i) {
        const uint32_t key = in.U32();
        const uint32_t index = in.U32();
        // A failed read yields 0, which could match a real key, so this test must come before the
        // search.
        if (in.failed)
            return;
        for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref) {
            const PrefEnumInfo& info = PrefGetEnumInfo(pref);
            if (info.location == location && info.key == key) {
                // An index past the option's table is logged and ignored.
                PrefSetEnumIndexInternal(pref, index, false);
                break;
            }
        }
    }
}

// Account and character data share one version number while local data has its own, so either can
// change without invalidating the other.
uint32_t ExpectedVersion(uint32_t location) {
    switch (location) {
        case PREF_LOCATION_ACCOUNT:
        case PREF_LOCATION_CHARACTER:
            return PREF_VERSION;
        case PREF_LOCATION_LOCAL:
            return PREF_VERSION_LOCAL;
        default:
            FATAL("No valid case for switch variable 'location'");
            return 0;
    }
}

}  // namespace

//============================================================================
// Interface
//============================================================================

uint32_t PrefDataWidthCode(uint32_t value) {
    // Zero is handled apart because __builtin_clz is undefined for it.
    const int32_t highest = value ? 31 - __builtin_clz(value) : -1;
    if (highest <= 2)
        return 0;
    if (highest <= 6)
        return 1;
    if (highest <= 14)
        return 2;
    return 3;
}

// Stores each axis as the position of one edge plus an extent to the opposite edge. The flags
// choose the edge, and left and top win if both flags of an axis are set. With the left and top
// flags, edges 10 to 110 across and 20 to 320 down become 10, 100 and 20, 300. The first pair fits
// the byte form and the second does not, giving 1 + 2 + 4 = 7 bytes.
void PrefDataEncodePlacement(const PrefWindow& window, TFArray<uint8_t>* data) {
    // 64-bit arithmetic keeps the differences below from overflowing for 32-bit coordinates.
    const int64_t left = PrefRoundCoord(window.left);
    const int64_t top = PrefRoundCoord(window.top);
    const int64_t right = PrefRoundCoord(window.right);
    const int64_t bottom = PrefRoundCoord(window.bottom);
    int64_t pair[2][2];
    if (window.flags & PREF_WINDOW_FLAG_LEFT)
        pair[0][0] = left, pair[0][1] = right - left;
    else if (window.flags & PREF_WINDOW_FLAG_RIGHT)
        pair[0][0] = right, pair[0][1] = left - right;
    else
        pair[0][0] = left, pair[0][1] = left - right;
    if (window.flags & PREF_WINDOW_FLAG_TOP)
        pair[1][0] = top, pair[1][1] = bottom - top;
    else if (window.flags & PREF_WINDOW_FLAG_BOTTOM)
        pair[1][0] = bottom, pair[1][1] = top - bottom;
    else
        pair[1][0] = top, pair[1][1] = top - bottom;
    // The low five bits carry the window flags; bits 0x20 and 0x40 are reserved for the form of
    // the horizontal and vertical pair.
    uint32_t header = window.flags & 0x1F;
    bool byteForm[2];
    for (uint32_t i = 0; i < 2; ++i) {
        // Edges in the opposite order for the chosen anchor would give a negative extent, which
        // the unsigned field cannot hold; they collapse to zero size at the anchor.
        if (pair[i][1] < 0)
            pair[i][1] = 0;
        // Each axis is judged alone, so one may use two bytes and the other four. Both numbers of
        // a pair must fit for the short form.
        byteForm[i] = pair[i][1] <= 254 && pair[i][0] >= -126 && pair[i][0] <= 126;
        if (byteForm[i])
            header |= 0x20u << i;
    }
    PutU8(data, header);
    for (uint32_t i = 0; i < 2; ++i) {
        if (byteForm[i]) {
            PutU8(data, static_cast<uint8_t>(static_cast<int8_t>(pair[i][0])));
            PutU8(data, static_cast<uint8_t>(pair[i][1]));
        } else {
            // Out of the 16-bit range, positions and extents are held at its ends.
            const int64_t position = pair[i][0] < INT16_MIN ? INT16_MIN : pair[i][0] > INT16_MAX ? INT16_MAX : pair[i][0];
            const int64_t extent = pair[i][1] > UINT16_MAX ? UINT16_MAX : pair[i][1];
            PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(position)));
            PutU16(data, static_cast<uint16_t>(extent));
        }
    }
}

// Returns the number of bytes used, 5 to 9, or 0 if the data is too short. Zero is unambiguous
// because even the shortest placement has a header and two byte pairs.
uint32_t PrefDataDecodePlacement(const void* data, uint32_t bytes, PrefWindow* window) {
    Cursor in{static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes};
    const uint32_t header = in.U8();
    float pair[2][2];
    for (uint32_t i = 0; i < 2; ++i) {
        if (header & (0x20u << i)) {
            // The cast through int8_t restores the sign: byte 0xF6 becomes -10.
            pair[i][0] = static_cast<float>(static_cast<int8_t>(in.U8()));
            pair[i][1] = static_cast<float>(in.U8());
        } else {
            pair[i][0] = static_cast<float>(static_cast<int16_t>(in.U16()));
            pair[i][1] = static_cast<float>(in.U16());
        }
    }
    // One test covers all the reads above, and it comes before the first store, so the caller's
    // window is untouched on failure.
    if (in.failed)
        return 0;
    const uint32_t flags = header & 0x1F;
    window->flags = flags;
    // Must mirror the edge choice in PrefDataEncodePlacement, including the precedence of left
    // over right. Without either flag the extent was left minus right, so it is subtracted here.
    if (flags & PREF_WINDOW_FLAG_LEFT)
        window->left = pair[0][0], window->right = pair[0][0] + pair[0][1];
    else if (flags & PREF_WINDOW_FLAG_RIGHT)
        window->right = pair[0][0], window->left = pair[0][0] + pair[0][1];
    else
        window->left = pair[0][0], window->right = pair[0][0] - pair[0][1];
    if (flags & PREF_WINDOW_FLAG_TOP)
        window->top = pair[1][0], window->bottom = pair[1][0] + pair[1][1];
    else if (flags & PREF_WINDOW_FLAG_BOTTOM)
        window->bottom = pair[1][0], window->top = pair[1][0] + pair[1][1];
    else
        window->top = pair[1][0], window->bottom = pair[1][0] - pair[1][1];
    return static_cast<uint32_t>(in.pos - static_cast<const uint8_t*>(data));
}

// Appends to the array without clearing it. The version has to come first, since PrefDataRead
// checks it before parsing any section.
void PrefDataWrite(uint32_t location, TFArray<uint8_t>* data) {
    ASSERTMSG(data, "data");
    PutU16(data, ExpectedVersion(location));
    WriteFlags(location, data);
    // Key bindings belong to the account, so the other locations get no such section.
    if (location == PREF_LOCATION_ACCOUNT)
        WriteKeys(data);
    WriteStrings(location, data);
    WriteValues(location, data);
    WriteWindows(location, data);
    WriteEnums(location, data);
}

// Returns false, with no setting changed, for missing data, fewer than two bytes or a version
// other than the expected one. Returns true once parsing has begun, even if damage stops it; the
// settings read up to that point are kept, so true does not mean that everything was loaded.
bool PrefDataRead(uint32_t location, const void* data, uint32_t bytes) {
    const uint32_t version = ExpectedVersion(location);
    if (!data || bytes < 2)
        return false;
    Cursor in{static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes};
    const uint32_t stored = in.U16();
    if (stored > version) {
        LogPrintf(LOG_ERROR, "Pref: preference data of version %u are newer than %u", stored, version);
        return false;
    }
    if (stored < version) {
        // Older local data are replaced by empty data of the current version;
        // older account and character data have no conversion.
        return false;
    }
    // A section header takes three bytes, so one or two leftover bytes end the loop without being
    // treated as damage.
    while (in.Left() >= 3 && !in.failed) {
        const uint32_t tag = in.U8();
        // Used only to step over unknown tags. The known readers do not receive it, so each must
        // consume exactly what its writer produced, or the next tag is read from the wrong place.
        const uint32_t length = in.U16();
        switch (tag) {
            case 'e':
                ReadEnums(location, in);
                break;
            case 'f':
                ReadFlags(location, in);
                break;
            case 'k':
                ReadKeys(location, in);
                break;
            case 's':
                ReadStrings(location, in);
                break;
            case 'v':
                ReadValues(location, in);
                break;
            case 'w':
                ReadWindows(location, in);
                break;
            default:
                // A length beyond the remaining data marks the cursor as failed, which ends the
                // loop.
                if (!in.Need(length))
                    break;
                in.pos += length;
                break;
        }
    }
    if (in.failed)
        LogPrintf(LOG_ERROR, "Pref: damaged preference data of location %u; reading stopped", location);
    return true;
}

// Loads local preferences from text that is either UTF-16, recognized by its FF FE mark, or UTF-8
// with or without a mark. Each lookup passes the current setting as the fallback, so a key absent
// from the text leaves its preference as it was.
void PrefDataReadText(const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    TFArray<wchar> text;
    if (bytes >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        // An odd trailing byte is dropped: 9 bytes give 3 units after the mark.
        const uint32_t units = (bytes - 2) / 2;
        text.SetCount(units + 1);
        for (uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<wchar>(p[2 + 2 * i] | (p[3 + 2 * i] << 8));
        text[units] = 0;
    } else {
        if (bytes >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
            p += 3, bytes -= 3;
        // One unit per byte is enough, because UTF-8 never expands to more UTF-16 units than it
        // has bytes; the extra one is for the terminator.
        text.SetCount(bytes + 1);
        const uint32_t units = StrUtf8ToUtf16(text.Ptr(), reinterpret_cast<const char*>(p), bytes + 1, bytes);
        text[units] = 0;
    }
    Config::CConfigFile* config = ConfigFileCreate(nullptr, text.Ptr());
    const wchar* section = u"Prefs";
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        const PrefFlagInfo& info = PrefGetFlagInfo(pref);
        // A flag with an empty name has no key to look up in the text and is passed over; the
        // values below follow the same rule.
        if (info.location != PREF_LOCATION_LOCAL || !info.name[0])
            continue;
        PrefSetFlagInternal(pref, ConfigFileGetKeyUInt(config, section, info.name, 0, PrefGetFlag(pref)), false);
    }
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref) {
        const PrefEnumInfo& info = PrefGetEnumInfo(pref);
        if (info.location != PREF_LOCATION_LOCAL)
            continue;
        PrefSetEnumIndexInternal(pref, ConfigFileGetKeyUInt(config, section, info.name, 0, PrefGetEnumIndex(pref)),
                                 false);
    }
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
        const PrefValueInfo& info = PrefGetValueInfo(pref);
        if (info.location != PREF_LOCATION_LOCAL || !info.name[0])
            continue;
        // Uses the same file form of a value as the binary sections, for both the fallback and the
        // result, so the two formats convert values alike.
        PrefSetValueFromFile(pref, ConfigFileGetKeyUInt(config, section, info.name, 0, PrefGetValueForFile(pref)));
    }
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
        const PrefStringInfo& info = PrefGetStringInfo(pref);
        if (info.location != PREF_LOCATION_LOCAL)
            continue;
        PrefSetStringInternal(pref, ConfigFileGetKeyString(config, section, info.name, 0, PrefGetString(pref)),
                              false);
    }
    ConfigFileFree(config);
}
