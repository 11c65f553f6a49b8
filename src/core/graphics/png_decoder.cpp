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

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes each row's filter in place. `prior` is the row above, already unfiltered (zeros for the first). False
// for a filter type that does not exist.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t stride, size_t bpp) {
  switch (filter) {
    case 0:  // None
      return true;
    case 1:  // Sub
      for (size_t i = bpp; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:  // Up
      for (size_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      return true;
    case 3:  // Average
      for (size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + (left + prior[i]) / 2);
      }
      return true;
    case 4:  // Paeth
      for (size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int upper_left = i >= bpp ? prior[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + Paeth(left, prior[i], upper_left));
      }
      return true;
    default:
      return false;
  }
}

// zlib's inflate over the IDAT chunks, which together hold one zlib stream whatever way it is split. Each row is
// unfiltered and turned into pixels as soon as it is whole, so besides the picture only two rows are held: the
// picture's pixels are reserved, not written, and a block that large comes from the system as pages it hands out
// only when first written, so a file that claims a large picture but carries little data costs memory only in
// proportion to what it holds. The rows are neither cleared first nor copied as they grow: at the login picture's
// size, first writes to fresh memory were most of the decoding time.
class RowInflater {
 public:
  explicit RowInflater(const Header& header)
      : header_(header), row_(header.stride() + 1), prior_(header.stride() + 1, 0) {
    if (inflateInit(&stream_) != Z_OK) Fail("zlib could not start decompressing");
    image_.width = header.width;
    image_.height = header.height;
    image_.pixels.reserve(static_cast<size_t>(header.width) * static_cast<size_t>(header.height));
  }
  ~RowInflater() { inflateEnd(&stream_); }
  RowInflater(const RowInflater&) = delete;
  RowInflater& operator=(const RowInflater&) = delete;

  void Feed(const uint8_t* data, size_t size) {
    if (size == 0) return;
    if (ended_) Fail("image data goes on after the end of the compressed stream");
    stream_.next_in = const_cast<Bytef*>(data);  // zlib's API is not const-correct; it only reads the input
    stream_.avail_in = static_cast<uInt>(size);  // a chunk is at most 2^31 - 1 bytes
    while (!ended_) {
      // Once the picture is complete, a one-byte probe tells whether the stream holds more than it needs.
      uint8_t probe = 0;
      const bool complete = rows_ == header_.height;
      if (complete) {
        stream_.next_out = &probe;
        stream_.avail_out = 1;
      } else {
        stream_.next_out = row_.data() + row_filled_;
        stream_.avail_out = static_cast<uInt>(row_.size() - row_filled_);
      }
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (complete && stream_.avail_out == 0) Fail("there is more image data than the picture's size needs");
      if (!complete) {
        row_filled_ = row_.size() - stream_.avail_out;
        if (row_filled_ == row_.size()) TakeRow();
      }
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

  // The picture, once the stream has ended with exactly its rows.
  Image Finish() {
    if (rows_ < header_.height) {
      const size_t filled = static_cast<size_t>(rows_) * row_.size() + row_filled_;
      Fail("there is too little image data: " + std::to_string(filled) + " of " +
           std::to_string(header_.filtered_size()) + " bytes");
    }
    if (!ended_) Fail("the compressed image data stops before the end of its stream");
    if (bad_filter_) Fail(*bad_filter_);
    return std::move(image_);
  }

 private:
  void TakeRow() {
    const size_t stride = header_.stride();
    const size_t bpp = static_cast<size_t>(header_.channels);
    // Told only once the data is known to be whole: a stream that is short by a byte shows first as a row with a
    // filter type that does not exist, and its size is the clearer message.
    if (!Unfilter(row_[0], row_.data() + 1, prior_.data() + 1, stride, bpp) && !bad_filter_) {
      bad_filter_ = "row " + std::to_string(rows_) + " has filter type " + std::to_string(row_[0]) +
                    ", which does not exist";
    }
    const size_t at = image_.pixels.size();
    image_.pixels.resize(at + static_cast<size_t>(header_.width));
    uint32_t* out = image_.pixels.data() + at;
    const uint8_t* p = row_.data() + 1;
    for (int x = 0; x < header_.width; ++x, p += bpp) {
      const Rgb colour{p[0], p[1], p[2]};
      out[x] = bpp == 4 ? PremultipliedPixel(colour, p[3]) : OpaquePixel(colour);
    }
    row_.swap(prior_);
    row_filled_ = 0;
    ++rows_;
  }

  Header header_;
  z_stream stream_{};
  std::vector<uint8_t> row_;    // the filter byte, then the row as it is inflated
  std::vector<uint8_t> prior_;  // the row above, unfiltered (zeros above the first)
  size_t row_filled_ = 0;
  int rows_ = 0;
  bool ended_ = false;
  std::optional<std::string> bad_filter_;
  Image image_;
};

}  // namespace

Image DecodePng(const uint8_t* data, size_t size) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    Fail("not a PNG file (the signature is missing)");

  Header header;
  std::optional<RowInflater> inflater;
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
      inflater.emplace(header);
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
  return inflater->Finish();
}

}  // namespace tarsel::gfx
