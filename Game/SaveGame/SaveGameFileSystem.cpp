/*
 * Each file call first makes the game's home directory on the internal memory current, then hands
 * the work to the NandFileSystem singleton. While the OS reports a stop state, calls that enter
 * the home directory fail, and reads and writes return a fatal result code. The home path is asked
 * of the library once and cached. The banner is built lazily by InitBanner from the title and
 * comment given to SetBannerInfo and from two texture files on the disc; CreateBanner then saves
 * it, and CheckBanner compares it with the stored one.
 */
#include "Game/SaveGame/SaveGameFileSystem.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Console/NAND.h"
#include "Console/OS.h"
#include "Console/TPL.h"
#include "Game/Main/BuildVersion.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/File/wii/NandFile.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Platform/Platform.h"

// InitBanner fills in the language's short string; both paths go through GetDiscPath, which drops
// the leading slash.
const char* const SaveGameFileSystem::BANNER_TEXTURE_PATH = "/wii/banner/bnr_%s.tpl";
const char* const SaveGameFileSystem::BANNER_ICON_PATH = "/wii/banner/icon.tpl";

namespace {

// Used only as the threshold of the warning in Prepare; the result does not depend on it.
constexpr int ONE_MEGABYTE = 1024 * 1024;

// On the console nothing runs after a fatal message or a hand-back; here the
// calls come back, and the files are left as they are.
bool IsStopped() { return OSGetStopState() != OS_RUNNING; }

// Copies at most size - 1 characters and always terminates.
void CopyBounded(char* out, int size, const char* text) {
    // A null text is copied as the empty string.
    std::snprintf(out, static_cast<size_t>(size), "%s", text ? text : "");
}

// The whole first image of a texture-palette file on the disc, which must
// hold exactly `size` bytes of texels.
bool ReadFirstImage(const char* path, int size, std::vector<unsigned char>& out) {
    File* file = FileSystem::Instance()->OpenRead(SaveGameFileSystem::GetDiscPath(path), FileSystem::OPEN_NODATAFILE);
    if (!file) {
        Error("SaveGame: banner picture %s not found", path);
        return false;
    }
    // The file is read whole, then closed and deleted before parsing, so no later return leaves it
    // open.
    std::vector<unsigned char> bytes(file->Length());
    const unsigned int got = bytes.empty() ? 0 : file->Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    file->Close();
    delete file;
    TPLPalette palette;
    TPLImage image;
    // A short read, or bytes that do not parse as a palette with at least one image, count as not
    // a texture palette.
    if (got != bytes.size() || !TPLBind(&palette, bytes.data(), static_cast<u32>(bytes.size())) ||
        !TPLGet(&palette, 0, &image)) {
        Error("SaveGame: banner picture %s is not a texture palette", path);
        return false;
    }
    // Width times height times two must equal both the image's recorded size and the requested
    // size; the 4608-byte icon, for example, matches 48 x 48 pixels.
    const unsigned int expected = static_cast<unsigned int>(image.width) * image.height *
                                  static_cast<unsigned int>(SaveGameFileSystem::BYTES_PER_PIXEL);
    if (image.size != static_cast<u32>(size) || expected != image.size) {
        Error("SaveGame: banner picture %s is %u x %u (%u bytes), not %d bytes", path, image.width, image.height,
              image.size, size);
        return false;
    }
    // The texels are copied out, since the file's bytes are freed when this function returns.
    out.assign(image.data, image.data + image.size);
    return true;
}

}  // namespace

// The banner texts stay empty until SetBannerInfo is called, and no home directory is known yet.
SaveGameFileSystem::SaveGameFileSystem()
    : wasHomeDirectoryRead(false), homeDirectory{}, iBannerFileInitialized(false), iBannerGameTitle{},
      iBannerGameComment{} {}

void SaveGameFileSystem::SetBannerInfo(const char* title, const char* comment) {
    CopyBounded(iBannerGameTitle, BANNER_TEXT_LENGTH, title);
    CopyBounded(iBannerGameComment, BANNER_TEXT_LENGTH, comment);
}

// An empty path is returned as it is; a null one must not be passed.
const char* SaveGameFileSystem::GetDiscPath(const char* path) { return path[0] == '/' ? path + 1 : path; }

bool SaveGameFileSystem::EnterHomeDirectory() {
    if (IsStopped()) {
        return false;
    }
    NandFileSystem* nand = NandFileSystem::Instance();
    // First call: the home path is asked once, cached, then entered.
    if (!wasHomeDirectoryRead) {
        char home[HOME_DIRECTORY_LENGTH] = {};
        // The local buffer must hold any path the library can write into it.
        static_assert(HOME_DIRECTORY_LENGTH >= NAND_MAX_PATH);
        if (!nand->GetHomeDirectory(home)) {
            return false;
        }
        CopyBounded(homeDirectory, HOME_DIRECTORY_LENGTH, home);
        wasHomeDirectoryRead = true;
        return nand->ChangeDirectory(homeDirectory);
    }
    char current[HOME_DIRECTORY_LENGTH] = {};
    if (!nand->GetCurrentDirectory(current)) {
        return false;
    }
    // Later calls change directory only when something else has left the home directory.
    return std::strcmp(current, homeDirectory) == 0 || nand->ChangeDirectory(homeDirectory);
}

bool SaveGameFileSystem::FileExists(const char* name) {
    return EnterHomeDirectory() && NandFileSystem::Instance()->FileExists(name);
}

File* SaveGameFileSystem::OpenFile(const char* name, const char* mode) {
    if (!EnterHomeDirectory()) {
        return nullptr;
    }
    NandFileSystem* nand = NandFileSystem::Instance();
    // Any 'w' in the mode creates a missing file with zero attributes; an existing file is opened
    // as it stands, and the overwrite is only logged.
    if (std::strchr(mode, 'w')) {
        if (!nand->FileExists(name)) {
            if (!nand->CreateFile(name, NandFileSystem::PERMISSION_OWNER_RW, 0)) {
                return nullptr;
            }
        } else {
            OSReport("SaveGame: file already exists, overwriting...\n");
        }
    }
    // The caller owns the returned file and gives it back through CloseFile.
    NandFile* file = new NandFile;
    if (!file->Open(name, mode)) {
        delete file;
        return nullptr;
    }
    return file;
}

int SaveGameFileSystem::WriteFile(File* file, const void* data, int size) {
    if (IsStopped()) {
        return NAND_RESULT_FATAL_ERROR;
    }
    // Assumes the file came from OpenFile, which only returns a NandFile.
    auto* nandFile = static_cast<NandFile*>(file);
    // The byte count Write returns is not used; the library's last result carries the outcome.
    nandFile->Write(data, static_cast<unsigned int>(size));
    return nandFile->GetLastResult();
}

int SaveGameFileSystem::ReadFile(File* file, void* data, int size) {
    if (IsStopped()) {
        return NAND_RESULT_FATAL_ERROR;
    }
    auto* nandFile = static_cast<NandFile*>(file);
    nandFile->Read(data, static_cast<unsigned int>(size));
    return nandFile->GetLastResult();
}

bool SaveGameFileSystem::CloseFile(File* file) {
    // The file is deleted whether or not the close succeeded, so the caller's pointer is dead
    // either way.
    const bool closed = file->Close();
    delete file;
    return closed;
}

bool SaveGameFileSystem::DeleteFile(const char* name) {
    return EnterHomeDirectory() && NandFileSystem::Instance()->Delete(name);
}

bool SaveGameFileSystem::MoveFile(const char* from, const char* to) {
    return EnterHomeDirectory() && NandFileSystem::Instance()->Move(from, to);
}

SaveGameManager::Status SaveGameFileSystem::Prepare(int fileCount, int sizePerFile, int& blocksNeeded) {
    // A missing banner counts as one more file, with the blocks of a one-icon banner.
    int blocks = fileCount * NandFileSystem::CalcBlocksNeeded(sizePerFile);
    int files = fileCount;
    if (!HasBanner()) {
        ++files;
        blocks += NandFileSystem::CalcBlocksNeeded(NandFileSystem::GetBannerSize(1));
    }
    blocksNeeded = blocks;
    // Only a warning; the status returned does not depend on it.
    if (fileCount * NandFileSystem::BLOCK_SIZE > ONE_MEGABYTE) {
        Warning("Saving more than 1MB to NAND. Saving message needs to be implemented.");
    }
    const uint32_t answer =
        NandFileSystem::Instance()->CheckFreeBlocks(static_cast<uint32_t>(blocks), static_cast<uint32_t>(files));
    // The space bits are tested before the entry bits, so an answer with both reports not enough
    // space.
    if (answer & (1u | 4u)) {
        return SaveGameManager::STATUS_NOT_ENOUGH_SPACE;
    }
    if (answer & (2u | 8u)) {
        return SaveGameManager::STATUS_NOT_ENOUGH_INODES;
    }
    return SaveGameManager::STATUS_OK;
}

bool SaveGameFileSystem::HasRoomForFile(int size) {
    uint32_t blocks = 0;
    uint32_t files = 0;
    // Needs one free file entry and the blocks for size bytes; false when the home directory or
    // the free figures cannot be read.
    return EnterHomeDirectory() && NandFileSystem::Instance()->GetFreeBlocks(blocks, files) && files >= 1 &&
           blocks >= static_cast<uint32_t>(NandFileSystem::CalcBlocksNeeded(size));
}

bool SaveGameFileSystem::HasBanner() { return EnterHomeDirectory() && NandFileSystem::Instance()->HasBanner(); }

bool SaveGameFileSystem::InitBanner() {
    // Already built this run. The flag is set only after both pictures have loaded, so a failed
    // build is retried on the next call, which repeats the library's InitBanner.
    if (iBannerFileInitialized) {
        return true;
    }
    OSReport("Initializing Banner...\n");
    NandFileSystem* nand = NandFileSystem::Instance();
    nand->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, iBannerGameTitle, iBannerGameComment);
    char path[64];
    // Picks the banner texture for the console's language.
    std::snprintf(path, sizeof(path), BANNER_TEXTURE_PATH, GetLanguageShortString(GetSystemLanguage()));
    std::vector<unsigned char> texture;
    std::vector<unsigned char> icon;
    if (!ReadFirstImage(path, BANNER_TEXTURE_SIZE, texture) || !ReadFirstImage(BANNER_ICON_PATH, BANNER_ICON_SIZE, icon)) {
        return false;
    }
    nand->SetBannerTexture(texture.data());
    // One icon frame, shown at the slow speed.
    const unsigned char* icons[1] = {icon.data()};
    const NandFileSystem::BannerIconSpeed speeds[1] = {NandFileSystem::BANNER_ICON_SPEED_SLOW};
    nand->SetBannerIcons(1, icons, speeds);
    iBannerFileInitialized = true;
    return true;
}

bool SaveGameFileSystem::CreateBanner() {
    OSReport("Creating Banner...\n");
    // Short-circuits: nothing is built or saved unless the home directory could be entered.
    const bool saved = EnterHomeDirectory() && InitBanner() && NandFileSystem::Instance()->SaveBanner();
    OSReport(saved ? "Save Banner succeeded!\n" : "Save Banner failed!\n");
    return saved;
}

bool SaveGameFileSystem::CheckBanner() {
    // Without a banner on the memory there is nothing to compare, so no pictures are read.
    if (!HasBanner()) {
        return false;
    }
    OSReport("Checking Banner...\n");
    const bool same = InitBanner() && NandFileSystem::Instance()->CheckBanner();
    OSReport(same ? "Check Banner succeeded!\n" : "Check Banner failed!\n");
    return same;
}

void SaveGameFileSystem::DeleteBanner() {
    // Deleted only when the home directory could be entered.
    if (EnterHomeDirectory()) {
        NandFileSystem::Instance()->DeleteBanner();
    }
}
