// How loud a recording off SDL's disk audio driver is, for the end-to-end runs that listen:
//
//   duo_e2e_loudness FILE
//
// FILE holds 44.1 kHz 16-bit stereo little-endian samples. Prints one line per quarter of a
// second from the first sound on: "WINDOW RMS PEAK", both in thousandths of full scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<int> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    const auto first =
        std::find_if(samples.begin(), samples.end(), [](int v) { return std::abs(v) > 4; });
    if (first == samples.end()) {
        std::fprintf(stderr, "%s holds no sound\n", argv[1]);
        return 1;
    }
    constexpr size_t kWindow = 44100 / 4 * 2;  // a quarter of a second, both channels
    size_t index = 0;
    for (auto it = first; samples.end() - it >= static_cast<long>(kWindow); it += kWindow) {
        double sum = 0;
        int peak = 0;
        for (auto v = it; v != it + kWindow; ++v) {
            sum += static_cast<double>(*v) * *v;
            peak = std::max(peak, std::abs(*v));
        }
        std::printf("%zu %d %d\n", index++,
                    static_cast<int>(std::lround(std::sqrt(sum / kWindow) / 32.768)),
                    static_cast<int>(std::lround(peak / 32.768)));
    }
    return 0;
}
