#include "core/graphics/png_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarsel::gfx {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
// Inflate writes at most this much at a time, so a file that claims a large picture but carries little
// data only ever costs memory in proportion to what it really holds.
constexpr size_t kInflateStep = size_t{64} * 1024;

[[noreturn]] void Fail(const std::string& what) { throw PngError("PNG: " + what); }

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bit 5 (0x20) of the first letter, a lower-case letter, marks a chunk that a decoder may skip.
bool IsAncillary(const uint8_t* type) { return (type[0] & 0x20) != 0; }

struct Header {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA), one byte each
  size_t stride() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
  size_t filtered_size() const { return static_cast<size_t>(height) * (stride() + 1); }  // a filter byte per row
};

Header ParseHeader(const uint8_t* data, uint32_t length) {
  if (length != 13) Fail("the IHDR chunk holds " + std::to_string(length) + " bytes instead of 13");
  const uint32_t width = ReadBe32(data);
  const uint32_t height = ReadBe32(data + 4);
  const uint8_t bit_depth = data[8], colour_type = data[9], compression = data[10], filter = data[11],
                interlace = data[12];
  if (width == 0 || height == 0) Fail("the picture has no pixels (width or height 0)");
  if (width > kMaxPngDimension || height > kMaxPngDimension || int64_t{width} * int64_t{height} > kMaxPngPixels) {
    Fail("the picture's size " + std::to_string(width) + " x " + std::to_string(height) +
         " is larger than the limit (" + std::to_string(kMaxPngDimension) + " pixels a side, " +
         std::to_string(kMaxPngPixels) + " pixels in all)");
  }
  switch (colour_type) {
    case 2:
    case 6:
      break;
    case 0:
      Fail("greyscale pictures are not supported (only RGB and RGBA)");
    case 3:
      Fail("palette pictures are not supported (only RGB and RGBA)");
    case 4:
      Fail("greyscale pictures with alpha are not supported (only RGB and RGBA)");
    default:
      Fail("colour type " + std::to_string(colour_type) + " does not exist");
  }
  if (bit_depth != 8) Fail("bit depth " + std::to_string(bit_depth) + " is not supported (only 8 bits per channel)");
  if (compression != 0) Fail("compression method " + std::to_string(compression) + " does not exist");
  if (filter != 0) Fail("filter method " + std::to_string(filter) + " does not exist");
  if (interlace == 1) Fail("interlaced pictures are not supported");
  if (interlace != 0) Fail("interlace method " + std::to_string(interlace) + " does not exist");
  return {static_cast<int>(width), static_cast<int>(height), colour_type == 6 ? 4 : 3};
}

// zlib's inflate over the IDAT chunks, which together hold one zlib stream whatever way it is split.
class ImageDataInflater {
 public:
  explicit ImageDataInflater(size_t expected) : expected_(expected) {
    if (inflateInit(&stream_) != Z_OK) Fail("zlib could not start decompressing");
  }
  ~ImageDataInflater() { inflateEnd(&stream_); }
  ImageDataInflater(const ImageDataInflater&) = delete;
  ImageDataInflater& operator=(const ImageDataInflater&) = delete;

  void Feed(const uint8_t* data, size_t size) {
    if (size == 0) return;
    if (ended_) Fail("image data goes on after the end of the compressed stream");
    stream_.next_in = const_cast<Bytef*>(data);  // zlib's API is not const-correct; it only reads the input
    stream_.avail_in = static_cast<uInt>(size);  // a chunk is at most 2^31 - 1 bytes
    while (!ended_) {
      // Once the picture is complete, a one-byte probe tells whether the stream holds more than it needs.
      uint8_t probe = 0;
      const bool complete = filled_ == expected_;
      if (complete) {
        stream_.next_out = &probe;
        stream_.avail_out = 1;
      } else {
        out_.resize(std::min(expected_, filled_ + kInflateStep));
        stream_.next_out = out_.data() + filled_;
        stream_.avail_out = static_cast<uInt>(out_.size() - filled_);
      }
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (complete && stream_.avail_out == 0) Fail("there is more image data than the picture's size needs");
      if (!complete) filled_ = out_.size() - stream_.avail_out;
      switch (result) {
        case Z_STREAM_END:
          ended_ = true;
          if (stream_.avail_in > 0) Fail("image data goes on after the end of the compressed stream");
          break;
        case Z_OK:
        case Z_BUF_ERROR:  // no progress possible: every byte given so far is used
          if (stream_.avail_in == 0 && stream_.avail_out > 0) return;
          if (result == Z_BUF_ERROR) return;
          break;
        case Z_NEED_DICT:
          Fail("the compressed image data asks for a preset dictionary");
        case Z_MEM_ERROR:
          throw std::bad_alloc();
        default:
          Fail(std::string("the compressed image data is corrupt (") + (stream_.msg ? stream_.msg : "zlib error") +
               ")");
      }
    }
  }

  // The filtered rows, once the stream has ended with exactly the picture's size.
  std::vector<uint8_t> Finish() {
    if (filled_ < expected_)
      Fail("there is too little image data: " + std::to_string(filled_) + " of " + std::to_string(expected_) +
           " bytes");
    if (!ended_) Fail("the compressed image data stops before the end of its stream");
    return std::move(out_);
  }

 private:
  z_stream stream_{};
  size_t expected_;
  size_t filled_ = 0;
  bool ended_ = false;
  std::vector<uint8_t> out_;
};

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes each row's filter in place. `prior` is the row above, already unfiltered (zeros for the first).
void Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t stride, size_t bpp, int y) {
  switch (filter) {
    case 0:  // None
      return;
    case 1:  // Sub
      for (size_t i = bpp; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return;
    case 2:  // Up
      for (size_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      return;
    case 3:  // Average
      for (size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + (left + prior[i]) / 2);
      }
      return;
    case 4:  // Paeth
      for (size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int upper_left = i >= bpp ? prior[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + Paeth(left, prior[i], upper_left));
      }
      return;
    default:
      Fail("row " + std::to_string(y) + " has filter type " + std::to_string(filter) + ", which does not exist");
  }
}

Image ToImage(const Header& header, std::vector<uint8_t>& filtered) {
  const size_t stride = header.stride();
  const size_t bpp = static_cast<size_t>(header.channels);
  const std::vector<uint8_t> zeros(stride, 0);
  Image image;
  image.width = header.width;
  image.height = header.height;
  image.pixels.resize(static_cast<size_t>(header.width) * static_cast<size_t>(header.height));
  for (int y = 0; y < header.height; ++y) {
    uint8_t* line = filtered.data() + static_cast<size_t>(y) * (stride + 1);
    const uint8_t* prior = y > 0 ? line - stride : zeros.data();
    Unfilter(line[0], line + 1, prior, stride, bpp, y);
    const uint8_t* p = line + 1;
    uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * header.width;
    for (int x = 0; x < header.width; ++x, p += bpp) {
      const Rgb colour{p[0], p[1], p[2]};
      out[x] = bpp == 4 ? PremultipliedPixel(colour, p[3]) : OpaquePixel(colour);
    }
  }
  return image;
}

}  // namespace

Image DecodePng(const uint8_t* data, size_t size) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    Fail("not a PNG file (the signature is missing)");

  Header header;
  std::optional<ImageDataInflater> inflater;
  bool seen_image_data = false;
  bool image_data_closed = false;  // a chunk other than IDAT has followed the image data
  size_t at = sizeof kSignature;
  for (bool first = true;; first = false) {
    if (size - at < kChunkOverhead) Fail("the file is truncated (it ends before the IEND chunk)");
    const uint32_t length = ReadBe32(data + at);
    const uint8_t* type = data + at + 4;
    const uint8_t* body = type + 4;
    if (length > kMaxChunkLength) Fail("a chunk claims a length of " + std::to_string(length) + " bytes");
    if (!std::all_of(type, type + 4, IsLetter)) Fail("a chunk type is not made of four letters");
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (length > size - at - kChunkOverhead)
      Fail("the file is truncated (chunk " + name + " needs " + std::to_string(length) + " bytes, " +
           std::to_string(size - at - kChunkOverhead) + " are left)");
    const uint32_t stored_crc = ReadBe32(body + length);
    if (static_cast<uint32_t>(crc32(0, type, length + 4)) != stored_crc) Fail("chunk " + name + " has a bad CRC");
    at += kChunkOverhead + length;

    if (first && name != "IHDR") Fail("the first chunk is " + name + ", not IHDR");
    if (name == "IHDR") {
      if (!first) Fail("there is more than one IHDR chunk");
      header = ParseHeader(body, length);
      inflater.emplace(header.filtered_size());
      continue;
    }
    if (name == "IDAT") {
      if (image_data_closed) Fail("the IDAT chunks are not consecutive");
      seen_image_data = true;
      inflater->Feed(body, length);
      continue;
    }
    image_data_closed = seen_image_data;
    if (name == "IEND") {
      if (!seen_image_data) Fail("there is no image data (no IDAT chunk)");
      if (length != 0) Fail("the IEND chunk is not empty");
      break;
    }
    // PLTE may come with RGB and RGBA pictures as a suggested palette; nothing here needs it.
    if (name != "PLTE" && !IsAncillary(type)) Fail("unknown critical chunk " + name);
  }
  std::vector<uint8_t> filtered = inflater->Finish();
  return ToImage(header, filtered);
}

}  // namespace tarsel::gfx
