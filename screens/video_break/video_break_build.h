#pragma once
// The video break's screen, built under a canvas.
namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace clockhop {

class LocalVideoBreak;
class VideoBreakView;

namespace screens::video_break {

// Builds the break's objects under canvas: "videoBreak" (always active, holds
// the view), its cover "breakOverlay" (hidden until a break begins), the
// hopping bubble clock, the countdown "breakCountdown" and the skip button
// "breakSkip". Build it after the canvas's other children so that it draws
// over them. With a service, the service drives the view and the skip button
// skips its break.
VideoBreakView* build(eng::World& w, eng::SceneObject* canvas, LocalVideoBreak* service);

}  // namespace screens::video_break

}  // namespace clockhop
