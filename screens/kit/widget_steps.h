#pragma once
// Small null-safe steps the screens' behaviours share: play the click, colour, scale, show.
#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

namespace screens::kit {

inline eng::SoundSource* clickSound(eng::World& w) {
    eng::SceneObject* o = w.find("buttonClick");
    return o ? o->getComponent<eng::SoundSource>() : nullptr;
}

inline void play(eng::SoundSource* s) {
    if (s) s->play();
}

template <class T>
inline T* componentOf(const eng::SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

template <class T>
inline T* componentOf(const eng::Component* c) {
    return c ? c->object().getComponent<T>() : nullptr;
}

inline void tint(eng::UiImage* image, eng::Color c) {
    if (image) image->color = c;
}

inline void tint(eng::UiText* text, eng::Color c) {
    if (text) text->color = c;
}

// Every scale here is (s, s) with nothing in depth.
inline void scaleRect(eng::UiRect* r, float s) {
    if (r) r->object().setLocalScale({s, s, 0});
}

inline void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

inline void setOffsetMin(eng::UiRect* r, eng::Vec2 v) {
    if (r) r->setOffsetMin(v);
}

}  // namespace screens::kit

}  // namespace clockhop
