#pragma once
// The shop window's zoom.
#include "screens/kit/pop_up_window.h"

class openShopMenu : public steppedWindow {
public:
    openShopMenu() : steppedWindow(Style{}, &alpha) {}

    float alpha = 0;

    void openShop();
    void closeShop();
};
