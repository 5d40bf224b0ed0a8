// An event filter that serves one window: it is installed on the window and
// on every widget inside it (those made later included), so it sees the
// events of that window as they reach each widget, and none of any other
// window. Pointer moves and presses are also handed to it as events of the
// window itself when they reach the window's surface, so a move over a
// widget that does not track the pointer is seen too (a press may so be seen
// twice: once by the window, once by the widget).
#pragma once

class QObject;
class QWidget;

namespace korivanta {

// Installs `filter` on `window` and its descendant widgets, and on each
// widget that joins the window later. The watching ends with `filter`.
void filterWindowEvents(QWidget &window, QObject &filter);

} // namespace korivanta
