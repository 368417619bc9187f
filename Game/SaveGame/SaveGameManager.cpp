/*
 * Keeps the three profile save files and the settings file in step with the global GameData and
 * GameSettings. Each file is exactly LENGTH bytes and passes through a buffer owned here. Init
 * allocates the buffers and the file system and must come first. PrepareProfiles then finishes
 * interrupted saves, loads or classifies every file, asks for space and creates what is missing.
 * Saves serialise the live singleton into a buffer and go through WriteFile's temporary-file swap,
 * and loads go back through ReadFile and the Parse methods. A failure sets status and raises the
 * error box, and HandleError turns the player's answer into disabling saves, deleting damaged
 * profiles or giving up.
 */
#include "Game/SaveGame/SaveGameManager.h"

#include "Console/OS.h"
#include "Game/ErrorMessageState.h"
#include "Game/GameData/GameData.h"
#include "Game/GameData/GameTime.h"
#include "Game/GameSettings.h"
#include "Game/Main/BuildVersion.h"
#include "Game/SaveGame/SaveGame.h"
#include "Game/SaveGame/SaveGameFileSystem.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/Main/MainProgram.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Text/TextManager.h"

const char* const SaveGameManager::PROFILE_FILE_NAMES[PROFILE_COUNT] = {"fnv21_1.sav", "fnv21_2.sav", "fnv21_3.sav"};
const char* const SaveGameManager::PROFILE_TEMP_FILE_NAMES[PROFILE_COUNT] = {"fnv21_1.tmp", "fnv21_2.tmp",
                                                                              "fnv21_3.tmp"};
const char* const SaveGameManager::SETTINGS_FILE_NAME = "settings.sav";
const char* const SaveGameManager::SETTINGS_TEMP_FILE_NAME = "settings.tmp";

namespace {

// Every profile file, the settings file and every buffer are exactly this many bytes, and ReadFile
// rejects a file of any other size.
constexpr int LENGTH = SaveGame::BUFFER_LENGTH;

}  // namespace

// No buffers exist until Init. Until then isInitialised stays false and the file operations return
// false.
SaveGameManager::SaveGameManager()
    : isInitialised(false), status(STATUS_OK), blocksNeeded(0), profiles{}, settingsBuffer(nullptr),
      gameTitle("GAMETITLE"), fileSystem(nullptr) {}

// Exit sets every pointer back to null, so destroying the manager after an explicit Exit deletes
// nothing twice.
SaveGameManager::~SaveGameManager() { Exit(); }

void SaveGameManager::Init() {
    // Exit releases the buffers of an earlier Init first, so calling Init again does not leak
    // them.
    Exit();
    fileSystem = new SaveGameFileSystem;
    for (ProfileData& profile : profiles) {
        // Every slot counts as corrupted until PrepareProfiles finds out what its file holds.
        ClearSummary(profile, PROFILE_CORRUPTED);
        // The trailing () zero-fills the buffer.
        profile.buffer = new unsigned char[LENGTH]();
    }
    settingsBuffer = new unsigned char[LENGTH]();
    status = STATUS_OK;
    isInitialised = true;
}

void SaveGameManager::Exit() {
    delete fileSystem;
    fileSystem = nullptr;
    for (ProfileData& profile : profiles) {
        delete[] profile.buffer;
        profile.buffer = nullptr;
    }
    delete[] settingsBuffer;
    settingsBuffer = nullptr;
    isInitialised = false;
}

// For example, slot 3 with PROFILE_COUNT 3 logs an error and returns false. The method is static,
// so const methods such as GetProfileData can use it.
bool SaveGameManager::IsSlot(int slot) {
    if (slot < 0 || slot >= PROFILE_COUNT) {
        Error("SaveGameManager: no profile slot %d", slot);
        return false;
    }
    return true;
}

// Only the summary the menu shows is reset. The slot's buffer keeps its bytes.
void SaveGameManager::ClearSummary(ProfileData& profile, ProfileStatus newStatus) {
    profile.status = newStatus;
    profile.name = String();
    profile.day = GameTime::DAY_MIN;
    profile.money = 0;
    profile.gender = static_cast<Gender>(0);
}

// The summary is copied from the global GameData, which must hold the profile just saved or
// loaded. A GameData that is not in use marks the slot unused rather than OK.
void SaveGameManager::RefreshSummary(ProfileData& profile) {
    GameData* data = GameData::Instance();
    if (!data->IsInUse()) {
        ClearSummary(profile, PROFILE_UNUSED);
        return;
    }
    profile.status = PROFILE_OK;
    profile.name = data->GetProfileName();
    profile.day = data->GetGameTime().GetDay();
    profile.money = data->GetMoney();
    profile.gender = data->GetAvatarData().GetGender();
}

// The whole temporary file is written and closed before the old file is removed. A failure at any
// step therefore leaves at least one whole file for RepairInterruptedSaves.
bool SaveGameManager::WriteFile(const char* name, const char* tempName, const unsigned char* buffer) {
    if (!isInitialised) {
        return false;
    }
    // The temporary file lies beside the old one until it replaces it: a
    // save needs a file entry and blocks of its own, which the space checks
    // do not count. Without them the save fails as a write error would.
    if (!fileSystem->HasRoomForFile(LENGTH)) {
        Error("SaveGameManager: no room for %s", tempName);
        return false;
    }
    File* file = fileSystem->OpenFile(tempName, "wb");
    if (!file) {
        Error("SaveGameManager: Error opening file %s!", tempName);
        return false;
    }
    const int written = fileSystem->WriteFile(file, buffer, LENGTH);
    const bool closed = fileSystem->CloseFile(file);
    // A short write or a failed close deletes the temporary file, so a partial one is never moved
    // into place later.
    if (written != LENGTH || !closed) {
        Error("SaveGameManager: Error while writing file %s (%d)!", tempName, written);
        fileSystem->DeleteFile(tempName);
        return false;
    }
    // If this delete fails, the old file and the finished temporary both remain. The next
    // RepairInterruptedSaves keeps the old one and drops the temporary.
    if (fileSystem->FileExists(name) && !fileSystem->DeleteFile(name)) {
        Error("SaveGameManager: Error replacing file %s!", name);
        return false;
    }
    // A failure here leaves only the temporary file, which the next RepairInterruptedSaves parses
    // and moves into place.
    if (!fileSystem->MoveFile(tempName, name)) {
        Error("SaveGameManager: Error moving %s into place!", tempName);
        return false;
    }
    return true;
}

bool SaveGameManager::ReadFile(const char* name, unsigned char* buffer, const char* who) {
    if (!isInitialised) {
        return false;
    }
    // The who argument only prefixes the log messages.
    File* file = fileSystem->OpenFile(name, "rb");
    if (!file) {
        Error("%s: Error opening file!", who);
        return false;
    }
    const int got = fileSystem->ReadFile(file, buffer, LENGTH);
    // A longer file than the format's is not one of ours.
    const bool whole = got == LENGTH && file->Length() == static_cast<unsigned int>(LENGTH);
    // The file is closed before any failure is reported, so no handle stays open on error.
    fileSystem->CloseFile(file);
    if (!whole) {
        Error("%s: Error reading file!", who);
        return false;
    }
    return true;
}

// Data loads straight into the global GameData. A parse error can leave it partly overwritten,
// which LoadProfile undoes with Reset.
bool SaveGameManager::ParseProfile(unsigned char* buffer) {
    SaveGame save;
    save.BeginRead(buffer, LENGTH);
    GameData::Instance()->ProcessLoadSave(save);
    save.EndRead();
    return !save.WasError();
}

bool SaveGameManager::ParseSettings(unsigned char* buffer) {
    // A file that fails leaves the settings as they were.
    GameSettings* settings = GameSettings::Instance();
    const GameSettings::Values before = settings->GetValues();
    SaveGame save;
    save.BeginRead(buffer, LENGTH);
    settings->ProcessLoadSave(save);
    save.EndRead();
    if (save.WasError()) {
        settings->SetValues(before);
        return false;
    }
    return true;
}

bool SaveGameManager::SaveProfile(int slot) {
    // While saving is disabled, this and the other operations report success without touching
    // storage.
    if (status == STATUS_DISABLED) {
        return true;
    }
    if (!IsSlot(slot) || !isInitialised) {
        return false;
    }
    OSReport("SaveGameManager::SaveProfile(%d)\n", slot);
    ProfileData& profile = profiles[slot];
    SaveGame save;
    // The live GameData is serialised into this slot's buffer, whichever profile it currently
    // holds.
    save.BeginWrite(profile.buffer, LENGTH);
    GameData::Instance()->ProcessLoadSave(save);
    const bool built = save.EndWrite() >= 0 && !save.WasError();
    if (!built) {
        Error("SaveProfile: Error writing savegame data!");
    }
    // The file is written only if the buffer was built without error. A negative EndWrite result
    // counts as a failure.
    if (built && WriteFile(PROFILE_FILE_NAMES[slot], PROFILE_TEMP_FILE_NAMES[slot], profile.buffer)) {
        RefreshSummary(profile);
        return true;
    }
    // Any failure marks the slot corrupted and leaves a write error for PopupErrorMessage and
    // HandleError.
    ClearSummary(profile, PROFILE_CORRUPTED);
    status = STATUS_FILE_WRITE_ERROR;
    PopupErrorMessage();
    return false;
}

bool SaveGameManager::LoadProfile(int slot) {
    if (status == STATUS_DISABLED) {
        return true;
    }
    if (!IsSlot(slot) || !isInitialised) {
        return false;
    }
    OSReport("SaveGameManager::LoadProfile(%d)\n", slot);
    ProfileData& profile = profiles[slot];
    // The file is read, then parsed. Either failure ends on the reset path below.
    bool loaded = ReadFile(PROFILE_FILE_NAMES[slot], profile.buffer, "LoadProfile");
    if (loaded && !ParseProfile(profile.buffer)) {
        Error("LoadProfile: Error parsing savegame data!");
        loaded = false;
    }
    if (loaded) {
        RefreshSummary(profile);
        return true;
    }
    // Never half a profile: a failed load leaves a new game.
    GameData::Instance()->Reset();
    ClearSummary(profile, PROFILE_CORRUPTED);
    status = STATUS_FILE_READ_ERROR;
    PopupErrorMessage();
    return false;
}

bool SaveGameManager::DeleteProfile(int slot) {
    if (status == STATUS_DISABLED) {
        return true;
    }
    if (!IsSlot(slot) || !isInitialised) {
        return false;
    }
    OSReport("SaveGameManager::DeleteProfile(%d)\n", slot);
    // A file is deleted first only when it is marked corrupted. A healthy or unused file is simply
    // overwritten by the save below.
    if (fileSystem->FileExists(PROFILE_FILE_NAMES[slot]) && profiles[slot].status == PROFILE_CORRUPTED) {
        if (!fileSystem->DeleteFile(PROFILE_FILE_NAMES[slot])) {
            status = STATUS_FILE_WRITE_ERROR;
            PopupErrorMessage();
            return false;
        }
        // After the delete, space is requested again for the one file the save will write. Any
        // status other than OK, such as not enough space, stops here with its box.
        status = fileSystem->Prepare(1, LENGTH, blocksNeeded);
        if (status != STATUS_OK) {
            Error("DeleteProfile: Error checking for available space!");
            PopupErrorMessage();
            return false;
        }
    }
    // Deleting a profile means saving an empty, not-in-use game into the slot, which
    // RefreshSummary then shows as unused. This replaces whatever GameData held.
    GameData* data = GameData::Instance();
    data->Reset();
    data->SetInUse(false);
    return SaveProfile(slot);
}

bool SaveGameManager::SaveSettings() {
    if (status == STATUS_DISABLED) {
        return true;
    }
    if (!isInitialised) {
        return false;
    }
    OSReport("SaveGameManager::SaveSettings\n");
    SaveGame save;
    save.BeginWrite(settingsBuffer, LENGTH);
    GameSettings::Instance()->ProcessLoadSave(save);
    const bool built = save.EndWrite() >= 0 && !save.WasError();
    if (built && WriteFile(SETTINGS_FILE_NAME, SETTINGS_TEMP_FILE_NAME, settingsBuffer)) {
        return true;
    }
    Error("SaveSettings: Error while writing file!");
    status = STATUS_FILE_WRITE_ERROR;
    PopupErrorMessage();
    return false;
}

bool SaveGameManager::LoadSettings() {
    if (status == STATUS_DISABLED) {
        return true;
    }
    if (!isInitialised) {
        return false;
    }
    OSReport("SaveGameManager::LoadSettings\n");
    // These failures set no status and raise no box. PrepareProfiles deletes the bad file and
    // creates a fresh one instead.
    if (!ReadFile(SETTINGS_FILE_NAME, settingsBuffer, "LoadSettings")) {
        return false;
    }
    if (!ParseSettings(settingsBuffer)) {
        Error("LoadSettings: Error parsing savegame data!");
        return false;
    }
    return true;
}

bool SaveGameManager::HasSettings() const { return isInitialised && fileSystem->FileExists(SETTINGS_FILE_NAME); }

void SaveGameManager::RepairInterruptedSaves() {
    // The loop covers the three profiles, then the settings file: index 3 equals PROFILE_COUNT and
    // selects settings.
    for (int i = 0; i < FILE_COUNT; ++i) {
        const bool isSettings = i == PROFILE_COUNT;
        const char* name = isSettings ? SETTINGS_FILE_NAME : PROFILE_FILE_NAMES[i];
        const char* tempName = isSettings ? SETTINGS_TEMP_FILE_NAME : PROFILE_TEMP_FILE_NAMES[i];
        if (!fileSystem->FileExists(tempName)) {
            continue;
        }
        unsigned char* buffer = isSettings ? settingsBuffer : profiles[i].buffer;
        // The save stopped between deleting the old file and moving the new one.
        if (!fileSystem->FileExists(name) && ReadFile(tempName, buffer, "PrepareProfiles") &&
            (isSettings ? ParseSettings(buffer) : ParseProfile(buffer)) && fileSystem->MoveFile(tempName, name)) {
            OSReport("SaveGameManager: finished the interrupted save of %s\n", name);
            continue;
        }
        fileSystem->DeleteFile(tempName);
    }
}

// This must follow Init, or it returns false. It re-enables a disabled manager, since it rebuilds
// every slot's state.
bool SaveGameManager::PrepareProfiles() {
    if (!isInitialised) {
        return false;
    }
    if (status == STATUS_DISABLED) {
        Warning("SaveGameManager was disabled, re-enabling");
        status = STATUS_OK;
    }
    gameTitle = GetGameShortTitle();
    gameComment = GetGameComment();
    fileSystem->SetBannerInfo(gameTitle.CStr(), gameComment.CStr());
    // A banner that fails its check is deleted here. hasBanner is read later, so the banner is
    // recreated at the end.
    if (fileSystem->HasBanner() && !fileSystem->CheckBanner()) {
        OSReport("Corrupt banner file is being deleted!\n");
        fileSystem->DeleteBanner();
    }
    // This runs before the existence checks, so a completed interrupted save counts as present.
    RepairInterruptedSaves();
    status = STATUS_OK;
    int present = 0;
    bool isDamaged = false;
    for (int slot = 0; slot < PROFILE_COUNT; ++slot) {
        profiles[slot].name = String();
        if (!fileSystem->FileExists(PROFILE_FILE_NAMES[slot])) {
            profiles[slot].status = PROFILE_MISSING;
            OSReport("SaveGameManager::PrepareProfile: Couldn't find profile %d\n", slot);
        } else if (LoadProfile(slot)) {
            ++present;
            OSReport("SaveGameManager::PrepareProfile: Found profile %d\n", slot);
        } else {
            profiles[slot].status = PROFILE_CORRUPTED;
            Error("Couldn't load profile %d", slot);
            isDamaged = true;
            status = STATUS_OK;
        }
    }
    // A damaged profile stops preparation before space is requested or files are created, leaving
    // HandleError to ask whether to delete it.
    if (isDamaged) {
        status = STATUS_FILE_READ_ERROR;
        return false;
    }
    bool hasSettings = false;
    if (fileSystem->FileExists(SETTINGS_FILE_NAME)) {
        if (LoadSettings()) {
            hasSettings = true;
            ++present;
        } else {
            OSReport("Corrupt settings file is being deleted!\n");
            fileSystem->DeleteFile(SETTINGS_FILE_NAME);
        }
    }
    const bool hasBanner = fileSystem->HasBanner();
    // For example, two profiles plus settings gives present 3, so space for 1 file is requested. A
    // missing banner alone also requests space, with a count of 0 when all four files exist.
    if (present < FILE_COUNT || !hasBanner) {
        status = fileSystem->Prepare(FILE_COUNT - present, LENGTH, blocksNeeded);
        if (status != STATUS_OK) {
            Error("Couldn't prepare filesytem");
            PopupErrorMessage();
            return false;
        }
    }
    GameData* data = GameData::Instance();
    // Each missing slot gets an empty, not-in-use profile. GameData is reset before every save
    // because SaveProfile writes whatever it holds.
    for (int slot = 0; slot < PROFILE_COUNT; ++slot) {
        if (profiles[slot].status != PROFILE_MISSING) {
            continue;
        }
        data->Reset();
        data->SetInUse(false);
        if (!SaveProfile(slot)) {
            Error("Couldn't create profile %d", slot);
            return false;
        }
    }
    if (!hasSettings && !SaveSettings()) {
        Error("Couldn't create settings file");
        return false;
    }
    if (!hasBanner && !fileSystem->CreateBanner()) {
        Error("Couldn't create banner file");
        status = STATUS_FILE_WRITE_ERROR;
        PopupErrorMessage();
        return false;
    }
    return true;
}

SaveGameManager::ProfileStatus SaveGameManager::GetProfileStatus(int slot) {
    // An invalid slot reports missing.
    if (!IsSlot(slot)) {
        return PROFILE_MISSING;
    }
    if (status == STATUS_DISABLED) {
        profiles[slot].status = PROFILE_UNUSED;
    }
    return profiles[slot].status;
}

String& SaveGameManager::GetProfileName(int slot) {
    // For an invalid slot, the static string is returned, so the caller still gets a reference
    // that outlives the call.
    static String none;
    if (!IsSlot(slot)) {
        none = String();
        return none;
    }
    ProfileData& profile = profiles[slot];
    TextManager* texts = TextManager::Instance();
    // Any non-OK status shows every slot as empty. An OK, used slot keeps the name RefreshSummary
    // stored.
    if (status != STATUS_OK) {
        profile.name = texts->GetText(TEXT_EMPTY_PROFILE, 0);
    } else if (profile.status == PROFILE_UNUSED) {
        profile.name = texts->GetText(TEXT_EMPTY_PROFILE, 0);
    } else if (profile.status == PROFILE_CORRUPTED) {
        profile.name = texts->GetText(TEXT_DAMAGED_PROFILE, 0);
    }
    return profile.name;
}

void SaveGameManager::GetProfileData(int slot, int& day, int& money, Gender& gender) const {
    // An invalid slot or any non-OK status yields the same defaults ClearSummary uses.
    if (!IsSlot(slot) || status != STATUS_OK) {
        day = GameTime::DAY_MIN;
        money = 0;
        gender = static_cast<Gender>(0);
        return;
    }
    day = profiles[slot].day;
    money = profiles[slot].money;
    gender = profiles[slot].gender;
}

void SaveGameManager::PopupErrorMessage() {
    if (status == STATUS_OK || status == STATUS_DISABLED) {
        return;
    }
    int textId = TEXT_FILE_ERROR;
    if (status == STATUS_NOT_ENOUGH_SPACE) {
        textId = TEXT_NOT_ENOUGH_SPACE;
    } else if (status == STATUS_NOT_ENOUGH_INODES) {
        textId = TEXT_NOT_ENOUGH_INODES;
    }
    // A write error offers only option 1, while not enough space or inodes offers both. A read
    // error offers option 2 only if some slot is corrupted, since option 2 deletes such slots in
    // HandleError.
    bool offerSecond = status != STATUS_FILE_WRITE_ERROR;
    if (status == STATUS_FILE_READ_ERROR) {
        offerSecond = false;
        for (const ProfileData& profile : profiles) {
            offerSecond = offerSecond || profile.status == PROFILE_CORRUPTED;
        }
    }
    TextManager* texts = TextManager::Instance();
    GameState::ParamList params;
    params.emplace_back(String("saveError"), String("true"));
    params.emplace_back(String("messageText"), texts->GetText(textId, 0));
    params.emplace_back(String("option1Text"), texts->GetText(textId, 1));
    if (offerSecond) {
        params.emplace_back(String("option2Text"), texts->GetText(textId, 2));
    }
    MainProgram::Instance()->SetErrorState("ErrorMessageState", &params);
}

// This returns true when play may go on. If no save-error box is showing, the box is raised again.
// If the player has made no choice yet, it returns false so the caller asks again.
bool SaveGameManager::HandleError() {
    if (!ErrorMessageState::saveError) {
        PopupErrorMessage();
        return false;
    }
    if (status == STATUS_OK) {
        return true;
    }
    const ErrorMessageState::Option choice = ErrorMessageState::lastResult;
    if (choice == ErrorMessageState::OPTION_NONE) {
        return false;
    }
    switch (status) {
        case STATUS_NOT_ENOUGH_SPACE:
        case STATUS_NOT_ENOUGH_INODES:
            // Option 1 gives up saving for the session, and the other option leaves through
            // ReturnToDataManager.
            if (choice == ErrorMessageState::OPTION_1) {
                status = STATUS_DISABLED;
                return true;
            }
            ReturnToDataManager();
            return false;
        case STATUS_FILE_READ_ERROR:
            if (choice == ErrorMessageState::OPTION_1) {
                status = STATUS_DISABLED;
                return true;
            }
            // The other option deletes each corrupted slot and stops at the first failure. The
            // result is true only if status is still OK afterwards.
            status = STATUS_OK;
            for (int slot = 0; slot < PROFILE_COUNT; ++slot) {
                if (profiles[slot].status == PROFILE_CORRUPTED && !DeleteProfile(slot)) {
                    break;
                }
            }
            return status == STATUS_OK;
        case STATUS_FILE_WRITE_ERROR:
            if (choice == ErrorMessageState::OPTION_1) {
                status = STATUS_DISABLED;
                return true;
            }
            return false;
        // A status that is already disabled counts as handled.
        default: return status == STATUS_DISABLED;
    }
}
