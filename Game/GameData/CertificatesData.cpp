/*
 * Holds one unlocked flag per certificate, in CertificateId order, next to the constant table that
 * describes each certificate. Unlock sets a flag by id, and UnlockMatching sets flags by the
 * table's type, param and count. Reset clears all flags and ProcessLoadSave carries them through
 * the save.
 */
#include "Game/GameData/CertificatesData.h"

#include "Game/SaveGame/SaveGame.h"
#include "Library/Debug/Debug.h"

namespace {

// Short names that keep each table row on one line; the first signer is aliased PERSON.
constexpr CertificateBackground AQUATIC = CERTIFICATE_BACKGROUND_AQUATIC;
constexpr CertificateBackground OPULENT = CERTIFICATE_BACKGROUND_OPULENT;
constexpr CertificateBackground PLAIN = CERTIFICATE_BACKGROUND_PLAIN;
constexpr CertificateBackground UNIVERSITY = CERTIFICATE_BACKGROUND_UNIVERSITY;
constexpr CertificateSigner PERSON = CERTIFICATE_SIGNER_VARNHOLLOW;
constexpr CertificateSigner UNIVERSITY_SIGNER = CERTIFICATE_SIGNER_UNIVERSITY;
constexpr CertificateType UNIQUE = CERTIFICATE_TYPE_UNIQUE;
constexpr CertificateType FACILITY = CERTIFICATE_TYPE_FACILITY;
constexpr CertificateType FEATURE = CERTIFICATE_TYPE_FEATURE;
constexpr CertificateType ANIMAL = CERTIFICATE_TYPE_ANIMAL;

// Species numbers of the animal certificates.
constexpr int DOLPHIN = 0;
constexpr int ORCA = 1;
constexpr int PENGUIN = 2;
constexpr int POLAR_BEAR_BABY = 3;
constexpr int PUFFIN = 4;
constexpr int SEAGULL = 5;
constexpr int SEAL = 6;

}  // namespace

// Rows follow the CertificateId order, so each id indexes its own row. The common species have two
// rows that share title and description texts and differ only in count, 10 and 50; the polar bear
// cub and orca rows count 1. Unique rows carry -1 for both param and count.
const Certificate CertificatesData::CERTIFICATES[CERTIFICATE_COUNT] = {
    {50000, 50015, UNIVERSITY, CERTIFICATE_ICON_OPULENT, UNIVERSITY_SIGNER, UNIQUE, -1, -1},
    {50002, 50017, AQUATIC, CERTIFICATE_ICON_AQUATIC, PERSON, FEATURE, 5, -1},
    {50001, 50016, OPULENT, CERTIFICATE_ICON_UNIVERSITY, PERSON, UNIQUE, -1, -1},
    {50003, 50018, PLAIN, CERTIFICATE_ICON_SHELTER_PUFFINS, PERSON, FACILITY, 1, -1},
    {50004, 50019, PLAIN, CERTIFICATE_ICON_SHELTER_PENGUINS, PERSON, FACILITY, 2, -1},
    {50005, 50020, PLAIN, CERTIFICATE_ICON_SHELTER_DOLPHINS, PERSON, FACILITY, 3, -1},
    {50006, 50021, PLAIN, CERTIFICATE_ICON_FOULWIND_PEAKS, PERSON, FEATURE, 3, -1},
    {50007, 50022, PLAIN, CERTIFICATE_ICON_EMERALD_ISLAND, PERSON, FEATURE, 2, -1},
    {50008, 50023, PLAIN, CERTIFICATE_ICON_SEAGULL, PERSON, ANIMAL, SEAGULL, 10},
    {50008, 50023, PLAIN, CERTIFICATE_ICON_SEAGULL, PERSON, ANIMAL, SEAGULL, 50},
    {50009, 50024, PLAIN, CERTIFICATE_ICON_PUFFIN, PERSON, ANIMAL, PUFFIN, 10},
    {50009, 50024, PLAIN, CERTIFICATE_ICON_PUFFIN, PERSON, ANIMAL, PUFFIN, 50},
    {50010, 50025, PLAIN, CERTIFICATE_ICON_SEAL, PERSON, ANIMAL, SEAL, 10},
    {50010, 50025, PLAIN, CERTIFICATE_ICON_SEAL, PERSON, ANIMAL, SEAL, 50},
    {50011, 50026, PLAIN, CERTIFICATE_ICON_PENGUIN, PERSON, ANIMAL, PENGUIN, 10},
    {50011, 50026, PLAIN, CERTIFICATE_ICON_PENGUIN, PERSON, ANIMAL, PENGUIN, 50},
    {50012, 50027, PLAIN, CERTIFICATE_ICON_DOLPHIN, PERSON, ANIMAL, DOLPHIN, 10},
    {50012, 50027, PLAIN, CERTIFICATE_ICON_DOLPHIN, PERSON, ANIMAL, DOLPHIN, 50},
    {50013, 50028, PLAIN, CERTIFICATE_ICON_POLAR_BEAR_BABY, PERSON, ANIMAL, POLAR_BEAR_BABY, 1},
    {50014, 50029, PLAIN, CERTIFICATE_ICON_ORCA, PERSON, ANIMAL, ORCA, 1},
};

const int CertificatesData::SIGNER_TEXT_IDS[CERTIFICATE_SIGNER_COUNT] = {50032, 50033};

CertificatesData::CertificatesData() { Reset(); }

CertificatesData::~CertificatesData() = default;

void CertificatesData::Reset() {
    // Clearing comes first so that it does not undo the unlock that follows.
    for (bool& flag : unlocked) {
        flag = false;
    }
    Unlock(CERTIFICATE_JUNIOR_VETERINARIAN);
}

void CertificatesData::Unlock(CertificateId id) {
    if (id < 0 || id >= CERTIFICATE_COUNT) {
        Warning("CertificatesData: certificate %d out of range", static_cast<int>(id));
        return;
    }
    unlocked[id] = true;
}

void CertificatesData::UnlockMatching(CertificateType type, int param, int count) {
    for (int i = 0; i < CERTIFICATE_COUNT; ++i) {
        const Certificate& certificate = CERTIFICATES[i];
        // All three fields must match, and the scan does not stop at the first hit, so one call
        // can unlock several rows: type UNIQUE with -1, -1 unlocks both unique rows. Example: type
        // ANIMAL, param SEAGULL, count 10 unlocks CERTIFICATE_TREATED_SEAGULL_1 alone, while count
        // 11 matches no row.
        if (certificate.type == type && certificate.param == param && certificate.count == count) {
            unlocked[i] = true;
        }
    }
}

// The range test comes first, so an id out of range never indexes the array.
bool CertificatesData::IsUnlocked(CertificateId id) const { return id >= 0 && id < CERTIFICATE_COUNT && unlocked[id]; }

int CertificatesData::GetSignerTextId(CertificateSigner signer) const {
    return signer >= 0 && signer < CERTIFICATE_SIGNER_COUNT ? SIGNER_TEXT_IDS[signer] : -1;
}

void CertificatesData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("Animal Data");
    // The flags are written in CertificateId order, so reordering the ids or the table changes
    // what stored profiles mean.
    for (bool& flag : unlocked) {
        save.UpdateFlag(&flag);
    }
    save.EndSection();
}
