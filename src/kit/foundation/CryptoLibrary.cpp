// libcrypto, loaded on the first hash, signature or random bytes rather than at start. The
// program is not linked with it: these definitions stand for the libcrypto functions it calls,
// and each hands the call to the library's own. A function the program starts to use is added
// here (the link fails until it is).
#include "kit/foundation/SharedLibrary.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace {

// A function-local static, so the library object is made by the first wrapper that runs, once even
// if several threads arrive together, and all wrappers share it.
const kit::SharedLibrary& cryptoLibrary() {
  static const kit::SharedLibrary library = kit::SharedLibrary::system(LANZHI_CRYPTO_SONAME);
  return library;
}

}  // namespace

// Ties a function's name to the shared library object. A plain call by name inside a wrapper would
// come back to the wrapper itself.
#define LANZHI_CRYPTO(name) LANZHI_LIBRARY_FUNCTION(cryptoLibrary, name)

extern "C" {

// The parentheses round this name and those below keep a header's function-like macro of the same
// name from expanding in the definition. The result passes through unchanged; randomBytes() takes
// anything but 1 as failure and turns to the kernel.
int(RAND_bytes)(unsigned char* buffer, int count) { return LANZHI_CRYPTO(RAND_bytes)(buffer, count); }

// The digest descriptions belong to the library and are not freed by callers.
const EVP_MD*(EVP_md5)(void) { return LANZHI_CRYPTO(EVP_md5)(); }
const EVP_MD*(EVP_sha1)(void) { return LANZHI_CRYPTO(EVP_sha1)(); }
const EVP_MD*(EVP_sha256)(void) { return LANZHI_CRYPTO(EVP_sha256)(); }
int(EVP_Digest)(const void* data, size_t count, unsigned char* digest, unsigned int* size, const EVP_MD* type,
                ENGINE* engine) {
  return LANZHI_CRYPTO(EVP_Digest)(data, count, digest, size, type, engine);
}
int(EVP_EncodeBlock)(unsigned char* to, const unsigned char* from, int count) {
  return LANZHI_CRYPTO(EVP_EncodeBlock)(to, from, count);
}
// The returned length includes the zero bytes that stand for padding; base64Decode() subtracts
// them.
int(EVP_DecodeBlock)(unsigned char* to, const unsigned char* from, int count) {
  return LANZHI_CRYPTO(EVP_DecodeBlock)(to, from, count);
}

BIO*(BIO_new_file)(const char* path, const char* mode) { return LANZHI_CRYPTO(BIO_new_file)(path, mode); }
// The BIO reads the caller's bytes in place, so they must outlive it.
BIO*(BIO_new_mem_buf)(const void* bytes, int length) { return LANZHI_CRYPTO(BIO_new_mem_buf)(bytes, length); }
int(BIO_free)(BIO* bio) { return LANZHI_CRYPTO(BIO_free)(bio); }
// A key read here or by the private-key reader below belongs to the caller, who releases it with
// EVP_PKEY_free. Null means nothing could be read.
EVP_PKEY*(PEM_read_bio_PUBKEY)(BIO* bio, EVP_PKEY** key, pem_password_cb* password, void* user) {
  return LANZHI_CRYPTO(PEM_read_bio_PUBKEY)(bio, key, password, user);
}
EVP_PKEY*(PEM_read_bio_PrivateKey)(BIO* bio, EVP_PKEY** key, pem_password_cb* password, void* user) {
  return LANZHI_CRYPTO(PEM_read_bio_PrivateKey)(bio, key, password, user);
}

void(EVP_PKEY_free)(EVP_PKEY* key) { LANZHI_CRYPTO(EVP_PKEY_free)(key); }
int(EVP_PKEY_get_size)(const EVP_PKEY* key) { return LANZHI_CRYPTO(EVP_PKEY_get_size)(key); }
int(EVP_PKEY_is_a)(const EVP_PKEY* key, const char* name) { return LANZHI_CRYPTO(EVP_PKEY_is_a)(key, name); }
EVP_PKEY_CTX*(EVP_PKEY_CTX_new_from_pkey)(OSSL_LIB_CTX* context, EVP_PKEY* key, const char* properties) {
  return LANZHI_CRYPTO(EVP_PKEY_CTX_new_from_pkey)(context, key, properties);
}
void(EVP_PKEY_CTX_free)(EVP_PKEY_CTX* context) { LANZHI_CRYPTO(EVP_PKEY_CTX_free)(context); }
// Padding and digest are settings of an operation, so they go in after sign_init or verify_init
// and before the sign or verify call.
int(EVP_PKEY_CTX_set_rsa_padding)(EVP_PKEY_CTX* context, int padding) {
  return LANZHI_CRYPTO(EVP_PKEY_CTX_set_rsa_padding)(context, padding);
}
int(EVP_PKEY_CTX_set_signature_md)(EVP_PKEY_CTX* context, const EVP_MD* digest) {
  return LANZHI_CRYPTO(EVP_PKEY_CTX_set_signature_md)(context, digest);
}
int(EVP_PKEY_check)(EVP_PKEY_CTX* context) { return LANZHI_CRYPTO(EVP_PKEY_check)(context); }
int(EVP_PKEY_sign_init)(EVP_PKEY_CTX* context) { return LANZHI_CRYPTO(EVP_PKEY_sign_init)(context); }
// Signs a finished digest, not the message. `length` holds the room in `signature` on entry and
// the bytes written on return; a null `signature` only asks for the size needed.
int(EVP_PKEY_sign)(EVP_PKEY_CTX* context, unsigned char* signature, size_t* length, const unsigned char* data,
                   size_t size) {
  return LANZHI_CRYPTO(EVP_PKEY_sign)(context, signature, length, data, size);
}
int(EVP_PKEY_verify_init)(EVP_PKEY_CTX* context) { return LANZHI_CRYPTO(EVP_PKEY_verify_init)(context); }
// Three outcomes: 1 for a match, 0 for a signature that does not match, negative for other errors.
// Callers must compare with 1, as a negative value also counts as true.
int(EVP_PKEY_verify)(EVP_PKEY_CTX* context, const unsigned char* signature, size_t length,
                     const unsigned char* data, size_t size) {
  return LANZHI_CRYPTO(EVP_PKEY_verify)(context, signature, length, data, size);
}

}  // extern "C"

#undef LANZHI_CRYPTO
