/*
 * Loads an image file by its extension, first resolving a data path to the project's converted
 * copy when one exists.
 */
#include "Library/Graphics/ImageReader.h"

#include <strings.h>

#include <cstring>

#include "Library/File/FileSystem.h"
#include "Library/Graphics/TGALoader.h"
#include "Library/Graphics/WiiLoader.h"
#include "Library/Platform/Platform.h"

Image* ImageReader::ReadImage(const char* path) { return ReadImageDirect(GetDataPath(path)); }

Image* ImageReader::ReadImageDirect(const char* path) {
    if (!path) {
        return nullptr;
    }
    // The extension is whatever follows the last dot; a path without a dot loads nothing.
    const char* extension = std::strrchr(path, '.');
    if (!extension) {
        return nullptr;
    }
    Image* image = nullptr;
    // The heap hint is held only around the loader call and is popped on every path.
    PushHint(HEAPHINT_MEM2);
    // These are case-insensitive prefix compares: .tga goes to the TGA loader, .wii and .pc go to
    // the Wii loader, and any other extension gives null.
    if (strncasecmp(extension, ".tga", 4) == 0) {
        image = TGALoader::Instance()->ReadImage(path);
    } else if (strncasecmp(extension, ".wii", 4) == 0 || strncasecmp(extension, ".pc", 3) == 0) {
        image = WiiLoader::Instance()->ReadImage(path);
    }
    PopHint();
    return image;
}

String ImageReader::GetDataPath(const char* path) const {
    FileSystem* files = FileSystem::Instance();
    const String decoded = files->DecodePath(path);
    const String commonPath = files->DecodePath("<CP>/");
    const String projectPath = files->DecodePath("<PP>/");
    // A path under the common prefix is first tried under the project prefix with .tga changed to
    // .wii; if no such file exists, the decoded path is returned with any project prefix turned
    // into the common one and its extension kept.
    String candidate = decoded;
    candidate.ReplaceNoCase(commonPath, projectPath, 0, false);
    candidate.ReplaceNoCase(".tga", ".wii", 0, false);
    if (files->FileExists(candidate)) {
        return candidate;
    }
    String fallback = decoded;
    fallback.ReplaceNoCase(projectPath, commonPath, 0, false);
    return fallback;
}
