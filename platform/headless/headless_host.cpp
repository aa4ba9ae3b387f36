#include "platform/headless/headless_host.h"

#include <filesystem>
#include <utility>

#include "engine/audio/wav_info.h"

namespace eng {

HeadlessHost::HeadlessHost(World& world, HeadlessOptions options)
    : world_(world), options_(std::move(options)), audio_(options_.acceptAllClips) {
    // Written as a negation so that a NaN is replaced along with zero and negative times;
    // runSeconds divides by this value.
    if (!(options_.dt > 0)) options_.dt = 1.0f / 60.0f;
    learnClips();
    world_.camera().pixelWidth = options_.width;
    world_.camera().pixelHeight = options_.height;
    world_.setService<AudioBackend>(&audio_);
    world_.setService<Renderer>(&renderer_);
    world_.addSystem(&renderer_);
    world_.platform().quit = [this] { quit_ = true; };
    world_.platform().openUrl = [this](const std::string& url) {
        urls_.push_back(url);
        return urlsOpen;
    };
    world_.platform().setFullscreen = [this](bool on) { fullscreen_ = on; };
    if (options_.graphics || options_.drawEveryFrame) {
        std::string why;
        if (!makeGraphics(&why)) world_.log().warn(why);
    }
}

HeadlessHost::~HeadlessHost() {
    // The world outlives the host and holds pointers to its members and callbacks that capture it,
    // so they must go now. A service is cleared only while it is still the host's own; one set
    // later by someone else stays.
    world_.removeSystem(&renderer_);
    if (world_.service<AudioBackend>() == &audio_) world_.setService<AudioBackend>(nullptr);
    if (world_.service<Renderer>() == &renderer_) world_.setService<Renderer>(nullptr);
    if (graphics_ && world_.service<Graphics>() == graphics()) world_.setService<Graphics>(nullptr);
    world_.platform().quit = nullptr;
    world_.platform().openUrl = nullptr;
    world_.platform().setFullscreen = nullptr;
}

void HeadlessHost::followResourceDir() {
    // The game may name its resource folder after the host was made.
    if (world_.resourceDir != clipsFrom_) learnClips();
    if (graphics_ && world_.resourceDir != graphicsFrom_) {
        graphicsFrom_ = world_.resourceDir;
        graphics_->loadResources(graphicsFrom_);
    }
}

void HeadlessHost::learnClips() {
    // Clips found on disk play for their real length, so one-shot sounds end on time.
    clipsFrom_ = world_.resourceDir;
    std::error_code ec;
    const std::string soundDir = clipsFrom_ + "/sound";
    if (!std::filesystem::is_directory(soundDir, ec)) return;
    // <name>.wav, or <name>.ogg when there is no WAV of that name, as the SDL backend plays them.
    for (const auto& entry : std::filesystem::directory_iterator(soundDir, ec)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".wav" && ext != ".ogg")) continue;
        if (ext == ".ogg" &&
            std::filesystem::is_regular_file(soundDir + "/" + entry.path().stem().string() + ".wav", ec))
            continue;
        std::string why;
        if (auto info = readClipInfo(entry.path().string(), &why))
            audio_.addClip(entry.path().stem().string(), info->seconds());
        else
            world_.log().warn(why);
    }
}

bool HeadlessHost::makeGraphics(std::string* error) {
    if (graphics_) return true;
    // A failed attempt is final for this host: later calls get the first message back and the
    // factory is not asked again.
    if (graphicsFailed_) {
        if (error) *error = graphicsError_;
        return false;
    }
    if (options_.offscreen)
        graphics_ = options_.offscreen(
            options_.width, options_.height, [this](const std::string& line) { world_.log().warn(line); },
            &graphicsError_);
    else
        graphicsError_ = "this program has no offscreen drawing: it takes no screenshots";
    if (!graphics_) {
        graphicsFailed_ = true;
        if (error) *error = graphicsError_;
        return false;
    }
    graphicsFrom_ = world_.resourceDir;
    graphics_->loadResources(graphicsFrom_);
    world_.setService<Graphics>(graphics());
    if (options_.drawEveryFrame) renderer_.setGraphics(graphics());
    return true;
}

void HeadlessHost::step() {
    followResourceDir();
    world_.step(options_.dt);
    audio_.advance(options_.dt);
    world_.input().beginFrame();
}

void HeadlessHost::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void HeadlessHost::runSeconds(double seconds) {
    // Whole frames; a small tolerance keeps 1 s at 1/60 s to exactly 60 frames.
    double frames = seconds / double(options_.dt);
    // At the default frame time 1 s divides to about 59.999997, which truncates to 59 and is
    // raised to 60 by the remainder. A quotient of 10.00005 stays at 10 frames, while 1.5 becomes
    // 2.
    int n = int(frames);
    if (frames - n > 1e-4) ++n;
    runFrames(n);
}

bool HeadlessHost::screenshot(const std::string& path, std::string* error) {
    if (!makeGraphics(error)) return false;
    // The folder may have changed since the last step, so the art is brought up to date before
    // drawing.
    followResourceDir();
    // The renderer draws to the offscreen graphics for this one picture and then gets its earlier
    // target back, so a screenshot does not turn on drawing for the frames that follow.
    Graphics* before = renderer_.graphics();
    renderer_.setGraphics(graphics());
    renderer_.draw(world_);
    renderer_.setGraphics(before);
    if (!graphics()->saveScreenshot(path)) {
        if (error) *error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace eng
