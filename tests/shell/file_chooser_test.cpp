// The file chooser's listing, filtering and state machine on a temporary directory, and its
// modal loop on a platform that plays back events.
#include "shell/file_chooser.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <random>

#include "model/settings.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;

constexpr ChooserLayout kLayout{640, 400};

using testing::key;
// Takes client coordinates, not chooser ones, and narrows them to the 16 bits an event stores.
Event leftDownAt(int x, int y) {
    Event e;
    e.type = EventType::LeftDown;
    e.x = static_cast<std::int16_t>(x);
    e.y = static_cast<std::int16_t>(y);
    return e;
}
using testing::ofType;
using vk::kBackspace, vk::kDown, vk::kEnd, vk::kEscape, vk::kReturn, vk::kTab, vk::kUp;

// Client y of the middle of listing row `row` (the chooser covers the view from client row 30).
int rowY(int row) {
    // The row counts from the top of the visible listing, not from the first entry: once the
    // listing has scrolled, row 0 is the entry at scrollTop().
    return 30 + ChooserLayout::kListTop + row * ChooserLayout::kRowHeight + 9;
}

// Gives each test a directory tree of its own. With the *.3ds filter the root lists five entries:
// 0 "../", 1 "Archive/", 2 "models/", 3 "A.3DS" and 4 "b.3ds". The tests below rely on these
// indexes, so a new file or directory here can shift them.
class ChooserDir : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // directories.
        std::random_device rd;
        root = fs::temp_directory_path() / ("quorlane_chooser_" + std::to_string(rd()));
        // Creates the missing parents as well, which is how the root itself comes to exist.
        fs::create_directories(root / "models" / "deep");
        fs::create_directories(root / "Archive");
        fs::create_directories(root / ".hidden_dir");
        // The names mix upper and lower case and include a hidden file, so the listing has to
        // ignore case in the filter and leave out names that start with a dot.
        for (const char* name : {"b.3ds", "A.3DS", "c.asc", "notes.txt", "tex.raw", ".hid.3ds"}) {
            std::ofstream(root / name) << "x";
        }
        std::ofstream(root / "models" / "m.asc") << "x";
        // The tests compare whole paths, so a symbolic link in the temporary path has to be
        // resolved first. It must come after the directories are made, since canonical() fails on
        // a path that does not exist.
        root = fs::canonical(root);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a failed cleanup does not fail the test.
        fs::remove_all(root, ec);
    }
    ChooserState state(std::vector<FileFilter> filters = objectFileFilters()) {
        return ChooserState(root, {"Open an object", std::move(filters), false}, kLayout);
    }
    // Sends one Char event per byte. The unsigned loop variable keeps bytes above 127 from turning
    // negative in the event's key.
    static void type(ChooserState& s, const std::string& text) {
        for (unsigned char c : text) {
            Event e;
            e.type = EventType::Char;
            e.key = c;
            s.handle(e);
        }
    }
    static std::vector<std::string> labels(const ChooserState& s) {
        std::vector<std::string> out;
        for (const DirEntry& e : s.entries()) out.push_back(entryLabel(e));
        return out;
    }
    fs::path root;
};

// Case is ignored, "?" takes exactly one character, "*" may take none, and ";" separates
// alternatives. In "a?.c" the "?" would have to swallow the dot of "a.c", which leaves nothing for
// the pattern's own dot. "*.*" is special: it also takes README, which has no dot, whereas "*.3ds"
// does need its dot and refuses "3ds".
TEST(MatchesFilter, FollowsTheDialogPatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"heart.3ds", "*.3ds", true},
        {"HEART.3DS", "*.3ds", true},
        {"a.3ds.bak", "*.3ds", false},
        {"3ds", "*.3ds", false},
        {".3ds", "*.3ds", true},
        {"x.asc", "*.3ds", false},
        {"README", "*.*", true},
        {"a.b", "*.*", true},
        {"noext", "*", true},
        {"t.raw", "*.RAW", true},
        {"ab.c", "a?.c", true},
        {"a.c", "a?.c", false},
        {"a.x.y.3ds", "*.*.3ds", true},
        {"m.glb", "*.gltf;*.glb", true},
        {"m.GLTF", "*.gltf;*.glb", true},
        {"m.gl", "*.gltf;*.glb", false},
        {"m.3ds", "*.raw;*.*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesFilter(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
    }
}

// Directories are listed whatever the pattern says, and hidden names are absent even under "*.*".
TEST_F(ChooserDir, ListsParentThenDirectoriesThenMatchingFilesByName) {
    using V = std::vector<std::string>;
    auto labelsOf = [&](const fs::path& dir, const char* pattern) {
        V out;
        for (const DirEntry& e : listDirectory(dir, pattern)) out.push_back(entryLabel(e));
        return out;
    };
    EXPECT_EQ(labelsOf(root, "*.3ds"), (V{"../", "Archive/", "models/", "A.3DS", "b.3ds"}));
    EXPECT_EQ(labelsOf(root, "*.*"),
              (V{"../", "Archive/", "models/", "A.3DS", "b.3ds", "c.asc", "notes.txt", "tex.raw"}));
    // A directory that cannot be read still offers the way up, so the user is not stuck in it.
    EXPECT_EQ(labelsOf(root / "missing", "*.*"), (V{"../"}));
    // The file system root has no parent, so there the entry for going up must be absent.
    for (const DirEntry& e : listDirectory("/", "*.*")) EXPECT_NE(e.name, "..");
}

TEST_F(ChooserDir, TabCyclesTheFiltersAndRelists) {
    ChooserState s = state();
    EXPECT_EQ(s.filter().pattern, "*.3ds");
    s.handle(key(kTab));
    EXPECT_EQ(s.filter().pattern, "*.asc");
    EXPECT_EQ(labels(s), (std::vector<std::string>{"../", "Archive/", "models/", "c.asc"}));
    // One Tab was pressed above, so this loop starts at 1: with n filters, 1 + (n - 1) presses
    // come back round to the first.
    for (std::size_t i = 1; i < objectFileFilters().size(); ++i) s.handle(key(kTab));
    EXPECT_EQ(s.filter().description, "3ds objects (*.3ds)");
}

// Two presses of Down go from "../" past "Archive/" to index 2, "models/". Return enters a
// directory but finishes the dialog on a file, and choosing a file leaves no quit pending.
TEST_F(ChooserDir, KeysMoveTheSelectionAndReturnOpensIt) {
    ChooserState s = state();
    EXPECT_EQ(s.selected(), 0);
    s.handle(key(kUp));  // stays at the top
    EXPECT_EQ(s.selected(), 0);
    s.handle(key(kDown));
    s.handle(key(kDown));  // models/
    s.handle(key(kReturn));
    EXPECT_EQ(s.directory(), root / "models");
    s.handle(key(kTab));  // *.asc
    EXPECT_EQ(labels(s), (std::vector<std::string>{"../", "deep/", "m.asc"}));
    s.handle(key(kEnd));
    s.handle(key(kDown));  // stays at the end
    s.handle(key(kReturn));
    ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
    EXPECT_EQ(s.chosen(), (root / "models" / "m.asc").string());
    EXPECT_FALSE(s.pendingQuit().has_value());
}

TEST_F(ChooserDir, ParentEntryGoesUp) {
    ChooserState s(root / "models", dialogRequest(DialogPurpose::OpenObject), kLayout);
    s.handle(key(kReturn));  // ".." is the first entry
    EXPECT_EQ(s.directory(), root);
}

// Typed paths are relative to the directory shown at that moment. Entering a directory clears the
// typed text, while a failed name stays in place so that it can be corrected.
TEST_F(ChooserDir, TypedPathEntersDirectoriesChoosesFilesAndRejectsTheRest) {
    ChooserState s = state();
    type(s, "models/deep");
    s.handle(key(kReturn));
    EXPECT_EQ(s.directory(), root / "models" / "deep");
    EXPECT_EQ(s.typed(), "");

    type(s, "../nothing.asc");
    s.handle(key(kReturn));
    EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
    EXPECT_EQ(s.message(), "File not found.");
    EXPECT_EQ(s.typed(), "../nothing.asc");

    // "nothing.asc" has 11 characters, so "../" remains and the next text completes it to
    // "../m.asc". The edit also clears the error message. The chosen path comes out with the ".."
    // resolved.
    for (int i = 0; i < 11; ++i) s.handle(key(kBackspace));  // leaves "../"
    EXPECT_EQ(s.message(), "");
    type(s, "m.asc");
    s.handle(key(kReturn));
    ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
    EXPECT_EQ(s.chosen(), (root / "models" / "m.asc").string());
}

// The filter limits the listing, not what may be typed: notes.txt is accepted while *.3ds is
// active.
TEST_F(ChooserDir, TypedAbsolutePathOfAFileOutsideTheFilterIsChosen) {
    ChooserState s = state();
    type(s, (root / "notes.txt").string());
    s.handle(key(kReturn));
    ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
    EXPECT_EQ(s.chosen(), (root / "notes.txt").string());
}

// A save takes a typed name that does not exist yet; a bare name gets the extension of a
// filter of one pattern; a name in a missing folder is not taken; an existing file that is
// selected is taken to be replaced.
TEST_F(ChooserDir, ASaveTakesATypedNameInAnExistingFolder) {
    const DialogRequest& request = dialogRequest(DialogPurpose::SaveObject);
    ASSERT_TRUE(request.save);
    // The field tabs says how many times Tab is pressed before typing, and so which filter is
    // active: 0 is the first, size() - 1 the last.
    const struct {
        std::string typed;
        int tabs;
        std::string chosen;  // empty: not chosen
        const char* message;
    } cases[] = {
        {"new", 0, (root / "new.obj").string(), ""},
        {"new", 1, (root / "new.stl").string(), ""},
        {"new.ply", 0, (root / "new.ply").string(), ""},
        {"new", static_cast<int>(request.filters.size()) - 1, (root / "new").string(), ""},
        {"models/deep/x.asc", 0, (root / "models" / "deep" / "x.asc").string(), ""},
        {"missing/x.stl", 0, "", ChooserState::kFolderNotFound},
    };
    // A fresh chooser per case keeps the filter, text and message of one case out of the next.
    // "new.ply" under the first filter shows that a typed extension is kept, where "new" would
    // become new.obj.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ChooserState s(root, request, kLayout);
        EXPECT_EQ(s.title(), "Save the object");
        for (int i = 0; i < c.tabs; ++i) s.handle(key(kTab));
        type(s, c.typed);
        s.handle(key(kReturn));
        if (c.chosen.empty()) {
            EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
            EXPECT_EQ(s.message(), c.message);
        } else {
            ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
            EXPECT_EQ(s.chosen(), c.chosen);
        }
    }
    ChooserState s(root, request, kLayout);
    for (int i = 1; i < static_cast<int>(request.filters.size()); ++i) s.handle(key(kTab));
    // Nothing is typed here, so Return acts on the selected entry, and the existing file is
    // accepted as the target of the save.
    s.handle(key(kEnd));  // tex.raw, under "All files"
    s.handle(key(kReturn));
    ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
    EXPECT_EQ(s.chosen(), (root / "tex.raw").string());
    // Opening never takes a name that is not there.
    ChooserState open(root, dialogRequest(DialogPurpose::OpenObject), kLayout);
    type(open, "new.obj");
    open.handle(key(kReturn));
    EXPECT_EQ(open.message(), ChooserState::kFileNotFound);
}

TEST(DialogRequests, NameWhatEachDialogIsForAndListTheFormats) {
    const struct {
        DialogPurpose purpose;
        const char* title;
        bool save;
    } cases[] = {
        {DialogPurpose::OpenObject, "Open an object", false},
        {DialogPurpose::MergeObject, "Merge an object", false},
        {DialogPurpose::ReplaceObject, "Replace the object", false},
        {DialogPurpose::OpenTexture, "Open a texture", false},
        {DialogPurpose::SaveObject, "Save the object", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogRequest(c.purpose).title, c.title);
        EXPECT_EQ(dialogRequest(c.purpose).save, c.save) << c.title;
    }
    // Every kind that is read has a filter of its own, and one filter takes them all.
    const std::vector<FileFilter>& filters = objectFileFilters();
    for (const char* name :
         {"a.3ds", "a.asc", "a.obj", "a.stl", "a.ply", "a.off", "a.gltf", "a.glb"}) {
        int taking = 0;
        // Each match adds 1 to the count. A new filter that overlaps an existing one would raise
        // the total above 3 and fail here.
        for (const FileFilter& f : filters) taking += matchesFilter(name, f.pattern);
        EXPECT_EQ(taking, 3) << name;  // its own, "All objects" and "All files"
    }
    // The last filter takes all files; the one before it must not let .raw in among the objects.
    EXPECT_FALSE(matchesFilter("a.raw", filters[filters.size() - 2].pattern));
}

// The listing is read when the chooser is built, so the removed file is still shown and selected.
// Return has to look at the disk again before it accepts the entry.
TEST_F(ChooserDir, AFileThatVanishedIsNotChosen) {
    ChooserState s = state();
    s.handle(key(kEnd));  // b.3ds
    fs::remove(root / "b.3ds");
    s.handle(key(kReturn));
    EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
    EXPECT_EQ(s.message(), "File not found.");
}

TEST_F(ChooserDir, ClickSelectsAndDoubleClickOpens) {
    ChooserState s = state();
    s.handle(leftDownAt(50, rowY(3)));  // A.3DS
    EXPECT_EQ(s.selected(), 3);
    EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
    // The loop includes its upper bound and so runs kDoubleClickTicks + 1 ticks, one more than the
    // limit. The late click then counts as the first of a new pair, which the click one tick later
    // completes.
    for (int i = 0; i <= ChooserState::kDoubleClickTicks; ++i) s.tick();
    s.handle(leftDownAt(50, rowY(3)));  // too late for a double click
    EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
    s.tick();
    s.handle(leftDownAt(50, rowY(3)));
    ASSERT_EQ(s.outcome(), ChooserState::Outcome::Chosen);
    EXPECT_EQ(s.chosen(), (root / "A.3DS").string());
}

// The first click selects index 2, and the later ones must leave it there. Row 40 lies past the
// five entries, client row 50 is only 20 rows into the chooser, and x = 700 is beyond its width of
// 640.
TEST_F(ChooserDir, ClicksOutsideTheListingAndOnEmptyRowsDoNothing) {
    ChooserState s = state();
    s.handle(leftDownAt(50, rowY(2)));
    s.handle(leftDownAt(50, rowY(40)));  // below the last entry
    s.handle(leftDownAt(50, 30 + 20));   // on the header
    s.handle(leftDownAt(700, rowY(2)));  // right of the chooser
    EXPECT_EQ(s.selected(), 2);
    EXPECT_EQ(s.outcome(), ChooserState::Outcome::Running);
}

TEST_F(ChooserDir, SelectionScrollsTheListing) {
    // Starting the numbers at 100 gives them all three digits, so order by name equals order by
    // number. With the five entries of the fixture the listing has 45.
    for (int i = 0; i < 40; ++i) std::ofstream(root / ("f" + std::to_string(100 + i) + ".3ds"));
    ChooserState s = state();
    const int rows = kLayout.visibleRows();
    ASSERT_GT(rows, 0);
    // This goes one step past the last visible row, which is rows - 1, so the listing scrolls by
    // exactly one.
    for (int i = 0; i < rows; ++i) s.handle(key(kDown));
    EXPECT_EQ(s.selected(), rows);
    EXPECT_EQ(s.scrollTop(), 1);
    s.handle(key(kEnd));
    EXPECT_EQ(s.scrollTop(), static_cast<int>(s.entries().size()) - rows);
    // Checks that a click adds the scroll position to the row it hits; without it the first entry
    // would be selected.
    s.handle(leftDownAt(5, rowY(0)));
    EXPECT_EQ(s.selected(), s.scrollTop());
}

// Escape ends just the dialog. Destroy and Quit arrive in the chooser's loop instead of the
// program's, so their exit code is kept in pendingQuit() to be passed on: 0 for Destroy, the
// event's own 7 for Quit.
TEST_F(ChooserDir, EscapeCancelsAndClosingTheWindowAlsoQuits) {
    ChooserState a = state();
    a.handle(key(kEscape));
    EXPECT_EQ(a.outcome(), ChooserState::Outcome::Cancelled);
    EXPECT_FALSE(a.pendingQuit().has_value());

    ChooserState b = state();
    b.handle(ofType(EventType::Destroy));
    EXPECT_EQ(b.outcome(), ChooserState::Outcome::Cancelled);
    EXPECT_EQ(b.pendingQuit(), 0);

    ChooserState c = state();
    c.handle(ofType(EventType::Quit, 7));  // a quit already posted must not be lost
    EXPECT_EQ(c.pendingQuit(), 7);
}

using testing::PlaybackPlatform;

// Events in queue are played to the dialog, while those in waiting stand for input left over from
// before it opened. If the leftover "m" were kept, it would be put in front of the typed path and
// the directory would not be found.
TEST_F(ChooserDir, OpenRunsItsOwnLoopOverTheView) {
    PlaybackPlatform platform;
    const ViewGeometry view = computeViewGeometry({1024, 600});
    FileChooser chooser(platform, view);
    Event m;
    m.type = EventType::Char;
    m.key = 'm';
    platform.waiting.push_back(m);  // typed by the key that opened the chooser: dropped
    // The first dialog starts in the working directory: type the whole path.
    for (unsigned char c : (root / "models").string()) {
        Event e;
        e.type = EventType::Char;
        e.key = c;
        platform.queue.push_back(e);
    }
    // The typed path names a directory, so this Return only enters it; the last one, on m.asc,
    // ends the dialog.
    platform.queue.push_back(key(kReturn));
    platform.queue.push_back(key(kTab));  // *.asc
    platform.queue.push_back(key(kEnd));  // m.asc
    platform.queue.push_back(key(kReturn));
    const auto chosen = chooser.open(DialogPurpose::OpenObject);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (root / "models" / "m.asc").string());
    EXPECT_GE(platform.presents, 1);
    // The picture must cover the view exactly, starting at client row 30, the same offset that
    // rowY adds.
    EXPECT_EQ(platform.lastX, 0);
    EXPECT_EQ(platform.lastY, 30);
    EXPECT_EQ(platform.lastW, view.w);
    EXPECT_EQ(platform.lastH, view.h);
    EXPECT_TRUE(platform.quits.empty());

    // The next dialog starts where the last one ended, with the first filter again.
    platform.waitingTaken = false;
    // One Tab reaches *.asc only if the filter went back to the first; no path is typed, so the
    // directory must have been remembered.
    platform.queue.push_back(key(kTab));
    platform.queue.push_back(key(kEnd));
    platform.queue.push_back(key(kReturn));
    EXPECT_EQ(chooser.open(DialogPurpose::OpenObject), (root / "models" / "m.asc").string());

    platform.waitingTaken = false;
    platform.queue.push_back(ofType(EventType::Destroy));
    EXPECT_FALSE(chooser.open(DialogPurpose::OpenTexture).has_value());
    // open() reports a closed window as no choice and posts the quit again, so that the main loop
    // can see it.
    EXPECT_EQ(platform.quits, std::vector<int>{0});
}

TEST_F(ChooserDir, DrawingStaysInsideTinyImages) {
    // A view too small for any line: nothing may be written outside the image.
    for (ChooserLayout l : {ChooserLayout{4, 400}, ChooserLayout{40, 20}, ChooserLayout{64, 130}}) {
        ChooserState s(root, dialogRequest(DialogPurpose::OpenObject), l);
        // Adds 64 marker words behind the pixels. For the 40x20 layout the image is 800 words, and
        // indexes 800 to 863 must keep the marker after drawing.
        std::vector<std::uint32_t> image(static_cast<std::size_t>(l.width) * l.height + 64,
                                         0xDEADBEEF);
        drawChooser(s, image.data());
        for (std::size_t i = static_cast<std::size_t>(l.width) * l.height; i < image.size(); ++i) {
            ASSERT_EQ(image[i], 0xDEADBEEFu);
        }
        // Without this check a drawChooser that painted nothing would pass.
        EXPECT_NE(image[0], 0xDEADBEEFu);
    }
}

}  // namespace
}  // namespace quorlane
