// CMessageMgr: dispatches the host's messages (the message entry point) to the observers
// that registered for their id. Observers are plain pointers, one entry each, ordered by
// address; each observer leaves before it is destroyed.
//
// CMessageNotify has no virtual destructor: observers are never deleted through it. An
// observer that has no other polymorphic base with a virtual destructor is declared final.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CMessageNotify {
public:
    virtual void OnMessageZ(int32_t id, int32_t parameter, const std::string& text) = 0;

protected:
    // Observers are never deleted through this interface.
    ~CMessageNotify() = default;
};

class CMessageMgr {
public:
    static CMessageMgr& Instance();

    // Registers the observer for one message id, 0 meaning every id. An observer already
    // registered keeps its first id.
    void Join(CMessageNotify* notify, int32_t id);
    void Leave(CMessageNotify* notify);

    // Calls every observer registered for this id or for 0; a message nobody wants is
    // dropped. An observer that leaves during the dispatch is not called afterwards.
    void DispatchMessage(int32_t id, int32_t parameter, const std::string& text);

private:
    CMessageMgr() = default;

    std::map<CMessageNotify*, int32_t> observers_;
};
