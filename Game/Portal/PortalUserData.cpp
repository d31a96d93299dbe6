/*
 * Turns the XML pairs a portal user publishes into a packed binary record and back, merges that
 * record into the client's copy of the user and reports what differed. The KEYS table decides how
 * PlPack reads each element. s_record, the CLayout calls in PlPack and the cursor reads in
 * PlUnpack describe one and the same field sequence and have to change together. The presence bits
 * tell PlUserDataApply which keys arrived in readable form. Its result goes to PlUserDataNotify,
 * which has to run afterwards on the same data, because it reads the new values from there.
 */
#include "Game/Portal/PortalUserData.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcPortalPackers.h"
#include "Game/Portal/PortalRecord.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace PortalClient {

namespace {

// Selects the parse rule in PlPack's switch. The rules differ in what an empty value means:
// numbers and pairs reject it, a GUID ignores it, a string stores empty text and a bit is cleared
// by it.
enum EFieldType : uint32_t {
    FIELD_BYTE = 0,
    FIELD_BIT = 1,
    FIELD_U32 = 2,
    FIELD_U32_PAIR = 3,
    FIELD_GUID = 4,
    FIELD_STRING = 5,
    FIELD_U16 = 6,
};

// Names the local variable of PlPack that receives the parsed value. Several keys share a field
// type, so the type alone can't tell where the value goes.
enum EField : uint32_t {
    F_IE,
    F_IM,
    F_IG,
    F_PVP,
    F_QI,
    F_CN,
    F_CS,
    F_M,
    F_S,
    F_P,
    F_LFG,
    F_HS,
};

// One known key: its exact element name, the parse rule, the destination and the presence bit set
// once the value is accepted.
struct KeyEntry {
    const char* key;
    uint32_t fieldType;
    uint32_t field;
    uint32_t presence;
    // Depends on fieldType: for FIELD_STRING the longest text in characters, for FIELD_BIT the
    // mask to set or clear, otherwise 0. PlPack asserts that strings and bits have a nonzero one.
    uint32_t parameter;
};

// Tried in this order; names match exactly.
constexpr KeyEntry KEYS[] = {
    {"IE", FIELD_U16, F_IE, PL_HAS_IE, 0},
    {"_IM", FIELD_U16, F_IM, PL_HAS_IM, 0},
    {"_IG", FIELD_GUID, F_IG, PL_HAS_IG, 0},
    {"_PVP", FIELD_GUID, F_PVP, PL_HAS_PVP, 0},
    {"_QI", FIELD_U16, F_QI, PL_HAS_QI, 0},
    {"CN", FIELD_STRING, F_CN, PL_HAS_CN, PL_CHARACTER_NAME_CHARS},
    {"CS", FIELD_STRING, F_CS, PL_HAS_CS, PL_SUMMARY_CHARS},
    {"M", FIELD_U16, F_M, PL_HAS_M, 0},
    {"S", FIELD_U16, F_S, PL_HAS_S, 0},
    {"P", FIELD_U32_PAIR, F_P, PL_HAS_P, 0},
    {"LFG", FIELD_BIT, F_LFG, PL_HAS_LFG, 1},
    {"HS", FIELD_U32, F_HS, PL_HAS_HS, 0},
};

// Fills the id slot at the head of the record. PlUnpack reads it only to step over it.
constexpr uint32_t NO_MSG_ID = 0xFFFF;

// Shortens the schema tables below. param is the size limit of a string or array, and ref points
// to the schema of an array's elements.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

// The schema of one unknown name. The extra character is for the terminator, so the limit matches
// the cut to PL_UNKNOWN_KEY_CHARS in PlPack.
MsgFieldDef s_unknownKey[] = {F(MP_CSTRING, PL_UNKNOWN_KEY_CHARS + 1), F(MP_END)};
// The record's field order, used for packing and unpacking alike. Each entry answers to one
// CLayout call in PlPack, except the array, which takes two: a count byte and then a pointer. That
// byte is why PL_UNKNOWN_KEYS_MAX can't go above 255 with this array type.
MsgFieldDef s_record[] = {F(MP_MSGID, NO_MSG_ID),
                          F(MP_DWORD),
                          F(MP_DWORD),
                          F(MP_WORD),
                          F(MP_BYTES16),
                          F(MP_WORD),
                          F(MP_BYTES16),
                          F(MP_WORD),
                          F(MP_STRING, PL_CHARACTER_NAME_CHARS + 1),
                          F(MP_STRING, PL_SUMMARY_CHARS + 1),
                          F(MP_WORD),
                          F(MP_WORD),
                          F(MP_DWORD),
                          F(MP_DWORD),
                          F(MP_BYTE),
                          F(MP_BYTE),
                          F(MP_ARRAY_VAR_SMALL, PL_UNKNOWN_KEYS_MAX, s_unknownKey),
                          F(MP_END)};

// The whole text as a decimal number not above max.
bool ParseDecimal(const char* text, size_t length, uint64_t max, uint64_t* out) {
    // Empty text is a failure, not 0. This is what makes the pair "5," and a summary with an empty
    // token fail.
    if (!text || !length)
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Tested after each digit, so value is at most max before the next multiplication. With
        // the limits of 32 bits or less passed in this code, the 64-bit value can't wrap. For max
        // 65535, "65536" fails at its fifth digit, where 6553 * 10 + 6 exceeds the limit.
        if (value > max)
            return false;
    }
    *out = value;
    return true;
}

// Checks the digits before narrowing, so the cast to char can't turn some other wide character
// into a digit. The range and the empty case are left to the narrow overload.
bool ParseDecimal(const wchar* text, size_t length, uint64_t max, uint64_t* out) {
    std::string narrow;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        narrow += static_cast<char>(text[i]);
    }
    return ParseDecimal(narrow.c_str(), narrow.size(), max, out);
}

// The record's structure as the schema lays it out in memory: fields packed,
// strings and arrays by pointer into storage that outlives the packing.
class CLayout {
public:
    void U8(uint32_t v) { Put(&v, 1); }
    void U16(uint32_t v) { Put(&v, 2); }
    void U32(uint32_t v) { Put(&v, 4); }
    void Bytes16(const Guid& g) { Put(&g, 16); }
    void Ptr(const void* p) { Put(&p, sizeof(p)); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Appends the first n bytes as they lie in memory, without padding. For U8 and U16 these are
    // the low bytes of the value on a little-endian machine: U16(0x1234) appends 0x34, 0x12.
    void Put(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    std::vector<uint8_t> m_bytes;
};

// A wide text copied from the record, at most chars characters, with a check
// that it lies in the unpacked buffer.
bool CopyText(const void* text, const uint8_t* begin, const uint8_t* end, wchar* dest, uint32_t chars) {
    // Set first, so that a null text and every failure below leave an empty string in dest.
    dest[0] = 0;
    if (!text)
        return true;
    const uint8_t* p = static_cast<const uint8_t*>(text);
    if (p < begin || p >= end)
        return false;
    // Whole characters left up to the end of the buffer: 7 remaining bytes give room for 3. The
    // scan below stays within that number even when no terminator follows.
    const size_t room = static_cast<size_t>(end - p) / sizeof(wchar);
    size_t length = 0;
    const wchar* w = static_cast<const wchar*>(text);
    while (length < room && w[length])
        ++length;
    // Reaching room means that no terminator was found inside the buffer. The second test keeps
    // the terminator within dest, which has to hold chars + 1 characters: with chars 20, a text of
    // 20 passes and one of 21 fails.
    if (length == room || length > chars)
        return false;
    memcpy(dest, w, length * sizeof(wchar));
    dest[length] = 0;
    return true;
}

// Stateless adapter from the packer interface to PlPack, so one shared instance serves all calls.
class CPacker final : public IGcUserAppDataPacker {
public:
    bool Pack(uint32_t changeId, const RapidXml::IXElem* appData, TFArray<uint8_t>* buffer, ITempHeap* heap,
              const void** data, uint32_t* bytes) override {
        return PlPack(changeId, appData, buffer, heap, data, bytes);
    }
};

// Registered by address, hence an object of static lifetime and not a local of PlRegisterPacker.
CPacker s_packer;
std::once_flag s_registered;

// Registers the packer during startup. The null result means there is no exit function to run.
StartupExitFn Startup() {
    PlRegisterPacker();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_PORTAL, "Game.Portal.UserData", Startup);

}  // namespace

// Can be called again and from several threads: call_once lets one call register and makes the
// others wait for it. Later calls do nothing, even if a different packer has been set since.
void PlRegisterPacker() {
    std::call_once(s_registered, [] { GamePortalEventSetUserAppDataPacker(&s_packer); });
}

bool PlPack(uint32_t changeId, const RapidXml::IXElem* appData, TFArray<uint8_t>* buffer, ITempHeap* heap,
            const void** data, uint32_t* bytes) {
    ASSERTMSG(!changeId, "!changeId");
    ASSERTMSG(appData, "xappData");
    ASSERTMSG(buffer && data && bytes, "buffer && data && bytes");
    // Repeats the pointer checks as ordinary control flow, so a null argument also ends in false.
    // The outputs are reset only after this, since they may be null themselves.
    if (!appData || !buffer || !data || !bytes)
        return false;
    (void)heap;
    *data = nullptr;
    *bytes = 0;

    uint32_t presence = 0;
    uint32_t shard = 0;
    uint32_t ie = 0, im = 0, qi = 0, mapId = 0, sectorId = 0;
    Guid ig{}, pvp{};
    std::u16string characterName, summary;
    uint32_t pair[2] = {};
    uint32_t lfgValue = 0, lfgGiven = 0;
    // Owns the unknown names until packing is done, because the record stores only pointers to
    // their characters.
    std::deque<std::string> unknown;
    // The wire bytes of everything but the unknown names, generously.
    uint32_t wireBytes = 256;

    // Walks the direct children of the element. When a key occurs twice, the later readable value
    // replaces the earlier one, while a later unreadable one leaves it standing.
    for (const RapidXml::IXElem* child = appData->GetFirstChild(); child; child = child->GetNextSibling()) {
        const char* name = child->GetName();
        const char* value = child->GetValue();
        const size_t valueLength = value ? child->GetValueLength() : 0;
        const KeyEntry* entry = nullptr;
        for (const KeyEntry& key : KEYS) {
            if (!StrCmp(name, key.key)) {
                entry = &key;
                break;
            }
        }
        // Two ways lead out of the switch below. A continue drops the element entirely, with no
        // presence bit and no unknown name; a break goes on to the code after it, where known
        // decides between the two.
        bool known = entry != nullptr;
        if (entry) {
            uint64_t number = 0;
            switch (entry->fieldType) {
                case FIELD_BYTE:
                case FIELD_U16:
                case FIELD_U32: {
                    const uint64_t max = entry->fieldType == FIELD_BYTE  ? 0xFF
                                         : entry->fieldType == FIELD_U16 ? 0xFFFF
                                                                         : 0xFFFFFFFFu;
                    // A known key with an unreadable number is as good as absent: its bit stays
                    // clear, so PlUserDataApply keeps the user's old value. A readable 0 does set
                    // the bit.
                    if (!ParseDecimal(value, valueLength, max, &number))
                        continue;
                    const uint32_t v = static_cast<uint32_t>(number);
                    switch (entry->field) {
                        case F_IE: ie = v; break;
                        case F_IM: im = v; break;
                        case F_QI: qi = v; break;
                        case F_M: mapId = v; break;
                        case F_S: sectorId = v; break;
                        case F_HS: shard = v; break;
                        default: break;
                    }
                    break;
                }
                case FIELD_U32_PAIR: {
                    const char* comma = value ? static_cast<const char*>(memchr(value, ',', valueLength)) : nullptr;
                    uint64_t first = 0, second = 0;
                    // The split is at the first comma. "5,6" gives 5 and 6, "5," fails on the
                    // empty second part, and "5,6,7" fails because "6,7" holds a character that is
                    // no digit. pair is written only once both parts are read.
                    if (!comma || !ParseDecimal(value, static_cast<size_t>(comma - value), 0xFFFFFFFFu, &first) ||
                        !ParseDecimal(comma + 1, valueLength - static_cast<size_t>(comma - value) - 1, 0xFFFFFFFFu,
                                      &second))
                        continue;
                    pair[0] = static_cast<uint32_t>(first);
                    pair[1] = static_cast<uint32_t>(second);
                    break;
                }
                // The destination is chosen between two variables only, ig for F_IG and pvp for
                // anything else. A further GUID key needs a change here as well as a row in KEYS;
                // the string case below is built the same way.
                case FIELD_GUID: {
                    Guid guid{};
                    if (valueLength) {
                        const std::string text(value, valueLength);
                        if (!StrParseGuid(text.c_str(), &guid))
                            continue;
                    }
                    // Reached by a written-out zero GUID and by an empty value. Neither sets the
                    // presence bit, but only the written one has a length and is recorded below as
                    // an unknown name. So neither of them clears a GUID the user already has.
                    if (!GuidNotEqual(guid, Guid{})) {
                        known = false;
                        break;
                    }
                    (entry->field == F_IG ? ig : pvp) = guid;
                    break;
                }
                case FIELD_STRING: {
                    ASSERTMSG(entry->parameter, "entry->parameter");
                    // One character more than the limit, with the last one forced to zero, so the
                    // assignment below finds a terminator even when the text was cut. A name of 26
                    // letters comes out as its first 20.
                    std::vector<wchar> wide(entry->parameter + 1);
                    const std::string text(value ? value : "", valueLength);
                    StrUtf8ToUtf16(wide.data(), text.c_str(), entry->parameter + 1);
                    wide[entry->parameter] = 0;
                    (entry->field == F_CN ? characterName : summary) = wide.data();
                    break;
                }
                // Only the presence of text counts, not its content: "1", "yes" and even "0" set
                // the bit, an empty element clears it. lfgGiven records that the key was there,
                // which tells a cleared bit from one never mentioned.
                case FIELD_BIT:
                    ASSERTMSG(entry->parameter < 0xFF, "entry->parameter < MAX_BYTE");
                    ASSERTMSG(entry->parameter, "entry->parameter");
                    if (valueLength)
                        lfgValue |= entry->parameter;
                    else
                        lfgValue &= ~entry->parameter;
                    lfgGiven |= entry->parameter;
                    break;
                default:
                    DEFAULT_FATAL(entry->fieldType);
                    continue;
            }
            if (known)
                presence |= entry->presence;
        }
        // Only the name of an unknown key is kept, never its value, and an unknown key without a
        // value is ignored. Equal names are not merged.
        if (!known && valueLength && unknown.size() < PL_UNKNOWN_KEYS_MAX) {
            // Longer names are cut to the record's limit; a name that would
            // take the record past its 16-bit size is left out.
            std::string key(name ? name : "");
            if (key.size() > PL_UNKNOWN_KEY_CHARS)
                key.resize(PL_UNKNOWN_KEY_CHARS);
            // The name's bytes and its terminator: a name of 128 bytes costs 129.
            const uint32_t cost = static_cast<uint32_t>(key.size()) + 1;
            if (wireBytes + cost > PL_PACKED_BYTES_MAX)
                continue;
            wireBytes += cost;
            unknown.push_back(key);
        }
    }

    // Collected after the loop, when unknown no longer changes, so the pointers stay good until
    // the record is packed.
    std::vector<const char*> names;
    for (const std::string& key : unknown)
        names.push_back(key.c_str());
    CLayout record;
    // From here on the calls follow s_record entry by entry, with the width each entry expects.
    // Absent keys are written too, as zeros or empty text, because the layout is fixed and
    // presence alone says what counts.
    record.U16(NO_MSG_ID);
    record.U32(presence);
    record.U32(shard);
    record.U16(ie);
    record.Bytes16(ig);
    record.U16(im);
    record.Bytes16(pvp);
    record.U16(qi);
    record.Ptr(characterName.c_str());
    record.Ptr(summary.c_str());
    record.U16(mapId);
    record.U16(sectorId);
    record.U32(pair[0]);
    record.U32(pair[1]);
    record.U8(lfgValue);
    record.U8(lfgGiven);
    record.U8(static_cast<uint32_t>(names.size()));
    record.Ptr(names.data());

    // The buffer may already hold bytes, and the reported size covers only what is appended here:
    // a count of 100 before and 180 after gives 80.
    const uint32_t start = buffer->Count();
    uint32_t packedWire = 0;
    uint8_t* packed = MsgPackToBuffer(buffer, s_record, record.Bytes().data(),
                                      static_cast<uint32_t>(record.Bytes().size()), &packedWire);
    // The caller then sees null and 0 in the outputs, as set at the top.
    if (!packed) {
        LogPrintf(LOG_ERROR, "Portal: user data could not be packed");
        return false;
    }
    *data = packed;
    *bytes = buffer->Count() - start;
    return true;
}

bool PlUnpack(const void* data, uint32_t bytes, PlRecord* out) {
    ASSERTMSG(out, "out");
    *out = PlRecord();
    if (!data || !bytes) {
        LogPrintf(LOG_ERROR, "Portal: empty user data skipped");
        return false;
    }
    TFArray<uint8_t> buffer;
    const uint8_t* unpacked = static_cast<const uint8_t*>(MsgUnpackFromBuffer(&buffer, s_record, data, bytes));
    if (!unpacked) {
        LogPrintf(LOG_ERROR, "Portal: user data of %u bytes do not unpack; skipped", bytes);
        return false;
    }
    // Taken after unpacking, which is what fills the buffer. The text pointers in the record are
    // checked against this range.
    const uint8_t* begin = buffer.Ptr();
    const uint8_t* end = begin + buffer.Count();
    CRecordCursor c(unpacked, begin, end);
    c.U16();
    out->presence = c.U32();
    out->shard = c.U32();
    out->ie = static_cast<uint16_t>(c.U16());
    out->ig = c.Bytes16();
    out->im = static_cast<uint16_t>(c.U16());
    out->pvp = c.Bytes16();
    out->qi = static_cast<uint16_t>(c.U16());
    // The pointers refer to the local buffer, so the texts have to be copied into out before this
    // function returns.
    const void* characterName = c.Ptr();
    const void* summary = c.Ptr();
    out->mapId = static_cast<uint16_t>(c.U16());
    out->sectorId = static_cast<uint16_t>(c.U16());
    out->pvpPair[0] = c.U32();
    out->pvpPair[1] = c.U32();
    out->lfgValue = static_cast<uint8_t>(c.U8());
    out->lfgGiven = static_cast<uint8_t>(c.U8());
    // Only the number of unknown names is passed on; the names themselves are not read.
    out->unknownCount = c.U8();
    // Ok() is asked once after the last read and comes first here, so that pointers from a failed
    // read are never followed. On failure the partly filled record is reset, and the caller gets
    // no mixture of values.
    if (!c.Ok() || !CopyText(characterName, begin, end, out->characterName, PL_CHARACTER_NAME_CHARS) ||
        !CopyText(summary, begin, end, out->summary, PL_SUMMARY_CHARS)) {
        LogPrintf(LOG_ERROR, "Portal: user data of %u bytes are malformed; skipped", bytes);
        *out = PlRecord();
        return false;
    }
    return true;
}

namespace {

// "CS": eight decimal numbers, comma-separated, tokens of at most 32
// characters; false when it does not read so.
bool ParseSummary(const wchar* text, uint32_t values[8], uint32_t* count) {
    *count = 0;
    const wchar* p = text;
    while (*count < 8) {
        const wchar* start = p;
        while (*p && *p != u',')
            ++p;
        const size_t length = static_cast<size_t>(p - start);
        uint64_t value = 0;
        // count keeps the number of values read before the failure, and the caller relies on it:
        // "1,x" returns false with count 1 and values[0] set to 1, so the version is still known.
        if (length > PL_SUMMARY_CHARS || !ParseDecimal(start, length, 0xFFFFFFFFu, &value))
            return false;
        values[(*count)++] = static_cast<uint32_t>(value);
        if (!*p)
            break;
        // A comma after the eighth number means more text follows, so the summary is refused
        // although all eight values are filled.
        if (*count == 8)
            return false;
        ++p;
    }
    return *count == 8;
}

// Compares before writing, so a change bit stands for a real difference. Bits are only added,
// which lets two fields share one bit.
template <typename T>
void Take(T* field, const T& value, uint32_t* changes, uint32_t bit) {
    if (*field != value) {
        *field = value;
        *changes |= bit;
    }
}

}  // namespace

PlApplyResult PlUserDataApply(CUserData* data, const PlRecord& record) {
    ASSERTMSG(data, "data");
    PlApplyResult result;
    // Has to come before any field is written; PlUserDataNotify hands these values to the
    // listeners when "IE" is cleared.
    result.previousIe = {data->ie, data->ig, data->im};
    uint32_t& changes = result.changes;
    const uint32_t has = record.presence;
    if ((has & PL_HAS_CN) && StrCmp(data->characterName, record.characterName)) {
        StrCopy(data->characterName, record.characterName, PL_CHARACTER_NAME_CHARS + 1);
        changes |= PL_CHANGE_CHARACTER_NAME;
    }
    if ((has & PL_HAS_P) && (data->pvpPair[0] != record.pvpPair[0] || data->pvpPair[1] != record.pvpPair[1])) {
        data->pvpPair[0] = record.pvpPair[0];
        data->pvpPair[1] = record.pvpPair[1];
        changes |= PL_CHANGE_PVP_PAIR;
    }
    if (has & PL_HAS_LFG) {
        if (record.lfgGiven & 1) {
            // Replaces bit 0 and keeps all other flags. PL_CHANGE_LFG below is set whenever the
            // key was present, so lfgChanged is what tells a real change from a repeated value.
            const uint32_t flags = (data->flags & ~1u) | (record.lfgValue & 1u);
            result.lfgChanged = flags != data->flags;
            data->flags = flags;
        }
        changes |= PL_CHANGE_LFG;
    }
    if (has & PL_HAS_HS)
        Take(&data->shard, record.shard, &changes, PL_CHANGE_SHARD);
    if (has & PL_HAS_IE)
        Take(&data->ie, record.ie, &changes, PL_CHANGE_IE);
    // "IE", "_IG" and "_IM" share PL_CHANGE_IE, so changes to several of them in one record lead
    // to a single notification.
    if ((has & PL_HAS_IG) && GuidNotEqual(data->ig, record.ig)) {
        data->ig = record.ig;
        changes |= PL_CHANGE_IE;
    }
    if (has & PL_HAS_IM)
        Take(&data->im, record.im, &changes, PL_CHANGE_IE);
    // PL_HAS_S is not consulted. A missing "S" arrives as 0, so a user on map 3, sector 9 who
    // publishes only map 3 ends in sector 0, and the location bit is set.
    if (has & PL_HAS_M) {
        // The sector comes with the map, whether "S" was given or not.
        Take(&data->mapId, record.mapId, &changes, PL_CHANGE_LOCATION);
        Take(&data->sectorId, record.sectorId, &changes, PL_CHANGE_LOCATION);
    }
    if ((has & PL_HAS_PVP) && GuidNotEqual(data->pvp, record.pvp)) {
        data->pvp = record.pvp;
        changes |= PL_CHANGE_PVP;
    }
    if (has & PL_HAS_QI)
        Take(&data->qi, record.qi, &changes, PL_CHANGE_QI);
    if (has & PL_HAS_CS) {
        uint32_t values[8] = {};
        uint32_t count = 0;
        const bool parsed = ParseSummary(record.summary, values, &count);
        // Three outcomes: a whole version 1 summary is applied, a broken one that starts with
        // version 1 leaves everything as it was, and another version or an unreadable first number
        // takes the reset below. An empty "CS" is of the last kind, with count 0. The reset sets
        // no change bits and leaves achievementPoints alone.
        if (count >= 1 && values[0] == PL_SUMMARY_VERSION) {
            // A summary of this version that does not read whole is skipped.
            if (parsed) {
                Take(&data->level, values[1], &changes, PL_CHANGE_LEVEL);
                Take(&data->profession, values[2], &changes, PL_CHANGE_PROFESSION);
                Take(&data->achievementPoints, values[3], &changes, PL_CHANGE_ACHIEVEMENT);
                Take(&data->crafting[0].discipline, values[4], &changes, PL_CHANGE_CRAFTING_0);
                Take(&data->crafting[0].rating, values[5], &changes, PL_CHANGE_CRAFTING_0);
                Take(&data->crafting[1].discipline, values[6], &changes, PL_CHANGE_CRAFTING_1);
                Take(&data->crafting[1].rating, values[7], &changes, PL_CHANGE_CRAFTING_1);
            }
        } else {
            for (PlCrafting& slot : data->crafting)
                slot = {PORTAL_CRAFTING_NONE, 0};
            data->level = 0;
            data->profession = 0;
        }
    }
    return result;
}

// The order of the calls is fixed here and doesn't follow the order of the keys. The bits for the
// PvP pair, "_PVP" and "_QI" have no listener call.
void PlUserDataNotify(IUser* user, const CUserData& data, const PlApplyResult& result,
                      TTagList<IContextNotify>* listeners) {
    ASSERTMSG(user && listeners, "user && listeners");
    const uint32_t changes = result.changes;
    if (changes & PL_CHANGE_ACHIEVEMENT)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserAchievementChange, user);
    // Both slots share one call, so listeners hear once even when both changed.
    if (changes & (PL_CHANGE_CRAFTING_0 | PL_CHANGE_CRAFTING_1))
        listeners->ForEach(&PortalClient::IContextNotify::OnUserCraftingChange, user);
    if (changes & PL_CHANGE_LEVEL)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserLevelChange, user);
    if (changes & PL_CHANGE_CHARACTER_NAME)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserCharacterNameChange, user);
    if (changes & PL_CHANGE_PROFESSION)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserProfessionChange, user);
    if ((changes & PL_CHANGE_LFG) && result.lfgChanged)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserStatusChange, user);
    if (changes & PL_CHANGE_IE) {
        // The current value decides: nonzero reports the new trio, zero reports the trio from
        // before the change, since the new one no longer says what was cleared.
        if (data.ie) {
            const UserIeValues values = {data.ie, data.ig, data.im};
            listeners->ForEach(&PortalClient::IContextNotify::OnUserIeSet, user, values);
        } else {
            listeners->ForEach(&PortalClient::IContextNotify::OnUserIeClear, user, result.previousIe);
        }
    }
    if (changes & PL_CHANGE_LOCATION)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserLocationChange, user);
    if (changes & PL_CHANGE_SHARD)
        listeners->ForEach(&PortalClient::IContextNotify::OnUserShardChange, user);
}

}  // namespace PortalClient
