/*
 * Tests of DiseaseManager: random disease draws filtered by species, environment and an
 * availability fraction, the static tables that tie each disease to its kind's record, and lookups
 * out of range. A draw takes a NumberShuffler deck that the caller keeps between calls. Deal pulls
 * repeatedly from the fixture's one deck, so a deal with as many draws as the list offers yields
 * each offered disease once. Warnings are checked through Reports().
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/GameData/DiseaseManager.h"
#include "Game/Util/NumberShuffler.h"
#include "HostTest.h"
#include "Library/Math/Random.h"

namespace {

using D = DiseaseManager;

// Each test gets a fresh manager and deck, so no test inherits a half-dealt deck from another.
class DiseaseManagerTest : public HostTest {
protected:
    // Reseeding to 1 after every test keeps one test's Random::Seed from carrying into the draws
    // of the next.
    void TearDown() override {
        Random::Seed(1);
        HostTest::TearDown();
    }

    // The diseases one deal offers: as many draws as the deck holds.
    std::multiset<D::Disease> Deal(Animal::Species species, D::DiseaseEnvironment environment, float availability,
                                   int draws) {
        // A multiset rather than a set, so a disease dealt twice within one deal shows up as a
        // count of 2 and fails the comparison.
        std::multiset<D::Disease> dealt;
        for (int i = 0; i < draws; ++i) {
            // Every draw shares the fixture's shuffler, so the deck's position carries from one
            // draw to the next.
            dealt.insert(manager.GetRandomDisease(species, environment, shuffler, availability));
        }
        return dealt;
    }

    D manager;
    NumberShuffler shuffler;
};

// With availability 0.5, the dolphin's list valid in an emergency yields four diseases, and the
// expected multiset requires each of them exactly once.
TEST_F(DiseaseManagerTest, HalfOfTheDolphinsDiseasesInAnEmergencyDealFourOnceEach) {
    Random::Seed(7);
    const std::multiset<D::Disease> dealt = Deal(Animal::SPECIES_DOLPHIN, D::DISEASE_ENVIRONMENT_EMERGENCY, 0.5f, 4);
    EXPECT_EQ(dealt, (std::multiset<D::Disease>{D::DISEASE_DOLPHIN_ASPERGILLOSIS, D::DISEASE_DOLPHIN_EXHAUSTION,
                                                 D::DISEASE_DOLPHIN_MYOCARDITIS,
                                                 D::DISEASE_DOLPHIN_PARASITICINFECTION}));
    // The next deal starts over with the same four.
    EXPECT_EQ(Deal(Animal::SPECIES_DOLPHIN, D::DISEASE_ENVIRONMENT_EMERGENCY, 0.5f, 4), dealt);
    // The deck's range was set to the size of the offered list, here 4.
    EXPECT_EQ(shuffler.GetMaxValue(), 4);
}

// The seal has 15 diseases. Leaving out overheating gives 14 on site; leaving out dehydration as
// well gives 13 in an emergency, as counted below.
TEST_F(DiseaseManagerTest, ASealOnSiteMeetsFourteenDiseasesAndInAnEmergencyThirteen) {
    const std::multiset<D::Disease> onSite = Deal(Animal::SPECIES_SEAL, D::DISEASE_ENVIRONMENT_ON_SITE, 1.0f, 14);
    EXPECT_EQ(std::set<D::Disease>(onSite.begin(), onSite.end()).size(), 14u);
    EXPECT_EQ(onSite.count(D::DISEASE_SEAL_OVERHEATING), 0u);
    EXPECT_EQ(onSite.count(D::DISEASE_SEAL_DEHYDRATION), 1u);
    // A separate deck, so the emergency draws start from a fresh deck rather than the one the
    // on-site deal used.
    NumberShuffler emergency;
    std::set<D::Disease> seen;
    for (int i = 0; i < 13; ++i) {
        seen.insert(manager.GetRandomDisease(Animal::SPECIES_SEAL, D::DISEASE_ENVIRONMENT_EMERGENCY, emergency, 1.0f));
    }
    EXPECT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen.count(D::DISEASE_SEAL_DEHYDRATION), 0u);
    EXPECT_EQ(seen.count(D::DISEASE_SEAL_OVERHEATING), 0u);
}

// Availability 0 would offer nothing, so the draw falls back to the minimum of two: the first two
// penguin diseases valid for a commission. A report names the species by its number.
TEST_F(DiseaseManagerTest, TooLowAnAvailabilityStillOffersTheFirstTwoValidDiseases) {
    const std::multiset<D::Disease> dealt = Deal(Animal::SPECIES_PENGUIN, D::DISEASE_ENVIRONMENT_COMMISSION, 0.0f, 2);
    EXPECT_EQ(dealt, (std::multiset<D::Disease>{D::DISEASE_PENGUIN_EXHAUSTION, D::DISEASE_PENGUIN_PARASITICINFECTION}));
    EXPECT_NE(Reports().find("The minimum of diseases allowed for a species at any given moment is 2! Not possible "
                             "for species 2"),
              std::string::npos);
}

// The orca's nine diseases are all valid in every environment, so only availability limits the
// list. 2.0 still offers nine. -1 and NaN fall back to the minimum of two. 0.5 of nine is 4.5, and
// four are offered, so the count is not rounded up. Thirty draws run through several full deals,
// so the set seen equals the offered list.
TEST_F(DiseaseManagerTest, AvailabilityIsHeldToAWholeList) {
    struct Case {
        float availability;
        size_t offered;
    };
    // An orca keeps all nine diseases in every environment.
    const Case cases[] = {{2.0f, 9}, {-1.0f, 2}, {std::numeric_limits<float>::quiet_NaN(), 2}, {0.5f, 4}};
    for (const Case& c : cases) {
        NumberShuffler deck;
        std::set<D::Disease> seen;
        for (int i = 0; i < 30; ++i) {
            const D::Disease d = manager.GetRandomDisease(Animal::SPECIES_ORCA, D::DISEASE_ENVIRONMENT_ON_SITE, deck,
                                                          c.availability);
            // Every draw stays inside the orca's range of the enumeration.
            EXPECT_GE(d, D::DISEASE_ORCA_INJURIESBOAT);
            EXPECT_LE(d, D::DISEASE_ORCA_NOTHING);
            seen.insert(d);
        }
        EXPECT_EQ(seen.size(), c.offered) << c.availability;
    }
}

TEST_F(DiseaseManagerTest, NoAnimalEverOverheats) {
    // One deck per species and environment pair, so each pair's deal keeps its own position.
    NumberShuffler decks[Animal::SPECIES_COUNT][D::DISEASE_ENVIRONMENT_COUNT];
    for (int i = 0; i < 10000; ++i) {
        const auto species = static_cast<Animal::Species>(i % Animal::SPECIES_COUNT);
        // Only the first three environments are cycled. With seven species, i from 7 to 13 uses
        // environment 1.
        const auto environment = static_cast<D::DiseaseEnvironment>((i / Animal::SPECIES_COUNT) % 3);
        // Availability steps from 0.0 to 1.0 in tenths, so the low values exercise the
        // minimum-of-two fallback for every species.
        const float availability = static_cast<float>(i % 11) / 10.0f;
        const D::Disease d =
            manager.GetRandomDisease(species, environment, decks[species][environment], availability);
        const D::SpeciesInfo& info = D::GetSpeciesInfo(species);
        ASSERT_GE(d, info.firstDisease);
        ASSERT_LE(d, info.lastDisease);
        ASSERT_TRUE(D::IsValidInEnvironment(d, environment)) << d;
        ASSERT_NE(d, D::DISEASE_DOLPHIN_OVERHEATING);
        ASSERT_NE(d, D::DISEASE_PENGUIN_OVERHEATING);
        ASSERT_NE(d, D::DISEASE_PUFFIN_OVERHEATING);
        ASSERT_NE(d, D::DISEASE_SEAGULL_OVERHEATING);
        ASSERT_NE(d, D::DISEASE_SEAL_OVERHEATING);
    }
}

// Steps are compared by pointer and count, not by content, so a match means both records point at
// the same step array.
bool SameRecord(const DiseaseInfo& a, const DiseaseInfo& b) {
    return a.dialogs[0] == b.dialogs[0] && a.dialogs[1] == b.dialogs[1] && a.dialogs[2] == b.dialogs[2] &&
           a.steps.numElements == b.steps.numElements && a.steps.elements == b.steps.elements &&
           a.inpatientStep == b.inpatientStep && a.temperature == b.temperature && a.injection == b.injection &&
           a.weight == b.weight;
}

// The expected kind list for each species, in enumeration order. The lengths are 13, 9, 13, 9, 16,
// 17 and 15, which sum to 92, the expected DISEASE_COUNT.
TEST_F(DiseaseManagerTest, EveryDiseaseIsACopyOfItsKindsRecord) {
    // The species' lists in enumeration order, by kind.
    const std::vector<std::vector<const DiseaseInfo*>> lists = {
        {&D::DISEASE_MANAGER_DEHYDRATION_INFO, &D::DISEASE_MANAGER_ASPERGILLOSIS_INFO,
         &D::DISEASE_MANAGER_EXHAUSTION_INFO, &D::DISEASE_MANAGER_MYOCARDITIS_INFO,
         &D::DISEASE_MANAGER_OVERHEATING_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_NOTHING_INFO, &D::DISEASE_MANAGER_INJURIESBOAT_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_BROKENBONE_INFO, &D::DISEASE_MANAGER_BRONCHITIS_INFO,
         &D::DISEASE_MANAGER_ANGIOMASTOSIS_INFO},
        {&D::DISEASE_MANAGER_INJURIESBOAT_INFO, &D::DISEASE_MANAGER_BRUCELLOSIS_INFO,
         &D::DISEASE_MANAGER_MALNUTRITION_INFO, &D::DISEASE_MANAGER_EXHAUSTION_INFO,
         &D::DISEASE_MANAGER_BROKENBONE_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_NOTHING_INFO},
        {&D::DISEASE_MANAGER_DEHYDRATION_INFO, &D::DISEASE_MANAGER_EXHAUSTION_INFO,
         &D::DISEASE_MANAGER_OVERHEATING_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_NOTHING_INFO, &D::DISEASE_MANAGER_INJURIESBOAT_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_BROKENWING_INFO, &D::DISEASE_MANAGER_BRUCELLOSIS_INFO,
         &D::DISEASE_MANAGER_INTOXICATION_INFO, &D::DISEASE_MANAGER_COCCIDIOSIS_INFO,
         &D::DISEASE_MANAGER_LUNGINFECTION_INFO},
        {&D::DISEASE_MANAGER_EXHAUSTION_INFO, &D::DISEASE_MANAGER_MALNUTRITION_INFO,
         &D::DISEASE_MANAGER_PARASITICINFECTION_INFO, &D::DISEASE_MANAGER_INJURIESBOAT_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_BROKENBONE_INFO, &D::DISEASE_MANAGER_SALMONELLOSIS_INFO, &D::DISEASE_MANAGER_NOTHING_INFO},
        {&D::DISEASE_MANAGER_EXHAUSTION_INFO, &D::DISEASE_MANAGER_OVERHEATING_INFO,
         &D::DISEASE_MANAGER_MALNUTRITION_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_NOTHING_INFO, &D::DISEASE_MANAGER_INJURIESBOAT_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_INTOXICATION_INFO, &D::DISEASE_MANAGER_VITAMINS_INFO, &D::DISEASE_MANAGER_BROKENWING_INFO,
         &D::DISEASE_MANAGER_MOLDINFECTION_INFO, &D::DISEASE_MANAGER_SALMONELLOSIS_INFO,
         &D::DISEASE_MANAGER_BOTULISM_INFO, &D::DISEASE_MANAGER_LUNGINFECTION_INFO,
         &D::DISEASE_MANAGER_NEWCASTLEVIRUS_INFO},
        {&D::DISEASE_MANAGER_EXHAUSTION_INFO, &D::DISEASE_MANAGER_OVERHEATING_INFO,
         &D::DISEASE_MANAGER_MALNUTRITION_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_INJURIESBOAT_INFO, &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO,
         &D::DISEASE_MANAGER_INJURIESNETS_INFO, &D::DISEASE_MANAGER_INTOXICATION_INFO, &D::DISEASE_MANAGER_NOTHING_INFO,
         &D::DISEASE_MANAGER_VITAMINS_INFO, &D::DISEASE_MANAGER_BROKENWING_INFO, &D::DISEASE_MANAGER_BRONCHITIS_INFO,
         &D::DISEASE_MANAGER_TETANUS_INFO, &D::DISEASE_MANAGER_BOTULISM_INFO, &D::DISEASE_MANAGER_LUNGINFECTION_INFO,
         &D::DISEASE_MANAGER_MOLDINFECTION_INFO, &D::DISEASE_MANAGER_NEWCASTLEVIRUS_INFO},
        {&D::DISEASE_MANAGER_DEHYDRATION_INFO, &D::DISEASE_MANAGER_EXHAUSTION_INFO,
         &D::DISEASE_MANAGER_OVERHEATING_INFO, &D::DISEASE_MANAGER_BROKENBONE_INFO,
         &D::DISEASE_MANAGER_MALNUTRITION_INFO, &D::DISEASE_MANAGER_HISTOPLASMOSIS_INFO,
         &D::DISEASE_MANAGER_NOTHING_INFO, &D::DISEASE_MANAGER_PARASITICINFECTION_INFO,
         &D::DISEASE_MANAGER_INJURIESBOAT_INFO, &D::DISEASE_MANAGER_OTOSTRONGYLUS_INFO,
         &D::DISEASE_MANAGER_INJURIESDEBRIS_INFO, &D::DISEASE_MANAGER_INJURIESNETS_INFO,
         &D::DISEASE_MANAGER_SALMONELLOSIS_INFO, &D::DISEASE_MANAGER_LEPTOSPIROSIS_INFO,
         &D::DISEASE_MANAGER_ANGIOMASTOSIS_INFO},
    };
    // d carries across species, so each species' firstDisease must follow directly after the
    // previous species' lastDisease, with no gaps or overlaps.
    int d = 0;
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        const D::SpeciesInfo& info = D::GetSpeciesInfo(static_cast<Animal::Species>(s));
        EXPECT_EQ(info.firstDisease, d);
        for (const DiseaseInfo* kind : lists[s]) {
            EXPECT_TRUE(SameRecord(D::GetDiseaseInfo(static_cast<D::Disease>(d)), *kind)) << d;
            ++d;
        }
        EXPECT_EQ(info.lastDisease, d - 1);
    }
    EXPECT_EQ(d, D::DISEASE_COUNT);
}

// Spot checks of individual kind records; each disease value resolves to a record shared by its
// kind.
TEST_F(DiseaseManagerTest, KindRecordsCarryTheirDialogsStepsAndSymptoms) {
    const DiseaseInfo& nets = D::GetDiseaseInfo(D::DISEASE_ORCA_INJURIESNETS);
    EXPECT_EQ(nets.dialogs[0], Dialog::ID_ILLNESS_INJURIESFISHNET_INTRODUCTION);
    EXPECT_EQ(nets.dialogs[1], Dialog::ID_ILLNESS_INJURIESFISHNET_MIDDLE);
    EXPECT_EQ(nets.dialogs[2], Dialog::ID_ILLNESS_INJURIESFISHNET_OUTRO);
    const std::vector<CareStep::Type> boat = {
        CareStep::TYPE_STETHOSCOPE_DIAGNOSIS, CareStep::TYPE_CLEAN_WOUND_TREATMENT,
        CareStep::TYPE_DISINFECT_WOUND_TREATMENT, CareStep::TYPE_INJECTION_TREATMENT,
        CareStep::TYPE_APPLY_OINTMENT_TREATMENT};
    EXPECT_EQ(std::vector<CareStep::Type>(nets.steps.elements, nets.steps.elements + nets.steps.numElements), boat);
    // The orca's fishing-net injury and the seal's boat injury point at the same step array, not
    // just at equal contents.
    EXPECT_EQ(nets.steps.elements, D::GetDiseaseInfo(D::DISEASE_SEAL_INJURIESBOAT).steps.elements);
    EXPECT_EQ(nets.inpatientStep, CareStep::TYPE_APPLY_OINTMENT_TREATMENT);

    const DiseaseInfo& heat = D::GetDiseaseInfo(D::DISEASE_PUFFIN_OVERHEATING);
    EXPECT_EQ(heat.dialogs[0], Dialog::ID_ILLNESS_HEATING_INTRODUCTION);
    EXPECT_EQ(heat.temperature, DiseaseInfo::TEMPERATURE_ELEVATED);
    const DiseaseInfo& otostrongylus = D::GetDiseaseInfo(D::DISEASE_SEAL_OTOSTRONGYLUS);
    const DiseaseInfo& histoplasmosis = D::GetDiseaseInfo(D::DISEASE_SEAL_HISTOPLASMOSIS);
    // These two kinds share one step array but carry different inpatient steps, so the inpatient
    // step belongs to the record, not to the array.
    EXPECT_EQ(otostrongylus.steps.elements, histoplasmosis.steps.elements);
    EXPECT_EQ(otostrongylus.inpatientStep, CareStep::TYPE_INJECTION_TREATMENT);
    EXPECT_EQ(histoplasmosis.inpatientStep, CareStep::TYPE_INVALID);
    const DiseaseInfo& nothing = D::GetDiseaseInfo(D::DISEASE_POLAR_BEAR_BABY_NOTHING);
    // Every step of the no-illness record is a diagnosis, below TYPE_DIAGNOSIS_END, so no
    // treatment is ever asked for.
    for (int i = 0; i < nothing.steps.numElements; ++i) {
        EXPECT_LT(nothing.steps.elements[i], CareStep::TYPE_DIAGNOSIS_END);
    }
    const DiseaseInfo& leptospirosis = D::GetDiseaseInfo(D::DISEASE_SEAL_LEPTOSPIROSIS);
    EXPECT_EQ(leptospirosis.injection, DiseaseInfo::INJECTION_ANTIFUNGUS);
    EXPECT_EQ(leptospirosis.weight, DiseaseInfo::SYMPTOM_UNDERWEIGHT);
    EXPECT_EQ(leptospirosis.steps.numElements, 6);
    // Every list holds 2 to 6 diagnoses and treatments.
    for (int d = 0; d < D::DISEASE_COUNT; ++d) {
        const DiseaseInfo& info = D::GetDiseaseInfo(static_cast<D::Disease>(d));
        EXPECT_GE(info.steps.numElements, 2);
        EXPECT_LE(info.steps.numElements, 6);
    }
    // All lookups above are in range, so none of them may log a warning.
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
}

// -1 lies below the range, 92 is DISEASE_COUNT (one past the last disease), and 1000 is far out.
// Each returns an empty record with no steps, no injection and an invalid inpatient step, and each
// logs its value.
TEST_F(DiseaseManagerTest, ValuesOutOfRangeGetAnEmptyRecordWithAWarning) {
    for (int bad : {-1, 92, 1000}) {
        const DiseaseInfo& info = D::GetDiseaseInfo(static_cast<D::Disease>(bad));
        EXPECT_EQ(info.steps.numElements, 0);
        EXPECT_EQ(info.injection, DiseaseInfo::INJECTION_NONE);
        EXPECT_EQ(info.inpatientStep, CareStep::TYPE_INVALID);
        EXPECT_NE(Reports().find("no disease " + std::to_string(bad)), std::string::npos);
    }
    // An unknown species gets first greater than last, so a loop from first to last runs zero
    // times.
    const D::SpeciesInfo& none = D::GetSpeciesInfo(Animal::SPECIES_COUNT);
    EXPECT_GT(none.firstDisease, none.lastDisease);
    EXPECT_NE(Reports().find("no species 7"), std::string::npos);
    // An invalid species or the NONE environment leaves nothing to draw, so the result is
    // DISEASE_INVALID.
    EXPECT_EQ(manager.GetRandomDisease(Animal::SPECIES_INVALID, D::DISEASE_ENVIRONMENT_ON_SITE, shuffler, 1.0f),
              D::DISEASE_INVALID);
    EXPECT_EQ(manager.GetRandomDisease(Animal::SPECIES_SEAL, D::DISEASE_ENVIRONMENT_NONE, shuffler, 1.0f),
              D::DISEASE_INVALID);
    EXPECT_NE(Reports().find("WARNING"), std::string::npos);
}

}  // namespace
