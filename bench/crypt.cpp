// Throughput of the content cipher beside OpenSSL's Blowfish ECB (legacy provider), for a
// 64 KiB and a 4 MiB payload, and of the CRC-16. Each case first checks that both ciphers
// give the same bytes (OpenSSL stores the enciphered halves most significant byte first,
// the game least significant byte first, so its words are compared reversed).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "duo_config.h"
#include "storage/crypt.h"

namespace {

// The fixed seed gives the same bytes in every run and every case, so timings differ by cipher and
// size and not by input.
std::vector<uint8_t> RandomBytes(size_t n) {
    std::mt19937 random(42);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// The payload size rounded down to whole blocks, so both ciphers see the same input.
size_t BlockBytes(int64_t size) {
    // Blowfish works on 8-byte blocks: 65541 / 8 * 8 gives 65536, dropping the 5 bytes that would
    // not fill a block.
    return static_cast<size_t>(size) / 8 * 8;
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// OpenSSL's Blowfish in ECB mode with the content key, without padding.
class OpenSslBlowfish {
public:
    // The providers and the fetched cipher are function statics, so they are loaded on the first
    // construction and shared by later objects; each object owns just its context. Failure is
    // recorded in ok_ instead of thrown, so callers must check Ok() before Run.
    explicit OpenSslBlowfish(bool encrypt) : ctx_(EVP_CIPHER_CTX_new()) {
        static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one,
        // so it has to be named as well.
        static OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
        static std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(
            EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr));
        // The chain stops at the first failure, so a null context or cipher never reaches the EVP
        // calls. The order matters: the first init picks the cipher without a key, then the key
        // length is set, and the second init supplies the key, which is read at the length in
        // force by then.
        ok_ = legacy != nullptr && fallback != nullptr && cipher != nullptr && ctx_ != nullptr &&
              EVP_CipherInit_ex(ctx_.get(), cipher.get(), nullptr, nullptr, nullptr,
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_key_length(ctx_.get(), sizeof duo_config::kContentKey) == 1 &&
              EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, duo_config::kContentKey, nullptr,
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
    }
    bool Ok() const { return ok_; }
    bool Run(uint8_t* data, size_t n) {
        int outLen = 0;
        // Works in place. With padding off, whole blocks come out at once, so no final call is
        // needed and outLen equals n. A trailing partial block would be held back in the context,
        // making outLen smaller and the result false. n must also fit in an int.
        return EVP_CipherUpdate(ctx_.get(), data, &outLen, data, static_cast<int>(n)) == 1 &&
               static_cast<size_t>(outLen) == n;
    }

private:
    CipherCtx ctx_;
    bool ok_ = false;
};

const Crypt::bf& GameCipher() {
    // The cipher is keyed on the first call and the same object serves every case after that.
    static const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    return cipher;
}

void ReverseWords(std::vector<uint8_t>& bytes) {
    // Bytes 01 02 03 04 become 04 03 02 01. Applying it twice restores the input, which SameOutput
    // relies on; a tail shorter than four bytes is left alone.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
}

// False when the two ciphers disagree on the payload, either way.
bool SameOutput(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> game = plain;
    GameCipher().EncryptData(game.data(), static_cast<unsigned>(game.size()));
    std::vector<uint8_t> reference = plain;
    OpenSslBlowfish encrypt(true);
    // An unavailable OpenSSL cipher also counts as a mismatch, so a false result does not tell the
    // two apart.
    if (!encrypt.Ok() || !encrypt.Run(reference.data(), reference.size())) {
        return false;
    }
    // Just the enciphered side is reversed; both ciphers were given the plain bytes in the same
    // order.
    ReverseWords(reference);
    if (game != reference) {
        return false;
    }
    // Puts back OpenSSL's own byte order, without which its decryption below would not return the
    // plain text.
    ReverseWords(reference);
    OpenSslBlowfish decrypt(false);
    GameCipher().DecryptData(game.data(), static_cast<unsigned>(game.size()));
    // Each cipher undoes its own output, and both results must equal the original, so the check
    // covers both directions.
    return decrypt.Ok() && decrypt.Run(reference.data(), reference.size()) && game == plain &&
           reference == plain;
}

void BM_GameEncipher(benchmark::State& state) {
    std::vector<uint8_t> data = RandomBytes(BlockBytes(state.range(0)));
    // Runs ahead of the timed loop, so the comparison adds nothing to the measured time.
    if (!SameOutput(data)) {
        state.SkipWithError("the game's Blowfish differs from OpenSSL's");
        return;
    }
    for (auto _ : state) {
        // Each pass enciphers the previous pass's output in place. The contents change but the
        // length does not, so no fresh copy has to be timed.
        GameCipher().EncryptData(data.data(), static_cast<unsigned>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_GameDecipher(benchmark::State& state) {
    std::vector<uint8_t> data = RandomBytes(BlockBytes(state.range(0)));
    for (auto _ : state) {
        // The input is random bytes, not real cipher text; ECB deciphers any block value with the
        // same work.
        GameCipher().DecryptData(data.data(), static_cast<unsigned>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void RunOpenSsl(benchmark::State& state, bool encrypt) {
    std::vector<uint8_t> data = RandomBytes(BlockBytes(state.range(0)));
    OpenSslBlowfish cipher(encrypt);
    if (!cipher.Ok() || !SameOutput(data)) {
        state.SkipWithError("OpenSSL's Blowfish is unavailable or differs");
        return;
    }
    for (auto _ : state) {
        if (!cipher.Run(data.data(), data.size())) {
            state.SkipWithError("EVP_CipherUpdate failed");
            // SkipWithError just marks the run as failed, so the function has to leave the loop
            // itself.
            return;
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_OpenSslEncipher(benchmark::State& state) {
    RunOpenSsl(state, true);
}
void BM_OpenSslDecipher(benchmark::State& state) {
    RunOpenSsl(state, false);
}

// The whole seal: layout, CRC-16 and encipherment, as OFileStream and the tools do it.
void BM_GameSeal(benchmark::State& state) {
    const std::vector<uint8_t> payload = RandomBytes(static_cast<size_t>(state.range(0)));
    const int n = static_cast<int>(payload.size());
    // Sized by GetEncryptLength because the sealed form has its own length, and allocated here to
    // keep the allocation out of the timing.
    std::vector<uint8_t> sealed(static_cast<size_t>(GameCipher().GetEncryptLength(n)));
    for (auto _ : state) {
        int outLen = 0;
        GameCipher().Encrypt(payload.data(), n, sealed.data(), outLen);
        benchmark::DoNotOptimize(sealed.data());
    }
    // Counts payload bytes, not sealed ones, so the rate describes useful data.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The whole unseal: decipherment, length byte and CRC check, as every ".cpt" read does.
void BM_GameUnseal(benchmark::State& state) {
    const std::vector<uint8_t> payload = RandomBytes(static_cast<size_t>(state.range(0)));
    const int n = static_cast<int>(payload.size());
    std::vector<uint8_t> sealed(static_cast<size_t>(GameCipher().GetEncryptLength(n)));
    int outLen = 0;
    GameCipher().Encrypt(payload.data(), n, sealed.data(), outLen);
    std::vector<uint8_t> work(sealed.size());
    for (auto _ : state) {
        // Decrypt works on the buffer it is given, so each pass needs a new copy of the seal. The
        // copy is part of the measured time.
        std::memcpy(work.data(), sealed.data(), sealed.size());
        if (GameCipher().Decrypt(work.data(), outLen) != n) {
            state.SkipWithError("unseal rejected its own seal");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Crc16(benchmark::State& state) {
    const std::vector<uint8_t> data = RandomBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The checksum is otherwise unused; handing it to DoNotOptimize keeps the compiler from
        // removing the call.
        benchmark::DoNotOptimize(Crypt::Crc16(data.data(), static_cast<int>(data.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 65536 and 4194304 bytes, both multiples of 8, so BlockBytes leaves them unchanged and the block
// and seal cases process equal payloads.
constexpr int64_t k64KiB = 64 << 10;
constexpr int64_t k4MiB = 4 << 20;

BENCHMARK(BM_GameEncipher)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_OpenSslEncipher)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_GameDecipher)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_OpenSslDecipher)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_GameSeal)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_GameUnseal)->Arg(k64KiB)->Arg(k4MiB);
BENCHMARK(BM_Crc16)->Arg(k64KiB)->Arg(k4MiB);

}  // namespace

BENCHMARK_MAIN();
