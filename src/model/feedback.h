// What the tools below the shell may tell the user: error boxes and progress messages.
// The shell implements it with its message boxes and the status strip; tests record the calls.
#pragma once

namespace quorlane {

// The error box of a failed allocation.
inline constexpr const char* kMemoryFail = "Memory fail.";

class Feedback {
public:
    virtual ~Feedback() = default;
    // An error box (error icon, no caption of its own), e.g. "Memory fail.".
    virtual void showMessage(const char* text) = 0;
    // A progress message of a long operation. May be called from several workers at once
    // with the same text.
    virtual void showStatus(const char* text) = 0;
    // Wipes the progress message when the operation ends.
    virtual void clearStatusStrip() = 0;
};

}  // namespace quorlane
