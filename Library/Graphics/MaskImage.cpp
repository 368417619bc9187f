/*
 * Turns an image into runs, row by row. Load reads the image through the image reader and hands
 * its bytes to Build, which records in lineAddress the index of each row's first run; GetMaskValue
 * then walks only that row's runs. The image is deleted once the runs are built, since the runs
 * keep their own copies of the values.
 */
#include "Library/Graphics/MaskImage.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/ImageReader.h"

MaskImage::~MaskImage() { Clear(); }

void MaskImage::Clear() {
    delete[] lineAddress;
    lineAddress = nullptr;
    elements.clear();
    width = 0;
    height = 0;
}

bool MaskImage::Load(const char* path) {
    Clear();
    Image* image = ImageReader::Instance()->ReadImage(path);
    if (!image) {
        Error("MaskImage: couldn't read '%s'", path);
        return false;
    }
    // The runs take one byte a pixel: a format of fewer bits would be read past its buffer.
    const int64_t needed = static_cast<int64_t>(image->GetWidth()) * image->GetHeight();
    if (!image->GetPixels() || image->GetPixelBytes() < needed) {
        Error("MaskImage: '%s' has fewer than 8 bits a pixel", path);
        delete image;
        return false;
    }
    Build(image->GetPixels(), image->GetWidth(), image->GetHeight());
    delete image;
    return true;
}

void MaskImage::Build(const unsigned char* bytes, int newWidth, int newHeight) {
    Clear();
    width = newWidth;
    height = newHeight;
    lineAddress = new int[height > 0 ? height : 0];
    for (int y = 0; y < height; ++y) {
        lineAddress[y] = static_cast<int>(elements.size());
        const unsigned char* row = bytes + static_cast<size_t>(y) * width;
        int x = 0;
        while (x < width) {
            const unsigned char value = row[x];
            int count = 1;
            // Example: a row 5 5 7 becomes the runs (5, 2) and (7, 1).
            while (x + count < width && row[x + count] == value) {
                ++count;
            }
            elements.push_back(Element{value, count});
            x += count;
        }
    }
}

int MaskImage::GetMaskValue(int x, int y) const {
    if (x < 0 || y < 0 || y >= height) {
        return 0;
    }
    const int end = y + 1 < height ? lineAddress[y + 1] : static_cast<int>(elements.size());
    int sum = 0;
    // A row's counts add up to its width. For x = 2 in that row, the sums 2 and then 3 first pass
    // x at the second run and give 7; an x at or past the width is never passed and falls through
    // to 0.
    for (int run = lineAddress[y]; run < end; ++run) {
        sum += elements[static_cast<size_t>(run)].count;
        if (sum > x) {
            return elements[static_cast<size_t>(run)].value;
        }
    }
    return 0;
}
