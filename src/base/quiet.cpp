// Quiet output: std::cout writes through a buffer that passes text on to
// the real standard output only while a ResultScope is open.
#include "base/quiet.hpp"

#include <iostream>
#include <streambuf>

namespace {

class QuietBuffer : public std::streambuf {
 public:
  explicit QuietBuffer(std::streambuf* out) : m_out(out) {}
  int m_open = 0;  // ResultScopes alive

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    return put(traits_type::to_char_type(c)) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i)
      if (!put(s[i])) return i;
    return n;
  }
  int sync() override { return m_out->pubsync(); }

 private:
  bool put(char c) {
    if (m_open == 0 || (c == '\n' && m_line_start)) return true;
    if (m_out->sputc(c) == traits_type::eof()) return false;
    m_line_start = c == '\n';
    return true;
  }

  std::streambuf* m_out;  // the buffer std::cout had
  bool m_line_start = true;
};

// Never freed: std::cout is flushed after static objects are destroyed.
QuietBuffer* quiet = nullptr;

}  // namespace

void quiet_output() {
  if (quiet != nullptr) return;
  quiet = new QuietBuffer(std::cout.rdbuf());
  std::cout.rdbuf(quiet);
}

bool output_is_quiet() { return quiet != nullptr; }

ResultScope::ResultScope() {
  if (quiet != nullptr) ++quiet->m_open;
}

ResultScope::~ResultScope() {
  if (quiet != nullptr) --quiet->m_open;
}
