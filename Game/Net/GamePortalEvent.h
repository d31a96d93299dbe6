#pragma once
// Portal events and replies packed into fixed records for the client
// thread: the XML is read on the portal client's thread and packed by
// first-form schemas, so that the client thread never sees XML. Group
// events go through the packers that the group type's module registered.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/PortalCli/ClientErr.h"

class IInetMsg;
namespace RapidXml {
class IXElem;
}

// Application events of the portal.
enum EGcPortalEvent : uint32_t {
    GC_PORTAL_EVENT_BROADCAST = 42,
    GC_PORTAL_EVENT_WHISPER_RESULT = 46,
    GC_PORTAL_EVENT_USER_INFO = 49,
    GC_PORTAL_EVENT_CHANNEL_TALK = 55,
    GC_PORTAL_EVENT_WHISPER = 62,
    GC_PORTAL_EVENT_GROUP_INFO = 70,
    GC_PORTAL_EVENT_GROUP_APP_DATA = 104,
    GC_PORTAL_EVENT_GROUP_EVENT_LIST = 105,
    GC_PORTAL_EVENT_ROLE_APP_DATA = 106,
    GC_PORTAL_EVENT_GROUP_DONE = 108,
    GC_PORTAL_EVENT_CHANNEL_INFO = 128,
    GC_PORTAL_EVENT_CONTACT_INFO = 211,
    GC_PORTAL_EVENT_TALK_FAILURE = 212,
};

constexpr uint32_t GC_PORTAL_ROSTER_ENTRIES = 32;
constexpr uint32_t GC_PORTAL_USER_APP_DATA_BYTES = 65535;

// The schemas of the records (for their readers).
MsgFieldDef* GamePortalEventSchema(uint32_t event);

// Each returns the packed record at the end of buffer (and its size) or
// null (asserting xbody, msgBuffer and packedBytes).
const uint8_t* GamePortalEventPackChannelInfo(IInetMsg* msg, const RapidXml::IXElem* xbody,
                                              TFArray<uint8_t>* msgBuffer, uint32_t* packedBytes);
const uint8_t* GamePortalEventPackTalk(IInetMsg* msg, const RapidXml::IXElem* xbody, TFArray<uint8_t>* msgBuffer,
                                       uint32_t* packedBytes);
// Broadcasts and whisper events (the same record).
const uint8_t* GamePortalEventPackMessage(IInetMsg* msg, const RapidXml::IXElem* xbody, bool senderRequired,
                                          TFArray<uint8_t>* msgBuffer, uint32_t* packedBytes);
const uint8_t* GamePortalEventPackContactInfo(const RapidXml::IXElem* xbody, TFArray<uint8_t>* msgBuffer,
                                              uint32_t* packedBytes);
const uint8_t* GamePortalEventPackUserInfo(const RapidXml::IXElem* xbody, uint32_t tag, TFArray<uint8_t>* msgBuffer,
                                           uint32_t* packedBytes);
// A whisper's reply (xbody) or error (error set, xbody null), with the
// target's name and the text the whisper carried.
const uint8_t* GamePortalEventPackWhisperResult(const RapidXml::IXElem* xbody, const ClientErrInfo* error,
                                                const uint8_t targetId[16], const wchar* targetName,
                                                const wchar* text, TFArray<uint8_t>* msgBuffer,
                                                uint32_t* packedBytes);
const uint8_t* GamePortalEventPackTalkFailure(const wchar* channelName, const ClientErrInfo& error,
                                              TFArray<uint8_t>* msgBuffer, uint32_t* packedBytes);

// The group events of one group element (an event or a group-information
// reply): events 70, 106, 104, 105 and 108, posted in two parts. Nothing
// when its type is not "vlm:Guild".
void GamePortalEventPostGroup(const RapidXml::IXElem* xbody);

// The sender of an event from its "f" header ("$" GUID ";" name); false
// without one.
bool GamePortalEventSender(IInetMsg* msg, uint8_t id[16], wchar* name, uint32_t nameChars);
