#include "Engine/Text/Text.h"

#include "Core/Platform/Common/Error.h"

int TextValidateLiteral(const wchar* literalString) {
    ASSERT(literalString);
    for (const wchar* p = literalString; *p; ++p) {
        if (*p < 10)
            return 0;
    }
    return 1;
}
