// Writes the sample disc's sound archive from its description text (one line
// per sound and per group, see tools/writers/SoundArchiveWriter.h), and the
// external stream files it names, beside the archive.
//
// Usage: MakeSoundArchive OUTPUT.brsar DESCRIPTION.txt

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/writers/SaveFile.h"
#include "tools/writers/SoundArchiveWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output archive> <description>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    SoundArchiveWriter writer;
    std::string error;
    if (!SoundArchiveWriter::Parse(text.str(), writer, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], error.c_str());
        return 1;
    }
    const std::filesystem::path archive(argv[1]);
    if (!SaveFile(archive.string(), writer.Write())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const auto& [name, bytes] : writer.ExternalFiles()) {
        if (!SaveFile((archive.parent_path() / name).string(), bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], name.c_str());
            return 1;
        }
    }
    return 0;
}
