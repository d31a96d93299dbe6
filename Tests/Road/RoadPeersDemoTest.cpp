// The demo servers read every message the client sends them, and their
// log's lines stay whole while their threads write at once.

#include "Core/Common/Startup.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Content/ContentPack.h"
#include "Game/Pref/PrefContext.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Road/RoadPeersDemo.h"
#include "Tests/Road/RoadPeersWire.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

// A structure of a message's field records with every field filled: texts,
// buffers and arrays at one item, or, for the largest, at their maximum
// (nested arrays at one item, so that the sample stays small).
class CSample {
public:
    // Walks the definition up to MP_END and appends each field's bytes in order. Texts, buffers
    // and arrays sit in the record only as raw pointers into this object's stores, so the record
    // is usable only while the CSample lives.
    std::vector<uint8_t> Build(const MsgFieldDef* def, bool largest, uint32_t depth = 0) {
        std::vector<uint8_t> record;
        for (; def->fieldType != MP_END; ++def) {
            const size_t at = record.size();
            // Fields that the switch leaves alone keep the 0x5A filling as their value. The
            // field's address is taken after the resize, which may move the record.
            record.resize(at + MsgFieldStructBytes(def->fieldType), 0x5A);
            uint8_t* field = record.data() + at;
            // A param of 32 gives 32 at the top level of the largest sample, and 1 in the smallest
            // or in any nested item; a param of 0 stays 0.
            const uint32_t most = largest && depth == 0 ? def->param : std::min<uint32_t>(def->param, 1);
            switch (def->fieldType) {
                case MP_MSGID:
                    Put(field, static_cast<uint16_t>(def->param));
                    break;
                case MP_STRING:
                    // One unit of the maximum is left for the terminator: 20 gives 19 characters,
                    // while 1 and 0 both give an empty text.
                    m_texts.emplace_back(most ? most - 1 : 0, u'a');
                    Put(field, m_texts.back().c_str());
                    break;
                case MP_CSTRING:
                    m_cTexts.emplace_back(most ? most - 1 : 0, 'a');
                    Put(field, m_cTexts.back().c_str());
                    break;
                case MP_BUFFER_FIXED:
                    // The record has no count for a fixed buffer, so even the smallest sample must
                    // supply all param bytes.
                    Put(field, Block(std::vector<uint8_t>(def->param, 0xA5)));
                    break;
                case MP_BUFFER_VAR_SMALL:
                case MP_BUFFER_VAR_LARGE:
                    Put(Count(field, def->fieldType == MP_BUFFER_VAR_SMALL, most), Block(std::vector<uint8_t>(most, 0xA5)));
                    break;
                case MP_ARRAY_FIXED:
                    Put(field, Items(def->refTypeDef, def->param, largest, depth));
                    break;
                case MP_ARRAY_VAR_SMALL:
                case MP_ARRAY_VAR_LARGE:
                    // Nested items are built in records of their own, so the field pointer stays
                    // good whichever argument is evaluated first.
                    Put(Count(field, def->fieldType == MP_ARRAY_VAR_SMALL, most),
                        Items(def->refTypeDef, most, largest, depth));
                    break;
                default:
                    break;
            }
        }
        return record;
    }

private:
    template <typename T>
    static void Put(uint8_t* field, T value) {
        // Fields follow each other without padding, so a pointer or count may lie unaligned;
        // copying bytes works at any address.
        memcpy(field, &value, sizeof(value));
    }
    // Writes the count of one or two bytes; returns where the pointer goes.
    static uint8_t* Count(uint8_t* field, bool small, uint32_t count) {
        if (small) {
            field[0] = static_cast<uint8_t>(count);
            return field + 1;
        }
        Put(field, static_cast<uint16_t>(count));
        return field + 2;
    }
    const uint8_t* Block(std::vector<uint8_t> bytes) {
        m_blocks.push_back(std::move(bytes));
        return m_blocks.back().data();
    }
    const uint8_t* Items(const MsgFieldDef* item, uint32_t count, bool largest, uint32_t depth) {
        std::vector<uint8_t> items;
        // An array without an item definition yields an empty block. Items are laid end to end,
        // each built one level deeper, which is what holds their own variable arrays to one item.
        for (uint32_t i = 0; item && i < count; ++i) {
            const std::vector<uint8_t> one = Build(item, largest, depth + 1);
            items.insert(items.end(), one.begin(), one.end());
        }
        return Block(std::move(items));
    }

    // Deques, because adding at the end leaves earlier elements where they are. In a growing
    // vector a short string would move together with its characters, and pointers already written
    // into a record would dangle.
    std::deque<std::vector<uint8_t>> m_blocks;
    std::deque<std::u16string> m_texts;
    std::deque<std::string> m_cTexts;
};

// Each message of the client's own game channel, packed by the client's
// own packer at its smallest and at its largest, is read whole by the
// servers' reader; a message of field commands has its commands.
void ExpectEveryClientGameMessageRead() {
    // The modules' channels, as the demo servers' program has them.
    StartupRun();
    GcMsgRegisterGame();
    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, &maxRecv);
    ASSERT_NE(nullptr, channel);
    uint32_t recordMessages = 0;
    uint32_t commandMessages = 0;
    // Runs to the end of the longer table: with 10 and 14 entries, ids 0 to 13 are visited.
    for (uint32_t id = 0; id < channel->m_send.Count() || id < channel->m_cmdSend.Count(); ++id) {
        std::vector<uint32_t> schema;
        Peers::CGcServer::FieldsReader reader;
        const Msg::CmdSendEntry* cmds = channel->GetCmdSend(id);
        MsgFieldDef* def = channel->GetSend(id);
        const bool known = Road::Wire::ClientGameSchema(id, &schema, &reader);
        // A message that has field commands is checked by its schema alone and never reaches the
        // packing below.
        if (cmds && cmds->count) {
            ++commandMessages;
            EXPECT_TRUE(known) << "message " << id;
            // The schema leaves out the first command: with a count of 4, cmds[1] to cmds[3] are
            // compared.
            EXPECT_EQ(std::vector<uint32_t>(cmds->cmds + 1, cmds->cmds + cmds->count), schema) << "message " << id;
            continue;
        }
        if (!def)
            continue;
        ++recordMessages;
        if (!known || !reader) {
            ADD_FAILURE() << "message " << id << " has no reader";
            continue;
        }
        uint32_t records = 0;
        // Counts the definitions after the first, as the reader's fields do not include that one.
        // Four entries ending in MP_END give 2.
        while (def[records + 1].fieldType != MP_END)
            ++records;
        for (bool largest : {false, true}) {
            // Declared beside the record so that it outlives the packing, which follows the
            // record's pointers.
            CSample sample;
            const std::vector<uint8_t> record = sample.Build(def, largest);
            TFArray<uint8_t> packed;
            uint32_t wireBytes = 0;
            ASSERT_NE(nullptr, MsgPackToBuffer(&packed, def, record.data(), static_cast<uint32_t>(record.size()),
                                               &wireBytes))
                << "message " << id << " could not be packed";
            // The reader is chosen by message id and starts after the first two packed bytes, so
            // those are dropped here.
            const std::vector<uint8_t> wire(packed.Ptr() + 2, packed.Ptr() + packed.Count());
            size_t taken = 0;
            // Stands in for the connection. A request beyond the end fails and takes nothing: with
            // 8 of 10 bytes taken, asking for 4 returns false and leaves 8.
            const Peers::CGcServer::ByteReader read = [&](uint32_t bytes, std::vector<uint8_t>* out) {
                if (taken + bytes > wire.size())
                    return false;
                out->assign(wire.begin() + taken, wire.begin() + taken + bytes);
                taken += bytes;
                return true;
            };
            Peers::GcWireMsg msg;
            EXPECT_TRUE(reader(read, &msg)) << "message " << id << (largest ? " at its largest" : "");
            // Bytes left over would be taken for the start of the next message on a connection, so
            // success alone is not enough.
            EXPECT_EQ(wire.size(), taken) << "message " << id << (largest ? " at its largest" : "");
            EXPECT_EQ(records, msg.fields.size()) << "message " << id;
        }
    }
    MsgChannelRelease(channel);
    // The client sends both kinds on this connection.
    EXPECT_GT(recordMessages, 0u);
    // Without these two checks, empty tables would let the loop pass having tested nothing.
    EXPECT_GT(commandMessages, 0u);
}

// The start-up runs once a process and its exit takes the program's memory,
// the test framework's with it: the check runs in a child of its own.
TEST(DemoServersDeathTest, ReadEveryMessageTheClientSendsOnTheGameConnection) {
    // Failures recorded in the child do not reach the parent's results, so the exit code carries
    // them. They are read before StartupExit, and the streams are flushed by hand because _exit
    // does not do it.
    EXPECT_EXIT(
        {
            ExpectEveryClientGameMessageRead();
            const bool failed = testing::Test::HasFailure();
            StartupExit();
            fflush(nullptr);
            _exit(failed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// The demo's archive is written again at every start; what the player chose
// on an earlier one (the local preference file) is kept, the rest is new.
void ExpectTheRebuiltArchiveKeepsTheLocalPreferences() {
    StartupRun();
    TestSupport::CTempDir dir;
    const std::string path = dir.File("VlmDemoStream.dat");
    // Empty both before the archive exists and after its first writing, so the bytes found at the
    // end can only come from the write below.
    EXPECT_TRUE(Road::ReadArchiveFile(path, PREF_LOCAL_FILE_ID).empty());
    ASSERT_TRUE(Road::WriteArchive(path));
    EXPECT_TRUE(Road::ReadArchiveFile(path, PREF_LOCAL_FILE_ID).empty());
    // The zero and the 0xFF show that the content is kept by length and not as text.
    const std::vector<uint8_t> chosen = {'p', 'r', 'e', 'f', 0, 1, 2, 0xFF};
    {
        const std::u16string wide(path.begin(), path.end());
        uint32_t error = 0;
        IArchive* archive = FileArchiveOpen(wide.c_str(), ConstGetProgramId(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                            &error, nullptr, nullptr, 1);
        ASSERT_NE(nullptr, archive) << error;
        File::CFileHandle* handle = FileOpenStream(archive, PREF_LOCAL_FILE_ID, 0, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, handle);
        FileWrite(handle, chosen.data(), static_cast<uint32_t>(chosen.size()), 0);
        HandleRelease(handle);
        // The archive writes on a thread of its own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 5 ms for at most 30 seconds, so a stuck writer fails the check below instead
        // of hanging the test.
        while (!archive->IsIdle() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(archive->IsIdle());
        archive->Release();
    }
    // A file that WriteArchive itself supplies; it must not be empty, or the last comparison could
    // match two missing files.
    const std::vector<uint8_t> before = Road::ReadArchiveFile(path, Content::CONTENT_MAP_TYPE_FILE_ID);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Road::WriteArchive(path));
    EXPECT_EQ(chosen, Road::ReadArchiveFile(path, PREF_LOCAL_FILE_ID));
    EXPECT_EQ(before, Road::ReadArchiveFile(path, Content::CONTENT_MAP_TYPE_FILE_ID));
}

TEST(DemoServersDeathTest, TheRebuiltArchiveKeepsThePlayersLocalPreferences) {
    EXPECT_EXIT(
        {
            ExpectTheRebuiltArchiveKeepsTheLocalPreferences();
            const bool failed = testing::Test::HasFailure();
            StartupExit();
            fflush(nullptr);
            _exit(failed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(DemoServers, LogLinesOfThreadsWritingAtOnceStayWhole) {
    Road::DemoState state;
    state.log = tmpfile();
    ASSERT_NE(nullptr, state.log);
    constexpr int THREADS = 4;
    constexpr int LINES = 2000;
    std::vector<std::thread> threads;
    // The number is captured by value because the loop variable changes while the threads run; the
    // state is shared by reference and outlives them through the joins.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&state, t] {
            for (int i = 0; i < LINES; ++i)
                Road::DemoLog(state, "thread %d: line %d of the log", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Only after every join are all lines written and the stream free to be read from its start.
    rewind(state.log);
    char line[256];
    int lines = 0;
    while (fgets(line, sizeof(line), state.log)) {
        int t = -1, i = -1;
        char end = 0;
        // The last letter is read as a third item because sscanf does not report whether literal
        // text after its final conversion matched.
        EXPECT_EQ(3, sscanf(line, "demo: thread %d: line %d of the lo%c", &t, &i, &end)) << line;
        // Searching from the second character skips the line's own prefix, so a hit means that two
        // lines ran together.
        EXPECT_EQ(std::string::npos, std::string(line + 1).find("demo: ")) << line;
        ++lines;
    }
    // 4 threads of 2000 lines make 8000; a lost or merged line lowers the count and a broken one
    // raises it.
    EXPECT_EQ(THREADS * LINES, lines);
    fclose(state.log);
}

}  // namespace
