// duo-content lists: writes the package lists the game ships, from the recipe: the
// built-in list "package.txt" and the catalogue "Info/remotepackage.txt" (names ending in
// ".cpt" are sealed).
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/recipe.h"
#include "io/sealed.h"

namespace {

constexpr const char* kUsage = "lists --recipe FILE --builtin OUT --catalogue OUT";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"recipe", "builtin", "catalogue"})) {
        return tool::Fail("lists: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Writes the built-in packages' list and the shipped catalogue (all packages, with\n"
            "the recipe's catalogue version).\n",
            kUsage);
        return 0;
    }
    tool::Recipe recipe;
    std::string error;
    // The two output names are checked before the recipe is read, so an incomplete command line
    // gets the usage line rather than a complaint about the recipe.
    if (!args.Has("builtin") || !args.Has("catalogue")) {
        return tool::Fail(std::string("lists: usage: ") + kUsage);
    }
    if (!tool::LoadRecipe(args.Get("recipe"), recipe, error)) {
        return tool::Fail("lists: " + error);
    }
    // Both lists come from the same loaded recipe and carry the same version; only the selection
    // of packages differs. The catalogue asks for all packages, so the built-in ones are in it
    // too. If the second write fails, the new built-in list is already in place, and running the
    // command again brings the pair back in step.
    if (!tool::WriteContentText(
            args.Get("builtin"),
            tool::PackageListText(recipe, recipe.version, tool::ListOf::BuiltIn)) ||
        !tool::WriteContentText(args.Get("catalogue"),
                                tool::PackageListText(recipe, recipe.version, tool::ListOf::All))) {
        return tool::Fail("lists: cannot write the lists");
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("lists", kUsage, "write the built-in list and the shipped catalogue", Run);
