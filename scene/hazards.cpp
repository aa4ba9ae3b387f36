// The three hazard templates the hazard table places by name. Every part that
// loses the shot is an object named "obstacle" with a trigger area.
//
//   "obstacle1"  a solid bar, 4 x 0.5 units, lying along x through its centre.
//   "obstacle2"  a laser gate: two emitters 10 units apart along x (always
//                deadly) and the beam between them (deadly while it is on).
//   "propeller"  three blades round a hub, 1.86 units to the tips, turning
//                clockwise on a driven body.
#include "gameplay/hazards.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "gameplay/hazard_behaviours.h"
#include "scene/playfield.h"

namespace clockhop {

namespace scene {

namespace {

eng::SpriteView* art(eng::SceneObject* o, const char* sprite, int order) {
    return o->addComponent<eng::SpriteView>(sprite, kLayerHazards, order);
}

void storePlacement(eng::SceneObject* o, eng::Vec2 position, float rotation, eng::Vec2 scale) {
    o->setLocalPosition({position.x, position.y, 0});
    o->setLocalEuler({0, 0, rotation});
    o->setLocalScale({scale.x, scale.y, 1});
}

eng::SceneObject* buildBar(eng::World& w, eng::SceneObject* parent) {
    using hazards::Bar;
    eng::SceneObject* root = w.createObject("obstacle1", parent);
    eng::SceneObject* bar = w.createObject("obstacle", root);
    art(bar, "obstacle_bar", 1);
    auto* hit = bar->addComponent<eng::BoxTrigger>();
    hit->size = {Bar::kHitLength, Bar::kHitThickness};
    storePlacement(root, Bar::kStoredPosition, Bar::kStoredRotation, Bar::kStoredScale);
    return root;
}

eng::SceneObject* buildGate(eng::World& w, eng::SceneObject* parent) {
    using hazards::Gate;
    constexpr float kBeamArtLength = 2.0f;  // laser_beam is 2 x 0.25 units
    eng::SceneObject* root = w.createObject("obstacle2", parent);

    // A faint guide shows where the beam runs while it is off.
    eng::SceneObject* guide = w.createObject("guide", root);
    art(guide, "laser_beam", 0)->color = {1, 1, 1, 0.14f};
    guide->setLocalScale({Gate::kSpan / kBeamArtLength, 0.5f, 1});

    // The beam starts off: the laser switches it on as it fades in.
    eng::SceneObject* beam = w.createObject("obstacle", root, false);
    art(beam, "laser_beam", 1)->color = {1, 1, 1, 0};
    beam->setLocalScale({Gate::kSpan / kBeamArtLength, 1, 1});
    auto* beamHit = beam->addComponent<eng::BoxTrigger>();
    beamHit->size = {kBeamArtLength, Gate::kHitThickness};

    for (float side : {-1.0f, 1.0f}) {
        eng::SceneObject* emitter = w.createObject("obstacle", root);
        art(emitter, "laser_emitter", 2);
        emitter->setLocalPosition({side * Gate::kSpan / 2, 0, 0});
        emitter->setLocalScale({Gate::kEmitterStretch, 1, 1});
        emitter->addComponent<eng::CircleTrigger>()->radius = Gate::kEmitterRadius;
    }
    root->addComponent<Laser>()->laserSprite = beam;
    storePlacement(root, Gate::kStoredPosition, Gate::kStoredRotation, Gate::kStoredScale);
    return root;
}

eng::SceneObject* buildPropeller(eng::World& w, eng::SceneObject* parent) {
    using hazards::Propeller;
    eng::SceneObject* root = w.createObject("propeller", parent);
    art(root, "propeller", 1);
    auto* body = root->addComponent<eng::PhysicsBody>();
    body->type = eng::PhysicsBody::Type::Kinematic;
    root->addComponent<PropellerRotation>()->speed = Propeller::kSpeed;

    // One blade pointing up, in units at scale 1, a little inside the drawn edge.
    const std::vector<eng::Vec2> blade = {{-0.19f, 0.31f}, {-0.43f, 1.33f}, {-0.34f, 1.66f}, {0, 1.78f},
                                          {0.34f, 1.66f},  {0.43f, 1.33f},  {0.19f, 0.31f}};
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        eng::SceneObject* part = w.createObject("obstacle", root);
        part->setLocalRotation(angle);
        part->addComponent<eng::PolygonTrigger>()->points = blade;
    }
    eng::SceneObject* hub = w.createObject("obstacle", root);
    hub->addComponent<eng::CircleTrigger>()->radius = Propeller::kHubRadius;
    storePlacement(root, Propeller::kStoredPosition, Propeller::kStoredRotation, Propeller::kStoredScale);
    return root;
}

}  // namespace

void registerHazardTemplates(eng::World& w) {
    w.registerTemplate("obstacle1", buildBar);
    w.registerTemplate("obstacle2", buildGate);
    w.registerTemplate("propeller", buildPropeller);
}

}  // namespace scene

}  // namespace clockhop
