#pragma once
// A run-length map of an 8-bit image: each row cut into runs of equal bytes,
// so a value can be looked up without keeping the image.

#include <vector>

class MaskImage {
public:
    struct Element {
        int value;
        int count;
    };

    MaskImage() = default;
    ~MaskImage();
    MaskImage(const MaskImage&) = delete;
    MaskImage& operator=(const MaskImage&) = delete;

    // Reads the image (data-path rule) and builds the runs. False, with a
    // logged error, when it cannot be read or holds less than one byte a
    // pixel; the mask is then empty.
    bool Load(const char* path);
    // Builds the runs from rows of exactly `width` bytes one after another.
    void Build(const unsigned char* bytes, int width, int height);
    // The byte at (x, y); 0 outside the image.
    int GetMaskValue(int x, int y) const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetRunCount() const { return static_cast<int>(elements.size()); }

private:
    void Clear();

    int width = 0;
    int height = 0;
    int* lineAddress = nullptr;  // index of the first run of each row, owned
    std::vector<Element> elements;
};
