// The images of the status strip and the statistics box. Presenting them is the caller's job.
#include "shell/status.h"

#include <algorithm>

#include "model/number_format.h"
#include "raster/raster.h"
#include "shell/text.h"

namespace quorlane {

namespace {

// A label and its count below it, 17 rows apart.
void drawCount(std::uint32_t* statistics, int y, const char* label, std::uint32_t count) {
    char digits[11];
    formatUnsigned(count, digits);
    drawText(statistics, kStatsW, 5, y, label);
    drawText(statistics, kStatsW, 5, y + 17, digits);
}

}  // namespace

void drawStatusImage(std::uint32_t* status, const char* text) {
    fillDwords(status, kStatusW * kStatusH, 0x00000000);
    drawText(status, kStatusW, 5, 5, text);
}

int statusNoteWidth(int viewWidth) {
    return std::clamp(viewWidth - kNoteX, 0, kNoteW) / kGlyphW * kGlyphW;
}

void drawStatusNoteImage(std::uint32_t* note, int width, const std::string& text) {
    fillDwords(note, static_cast<std::size_t>(width) * kNoteH, 0x00000000);
    const std::string shown = text.substr(0, static_cast<std::size_t>(width / kGlyphW));
    drawText(note, width, 0, 0, shown.c_str());
}

void drawStatisticsImage(std::uint32_t* statistics, const Mesh& mesh) {
    fillDwords(statistics, kStatsW * kStatsH, 0x00000000);
    drawCount(statistics, 2, "Unique edges:", mesh.edgeCount);
    drawCount(statistics, 36, "Faces:", mesh.faceCount);
    drawCount(statistics, 70, "Vertices:", mesh.vertexCount);
}

}  // namespace quorlane
