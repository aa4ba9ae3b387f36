#pragma once
// Waiting routines: C++20 coroutines owned by a component and resumed by the
// world's frame loop. A routine runs at once up to its first wait when started.
//
//   eng::Routine tick() { co_await eng::waitSeconds(1); ... }
//   startRoutine(tick());
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind { None, GameSeconds, RealSeconds, Frame };

class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double amount = 0;  // seconds to wait (from the moment of suspension)
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine over to whoever schedules it.
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

struct WaitAwaiter {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().kind = kind;
        h.promise().amount = amount;
    }
    void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time (stands still while the time scale is 0).
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::GameSeconds, s}; }
// Waits the given seconds of unscaled time.
inline WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
// Waits until the next frame's routine pass.
inline WaitAwaiter nextFrame() { return {WaitKind::Frame, 0}; }

}  // namespace eng
