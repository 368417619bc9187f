/*
 * Writes and reads a species set as one named bool per species, with a tooltip hint before each.
 */
#include "Game/Animal/Species/AnimalSpeciesFlags.h"

#include "Library/Base/String.h"

const AnimalSpeciesFlags AnimalSpeciesFlags::ALL(255);
const AnimalSpeciesFlags AnimalSpeciesFlags::NONE(0);

void AnimalSpeciesFlags::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("AnimalSpeciesFlags", name);
    uint8_t read = 0;
    for (int s = 0; s < Animal::SPECIES_COUNT; ++s) {
        String tooltip;
        tooltip.Format("Is %s concerned?", Animal::SPECIES_NAMES[s]);
        serializer->Hint("tooltip", tooltip);
        // Bit 7 is never rebuilt, so reading ALL (255) with every bool true leaves 127.
        bool set = (flags & (1u << s)) != 0;
        serializer->Update(Animal::SPECIES_NAMES[s], &set);
        read = static_cast<uint8_t>(read | (set ? 1u << s : 0u));
    }
    serializer->SectionEnd();
    // Exactly the species whose bool is true.
    if (serializer->IsReading()) {
        flags = read;
    }
}
