// Whole-program undo and redo: each kind of change, undone with Ctrl+Z and done again with
// Ctrl+Y or Ctrl+Shift+Z, gives back the `dump mesh` output of before and after byte for byte.
#include <fstream>

#include "e2e/pair_object.h"
#include "e2e/script_fixture.h"
#include "model/tds_fixture.h"

namespace {

using e2e::HeadlessScript;
using e2e::kPairWithDuplicates;
using e2e::readFile;
using e2e::RunResult;

class UndoRedo : public HeadlessScript {
  protected:
    void SetUp() override {
        HeadlessScript::SetUp();
        std::ofstream(dir_ / "pair.asc") << kPairWithDuplicates;
        const std::vector<std::uint8_t> box =
            quorlane::testing::tdsFile(quorlane::testing::meshObject(
                "Box", quorlane::testing::boxVertices(), quorlane::testing::boxFaces()));
        std::ofstream(dir_ / "box.3ds", std::ios::binary)
            .write(reinterpret_cast<const char*>(box.data()),
                   static_cast<std::streamsize>(box.size()));
    }
    std::string dump(const char* name) { return readFile(dir_ / name); }
};

struct ChangeCase {
    const char* name;    // what the strip names
    const char* start;   // the object on the command line
    const char* setUp;   // script lines before the change
    const char* change;  // script lines of the change
};

TEST_F(UndoRedo, EachChangeUndoneAndRedoneGivesBackTheDumpsByteForByte) {
    const ChangeCase cases[] = {
        {"Rm unu ver", "pair.asc", "", "button \"Rm unu ver\"\n"},
        {"Rm red ver", "pair.asc", "", "button \"Rm red ver\"\n"},
        {"Rm ins fac", "pair.asc", "", "button \"Rm ins fac\"\n"},
        {"do triang.", "--builtin heart", "button \"zoom out\"\nbutton \"zoom out\"\nframes 1\n",
         "button \"do triang.\"\n"},
        {"do displ.", "--builtin heart", "frames 1\n", "button \"do displ.\"\n"},
        {"cur object", "pair.asc", "", "button \"cur object\"\n"},
        {"merge (M)", "pair.asc", "", "answer box.3ds\nkey M\n"},
        {"replace (N)", "--builtin heart", "", "answer box.3ds\nkey N\n"},
        {"bezier sr.", "--builtin heart", "", "button \"bezier sr.\"\n"},
        {"Long pipe", "--builtin heart", "button \"Long pipe\"\nframes 1\n",
         "button \"Long pipe\"\n"},
        {"Long pipe", "--builtin tetra", "button \"Long pipe\"\nframes 1\nbutton \"Long pipe\"\n",
         "button \"Long pipe\"\n"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = std::string(c.setUp) + "dump mesh before.txt\n" + c.change +
                                   "dump mesh after.txt\nkey CTRL+Z\ndump mesh undone.txt\n"
                                   "key CTRL+Y\ndump mesh redone.txt\nkey CTRL+Z\n"
                                   "key CTRL+SHIFT+Z\ndump mesh again.txt\n";
        const RunResult r = run(c.start, script);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(dump("before.txt"), dump("after.txt"));
        EXPECT_EQ(dump("undone.txt"), dump("before.txt"));
        EXPECT_EQ(dump("redone.txt"), dump("after.txt"));
        EXPECT_EQ(dump("again.txt"), dump("after.txt"));
        const std::string undo = std::string("note: Undo: ") + c.name;
        const std::string redo = std::string("note: Redo: ") + c.name;
        EXPECT_EQ(withPrefix(r, "note: Undo: "), (std::vector<std::string>{undo, undo}));
        EXPECT_EQ(withPrefix(r, "note: Redo: "), (std::vector<std::string>{redo, redo}));
        EXPECT_TRUE(withPrefix(r, "message: ").empty());
    }
}

// Several steps undo in turn back to the start; with nothing left, Ctrl+Z changes nothing and
// says so; a new change after an undo leaves nothing to redo.
TEST_F(UndoRedo, StepsUndoInTurnAndANewChangeDropsWhatWasUndone) {
    const RunResult r =
        run("pair.asc",
            "print stats\nbutton \"Rm unu ver\"\nbutton \"Rm red ver\"\nprint stats\n"
            "key CTRL+Z\nprint stats\nkey CTRL+Z\nprint stats\ndump mesh start.txt\n"
            "key CTRL+Z\ndump mesh still.txt\n"
            "button \"Rm red ver\"\nprint stats\nkey CTRL+Y\nprint stats\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "stats "),
              (std::vector<std::string>{
                  "stats edges=6 faces=2 vertices=7", "stats edges=5 faces=2 vertices=4",
                  "stats edges=6 faces=2 vertices=6", "stats edges=6 faces=2 vertices=7",
                  "stats edges=5 faces=2 vertices=5", "stats edges=5 faces=2 vertices=5"}));
    EXPECT_EQ(dump("still.txt"), dump("start.txt"));
    EXPECT_EQ(withPrefix(r, "note: Undo: "),
              (std::vector<std::string>{"note: Undo: Rm red ver", "note: Undo: Rm unu ver"}));
    EXPECT_EQ(withPrefix(r, "note: Nothing to "),
              (std::vector<std::string>{"note: Nothing to undo.", "note: Nothing to redo."}));
}

// A cancelled M or N, or one whose file cannot be read, is no step: the undo that follows
// takes back the change before it.
TEST_F(UndoRedo, ACancelledOrFailedMergeIsNoStep) {
    std::ofstream(dir_ / "bad.3ds") << "MM not really";
    const RunResult r = run("pair.asc",
                            "button \"Rm unu ver\"\nanswer cancel\nkey M\nanswer bad.3ds\nkey N\n"
                            "answer missing.asc\nkey M\nkey CTRL+Z\nprint stats\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withPrefix(r, "note: Undo: "), std::vector<std::string>{"note: Undo: Rm unu ver"});
    EXPECT_EQ(withPrefix(r, "stats "),
              std::vector<std::string>{"stats edges=6 faces=2 vertices=7"});
}

// Undoing N gives back the kept object file too: "cur object" on "file" then reloads the file
// of before; after a redo it reloads the file of N.
TEST_F(UndoRedo, UndoAndRedoGiveBackTheKeptObjectFile) {
    const std::string cycleToFile =
        "button \"cur object\"\nbutton \"cur object\"\nbutton \"cur object\"\nprint stats\n";
    const RunResult undone =
        run("pair.asc", "answer box.3ds\nkey N\nprint stats\nkey CTRL+Z\n" + cycleToFile);
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(withPrefix(undone, "stats "),
              (std::vector<std::string>{"stats edges=18 faces=12 vertices=8",
                                        "stats edges=6 faces=2 vertices=7"}));
    const RunResult redone =
        run("pair.asc", "answer box.3ds\nkey N\nkey CTRL+Z\nkey CTRL+Y\n" + cycleToFile);
    ASSERT_EQ(redone.status, 0) << redone.err;
    EXPECT_EQ(withPrefix(redone, "stats "),
              std::vector<std::string>{"stats edges=18 faces=12 vertices=8"});
}

}  // namespace
