// Draws the sample disc's texture sheets as run-length TGA files.
// Usage: MakeSampleTextures --list LIST DISC draws every sheet of the list
// (tools/SampleTextures.txt; its format in tools/writers/SampleTextures.h)
// under the disc's folder. MakeSampleTextures OUTPUT.tga KIND draws one of
// the interface pictures, where KIND is one of
//   background-a .. background-d   the loading screen's backgrounds (512 x 384)
//   progress-socket, progress-bar  the loading screen's bar (400 x 24 each)
//   home-disabled                  the Home-disabled icon (64 x 64)
//   tutorial-icons                 the control-hint icons: one row of two 64 x 64
//                                  frames per icon, eight rows (128 x 512)
//   dialog-panel                   the dialogs' text panel (480 x 128)
//   dialog-next                    the dialogs' go-on marker (32 x 32)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/writers/Picture.h"
#include "tools/writers/SampleTextures.h"
#include "tools/writers/SaveFile.h"

namespace {

constexpr uint32_t CLEAR = 0x00000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SEA = 0xFF1E5A8Cu;
constexpr uint32_t SAND = 0xFFE6D29Au;
constexpr uint32_t DARK = 0xFF202830u;

// The four backgrounds share the sea and the beach; the sun stands elsewhere
// in each, and each names its letter.
Picture Background(int index) {
    const uint32_t skies[4] = {0xFF8CC8F0u, 0xFFF0B48Cu, 0xFFB4DCC8u, 0xFFC8B4F0u};
    Picture picture(512, 384, skies[index]);
    picture.FillRect(0, 200, 512, 120, SEA).FillRect(0, 320, 512, 64, SAND);
    picture.FillDisc(80 + 110 * index, 90, 36, 0xFFFFE070u);
    const std::string letter(1, static_cast<char>('A' + index));
    picture.CenteredText(256, 260, letter, 4, WHITE);
    return picture;
}

Picture TutorialIcons() {
    Picture sheet(128, 512, CLEAR);
    const char* const labels[8] = {"CA", "CS", "CW", "ST", "RR", "OS", "XR", "MI"};
    for (int icon = 0; icon < 8; ++icon) {
        for (int frame = 0; frame < 2; ++frame) {
            const int cx = 32 + 64 * frame;
            const int cy = 32 + 64 * icon;
            sheet.FillDisc(cx, cy, 28, frame == 0 ? SEA : 0xFF2878B4u);
            sheet.Ring(cx, cy, 30, 2, WHITE);
            sheet.CenteredText(cx, cy - 13, labels[icon], 2, WHITE);
        }
    }
    return sheet;
}

int DrawList(const char* listPath, const std::string& disc) {
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "MakeSampleTextures: cannot read %s\n", listPath);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<SampleTexture> sheets;
    std::string error;
    if (!ParseSampleTextures(text.str(), sheets, error)) {
        std::fprintf(stderr, "MakeSampleTextures: %s: %s\n", listPath, error.c_str());
        return 2;
    }
    for (const SampleTexture& sheet : sheets) {
        if (!SaveFile(disc + "/" + sheet.path, sheet.Draw().Tga())) {
            std::fprintf(stderr, "MakeSampleTextures: could not write %s\n", sheet.path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--list") {
        return DrawList(argv[2], argv[3]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga KIND | --list LIST DISC\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[2];
    Picture picture(1, 1, CLEAR);
    if (kind.size() == 12 && kind.compare(0, 11, "background-") == 0 && kind[11] >= 'a' && kind[11] <= 'd') {
        picture = Background(kind[11] - 'a');
    } else if (kind == "progress-socket") {
        picture = Picture(400, 24, DARK);
        picture.FillRect(2, 2, 396, 20, 0xFF404850u);
    } else if (kind == "progress-bar") {
        picture = Picture(400, 24, CLEAR);
        picture.FillRect(0, 4, 400, 16, 0xFF50C8F0u);
    } else if (kind == "home-disabled") {
        picture = Picture(64, 64, CLEAR);
        picture.FillDisc(32, 32, 30, DARK).CenteredText(32, 19, "H", 2, WHITE).Ring(32, 32, 30, 4, 0xFFE03030u);
        for (int i = 0; i < 44; ++i) {
            picture.FillRect(10 + i, 10 + i, 4, 4, 0xFFE03030u);
        }
    } else if (kind == "tutorial-icons") {
        picture = TutorialIcons();
    } else if (kind == "dialog-panel") {
        picture = Picture(480, 128, WHITE);
        picture.FillRect(4, 4, 472, 120, 0xE0202830u);
    } else if (kind == "dialog-next") {
        picture = Picture(32, 32, CLEAR);
        for (int row = 0; row < 12; ++row) {
            picture.FillRect(10 + row, 4 + row, 2, 24 - 2 * row, WHITE);
        }
    } else {
        std::fprintf(stderr, "MakeSampleTextures: unknown kind %s\n", kind.c_str());
        return 2;
    }
    if (!SaveFile(argv[1], picture.Tga())) {
        std::fprintf(stderr, "MakeSampleTextures: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
