#pragma once
// Text operations on 16-bit file paths; none of them touches the file system.
//
// Separators: both '\' and '/' separate on input. Every path or path part
// written here uses '/' (PATH_SEPARATOR), the separator of this system, so
// results can go to the OS and to logs as they are. The file-system
// operations (FileSys.h) follow the same rule.
//
// Parts of a path:
// - the drive: a letter (any character when splitting) followed by ':', or,
//   for a path beginning with two separators, the UNC root: the separators,
//   the server name, one separator and the share name (//server/share);
// - the directory: after the drive, up to and including the last separator;
// - the file name: what follows, up to the last '.' when that '.' lies after
//   the last separator;
// - the extension: from that '.' (included) to the end.
//
// Destinations come with their size in characters: at most size - 1
// characters and a terminator are written, nothing at all for size 0, and
// what does not fit is cut silently.

#include "Core/Basics/Types.h"

// The size of the program's path buffers, in characters.
constexpr uint32_t PATH_MAX_CHARS = 260;
// The size of one part written by PathSplit, in characters (255 and a terminator).
constexpr uint32_t PATH_PART_CHARS = 256;
constexpr wchar PATH_SEPARATOR = u'/';

inline bool PathIsSeparator(wchar ch) {
    return ch == u'\\' || ch == u'/';
}

// The four parts of path; each out buffer may be null and otherwise holds
// PATH_PART_CHARS characters. Missing parts are written empty; no out buffer
// may be the path.
void PathSplit(wchar* drive, const wchar* path, wchar* dir, wchar* fname, wchar* ext);
// Joins the parts (each may be null or empty): the drive (which must not end
// in a separator), the directory and a separator when it lacks one, the file
// name without one leading separator, and the extension with a '.' written
// first when it has none.
void PathMake(const wchar* drive, wchar* dst, uint32_t dstChars, const wchar* dir, const wchar* fname,
              const wchar* ext);

// The directory, one separator when it is nonempty and does not end in one,
// and the name without a leading separator. Either source may be the
// destination (it is copied first, up to PATH_MAX_CHARS).
void PathAppend(wchar* dst, const wchar* directory, const wchar* name, uint32_t dstChars);
// The drive and directory of the path (empty when it has neither). The
// destination may be the path.
void PathGetDirectory(wchar* dst, const wchar* src, uint32_t dstChars);
// Drive, directory and file name, without the extension.
void PathRemoveExtension(wchar* dst, const wchar* path, uint32_t dstChars);
// Drive, directory, file name and the given extension (the '.' is optional).
void PathSetExtension(wchar* dst, const wchar* path, const wchar* ext, uint32_t dstChars);
// As PathSetExtension, but the path's own extension stays when it has one.
void PathSetDefaultExtension(wchar* dst, const wchar* path, const wchar* ext, uint32_t dstChars);
// The file name and extension, without drive and directory.
void PathGetFileName(wchar* dst, const wchar* path, uint32_t dstChars);

// Just after the last '\', '/' or ':' of the path, not counting the
// separators of a UNC root.
const wchar* PathFindFileName(const wchar* path);
// The last '.' of the file name, or the terminator when it has none.
const wchar* PathFindExtension(const wchar* path);
// 1 for an empty path and for one that, after a UNC server name and a drive
// letter with ':', does not continue with a separator; else 0.
uint32_t PathIsRelative(const wchar* src);
// For a path that begins with two separators: the separator after the share
// name, or the terminator.
const wchar* PathSkipUncRoot(const wchar* path);

// Resolves relative against the rooted base with "." and ".." folded: 1 and
// the path; 0 and an empty destination when the base is not rooted, the
// relative path is rooted, either holds one of " : < > ? | in a component,
// the result would climb above the root, or it does not fit.
uint32_t PathResolveRelative(wchar* dst, const wchar* base, const wchar* relative, uint32_t dstChars);

