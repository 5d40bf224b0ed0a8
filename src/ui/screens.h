// What the two windows ask of the program's screen flow: show the other
// window, or end the program. The menu and the game window know only this;
// app/screen_flow.h makes the windows and answers it.
#pragma once

namespace korivanta {

class Screens {
public:
    virtual ~Screens() = default;
    virtual void showConObj() = 0; // show the game window, making it the first time
    virtual void showForm1() = 0;  // show the menu again
    virtual void end() = 0;        // end the program at once
};

} // namespace korivanta
