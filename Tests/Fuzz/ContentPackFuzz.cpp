// Content packs: the first byte picks plain or keyed packs, the rest is the
// first pack's file (its 'Main' chunk with the manifest, entry and file-name
// tables) and also the map-type table's file. Either loads or is refused with
// log lines; map loads over whatever loaded never fail.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Crypt/Crypt.h"

using namespace Content;

namespace {

// Stands in for the file system: ReadFake serves every content read from this map. FuzzInit
// installs that reader and fills the map with the seed's plain packs, and FuzzOne then replaces
// two of the files with the input before loading a context. The map lives across runs, so those
// two entries must be overwritten each time, while the others stay as FuzzInit left them.
// SeedPacks builds the same content for both, plain or keyed.
std::map<std::u16string, ContentTest::Bytes> s_files;
const uint8_t SERVER_KEY[32] = {0x5A, 0x01, 0x02, 0x03};

EContentReadResult ReadFake(const wchar* path, TFArray<uint8_t>* bytes) {
    auto found = s_files.find(path);
    if (found == s_files.end())
        return CONTENT_READ_OPEN_FAILED;
    bytes->AddArray(found->second.data(), static_cast<uint32_t>(found->second.size()));
    return CONTENT_READ_OK;
}

// The packs are written with a hash of the server key, while LoadCommon is handed the key itself.
ContentTest::Bytes DerivedKey() {
    TFArray<uint8_t> derived;
    CryptKeyHash20(sizeof(SERVER_KEY), SERVER_KEY, &derived);
    return ContentTest::Bytes(derived.Ptr(), derived.Ptr() + derived.Count());
}

// Returns the new node so that calls can nest: the innermost call creates the outermost namespace.
Xml::CXmlNode* Ns(Xml::CXmlNode* parent, const wchar* domain, const wchar* name) {
    return ContentTest::CFileWriter::Add(parent, u"Namespace", {{u"Domain", domain}, {u"Name", name}});
}

ContentTest::PackBuilder SeedPacks(bool keyed) {
    ContentTest::PackBuilder packs;
    if (keyed)
        packs.key = DerivedKey();
    ContentTest::CFileWriter manifest(nullptr, u"Manifest");
    Ns(Ns(manifest.Root(), u"Game", u"Vlm"), u"Common", u"Common");
    Xml::CXmlNode* town = Ns(Ns(Ns(manifest.Root(), u"World", u"W"), u"Region", u"R"), u"Map", u"Town");
    Ns(town, u"Section", u"S");
    packs.manifest = manifest.Bytes();
    ContentTest::CFileWriter common(u"Vlm.Common");
    common.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"1"}, {u"FileIcon", u"0"}});
    packs.files[u"Vlm.Common"] = common.Bytes();
    ContentTest::CFileWriter map(u"W.R.Town");
    // The value names the skill defined in the common file, so the map's content refers across
    // files.
    map.Def(u"ConfigurationDef", {{u"Name", u"Ref"}, {u"Type", u"Skill"}, {u"Value", u"Vlm.Common.Fear"}});
    packs.files[u"W.R.Town"] = map.Bytes();
    return packs;
}

}  // namespace

void FuzzInit() {
    ContentSetFileReader(ReadFake);
    // Packs 2 to 8 stay the seed's own (empty) packs.
    SeedPacks(false).Write(s_files);
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 20))
        return;
    // An input of one byte gives an empty pack, which still goes through the load.
    const ContentTest::Bytes pack(data + 1, data + size);
    s_files[ContentTest::IdPath(CONTENT_PACK_FIRST_FILE_ID)] = pack;
    s_files[ContentTest::IdPath(CONTENT_MAP_TYPE_FILE_ID)] = pack;
    {
        CContext context;
        // Only the lowest bit counts, so 0 and 2 both mean plain packs and 1 and 3 keyed ones.
        const bool keyed = data[0] & 1;
        if (context.LoadCommon(keyed ? sizeof(SERVER_KEY) : 0, keyed ? SERVER_KEY : nullptr)) {
            // The manifest knows all four paths, but only "W.R.Town" and "Vlm.Common" have a file
            // of their own; the load must report success for the others too.
            for (const wchar* path : {u"W.R.Town", u"W.R", u"Vlm.Common", u"W.R.Town.S"})
                FUZZ_CHECK(context.LoadMapContent(path) == 1);
        }
        // Asked even if the common load was refused, so the lookup must also answer without a
        // table. The id 10 appears in the "map-types" seed.
        for (uint32_t id : {0u, 1u, 10u, 65535u})
            FUZZ_CHECK(ContentGetMapType(id) <= 255);
    }
    // The inner scope has already destroyed the context here. The reset clears the shared data so
    // that one input cannot affect the next.
    ContentResetCommonData();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (bool keyed : {false, true}) {
        std::map<std::u16string, ContentTest::Bytes> files;
        SeedPacks(keyed).Write(files);
        // The leading byte is the one FuzzOne reads as the choice of keyed packs, so it has to
        // match how the packs were written.
        FuzzBytes bytes = {static_cast<uint8_t>(keyed)};
        const ContentTest::Bytes& first = files[ContentTest::IdPath(CONTENT_PACK_FIRST_FILE_ID)];
        bytes.insert(bytes.end(), first.begin(), first.end());
        seeds->push_back({keyed ? "keyed" : "plain", bytes});
    }
    const MapTypeRecord records[] = {{10, 5}, {20, 7}};
    MapTypeMain main = {{2, records}};
    const ContentTest::Bytes table = ContentTest::WriteChunkFile(PACK_TYPE_MAP_TYPE_MAIN, &main);
    FuzzBytes bytes = {0};
    bytes.insert(bytes.end(), table.begin(), table.end());
    seeds->push_back({"map-types", bytes});
}
