#pragma once
// The order of one frame. World::step runs these phases, in this order, and
// nothing else; every hook a component has is called from one of them.
//
//   Time            the frame's real duration is added to the clocks; game time is
//                   scaled by the time scale (0 while paused)
//   PointerRouting  the UI turns this frame's presses and releases into button
//                   clicks and drags (input state was filled by the platform before)
//   FixedSteps      for every 0.02 s of game time gathered (at most 10 a frame, none
//                   while the time scale is 0): each component's physics-step hook,
//                   then the physics, whose trigger contacts call the trigger hooks
//   Starts          first-frame set-up of the components enabled since the last frame
//   FrameHooks      each enabled component's frame hook, in hierarchy order
//   Routines        waiting routines that are due, then delayed calls that are due
//   LateStarts      set-up of components that the frame hooks or routines enabled
//   GuiPasses       guiPassesPerFrame passes (1 unless set), each calling every GUI hook
//   Drawing         world sprites, then UI canvases, then what the GUI passes drew
//   Destruction     components removed and objects destroyed this frame (or due now)
//
// So a tap is handled in the frame it arrives, and the shot moves in that frame.
namespace eng {

enum class FramePhase {
    Time,
    PointerRouting,
    FixedSteps,
    Starts,
    FrameHooks,
    Routines,
    LateStarts,
    GuiPasses,
    Drawing,
    Destruction,
};

inline constexpr FramePhase kFrameOrder[] = {
    FramePhase::Time,       FramePhase::PointerRouting, FramePhase::FixedSteps, FramePhase::Starts,
    FramePhase::FrameHooks, FramePhase::Routines,       FramePhase::LateStarts, FramePhase::GuiPasses,
    FramePhase::Drawing,    FramePhase::Destruction,
};

}  // namespace eng
