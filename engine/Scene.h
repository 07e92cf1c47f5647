// The root of a displayed tree: the director runs one scene at a time and owns it while it
// runs. A scene covers the design space: content size = the director's design size, anchored
// at its bottom-left corner.
//
// When a scene takes over, the pictures of the texture cache that nothing uses any more are
// let go, except those the new scene names in GetPicturesToKeep: what the scene that usually
// follows it shows, so that going there (and back) does not decode them again.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* Create();

    Scene();

    // Picture files (as TextureCache::AddImage takes them) kept cached while this scene runs.
    virtual std::vector<std::string> GetPicturesToKeep() const { return {}; }

protected:
    ~Scene() override = default;
};

}  // namespace engine
