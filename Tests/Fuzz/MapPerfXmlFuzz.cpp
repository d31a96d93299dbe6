// A performance tool run file from disk: parsed, loaded into the tool, and
// played back for a few frames.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/MapPerfTool.h"
#include "Services/Panel/Panel.h"

#include <string>

namespace {

float ZeroCounter(uint32_t, uint32_t) {
    return 0;
}

// A played run ends in a summary box; nobody answers it here.
void NoAnswer(void*, const PanelDialogInfo*) {}
[[maybe_unused]] const bool s_noDialogs = (PanelSetDialogHook(NoAnswer, nullptr), true);

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    MapPerf::CMapPerfTool tool;
    tool.SetCounterSource(ZeroCounter);
    tool.Open();
    if (!tool.LoadText(static_cast<uint32_t>(size), data))
        return;
    tool.Play();
    for (uint32_t i = 0; i < 8 && tool.IsPlaying(); ++i)
        tool.Update(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 0.3f);
    Vec3 p, t, u;
    float fov;
    tool.GetCamera(&p, &t, &u, &fov);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const std::string run =
        "<perfTest totalTime=\"0.300000\">\n"
        "    <sample time=\"0.100000\">\n"
        "        <WorldState CameraPos=\"1.000000, 2.000000, 3.000000\" CameraFwd=\"1.000000, 0.000000, 0.000000\" "
        "Fps=\"60\" Triangles=\"1200\"/>\n"
        "    </sample>\n"
        "    <sample time=\"0.200000\">\n"
        "        <WorldState CameraPos=\"2.000000, 2.000000, 3.000000\" CameraFwd=\"0.000000, 1.000000, 0.000000\" "
        "Fps=\"58\"/>\n"
        "    </sample>\n"
        "    <sample time=\"0.200000\">\n"
        "        <WorldState CameraPos=\"2.000000, 2.000000, 3.000000\" CameraFwd=\"0, 0, 0\"/>\n"
        "    </sample>\n"
        "</perfTest>\n";
    seeds->push_back({"run", FuzzBytes(run.begin(), run.end())});
}
