// The root of a displayed tree: the director runs one scene at a time and owns it while it
// runs. A scene covers the design space: content size = the director's design size, anchored
// at its bottom-left corner.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* Create();

    Scene();

protected:
    ~Scene() override = default;
};

}  // namespace engine
