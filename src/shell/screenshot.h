// Screenshots (key F10): what the window shows, as a PNG in the working directory, under a
// name with the date and time. A screenshot never replaces a file: one taken in the same second
// as another gets a number after the name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/settings.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "shell/shell_context.h"

namespace quorlane {

// The key of the screenshot: F10, which no panel button carries.
inline constexpr std::uint16_t kScreenshotKey = vk::f(10);

// "quorlane-YYYYMMDD-HHMMSS.png" for number 1; "quorlane-YYYYMMDD-HHMMSS-N.png" for N >= 2.
std::string screenshotName(const LocalDateTime& time, int number);

// Writes what the platform's client area shows into a new file in `folder` named for `time`,
// trying the numbers 1, 2, 3, ... until a name is free. The name written, or nothing when the
// window cannot be read back or no file can be created there.
std::optional<std::string> saveScreenshot(Platform& platform, const std::filesystem::path& folder,
                                          const LocalDateTime& time);

// Key F10: a screenshot into the working directory, now; the status strip says which file it
// wrote, or that it could write none.
void takeScreenshot(ShellContext& ctx);

}  // namespace quorlane
