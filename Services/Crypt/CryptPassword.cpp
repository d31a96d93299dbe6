/*
 * Checks a password's length, reading at most PASSWORD_MIN_CHARS characters however long it is.
 */
#include "Services/Crypt/CryptPassword.h"

int PasswordIsValid(const wchar* text) {
    if (!text)
        return 0;
    uint32_t chars = 0;
    while (chars < PASSWORD_MIN_CHARS && text[chars])
        ++chars;
    return chars >= PASSWORD_MIN_CHARS ? 1 : 0;
}
