// road_peers <folder>: the demo servers and data on loopback, for a person
// to play the demo (tools/run). Writes the archive and the settings into
// the folder, then the client's launch line into <folder>/launch.txt, and
// serves until SIGINT or SIGTERM, one log-in after another. The portal
// knows one account (ann@example.test, "correct horse"); the servers' log
// goes to stderr.

#include "Core/Common/Startup.h"
#include "Tests/Road/RoadPeers.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile sig_atomic_t s_stop;

void OnStop(int) {
    s_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: road_peers <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    StartupRun();
    int result = 0;
    {
        Road::CPeers peers;
        if (!peers.WriteData(folder)) {
            fprintf(stderr, "road_peers: cannot write the data into %s\n", folder.c_str());
            result = 1;
        } else {
            peers.ServeDemo(stderr);
            const std::string line = peers.LaunchLine();
            const std::string launch = folder + "/launch.txt";
            FILE* file = fopen(launch.c_str(), "w");
            if (!file || fprintf(file, "%s\n", line.c_str()) < 0 || fclose(file) != 0) {
                fprintf(stderr, "road_peers: cannot write %s\n", launch.c_str());
                result = 1;
            } else {
                printf("road_peers: serving on loopback; log in as %s with \"%s\"\n", Road::ROAD_EMAIL,
                       Road::ROAD_PASSWORD);
                fflush(stdout);
                signal(SIGINT, OnStop);
                signal(SIGTERM, OnStop);
                while (!s_stop)
                    sleep(1);
            }
        }
        peers.Stop();
    }
    StartupExit();
#if !defined(VL_SYSTEM_MALLOC)
    // As the program does: exit-time destructors would walk memory that is
    // returned by now.
    fflush(nullptr);
    _exit(result);
#endif
    return result;
}
