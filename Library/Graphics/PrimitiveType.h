#pragma once
// How the indices of a draw form primitives.

enum PrimitiveType {
    PRIMITIVETYPE_TRIANGLELIST = 0,
    PRIMITIVETYPE_LINELIST = 1,
    PRIMITIVETYPE_TRIANGLESTRIP = 2,
    PRIMITIVETYPE_TRIANGLEFAN = 3,
    PRIMITIVETYPE_POINTLIST = 4,
};
