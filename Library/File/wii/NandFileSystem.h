#pragma once
// The console's internal memory as the save code sees it: directories, free
// space and the save banner "banner.bin" in the title's home directory. Each
// call stores the library's result and passes it through
// NandFile::CheckResult, so an unrecoverable result ends the game with the
// console's message; the calls that return bool say whether they succeeded
// (on the console a failure never returns to them).
//
// Paths are the memory's own (absolute, or relative to the current
// directory); path buffers hold GetPathLengthMax() bytes.

#include <cstdint>

#include "Console/NAND.h"
#include "Library/Base/Singleton.h"

class NandFileSystem : public Singleton<NandFileSystem> {
public:
    // Owner, group and other bits as the library takes them.
    enum Permissions {
        PERMISSION_OTHER_READ = 1,
        PERMISSION_OTHER_WRITE = 2,
        PERMISSION_OTHER_RW = 3,
        PERMISSION_GROUP_READ = 4,
        PERMISSION_GROUP_WRITE = 8,
        PERMISSION_GROUP_RW = 12,
        PERMISSION_OWNER_READ = 16,
        PERMISSION_OWNER_WRITE = 32,
        PERMISSION_OWNER_RW = 48,
        PERMISSION_ALL_RW = 63,
    };

    enum BannerFlags {
        BANNER_FLAG_ANIM_LOOP = 0,
        BANNER_FLAG_NOTCOPY = 1,
        BANNER_FLAG_ANIM_BOUNCE = 16,
        BANNER_FLAG_ANIM_MASK = 16,
    };

    // 0 ends the icon animation.
    enum BannerIconSpeed {
        BANNER_ICON_SPEED_FAST = 1,
        BANNER_ICON_SPEED_NORMAL = 2,
        BANNER_ICON_SPEED_SLOW = 3,
    };

    // The banner file: header, two lines of 32 UTF-16 characters, the banner
    // image and one image per icon, all big-endian.
    static constexpr int BANNER_HEADER_SIZE = 32;
    static constexpr int BANNER_COMMENT_OFFSET = 32;
    static constexpr int BANNER_TEXTURE_OFFSET = 160;
    static constexpr int BANNER_ICON_OFFSET = 24736;
    static constexpr int BANNER_ICON_MAX = NAND_BANNER_ICON_MAX;
    // Space is counted in blocks of this many bytes.
    static constexpr int BLOCK_SIZE = static_cast<int>(NAND_BLOCK_SIZE);

    NandFileSystem() = default;
    ~NandFileSystem() override;
    NandFileSystem(const NandFileSystem&) = delete;
    NandFileSystem& operator=(const NandFileSystem&) = delete;

    void Init();
    // Frees the banner.
    void Exit();
    bool IsInitialised() const { return isInitialised; }
    // The result of the last library call made through here.
    int32_t GetLastResult() const { return lastResult; }

    // "Does not exist" is an answer, not an error.
    bool FileExists(const char* path);
    bool CreateFile(const char* path, Permissions permissions, unsigned char attributes);
    bool CreateDirectory(const char* path, Permissions permissions, unsigned char attributes);
    bool ChangeDirectory(const char* path);
    bool GetCurrentDirectory(char* path);
    bool GetHomeDirectory(char* path);
    bool Delete(const char* path);
    bool Move(const char* from, const char* to);
    bool IsDirectory(const char* path);
    // Bytes for the names of the directory's entries: 13 per entry (12
    // characters and a terminator), rounded up to a multiple of 32.
    unsigned int GetReadDirectoryBufferSize(const char* path);
    // `count` is the most names the buffer may take on entry (a buffer of
    // GetReadDirectoryBufferSize bytes takes every entry) and the number read
    // on return; each name is stored with its terminator.
    bool ReadDirectory(const char* path, char* buffer, uint32_t& count);
    // Free 16 KB blocks and file entries that the title can still use.
    bool GetFreeBlocks(uint32_t& blocks, uint32_t& files);
    // The library's answer bits for that many more blocks and files: 1 no
    // space in the home area, 2 no file entries there, 4 and 8 the same for
    // the whole memory; 0 when they fit.
    uint32_t CheckFreeBlocks(uint32_t blocks, uint32_t files);
    static int CalcBlocksNeeded(int bytes);
    static int GetPathLengthMax() { return static_cast<int>(NAND_MAX_PATH); }
    static int GetFileNameLengthMax() { return static_cast<int>(NAND_MAX_NAME); }

    // ---- The save banner ----
    // Prepares a new banner: the flags, the title and the comment (Latin-1
    // text, at most 32 characters each), no texture, no icons.
    void InitBanner(BannerFlags flags, const char* title, const char* comment);
    // Copies the 192 x 64 banner image (RGB5A3 texel bytes as stored, 24,576 bytes).
    void SetBannerTexture(const unsigned char* texture);
    // Copies one 48 x 48 RGB5A3 image (4,608 bytes) and one speed per icon;
    // more than 8 icons are refused.
    void SetBannerIcons(int count, const unsigned char* const* icons, const BannerIconSpeed* speeds);
    static int GetBannerSize(int icons) { return BANNER_ICON_OFFSET + static_cast<int>(NAND_BANNER_ICON_SIZE) * icons; }
    // Writes the prepared banner to "banner.bin" in the home directory.
    bool SaveBanner();
    bool HasBanner();
    // The stored banner equals the prepared one byte for byte.
    bool CheckBanner();
    void DeleteBanner();
    // The home directory and "/banner.bin"; `name` holds GetPathLengthMax() bytes.
    bool GetBannerFileName(char* name);
    // Reads the whole banner file, which must be exactly `size` bytes long.
    bool LoadBanner(unsigned char* buffer, unsigned int size);

    int GetBannerIconCount() const { return bannerIconCount; }
    bool IsBannerTextureSet() const { return isBannerTextureSet; }

private:
    // The prepared banner in its file form: GetBannerSize(bannerIconCount) bytes.
    void StoreBanner(unsigned char* out) const;
    // Stores the result and checks it; true for success.
    bool Check(int32_t result);

    bool isInitialised = false;
    int32_t lastResult = 0;
    NANDBanner* banner = nullptr;  // allocated on first use, owned
    int bannerIconCount = 0;
    bool isBannerTextureSet = false;
};
