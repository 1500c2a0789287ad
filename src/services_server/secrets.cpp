/*
 * Makes random tokens and SHA-256 digests as lowercase hex, and checks such text for form and
 * equality. RandomHex and Sha256Hex share Hex, whose alphabet is the one IsHex accepts.
 */
#include "services_server/secrets.h"

#include <sys/random.h>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace kubrelo::services {

namespace {

// High four bits first: byte 0xaf becomes "af".
std::string Hex(const unsigned char* data, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  size_t filled = 0;
  while (filled < bytes) {
    // getrandom may return fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = getrandom(buffer.data() + filled, bytes - filled, 0);
    if (n < 0) throw std::runtime_error("the system's random generator failed");
    filled += static_cast<size_t>(n);
  }
  return Hex(buffer.data(), bytes);
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return Hex(digest, length);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both sides, so unequal lengths must be turned away
  // first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Uppercase digits are refused.
bool IsHex(std::string_view text, size_t chars) {
  if (text.size() != chars) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace kubrelo::services
