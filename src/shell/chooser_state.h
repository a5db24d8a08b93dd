// The logic of the built-in file chooser, apart from its drawing and its event loop: directory
// listings filtered by a pattern, and a small state machine driven by the platform's events
// (selection, typed path, filters, choosing and cancelling). Nothing here needs a display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/file_dialog.h"

namespace quorlane {

// True when the file name matches a dialog pattern: '*' stands for any run of characters and
// '?' for one, letters compare without regard to case; "*.*" and "*" take every name; a
// pattern of several separated by ';' takes what any of them takes.
bool matchesFilter(std::string_view name, std::string_view pattern);

struct DirEntry {
    std::string name;  // ".." for the parent directory
    bool directory = false;
};

// The listing of a directory: ".." (unless dir is the root), the sub-directories, then the
// regular files whose names match the pattern; each group sorted by name. Names starting with
// '.' are left out. An unreadable directory lists only "..".
std::vector<DirEntry> listDirectory(const std::filesystem::path& dir, std::string_view pattern);

// The text a listing line shows: directories end in '/'.
std::string entryLabel(const DirEntry& entry);

// Where the chooser's lines stand in its image (view pixels).
struct ChooserLayout {
    static constexpr int kMargin = 8;
    static constexpr int kLineHeight = 20;
    static constexpr int kListTop = 110;
    static constexpr int kRowHeight = 18;

    int width = 0, height = 0;
    int visibleRows() const;
    // The row of the listing at a view point, or -1 when the point is outside the listing.
    int rowAt(int x, int y) const;
};

class ChooserState {
  public:
    enum class Outcome { Running, Chosen, Cancelled };
    // Ticks (one per pass of the chooser's loop) within which a second click is a double click.
    static constexpr int kDoubleClickTicks = 40;
    static constexpr const char* kFileNotFound = "File not found.";
    static constexpr const char* kFolderNotFound = "Folder not found.";

    // A save (request.save) takes a typed name of a file that need not exist, in an existing
    // folder; a name without an extension gets that of the filter when it has one pattern.
    ChooserState(const std::filesystem::path& directory, DialogRequest request,
                 ChooserLayout layout);

    // One event; mouse points are client points (the chooser covers the view,
    // kStatusStripHeight rows below the top of the client area).
    void handle(const Event& event);
    // One pass of the chooser's loop has gone by.
    void tick() { ++ticks_; }

    Outcome outcome() const { return outcome_; }
    const std::string& chosen() const { return chosen_; }
    // The exit code of a quit that must reach the program after the chooser has closed.
    std::optional<int> pendingQuit() const { return pendingQuit_; }

    const std::string& title() const { return title_; }
    bool saving() const { return save_; }
    const std::filesystem::path& directory() const { return directory_; }
    const FileFilter& filter() const { return filters_[filterIndex_]; }
    const std::vector<DirEntry>& entries() const { return entries_; }
    int selected() const { return selected_; }  // -1 when the listing is empty
    int scrollTop() const { return scrollTop_; }
    const std::string& typed() const { return typed_; }
    const std::string& message() const { return message_; }
    const ChooserLayout& layout() const { return layout_; }

  private:
    void handleKey(std::uint16_t key);
    void handleChar(std::uint16_t codePoint);
    void handleClick(int x, int y);
    void enter(const std::filesystem::path& dir);
    void relist();
    void select(int index);
    void activateSelection();
    void submitTyped();
    void chooseIfFile(const std::filesystem::path& file);
    void chooseToSave(std::filesystem::path file);
    void cancel(std::optional<int> quit);

    std::string title_;
    bool save_ = false;
    std::filesystem::path directory_;
    std::vector<FileFilter> filters_;
    std::size_t filterIndex_ = 0;
    ChooserLayout layout_;
    std::vector<DirEntry> entries_;
    int selected_ = -1;
    int scrollTop_ = 0;
    std::string typed_;
    std::string message_;
    int ticks_ = 0;
    int lastClickRow_ = -1;
    int lastClickTick_ = 0;
    Outcome outcome_ = Outcome::Running;
    std::string chosen_;
    std::optional<int> pendingQuit_;
};

}  // namespace quorlane
