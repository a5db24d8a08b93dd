// The button records of the control panel, which are also the program's only store of user
// settings: a setting is the current option of one button, read from here where it is used.
#pragma once

#include <array>
#include <cstdint>

namespace quorlane {

// Button ids, named after the captions.
enum class ButtonId : std::uint16_t {
    None = 0,
    Rotary = 1,
    MotBlur,
    ZoomIn,
    ZoomOut,
    TexMapp,
    RanLight,
    DrModel,
    Bumps,
    Texture,
    SaveObj,
    RunStop,
    Culling,
    DoDispl,
    DoTriang,
    CurObject,
    RandShd,
    EditMesh,
    SetTArea,
    SetTCol,
    DspFactor,
    BezierSr,
    SetApTol,
    BDerEdit,
    TdWhPos,
    Speed,
    RmUnuVer,
    LongPipe,
    LpSegsCn,
    LpBezBsp,
    LpQuality,
    NextMEdit,
    RmRedVer,
    DrawNorm,
    NormCare,
    RmInsFac,
};

constexpr int kButtonCount = 35;

// Options of the buttons whose options are "on  " and "off " (option 0 is on).
constexpr std::uint8_t kOn = 0;
constexpr std::uint8_t kOff = 1;

// Named options of the multi-option buttons, in table order.
enum RotaryOption : std::uint8_t { kRotaryY = 0, kRotaryX = 1, kRotaryZ = 2, kRotaryCust = 3 };
enum TexMappOption : std::uint8_t { kMapXY = 0, kMapXZ = 1, kMapYZ = 2, kMapSpherical = 3 };
enum BumpsOption : std::uint8_t { kBumpsRandom = 0, kBumpsTexture = 1 };
enum TextureOption : std::uint8_t { kTextureStripes = 0, kTextureXor = 1, kTextureNone = 2 };
enum RunStopOption : std::uint8_t { kStop = 0, kRun = 1 };
enum CurObjectOption : std::uint8_t { kObjectFile = 0, kObjectHeart = 1, kObjectTetra = 2 };
enum EditMeshOption : std::uint8_t { kEditOff = 0, kEditVertex = 1, kEditFace = 2, kEditEdge = 3 };
enum SetTColOption : std::uint8_t { kColourWhite = 0, kColourBlack = 1 };
enum BezierOption : std::uint8_t {
    kBezierOff = 0,
    kBezierPot = 1,
    kBezierCup = 2,
    kBezierSpoon = 3
};
enum TdWhPosOption : std::uint8_t { kWhole = 0, kPosition = 1 };
enum SpeedOption : std::uint8_t { kSpeedIdle = 0, kSpeedFull = 1 };
enum LongPipeOption : std::uint8_t { kPipeOff = 0, kPipeEdit = 1, kPipeCalc = 2 };
enum LpBezBspOption : std::uint8_t { kPathBezier = 0, kPathBSpline = 1 };
enum DrawNormOption : std::uint8_t { kNormalsOff = 0, kNormalsFace = 1, kNormalsVertex = 2 };
enum NormCareOption : std::uint8_t { kCareOff = 0, kCareOn = 1 };

// Windows virtual-key codes used by the panel, the window procedure, the file chooser and the
// message box.
namespace vk {
constexpr std::uint16_t kBackspace = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B;
constexpr std::uint16_t kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr std::uint16_t kUp = 0x26, kDown = 0x28, kDelete = 0x2E;
constexpr std::uint16_t kAdd = 0x6B, kSubtract = 0x6D;
constexpr std::uint16_t kF1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr std::uint16_t f(int n) {
    return static_cast<std::uint16_t>(kF1 + n - 1);
}
constexpr std::uint16_t letter(char c) {
    return static_cast<std::uint16_t>(c);
}
}  // namespace vk

struct PanelButton {
    std::uint16_t pressed;  // 1 between a press on the button and its firing; 0xFFFF ends the table
    std::uint16_t x1, y1, x2, y2;  // panel rectangle, x2 and y2 exclusive
    char caption[11];              // 10 characters padded with spaces
    std::uint8_t optionCount;      // 255 for buttons whose option means nothing
    std::uint8_t current;          // the setting
    const char (*optionTexts)[5];  // 4-character texts, or nullptr
    ButtonId id;
    std::uint16_t key;
    std::uint16_t key2;
};

constexpr std::uint16_t kEndOfTable = 0xFFFF;

// The 35 records in panel order followed by the end record.
struct ButtonTable {
    std::array<PanelButton, kButtonCount + 1> records;

    ButtonTable();  // the initial table

    PanelButton& button(ButtonId id) { return records[static_cast<std::size_t>(id) - 1]; }
    const PanelButton& button(ButtonId id) const {
        return records[static_cast<std::size_t>(id) - 1];
    }
    std::uint8_t current(ButtonId id) const { return button(id).current; }
    bool isOn(ButtonId id) const { return current(id) == kOn; }  // for the on/off buttons
    // The option text of the current option, or "" for a button without texts.
    const char* currentText(ButtonId id) const;
};

// Shading modes: the current option of "dr. model" (their table is render/shading_modes.h).
constexpr int kShadingModeCount = 22;

}  // namespace quorlane
