/*
 * Saves the window's contents as a PNG under a name made from the time. takeScreenshot() finds the
 * folder and reports the result, saveScreenshot() reads the pixels once and looks for a free name,
 * and screenshotName() builds each candidate. Failures travel back as an empty optional and end as
 * one note in the status strip.
 */
#include "shell/screenshot.h"

#include <cstdio>
#include <system_error>

#include "platform/png_writer.h"
#include "shell/window_output.h"

namespace quorlane {

namespace {

// Names tried for one second before giving up: far more than anyone takes in a second, few
// enough that a folder which refuses every name is given up on at once.
constexpr int kMostNumbers = 1000;

constexpr const char* kNotSaved = "No screenshot could be written into the working directory.";

}  // namespace

std::string screenshotName(const LocalDateTime& t, int number) {
    char name[64];
    // The fields are padded with zeros, so names of different seconds sort by time.
    std::snprintf(name, sizeof name, "quorlane-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string result = name;
    if (number >= 2) result += "-" + std::to_string(number);
    return result + ".png";
}

std::optional<std::string> saveScreenshot(Platform& platform, const std::filesystem::path& folder,
                                          const LocalDateTime& time) {
    // Read once, before the search for a name, so each attempt writes the same picture.
    const std::optional<ClientImage> image = platform.readClient();
    if (!image) return std::nullopt;
    for (int number = 1; number <= kMostNumbers; ++number) {
        const std::string name = screenshotName(time, number);
        switch (writeNewPng((folder / name).string(), image->pixels.data(), image->width,
                            image->height)) {
            case NewPngResult::Written:
                return name;
            case NewPngResult::Exists:
                // Leaves the switch but not the loop, so the next number is tried. With the plain
                // name and "-2" taken, the third attempt uses "-3".
                break;
            case NewPngResult::Failed:
                // Another number would not help here, unlike with a name already in use, so the
                // search stops.
                return std::nullopt;
        }
    }
    return std::nullopt;
}

void takeScreenshot(ShellContext& ctx) {
    std::error_code error;
    // This overload reports failure through error instead of throwing; the folder is not used in
    // that case.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::optional<std::string> name =
        error ? std::nullopt : saveScreenshot(ctx.platform, folder, localDateTimeNow());
    showStatusNote(ctx, name ? "Screenshot: " + *name : kNotSaved);
}

}  // namespace quorlane
