// The readers against the real files of the shared corpus (skipped when it is absent): the
// counts of its manifest for every file whose main chunk length matches its size, refusal of
// the others, and the writers' round trip of what was read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/file_3ds.h"
#include "model/object_load.h"
#include "model/file_asc.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

struct ManifestRow {
    std::string file;
    // The vertex and face totals over the whole file, which the counting functions have to reach.
    MeshCounts counts;
    std::string mainLengthOk;  // "yes", "no" or "n/a" (.asc)
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // An empty field between two tabs is kept, but a tab at the very end of the line adds no
    // field.
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

std::vector<ManifestRow> readManifest(const std::string& dir) {
    std::ifstream in(dir + "/MANIFEST.tsv");
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = splitTabs(line);
    // Finds a column by its name in the header, so columns may be moved or added. The four names
    // used below have to be present, since a name that is not found gives the index just past the
    // last column.
    const auto column = [&](const char* name) {
        return std::find(header.begin(), header.end(), name) - header.begin();
    };
    const auto file = column("file"), v = column("total_vertices"), f = column("total_faces"),
               ok = column("main_len_ok");
    std::vector<ManifestRow> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = splitTabs(line);
        // Passes over blank and incomplete lines, which keeps the column indexes below within the
        // fields.
        if (fields.size() < header.size()) continue;
        rows.push_back({fields[file],
                        {static_cast<std::uint32_t>(std::stoul(fields[v])),
                         static_cast<std::uint32_t>(std::stoul(fields[f]))},
                        fields[ok]});
    }
    return rows;
}

class CorpusFiles : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can rely on
    // filled rows.
    void SetUp() override {
        dir_ = testing::corpusDir();
        if (dir_.empty()) GTEST_SKIP() << testing::corpusAbsentReason();
        rows_ = readManifest(dir_);
        // The tests loop over the rows and would pass without checking anything if the manifest
        // gave none.
        ASSERT_GE(rows_.size(), 40u);
    }
    std::optional<ObjectFileImage> image(const ManifestRow& row) {
        return readObjectFile(dir_ + "/" + row.file);
    }

    std::string dir_;
    std::vector<ManifestRow> rows_;
};

// A failed assertion leaves only this helper; the calling test goes on with its next file.
void expectFacesNameVertices(const Mesh& mesh, const std::string& file) {
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        for (std::uint32_t c : mesh.faces[i].v) ASSERT_LT(c, mesh.vertexCount) << file;
    }
}

TEST_F(CorpusFiles, CountsMatchTheManifestAndBadFilesAreRefused) {
    int checked = 0, refused = 0;
    for (const ManifestRow& row : rows_) {
        std::optional<ObjectFileImage> file = image(row);
        ASSERT_TRUE(file) << row.file;
        const bool tds = row.file.ends_with(".3ds");
        testing::RecordingFeedback feedback;
        Mesh mesh;
        const LoadResult load = loadObjectFromImage(*file, mesh, feedback);
        // Both the counter and the loader have to refuse such a file. The kind and the manifest's
        // totals are not compared for it.
        if (row.mainLengthOk == "no") {
            EXPECT_FALSE(count3ds(file->view())) << row.file;
            EXPECT_EQ(load, LoadResult::Unreadable) << row.file;
            ++refused;
            continue;
        }
        ASSERT_EQ(file->kind, tds ? ObjectKind::Tds : ObjectKind::Asc) << row.file;
        const std::optional<MeshCounts> counts =
            tds ? count3ds(file->view()) : countAsc(file->view());
        EXPECT_EQ(counts, row.counts) << row.file;
        // A well-formed file may hold no vertices or no faces. Its counts must still match, but
        // there is no object to load, so the loader reports it as unreadable and it still adds to
        // the checked files.
        const bool hasObject = row.counts.vertices > 0 && row.counts.faces > 0;
        ASSERT_EQ(load, hasObject ? LoadResult::Loaded : LoadResult::Unreadable) << row.file;
        if (hasObject) {
            EXPECT_EQ(mesh.vertexCount, row.counts.vertices) << row.file;
            expectFacesNameVertices(mesh, row.file);
        }
        ++checked;
    }
    // Together 47 files, so a file added to the corpus or a row lost in parsing shows up here.
    EXPECT_EQ(checked, 45);
    EXPECT_EQ(refused, 2);
}

// Each loaded object written as .3ds (split where it is large) and as .asc reads back with the
// same counts.
TEST_F(CorpusFiles, WrittenObjectsReadBackWithTheSameCounts) {
    for (const ManifestRow& row : rows_) {
        if (row.mainLengthOk == "no" || row.counts.vertices == 0 || row.counts.faces == 0) continue;
        testing::RecordingFeedback feedback;
        Mesh mesh;
        ASSERT_EQ(loadObjectFromImage(*image(row), mesh, feedback), LoadResult::Loaded);
        // Gives both position arrays the loaded coordinates before the writers run on the mesh.
        std::copy_n(mesh.positions.data(), mesh.vertexCount, mesh.screenPositions.data());
        const Buffer<std::uint8_t> tds = build3ds(mesh);
        // Only the totals are compared, so an object split into several meshes passes as long as
        // the split neither repeats nor loses vertices.
        EXPECT_EQ(count3ds({tds.data(), tds.size()}), row.counts) << row.file;
        const AscText asc = buildAsc(mesh);
        EXPECT_EQ(countAsc({reinterpret_cast<const std::uint8_t*>(asc.data()), asc.size()}),
                  row.counts)
            << row.file;
    }
}

// The same scene as .3ds and as .asc: the first mesh's first vertex and face agree.
TEST_F(CorpusFiles, TheAscAndThe3dsOfOneSceneAgree) {
    testing::RecordingFeedback feedback;
    Mesh fromTds, fromAsc;
    ASSERT_EQ(loadObjectFromImage(*readObjectFile(dir_ + "/3ds/sr_uusalku.3ds"), fromTds, feedback),
              LoadResult::Loaded);
    ASSERT_EQ(loadObjectFromImage(*readObjectFile(dir_ + "/asc/sr_uusalku.asc"), fromAsc, feedback),
              LoadResult::Loaded);
    EXPECT_EQ(fromAsc.vertexCount, 152u);
    EXPECT_EQ(fromAsc.faceCount, 272u);
    for (const Mesh* mesh : {&fromTds, &fromAsc}) {
        EXPECT_NEAR(mesh->positions[0].x, 7.463437f, 1e-5f);
        // Near 679 neighbouring floats are about 0.00006 apart, so the 0.00001 used for x and z
        // would demand an exact match here.
        EXPECT_NEAR(mesh->positions[0].y, 678.775696f, 1e-4f);
        EXPECT_NEAR(mesh->positions[0].z, -67.417412f, 1e-5f);
        // Corner numbers are compared exactly, which shows that both readers number vertices from
        // the same start.
        EXPECT_EQ(mesh->faces[0].v[0], 4u);
        EXPECT_EQ(mesh->faces[0].v[1], 5u);
        EXPECT_EQ(mesh->faces[0].v[2], 6u);
    }
}

}  // namespace
}  // namespace quorlane
