/*
 * Checks the .asc text reader and writer. countAsc scans the text and gives the totals, or nothing
 * for a text that is no object; readAsc then fills arrays of that size and must return the same
 * totals. Most reader tests edit one small triangle text, so each shows the effect of a single
 * change. The writer tests compare one mesh with its exact text, then send a larger one through a
 * file and back within the precision of the written digits.
 */
#include "model/file_asc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace quorlane {
namespace {

// The view is made from the string's own pointer and size, so the string has to live as long as
// the view is used.
ByteView bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct AscMesh {
    std::vector<Vector3> vertices;
    std::vector<Face> faces;
};

// Returns nothing when the first pass refuses the text. Otherwise the second pass gets arrays of
// exactly the counted size and must report the same counts.
std::optional<AscMesh> readText(const std::string& text) {
    const std::optional<MeshCounts> counts = countAsc(bytesOf(text));
    if (!counts) return std::nullopt;
    AscMesh mesh{std::vector<Vector3>(counts->vertices), std::vector<Face>(counts->faces)};
    EXPECT_EQ(readAsc(bytesOf(text), mesh.vertices.data(), mesh.vertices.size(), mesh.faces.data(),
                      mesh.faces.size()),
              counts);
    return mesh;
}

// The base text for the edits below. They search for pieces such as "C:2" or "Smoothing" and
// change the first match, so a new line here can move an edit to another place.
const std::string kTriangle =
    "Named object: \"Tri\"\r\n"
    "Tri-mesh, Vertices: 3     Faces: 1\r\n"
    "Vertex list:\r\n"
    "Vertex 0:  X: 1     Y: 2     Z: 3\r\n"
    "Vertex 1:  X: -4.5  Y: 0.25  Z: 6\r\n"
    "Vertex 2:  X: 7     Y: 8     Z: -9.125\r\n"
    "Face list:\r\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\r\n"
    "Smoothing:  1\r\n";

// Replaces the first match only. The piece must be present: with no match, find gives npos and
// std::string::replace throws.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ReadAsc, ReadsTheCountsTheVertexLinesAndTheFaceLines) {
    const std::optional<AscMesh> mesh = readText(kTriangle);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices.size(), 3u);
    ASSERT_EQ(mesh->faces.size(), 1u);
    EXPECT_EQ(mesh->vertices[0].z, 3.0f);
    EXPECT_EQ(mesh->vertices[1].x, -4.5f);
    EXPECT_EQ(mesh->vertices[1].y, 0.25f);
    EXPECT_EQ(mesh->vertices[2].z, -9.125f);
    EXPECT_EQ(mesh->faces[0].v[0], 0u);
    EXPECT_EQ(mesh->faces[0].v[1], 1u);
    EXPECT_EQ(mesh->faces[0].v[2], 2u);
}

TEST(ReadAsc, CoordinatesFollowTheNumberRules) {
    // Digits beyond float precision are harmless, leading zeros are skipped, and a number may
    // start with its point. An exponent is not applied: "2.5e-3" reads as 2.5, and the scan still
    // finds the next coordinate behind the leftover "e-3".
    const std::pair<const char*, float> cases[] = {
        {"-1.25", -1.25f},
        {".5", 0.5f},
        {"3", 3.0f},
        {"1.123456789", 1.1234567f},
        {"2.5e-3", 2.5f},
        {"-0.0", -0.0f},
        {"-.75", -0.75f},
        {"0012.50", 12.5f},
        {"98765.4321", 98765.4321f},
    };
    for (auto [text, value] : cases) {
        const std::string file = std::string("Tri-mesh, Vertices: 1 Faces: 1\nVertex list:\n") +
                                 "Vertex 0: X:" + text + " Y: " + text + " Z: 0\nFace list:\n" +
                                 "Face 0: A:0 B:0 C:0\n";
        const std::optional<AscMesh> mesh = readText(file);
        ASSERT_TRUE(mesh) << text;
        EXPECT_EQ(mesh->vertices[0].x, value) << text;
        // -0.0 and 0.0 compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(mesh->vertices[0].x), std::signbit(value)) << text;
        EXPECT_EQ(mesh->vertices[0].y, value) << text;
    }
}

TEST(ReadAsc, HeadingsAreRequired) {
    std::string noHeadings = kTriangle;
    // The lengths include the line end: 12 + 2 characters here and 10 + 2 below.
    noHeadings.erase(noHeadings.find("Vertex list:\r\n"), 14);
    noHeadings.erase(noHeadings.find("Face list:\r\n"), 12);
    EXPECT_TRUE(countAsc(bytesOf(kTriangle)));
    EXPECT_FALSE(countAsc(bytesOf(noHeadings)));
    // With one more line of each kind the lists are read one line late.
    const std::string late =
        replaced(replaced(noHeadings, "Face 0:", "Vertex 3:  X: 10 Y: 11 Z: 12\r\nFace 0:"),
                 "Smoothing", "Face 1: A:2 B:2 C:0\r\nSmoothing");
    const std::optional<AscMesh> mesh = readText(late);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices[0].x, -4.5f);
    EXPECT_EQ(mesh->vertices[2].x, 10.0f);
    EXPECT_EQ(mesh->faces[0].v[0], 2u);
}

TEST(ReadAsc, OnlyTheFirstMeshIsRead) {
    // Its counts and its first x differ from the triangle's, so reading on, or reading this mesh
    // instead, would show in the checks below.
    const std::string second =
        "Named object: \"Two\"\r\nTri-mesh, Vertices: 4 Faces: 2\r\nVertex list:\r\n"
        "Vertex 0: X: 50 Y: 0 Z: 0\r\nVertex 1: X: 0 Y: 0 Z: 0\r\nVertex 2: X: 0 Y: 0 Z: 0\r\n"
        "Vertex 3: X: 0 Y: 0 Z: 0\r\nFace list:\r\nFace 0: A:0 B:1 C:2\r\nFace 1: A:3 B:1 C:2\r\n";
    const std::optional<AscMesh> mesh = readText(kTriangle + second);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->faces.size(), 1u);
    EXPECT_EQ(mesh->vertices[0].x, 1.0f);
}

TEST(ReadAsc, RefusesWhatCannotBeAnObject) {
    // Numbers are limited by their digits, not their value: ten digits are refused even when they
    // spell 1 or 0. The 999999999 case has only nine digits and fails because the vertex lines run
    // out. Keywords are matched by case, so "z:" does not stand for "Z:".
    const std::pair<const char*, std::string> cases[] = {
        {"corner names no vertex", replaced(kTriangle, "C:2", "C:3")},
        {"no vertex", replaced(kTriangle, "Vertices: 3", "Vertices: 0")},
        {"no face", replaced(kTriangle, "Faces: 1", "Faces: 0")},
        {"ten-digit count", replaced(kTriangle, "Faces: 1", "Faces: 0000000001")},
        {"ten-digit corner", replaced(kTriangle, "A:0", "A:0000000000")},
        {"more faces than lines", replaced(kTriangle, "Faces: 1", "Faces: 2")},
        {"more vertices than lines", replaced(kTriangle, "Vertices: 3", "Vertices: 999999999")},
        {"no Vertices keyword", replaced(kTriangle, "Vertices", "Vertexes")},
        {"a missing Z", replaced(kTriangle, "Z: -9.125", "z: -9.125")},
    };
    for (const auto& [what, text] : cases) EXPECT_FALSE(countAsc(bytesOf(text))) << what;
    // The last face corner is the last thing read: every text cut before it lacks something.
    const std::size_t lastCorner = kTriangle.find("C:2") + 2;
    for (std::size_t n = 0; n < kTriangle.size(); ++n) {
        const std::string cut = kTriangle.substr(0, n);
        EXPECT_EQ(countAsc(bytesOf(cut)).has_value(), n > lastCorner) << n;
    }
}

TEST(ReadAsc, NineDigitCountsAreRead) {
    // A nine-digit face number and corners with leading zeros are fine.
    const std::string text =
        replaced(replaced(kTriangle, "Face 0:", "Face 123456789:"), "B:1", "B:000000001");
    const std::optional<AscMesh> mesh = readText(text);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->faces[0].v[1], 1u);
}

// Many keywords with their numbers far behind: every line's searches end at the same numbers,
// which the scanner finds once, so even this image is read in one pass.
TEST(ReadAsc, KeywordsWithFarNumbersAreReadAlike) {
    const int n = 100000;
    std::string text = "Tri-mesh, Vertices: 100000 Faces: 100000 Vertex list:";
    // No numbers stand between the keywords, so each of the 100000 vertices takes the same X, Y
    // and Z from far behind. Searching anew each time would cost about 100000 times 300000 steps.
    for (int i = 0; i < n; ++i) text += "Vert";
    // The digit limit of counts and corners does not hold for coordinates: 300000 zeros and a 1
    // still read as 1.
    text += " X" + std::string(300000, '0') + "1 Y       -7.5 Z1 Face list:";
    for (int i = 0; i < n; ++i) text += "Face";
    // The same trap for faces: a face number of 300001 digits has to be passed before the corners
    // are reached.
    text += " 1" + std::string(300000, '2') + " A:0 B:1 C:2";
    const std::optional<AscMesh> mesh = readText(text);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices.size(), 100000u);
    EXPECT_EQ(mesh->vertices[99999].x, 1.0f);
    EXPECT_EQ(mesh->vertices[99999].y, -7.5f);
    EXPECT_EQ(mesh->faces[99999].v[2], 2u);
}

TEST(ReadAsc, NeverWritesPastTheRoomsGiven) {
    // Room for 2 of the 3 vertices, while the face fits, so the refusal comes from the vertices
    // alone.
    std::vector<Vector3> vertices(2);
    std::vector<Face> faces(1);
    EXPECT_FALSE(readAsc(bytesOf(kTriangle), vertices.data(), 2, faces.data(), 1));
}

Mesh shownMesh(const std::vector<Vector3>& screen, const std::vector<Face>& faces) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    EXPECT_TRUE(allocateMesh(mesh, static_cast<std::uint32_t>(screen.size()),
                             static_cast<std::uint32_t>(faces.size()), false, feedback));
    for (std::size_t i = 0; i < screen.size(); ++i) {
        // A fixed decoy: the writer must take screenPositions, and any 7 in its output would show
        // that it took these.
        mesh.positions[i] = {7, 7, 7};
        mesh.screenPositions[i] = screen[i];
    }
    std::copy(faces.begin(), faces.end(), mesh.faces.data());
    return mesh;
}

TEST(WriteAsc, WritesTheExactTextWithTheMinusInPlaceOfTheLastSpace) {
    // Two vertices cover a fraction, a negative number and whole numbers, which keep one fraction
    // digit as in "0.0". The face repeats corner 1 and is written as it stands.
    const Mesh mesh = shownMesh({{12.5f, -3.25f, 0.0f}, {-1.5f, 1.5f, 100.0f}}, {{{0, 1, 1}}});
    const std::string expected =
        "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n"
        "Named Object: \"Object01\"\r\n"
        "Tri-mesh, Vertices:  2 Faces:  1 \r\n"
        "Vertex list: \r\n"
        "Vertex  0:  X:  12.5 Y: -3.25 Z:  0.0\r\n"
        "Vertex  1:  X: -1.5 Y:  1.5 Z:  100.0\r\n"
        "Face list: \r\n"
        "Face 0:    A: 0  B:  1 C: 1  AB:1 BC:1 CA:1  \r\n"
        "Material:\"r0g0b255a255\"\r\n";
    EXPECT_EQ(std::string_view(buildAsc(mesh)), expected);
}

TEST(WriteAsc, ReadsBackItsOwnFile) {
    std::vector<Vector3> screen;
    std::vector<Face> faces;
    for (std::uint32_t i = 0; i < 300; ++i) {
        // The three formulas give large values, tiny ones and changes of sign: x runs from 957.123
        // down to about -149, y starts at 0 and falls slowly, and z crosses zero near i = 100.
        screen.push_back({957.123f - 3.7f * i, -0.000251f * i * i, 1e-3f * i - 0.1f});
        // The remainder keeps each corner within the 300 vertices, while the factors 7 and 13
        // spread the corners over numbers of one to three digits.
        faces.push_back({{i, (i * 7 + 1) % 300, (i * 13 + 2) % 300}});
    }
    const Mesh mesh = shownMesh(screen, faces);
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quorlane_asc_" + std::to_string(::getpid()) + ".asc");
    ASSERT_TRUE(writeAsc(mesh, path.string()));
    const std::optional<ObjectFileImage> image = readObjectFile(path.string());
    // The image already holds the bytes, so the file can go before the checks, and a failing
    // ASSERT below leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind, ObjectKind::Asc);
    std::vector<Vector3> vertices(300);
    std::vector<Face> back(300);
    ASSERT_EQ(readAsc(image->view(), vertices.data(), 300, back.data(), 300),
              (MeshCounts{300, 300}));
    for (std::size_t i = 0; i < 300; ++i) {
        // Steps from x to y and z through one pointer, which relies on the three floats of Vector3
        // lying next to each other.
        const float* got = &vertices[i].x;
        const float* want = &screen[i].x;
        for (int k = 0; k < 3; ++k) {
            // Six fraction digits are written (cut, not rounded); the read rounds to a float.
            EXPECT_NEAR(got[k], want[k], 1e-6 + 1.2e-7 * std::fabs(want[k])) << i << " " << k;
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(back[i].v[k], faces[i].v[k]);
    }
}

}  // namespace
}  // namespace quorlane
