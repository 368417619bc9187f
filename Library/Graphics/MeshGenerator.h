#pragma once
// Simple solid meshes made procedurally: a box, a sphere, a cone, a cylinder,
// an arrow and a height field from an indexed image. Each is a new mesh (the
// caller owns it) with one triangle-list batch over all its vertices and
// triangles, no material, 16-bit indices, and one packed colour on every
// vertex. Positions and colours lie in one buffer; the height field adds a
// normal after the position and texture coordinates before the colour.
//
// Counts are the caller's to choose; what cannot be built (negative counts,
// more vertices than 16-bit indices reach, an image that is not 8-bit indexed
// with a red-green-blue-alpha palette) gives null with an error.

#include "Library/Base/Singleton.h"

class Color;
class Image;
class Mesh;
class Vector3;

class MeshGenerator : public Singleton<MeshGenerator> {
public:
    // 8 corners at (±x, ±y, ±z), 12 triangles.
    Mesh* CreateBox(Vector3 halfExtents, const Color& color);
    // `rows` meridians of `points` points from pole to pole, each with its own
    // poles: rows x points vertices, rows x (points - 1) x 2 triangles.
    Mesh* CreateSphere(float radius, int rows, int points, const Color& color);
    // Apex, base centre and a base ring: segments + 2 vertices, 2 x segments triangles.
    Mesh* CreateCone(float radius, float height, int segments, const Color& color);
    // Centred on the origin: 2 x segments + 2 vertices, 4 x segments triangles.
    Mesh* CreateCylinder(float radius, float height, int segments, const Color& color);
    // A shaft and a cone pointing up from the origin: 3 x segments + 2
    // vertices, 6 x segments triangles.
    Mesh* CreateArrow(float cylinderRadius, float cylinderHeight, float coneRadius, float coneHeight, int segments,
                      const Color& color);
    // One vertex per pixel over width x depth, centred on the origin; the
    // height is maxHeight x the red byte of the pixel's palette entry / 255.
    Mesh* CreateHeightfield(float width, float depth, float maxHeight, Image* image, const Color& color);

    // 0 <= x < width and 0 <= y < height.
    static bool IsCoordValid(int x, int y, int width, int height) {
        return x >= 0 && x < width && y >= 0 && y < height;
    }
};
