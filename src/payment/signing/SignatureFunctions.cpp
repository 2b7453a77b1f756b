/*
 * Signs and verifies SHA-1 digests with RSA keys and converts Base64 both ways. Each sign or
 * verify call builds its key anew from a file or from PEM text through readKey and ends in
 * signSHA1 or verifySHA1, which share the setup in sha1Context. Private keys must also pass
 * OpenSSL's key check before they sign. The string verifiers decode their Base64 signature first,
 * then call the byte-level verifiers. The one thing remembered between calls is the PEM text in
 * pemKeyPassesItsCheck, guarded by its mutex.
 */
#include "payment/signing/SignatureFunctions.h"

#include "kit/foundation/Crypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace lz {

namespace {

using SigningKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// The empty pass phrase, and never a prompt.
int emptyPassPhrase(char*, int, int, void*) { return 0; }

using PemSource = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Which key a PEM text holds.
enum class KeyKind { Private, Public };

SigningKey readKey(const PemSource& source, KeyKind kind) {
  // A file that could not be opened arrives here as a null BIO and leaves as a null key, so
  // callers have one failure to test for.
  if (!source) return SigningKey(nullptr, &EVP_PKEY_free);
  EVP_PKEY* key = kind == KeyKind::Private ? PEM_read_bio_PrivateKey(source.get(), nullptr, &emptyPassPhrase, nullptr)
                                           : PEM_read_bio_PUBKEY(source.get(), nullptr, &emptyPassPhrase, nullptr);
  SigningKey owned(key, &EVP_PKEY_free);
  // PEM can carry other key types, such as EC. They are dropped here because the padding set in
  // sha1Context exists for RSA only.
  if (owned && EVP_PKEY_is_a(owned.get(), "RSA") != 1) owned.reset();
  return owned;
}

SigningKey keyFromFile(const std::string& keyPath, KeyKind kind) {
  return readKey(PemSource(BIO_new_file(keyPath.c_str(), "r"), &BIO_free), kind);
}

SigningKey keyFromText(std::string_view pem, KeyKind kind) {
  // BIO_new_mem_buf takes its length as an int and reads a negative one as "measure up to the
  // terminating zero", which a string_view need not have. Longer texts are therefore refused
  // before the cast.
  if (pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return SigningKey(nullptr, &EVP_PKEY_free);
  }
  // The BIO reads the caller's bytes in place without copying them, so `pem` has to stay alive
  // until readKey returns, as it does within this statement.
  return readKey(PemSource(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free), kind);
}

// A context for PKCS #1 v1.5 over a SHA-1 digest, set up by `init` (sign or verify).
KeyContext sha1Context(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*)) {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
  // The order matters: padding and digest can be set only once `init` has chosen the operation.
  // Naming SHA-1 makes OpenSSL wrap the digest in its DigestInfo prefix and refuse a digest of
  // another length.
  if (!context || init(context.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha1()) != 1) {
    context.reset();
  }
  return context;
}

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The alphabet's values; 64 marks "=", 127 anything else.
constexpr std::array<unsigned char, 128> kBase64Values = [] {
  std::array<unsigned char, 128> values{};
  values.fill(127);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Gives "A" 0, "a" 26, "0" 52, "+" 62 and "/" 63. The table has 128 entries, so a byte must be
  // tested against 128 before it is used as an index.
  for (unsigned char i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = i;
  values['='] = 64;
  return values;
}();

bool passesItsCheck(const SigningKey& key) {
  KeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr), &EVP_PKEY_CTX_free);
  return check && EVP_PKEY_check(check.get()) == 1;
}

// Whether the key of this PEM text passes its check. The check of a 2048-bit key (its primes
// tested) takes some 40 ms, over a hundred times its signature, so the text of the last key that
// passed is kept: the partner's key, signed with on the main loop at each payment, is checked
// once.
bool pemKeyPassesItsCheck(std::string_view pem, const SigningKey& key) {
  static std::mutex mutex;
  static std::string lastPassed;
  {
    const std::lock_guard lock(mutex);
    // The whole text is compared, so the same key with different line breaks counts as another key
    // and is checked again.
    if (!lastPassed.empty() && lastPassed == pem) return true;
  }
  // The slow check runs without the lock, so other threads are not held up by it. Two threads that
  // bring a new key together may both check it, which costs time but changes no result.
  if (!passesItsCheck(key)) return false;
  const std::lock_guard lock(mutex);
  lastPassed = pem;
  return true;
}

// Signs with `key`, which passed its check (see RSASignSHA1FromKeyFile).
int signSHA1(std::string_view message, std::span<unsigned char> signature, std::size_t& signatureLength,
             const SigningKey& key) {
  const std::string digest = kit::crypto::sha1(message);
  // This is the largest signature the key can make, 256 bytes for a 2048-bit key. Comparing it
  // with the buffer first refuses a short buffer before any signing is done.
  const int size = EVP_PKEY_get_size(key.get());
  if (size <= 0 || static_cast<std::size_t>(size) > signature.size()) return 0;
  KeyContext context = sha1Context(key.get(), &EVP_PKEY_sign_init);
  if (!context) return 0;
  // Goes in as the room available and comes back as the bytes written. It is copied to
  // `signatureLength` only on success, so a failure leaves the 0 set by the callers.
  std::size_t length = signature.size();
  if (EVP_PKEY_sign(context.get(), signature.data(), &length, bytesOf(digest), digest.size()) != 1) return 0;
  signatureLength = length;
  return 1;
}

int verifySHA1(std::string_view message, std::string_view signature, const SigningKey& key) {
  // The public functions hand over the result of the key readers untested, so an unreadable or
  // non-RSA key is caught here.
  if (!key) return 0;
  const std::string digest = kit::crypto::sha1(message);
  KeyContext context = sha1Context(key.get(), &EVP_PKEY_verify_init);
  if (!context) return 0;
  // EVP_PKEY_verify answers 0 for a mismatch and may answer a negative number for other errors.
  // Comparing with 1 keeps a negative answer from passing as true.
  return EVP_PKEY_verify(context.get(), bytesOf(signature), signature.size(), bytesOf(digest), digest.size()) == 1
             ? 1
             : 0;
}

}  // namespace

int RSASignSHA1FromKeyFile(std::string_view message, std::span<unsigned char> signature,
                           std::size_t& signatureLength, const std::string& keyPath) {
  signatureLength = 0;
  const SigningKey key = keyFromFile(keyPath, KeyKind::Private);
  // A key from a file is checked at every call, because the remembered pass is tied to PEM text
  // and only the path is at hand here.
  if (!key || !passesItsCheck(key)) return 0;
  return signSHA1(message, signature, signatureLength, key);
}

int RSASignSHA1WithPemKey(std::string_view message, std::span<unsigned char> signature, std::size_t& signatureLength,
                          std::string_view pem) {
  signatureLength = 0;
  const SigningKey key = keyFromText(pem, KeyKind::Private);
  if (!key || !pemKeyPassesItsCheck(pem, key)) return 0;
  return signSHA1(message, signature, signatureLength, key);
}

int RSAVerifySHA1FromKeyFile(std::string_view message, std::string_view signature, const std::string& keyPath) {
  return verifySHA1(message, signature, keyFromFile(keyPath, KeyKind::Public));
}

int RSAVerifySHA1WithPemKey(std::string_view message, std::string_view signature, std::string_view pem) {
  return verifySHA1(message, signature, keyFromText(pem, KeyKind::Public));
}

std::string EncodeBase64ToString(std::string_view data) { return kit::crypto::base64Encode(data); }

std::string DecodeBase64ToData(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return {};
  // EVP_DecodeBlock by itself trims white space at the start and line ends at the end. This scan
  // refuses such characters first, so the length tested above is the length that gets decoded.
  for (char c : text) {
    const auto value = static_cast<unsigned char>(c);
    if (value >= 128 || kBase64Values[value] == 127) return {};
  }
  std::string bytes(text.size() / 4 * 3, '\0');
  const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), bytesOf(text),
                                      static_cast<int>(text.size()));
  if (decoded < 0) return {};
  bytes.resize(static_cast<std::size_t>(decoded));
  // EVP_DecodeBlock counts three bytes for each group and decodes "=" as zero bits. "TWE=" gives 3
  // bytes, and its one "=" takes off the last, leaving "Ma". For "====" there are four "=" but
  // only three bytes, so the minimum keeps the subtraction from wrapping round.
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  bytes.resize(bytes.size() - std::min(padding, bytes.size()));
  return bytes;
}

namespace {

// Whether the Base64 signature verifies by `verify` (the decoded signature's check).
bool verifiedBase64(const std::string& signature, bool& verified,
                    const std::function<int(std::string_view signatureBytes)>& verify) {
  // Cleared before anything can fail, so the caller's flag cannot keep an earlier result. A
  // signature that does not decode returns before `verify` runs, and the key is then not even
  // read.
  verified = false;
  const std::string signatureBytes = DecodeBase64ToData(signature);
  if (signatureBytes.empty()) return false;
  verified = verify(signatureBytes) == 1;
  return verified;
}

}  // namespace

bool VerifyRSASignatureString(const std::string& text, const std::string& signature, const std::string& keyPath,
                              bool& verified) {
  return verifiedBase64(signature, verified, [&](std::string_view bytes) {
    return RSAVerifySHA1FromKeyFile(text, bytes, keyPath);
  });
}

bool VerifyRSASignatureStringWithPemKey(const std::string& text, const std::string& signature, std::string_view pem,
                                        bool& verified) {
  return verifiedBase64(signature, verified, [&](std::string_view bytes) {
    return RSAVerifySHA1WithPemKey(text, bytes, pem);
  });
}

int DecodeBase64Buffer(unsigned char* output, std::size_t& outputSize, const unsigned char* input,
                       std::size_t inputLength) {
  if (input == nullptr) inputLength = 0;
  std::size_t significant = 0;
  int paddings = 0;
  for (std::size_t i = 0; i < inputLength; ++i) {
    const unsigned char c = input[i];
    // A carriage return anywhere else, including as the last byte, goes on to the table lookup and
    // is refused there.
    if (c == '\r' && i + 1 < inputLength && input[i + 1] == '\n') continue;
    if (c == '\n') continue;
    if (c == '=' && ++paddings > 2) return kBase64InvalidCharacter;
    if (c >= 128 || kBase64Values[c] == 127) return kBase64InvalidCharacter;
    if (kBase64Values[c] < 64 && paddings != 0) return kBase64InvalidCharacter;
    ++significant;
  }
  if (significant == 0) return 0;
  // Rounds up to whole bytes and counts "=" like data, so it can exceed what is written: "TWE="
  // has 4 characters, needs (24 + 7) / 8 = 3 bytes, and yields 2.
  const std::size_t needed = (significant * 6 + 7) / 8;
  if (output == nullptr || outputSize < needed) {
    outputSize = needed;
    return kBase64BufferTooSmall;
  }
  // Only what the scan accepted is left: data characters, "=" at the end, line breaks.
  std::size_t written = 0;
  int inGroup = 0;
  // The number of bytes a full group yields: 3, less one for each "=". The scan allows two at
  // most, so it does not fall below 1.
  int keep = 3;
  unsigned long bits = 0;
  for (std::size_t i = 0; i < inputLength; ++i) {
    const unsigned char c = input[i];
    if (c == '\r' || c == '\n') continue;
    if (kBase64Values[c] == 64) --keep;
    // The mask turns the 64 that marks "=" into zero bits. For "TWE=" the values 19, 22, 4 and 0
    // make 0x4D6100; `keep` is 2, so 0x4D and 0x61 are written. Bits of earlier groups need no
    // clearing, since the casts below take only the low 24 bits apart.
    bits = (bits << 6) | (kBase64Values[c] & 0x3F);
    if (++inGroup < 4) continue;
    inGroup = 0;
    if (keep > 0 && written < needed) output[written++] = static_cast<unsigned char>(bits >> 16);
    if (keep > 1 && written < needed) output[written++] = static_cast<unsigned char>(bits >> 8);
    if (keep > 2 && written < needed) output[written++] = static_cast<unsigned char>(bits);
  }
  outputSize = written;
  return 0;
}

}  // namespace lz
