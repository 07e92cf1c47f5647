// CSceneCallBack: where a scene reports that it is done. Every interactive scene holds one
// (the scene manager) and calls it once; the scene never learns which scene comes next. The
// code is a SceneCode's number.
#pragma once

#include <cstdint>

#include "ui/scenecode.h"

namespace engine {
class Scene;
}

// Not an owner: callbacks are never deleted through this interface.
class CSceneCallBack {
public:
    virtual void OnSceneEnd(engine::Scene* scene, int32_t code, int32_t param) = 0;

protected:
    ~CSceneCallBack() = default;
};
