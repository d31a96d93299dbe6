// Binary XML ("bxm2", either byte order): any image parses or is refused
// with a log line; a parsed document comes back exactly from its own binary
// form and writes as text.

#include "Tests/Fuzz/XmlFuzzCheck.h"

#include <cstring>

void FuzzOne(const uint8_t* data, size_t size) {
    // Only binary images: text has a target of its own.
    if (size < 4 || (memcmp(data, "bxm2", 4) != 0 && memcmp(data, "2mxb", 4) != 0))
        return;
    Xml::CXmlNode* doc = XmlFuzz::Parse(data, size);
    if (!doc)
        return;
    XmlFuzz::Exercise(doc, true);
    XmlDestroy(doc);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    Xml::CXmlNode* root = XmlCreate();
    Xml::CXmlNode* map = root->InsertChild(u"map", 0);
    map->SetAttribute(u"name", u"harbour");
    map->SetAttribute(u"size", u"%d", 512);
    for (uint32_t i = 0; i < 4; ++i) {
        Xml::CXmlNode* marker = map->InsertChild(u"marker", i);
        marker->SetAttribute(u"x", u"%u", i * 10);
        if (i % 2)
            marker->SetValue(u"gate");
    }
    TFArray<uint8_t> image;
    root->WriteBinary(&image);
    seeds->push_back({"written", FuzzBytes(image.Ptr(), image.Ptr() + image.Count())});
    XmlDestroy(root);

    // root "r" (attribute a="x") with one child "c" (value "x").
    seeds->push_back({"small", {'b', 'x', 'm', '2', 0, 0, 34, 0, 0, 0, 0x01, 1, 0, 0, 0, 0, 4, 0, 0, 0, 8,
                                0, 0, 0, 0x40, 0, 12, 0, 0, 0, 8, 0, 0, 0, 'r', 0, 'a', 0, 'x', 0, 'c', 0}});
    // The same in the other byte order, long form.
    seeds->push_back({"swapped", {'2', 'm', 'x', 'b', 0, 0, 0, 0, 0, 41, 0xC0, 0, 0, 0, 1, 0, 0, 0, 1,
                                  0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 8, 0x00, 0, 0, 0, 0, 12,
                                  'r', 0, 'a', 0, 'x', 0, 'c', 0}});
}
