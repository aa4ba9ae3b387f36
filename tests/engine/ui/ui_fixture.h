#pragma once
// A world with the UI system, a fake drawing backend and one canvas, plus pointer helpers that
// run one frame per pointer event the way the platform delivers them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/fake_graphics.h"

namespace uitest {

constexpr float kFrame = 1.0f / 60.0f;

// Test names from a case's name field: spaces become underscores.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& i) const {
        std::string n = i.param.name;
        for (auto& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    }
};

class UiFixture : public ::testing::Test {
protected:
    eng::World world;
    FakeGraphics gfx;
    eng::UiSystem ui{world};
    eng::SceneObject* canvasObject = nullptr;
    eng::UiCanvas* canvas = nullptr;

    UiFixture() {
        world.setService<eng::Graphics>(&gfx);
        ui.attach();
        canvasObject = world.createObject("Canvas");
        canvas = canvasObject->addComponent<eng::UiCanvas>();
    }

    void resize(int w, int h) {
        gfx.width = w;
        gfx.height = h;
    }

    // An element with a rectangle: anchors at one point, the given pivot, size and position.
    eng::SceneObject* element(const std::string& name, eng::SceneObject* parent, eng::Vec2 pos, eng::Vec2 size,
                              eng::Vec2 anchor = {0.5f, 0.5f}, eng::Vec2 pivot = {0.5f, 0.5f}) {
        auto* o = world.createObject(name, parent ? parent : canvasObject);
        auto* r = o->addComponent<eng::UiRect>();
        r->setAnchors(anchor, anchor);
        r->setPivot(pivot);
        r->setSizeDelta(size);
        r->setAnchoredPosition(pos);
        return o;
    }
    eng::UiImage* image(const std::string& name, eng::SceneObject* parent, eng::Vec2 pos, eng::Vec2 size) {
        return element(name, parent, pos, size)->addComponent<eng::UiImage>();
    }
    // A button with its image; counts its clicks into *clicks.
    eng::UiButton* button(const std::string& name, eng::SceneObject* parent, eng::Vec2 pos, eng::Vec2 size,
                          int* clicks) {
        auto* img = image(name, parent, pos, size);
        auto* b = img->object().addComponent<eng::UiButton>();
        b->fadeDuration = 0;
        b->onClick.push_back([clicks] { ++*clicks; });
        return b;
    }

    // Canvas units at the reference size (1920×1080, y up from the centre) to pixels.
    static eng::Vec2 px(float x, float y) { return {960 + x, 540 - y}; }

    void frame() { world.step(kFrame); }
    void press(eng::Vec2 p) {
        world.input().beginFrame();
        world.input().pointerDown(p);
        frame();
    }
    void moveTo(eng::Vec2 p) {
        world.input().beginFrame();
        world.input().pointerMove(p);
        frame();
    }
    void release(eng::Vec2 p) {
        world.input().beginFrame();
        world.input().pointerUp(p);
        frame();
    }
    void tap(eng::Vec2 p) {
        press(p);
        release(p);
    }
    void draw() {
        gfx.beginFrame({});
        ui.drawCanvases(world, gfx);
    }
};

}  // namespace uitest
