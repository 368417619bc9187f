// The band and plane decoders of both Zere versions, written once over the
// two arithmetic decoders.

#include "ModelRuntime/ZerePlane.h"

#include <algorithm>

#include "Console/ByteOrder.h"
#include "ModelRuntime/Log.h"

namespace rig {

namespace {

// What a version takes from its arithmetic decoder.
struct Version0 {
    // VERSION is what ZereBitLength receives, so this version caps every bit length at 15, and
    // with it the number of high-band magnitude models at 16.
    static constexpr int32_t VERSION = 0;
    using Bits = bitwise::_ARITHBITS;
    using Model = bitwise::ARITHDATA;
    static void Start(Bits& bits, const uint8_t* bytes, const uint8_t* end) {
        bitwise::ArithBitsStart(bits, bytes, end);
    }
    // GetValue decodes one value below `total` in a single call. Get reads the target without
    // consuming it, and Remove then consumes a chosen range. ReadEscapes needs that split to pick
    // a row flag by comparing the target.
    static uint32_t GetValue(Bits& bits, uint32_t total) { return bitwise::ArithBitsGetValue(bits, total); }
    // The target is taken without consuming, as ArithBitsGetValue computes it.
    static uint32_t Get(Bits& bits, uint32_t total) { return bitwise::ArithBitsTarget(bits, total); }
    static void Remove(Bits& bits, uint32_t start, uint32_t size, uint32_t total) {
        bitwise::ArithBitsRemove(bits, start, size, total);
    }
    static int32_t AllocSize(int32_t alphabetSize) { return bitwise::Arith_decompress_alloc_size(alphabetSize); }
    static Model* Open(void* memory, int32_t maxValue, int32_t alphabetSize) {
        return bitwise::Arith_open(memory, nullptr, maxValue, alphabetSize);
    }
    static int32_t Decompress(Model& model, Bits& bits) { return bitwise::Arith_decompress(model, bits); }
    static bool IsNew(int32_t decoded) { return bitwise::ArithIsNewSymbol(decoded); }
    static void SetNew(Model& model, int32_t handle, uint32_t symbol) {
        bitwise::ArithSetNewSymbol(model, handle, symbol);
    }
};

// Version1 has the same interface over the range decoder. Its VERSION of 1 leaves bit lengths
// uncapped.
struct Version1 {
    static constexpr int32_t VERSION = 1;
    using Bits = range::_ARITHBITS;
    using Model = range::ARITHDATA;
    static void Start(Bits& bits, const uint8_t* bytes, const uint8_t* end) {
        range::ArithBitsGetStart(bits, bytes, end);
    }
    static uint32_t GetValue(Bits& bits, uint32_t total) { return range::ArithBitsGetValue(bits, total); }
    static uint32_t Get(Bits& bits, uint32_t total) { return range::ArithBitsGet(bits, total); }
    static void Remove(Bits& bits, uint32_t start, uint32_t size, uint32_t total) {
        range::ArithBitsRemove(bits, start, size, total);
    }
    static int32_t AllocSize(int32_t alphabetSize) { return range::Arith_decompress_alloc_size(alphabetSize); }
    static Model* Open(void* memory, int32_t maxValue, int32_t alphabetSize) {
        return range::Arith_open(memory, nullptr, maxValue, alphabetSize);
    }
    static int32_t Decompress(Model& model, Bits& bits) { return range::Arith_decompress(model, bits); }
    static bool IsNew(int32_t decoded) { return range::ArithIsNewSymbol(decoded); }
    static void SetNew(Model& model, int32_t handle, uint32_t symbol) {
        range::ArithSetNewSymbol(model, handle, symbol);
    }
};

// Rounds up to a multiple of 16 in 64 bits before narrowing, e.g. 33 becomes 48 and 48 stays 48.
constexpr int32_t RoundUp16(int64_t bytes) { return static_cast<int32_t>((bytes + 15) & ~int64_t{15}); }

// A magnitude alphabet of M + 1 symbols; a model holds at most 65535, and
// the 65536th value of M = 65535 would be refused as a new symbol.
int32_t MagnitudeAlphabet(uint32_t maxMagnitude) {
    // For example, M = 10 gives 11 symbols, and M = 65535 is held at 65535.
    return static_cast<int32_t>(std::min<uint32_t>(maxMagnitude + 1, 65535));
}

template <typename V>
int32_t HighContextTableBytes(int32_t models) {
    // The table holds one model pointer per context. It is rounded to 16 so the first model starts
    // 16 bytes aligned relative to the memory: 17 pointers of 8 bytes take 136 bytes, rounded to
    // 144.
    return RoundUp16(static_cast<int64_t>(models) * static_cast<int64_t>(sizeof(typename V::Model*)));
}

template <typename V>
int32_t HighModelBytes(uint32_t maxMagnitude, uint32_t step) {
    // There is one model per context 0..L, where L is the bit length of M x Q. For example, M =
    // 100 and Q = 3 give 300, which is 9 bits long, so 10 models.
    const int32_t models = ZereBitLength(maxMagnitude * step, V::VERSION) + 1;
    // The sum follows DecodeHigh's carving order exactly: the table, the magnitude models, then
    // the literal model and the run model.
    const int64_t bytes = HighContextTableBytes<V>(models) +
                          static_cast<int64_t>(models) * V::AllocSize(MagnitudeAlphabet(maxMagnitude)) +
                          V::AllocSize(ZERE_LITERAL_SYMBOLS) + V::AllocSize(ZERE_RUN_SYMBOLS);
    return static_cast<int32_t>(bytes);
}

// One symbol of a model; a new one's value comes from `readNew`.
template <typename V, typename ReadNew>
bool DecodeSymbol(typename V::Model& model, typename V::Bits& bits, uint32_t& symbol, ReadNew readNew) {
    // A negative result means the stream asks for a new symbol in a model with no room left. A
    // handle that IsNew accepts is filled from readNew and registered, so later codings of that
    // symbol decode directly.
    const int32_t decoded = V::Decompress(model, bits);
    if (decoded < 0) {
        RIG_ERROR(TextureLogMessage, "Zere stream asks a full model for a new symbol");
        return false;
    }
    if (V::IsNew(decoded)) {
        symbol = readNew();
        V::SetNew(model, decoded, symbol);
    } else {
        symbol = static_cast<uint32_t>(decoded);
    }
    return true;
}

// modelBytes is what the stored scratch leaves after the row flags.
bool ModelFits(const char* band, int32_t needed, int32_t modelBytes) {
    if (needed <= modelBytes) {
        return true;
    }
    RIG_ERROR(TextureLogMessage, "Zere %s band needs %d bytes of model memory, the stored scratch leaves %d", band,
              needed, modelBytes);
    return false;
}

bool StreamsHold(bool arithmeticOverrun, const zere_raw_bits& raw) {
    // Fails if either stream overran. When both did, the message names the raw bit stream.
    if (arithmeticOverrun || raw.Overrun) {
        RIG_ERROR(TextureLogMessage, "Zere plane reads past its %s stream",
                  raw.Overrun ? "raw bit" : "arithmetic-coded");
        return false;
    }
    return true;
}

// Multiplies and negates in 32-bit unsigned arithmetic, then keeps the low 16 bits. For example,
// magnitude 5, step 3 and negative give 0 - 15, which becomes -15.
inline int16_t Signed(uint32_t magnitude, uint32_t step, bool negative) {
    const uint32_t value = magnitude * step;
    return static_cast<int16_t>(negative ? 0u - value : value);
}

// Decodes the LL band. A raw flag bit selects a constant band. Otherwise it reads a 16-bit maximum
// delta and a 16-bit seed, then codes each further sample as its prediction plus a delta: the
// magnitude comes from one adaptive model, the sign from a raw bit.
template <typename V>
bool DecodeLow(typename V::Bits& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
               int32_t height, void* modelMemory, int32_t modelBytes) {
    // A constant band is one 16-bit raw value copied into every sample, with no model opened.
    if (ZereRawBitsGet(raw, 1) != 0) {
        fill_rect(start, rowStep, width, height, static_cast<int16_t>(ZereRawBitsGet(raw, 16)));
        return true;
    }
    const uint32_t maxDelta = ZereRawBitsGet(raw, 16);
    if (!ModelFits("low", ZereLowModelBytes(V::VERSION, maxDelta), modelBytes)) {
        return false;
    }
    // The model is opened afresh in the shared memory, over whatever an earlier band left there.
    typename V::Model& model = *V::Open(modelMemory, static_cast<int32_t>(maxDelta), MagnitudeAlphabet(maxDelta));
    // A new magnitude is read from the arithmetic stream as a value in 0..maxDelta.
    auto readNew = [&] { return V::GetValue(bits, maxDelta + 1); };

    // Sums in 32 bits; the plane keeps their low 16 bits and the running left
    // value the whole sum.
    uint32_t left = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ZereRawBitsGet(raw, 16))));
    // The seed fills the first sample, so row 0 starts at x = 1.
    start[0] = static_cast<int16_t>(left);
    for (int32_t y = 0; y < height; ++y) {
        int16_t* row = start + static_cast<intptr_t>(y) * rowStep;
        for (int32_t x = y == 0 ? 1 : 0; x < width; ++x) {
            const uint32_t prediction = ZereLowPrediction(left, row, rowStep, x, y);
            uint32_t magnitude;
            if (!DecodeSymbol<V>(model, bits, magnitude, readNew)) {
                return false;
            }
            // A sign bit is read only for a nonzero magnitude, so a zero delta takes no raw bit.
            const bool negative = magnitude != 0 && ZereRawBitsGet(raw, 1) != 0;
            // For example, prediction 32760 plus magnitude 20 leaves left at 32780, and the plane
            // stores -32756.
            left = prediction + (negative ? 0u - magnitude : magnitude);
            row[x] = static_cast<int16_t>(left);
        }
    }
    return true;
}

// Decodes a high band. After a 16-bit step Q and a constant flag, it reads a 16-bit maximum
// magnitude M. The first sample is read directly, and the rest arrive as groups: a literal-count
// symbol, that many context-coded literals, then a zero-run symbol's zeros.
template <typename V>
bool DecodeHigh(typename V::Bits& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                int32_t height, void* modelMemory, int32_t modelBytes) {
    // The step is read before the constant flag, so a constant band's 16-bit value is also
    // multiplied by it.
    const uint32_t step = ZereRawBitsGet(raw, 16);
    if (ZereRawBitsGet(raw, 1) != 0) {
        fill_rect(start, rowStep, width, height, static_cast<int16_t>(ZereRawBitsGet(raw, 16) * step));
        return true;
    }
    const uint32_t maxMagnitude = ZereRawBitsGet(raw, 16);
    if (!ModelFits("high", HighModelBytes<V>(maxMagnitude, step), modelBytes)) {
        return false;
    }
    // create_decomp_contexts: the table of magnitude models, those models,
    // then the literal-count and zero-run models.
    using Model = typename V::Model;
    // L is the last context index; contexts above it are clamped to it.
    const int32_t lastModel = ZereBitLength(maxMagnitude * step, V::VERSION);
    char* memory = static_cast<char*>(modelMemory);
    // The pointer table sits at the start of the model memory, with the models carved after it in
    // the order HighModelBytes sums them.
    Model** magnitudes = reinterpret_cast<Model**>(memory);
    memory += HighContextTableBytes<V>(lastModel + 1);
    const int32_t alphabet = MagnitudeAlphabet(maxMagnitude);
    for (int32_t i = 0; i <= lastModel; ++i) {
        magnitudes[i] = V::Open(memory, static_cast<int32_t>(maxMagnitude), alphabet);
        memory += V::AllocSize(alphabet);
    }
    Model& literals = *V::Open(memory, ZERE_LITERAL_SYMBOLS - 1, ZERE_LITERAL_SYMBOLS);
    memory += V::AllocSize(ZERE_LITERAL_SYMBOLS);
    Model& runs = *V::Open(memory, ZERE_RUN_SYMBOLS - 1, ZERE_RUN_SYMBOLS);

    auto readMagnitude = [&] { return V::GetValue(bits, maxMagnitude + 1); };

    // The first sample uses no context model. Its magnitude is one GetValue over M + 1 values, and
    // its sign is a raw bit when it is nonzero.
    uint32_t first = readMagnitude();
    start[0] = Signed(first, step, first != 0 && ZereRawBitsGet(raw, 1) != 0);

    const int64_t samples = static_cast<int64_t>(width) * height;
    // A stream of groups that hold nothing would never end the band.
    int64_t groupsLeft = 2 * samples + 2;
    // These are the coordinates of position 1: (1, 0), or (0, 1) when the band is one sample wide.
    int32_t x = 1 % width, y = 1 / width;
    for (int64_t position = 1; position < samples;) {
        if (--groupsLeft < 0) {
            RIG_ERROR(TextureLogMessage, "Zere high band of %lld samples does not end",
                      static_cast<long long>(samples));
            return false;
        }
        uint32_t literalSymbol, runSymbol;
        // The literal-count symbol comes first, then the run symbol. A new symbol of either takes
        // 6 or 8 raw bits.
        if (!DecodeSymbol<V>(literals, bits, literalSymbol, [&] { return ZereRawBitsGet(raw, ZERE_LITERAL_BITS); }) ||
            !DecodeSymbol<V>(runs, bits, runSymbol, [&] { return ZereRawBitsGet(raw, ZERE_RUN_BITS); })) {
            return false;
        }
        // Symbols below 60 are counts themselves, and 60 and up mean 128 << (s - 60), e.g. 61
        // means 256. The end is clamped to the band.
        const int64_t literalEnd = std::min<int64_t>(position + ZereLiteralCount(literalSymbol), samples);
        for (; position < literalEnd; ++position) {
            const int32_t sum = ZereHighNeighbourhood(start, rowStep, width, x, y);
            // For example, a neighbourhood sum of 37 gives 9, whose bit length 4 picks model 4
            // when L is at least 4.
            const int32_t context = std::min(ZereBitLength(static_cast<uint32_t>(sum / 4), V::VERSION), lastModel);
            uint32_t magnitude;
            if (!DecodeSymbol<V>(*magnitudes[context], bits, magnitude, readMagnitude)) {
                return false;
            }
            // The sample is written at once, since the next literal's neighbourhood reads it.
            start[static_cast<intptr_t>(y) * rowStep + x] =
                Signed(magnitude, step, magnitude != 0 && ZereRawBitsGet(raw, 1) != 0);
            if (++x == width) {
                x = 0;
                ++y;
            }
        }
        // Zeros a row piece at a time.
        const int64_t runEnd = std::min<int64_t>(position + ZereZeroRun(runSymbol), samples);
        while (position < runEnd) {
            // A span stops at the row's end, because band rows lie rowStep samples apart in the
            // plane.
            const int32_t span = static_cast<int32_t>(std::min<int64_t>(runEnd - position, width - x));
            std::fill_n(start + static_cast<intptr_t>(y) * rowStep + x, span, int16_t{0});
            position += span;
            x += span;
            if (x == width) {
                x = 0;
                ++y;
            }
        }
        // Stops after the first group in which either stream overran. StreamsHold then logs it and
        // returns false.
        if (bits.Overrun || raw.Overrun) {
            return StreamsHold(bits.Overrun, raw);
        }
    }
    return true;
}

// Reads one flag per row. A count z in 0..H comes first. Then each row decodes a two-way choice
// with fixed frequencies z for flag 0 and H - z for flag 1 out of H. With z = 0, every row takes
// flag 1.
template <typename V>
void ReadEscapes(typename V::Bits& bits, uint8_t* rowFlags, int32_t H) {
    const uint32_t total = static_cast<uint32_t>(H);
    const uint32_t zeros = V::GetValue(bits, total + 1);
    for (int32_t y = 0; y < H; ++y) {
        if (V::Get(bits, total) < zeros) {
            rowFlags[y] = 0;
            V::Remove(bits, 0, zeros, total);
        } else {
            rowFlags[y] = 1;
            V::Remove(bits, zeros, total - zeros, total);
        }
    }
}

// Returns 8 + A + R on success. The 13 bands are decoded in ZereBand order, and the row flags come
// last only when asked for.
template <typename V>
int32_t PlaneDecode(const uint8_t* bytes, int32_t byteCount, int16_t* plane, int32_t W, int32_t H, uint8_t* rowFlags,
                    void* modelMemory, int32_t modelBytes) {
    if (byteCount < ZERE_PLANE_HEADER_BYTES) {
        RIG_ERROR(TextureLogMessage, "Zere plane header needs %d bytes, %d are left", ZERE_PLANE_HEADER_BYTES,
                  byteCount);
        return -1;
    }
    const uint32_t arithmeticBytes = LoadLE32(bytes), rawBytes = LoadLE32(bytes + 4);
    // Summed in 64 bits, so two large stored sizes cannot wrap below byteCount.
    const uint64_t planeBytes = uint64_t{ZERE_PLANE_HEADER_BYTES} + arithmeticBytes + rawBytes;
    if (planeBytes > static_cast<uint64_t>(byteCount)) {
        RIG_ERROR(TextureLogMessage, "Zere plane of %u + %u coded bytes runs past the %d bytes left", arithmeticBytes,
                  rawBytes, byteCount);
        return -1;
    }
    // The arithmetic decoder may read on into the bytes behind its stream,
    // as far as the level's end.
    typename V::Bits bits;
    V::Start(bits, bytes + ZERE_PLANE_HEADER_BYTES, bytes + byteCount);
    zere_raw_bits raw;
    // The raw stream starts after the A arithmetic bytes and is bounded to exactly R bytes.
    const uint8_t* rawStart = bytes + ZERE_PLANE_HEADER_BYTES + arithmeticBytes;
    ZereRawBitsStart(raw, rawStart, rawStart + rawBytes);

    for (int32_t index = 0; index < ZERE_BANDS; ++index) {
        const zere_band band = ZereBand(index, W, H);
        int16_t* start = plane + static_cast<intptr_t>(band.Y) * W + band.X;
        // Converts the band's row step from plane rows to samples. For example, the LL band of a
        // 64-wide plane steps 16 rows, which is 1024 samples.
        const int32_t rowStep = band.RowStep * W;
        const bool decoded =
            index == 0 ? DecodeLow<V>(bits, raw, start, rowStep, band.Width, band.Height, modelMemory, modelBytes)
                       : DecodeHigh<V>(bits, raw, start, rowStep, band.Width, band.Height, modelMemory, modelBytes);
        // Both streams are checked after every band, so a band that ran past its stream stops the
        // plane.
        if (!decoded || !StreamsHold(bits.Overrun, raw)) {
            return -1;
        }
    }
    // DecodePlanes passes null here when it decodes in scratch of its own.
    if (rowFlags) {
        ReadEscapes<V>(bits, rowFlags, H);
        if (!StreamsHold(bits.Overrun, raw)) {
            return -1;
        }
    }
    return static_cast<int32_t>(planeBytes);
}

}  // namespace

void ZereRawBitsStart(zere_raw_bits& bits, const uint8_t* bytes, const uint8_t* end) {
    // Start is kept for ZereRawBitsConsumed, and the buffer, count and overrun flag are cleared.
    bits = zere_raw_bits{bytes, bytes, end, 0, 0, false};
}

// Index 0 is LL at every 16th row and column. Indices 1-3 are HL, LH and HH of level 3, down to
// 10-12 of level 0. For example, W = H = 64 gives index 1 as {4, 0, 4, 4, 16} and index 12 as {32,
// 1, 32, 32, 2}.
zere_band ZereBand(int32_t index, int32_t W, int32_t H) {
    if (index <= 0) {
        return {0, 0, W / 16, H / 16, 16};
    }
    // HL, LH, HH of levels 3, 2, 1, 0.
    const int32_t level = ZERE_LEVELS - 1 - (index - 1) / 3;
    const int32_t kind = (index - 1) % 3;
    const int32_t step = 2 << level;
    const int32_t n = W / step, m = H / step;
    return {kind == 1 ? 0 : n, kind == 0 ? 0 : step / 2, n, m, step};
}

// Dispatches on the version number to the matching decoder's allocation size.
int32_t ZereLowModelBytes(int32_t version, uint32_t maxMagnitude) {
    const int32_t alphabet = MagnitudeAlphabet(maxMagnitude);
    return version == 0 ? Version0::AllocSize(alphabet) : Version1::AllocSize(alphabet);
}

int32_t ZereHighModelBytes(int32_t version, uint32_t maxMagnitude, uint32_t step) {
    return version == 0 ? HighModelBytes<Version0>(maxMagnitude, step) : HighModelBytes<Version1>(maxMagnitude, step);
}

int64_t ZereScratchBytes(int32_t W, int32_t H, int32_t largestModelBytes) {
    // The wavelet scratch and the model memory share the bytes after the row flags, so only the
    // larger counts. For example, 64 x 64 with no models gives 8192 + 64 = 8256.
    const int64_t bytes = std::max<int64_t>(int64_t{W} * H * 2, RoundUp16(largestModelBytes)) + RoundUp16(H);
    return bytes > INT32_MAX ? -1 : bytes;
}

// Rows lie rowStep samples apart, and only width samples of each are written.
void fill_rect(int16_t* start, int32_t rowStep, int32_t width, int32_t height, int16_t value) {
    for (int32_t y = 0; y < height; ++y) {
        std::fill_n(start + static_cast<intptr_t>(y) * rowStep, width, value);
    }
}

namespace zere0 {
// These wrappers instantiate the shared templates for version 0 on the bit-wise decoder's state.
bool decode_low(bitwise::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                int32_t height, void* modelMemory, int32_t modelBytes) {
    return DecodeLow<Version0>(bits, raw, start, rowStep, width, height, modelMemory, modelBytes);
}
bool decode_high_1(bitwise::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                   int32_t height, void* modelMemory, int32_t modelBytes) {
    return DecodeHigh<Version0>(bits, raw, start, rowStep, width, height, modelMemory, modelBytes);
}
void read_escapes(bitwise::_ARITHBITS& bits, uint8_t* rowFlags, int32_t H) { ReadEscapes<Version0>(bits, rowFlags, H); }
int32_t plane_decode(const uint8_t* bytes, int32_t byteCount, int16_t* plane, int32_t W, int32_t H, uint8_t* rowFlags,
                     void* modelMemory, int32_t modelBytes) {
    return PlaneDecode<Version0>(bytes, byteCount, plane, W, H, rowFlags, modelMemory, modelBytes);
}
}  // namespace zere0

namespace zere1 {
// These wrappers instantiate the same templates for version 1 on the range decoder's state.
bool decode_low(range::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                int32_t height, void* modelMemory, int32_t modelBytes) {
    return DecodeLow<Version1>(bits, raw, start, rowStep, width, height, modelMemory, modelBytes);
}
bool decode_high_1(range::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                   int32_t height, void* modelMemory, int32_t modelBytes) {
    return DecodeHigh<Version1>(bits, raw, start, rowStep, width, height, modelMemory, modelBytes);
}
void read_escapes(range::_ARITHBITS& bits, uint8_t* rowFlags, int32_t H) { ReadEscapes<Version1>(bits, rowFlags, H); }
int32_t plane_decode(const uint8_t* bytes, int32_t byteCount, int16_t* plane, int32_t W, int32_t H, uint8_t* rowFlags,
                     void* modelMemory, int32_t modelBytes) {
    return PlaneDecode<Version1>(bytes, byteCount, plane, W, H, rowFlags, modelMemory, modelBytes);
}
}  // namespace zere1

}  // namespace rig
