/*
 * Holds the fixed care data of every disease and draws a disease for a newly found animal. Step
 * lists per kind of disease feed shared DiseaseInfo records. KIND_OF_DISEASE maps each per-species
 * disease id to its kind record, and CopyKindRecords copies those records into DISEASES_INFO
 * during static initialisation, so lookups index by disease directly. SPECIES_INFO gives each
 * species an inclusive range of disease ids. GetRandomDisease narrows that range by the goal's
 * availability share and filters it through IsValidInEnvironment before asking the shuffler for an
 * index. Both getters answer empty records, with a warning, for ids out of range.
 */
#include "Game/GameData/DiseaseManager.h"

#include "Game/Util/NumberShuffler.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/MathUtil.h"

namespace {

// Builds a StaticTable from a step list's length and address. N is deduced from the array type, so
// the argument must be a true array, not a pointer. The lists it is given live at namespace scope
// for the whole run.
template <int N>
constexpr StaticTable<CareStep::Type> Steps(const CareStep::Type (&steps)[N]) {
    return {N, steps};
}

// The diagnoses and treatments by short names.
constexpr CareStep::Type STETHOSCOPE = CareStep::TYPE_STETHOSCOPE_DIAGNOSIS;
constexpr CareStep::Type WEIGHT_SCALE = CareStep::TYPE_WEIGHT_SCALE_DIAGNOSIS;
constexpr CareStep::Type TEMPERATURE = CareStep::TYPE_TEMPERATURE_DIAGNOSIS;
constexpr CareStep::Type RESPIRATION_RATE = CareStep::TYPE_RESPIRATION_RATE_DIAGNOSIS;
constexpr CareStep::Type BLOOD_SAMPLE = CareStep::TYPE_BLOOD_SAMPLE_DIAGNOSIS;
constexpr CareStep::Type MICROSCOPE = CareStep::TYPE_MICROSCOPE_DIAGNOSIS;
constexpr CareStep::Type X_RAY = CareStep::TYPE_X_RAY_DIAGNOSIS;
constexpr CareStep::Type REMOVE_SPLINTER = CareStep::TYPE_REMOVE_SPLINTER_TREATMENT;
constexpr CareStep::Type CLEAN_WOUND = CareStep::TYPE_CLEAN_WOUND_TREATMENT;
constexpr CareStep::Type DISINFECT_WOUND = CareStep::TYPE_DISINFECT_WOUND_TREATMENT;
constexpr CareStep::Type APPLY_OINTMENT = CareStep::TYPE_APPLY_OINTMENT_TREATMENT;
constexpr CareStep::Type INJECTION = CareStep::TYPE_INJECTION_TREATMENT;

// The step lists; the fish-net injuries share the boat injuries' list and
// otostrongylus shares histoplasmosis's.
const CareStep::Type DISEASE_MANAGER_DEHYDRATION_STEPS[] = {WEIGHT_SCALE, TEMPERATURE, INJECTION};
const CareStep::Type DISEASE_MANAGER_ASPERGILLOSIS_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, INJECTION};
const CareStep::Type DISEASE_MANAGER_EXHAUSTION_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, INJECTION};
const CareStep::Type DISEASE_MANAGER_MYOCARDITIS_STEPS[] = {STETHOSCOPE, INJECTION};
const CareStep::Type DISEASE_MANAGER_OVERHEATING_STEPS[] = {TEMPERATURE, RESPIRATION_RATE, INJECTION};
const CareStep::Type DISEASE_MANAGER_PARASITICINFECTION_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, INJECTION,
                                                                   APPLY_OINTMENT};
// This list has only diagnoses: the record for an animal with nothing wrong has no treatment step.
const CareStep::Type DISEASE_MANAGER_NOTHING_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, TEMPERATURE, RESPIRATION_RATE};
const CareStep::Type DISEASE_MANAGER_INJURIESBOAT_STEPS[] = {STETHOSCOPE, CLEAN_WOUND, DISINFECT_WOUND, INJECTION,
                                                             APPLY_OINTMENT};
// This is the boat list with REMOVE_SPLINTER placed before the wound cleaning.
const CareStep::Type DISEASE_MANAGER_INJURIESDEBRIS_STEPS[] = {STETHOSCOPE,     REMOVE_SPLINTER, CLEAN_WOUND,
                                                               DISINFECT_WOUND, INJECTION,       APPLY_OINTMENT};
const CareStep::Type DISEASE_MANAGER_BROKENBONE_STEPS[] = {STETHOSCOPE, X_RAY, INJECTION};
// Wherever BLOOD_SAMPLE appears, MICROSCOPE follows it directly, in this list and in every other.
const CareStep::Type DISEASE_MANAGER_BRONCHITIS_STEPS[] = {STETHOSCOPE,  RESPIRATION_RATE, TEMPERATURE,
                                                           BLOOD_SAMPLE, MICROSCOPE,       INJECTION};
const CareStep::Type DISEASE_MANAGER_ANGIOMASTOSIS_STEPS[] = {STETHOSCOPE, WEIGHT_SCALE, BLOOD_SAMPLE, MICROSCOPE,
                                                              INJECTION};
const CareStep::Type DISEASE_MANAGER_BRUCELLOSIS_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, TEMPERATURE, INJECTION};
const CareStep::Type DISEASE_MANAGER_MALNUTRITION_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, INJECTION};
const CareStep::Type DISEASE_MANAGER_BROKENWING_STEPS[] = {STETHOSCOPE, X_RAY, INJECTION};
const CareStep::Type DISEASE_MANAGER_INTOXICATION_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, TEMPERATURE, RESPIRATION_RATE,
                                                             INJECTION};
const CareStep::Type DISEASE_MANAGER_COCCIDIOSIS_STEPS[] = {STETHOSCOPE, WEIGHT_SCALE, INJECTION};
const CareStep::Type DISEASE_MANAGER_LUNGINFECTION_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, INJECTION};
const CareStep::Type DISEASE_MANAGER_SALMONELLOSIS_STEPS[] = {WEIGHT_SCALE, STETHOSCOPE, RESPIRATION_RATE,
                                                              BLOOD_SAMPLE, MICROSCOPE,  INJECTION};
const CareStep::Type DISEASE_MANAGER_VITAMINS_STEPS[] = {STETHOSCOPE, WEIGHT_SCALE, INJECTION};
const CareStep::Type DISEASE_MANAGER_MOLDINFECTION_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, WEIGHT_SCALE, INJECTION};
const CareStep::Type DISEASE_MANAGER_BOTULISM_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, BLOOD_SAMPLE, MICROSCOPE,
                                                         INJECTION};
const CareStep::Type DISEASE_MANAGER_NEWCASTLEVIRUS_STEPS[] = {STETHOSCOPE,  WEIGHT_SCALE, RESPIRATION_RATE,
                                                               BLOOD_SAMPLE, MICROSCOPE,   INJECTION};
const CareStep::Type DISEASE_MANAGER_TETANUS_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, BLOOD_SAMPLE, MICROSCOPE,
                                                        INJECTION};
const CareStep::Type DISEASE_MANAGER_HISTOPLASMOSIS_STEPS[] = {STETHOSCOPE, RESPIRATION_RATE, INJECTION};
const CareStep::Type DISEASE_MANAGER_LEPTOSPIROSIS_STEPS[] = {STETHOSCOPE,  WEIGHT_SCALE, TEMPERATURE,
                                                              BLOOD_SAMPLE, MICROSCOPE,   INJECTION};

}  // namespace

// Each record gives, in order: the introduction, middle and outro dialogs; the step table; one
// care step, which is either TYPE_INVALID or a treatment from the record's own list; the
// temperature reading; the kind of injection; and the symptom. Dehydration is drawn only on site,
// as IsValidInEnvironment decides.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_DEHYDRATION_INFO = {
    {Dialog::ID_ILLNESS_DEHYDRATION_INTRODUCTION, Dialog::ID_ILLNESS_DEHYDRATION_MIDDLE,
     Dialog::ID_ILLNESS_DEHYDRATION_OUTRO},
    Steps(DISEASE_MANAGER_DEHYDRATION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
// Aspergillosis, botulism, histoplasmosis and the no-disease record are the four records that
// carry TYPE_INVALID in the single care step field.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_ASPERGILLOSIS_INFO = {
    {Dialog::ID_ILLNESS_ASPERGILLOSIS_INTRODUCTION, Dialog::ID_ILLNESS_ASPERGILLOSIS_MIDDLE,
     Dialog::ID_ILLNESS_ASPERGILLOSIS_OUTRO},
    Steps(DISEASE_MANAGER_ASPERGILLOSIS_STEPS),
    CareStep::TYPE_INVALID,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO = {
    {Dialog::ID_ILLNESS_EXHAUSTION_INTRODUCTION, Dialog::ID_ILLNESS_EXHAUSTION_MIDDLE,
     Dialog::ID_ILLNESS_EXHAUSTION_OUTRO},
    Steps(DISEASE_MANAGER_EXHAUSTION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_MYOCARDITIS_INFO = {
    {Dialog::ID_ILLNESS_MYOCARDITIS_INTRODUCTION, Dialog::ID_ILLNESS_MYOCARDITIS_MIDDLE,
     Dialog::ID_ILLNESS_MYOCARDITIS_OUTRO},
    Steps(DISEASE_MANAGER_MYOCARDITIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
// IsValidInEnvironment refuses every disease mapped to this record, so GetRandomDisease never
// returns one. The record can still be reached through GetDiseaseInfo.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO = {
    {Dialog::ID_ILLNESS_HEATING_INTRODUCTION, Dialog::ID_ILLNESS_HEATING_MIDDLE, Dialog::ID_ILLNESS_HEATING_OUTRO},
    Steps(DISEASE_MANAGER_OVERHEATING_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
// The list ends in APPLY_OINTMENT after the injection, and that last step is the care step, as in
// the three injury records.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO = {
    {Dialog::ID_ILLNESS_PARASITES_INTRODUCTION, Dialog::ID_ILLNESS_PARASITES_MIDDLE,
     Dialog::ID_ILLNESS_PARASITES_OUTRO},
    Steps(DISEASE_MANAGER_PARASITICINFECTION_STEPS),
    CareStep::TYPE_APPLY_OINTMENT_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_NOTHING_INFO = {
    {Dialog::ID_ILLNESS_NOTHING_INTRODUCTION, Dialog::ID_ILLNESS_NOTHING_MIDDLE, Dialog::ID_ILLNESS_NOTHING_OUTRO},
    Steps(DISEASE_MANAGER_NOTHING_STEPS),
    CareStep::TYPE_INVALID,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO = {
    {Dialog::ID_ILLNESS_INJURIESBOAT_INTRODUCTION, Dialog::ID_ILLNESS_INJURIESBOAT_MIDDLE,
     Dialog::ID_ILLNESS_INJURIESBOAT_OUTRO},
    Steps(DISEASE_MANAGER_INJURIESBOAT_STEPS),
    CareStep::TYPE_APPLY_OINTMENT_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO = {
    {Dialog::ID_ILLNESS_INJURIESDEBRIS_INTRODUCTION, Dialog::ID_ILLNESS_INJURIESDEBRIS_MIDDLE,
     Dialog::ID_ILLNESS_INJURIESDEBRIS_OUTRO},
    Steps(DISEASE_MANAGER_INJURIESDEBRIS_STEPS),
    CareStep::TYPE_APPLY_OINTMENT_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
// Apart from its dialogs, every field matches the boat injuries record as well.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO = {
    {Dialog::ID_ILLNESS_INJURIESFISHNET_INTRODUCTION, Dialog::ID_ILLNESS_INJURIESFISHNET_MIDDLE,
     Dialog::ID_ILLNESS_INJURIESFISHNET_OUTRO},
    Steps(DISEASE_MANAGER_INJURIESBOAT_STEPS),
    CareStep::TYPE_APPLY_OINTMENT_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_BROKENBONE_INFO = {
    {Dialog::ID_ILLNESS_BROKENBONE_INTRODUCTION, Dialog::ID_ILLNESS_BROKENBONE_MIDDLE,
     Dialog::ID_ILLNESS_BROKENBONE_OUTRO},
    Steps(DISEASE_MANAGER_BROKENBONE_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_BRONCHITIS_INFO = {
    {Dialog::ID_ILLNESS_BRONCHITIS_INTRODUCTION, Dialog::ID_ILLNESS_BRONCHITIS_MIDDLE,
     Dialog::ID_ILLNESS_BRONCHITIS_OUTRO},
    Steps(DISEASE_MANAGER_BRONCHITIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_ANGIOMASTOSIS_INFO = {
    {Dialog::ID_ILLNESS_ANGIOMASTOSIS_INTRODUCTION, Dialog::ID_ILLNESS_ANGIOMASTOSIS_MIDDLE,
     Dialog::ID_ILLNESS_ANGIOMASTOSIS_OUTRO},
    Steps(DISEASE_MANAGER_ANGIOMASTOSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_BRUCELLOSIS_INFO = {
    {Dialog::ID_ILLNESS_BRUCELLOSIS_INTRODUCTION, Dialog::ID_ILLNESS_BRUCELLOSIS_MIDDLE,
     Dialog::ID_ILLNESS_BRUCELLOSIS_OUTRO},
    Steps(DISEASE_MANAGER_BRUCELLOSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
// Same steps as exhaustion but with an elevated temperature reading.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO = {
    {Dialog::ID_ILLNESS_MALNUTRITION_INTRODUCTION, Dialog::ID_ILLNESS_MALNUTRITION_MIDDLE,
     Dialog::ID_ILLNESS_MALNUTRITION_OUTRO},
    Steps(DISEASE_MANAGER_MALNUTRITION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
// Same steps and fields as broken bone, drawn from a separate but equal list, with its own
// dialogs.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_BROKENWING_INFO = {
    {Dialog::ID_ILLNESS_BROKENWING_INTRODUCTION, Dialog::ID_ILLNESS_BROKENWING_MIDDLE,
     Dialog::ID_ILLNESS_BROKENWING_OUTRO},
    Steps(DISEASE_MANAGER_BROKENWING_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_INTOXICATION_INFO = {
    {Dialog::ID_ILLNESS_INTOXICATION_INTRODUCTION, Dialog::ID_ILLNESS_INTOXICATION_MIDDLE,
     Dialog::ID_ILLNESS_INTOXICATION_OUTRO},
    Steps(DISEASE_MANAGER_INTOXICATION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_COCCIDIOSIS_INFO = {
    {Dialog::ID_ILLNESS_COCCIDIOSIS_INTRODUCTION, Dialog::ID_ILLNESS_COCCIDIOSIS_MIDDLE,
     Dialog::ID_ILLNESS_COCCIDIOSIS_OUTRO},
    Steps(DISEASE_MANAGER_COCCIDIOSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_LUNGINFECTION_INFO = {
    {Dialog::ID_ILLNESS_LUNG_INTRODUCTION, Dialog::ID_ILLNESS_LUNG_MIDDLE, Dialog::ID_ILLNESS_LUNG_OUTRO},
    Steps(DISEASE_MANAGER_LUNGINFECTION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_SALMONELLOSIS_INFO = {
    {Dialog::ID_ILLNESS_SALMONELLOSIS_INTRODUCTION, Dialog::ID_ILLNESS_SALMONELLOSIS_MIDDLE,
     Dialog::ID_ILLNESS_SALMONELLOSIS_OUTRO},
    Steps(DISEASE_MANAGER_SALMONELLOSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
// Same steps as coccidiosis; the two records differ in the injection kind, vitamins here and
// antifungus there.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_VITAMINS_INFO = {
    {Dialog::ID_ILLNESS_VITAMINS_INTRODUCTION, Dialog::ID_ILLNESS_VITAMINS_MIDDLE, Dialog::ID_ILLNESS_VITAMINS_OUTRO},
    Steps(DISEASE_MANAGER_VITAMINS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_VITAMINS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_MOLDINFECTION_INFO = {
    {Dialog::ID_ILLNESS_MOLD_INTRODUCTION, Dialog::ID_ILLNESS_MOLD_MIDDLE, Dialog::ID_ILLNESS_MOLD_OUTRO},
    Steps(DISEASE_MANAGER_MOLDINFECTION_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_BOTULISM_INFO = {
    {Dialog::ID_ILLNESS_BOTULISM_INTRODUCTION, Dialog::ID_ILLNESS_BOTULISM_MIDDLE, Dialog::ID_ILLNESS_BOTULISM_OUTRO},
    Steps(DISEASE_MANAGER_BOTULISM_STEPS),
    CareStep::TYPE_INVALID,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_NEWCASTLEVIRUS_INFO = {
    {Dialog::ID_ILLNESS_NEW_CASTLE_INTRODUCTION, Dialog::ID_ILLNESS_NEW_CASTLE_MIDDLE,
     Dialog::ID_ILLNESS_NEW_CASTLE_OUTRO},
    Steps(DISEASE_MANAGER_NEWCASTLEVIRUS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_TETANUS_INFO = {
    {Dialog::ID_ILLNESS_TETANUS_INTRODUCTION, Dialog::ID_ILLNESS_TETANUS_MIDDLE, Dialog::ID_ILLNESS_TETANUS_OUTRO},
    Steps(DISEASE_MANAGER_TETANUS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_ANTIBIOTICS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_HISTOPLASMOSIS_INFO = {
    {Dialog::ID_ILLNESS_HISTOPLASMOSIS_INTRODUCTION, Dialog::ID_ILLNESS_HISTOPLASMOSIS_MIDDLE,
     Dialog::ID_ILLNESS_HISTOPLASMOSIS_OUTRO},
    Steps(DISEASE_MANAGER_HISTOPLASMOSIS_STEPS),
    CareStep::TYPE_INVALID,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
// Shares histoplasmosis's step list, yet names INJECTION as its care step where histoplasmosis has
// TYPE_INVALID.
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_OTOSTRONGYLUS_INFO = {
    {Dialog::ID_ILLNESS_OTOSTRONGYLUS_INTRODUCTION, Dialog::ID_ILLNESS_OTOSTRONGYLUS_MIDDLE,
     Dialog::ID_ILLNESS_OTOSTRONGYLUS_OUTRO},
    Steps(DISEASE_MANAGER_HISTOPLASMOSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_NORMAL,
};
const DiseaseInfo DiseaseManager::DISEASE_MANAGER_LEPTOSPIROSIS_INFO = {
    {Dialog::ID_ILLNESS_LEPTOSPIROSIS_INTRODUCTION, Dialog::ID_ILLNESS_LEPTOSPIROSIS_MIDDLE,
     Dialog::ID_ILLNESS_LEPTOSPIROSIS_OUTRO},
    Steps(DISEASE_MANAGER_LEPTOSPIROSIS_STEPS),
    CareStep::TYPE_INJECTION_TREATMENT,
    DiseaseInfo::TEMPERATURE_ELEVATED,
    DiseaseInfo::INJECTION_ANTIFUNGUS,
    DiseaseInfo::SYMPTOM_UNDERWEIGHT,
};

// Answered for an id out of range. It has a zero-length step table with a null pointer, so a loop
// over its steps runs no times. It also has no dialogs and no injection.
const DiseaseInfo DiseaseManager::EMPTY_INFO = {
    {Dialog::ID_NONE, Dialog::ID_NONE, Dialog::ID_NONE},
    {0, nullptr},
    CareStep::TYPE_INVALID,
    DiseaseInfo::TEMPERATURE_NORMAL,
    DiseaseInfo::INJECTION_NONE,
    DiseaseInfo::SYMPTOM_NORMAL,
};

// One row per species, in Animal::Species order, giving the first and last disease ids of an
// inclusive range; the species therefore has last − first + 1 diseases. GetRandomDisease walks
// every id from first to last.
const DiseaseManager::SpeciesInfo DiseaseManager::SPECIES_INFO[Animal::SPECIES_COUNT] = {
    {DISEASE_DOLPHIN_DEHYDRATION, DISEASE_DOLPHIN_ANGIOMASTOSIS},
    {DISEASE_ORCA_INJURIESBOAT, DISEASE_ORCA_NOTHING},
    {DISEASE_PENGUIN_DEHYDRATION, DISEASE_PENGUIN_LUNGINFECTION},
    {DISEASE_POLAR_BEAR_BABY_EXHAUSTION, DISEASE_POLAR_BEAR_BABY_NOTHING},
    {DISEASE_PUFFIN_EXHAUSTION, DISEASE_PUFFIN_NEWCASTLEVIRUS},
    {DISEASE_SEAGULL_EXHAUSTION, DISEASE_SEAGULL_NEWCASTLEVIRUS},
    {DISEASE_SEAL_DEHYDRATION, DISEASE_SEAL_ANGIOMASTOSIS},
};

// An empty range: first above last.
const DiseaseManager::SpeciesInfo DiseaseManager::EMPTY_SPECIES_INFO = {DISEASE_ZERO, DISEASE_INVALID};

namespace {

// The kind record of each disease, in disease order.
const DiseaseInfo *const KIND_OF_DISEASE[DiseaseManager::DISEASE_COUNT] = {
    // dolphin
    &DiseaseManager::DISEASE_MANAGER_DEHYDRATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_ASPERGILLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_MYOCARDITIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENBONE_INFO,
    &DiseaseManager::DISEASE_MANAGER_BRONCHITIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_ANGIOMASTOSIS_INFO,
    // orca
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_BRUCELLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO,
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENBONE_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    // penguin
    &DiseaseManager::DISEASE_MANAGER_DEHYDRATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENWING_INFO,
    &DiseaseManager::DISEASE_MANAGER_BRUCELLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INTOXICATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_COCCIDIOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_LUNGINFECTION_INFO,
    // polar bear cub
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENBONE_INFO,
    &DiseaseManager::DISEASE_MANAGER_SALMONELLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    // puffin
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO,
    &DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INTOXICATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_VITAMINS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENWING_INFO,
    &DiseaseManager::DISEASE_MANAGER_MOLDINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_SALMONELLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BOTULISM_INFO,
    &DiseaseManager::DISEASE_MANAGER_LUNGINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NEWCASTLEVIRUS_INFO,
    // seagull
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO,
    &DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INTOXICATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    &DiseaseManager::DISEASE_MANAGER_VITAMINS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENWING_INFO,
    &DiseaseManager::DISEASE_MANAGER_BRONCHITIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_TETANUS_INFO,
    &DiseaseManager::DISEASE_MANAGER_BOTULISM_INFO,
    &DiseaseManager::DISEASE_MANAGER_LUNGINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_MOLDINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_NEWCASTLEVIRUS_INFO,
    // seal
    &DiseaseManager::DISEASE_MANAGER_DEHYDRATION_INFO,
    &DiseaseManager::DISEASE_MANAGER_EXHAUSTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_OVERHEATING_INFO,
    &DiseaseManager::DISEASE_MANAGER_BROKENBONE_INFO,
    &DiseaseManager::DISEASE_MANAGER_MALNUTRITION_INFO,
    &DiseaseManager::DISEASE_MANAGER_HISTOPLASMOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_NOTHING_INFO,
    &DiseaseManager::DISEASE_MANAGER_PARASITICINFECTION_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESBOAT_INFO,
    &DiseaseManager::DISEASE_MANAGER_OTOSTRONGYLUS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_INJURIESNETS_INFO,
    &DiseaseManager::DISEASE_MANAGER_SALMONELLOSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_LEPTOSPIROSIS_INFO,
    &DiseaseManager::DISEASE_MANAGER_ANGIOMASTOSIS_INFO,
};

// Builds the by-value catalogue behind DISEASES_INFO from KIND_OF_DISEASE, so that GetDiseaseInfo
// indexes a record without following a pointer. KIND_OF_DISEASE must hold exactly DISEASE_COUNT
// entries. A longer list does not compile, and a shorter one leaves null pointers at its end,
// which the copy below would dereference.
std::array<DiseaseInfo, DiseaseManager::DISEASE_COUNT> CopyKindRecords() {
    // Value-initialised, so every element has a defined state before the loop writes it.
    std::array<DiseaseInfo, DiseaseManager::DISEASE_COUNT> catalogue{};
    for (int d = 0; d < DiseaseManager::DISEASE_COUNT; ++d) {
        catalogue[d] = *KIND_OF_DISEASE[d];
    }
    return catalogue;
}

}  // namespace

// The kind records are constant-initialised, so they stand before this copy is
// made.
const std::array<DiseaseInfo, DiseaseManager::DISEASE_COUNT> DiseaseManager::DISEASES_INFO = CopyKindRecords();

// Disease ids out of range warn and answer EMPTY_INFO, so the caller always gets a reference to a
// record with static storage.
const DiseaseInfo &DiseaseManager::GetDiseaseInfo(Disease disease) {
    if (disease < 0 || disease >= DISEASE_COUNT) {
        Warning("DiseaseManager: no disease %d", static_cast<int>(disease));
        return EMPTY_INFO;
    }
    return DISEASES_INFO[disease];
}

// Same pattern for species. EMPTY_SPECIES_INFO has its first above its last, so anything that
// computes last − first + 1 from it gets zero or less.
const DiseaseManager::SpeciesInfo &DiseaseManager::GetSpeciesInfo(Animal::Species species) {
    if (species < 0 || species >= Animal::SPECIES_COUNT) {
        Warning("DiseaseManager: no species %d", static_cast<int>(species));
        return EMPTY_SPECIES_INFO;
    }
    return SPECIES_INFO[species];
}

// Keyed by the per-species ids, not by kind record, so a new species' dehydration or overheating
// id must be added here to be filtered.
bool DiseaseManager::IsValidInEnvironment(Disease disease, DiseaseEnvironment environment) {
    switch (disease) {
        case DISEASE_DOLPHIN_DEHYDRATION:
        case DISEASE_PENGUIN_DEHYDRATION:
        case DISEASE_SEAL_DEHYDRATION:
            // Dehydration is allowed only in DISEASE_ENVIRONMENT_ON_SITE and is skipped in any
            // other environment.
            return environment == DISEASE_ENVIRONMENT_ON_SITE;
        case DISEASE_DOLPHIN_OVERHEATING:
        case DISEASE_PENGUIN_OVERHEATING:
        case DISEASE_PUFFIN_OVERHEATING:
        case DISEASE_SEAGULL_OVERHEATING:
        case DISEASE_SEAL_OVERHEATING:
            // Overheating is refused in every environment, so these five ids are never drawn.
            return false;
        default:
            // Every other id, including one out of range, counts as valid everywhere.
            return true;
    }
}

// Takes the leading share of the species' range given by availability and drops from the count the
// ids refused in this environment. The shuffler then picks an index among what is left, and that
// index selects the matching valid disease, counted from the start of the range.
DiseaseManager::Disease DiseaseManager::GetRandomDisease(Animal::Species species, DiseaseEnvironment environment,
                                                         NumberShuffler &shuffler, float availability) const {
    // A bad species or environment warns and returns before the shuffler is touched.
    if (species < 0 || species >= Animal::SPECIES_COUNT || environment < 0 ||
        environment >= DISEASE_ENVIRONMENT_COUNT) {
        Warning("DiseaseManager: no disease for species %d in environment %d", static_cast<int>(species),
                static_cast<int>(environment));
        return DISEASE_INVALID;
    }
    const SpeciesInfo &info = SPECIES_INFO[species];
    const int first = info.firstDisease;
    const int last = info.lastDisease;
    // The range is inclusive, so both first and last count.
    const int count = last - first + 1;
    // A goal's share outside 0..1 (or not a number) would reach past the species'
    // list.
    const float share = availability >= 0.0f ? Math::Clamp(availability, 0.0f, 1.0f) : 0.0f;
    // The product truncates toward zero. Example: a range of 13 ids with availability 0.5 gives
    // 6.5, so the first 6 ids form the window. Availability 1 gives all 13 ids and 0 gives none.
    int available = static_cast<int>(share * static_cast<float>(count));
    // The window size is kept apart because available shrinks in the loop below.
    const int leading = available;
    // Each refused id inside the window lowers the count. Example: if the 6-id window holds one
    // overheating id, available falls to 5. In an environment other than on site, a dehydration id
    // in the window lowers it to 4.
    for (int d = first; d < first + leading; ++d) {
        if (!IsValidInEnvironment(static_cast<Disease>(d), environment)) {
            --available;
        }
    }
    // Raising the count to MINIMUM_AVAILABLE lets the pick reach valid ids past the window, since
    // the walk below runs all the way to last.
    if (available < MINIMUM_AVAILABLE) {
        available = MINIMUM_AVAILABLE;
        Warning(
            "The minimum of diseases allowed for a species at any given moment "
            "is 2! Not possible for species %i",
            static_cast<int>(species));
    }
    // The count just computed goes to the shuffler as its maximum before each draw.
    shuffler.SetMaxValue(available, false);
    int k = shuffler.GetValue();
    // Walks the whole range and returns the k-th valid id, counted from 0, skipping refused ones.
    // Example: in a window of 6 whose fifth id is refused, k = 4 passes four valid ids, skips the
    // fifth and returns the sixth.
    for (int d = first; d <= last; ++d) {
        if (IsValidInEnvironment(static_cast<Disease>(d), environment)) {
            if (k == 0) {
                return static_cast<Disease>(d);
            }
            --k;
        }
    }
    // Reached only when k is at least the number of valid ids in the whole range.
    return DISEASE_INVALID;
}
