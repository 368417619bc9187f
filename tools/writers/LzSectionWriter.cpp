/*
 * WriteSteps walks the runs in order, opens a fresh LzRunWriter from each non-empty run's header
 * and feeds one shared encoder, keeping a section offset that carries on across runs. Each step
 * codes its length code under the model of the previous code, then either a literal or its
 * distance split into parts. WriteLzSection puts the packed headers first and the coded stream
 * after them.
 */
#include "tools/writers/LzSectionWriter.h"

#include <algorithm>
#include <memory>

#include "ModelRuntime/Decompress.h"
#include "tools/writers/BitwiseEncoder.h"
#include "tools/writers/RangeEncoder.h"

using namespace rig;

namespace {

// The models of one run, opened from its header as the decoder opens them,
// and the run's position (which bounds the ranges of new distance parts).
template <typename Encoder, typename Model>
class LzRunWriter {
public:
    // Models open in the decoder's order; the high model waits for first use and each mid model
    // for its high value.
    LzRunWriter(bool voduz1, const lz_stream_header& header)
        : voduz1(voduz1),
          literalRange(header.LiteralRange),
          window(header.Window),
          lowCount(voduz1 ? voduz1::LowCount(window) : rezad0::LowCount(window)),
          highCount(voduz1 ? voduz1::HighCount(window) : rezad0::HighCount(window)),
          highAlphabet(voduz1 ? voduz1::HighAlphabet(header.HighField) : rezad0::HighAlphabet(header.HighField)),
          low(lowCount - 1, lowCount),
          mids(voduz1 ? static_cast<size_t>(highCount) : 0) {
        // Voduz1 keeps four literal models, picked by section offset modulo 4; Rezad0 keeps one.
        for (int32_t i = 0; i < (voduz1 ? 4 : 1); ++i) {
            literals.emplace_back(literalRange - 1, header.LiteralAlphabet);
        }
        // One length model per previous code, giving each code the context of the one before.
        for (int32_t code = 0; code < LZ_LENGTH_CODES; ++code) {
            lengths.emplace_back(LZ_LENGTH_CODES - 1, LengthAlphabet(header, code));
        }
    }

    bool Write(Encoder& encoder, const LzStep& step, int32_t sectionOffset) {
        if (step.code < 0 || step.code >= LZ_LENGTH_CODES ||
            !lengths[previousCode].Encode(encoder, static_cast<uint32_t>(step.code), LZ_LENGTH_CODES)) {
            return false;
        }
        previousCode = step.code;
        if (step.code == 0) {
            // position counts this run's output bytes and starts at 0 for each run, unlike the
            // section offset.
            ++position;
            return literals[voduz1 ? sectionOffset & 3 : 0].Encode(encoder, step.literal,
                                                                   static_cast<uint32_t>(literalRange));
        }
        if (step.distance < 1) {
            return false;
        }
        const uint32_t part = static_cast<uint32_t>(step.distance - 1);
        // Taken before the match's own length is added: new distance parts are bounded by what the
        // run has written so far, capped at the window.
        const int32_t m = std::min(window, position);
        position += MatchLength(step.code);
        if (!low.Encode(encoder, part & 3u, static_cast<uint32_t>(lowCount))) {
            return false;
        }
        if (!voduz1) {
            // Rezad0 sends everything above the low two bits to the high model.
            return High().Encode(encoder, part >> 2, rezad0::NewHighRange(m));
        }
        // Voduz1 splits the part into low (bits 0-1), mid (bits 2-9) and high (bits 10 up):
        // distance 1029 gives part 1028, so low 0, mid 1, high 1.
        const uint32_t high = part >> 10;
        if (high >= static_cast<uint32_t>(highCount) || !High().Encode(encoder, high, voduz1::NewHighRange(m))) {
            return false;
        }
        if (!mids[high]) {
            // Each high value has its own mid model, opened when that value first appears.
            mids[high] = std::make_unique<Model>(voduz1::MidCount(window) - 1, voduz1::MidCount(window));
        }
        return mids[high]->Encode(encoder, (part >> 2) & 0xFFu, voduz1::NewMidRange(m));
    }

private:
    // Opened when first used: a hostile header may ask for a large alphabet.
    Model& High() {
        if (!high) {
            high = std::make_unique<Model>(highCount - 1, highAlphabet);
        }
        return *high;
    }

    bool voduz1;
    int32_t literalRange;
    int32_t window;
    int32_t lowCount;
    int32_t highCount;
    int32_t highAlphabet;
    int32_t position = 0;
    int32_t previousCode = 0;
    std::vector<Model> literals;
    std::vector<Model> lengths;
    Model low;
    std::unique_ptr<Model> high;
    std::vector<std::unique_ptr<Model>> mids;
};

int32_t StepLength(const LzStep& step) { return step.code == 0 ? 1 : MatchLength(step.code); }

template <typename Encoder, typename Model>
bool WriteSteps(bool voduz1, const LzRun (&runs)[LZ_RUN_COUNT], Encoder& encoder) {
    int32_t offset = 0;
    for (const LzRun& run : runs) {
        // An empty run opens no models and adds nothing to the offset.
        if (run.steps.empty()) {
            continue;
        }
        LzRunWriter<Encoder, Model> writer(voduz1, run.header);
        for (const LzStep& step : run.steps) {
            if (!writer.Write(encoder, step, offset)) {
                return false;
            }
            // The offset is never reset between runs, so the Voduz1 literal model follows the
            // whole section's offset.
            offset += StepLength(step);
        }
    }
    return true;
}

}  // namespace

void AppendWord(uint32_t word, bool bigEndian, std::vector<uint8_t>& stored) {
    for (int32_t i = 0; i < 4; ++i) {
        // For 0x11223344, big-endian gives bytes 11 22 33 44 and little-endian 44 33 22 11.
        const int32_t shift = bigEndian ? 24 - 8 * i : 8 * i;
        stored.push_back(static_cast<uint8_t>(word >> shift));
    }
}

void AppendLzSectionHeaders(const LzRun (&runs)[LZ_RUN_COUNT], bool bigEndian, std::vector<uint8_t>& stored) {
    for (const LzRun& run : runs) {
        uint32_t words[LZ_STREAM_HEADER_WORDS];
        PackLzStreamHeader(run.header, words);
        for (uint32_t word : words) {
            AppendWord(word, bigEndian, stored);
        }
    }
}

bool WriteLzSection(int32_t compressionType, const LzRun (&runs)[LZ_RUN_COUNT], bool bigEndian,
                    std::vector<uint8_t>& stored) {
    stored.clear();
    AppendLzSectionHeaders(runs, bigEndian, stored);
    if (compressionType == Voduz1Compression) {
        RangeEncoder encoder;
        if (!WriteSteps<RangeEncoder, RangeModelEncoder>(true, runs, encoder)) {
            return false;
        }
        // Range coder output is bytes and goes in as is; the Rezad0 words below follow the file's
        // byte order.
        const std::vector<uint8_t> coded = encoder.Finish();
        stored.insert(stored.end(), coded.begin(), coded.end());
        return true;
    }
    if (compressionType == Rezad0Compression) {
        BitwiseEncoder encoder;
        if (!WriteSteps<BitwiseEncoder, BitwiseModelEncoder>(false, runs, encoder)) {
            return false;
        }
        for (uint32_t word : encoder.Finish()) {
            AppendWord(word, bigEndian, stored);
        }
        return true;
    }
    // Any other type codes nothing, and stored then holds the headers only.
    return false;
}
