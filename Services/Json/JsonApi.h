#pragma once
// CJsonApi writes compact JSON (no whitespace) into a wide string buffer:
// dictionaries, lists and unsigned 32-bit members. The top-level value is one
// unnamed dictionary. Members of a dictionary are named, entries of a list
// unnamed; misuse is a fatal assertion.
//
// Names are written as they are: they must be plain identifiers, without '"',
// '\\' or control characters (asserted).

#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Appends text as a quoted JSON string: '"' and '\\' escaped, control
// characters and U+2028, U+2029 as \\uXXXX, so that it also stands as a
// JavaScript string literal. Null writes "".
void JsonAppendString(TStrBuf<wchar>* out, const wchar* text);

class CJsonApi {
public:
    // Bit numbers of a state word.
    enum : uint8_t {
        STATE_DICT = 0,
        STATE_LIST = 1,
        STATE_HAS_ENTRY = 2,
    };

    using Name = TStringConstPtr<wchar>;

    CJsonApi();
    CJsonApi(const CJsonApi&) = delete;
    CJsonApi& operator=(const CJsonApi&) = delete;

    // Starts the document with its top-level dictionary.
    void Begin();
    void BeginDict(const Name& name);
    void BeginList(const Name& name);
    void WriteUInt(const Name& name, uint32_t value);
    // Closes the innermost container.
    void End();

    // The text written so far; its count includes the terminator.
    const TStrBuf<wchar>& Buffer() const {
        return m_buffer;
    }

private:
    void Validate(bool named, bool opensDict, const Name& name);
    void BeginContainer(uint8_t bit, const Name& name);
    void WriteName(const Name& name);

    TFArray<uint8_t> m_state;
    TStrBuf<wchar> m_buffer;
};
