// Whole-program runs with object and texture files: the start-up load, M and N, X, "save obj."
// and "cur object" on "file".
#include <cstdio>
#include <fstream>
#include <limits>

#include "e2e/script_fixture.h"
#include "meshops/prepare_object.h"
#include "model/tds_fixture.h"
#include "support/object_files.h"

namespace {

using e2e::HeadlessScript;
using e2e::RunResult;
using e2e::readFile;
namespace fs = std::filesystem;
namespace tds = quorlane::testing;

// A mesh dump: its vertex positions, and every other line (counts, faces, edges) as text.
struct MeshDump {
    std::vector<quorlane::Vector3> positions;
    std::vector<std::string> rest;
};

MeshDump parseDump(const std::string& text) {
    MeshDump dump;
    for (const std::string& line : e2e::linesOf(text)) {
        quorlane::Vector3 p;
        if (std::sscanf(line.c_str(), "v %f %f %f", &p.x, &p.y, &p.z) == 3) {
            dump.positions.push_back(p);
        } else {
            dump.rest.push_back(line);
        }
    }
    return dump;
}

class FileFlows : public HeadlessScript {
protected:
    void SetUp() override {
        HeadlessScript::SetUp();
        write("box.3ds", tds::tdsFile(tds::meshObject("Box", tds::boxVertices(), tds::boxFaces())));
        write("two.3ds",
              tds::tdsFile(tds::join({tds::meshObject("A", tds::boxVertices(), tds::boxFaces()),
                                      tds::cameraObject(),
                                      tds::meshObject("B", tds::boxVertices(3), tds::boxFaces())})));
        // Between two sound objects, an object whose mesh holds a chunk of length 0.
        tds::Bytes zeroLength = tds::chunk(0x4110, {});
        zeroLength[2] = 0;
        write(
            "damaged.3ds",
            tds::tdsFile(tds::join({tds::meshObject("A", tds::boxVertices(), tds::boxFaces()),
                                    tds::objectBlock("X", tds::chunk(0x4100, zeroLength)),
                                    tds::meshObject("B", tds::boxVertices(3), tds::boxFaces())})));
        // The box with a first vertex that is not a number, named by one face more.
        std::vector<quorlane::Vector3> withNaN = tds::boxVertices();
        withNaN.insert(withNaN.begin(), {std::numeric_limits<float>::quiet_NaN(), 0, 0});
        std::vector<quorlane::Face> faces = tds::boxFaces();
        for (quorlane::Face& f : faces) {
            for (std::uint32_t& corner : f.v) ++corner;
        }
        faces.push_back({{0, 1, 2}});
        write("nan.3ds", tds::tdsFile(tds::meshObject("Box", withNaN, faces)));
        std::ofstream(dir_ / "junk.3ds") << "this is no object";
        std::ofstream(dir_ / "short.raw") << std::string(786431, 'x');
    }
    void write(const char* name, const tds::Bytes& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<std::string> stats(const RunResult& r) { return withPrefix(r, "stats "); }
};

TEST_F(FileFlows, StartsFromAFileOrEndsWithTheMessage) {
    EXPECT_EQ(stats(run("box.3ds", "print stats\n")),
              std::vector<std::string>{"stats edges=18 faces=12 vertices=8"});
    const RunResult answered = run("", "answer two.3ds\nprint stats\n");
    EXPECT_EQ(answered.status, 0) << answered.err;
    EXPECT_EQ(stats(answered), std::vector<std::string>{"stats edges=36 faces=24 vertices=16"});
    const RunResult junk = run("junk.3ds", "print stats\n");
    EXPECT_EQ(junk.status, 1);
    EXPECT_EQ(junk.out, std::vector<std::string>{"message: Not an 3d object file or read error."});
}

// A damaged file is read as far as it is sound, and every load of it says that only part of
// it was read: at start-up, with N and M, and when "cur object" reads the kept image again.
TEST_F(FileFlows, ADamagedFileLoadsItsSoundPartsWithAMessage) {
    const std::string damaged = "message: The object file is damaged: only part of it was read.";
    const RunResult start = run("damaged.3ds", "print stats\n");
    EXPECT_EQ(start.status, 0) << start.err;
    EXPECT_EQ(withPrefix(start, "message: "), std::vector<std::string>{damaged});
    EXPECT_EQ(stats(start), std::vector<std::string>{"stats edges=36 faces=24 vertices=16"});
    const RunResult keys = run("--builtin tetra",
                               "answer damaged.3ds\nkey N\nanswer damaged.3ds\nkey M\n"
                               "print stats\nbutton \"cur object\"\nprint stats\n");
    EXPECT_EQ(keys.status, 0) << keys.err;
    EXPECT_EQ(withPrefix(keys, "message: "), std::vector<std::string>(3, damaged));
    // N and M give the sound part twice; "cur object" from tetra to "file" reads it once.
    EXPECT_EQ(stats(keys), (std::vector<std::string>{"stats edges=72 faces=48 vertices=32",
                                                     "stats edges=36 faces=24 vertices=16"}));
}

TEST_F(FileFlows, MergeAndReplaceKeepTheObjectOnFailure) {
    const RunResult r = run("--builtin tetra",
                            "dump mesh before.txt\n"
                            "answer junk.3ds\nkey M\nanswer cancel\nkey N\n"
                            "dump mesh after.txt\n"
                            "answer box.3ds\nkey N\nprint stats\n"
                            "answer two.3ds\nkey M\nprint stats\n"
                            "dump mesh merged.txt\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Each failed load leaves the object as it was and prepares it again, which fits it into
    // the unit box once more: the junk M and the cancelled N fit the same faces twice.
    const MeshDump before = parseDump(readFile(dir_ / "before.txt"));
    const MeshDump after = parseDump(readFile(dir_ / "after.txt"));
    EXPECT_EQ(after.rest, before.rest);
    std::vector<quorlane::Vector3> expected = before.positions;
    for (int pass = 0; pass < 2; ++pass) quorlane::fitToUnitBox(expected.data(), expected.size());
    ASSERT_EQ(after.positions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(after.positions[i].x, expected[i].x) << i;
        EXPECT_EQ(after.positions[i].y, expected[i].y) << i;
        EXPECT_EQ(after.positions[i].z, expected[i].z) << i;
    }
    EXPECT_EQ(stats(r), (std::vector<std::string>{"stats edges=18 faces=12 vertices=8",
                                                  "stats edges=54 faces=36 vertices=24"}));
    const std::string merged = readFile(dir_ / "merged.txt");
    EXPECT_EQ(merged.substr(0, merged.find('\n')), "vertices 24 faces 36 edges 54 merged 16");
}

TEST_F(FileFlows, SaveWritesBothFilesThatReadBack) {
    const RunResult saved = run("two.3ds", "button \"save obj.\"\nprint stats\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    for (const char* name : {"object.asc", "object.3ds"}) {
        ASSERT_TRUE(fs::exists(dir_ / name)) << name;
        const RunResult again = run(name, "print stats\n");
        EXPECT_EQ(stats(again), stats(saved)) << name;
    }
    // "cur object" back on "file" reads the kept image again.
    const RunResult cycled = run("object.3ds",
                                 "button \"cur object\"\nbutton \"cur object\"\n"
                                 "button \"cur object\"\nprint setting \"cur object\"\n"
                                 "print stats\n");
    EXPECT_EQ(withPrefix(cycled, "setting "),
              std::vector<std::string>{"setting \"cur object\" = 0 \"file\""});
    EXPECT_EQ(stats(cycled), stats(saved));
}

// "save obj." and Ctrl+S (with the name the dialog gives) say in the status strip which files
// they wrote; a cancelled Ctrl+S writes nothing.
TEST_F(FileFlows, SavesSayWhichFilesTheyWrote) {
    const RunResult r = run("box.3ds",
                            "button \"save obj.\"\nanswer keyed.stl\nkey CTRL+S\n"
                            "answer cancel\nkey CTRL+S\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "note: Wrote"),
              (std::vector<std::string>{"note: Wrote object.asc and object.3ds.",
                                        "note: Wrote keyed.stl."}));
    EXPECT_EQ(stats(run("keyed.stl", "print stats\n")),
              std::vector<std::string>{"stats edges=36 faces=12 vertices=36"});
}

// `save FILE` writes the kind that the name names; each file starts the program again with
// the object: .ply with its vertices and the saved positions (fitted once more), .stl and .obj
// with a vertex per face corner, .3ds and .asc as "save obj." writes them.
TEST_F(FileFlows, SaveFileWritesTheKindItsNameNamesAndEachReadsBack) {
    std::ofstream(dir_ / "cube.ply", std::ios::binary) << quorlane::testing::cubePly(true);
    const RunResult saved = run("cube.ply",
                                "save out.ply\nsave out.stl\nsave out.obj\nsave out.3ds\n"
                                "save out.asc\nsave out.off\ndump mesh before.txt\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(withPrefix(saved, "note: Wrote"),
              (std::vector<std::string>{"note: Wrote out.ply.", "note: Wrote out.stl.",
                                        "note: Wrote out.obj.", "note: Wrote out.3ds.",
                                        "note: Wrote out.asc."}));
    EXPECT_EQ(withPrefix(saved, "message: "),
              std::vector<std::string>{"message: Could not save out.off: its name must end in "
                                       ".obj, .stl, .ply, .3ds or .asc."});
    const struct {
        const char* name;
        const char* stats;
    } cases[] = {{"out.ply", "stats edges=18 faces=12 vertices=8"},
                 {"out.stl", "stats edges=36 faces=12 vertices=36"},
                 {"out.obj", "stats edges=36 faces=12 vertices=36"},
                 {"out.3ds", "stats edges=18 faces=12 vertices=8"},
                 {"out.asc", "stats edges=18 faces=12 vertices=8"}};
    for (const auto& c : cases) {
        const RunResult again = run(c.name, "print stats\n");
        EXPECT_EQ(again.status, 0) << c.name << again.err;
        EXPECT_EQ(stats(again), std::vector<std::string>{c.stats}) << c.name;
    }
    const RunResult ply = run("out.ply", "dump mesh after.txt\n");
    ASSERT_EQ(ply.status, 0) << ply.err;
    const MeshDump before = parseDump(readFile(dir_ / "before.txt"));
    const MeshDump after = parseDump(readFile(dir_ / "after.txt"));
    EXPECT_EQ(after.rest, before.rest);
    std::vector<quorlane::Vector3> expected = before.positions;
    quorlane::fitToUnitBox(expected.data(), expected.size());
    ASSERT_EQ(after.positions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(after.positions[i].x, expected[i].x) << i;
        EXPECT_EQ(after.positions[i].y, expected[i].y) << i;
        EXPECT_EQ(after.positions[i].z, expected[i].z) << i;
    }
}

// A file that cannot be written is named in a message, the other one is still written and
// the program goes on.
TEST_F(FileFlows, ASaveThatCannotWriteAFileSaysSoAndGoesOn) {
    fs::create_directories(dir_ / "object.asc");  // a folder takes the file's name
    const RunResult r = run("box.3ds", "button \"save obj.\"\nprint stats\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "message: "),
              std::vector<std::string>{"message: Could not write object.asc."});
    EXPECT_EQ(stats(r), std::vector<std::string>{"stats edges=18 faces=12 vertices=8"});
    EXPECT_TRUE(fs::is_directory(dir_ / "object.asc"));
    EXPECT_EQ(stats(run("object.3ds", "print stats\n")), stats(r));
    EXPECT_FALSE(fs::exists(dir_ / "object.asc.part"));
}

// A first vertex that is not a number: the box is fitted and shown as it is without it, and
// a save writes that vertex where the box's centre is shown.
TEST_F(FileFlows, ANonFiniteFirstVertexLeavesTheBoxAsItIsShownWithoutIt) {
    const std::string script =
        "key SPACE\nkey SPACE\nkey SPACE\nkey SPACE\nkey SPACE\nkey SPACE\nprint mode\n"
        "snapshot view shown.png\nbutton \"save obj.\"\nprint stats\n";
    const RunResult plain = run("box.3ds", script);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(withPrefix(plain, "mode "), std::vector<std::string>{"mode 2 \"Gouraud Shading\""});
    const std::string plainView = readFile(dir_ / "shown.png");
    const RunResult nan = run("nan.3ds", script);
    ASSERT_EQ(nan.status, 0) << nan.err;
    EXPECT_EQ(readFile(dir_ / "shown.png"), plainView);
    const std::string asc = readFile(dir_ / "object.asc");
    EXPECT_NE(asc.find("Vertex  0:  X:  760.0 Y:  490.0 Z:  0.0\r\n"), std::string::npos);
    EXPECT_EQ(asc.find("nan"), std::string::npos);
    // Both files read back with every vertex and face.
    ASSERT_EQ(stats(nan), std::vector<std::string>{"stats edges=20 faces=13 vertices=9"});
    for (const char* name : {"object.asc", "object.3ds"})
        EXPECT_EQ(stats(run(name, "print stats\n")), stats(nan)) << name;
}

TEST_F(FileFlows, ABadTextureShowsItsMessage) {
    const RunResult r = run("--builtin heart",
                            "answer short.raw\nkey X\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "message: "),
              std::vector<std::string>{"message: Not an RAW 512X512 file or read error."});
}

}  // namespace
