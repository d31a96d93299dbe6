// Packed user data and the other portal events as the client thread reads
// them. The first byte picks the reader: 0 the packed user-data record
// alone (unpacked and applied to a user's data), else one event code of
// the portal client context, whose body is the rest. Any bytes are read or
// skipped with a log line; the model stays consistent.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcPortal.h"
#include "Game/Portal/PortalInternal.h"
#include "Services/Xml/RapidXml.h"

#include <memory>
#include <string>

namespace {

using namespace PortalClient;

// The position of a code is part of the input format: FuzzOne reads CODES[(mode - 1) %
// CODE_COUNT], and the seeds count on 1 being user info, 2 contact info, 3 channel info, 6 talk
// failure and 12 the failed operation. A code put in before these would send the seeds, and any
// saved input, to another reader, so a new one belongs at the end.
const uint32_t CODES[] = {
    GC_PORTAL_EVENT_USER_INFO,      GC_PORTAL_EVENT_CONTACT_INFO,     GC_PORTAL_EVENT_CHANNEL_INFO,
    GC_PORTAL_EVENT_CHANNEL_TALK,   GC_PORTAL_EVENT_BROADCAST,        GC_PORTAL_EVENT_TALK_FAILURE,
    GC_PORTAL_EVENT_GROUP_INFO,     GC_PORTAL_EVENT_GROUP_APP_DATA,   GC_PORTAL_EVENT_GROUP_EVENT_LIST,
    GC_PORTAL_EVENT_ROLE_APP_DATA,  GC_PORTAL_EVENT_GROUP_DONE,       GC_API_EVENT_PORTAL_OP_FAILED,
};
// With the 12 codes above, mode 12 takes the last one and mode 13 wraps to the first; mode 255
// gives 254 % 12 = 2, channel info. Mode 0 never gets here, so the subtraction cannot wrap below
// zero.
constexpr size_t CODE_COUNT = sizeof(CODES) / sizeof(CODES[0]);

// Sends go nowhere.
class CNoSend final : public ISend {
public:
    // Each override is empty, so a request the model makes while it handles an event ends here,
    // and no answer comes back through this object. The model under test is then driven by the
    // OnAppEvent calls of FuzzOne alone.
    void ChannelInvite(uint32_t, const PortalCliChannel&, const PortalCliUser&, uint32_t) override {}
    void ChannelJoin(uint32_t, const PortalCliChannel&, uint32_t, uint32_t, bool) override {}
    void ChannelSetRole(uint32_t, const PortalCliChannel&, const Guid&, uint32_t) override {}
    void ChannelTalk(const PortalCliChannel&, const wchar*, const wchar*) override {}
    void GroupGetInfo(const Guid&, uint32_t) override {}
    void GroupInvite(uint32_t, const Guid&, const PortalCliUser&) override {}
    void GroupSetRoleData(uint32_t, const Guid&, const wchar*, const wchar*, uint32_t, uint32_t) override {}
    void GroupSetRole(const Guid&, const Guid&, const wchar*) override {}
    void GroupSetWatch(const Guid&, uint32_t, uint32_t, const PortalCliEventList*, uint32_t) override {}
    void PresSetContactData(uint32_t, const PortalCliUser&, uint32_t, const wchar*) override {}
    void PresSetContactRelation(uint32_t, const PortalCliUser&, uint32_t) override {}
    void PresGetUserInfo(uint32_t, const PortalCliUser&, uint32_t) override {}
    void PresSetStatus(uint32_t, uint32_t) override {}
    void GameMessage(const void*, uint32_t) override {}
};

// Has static storage because the context is given its address and lives from one input to the
// next; a local of FuzzOne would leave that pointer dangling.
CNoSend s_send;

CContext* Context() {
    // The lambda runs on the first call only, so all inputs share one context, which is never
    // deleted here. Whoever feeds it must call Reset afterwards, as FuzzOne does, or users and
    // channels of one input show up in the next.
    static CContext* s_context = [] {
        CContext* context = new CContext;
        context->SetSend(&s_send);
        return context;
    }();
    return s_context;
}

// Every user, channel and group the model lists points back consistently.
void Check(CContext* context) {
    // Enumeration starts from null and goes on from the last user until it returns null. Looking
    // each user up by id must give that very object: if two listed users had the same id, the
    // check would fail for at least one of them.
    for (IUser* user = context->EnumUsers(nullptr); user; user = context->EnumUsers(user)) {
        FUZZ_CHECK(context->FindUser(user->GetUserId()) == user);
        // The cursor must start at zero for every user, since EnumChannels moves it along; a
        // cursor shared between users would skip channels.
        uint32_t cursor = 0;
        uint32_t role = 0;
        while (IChannel* channel = user->EnumChannels(&cursor, &role)) {
            // Zero is left out because GetChannelRole is expected to be nonzero for every member
            // and voter below, so a listed channel has to carry a real role.
            FUZZ_CHECK(role >= 1 && role <= 4);
            // The role is read by two ways, the enumeration and the direct lookup, and both must
            // agree.
            FUZZ_CHECK(user->GetChannelRole(channel) == role);
        }
    }
    for (IChannel* channel = context->EnumChannels(nullptr); channel; channel = context->EnumChannels(channel)) {
        FUZZ_CHECK(PortalNameHasScope(channel->GetName()));
        uint32_t cursor = 0;
        while (IUser* member = channel->EnumMembers(&cursor))
            FUZZ_CHECK(member->GetChannelRole(channel) != 0);
        // A vote names its member by pointer, so a member who loses the role in the channel must
        // not leave a vote behind; such a vote would fail here.
        for (uint32_t i = 0; i < channel->GetVoteCount(); ++i)
            FUZZ_CHECK(channel->GetVote(i)->member->GetChannelRole(channel) != 0);
    }
}

// The bytes a packer of the game-client layer makes of an XML text; none
// when it does not parse or pack.
template <typename Pack>
FuzzBytes FromXml(std::string text, Pack pack) {
    // The text comes in by value because the parser gets a writable pointer to its characters.
    // Both it and the parser stay alive until the packer is done with the element tree.
    RapidXml::CXParser parser(16384, 16384);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = root ? pack(root, &buffer, &bytes) : nullptr;
    // The packed bytes may lie in the local buffer, so they are copied out before it goes away. A
    // null result, from a failed parse or a failed pack, becomes an empty body and not an error.
    return packed ? FuzzBytes(packed, packed + bytes) : FuzzBytes();
}

// A user-info body packed from XML by the game-client layer, with app data
// through the registered packer.
FuzzBytes UserInfoSeed(const std::string& inner, const char* id) {
    // The fixed part of the id has 34 characters, so id must be exactly two hex digits to complete
    // the 36 of a GUID: "01" makes the client user set in FuzzInit, "05" somebody else.
    return FromXml(std::string("<Event><UserId>00000000-0000-0000-0000-0000000000") + id +
                       "</UserId><UserName>ann</UserName><Status>online</Status>" + inner + "</Event>",
                   [](const RapidXml::IXElem* root, TFArray<uint8_t>* buffer, uint32_t* bytes) {
                       return GamePortalEventPackUserInfo(root, 3, buffer, bytes);
                   });
}

FuzzBytes WithMode(uint8_t mode, const FuzzBytes& body) {
    // Puts the selector byte in front, where FuzzOne takes it off again. An empty body still gives
    // a valid one-byte seed.
    FuzzBytes out{mode};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

// The client user (id 1) in a party channel and a guild, with user data.
static const FuzzBytes& Prime() {
    // Packed on the first call and kept, which must come after PlRegisterPacker since the body
    // carries app data. The id ending in 01 is what makes this user the client's own.
    static const FuzzBytes s_prime =
        UserInfoSeed("<AppData><CN>Me</CN><CS>1,2,3,4,5,6,7,8</CS></AppData>"
                     "<Channel><Name>vlm:p</Name><Type>vlm:Party.Ui?</Type><Role>admin</Role></Channel>"
                     "<Group><Type>vlm:Guild</Type><Name>vlm:$00000000-0000-0000-0000-00000000001E;K</Name>"
                     "<Role>member</Role></Group>",
                     "01");
    return s_prime;
}

void FuzzInit() {
    PlRegisterPacker();
    // Must stay equal to the id that Prime packs; otherwise the primed user is just another user
    // and the GetClientUser check in FuzzOne fails.
    const uint8_t self[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    GcPortalSetUserIdForTest(self);
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint8_t mode = in.U8();
    const FuzzBytes body = in.Rest();
    if (mode == 0) {
        PlRecord record;
        // Refusing the bytes is a valid outcome, so the input ends here without a failure; only a
        // record that was accepted is checked further.
        if (!PlUnpack(body.data(), static_cast<uint32_t>(body.size()), &record))
            return;
        FUZZ_CHECK(record.unknownCount <= PL_UNKNOWN_KEYS_MAX);
        CUserData userData;
        PlUserDataApply(&userData, record);
        // The element at index PL_CHARACTER_NAME_CHARS is the place of the terminator, so even a
        // name that fills the whole array has to leave it zero.
        FUZZ_CHECK(userData.characterName[PL_CHARACTER_NAME_CHARS] == 0);
        return;
    }
    CContext* context = Context();
    // The body goes in twice: once on an empty model, once after a
    // user-info body that made a client user, a channel and a group.
    const uint32_t code = CODES[(mode - 1) % CODE_COUNT];
    // An empty body is passed as null with a size of zero, so the readers meet that pair too.
    const uint8_t* bytes = body.empty() ? nullptr : body.data();
    context->OnAppEvent(code, bytes, static_cast<uint32_t>(body.size()));
    Check(context);
    const FuzzBytes& prime = Prime();
    context->OnAppEvent(GC_PORTAL_EVENT_USER_INFO, prime.data(), static_cast<uint32_t>(prime.size()));
    // Has to hold whatever the first pass left in the model, since the priming body names the
    // client's own id.
    FUZZ_CHECK(context->GetClientUser() != nullptr);
    // The same bytes now meet a user, a channel and a group that exist, which takes the paths that
    // update or remove and not just those that create.
    context->OnAppEvent(code, bytes, static_cast<uint32_t>(body.size()));
    Check(context);
    // Empties the shared context, so that a failure depends on the current input alone and can be
    // repeated from it.
    context->Reset();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    PlRegisterPacker();
    const char* appData[] = {
        "<CN>Anna</CN><CS>1,80,4,1200,2,400,5,350</CS><M>3</M><S>9</S><P>1,2</P><LFG>1</LFG><HS>7</HS>",
        "<IE>4</IE><_IM>2</_IM><_IG>00000000-0000-0000-0000-000000000008</_IG><_QI>1</_QI>"
        "<_PVP>00000000-0000-0000-0000-000000000009</_PVP><odd>1</odd><LFG></LFG>",
    };
    // Raised only in the first push of each round; the second reuses the value, so swapping the
    // two pushes would misnumber the seeds.
    int n = 0;
    for (const char* inner : appData) {
        const FuzzBytes record =
            FromXml(std::string("<AppData>") + inner + "</AppData>",
                    [](const RapidXml::IXElem* root, TFArray<uint8_t>* buffer, uint32_t* bytes) {
                        // PlPack reports success and hands the bytes over through a pointer, while
                        // FromXml wants the pointer itself, with null for failure.
                        const void* data = nullptr;
                        return PlPack(0, root, buffer, nullptr, &data, bytes) ? static_cast<const uint8_t*>(data)
                                                                              : nullptr;
                    });
        seeds->push_back({"record-" + std::to_string(++n), WithMode(0, record)});
        seeds->push_back({"userinfo-" + std::to_string(n),
                          WithMode(1, UserInfoSeed(std::string("<AppData>") + inner + "</AppData>"
                                                   "<Channel><Name>vlm:p</Name><Type>vlm:Party.Ui?</Type>"
                                                   "<Role>admin</Role><Vote><UserId>"
                                                   "00000000-0000-0000-0000-000000000005</UserId>"
                                                   "<Role>member</Role></Vote></Channel>"
                                                   "<Group><Type>vlm:Guild</Type><Name>vlm:$"
                                                   "00000000-0000-0000-0000-00000000001E;Knights</Name>"
                                                   "<Role>member</Role></Group>",
                                                   "05"))});
    }
    seeds->push_back({"contact", WithMode(2, FromXml("<Event><OwnerId>00000000-0000-0000-0000-000000000001</OwnerId>"
                                                     "<UserId>00000000-0000-0000-0000-000000000007</UserId>"
                                                     "<Relation><Follow/></Relation><Alias>pal</Alias></Event>",
                                                     [](const RapidXml::IXElem* root, TFArray<uint8_t>* buffer,
                                                        uint32_t* bytes) {
                                                         return GamePortalEventPackContactInfo(root, buffer, bytes);
                                                     }))});
    seeds->push_back(
        {"channelinfo",
         WithMode(3, FromXml("<Event><Channel>vlm:p</Channel><Type>vlm:Party</Type><AppData><GroupId>"
                             "00000000-0000-0000-0000-00000000001E</GroupId><_W>V2,a,1,2,0,b,3,4,4</_W></AppData>"
                             "</Event>",
                             [](const RapidXml::IXElem* root, TFArray<uint8_t>* buffer, uint32_t* bytes) {
                                 return GamePortalEventPackChannelInfo(nullptr, root, buffer, bytes);
                             }))});
    {
        // This packer takes a channel name and an error instead of XML, so it bypasses FromXml and
        // needs its own buffer, alive until the seed has copied the bytes.
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const ClientErrInfo error{3, 1000, 0, 0};
        if (const uint8_t* packed = GamePortalEventPackTalkFailure(u"vlm:p", error, &buffer, &bytes))
            seeds->push_back({"talkfailure", WithMode(6, FuzzBytes(packed, packed + bytes))});
    }
    GcPortalOpResult result{5, ClientErrInfo{0, 1000, 0, 0}};
    // The body is the struct's memory as it stands, so the seed follows the layout and byte order
    // of the build that makes it.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&result);
    seeds->push_back({"opresult", WithMode(12, FuzzBytes(p, p + sizeof(result)))});
}
