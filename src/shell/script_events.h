// The input events that the script's event commands queue, as the window would send them:
// client points, key-down codes, a press and release for a click.
#pragma once

#include <vector>

#include "model/settings.h"
#include "platform/platform.h"
#include "shell/script_parser.h"
#include "shell/view_geometry.h"

namespace quorlane::script {

std::vector<Event> eventsOf(const Key& key);
std::vector<Event> eventsOf(const Press& press);
std::vector<Event> eventsOf(const Release& release);
std::vector<Event> eventsOf(const Move& move);
std::vector<Event> eventsOf(const Click& click);
// A click at the centre of the button's rectangle, ((x1 + x2) / 2, (y1 + y2) / 2) on the panel.
std::vector<Event> eventsOf(const ClickButton& click, const ViewGeometry& view,
                            const ButtonTable& table);
// The press at the start, `steps` moves in even steps ending at the end point, the release.
std::vector<Event> eventsOf(const Drag& drag);

}  // namespace quorlane::script
