// One client's connection to the catalogue server: it reads request heads, answers each
// with a published file (from memory, or sent from the file's descriptor) or a refusal, and
// keeps the connection for the next request. Nothing here blocks: the socket is
// non-blocking and the serving loop calls back when it is ready or a time has come.
//
// Times, all of them the server's timeout: a request's head must have come whole that long
// after its first byte; a connection waiting for its next request is closed after that
// long; so is one whose answer made no progress for that long (a client that stopped
// reading).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "publishedfiles.h"
#include "uniquefd.h"

namespace catalogue {

struct ServeContext {
    std::string appDir;         // the game's folder on the server
    long throttle = 0;          // bytes a second for every answer; 0: full speed
    int64_t timeoutMs = 10000;  // see above
    PublishedFiles* files = nullptr;
};

// What a serving loop knows of now, shared by its connections.
struct LoopClock {
    int64_t ms = 0;        // a steady clock
    std::string httpDate;  // the Date header's value
};

class Connection {
public:
    Connection(UniqueFd socket, std::string peer, const ServeContext& context,
               const LoopClock& clock);
    int Fd() const { return socket_.Get(); }
    // Reads, answers and writes as far as the socket allows; false once the connection
    // is to be closed.
    bool OnReady();
    // Called when WakeAt has come: a timeout, or the next piece of a throttled answer.
    bool OnTimer();
    int64_t WakeAt() const { return wakeAt_; }

private:
    enum class Step { Progress, Wait, Close };

    Step Receive();
    Step Send();
    Step SendSome(size_t headLeft, uint64_t want);
    bool TakeAllowance(uint64_t& want);
    void StartAnswer(const struct HttpRequest& request);
    void StartRefusal(const struct HttpRequest* request, int status, const std::string& reason,
                      const std::string& extra = "");
    void BeginHead(int status);
    void AddHeader(const char* name, const std::string& value);
    void EndHead();
    void FinishAnswer();
    void StartLinger();
    bool Drain();
    void Expect(int64_t deadline);

    UniqueFd socket_;
    std::string peer_;
    const ServeContext& context_;
    const LoopClock& clock_;

    std::string in_;  // received and not yet answered
    bool parsePending_ = false;
    int requests_ = 0;
    bool keepAlive_ = true;
    bool lingering_ = false;

    // The answer being sent: its head (with a refusal's short body), then the body.
    bool answering_ = false;
    std::string head_;
    size_t headSent_ = 0;
    std::shared_ptr<const FileVersion> version_;
    UniqueFd file_;  // the body's descriptor when the version is not in memory
    uint64_t bodyAt_ = 0;
    uint64_t bodyLeft_ = 0;
    uint64_t allowance_ = 0;  // of a throttled answer, until pieceAt_
    int64_t pieceAt_ = 0;

    int64_t deadline_ = 0;
    int64_t wakeAt_ = 0;
};

}  // namespace catalogue
