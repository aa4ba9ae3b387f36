/*
 * Encodes planar samples into an Ogg Vorbis byte string in memory, and decodes such a file from
 * disk back into planar floats, rate and tags. Encoding runs samples through libvorbis analysis
 * into packets, and libogg gathers those packets into pages that are appended to the output. One
 * Encoder holds the library states for a single encode and is passed to the drain step after each
 * write of samples. The order is fixed: settings, tags, analysis set-up, three header packets,
 * audio, then an empty write that ends the stream.
 */
#include "tools/soundgen/vorbis_file.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <stdexcept>

namespace soundgen {

namespace {

// Any fixed number does; a random one (as command-line encoders pick) would change the bytes.
constexpr int kStreamSerial = 0x0C10C4;

// The libvorbis states, cleared in the reverse order of their set-up whatever happens.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // The constructor always sets up info and comment, but the other states only exist after later
    // calls. These flags keep the destructor from clearing them when an exception comes first, as
    // when the settings are refused.
    bool dspReady = false, streamReady = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The library states point at one another, so a copy would refer to the original's members and
    // clear the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Hands every finished block to the stream and collects the pages it fills.
void drain(Encoder& e, std::string& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // No packet is requested here because the block goes through the bitrate manager, which
        // hands the packets out below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            while (ogg_stream_pageout(&e.stream, &page) != 0) appendPage(out, page);
        }
    }
}

}  // namespace

std::string encodeOggVorbis(const std::vector<std::vector<double>>& channels, int rate, float quality,
                            const Comments& comments) {
    if (channels.empty()) throw std::runtime_error("no channels to encode");
    const std::size_t frames = channels[0].size();
    // The copy loop below indexes every channel up to the length of the first, so a shorter one
    // would be read past its end.
    for (const auto& c : channels)
        if (c.size() != frames) throw std::runtime_error("channels of different lengths");

    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, static_cast<long>(channels.size()), rate, quality) != 0)
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(channels.size()) + " channels at " +
                                 std::to_string(rate) + " Hz, quality " + std::to_string(quality));
    // Tags must be in place before the header packets are built, since the second of those carries
    // them.
    for (const auto& [key, value] : comments) vorbis_comment_add_tag(&e.comment, key.c_str(), value.c_str());
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, kStreamSerial);
    e.streamReady = true;

    std::string out;
    ogg_packet id, comment, books;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comment, &books);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comment);
    ogg_stream_packetin(&e.stream, &books);
    // The audio starts on a page of its own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(out, page);

    constexpr std::size_t kChunk = 4096;
    // With 10000 frames the chunks are 4096, 4096 and 1808; with none the loop is skipped and the
    // stream is still ended properly.
    for (std::size_t at = 0; at < frames; at += kChunk) {
        const std::size_t n = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (std::size_t ch = 0; ch < channels.size(); ++ch)
            for (std::size_t i = 0; i < n; ++i) buffer[ch][i] = static_cast<float>(channels[ch][at + i]);
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        drain(e, out);
    }
    // The end of the stream: the last page's position says exactly how many frames there are,
    // so a decoder gives back the same length that went in.
    vorbis_analysis_wrote(&e.dsp, 0);
    // Analysis holds back samples until it sees what follows them, so the last blocks only come
    // out now.
    drain(e, out);
    while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(out, page);
    return out;
}

bool decodeOggVorbis(const std::string& path, Decoded& out, std::string* error) {
    // Always returns false, so callers can return its result directly. A failure after the reset
    // of out below leaves it partly filled.
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return fail("cannot be opened as Ogg Vorbis");
    // Declared only once the open has succeeded, so each later return closes the file.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1) return fail("has no usable stream");
    out = Decoded{};
    out.rate = static_cast<int>(info->rate);
    out.channels.assign(static_cast<std::size_t>(info->channels), {});
    if (const vorbis_comment* vc = ov_comment(&file, -1)) {
        for (int i = 0; i < vc->comments; ++i) {
            const std::string entry(vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i]));
            // Only the first equals sign splits: "TITLE=a=b" gives "TITLE" and "a=b". An entry
            // without one is dropped.
            const std::size_t eq = entry.find('=');
            if (eq != std::string::npos) out.comments.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
        }
    }
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // May return fewer frames than asked for. The buffers belong to the decoder, so they are
        // copied out before the next read.
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) return fail("is damaged (decoder error " + std::to_string(got) + ")");
        // A chained stream may change rate or channel count, while out has room for one of each;
        // checking first also keeps pcm[ch] in range.
        if (section != 0) return fail("holds more than one stream");
        for (std::size_t ch = 0; ch < out.channels.size(); ++ch)
            out.channels[ch].insert(out.channels[ch].end(), pcm[ch], pcm[ch] + got);
    }
    return true;
}

}  // namespace soundgen
