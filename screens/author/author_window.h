#pragma once
// The author window's zoom.
#include "screens/kit/pop_up_window.h"

namespace clockhop {

// Its window image keeps its colour; the backdrop is switched on to open and off once closed.
class AuthorWindow : public SteppedWindow {
public:
    AuthorWindow() : SteppedWindow(Style{.hidesBackdrop = true}, nullptr) {}

    void openMenu();
    void closeMenu();
};

}  // namespace clockhop
