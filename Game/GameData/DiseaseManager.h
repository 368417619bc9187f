#pragma once
// The fixed catalogue of the animals' diseases and the draw of a disease for
// a new animal. Every disease belongs to one species and says how the
// animal is examined and treated: the vet's dialogs, the diagnosis and
// treatment steps in order, the one step of a follow-up in a shelter, and
// what the thermometer, the syringe and the scales show. All diseases of one
// kind share one record whatever the species. The catalogue is constant.

#include <array>

#include "Game/Animal/Species/Animal.h"
#include "Game/Character/Dialog.h"
#include "Game/MiniGameSceneStates/Care/CareStep.h"

class NumberShuffler;

// A constant array and its length; owns nothing.
template <class T>
struct StaticTable {
    int numElements;
    const T* elements;
};

struct DiseaseInfo {
    enum Temperature {
        TEMPERATURE_LOWER = 0,
        TEMPERATURE_NORMAL = 1,
        TEMPERATURE_ELEVATED = 2,
        TEMPERATURE_COUNT = 3,
    };
    enum Injection {
        INJECTION_NONE = -1,
        INJECTION_ANTIBIOTICS = 0,
        INJECTION_ANTIFUNGUS = 1,
        INJECTION_VITAMINS = 2,
    };
    enum Symptom {
        SYMPTOM_UNDERWEIGHT = 0,
        SYMPTOM_NORMAL = 1,
        SYMPTOM_COUNT = 2,
    };

    // Introduction, middle and outro of the care procedure.
    Dialog::Id dialogs[3];
    StaticTable<CareStep::Type> steps;
    // TYPE_INVALID when the disease needs no shelter stay.
    CareStep::Type inpatientStep;
    Temperature temperature;
    Injection injection;
    Symptom weight;
};

class DiseaseManager {
public:
    enum Disease {
        DISEASE_INVALID = -1,
        DISEASE_ZERO = 0,
        DISEASE_DOLPHIN_DEHYDRATION = 0,
        DISEASE_DOLPHIN_ASPERGILLOSIS = 1,
        DISEASE_DOLPHIN_EXHAUSTION = 2,
        DISEASE_DOLPHIN_MYOCARDITIS = 3,
        DISEASE_DOLPHIN_OVERHEATING = 4,
        DISEASE_DOLPHIN_PARASITICINFECTION = 5,
        DISEASE_DOLPHIN_NOTHING = 6,
        DISEASE_DOLPHIN_INJURIESBOAT = 7,
        DISEASE_DOLPHIN_INJURIESDEBRIS = 8,
        DISEASE_DOLPHIN_INJURIESNETS = 9,
        DISEASE_DOLPHIN_BROKENBONE = 10,
        DISEASE_DOLPHIN_BRONCHITIS = 11,
        DISEASE_DOLPHIN_ANGIOMASTOSIS = 12,
        DISEASE_ORCA_INJURIESBOAT = 13,
        DISEASE_ORCA_BRUCELLOSIS = 14,
        DISEASE_ORCA_MALNUTRITION = 15,
        DISEASE_ORCA_EXHAUSTION = 16,
        DISEASE_ORCA_BROKENBONE = 17,
        DISEASE_ORCA_PARASITICINFECTION = 18,
        DISEASE_ORCA_INJURIESDEBRIS = 19,
        DISEASE_ORCA_INJURIESNETS = 20,
        DISEASE_ORCA_NOTHING = 21,
        DISEASE_PENGUIN_DEHYDRATION = 22,
        DISEASE_PENGUIN_EXHAUSTION = 23,
        DISEASE_PENGUIN_OVERHEATING = 24,
        DISEASE_PENGUIN_PARASITICINFECTION = 25,
        DISEASE_PENGUIN_NOTHING = 26,
        DISEASE_PENGUIN_INJURIESBOAT = 27,
        DISEASE_PENGUIN_INJURIESDEBRIS = 28,
        DISEASE_PENGUIN_INJURIESNETS = 29,
        DISEASE_PENGUIN_BROKENWING = 30,
        DISEASE_PENGUIN_BRUCELLOSIS = 31,
        DISEASE_PENGUIN_INTOXICATION = 32,
        DISEASE_PENGUIN_COCCIDIOSIS = 33,
        DISEASE_PENGUIN_LUNGINFECTION = 34,
        DISEASE_POLAR_BEAR_BABY_EXHAUSTION = 35,
        DISEASE_POLAR_BEAR_BABY_MALNUTRITION = 36,
        DISEASE_POLAR_BEAR_BABY_PARASITICINFECTION = 37,
        DISEASE_POLAR_BEAR_BABY_INJURIESBOAT = 38,
        DISEASE_POLAR_BEAR_BABY_INJURIESDEBRIS = 39,
        DISEASE_POLAR_BEAR_BABY_INJURIESNETS = 40,
        DISEASE_POLAR_BEAR_BABY_BROKENBONE = 41,
        DISEASE_POLAR_BEAR_BABY_SALMONELLOSIS = 42,
        DISEASE_POLAR_BEAR_BABY_NOTHING = 43,
        DISEASE_PUFFIN_EXHAUSTION = 44,
        DISEASE_PUFFIN_OVERHEATING = 45,
        DISEASE_PUFFIN_MALNUTRITION = 46,
        DISEASE_PUFFIN_PARASITICINFECTION = 47,
        DISEASE_PUFFIN_NOTHING = 48,
        DISEASE_PUFFIN_INJURIESBOAT = 49,
        DISEASE_PUFFIN_INJURIESDEBRIS = 50,
        DISEASE_PUFFIN_INJURIESNETS = 51,
        DISEASE_PUFFIN_INTOXICATION = 52,
        DISEASE_PUFFIN_VITAMINS = 53,
        DISEASE_PUFFIN_BROKENWING = 54,
        DISEASE_PUFFIN_MOLDINFECTION = 55,
        DISEASE_PUFFIN_SALMONELLOSIS = 56,
        DISEASE_PUFFIN_BOTULISM = 57,
        DISEASE_PUFFIN_LUNGINFECTION = 58,
        DISEASE_PUFFIN_NEWCASTLEVIRUS = 59,
        DISEASE_SEAGULL_EXHAUSTION = 60,
        DISEASE_SEAGULL_OVERHEATING = 61,
        DISEASE_SEAGULL_MALNUTRITION = 62,
        DISEASE_SEAGULL_PARASITICINFECTION = 63,
        DISEASE_SEAGULL_INJURIESBOAT = 64,
        DISEASE_SEAGULL_INJURIESDEBRIS = 65,
        DISEASE_SEAGULL_INJURIESNETS = 66,
        DISEASE_SEAGULL_INTOXICATION = 67,
        DISEASE_SEAGULL_NOTHING = 68,
        DISEASE_SEAGULL_VITAMINS = 69,
        DISEASE_SEAGULL_BROKENWING = 70,
        DISEASE_SEAGULL_BRONCHITIS = 71,
        DISEASE_SEAGULL_TETANUS = 72,
        DISEASE_SEAGULL_BOTULISM = 73,
        DISEASE_SEAGULL_LUNGINFECTION = 74,
        DISEASE_SEAGULL_MOLDINFECTION = 75,
        DISEASE_SEAGULL_NEWCASTLEVIRUS = 76,
        DISEASE_SEAL_DEHYDRATION = 77,
        DISEASE_SEAL_EXHAUSTION = 78,
        DISEASE_SEAL_OVERHEATING = 79,
        DISEASE_SEAL_BROKENBONE = 80,
        DISEASE_SEAL_MALNUTRITION = 81,
        DISEASE_SEAL_HISTOPLASMOSIS = 82,
        DISEASE_SEAL_NOTHING = 83,
        DISEASE_SEAL_PARASITICINFECTION = 84,
        DISEASE_SEAL_INJURIESBOAT = 85,
        DISEASE_SEAL_OTOSTRONGYLUS = 86,
        DISEASE_SEAL_INJURIESDEBRIS = 87,
        DISEASE_SEAL_INJURIESNETS = 88,
        DISEASE_SEAL_SALMONELLOSIS = 89,
        DISEASE_SEAL_LEPTOSPIROSIS = 90,
        DISEASE_SEAL_ANGIOMASTOSIS = 91,
        DISEASE_COUNT = 92,
    };
    enum DiseaseEnvironment {
        DISEASE_ENVIRONMENT_NONE = -1,
        DISEASE_ENVIRONMENT_COMMISSION = 0,  // brought to the office by a ranger
        DISEASE_ENVIRONMENT_ON_SITE = 1,     // found on a beach or island
        DISEASE_ENVIRONMENT_EMERGENCY = 2,   // a sea emergency
        DISEASE_ENVIRONMENT_COUNT = 3,
    };
    // A species' diseases, both ends included.
    struct SpeciesInfo {
        Disease firstDisease;
        Disease lastDisease;
    };

    // The fewest diseases a draw offers.
    static constexpr int MINIMUM_AVAILABLE = 2;

    static const SpeciesInfo SPECIES_INFO[Animal::SPECIES_COUNT];
    // By disease: a copy of the record of the disease's kind.
    static const std::array<DiseaseInfo, DISEASE_COUNT> DISEASES_INFO;
    // The kind records.
    static const DiseaseInfo DISEASE_MANAGER_DEHYDRATION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_ASPERGILLOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_EXHAUSTION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_MYOCARDITIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_OVERHEATING_INFO;
    static const DiseaseInfo DISEASE_MANAGER_PARASITICINFECTION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_NOTHING_INFO;
    static const DiseaseInfo DISEASE_MANAGER_INJURIESBOAT_INFO;
    static const DiseaseInfo DISEASE_MANAGER_INJURIESDEBRIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_INJURIESNETS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_BROKENBONE_INFO;
    static const DiseaseInfo DISEASE_MANAGER_BRONCHITIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_ANGIOMASTOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_BRUCELLOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_MALNUTRITION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_BROKENWING_INFO;
    static const DiseaseInfo DISEASE_MANAGER_INTOXICATION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_COCCIDIOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_LUNGINFECTION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_SALMONELLOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_VITAMINS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_MOLDINFECTION_INFO;
    static const DiseaseInfo DISEASE_MANAGER_BOTULISM_INFO;
    static const DiseaseInfo DISEASE_MANAGER_NEWCASTLEVIRUS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_TETANUS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_HISTOPLASMOSIS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_OTOSTRONGYLUS_INFO;
    static const DiseaseInfo DISEASE_MANAGER_LEPTOSPIROSIS_INFO;
    // A record without steps or medicine, for a disease out of range.
    static const DiseaseInfo EMPTY_INFO;
    static const SpeciesInfo EMPTY_SPECIES_INFO;

    // One of the species' diseases valid in the environment, dealt by the
    // shuffler from the leading share `availability` (held to 0..1) of the
    // species' list; DISEASE_INVALID for a species or environment out of range.
    Disease GetRandomDisease(Animal::Species species, DiseaseEnvironment environment, NumberShuffler& shuffler,
                             float availability) const;
    // EMPTY_INFO with a warning for DISEASE_INVALID and other values out of range.
    static const DiseaseInfo& GetDiseaseInfo(Disease disease);
    // EMPTY_SPECIES_INFO (no diseases) with a warning for a species out of range.
    static const SpeciesInfo& GetSpeciesInfo(Animal::Species species);
    // Dehydration only on site, overheating nowhere, every other disease everywhere.
    static bool IsValidInEnvironment(Disease disease, DiseaseEnvironment environment);
};
