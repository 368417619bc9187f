#pragma once
// The certificates the player has earned. They are unlocked by facility
// levels, features, counts of treated animals, the start of a game and the
// last goal; the office shows them with their texts, pictures and signers.

class SaveGame;

enum CertificateBackground {
    CERTIFICATE_BACKGROUND_AQUATIC = 0,
    CERTIFICATE_BACKGROUND_OPULENT = 1,
    CERTIFICATE_BACKGROUND_PLAIN = 2,
    CERTIFICATE_BACKGROUND_UNIVERSITY = 3,
    CERTIFICATE_BACKGROUND_COUNT = 4,
};

enum CertificateIcon {
    CERTIFICATE_ICON_AQUATIC = 0,
    CERTIFICATE_ICON_OPULENT = 1,
    CERTIFICATE_ICON_UNIVERSITY = 2,
    CERTIFICATE_ICON_SHELTER_DOLPHINS = 3,
    CERTIFICATE_ICON_SHELTER_PENGUINS = 4,
    CERTIFICATE_ICON_SHELTER_PUFFINS = 5,
    CERTIFICATE_ICON_FOULWIND_PEAKS = 6,
    CERTIFICATE_ICON_EMERALD_ISLAND = 7,
    CERTIFICATE_ICON_DOLPHIN = 8,
    CERTIFICATE_ICON_ORCA = 9,
    CERTIFICATE_ICON_PENGUIN = 10,
    CERTIFICATE_ICON_PUFFIN = 11,
    CERTIFICATE_ICON_POLAR_BEAR_BABY = 12,
    CERTIFICATE_ICON_SEAGULL = 13,
    CERTIFICATE_ICON_SEAL = 14,
    CERTIFICATE_ICON_COUNT = 15,
};

enum CertificateSigner {
    CERTIFICATE_SIGNER_VARNHOLLOW = 0,
    CERTIFICATE_SIGNER_UNIVERSITY = 1,
    CERTIFICATE_SIGNER_COUNT = 2,
};

enum CertificateType {
    CERTIFICATE_TYPE_UNIQUE = 0,
    CERTIFICATE_TYPE_FACILITY = 1,  // param: the Facility
    CERTIFICATE_TYPE_FEATURE = 2,   // param: the Feature
    CERTIFICATE_TYPE_ANIMAL = 3,    // param: the species; count: the animals counted
    CERTIFICATE_TYPE_COUNT = 4,
};

enum CertificateId {
    CERTIFICATE_NONE = -1,
    CERTIFICATE_JUNIOR_VETERINARIAN = 0,
    CERTIFICATE_BOAT_LICENSE,
    CERTIFICATE_PRO_VETERINARIAN,
    CERTIFICATE_SHELTER_PUFFINS,
    CERTIFICATE_SHELTER_PENGUINS,
    CERTIFICATE_SHELTER_DOLPHINS,
    CERTIFICATE_FOULWIND_PEAKS,
    CERTIFICATE_EMERALD_ISLAND,
    CERTIFICATE_TREATED_SEAGULL_1,
    CERTIFICATE_TREATED_SEAGULL_2,
    CERTIFICATE_TREATED_PUFFIN_1,
    CERTIFICATE_TREATED_PUFFIN_2,
    CERTIFICATE_TREATED_SEAL_1,
    CERTIFICATE_TREATED_SEAL_2,
    CERTIFICATE_TREATED_PENGUIN_1,
    CERTIFICATE_TREATED_PENGUIN_2,
    CERTIFICATE_TREATED_DOLPHIN_1,
    CERTIFICATE_TREATED_DOLPHIN_2,
    CERTIFICATE_TREATED_POLAR_BEAR_BABY,
    CERTIFICATE_TREATED_ORCA,
    CERTIFICATE_COUNT,
};

// One row of the certificate table.
struct Certificate {
    int textId;  // the title
    int descriptionTextId;
    CertificateBackground background;
    CertificateIcon icon;
    CertificateSigner signer;
    CertificateType type;
    int param;  // -1 where the type has none
    int count;  // -1 where the type has none
};

class CertificatesData {
public:
    static const Certificate CERTIFICATES[CERTIFICATE_COUNT];
    static const int SIGNER_TEXT_IDS[CERTIFICATE_SIGNER_COUNT];

    CertificatesData();
    virtual ~CertificatesData();

    // Everything locked but CERTIFICATE_JUNIOR_VETERINARIAN: every game starts with it.
    void Reset();
    // An id out of range is ignored with a warning.
    void Unlock(CertificateId id);
    // Unlocks every certificate whose type, param and count all equal the
    // arguments, so an animal certificate comes when the count reaches its
    // value exactly.
    void UnlockMatching(CertificateType type, int param, int count);
    // False for an id out of range.
    bool IsUnlocked(CertificateId id) const;
    // The id must be in range.
    const Certificate& GetCertificate(CertificateId id) const { return CERTIFICATES[id]; }
    // -1 for a signer out of range.
    int GetSignerTextId(CertificateSigner signer) const;
    // One section "Animal Data" with the 20 flags. The name repeats the
    // animals' section on purpose: stored profiles carry it. A flag byte
    // other than 0 or 1 fails the read.
    void ProcessLoadSave(SaveGame& save);

private:
    bool unlocked[CERTIFICATE_COUNT];
};
