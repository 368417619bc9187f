// Writes an internal memory for a controller script to start from: the
// game's home directory under the given folder, holding "settings.sav" with
// options other than the defaults (half music, quarter effects, the first
// messages always shown, the other riding controls, medium graphics quality
// on the 1024 x 768 screen), scrambled with the disc's save key.
//
// Usage: MakeNandProfile OUTPUT-FOLDER DISC-ROOT

#include <cstdio>
#include <string>

#include "Console/Host/NANDHost.h"
#include "tools/writers/DiscSaveKey.h"
#include "tools/writers/SaveFile.h"
#include "tools/writers/SettingsFileWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeNandProfile OUTPUT-FOLDER DISC-ROOT\n");
        return 2;
    }
    const std::string key = DiscSaveKey(argv[2]);
    if (key.empty()) {
        std::fprintf(stderr, "MakeNandProfile: no save key in %s/common/config.xml\n", argv[2]);
        return 1;
    }
    const std::string home = std::string(argv[1]) + HOST_NAND_HOME_DIR;
    if (!SaveFile(home + "/settings.sav", MakeSettingsFile(SettingsFileValues{}).Build(key))) {
        std::fprintf(stderr, "MakeNandProfile: cannot write %s/settings.sav\n", home.c_str());
        return 1;
    }
    return 0;
}
