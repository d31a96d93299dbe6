#pragma once
// The command-line parser: parses a command line, or a text file of
// arguments, against a table of argument definitions: named switches and
// typed options (float, signed, string, unsigned) and positional arguments.
// Values are kept in the parser and read back by definition id or by name.
// Errors are reported through the caller's callback, never fatal.
//
// Options begin with '-' or '/'; a value follows the name after '=' or ':',
// directly, or as the next token; several switches may share one token
// (-nosoundmusic sets nosound and nomusic). "@path" parses the file's
// arguments in place; a lone '#' hands the rest of the text to the rest
// callback.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

// Definition flags: the kind in bits 0-7.
constexpr uint32_t CMD_ARG_KIND_MASK = 0x000000FFu;
constexpr uint32_t CMD_ARG_NAMED = 0;     // a named option
constexpr uint32_t CMD_ARG_OPTIONAL = 1;  // an optional positional (any kind but 0 and 2)
constexpr uint32_t CMD_ARG_REQUIRED = 2;  // a required positional
// The value type in bits 8-15.
constexpr uint32_t CMD_ARG_TYPE_MASK = 0x0000FF00u;
constexpr uint32_t CMD_ARG_SWITCH = 0x000;
constexpr uint32_t CMD_ARG_FLOAT = 0x100;
constexpr uint32_t CMD_ARG_INT = 0x200;
constexpr uint32_t CMD_ARG_STRING = 0x300;
constexpr uint32_t CMD_ARG_UNSIGNED = 0x400;
// A switch that is on until given.
constexpr uint32_t CMD_ARG_SWITCH_ON = 1u << 17;
// The name is matched case-sensitively (else ASCII letters are folded).
constexpr uint32_t CMD_ARG_CASE_SENSITIVE = 1u << 24;

enum ECmdError : uint32_t {
    CMD_ERROR_INVALID_ARGUMENT = 0,  // "Invalid argument: %s"
    CMD_ERROR_INVALID_FILE = 1,      // "Invalid file: %s"
    CMD_ERROR_INVALID_VALUE = 2,     // "Argument %s invalid value: %s"
    CMD_ERROR_TOO_FEW = 3,           // "Too few arguments"
    CMD_ERROR_TOO_MANY = 4,          // "Too many arguments: %s"
};

// Argument files nest at most this deep; a file that names itself, directly
// or through others, is refused as an invalid file.
constexpr uint32_t CMD_MAX_FILE_DEPTH = 16;
// A larger argument file is refused as an invalid file, with an Error line.
constexpr uint32_t CMD_MAX_FILE_BYTES = 1u << 20;

struct CmdArgDef {
    uint32_t flags;
    const wchar* name;  // without prefix; null for positionals
    uint32_t id;
};

// message is freed after the call; the texts are null when not given.
using CmdErrorCallback = void (*)(const wchar* message, uint32_t code, const wchar* text1, const wchar* text2,
                                  void* param);
// Nonzero when it accepts a token that no positional takes.
using CmdExtraArgCallback = int (*)(const wchar* token, void* param);
// Receives the text after a lone '#' token.
using CmdRestCallback = void (*)(const wchar* rest, void* param);

class ICmdParser : public IRefCount {
public:
    // Parses text (null: the process command line without the program);
    // values and present flags accumulate over calls. 1 on success, else 0.
    virtual int Parse(CmdRestCallback restCallback, CmdExtraArgCallback extraCallback, CmdErrorCallback errorCallback,
                      const wchar* text, void* param) = 0;
    // The value of an option found by the longest name matching the start
    // of name, or by id; 0 (null) when there is none.
    virtual uint32_t GetSwitch(const wchar* name) const = 0;
    virtual uint32_t GetSwitch(uint32_t id) const = 0;
    virtual float GetFloat(const wchar* name) const = 0;
    virtual float GetFloat(uint32_t id) const = 0;
    virtual int32_t GetInt(const wchar* name) const = 0;
    virtual int32_t GetInt(uint32_t id) const = 0;
    virtual const wchar* GetString(const wchar* name) const = 0;
    virtual const wchar* GetString(uint32_t id) const = 0;
    virtual uint32_t GetUnsigned(const wchar* name) const = 0;
    virtual uint32_t GetUnsigned(uint32_t id) const = 0;
    // True once parsing assigned a value.
    virtual bool IsPresent(const wchar* name) const = 0;
    virtual bool IsPresent(uint32_t id) const = 0;
};

// Builds a parser from a copy of the definitions; one reference is stored
// in parser.
void CmdParserCreate(const CmdArgDef* definitions, uint32_t count, ICmdParser** parser);
