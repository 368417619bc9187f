// Packs files of the sample disc into a .dat package under their paths on
// the disc, each member zlib-compressed.
// Usage: make_package OUTPUT.dat ROOT PATH...   (PATH relative to ROOT)

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/writers/PackageWriter.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.dat ROOT PATH...\n", argv[0]);
        return 2;
    }
    const std::string root = argv[2];
    PackageWriter package;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(root + "/" + argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_package: cannot read %s/%s\n", root.c_str(), argv[i]);
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        package.Add(argv[i], bytes, true);
    }
    if (!package.WriteTo(argv[1])) {
        std::fprintf(stderr, "make_package: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
