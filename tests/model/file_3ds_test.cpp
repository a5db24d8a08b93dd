/*
 * Exercises the .3ds reader and writer on byte images built in memory, plus one round trip through
 * a temporary file. Reading takes two passes: count3ds gives the totals, the caller makes arrays
 * of that size, and read3ds fills them and must report the same totals. The reader tests build
 * files from fixture chunks, then damage lengths, counts, ids or single bytes to fix what is
 * refused and what is read in part. The writer tests start from a mesh whose screen positions
 * differ from its object positions, and feed the written bytes back to the reader.
 */
#include "model/file_3ds.h"
#include "model/object_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/tds_fixture.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::boxFaces;
using testing::boxVertices;
using testing::Bytes;
using testing::chunk;
using testing::join;
using testing::meshObject;
using testing::tdsFile;
using testing::view;

// Holds the joined result for a whole file: the vertices of its objects in file order, and faces
// whose corners index that one joined list.
struct ReadMesh {
    std::vector<Vector3> vertices;
    std::vector<Face> faces;
};

// count3ds, then read3ds into arrays of exactly the counted size.
std::optional<ReadMesh> readAll(const Bytes& file) {
    const std::optional<MeshCounts> counts = count3ds(view(file));
    if (!counts) return std::nullopt;
    ReadMesh mesh{std::vector<Vector3>(counts->vertices), std::vector<Face>(counts->faces)};
    const std::optional<MeshCounts> read =
        read3ds(view(file), mesh.vertices.data(), mesh.vertices.size(), mesh.faces.data(),
                mesh.faces.size());
    // An EXPECT, since gtest's ASSERT macros need a function returning void. The two passes must
    // agree, or the arrays would hold elements never filled.
    EXPECT_EQ(read, counts);
    return mesh;
}

// Corner numbers in a .3ds object start at 0 again, so joining has to shift them. Box02 comes
// after the 8 vertices of Box01, so its corner 3 must come out as 11.
TEST(Read3ds, JoinsObjectsAndOffsetsTheFacesOfEachByTheVerticesBefore) {
    const Bytes file = tdsFile(join({meshObject("Box01", boxVertices(0), boxFaces()),
                                     meshObject("Box02", boxVertices(10), boxFaces())}));
    const std::optional<ReadMesh> mesh = readAll(file);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices.size(), 16u);
    ASSERT_EQ(mesh->faces.size(), 24u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mesh->vertices[i].x, boxVertices(0)[i].x);
        // The two boxes are built with different arguments, so a second object that overwrote or
        // repeated the first would show here.
        EXPECT_EQ(mesh->vertices[8 + i].x, boxVertices(10)[i].x);
        EXPECT_EQ(mesh->vertices[8 + i].y, boxVertices(10)[i].y);
    }
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh->faces[i].v[k], boxFaces()[i].v[k]);
            EXPECT_EQ(mesh->faces[12 + i].v[k], boxFaces()[i].v[k] + 8);
        }
    }
}

TEST(Read3ds, SkipsCameraAndLightBlocksAndUnknownChunks) {
    // The same two boxes without anything between them: 8 + 8 vertices and 12 + 12 faces. The
    // scene below adds only blocks that hold no mesh, so its counts must be equal.
    const Bytes plain = tdsFile(join(
        {meshObject("A", boxVertices(), boxFaces()), meshObject("B", boxVertices(), boxFaces())}));
    const Bytes scene =
        tdsFile(join({testing::cameraObject(), meshObject("A", boxVertices(), boxFaces()),
                      testing::lightObject(), chunk(0x1234, Bytes(9, 0x40)),
                      meshObject("B", boxVertices(), boxFaces()), testing::lightObject()}));
    EXPECT_EQ(count3ds(view(plain)), (MeshCounts{16, 24}));
    EXPECT_EQ(count3ds(view(scene)), (MeshCounts{16, 24}));
}

TEST(Read3ds, RefusesAMainChunkLengthThatDiffersFromTheSize) {
    const Bytes objects = meshObject("A", boxVertices(), boxFaces());
    EXPECT_TRUE(count3ds(view(tdsFile(objects))));
    // One byte too long and one byte too short are both refused: the main chunk must span the
    // image exactly, not merely fit in it.
    EXPECT_FALSE(count3ds(view(tdsFile(objects, 1))));
    EXPECT_FALSE(count3ds(view(tdsFile(objects, -1))));
    Bytes wrongId = tdsFile(objects);
    // The id is stored low byte first, so this turns 0x4D4D into 0x4C4D while the length stays
    // right. The refusal can then come only from the id.
    wrongId[1] = 0x4C;
    EXPECT_FALSE(count3ds(view(wrongId)));
}

TEST(Read3ds, AVertexListWithoutFaceListGivesVerticesOnly) {
    // A mesh chunk with a vertex list and no face list still adds its points to the joined
    // vertices, so objects after it would be offset by them too.
    const Bytes lonely =
        testing::objectBlock("Line01", chunk(0x4100, testing::vertexList({{1, 2, 3}, {4, 5, 6}})));
    const Bytes file = tdsFile(join({meshObject("A", boxVertices(), boxFaces()), lonely}));
    const std::optional<ReadMesh> mesh = readAll(file);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 10u);
    EXPECT_EQ(mesh->faces.size(), 12u);
    // Index 9 is 8 box vertices plus the second point of the lonely list, {4, 5, 6}.
    EXPECT_EQ(mesh->vertices[9].z, 6.0f);
}

TEST(Read3ds, AnEmptyMeshDoesNotTakeTheListsOfTheNextObject) {
    // A mesh chunk with no lists inside. A search for the lists that ran on past the end of this
    // chunk would find those of a later object and count them twice.
    const Bytes empty = testing::objectBlock("Box01", chunk(0x4100, {}));
    // An object block whose only child is not a mesh chunk, for the same trap one level higher.
    // The second empty mesh at the end has nothing after it to borrow from.
    const Bytes noMesh = testing::objectBlock("Dummy", chunk(0x4010, {}));
    const Bytes file =
        tdsFile(join({empty, noMesh, meshObject("A", boxVertices(), boxFaces()), empty}));
    EXPECT_EQ(count3ds(view(file)), (MeshCounts{8, 12}));
}

// Faces naming a missing vertex, anywhere, make the image unreadable.
TEST(Read3ds, AFaceCornerNamingAMissingVertexMakesTheFileUnreadable) {
    std::vector<Face> faces = boxFaces();
    faces[5].v[2] = 8;  // the box has vertices 0..7; 8 would be the next object's
    const Bytes bad = meshObject("A", boxVertices(), faces);
    EXPECT_FALSE(count3ds(view(tdsFile(join({bad, meshObject("B", boxVertices(), boxFaces())})))));
    // Without a vertex list even corner 0 names nothing, so an object of faces alone is refused as
    // well.
    const Bytes facesOnly =
        testing::objectBlock("F", chunk(0x4100, testing::faceList({{{0, 1, 2}}})));
    EXPECT_FALSE(count3ds(view(tdsFile(facesOnly))));
}

// One damaged file: a label for failure messages, the blocks placed in the editor chunk, and the
// totals expected from the sound parts.
struct Unsound {
    const char* what;
    Bytes objects;
    MeshCounts counts;  // what is read before the walk stops
};

// Chunks whose lengths or counts do not fit: the walk keeps what it read before them.
TEST(Read3ds, ReadsAsFarAsTheChunksAreSound) {
    const Bytes good = meshObject("A", boxVertices(), boxFaces());
    Bytes zeroLength = chunk(0x1111, {});
    zeroLength[2] = 0;  // length 0: would never advance
    Bytes shortVertexList = chunk(0x4110, Bytes{3, 0, 1, 2, 3, 4});  // 3 vertices in 4 bytes
    // The count says 2 faces, but the 8 bytes after it hold only one: corners 0, 1, 2 and a flags
    // word.
    Bytes shortFaceList = chunk(0x4120, Bytes{2, 0, 0, 0, 1, 0, 2, 0, 0, 0});
    // Where the damage sits decides what is lost. A bad chunk among the objects ends the walk, so
    // the last good box is missing: {8, 12}. Damage inside one object costs only its bad part and
    // the next box is still read: the face count case keeps the 8 vertices of S and adds the box,
    // giving {16, 12}.
    const Unsound cases[] = {
        {"zero-length chunk", join({good, zeroLength, good}), {8, 12}},
        {"length past the editor chunk",
         join({good, chunk(0x4000, Bytes(4, 0), 100), good}),
         {8, 12}},
        {"vertex count past its list",
         join({good, testing::objectBlock("S", chunk(0x4100, shortVertexList)), good}),
         {16, 24}},
        {"face count past its list",
         join({testing::objectBlock(
                   "S", chunk(0x4100, join({testing::vertexList(boxVertices()), shortFaceList}))),
               good}),
         {16, 12}},
        {"name without its zero", join({good, chunk(0x4000, Bytes{'a', 'b'})}), {8, 12}},
        {"mesh chunk past its object",
         join({testing::objectBlock("T", chunk(0x4100, testing::vertexList(boxVertices()), 50)),
               good}),
         {8, 12}},
        {"bytes too few for a header", join({good, Bytes{1, 2, 3}}), {8, 12}},
    };
    for (const Unsound& c : cases) {
        const Bytes file = tdsFile(c.objects);
        const std::optional<ReadMesh> mesh = readAll(file);
        // Damage of this kind leaves a readable file, unlike a face corner out of range, which
        // makes the whole image unreadable.
        ASSERT_TRUE(mesh) << c.what;
        EXPECT_EQ(mesh->vertices.size(), c.counts.vertices) << c.what;
        EXPECT_EQ(mesh->faces.size(), c.counts.faces) << c.what;
        // What went missing is told: the counts are marked partial.
        EXPECT_TRUE(count3ds(view(file))->partial) << c.what;
    }
    // The sound file the cases are made of is read whole.
    EXPECT_FALSE(count3ds(view(tdsFile(join({good, testing::cameraObject(), good}))))->partial);
}

TEST(Read3ds, EveryCutOfAFileIsRefusedAndEveryCorruptedByteIsHarmless) {
    const Bytes file =
        tdsFile(join({meshObject("A", boxVertices(), boxFaces()), testing::cameraObject(),
                      meshObject("B", boxVertices(), boxFaces())}));
    // Each cut leaves the main chunk's declared length larger than the bytes present, so even a
    // cut that falls between two objects is refused. The count starts at 0 to include the empty
    // image.
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + n);
        EXPECT_FALSE(count3ds(view(cut))) << n;
    }
    // Any byte set to 0xFF: the reader either refuses or reads faces that name real vertices.
    for (std::size_t i = 6; i < file.size(); ++i) {
        Bytes bent = file;
        bent[i] = 0xFF;
        // readAll also checks that both passes agree on the bent bytes. A refusal is accepted; a
        // mesh is accepted only if each corner stays below the joined vertex count.
        if (const std::optional<ReadMesh> mesh = readAll(bent)) {
            for (const Face& f : mesh->faces) {
                for (std::uint32_t c : f.v) ASSERT_LT(c, mesh->vertices.size()) << i;
            }
        }
    }
}

TEST(Read3ds, NeverWritesPastTheRoomsGiven) {
    const Bytes file = tdsFile(meshObject("A", boxVertices(), boxFaces()));
    // One short of the 8 vertices of the box, with enough faces. The second call below reverses
    // this: room for 8 vertices, but only 11 of the 12 faces.
    std::vector<Vector3> vertices(7);
    std::vector<Face> faces(12);
    EXPECT_FALSE(read3ds(view(file), vertices.data(), 7, faces.data(), 12));
    std::vector<Vector3> enough(8);
    EXPECT_FALSE(read3ds(view(file), enough.data(), 8, faces.data(), 11));
}

// A mesh as shown: its screen positions differ from the object-space positions, which the
// files must not contain.
Mesh shownMesh(std::uint32_t vertexCount, const std::vector<Face>& faces) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    EXPECT_TRUE(
        allocateMesh(mesh, vertexCount, static_cast<std::uint32_t>(faces.size()), false, feedback));
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        // The same value everywhere, so a writer that took positions instead of screenPositions
        // would fail the comparisons at once.
        mesh.positions[i] = {9, 9, 9};
        // Distinct for each vertex, and exactly representable as floats up to the 70000 vertices
        // used below, so the tests can compare with EXPECT_EQ and tell vertices apart by x alone.
        mesh.screenPositions[i] = {1.5f * i, -0.25f * i, 100.0f + i};
    }
    std::copy(faces.begin(), faces.end(), mesh.faces.data());
    return mesh;
}

// The process id in the folder name keeps test runs at the same time apart. The folder is created
// here; the caller removes it.
std::filesystem::path tempFile(const char* name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorlane_3ds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Copies the bytes because the fields lie at odd offsets such as 21 and 27, where a cast pointer
// would be misaligned. The value comes out in the machine's byte order, so the expected numbers
// assume a little-endian one.
std::uint32_t at32(const Buffer<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
std::uint16_t at16(const Buffer<std::uint8_t>& b, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

TEST(Write3ds, WritesTheTableLayoutOfTheShownObjectAndReadsItBack) {
    const Mesh mesh = shownMesh(8, boxFaces());
    const std::filesystem::path path = tempFile("object.3ds");
    ASSERT_TRUE(write3ds(mesh, path.string()));
    const std::optional<ObjectFileImage> image = readObjectFile(path.string());
    ASSERT_TRUE(image);
    const Buffer<std::uint8_t>& b = image->bytes;
    // Four nested headers of 6 bytes and one zero byte for the empty name make 25. Each list then
    // takes 6 + 2 + 96 = 104 bytes, from 8 vertices of 12 bytes or 12 faces of 8 bytes: 25 + 208 =
    // 233.
    ASSERT_EQ(image->size(), 233u);
    EXPECT_EQ(image->kind, ObjectKind::Tds);
    // Lengths include their own header, so each one is the rest of the file from its chunk's
    // start: 233 - 6 = 227, then 221, then 214 after the name's zero byte. The 96 in the later
    // offsets steps over the vertex data.
    const std::pair<std::size_t, std::uint32_t> fields32[] = {{2, 233},  {8, 227},  {14, 221},
                                                              {21, 214}, {27, 104}, {35 + 96, 104}};
    for (auto [at, value] : fields32) EXPECT_EQ(at32(b, at), value) << at;
    const std::pair<std::size_t, std::uint16_t> fields16[] = {
        {0, 0x4D4D}, {6, 0x3D3D},       {12, 0x4000},  {19, 0x4100},    {25, 0x4110},
        {31, 8},     {33 + 96, 0x4120}, {39 + 96, 12}, {41 + 96 + 6, 0}};
    for (auto [at, value] : fields16) EXPECT_EQ(at16(b, at), value) << at;
    // The object's name is empty, just its closing zero byte.
    EXPECT_EQ(b[18], 0);

    Mesh back;
    testing::RecordingFeedback feedback;
    // Goes through the general loader rather than read3ds, so the written file must also be
    // accepted as an object by the program's normal path.
    ASSERT_EQ(loadObjectFromImage(*image, back, feedback), LoadResult::Loaded);
    ASSERT_EQ(back.vertexCount, 8u);
    ASSERT_EQ(back.faceCount, 12u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(back.positions[i].x, mesh.screenPositions[i].x);
        EXPECT_EQ(back.positions[i].z, mesh.screenPositions[i].z);
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(back.faces[i].v[1], mesh.faces[i].v[1]);
    std::filesystem::remove_all(path.parent_path());
}

// Builds and reads in memory, without a file on disk.
std::optional<ReadMesh> readBuilt(const Mesh& mesh) {
    const Buffer<std::uint8_t> b = build3ds(mesh);
    return readAll(Bytes(b.begin(), b.end()));
}

TEST(Write3ds, SplitsALargeMeshIntoBlocksThatReadBackWithTheSameCounts) {
    // 70 strips of 1000 vertices: more than 65535 vertices and faces in all.
    std::vector<Face> faces;
    for (std::uint32_t s = 0; s < 70000; s += 1000) {
        // Each strip uses only its own 1000 vertices: the last face ends at s + 999. The mesh can
        // therefore be cut between strips without repeating a vertex, which is why the counts
        // below must match exactly.
        for (std::uint32_t j = 0; j < 998; ++j) faces.push_back({{s + j, s + j + 2, s + j + 1}});
    }
    const Mesh mesh = shownMesh(70000, faces);
    const std::optional<ReadMesh> back = readBuilt(mesh);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->vertices.size(), 70000u);
    ASSERT_EQ(back->faces.size(), faces.size());
    // A step of 997 does not divide the strip length, so the samples fall at different places in
    // the strips.
    for (std::uint32_t i = 0; i < 70000; i += 997) {
        EXPECT_EQ(back->vertices[i].x, mesh.screenPositions[i].x) << i;
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(back->faces[i].v[k], faces[i].v[k]) << i;
    }
}

TEST(Write3ds, FacesReachingAcrossEveryCutKeepTheirCountAndShape) {
    // A fan around vertex 0: no vertex range can be cut off, so vertices are repeated.
    const std::uint32_t v = 66000;
    std::vector<Face> faces;
    for (std::uint32_t i = 1; i + 1 < v; ++i) faces.push_back({{0, i, i + 1}});
    const Mesh mesh = shownMesh(v, faces);
    const std::optional<ReadMesh> back = readBuilt(mesh);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->faces.size(), faces.size());
    // Repeated vertices make the list longer, so only a lower bound holds here, while the number
    // of faces stays exact.
    EXPECT_GE(back->vertices.size(), v);
    for (std::size_t i = 0; i < faces.size(); i += 101) {
        for (int k = 0; k < 3; ++k) {
            // Corner numbers may change when vertices are repeated, so the shape is compared
            // through the positions they name. Face order has to be kept for this to match face by
            // face.
            EXPECT_EQ(back->vertices[back->faces[i].v[k]].x, mesh.screenPositions[faces[i].v[k]].x);
        }
    }
}

}  // namespace
}  // namespace quorlane
