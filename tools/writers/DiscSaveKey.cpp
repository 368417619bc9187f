/*
 * Returns the text between the first `<SaveKey value="` in the disc's common/config.xml and the
 * next double quote, or an empty string when the file is unreadable or either mark is missing.
 */
#include "tools/writers/DiscSaveKey.h"

#include <fstream>
#include <sstream>

std::string DiscSaveKey(const std::string& discRoot) {
    std::ifstream in(discRoot + "/common/config.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string config = text.str();
    const std::string opening = "<SaveKey value=\"";
    const size_t start = config.find(opening);
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = config.find('"', start + opening.size());
    return end == std::string::npos ? "" : config.substr(start + opening.size(), end - start - opening.size());
}
