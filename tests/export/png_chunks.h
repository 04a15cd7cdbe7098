#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "test_files.h"

// Just enough PNG reading to check a written file without the code that wrote it.

struct Chunk {
    std::string type;
    Bytes data;
    bool crcValid = false;
};

struct PngChunks {
    bool signatureValid = false;
    bool endsCleanly = false;  // the last chunk ends exactly at the end of the file
    std::vector<Chunk> chunks;
};

PngChunks readChunks(const Bytes& file);

std::uint32_t bigEndian32(const std::uint8_t* bytes);

// The IDAT chunks joined, as one zlib stream.
Bytes imageDataStream(const std::vector<Chunk>& chunks);

// raw deflated into a zlib stream at level 9, with a 15-bit window, memory
// level 8 and the default strategy.
Bytes deflateAtLevel9(const Bytes& raw);

// The IDAT chunks joined and inflated; empty if that fails or the result is not
// exactly expectedSize bytes.
Bytes inflateImageData(const std::vector<Chunk>& chunks, std::size_t expectedSize);
