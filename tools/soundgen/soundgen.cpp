// soundgen: synthesises every sound Clockhop plays and writes them as WAV and Ogg Vorbis files.
//
//   soundgen <output folder> [name ...]   writes the named sounds (every sound when none is named)
//   soundgen --wav <output folder> [...]  the same, with the music as WAV too (before the encoder)
//   soundgen --list                       prints each sound's name and what it is for
//   tools/soundgen/plot_seam.py           draws the music loop's join as a picture
//
// Everything is built here from oscillators, filtered noise and envelopes. Noise comes from fixed
// seeds and no clock or address feeds any choice, so the same build writes the same bytes each run.
// Effects are mono 16-bit PCM WAV; the music loop is stereo Ogg Vorbis, encoded here with
// libvorbis under a fixed stream serial. All of it at 44100 Hz.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/soundgen/recipes.h"
#include "tools/soundgen/vorbis_file.h"

namespace {

using namespace soundgen;
namespace fs = std::filesystem;

// Effects ship as WAV, loaded whole and played at once; the long music loop as Ogg Vorbis.
enum class Format { Wav, Ogg };

struct Recipe {
    const char* name;
    const char* about;
    Audio (*make)();
    Format format = Format::Wav;
};

const std::array<Recipe, 12> kRecipes = {{
    {"shot", "a shot leaves its clock", makeShot},
    {"hit", "the shot reaches a clock", makeHit},
    {"win", "level won", makeWin},
    {"gameover", "out of shots", makeGameOver},
    {"click", "a button press", makeClick},
    {"star1", "first star lit", [] { return makeStar(0); }},
    {"star2", "second star lit", [] { return makeStar(1); }},
    {"star3", "third star lit", [] { return makeStar(2); }},
    {"page", "a page of levels turns", makePage},
    {"upgrade", "an upgrade bought", makeUpgrade},
    {"burst", "a clock's bubble bursts", makeBurst},
    {"music", "the night loop behind every screen (stereo, Ogg Vorbis)", makeMusic, Format::Ogg},
}};

void put16(std::string& bytes, std::uint32_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& bytes, std::uint32_t v) {
    put16(bytes, v & 0xFFFF);
    put16(bytes, v >> 16);
}

std::string wavBytes(const Audio& audio) {
    const std::uint32_t channels = static_cast<std::uint32_t>(audio.channels.size());
    const std::uint32_t frames = static_cast<std::uint32_t>(audio.channels.front().size());
    const std::uint32_t dataBytes = frames * channels * 2;
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, channels);
    put32(bytes, kRate);
    put32(bytes, kRate * channels * 2);
    put16(bytes, channels * 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const Signal& s : audio.channels) {
            const long v = std::clamp(std::lround(s[i] * 32767.0), -32767L, 32767L);
            put16(bytes, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
        }
    }
    return bytes;
}

// Vorbis quality 0.4 (about 128 kbit/s for this loop): no audible loss on soft synth sounds, and
// the whole loop stays well under 2 MB.
constexpr float kMusicQuality = 0.4f;

std::string oggBytes(const Audio& audio) {
    const std::string frames = std::to_string(audio.channels.front().size());
    // The encoder is fed the same 16-bit steps a WAV would hold, so the last bits of a sine that
    // a different maths library rounds the other way never reach it.
    std::vector<Signal> steps = audio.channels;
    for (Signal& s : steps)
        for (double& x : s) x = static_cast<double>(std::clamp(std::lround(x * 32767.0), -32767L, 32767L)) / 32768.0;
    // LOOPSTART and LOOPLENGTH tell a streaming player where the loop is; the game loops the
    // whole clip anyway.
    return soundgen::encodeOggVorbis(steps, kRate, kMusicQuality,
                                     {{"TITLE", "Clockhop night loop"}, {"LOOPSTART", "0"}, {"LOOPLENGTH", frames}});
}

// Writes next to the target and renames, so a failed or interrupted run never leaves half a file.
bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    fs::path temp = path;
    temp += ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot open " + temp.string() + " for writing";
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            error = "could not write all of " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: soundgen [--wav] <output folder> [name ...]\n"
                 "       soundgen --list\n"
                 "Writes each named sound, or every sound when none is named: the effects as\n"
                 "<name>.wav, the music as <name>.ogg (as <name>.wav too with --wav).\n");
}

const Recipe* findRecipe(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

int run(std::vector<std::string> args) {
    // --wav writes everything as WAV, the music too: the samples as synthesised, before the
    // encoder, to compare with what decodes.
    bool allWav = false;
    if (!args.empty() && args[0] == "--wav") {
        allWav = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        printUsage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (args[0] == "--list") {
        for (const Recipe& r : kRecipes) std::printf("%-10s %s\n", r.name, r.about);
        return 0;
    }
    if (args[0].starts_with("-")) {
        std::fprintf(stderr, "soundgen: unknown option '%s'\n", args[0].c_str());
        printUsage(stderr);
        return 2;
    }

    // Check every name before writing anything.
    std::vector<const Recipe*> wanted;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Recipe* r = findRecipe(args[i]);
        if (!r) {
            std::fprintf(stderr, "soundgen: no sound called '%s'; known sounds:", args[i].c_str());
            for (const Recipe& known : kRecipes) std::fprintf(stderr, " %s", known.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
        if (std::find(wanted.begin(), wanted.end(), r) == wanted.end()) wanted.push_back(r);
    }
    if (wanted.empty())
        for (const Recipe& r : kRecipes) wanted.push_back(&r);

    const fs::path folder = args[0];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        std::fprintf(stderr, "soundgen: cannot use '%s' as the output folder: %s\n", folder.string().c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    for (const Recipe* r : wanted) {
        std::string error;
        const bool ogg = r->format == Format::Ogg && !allWav;
        const fs::path path = folder / (std::string(r->name) + (ogg ? ".ogg" : ".wav"));
        const Audio audio = r->make();
        if (!writeFile(path, ogg ? oggBytes(audio) : wavBytes(audio), error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        // The game prefers <name>.wav over <name>.ogg, so a copy in the other format left by an
        // older build would be played instead of this one.
        fs::path other = path;
        other.replace_extension(ogg ? ".wav" : ".ogg");
        fs::remove(other, ec);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
}
