/*
 * Finds the channels, rate and length of a sound file from its headers and page frames.
 * readClipInfo looks at the first four bytes and passes the path to the Ogg or the WAV reader,
 * each of which opens the file again for itself. The WAV reader walks forward over the chunks
 * until it meets the data; the Ogg reader takes the format from the first page, then searches
 * backwards from the end for the last page of the same stream. Failures are worded by fail or
 * failClip, which fill the optional error text and give nullopt.
 */
#include "engine/audio/wav_info.h"

#include <array>
#include <fstream>
#include <vector>

namespace eng {

namespace {

// Each byte is widened to unsigned before its shift, so a high top byte never lands in the sign
// bit of an int. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::optional<WavInfo> fail(std::string* error, const std::string& path, const char* why) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
}

std::optional<ClipInfo> failClip(std::string* error, const std::string& path, const char* why) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
}

std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }

// The page checksum of Ogg: CRC-32 with polynomial 0x04c11db7, not reflected, starting from 0,
// taken over the page with its own checksum field read as zero.
std::uint32_t oggCrc(const unsigned char* page, std::size_t size) {
    // Built at compile time: entry i is what eight single-bit steps make of i placed in the top
    // byte, so the loop below takes a whole byte at a time. For i = 1 the bit reaches the top
    // after seven shifts and the eighth gives 0x04c11db7.
    static constexpr auto kTable = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 are the stored checksum that oggPageAt compares with the result.
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ kTable[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

struct OggPage {
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::size_t headerSize = 0, size = 0;  // header with its segment table; the whole page
};

// The page that starts at bytes[at], when a whole one with a good checksum does.
std::optional<OggPage> oggPageAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    // 27 bytes is the fixed part of a page header; with them present, every read up to p[26] stays
    // inside the buffer.
    if (at + 27 > bytes.size()) return std::nullopt;
    const unsigned char* p = bytes.data() + at;
    if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0) return std::nullopt;
    OggPage page;
    // p[26] counts the one-byte entries of the segment table, so a header takes 27 to 282 bytes.
    // The table must be inside the buffer before it is summed.
    page.headerSize = 27 + std::size_t(p[26]);
    if (at + page.headerSize > bytes.size()) return std::nullopt;
    page.size = page.headerSize;
    // The body is as long as the table entries add up to: entries 255, 255 and 10 make a header of
    // 30, a body of 520 and a page of 550 bytes.
    for (std::size_t i = 0; i < p[26]; ++i) page.size += p[27 + i];
    // The size test comes first because oggCrc reads the whole page. The checksum then rejects
    // audio data that happens to contain the "OggS" pattern.
    if (at + page.size > bytes.size() || oggCrc(p, page.size) != le32(p + 22)) return std::nullopt;
    page.granule = le64(p + 6);
    page.serial = le32(p + 14);
    return page;
}

std::vector<unsigned char> readSpan(std::ifstream& in, std::streamoff from, std::streamoff count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    in.seekg(from);
    in.read(reinterpret_cast<char*>(bytes.data()), count);
    // A short read shrinks the result, so callers go by size() and not by the count they asked
    // for.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace

std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, path, "cannot be opened");
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return fail(error, path, "is too short for a WAV header");
    if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
        return fail(error, path, "is not a RIFF/WAVE file");

    WavInfo info;
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        std::uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            // The 16 bytes read below are the part common to the format variants; a longer chunk
            // carries extra fields, which are skipped.
            if (size < 16) return fail(error, path, "has a format chunk that is too short");
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return fail(error, path, "ends inside its format chunk");
            info.channels = le16(fmt + 2);
            // A rate above 0x7fffffff turns negative here and is refused by the check at the data
            // chunk.
            info.sampleRate = int(le32(fmt + 4));
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
            // 16 bytes are already consumed, so only the rest and the pad byte are skipped: a size
            // of 18 moves on by 2, a size of 17 by 1 plus 1.
            in.seekg(std::streamoff(size) - 16 + std::streamoff(size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return fail(error, path, "has its data before its format");
            // A header written before the samples were known may claim more than the file holds.
            std::streamoff at = in.tellg();
            in.seekg(0, std::ios::end);
            std::streamoff left = in.tellg() - at;
            // A claimed size of 0xffffffff with 1000 bytes left gives 1000. The narrowing cast
            // loses nothing, as left is then smaller than a 32-bit size.
            info.dataBytes = std::streamoff(size) > left ? std::uint32_t(left) : size;
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0)
                return fail(error, path, "has an unusable format");
            return info;
        } else {
            // Chunks are padded to an even size.
            in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);
        }
    }
    return fail(error, path, haveFormat ? "has no data chunk" : "has no format chunk");
}

std::optional<ClipInfo> readOggVorbisInfo(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failClip(error, path, "cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();

    // The first page holds the identification header alone: 0x01 "vorbis", the version, the
    // channels and the rate.
    const std::vector<unsigned char> head = readSpan(in, 0, std::min<std::streamoff>(fileSize, 65536));
    const auto first = oggPageAt(head, 0);
    if (!first) return failClip(error, path, "does not start with a whole Ogg page");
    const unsigned char* id = head.data() + first->headerSize;
    // The length is tested first: the fields read below reach up to id[15], the last byte of the
    // rate.
    if (first->size - first->headerSize < 16 || id[0] != 1 ||
        std::string(reinterpret_cast<const char*>(id) + 1, 6) != "vorbis")
        return failClip(error, path, "is an Ogg file without a Vorbis stream");
    ClipInfo info;
    info.channels = id[11];
    info.sampleRate = int(le32(id + 12));
    if (le32(id + 7) != 0 || info.channels <= 0 || info.sampleRate <= 0)
        return failClip(error, path, "has an unusable Vorbis header");

    // The length is the position of the stream's last page: found by looking back from the end
    // for a whole page of the same stream that ends a packet (a page that does not says -1).
    const std::streamoff tailStart = std::max<std::streamoff>(0, fileSize - 65536);
    const std::vector<unsigned char> tail = readSpan(in, tailStart, fileSize - tailStart);
    // The test sees at before the decrement, the body after it. With a tail of 100 bytes the body
    // starts at 73, the last place where 27 header bytes fit, and goes down to 0.
    for (std::size_t at = tail.size() < 27 ? 0 : tail.size() - 27 + 1; at-- > 0;) {
        const auto page = oggPageAt(tail, at);
        // Pages of another stream in the same file carry another serial, and their positions say
        // nothing about this one.
        if (!page || page->serial != first->serial || page->granule == ~std::uint64_t(0)) continue;
        if (tailStart + std::streamoff(at) == 0) break;  // only the header page: no audio at all
        // In Vorbis the granule position counts samples per channel, so it serves directly as the
        // frame count.
        info.frames = page->granule;
        return info;
    }
    return failClip(error, path, "has no whole last page to tell its length");
}

std::optional<ClipInfo> readClipInfo(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failClip(error, path, "cannot be opened");
    // Zero-filled, so a file shorter than four bytes simply fails the comparison and gets its
    // error from readWavInfo.
    char magic[4] = {};
    in.read(magic, 4);
    if (std::string(magic, 4) == "OggS") return readOggVorbisInfo(path, error);
    auto wav = readWavInfo(path, error);
    if (!wav) return std::nullopt;
    // One frame is a sample for every channel: 2 channels of 16 bits make 4 bytes, and 176400 data
    // bytes make 44100 frames. Below 8 bits the division gives 0, which the test below turns into
    // 0 frames instead of a division by zero.
    const int frameBytes = wav->channels * (wav->bitsPerSample / 8);
    ClipInfo info;
    info.channels = wav->channels;
    info.sampleRate = wav->sampleRate;
    info.frames = frameBytes > 0 ? wav->dataBytes / std::uint32_t(frameBytes) : 0;
    return info;
}

}  // namespace eng
