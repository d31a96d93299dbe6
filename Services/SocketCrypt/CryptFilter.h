#pragma once
// The socket filter that enciphers a Tovek socket's traffic once a login has
// agreed a key: AES in full-block cipher feedback, one stream per direction,
// both keyed with the same key and initialisation vector.

#include "Services/TovekSocket/TovekSocket.h"

constexpr uint32_t CRYPT_FILTER_RECEIVE_BYTES = 1460;

// A filter with one reference, which SetFilter hands to the socket. key is
// 16, 24 or 32 bytes; iv is 16 bytes.
ITovekSocketFilter* CryptFilterCreate(const void* key, uint32_t keyBytes, const void* iv, uint32_t ivBytes);
