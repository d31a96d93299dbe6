#pragma once
// Chat links: a small record carried in text as Base64 between square
// brackets. The encoders append the Base64 text of a record (without the
// brackets) to a 16-bit buffer.

#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"

// Link kinds, the record's first byte.
enum EDataLinkKind : uint8_t {
    DATA_LINK_CHANNEL = 0,
    DATA_LINK_COINS = 1,
    DATA_LINK_ITEM = 2,
    DATA_LINK_NPC = 3,
    DATA_LINK_POI = 4,
    DATA_LINK_SKILL = 5,
    DATA_LINK_TRAIT = 6,
    DATA_LINK_USER = 7,
};

// Kind 3: the coded name with its terminator.
int DataLinkEncodeNpc(TStrBuf<wchar>* out, const wchar* codedName);
// Kind 7: the 16 id bytes and the raw name with its terminator.
int DataLinkEncodeUser(TStrBuf<wchar>* out, const wchar* rawUserName, const Guid& userId);
// The coded text of "[", the link and "]"; in the thread's text pool.
const wchar* DataLinkWrapLiteral(const wchar* linkString);
