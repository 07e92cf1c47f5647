// seal: enciphers a file into the sealed form the game reads (content files, archives,
// progress files).
#include <climits>
#include <cstdio>

#include "command.h"
#include "sealkey.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"

namespace {

constexpr const char* kUsage = "seal IN OUT [--key-hex HEX | --user-id TEXT]";

int Seal(const std::vector<std::string>& given) {
    if (tool::WantsHelp(given)) {
        std::printf(
            "usage: duo-content %s\n\nSeals IN into OUT: Blowfish with the CRC-16 trailer, the "
            "form of\n\".cpt\" content files and archives. The key is the build's content key "
            "unless\n--key-hex gives one, or --user-id gives a player's identifier (the key is "
            "the\ntext and its terminating zero byte).\n",
            kUsage);
        return 0;
    }
    std::vector<std::string> args = given;
    std::vector<uint8_t> key;
    std::string error;
    if (!tool::TakeKeyOption(args, key, error)) {
        return tool::Fail("seal: " + error);
    }
    if (args.size() != 2) {
        return tool::Fail(std::string("usage: duo-content ") + kUsage);
    }
    std::vector<uint8_t> payload;
    if (!tool::ReadFile(args[0], payload)) {
        return tool::Fail("seal: cannot read " + args[0]);
    }
    const Crypt::bf cipher(key.data(), static_cast<unsigned>(key.size()));
    const int size = payload.size() > static_cast<size_t>(INT_MAX)
                         ? -1
                         : cipher.GetEncryptLength(static_cast<int>(payload.size()));
    if (size < 0) {
        return tool::Fail("seal: " + args[0] + " is too large to seal");
    }
    std::vector<uint8_t> sealed(static_cast<size_t>(size), 0);
    int outLen = 0;
    cipher.Encrypt(payload.data(), static_cast<int>(payload.size()), sealed.data(), outLen);
    if (!fund::WriteFileAtomically(args[1], sealed.data(), sealed.size())) {
        return tool::Fail("seal: cannot write " + args[1]);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("seal", kUsage, "seal a file with the content key or another key", Seal);
