// The file server's packets as the file client handles them: the client is
// started against a loopback server that greets it and is asked for the
// program file; the input is then the server's stream (windows, probes,
// file begin and data, keep-alives), and the server closes its end, so the
// client reads every packet before it sees the connection go.

#include "Tests/Fuzz/ArchiveFuzzSupport.h"

#include "Core/Platform/Common/Thread.h"
#include "Engine/FileCli/FcProto.h"
#include "Engine/FileCli/FcSrv.h"
#include "Engine/FileCli/FileCli.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Peers/FileServer/FileServer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t PROGRAM_FILE = 555;
constexpr uint8_t GREETING_SEQUENCE = 0xF1;

std::u16string s_portFile;
IArchive* s_archive = nullptr;

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

template <typename Pred>
bool WaitFor(Pred pred, uint32_t timeoutMs) {
    for (uint32_t waited = 0; waited < timeoutMs; waited += 2) {
        if (pred())
            return true;
        ThreadSleep(2);
    }
    return pred();
}

}  // namespace

void FuzzInit() {
    s_archive = FuzzArchive::Open("fcsession");
    s_portFile = Widen(FuzzArchive::Folder() + "/FileClient.ini");
    FcConfig config;
    config.programId = 104;
    config.programName = u"VlmDemo";
    for (uint8_t i = 0; i < 16; ++i)
        config.clientId[i] = static_cast<uint8_t>(0x10 + i);
    config.portFile = s_portFile.c_str();
    FcConfigure(config);
}

void FuzzOne(const uint8_t* data, size_t size) {
    Peers::CFileServer server;
    if (!server.Listening())
        return;
    FcInitialize(s_archive, Widen("127.0.0.1:" + std::to_string(server.GetPort())).c_str());
    Peers::FilePacket packet;
    if (server.Accept(2000) &&
        server.Send(GREETING_SEQUENCE, FileCli::FCSRV_SRV_GREETING,
                    Peers::CFileServer::Words({7, 0, PROGRAM_FILE, 0, 0})) &&
        server.ReadUntil(22, &packet, nullptr, 2000) &&
        WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }, 2000)) {
        FcRequestProgramFile();
        server.ReadUntil(3, &packet, nullptr, 2000);
        server.SendRaw(std::vector<uint8_t>(data, data + size));
        server.Close();
        WaitFor([] { return FileCli::FcSrvGetLiveSocketsForTest() == 0; }, 5000);
    }
    FcShutdown();
    s_archive->DeleteFile(PROGRAM_FILE);
    FuzzArchive::WaitIdle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // The program file in two pieces, and a window and a keep-alive.
    std::vector<uint8_t> image(3000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    const uint32_t n = static_cast<uint32_t>(image.size());
    const uint8_t id[4] = {uint8_t(PROGRAM_FILE), uint8_t(PROGRAM_FILE >> 8), 0, 0};
    const uint32_t checksum = Crc32cCompute(Crc32cCompute(0, image.data(), n), id, 4);
    std::vector<uint8_t> stream = Peers::CFileServer::Packet(
        0xF2, FileCli::FCSRV_SRV_FILE_BEGIN, Peers::CFileServer::Words({PROGRAM_FILE, n, n, checksum}));
    for (size_t at = 0; at < image.size(); at += 1457) {
        const size_t end = at + 1457 < image.size() ? at + 1457 : image.size();
        const std::vector<uint8_t> p = Peers::CFileServer::Packet(
            0xF2, FileCli::FCSRV_SRV_FILE_DATA, std::vector<uint8_t>(image.begin() + long(at), image.begin() + long(end)));
        stream.insert(stream.end(), p.begin(), p.end());
    }
    seeds->push_back({"program-file", stream});
}
