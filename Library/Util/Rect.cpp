/*
 * Computes the overlap of two rectangles, with one template serving both the float and the int
 * type.
 */
#include "Library/Util/Rect.h"

#include <algorithm>

#include "Library/Math/Vector2.h"

FRect::FRect(const Vector2& position, const Vector2& size)
    : x(position.x), y(position.y), width(size.x), height(size.y) {}

namespace {

template <class R>
R Overlap(const R& a, const R& b) {
    // The comparisons are strict, so rectangles that only touch pass: a at x 0 with width 10 and b
    // at x 10 with width 5 give x 10 and width 0.
    if (a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y) {
        return R();
    }
    R result;
    result.x = std::max(a.x, b.x);
    result.width = std::min(a.x + a.width, b.x + b.width) - result.x;
    result.y = std::max(a.y, b.y);
    result.height = std::min(a.y + a.height, b.y + b.height) - result.y;
    return result;
}

}  // namespace

FRect FRect::Intersection(const FRect& a, const FRect& b) { return Overlap(a, b); }

IRect IRect::Intersection(const IRect& a, const IRect& b) { return Overlap(a, b); }
