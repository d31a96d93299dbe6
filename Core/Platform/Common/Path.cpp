#include "Core/Platform/Common/Path.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// Copies at most room characters of src (stopping at its terminator or after
// srcChars), separators written as PATH_SEPARATOR; returns the characters
// written. No terminator.
uint32_t PathCopyPart(wchar* dst, const wchar* src, uint32_t srcChars, uint32_t room) {
    uint32_t i = 0;
    for (; i < srcChars && i < room && src[i]; ++i)
        dst[i] = PathIsSeparator(src[i]) ? PATH_SEPARATOR : src[i];
    return i;
}

uint32_t PathLength(const wchar* path) {
    uint32_t length = 0;
    while (path[length])
        ++length;
    return length;
}

// One part of PathSplit: at most PATH_PART_CHARS - 1 characters and a terminator.
void PathWritePart(wchar* dst, const wchar* src, uint32_t srcChars) {
    if (dst)
        dst[PathCopyPart(dst, src, srcChars, PATH_PART_CHARS - 1)] = 0;
}

bool PathIsAsciiLetter(wchar ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

//============================================================================
// Parsed form for resolving relative paths
//============================================================================

constexpr uint32_t PATH_FLAG_ROOTED = 1u << 0;
constexpr uint32_t PATH_FLAG_INVALID = 1u << 1;
constexpr uint32_t PATH_FLAG_UNC = 1u << 2;

struct PathComponent {
    uint32_t length;
    const wchar* text;
};

using TPathComponentArray = TFArray<PathComponent>;

struct PathComponents {
    uint32_t rootLength = 0;    // server name of a UNC root, 1 for a drive letter, else 0
    const wchar* root = nullptr;
    uint32_t flags = 0;
    TPathComponentArray components;
    const wchar* text = nullptr;

    PathComponents() {
        components.memArena = MEM_ARENA_DEFAULT;
        components.SetGrowStep(32);
    }
};

bool PathComponentIsDots(const PathComponent& component, uint32_t dots) {
    if (component.length != dots)
        return false;
    for (uint32_t i = 0; i < dots; ++i) {
        if (component.text[i] != u'.')
            return false;
    }
    return true;
}

bool PathCharIsInvalid(wchar ch) {
    return ch == u'"' || ch == u':' || ch == u'<' || ch == u'>' || ch == u'?' || ch == u'|';
}

// Adds one component: "." is dropped; ".." takes the last component away
// unless there is none or it is itself "..".
void PathComponentsAdd(TPathComponentArray& components, const PathComponent& component) {
    if (PathComponentIsDots(component, 1))
        return;
    if (PathComponentIsDots(component, 2) && components.Count() && !PathComponentIsDots(components.Top(), 2)) {
        components.Truncate(components.Count() - 1);
        return;
    }
    components.Add(component);
}

void PathParse(const wchar* text, PathComponents& parsed) {
    parsed.components.Reserve(parsed.components.Count() + 8);
    parsed.rootLength = 0;
    parsed.root = nullptr;
    parsed.text = text;
    const wchar* p = text;
    if (PathIsSeparator(p[0]) && PathIsSeparator(p[1])) {
        parsed.flags |= PATH_FLAG_UNC;
        p += 2;
        parsed.root = p;
        while (*p && !PathIsSeparator(*p))
            ++p;
        parsed.rootLength = static_cast<uint32_t>(p - parsed.root);
    } else if (PathIsAsciiLetter(p[0]) && p[1] == u':') {
        parsed.root = p;
        parsed.rootLength = 1;
        p += 2;
    }
    if (PathIsSeparator(*p)) {
        parsed.flags |= PATH_FLAG_ROOTED;
        ++p;
    }
    while (*p) {
        while (PathIsSeparator(*p))
            ++p;
        const wchar* start = p;
        while (*p && !PathIsSeparator(*p)) {
            if (PathCharIsInvalid(*p))
                parsed.flags |= PATH_FLAG_INVALID;
            ++p;
        }
        if (p != start)
            PathComponentsAdd(parsed.components, {static_cast<uint32_t>(p - start), start});
    }
    if (parsed.flags & PATH_FLAG_INVALID)
        parsed.components.Free();
}

// Writes the parsed path; 0 and an empty destination when it is invalid or
// does not fit.
uint32_t PathComponentsBuild(const PathComponents& parsed, wchar* dst, uint32_t dstChars) {
    ASSERT(dstChars);
    dst[0] = 0;
    if (parsed.flags & PATH_FLAG_INVALID)
        return 0;
    const uint32_t room = dstChars - 1;
    uint32_t length = 0;
    bool fits = true;
    auto put = [&](const wchar* text, uint32_t count) {
        const uint32_t written = PathCopyPart(dst + length, text, count, room - length);
        length += written;
        fits = fits && written == count;
    };
    if (parsed.flags & PATH_FLAG_ROOTED) {
        if (parsed.flags & PATH_FLAG_UNC) {
            put(u"//", 2);
            put(parsed.root, parsed.rootLength);
        } else if (parsed.rootLength) {
            put(parsed.root, 1);
            put(u":", 1);
        }
        put(u"/", 1);
    }
    const PathComponent* components = parsed.components.Ptr();
    for (uint32_t i = 0; i < parsed.components.Count(); ++i) {
        if (i)
            put(u"/", 1);
        put(components[i].text, components[i].length);
    }
    if (!fits) {
        dst[0] = 0;
        return 0;
    }
    dst[length] = 0;
    return 1;
}

}  // namespace

//============================================================================
// Splitting and joining
//============================================================================

const wchar* PathSkipUncRoot(const wchar* path) {
    const wchar* p = path + 2;
    while (*p && !PathIsSeparator(*p))
        ++p;
    if (!*p)
        return p;
    ++p;
    while (*p && !PathIsSeparator(*p))
        ++p;
    return p;
}

void PathSplit(wchar* drive, const wchar* path, wchar* dir, wchar* fname, wchar* ext) {
    ASSERT(path);
    ASSERTMSG(path != drive, "path != drive");
    ASSERTMSG(path != dir, "path != dir");
    ASSERTMSG(path != fname, "path != fname");
    ASSERTMSG(path != ext, "path != ext");

    const wchar* rest = path;
    if (PathIsSeparator(path[0]) && PathIsSeparator(path[1])) {
        rest = PathSkipUncRoot(path);
        // A root without a share ("//server/", "//") leaves its separators to
        // the directory: a drive never ends in one.
        while (rest > path && PathIsSeparator(rest[-1]))
            --rest;
    } else if (path[0] && path[1] == u':')
        rest = path + 2;
    PathWritePart(drive, path, static_cast<uint32_t>(rest - path));
    if (drive) {
        // Nor when a long root was cut.
        uint32_t length = PathLength(drive);
        while (length && drive[length - 1] == PATH_SEPARATOR)
            drive[--length] = 0;
    }

    const wchar* lastSeparator = nullptr;
    const wchar* lastDot = nullptr;
    const wchar* end = rest;
    for (; *end; ++end) {
        if (PathIsSeparator(*end))
            lastSeparator = end;
        else if (*end == u'.')
            lastDot = end;
    }
    const wchar* name = lastSeparator ? lastSeparator + 1 : rest;
    PathWritePart(dir, rest, static_cast<uint32_t>(name - rest));
    if (lastDot && lastDot >= name) {
        PathWritePart(fname, name, static_cast<uint32_t>(lastDot - name));
        PathWritePart(ext, lastDot, static_cast<uint32_t>(end - lastDot));
    } else {
        PathWritePart(fname, name, static_cast<uint32_t>(end - name));
        PathWritePart(ext, end, 0);
    }
}

void PathMake(const wchar* drive, wchar* dst, uint32_t dstChars, const wchar* dir, const wchar* fname,
              const wchar* ext) {
    ASSERTMSG(dst, "path");
    ASSERTMSG(dst != drive, "path != drive");
    ASSERTMSG(dst != dir, "path != dir");
    ASSERTMSG(dst != fname, "path != fname");
    ASSERTMSG(dst != ext, "path != ext");
    if (!dstChars)
        return;
    const uint32_t room = dstChars - 1;
    uint32_t length = 0;
    if (drive && drive[0]) {
        length = PathCopyPart(dst, drive, PathLength(drive), room);
        ASSERTMSG(!length || !PathIsSeparator(dst[length - 1]), "!IsSlash(path[-1])");
    }
    if (dir && dir[0]) {
        length += PathCopyPart(dst + length, dir, PathLength(dir), room - length);
        if (length && dst[length - 1] != PATH_SEPARATOR && length < room)
            dst[length++] = PATH_SEPARATOR;
    }
    if (fname && fname[0]) {
        if (PathIsSeparator(fname[0]))
            ++fname;
        length += PathCopyPart(dst + length, fname, PathLength(fname), room - length);
    }
    if (ext && ext[0]) {
        if (ext[0] != u'.' && length < room)
            dst[length++] = u'.';
        length += PathCopyPart(dst + length, ext, PathLength(ext), room - length);
    }
    dst[length] = 0;
}

void PathAppend(wchar* dst, const wchar* directory, const wchar* name, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    wchar dirCopy[PATH_MAX_CHARS];
    wchar nameCopy[PATH_MAX_CHARS];
    if (directory == dst) {
        dirCopy[PathCopyPart(dirCopy, directory, PathLength(directory), PATH_MAX_CHARS - 1)] = 0;
        directory = dirCopy;
    }
    if (name == dst) {
        nameCopy[PathCopyPart(nameCopy, name, PathLength(name), PATH_MAX_CHARS - 1)] = 0;
        name = nameCopy;
    }
    const uint32_t room = dstChars - 1;
    uint32_t length = directory ? PathCopyPart(dst, directory, PathLength(directory), room) : 0;
    if (length && dst[length - 1] != PATH_SEPARATOR && length < room)
        dst[length++] = PATH_SEPARATOR;
    if (name) {
        if (PathIsSeparator(name[0]))
            ++name;
        length += PathCopyPart(dst + length, name, PathLength(name), room - length);
    }
    dst[length] = 0;
}

void PathGetDirectory(wchar* dst, const wchar* src, uint32_t dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    wchar drive[PATH_PART_CHARS];
    wchar dir[PATH_PART_CHARS];
    PathSplit(drive, src, dir, nullptr, nullptr);
    PathMake(drive, dst, dstChars, dir, nullptr, nullptr);
}

void PathRemoveExtension(wchar* dst, const wchar* path, uint32_t dstChars) {
    wchar drive[PATH_PART_CHARS];
    wchar dir[PATH_PART_CHARS];
    wchar fname[PATH_PART_CHARS];
    PathSplit(drive, path, dir, fname, nullptr);
    PathMake(drive, dst, dstChars, dir, fname, nullptr);
}

void PathSetExtension(wchar* dst, const wchar* path, const wchar* ext, uint32_t dstChars) {
    ASSERTMSG(dst != ext, "dst != ext");
    wchar drive[PATH_PART_CHARS];
    wchar dir[PATH_PART_CHARS];
    wchar fname[PATH_PART_CHARS];
    PathSplit(drive, path, dir, fname, nullptr);
    PathMake(drive, dst, dstChars, dir, fname, ext);
}

void PathSetDefaultExtension(wchar* dst, const wchar* path, const wchar* ext, uint32_t dstChars) {
    ASSERTMSG(dst != ext, "dst != ext");
    wchar drive[PATH_PART_CHARS];
    wchar dir[PATH_PART_CHARS];
    wchar fname[PATH_PART_CHARS];
    wchar ownExt[PATH_PART_CHARS];
    PathSplit(drive, path, dir, fname, ownExt);
    PathMake(drive, dst, dstChars, dir, fname, ownExt[0] ? ownExt : ext);
}

void PathGetFileName(wchar* dst, const wchar* path, uint32_t dstChars) {
    wchar fname[PATH_PART_CHARS];
    wchar ext[PATH_PART_CHARS];
    PathSplit(nullptr, path, nullptr, fname, ext);
    PathMake(nullptr, dst, dstChars, nullptr, fname, ext);
}

//============================================================================
// Searching and testing
//============================================================================

const wchar* PathFindFileName(const wchar* path) {
    ASSERT(path);
    const wchar* p = PathIsSeparator(path[0]) && PathIsSeparator(path[1]) ? PathSkipUncRoot(path) : path;
    const wchar* name = p;
    for (; *p; ++p) {
        if (PathIsSeparator(*p) || *p == u':')
            name = p + 1;
    }
    return name;
}

const wchar* PathFindExtension(const wchar* path) {
    ASSERT(path);
    const wchar* p = PathFindFileName(path);
    const wchar* dot = nullptr;
    for (; *p; ++p) {
        if (*p == u'.')
            dot = p;
    }
    return dot ? dot : p;
}

uint32_t PathIsRelative(const wchar* src) {
    ASSERT(src);
    if (!src[0])
        return 1;
    const wchar* p = src;
    if (PathIsSeparator(p[0]) && PathIsSeparator(p[1])) {
        p += 2;
        while (*p && !PathIsSeparator(*p))
            ++p;
    }
    if (PathIsAsciiLetter(p[0]) && p[1] == u':')
        p += 2;
    return PathIsSeparator(*p) ? 0 : 1;
}

uint32_t PathResolveRelative(wchar* dst, const wchar* base, const wchar* relative, uint32_t dstChars) {
    if (!dstChars)
        return 0;
    dst[0] = 0;
    PathComponents baseParts;
    PathComponents relativeParts;
    PathParse(base, baseParts);
    PathParse(relative, relativeParts);
    const bool invalid = ((baseParts.flags | relativeParts.flags) & PATH_FLAG_INVALID) != 0;
    if (invalid || !(baseParts.flags & PATH_FLAG_ROOTED) || (relativeParts.flags & PATH_FLAG_ROOTED))
        return 0;
    for (const PathComponent& component : relativeParts.components)
        PathComponentsAdd(baseParts.components, component);
    if (baseParts.components.Count() && PathComponentIsDots(baseParts.components[0], 2))
        return 0;
    return PathComponentsBuild(baseParts, dst, dstChars);
}
