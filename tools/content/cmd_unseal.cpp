// unseal: the reverse of seal, with the same key options.
#include "command.h"
#include "sealkey.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"

namespace {

// Deciphers one file with the key chosen by the options. ReadKeyedInput supplies the key and the
// sealed bytes, Decrypt turns them into plain ones within the same buffer, and the result is
// written only after that succeeds.
constexpr const char* kUsage = "unseal IN OUT [--key-hex HEX | --user-id TEXT]";
constexpr const char* kHelp =
    "Deciphers the sealed file IN into OUT, checking its length byte and CRC-16.\nThe key "
    "options are those of seal. A file sealed with another key, or damaged,\nis refused and "
    "OUT is left as it was.\n";

int Unseal(const std::vector<std::string>& given) {
    tool::KeyedInput in;
    if (auto stop = tool::ReadKeyedInput(given, "unseal", kUsage, kHelp, 2, in)) {
        return *stop;
    }
    const Crypt::bf cipher(in.key.data(), static_cast<unsigned>(in.key.size()));
    // Returns the plain length, or a negative number on failure. The vector keeps its sealed size,
    // so the write must use n.
    const int n = cipher.Decrypt(in.input.data(), static_cast<int>(in.input.size()));
    if (n < 0) {
        return tool::Fail("unseal: " + in.args[0] + " is not sealed with this key, or is damaged");
    }
    if (!fund::WriteFileAtomically(in.args[1], in.input.data(), static_cast<size_t>(n))) {
        return tool::Fail("unseal: cannot write " + in.args[1]);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("unseal", kUsage, "decipher a sealed file and check its CRC", Unseal);
