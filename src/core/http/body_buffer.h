// A response body's storage. It differs from std::string in the two ways a large download feels:
// - it grows with realloc, which moves a large block by remapping its pages (glibc keeps such blocks in
//   mappings of their own and grows them with mremap) instead of copying the body at every step;
// - the room after the body is handed out unwritten: a receive writes straight into fresh memory, the
//   only time those pages are touched, where a string would first fill them with zeros.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarsel::http {

class BodyBuffer {
 public:
  BodyBuffer() = default;
  explicit BodyBuffer(std::string_view bytes);
  BodyBuffer(BodyBuffer&& other) noexcept;
  BodyBuffer& operator=(BodyBuffer&& other) noexcept;
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;
  ~BodyBuffer();

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor): reads as bytes
  std::string str() const { return std::string(view()); }

  // Capacity for at least `capacity` bytes; the body is kept. Throws std::bad_alloc and leaves the body as it
  // was when the memory is not there.
  void Reserve(size_t capacity);
  // The room after the body: capacity() - size() bytes at spare(), not yet written.
  char* spare() { return data_ + size_; }
  // The first `count` bytes of the room now belong to the body (count <= capacity() - size()).
  void Commit(size_t count) { size_ += count; }
  // Appends, growing the capacity to exactly what is needed when it is short.
  void Append(std::string_view bytes);
  // Gives the memory back.
  void Release();

  friend bool operator==(const BodyBuffer& body, std::string_view bytes) { return body.view() == bytes; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tarsel::http
