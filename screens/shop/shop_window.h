#pragma once
// The shop window's zoom.
#include "screens/kit/pop_up_window.h"

namespace clockhop {

class ShopWindow : public SteppedWindow {
public:
    ShopWindow() : SteppedWindow(Style{}, &alpha) {}

    float alpha = 0;

    void openShop();
    void closeShop();
};

}  // namespace clockhop
