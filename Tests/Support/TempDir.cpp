/*
 * Gives tests a directory of their own and helpers to read, write and list files whole.
 */
#include "Tests/Support/TempDir.h"

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace TestSupport {

CTempDir::CTempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so templ holds the real
    // path afterwards.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/vltest.XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = templ;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            // This also drops the "." and ".." entries that readdir returns.
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace TestSupport
