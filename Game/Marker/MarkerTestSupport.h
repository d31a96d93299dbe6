/*
 * Surrounds a real marker context with what a test needs to drive and watch it. A test adds
 * definitions to CContent, which is the content context while it lives, builds a CScope for the
 * marker context, registers a CRecorder through AddNotify and reads the callbacks back with Take.
 * The wire builders name a definition by uid, the key that Add stores and FindByUid looks up.
 * Lookups return pointers into CContent, so it has to outlive whatever still uses them.
 */
#pragma once
// Test helpers of the marker module: marker definitions held by a content
// stand-in, the context in its module slot with the messages registered,
// and an observer that records what it hears.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MkrCliContext.h"
#include "Services/Msg/MsgTestConn.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace MarkerTest {

// Definitions by uid and by full name; quests by data id.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    // The content context points at this object, and the destructor of a copy would clear it while
    // the first still lives.
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // Uids and names are not checked for duplicates, and a lookup returns the first match. The
    // reference stays valid when more definitions are added, so a test can go on to set other
    // fields.
    Content::CMarkerDef& Add(uint32_t uid, const wchar* name = u"", uint32_t flags = 0, bool bang = false,
                             bool tag = false) {
        Content::CMarkerDef& def = markers.emplace_back();
        def = {};
        def.m_header.m_contentType = Content::CMarkerDef::TYPE;
        def.m_header.m_uid = uid;
        def.m_header.m_name.full = name;
        def.m_Flags = flags;
        def.m_FileBang = {bang ? u"bang.png" : u"", 0};
        def.m_TextTag = tag ? 7 : 0;
        return def;
    }
    // The map types by map id; 13 (none) for a map not listed.
    uint32_t GetMapContentType(uint32_t mapId) override {
        auto found = mapTypes.find(mapId);
        return found == mapTypes.end() ? 13 : found->second;
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        if (type == Content::CMarkerDef::TYPE)
            for (const Content::CMarkerDef& def : markers)
                if (def.m_header.m_uid == uid)
                    return &def.m_header;
        return nullptr;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        if (type == Content::CMarkerDef::TYPE && name.str)
            for (const Content::CMarkerDef& def : markers)
                if (std::u16string(def.m_header.m_name.full) == name.str)
                    return &def.m_header;
        return nullptr;
    }

    // A deque does not move its elements when it grows at the end, which keeps the references from
    // Add and the pointers from the lookups valid.
    std::deque<Content::CMarkerDef> markers;

    std::map<uint32_t, uint32_t> mapTypes;
};

// The thread's module table with a marker context in slot 34.
class CScope {
public:
    CScope() {
        MarkerClientRegisterMsgs();
        // A context already in the slot is destroyed first, as its pointer is overwritten below.
        if (void* made = PropContextGet()->slot[PROP_SLOT_MARKER_CLIENT])
            MarkerClientContextDestroy(made);
        PropContextGet()->slot[PROP_SLOT_MARKER_CLIENT] = MarkerClientContextCreate();
    }
    ~CScope() { MarkerClientContextDestroy(PropContextGet()->slot[PROP_SLOT_MARKER_CLIENT]); }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;
    // An override set with MarkerClientContextSet comes before the slot; if it is of another
    // class, such as CContextStub, the cast gives null.
    MarkerClient::CContext* Context() const { return dynamic_cast<MarkerClient::CContext*>(MarkerClientContext()); }

private:
    // Constructed before the constructor's body and destroyed after the destructor's, so it spans
    // the whole life of the marker context.
    MsgTest::CScope m_table;
};

// Wire bytes of the add messages (form A: texts terminated).
inline MsgTest::CWire AgentMarkerAdd(uint32_t markerId, uint32_t agent, uint32_t defUid, uint8_t type,
                                     const std::u16string& name = u"", uint32_t dataId = 0, uint8_t flags = 0) {
    // The calls write the fields one after another, so their order and widths have to match what
    // the reader of this message expects.
    MsgTest::CWire wire(0x16e);
    wire.U32(dataId).U32(markerId).U32(defUid).U8(type).U8(flags).U32(0).U8(1).U8(2).U8(3).U8(4).TextZ(name);
    wire.F32(1).F32(2).F32(3).U32(agent);
    return wire;
}
inline MsgTest::CWire PositionMarkerAdd(uint32_t markerId, uint32_t defUid, uint8_t type, float x, uint32_t dataId = 0,
                                        uint32_t subRegion = 0, uint8_t coordType = 1) {
    MsgTest::CWire wire(0x16f);
    wire.U32(dataId).U32(markerId).U32(defUid).U8(type).U8(0).U32(2).U8(255).U8(255).U8(255).U8(255).TextZ(u"");
    // Here a coordinate type, a float and the sub-region follow the position, where the agent form
    // ends with the agent id. The default coordType 1 is MARKER_COORD_WORLD.
    wire.F32(x).F32(0).F32(0).U8(coordType).F32(45).U32(subRegion);
    return wire;
}

// Turns each callback into one line of text in the order heard, such as "Added kind13", so a test
// can compare whole sequences.
class CRecorder final : public MarkerClient::IMarkerNotify {
public:
    void OnMarkerContextDestroyed() override { log.push_back("Destroyed"); }
    void OnMarkerAdded(MarkerClient::IMarker* m) override { Log("Added", m); }
    void OnMarkerBangAdded(MarkerClient::IMarker* m) override { Log("BangAdded", m); }
    void OnMarkerTagAdded(MarkerClient::IMarker* m) override { Log("TagAdded", m); }
    void OnMarkerRemoved(MarkerClient::IMarker* m) override { Log("Removed", m); }
    void OnMarkerBangRemoved(MarkerClient::IMarker* m) override { Log("BangRemoved", m); }
    void OnMarkerTagRemoved(MarkerClient::IMarker* m) override { Log("TagRemoved", m); }
    void OnMarkerFloorChanged(MarkerClient::IMarker* m, int32_t previous) override {
        // The new value is read from the marker, so it must already be stored when the callback
        // comes; a change from 0 to 2 logs "0>2".
        Log("Floor", m, std::to_string(previous) + ">" + std::to_string(m->GetFloor()));
    }
    void OnMarkerFlagsChanged(MarkerClient::IMarker* m, uint32_t previous) override {
        Log("Flags", m, std::to_string(previous) + ">" + std::to_string(m->GetFlags()));
    }
    void OnMarkerColorChanged(MarkerClient::IMarker* m, const MarkerClient::MarkerColor&) override {
        Log("Color", m);
    }
    // Empties the log, so the next call returns only what was heard since.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;

    // A marker as the log names it: its stored name, else its client kind.
    static std::string Name(const MarkerClient::IMarker* m) {
        if (const wchar* name = m->GetName(); name && *name)
            return std::string(name, name + std::char_traits<wchar>::length(name));
        return "kind" + std::to_string(m->GetClientMarkerType());
    }

private:
    // Reads the marker during the callback and keeps text alone, so a removed marker has to be
    // alive only until the callback returns.
    void Log(const char* what, const MarkerClient::IMarker* m, const std::string& extra = "") {
        log.push_back(std::string(what) + " " + Name(m) + (extra.empty() ? "" : " " + extra));
    }
};

}  // namespace MarkerTest
