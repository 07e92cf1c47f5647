// unseal: the reverse of seal, with the same key options.
#include <climits>
#include <cstdio>

#include "command.h"
#include "sealkey.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"

namespace {

constexpr const char* kUsage = "unseal IN OUT [--key-hex HEX | --user-id TEXT]";

int Unseal(const std::vector<std::string>& given) {
    if (tool::WantsHelp(given)) {
        std::printf(
            "usage: duo-content %s\n\nDeciphers the sealed file IN into OUT, checking its "
            "length byte and CRC-16.\nThe key options are those of seal. A file sealed with "
            "another key, or damaged,\nis refused and OUT is left as it was.\n",
            kUsage);
        return 0;
    }
    std::vector<std::string> args = given;
    std::vector<uint8_t> key;
    std::string error;
    if (!tool::TakeKeyOption(args, key, error)) {
        return tool::Fail("unseal: " + error);
    }
    if (args.size() != 2) {
        return tool::Fail(std::string("usage: duo-content ") + kUsage);
    }
    std::vector<uint8_t> sealed;
    if (!tool::ReadFile(args[0], sealed)) {
        return tool::Fail("unseal: cannot read " + args[0]);
    }
    const Crypt::bf cipher(key.data(), static_cast<unsigned>(key.size()));
    const int n = sealed.size() > static_cast<size_t>(INT_MAX)
                      ? -1
                      : cipher.Decrypt(sealed.data(), static_cast<int>(sealed.size()));
    if (n < 0) {
        return tool::Fail("unseal: " + args[0] + " is not sealed with this key, or is damaged");
    }
    if (!fund::WriteFileAtomically(args[1], sealed.data(), static_cast<size_t>(n))) {
        return tool::Fail("unseal: cannot write " + args[1]);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("unseal", kUsage, "decipher a sealed file and check its CRC", Unseal);
