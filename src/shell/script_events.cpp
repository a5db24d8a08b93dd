/*
 * Translates parsed script commands into the mouse and key events that stand for them. Single
 * actions become one event, clicks a press and a release, and drags a press, moves and a release.
 * The functions only return the events, in the order in which they must be delivered.
 */
#include "shell/script_events.h"

namespace quorlane::script {

namespace {

// Any button other than the left one counts as the right; releaseType() follows the same rule, so
// a drag's press and release match.
EventType pressType(MouseButton button) {
    return button == MouseButton::Left ? EventType::LeftDown : EventType::RightDown;
}

EventType releaseType(MouseButton button) {
    return button == MouseButton::Left ? EventType::LeftUp : EventType::RightUp;
}

std::vector<Event> clickAt(int x, int y) {
    return {Event::mouse(EventType::LeftDown, x, y), Event::mouse(EventType::LeftUp, x, y)};
}

// The point `step` of `steps` on the way from `from` to `to`, truncated toward `from`.
int between(int from, int to, int step, int steps) {
    // Widened before the multiplication so the product does not overflow an int. From 0 to 10 in 4
    // steps gives 2, 5, 7, 10; from 10 to 0 gives 8, 5, 3, 0.
    return from + static_cast<int>(static_cast<long long>(to - from) * step / steps);
}

}  // namespace

std::vector<Event> eventsOf(const Key& key) {
    return {Event::keyDown(key.code, key.modifiers)};
}

std::vector<Event> eventsOf(const Press& press) {
    return {Event::mouse(pressType(press.button), press.x, press.y)};
}

std::vector<Event> eventsOf(const Release& release) {
    return {Event::mouse(releaseType(release.button), release.x, release.y)};
}

std::vector<Event> eventsOf(const Move& move) {
    return {Event::mouse(EventType::MouseMove, move.x, move.y)};
}

std::vector<Event> eventsOf(const Click& click) {
    return clickAt(click.x, click.y);
}

std::vector<Event> eventsOf(const ClickButton& click, const ViewGeometry& view,
                            const ButtonTable& table) {
    // The position comes from the table at the time of the call, and the centre is turned into a
    // client point, so the click takes the same way as one made by hand.
    const PanelButton& b = table.button(click.id);
    const Point16 centre = view.panelCentre(b.x1, b.y1, b.x2, b.y2);
    return clickAt(centre.x, centre.y);
}

std::vector<Event> eventsOf(const Drag& drag) {
    std::vector<Event> events;
    // The 2 are the press and the release: 3 steps make 5 events.
    events.reserve(static_cast<std::size_t>(drag.steps) + 2);
    events.push_back(Event::mouse(pressType(drag.button), drag.x1, drag.y1));
    // Starts at 1 because the press already stands at the start. The last step lands exactly on
    // the end point, where the release follows. With 0 steps the loop is skipped and nothing is
    // divided by 0.
    for (int step = 1; step <= drag.steps; ++step) {
        events.push_back(Event::mouse(EventType::MouseMove,
                                      between(drag.x1, drag.x2, step, drag.steps),
                                      between(drag.y1, drag.y2, step, drag.steps)));
    }
    events.push_back(Event::mouse(releaseType(drag.button), drag.x2, drag.y2));
    return events;
}

}  // namespace quorlane::script
