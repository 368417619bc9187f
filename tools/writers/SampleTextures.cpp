/*
 * Parses the sheet list and draws its sheets. ParseSampleTextures checks each line's fields and
 * turns it into a SampleTexture. Draw starts from a transparent sheet and has DrawCell paint the
 * first `frames` cells in place. Small helpers on ARGB words supply the styles, and every pattern
 * depends only on pixel position and cell number.
 */
#include "tools/writers/SampleTextures.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr uint32_t CLEAR = 0x00000000u;
constexpr uint32_t INK = 0xFFFFFFFFu;
constexpr int MAX_SIZE = 4096;

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// Scales only the alpha byte, rounded, and keeps red, green and blue: 0x80FF0000 at 0.5 gives
// alpha 64, so 0x40FF0000.
uint32_t WithAlpha(uint32_t argb, float alpha) {
    const uint32_t a = static_cast<uint32_t>(std::lround(static_cast<float>(Channel(argb, 24)) * alpha));
    return (a << 24) | (argb & 0x00FFFFFFu);
}

// Blends each of the four bytes on its own, alpha included, and rounds; t of 0 gives `from` and t
// of 1 gives `to`.
uint32_t Mix(uint32_t from, uint32_t to, float t) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>(Channel(from, shift));
        const float b = static_cast<float>(Channel(to, shift));
        result |= static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return result;
}

// A fixed hash of a lattice point: the same sheet on every host.
float Lattice(int x, int y, int cell) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(cell) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits of the mixed hash, divided by 65535, give a value in 0 .. 1; the
    // multiplications wrap at 32 bits.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Value noise on an 8 x 8 lattice that wraps at the cell's edges.
float Noise(int x, int y, int w, int h, int cell) {
    constexpr int LATTICE = 8;
    const float fx = static_cast<float>(x) * LATTICE / static_cast<float>(w);
    const float fy = static_cast<float>(y) * LATTICE / static_cast<float>(h);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    // Wrapping the far corner to 0 makes the last lattice column blend back into the first, so the
    // cell's right edge meets its left edge when tiled; rows work the same way.
    const int x1 = (x0 + 1) % LATTICE;
    const int y1 = (y0 + 1) % LATTICE;
    const float top = Lattice(x0, y0, cell) + (Lattice(x1, y0, cell) - Lattice(x0, y0, cell)) * sx;
    const float bottom = Lattice(x0, y1, cell) + (Lattice(x1, y1, cell) - Lattice(x0, y1, cell)) * sx;
    return top + (bottom - top) * sy;
}

// Crossing waves in 0 .. 1: each term has a whole number of periods across
// the cell, so its edges meet when tiled. The terms' weights add up to 1.
float Waves(int x, int y, int w, int h) {
    struct Term {
        int periodsX, periodsY;
        float weight, phase;
    };
    constexpr Term TERMS[] = {{1, 2, 0.5f, 0.0f}, {3, -1, 0.3f, 1.3f}, {2, 5, 0.2f, 2.1f}};
    constexpr float TWO_PI = 6.28318530717958647692f;
    float sum = 0.0f;
    for (const Term& term : TERMS) {
        const float along = static_cast<float>(term.periodsX * x) / static_cast<float>(w) +
                            static_cast<float>(term.periodsY * y) / static_cast<float>(h);
        sum += term.weight * std::sin(TWO_PI * along + term.phase);
    }
    // The weights sum to 1, so sum lies in -1 .. 1 and the result in 0 .. 1.
    return 0.5f + 0.5f * sum;
}

void DrawCell(Picture& sheet, const SampleTexture& texture, int cell) {
    const int w = texture.CellWidth();
    const int h = texture.CellHeight();
    // Cells run row by row: with 4 columns, cell 5 starts one cell right and one cell down. Pixels
    // past columns x w or rows x h are never drawn and stay clear.
    const int left = (cell % texture.columns) * w;
    const int top = (cell / texture.columns) * h;
    const uint32_t colour = texture.colours.front();
    if (texture.style == "flat") {
        sheet.FillRect(left, top, w, h, colour);
        const std::string number = std::to_string(cell);
        // The digit scale fits the number across the width and into a tenth of the height. A 64 x
        // 64 cell numbered 12 gets min(64 / 6, 64 / 10) = 6, and the 42-high run starts 11 down.
        const int size = std::max(1, std::min(w / (4 * static_cast<int>(number.size()) + 2), h / 10));
        sheet.CenteredText(left + w / 2, top + (h - 7 * size) / 2, number, size, INK);
        return;
    }
    const float radius = 0.5f * static_cast<float>(std::min(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t pixel = CLEAR;
            if (texture.style == "gradient") {
                // A one-row cell takes t = 0, which avoids dividing by zero.
                pixel = Mix(colour, texture.colours.back(), h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f);
            } else if (texture.style == "disc") {
                const float dx = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(w);
                const float dy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(h);
                const float d = std::sqrt(dx * dx + dy * dy) / radius;
                // Distance is measured from pixel centres; alpha falls as (1 - d) squared and is
                // zero from the radius outward.
                pixel = WithAlpha(colour, d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d));
            } else if (texture.style == "waves") {
                pixel = Mix(colour, texture.colours.back(), Waves(x, y, w, h));
            } else {
                // Any other style is noise. The cell number seeds the lattice, so each cell gets
                // its own pattern.
                pixel = WithAlpha(colour, Noise(x, y, w, h, cell));
            }
            sheet.SetPixel(left + x, top + y, pixel);
        }
    }
}

bool ParseColour(const std::string& word, uint32_t& colour) {
    // Exactly eight hex digits, so the value fits 32 bits and stoul cannot fail.
    if (word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    colour = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

}  // namespace

Picture SampleTexture::Draw() const {
    Picture sheet(width, height, CLEAR);
    for (int cell = 0; cell < frames; ++cell) {
        DrawCell(sheet, *this, cell);
    }
    return sheet;
}

bool ParseSampleTextures(const std::string& text, std::vector<SampleTexture>& sheets, std::string& error) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Every line is counted, skipped ones too, so messages give the line's place in the text.
        ++number;
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::istringstream words(line);
        SampleTexture sheet;
        // A missing or non-numeric field leaves a zero size, an empty style or a failed stream,
        // and the checks below reject each of these.
        words >> sheet.path >> sheet.width >> sheet.height >> sheet.columns >> sheet.rows >> sheet.frames >> sheet.style;
        for (std::string word; words >> word;) {
            uint32_t colour = 0;
            if (!ParseColour(word, colour)) {
                error = "line " + std::to_string(number) + ": bad colour " + word;
                return false;
            }
            sheet.colours.push_back(colour);
        }
        // Gradient and waves take two colours and the other styles one; extra or missing colours
        // reject the line.
        const size_t wanted = sheet.style == "gradient" || sheet.style == "waves" ? 2 : 1;
        const bool known = sheet.style == "flat" || sheet.style == "gradient" || sheet.style == "disc" ||
                           sheet.style == "noise" || sheet.style == "waves";
        // !eof catches a stream that failed before the line's end; the limits keep every cell at
        // least one pixel and every frame inside the grid.
        if (!words.eof() || sheet.path.empty() || !known || sheet.colours.size() != wanted || sheet.width < 1 ||
            sheet.height < 1 || sheet.width > MAX_SIZE || sheet.height > MAX_SIZE || sheet.columns < 1 ||
            sheet.rows < 1 || sheet.columns > sheet.width || sheet.rows > sheet.height || sheet.frames < 1 ||
            sheet.frames > sheet.columns * sheet.rows) {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
        // Sheets are appended, so on failure the ones parsed before the bad line stay in `sheets`.
        sheets.push_back(sheet);
    }
    return true;
}
