// A small .asc object that every clean-up tool changes: two triangles that share an edge through
// duplicated vertices (3 repeats 1, 4 repeats 0), and a vertex (6) that no face names.
#pragma once

namespace e2e {

inline constexpr char kPairWithDuplicates[] =
    "Named object: \"Pair\"\n"
    "Tri-mesh, Vertices: 7 Faces: 2\n"
    "Vertex list:\n"
    "Vertex 0: X: 0 Y: 0 Z: 0\n"
    "Vertex 1: X: 2 Y: 0 Z: 0\n"
    "Vertex 2: X: 0 Y: 2 Z: 0\n"
    "Vertex 3: X: 2 Y: 0 Z: 0\n"
    "Vertex 4: X: 0 Y: 0 Z: 0\n"
    "Vertex 5: X: 2 Y: -2 Z: 0\n"
    "Vertex 6: X: 1 Y: 1 Z: 1\n"
    "Face list:\n"
    "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
    "Face 1: A:3 B:4 C:5 AB:1 BC:1 CA:1\n";

}  // namespace e2e
