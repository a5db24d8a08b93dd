// Whole-program runs of the mesh tool buttons: "Rm unu ver", "Rm red ver" and "Rm ins fac" on
// the built-in objects and on small object files, seen through `print stats` and `dump mesh`.
#include <fstream>

#include "e2e/pair_object.h"
#include "e2e/script_fixture.h"

namespace {

using e2e::HeadlessScript;
using e2e::kPairWithDuplicates;
using e2e::linesOf;
using e2e::readFile;
using e2e::RunResult;

class MeshTools : public HeadlessScript {
  protected:
    void SetUp() override {
        HeadlessScript::SetUp();
        std::ofstream(dir_ / "pair.asc") << kPairWithDuplicates;
    }
    std::vector<std::string> stats(const RunResult& r) { return withPrefix(r, "stats "); }
    // The header and face lines of a dump (positions move a little with every preparation).
    std::vector<std::string> topology(const char* name) {
        std::vector<std::string> kept;
        for (const std::string& line : linesOf(readFile(dir_ / name))) {
            if (line.rfind("v ", 0) != 0) kept.push_back(line);
        }
        return kept;
    }
};

TEST_F(MeshTools, UnusedThenRedundantVerticesOnAFileWithDuplicates) {
    const RunResult r = run("pair.asc",
                            "print stats\n"
                            "button \"Rm unu ver\"\nprint stats\ndump mesh unused.txt\n"
                            "button \"Rm red ver\"\nprint stats\ndump mesh merged.txt\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stats(r), (std::vector<std::string>{"stats edges=6 faces=2 vertices=7",
                                                  "stats edges=6 faces=2 vertices=6",
                                                  "stats edges=5 faces=2 vertices=4"}));
    EXPECT_EQ(topology("unused.txt"),
              (std::vector<std::string>{"vertices 6 faces 2 edges 6 merged 0", "f 0 1 2", "f 3 4 5",
                                        "e 0 1", "e 0 2", "e 1 2", "e 3 4", "e 3 5", "e 4 5"}));
    // 0 merged into 4 and 1 into 3: the survivors 2, 3, 4, 5 become 0 to 3.
    EXPECT_EQ(topology("merged.txt"),
              (std::vector<std::string>{"vertices 4 faces 2 edges 5 merged 0", "f 2 1 0", "f 1 2 3",
                                        "e 0 1", "e 0 2", "e 1 2", "e 1 3", "e 2 3"}));
    EXPECT_EQ(withPrefix(r, "status: Remove ").size(), 2u);
    EXPECT_TRUE(withPrefix(r, "message: ").empty());
}

TEST_F(MeshTools, TheBuiltinObjectsHaveNothingToRemove) {
    const RunResult r = run("pair.asc",
                            "button \"cur object\"\ndump mesh heart.txt\n"
                            "button \"Rm unu ver\"\nbutton \"Rm red ver\"\ndump mesh heart2.txt\n"
                            "button \"cur object\"\ndump mesh tetra.txt\n"
                            "button \"Rm unu ver\"\nbutton \"Rm red ver\"\ndump mesh tetra2.txt\n"
                            "print stats\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(topology("heart2.txt"), topology("heart.txt"));
    EXPECT_EQ(topology("heart.txt")[0], "vertices 76 faces 112 edges 185 merged 0");
    EXPECT_EQ(topology("tetra2.txt"), topology("tetra.txt"));
    EXPECT_EQ(stats(r), std::vector<std::string>{"stats edges=6 faces=4 vertices=4"});
}

TEST_F(MeshTools, TheToleranceFollowsSetApTol) {
    // Vertex 3 lies 0.1 from vertex 1 (0.05 after the fit into the unit box), vertex 4 on 0.
    std::ofstream(dir_ / "near.asc")
        << "Named object: \"Near\"\nTri-mesh, Vertices: 6 Faces: 2\nVertex list:\n"
           "Vertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: 2 Y: 0 Z: 0\nVertex 2: X: 0 Y: 2 Z: 0\n"
           "Vertex 3: X: 2 Y: 0.1 Z: 0\nVertex 4: X: 0 Y: 0 Z: 0\nVertex 5: X: 2 Y: -2 Z: 0\n"
           "Face list:\nFace 0: A:0 B:1 C:2\nFace 1: A:3 B:4 C:5\n";
    // "set ap tol" pressed five times more: option "7", tolerance 0.1.
    std::string widest;
    for (int i = 0; i < 5; ++i) widest += "button \"set ap tol\"\n";
    const char* remove = "print setting \"set ap tol\"\nbutton \"Rm red ver\"\nprint stats\n";
    const RunResult initial = run("near.asc", remove);
    const RunResult wide = run("near.asc", widest + remove);
    EXPECT_EQ(withPrefix(initial, "setting "),
              std::vector<std::string>{"setting \"set ap tol\" = 1 \"2\""});
    EXPECT_EQ(stats(initial), std::vector<std::string>{"stats edges=6 faces=2 vertices=5"});
    EXPECT_EQ(withPrefix(wide, "setting "),
              std::vector<std::string>{"setting \"set ap tol\" = 6 \"7\""});
    EXPECT_EQ(stats(wide), std::vector<std::string>{"stats edges=5 faces=2 vertices=4"});
}

// A cube of half side 1 with a cube of half side 0.4 inside, as one .asc object.
std::string cubeInCube() {
    std::string text = "Named object: \"Cubes\"\nTri-mesh, Vertices: 16 Faces: 24\nVertex list:\n";
    for (int cube = 0; cube < 2; ++cube) {
        const char* h = cube == 0 ? "1" : "0.4";
        const char* m = cube == 0 ? "-1" : "-0.4";
        for (int i = 0; i < 8; ++i) {
            text += "Vertex " + std::to_string(8 * cube + i) + ": X: " + (i & 1 ? h : m) +
                    " Y: " + (i & 2 ? h : m) + " Z: " + (i & 4 ? h : m) + "\n";
        }
    }
    text += "Face list:\n";
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    int face = 0;
    for (int cube = 0; cube < 2; ++cube) {
        for (const auto& q : quads) {
            const int triangles[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            for (const auto& tri : triangles) {
                text += "Face " + std::to_string(face++) +
                        ": A:" + std::to_string(8 * cube + tri[0]) +
                        " B:" + std::to_string(8 * cube + tri[1]) +
                        " C:" + std::to_string(8 * cube + tri[2]) + "\n";
            }
        }
    }
    return text;
}

TEST_F(MeshTools, InsideFacesGoAndTheVerticesAreCleanedAfterThem) {
    std::ofstream(dir_ / "cubes.asc") << cubeInCube();
    const RunResult r = run("cubes.asc",
                            "print stats\ndump mesh before.txt\nbutton \"Rm ins fac\"\n"
                            "print stats\ndump mesh after.txt\n"
                            "button \"cur object\"\nbutton \"Rm ins fac\"\nprint stats\n"
                            "button \"cur object\"\nbutton \"Rm ins fac\"\nprint stats\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The inner cube's 12 faces and 8 vertices go; the heart loses the 8 faces that no view
    // shows (checked against the view-by-view rule in the tool's tests); the tetrahedron
    // keeps all.
    EXPECT_EQ(stats(r),
              (std::vector<std::string>{
                  "stats edges=36 faces=24 vertices=16", "stats edges=18 faces=12 vertices=8",
                  "stats edges=180 faces=104 vertices=76", "stats edges=6 faces=4 vertices=4"}));
    std::vector<std::string> outer = topology("before.txt");
    outer.resize(1 + 12);  // header and the outer cube's faces
    std::vector<std::string> after = topology("after.txt");
    after.resize(1 + 12);
    outer[0] = "vertices 8 faces 12 edges 18 merged 0";
    EXPECT_EQ(after, outer);
    const std::vector<std::string> steps = withPrefix(r, "status: Remove ");
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0].rfind("status: Remove inside faces ..", 0), 0u);
    EXPECT_EQ(steps[steps.size() - 2], "status: Remove redundant vertices ..");
    EXPECT_EQ(steps.back(), "status: Remove unused vertices ..");
}

TEST_F(MeshTools, EachButtonOnACorpusObject) {
    const std::string dir = quorlane::testing::corpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus";
    const RunResult r =
        run("'" + dir + "/3ds/jeep1.3ds'",
            "print stats\nbutton \"Rm unu ver\"\nprint stats\n"
            "button \"Rm red ver\"\nprint stats\nbutton \"Rm ins fac\"\nprint stats\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Every vertex is used; 812 are duplicates or nearer than 0.0009 (the count the
    // quadratic rule gives in the tool's tests); then the faces no view shows go, and the
    // vertices are merged at 0.009 and cleaned.
    EXPECT_EQ(stats(r), (std::vector<std::string>{"stats edges=3780 faces=2032 vertices=1948",
                                                  "stats edges=3780 faces=2032 vertices=1948",
                                                  "stats edges=3126 faces=2032 vertices=1136",
                                                  "stats edges=2831 faces=1754 vertices=1096"}));
    EXPECT_TRUE(withPrefix(r, "message: ").empty());
}

}  // namespace
