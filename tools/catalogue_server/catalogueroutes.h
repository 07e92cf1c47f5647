// Where the game's four addresses lead in a published catalogue folder. Only these fixed
// file names, and packages named as the game would name them, can be reached: nothing
// else of the folder or of the machine.
#pragma once

#include <string>

#include "httprequest.h"

namespace catalogue {

struct Route {
    int status = 200;       // 200: answer with the file; 400 or 404: refuse
    std::string file;       // the published file's name, for 200
    const char* type = "";  // its content type
    std::string reason;     // a refusal's one-line body
};

// Where a request leads; appDir is the game's folder on the server ("" for none).
Route RouteRequest(const HttpRequest& request, const std::string& appDir);

}  // namespace catalogue
