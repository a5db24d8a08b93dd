// Saving by a file's name: .obj, .stl and .ply through the mesh library read back with the
// object's positions and faces; .3ds and .asc are written as "save obj." writes them; other
// names and unwritable paths are refused and leave what was there.
#include "model/object_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/file_3ds.h"
#include "model/file_asc.h"
#include "model/object_load.h"
#include "support/mesh_fixtures.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using testing::RecordingFeedback;

class ObjectSave : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::uniqueTempPath(
            std::string("save_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Coordinates with many bits, so that a rounded write would show.
        mesh_ = testing::randomMesh(40, 60, 7);
        for (std::uint32_t i = 0; i < mesh_.vertexCount; ++i) {
            mesh_.screenPositions[i] = {mesh_.positions[i].x * 300.0f + 400.0f,
                                        mesh_.positions[i].y * 300.0f + 300.0f,
                                        mesh_.positions[i].z * 1000.0f};
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    Mesh mesh_;
};

bool samePoint(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Each corner of each face reads back at the saved object's position; .stl and .obj come
// back with a vertex per corner, .ply with the object's own vertices.
TEST_F(ObjectSave, LibraryKindsReadBackWithThePositionsAndFaces) {
    const struct {
        const char* name;
        std::uint32_t vertices;
    } cases[] = {{"a.ply", 40}, {"a.stl", 180}, {"a.obj", 180}, {"A.PLY", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_ / c.name).string();
        ASSERT_EQ(saveObjectAs(mesh_, path), std::nullopt);
        Mesh back;
        ObjectFileImage kept;
        RecordingFeedback feedback;
        ASSERT_EQ(loadObjectFile(path, kept, back, feedback), LoadResult::Loaded);
        EXPECT_EQ(back.vertexCount, c.vertices);
        ASSERT_EQ(back.faceCount, mesh_.faceCount);
        for (std::uint32_t f = 0; f < mesh_.faceCount; ++f) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(samePoint(back.positions[back.faces[f].v[k]],
                                      mesh_.positions[mesh_.faces[f].v[k]]))
                    << "face " << f << " corner " << k;
            }
        }
        if (c.vertices == mesh_.vertexCount) {
            for (std::uint32_t f = 0; f < mesh_.faceCount; ++f) {
                for (int k = 0; k < 3; ++k) EXPECT_EQ(back.faces[f].v[k], mesh_.faces[f].v[k]);
            }
        }
    }
}

TEST_F(ObjectSave, OurKindsAreWrittenAsSaveObjWritesThem) {
    ASSERT_EQ(saveObjectAs(mesh_, (dir_ / "b.3ds").string()), std::nullopt);
    const Buffer<std::uint8_t> tds = build3ds(mesh_);
    EXPECT_EQ(contents(dir_ / "b.3ds"),
              std::string(reinterpret_cast<const char*>(tds.data()), tds.size()));
    ASSERT_EQ(saveObjectAs(mesh_, (dir_ / "b.asc").string()), std::nullopt);
    const AscText asc = buildAsc(mesh_);
    EXPECT_EQ(contents(dir_ / "b.asc"), std::string(asc.begin(), asc.end()));
}

TEST_F(ObjectSave, OtherNamesAndUnwritablePathsAreRefusedAndLeaveWhatWasThere) {
    for (const char* name : {"c.off", "c.gltf", "c.glb", "c.txt", "noext"}) {
        const std::optional<std::string> why = saveObjectAs(mesh_, (dir_ / name).string());
        ASSERT_TRUE(why.has_value()) << name;
        EXPECT_NE(why->find(kSavedKinds), std::string::npos) << *why;
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    }
    std::ofstream(dir_ / "keep.stl") << "old";
    fs::create_directories(dir_ / "keep.stl.part");  // the new file cannot be made beside it
    EXPECT_TRUE(saveObjectAs(mesh_, (dir_ / "keep.stl").string()).has_value());
    EXPECT_EQ(contents(dir_ / "keep.stl"), "old");
    EXPECT_TRUE(saveObjectAs(mesh_, (dir_ / "missing" / "d.ply").string()).has_value());
}

}  // namespace
}  // namespace quorlane
