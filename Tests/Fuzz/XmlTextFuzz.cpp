// XML text of data and tool files (UTF-8, ASCII or UTF-16): any bytes parse
// or are refused with a log line; a parsed document writes and reads back.

#include "Tests/Fuzz/XmlFuzzCheck.h"

void FuzzOne(const uint8_t* data, size_t size) {
    Xml::CXmlNode* doc = XmlFuzz::Parse(data, size);
    if (!doc)
        return;
    XmlFuzz::Exercise(doc, false);
    XmlDestroy(doc);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    Xml::CXmlNode* root = XmlCreate();
    Xml::CXmlNode* items = root->InsertChild(u"items", 0);
    items->SetAttribute(u"count", u"%d", 2);
    Xml::CXmlNode* a = items->InsertChild(u"item", 0);
    a->SetAttribute(u"name", u"sword & \"shield\"");
    a->SetValue(u"<sharp> caf\u00e9 \u4e2d");
    Xml::CXmlNode* b = items->InsertChild(u"item", 1);
    b->SetAttribute(u"id", u"0x%X", 48879);
    TFArray<uint8_t> text;
    root->WriteText(&text, 2, 3, true);
    seeds->push_back({"written", FuzzBytes(text.Ptr(), text.Ptr() + text.Count() - 1)});
    XmlDestroy(root);

    seeds->push_back({"declaration", FuzzText("<?xml version=\"1.0\"?>\n<!-- c --><a x='1'><![CDATA[raw<>]]>"
                                              "<b/>&amp;&#65;&#x263A;</a>")});
    seeds->push_back({"utf16", FuzzWideBytes(u"<root attr=\"\u00fc\"><child>text</child></root>", true)});
    seeds->push_back({"unclosed", FuzzText("<a><b><c>text</b>")});
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<d>";
    seeds->push_back({"deep", FuzzText(deep)});
}
