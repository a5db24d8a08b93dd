// Mesh editing and the placement of a merged part driven by headless scripts: the markers are
// found from the printed view and the dumped mesh, dragged with the mouse, and the mesh dumped
// again.
#include <cmath>

#include "core/kernels.h"
#include "e2e/script_fixture.h"
#include "render/transform.h"

namespace e2e {
namespace {

using quorlane::Edge;
using quorlane::Face;
using quorlane::Mat3;
using quorlane::Vector3;

struct Dump {
    std::vector<Vector3> v;
    std::vector<Face> f;
    std::vector<Edge> e;
};

Dump readDump(const fs::path& path) {
    Dump d;
    for (const std::string& line : linesOf(readFile(path))) {
        Vector3 p;
        Face f;
        Edge e;
        if (std::sscanf(line.c_str(), "v %f %f %f", &p.x, &p.y, &p.z) == 3) d.v.push_back(p);
        if (std::sscanf(line.c_str(), "f %u %u %u", &f.v[0], &f.v[1], &f.v[2]) == 3)
            d.f.push_back(f);
        if (std::sscanf(line.c_str(), "e %u %u", &e.a, &e.b) == 2) d.e.push_back(e);
    }
    return d;
}

struct Marked {
    Vector3 centre;
    std::vector<std::uint32_t> vertices;
};

std::vector<Marked> markersOf(const Dump& d, const std::vector<Vector3>& s, int mode) {
    std::vector<Marked> m;
    if (mode == 1)
        for (std::uint32_t i = 0; i < s.size(); ++i) m.push_back({s[i], {i}});
    if (mode == 2) {
        for (const Face& f : d.f) {
            const Vector3 &a = s[f.v[0]], &b = s[f.v[1]], &c = s[f.v[2]];
            m.push_back({{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, 0},
                         {f.v[0], f.v[1], f.v[2]}});
        }
    }
    if (mode == 3) {
        for (const Edge& e : d.e) {
            const Vector3 &a = s[e.a], &b = s[e.b];
            m.push_back({{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0}, {e.a, e.b}});
        }
    }
    return m;
}

class MeshEditScript : public HeadlessScript {
  protected:
    // Gouraud shading, the spin stopped, zoomed out so that the unit box is clear of the
    // border, and "edit mesh." clicked `mode` times (1 vert, 2 face, 3 edge).
    static std::string prefix(int mode) {
        std::string s = "button \"run / stop\"\n";
        for (int i = 0; i < 6; ++i) s += "key SPACE\n";
        s += "button \"zoom out\"\n";
        for (int i = 0; i < mode; ++i) s += "button \"edit mesh.\"\n";
        return s + "print view\nprint pick\ndump mesh before.txt\n";
    }

    // The screen positions as the program computes them: p x S + the centre of the 1520 x 980 view.
    static std::vector<Vector3> screenOf(const Dump& d, const std::string& viewLine) {
        const std::vector<int> a = anglesOf(viewLine);
        Mat3 s = quorlane::buildViewRotation({static_cast<std::uint8_t>(a[0]),
                                              static_cast<std::uint8_t>(a[1]),
                                              static_cast<std::uint8_t>(a[2])});
        quorlane::scaleMatrix3(s, zoomOf(viewLine));
        std::vector<Vector3> out(d.v.size());
        quorlane::transformVector3Array(s, d.v.data(), out.data(), d.v.size());
        for (Vector3& p : out) {
            p.x += 760.0f;
            p.y += 490.0f;
        }
        return out;
    }
};

// A drag of marker 0 onto the marker of another element moves the vertex, the face's corners
// or the edge's ends there, parallel to the screen; every other vertex stays. The drag is one
// step of the history: Ctrl+Z gives back the dump of before, Ctrl+Y the dump of after.
TEST_F(MeshEditScript, DraggingAMarkerOntoAnotherMovesItsElementThere) {
    const char* names[] = {"", "vertices", "faces", "edges"};
    for (int mode = 1; mode <= 3; ++mode) {
        const RunResult first = run("--builtin tetra", prefix(mode));
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(withPrefix(first, "pick ").at(0),
                  std::string("pick markers=") + names[mode] + " none");
        const std::string view = withPrefix(first, "view ").at(0);
        const Dump before = readDump(dir_ / "before.txt");
        const std::vector<Vector3> screen = screenOf(before, view);
        const std::vector<Marked> marked = markersOf(before, screen, mode);
        const Marked& from = marked.at(0);
        const Marked& to = marked.at(marked.size() - 1);
        // Presses take (x - 1, y - 30), moves and releases (x, y - 30).
        const long x1 = std::lrint(from.centre.x) + 1, y1 = std::lrint(from.centre.y) + 30;
        const long x2 = std::lrint(to.centre.x), y2 = std::lrint(to.centre.y) + 30;
        const std::string drag = "drag " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                                 std::to_string(x2) + " " + std::to_string(y2) + "\n";
        const RunResult second =
            run("--builtin tetra", prefix(mode) + drag +
                                       "print pick\ndump mesh after.txt\nkey CTRL+Z\n"
                                       "dump mesh undone.txt\nkey CTRL+Y\ndump mesh redone.txt\n");
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(readFile(dir_ / "undone.txt"), readFile(dir_ / "before.txt")) << mode;
        EXPECT_EQ(readFile(dir_ / "redone.txt"), readFile(dir_ / "after.txt")) << mode;
        EXPECT_EQ(withPrefix(second, "note: Undo: "),
                  std::vector<std::string>{"note: Undo: edit mesh."});
        EXPECT_EQ(withPrefix(second, "note: Redo: "),
                  std::vector<std::string>{"note: Redo: edit mesh."});
        EXPECT_EQ(withPrefix(second, "pick ").at(1),
                  std::string("pick markers=") + names[mode] + " none");
        const Dump after = readDump(dir_ / "after.txt");
        ASSERT_EQ(after.v.size(), before.v.size());
        const std::vector<Vector3> moved = screenOf(after, view);
        const float dx = static_cast<float>(x2 - (x1 - 1)), dy = static_cast<float>(y2 - y1);
        for (std::uint32_t v = 0; v < before.v.size(); ++v) {
            const bool edited =
                std::find(from.vertices.begin(), from.vertices.end(), v) != from.vertices.end();
            if (!edited) {
                EXPECT_EQ(after.v[v].x, before.v[v].x) << "mode " << mode << " vertex " << v;
                EXPECT_EQ(after.v[v].y, before.v[v].y) << "mode " << mode << " vertex " << v;
                continue;
            }
            EXPECT_NEAR(moved[v].x, screen[v].x + dx, 2e-3f) << "mode " << mode << " vertex " << v;
            EXPECT_NEAR(moved[v].y, screen[v].y + dy, 2e-3f) << "mode " << mode << " vertex " << v;
            EXPECT_NEAR(moved[v].z, screen[v].z, 2e-2f) << "mode " << mode << " vertex " << v;
        }
        EXPECT_TRUE(dx != 0 || dy != 0);
    }
}

// A corpus object merged with M, then its placement handles dragged in the SideArea at the
// lower right: the view shows the merged part elsewhere, and the handles put back show it
// exactly where it was.
TEST_F(MeshEditScript, PlacementHandlesMoveAMergedCorpusObject) {
    const std::string dir = quorlane::testing::corpusDir();
    if (dir.empty()) GTEST_SKIP() << quorlane::testing::corpusAbsentReason();
    // The SideArea stands at (1520, 580); handle 1 at (200, 200) covers 195 .. 199 of its
    // columns, handle 3 at (390, 200) covers 385 .. 389.
    const RunResult r = run("--builtin tetra",
                            "button \"run / stop\"\n"
                            "key SPACE\nkey SPACE\nkey SPACE\nkey SPACE\nkey SPACE\nkey SPACE\n"
                            "answer " +
                                dir +
                                "/3ds/jeep1.3ds\nkey M\ndump mesh merged.txt\n"
                                "snapshot view before.png\n"
                                "button \"NextM edit\"\nprint placement\n"
                                "print pixel 1717 780\nprint pixel 1907 780\nprint pixel 1600 700\n"
                                "drag 1907 780 1907 880\ndrag 1717 780 1770 780\nprint placement\n"
                                "print pixel 1767 780\nprint pixel 1907 880\nprint pixel 1907 780\n"
                                "snapshot view placed.png\n"
                                "drag 1767 780 1720 780\ndrag 1907 880 1907 780\nprint placement\n"
                                "snapshot view back.png\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string merged = readFile(dir_ / "merged.txt");
    EXPECT_EQ(merged.substr(0, merged.find('\n')),
              "vertices 1952 faces 2036 edges 3786 merged 1948");
    EXPECT_EQ(withPrefix(r, "placement "),
              (std::vector<std::string>{"placement x1=200 y1=200 y2=200 y3=200 handle=none",
                                        "placement x1=250 y1=200 y2=200 y3=300 handle=none",
                                        "placement x1=200 y1=200 y2=200 y3=200 handle=none"}));
    EXPECT_EQ(withPrefix(r, "pixel "),
              (std::vector<std::string>{"pixel 1717 780 0x0100FFFF", "pixel 1907 780 0x03FFFF00",
                                        "pixel 1600 700 0xFF1F1F1F", "pixel 1767 780 0x0100FFFF",
                                        "pixel 1907 880 0x03FFFF00", "pixel 1907 780 0xFF1F1F1F"}));
    const std::string before = readFile(dir_ / "before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(readFile(dir_ / "placed.png"), before);
    EXPECT_EQ(readFile(dir_ / "back.png"), before);
}

}  // namespace
}  // namespace e2e
