// Writes the sample disc's start-up package: the wrist-strap reminder's two
// pictures for 4:3 (640 x 480) and 16:9 (853 x 480) in the six languages, and
// the two logos, plain and for 16:9: 28 run-length TGA pictures of our own.
// Usage: make_startup_package OUTPUT.dat

#include <cstdio>
#include <string>

#include "tools/writers/PackageWriter.h"
#include "tools/writers/Picture.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t INK = 0xFF283040u;
constexpr uint32_t STRAP = 0xFF3070C0u;

const char* const LANGUAGES[6] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};
// Our own wording of the two reminders.
const char* const STRAP_A_TEXT[6] = {"Use the wrist strap",  "Handschlaufe benutzen", "Utilisez la dragonne",
                                     "Usa la correa",        "Usa il laccetto",       "Gebruik de polsband"};
const char* const STRAP_B_TEXT[6] = {"Keep space around you", "Halte Abstand",         "Gardez de l'espace",
                                     "Deja espacio libre",    "Lascia spazio intorno", "Houd ruimte vrij"};

// A: the remote with its strap round a wrist; B: a player with room around.
Picture Strap(bool first, int width, int language) {
    Picture picture(width, 480, WHITE);
    const int cx = width / 2;
    if (first) {
        picture.FillRect(cx - 30, 90, 60, 180, INK).FillRect(cx - 20, 110, 40, 30, 0xFF8090A0u);
        picture.Ring(cx, 310, 44, 6, STRAP).FillDisc(cx, 330, 24, 0xFFE0B090u);
    } else {
        picture.FillDisc(cx, 120, 30, INK).FillRect(cx - 20, 150, 40, 110, INK);
        picture.Ring(cx, 200, 150, 4, STRAP);
    }
    picture.CenteredText(cx, 380, first ? STRAP_A_TEXT[language] : STRAP_B_TEXT[language], 3, INK);
    picture.CenteredText(cx, 440, LANGUAGES[language], 2, STRAP);
    return picture;
}

Picture Logo(int width, int height, const char* name, uint32_t background, int size) {
    Picture picture(width, height, background);
    picture.CenteredText(width / 2, height / 2 - 7 * size, name, size, WHITE);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.dat\n", argv[0]);
        return 2;
    }
    PackageWriter package;
    for (int width : {640, 853}) {
        for (int language = 0; language < 6; ++language) {
            for (bool first : {true, false}) {
                const std::string path = "common/StrapReminder/eu/strap" + std::string(first ? "A" : "B") + "_" +
                                         std::to_string(width) + "x480_" + LANGUAGES[language] + ".tga";
                package.Add(path, Strap(first, width, language).Tga());
            }
        }
    }
    // The 16:9 logos are drawn narrower: the display widens them.
    package.Add("common/StartUp/VogLogo.tga", Logo(1024, 768, "VOG", 0xFF102040u, 12).Tga());
    package.Add("common/StartUp/VogLogo_16x9.tga", Logo(1024, 768, "VOG", 0xFF102040u, 9).Tga());
    package.Add("common/StartUp/ValdrixLogo.tga", Logo(640, 480, "VALDRIX", 0xFF401810u, 8).Tga());
    package.Add("common/StartUp/ValdrixLogo_16x9.tga", Logo(640, 480, "VALDRIX", 0xFF401810u, 6).Tga());
    if (!package.WriteTo(argv[1])) {
        std::fprintf(stderr, "make_startup_package: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
