/*
 * Passes messages to the platform's message box and progress texts to the status strip. The mutex
 * guards the last text shown, which is how repeated calls from several workers draw it once.
 */
#include "shell/shell_feedback.h"

#include "shell/status.h"

namespace quorlane {

void ShellFeedback::showMessage(const char* text) {
    platform_.messageBox(text);
}

void ShellFeedback::showStatus(const char* text) {
    std::lock_guard lock(mutex_);
    if (shown_ == text) return;
    shown_ = text;
    bench_.statusNote.clear();  // the progress message takes the strip
    drawStatusImage(bench_.images.status.data(), text);
    platform_.present(bench_.images.status.data(), kStatusW, kStatusH, 5, 5);
    platform_.progressShown(text);
}

void ShellFeedback::clearStatusStrip() {
    std::lock_guard lock(mutex_);
    // Forgetting the text lets the next operation show the same message again.
    shown_.clear();
    platform_.paintRect(0, 0, bench_.view.w, kStatusStripHeight, 0x00000000);
    platform_.progressCleared();
}

}  // namespace quorlane
