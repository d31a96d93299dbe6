#pragma once
// URI character classes (RFC 3986): one flag byte per 8-bit character, so
// that one lookup tells whether a character may stand as it is in a path
// segment or a query, or must be percent-encoded.
//
// The table is built at compile time by UriCharClassInit.

#include "Core/Basics/Types.h"

#include <array>

enum EUriCharClass : uint8_t {
    URI_CHAR_UNRESERVED = 0x01,  // 'A'-'Z' 'a'-'z' '0'-'9' - . _ ~
    URI_CHAR_GEN_DELIM = 0x02,   // : / ? # [ ] @
    URI_CHAR_SUB_DELIM = 0x04,   // ! $ & ' ( ) * + , ; =
    URI_CHAR_PATH = 0x08,        // allowed in a path segment
    URI_CHAR_QUERY = 0x10,       // allowed in a query or fragment
};

using UriCharClassTable = std::array<uint8_t, 256>;

constexpr UriCharClassTable UriCharClassInit() {
    UriCharClassTable table{};
    auto set = [&table](const char* chars, uint8_t flags) {
        for (; *chars; ++chars)
            table[static_cast<uint8_t>(*chars)] |= flags;
    };
    const uint8_t unreserved = URI_CHAR_UNRESERVED | URI_CHAR_PATH | URI_CHAR_QUERY;
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        table[ch] |= unreserved;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        table[ch] |= unreserved;
    for (int ch = '0'; ch <= '9'; ++ch)
        table[ch] |= unreserved;
    set("-._~", unreserved);
    set(":/?#[]@", URI_CHAR_GEN_DELIM);
    set("!$&'()*+,;=", URI_CHAR_SUB_DELIM | URI_CHAR_PATH | URI_CHAR_QUERY);
    set(":@", URI_CHAR_PATH | URI_CHAR_QUERY);
    set("/?", URI_CHAR_QUERY);
    // A plus sign in a query always goes encoded.
    table['+'] &= static_cast<uint8_t>(~URI_CHAR_QUERY);
    return table;
}

inline constexpr UriCharClassTable URI_CHAR_CLASS = UriCharClassInit();

// The class flags of an 8-bit character.
constexpr uint8_t UriCharClass(char ch) {
    return URI_CHAR_CLASS[static_cast<uint8_t>(ch)];
}
