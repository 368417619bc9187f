#pragma once
// The kinds of step of the care procedure: an introduction, seven diagnoses,
// a quiz, a middle part, five treatments and an outro. The disease records
// list their steps by these numbers.

class CareStep {
public:
    enum Type {
        TYPE_INVALID = -1,
        TYPE_ZERO = 0,
        TYPE_CARE_INTRO = 0,
        TYPE_STETHOSCOPE_DIAGNOSIS = 1,
        TYPE_WEIGHT_SCALE_DIAGNOSIS = 2,
        TYPE_TEMPERATURE_DIAGNOSIS = 3,
        TYPE_RESPIRATION_RATE_DIAGNOSIS = 4,
        TYPE_BLOOD_SAMPLE_DIAGNOSIS = 5,
        TYPE_MICROSCOPE_DIAGNOSIS = 6,
        TYPE_X_RAY_DIAGNOSIS = 7,
        TYPE_QUIZZ = 8,
        TYPE_CARE_MIDDLE = 9,
        TYPE_REMOVE_SPLINTER_TREATMENT = 10,
        TYPE_CLEAN_WOUND_TREATMENT = 11,
        TYPE_DISINFECT_WOUND_TREATMENT = 12,
        TYPE_APPLY_OINTMENT_TREATMENT = 13,
        TYPE_INJECTION_TREATMENT = 14,
        TYPE_CARE_OUTRO = 15,
        TYPE_COUNT = 16,
        // The diagnoses are BEGIN to END - 1, the treatments likewise.
        TYPE_DIAGNOSIS_BEGIN = 1,
        TYPE_DIAGNOSIS_END = 8,
        TYPE_TREATMENT_BEGIN = 10,
        TYPE_TREATMENT_END = 15,
    };
};
