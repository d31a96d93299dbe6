/*
 * Builds the data archive the client starts from: text packs, string files, UI art, content packs
 * and the map. WriteArchive deletes the old archive, carries the local preferences over, and
 * writes each part through Store. The builders return an empty byte vector on failure and Store
 * refuses empty input, so a part that could not be built turns the final result false.
 * StoreContent makes the content definitions as XML trees, has them packed under a derived key and
 * stores the packs by id. ReadArchiveFile is the reading side and also fetches the preferences
 * before the deletion.
 */
#include "Tests/Road/RoadData.h"

#include "Core/Platform/Common/Thread.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextPacks.h"
#include "Game/Content/ContentPack.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Pref/PrefContext.h"
#include "Services/File3/File.h"
#include "Services/Crypt/Crypt.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Xml/XmlDoc.h"
#include "Tests/Demo/DemoArt.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Demo/DemoSounds.h"
#include "Tests/Demo/DemoTexts.h"
#include "Tests/Demo/DemoWorld.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <map>
#include <string>
#include <vector>

namespace Road {
namespace {

// The ids the client's language service reads the packs from.
constexpr FileId TEXT_MANIFEST_FILE = 16;
constexpr FileId TEXT_VOICES_FILE = 17;
constexpr FileId TEXT_VARIANTS_FILE = 18;
// String file i lies at this id plus i.
constexpr FileId STRING_FILE_BASE = 1000;
// Splits a text id into file and slot: id 2050 lies in file 2050 / 1024 = 2, slot 2, stored under
// file id 1002. The manifest carries the same number, so both change together.
constexpr uint32_t STRINGS_PER_FILE = 1024;
// Files enough for every text id below 256 x 1024.
constexpr uint32_t STRING_FILES = 256;

// Writes a pack file holding a single chunk, laid out by decl from the structure at root. The
// array parameters accept only words of four characters plus the zero. An empty result means that
// the write failed.
std::vector<uint8_t> Pack(const char (&type)[5], const char (&chunk)[5], const PackTypeDef* decl, const void* root) {
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId(type));
    pack->WriteChunk(PackChunkId(chunk), TEXT_PACK_CHUNK_VERSION, decl, root);
    TFArray<uint8_t> out;
    const bool written = pack->Write(&out);
    pack->Release();
    return written ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

std::vector<uint8_t> StringFile(uint32_t index) {
    // The full number of slots is laid out with empty strings first, because a text is found by
    // its position. Ids without a text keep their empty slot, and the ones after them do not
    // shift.
    std::vector<TextStringSource> strings(STRINGS_PER_FILE, TextStringSource{u"", 0, false});
    for (const auto& [id, text] : Demo::DemoTexts()) {
        // Keeps only the ids of this file: for index 2 those are 2048 to 3071.
        if (id / STRINGS_PER_FILE == index)
            strings[id % STRINGS_PER_FILE].text = text.c_str();
    }
    TFArray<uint8_t> out;
    TextStringFileWrite(strings, true, &out);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

// Opens the id as a stream, hands the bytes over and lets the handle go. True means that the
// stream could be opened and the bytes were handed to FileWrite.
bool Store(IArchive* archive, FileId id, const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return false;
    File::CFileHandle* handle =
        FileOpenStream(archive, id, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr, nullptr, nullptr);
    if (!handle)
        return false;
    FileWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    HandleRelease(handle);
    return true;
}

}  // namespace

// An empty result stands for a missing archive, one that does not open, a missing file and an
// empty file alike.
std::vector<uint8_t> ReadArchiveFile(const std::string& path, uint32_t fileId) {
    struct stat info = {};
    // Asks the file system first, so a path that does not exist, as on a first run, never reaches
    // FileArchiveOpen.
    if (stat(path.c_str(), &info) != 0)
        return {};
    // Widens byte by byte, which keeps ASCII paths as they are; a multi-byte character would be
    // split.
    const std::u16string wide(path.begin(), path.end());
    uint32_t error = 0;
    IArchive* archive =
        FileArchiveOpen(wide.c_str(), ConstGetProgramId(), FILE_OPEN_READ, &error, nullptr, nullptr, 1);
    if (!archive)
        return {};
    std::vector<uint8_t> bytes;
    if (File::CFileHandle* handle =
            FileOpenStream(archive, fileId, 0, FILE_OPEN_READ, nullptr, nullptr, nullptr, nullptr)) {
        uint32_t size = 0;
        const void* data = FileReadAll(handle, &size);
        // The bytes are copied out before FileReleaseData gives the buffer back. The handle is
        // then released before its archive.
        if (data)
            bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        FileReleaseData(handle, data);
        HandleRelease(handle);
    }
    archive->Release();
    return bytes;
}

namespace {

using ContentTest::CFileWriter;

Xml::CXmlNode* Namespace(Xml::CXmlNode* parent, const wchar* domain, const wchar* name) {
    return CFileWriter::Add(parent, u"Namespace", {{u"Domain", domain}, {u"Name", name}});
}

// The namespace of a dotted path below the parent ("Configuration.Trait"),
// each step made once.
Xml::CXmlNode* NamespacePath(Xml::CXmlNode* parent, const std::u16string& path) {
    // For "Configuration.Trait" the first round takes the name up to the dot at 13 and finds or
    // makes Configuration; the second starts at 14, finds no further dot and returns Trait. A
    // later path with the same beginning reuses the node already there.
    for (size_t at = 0;;) {
        const size_t dot = path.find(u'.', at);
        const std::u16string name = path.substr(at, dot == std::u16string::npos ? dot : dot - at);
        Xml::CXmlNode* found = nullptr;
        // Compares the Name attribute alone, not the domain. A child without a name reads as empty
        // text and does not match a non-empty step.
        for (uint32_t i = 0; i < parent->GetChildCount() && !found; ++i)
            if (Xml::CXmlNode* child = parent->GetChild(i); name == child->GetAttributeValue(u"Name", u""))
                found = child;
        parent = found ? found : Namespace(parent, u"Common", name.c_str());
        if (dot == std::u16string::npos)
            return parent;
        at = dot + 1;
    }
}

// The eight content packs: the manifest, the common file with the map's
// definition and the map's own file.
// Adds a text value to a configuration file of the packs' files.
bool AddConfigurationText(std::vector<uint8_t>* file, const wchar* name, const std::u16string& value) {
    // XmlParse gets a writable pointer, so it works on a copy. The caller's bytes are replaced
    // only at the end and stay whole when the parse fails.
    std::vector<uint8_t> copy = *file;
    Xml::CXmlNode* root = XmlParse(static_cast<uint32_t>(copy.size()), copy.data());
    if (!root)
        return false;
    CFileWriter::Add(root, u"ConfigurationDef", {{u"Name", name}, {u"Type", u"String"}, {u"Value", value.c_str()}});
    TFArray<uint8_t> bytes;
    // The tree is written out before it is destroyed, and the caller's file then takes over the
    // new bytes.
    root->WriteBinary(&bytes);
    XmlDestroy(root);
    file->assign(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    return true;
}

// Collects everything in packs first, the manifest, the file names, the common file and the map's
// file, and only then packs and stores it. Without the map file the definitions and the map type
// table are still written. A non-empty accountPage adds one text value to the configuration file.
bool StoreContent(IArchive* archive, bool withMapFile, const std::u16string& accountPage) {
    CFileWriter manifest(nullptr, u"Manifest");
    // The manifest is a tree of nested namespaces: the game's branch holds the common and system
    // ones, the world's branch the region and, within it, the map.
    Xml::CXmlNode* vlm = Namespace(manifest.Root(), u"Game", u"Vlm");
    Xml::CXmlNode* commonNamespace = Namespace(vlm, u"Common", u"Common");
    for (const wchar* name : Demo::WORLD_CONTENT_NAMESPACES)
        NamespacePath(commonNamespace, name);
    Namespace(vlm, u"System", u"System");
    Xml::CXmlNode* world = Namespace(manifest.Root(), u"World", u"World");
    Xml::CXmlNode* region = Namespace(world, u"Region", u"Road");
    Namespace(region, u"Map", u"Harbour");

    TFArray<uint8_t> derived;
    // The pack builder receives the hash of ROAD_CONTENT_KEY rather than the key's own bytes.
    CryptKeyHash20(sizeof(ROAD_CONTENT_KEY), ROAD_CONTENT_KEY, &derived);
    ContentTest::PackBuilder packs;
    packs.key.assign(derived.Ptr(), derived.Ptr() + derived.Count());
    packs.manifest = manifest.Bytes();
    // The content's file names: the client map file's id path first.
    wchar mapFile[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(ROAD_MAP_FILE_ID, mapFile))
        return false;
    // The definitions name files by their position in this list. The map file has to be entry 0,
    // because the map definition's FileClient is the fixed text "0"; the calls that add further
    // names come afterwards.
    packs.fileNames = {mapFile};

    CFileWriter common(u"Vlm.Common");
    // Attributes are text, so numeric ids are written as decimal digits and widened one by one,
    // which is exact for ASCII digits.
    const std::string id = std::to_string(ROAD_MAP_ID);
    const std::u16string dataId(id.begin(), id.end());
    // The loading screen shows the map's picture.
    const std::u16string loadingImage = Demo::WorldFileIndex(&packs.fileNames, Demo::FILE_TEXTURE_LOADING);
    Xml::CXmlNode* mapDef = common.Def(u"MapDef", {{u"Name", u"Harbour"},
                                                    {u"DataId", dataId.c_str()},
                                                    {u"Namespace", ROAD_MAP_NAMESPACE},
                                                    {u"MapName", u"Harbour"},
                                                    {u"FileClient", u"0"},
                                                    {u"FileLoadingImage", loadingImage.c_str()}});
    const std::string mapText = std::to_string(ROAD_MAP_TEXT);
    const std::u16string mapTextId(mapText.begin(), mapText.end());
    CFileWriter::Add(mapDef, u"TextName", {{u"Id", mapTextId.c_str()}});
    // A skill the character may use at any level on land, under water and
    // at the surface, with its icon, and the standard palette with it in the
    // heal slot.
    const std::string skillId = std::to_string(ROAD_SKILL_ID), paletteId = std::to_string(ROAD_PALETTE_ID);
    const std::u16string skillData(skillId.begin(), skillId.end()), paletteData(paletteId.begin(), paletteId.end());
    const std::u16string healIcon = Demo::WorldFileIndex(&packs.fileNames, Demo::FILE_ICON_SKILL_HEAL);
    // The palette below refers to this skill by its Name, "Heal", so the two texts have to stay
    // the same.
    Xml::CXmlNode* skill = common.Def(u"SkillDef", {{u"Type", u"Ability"},
                                                    {u"Name", u"Heal"},
                                                    {u"DataId", skillData.c_str()},
                                                    {u"Flags", u"Terrestrial Aquatic UsableWaterSurface"},
                                                    {u"FileIcon", healIcon.c_str()}});
    // Its ability animation: the models' cast, as the demo's skills.
    const std::u16string cast(Demo::WORLD_SKILL_ANIMATION, Demo::WORLD_SKILL_ANIMATION + std::strlen(Demo::WORLD_SKILL_ANIMATION));
    CFileWriter::Add(skill, u"Ability", {{u"Animation", cast.c_str()}});
    Xml::CXmlNode* palette =
        common.Def(u"SkillPaletteDef", {{u"Name", u"Standard"}, {u"DataId", paletteData.c_str()}, {u"Type", u"Standard"}});
    Xml::CXmlNode* group = CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"None"}, {u"SlotType", u"Heal"}});
    // This entry ties the palette's heal slot to the skill by name.
    CFileWriter::Add(group, u"Skill", {{u"Name", u"Heal"}, {u"Level", u"0"}});
    // The standard palettes of the demo's skills, in the bar's slots 1 to 4
    // (the slot types those slots look up: three utility slots and the
    // elite slot).
    const struct {
        uint32_t palette;
        const wchar* name;
        const wchar* skill;
        const wchar* slotType;
    } demoPalettes[] = {{Demo::PALETTE_FIREBOLT, u"StandardFirebolt", u"Firebolt", u"Standard"},
                        {Demo::PALETTE_SHIELD, u"StandardShield", u"Shield", u"Standard"},
                        {Demo::PALETTE_SPRINT, u"StandardSprint", u"Sprint", u"Standard"},
                        {Demo::PALETTE_ROOT, u"StandardRoot", u"Root", u"Elite"}};
    // Makes one palette for each row, with one group for its slot type and one skill in it. The
    // skills are only named here; this function does not define them.
    for (const auto& entry : demoPalettes) {
        const std::string text = std::to_string(entry.palette);
        const std::u16string data(text.begin(), text.end());
        Xml::CXmlNode* demoPalette =
            common.Def(u"SkillPaletteDef", {{u"Name", entry.name}, {u"DataId", data.c_str()}, {u"Type", u"Standard"}});
        Xml::CXmlNode* demoGroup =
            CFileWriter::Add(demoPalette, u"SkillGroup", {{u"Profession", u"None"}, {u"SlotType", entry.slotType}});
        CFileWriter::Add(demoGroup, u"Skill", {{u"Name", entry.skill}, {u"Level", u"0"}});
    }
    // Nothing is added to this file beyond its namespace: the map's definition sits in the common
    // file.
    CFileWriter map(ROAD_MAP_NAMESPACE);

    // Has to run before the account page is added, because that step looks up the configuration
    // file in packs.files and cannot parse an empty entry.
    Demo::WorldContent(common.Root(), &packs.files, &packs.fileNames);
    if (!accountPage.empty() &&
        !AddConfigurationText(&packs.files[u"Vlm.Common.Configuration"], u"Account Edit Url Demo", accountPage))
        return false;
    Demo::WorldMapContent(common.Root(), &packs.fileNames, u"Vlm.Common.Harbour", ROAD_MAP_TEXT);
    // The bytes are taken only now, since WorldContent and WorldMapContent above still add nodes
    // below the common root.
    packs.files[u"Vlm.Common"] = common.Bytes();
    packs.files[ROAD_MAP_NAMESPACE] = map.Bytes();
    std::map<std::u16string, ContentTest::Bytes> files;
    // Packs the collected files into a map keyed by id path. The file name list must be complete
    // by now.
    packs.Write(files);
    // From here the first failure stops all further stores, because each call stands behind the
    // earlier result.
    bool ok = true;
    for (const Demo::WorldFile& file : Demo::WorldFiles())
        ok = ok && Store(archive, file.id, file.bytes);
    for (const Demo::WorldFile& file : Demo::SoundFiles())
        ok = ok && Store(archive, file.id, file.bytes);
    // Looks each pack up by the id path of its number. A pack that was not produced comes out of
    // the map as an empty entry, which Store refuses, so a gap shows up as a failure.
    for (uint32_t n = 0; ok && n < Content::CONTENT_PACK_COUNT; ++n)
        ok = Store(archive, Content::CONTENT_PACK_FIRST_FILE_ID + n,
                   files[ContentTest::IdPath(Content::CONTENT_PACK_FIRST_FILE_ID + n)]);

    // A table of one row that gives the map its type. The id is narrowed to 16 bits, so
    // ROAD_MAP_ID must not exceed 65535.
    const Content::MapTypeRecord types[] = {{static_cast<uint16_t>(ROAD_MAP_ID), ROAD_MAP_TYPE}};
    const Content::MapTypeMain table = {{1, types}};
    if (withMapFile) {
        // An empty map counts as a failure only when the caller asked for the file.
        const std::vector<uint8_t> mapBytes = Demo::WorldMapFile();
        ok = ok && !mapBytes.empty() && Store(archive, ROAD_MAP_FILE_ID, mapBytes);
    }
    return ok && Store(archive, Content::CONTENT_MAP_TYPE_FILE_ID,
                       ContentTest::WriteChunkFile(Content::PACK_TYPE_MAP_TYPE_MAIN, &table));
}

}  // namespace

// All 32 bytes go into the hash in StoreContent, so changing any of them changes the key the packs
// are written with.
const uint8_t ROAD_CONTENT_KEY[32] = {0x52, 0x6F, 0x61, 0x64, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
                                      0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C};

// Rebuilds the archive from nothing on each call. A false result can leave a partly filled archive
// at the path, since it is not removed after a failure.
bool WriteArchive(const std::string& path, bool withMapFile, const std::u16string& accountPage) {
    // Has to be read before the next line deletes the archive. An empty result, as on a first run,
    // means that there is nothing to carry over.
    const std::vector<uint8_t> localPrefs = ReadArchiveFile(path, PREF_LOCAL_FILE_ID);
    remove(path.c_str());
    const std::u16string wide(path.begin(), path.end());
    uint32_t error = 0;
    IArchive* archive = FileArchiveOpen(wide.c_str(), ConstGetProgramId(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error,
                                        nullptr, nullptr, 1);
    if (!archive)
        return false;
    // What the player chose on an earlier start (a remembered e-mail, the
    // graphics options) outlives the rebuilt data.
    if (!localPrefs.empty())
        Store(archive, PREF_LOCAL_FILE_ID, localPrefs);

    // The manifest names the string files by their id paths.
    std::vector<std::u16string> names(STRING_FILES);
    // These entries hold bare pointers into names. Both vectors get their full size at once and do
    // not grow, since moving a short string would move its characters and leave the pointers
    // dangling.
    std::vector<TextPackFileName> english(STRING_FILES);
    bool ok = true;
    for (uint32_t i = 0; i < STRING_FILES; ++i) {
        wchar idPath[FILE_ID_PATH_CHARS];
        ok = ok && FileMakeIdPath(STRING_FILE_BASE + i, idPath);
        names[i].assign(idPath, idPath + FILE_ID_PATH_CHARS);
        // The whole fixed buffer was copied, so the name is cut at its first zero. A path of 6
        // characters would otherwise keep the rest of the buffer behind it.
        names[i].resize(std::char_traits<char16_t>::length(names[i].c_str()));
        english[i].name = names[i].c_str();
    }
    // The demo's words are English only; every text language the options
    // offer reads them, so that choosing one leaves the screens readable.
    TextPackLanguage languages[LANGUAGES];
    // Each language points to the same 256 names, so the string files are stored once, not once
    // per language.
    for (TextPackLanguage& language : languages)
        language = {{STRING_FILES, english.data()}};
    // The manifest only points to languages, english and names, so all three have to stay alive
    // until Pack has written it.
    const TextPackManifest manifest = {STRINGS_PER_FILE, {LANGUAGES, languages}};
    // A count of 0 with no array: the voices and variants packs are stored but have no entries.
    const TextPackVoices voices = {{0, nullptr}};
    const TextPackVariants variants = {{0, nullptr}};
    ok = ok && Store(archive, TEXT_MANIFEST_FILE, Pack("txtm", "txtm", TEXT_PACK_MANIFEST_V1, &manifest));
    ok = ok && Store(archive, TEXT_VOICES_FILE, Pack("txtv", "txtv", TEXT_PACK_VOICES_V1, &voices));
    // This type word differs from the voices pack's only in the case of its last letter.
    ok = ok && Store(archive, TEXT_VARIANTS_FILE, Pack("txtV", "vari", TEXT_PACK_VARIANTS_V1, &variants));
    // Files without a single text are stored too, because the manifest names all 256 of them.
    for (uint32_t i = 0; ok && i < STRING_FILES; ++i)
        ok = Store(archive, STRING_FILE_BASE + i, StringFile(i));
    // The UI's art, under the file ids the frames and controls name.
    for (const Demo::ArtRow& row : Demo::DemoArtTable())
        ok = ok && Store(archive, row.fileId, Demo::DemoArtFile(row));
    // Comes last, and like the steps before it does nothing once ok is false.
    ok = ok && StoreContent(archive, withMapFile, accountPage);

    // Gives the archive up to 2000 x 5 ms, about 10 seconds, to report that it is idle before it
    // is released. The wait also runs after a failure and does not change the result.
    for (int i = 0; i < 2000 && !archive->IsIdle(); ++i)
        ThreadSleep(5);
    archive->Release();
    return ok;
}

}  // namespace Road
