// The addresses given with --server and --web-root, checked and brought to one form with
// libcurl's URL interface before the game builds every request on them. The game appends
// its own paths and queries, so anything that would bend those is refused: a scheme other
// than http or https (in any case), no host, a port outside 1 to 65535, user information,
// a query, a fragment, and control bytes, raw or percent-encoded; blanks and "," too (","
// separates the address from the destination in the download command).
#pragma once

#include <string>

namespace host {

// True with normalised set to the address in curl's form - scheme and host in lower case,
// ending with "/" - or false with problem saying what is wrong.
bool NormaliseServerUrl(const std::string& text, std::string& normalised, std::string& problem);

}  // namespace host
