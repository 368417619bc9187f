#pragma once
// The save-game manager's thin layer over the internal memory: it keeps the
// game's home directory current, opens, reads, writes, closes, moves and
// deletes files there, checks free space and builds the save banner from two
// texture files on the disc.

#include "Game/SaveGame/SaveGameManager.h"

class File;

class SaveGameFileSystem {
public:
    static constexpr int HOME_DIRECTORY_LENGTH = 64;
    static constexpr int BANNER_TEXT_LENGTH = 32;
    static constexpr int BANNER_TEXTURE_SIZE = 24576;
    static constexpr int BANNER_ICON_SIZE = 4608;
    static constexpr int BYTES_PER_PIXEL = 2;
    // The disc's banner pictures; "%s" is the short string of the console's
    // language (English for a language the game does not know).
    static const char* const BANNER_TEXTURE_PATH;
    static const char* const BANNER_ICON_PATH;

    SaveGameFileSystem();

    // Copied bounded: at most 31 characters each.
    void SetBannerInfo(const char* title, const char* comment);

    bool FileExists(const char* name);
    // 'w' creates a missing file (owner read and write); null on failure.
    File* OpenFile(const char* name, const char* mode);
    // The library's last result: the byte count, or a negative code.
    int WriteFile(File* file, const void* data, int size);
    int ReadFile(File* file, void* data, int size);
    // Closes and deletes the file; false when the close failed.
    bool CloseFile(File* file);
    bool DeleteFile(const char* name);
    bool MoveFile(const char* from, const char* to);
    SaveGameManager::Status Prepare(int fileCount, int sizePerFile, int& blocksNeeded);
    // Whether one more file of this size fits now: a file entry and its
    // blocks are free. Asked of the memory's free figures, not a space check.
    bool HasRoomForFile(int size);

    bool HasBanner();
    bool CreateBanner();
    bool CheckBanner();
    void DeleteBanner();

    // The banner paths name the disc's root with one leading "/", which the
    // disc's confined lookup does not take: that one is dropped here, and
    // only here. Whatever follows is looked up as any disc path, so a second
    // "/", ".." and host paths stay refused.
    static const char* GetDiscPath(const char* path);

private:
    bool EnterHomeDirectory();
    // Builds the banner once per run; false when a picture is missing or bad.
    bool InitBanner();

    bool wasHomeDirectoryRead;
    char homeDirectory[HOME_DIRECTORY_LENGTH];
    bool iBannerFileInitialized;
    char iBannerGameTitle[BANNER_TEXT_LENGTH];
    char iBannerGameComment[BANNER_TEXT_LENGTH];
};
