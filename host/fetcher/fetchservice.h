// The fetcher process's work: the transfers the game asks for on its socket (standard
// input), run with libcurl, their headers, bodies, progress and outcomes sent back as they
// come (fetchprotocol.h). It writes no file and keeps no state beyond its transfers; the
// game decides everything else. It ends when the game's end of the socket closes, or when
// the game sends what is not a request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "curlhandles.h"
#include "fetchprotocol.h"

namespace host {

class FetchService {
public:
    explicit FetchService(int socket);
    ~FetchService();
    FetchService(const FetchService&) = delete;
    FetchService& operator=(const FetchService&) = delete;

    // Serves until the game goes; the program's exit code.
    int Run();

private:
    struct Transfer;

    bool ReadRequests();
    bool Handle(const fetch::Frame& frame);
    void Start(uint32_t id, const fetch::StartRequest& request);
    void Cancel(uint32_t id);
    void Reap();
    void Send(fetch::Kind kind, uint32_t id, std::string_view payload);
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

    const int socket_;
    bool gone_ = false;  // the game's end closed, or a send failed
    fetch::FrameReader reader_{"SC"};
    CurlMulti multi_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace host
