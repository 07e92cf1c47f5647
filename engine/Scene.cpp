/*
 * Builds an autoreleased scene node sized to the director's window size.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::Create() {
    return CreateAutoreleased<Scene>();
}

Scene::Scene() {
    SetContentSize(Director::Instance().GetWinSize());
}

}  // namespace engine
