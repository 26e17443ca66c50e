// MD5 through NMD5Stream beside OpenSSL's EVP MD5 on the same bytes: one
// complete digest (reset, write, finish, digest bytes) per iteration.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "io/streams/NHashStream.h"

namespace {

// Receives the 16 digest bytes without the bookkeeping of a memory stream.
class DigestSink : public NStream {
public:
  int64_t Write(const void* data, int64_t count) override {
    // Each call copies to the start of bytes, so the digest has to arrive in one write of at most
    // 16 bytes; a second piece would overwrite the first.
    std::memcpy(bytes, data, static_cast<size_t>(count));
    return count;
  }
  unsigned char bytes[NMD5Stream::kDigestSize] = {};
};

std::vector<unsigned char> Input(int64_t size) {
  std::vector<unsigned char> input(static_cast<size_t>(size));
  // The cast keeps the low byte: i = 0, 1, 2 give 7, 138 and 13 (269 - 256). As 131 is odd, the
  // pattern runs through all 256 byte values before it repeats.
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<unsigned char>(i * 131 + 7);
  return input;
}

void DigestWithStream(const std::vector<unsigned char>& input, NMD5Stream& md5, DigestSink& sink) {
  // The caller keeps one stream for all iterations, so each digest must start from a fresh state.
  md5.Reset();
  md5.Write(input.data(), static_cast<int64_t>(input.size()));
  md5.Finish();
  md5.WriteDigest(sink);
}

void DigestWithOpenSsl(const std::vector<unsigned char>& input, EVP_MD_CTX* context,
                       unsigned char* digest) {
  // Initialising again restarts the caller's context, which lets one allocation serve every
  // iteration.
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  EVP_DigestUpdate(context, input.data(), input.size());
  EVP_DigestFinal_ex(context, digest, nullptr);
}

void MD5Stream(benchmark::State& state) {
  const auto input = Input(state.range(0));
  NMD5Stream md5;
  DigestSink sink;
  for (auto _ : state) {
    DigestWithStream(input, md5, sink);
    benchmark::DoNotOptimize(sink.bytes);
  }
  // Both sides must agree, or the comparison means nothing.
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char reference[EVP_MAX_MD_SIZE];
  DigestWithOpenSsl(input, context, reference);
  EVP_MD_CTX_free(context);
  // Only the 16 bytes of the last iteration's digest are compared; reference has room for
  // OpenSSL's largest digest.
  if (std::memcmp(reference, sink.bytes, sizeof sink.bytes) != 0)
    state.SkipWithError("digest differs from OpenSSL's");
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslMD5(benchmark::State& state) {
  const auto input = Input(state.range(0));
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  for (auto _ : state) {
    DigestWithOpenSsl(input, context, digest);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(context);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// At 64 bytes MD5's padding adds a second block, so fixed costs weigh most there; 1 MiB shows the
// bulk rate.
BENCHMARK(MD5Stream)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(OpenSslMD5)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
