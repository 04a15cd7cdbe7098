/*
 * Splits a PNG file into chunks and turns its image data back into raw rows, using zlib but not
 * libpng. readChunks comes first; its chunks go to imageDataStream, which inflateImageData also
 * uses before inflating. Malformed input is reported through flags or an empty result.
 */
#include "png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>

namespace {
const Bytes kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kChunkOverhead = 12;  // length, type and CRC
}  // namespace

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

PngChunks readChunks(const Bytes& file) {
    PngChunks result;
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
        return result;
    result.signatureValid = true;
    std::size_t at = kSignature.size();
    // at never passes the end of the file, so the unsigned subtraction cannot wrap.
    while (file.size() - at >= kChunkOverhead) {
        const std::size_t length = bigEndian32(&file[at]);
        // Subtracting from the bytes left, instead of adding to length, keeps a huge length from
        // overflowing. A chunk cut short ends the reading with endsCleanly still false and the
        // earlier chunks kept.
        if (length > file.size() - at - kChunkOverhead) return result;
        const std::uint8_t* type = &file[at + 4];
        Chunk chunk;
        chunk.type.assign(type, type + 4);
        chunk.data.assign(type + 4, type + 4 + length);
        // The CRC covers the type and the data but not the length field, hence 4 + length bytes
        // starting at type.
        const uLong crc = crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(4 + length));
        chunk.crcValid = crc == bigEndian32(type + 4 + length);
        result.chunks.push_back(std::move(chunk));
        at += kChunkOverhead + length;
    }
    result.endsCleanly = at == file.size();
    return result;
}

Bytes imageDataStream(const std::vector<Chunk>& chunks) {
    Bytes stream;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    return stream;
}

Bytes deflateAtLevel9(const Bytes& raw) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // A buffer of deflateBound's size lets a single Z_FINISH call complete. The bound depends on
    // the settings, so it is asked for after deflateInit2.
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const bool finished = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(finished ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

Bytes inflateImageData(const std::vector<Chunk>& chunks, std::size_t expectedSize) {
    const Bytes stream = imageDataStream(chunks);
    // One byte of room beyond the expected size tells a longer stream from an exact one.
    Bytes inflated(expectedSize + 1);
    uLongf size = inflated.size();
    // size goes in as the room available and comes back as the bytes produced. One byte too many
    // gives expectedSize + 1, and a still longer stream makes uncompress fail.
    if (uncompress(inflated.data(), &size, stream.data(), stream.size()) != Z_OK || size != expectedSize) return {};
    inflated.resize(size);
    return inflated;
}
