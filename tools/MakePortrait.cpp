// Draws one speaker portrait of the dialogs (128 x 128, run-length TGA): the
// speaker's colour behind a face whose mouth shows the emotion, the outfit as
// the shoulders' colour, and the speaker's initials.
// Usage: make_portrait OUTPUT.tga CHARACTER GENDER OUTFIT EMOTION
//   CHARACTER  avatar, varnhollow, land_ranger or water_ranger
//   GENDER     female, male or - (one portrait for both)
//   OUTFIT     vet, wetsuit or outdoor (only the avatar changes clothes)
//   EMOTION    happy, neutral or sad

#include <cstdio>
#include <string>

#include "tools/writers/Picture.h"
#include "tools/writers/SaveFile.h"

namespace {

constexpr int SIDE = 128;
constexpr uint32_t SKIN = 0xFFF0C8A0u;
constexpr uint32_t DARK = 0xFF202830u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

struct Choice {
    const char* name;
    uint32_t colour;
    const char* label;
};

const Choice CHARACTERS[] = {{"avatar", 0xFF8CC8F0u, "YOU"},
                             {"varnhollow", 0xFFC8B4F0u, "VH"},
                             {"land_ranger", 0xFFB4DCA0u, "LR"},
                             {"water_ranger", 0xFF78B4DCu, "WR"}};
const Choice OUTFITS[] = {{"vet", 0xFFF8F8F8u, ""}, {"wetsuit", 0xFFF07828u, ""}, {"outdoor", 0xFF5A7840u, ""}};

const Choice* Find(const Choice* choices, int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
        if (name == choices[i].name) {
            return &choices[i];
        }
    }
    return nullptr;
}

// A mouth of short steps: rising at the ends when happy, falling when sad.
void Mouth(Picture& picture, const std::string& emotion) {
    for (int i = -12; i <= 12; i += 2) {
        const int bend = (i * i) / 24;
        const int dy = emotion == "happy" ? -bend : (emotion == "sad" ? bend - 6 : 0);
        picture.FillRect(64 + i - 1, 74 + dy, 3, 3, DARK);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga CHARACTER GENDER OUTFIT EMOTION\n", argv[0]);
        return 2;
    }
    const Choice* character = Find(CHARACTERS, 4, argv[2]);
    const std::string gender = argv[3];
    const Choice* outfit = Find(OUTFITS, 3, argv[4]);
    const std::string emotion = argv[5];
    if (!character || !outfit || (gender != "female" && gender != "male" && gender != "-") ||
        (emotion != "happy" && emotion != "neutral" && emotion != "sad")) {
        std::fprintf(stderr, "make_portrait: unknown choice\n");
        return 2;
    }
    Picture picture(SIDE, SIDE, character->colour);
    picture.FillDisc(64, 150, 56, outfit->colour);
    if (gender == "female") {
        picture.FillDisc(64, 56, 38, 0xFF8C5A32u);  // longer hair behind the face
    }
    picture.FillDisc(64, 60, 30, SKIN);
    picture.FillDisc(53, 52, 4, DARK).FillDisc(75, 52, 4, DARK);
    Mouth(picture, emotion);
    picture.CenteredText(64, 4, character->label, 2, WHITE);
    if (!SaveFile(argv[1], picture.Tga())) {
        std::fprintf(stderr, "make_portrait: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
