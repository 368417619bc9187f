/*
 * Handles directories, free space and the save banner in the console's internal memory. Each
 * library result goes through Check, which keeps it in lastResult, hands it to
 * NandFile::CheckResult and reports success, so callers see true or false and read the code
 * afterwards. The banner is built in a NANDBanner. InitBanner must run first, then
 * SetBannerTexture and SetBannerIcons fill its images and icon speeds. StoreBanner lays it out
 * big-endian, both for SaveBanner to write to banner.bin in the home directory and for CheckBanner
 * to compare with what is stored there. Exit frees the banner; Init does not.
 */
#include "Library/File/wii/NandFileSystem.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/wii/NandFile.h"
#include "Library/Util/ByteOrder.h"

namespace {

constexpr const char* BANNER_FILE_NAME = "/banner.bin";
// A name of at most 12 characters and its terminator.
constexpr uint64_t DIRECTORY_NAME_SIZE = 13;
// What a failed space check answers: nothing fits.
constexpr uint32_t CHECK_NOTHING_FITS = NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_HOME_NO_FILES |
                                        NAND_CHECK_SYSTEM_NO_SPACE | NAND_CHECK_SYSTEM_NO_FILES;

// The game's texts are Latin-1: each byte is the character of that number.
void ToBannerLine(const char* text, char16_t (&line)[NAND_BANNER_COMMENT_MAX]) {
    // Unused slots stay zero. A text of NAND_BANNER_COMMENT_MAX characters or more fills the line
    // with no terminator, and a null text gives an empty line.
    std::memset(line, 0, sizeof(line));
    for (int i = 0; text && i < NAND_BANNER_COMMENT_MAX && text[i] != '\0'; ++i) {
        // The unsigned cast keeps bytes of 0x80 and above from sign-extending into the top byte of
        // the character.
        line[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
}

}  // namespace

NandFileSystem::~NandFileSystem() { delete banner; }

void NandFileSystem::Init() {
    isInitialised = true;
    lastResult = 0;
    bannerIconCount = 0;
    isBannerTextureSet = false;
}

void NandFileSystem::Exit() {
    isInitialised = false;
    delete banner;
    banner = nullptr;
    bannerIconCount = 0;
    isBannerTextureSet = false;
}

bool NandFileSystem::Check(int32_t result) {
    lastResult = result;
    NandFile::CheckResult(result);
    return result >= 0;
}

bool NandFileSystem::FileExists(const char* path) {
    NANDStatus status;
    lastResult = NANDGetStatus(path, &status);
    // A missing file is answered before Check, so it never reaches the error screen; any other
    // failure does.
    if (lastResult == NAND_RESULT_NOEXISTS) {
        return false;
    }
    return Check(lastResult);
}

bool NandFileSystem::CreateFile(const char* path, Permissions permissions, unsigned char attributes) {
    return Check(NANDCreate(path, static_cast<u8>(permissions), attributes));
}

bool NandFileSystem::CreateDirectory(const char* path, Permissions permissions, unsigned char attributes) {
    return Check(NANDCreateDir(path, static_cast<u8>(permissions), attributes));
}

bool NandFileSystem::ChangeDirectory(const char* path) { return Check(NANDChangeDir(path)); }

bool NandFileSystem::GetCurrentDirectory(char* path) {
    if (!path) {
        return false;
    }
    // The caller's buffer is emptied on failure, so it never holds a partial path.
    if (!Check(NANDGetCurrentDir(path))) {
        path[0] = '\0';
        return false;
    }
    return true;
}

bool NandFileSystem::GetHomeDirectory(char* path) {
    if (!path) {
        return false;
    }
    if (!Check(NANDGetHomeDir(path))) {
        path[0] = '\0';
        return false;
    }
    return true;
}

bool NandFileSystem::Delete(const char* path) { return Check(NANDDelete(path)); }

bool NandFileSystem::Move(const char* from, const char* to) { return Check(NANDMove(from, to)); }

bool NandFileSystem::IsDirectory(const char* path) {
    u8 type = 0;
    // False both when the query fails and when the path is not a directory.
    return Check(NANDGetType(path, &type)) && type == NAND_TYPE_DIR;
}

// Asks the library for the entry count with a null buffer, then allows 13 bytes a name, rounded up
// to 32: 5 entries give 65, rounded to 96. The size is computed in 64 bits and capped at the
// largest multiple of 32 an unsigned int holds.
unsigned int NandFileSystem::GetReadDirectoryBufferSize(const char* path) {
    u32 count = 0;
    if (!Check(NANDReadDir(path, nullptr, &count))) {
        return 0;
    }
    const uint64_t size = (DIRECTORY_NAME_SIZE * count + 31u) & ~static_cast<uint64_t>(31u);
    return size > 0xFFFFFFE0u ? 0xFFFFFFE0u : static_cast<unsigned int>(size);
}

// count carries in the capacity in names and carries out the number read; it is 0 after any
// failure. A directory with more entries than fit is read only up to the capacity, with a warning.
bool NandFileSystem::ReadDirectory(const char* path, char* buffer, uint32_t& count) {
    const uint32_t capacity = count;
    count = 0;
    if (!buffer) {
        return false;
    }
    u32 entries = 0;
    if (!Check(NANDReadDir(path, nullptr, &entries))) {
        return false;
    }
    if (entries > capacity) {
        Warning("NandFileSystem::ReadDirectory: %s holds %u entries, the buffer takes %u", path, entries, capacity);
    }
    u32 read = entries < capacity ? entries : capacity;
    if (!Check(NANDReadDir(path, buffer, &read))) {
        return false;
    }
    count = read;
    return true;
}

bool NandFileSystem::GetFreeBlocks(uint32_t& blocks, uint32_t& files) {
    u32 freeBlocks = 0;
    u32 freeFiles = 0;
    const bool ok = Check(NANDFreeBlocks(&freeBlocks, &freeFiles));
    // Both outputs are zeroed on failure.
    blocks = ok ? freeBlocks : 0;
    files = ok ? freeFiles : 0;
    return ok;
}

uint32_t NandFileSystem::CheckFreeBlocks(uint32_t blocks, uint32_t files) {
    u32 answer = 0;
    if (!Check(NANDCheck(blocks, files, &answer))) {
        return CHECK_NOTHING_FITS;
    }
    return answer;
}

// Rounds up in 64 bits so that byte counts near INT_MAX cannot overflow. BLOCK_SIZE + 1 bytes need
// 2 blocks, and 0 or fewer need none.
int NandFileSystem::CalcBlocksNeeded(int bytes) {
    if (bytes <= 0) {
        return 0;
    }
    return static_cast<int>((static_cast<int64_t>(bytes) + BLOCK_SIZE - 1) / BLOCK_SIZE);
}

// ---- The save banner -------------------------------------------------------

void NandFileSystem::InitBanner(BannerFlags flags, const char* title, const char* comment) {
    // An existing banner is reused and refilled rather than reallocated.
    if (!banner) {
        banner = new (std::nothrow) NANDBanner;
        if (!banner) {
            Error("NandFileSystem::InitBanner: no memory for the banner");
            return;
        }
    }
    char16_t wideTitle[NAND_BANNER_COMMENT_MAX];
    char16_t wideComment[NAND_BANNER_COMMENT_MAX];
    ToBannerLine(title, wideTitle);
    ToBannerLine(comment, wideComment);
    NANDInitBanner(banner, static_cast<u32>(flags), wideTitle, wideComment);
    // The icons and texture of an earlier banner are forgotten, so StoreBanner writes no icons
    // until SetBannerIcons runs again.
    bannerIconCount = 0;
    isBannerTextureSet = false;
}

void NandFileSystem::SetBannerTexture(const unsigned char* texture) {
    if (!banner || !texture) {
        Error("NandFileSystem::SetBannerTexture: %s", banner ? "no texture given" : "the banner is not prepared");
        return;
    }
    std::memcpy(banner->bannerTexture, texture, NAND_BANNER_TEXTURE_SIZE);
    isBannerTextureSet = true;
}

void NandFileSystem::SetBannerIcons(int count, const unsigned char* const* icons, const BannerIconSpeed* speeds) {
    if (!banner) {
        Error("NandFileSystem::SetBannerIcons: the banner is not prepared");
        return;
    }
    // The file has room for 8 icons and the speed field 2 bits for each.
    if (count < 0 || count > BANNER_ICON_MAX) {
        Error("NandFileSystem::SetBannerIcons: %d icons refused, a banner holds 0 to %d", count, BANNER_ICON_MAX);
        return;
    }
    // Every icon is checked before any is copied, so a missing one leaves the banner unchanged.
    for (int i = 0; i < count; ++i) {
        if (!icons || !speeds || !icons[i]) {
            Error("NandFileSystem::SetBannerIcons: icon %d is missing", i);
            return;
        }
    }
    uint32_t speedBits = banner->iconSpeed;
    // Icon i uses bits 2i and 2i+1: two icons with speeds 1 and 3 set the low four bits to 1101.
    for (int i = 0; i < count; ++i) {
        std::memcpy(banner->iconTexture[i], icons[i], NAND_BANNER_ICON_SIZE);
        speedBits &= ~(3u << (2 * i));
        speedBits |= (static_cast<uint32_t>(speeds[i]) & 3u) << (2 * i);
    }
    // A speed of 0 after the last icon ends the animation there.
    if (count < BANNER_ICON_MAX) {
        // Slots beyond this stop keep whatever bits they had.
        speedBits &= ~(3u << (2 * count));
    }
    banner->iconSpeed = static_cast<u16>(speedBits);
    bannerIconCount = count;
}

// out must hold GetBannerSize(bannerIconCount) bytes, and a banner must exist; both callers check
// that first. The block is zeroed first, so unused space reads as 0, and the two comment lines
// follow as big-endian 16-bit characters.
void NandFileSystem::StoreBanner(unsigned char* out) const {
    std::memset(out, 0, static_cast<size_t>(GetBannerSize(bannerIconCount)));
    StoreBE32(out + 0, banner->signature);
    StoreBE32(out + 4, banner->flag);
    StoreBE16(out + 8, banner->iconSpeed);
    std::memcpy(out + 10, banner->reserved, sizeof(banner->reserved));
    unsigned char* text = out + BANNER_COMMENT_OFFSET;
    for (int line = 0; line < 2; ++line) {
        for (int i = 0; i < NAND_BANNER_COMMENT_MAX; ++i) {
            StoreBE16(text, static_cast<uint16_t>(banner->comment[line][i]));
            text += 2;
        }
    }
    // The images are texel bytes in the console's order already.
    std::memcpy(out + BANNER_TEXTURE_OFFSET, banner->bannerTexture, NAND_BANNER_TEXTURE_SIZE);
    for (int i = 0; i < bannerIconCount; ++i) {
        std::memcpy(out + BANNER_ICON_OFFSET + i * static_cast<int>(NAND_BANNER_ICON_SIZE), banner->iconTexture[i],
                    NAND_BANNER_ICON_SIZE);
    }
}

// name must hold NAND_MAX_PATH bytes and is emptied first, so a failure leaves no stale path.
// strnlen stops at the buffer's end if no terminator is found. The length test keeps room for
// "/banner.bin" and the terminator.
bool NandFileSystem::GetBannerFileName(char* name) {
    if (!name) {
        return false;
    }
    name[0] = '\0';
    char home[NAND_MAX_PATH];
    if (!GetHomeDirectory(home)) {
        return false;
    }
    const size_t length = strnlen(home, sizeof(home));
    if (length + std::strlen(BANNER_FILE_NAME) >= NAND_MAX_PATH) {
        Error("NandFileSystem::GetBannerFileName: the home directory %.*s is too long", static_cast<int>(length),
              home);
        return false;
    }
    std::snprintf(name, NAND_MAX_PATH, "%.*s%s", static_cast<int>(length), home, BANNER_FILE_NAME);
    return true;
}

bool NandFileSystem::SaveBanner() {
    if (!banner) {
        Error("NandFileSystem::SaveBanner: the banner is not prepared");
        return false;
    }
    char name[NAND_MAX_PATH];
    if (!GetBannerFileName(name)) {
        return false;
    }
    const unsigned int size = static_cast<unsigned int>(GetBannerSize(bannerIconCount));
    std::vector<unsigned char> record(size);
    StoreBanner(record.data());

    // The file is created only when missing; an existing one is written over from its start.
    const bool existed = FileExists(name);
    if (existed) {
        OSReport("Banner file already exists, overwriting...\n");
    } else if (!CreateFile(name, PERMISSION_OWNER_RW, 0)) {
        return false;
    }
    NandFile file;
    if (!file.Open(name, "rw")) {
        lastResult = file.GetLastResult();
        OSReport("Banner: open file failed: %d!\n", lastResult);
        return false;
    }
    if (existed && file.Length() > size) {
        // Writing never shortens a file: an older, longer banner would keep its tail.
        file.Close();
        if (!Delete(name) || !CreateFile(name, PERMISSION_OWNER_RW, 0)) {
            return false;
        }
        if (!file.Open(name, "rw")) {
            lastResult = file.GetLastResult();
            OSReport("Banner: open file failed: %d!\n", lastResult);
            return false;
        }
    }
    if (file.Write(record.data(), size) != size) {
        lastResult = file.GetLastResult();
        OSReport("Banner: write to file failed: %d!\n", lastResult);
        file.Close();
        return false;
    }
    // The close result is kept in lastResult whether or not it failed.
    const bool closed = file.Close();
    lastResult = file.GetLastResult();
    if (!closed) {
        OSReport("Banner: close file failed: %d!\n", lastResult);
        return false;
    }
    return true;
}

bool NandFileSystem::HasBanner() {
    char name[NAND_MAX_PATH];
    return GetBannerFileName(name) && FileExists(name);
}

// Deletes only a file that exists, and the result of Delete is not passed on.
void NandFileSystem::DeleteBanner() {
    char name[NAND_MAX_PATH];
    if (!GetBannerFileName(name)) {
        return;
    }
    OSReport("Banner file name to delete: %s\n", name);
    // Deleting a banner that is not there is no failure.
    if (FileExists(name)) {
        Delete(name);
    }
}

bool NandFileSystem::LoadBanner(unsigned char* buffer, unsigned int size) {
    char name[NAND_MAX_PATH];
    if (!buffer || !GetBannerFileName(name)) {
        return false;
    }
    // A missing banner is an answer: the open would end the game.
    if (!FileExists(name)) {
        // lastResult still holds the result FileExists left.
        Error("LoadBanner(): open file failed: %d!\n", lastResult);
        return false;
    }
    NandFile file;
    if (!file.Open(name, "r")) {
        lastResult = file.GetLastResult();
        Error("LoadBanner(): open file failed: %d!\n", lastResult);
        return false;
    }
    const unsigned int length = file.Length();
    // The length must match exactly, so a banner saved with a different icon count has another
    // size and is refused.
    if (length != size) {
        OSReport("LoadBanner(): length of banner file (%d) is not equal to size of buffer (%d)\n",
                 static_cast<int>(length), static_cast<int>(size));
        file.Close();
        return false;
    }
    const unsigned int read = file.Read(buffer, size);
    if (read != size) {
        lastResult = file.GetLastResult();
        OSReport("LoadBanner(): number of banner file bytes read (%d) is not equal to size of buffer (%d)\n",
                 static_cast<int>(read), static_cast<int>(size));
        file.Close();
        return false;
    }
    const bool closed = file.Close();
    lastResult = file.GetLastResult();
    if (!closed) {
        Error("LoadBanner(): close banner file failed: %d!\n", lastResult);
        return false;
    }
    return true;
}

bool NandFileSystem::CheckBanner() {
    char name[NAND_MAX_PATH];
    if (!GetBannerFileName(name)) {
        return false;
    }
    // The name is logged before the banner is checked, so it appears even when no banner is
    // prepared.
    OSReport("Banner file name to check: %s\n", name);
    if (!banner) {
        Error("NandFileSystem::CheckBanner: the banner is not prepared");
        return false;
    }
    const unsigned int size = static_cast<unsigned int>(GetBannerSize(bannerIconCount));
    std::vector<unsigned char> expected(size);
    StoreBanner(expected.data());
    std::vector<unsigned char> stored(size);
    // True only when the stored file has exactly the current banner's size and bytes.
    return LoadBanner(stored.data(), size) && std::memcmp(stored.data(), expected.data(), size) == 0;
}
