/*
 * Pulls the values of one attribute out of an XML playlist and hands them, as UTF-8, to a
 * callback. PlaylistXmlRead blanks a leading WPL declaration, parses the buffer and lets Collect
 * walk the tree, with NameIs matching names. A false from the callback ends the walk and becomes
 * the result; input that cannot be read gives true with no values.
 */
#include "Engine/Audio/AuPlaylistXml.h"

#include "Core/Basics/Str.h"
#include "Services/Xml/XmlDoc.h"

#include <cctype>
#include <cstring>

namespace Audio {

namespace {

// The root is walked at depth 0, so elements up to 33 levels below it are still matched; anything
// deeper is skipped without an error.
constexpr int PLAYLIST_XML_DEPTH = 32;
// UTF-8 bytes of one value: the kit keeps fewer.
constexpr uint32_t PLAYLIST_VALUE_BYTES = 260 * 3;

// Characters from 0x80 up never match, which also keeps the argument of tolower in range. The
// final test rejects longer names: "hrefs" does not match "href".
bool NameIs(const wchar* name, const char* ascii) {
    if (!name)
        return false;
    for (; *ascii; ++name, ++ascii)
        if (*name >= 0x80 || std::tolower(int(*name)) != std::tolower(static_cast<unsigned char>(*ascii)))
            return false;
    return !*name;
}

// Visits a child before its own children, which gives document order. The node passed in is not
// compared itself, so a root of the wanted name yields nothing.
bool Collect(Xml::CXmlNode* node, const char* element, const char* attribute, AudioKit::KitXmlValueFn add,
             void* context, int depth) {
    if (!node || depth > PLAYLIST_XML_DEPTH)
        return true;
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
        Xml::CXmlNode* child = node->GetChild(i);
        if (!child)
            continue;
        if (NameIs(child->GetName(), element)) {
            for (uint32_t a = 0; a < child->GetAttributeCount(); ++a) {
                const wchar* name = nullptr;
                const wchar* value = nullptr;
                child->GetAttribute(a, &name, &value);
                if (value && NameIs(name, attribute)) {
                    char text[PLAYLIST_VALUE_BYTES];
                    StrUtf16ToUtf8(text, value, sizeof(text));
                    // The text lives on this stack frame, so the callback has to copy what it
                    // wants to keep.
                    if (!add(context, text, std::strlen(text)))
                        return false;
                    // One value per element: further attributes of the same name are passed over.
                    break;
                }
            }
        }
        if (!Collect(child, element, attribute, add, context, depth + 1))
            return false;
    }
    return true;
}

// Just the data is lowered, so text must be given in lower case.
bool StartsWithI(const uint8_t* data, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    if (size < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(data[i]) != text[i])
            return false;
    return true;
}

}  // namespace

bool PlaylistXmlRead(uint8_t* document, size_t bytes, const char* element, const char* attribute,
                     AudioKit::KitXmlValueFn add, void* context) {
    if (!document || bytes > 0xFFFFFFFFu)
        return true;
    // The "<?wpl ...?>" declaration is no XML the wrapper reads: blanked.
    if (StartsWithI(document, bytes, "<?wpl")) {
        // Overwrites the caller's buffer in place with spaces, keeping its length, up to and
        // including the first "?>".
        for (size_t i = 0; i + 1 < bytes; ++i) {
            const bool last = document[i] == '?' && document[i + 1] == '>';
            document[i] = ' ';
            if (last) {
                document[i + 1] = ' ';
                break;
            }
        }
    }
    Xml::CXmlNode* root = XmlParse(uint32_t(bytes), document);
    if (!root)
        return true;
    const bool ok = Collect(root, element, attribute, add, context, 0);
    XmlDestroy(root);
    return ok;
}

}  // namespace Audio
