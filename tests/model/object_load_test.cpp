#include "model/object_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "model/file_3ds.h"
#include "model/tds_fixture.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::boxFaces;
using testing::boxVertices;
using testing::Bytes;
using testing::imageOf;
using testing::meshObject;
using testing::tdsFile;

class ObjectLoad : public ::testing::Test {
  protected:
    // Stands in for the object preparation's fit: records each run it is given and marks its
    // points with the run's number, so that a test sees which parts were fitted on their own.
    std::optional<std::uint32_t> merge(const Bytes& file, bool replace,
                                       std::string* why = nullptr) {
        const auto fit = [this](Vector3* points, std::size_t count) {
            fitCounts_.push_back(count);
            for (std::size_t i = 0; i < count; ++i) points[i].z += 1000.0f * fitCounts_.size();
        };
        return mergeObjectFile(mesh_, kept_, imageOf(file), replace, fit, feedback_, why);
    }

    std::vector<std::size_t> fitCounts_;
    Mesh mesh_;
    ObjectFileImage kept_;
    testing::RecordingFeedback feedback_;
};

const std::vector<Vector3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

Bytes triangleFile() {
    return tdsFile(meshObject("Tri", kTriangle, {{{0, 2, 1}}}));
}
Bytes boxFile() {
    return tdsFile(meshObject("Box", boxVertices(), boxFaces()));
}

TEST_F(ObjectLoad, LoadsA3dsAndAnAscImage) {
    ASSERT_EQ(loadObjectFromImage(imageOf(boxFile()), mesh_, feedback_), LoadResult::Loaded);
    EXPECT_EQ(mesh_.vertexCount, 8u);
    EXPECT_EQ(mesh_.faceCount, 12u);
    EXPECT_EQ(mesh_.positions[7].y, 2.0f);
    EXPECT_FALSE(mesh_.screenPositions.empty());
    const std::string asc =
        "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X: 1 Y: 2 Z: 3\n"
        "Vertex 1: X: 4 Y: 5 Z: 6\nVertex 2: X: 7 Y: 8 Z: 9\nFace list:\nFace 0: A:2 B:1 C:0\n";
    const ObjectFileImage image = imageOf(Bytes(asc.begin(), asc.end()));
    ASSERT_EQ(image.kind, ObjectKind::Asc);
    ASSERT_EQ(loadObjectFromImage(image, mesh_, feedback_), LoadResult::Loaded);
    EXPECT_EQ(mesh_.vertexCount, 3u);
    EXPECT_EQ(mesh_.faces[0].v[0], 2u);
    EXPECT_EQ(mesh_.positions[2].z, 9.0f);
    EXPECT_TRUE(feedback_.messages.empty());
}

TEST_F(ObjectLoad, AFileLoadKeepsTheImageOnlyWhenTheObjectLoaded) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorlane_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Bytes box = boxFile();
    const std::string good = (dir / "box.3ds").string(), bad = (dir / "bad.3ds").string();
    ASSERT_TRUE(writeWholeFile(good, box.data(), box.size()));
    ASSERT_TRUE(writeWholeFile(bad, box.data(), box.size() - 1));
    EXPECT_EQ(loadObjectFile((dir / "missing.3ds").string(), kept_, mesh_, feedback_),
              LoadResult::Unreadable);
    EXPECT_EQ(loadObjectFile(bad, kept_, mesh_, feedback_), LoadResult::Unreadable);
    EXPECT_TRUE(kept_.empty());
    ASSERT_EQ(loadObjectFile(good, kept_, mesh_, feedback_), LoadResult::Loaded);
    EXPECT_EQ(kept_.size(), box.size());
    EXPECT_EQ(mesh_.faceCount, 12u);
    // "cur object" on "file": the kept image read again gives the same object.
    Mesh again;
    ASSERT_EQ(loadObjectFromImage(kept_, again, feedback_), LoadResult::Loaded);
    EXPECT_EQ(again.vertexCount, 8u);
    EXPECT_EQ(again.positions[5].x, mesh_.positions[5].x);
    std::filesystem::remove_all(dir);
}

TEST_F(ObjectLoad, AnUnreadableImageKeepsTheObject) {
    ASSERT_EQ(loadObjectFromImage(imageOf(boxFile()), mesh_, feedback_), LoadResult::Loaded);
    const Vector3* positions = mesh_.positions.data();
    const Bytes noFaces = tdsFile(
        testing::objectBlock("L", testing::chunk(0x4100, testing::vertexList({{1, 2, 3}}))));
    const Bytes bad[] = {Bytes{},
                         Bytes{'M', 'M'},
                         tdsFile({}),
                         noFaces,
                         tdsFile(meshObject("Box", boxVertices(), boxFaces()), 1),
                         Bytes{'V', 'e', 'r', 't', 'i', 'c', 'e', 's', ' ', '1'}};
    for (const Bytes& file : bad) {
        EXPECT_EQ(loadObjectFromImage(imageOf(file), mesh_, feedback_), LoadResult::Unreadable);
    }
    EXPECT_EQ(mesh_.positions.data(), positions);
    EXPECT_EQ(mesh_.vertexCount, 8u);
    EXPECT_EQ(mesh_.faceCount, 12u);
}

TEST_F(ObjectLoad, MAfterNJoinsTheTwoPartsEachFittedOnItsOwn) {
    ASSERT_EQ(merge(boxFile(), true), 8u);  // N: replace
    EXPECT_EQ(mesh_.vertexCount, 8u);
    EXPECT_EQ(fitCounts_, (std::vector<std::size_t>{0, 8}));
    ASSERT_EQ(merge(triangleFile(), false), 3u);  // M: merge
    ASSERT_EQ(mesh_.vertexCount, 11u);
    ASSERT_EQ(mesh_.faceCount, 13u);
    EXPECT_EQ(fitCounts_, (std::vector<std::size_t>{0, 8, 8, 3}));
    // The box part: fitted by the N load (second run) and again as the old part (third run).
    EXPECT_EQ(mesh_.positions[0].z, boxVertices()[0].z + 2000.0f + 3000.0f);
    EXPECT_EQ(mesh_.positions[8].z, 4000.0f);  // the triangle part: the fourth run only
    EXPECT_EQ(mesh_.positions[10].y, 1.0f);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(mesh_.faces[i].v[2], boxFaces()[i].v[2]);
    EXPECT_EQ(mesh_.faces[12].v[0], 8u);
    EXPECT_EQ(mesh_.faces[12].v[1], 10u);
    EXPECT_EQ(mesh_.faces[12].v[2], 9u);
    EXPECT_EQ(kept_.size(), triangleFile().size());
    EXPECT_EQ(kept_.kind, ObjectKind::Tds);
    EXPECT_FALSE(mesh_.faceNormals.empty());
}

// A file with a damaged chunk between two sound objects: both objects are read, and the user
// is told that the file was read only in part, by the load and by M and N alike.
TEST_F(ObjectLoad, APartlyReadFileLoadsItsSoundPartAndSaysSo) {
    const Bytes good = meshObject("A", boxVertices(), boxFaces());
    Bytes zeroLength = testing::chunk(0x4000, Bytes{'Z', 0});
    zeroLength[2] = 0;  // length 0
    Bytes damaged = tdsFile(testing::join({good, zeroLength, good}));
    Bytes tooLong = tdsFile(testing::join({good, testing::chunk(0x4000, Bytes(4, 0), 100)}));
    for (const Bytes* file : {&damaged, &tooLong}) {
        feedback_.messages.clear();
        ASSERT_EQ(loadObjectFromImage(imageOf(*file), mesh_, feedback_), LoadResult::Loaded);
        EXPECT_EQ(feedback_.messages, std::vector<std::string>{kObjectDamaged});
        for (bool replace : {true, false}) {
            feedback_.messages.clear();
            EXPECT_TRUE(merge(*file, replace));
            EXPECT_EQ(feedback_.messages, std::vector<std::string>{kObjectDamaged});
        }
    }
    EXPECT_EQ(mesh_.vertexCount, 8u + 8u);  // N, then M, of the second file
    // A sound file loads without a message.
    feedback_.messages.clear();
    ASSERT_EQ(loadObjectFromImage(imageOf(boxFile()), mesh_, feedback_), LoadResult::Loaded);
    EXPECT_TRUE(merge(boxFile(), false));
    EXPECT_TRUE(feedback_.messages.empty());
}

// Each unreadable file fails with the reason of its one read, for the caller to show; the
// load itself shows nothing.
TEST_F(ObjectLoad, AFailedMergeLeavesTheObjectAndTheKeptImageAndSaysWhy) {
    ASSERT_EQ(merge(boxFile(), true), 8u);
    const Vector3* positions = mesh_.positions.data();
    const float x0 = mesh_.positions[0].x;
    const std::string asc = "Tri-mesh, Vertices: 3 Faces: 1";  // .asc is not merged
    std::vector<Face> badFaces = boxFaces();
    badFaces[0].v[0] = 9;
    const Bytes box = boxFile();
    const std::string notTds =
        "it is not a readable .3ds file (its main chunk's length or a face is wrong)";
    const struct {
        Bytes file;
        std::string why;
    } cases[] = {
        {Bytes(asc.begin(), asc.end()),
         "it is not a readable .asc file (its counts, vertex list or face list are missing or "
         "wrong)"},
        {Bytes{0x4D, 0x4D, 7, 0, 0, 0, 0}, "it holds no vertex or no triangle"},
        {tdsFile(meshObject("Box", boxVertices(), badFaces)), notTds},
        {Bytes(box.begin(), box.end() - 1), notTds},  // cut short by a byte
        {tdsFile({}), "it holds no vertex or no triangle"},
    };
    for (const auto& c : cases) {
        for (bool replace : {false, true}) {
            std::string why;
            EXPECT_FALSE(merge(c.file, replace, &why));
            EXPECT_EQ(why, c.why);
        }
    }
    EXPECT_TRUE(feedback_.messages.empty());
    EXPECT_EQ(mesh_.positions.data(), positions);
    EXPECT_EQ(mesh_.positions[0].x, x0);
    EXPECT_EQ(mesh_.vertexCount, 8u);
    EXPECT_EQ(kept_.size(), boxFile().size());
}

// Joined counts that would pass 32 bits are a shortage of memory, shown as one, with no
// reason for the caller to add. The old counts alone are checked before any array is used.
TEST_F(ObjectLoad, AMergeBeyond32BitsShowsMemoryFailAndGivesNoReason) {
    ASSERT_EQ(merge(boxFile(), true), 8u);
    mesh_.vertexCount = std::numeric_limits<std::uint32_t>::max() - 7;
    std::string why;
    EXPECT_FALSE(merge(triangleFile(), false, &why));
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(feedback_.messages, std::vector<std::string>{kMemoryFail});
    EXPECT_EQ(kept_.size(), boxFile().size());
}

}  // namespace
}  // namespace quorlane
