// seal: enciphers a file into the sealed form the game reads (content files, archives,
// progress files).
#include "command.h"
#include "sealkey.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"

namespace {

// Enciphers one file with the key chosen by the options. ReadKeyedInput deals with arguments,
// help, key and input together; Seal then encrypts into a second buffer and writes that out.
constexpr const char* kUsage = "seal IN OUT [--key-hex HEX | --user-id TEXT]";
constexpr const char* kHelp =
    "Seals IN into OUT: Blowfish with the CRC-16 trailer, the form of\n\".cpt\" content files "
    "and archives. The key is the build's content key unless\n--key-hex gives one, or "
    "--user-id gives a player's identifier (the key is the\ntext and its terminating zero "
    "byte).\n";

int Seal(const std::vector<std::string>& given) {
    tool::KeyedInput in;
    // A value here is the exit code to return at once; without one, in is ready for use.
    if (auto stop = tool::ReadKeyedInput(given, "seal", kUsage, kHelp, 2, in)) {
        return *stop;
    }
    const Crypt::bf cipher(in.key.data(), static_cast<unsigned>(in.key.size()));
    const int n = static_cast<int>(in.input.size());
    // GetEncryptLength must size the buffer before Encrypt fills it, and the same size becomes the
    // file's length.
    std::vector<uint8_t> sealed(static_cast<size_t>(cipher.GetEncryptLength(n)), 0);
    int outLen = 0;
    cipher.Encrypt(in.input.data(), n, sealed.data(), outLen);
    if (!fund::WriteFileAtomically(in.args[1], sealed.data(), sealed.size())) {
        return tool::Fail("seal: cannot write " + in.args[1]);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("seal", kUsage, "seal a file with the content key or another key", Seal);
