#pragma once
// Writes the LZ steps of a compressed section's three output runs, as given,
// under the given stream headers: Voduz1 (type 2) with the range coder and
// adaptive models, Rezad0 (type 1) with the bit-wise coder and bucketed
// models, each model opened and fed exactly as the decoder opens and reads
// it. Nothing checks that the steps rebuild any data or stay inside the
// section: the section compressor writes the steps of its parse, and the
// bounds tests write steps that a decoder must refuse.

#include <cstdint>
#include <vector>

#include "ModelRuntime/LzStream.h"

struct LzStep {
    int32_t code = 0;      // 0: one literal; 1-64: a match of rig::MatchLength(code) bytes
    int32_t distance = 0;  // of a match: 1 repeats the previous byte
    uint8_t literal = 0;

    static LzStep Literal(uint8_t value) { return LzStep{0, 0, value}; }
    static LzStep Match(int32_t code, int32_t distance) { return LzStep{code, distance, 0}; }
};

struct LzRun {
    rig::lz_stream_header header{};
    std::vector<LzStep> steps;
};

// The stored bytes: the three headers as words in the file's byte order, then
// the coded stream (Rezad0: words in the file's order too). Voduz1 literals go
// to the literal model of their section offset modulo 4, counted from the
// first run's first step. A run without steps codes nothing (its stop must
// equal the previous one). False when a step cannot be coded: a distance
// below 1, a code above 64, or a literal, length code or distance part that
// is new to its model but outside the range the decoder reads new values from
// (or new to a model already full).
bool WriteLzSection(int32_t compressionType, const LzRun (&runs)[rig::LZ_RUN_COUNT], bool bigEndian,
                    std::vector<uint8_t>& stored);

// The headers alone, as words in the file's byte order.
void AppendLzSectionHeaders(const LzRun (&runs)[rig::LZ_RUN_COUNT], bool bigEndian, std::vector<uint8_t>& stored);
void AppendWord(uint32_t word, bool bigEndian, std::vector<uint8_t>& stored);
