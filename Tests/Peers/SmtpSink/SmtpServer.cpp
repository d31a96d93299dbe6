/*
 * Runs a Python SMTP server as a child process and reads back what it stored. Start writes the
 * script into the child's folder and launches it there; each accepted message then becomes three
 * files, msgN.rcpt, msgN.body and msgN.eml, with N counting from 0. These files carry the messages
 * between the two processes. The .eml name appears by a rename after the rest is written, so
 * WaitMessages watches for that name and GetMessage is meant to follow it.
 */
#include "Tests/Peers/SmtpSink/SmtpServer.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace Peers {

namespace {

// The crash report mails through a relay that takes a one-byte preamble
// (8) before the dialogue; the server here drops it as that relay would.
const char* const SERVER_SCRIPT = R"(import asyncio, email, os, sys
from aiosmtpd.smtp import SMTP

class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        base = os.path.join(self.folder, 'msg%d' % self.count)
        self.count += 1
        with open(base + '.rcpt', 'w') as out:
            out.write('\n'.join(envelope.rcpt_tos))
        body = email.message_from_bytes(envelope.original_content).get_payload(decode=True)
        with open(base + '.body', 'wb') as out:
            out.write(body if isinstance(body, bytes) else b'')
        with open(base + '.part', 'wb') as out:
            out.write(envelope.original_content)
        os.rename(base + '.part', base + '.eml')
        return '250 OK stored'

class Server(SMTP):
    first = True

    def data_received(self, data):
        if self.first:
            self.first = False
            if data[:1] == b'\x08':
                data = data[1:]
        super().data_received(data)

async def main(port, folder):
    handler = Store(folder)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: Server(handler, hostname='server.test'), '127.0.0.1', port)
    async with server:
        await server.serve_forever()

asyncio.run(main(int(sys.argv[1]), sys.argv[2]))
)";

}  // namespace

bool CSmtpServer::Start() {
    // The script must be on disk before the interpreter starts, so a failed write skips the
    // launch. The script takes the port as its first argument and the folder as its second.
    return m_child.WriteFile("smtp_server.py", SERVER_SCRIPT) &&
           m_child.Start({"/usr/bin/python3", "{dir}/smtp_server.py", "{port}", "{dir}"});
}

bool CSmtpServer::WaitMessages(size_t count, uint32_t ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Numbers start at 0, so a count of 3 waits for msg2.eml. The count runs from the server's
    // start, not from the last call. A count of 0 succeeds at once and keeps count - 1 from
    // wrapping.
    while (count && !std::filesystem::exists(m_child.File("msg" + std::to_string(count - 1) + ".eml"))) {
        // Checked after the file test, so even ms = 0 looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

SmtpServerMessage CSmtpServer::GetMessage(size_t index) const {
    const std::string base = "msg" + std::to_string(index);
    SmtpServerMessage message;
    std::istringstream recipients(m_child.ReadFile(base + ".rcpt"));
    // The script joins the recipients with line feeds and writes none after the last; getline
    // still yields that last one.
    for (std::string line; std::getline(recipients, line);)
        message.recipients.push_back(line);
    message.content = m_child.ReadFile(base + ".eml");
    message.body = m_child.ReadFile(base + ".body");
    return message;
}

}  // namespace Peers
