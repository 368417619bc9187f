#pragma once
// The player's three save profiles and the settings file in the internal
// memory, each a 5,120-byte save file, with the console's save banner. Every
// storage failure becomes a status, a message box with one or two choices,
// and a decision on how to go on (HandleError).
//
// A file is never overwritten in place: the buffer goes to a temporary file
// beside it, which replaces the old file once it is whole, so a failure or a
// power cut at any step leaves the previous file or the new one.

#include "Game/GameData/AvatarData.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class SaveGameFileSystem;

class SaveGameManager : public Singleton<SaveGameManager> {
public:
    enum Status {
        STATUS_OK = 0,
        STATUS_NOT_ENOUGH_SPACE = 1,
        STATUS_NOT_ENOUGH_INODES = 2,
        STATUS_FILE_READ_ERROR = 3,
        STATUS_FILE_WRITE_ERROR = 4,
        // The player chose to play without saving.
        STATUS_DISABLED = 5,
    };
    enum ProfileStatus {
        PROFILE_OK = 0,
        PROFILE_UNUSED = 1,
        PROFILE_CORRUPTED = 2,
        PROFILE_MISSING = 3,
    };
    struct ProfileData {
        ProfileStatus status;
        String name;
        int day;
        int money;
        Gender gender;
        unsigned char* buffer;  // owned by the manager
    };

    static constexpr int PROFILE_COUNT = 3;
    static constexpr int FILE_COUNT = PROFILE_COUNT + 1;
    static const char* const PROFILE_FILE_NAMES[PROFILE_COUNT];
    static const char* const PROFILE_TEMP_FILE_NAMES[PROFILE_COUNT];
    static const char* const SETTINGS_FILE_NAME;
    static const char* const SETTINGS_TEMP_FILE_NAME;
    static constexpr int TEXT_NOT_ENOUGH_SPACE = 7;
    static constexpr int TEXT_NOT_ENOUGH_INODES = 8;
    static constexpr int TEXT_FILE_ERROR = 9;
    static constexpr int TEXT_EMPTY_PROFILE = 3201;
    static constexpr int TEXT_DAMAGED_PROFILE = 3202;
    static constexpr int USER_BLOCK_BLOCKS = 8;

    SaveGameManager();
    ~SaveGameManager() override;
    SaveGameManager(const SaveGameManager&) = delete;
    SaveGameManager& operator=(const SaveGameManager&) = delete;

    void Init();
    void Exit();
    bool IsInitialised() const { return isInitialised; }

    bool PrepareProfiles();
    // A slot outside 0..2 is refused: false, nothing written, no box.
    bool SaveProfile(int slot);
    bool LoadProfile(int slot);
    bool DeleteProfile(int slot);
    bool SaveSettings();
    bool LoadSettings();
    bool HasSettings() const;

    Status GetStatus() const { return status; }
    int GetNeededUserBlocks() const { return (blocksNeeded + USER_BLOCK_BLOCKS - 1) / USER_BLOCK_BLOCKS; }
    // While disabled the slot is first marked unused.
    ProfileStatus GetProfileStatus(int slot);
    // Sets the slot's name to the text the menu shows, then returns it.
    String& GetProfileName(int slot);
    void GetProfileData(int slot, int& day, int& money, Gender& gender) const;

    bool HandleError();
    void PopupErrorMessage();

private:
    static bool IsSlot(int slot);
    void ClearSummary(ProfileData& profile, ProfileStatus newStatus);
    void RefreshSummary(ProfileData& profile);
    // The buffer through a temporary file into place; false on any failure.
    bool WriteFile(const char* name, const char* tempName, const unsigned char* buffer);
    // Reads the whole file into the buffer; logs the reason of a failure.
    bool ReadFile(const char* name, unsigned char* buffer, const char* who);
    // Finishes or drops what an interrupted save left behind.
    void RepairInterruptedSaves();
    bool ParseProfile(unsigned char* buffer);
    bool ParseSettings(unsigned char* buffer);

    bool isInitialised;
    Status status;
    int blocksNeeded;
    ProfileData profiles[PROFILE_COUNT];
    unsigned char* settingsBuffer;
    String gameTitle;
    String gameComment;
    SaveGameFileSystem* fileSystem;
};
