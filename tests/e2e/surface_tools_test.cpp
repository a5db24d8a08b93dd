// Whole-program runs of "do triang.", "do displ." and their settings on the built-in objects
// and a corpus file, seen through `print stats` and `dump mesh`.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "e2e/script_fixture.h"

namespace {

using e2e::HeadlessScript;
using e2e::linesOf;
using e2e::readFile;
using e2e::RunResult;

struct Dump {
    std::uint32_t vertices = 0, faces = 0, edges = 0, merged = 0;
    std::vector<std::array<float, 3>> v;
    std::vector<std::array<std::uint32_t, 3>> f;
    std::vector<std::array<std::uint32_t, 2>> e;
};

Dump parseDump(const std::string& text) {
    Dump d;
    for (const std::string& line : linesOf(text)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "vertices") {
            std::string word;
            in >> d.vertices >> word >> d.faces >> word >> d.edges >> word >> d.merged;
        } else if (kind == "v") {
            d.v.push_back({});
            in >> d.v.back()[0] >> d.v.back()[1] >> d.v.back()[2];
        } else if (kind == "f") {
            d.f.push_back({});
            in >> d.f.back()[0] >> d.f.back()[1] >> d.f.back()[2];
        } else if (kind == "e") {
            d.e.push_back({});
            in >> d.e.back()[0] >> d.e.back()[1];
        }
    }
    return d;
}

// The faces of a whole-area triangulation of `d`: each face's slot group, the midpoint of edge
// k being vertex d.vertices + k.
std::vector<std::array<std::uint32_t, 3>> splitFaces(const Dump& d) {
    const auto mid = [&](std::uint32_t a, std::uint32_t b) {
        const std::array<std::uint32_t, 2> key{std::min(a, b), std::max(a, b)};
        const auto at = std::lower_bound(d.e.begin(), d.e.end(), key);
        return d.vertices + static_cast<std::uint32_t>(at - d.e.begin());
    };
    std::vector<std::array<std::uint32_t, 3>> faces;
    for (const auto& f : d.f) {
        const std::uint32_t m01 = mid(f[0], f[1]), m12 = mid(f[1], f[2]), m02 = mid(f[0], f[2]);
        faces.push_back({f[0], m01, m02});
        faces.push_back({m01, m12, m02});
        faces.push_back({m01, f[1], m12});
        faces.push_back({m02, m12, f[2]});
    }
    return faces;
}

float largestMove(const Dump& a, const Dump& b) {
    float largest = 0;
    for (std::size_t i = 0; i < a.v.size() && i < b.v.size(); ++i) {
        for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(a.v[i][k] - b.v[i][k]));
    }
    return largest;
}

class SurfaceTools : public HeadlessScript {
  protected:
    Dump dump(const char* name) { return parseDump(readFile(dir_ / name)); }
};

// Zoomed out, the start area covers the whole object: every face splits into its four, in
// face order, and nothing is left to mend or remove.
TEST_F(SurfaceTools, AWholeAreaTriangulationSplitsEveryFaceOfTheBuiltinObjects) {
    for (const char* object : {"heart", "tetra"}) {
        const RunResult r = run(std::string("--builtin ") + object,
                                "button \"zoom out\"\nbutton \"zoom out\"\nframes 1\n"
                                "dump mesh before.txt\nbutton \"do triang.\"\nprint stats\n"
                                "dump mesh after.txt\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Dump before = dump("before.txt"), after = dump("after.txt");
        EXPECT_EQ(after.vertices, before.vertices + before.edges) << object;
        EXPECT_EQ(after.faces, 4 * before.faces) << object;
        EXPECT_EQ(after.edges, 2 * before.edges + 3 * before.faces) << object;
        EXPECT_EQ(after.merged, 0u);
        EXPECT_EQ(after.f, splitFaces(before)) << object;
        EXPECT_EQ(withPrefix(r, "stats "),
                  std::vector<std::string>{"stats edges=" + std::to_string(after.edges) +
                                           " faces=" + std::to_string(after.faces) +
                                           " vertices=" + std::to_string(after.vertices)});
        EXPECT_EQ(withPrefix(r, "status: Do triangulation ..").size(), 1u);
        EXPECT_EQ(withPrefix(r, "status: Remove cracks ..").size(), 1u);
        EXPECT_TRUE(withPrefix(r, "message: ").empty());
    }
}

// A corpus file: the whole area splits every face; "posi" splits only the front ones.
TEST_F(SurfaceTools, TriangulationOfACorpusFileWholeAndFrontOnly) {
    const std::string corpus = quorlane::testing::corpusDir();
    if (corpus.empty()) GTEST_SKIP();
    const std::string file = "'" + corpus + "/3ds/sr_pxlship.3ds'";
    const char* script =
        "button \"zoom out\"\nbutton \"zoom out\"\nframes 1\ndump mesh before.txt\n"
        "button \"do triang.\"\ndump mesh whole.txt\n"
        "button \"cur object\"\nbutton \"cur object\"\nbutton \"cur object\"\n"
        "button \"t&d wh|pos\"\nprint setting \"t&d wh|pos\"\nframes 1\n"
        "button \"do triang.\"\ndump mesh front.txt\n";
    const RunResult r = run(file, script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Dump before = dump("before.txt"), whole = dump("whole.txt"), front = dump("front.txt");
    EXPECT_EQ(whole.vertices, before.vertices + before.edges);
    // The slot groups without the faces that name a vertex twice (the file has some); the few
    // that border the file's own T-junctions are split again by crack removal, which leaves
    // more faces than groups.
    auto groups = splitFaces(before);
    std::erase_if(groups,
                  [](const auto& f) { return f[0] == f[1] || f[1] == f[2] || f[0] == f[2]; });
    auto faces = whole.f;
    std::sort(groups.begin(), groups.end());
    std::sort(faces.begin(), faces.end());
    std::vector<std::array<std::uint32_t, 3>> mended;
    std::set_difference(groups.begin(), groups.end(), faces.begin(), faces.end(),
                        std::back_inserter(mended));
    EXPECT_GT(mended.size(), 0u);
    EXPECT_LT(mended.size(), 20u);
    EXPECT_GT(whole.faces, groups.size());
    EXPECT_EQ(withPrefix(r, "setting "),
              std::vector<std::string>{"setting \"t&d wh|pos\" = 1 \"posi\""});
    EXPECT_GT(front.faces, before.faces);
    EXPECT_LT(front.faces, whole.faces);
    EXPECT_GT(front.vertices, before.vertices);
    EXPECT_LT(front.vertices, whole.vertices);
}

// "do displ." keeps faces and edges; the white texture ("texture" on "none") is keyed out until
// "set t. col" makes black the key; a larger "dsp factor" moves less.
TEST_F(SurfaceTools, DisplacementMovesOnlyPositionsByTheTextureKeyAndFactor) {
    const RunResult r = run("--builtin heart",
                            "frames 1\ndump mesh start.txt\nbutton \"do displ.\"\n"
                            "dump mesh striped.txt\n"
                            "button \"cur object\"\nbutton \"cur object\"\nbutton \"cur object\"\n"
                            "button \"texture\"\nbutton \"texture\"\nprint setting \"texture\"\n"
                            "dump mesh heart.txt\nbutton \"do displ.\"\ndump mesh keyed.txt\n"
                            "button \"set t. col\"\nbutton \"do displ.\"\ndump mesh black.txt\n"
                            "button \"cur object\"\nbutton \"cur object\"\nbutton \"cur object\"\n"
                            "button \"dsp factor\"\nbutton \"dsp factor\"\nbutton \"dsp factor\"\n"
                            "button \"do displ.\"\ndump mesh weak.txt\nprint stats\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Dump start = dump("start.txt"), striped = dump("striped.txt"), heart = dump("heart.txt");
    const Dump keyed = dump("keyed.txt"), black = dump("black.txt"), weak = dump("weak.txt");
    EXPECT_EQ(withPrefix(r, "setting "),
              std::vector<std::string>{"setting \"texture\" = 2 \"none\""});
    for (const Dump* d : {&striped, &keyed, &black, &weak}) {
        EXPECT_EQ(d->f, start.f);
        EXPECT_EQ(d->e, start.e);
        EXPECT_EQ(d->vertices, start.vertices);
    }
    EXPECT_GT(largestMove(start, striped), 0.01f);
    EXPECT_LT(largestMove(heart, keyed), 0.001f);  // only the fit into the unit box again
    EXPECT_GT(largestMove(heart, black), 0.01f);
    EXPECT_GT(largestMove(heart, black), 3 * largestMove(heart, weak));  // 5800 against 60000
    EXPECT_EQ(withPrefix(r, "status: Making displacement ..").size(), 4u);
    EXPECT_EQ(withPrefix(r, "stats "),
              std::vector<std::string>{"stats edges=185 faces=112 vertices=76"});
}

// On the tetrahedron and a corpus file too, "do displ." moves vertices and keeps the counts,
// the faces and the edge list.
TEST_F(SurfaceTools, DisplacementKeepsTheTopologyOfTheTetrahedronAndACorpusFile) {
    const std::string corpus = quorlane::testing::corpusDir();
    std::vector<std::string> objects = {"--builtin tetra"};
    if (!corpus.empty()) objects.push_back("'" + corpus + "/3ds/cart_wheel.3ds'");
    for (const std::string& object : objects) {
        const RunResult r = run(object,
                                "frames 1\nprint stats\ndump mesh before.txt\n"
                                "button \"do displ.\"\nprint stats\ndump mesh after.txt\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Dump before = dump("before.txt"), after = dump("after.txt");
        const std::vector<std::string> stats = withPrefix(r, "stats ");
        ASSERT_EQ(stats.size(), 2u) << object;
        EXPECT_EQ(stats[0], stats[1]) << object;
        EXPECT_EQ(after.f, before.f) << object;
        EXPECT_EQ(after.e, before.e) << object;
        EXPECT_GT(largestMove(before, after), 0.001f) << object;
        EXPECT_TRUE(withPrefix(r, "message: ").empty()) << object;
    }
}

}  // namespace
