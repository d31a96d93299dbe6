// The command line and its "@" files: any text splits into arguments that
// quote and split back the same, and parses against a table of the launch
// options with any two argument files beside it ("@a" and "@b", either
// naming the other or itself). The same bytes, taken as the arguments the
// system hands a process (UTF-8, each ended by a NUL), join into one
// command line that splits back into them, malformed UTF-8 as U+FFFD.
// Input: the lengths (u16) and bytes of files a and b, then the command line
// as UTF-16, which is also the arguments' bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Services/Cmd/Cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string s_folder;
ICmdParser* s_parser = nullptr;

const CmdArgDef ARGS[] = {
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"email", 1},
    {CMD_ARG_NAMED | CMD_ARG_STRING, u"password", 2},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH, u"exit", 3},
    {CMD_ARG_NAMED | CMD_ARG_SWITCH | CMD_ARG_SWITCH_ON, u"windowed", 4},
    {CMD_ARG_NAMED | CMD_ARG_INT, u"width", 5},
    {CMD_ARG_NAMED | CMD_ARG_UNSIGNED, u"port", 6},
    {CMD_ARG_NAMED | CMD_ARG_FLOAT, u"scale", 7},
    {CMD_ARG_NAMED | CMD_ARG_STRING | CMD_ARG_CASE_SENSITIVE, u"Path", 8},
    {CMD_ARG_OPTIONAL | CMD_ARG_STRING, nullptr, 9},
};

void OnError(const wchar* message, uint32_t, const wchar*, const wchar*, void*) {
    FUZZ_CHECK(message);
}
int OnExtra(const wchar* token, void*) {
    return token[0] != u'!';
}
void OnRest(const wchar*, void*) {}

void WriteFile(const char* name, const FuzzBytes& bytes) {
    FILE* f = fopen(name, "wb");
    FUZZ_CHECK(f);
    if (!bytes.empty())
        FUZZ_CHECK(fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    fclose(f);
}

void RemoveFolder() {
    unlink((s_folder + "/a").c_str());
    unlink((s_folder + "/b").c_str());
    rmdir(s_folder.c_str());
}

// An argument as a command line holds it: quoted when it has blanks or
// quotes, backslashes doubled before a quote or the closing quote.
std::u16string Quote(const std::u16string& arg) {
    if (!arg.empty() && arg.find_first_of(u" \t\n\v\r\"") == std::u16string::npos)
        return arg;
    std::u16string out = u"\"";
    for (size_t i = 0;; ++i) {
        size_t slashes = 0;
        while (i < arg.size() && arg[i] == u'\\') {
            ++slashes;
            ++i;
        }
        if (i == arg.size()) {
            out.append(slashes * 2, u'\\');
            return out + u"\"";
        }
        if (arg[i] == u'"') {
            out.append(slashes * 2 + 1, u'\\');
        } else {
            out.append(slashes, u'\\');
        }
        out += arg[i];
    }
}

std::vector<std::string> Split(const std::u16string& line) {
    TStrArray8 args;
    const uint32_t count = CmdLineSplit(line.c_str(), &args);
    std::vector<std::string> out;
    const char* p = args.Ptr();
    for (uint32_t i = 0; i < count; ++i) {
        out.emplace_back(p);
        p += out.back().size() + 1;
    }
    FUZZ_CHECK(static_cast<uint32_t>(p - args.Ptr()) == args.Count());
    return out;
}

// Strict UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        const size_t n = lead < 0x80                ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
        if (!n || i + n > text.size())
            return false;
        uint32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// The bytes as the system hands a process its arguments, joined into one
// command line: it splits back into as many arguments, each proper UTF-8,
// each the given one where that was proper UTF-8 (the program without its
// quotes, which a program name cannot hold).
void CheckJoin(const FuzzBytes& raw) {
    std::vector<std::string> fields;
    for (size_t start = 0; start < raw.size();) {
        size_t end = start;
        while (end < raw.size() && raw[end])
            ++end;
        fields.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(start),
                            raw.begin() + static_cast<std::ptrdiff_t>(end));
        start = end + 1;
    }
    // Room for every argument quoted and each unit escaped.
    std::vector<wchar> line(raw.size() * 2 + fields.size() * 3 + 1);
    const uint32_t count = CmdLineJoin(reinterpret_cast<const char*>(raw.data()), static_cast<uint32_t>(raw.size()),
                                       line.data(), static_cast<uint32_t>(line.size()));
    FUZZ_CHECK(count == fields.size());
    const std::vector<std::string> back = Split(line.data());
    FUZZ_CHECK(back.size() == fields.size());
    for (size_t i = 0; i < back.size(); ++i) {
        FUZZ_CHECK(IsUtf8(back[i]));
        std::string expected = fields[i];
        if (!i)
            expected.erase(std::remove(expected.begin(), expected.end(), '"'), expected.end());
        if (IsUtf8(fields[i]))
            FUZZ_CHECK(back[i] == expected);
        else
            FUZZ_CHECK(back[i].find("\xEF\xBF\xBD") != std::string::npos);
    }
    (void)s_parser->Parse(OnRest, OnExtra, OnError, line.data(), nullptr);
}

// The arguments come as valid UTF-8, characters above U+FFFF included.
std::u16string Wide(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace

void FuzzInit() {
    char folder[] = "/tmp/vl-fuzz-cmdline-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder));
    s_folder = folder;
    FUZZ_CHECK(chdir(folder) == 0);
    atexit(RemoveFolder);
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    WriteFile("a", in.Take(in.U16()));
    WriteFile("b", in.Take(in.U16()));
    const FuzzBytes rest = in.Rest();
    const std::u16string line = FuzzWideText(rest.data(), rest.size());

    // Split, quote every argument after the program, split again.
    const std::vector<std::string> args = Split(line);
    if (args.size() > 1) {
        std::u16string again = u"program";
        for (size_t i = 1; i < args.size(); ++i)
            again += u" " + Quote(Wide(args[i]));
        const std::vector<std::string> back = Split(again);
        if (back.size() != args.size() || !std::equal(args.begin() + 1, args.end(), back.begin() + 1)) {
            for (size_t i = 1; i < std::max(args.size(), back.size()); ++i) {
                fprintf(stderr, "argument %zu:", i);
                for (const auto* list : {&args, &back}) {
                    fprintf(stderr, " [");
                    if (i < list->size())
                        for (unsigned char c : (*list)[i])
                            fprintf(stderr, "%02x", c);
                    fprintf(stderr, "]");
                }
                fprintf(stderr, "\n");
            }
        }
        FUZZ_CHECK(back.size() == args.size());
        for (size_t i = 1; i < args.size() && i < back.size(); ++i)
            FUZZ_CHECK(back[i] == args[i]);
    }

    CmdParserCreate(ARGS, sizeof(ARGS) / sizeof(ARGS[0]), &s_parser);
    (void)s_parser->Parse(OnRest, OnExtra, OnError, line.c_str(), nullptr);
    for (uint32_t id = 1; id <= 9; ++id) {
        (void)s_parser->GetSwitch(id);
        (void)s_parser->GetString(id);
        (void)s_parser->GetInt(id);
        (void)s_parser->GetUnsigned(id);
        (void)s_parser->GetFloat(id);
    }
    (void)s_parser->GetString(u"emailaddress");
    CheckJoin(rest);
    s_parser->Release();
    s_parser = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto make = [](const std::string& a, const std::string& b, const std::u16string& line) {
        FuzzBytes seed;
        FuzzPut16(&seed, static_cast<uint16_t>(a.size()));
        FuzzAppend(&seed, a.data(), a.size());
        FuzzPut16(&seed, static_cast<uint16_t>(b.size()));
        FuzzAppend(&seed, b.data(), b.size());
        const FuzzBytes wide = FuzzWideBytes(line, false);
        seed.insert(seed.end(), wide.begin(), wide.end());
        return seed;
    };
    seeds->push_back({"options", make("", "", u"-email=a@b.c -password \"two words\" -exit -width=1280 /port:6112 "
                                               u"-scale=1.5 -windowed- positional extra")});
    seeds->push_back({"files", make("-email=from@file.test @b", "\xEF\xBB\xBF-width 800 # the rest",
                                    u"prog @a -exit")});
    seeds->push_back({"self-include", make("@a", "@a", u"@b")});
    seeds->push_back({"quotes", make("", "", u"\"C:\\Program Files\\x.exe\" a\\\\\\\"b \"c d\\\\\" e\\\\f \"\"")});
    FuzzBytes wideFile = {0xFF, 0xFE};
    const FuzzBytes units = FuzzWideBytes(u"-Path=\u00e9t\u00e9 -port 0x20", false);
    wideFile.insert(wideFile.end(), units.begin(), units.end());
    seeds->push_back({"utf16-file", make(std::string(wideFile.begin(), wideFile.end()), "", u"@a !stop")});
    // The arguments of a process, as the system hands them over.
    FuzzBytes arguments = make("-width=640", "", u"");
    const std::string args[] = {"/opt/my games/vl", "-email=a@b.c", "-password", "two words", "say \"hi\"",
                                "trail\\", "caf\xc3\xa9", "@a", ""};
    for (const std::string& arg : args)
        FuzzAppend(&arguments, arg.c_str(), arg.size() + 1);
    seeds->push_back({"process-arguments", arguments});
}
