/*
 * Checks the XML playlist reader from the kit's side: a system without sound output is started,
 * the reader is installed, and small documents are listed through it. Each case pairs a file name
 * and its text with the entries expected, in order.
 */
#include "Engine/Audio/AuPlaylistXml.h"

#include "Kits/Audio/AudioKitPlaylistTestSupport.h"

#include <gtest/gtest.h>

using namespace AudioKit;

namespace {

// The sound kit reads XML playlists through the audio module's reader.
TEST(AudioPlaylistXml, WplAsxAndWaxListTheirEntriesInOrder) {
    CSystem* system = nullptr;
    ASSERT_EQ(CSystem::Create(&system), KIT_OK);
    ASSERT_EQ(system->SetOutput(KIT_OUTPUT_NOSOUND), KIT_OK);
    ASSERT_EQ(system->Init(4, 0), KIT_OK);
    KitSetXmlReader(Audio::PlaylistXmlRead);
    // The cases cover upper-case names, an escaped ampersand, a truncated document, and the near
    // misses "reference" and "hrefs", which must not match.
    KitTestExpectPlaylists(system, {
        {"c.wpl",
         "<?wpl version=\"1.0\"?>\n<smil><body><seq><media src=\"..\\Music\\one.mp3\"/>"
         "<media src=\"two &amp; three.ogg\"/></seq></body></smil>",
         {"..\\Music\\one.mp3", "two & three.ogg"}},
        {"d.asx", "<asx version=\"3.0\"><entry><ref href=\"one.mp3\"/></entry><ENTRY><REF HREF=\"two.wav\"/></ENTRY></asx>",
         {"one.mp3", "two.wav"}},
        {"e.wax", "<asx><entry><ref href=\"radio.wma\"/></entry></asx>", {"radio.wma"}},
        {"f.wpl", "<smil><body><seq><media", {}},  // cut short: lists nothing
        {"g.asx", "<asx><entry><reference href=\"no.wav\"/><ref hrefs=\"no.wav\"/></entry></asx>", {}},
    });
    // The reader was installed by a free function, outside the system object, so it is taken out
    // again here.
    KitSetXmlReader(nullptr);
    system->Release();
}

}  // namespace
