#pragma once

class QWheelEvent;
class QWidget;

// The mouse wheel never changes a value the user did not pick: over a combo box or a spin box that
// does not have the focus it scrolls the page instead. One filter on the application serves every
// window; installing it again does nothing.
namespace app {

void install_wheel_guard();

// Hands the wheel to the nearest scroll area around the widget that takes it (the page); true
// when one did.
bool _pass_wheel_to_page(QWidget* from, const QWheelEvent* event);

} // namespace app
