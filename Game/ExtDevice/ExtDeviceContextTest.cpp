/*
 * Exercises the external-device server end to end: a plain loopback TCP client sends binary
 * requests, and the tests check the calls that reach a recording host and the records that come
 * back. Requests are read from the socket but served on the client thread, so the tests pump the
 * event context in PumpUntil until an expected effect shows. Three fixtures build on one another,
 * adding characters, then markers and texts, then points of interest and content. The later two
 * install their contexts and restart the server, which takes up its listeners on Start. That
 * something is not sent is shown by sending a known last item and looking at what came before it.
 */
#include "Game/ExtDevice/ExtDeviceContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/ExtDevice/ExtDeviceRecords.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Poi/PoiCliContext.h"
#include "Services/TimeEvent/TimeEvent.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ExternalDeviceContext;

namespace {

// The requests' effects, in order.
class CHost final : public IDeviceHost {
public:
    // Each effect becomes one short text of verb and argument, such as "slot 5", so a test can
    // check order and arguments with a single vector comparison.
    void UseSkillbarSlot(uint32_t slot) override { calls.push_back("slot " + std::to_string(slot)); }
    void UseSkillbarSlotAlt(uint32_t slot) override { calls.push_back("alt " + std::to_string(slot)); }
    // Reports each press as consumed; the movement tests that expect a later "up" run with that
    // answer.
    void ControlDown(uint32_t control, bool* consumed) override {
        calls.push_back("down " + std::to_string(control));
        *consumed = true;
    }
    void ControlUp(uint32_t control) override { calls.push_back("up " + std::to_string(control)); }
    void Jump() override { calls.push_back("jump"); }
    // Only the x coordinate is recorded, cut to a whole number: 40.0f reads "at 40". Differences
    // in y or z do not show in the calls.
    MarkerClient::IMarker* AddClientMarkerByKind(const float position[3], uint32_t kind) override {
        calls.push_back("marker " + std::to_string(kind) + " at " + std::to_string(static_cast<int>(position[0])));
        // The result serves as an identity and is not used as a marker here. It has to be
        // non-null, because null means that no marker could be made. The call was pushed first, so
        // a marker that is the first call gets element 1, and the addresses repeat after four
        // calls of whatever kind.
        return reinterpret_cast<MarkerClient::IMarker*>(&m_markers[calls.size() % 4]);
    }
    // The pointer is ignored, so a test sees that a removal happened but not which marker it
    // named.
    void RemoveClientMarker(MarkerClient::IMarker*) override { calls.push_back("remove"); }
    // Leaves out unwritten when the id has no entry; the test of a point without a world-map
    // position uses this.
    bool GetPointOfInterestPosition(uint32_t dataId, float out[2]) override {
        const auto found = poiPositions.find(dataId);
        if (found == poiPositions.end())
            return false;
        out[0] = found->second.first;
        out[1] = found->second.second;
        return true;
    }
    std::vector<std::string> calls;
    // Filled by the tests, by data id. An id that is absent counts as a point the world map does
    // not show.
    std::map<uint32_t, std::pair<float, float>> poiPositions;

private:
    // Storage that only lends its addresses to the markers handed out; the values are not read.
    int m_markers[4] = {};
};

// A device on 127.0.0.1: a plain TCP client.
class CDevice {
public:
    // The outcome of the connection is kept for Connected() because gtest's fatal assertions
    // cannot be used in a constructor.
    explicit CDevice(uint32_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // connect returns once the system has completed the handshake, which can be before the
        // server has accepted the connection. A test that needs the server to know the device
        // therefore waits for a first reply.
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    ~CDevice() { close(m_fd); }
    // A copy would close the same descriptor twice.
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;
    bool Connected() const { return m_connected; }
    // A short send counts as a failure. The fatal assertion returns from this function only, so
    // the test body carries on after it with the failure recorded.
    void Send(const std::vector<uint8_t>& bytes) { ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size())); }
    // Whatever arrived within the wait, appended to the bytes kept.
    void Read(int waitMs) {
        // One call does at most one recv of up to 4096 bytes. Longer output is gathered over the
        // repeated calls that PumpUntil makes.
        pollfd p = {m_fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return;
        uint8_t buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof(buffer), 0);
        // Zero (the peer closed) and -1 add nothing, so a lost connection looks like silence and
        // the waiting test ends at its time limit.
        if (n > 0)
            received.insert(received.end(), buffer, buffer + n);
    }
    // The whole records received so far of one type.
    std::vector<std::vector<uint8_t>> Records(uint32_t wanted) const {
        std::vector<std::vector<uint8_t>> out;
        // TCP keeps no message boundaries, so the records are found by walking from the first
        // byte. The subtraction cannot wrap, since at only moves past records that fit in what is
        // left.
        for (size_t at = 0; received.size() - at >= 4;) {
            uint32_t type;
            // Copied rather than read through a pointer, because a record may start at an address
            // that is not aligned for a 32-bit value.
            memcpy(&type, received.data() + at, 4);
            // The type alone decides the length. An unknown type has size 0 and cannot be stepped
            // over, and a record still arriving is not whole yet; both end the walk, and a later
            // call starts again from the front.
            const uint32_t size = DeviceReplySize(type);
            if (size == 0 || received.size() - at < size)
                break;
            if (type == wanted)
                out.emplace_back(received.begin() + at, received.begin() + at + size);
            at += size;
        }
        return out;
    }
    // Its first byte has to be the start of a record, because Records walks it from there. Tests
    // clear it to look at later records alone.
    std::vector<uint8_t> received;

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Writes the low byte first: 11 becomes 0B 00 00 00. Shifting gives this order whatever the byte
// order of the machine.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Twelve bytes: the type, a zero word and the value. The value is the device's own number and not
// the slot the host sees; value 0, for one, arrives as slot 5.
std::vector<uint8_t> Skill(uint32_t value) {
    std::vector<uint8_t> r;
    Put32(r, DEVICE_RECORD_SKILL);
    Put32(r, 0);
    Put32(r, value);
    return r;
}
// Same layout as a skill request, with the movement command as the last word.
std::vector<uint8_t> Move(uint32_t command) {
    std::vector<uint8_t> r;
    Put32(r, DEVICE_RECORD_MOVE);
    Put32(r, 0);
    Put32(r, command);
    return r;
}
// Twenty bytes: type, handle, x, y and kind. Handle -1 asks for a new marker; a handle from an
// earlier reply asks for that marker's removal. Both coordinates get the same value.
std::vector<uint8_t> Marker(int32_t handle, float x, uint32_t kind) {
    std::vector<uint8_t> r;
    Put32(r, DEVICE_RECORD_DEVICE_MARKER);
    Put32(r, static_cast<uint32_t>(handle));
    uint32_t bits;
    // Carries the float's bit pattern into an integer unchanged, so a value the server echoes can
    // be compared exactly.
    memcpy(&bits, &x, 4);
    Put32(r, bits);
    Put32(r, bits);
    Put32(r, kind);
    return r;
}
// Makes one buffer, so that several requests leave in a single send.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The client thread's event context, the controlled character and the
// server on a port of the loopback address.
class ExtDeviceTest : public ::testing::Test {
protected:
    ExtDeviceTest() {
        // The slot's create and destroy functions are registered before EventContextCreate, so
        // they are in place when the context comes into being.
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        EventResetForTest();
        // Kept so that the destructor can put back whatever property context was current before
        // the test.
        m_previous = PropContextGet();
        m_events = EventContextCreate(nullptr, 0, nullptr);
        // From here on the event context's properties are the current ones; the character context
        // and the server below are set up under them.
        PropContextSet(m_events->m_prop);
        m_characters.emplace();
        // The player behind the fake agent 7. The attributes test reads the name "Ann" back
        // through the controlled character.
        m_characters->Get()->PlayerCreate(1, u"Ann", Guid{});
        CharClient::CCharacter* character = m_characters->Get()->CharacterCreate(&m_agent);
        character->Finalize();
        m_characters->Get()->SetControlledCharacter(character);
        ExtDeviceSetHost(&m_host);
        // Port 0 lets the system pick a free port, so test runs do not compete for a fixed one.
        // The tests ask ExtDeviceGetPort for the port actually in use.
        ExtDeviceSetListenAddress(TestSupport::Loopback(0));
        // Started last, when the characters, the host and the listen address are all set.
        ExtDeviceContext()->Start();
    }
    ~ExtDeviceTest() override {
        // The server goes first, while the host, the characters and the event context it works
        // with still exist.
        ExtDeviceContext()->Stop();
        // m_host dies with the fixture, so the pointer to it must not stay installed.
        ExtDeviceSetHost(nullptr);
        // The characters were created under the event context's properties and have to go before
        // those are destroyed.
        m_characters.reset();
        PropContext* prop = m_events->m_prop;
        // The block stops being the current one before it is destroyed; only then is the earlier
        // context put back.
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        PropContextSet(m_previous);
        EventResetForTest();
    }
    // Pumps the client thread until the condition holds (at most 10 s).
    template <typename F>
    bool PumpUntil(F&& done, CDevice* device = nullptr) {
        // A steady clock, so that a change of the system time neither shortens nor stretches the
        // wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // A frame runs before the condition is looked at, so even a condition that already
            // holds costs one frame.
            EventContextFrame(TimeGetMs(), m_events);
            // With a device, the wait of up to 1 ms in Read also paces the loop; without one the
            // sleep below does. Conditions on received records need the device passed in, or
            // nothing is read from its socket.
            if (device)
                device->Read(1);
            if (done())
                return true;
            if (!device)
                usleep(1000);
        }
        return false;
    }

    CharTest::CHost m_charHost;
    // Optional because it has to be created after the event context, in the constructor's body,
    // and destroyed before it.
    std::optional<CharTest::CContextScope> m_characters;
    // Its number, 7, is the one the inventory, attributes and recipe tests use to name the
    // controlled character by agent.
    CharTest::CFakeAgent m_agent{7, CharTest::PlayerWord(1)};
    CHost m_host;
    PropContext* m_previous = nullptr;
    Event::CContext* m_events = nullptr;
};

TEST_F(ExtDeviceTest, RequestsInOnePacketAreServedInOrderAndAHalfRecordWaits) {
    ASSERT_NE(0u, ExtDeviceGetPort());
    CDevice device(ExtDeviceGetPort());
    ASSERT_TRUE(device.Connected());
    // Both requests travel in one send. Device value 0 comes out as slot 5 and value 5 as slot 0,
    // so the expected list keeps the order of sending although its numbers look reversed.
    device.Send(Join({Skill(0), Skill(5)}));
    ASSERT_TRUE(PumpUntil([&] { return m_host.calls.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"slot 5", "slot 0"}), m_host.calls);

    // Half a record waits for the rest; the next record follows it.
    const std::vector<uint8_t> first = Skill(3);
    // The cut falls inside the second word: the type is there and tells the length of 12, but 6
    // bytes are still to come.
    device.Send(std::vector<uint8_t>(first.begin(), first.begin() + 6));
    // The second send holds the end of one record and the whole of the next. The server must join
    // the first with the bytes it kept and then go on at the right place. Values 3 and 10 arrive
    // as slot 8 and alternate slot 8.
    device.Send(Join({std::vector<uint8_t>(first.begin() + 6, first.end()), Skill(10)}));
    ASSERT_TRUE(PumpUntil([&] { return m_host.calls.size() == 4; }));
    EXPECT_EQ("slot 8", m_host.calls[2]);
    EXPECT_EQ("alt 8", m_host.calls[3]);
}

TEST_F(ExtDeviceTest, MovementReleasesTheHeldControlBeforeTheNext) {
    CDevice device(ExtDeviceGetPort());
    // Command 3 presses 201. Command 7 lets go of 201 and presses 183. Command 2 jumps and leaves
    // 183 held, command 1 releases it, and 99 finds nothing held and does nothing.
    device.Send(Join({Move(3), Move(7), Move(2), Move(1), Move(99)}));
    ASSERT_TRUE(PumpUntil([&] { return m_host.calls.size() == 5; }));
    EXPECT_EQ((std::vector<std::string>{"down 201", "up 201", "down 183", "jump", "up 183"}), m_host.calls);
}

// A command that is neither a release nor a jump lets go of the held
// control once; a release clears what is held, so nothing is let go twice.
TEST_F(ExtDeviceTest, AHeldControlIsLetGoOnce) {
    CDevice device(ExtDeviceGetPort());
    // The first 99 releases 201 and the second has nothing left to release. Command 4 presses 199,
    // 1 releases it, 2 jumps and the last 99 does nothing. The skill request comes last as an end
    // mark: once "slot 5" is recorded, a surplus "up" would already stand in the list.
    device.Send(Join({Move(3), Move(99), Move(99), Move(4), Move(1), Move(2), Move(99), Skill(0)}));
    ASSERT_TRUE(PumpUntil([&] { return !m_host.calls.empty() && m_host.calls.back() == "slot 5"; }));
    EXPECT_EQ((std::vector<std::string>{"down 201", "up 201", "down 199", "up 199", "jump", "slot 5"}), m_host.calls);
}

TEST_F(ExtDeviceTest, ADeviceMarkerIsPlacedAnsweredAndRemovedByItsHandle) {
    CDevice device(ExtDeviceGetPort());
    // Handle -1 asks for a new marker; the reply names it by the handle a later removal has to
    // give.
    device.Send(Marker(-1, 40.0f, 5));
    ASSERT_TRUE(PumpUntil([&] { return !device.Records(DEVICE_RECORD_DEVICE_MARKER).empty(); }, &device));
    const std::vector<uint8_t> reply = device.Records(DEVICE_RECORD_DEVICE_MARKER)[0];
    DeviceMarkerRecord answer;
    memcpy(&answer, reply.data(), sizeof(answer));
    // Handles count from 0, so the first marker placed on this fresh server gets 0.
    EXPECT_EQ(0, answer.handle);
    EXPECT_EQ(5u, answer.kind);
    EXPECT_EQ(40.0f, answer.x);  // the device's own value, sent back as it came
    // An unknown handle and a kind past 16 do nothing; a known handle removes.
    device.Send(Join({Marker(7, 0.0f, 5), Marker(-1, 0.0f, 17), Marker(0, 0.0f, 5)}));
    // The requests are served in order, so a wrong call made for one of the first two would stand
    // before "remove" and fail the comparison below.
    ASSERT_TRUE(PumpUntil([&] { return m_host.calls.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"marker 5 at 40", "remove"}), m_host.calls);
    // The controlled character is pushed every half second.
    ASSERT_TRUE(PumpUntil([&] { return !device.Records(DEVICE_RECORD_CHARACTER).empty(); }, &device));
    DeviceCharacterRecord pushed;
    memcpy(&pushed, device.Records(DEVICE_RECORD_CHARACTER)[0].data(), sizeof(pushed));
    // The record names the controlled character by the constant, where other characters are named
    // by their agent number.
    EXPECT_EQ(DEVICE_AGENT_CONTROLLED, pushed.agent);
    EXPECT_EQ(1u, pushed.isPlayer);
}

TEST_F(ExtDeviceTest, CharactersThatComeAndGoAreAnnounced) {
    CDevice device(ExtDeviceGetPort());
    // A first answer: the server has taken the device into its list.
    device.Send(Marker(-1, 1.0f, 3));
    ASSERT_TRUE(PumpUntil([&] { return !device.Records(DEVICE_RECORD_DEVICE_MARKER).empty(); }, &device));
    // Declared before the character made from it, and alive until after that character is
    // destroyed.
    CharTest::CFakeAgent other(12, CharTest::MonsterWord(3));
    other.position = {5, 6, 7, 0};
    CharClient::CCharacter* monster = m_characters->Get()->CharacterCreate(&other);
    // The announcement is awaited only after the character is finalized.
    monster->Finalize();
    ASSERT_TRUE(PumpUntil([&] { return !device.Records(DEVICE_RECORD_CHARACTER_ADDED).empty(); }, &device));
    DeviceCharacterAddedRecord added;
    memcpy(&added, device.Records(DEVICE_RECORD_CHARACTER_ADDED)[0].data(), sizeof(added));
    EXPECT_EQ(12, added.agent);
    EXPECT_EQ(5.0f, added.x);
    EXPECT_EQ(6.0f, added.y);
    EXPECT_EQ(1u, added.isMonster);
    // The server has to tell the device by the same agent number it announced, since the record
    // read below identifies the character by that number.
    m_characters->Get()->CharacterDestroy(monster);
    ASSERT_TRUE(PumpUntil([&] { return !device.Records(DEVICE_RECORD_CHARACTER_GONE).empty(); }, &device));
    DeviceCharacterGoneRecord gone;
    memcpy(&gone, device.Records(DEVICE_RECORD_CHARACTER_GONE)[0].data(), sizeof(gone));
    EXPECT_EQ(12, gone.agent);
}

// A marker context that keeps its one listener.
class CMarkers final : public MarkerTest::CContextStub {
public:
    // Holds one listener; a second one would replace the first.
    void AddNotify(MarkerClient::IMarkerNotify* added) override { notify = added; }
    // Counts each call, even for a listener that is no longer held, so that a test can tell
    // whether the server left once or twice.
    void RemoveNotify(MarkerClient::IMarkerNotify* removed) override {
        ++removes;
        if (notify == removed)
            notify = nullptr;
    }
    // Set when the server starts. Tests call through it to play the marker context reporting its
    // changes.
    MarkerClient::IMarkerNotify* notify = nullptr;
    int removes = 0;
};

// The fields are set after construction and have to be complete before the marker is passed to the
// listener.
class CWorldMarker final : public MarkerTest::CMarkerStub {
public:
    const wchar* GetName() const override { return name; }
    uint32_t GetFlags() const override { return flags; }
    bool IsHidden() const override { return hidden; }
    // Derived from the id, so 0 means that the marker belongs to no event.
    bool IsEventMarker() const override { return eventId != 0; }
    uint32_t GetEventId() const override { return eventId; }
    const Content::CMarkerDef* GetMarkerDef() const override { return def; }
    // y is the negative of x, so swapped coordinates would show: x = 6 gives (6, -6, 9).
    void GetPosition(float out[3]) const override {
        out[0] = x;
        out[1] = -x;
        out[2] = 9.0f;
    }
    // Not owned. It points into a buffer kept by CNames; null makes the marker nameless.
    const wchar* name = nullptr;
    uint32_t flags = 0;
    bool hidden = false;
    uint32_t eventId = 0;
    float x = 0;
    const Content::CMarkerDef* def = nullptr;
};

// A string table of "%str1%" (id 1), whose names decode to their literal
// parameter, and the plain texts of TEXT_IDS.
enum : uint32_t { TEXT_EXPLORER = 2, TEXT_FALLS, TEXT_COAT, TEXT_CATEGORY, TEXT_LONG, TEXT_IDS };
class CNames {
public:
    CNames() {
        // Drops texts cached by an earlier test, so that lookups go to this object's files.
        TextCacheReset();
        TextCacheSetFileSource(&m_files);
        // Longer than a record's text field, to test that a name is cut to fit.
        m_long = std::u16string(140, u'w');
        // The place in the list is the text id: 0 is the empty text, 1 the parameter text, 2
        // "Explorer", and so on to 6, the long one. The order must match the enum above, whose
        // TEXT_IDS is then the count, 7.
        m_files.files[u"texts"].bytes =
            TextTest::StringFile({{u"", 0, false}, {u"%str1%", 0, false}, {u"Explorer", 0, false},
                                  {u"Falls", 0, false}, {u"Coat", 0, false}, {u"Firsts", 0, false},
                                  {m_long.c_str(), 0, false}});
        TextCacheAddLanguage(0, TEXT_IDS, {u"texts"});
        TextSetLanguage(0);
    }
    // Undone before m_files dies, so that the text cache is not left with a source that no longer
    // exists.
    ~CNames() {
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
    }
    // The table's file answers "not ready" this many times.
    void Hold(int times) { m_files.files[u"texts"].notReady = times; }
    // Encodes text 1 with the given literal as its parameter, so any name can be made without
    // adding it to the table. The result points into a buffer of m_buffers and is valid as long as
    // this object.
    const wchar* Name(const char16_t* text) {
        m_buffers.emplace_back();
        return TextEncodeIdArgsTo(&m_buffers.back(), 1, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
    }

private:
    std::u16string m_long;
    TextTest::CMemorySource m_files;
    // A list, because adding to it never moves the elements that earlier names point into.
    std::list<TextBuffer> m_buffers;
};

// The server restarted with a marker context and a device connected; the
// markers' names decode through a one-text table.
class ExtDeviceMarkersTest : public ExtDeviceTest {
protected:
    // The base constructor has already started the server, before there was a marker context. The
    // restart makes the server register its listener with this one.
    ExtDeviceMarkersTest() {
        MarkerClientContextSet(&m_markers);
        Restart();
    }
    // Starts the server again with a new device connected.
    void Restart() {
        ExtDeviceContext()->Stop();
        ExtDeviceContext()->Start();
        // The port is asked for again because listening on port 0 may give a different one each
        // time. Replacing the device closes the old connection.
        m_device.emplace(ExtDeviceGetPort());
        // A first answer: the server has taken the device into its list.
        m_device->Send(Marker(-1, 1.0f, 3));
        EXPECT_TRUE(PumpUntil([&] { return !m_device->Records(DEVICE_RECORD_DEVICE_MARKER).empty(); }, &*m_device));
    }
    ~ExtDeviceMarkersTest() override {
        // Stopped here while the markers and the marker context still exist; the base destructor
        // runs after this class's members are gone. It stops the server again, so Stop has to
        // accept a server that is already stopped.
        ExtDeviceContext()->Stop();
        MarkerClientContextSet(nullptr);
    }
    CWorldMarker* Make(const char16_t* name) {
        // Kept until the fixture ends and held by pointer, so a marker's address stays valid as
        // more are made.
        m_made.push_back(std::make_unique<CWorldMarker>());
        m_made.back()->name = name ? m_names.Name(name) : nullptr;
        return m_made.back().get();
    }
    // The world markers sent, once one named "Last" (added now) has come:
    // whatever was sent before it has arrived by then.
    std::vector<DeviceWorldMarkerRecord> Sent() {
        // The end mark passes through the same listener and the same decoding as the markers under
        // test.
        m_markers.notify->OnMarkerAdded(Make(u"Last"));
        std::vector<DeviceWorldMarkerRecord> out;
        const auto read = [&] {
            // Moves the text decoding on. Without it the names would stay undecoded and no marker
            // could be sent.
            TextAdvance(0);
            // The list is rebuilt in each round, because Records returns everything received so
            // far.
            out.clear();
            for (const auto& bytes : m_device->Records(DEVICE_RECORD_MARKER)) {
                out.emplace_back();
                memcpy(&out.back(), bytes.data(), sizeof(out.back()));
            }
            return !out.empty() && std::string(out.back().name) == "Last";
        };
        EXPECT_TRUE(PumpUntil(read, &*m_device));
        if (!out.empty())
            out.pop_back();
        // Lets the next call see only the markers sent after this one.
        m_device->received.clear();
        return out;
    }
    static std::vector<std::string> Names(const std::vector<DeviceWorldMarkerRecord>& records) {
        std::vector<std::string> names;
        for (const DeviceWorldMarkerRecord& record : records)
            names.push_back(record.name);
        return names;
    }

    CMarkers m_markers;
    // Hides the base fixture's member of the same name. PumpUntil belongs to the base and still
    // pumps the event context; the tests of this fixture reach the world's events through this
    // one.
    EventTest::CContext m_events;
    CNames m_names;
    std::optional<CDevice> m_device;
    // Declared last and so destroyed first, before the name buffers the markers point into.
    std::vector<std::unique_ptr<CWorldMarker>> m_made;
};

// The markers the marker context reports (added or tagged) reach the device
// with their decoded names, unless hidden, nameless or of an event that is
// not running; removals send nothing.
TEST_F(ExtDeviceMarkersTest, TheWorldsShownMarkersReachTheDeviceByName) {
    ASSERT_NE(nullptr, m_markers.notify);
    m_events.events.push_back(std::make_unique<EventTest::CEvent>(40));
    m_events.events.push_back(std::make_unique<EventTest::CEvent>(41));
    // One past the active state, so event 41 exists but is not running. Event 40 keeps the state
    // it was made with, and 99 has no event at all.
    m_events.events.back()->state = EventClient::EVENT_STATE_ACTIVE + 1;
    Content::CMarkerDef campDef{};
    campDef.m_header.m_uid = 77;
    campDef.m_header.m_name.full = u"Vlm.Marker.Camp";
    const struct {
        const char16_t* name;
        bool hidden;
        uint32_t eventId;
        bool tag;
    } cases[] = {
        {u"Camp", false, 0, false},  {u"Hidden", true, 0, false},       {nullptr, false, 0, false},
        {u"Fair", false, 40, false}, {u"Not running", false, 41, false}, {u"No event", false, 99, false},
        {u"Tag", false, 0, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CWorldMarker* marker = Make(cases[i].name);
        marker->hidden = cases[i].hidden;
        marker->eventId = cases[i].eventId;
        // Flags and x carry the case number, so a received record can be traced to its case: "Tag"
        // is case 6 and arrives with flags 0x106, x = 6 and y = -6.
        marker->flags = 0x100 + static_cast<uint32_t>(i);
        marker->x = static_cast<float>(i);
        // Only "Camp" has a definition; a marker without one must arrive with uid 0 and an empty
        // definition name.
        marker->def = i == 0 ? &campDef : nullptr;
        if (cases[i].tag)
            m_markers.notify->OnMarkerTagAdded(marker);
        else
            m_markers.notify->OnMarkerAdded(marker);
    }
    // Reported before the end mark goes out, so a record sent for the removal would be among those
    // read.
    m_markers.notify->OnMarkerRemoved(m_made[0].get());
    const std::vector<DeviceWorldMarkerRecord> sent = Sent();
    ASSERT_EQ((std::vector<std::string>{"Camp", "Fair", "Tag"}), Names(sent));
    EXPECT_EQ(0x100u, sent[0].flags);
    EXPECT_EQ(0.0f, sent[0].x);
    EXPECT_EQ(77u, sent[0].defUid);
    EXPECT_STREQ("Vlm.Marker.Camp", sent[0].defName);
    EXPECT_EQ(0x106u, sent[2].flags);
    EXPECT_EQ(6.0f, sent[2].x);
    EXPECT_EQ(-6.0f, sent[2].y);
    EXPECT_EQ(0u, sent[2].defUid);
    EXPECT_STREQ("", sent[2].defName);

    // Stopping leaves the marker context; a context that went away is not
    // left again.
    ExtDeviceContext()->Stop();
    EXPECT_EQ(nullptr, m_markers.notify);
    EXPECT_EQ(1, m_markers.removes);
    ExtDeviceContext()->Start();
    // After this notice the server must not call the context again, so the next Stop leaves the
    // count of removals at 1.
    m_markers.notify->OnMarkerContextDestroyed();
    ExtDeviceContext()->Stop();
    EXPECT_EQ(1, m_markers.removes);
}

// A marker the controlled player may not see (its definition asks for a
// crafting discipline the player has none of) is not sent; before the map
// is known nothing is hidden and the log says so.
TEST_F(ExtDeviceMarkersTest, AMarkerHiddenFromThePlayerIsNotSent) {
    Content::CMarkerDef craftersOnly{};
    craftersOnly.m_Flags = 1u << 2;  // the first discipline's viewers
    Content::CMapDef map{};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    CharClient::CCharacter* controlled = m_characters->Get()->GetControlledCharacter();
    ASSERT_TRUE(controlled->CreateCoreStats());
    const struct {
        const char* name;
        bool mapKnown;
        bool playerKnown;
        const char* logged;
    } cases[] = {
        {"map and player known", true, true, nullptr},
        {"no map", false, true, "a marker is sent unfiltered without the controlled character's map"},
        {"no player", true, false, "a marker is sent unfiltered without the controlled character's player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter needs both the map and the player; with either one missing the marker is
        // sent.
        const bool filtered = c.mapKnown && c.playerKnown;
        // A new log for each case, so that a line from an earlier case is not counted again.
        TestSupport::CLogLines log;
        MissionTest::CSlot mission;
        mission.m_context.m_mapDef = c.mapKnown ? &map.m_header : nullptr;
        m_characters->Get()->SetControlledPlayer(c.playerKnown ? controlled->GetPlayer() : nullptr);
        CWorldMarker* hidden = Make(u"Crafters");
        hidden->def = &craftersOnly;
        m_markers.notify->OnMarkerAdded(hidden);
        // Has no definition and so no viewers to check. It must arrive in all three cases, which
        // shows that the filter drops just the other marker.
        m_markers.notify->OnMarkerAdded(Make(u"Everyone"));
        const std::vector<std::string> expected =
            filtered ? std::vector<std::string>{"Everyone"} : std::vector<std::string>{"Crafters", "Everyone"};
        EXPECT_EQ(expected, Names(Sent()));
        // Checks both ways: the filtered case must log nothing of the kind, and the check below
        // asks for the reason that fits the case.
        EXPECT_EQ(c.logged != nullptr, log.Has("a marker is sent unfiltered"));
        if (c.logged) {
            EXPECT_TRUE(log.Has(c.logged));
        }
    }
}

// A name still being decoded when the server stops is never sent, and the
// server can start again.
TEST_F(ExtDeviceMarkersTest, ANameStillDecodingWhenTheServerStopsIsDropped) {
    // Counted first, so that decodes not started by this test do not disturb the comparison.
    const uint32_t before = TextDecodeActiveCount();
    // Keeps the table's file unready far longer than the test runs, so the name cannot finish
    // decoding.
    m_names.Hold(1 << 30);
    m_markers.notify->OnMarkerAdded(Make(u"Slow"));
    // The decode starts within the listener call itself: the count has risen with no frame pumped.
    ASSERT_EQ(before + 1, TextDecodeActiveCount());
    // The decode ends without calling back into the server, stopped and
    // started again with a new device, which hears nothing of it.
    Restart();
    m_names.Hold(0);
    // The count coming back to its start shows that the held decode has ended, so a late send
    // would have had its chance before the check below.
    EXPECT_TRUE(PumpUntil([&] {
        TextAdvance(0);
        return TextDecodeActiveCount() == before;
    }));
    EXPECT_TRUE(Sent().empty());
}


// A point-of-interest context of revealed data ids that keeps its listener.
class CPoints final : public PointOfInterestClient::IContext {
public:
    void RemoveAll() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* GetPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNext(uint32_t*) override { return nullptr; }
    bool GetRevealCounts(uint32_t, const Content::IContentDef*, uint32_t*, uint32_t*) override { return true; }
    bool IsRevealed(uint32_t dataId) const override { return revealed.count(dataId) != 0; }
    // Goes by the data id as well, so both questions give the same answer.
    bool IsDefRevealed(const Content::CPointOfInterestDef* def) const override { return IsRevealed(def->m_DataId); }
    bool HasTeamUsableShrine() const override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify* added) override { notify = added; }
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify* removed) override {
        if (notify == removed)
            notify = nullptr;
    }
    // The tests fill this set directly. It changes what the server is told when it asks, but sends
    // no notice by itself.
    std::set<uint32_t> revealed;
    PointOfInterestClient::IPointOfInterestNotify* notify = nullptr;
};

// Content of achievement categories, recipes and one map layout.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    // Yields the layout once, for type 21 only: an iterator at 0 returns it and becomes 1, and the
    // next call returns null. Without a layout the iterator is not moved.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == 21 && layout && (*iterator)++ == 0 ? layout : nullptr;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto found = byId.find({type, dataId});
        return found == byId.end() ? nullptr : found->second;
    }
    // Keyed by type and id together, because different content types may use the same data id.
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> byId;
    const Content::IContentDef* layout = nullptr;
};

// The name pointer is stored as given, so it has to outlive the definition; the tests pass
// literals.
Content::CPointOfInterestDef PoiDef(uint32_t dataId, uint32_t type, uint32_t textId, const wchar* name) {
    Content::CPointOfInterestDef def{};
    def.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
    def.m_header.m_name.full = name;
    def.m_DataId = dataId;
    def.m_Type = type;
    def.m_TextName = textId;
    return def;
}

// The size check ties the struct to the record's length on the wire, so a struct that has grown or
// gained padding fails here.
template <typename R>
R As(const std::vector<uint8_t>& bytes) {
    R record;
    EXPECT_EQ(sizeof(record), bytes.size());
    memcpy(&record, bytes.data(), sizeof(record));
    return record;
}

// Whether every byte of a field after its text's terminator is the fill.
bool TailIs(const char (&field)[DEVICE_TEXT_BYTES], uint8_t fill) {
    // With "Falls" in a field of 128 bytes, the terminator is at 5 and bytes 6 to 127 are
    // compared. A text without a terminator gives the full length; the loop then does nothing and
    // the result is false.
    const size_t end = strnlen(field, DEVICE_TEXT_BYTES);
    for (size_t i = end + 1; i < DEVICE_TEXT_BYTES; ++i)
        if (static_cast<uint8_t>(field[i]) != fill)
            return false;
    return end < DEVICE_TEXT_BYTES;
}

// The server restarted with the point-of-interest and content contexts.
class ExtDeviceWorldTest : public ExtDeviceMarkersTest {
protected:
    ExtDeviceWorldTest() {
        PointOfInterestClientContextSet(&m_points);
        // The base restarted the server before the points context was installed. m_content
        // installed itself as a member, so this start sees both.
        Restart();
        // Drops the reply to the restart's first request, so that Await lists only what the test
        // itself brings about.
        m_device->received.clear();
    }
    ~ExtDeviceWorldTest() override {
        ExtDeviceContext()->Stop();
        PointOfInterestClientContextSet(nullptr);
    }
    // The record types received, in order, once a record of the last type
    // wanted has come.
    std::vector<uint32_t> Await(uint32_t last, size_t count = 1) {
        EXPECT_TRUE(PumpUntil(
            [&] {
                TextAdvance(0);
                return m_device->Records(last).size() >= count;
            },
            &*m_device));
        std::vector<uint32_t> types;
        // Lists the records of all types, so an unexpected one in between fails the comparison. It
        // relies on the received bytes being whole records of known types.
        for (size_t at = 0; m_device->received.size() - at >= 4;) {
            uint32_t type;
            memcpy(&type, m_device->received.data() + at, 4);
            types.push_back(type);
            at += DeviceReplySize(type);
        }
        return types;
    }
    std::vector<uint8_t> Request(uint32_t type, uint32_t first, uint32_t second = 0) {
        // The bytes after the three words are 0xAB rather than zero. A reply built over the
        // request without clearing its text field would show them, and the tests of a zero tail
        // would fail.
        std::vector<uint8_t> r(DeviceRequestSize(type), 0xAB);
        memcpy(r.data(), &type, 4);
        memcpy(r.data() + 4, &first, 4);
        memcpy(r.data() + 8, &second, 4);
        return r;
    }

    CPoints m_points;
    CContent m_content;
};

// A revealed point is sent as type 5 in a record filled with 0xFF, with its
// world-map position when it has one; a newly found one is followed by
// type 6; a point not revealed is not sent.
TEST_F(ExtDeviceWorldTest, RevealedPointsOfInterestAreSentInRecordsFilledWith0xFF) {
    ASSERT_NE(nullptr, m_points.notify);
    // Point 9 is reported to the listener but is missing from the revealed set, so neither type 5
    // nor type 6 may be sent for it.
    const Content::CPointOfInterestDef hidden = PoiDef(9, 0, TEXT_FALLS, u"Vlm.Poi.Hidden");
    const Content::CPointOfInterestDef falls = PoiDef(10, 0, TEXT_FALLS, u"Vlm.Poi.Falls");
    const Content::CPointOfInterestDef shrine = PoiDef(11, 1, TEXT_EXPLORER, u"Vlm.Poi.Shrine");
    const Content::CPointOfInterestDef vista = PoiDef(12, 3, TEXT_LONG, u"");
    m_points.revealed = {10, 11, 12};
    m_host.poiPositions[10] = {3.5f, -4.0f};
    m_points.notify->OnPointOfInterestRevealed(&hidden, 1);
    m_points.notify->OnPointOfInterestRevealed(&falls, 0);
    m_points.notify->OnPointOfInterestRevealed(&shrine, 1);
    m_points.notify->OnPointOfInterestRevealed(&vista, 0);
    // Falls, then the shrine with its found record right behind it because it was reported as new,
    // then the vista. Waiting for three points makes sure that the last has come.
    ASSERT_EQ((std::vector<uint32_t>{5, 5, 6, 5}), Await(DEVICE_RECORD_POI, 3));
    const auto points = m_device->Records(DEVICE_RECORD_POI);
    const DevicePoiRecord first = As<DevicePoiRecord>(points[0]);
    // Type 0 gives state 0. The other two follow 2 minus the type: 1 for the shrine of type 1 and
    // -1 for the vista of type 3.
    EXPECT_EQ(0, first.state);
    EXPECT_FLOAT_EQ(3.5f, first.x);
    EXPECT_FLOAT_EQ(-4.0f, first.y);
    EXPECT_STREQ("Falls", first.name);
    EXPECT_STREQ("Vlm.Poi.Falls", first.defName);
    EXPECT_TRUE(TailIs(first.name, 0xFF));
    EXPECT_TRUE(TailIs(first.defName, 0xFF));
    const DevicePoiRecord second = As<DevicePoiRecord>(points[1]);
    EXPECT_EQ(1, second.state);  // 2 minus the type
    uint32_t bits[2];
    // Compared as bits because a float of all one bits is a NaN, which is not equal even to
    // itself.
    memcpy(bits, &second.x, sizeof(bits));
    EXPECT_EQ(0xFFFFFFFFu, bits[0]);  // no position on the world map
    EXPECT_EQ(0xFFFFFFFFu, bits[1]);
    EXPECT_STREQ("Explorer", second.name);
    const DevicePoiRecord third = As<DevicePoiRecord>(points[2]);
    EXPECT_EQ(-1, third.state);
    EXPECT_EQ(std::string(127, 'w'), std::string(third.name));  // cut to the field
    EXPECT_STREQ("", third.defName);
    EXPECT_TRUE(TailIs(third.defName, 0xFF));
    const DevicePoiFoundRecord found = As<DevicePoiFoundRecord>(m_device->Records(DEVICE_RECORD_POI_FOUND)[0]);
    EXPECT_STREQ("Explorer", found.name);
    EXPECT_TRUE(TailIs(found.name, 0xFF));
}

// New reveal bits report every revealed point of the current continent's
// layout, none of them as newly found.
TEST_F(ExtDeviceWorldTest, NewRevealBitsReportTheRevealedPointsOfTheCurrentContinent) {
    MapLayoutTest::CLayout layout;
    const Content::CPointOfInterestDef defs[] = {PoiDef(10, 0, TEXT_FALLS, u"Vlm.Poi.A"),
                                                 PoiDef(11, 0, TEXT_FALLS, u"Vlm.Poi.B"),
                                                 PoiDef(12, 0, TEXT_FALLS, u"Vlm.Poi.C"),
                                                 PoiDef(13, 0, TEXT_FALLS, u"Vlm.Poi.D")};
    Content::CMapLayoutPointOfInterest points[4] = {};
    const Content::CMapLayoutPointOfInterest* onFirst[2] = {&points[0], &points[1]};
    const Content::CMapLayoutPointOfInterest* onSecond[1] = {&points[2]};
    const Content::CMapLayoutPointOfInterest* elsewhere[1] = {&points[3]};
    for (int i = 0; i < 4; ++i)
        points[i].m_Name = {&defs[i].m_header, 0};
    // Maps 30 and 31 share the first group and map 40 is in another. The current map is set to 31,
    // so the point on 30 shows that the whole continent is reported and not just the current map.
    layout.AddMap(0, 30).m_PointOfInterest = {onFirst, 2};
    layout.AddMap(0, 31).m_PointOfInterest = {onSecond, 1};
    layout.AddMap(1, 40).m_PointOfInterest = {elsewhere, 1};
    layout.Link();
    m_content.layout = layout.Layout();
    MissionTest::CSlot mission;
    mission.m_context.m_mapDef = layout.MapDef(31);
    // Point 11 is on the continent but not revealed, and 13 is revealed but elsewhere, which
    // leaves 10 and 12.
    m_points.revealed = {10, 12, 13};
    m_points.notify->OnRevealBitsReplaced();
    // A marker sent last: whatever the points sent has come before it.
    m_markers.notify->OnMarkerAdded(Make(u"Last"));
    const std::vector<uint32_t> types = Await(DEVICE_RECORD_MARKER);
    EXPECT_EQ((std::vector<uint32_t>{5, 5, 3}), types);
    const auto sent = m_device->Records(DEVICE_RECORD_POI);
    ASSERT_EQ(2u, sent.size());
    EXPECT_STREQ("Vlm.Poi.A", As<DevicePoiRecord>(sent[0]).defName);
    EXPECT_STREQ("Vlm.Poi.C", As<DevicePoiRecord>(sent[1]).defName);
}

// An inventory slot is answered with its item's decoded name or "Empty"; a
// slot the inventory lacks and an unknown agent are not served.
TEST_F(ExtDeviceWorldTest, AnInventorySlotIsAnsweredWithItsItemOrEmpty) {
    CharClient::CCharacter* controlled = m_characters->Get()->GetControlledCharacter();
    ASSERT_TRUE(controlled->CreateInventory());
    CharClient::CInventory* inventory = controlled->GetInventory();
    ASSERT_TRUE(inventory->SetInventorySlotCount(4));
    CharTest::CFakeItem coat(501, nullptr);
    coat.name = m_names.Name(u"Coat");
    ASSERT_TRUE(inventory->AddInventoryItem(&coat, 2, ConstItem::LOCATION_INVENTORY));
    // The first value is the slot and the second the agent. The first three fail on a slot one
    // past the last of four, on an unknown agent and on a slot of all one bits; the last two are
    // valid and name the same character by -1 and by its agent 7.
    m_device->Send(Join({Request(DEVICE_RECORD_INVENTORY, 4, static_cast<uint32_t>(-1)),
                         Request(DEVICE_RECORD_INVENTORY, 0, 99), Request(DEVICE_RECORD_INVENTORY, 0xFFFFFFFFu, 7),
                         Request(DEVICE_RECORD_INVENTORY, 1, static_cast<uint32_t>(-1)),
                         Request(DEVICE_RECORD_INVENTORY, 2, 7)}));
    ASSERT_EQ((std::vector<uint32_t>{9, 9}), Await(DEVICE_RECORD_INVENTORY, 2));
    const auto replies = m_device->Records(DEVICE_RECORD_INVENTORY);
    const DeviceInventoryRecord empty = As<DeviceInventoryRecord>(replies[0]);
    EXPECT_EQ(1u, empty.slot);
    // The reply's agent field is 0 although the request named -1.
    EXPECT_EQ(0, empty.agent);
    EXPECT_STREQ("Empty", empty.text);
    EXPECT_TRUE(TailIs(empty.text, 0));
    const DeviceInventoryRecord item = As<DeviceInventoryRecord>(replies[1]);
    EXPECT_EQ(2u, item.slot);
    EXPECT_STREQ("Coat", item.text);
    EXPECT_TRUE(TailIs(item.text, 0));
    // The item is a local of this test while the inventory lives on in the fixture, so it is taken
    // out before it is destroyed.
    inventory->RemoveItem(&coat);
}

// The attributes of a character: its attributes 1 to 4, their effective
// values, its level and effective level and its player's name.
TEST_F(ExtDeviceWorldTest, TheAttributesOfACharacterAreAnswered) {
    CharClient::CCharacter* controlled = m_characters->Get()->GetControlledCharacter();
    ASSERT_TRUE(controlled->CreateCoreStats());
    CharClient::CCoreStats* stats = controlled->GetCoreStats();
    // The fifth attribute is set as well, but the reply has room for four; a reply that started at
    // the wrong one would not read 10 to 40.
    for (uint32_t i = 1; i <= 5; ++i) {
        stats->SetAttribute(i, 10 * i);
        stats->SetEffectiveAttribute(i, 10 * i + 1);
    }
    stats->SetLevel(30);
    stats->SetEffectiveLevel(28);
    // Agent 99 does not exist and gets no reply. Agents 7 and -1 are the same character, so the
    // two replies differ only in the agent, which repeats what was asked.
    m_device->Send(Join({Request(DEVICE_RECORD_ATTRIBUTES, 99), Request(DEVICE_RECORD_ATTRIBUTES, 7),
                         Request(DEVICE_RECORD_ATTRIBUTES, static_cast<uint32_t>(-1))}));
    ASSERT_EQ((std::vector<uint32_t>{10, 10}), Await(DEVICE_RECORD_ATTRIBUTES, 2));
    for (const auto& bytes : m_device->Records(DEVICE_RECORD_ATTRIBUTES)) {
        const DeviceAttributesRecord reply = As<DeviceAttributesRecord>(bytes);
        EXPECT_EQ((std::vector<uint32_t>{10, 20, 30, 40}),
                  std::vector<uint32_t>(reply.attributes, reply.attributes + 4));
        EXPECT_EQ((std::vector<uint32_t>{11, 21, 31, 41}), std::vector<uint32_t>(reply.derived, reply.derived + 4));
        EXPECT_EQ(30u, reply.core[0]);
        EXPECT_EQ(28u, reply.core[1]);
        EXPECT_STREQ("Ann", reply.playerName);
        EXPECT_TRUE(TailIs(reply.playerName, 0));
    }
    EXPECT_EQ(7, As<DeviceAttributesRecord>(m_device->Records(DEVICE_RECORD_ATTRIBUTES)[0]).agent);
    EXPECT_EQ(-1, As<DeviceAttributesRecord>(m_device->Records(DEVICE_RECORD_ATTRIBUTES)[1]).agent);
}


// Achievements: each category from 1 until one is missing, then each of its
// achievements, in that order, with their progress and decoded names.
TEST_F(ExtDeviceWorldTest, AchievementsAreSentCategoryByCategory) {
    const Content::CAchievementTier tiers[2] = {{nullptr, 0, 5}, {nullptr, 10, 10}};
    const Content::CAchievementTier* tierPtrs[2] = {&tiers[0], &tiers[1]};
    Content::CAchievementDef achievements[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        achievements[i].m_header.m_contentType = Content::CAchievementDef::TYPE;
        achievements[i].m_DataId = 100 + i;
        achievements[i].m_TextName = i == 1 ? TEXT_FALLS : TEXT_EXPLORER;
    }
    // The other two achievements have no tiers.
    achievements[0].m_Tier = {tierPtrs, 2};
    Content::ContentRef first[2] = {{&achievements[0].m_header, 0}, {&achievements[1].m_header, 0}};
    Content::ContentRef second[1] = {{&achievements[2].m_header, 0}};
    Content::CAchievementCategoryDef categories[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        categories[i].m_header.m_contentType = Content::CAchievementCategoryDef::TYPE;
        categories[i].m_DataId = i + 1;
        categories[i].m_TextName = TEXT_CATEGORY;
    }
    categories[0].m_Achievement = {first, 2};
    categories[1].m_Achievement = {second, 1};
    // Category 3 is past the missing one.
    m_content.byId[{1, 1}] = &categories[0].m_header;
    m_content.byId[{1, 2}] = &categories[1].m_header;
    // The third definition is filed under 4, so id 3 is missing. Looking up 1, 2 and 3 in turn
    // ends at 3 and never gets here.
    m_content.byId[{1, 4}] = &categories[2].m_header;
    m_device->Send(Join({Request(DEVICE_RECORD_ACHIEVEMENT_CATEGORY, 99),
                         Request(DEVICE_RECORD_ACHIEVEMENT_CATEGORY, static_cast<uint32_t>(-1))}));
    // Category 1 with its two achievements, then category 2 with its one. The request for agent 99
    // adds nothing.
    ASSERT_EQ((std::vector<uint32_t>{12, 13, 13, 12, 13}), Await(DEVICE_RECORD_ACHIEVEMENT, 3));
    const auto heads = m_device->Records(DEVICE_RECORD_ACHIEVEMENT_CATEGORY);
    const auto entries = m_device->Records(DEVICE_RECORD_ACHIEVEMENT);
    const DeviceAchievementCategoryRecord head = As<DeviceAchievementCategoryRecord>(heads[0]);
    EXPECT_EQ(-1, head.agent);
    // The same four words as in the category's first achievement, checked below.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 5, 0}), std::vector<uint32_t>(head.progress, head.progress + 4));
    EXPECT_EQ(1u, head.category);
    EXPECT_STREQ("Firsts", head.name);
    EXPECT_TRUE(TailIs(head.name, 0));
    EXPECT_EQ(2u, As<DeviceAchievementCategoryRecord>(heads[1]).category);
    const DeviceAchievementRecord entry = As<DeviceAchievementRecord>(entries[0]);
    EXPECT_EQ(-1, entry.agent);
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 5, 0}), std::vector<uint32_t>(entry.progress, entry.progress + 4));
    EXPECT_EQ(1u, entry.category);
    EXPECT_STREQ("Explorer", entry.name);
    EXPECT_STREQ("Falls", As<DeviceAchievementRecord>(entries[1]).name);
    EXPECT_EQ(2u, As<DeviceAchievementRecord>(entries[2]).category);
}

// Recipes of the controlled player: discipline by discipline, each known
// recipe of that discipline; another agent is not served.
TEST_F(ExtDeviceWorldTest, KnownRecipesAreSentDisciplineByDiscipline) {
    Content::CCraftingRecipeDef recipes[3] = {};
    // One bit per discipline: the first recipe belongs to 1, the second to 1 and 3, the third to
    // 2.
    const uint32_t disciplines[3] = {1u << 1, (1u << 1) | (1u << 3), 1u << 2};
    for (uint32_t i = 0; i < 3; ++i) {
        recipes[i].m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
        recipes[i].m_DataId = 5 + i;
        recipes[i].m_Flags = disciplines[i];
        recipes[i].m_RatingRequired = static_cast<int32_t>(50 + i);
        recipes[i].m_Type = 20 + i;
        recipes[i].m_TextName = i == 0 ? TEXT_COAT : TEXT_FALLS;
        m_content.byId[{Content::CCraftingRecipeDef::TYPE, 5 + i}] = &recipes[i].m_header;
    }
    CharClient::CCharacter* controlled = m_characters->Get()->GetControlledCharacter();
    m_characters->Get()->SetControlledPlayer(controlled->GetPlayer());
    CharClient::CCraftingMgr* crafting = controlled->GetPlayer()->GetCraftingMgr();
    // Disciplines 1 and 3 are active but not 2, so the third recipe is known and still not sent.
    crafting->SetActiveDisciplines((1u << 1) | (1u << 3));
    // One bit per recipe data id; ids 5 to 7 fit in a single word, hence the count of 1 below.
    const uint32_t known = (1u << 5) | (1u << 6) | (1u << 7);
    crafting->SetKnownRecipes(&known, 1);
    // Agent 7 is the controlled character itself, yet recipes are answered only for -1.
    m_device->Send(Join({Request(DEVICE_RECORD_RECIPE, 7), Request(DEVICE_RECORD_RECIPE, static_cast<uint32_t>(-1))}));
    // Three replies for two recipes: the one with two disciplines is sent once under each.
    ASSERT_EQ((std::vector<uint32_t>{15, 15, 15}), Await(DEVICE_RECORD_RECIPE, 3));
    std::vector<std::string> seen;
    for (const auto& bytes : m_device->Records(DEVICE_RECORD_RECIPE)) {
        const DeviceRecipeRecord reply = As<DeviceRecipeRecord>(bytes);
        seen.push_back(std::to_string(reply.discipline) + " " + reply.name + " " + std::to_string(reply.values[0]) +
                       " " + std::to_string(reply.values[1]));
        uint32_t reasons = 0;
        // The expected state is asked of the crafting manager itself; the recipe's type, 20 or 21,
        // tells which recipe the reply is about.
        crafting->GetCraftability(reply.values[1] == 20 ? &recipes[0] : &recipes[1], &reasons);
        EXPECT_EQ(reasons, reply.state);
        EXPECT_TRUE(TailIs(reply.name, 0));
    }
    EXPECT_EQ((std::vector<std::string>{"1 Coat 50 20", "1 Falls 51 21", "3 Falls 51 21"}), seen);
}

// A device that sends faster than the client thread serves it loses the
// requests past the bound, not the client's memory.
TEST_F(ExtDeviceTest, RequestsPastTheBoundAreDropped) {
    TestSupport::CLogLines log;
    CDevice device(ExtDeviceGetPort());
    std::vector<uint8_t> many;
    for (int i = 0; i < 70; ++i) {
        const std::vector<uint8_t> r = Skill(1);
        many.insert(many.end(), r.begin(), r.end());
    }
    device.Send(many);
    // Nothing is pumped during this wait, so no request is served and the pending count is certain
    // to reach the limit of 64 before all 70 are read.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return log.Has("faster than its requests are served"); }));
    ASSERT_TRUE(PumpUntil([&] { return m_host.calls.size() >= DEVICE_PENDING_LIMIT; }));
    // Sent once the backlog has been served. It shows that a device that lost requests is still
    // listened to, and it marks the end of the calls.
    device.Send(Marker(-1, 1.0f, 3));
    ASSERT_TRUE(PumpUntil([&] { return !m_host.calls.empty() && m_host.calls.back().rfind("marker", 0) == 0; }));
    // All 70 uses and the marker would make 71 calls, so fewer means that some were dropped.
    EXPECT_LT(m_host.calls.size(), 71u);
    // Several requests may be dropped, but the log tells of it once.
    EXPECT_EQ(1u, log.Count("faster than its requests are served"));
}

TEST(ExtDeviceRecords, SplitsWholeRequestsAndStopsAtAnUnknownType) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // Without captures the lambda converts to a plain function pointer, so the result list travels
    // through the user argument.
    auto proc = [](void* user, const uint8_t* record, uint32_t bytes) {
        uint32_t type;
        memcpy(&type, record, 4);
        static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(user)->push_back({type, bytes});
    };
    const std::vector<uint8_t> two = Join({Skill(1), Marker(-1, 1.0f, 2)});
    // The return value is the number of bytes used up: 12 for the skill and 20 for the marker.
    EXPECT_EQ(32u, DeviceParseRequests(two.data(), 32, proc, &seen));
    EXPECT_EQ(12u, DeviceParseRequests(two.data(), 31, proc, &seen));  // the marker waits
    // Three bytes do not even hold a type, so nothing is used and nothing is reported.
    EXPECT_EQ(0u, DeviceParseRequests(two.data(), 3, proc, &seen));
    std::vector<uint8_t> unknown = Skill(1);
    Put32(unknown, 4);
    Put32(unknown, 0);
    // The skill is still delivered. The unknown type has no length, so the rest cannot be split,
    // and all 20 bytes count as used instead of just 12; nothing is kept to wait for more.
    EXPECT_EQ(20u, DeviceParseRequests(unknown.data(), 20, proc, &seen));
    // Two records from the first call, one from the second, none from the third and one from the
    // last.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{11, 12}, {14, 20}, {11, 12}, {11, 12}}), seen);
    // Sizes of the device's requests.
    const std::pair<uint32_t, uint32_t> sizes[] = {{8, 12}, {9, 140}, {10, 176}, {11, 12}, {12, 156}, {14, 20}, {15, 148}, {13, 0}, {0, 0}};
    // Types that a device cannot request, such as 13, have size 0, which is what stops the parser.
    for (const auto& [type, size] : sizes)
        EXPECT_EQ(size, DeviceRequestSize(type)) << type;
}

}  // namespace
