#pragma once
#include <string>
#include <vector>

namespace TestSupport {

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
// Writes a whole file, replacing what it held.
void WriteFileText(const std::string& path, const std::string& text);
// The names in a folder, in the order the system lists them, without those
// that begin with '.'; empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace TestSupport
