#include "Game/DataLink/DlApi.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Services/Base64/Base64.h"

#include <cstring>

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;

void AppendBase64(TStrBuf<wchar>* out, const TFArray<uint8_t>& record) {
    TFArray<wchar> encoded;
    Base64Encode(record.Ptr(), record.Count(), &encoded);
    uint32_t chars = encoded.Count();
    while (chars && !encoded[chars - 1])
        --chars;
    out->AppendSubstring(encoded.Ptr(), chars, 0);
}

void AppendUnits(TFArray<uint8_t>* record, const wchar* text) {
    const uint32_t units = StrLen(text) + 1;
    const uint32_t at = record->Count();
    record->SetCount(at + units * 2);
    memcpy(record->Ptr() + at, text, units * 2);
}

}  // namespace

int DataLinkEncodeNpc(TStrBuf<wchar>* out, const wchar* codedName) {
    ASSERTMSG(codedName && TextValidateCoded(codedName), "TextValidateCoded(codedName)");
    if (!out || !codedName)
        return 0;
    TFArray<uint8_t> record;
    record.Add(DATA_LINK_NPC);
    AppendUnits(&record, codedName);
    AppendBase64(out, record);
    return 1;
}

int DataLinkEncodeUser(TStrBuf<wchar>* out, const wchar* rawUserName, const Guid& userId) {
    static constexpr Guid ZERO = {};
    ASSERTMSG(rawUserName && TextValidateLiteral(rawUserName), "TextValidateLiteral(rawUserName)");
    ASSERTMSG(memcmp(&userId, &ZERO, sizeof(Guid)), "!portalUserId.IsZero()");
    if (!out || !rawUserName)
        return 0;
    TFArray<uint8_t> record;
    record.Add(DATA_LINK_USER);
    record.AddArray(reinterpret_cast<const uint8_t*>(&userId), sizeof(Guid));
    AppendUnits(&record, rawUserName);
    AppendBase64(out, record);
    return 1;
}

const wchar* DataLinkWrapLiteral(const wchar* linkString) {
    ASSERTMSG(linkString && TextValidateLiteral(linkString), "TextValidateLiteral(linkString)");
    const wchar* open = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"[")});
    const wchar* link = TextAppendIdArgs(open, TEXT_LITERAL,
                                         {TextParamString(TEXT_PARAM_LITERAL_FIRST, linkString ? linkString : u"")});
    return TextAppendIdArgs(link, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"]")});
}
