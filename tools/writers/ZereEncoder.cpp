/*
 * Encodes textures in the Zere wavelet format. Images of at most ZERE_RAW_MAX_PIXELS are stored as
 * raw RGB or RGBA bytes. Larger ones go through ZereForwardPlanes (a colour transform, ZERE_LEVELS
 * levels of two-dimensional analysis, and quantisation per band) and then EncodeZereLevel.
 * PlaneWriter codes each plane into two streams. An arithmetic stream (the bitwise coder for
 * version 0, the range coder for version 1) carries magnitudes and group counts. A little-endian
 * raw bit stream carries signs, flags, steps and maxima. A failure anywhere yields an empty plane,
 * and that empties the whole level.
 */
#include "tools/writers/ZereEncoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "Console/ByteOrder.h"
#include "ModelRuntime/ZereWavelet.h"
#include "tools/writers/BitwiseEncoder.h"
#include "tools/writers/RangeEncoder.h"

using rig::ZERE_BANDS;
using rig::ZERE_LEVELS;

// New bits go above those still pending, and each full 32 bits leaves as a little-endian word.
// bits must stay below 32 for the mask to be defined. Example: Put(1, 1) then Put(5, 16) leaves
// pending 0xB with 17 bits.
void ZereRawBitWriter::Put(uint32_t value, uint32_t bits) {
    pending |= static_cast<uint64_t>(value & ((1u << bits) - 1u)) << pendingBits;
    pendingBits += bits;
    while (pendingBits >= 32) {
        bytes.resize(bytes.size() + 4);
        StoreLE32(bytes.data() + bytes.size() - 4, static_cast<uint32_t>(pending));
        pending >>= 32;
        pendingBits -= 32;
    }
}

// Leftover bits go out as one more word zero-filled above them, so the output is always a multiple
// of 4 bytes, and the writer itself is left unchanged.
std::vector<uint8_t> ZereRawBitWriter::Finish() const {
    std::vector<uint8_t> out = bytes;
    if (pendingBits > 0) {
        out.resize(out.size() + 4);
        StoreLE32(out.data() + out.size() - 4, static_cast<uint32_t>(pending));
    }
    return out;
}

namespace {

struct Version0Coder {
    static constexpr int32_t VERSION = 0;
    using Coder = BitwiseEncoder;
    using Model = BitwiseModelEncoder;
    // The bitwise coder yields 32-bit words, stored here little-endian.
    static std::vector<uint8_t> Finish(Coder& coder) {
        const std::vector<uint32_t> words = coder.Finish();
        std::vector<uint8_t> bytes(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i) {
            StoreLE32(bytes.data() + 4 * i, words[i]);
        }
        return bytes;
    }
};

struct Version1Coder {
    static constexpr int32_t VERSION = 1;
    using Coder = RangeEncoder;
    using Model = RangeModelEncoder;
    static std::vector<uint8_t> Finish(Coder& coder) { return coder.Finish(); }
};

// The alphabet holds magnitudes 0 to the maximum, capped at 65535 symbols: a maximum of 10 gives
// 11.
int32_t MagnitudeAlphabet(uint32_t maxMagnitude) {
    return static_cast<int32_t>(std::min<uint32_t>(maxMagnitude + 1, 65535));
}

// The symbols of the two count models.
uint32_t LiteralSymbol(int32_t count) {
    // Counts below 60 stand for themselves. The long counts map to 60 plus log2(count / 128): 128
    // gives 60, 256 gives 61, 512 gives 62 and 1024 gives 63.
    return count < 60 ? static_cast<uint32_t>(count) : 60 + std::countr_zero(static_cast<uint32_t>(count >> 7));
}
uint32_t RunSymbol(int32_t run) {
    // Run 0 (no run) is symbol 0 and runs of 3 to 253 are 1 to 251; longer runs are 252 plus their
    // index in rig::ZERE_LONG_RUNS.
    if (run <= 253) {
        return run == 0 ? 0 : static_cast<uint32_t>(run - 2);
    }
    return 252 + static_cast<uint32_t>(std::find(std::begin(rig::ZERE_LONG_RUNS), std::end(rig::ZERE_LONG_RUNS), run) -
                                       std::begin(rig::ZERE_LONG_RUNS));
}

// The long runs and literal counts, longest first.
constexpr int32_t LONG_RUNS[] = {3074, 2050, 1026, 514};
// Longest first, so find_if picks the biggest chunk that fits.
constexpr int32_t LONG_LITERALS[] = {1024, 512, 256, 128};

// Splits `zeros` zero samples into representable runs. A trailing run (up to
// the band's end) may be longer than the zeros left: the decoder drops what
// passes the end.
std::vector<int32_t> SplitRun(int32_t zeros, bool trailing) {
    // Example, not trailing: 600 zeros give 514 and then 86, and 255 give 250 and 5. Trailing: 300
    // zeros give one run of 514, and 1 zero gives a run of 3.
    std::vector<int32_t> runs;
    while (zeros > 0) {
        // A trailing rest of up to 3074 zeros is covered by one run, rounded up to 3 or to the
        // shortest long run that reaches it.
        if (trailing && zeros <= LONG_RUNS[0]) {
            int32_t run = std::max(zeros, 3);
            if (run > 253) {
                run =
                    *std::find_if(std::rbegin(LONG_RUNS), std::rend(LONG_RUNS), [&](int32_t r) { return r >= zeros; });
            }
            runs.push_back(run);
            break;
        }
        // The rest must be empty or a run again (3 or more).
        auto fits = [&](int32_t run) { return run <= zeros && (zeros - run == 0 || zeros - run >= 3 || trailing); };
        int32_t run = 0;
        for (int32_t candidate : LONG_RUNS) {
            if (fits(candidate)) {
                run = candidate;
                break;
            }
        }
        // Without a long run that fits, up to 253 zeros are taken. Only 254 or 255 zeros would
        // leave 1 or 2, so the run drops by 3 to leave 4 or 5.
        if (run == 0) {
            run = std::min(zeros, 253);
            if (!fits(run)) {
                run -= 3;
            }
        }
        runs.push_back(run);
        zeros -= run;
    }
    return runs;
}

// Holds one plane's coder, raw bit writer and largest model size. Run must succeed before Finish,
// and the plane must outlive the writer.
template <typename E>
class PlaneWriter {
public:
    explicit PlaneWriter(const ZereCoefficientPlane& plane) : plane(plane) {}

    // Band 0 is coded by prediction and every other band with its own step. The first failure
    // stops the plane, and EncodePlane discards the partly written coder.
    bool Run() {
        for (int32_t index = 0; index < ZERE_BANDS; ++index) {
            const rig::zere_band band = rig::ZereBand(index, plane.W, plane.H);
            // start is the band's top-left sample; consecutive band rows lie band.RowStep plane
            // rows apart.
            const int16_t* start = plane.samples.data() + static_cast<intptr_t>(band.Y) * plane.W + band.X;
            const intptr_t rowStep = static_cast<intptr_t>(band.RowStep) * plane.W;
            if (!(index == 0 ? Low(start, rowStep, band.Width, band.Height)
                             : High(start, rowStep, band.Width, band.Height, plane.steps[index]))) {
                return false;
            }
        }
        Escapes();
        return true;
    }

    // The coded plane is the arithmetic byte count and the raw byte count as LE32 at offsets 0 and
    // 4, then the arithmetic bytes after ZERE_PLANE_HEADER_BYTES, then the raw bytes.
    ZereCodedPlane Finish() {
        const std::vector<uint8_t> arithmetic = E::Finish(coder);
        const std::vector<uint8_t> rawBytes = raw.Finish();
        ZereCodedPlane coded;
        coded.largestModelBytes = largestModelBytes;
        coded.bytes.resize(rig::ZERE_PLANE_HEADER_BYTES + arithmetic.size() + rawBytes.size());
        StoreLE32(coded.bytes.data(), static_cast<uint32_t>(arithmetic.size()));
        StoreLE32(coded.bytes.data() + 4, static_cast<uint32_t>(rawBytes.size()));
        std::copy(arithmetic.begin(), arithmetic.end(), coded.bytes.begin() + rig::ZERE_PLANE_HEADER_BYTES);
        std::copy(rawBytes.begin(), rawBytes.end(),
                  coded.bytes.begin() + rig::ZERE_PLANE_HEADER_BYTES + static_cast<std::ptrdiff_t>(arithmetic.size()));
        return coded;
    }

private:
    // The band's samples in row order.
    static std::vector<int32_t> Gather(const int16_t* start, intptr_t rowStep, int32_t width, int32_t height) {
        std::vector<int32_t> samples;
        samples.reserve(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y) {
            samples.insert(samples.end(), start + y * rowStep, start + y * rowStep + width);
        }
        return samples;
    }

    static bool IsConstant(const std::vector<int32_t>& values) {
        return std::all_of(values.begin(), values.end(), [&](int32_t v) { return v == values[0]; });
    }

    // A constant band costs only a raw flag of 1 and its value in 16 bits. Otherwise it writes a
    // flag of 0, the largest delta, the first sample, then each delta's magnitude in the
    // arithmetic stream and its sign in the raw one.
    bool Low(const int16_t* start, intptr_t rowStep, int32_t width, int32_t height) {
        const std::vector<int32_t> samples = Gather(start, rowStep, width, height);
        if (IsConstant(samples)) {
            raw.Put(1, 1);
            raw.Put(static_cast<uint32_t>(samples[0]), 16);
            return true;
        }
        // The deltas from the decoder's own predictions, cut to 16 bits: the
        // plane keeps the low 16 bits of every sum.
        std::vector<int32_t> deltas;
        // The first sample is sent raw, so the deltas start at x = 1 on row 0.
        uint32_t left = static_cast<uint32_t>(samples[0]);
        uint32_t maxDelta = 0;
        for (int32_t y = 0; y < height; ++y) {
            const int16_t* row = start + y * rowStep;
            for (int32_t x = y == 0 ? 1 : 0; x < width; ++x) {
                const uint32_t prediction = rig::ZereLowPrediction(left, row, rowStep, x, y);
                // The delta is cut to 16 bits so that prediction plus delta gives the sample again
                // modulo 65536. Example: sample 32000 with prediction -32000 gives delta -1536,
                // and -33536 + 65536 = 32000.
                const int32_t delta = static_cast<int16_t>(static_cast<uint32_t>(row[x]) - prediction);
                deltas.push_back(delta);
                maxDelta = std::max(maxDelta, static_cast<uint32_t>(std::abs(delta)));
                // left carries the value the decoder rebuilds, not the stored sample.
                left = prediction + static_cast<uint32_t>(delta);
            }
        }
        raw.Put(0, 1);
        raw.Put(maxDelta, 16);
        raw.Put(static_cast<uint32_t>(samples[0]), 16);
        // The largest model size over all bands and planes sets the level's scratch size.
        largestModelBytes = std::max(largestModelBytes, rig::ZereLowModelBytes(E::VERSION, maxDelta));
        typename E::Model model(static_cast<int32_t>(maxDelta), MagnitudeAlphabet(maxDelta));
        for (int32_t delta : deltas) {
            if (!model.Encode(coder, static_cast<uint32_t>(std::abs(delta)), maxDelta + 1)) {
                return false;
            }
            // Zero carries no sign bit.
            if (delta != 0) {
                raw.Put(delta < 0 ? 1 : 0, 1);
            }
        }
        return true;
    }

    bool High(const int16_t* start, intptr_t rowStep, int32_t width, int32_t height, uint16_t step) {
        const std::vector<int32_t> samples = Gather(start, rowStep, width, height);
        // Every sample must be a multiple of a nonzero step, which Quantise guarantees; anything
        // else fails the plane.
        if (step == 0 || std::any_of(samples.begin(), samples.end(), [&](int32_t v) { return v % step != 0; })) {
            return false;
        }
        raw.Put(step, 16);
        if (IsConstant(samples)) {
            raw.Put(1, 1);
            raw.Put(static_cast<uint32_t>(samples[0] / step), 16);
            return true;
        }
        uint32_t maxMagnitude = 0;
        for (int32_t v : samples) {
            maxMagnitude = std::max(maxMagnitude, static_cast<uint32_t>(std::abs(v / step)));
        }
        raw.Put(0, 1);
        raw.Put(maxMagnitude, 16);
        largestModelBytes = std::max(largestModelBytes, rig::ZereHighModelBytes(E::VERSION, maxMagnitude, step));
        // One magnitude model exists for each context from 0 to lastModel.
        const int32_t lastModel = rig::ZereBitLength(maxMagnitude * step, E::VERSION);
        std::vector<typename E::Model> magnitudes;
        for (int32_t i = 0; i <= lastModel; ++i) {
            magnitudes.emplace_back(static_cast<int32_t>(maxMagnitude), MagnitudeAlphabet(maxMagnitude));
        }
        typename E::Model literals(rig::ZERE_LITERAL_SYMBOLS - 1, rig::ZERE_LITERAL_SYMBOLS);
        typename E::Model runs(rig::ZERE_RUN_SYMBOLS - 1, rig::ZERE_RUN_SYMBOLS);

        auto sign = [&](int32_t v) {
            if (v != 0) {
                raw.Put(v < 0 ? 1 : 0, 1);
            }
        };
        // The first sample is coded as a plain value, outside the models, so the groups start at
        // position 1.
        coder.EncodeValue(static_cast<uint32_t>(std::abs(samples[0] / step)), maxMagnitude + 1);
        sign(samples[0]);

        auto literal = [&](int32_t position) {
            const int32_t x = position % width, y = position / width;
            const int32_t sum = rig::ZereHighNeighbourhood(start, rowStep, width, x, y);
            // The context is the bit length of a quarter of the neighbourhood sum, capped at the
            // last model.
            const int32_t context = std::min(rig::ZereBitLength(static_cast<uint32_t>(sum / 4), E::VERSION), lastModel);
            const int32_t v = samples[position];
            if (!magnitudes[context].Encode(coder, static_cast<uint32_t>(std::abs(v / step)), maxMagnitude + 1)) {
                return false;
            }
            sign(v);
            return true;
        };
        // Each group is a literal count followed by a run length. A symbol the escaped model has
        // not yet seen is also written in raw bits.
        auto group = [&](int32_t literalCount, int32_t run) {
            const uint32_t literalSymbol = LiteralSymbol(literalCount), runSymbol = RunSymbol(run);
            bool isNew = false;
            if (!literals.EncodeEscaped(coder, literalSymbol, rig::ZERE_LITERAL_SYMBOLS, isNew)) {
                return false;
            }
            if (isNew) {
                raw.Put(literalSymbol, rig::ZERE_LITERAL_BITS);
            }
            if (!runs.EncodeEscaped(coder, runSymbol, rig::ZERE_RUN_SYMBOLS, isNew)) {
                return false;
            }
            if (isNew) {
                raw.Put(runSymbol, rig::ZERE_RUN_BITS);
            }
            return true;
        };

        const int32_t count = static_cast<int32_t>(samples.size());
        auto zerosFrom = [&](int32_t position) {
            int32_t end = position;
            while (end < count && samples[end] == 0) {
                ++end;
            }
            return end - position;
        };
        // Zeros go as a run when three or more follow each other, or when
        // they reach the band's end; one or two go as literals.
        for (int32_t position = 1; position < count;) {
            // Finds where the next three or more zeros start, or where zeros reach the band's end;
            // shorter zero stretches before that become literals. Example: 5 0 0 7 0 0 0 0 9 gives
            // 4 literals and a run of 4.
            int32_t literalEnd = position;
            int32_t zeros = 0;
            for (; literalEnd < count; ++literalEnd) {
                zeros = zerosFrom(literalEnd);
                if (zeros >= 3 || literalEnd + zeros == count) {
                    break;
                }
                zeros = 0;
            }
            int32_t literalCount = literalEnd - position;
            // Codes the group and then its literals, moving position past both.
            auto code = [&](int32_t literalsNow, int32_t run) {
                if (!group(literalsNow, run)) {
                    return false;
                }
                for (int32_t i = 0; i < literalsNow; ++i) {
                    if (!literal(position++)) {
                        return false;
                    }
                }
                position += run;
                return true;
            };
            // Example: 200 literals go as a group of 128, one of 59 and the final 13, and the runs
            // of the split groups are 0.
            while (literalCount > 59) {
                const int32_t* fit = std::find_if(std::begin(LONG_LITERALS), std::end(LONG_LITERALS),
                                                  [&](int32_t c) { return c <= literalCount; });
                const int32_t chunk = fit != std::end(LONG_LITERALS) ? *fit : 59;
                if (!code(chunk, 0)) {
                    return false;
                }
                literalCount -= chunk;
            }
            // Nothing is left when the chunks ended the band: the decoder
            // reads no further group.
            const std::vector<int32_t> parts = SplitRun(zeros, literalEnd + zeros == count);
            // The first run part shares a group with the remaining literals; further parts get
            // groups without literals.
            if ((literalCount > 0 || !parts.empty()) && !code(literalCount, parts.empty() ? 0 : parts[0])) {
                return false;
            }
            for (size_t i = 1; i < parts.size(); ++i) {
                if (!code(0, parts[i])) {
                    return false;
                }
            }
            // A trailing run may pass the end.
            position = std::min(position, count);
        }
        return true;
    }

    // Each row gets a flag for whether its right half holds any nonzero sample. The number of zero
    // flags is coded first, then each flag with frequencies zeros and total - zeros. Example: 8
    // rows with 6 zero flags code each zero row as [0, 6) of 8 and each other row as [6, 8).
    void Escapes() {
        const int32_t W = plane.W, H = plane.H;
        std::vector<uint8_t> flags(static_cast<size_t>(H));
        for (int32_t y = 0; y < H; ++y) {
            const int16_t* right = plane.samples.data() + static_cast<intptr_t>(y) * W + W / 2;
            flags[y] = std::any_of(right, right + W / 2, [](int16_t v) { return v != 0; }) ? 1 : 0;
        }
        const uint32_t total = static_cast<uint32_t>(H);
        const uint32_t zeros = static_cast<uint32_t>(std::count(flags.begin(), flags.end(), 0));
        coder.EncodeValue(zeros, total + 1);
        for (uint8_t flag : flags) {
            if (flag == 0) {
                coder.Encode(0, zeros, total);
            } else {
                coder.Encode(zeros, total - zeros, total);
            }
        }
    }

    const ZereCoefficientPlane& plane;
    typename E::Coder coder;
    ZereRawBitWriter raw;
    int32_t largestModelBytes = 0;
};

// On failure the coded plane has no bytes, and EncodeZereLevel checks for exactly that.
template <typename E>
ZereCodedPlane EncodePlane(const ZereCoefficientPlane& plane) {
    PlaneWriter<E> writer(plane);
    if (!writer.Run()) {
        return {};
    }
    return writer.Finish();
}

// One-dimensional analysis of n pairs into n low and n high values: the
// 9/7 pair that the fixed-point synthesis inverts (low-pass gain sqrt 2),
// or Haar (L = (a + b) / 2, H = a - b), with whole-sample symmetric extension.
constexpr double H0[] = {0.602949018236, 0.266864118443, -0.078223266529, -0.016864118443, 0.026748757411};
constexpr double H1[] = {1.115087052457, -0.591271763114, -0.057543526229, 0.091271763114};

// out must hold at least N values, with the lows in [0, n) and the highs in [n, 2n). Mirroring
// without repeating the edge makes at(-1) read x[1] and, with N = 8, at(9) read x[5]. Haar
// example: a = 6, b = 2 give 4 and 4.
void Analyse(const std::vector<double>& x, std::vector<double>& out, bool nineSeven) {
    const int32_t N = static_cast<int32_t>(x.size()), n = N / 2;
    auto at = [&](int32_t j) { return x[j < 0 ? -j : (j >= N ? 2 * N - 2 - j : j)]; };
    for (int32_t i = 0; i < n; ++i) {
        if (!nineSeven) {
            out[i] = (x[2 * i] + x[2 * i + 1]) / 2;
            out[n + i] = x[2 * i] - x[2 * i + 1];
            continue;
        }
        double low = 0, high = 0;
        for (int32_t k = -4; k <= 4; ++k) {
            low += H0[std::abs(k)] * at(2 * i + k);
        }
        for (int32_t k = -3; k <= 3; ++k) {
            high += H1[std::abs(k)] * at(2 * i + 1 + k);
        }
        out[i] = std::sqrt(2.0) * low;
        out[n + i] = -high / std::sqrt(2.0);
    }
}

// One forward level on the sub-image of level k: columns (low rows to the
// even rows, high rows to the odd ones), then rows (low half, high half).
void ForwardLevel(std::vector<double>& plane, int32_t W, int32_t H, int32_t level) {
    // The level's sub-image is w × h, and its rows lie 2^level plane rows apart. Keeping the lows
    // in the even rows lets the next level read them at twice that spacing; the lows in the left
    // half leave it the first w / 2 columns. The 9/7 pair is used only on lines at least the
    // minimum length, Haar otherwise.
    const int32_t w = W >> level, h = H >> level;
    auto at = [&](int32_t x, int32_t y) -> double& { return plane[static_cast<size_t>(y << level) * W + x]; };
    std::vector<double> line(static_cast<size_t>(h)), out(static_cast<size_t>(h));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) line[y] = at(x, y);
        Analyse(line, out, h >= rig::ZERE_97_MIN_COLUMN);
        for (int32_t i = 0; i < h / 2; ++i) {
            at(x, 2 * i) = out[i];
            at(x, 2 * i + 1) = out[h / 2 + i];
        }
    }
    line.resize(static_cast<size_t>(w));
    out.resize(static_cast<size_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) line[x] = at(x, y);
        Analyse(line, out, w >= rig::ZERE_97_MIN_ROW);
        for (int32_t x = 0; x < w; ++x) at(x, y) = out[x];
    }
}

// Rounds to the nearest multiple of step and clamps it to fit int16. Example: 100.4 with step 8
// gives 104, and the limit 4095 × 8 = 32760.
int16_t Quantise(double value, uint16_t step) {
    const long q = std::lround(value / step);
    const long limit = 32767 / step;
    return static_cast<int16_t>(std::clamp(q, -limit, limit) * step);
}

}  // namespace

// Any version other than 0 uses the range coder.
ZereCodedPlane EncodeZerePlane(int32_t version, const ZereCoefficientPlane& plane) {
    return version == 0 ? EncodePlane<Version0Coder>(plane) : EncodePlane<Version1Coder>(plane);
}

// The header is reserved first, because its first word, the scratch size, needs the largest model
// size of every plane. With no planes the size is computed for 0 × 0.
std::vector<uint8_t> EncodeZereLevel(int32_t version, const std::vector<ZereCoefficientPlane>& planes) {
    std::vector<uint8_t> level(rig::ZERE_LEVEL_HEADER_BYTES);
    int32_t largestModelBytes = 0;
    for (const ZereCoefficientPlane& plane : planes) {
        const ZereCodedPlane coded = EncodeZerePlane(version, plane);
        if (coded.bytes.empty()) {
            return {};
        }
        largestModelBytes = std::max(largestModelBytes, coded.largestModelBytes);
        level.insert(level.end(), coded.bytes.begin(), coded.bytes.end());
    }
    const int32_t W = planes.empty() ? 0 : planes[0].W, H = planes.empty() ? 0 : planes[0].H;
    StoreLE32(level.data(), static_cast<uint32_t>(rig::ZereScratchBytes(W, H, largestModelBytes)));
    return level;
}

std::vector<ZereCoefficientPlane> ZereForwardPlanes(const uint8_t* rgba, int32_t width, int32_t height,
                                                    const ZereTextureOptions& options) {
    int32_t W = width, H = height;
    rig::ZereTCCheckSizes1(W, H);
    const bool shiftMode = (options.flags & rig::ZereShiftMode) != 0;
    const int32_t planeCount = (options.flags & rig::ZereAlpha) != 0 ? 4 : 3;
    std::vector<std::vector<double>> values(planeCount, std::vector<double>(static_cast<size_t>(W) * H));
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // The min() calls repeat the last image row and column for any plane position beyond
            // width or height.
            const uint8_t* pixel =
                rgba + (static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4;
            const int32_t r = pixel[0], g = pixel[1], b = pixel[2], a = pixel[3];
            int32_t p[4];
            if (shiftMode) {
                // Shift mode scales each channel by 4. The other mode keeps red and blue as
                // differences from green, with a mean term: r = 200, g = 100, b = 50 give 100, -50
                // and 100 + 50 / 4 = 112.
                p[0] = r * 4, p[1] = g * 4, p[2] = b * 4, p[3] = a * 4;
            } else {
                p[1] = r - g;
                p[2] = b - g;
                p[0] = g + (p[1] + p[2]) / 4;
                p[3] = a;
            }
            for (int32_t i = 0; i < planeCount; ++i) {
                values[i][static_cast<size_t>(y) * W + x] = p[i];
            }
        }
    }
    std::vector<ZereCoefficientPlane> planes(planeCount);
    for (int32_t i = 0; i < planeCount; ++i) {
        for (int32_t level = 0; level < ZERE_LEVELS; ++level) {
            ForwardLevel(values[i], W, H, level);
        }
        ZereCoefficientPlane& plane = planes[i];
        plane.W = W;
        plane.H = H;
        plane.samples.resize(values[i].size());
        for (int32_t index = 0; index < ZERE_BANDS; ++index) {
            const rig::zere_band band = rig::ZereBand(index, W, H);
            // Band 0 keeps step 1. The other bands go in threes, from the last entry of
            // options.steps backwards: bands 1 to 3 use steps[ZERE_LEVELS - 1] and bands 4 to 6
            // use steps[ZERE_LEVELS - 2].
            const uint16_t step = index == 0 ? 1 : options.steps[ZERE_LEVELS - 1 - (index - 1) / 3];
            plane.steps[index] = step;
            for (int32_t y = 0; y < band.Height; ++y) {
                for (int32_t x = 0; x < band.Width; ++x) {
                    const size_t at = static_cast<size_t>(band.Y + y * band.RowStep) * W + band.X + x;
                    plane.samples[at] = Quantise(values[i][at], step);
                }
            }
        }
    }
    return planes;
}

std::vector<uint8_t> EncodeZereTexture(const uint8_t* rgba, int32_t width, int32_t height,
                                       const ZereTextureOptions& options) {
    const bool alpha = (options.flags & rig::ZereAlpha) != 0;
    // The raw form is each pixel's red, green and blue, plus alpha only when ZereAlpha is set.
    if (int64_t{width} * height <= rig::ZERE_RAW_MAX_PIXELS) {
        std::vector<uint8_t> bytes;
        for (int64_t i = 0; i < int64_t{width} * height; ++i) {
            bytes.insert(bytes.end(), rgba + 4 * i, rgba + 4 * i + (alpha ? 4 : 3));
        }
        return bytes;
    }
    return EncodeZereLevel((options.flags & rig::ZereVersion1) != 0 ? 1 : 0,
                           ZereForwardPlanes(rgba, width, height, options));
}
