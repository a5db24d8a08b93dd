/*
 * Lists folders, matches names against filters and turns key, character and mouse events into a
 * chosen path or a cancel. Events enter through handle, which passes them on until the outcome
 * leaves Running. Moving to a folder or changing the filter rebuilds the listing, and each
 * selection goes through one function that keeps index and scroll position in range. A typed path
 * takes precedence over the selected line when Enter is pressed. A refused path leaves a message
 * and the chooser running.
 */
#include "shell/chooser_state.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "model/settings.h"

namespace quorlane {

namespace fs = std::filesystem;

namespace {

// Longest typed path kept; the system's own path limit is far below it.
constexpr std::size_t kMaxTyped = 4096;

// tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be,
// hence the casts.
bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Wildcard match with one level of backtracking to the last '*' (enough for any pattern).
bool globMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; its place and the name position are kept for a
            // later retry.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "a.b.stl" and "*.stl", the star grows to "a", where ".b" fails against ".s",
            // and then to "a.b", where ".stl" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Writes one to three bytes, enough for the 16-bit values handleChar passes: 0xE9 becomes C3 A9,
// and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Removes the last character (a whole UTF-8 sequence).
void popCharacter(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes have the form 10xxxxxx; the first byte of another form starts the
        // character and is the last one removed.
        if ((c & 0xC0) != 0x80) break;
    }
}

bool byName(const DirEntry& a, const DirEntry& b) {
    return a.name < b.name;
}

}  // namespace

bool matchesFilter(std::string_view name, std::string_view pattern) {
    while (true) {
        const std::size_t end = pattern.find(';');
        const std::string_view one = pattern.substr(0, end);
        // "*.*" is tested apart because globMatch would demand a dot and so refuse a name such as
        // "README".
        if (one == "*.*" || one == "*" || globMatch(name, one)) return true;
        if (end == std::string_view::npos) return false;
        pattern.remove_prefix(end + 1);
    }
}

std::vector<DirEntry> listDirectory(const fs::path& dir, std::string_view pattern) {
    std::vector<DirEntry> dirs, files;
    std::error_code ec;
    // The error_code forms report failure without throwing; an error ends the loop and keeps the
    // entries read so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code lets an entry whose type cannot be read be skipped without ending
        // the listing.
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            dirs.push_back({std::move(name), true});
        } else if (it->is_regular_file(typeError) && matchesFilter(name, pattern)) {
            files.push_back({std::move(name), false});
        }
    }
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<DirEntry> all;
    // The root has no relative part and so gets no "..": "/" has none, "/home" does.
    if (dir.has_relative_path()) all.push_back({"..", true});
    all.insert(all.end(), dirs.begin(), dirs.end());
    all.insert(all.end(), files.begin(), files.end());
    return all;
}

std::string entryLabel(const DirEntry& entry) {
    return entry.directory ? entry.name + "/" : entry.name;
}

// Counts whole rows only: a height of 480 leaves 370 pixels, which is 20 rows. A height above the
// list's top gives 0.
int ChooserLayout::visibleRows() const {
    return std::max((height - kListTop) / kRowHeight, 0);
}

int ChooserLayout::rowAt(int x, int y) const {
    // The test against kListTop must come before the division, which rounds toward zero: y = 100
    // would otherwise give row 0.
    if (x < 0 || x >= width || y < kListTop) return -1;
    const int row = (y - kListTop) / kRowHeight;
    return row < visibleRows() ? row : -1;
}

ChooserState::ChooserState(const fs::path& directory, DialogRequest request, ChooserLayout layout)
    : title_(std::move(request.title)),
      save_(request.save),
      filters_(std::move(request.filters)),
      layout_(layout) {
    // At least one filter must exist, since filter() indexes the list and Tab divides by its size.
    // This has to precede enter, which lists with the current filter.
    if (filters_.empty()) filters_.push_back({"All files (*.*)", "*.*"});
    enter(directory);
}

void ChooserState::handle(const Event& event) {
    if (outcome_ != Outcome::Running) return;
    if (const std::optional<int> quit = event.quitStatus()) {
        cancel(quit);
        return;
    }
    switch (event.type) {
        case EventType::KeyDown:
            handleKey(event.key);
            break;
        case EventType::Char:
            handleChar(event.key);
            break;
        case EventType::LeftDown:
            handleClick(event.x, event.y - kStatusStripHeight);
            break;
        default:
            break;
    }
}

void ChooserState::handleKey(std::uint16_t key) {
    // A page is one row less than the view, so one line stays in sight as the list moves; it is at
    // least 1 in a tiny view.
    const int page = std::max(layout_.visibleRows() - 1, 1);
    switch (key) {
        case vk::kEscape:
            cancel(std::nullopt);
            return;
        case vk::kReturn:
            // Returns without reaching the clearing below, which would wipe a message just set by
            // a refused path.
            typed_.empty() ? activateSelection() : submitTyped();
            return;
        case vk::kTab:
            filterIndex_ = (filterIndex_ + 1) % filters_.size();
            relist();
            return;
        case vk::kBackspace:
            popCharacter(typed_);
            break;
        case vk::kDelete:
            typed_.clear();
            break;
        case vk::kUp:
            // Steps past either end are allowed here, as select clamps them.
            select(selected_ - 1);
            break;
        case vk::kDown:
            select(selected_ + 1);
            break;
        case vk::kPageUp:
            select(selected_ - page);
            break;
        case vk::kPageDown:
            select(selected_ + page);
            break;
        case vk::kHome:
            select(0);
            break;
        case vk::kEnd:
            select(static_cast<int>(entries_.size()) - 1);
            break;
        default:
            return;
    }
    message_.clear();
}

void ChooserState::handleChar(std::uint16_t codePoint) {
    // The limit counts bytes, not characters, and is tested before appending, so the last
    // character may pass it by up to two bytes.
    if (codePoint < 0x20 || codePoint == 0x7F || typed_.size() >= kMaxTyped) return;
    appendUtf8(typed_, codePoint);
    message_.clear();
}

void ChooserState::handleClick(int x, int y) {
    const int row = layout_.rowAt(x, y);
    if (row < 0) return;
    const int index = scrollTop_ + row;
    if (index >= static_cast<int>(entries_.size())) return;
    // Compares listing indexes, not screen rows, so a scroll between two clicks cannot pair
    // different entries. After a click at tick 100, one at tick 140 still counts and one at 141
    // does not.
    const bool doubleClick = index == lastClickRow_ && ticks_ - lastClickTick_ <= kDoubleClickTicks;
    select(index);
    message_.clear();
    if (doubleClick) {
        // Forgetting the row makes a third quick click start a new pair.
        lastClickRow_ = -1;
        activateSelection();
        return;
    }
    lastClickRow_ = index;
    lastClickTick_ = ticks_;
}

void ChooserState::enter(const fs::path& dir) {
    std::error_code ec;
    fs::path resolved = fs::canonical(dir, ec);
    // canonical fails for a path that does not exist or cannot be resolved; the absolute form,
    // tidied as text only, then serves.
    if (ec) resolved = fs::absolute(dir, ec).lexically_normal();
    directory_ = resolved;
    typed_.clear();
    message_.clear();
    lastClickRow_ = -1;
    relist();
}

void ChooserState::relist() {
    entries_ = listDirectory(directory_, filter().pattern);
    scrollTop_ = 0;
    // Stays -1 when the listing is empty; otherwise the next call selects the first entry.
    selected_ = -1;
    select(0);
}

void ChooserState::select(int index) {
    if (entries_.empty()) {
        selected_ = -1;
        return;
    }
    selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
    const int rows = std::max(layout_.visibleRows(), 1);
    if (selected_ < scrollTop_) scrollTop_ = selected_;
    // Scrolls just far enough to make the selection the last row: with 20 rows and index 25 the
    // top becomes 6.
    if (selected_ >= scrollTop_ + rows) scrollTop_ = selected_ - rows + 1;
}

void ChooserState::activateSelection() {
    if (selected_ < 0) return;
    const DirEntry& entry = entries_[selected_];
    if (entry.directory) {
        // The path is built before enter replaces entries_, into which `entry` refers; `entry`
        // must not be read after this call.
        enter(entry.name == ".." ? directory_.parent_path() : directory_ / entry.name);
    } else if (save_) {
        chooseToSave(directory_ / entry.name);
    } else {
        chooseIfFile(directory_ / entry.name);
    }
}

void ChooserState::submitTyped() {
    fs::path typed(typed_);
    if (typed.is_relative()) typed = directory_ / typed;
    std::error_code ec;
    // Folders are tested first, so typing one opens it even when saving.
    if (fs::is_directory(typed, ec)) {
        enter(typed);
    } else if (save_) {
        chooseToSave(typed);
    } else {
        chooseIfFile(typed);
    }
}

void ChooserState::chooseToSave(fs::path file) {
    std::error_code ec;
    if (!fs::is_directory(file.parent_path(), ec)) {
        message_ = kFolderNotFound;
        return;
    }
    // "*.stl" names the extension a bare name gets; "*.*" and lists of patterns name none.
    const std::string& pattern = filter().pattern;
    // The rfind call is a prefix test. With "*.stl", "part" becomes "part.stl", while "part.v2"
    // already has an extension and is kept.
    if (!file.has_extension() && pattern.size() > 2 && pattern.rfind("*.", 0) == 0 &&
        pattern.find_first_of("*?;", 2) == std::string::npos) {
        file += pattern.substr(1);
    }
    chosen_ = file.lexically_normal().string();
    outcome_ = Outcome::Chosen;
}

void ChooserState::chooseIfFile(const fs::path& file) {
    std::error_code ec;
    // Also false when the status cannot be read, so a missing file, a folder and an unreadable
    // path all give the same message.
    if (!fs::is_regular_file(file, ec)) {
        message_ = kFileNotFound;
        return;
    }
    chosen_ = file.lexically_normal().string();
    outcome_ = Outcome::Chosen;
}

// Escape passes no value; a quit event passes its exit code, kept for the caller.
void ChooserState::cancel(std::optional<int> quit) {
    pendingQuit_ = quit;
    outcome_ = Outcome::Cancelled;
}

}  // namespace quorlane
