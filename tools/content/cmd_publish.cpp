// duo-content publish: lays out the downloadable packages as the catalogue server serves
// them: one zip archive per package, its entries in a folder named after the package
// (level file, pictures, thumbnail), with its web page "NAME.page.html"; and the catalogue
// update "info.zip" with the published catalogue and every package's catalogue picture.
// Optionally also the more-games list "more.zip" (one "startitems.pkg" at its top) and the
// help page "faq.html".
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "command.h"
#include "io/args.h"
#include "io/packagepage.h"
#include "io/pixmap.h"
#include "io/recipe.h"
#include "io/sealed.h"
#include "io/zipwriter.h"

namespace {

constexpr const char* kUsage =
    "publish --recipe FILE --packages DIR --info DIR --out DIR [--more FILE] [--faq FILE]";

bool PublishPackage(const std::string& packages, const std::string& name, const std::string& out,
                    std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(packages + "/" + name, ec)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().filename().string());
        }
    }
    if (ec || files.empty()) {
        error = "no built package " + name + " under " + packages;
        return false;
    }
    std::sort(files.begin(), files.end());
    tool::ZipWriter zip(out + "/" + name + ".zip");
    for (const auto& f : files) {
        std::vector<uint8_t> bytes;
        if (!tool::ReadFileBytes(packages + "/" + name + "/" + f, bytes) ||
            !zip.Add(name + "/" + f, std::move(bytes))) {
            error = "cannot add " + f + " to " + name + ".zip";
            return false;
        }
    }
    if (!zip.Commit()) {
        error = "cannot write " + name + ".zip";
        return false;
    }
    return true;
}

// The more-games list as the start scene reads it from its storage folder's "More/".
bool PublishMore(const std::string& startItems, const std::string& out, std::string& error) {
    std::vector<uint8_t> bytes;
    tool::ZipWriter zip(out + "/more.zip");
    if (!tool::ReadFileBytes(startItems, bytes) || !zip.Add("startitems.pkg", std::move(bytes)) ||
        !zip.Commit()) {
        error = "cannot write more.zip from " + startItems;
        return false;
    }
    return true;
}

// The package's web page, with its catalogue picture from the --info folder.
bool PublishPage(const tool::PackageRecipe& package, const std::string& info,
                 const std::string& out, std::string& error) {
    std::vector<uint8_t> picture;
    if (!tool::ReadContent(info + "/" + package.name + ".jpg.cpt", picture) ||
        !tool::WriteFileText(out + "/" + tool::PackagePageFile(package.name),
                             tool::PackagePage(package, picture))) {
        error = "cannot write the page of " + package.name;
        return false;
    }
    return true;
}

bool PublishFaq(const std::string& page, const std::string& out, std::string& error) {
    std::error_code ec;
    std::filesystem::copy_file(page, out + "/faq.html",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + page + " to faq.html";
        return false;
    }
    return true;
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"recipe", "packages", "info", "out", "more", "faq"})) {
        return tool::Fail("publish: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Writes NAME.zip for every downloadable package of the recipe (from the built\n"
            "packages under --packages), its web page NAME.page.html, and info.zip with remotepackage.txt.cpt (the published\n"
            "catalogue of the downloadable packages) and NAME.jpg.cpt of every package (from\n"
            "--info) into --out.\n"
            "--more FILE also writes more.zip holding FILE as startitems.pkg (the\n"
            "more-games list), --faq FILE copies FILE as faq.html (the help page).\n",
            kUsage);
        return 0;
    }
    tool::Recipe recipe;
    std::string error;
    if (!args.Has("packages") || !args.Has("info") || !args.Has("out")) {
        return tool::Fail(std::string("publish: usage: ") + kUsage);
    }
    if (!tool::LoadRecipe(args.Get("recipe"), recipe, error)) {
        return tool::Fail("publish: " + error);
    }
    const std::string out = args.Get("out");
    for (const auto& p : recipe.packages) {
        if (!p.IsBuiltIn() && (!PublishPackage(args.Get("packages"), p.name, out, error) ||
                               !PublishPage(p, args.Get("info"), out, error))) {
            return tool::Fail("publish: " + error);
        }
    }
    tool::ZipWriter info(out + "/info.zip");
    // The game adds the built-in packages of its own catalogue to a downloaded one, so the
    // published catalogue lists only what can be downloaded; else they would show twice.
    const std::string list =
        tool::PackageListText(recipe, recipe.published, tool::ListOf::Downloadable);
    bool ok = info.Add("remotepackage.txt.cpt",
                       tool::SealContent(std::vector<uint8_t>(list.begin(), list.end())));
    for (const auto& p : recipe.packages) {
        std::vector<uint8_t> picture;
        const std::string name = p.name + ".jpg.cpt";
        ok = ok && tool::ReadFileBytes(args.Get("info") + "/" + name, picture) &&
             info.Add(name, std::move(picture));
    }
    if (!ok || !info.Commit()) {
        return tool::Fail("publish: cannot write info.zip");
    }
    if ((args.Has("more") && !PublishMore(args.Get("more"), out, error)) ||
        (args.Has("faq") && !PublishFaq(args.Get("faq"), out, error))) {
        return tool::Fail("publish: " + error);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("publish", kUsage, "lay out the catalogue server's archives", Run);
