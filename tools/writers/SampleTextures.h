#pragma once
// The sample disc's texture sheets, drawn from a committed list: one sheet a
// line, as
//   <path on the disc> <width> <height> <columns> <rows> <frames> <style> [colours]
// The sheet is a grid of columns x rows cells; the first `frames` cells are
// drawn, row by row, each in the style:
//   flat AARRGGBB            the colour, with the cell's number in the console font
//   gradient AARRGGBB AARRGGBB   top colour to bottom colour
//   disc AARRGGBB            a soft disc: the colour, fading out to its edge
//   noise AARRGGBB           value noise of that colour, tileable across the cell
//   waves AARRGGBB AARRGGBB  crossing waves from the first colour (troughs) to the
//                            second (crests), tileable across the cell
// Blank lines and lines starting with '#' are skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/Picture.h"

struct SampleTexture {
    std::string path;
    int width = 0;
    int height = 0;
    int columns = 1;
    int rows = 1;
    int frames = 1;
    std::string style;
    std::vector<uint32_t> colours;

    int CellWidth() const { return width / columns; }
    int CellHeight() const { return height / rows; }
    Picture Draw() const;
};

// The sheets of the list's text; false with a message naming the bad line.
bool ParseSampleTextures(const std::string& text, std::vector<SampleTexture>& sheets, std::string& error);
