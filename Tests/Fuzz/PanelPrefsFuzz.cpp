// A tool panel's preference file, which any process of the user may have
// written: the placement and palette read from it stay within their types
// and a panel with them saves and goes cleanly.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Panel/Panel.h"
#include "Services/Panel/PnPalette.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string s_folder;
// Stays empty until FuzzInit has made both folders; while it is empty FuzzOne does nothing.
std::string s_file;

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(s_folder, error);
}

FuzzBytes Text(const char* text) {
    return FuzzBytes(text, text + std::strlen(text));
}

}  // namespace

void FuzzInit() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/vl-fuzz-panelprefs-XXXXXX";
    if (!mkdtemp(folder))
        return;
    s_folder = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    const std::string prefs = s_folder + "/_HbPanelPrefs";
    if (mkdir(prefs.c_str(), 0700) != 0)
        return;
    // The last part must stay the name given to PanelLoadPrefs, or the input would not be what the
    // panel reads.
    s_file = prefs + "/Fuzz";
    // Registered after s_folder was constructed, so it runs before that string is destroyed.
    std::atexit(RemoveFolder);
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (s_file.empty())
        return;
    FILE* file = std::fopen(s_file.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return;
    // A preference file can carry a palette, so the number is kept here and put back at the end;
    // otherwise one input would change the start of the next.
    const uint32_t palette = PanelGetPaletteNumber();
    CRefObject* panel = PanelCreate(u"Fuzz", 64, 64, nullptr, nullptr, PANEL_FLAG_FRAMELESS, nullptr);
    PanelLoadPrefs(panel, u"Fuzz");
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    PanelGetPlacement(panel, &x, &y, &width, &height, &maximized);
    FUZZ_CHECK(width >= 0 && height >= 0);
    panel->Release();
    PanelSetPalette(palette);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"plain", Text("<panelPrefs x=\"10\" y=\"-20\" width=\"300\" height=\"200\" maximized=\"false\" "
                                    "palette=\"3\"/>\n")});
    // Values at the edges of int32_t: 0x7fffffff is the largest and -0x80000000 the smallest.
    // 4294967295 does not fit and would wrap to -1, which the height check in FuzzOne would catch.
    seeds->push_back({"bases", Text("<panelPrefs x=\"0x7fffffff\" y=\"-0x80000000\" width=\"0777\" height=\"4294967295\" "
                                    "maximized=\"true\"/>")});
    seeds->push_back({"empty", Text("<panelPrefs/>")});
}
