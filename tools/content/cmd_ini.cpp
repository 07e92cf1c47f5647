// ini: prints the sections and records of a text-record file, sealed or plain.
#include <cstdio>

#include "command.h"
#include "sealkey.h"
#include "storage/crypt.h"
#include "storage/ini.h"

namespace {

constexpr const char* kUsage = "ini FILE [--key-hex HEX | --user-id TEXT]";
constexpr const char* kHelp =
    "Prints the sections and records of a text-record file as the game parses it,\none "
    "record per line with its keys in order. A file sealed with the key (the\ncontent key "
    "unless an option of seal gives another) is deciphered first;\nanything else is read as "
    "plain text.\n";

int PrintIni(const std::vector<std::string>& given) {
    tool::KeyedInput in;
    // A returned value is the exit code of a run that ends here; without one, `in` holds the
    // file's bytes and the key.
    if (auto stop = tool::ReadKeyedInput(given, "ini", kUsage, kHelp, 1, in)) {
        return *stop;
    }
    // Decryption works in place, so it gets a copy and the original bytes stay available for the
    // plain-text case.
    std::vector<uint8_t> plain = in.input;
    const Crypt::bf cipher(in.key.data(), static_cast<unsigned>(in.key.size()));
    const int n = cipher.Decrypt(plain.data(), static_cast<int>(plain.size()));
    // A negative result means the bytes could not be deciphered with this key; otherwise it is the
    // length of the plain text, and the buffer is cut to it. In the other branch the untouched
    // input is restored, whatever the attempt left in the buffer.
    if (n >= 0) {
        plain.resize(static_cast<size_t>(n));
    } else {
        plain = in.input;
    }
    CIni ini;
    ini.Load(plain.data(), static_cast<int>(plain.size()));
    for (const auto& [name, section] : ini.Sections()) {
        std::printf("%s {\n", name.c_str());
        for (const CRecord& record : section.Records()) {
            std::string line;
            for (const auto& [k, v] : record.Pairs()) {
                // The comma goes before each pair except the first, giving lines such as
                // "a=1,b=2".
                line += (line.empty() ? "" : ",") + k + "=" + v;
            }
            std::printf("  %s\n", line.c_str());
        }
        std::printf("}\n");
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("ini", kUsage, "print the sections of a text-record file", PrintIni);
