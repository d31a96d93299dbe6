/*
 * Checks the portal's text forms, request bodies, names and readers by comparing them with literal
 * text. The body tests run a writer on a fresh message, turn it into a string with Text and
 * compare the part that BodyOf cuts out, looking up the request line and headers separately. The
 * death tests expect the assertion text of refused arguments and leave this process unchanged,
 * since their statements run in a child process. The table of history converters is the one state
 * that outlives a test, and only the watch test fills it here.
 */
#include "Services/PortalHelpers/PortalHelpers.h"

#include "Core/Basics/Str.h"
#include "Services/Guid/Guid.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/Xml/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// All sixteen bytes differ, so a wrong byte order shows up in the text.
Guid SampleGuid() {
    Guid guid;
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                               0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    memcpy(&guid, bytes, 16);
    return guid;
}

// Call this once the writer is done: it ends the head, then sizes the string by the message's byte
// count and copies the message into it.
std::string Text(CInetMsgOut& msg) {
    msg.EndHead();
    std::string text(msg.TotalBytes(), '\0');
    msg.CopyOut(text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// The body without the builder's line breaks.
std::string BodyOf(const std::string& message) {
    // The first empty line separates head and body, and its four characters are skipped. Without
    // one the body is empty, so a comparison with an expected body fails.
    const size_t at = message.find("\r\n\r\n");
    std::string body = at == std::string::npos ? std::string() : message.substr(at + 4);
    std::string out;
    for (char c : body) {
        // Drops line breaks wherever they stand, also inside element text, so the texts used in
        // these tests should contain none.
        if (c != '\n')
            out += c;
    }
    return out;
}

TEST(PortalHelpers, GuidAndReferenceTexts) {
    char guid[GUID_TEXT_CHARS + 1];
    GuidToString(guid, sizeof(guid), SampleGuid());
    // The first four bytes and the next two pairs little-endian, then single bytes.
    EXPECT_STREQ("04030201-0605-0807-090A-0B0C0D0E0F10", guid);

    char text[PH_USER_REF_CHARS];
    PhFormatUserRef(text, PhUserRef{"Ann", SampleGuid()});
    EXPECT_STREQ("$04030201-0605-0807-090A-0B0C0D0E0F10;Ann", text);
    PhFormatUserRef(text, PhUserRef{"A", SampleGuid()});
    EXPECT_STREQ("$04030201-0605-0807-090A-0B0C0D0E0F10;A", text);
    // A zero id counts as absent, which switches from the "$" form to the "@" form.
    PhFormatUserRef(text, PhUserRef{"Ann", Guid{}});
    EXPECT_STREQ("@Ann", text);
    PhFormatUserRef(text, PhUserRef{nullptr, SampleGuid()});
    EXPECT_STREQ("$04030201-0605-0807-090A-0B0C0D0E0F10", text);
    // The empty channel name counts as absent too, so the user reference is used behind "@user:".
    PhFormatChannelRef(text, PhChannelRef{{nullptr, SampleGuid()}, ""});
    EXPECT_STREQ("@user:$04030201-0605-0807-090A-0B0C0D0E0F10", text);
    PhFormatChannelRef(text, PhChannelRef{{nullptr, Guid{}}, "vlm:party"});
    EXPECT_STREQ("$vlm:party", text);
    char group[PH_GROUP_REF_CHARS];
    PhFormatGroupRef(group, SampleGuid());
    EXPECT_STREQ("$04030201-0605-0807-090A-0B0C0D0E0F10", group);
    char scope[16];
    PhFormatScope(scope, sizeof(scope), 3);
    EXPECT_STREQ("vlm.3", scope);
    // Number 0 drops the dot as well as the digits.
    PhFormatScope(scope, sizeof(scope), 0);
    EXPECT_STREQ("vlm", scope);
}

// The group history-list converters: one per group type, set once; a null
// converter, a group type past the last and a second converter each stop
// with their own assertion.
TEST(PortalHelpersDeathTest, HistoryListConvertersRegisterOncePerGroupType) {
    // The base class can serve as a converter here because its Convert has a body that just
    // returns false; these cases only compare pointers. Being static, both objects outlive the
    // registration.
    static IPhGroupHistoryListConverter s_first;
    static IPhGroupHistoryListConverter s_second;
    struct Case {
        uint32_t groupType;
        IPhGroupHistoryListConverter* converter;
        const char* message;
    };
    // The messages are regular expressions, hence the escaped brackets. In the second row both
    // arguments are wrong, and the converter is the one reported because it is asserted first.
    const Case cases[] = {
        {0, nullptr, "converter"},
        {1, nullptr, "converter"},
        {1, &s_first, "groupType < arrsize\\(s_groupHistoryListConverters\\)"},
        {0, &s_second, "!s_groupHistoryListConverters\\[groupType\\]"},
    };
    for (const Case& c : cases) {
        // The registration happens in the child process, so the slot is empty again for the next
        // case. The inner condition also checks the lookup: if it fails, nothing dies and the case
        // is reported as failed.
        EXPECT_DEATH(
            {
                PhRegisterGroupHistoryListConverter(0, &s_first);
                if (PhGetGroupHistoryListConverter(0) == &s_first && !PhGetGroupHistoryListConverter(1))
                    PhRegisterGroupHistoryListConverter(c.groupType, c.converter);
            },
            c.message);
    }
}

TEST(PortalHelpersDeathTest, InvalidReferencesAndValuesAreRefused) {
    char text[PH_USER_REF_CHARS];
    EXPECT_DEATH(PhFormatUserRef(text, PhUserRef{"", Guid{}}), "userRef.IsValid\\(\\)");
    // One message serves all the cases, because what a writer adds before it dies stays in the
    // child.
    CInetMsgOut msg;
    // Channel type 7 has no name.
    EXPECT_DEATH(PhWriteChannelInvite(&msg, 0, PhChannelRef{{nullptr, Guid{}}, "c"}, PhUserRef{"a", Guid{}},
                                      PhUserRef{"b", Guid{}}, 7, nullptr, nullptr),
                 "type < NET_PORTAL_CHANNEL_TYPES");
    // Parts 1 is a valid value, so the zero group id is the only thing to refuse.
    EXPECT_DEATH(PhWriteGetGroupInfo(&msg, 0, Guid{}, 1), "!m_groupId.IsZero\\(\\)");
    // A status has a name only in the table.
    EXPECT_DEATH(PhStatusName(NET_PORTAL_PRES_STATUSES), "status < NET_PORTAL_PRES_STATUSES");
    // A required text must be given; watched lists need their type's converter.
    EXPECT_DEATH(PhWriteSetRoleData(&msg, 0, SampleGuid(), nullptr, nullptr, 0, 0, nullptr), "value != NULL");
    // List key 1 with bit 0 set. Group type 1 lies past the last type, so its lookup gives null
    // whether or not type 0 has a converter.
    const PhEventListPair list = {1, 1};
    EXPECT_DEATH(PhWriteSetWatch(&msg, 0, SampleGuid(), 1, 0, &list, 1), "historyListConverter");
}

// Names are cut at a character boundary, never inside a sequence.
TEST(PortalHelpers, Utf8LimitsCutWholeCharacters) {
    // Larger than every limit used below, so it is the limit and not the buffer that cuts.
    char out[16];
    // "aé" is 3 bytes; a limit of 2 keeps only "a".
    EXPECT_EQ(1u, PhUtf8Limited(out, sizeof(out), u"a\u00e9", 2));
    EXPECT_STREQ("a", out);
    // One byte for the letter and two for the accented one fill the limit of 3 exactly, and
    // nothing is cut.
    EXPECT_EQ(3u, PhUtf8Limited(out, sizeof(out), u"a\u00e9", 3));
    // A 3-byte character at the limit goes whole.
    EXPECT_EQ(2u, PhUtf8Limited(out, sizeof(out), u"ab\u20ac", 4));
    EXPECT_STREQ("ab", out);
    // A writable array, since the cut is made in place. Byte 4 falls inside the three-byte
    // character that starts at offset 2, so the text ends there.
    char text[] = "xy\xe2\x82\xac";
    PhUtf8Cut(text, 4);
    EXPECT_STREQ("xy", text);
}

// A reference that does not fit ends before the character that the limit
// cuts, whatever comes before the name.
TEST(PortalHelpers, LongNamesInReferencesEndOnACharacterBoundary) {
    // 60 two-byte and 40 three-byte characters.
    std::string twoByte, threeByte;
    // Both names come to 120 bytes, more than the 103 that a reference can hold, so every form
    // below has to cut.
    for (int i = 0; i < 60; ++i)
        twoByte += "\xc3\xa9";
    for (int i = 0; i < 40; ++i)
        threeByte += "\xe2\x82\xac";
    struct Case {
        const char* what;
        std::string text;
        std::string head;
    };
    char text[PH_USER_REF_CHARS];
    for (const std::string& name : {twoByte, threeByte}) {
        const std::string guidHead = "$04030201-0605-0807-090A-0B0C0D0E0F10;";
        // Each row formats into the same buffer and copies it into its own string. Braced
        // initializers are evaluated from left to right, so a row is copied before the next one
        // overwrites the buffer.
        const Case cases[] = {
            {"user with id", (PhFormatUserRef(text, PhUserRef{name.c_str(), SampleGuid()}), text), guidHead},
            {"user by name", (PhFormatUserRef(text, PhUserRef{name.c_str(), Guid{}}), text), "@"},
            {"channel", (PhFormatChannelRef(text, PhChannelRef{{nullptr, Guid{}}, name.c_str()}), text), "$"},
            {"channel of a user",
             (PhFormatChannelRef(text, PhChannelRef{{name.c_str(), SampleGuid()}, nullptr}), text),
             "@user:" + guidHead},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // This must hold before going on, because the tail is taken from behind the head.
            ASSERT_EQ(0u, c.text.compare(0, c.head.size(), c.head));
            const std::string tail = c.text.substr(c.head.size());
            // Bytes per character of the current name, used to tell whole characters from cut
            // ones.
            const size_t unit = name == twoByte ? 2 : 3;
            // Whole characters only, and no room left for another one.
            EXPECT_EQ(0u, tail.size() % unit);
            EXPECT_EQ(0, name.compare(0, tail.size(), tail));
            EXPECT_LE(c.text.size(), PH_USER_REF_CHARS - 1);
            // For the two-byte name behind an id, the head takes 38 of the 103 bytes, which leaves
            // 65. 32 characters fill 64 of them, and 102 + 2 is more than 103.
            EXPECT_GT(c.text.size() + unit, PH_USER_REF_CHARS - 1);
        }
    }
}

TEST(PortalHelpers, PresenceBodies) {
    CInetMsgOut status;
    // The empty text is left out of the expected body, while the sequence number and target appear
    // in the head.
    PhWriteSetStatus(&status, 5, PhUserRef{"me", Guid{}}, NET_PORTAL_PRES_STATUS_AWAY, "");
    const std::string text = Text(status);
    EXPECT_EQ(0u, text.find("P /Presence/SetStatus "));
    // The line breaks on both sides make the search match a whole header line, not part of another
    // value.
    EXPECT_NE(std::string::npos, text.find("\r\nm:5\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nt:@me\r\n"));
    EXPECT_EQ("<Request><Status>away</Status></Request>", BodyOf(text));

    // Relation 0 writes no element; 0x28 writes Follow, then Follower.
    CInetMsgOut none;
    // Sequence 0 must leave out the "m" header, and data center 0 and the null text must leave no
    // elements.
    PhWriteSetContactRelation(&none, 0, PhUserRef{"me", Guid{}}, PhUserRef{"you", Guid{}}, 0, 0, nullptr);
    const std::string noneText = Text(none);
    EXPECT_EQ(std::string::npos, noneText.find("\r\nm:"));
    EXPECT_EQ("<Request><UserName>you</UserName></Request>", BodyOf(noneText));
    // The first and the last of the seven.
    CInetMsgOut ends;
    // 0x41 is 0x01 and 0x40, so the elements are Keep and Inviter with nothing between them.
    PhWriteSetContactRelation(&ends, 0, PhUserRef{"me", Guid{}}, PhUserRef{"you", Guid{}}, 0, 0x41, nullptr);
    EXPECT_EQ("<Request><UserName>you</UserName><Relation><Keep/><Inviter/></Relation></Request>", BodyOf(Text(ends)));
    // A bit beyond the seven relations is no relation either.
    CInetMsgOut beyond;
    PhWriteSetContactRelation(&beyond, 0, PhUserRef{"me", Guid{}}, PhUserRef{"you", Guid{}}, 0, 0x80, nullptr);
    EXPECT_EQ("<Request><UserName>you</UserName></Request>", BodyOf(Text(beyond)));
    CInetMsgOut relation;
    // Here every optional value is given, which fixes the order: contact, data center, relation,
    // text.
    PhWriteSetContactRelation(&relation, 0, PhUserRef{"me", Guid{}}, PhUserRef{"you", Guid{}}, 2, 0x28, "hi");
    EXPECT_EQ("<Request><UserName>you</UserName><DataCenter>2</DataCenter><Relation><Follow/><Follower/></Relation>"
              "<Text>hi</Text></Request>",
              BodyOf(Text(relation)));

    CInetMsgOut info;
    // 0x21 sets the bits 0x01 and 0x20, the two ends of the user parts. The target has only an id,
    // and it goes into the head rather than the body.
    PhWriteGetUserInfo(&info, 0, PhUserRef{nullptr, SampleGuid()}, 0x21);
    EXPECT_EQ("<Request><Parts><Status/><Groups/></Parts></Request>", BodyOf(Text(info)));
}

TEST(PortalHelpers, ChannelAndGroupBodies) {
    CInetMsgOut invite;
    // Type 6 is the highest valid channel type. The invitee has no id, so only the name is
    // written.
    PhWriteChannelInvite(&invite, 0, PhChannelRef{{nullptr, Guid{}}, "room"}, PhUserRef{nullptr, SampleGuid()},
                         PhUserRef{"pal", Guid{}}, 6, nullptr, nullptr);
    const std::string inviteText = Text(invite);
    EXPECT_EQ(0u, inviteText.find("P /Channel/Invite "));
    EXPECT_NE(std::string::npos, inviteText.find("\r\nt:$room\r\n"));
    EXPECT_NE(std::string::npos, inviteText.find("\r\nf:$04030201-0605-0807-090A-0B0C0D0E0F10\r\n"));
    EXPECT_EQ("<Request><UserName>pal</UserName><Type>vlm:Tvt?</Type></Request>", BodyOf(inviteText));

    // Flags 0x100: none; rank 0: none; an empty new name is an empty element.
    CInetMsgOut role;
    // The new name is "" and not null, which is what makes the empty element appear.
    PhWriteSetRoleData(&role, 0, SampleGuid(), "officer", "", 0, PH_ROLE_FLAGS_UNCHANGED, nullptr);
    EXPECT_EQ("<Request><Name>officer</Name><NewName/></Request>", BodyOf(Text(role)));
    char appXml[] = "<Crest><C>3</C></Crest>";
    RapidXml::CXParser appParser(4096, 4096);
    const RapidXml::IXElem* app = appParser.Parse(appXml);
    ASSERT_NE(nullptr, app);
    CInetMsgOut flags;
    // The null new name disappears completely, rank 3 is written, and 0x81 gives two flag
    // elements.
    PhWriteSetRoleData(&flags, 0, SampleGuid(), "lead", nullptr, 3, 0x81, app);
    const std::string flagsText = Text(flags);
    EXPECT_EQ(0u, flagsText.find("P /Group/SetRoleData "));
    EXPECT_NE(std::string::npos, flagsText.find("\r\nt:$04030201-0605-0807-090A-0B0C0D0E0F10\r\n"));
    // The parsed root is <Crest>, so the writer adds the "AppData" element around it.
    EXPECT_EQ("<Request><Name>lead</Name><Rank>3</Rank><Flags><Admin/><Talk/></Flags>"
              "<AppData><Crest><C>3</C></Crest></AppData></Request>",
              BodyOf(flagsText));

    CInetMsgOut group;
    // 0x5 is 0x1 and 0x4; the bit for Members lies between them and is clear.
    PhWriteGetGroupInfo(&group, 0, SampleGuid(), 0x5);
    EXPECT_EQ("<Request><AppData/><Rules/></Request>", BodyOf(Text(group)));
}

// Gives the id as text, so that the tests below can build their expected strings from it.
std::string GuidText(const Guid& guid) {
    char text[GUID_TEXT_CHARS + 1];
    GuidToString(text, sizeof(text), guid);
    return text;
}

// A join names no channel when it makes one; app data go inside "AppData"
// unless they are that element; a role change and a talk carry the user's
// id even without a name, and a required text is written when empty.
TEST(PortalHelpers, ChannelJoinRoleAndTalkBodies) {
    const std::string id = GuidText(SampleGuid());
    char extraXml[] = "<Extra><K>v</K></Extra>";
    RapidXml::CXParser extraParser(4096, 4096);
    const RapidXml::IXElem* extra = extraParser.Parse(extraXml);
    ASSERT_NE(nullptr, extra);
    CInetMsgOut join;
    // Both the user and the name of the channel are absent. Role 4 is the highest role, and the
    // empty password must not appear.
    PhWriteChannelJoin(&join, 0, PhChannelRef{{nullptr, Guid{}}, nullptr}, PhUserRef{nullptr, SampleGuid()}, 4, 2, "",
                       "hi", extra, false);
    const std::string joinText = Text(join);
    EXPECT_EQ(0u, joinText.find("P /Channel/Join "));
    // No "t" header at all, rather than an empty one.
    EXPECT_EQ(std::string::npos, joinText.find("\r\nt:"));
    EXPECT_EQ("<Request><UserId>" + id +
                  "</UserId><UserRole>admin</UserRole><Type>vlm:Party.Ui?</Type><Text>hi</Text>"
                  "<AppData><Extra><K>v</K></Extra></AppData></Request>",
              BodyOf(joinText));

    char appXml[] = "<AppData><K>v</K></AppData>";
    RapidXml::CXParser appParser(4096, 4096);
    const RapidXml::IXElem* app = appParser.Parse(appXml);
    ASSERT_NE(nullptr, app);
    CInetMsgOut existing;
    // The channel is given by its owner, so the header nests one reference in another: "@user:"
    // followed by "@ann". The null password and text leave no elements.
    PhWriteChannelJoin(&existing, 0, PhChannelRef{{"ann", Guid{}}, nullptr}, PhUserRef{"me", Guid{}}, 1, 2, nullptr,
                       nullptr, app, true);
    const std::string existingText = Text(existing);
    EXPECT_EQ(0u, existingText.find("P /Channel/JoinExisting "));
    EXPECT_NE(std::string::npos, existingText.find("\r\nt:@user:@ann\r\n"));
    // The parsed root is already "AppData" and must not be wrapped a second time.
    EXPECT_EQ("<Request><UserName>me</UserName><UserRole>requested</UserRole><Type>vlm:Party.Ui?</Type>"
              "<AppData><K>v</K></AppData></Request>",
              BodyOf(existingText));

    CInetMsgOut role;
    // Role 0 is a real value with the name "none", so it is written, unlike a zero rank or data
    // center.
    PhWriteChannelSetRole(&role, 0, PhChannelRef{{nullptr, Guid{}}, "room"}, SampleGuid(), 0, nullptr);
    const std::string roleText = Text(role);
    EXPECT_EQ(0u, roleText.find("P /Channel/SetRole "));
    EXPECT_EQ("<Request><UserId>" + id + "</UserId><UserRole>none</UserRole></Request>", BodyOf(roleText));

    CInetMsgOut talk;
    PhWriteChannelTalk(&talk, 0, PhChannelRef{{nullptr, Guid{}}, "room"}, PhUserRef{nullptr, SampleGuid()}, "");
    const std::string talkText = Text(talk);
    EXPECT_EQ(0u, talkText.find("P /Channel/Talk "));
    EXPECT_NE(std::string::npos, talkText.find("\r\nt:$room\r\n"));
    // The sender's id is expected twice, in the "f" header and in the body.
    EXPECT_NE(std::string::npos, talkText.find("\r\nf:$" + id + "\r\n"));
    EXPECT_EQ("<Request><UserId>" + id + "</UserId><Text/></Request>", BodyOf(talkText));
}

TEST(PortalHelpers, ContactDataAndWhisperBodies) {
    const std::string id = GuidText(SampleGuid());
    CInetMsgOut data;
    // The contact is known by id only and has data center 0, so the body holds just the id and the
    // empty alias.
    PhWriteSetContactData(&data, 0, PhUserRef{"me", Guid{}}, PhUserRef{nullptr, SampleGuid()}, 0, "");
    const std::string dataText = Text(data);
    EXPECT_EQ(0u, dataText.find("P /Presence/SetContactData "));
    EXPECT_NE(std::string::npos, dataText.find("\r\nt:@me\r\n"));
    EXPECT_EQ("<Request><UserId>" + id + "</UserId><Alias/></Request>", BodyOf(dataText));
    CInetMsgOut whisper;
    // The target stands only in the head; the body holds nothing but the text.
    PhWriteWhisper(&whisper, 7, PhUserRef{"pal", Guid{}}, "psst");
    const std::string whisperText = Text(whisper);
    EXPECT_EQ(0u, whisperText.find("P /Presence/Whisper "));
    EXPECT_NE(std::string::npos, whisperText.find("\r\nm:7\r\n"));
    EXPECT_EQ("<Request><Text>psst</Text></Request>", BodyOf(whisperText));
}

// Each set bit of each watched pair, lowest first, is one "Events" element
// named by the group type's converter; an empty scope is left out, and a
// list the converter does not know or gives no type is skipped.
TEST(PortalHelpers, SetWatchNamesEachWatchedListThroughTheConverter) {
    // A converter with one case for each way the writer can go: a named list, an empty scope, a
    // missing type and an unknown list.
    class CConverter final : public IPhGroupHistoryListConverter {
    public:
        bool Convert(uint32_t listIndex, uint32_t key, const char** type, char* scope, uint32_t scopeChars,
                     uint32_t* limit) override {
            static const char* const TYPES[] = {"T0", "T1", "T2"};
            // List 31 has its own name to prove that the highest bit of the mask is reached.
            if (listIndex == 31)
                *type = "T31";
            else if (listIndex < 3)
                *type = key == 5 ? nullptr : TYPES[listIndex];
            else
                return false;
            PhFormatScope(scope, scopeChars, key);
            // Key 9 clears the scope just formatted, so the "scope" attribute must be missing.
            if (key == 9)
                scope[0] = 0;
            *limit = 10;
            return true;
        }
    };
    // Static because the table keeps the pointer after this test has ended.
    static CConverter s_converter;
    PhRegisterGroupHistoryListConverter(0, &s_converter);
    // Mask 0x5 under key 3 gives T0 and T2, and 0x2 under key 9 gives T1 without a scope.
    // 0x80000008 under key 4 asks for list 3, which is refused, and list 31. Key 5 gives no type,
    // so nothing is written for it.
    const PhEventListPair lists[] = {{3, 0x5}, {9, 0x2}, {4, 0x80000008}, {5, 0x1}};
    CInetMsgOut watch;
    PhWriteSetWatch(&watch, 0, SampleGuid(), 0, 0x2, lists, 4);
    const std::string text = Text(watch);
    EXPECT_EQ(0u, text.find("P /Group/SetWatch "));
    EXPECT_NE(std::string::npos, text.find("\r\nt:$" + GuidText(SampleGuid()) + "\r\n"));
    // Parts 0x2 writes Members first, and the events follow inside the same "Parts" element.
    EXPECT_EQ("<Request><Parts><Members/><Events type=\"T0\" scope=\"vlm.3\"/>"
              "<Events type=\"T2\" scope=\"vlm.3\"/><Events type=\"T1\"/><Events type=\"T31\" scope=\"vlm.4\"/>"
              "</Parts></Request>",
              BodyOf(text));
}

TEST(PortalHelpers, ReadersAndNames) {
    // "Away" is capitalized although the writer sends "away", so the reader must ignore case.
    // <Other/> is no known relation and must add no bit.
    char xml[] = "<Reply><Status>Away</Status><Relation><Block/><Inviter/><Other/></Relation>"
                 "<Flags><PeerAdmin/><Join/></Flags></Reply>";
    RapidXml::CXParser parser(4096, 4096);
    RapidXml::IXElem* root = parser.Parse(xml);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(NET_PORTAL_PRES_STATUS_AWAY, PhReadStatus(root));
    // Block is 0x04 and Inviter 0x40, so the expected value is 0x44.
    EXPECT_EQ(PH_RELATION_BLOCK | PH_RELATION_INVITER, PhReadRelation(root));
    // The flags reader takes the "Flags" element itself, whereas the other two readers take its
    // parent.
    EXPECT_EQ(0x50u, PhReadRoleFlags(root->GetFirstChild("Flags")));
    // A status that is present but unknown reads as NET_PORTAL_PRES_STATUSES, and the missing
    // "Relation" reads as 0.
    char none[] = "<Reply><Status>busy</Status></Reply>";
    RapidXml::CXParser other(4096, 4096);
    RapidXml::IXElem* busy = other.Parse(none);
    EXPECT_EQ(NET_PORTAL_PRES_STATUSES, PhReadStatus(busy));
    EXPECT_EQ(0u, PhReadRelation(busy));

    EXPECT_STREQ("Game.vlm.Guild", PortalServiceName(7));
    EXPECT_STREQ("Invalid", PortalServiceName(12));
    // The lower-case spelling finds the service all the same.
    EXPECT_EQ(8u, PortalServiceFromName("presence"));
    EXPECT_EQ(11u, PortalServiceFromName("Nope"));
    EXPECT_EQ(6u, PhChannelTypeFromName("vlm:Tvt?"));
    // The question mark belongs to the name; without it the type is unknown and the count, 7,
    // comes back.
    EXPECT_EQ(7u, PhChannelTypeFromName("vlm:Tvt"));
    EXPECT_EQ(4u, PhChannelRoleFromName("admin"));
    EXPECT_EQ(2u, PhChannelEventFromName("Talk"));
    EXPECT_EQ(0u, PhChannelEventFromName("Shout"));
    // The result is a printable word and not null, unlike that of PhChannelTypeName.
    EXPECT_STREQ("Invalid", PhChannelRequestName(7));

    const wchar* name = nullptr;
    EXPECT_EQ(1, ServerTypeName(1000, &name));
    EXPECT_EQ(std::u16string(u"Client"), std::u16string(name));
    // The result 0 reports an unknown type, yet the name is still set, so a caller can print it in
    // both cases.
    EXPECT_EQ(0, ServerTypeName(60, &name));
    EXPECT_EQ(std::u16string(u"(UnknownSrv)"), std::u16string(name));
    EXPECT_EQ(1, ServerTypeName(4, &name));
    EXPECT_EQ(std::u16string(u"AuthSrv"), std::u16string(name));
    EXPECT_EQ(1, ServerTypeName(1033, &name));
}

}  // namespace
