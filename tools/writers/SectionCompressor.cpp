/*
 * Compresses a model-file section: each of its three runs is parsed into LZ steps and given a
 * stream header counted from those steps, and WriteLzSection codes the lot. ParseLzRun feeds a
 * MatchFinder, a hash-chain index of the run's earlier positions, and takes its longest match
 * unless the next position offers a clearly longer one. Each run is parsed from its own start, so
 * no match reaches into an earlier run.
 */
#include "tools/writers/SectionCompressor.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <set>

#include "ModelRuntime/Decompress.h"

using namespace rig;

namespace {

constexpr int32_t MIN_MATCH = 3;
constexpr int32_t MAX_MATCH = 512;
constexpr int32_t HASH_BITS = 16;
// Candidates tried per position: enough for our data, bounded for speed.
constexpr int32_t CHAIN_DEPTH = 48;

// The longest length a code can copy that is no longer than `length` (>= 2).
int32_t CodeOfLength(int32_t length) {
    // Checks the long lengths from the last down, so with them ascending 300 takes the 256 code
    // and the caller parses the other 44 bytes afresh; below them a short code is one less than
    // its length, so 5 gives 4.
    for (int32_t i = 3; i >= 0; --i) {
        if (length >= long_lengths[i]) {
            return LZ_LAST_SHORT_CODE + 1 + i;
        }
    }
    return std::min(length, LZ_LAST_SHORT_CODE + 1) - 1;
}

// Hash chains over the run's positions, newest first.
class MatchFinder {
public:
    // head has a slot per hash and previous one per position, each holding a run position or -1 to
    // end a chain.
    MatchFinder(const uint8_t* bytes, int32_t length, int32_t maxWindow)
        : bytes(bytes),
          length(length),
          maxWindow(maxWindow),
          head(1u << HASH_BITS, -1),
          previous(static_cast<size_t>(length), -1) {}

    void Insert(int32_t position) {
        // The hash reads three bytes, so the last two positions are never indexed.
        if (position + MIN_MATCH <= length) {
            const uint32_t hash = Hash(position);
            previous[static_cast<size_t>(position)] = head[hash];
            head[hash] = position;
        }
    }

    // The longest match at `position` among positions already inserted.
    int32_t Longest(int32_t position, int32_t& distance) const {
        if (position + MIN_MATCH > length) {
            return 0;
        }
        // The run's end bounds every comparison, even for a match that overlaps the bytes it
        // copies to.
        const int32_t limit = std::min(MAX_MATCH, length - position);
        int32_t best = 0;
        int32_t depth = CHAIN_DEPTH;
        for (int32_t candidate = head[Hash(position)]; candidate >= 0 && depth-- > 0;
             candidate = previous[static_cast<size_t>(candidate)]) {
            // Chains run newest first, so past the window every later candidate is farther still.
            if (position - candidate > maxWindow) {
                break;
            }
            int32_t matched = 0;
            while (matched < limit && bytes[candidate + matched] == bytes[position + matched]) {
                ++matched;
            }
            if (matched > best) {
                best = matched;
                distance = position - candidate;
                if (best == limit) {
                    break;
                }
            }
        }
        return best;
    }

private:
    uint32_t Hash(int32_t position) const {
        const uint32_t value = bytes[position] | static_cast<uint32_t>(bytes[position + 1]) << 8 |
                               static_cast<uint32_t>(bytes[position + 2]) << 16;
        // Multiplicative hash of three bytes, keeping the top HASH_BITS bits.
        return (value * 2654435761u) >> (32 - HASH_BITS);
    }

    const uint8_t* bytes;
    int32_t length;
    int32_t maxWindow;
    std::vector<int32_t> head;
    std::vector<int32_t> previous;
};

}  // namespace

std::vector<LzStep> ParseLzRun(const uint8_t* bytes, int32_t length, int32_t maxWindow) {
    std::vector<LzStep> steps;
    MatchFinder finder(bytes, length, maxWindow);
    int32_t position = 0;
    while (position < length) {
        int32_t distance = 0;
        const int32_t matched = finder.Longest(position, distance);
        // Inserted after the lookup, so a position never matches itself and every distance is at
        // least 1.
        finder.Insert(position);
        if (matched >= MIN_MATCH) {
            // A literal first when the next position matches clearly longer.
            int32_t nextDistance = 0;
            // Not tried at MAX_MATCH, which nothing beats. A 4-byte match here against 6 bytes one
            // step on yields a literal, and the loop then takes the longer match.
            if (matched < MAX_MATCH && finder.Longest(position + 1, nextDistance) > matched + 1) {
                steps.push_back(LzStep::Literal(bytes[position]));
                ++position;
                continue;
            }
            const int32_t code = CodeOfLength(matched);
            steps.push_back(LzStep::Match(code, distance));
            // The code's length may be shorter than matched; every covered position still enters
            // the chains.
            const int32_t end = position + MatchLength(code);
            for (++position; position < end; ++position) {
                finder.Insert(position);
            }
        } else {
            steps.push_back(LzStep::Literal(bytes[position]));
            ++position;
        }
    }
    return steps;
}

lz_stream_header CountLzStreamHeader(int32_t compressionType, const std::vector<LzStep>& steps, int32_t sectionOffset) {
    const bool voduz1 = compressionType == Voduz1Compression;
    std::bitset<256> literals[4];
    std::bitset<LZ_LENGTH_CODES> following[LZ_LENGTH_CODES];
    std::set<int32_t> highs;
    int32_t largestLiteral = -1;
    int32_t window = 0;
    int32_t previous = 0;
    int32_t offset = sectionOffset;
    for (const LzStep& step : steps) {
        // previous starts at 0, so the first step counts as following a literal.
        following[previous].set(static_cast<size_t>(step.code));
        previous = step.code;
        if (step.code == 0) {
            // Voduz1 keeps a literal set per section offset modulo 4, hence the run's section
            // offset; Rezad0 keeps one set.
            literals[voduz1 ? offset & 3 : 0].set(step.literal);
            largestLiteral = std::max<int32_t>(largestLiteral, step.literal);
            ++offset;
        } else {
            window = std::max(window, step.distance);
            highs.insert(voduz1 ? (step.distance - 1) >> 10 : (step.distance - 1) >> 2);
            offset += MatchLength(step.code);
        }
    }
    lz_stream_header header{};
    // 0 for a run without literals.
    header.LiteralRange = largestLiteral + 1;
    for (const std::bitset<256>& model : literals) {
        header.LiteralAlphabet = std::max(header.LiteralAlphabet, static_cast<int32_t>(model.count()));
    }
    header.Window = window;
    const int32_t highCount = static_cast<int32_t>(highs.size());
    // Voduz1 counts distinct 1024-byte distance blocks: distances 1 and 2000 fall in two blocks
    // and give 1024. Rezad0 stores the count of distinct (distance - 1) >> 2 values.
    header.HighField = voduz1 ? (std::max(highCount, 1) - 1) << 10 : highCount;
    for (int32_t code = 0; code < LZ_LENGTH_CODES; ++code) {
        // Codes 0-15, 16-31 and 32-47 form groups 0-2, all higher codes group 3; each group takes
        // its codes' largest successor count.
        int32_t& group = header.LengthAlphabets[std::min(code >> 4, 3)];
        group = std::max(group, static_cast<int32_t>(following[code].count()));
    }
    return header;
}

bool CompressSection(int32_t compressionType, const void* bytes, int32_t stop0, int32_t stop1, int32_t stop2,
                     bool bigEndian, std::vector<uint8_t>& stored) {
    stored.clear();
    // A null pointer passes only for an empty section.
    if (stop0 < 0 || stop0 > stop1 || stop1 > stop2 || (!bytes && stop2 > 0)) {
        return false;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    if (compressionType == NoCompression) {
        stored.assign(data, data + stop2);
        return true;
    }
    if (compressionType != Rezad0Compression && compressionType != Voduz1Compression) {
        return false;
    }
    const int32_t maxWindow = compressionType == Voduz1Compression ? VODUZ1_MAX_WINDOW : REZAD0_MAX_WINDOW;
    const int32_t starts[LZ_RUN_COUNT] = {0, stop0, stop1};
    const int32_t ends[LZ_RUN_COUNT] = {stop0, stop1, stop2};
    LzRun runs[LZ_RUN_COUNT];
    for (int32_t run = 0; run < LZ_RUN_COUNT; ++run) {
        // An empty run keeps a default LzRun.
        if (ends[run] > starts[run]) {
            runs[run].steps = ParseLzRun(data + starts[run], ends[run] - starts[run], maxWindow);
            runs[run].header = CountLzStreamHeader(compressionType, runs[run].steps, starts[run]);
        }
    }
    if (!WriteLzSection(compressionType, runs, bigEndian, stored)) {
        stored.clear();
        return false;
    }
    return true;
}
