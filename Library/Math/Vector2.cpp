/*
 * ToString gives, for example, "(1.000000,2.000000)".
 */
#include "Library/Math/Vector2.h"

#include "Library/Base/String.h"

String Vector2::ToString() const { return String::Create("(%f,%f)", x, y); }
