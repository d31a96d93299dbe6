// The dynamic event messages of the game server (21 of them) and the
// objective messages beside them, on an enciphered game connection, fed in
// pieces of the first byte's size. Whatever arrives, events stay sorted by
// key, each location matches its type, pending points stay bounded, and a
// game reset (events, then objectives) leaves nothing behind.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/DynEvent/EventClientTestSupport.h"

namespace {

using MsgTest::CWire;

// Plays a stream of messages into event and objective contexts, then walks the events to check
// what the stream left. The two Append overloads join wire objects and plain byte vectors into one
// seed, whose first byte sets the piece size. FuzzInit has to register both message sets, because
// the seeds mix them on one connection. The checks run after the connection is gone, so they see
// only the state held by the contexts.
void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}
void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    EvtCliRegisterMsgs();
    ObjectiveClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Declared outside the connection's block so that the contexts outlive it and can still be
    // examined.
    EventTest::CSlots slots;
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        // Pieces are 1 to 32 bytes: a first byte of 7 gives 8. Messages are therefore split at
        // arbitrary places, and an input of one byte feeds nothing.
        conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    }
    EventClient::CContext* events = slots.Events();
    FUZZ_CHECK(events->PendingPointCount() <= EventClient::EVENT_PENDING_POINTS_MAX);
    uint32_t index = 0;
    uint32_t previous = 0;
    while (EventClient::IEvent* event = events->GetNextEvent(index)) {
        // The index is 1 once the first event is returned, and that event has no predecessor to
        // compare with. The comparison is strict, so a key held twice fails as surely as one out
        // of order.
        FUZZ_CHECK(index == 1 || event->GetEventKey() > previous);
        previous = event->GetEventKey();
        const uint32_t type = event->GetLocationType();
        // Compares two truths, so it fails both when the shape is missing for its type and when it
        // is present for another type.
        FUZZ_CHECK((event->GetCylinder() != nullptr) == (type == EventClient::LocationType::CYLINDER));
        FUZZ_CHECK((event->GetSphere() != nullptr) == (type == EventClient::LocationType::SPHERE));
        FUZZ_CHECK((event->GetPoly() != nullptr) == (type == EventClient::LocationType::POLY));
        // The name may have at most 7 characters before its terminator, however long the text on
        // the wire was.
        FUZZ_CHECK(std::char_traits<wchar>::length(event->GetNameText()) < 8);
        event->IsIndependent();
    }
    events->Reset();
    slots.Objectives()->Reset();
    // Checked after both resets, so an event brought back by the objectives' reset would be caught
    // too.
    FUZZ_CHECK(events->EventCount() == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using ObjectiveTest::Text;
    using ObjectiveTest::U32;
    using ObjectiveTest::U8;
    using ObjectiveTest::Wire;

    FuzzBytes life = {7};
    Append(life, Wire(0x229, {U32(60), U8(2), Text{u"Status"}}));
    Append(life, Wire(0x228, {U32(60), U32(9), U8(1)}));
    Append(life, CWire(0x11e).U32(5).Text(u"Event").Text(u"Two").U32(3).U32(0x35).U32(77));
    Append(life, CWire(0x11e).U32(9).Text(u"Other").Text(u"").U32(1).U32(0).U32(0));
    // Carries 5 and 60, the numbers that the 0x11e and 0x229 messages above introduced, so it has
    // to come after both.
    Append(life, CWire(0x126).U32(5).U32(60));
    Append(life, CWire(0x3a).U32(5));
    Append(life, CWire(0x117).U32(5).U32(2));
    Append(life, CWire(0x11b).U32(5));
    Append(life, CWire(0x121).U32(5).F32(1).F32(2).F32(3).F32(4).F32(5));
    Append(life, CWire(0x122).U32(5).F32(6).F32(7).F32(8));
    Append(life, CWire(0x118).U32(5).U32(1).U32(2).U32(3).U32(4).U32(5));
    Append(life, CWire(0x266).U32(5).Text(u"Three"));
    Append(life, CWire(0x129).U32(5).U8(3));
    Append(life, CWire(0x128).Text(u"Depths"));
    Append(life, CWire(0x11f).U32(5));
    Append(life, CWire(0x11a).U32(5).U32(1));
    Append(life, Wire(0x1b7, {U32(60)}));
    seeds->push_back({"event-life-with-objectives", life});

    FuzzBytes shapes = {3};
    Append(shapes, CWire(0x11e).U32(1).Text(u"A").Text(u"").U32(0).U32(0).U32(0));
    Append(shapes, CWire(0x11e).U32(2).Text(u"B").Text(u"").U32(0).U32(0).U32(0));
    for (int i = 0; i < 3; ++i)
        Append(shapes, CWire(0x123).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8));
    // Comes after three 0x123 messages, 24 floats in all. The last word is 10 here and 50 in the
    // next message, so the same backlog is met with a small and a large number.
    Append(shapes, CWire(0x124).U32(1).F32(0).F32(1).U32(10));
    Append(shapes, CWire(0x124).U32(2).F32(0).F32(1).U32(50));
    Append(shapes, CWire(0x125).U32(2).F32(1).F32(1).F32(1).F32(9));
    Append(shapes, CWire(0x122).U32(1).F32(1).F32(1).F32(1));
    // Sends key 1 again with another name. If this added a second entry, the strict key order in
    // FuzzOne would fail.
    Append(shapes, CWire(0x11e).U32(1).Text(u"Again").Text(u"").U32(0).U32(0).U32(0));
    seeds->push_back({"polygons-spheres-and-repeats", shapes});
}
