// The formats of the mesh library: each reads a small file of ours with the right counts,
// the meshes of a file are joined like the objects of a .3ds file, a .gltf finds its buffer
// beside it on disk, and damaged files are refused with a reason and the object kept.
#include "model/file_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/import_bounds.h"
#include "model/object_load.h"
#include "support/object_files.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using namespace quorlane::testing;

// An image made in memory (no path, so no file beside it is read), its kind told by `name`.
ObjectFileImage namedImage(const std::string& name, const std::string& bytes) {
    ObjectFileImage image;
    EXPECT_TRUE(image.bytes.allocate(bytes.size()));
    if (!bytes.empty()) std::memcpy(image.bytes.data(), bytes.data(), bytes.size());
    image.kind = objectKindOf(image.view(), name);
    return image;
}

struct Sample {
    const char* name;
    std::string bytes;
    ObjectKind kind;
    std::uint32_t vertices, faces;
};

// The library gives an .obj a vertex per face corner (6 squares of 4) and an .stl its
// triangles' corners, unwelded; the indexed formats keep their 8 corners.
std::vector<Sample> samples() {
    return {
        {"cube.obj", cubeObj(), ObjectKind::Obj, 24, 12},
        {"cube.off", cubeOff(), ObjectKind::Off, 8, 12},
        {"cube.ply", cubePly(false), ObjectKind::Ply, 8, 12},
        {"cubeb.ply", cubePly(true), ObjectKind::Ply, 8, 12},
        {"two.stl", stlText(), ObjectKind::Stl, 6, 2},
        {"twob.stl", stlBinary(), ObjectKind::Stl, 6, 2},
        {"one.gltf", gltfEmbedded(1), ObjectKind::Gltf, 3, 1},
        {"two.glb", glb(2), ObjectKind::Glb, 6, 2},
    };
}

bool isCubeCorner(const Vector3& p) {
    const std::vector<float>& c = cubeCorners();
    for (std::size_t i = 0; i < c.size(); i += 3) {
        if (p.x == c[i] && p.y == c[i + 1] && p.z == c[i + 2]) return true;
    }
    return false;
}

TEST(FileImport, EachFormatReadsOurSmallFileWithItsCounts) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const ObjectFileImage image = namedImage(s.name, s.bytes);
        EXPECT_EQ(image.kind, s.kind);
        Mesh mesh;
        RecordingFeedback feedback;
        std::string why;
        ASSERT_EQ(loadObjectFromImage(image, mesh, feedback, &why), LoadResult::Loaded) << why;
        EXPECT_EQ(mesh.vertexCount, s.vertices);
        EXPECT_EQ(mesh.faceCount, s.faces);
        EXPECT_TRUE(feedback.messages.empty());
        for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
            for (std::uint32_t c : mesh.faces[f].v) ASSERT_LT(c, mesh.vertexCount);
        }
        if (s.faces == 12) {
            for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
                EXPECT_TRUE(isCubeCorner(mesh.positions[v])) << v;
            }
        }
    }
}

TEST(FileImport, IndexedFormatsKeepTheirVerticesAndTriangulateEachSquareInPlace) {
    for (const char* name : {"cube.off", "cube.ply", "cubeb.ply"}) {
        SCOPED_TRACE(name);
        const std::string bytes = std::string(name) == "cube.off"   ? cubeOff()
                                  : std::string(name) == "cube.ply" ? cubePly(false)
                                                                    : cubePly(true);
        Mesh mesh;
        RecordingFeedback feedback;
        ASSERT_EQ(loadObjectFromImage(namedImage(name, bytes), mesh, feedback), LoadResult::Loaded);
        const std::vector<float>& c = cubeCorners();
        for (std::uint32_t v = 0; v < 8; ++v) {
            EXPECT_EQ(mesh.positions[v].x, c[3 * v]);
            EXPECT_EQ(mesh.positions[v].y, c[3 * v + 1]);
            EXPECT_EQ(mesh.positions[v].z, c[3 * v + 2]);
        }
        // Both triangles of a square name only that square's corners.
        for (std::uint32_t f = 0; f < 12; ++f) {
            const std::vector<int>& side = cubeSides()[f / 2];
            for (std::uint32_t corner : mesh.faces[f].v) {
                EXPECT_NE(std::find(side.begin(), side.end(), static_cast<int>(corner)),
                          side.end());
            }
        }
    }
}

// The second mesh's faces name its own vertices, behind the first mesh's, as with .3ds.
TEST(FileImport, TheMeshesOfAFileAreJoinedInOrder) {
    for (const auto& [name, bytes] :
         {std::pair{"two.gltf", gltfEmbedded(2)}, {"two.glb", glb(2)}}) {
        SCOPED_TRACE(name);
        Mesh mesh;
        RecordingFeedback feedback;
        ASSERT_EQ(loadObjectFromImage(namedImage(name, bytes), mesh, feedback), LoadResult::Loaded);
        ASSERT_EQ(mesh.vertexCount, 6u);
        ASSERT_EQ(mesh.faceCount, 2u);
        EXPECT_EQ(mesh.faces[1].v[0] / 3, 1u);
        EXPECT_EQ(mesh.faces[1].v[1] / 3, 1u);
        EXPECT_EQ(mesh.faces[1].v[2] / 3, 1u);
        EXPECT_EQ(mesh.positions[3].x, 1.0f);  // the second mesh's first corner
        EXPECT_EQ(mesh.positions[4].x, 2.0f);
    }
}

// The kept image of a .gltf holds its JSON; the buffer file beside it is read from disk
// whenever the image is read again, as "cur object" does.
TEST(FileImport, AGltfReadsItsBufferFromTheFolderOfItsPath) {
    const fs::path dir = uniqueTempPath("gltf_buffer");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "one.gltf") << gltfJson(1, "one.bin");
    std::ofstream(dir / "one.bin", std::ios::binary) << gltfBuffer(1);
    Mesh mesh;
    ObjectFileImage kept;
    RecordingFeedback feedback;
    ASSERT_EQ(loadObjectFile((dir / "one.gltf").string(), kept, mesh, feedback),
              LoadResult::Loaded);
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.faceCount, 1u);
    EXPECT_EQ(kept.path, (dir / "one.gltf").string());
    Mesh again;
    ASSERT_EQ(loadObjectFromImage(kept, again, feedback), LoadResult::Loaded);
    EXPECT_EQ(again.faceCount, 1u);
    // Without the buffer file, or without a path to look beside, there is no object.
    std::string why;
    EXPECT_EQ(
        loadObjectFromImage(namedImage("one.gltf", gltfJson(1, "one.bin")), again, feedback, &why),
        LoadResult::Unreadable);
    EXPECT_FALSE(why.empty());
    fs::remove(dir / "one.bin");
    EXPECT_EQ(loadObjectFromImage(kept, again, feedback), LoadResult::Unreadable);
    EXPECT_EQ(again.faceCount, 1u);
    fs::remove_all(dir);
}

std::string withByte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Every damaged file is refused with a reason, and the object stays as it was.
TEST(FileImport, DamagedFilesAreRefusedWithAReasonAndKeepTheObject) {
    const std::string plyText = cubePly(false), plyBinary = cubePly(true);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.stl", stlBinary().substr(0, stlBinary().size() - 1)},
        {"count.stl", withByte(stlBinary(), 80, 9)},
        {"cut.ply", plyBinary.substr(0, plyBinary.size() - 5)},
        {"index.ply", replaced(plyText, "4 4 5 6 7", "4 4 5 6 70")},
        {"format.ply", replaced(plyBinary, "binary_little_endian", "binary_little_entian")},
        {"noend.ply", replaced(plyBinary, "end_header\n", "")},
        {"name.ply", replaced(plyBinary, "element face 6", "element 3face 6")},
        {"type.ply", replaced(plyText, "property float y", "property floot y")},
        {"list.ply", replaced(plyText, "4 4 5 6 7", "888888888888 4 5 6 7")},
        {"word.ply", replaced(plyText, "4 4 5 6 7", "4 4 5 six 7")},
        {"huge.ply", replaced(plyBinary, "element vertex 8", "element vertex 4000000000")},
        {"hugefaces.ply", replaced(plyText, "element face 6", "element face 99999999999999")},
        {"huge.off", replaced(cubeOff(), "8 6 12", "900000000 6 12")},
        {"index.off", replaced(cubeOff(), "4 4 5 6 7", "4 4 5 6 70")},
        {"short.off", cubeOff().substr(0, cubeOff().rfind("4 "))},
        {"corners.off", replaced(cubeOff(), "4 4 5 6 7", "5 4 5 6 7")},
        {"zero.off", replaced(cubeOff(), "4 4 5 6 7", "0")},
        {"word.off", replaced(cubeOff(), "\n1.000000 1.000000 1.000000", "\n1.000000 one 1.0")},
        {"keyword.off", replaced(cubeOff(), "OFF", "4OFF")},
        {"length.glb", glb(1) + "x"},
        {"chunk.glb", withByte(glb(1), 12, 0x7F)},
        {"index.obj", replaced(cubeObj(), "f 5 6 7 8", "f 5 6 7 80")},
        {"empty.obj", ""},
        {"zero.obj", replaced(cubeObj(), "f 1", std::string("f \0 1", 5))},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
        {"cut.glb", glb(1).substr(0, 40)},
        {"cut.gltf", gltfEmbedded(1).substr(0, 60)},
        {"view.gltf", replaced(gltfEmbedded(1), "\"byteLength\":6}", "\"byteLength\":6000}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectFileImage image = namedImage(c.name, c.bytes);
        Mesh mesh;
        RecordingFeedback feedback;
        ASSERT_EQ(loadObjectFromImage(namedImage("box.off", cubeOff()), mesh, feedback),
                  LoadResult::Loaded);
        std::string why;
        EXPECT_EQ(loadObjectFromImage(image, mesh, feedback, &why), LoadResult::Unreadable);
        EXPECT_EQ(mesh.vertexCount, 8u);
        EXPECT_EQ(mesh.faceCount, 12u);
        EXPECT_FALSE(why.empty());
    }
}

// The declared counts are checked before the library makes room for them: one element more
// than the bytes after the header can hold is refused, with the count in the reason.
TEST(ImportBounds, CountsBeyondTheBytesAfterTheHeaderAreRefused) {
    const std::string header = plyHeader("binary_little_endian", 2, 0);
    const std::string twoVertices = header + std::string(24, '\0');
    const auto check = [](const std::string& bytes, ObjectKind kind) {
        return countsBeyondImage(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, kind);
    };
    EXPECT_FALSE(check(twoVertices, ObjectKind::Ply).has_value());
    const std::optional<std::string> three =
        check(plyHeader("binary_little_endian", 3, 0) + std::string(24, '\0'), ObjectKind::Ply);
    ASSERT_TRUE(three.has_value());
    EXPECT_NE(three->find(" 3 elements"), std::string::npos) << *three;
    // A text file needs two bytes a property: "0 0 0\n" per vertex.
    EXPECT_FALSE(check(plyHeader("ascii", 2, 0) + "0 0 0\n0 0 0\n", ObjectKind::Ply));
    EXPECT_TRUE(check(plyHeader("ascii", 3, 0) + "0 0 0\n0 0 0\n", ObjectKind::Ply));
    EXPECT_FALSE(check("OFF\n1 0 0\n0 0 0\n", ObjectKind::Off));
    EXPECT_TRUE(check("OFF 2 0 0\n0 0 0\n", ObjectKind::Off));
    EXPECT_FALSE(check("OFF 2 0 0\n0 0 0\n", ObjectKind::Obj));
}

TEST(ObjectKind, IsToldByTheNameThenByTheFirstBytes) {
    const struct {
        const char* name;
        std::string bytes;
        ObjectKind kind;
    } cases[] = {
        {"a.STL", "MM whatever", ObjectKind::Stl},  // a library kind's name wins
        {"a.obj", "v 0 0 0", ObjectKind::Obj},
        {"a.gltf", "{}", ObjectKind::Gltf},
        {"a.glb", "glTF", ObjectKind::Glb},
        {"a.off", "OFF", ObjectKind::Off},
        {"a.ply", "ply\n", ObjectKind::Ply},
        {"a.3ds", "MM", ObjectKind::Tds},
        {"a.3ds", "ply\nformat", ObjectKind::Asc},  // ours by name: told apart as always
        {"a.asc", "solid x", ObjectKind::Asc},
        {"a.asc", "MM", ObjectKind::Tds},
        {"noname", "MM", ObjectKind::Tds},
        {"noname", "ply\r\nformat", ObjectKind::Ply},
        {"noname", "glTF\x02", ObjectKind::Glb},
        {"noname", "NOFF\n", ObjectKind::Off},
        {"noname", "OFFICE\n", ObjectKind::Asc},
        {"noname", "solid part\n", ObjectKind::Stl},
        {"noname", stlBinary(), ObjectKind::Stl},
        {"noname", stlBinary() + "x", ObjectKind::Asc},
        {"noname", "Tri-mesh, Vertices: 3", ObjectKind::Asc},
        {"", "", ObjectKind::Asc},
    };
    for (const auto& c : cases) {
        const ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(objectKindOf(bytes, c.name), c.kind) << c.name << " " << c.bytes.substr(0, 12);
    }
}

}  // namespace
}  // namespace quorlane
