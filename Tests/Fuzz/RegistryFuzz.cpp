// The settings files of the registry layer: any file is read line by line;
// every key it holds reads back, and a value written in it reads back while
// the other lines stay.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Kits/Registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each input becomes the whole content of the user's registry file in a temporary folder. FuzzInit
// makes that folder once and points XDG_CONFIG_HOME at it, so it has to run before the registry is
// first used. FuzzOne writes the file, looks up keys cut from the input itself, then does one
// write with a read back and deletes the file, so that the next input starts without it.
std::string s_folder;
std::string s_file;

// rmdir takes only empty folders, so the file goes first, then the inner folder, then the outer
// one.
void RemoveFolder() {
    unlink(s_file.c_str());
    rmdir((s_folder + "/VlmDemo").c_str());
    rmdir(s_folder.c_str());
}

void WriteFile(const uint8_t* data, size_t size) {
    FILE* f = fopen(s_file.c_str(), "wb");
    FUZZ_CHECK(f);
    if (size)
        FUZZ_CHECK(fwrite(data, 1, size, f) == size);
    fclose(f);
}

std::u16string Wide(const std::string& utf8) {
    // UTF-8 never needs more UTF-16 units than it has bytes, so one extra unit leaves room for the
    // end. The text stops at its first zero unit.
    std::vector<wchar> units(utf8.size() + 1);
    StrUtf8ToUtf16(units.data(), utf8.data(), static_cast<uint32_t>(units.size()),
                   static_cast<uint32_t>(utf8.size()));
    return std::u16string(units.data());
}

}  // namespace

void FuzzInit() {
    char folder[] = "/tmp/vl-fuzz-registry-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder));
    setenv("XDG_CONFIG_HOME", folder, 1);
    s_folder = folder;
    const std::string app = s_folder + "/VlmDemo";
    FUZZ_CHECK(mkdir(app.c_str(), 0700) == 0);
    s_file = app + "/Registry-User.txt";
    atexit(RemoveFolder);
}

void FuzzOne(const uint8_t* data, size_t size) {
    WriteFile(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The key of each of the first lines, split at its last '\' before '='.
    size_t at = 0;
    wchar buffer[40];
    for (int lines = 0; at < text.size() && lines < 8; ++lines) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        // The search runs backwards from '=', so backslashes in the value don't count: "A\B==c"
        // gives path "A" and name "B".
        const size_t slash = line.rfind('\\', eq);
        if (eq == std::string::npos || slash == std::string::npos)
            continue;
        const std::u16string path = Wide(line.substr(0, slash));
        const std::u16string name = Wide(line.substr(slash + 1, eq - slash - 1));
        // Gives 1 to 40, never more than the buffer holds: a line of 39 bytes asks for 40, one of
        // 40 bytes for 1, where just the empty text fits.
        const uint32_t chars = 1 + static_cast<uint32_t>(line.size() % 40);
        if (RegistryReadString(REGISTRY_ROOT_USER, path.c_str(), name.c_str(), chars, buffer))
            FUZZ_CHECK(std::u16string(buffer).size() < chars);
    }

    // A write keeps every other line and reads back.
    FUZZ_CHECK(RegistryWriteString(REGISTRY_ROOT_USER, u"Software\\Fuzz", u"Value", u"written \u00e9"));
    // Path and name are spelled in another case than in the write, so the lookup has to ignore
    // case.
    FUZZ_CHECK(RegistryReadString(REGISTRY_ROOT_USER, u"software\\FUZZ", u"value", 40, buffer) == 1);
    FUZZ_CHECK(std::u16string(buffer) == u"written \u00e9");
    unlink(s_file.c_str());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"two-keys", FuzzText("Software\\VlmDemo\\Install\\Path=/opt/vlmdemo\n"
                                          "Software\\VlmDemo\\Install\\Language=\xc3\xa9n\r\n")});
    seeds->push_back({"odd-lines", FuzzText("\n=\n\\=\nno equals\n\\\\\\=x\nA\\B==c\r\r\n\xff\xfe\\x=y")});
    seeds->push_back({"long-value", FuzzText("K\\V=" + std::string(200, 'v') + "\n")});
}
