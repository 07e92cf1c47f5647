// ini: prints the sections and records of a text-record file, sealed or plain.
#include <climits>
#include <cstdio>

#include "command.h"
#include "sealkey.h"
#include "storage/crypt.h"
#include "storage/ini.h"

namespace {

constexpr const char* kUsage = "ini FILE [--key-hex HEX | --user-id TEXT]";

int PrintIni(const std::vector<std::string>& given) {
    if (tool::WantsHelp(given)) {
        std::printf(
            "usage: duo-content %s\n\nPrints the sections and records of a text-record file "
            "as the game parses it,\none record per line with its keys in order. A file sealed "
            "with the key (the\ncontent key unless an option of seal gives another) is "
            "deciphered first;\nanything else is read as plain text.\n",
            kUsage);
        return 0;
    }
    std::vector<std::string> args = given;
    std::vector<uint8_t> key;
    std::string error;
    if (!tool::TakeKeyOption(args, key, error)) {
        return tool::Fail("ini: " + error);
    }
    if (args.size() != 1) {
        return tool::Fail(std::string("usage: duo-content ") + kUsage);
    }
    std::vector<uint8_t> bytes;
    if (!tool::ReadFile(args[0], bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) {
        return tool::Fail("ini: cannot read " + args[0]);
    }
    std::vector<uint8_t> plain = bytes;
    const Crypt::bf cipher(key.data(), static_cast<unsigned>(key.size()));
    const int n = cipher.Decrypt(plain.data(), static_cast<int>(plain.size()));
    if (n >= 0) {
        plain.resize(static_cast<size_t>(n));
    } else {
        plain = bytes;
    }
    CIni ini;
    ini.Load(plain.data(), static_cast<int>(plain.size()));
    for (const auto& [name, section] : ini.Sections()) {
        std::printf("%s {\n", name.c_str());
        for (const CRecord& record : section.Records()) {
            std::string line;
            for (const auto& [k, v] : record.Pairs()) {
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
