/*
 * Delivers a message in two passes: matching observers are copied out, then each is called if
 * still registered. The copy lets OnMessageZ call Join or Leave without breaking the iteration; an
 * observer that joins meanwhile waits for the next message.
 */
#include "app/messagemgr.h"

#include <utility>
#include <vector>

CMessageMgr& CMessageMgr::Instance() {
    static CMessageMgr instance;
    return instance;
}

void CMessageMgr::Join(CMessageNotify* notify, int32_t id) {
    if (notify != nullptr) {
        // emplace leaves an existing entry untouched, so changing an id takes Leave and then Join.
        observers_.emplace(notify, id);
    }
}

void CMessageMgr::Leave(CMessageNotify* notify) {
    observers_.erase(notify);
}

void CMessageMgr::DispatchMessage(int32_t id, int32_t parameter, const std::string& text) {
    std::vector<CMessageNotify*> receivers;
    for (const auto& [notify, wanted] : observers_) {
        if (wanted == 0 || wanted == id) {
            receivers.push_back(notify);
        }
    }
    for (CMessageNotify* notify : receivers) {
        if (observers_.contains(notify)) {
            notify->OnMessageZ(id, parameter, text);
        }
    }
}
