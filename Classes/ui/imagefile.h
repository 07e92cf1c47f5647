// The naming rule that tells picture files from sprite-frame names: buttons, dialogs and
// scenes take either, and load a picture file (sealed, with ".cpt") or look a frame up in
// the loaded sheets depending on the name alone.
#pragma once

#include <string_view>

namespace fund {

// True when the name, ignoring letter case, ends with ".png", ".jpg" or ".jpeg", or with one
// of those followed by ".cpt". An extension without its dot, or one in the middle of the
// name, does not count.
bool IsImageFile(std::string_view name);

}  // namespace fund
