/*
 * Runs one epoll loop that takes clients from the shared listener and drives their connections
 * until the server stops. Run sleeps until an event or the nearest deadline, refreshes clock_,
 * then passes each ready descriptor to Accept, to the wake-up read or to Serve. Readiness and
 * timers both go through Serve, which drops a finished connection and otherwise folds its deadline
 * into nextSweep_. The connection map and the clock have no lock, as they belong to the thread
 * inside Run; Wake is the call for other threads.
 */
#include "serverloop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace catalogue {

namespace {

constexpr int kEvents = 256;
constexpr int kAcceptsPerTurn = 64;
// Out of descriptors, accepting waits this long rather than spin on the waiting client.
constexpr int64_t kListenPauseMs = 100;
constexpr int kMaxLoops = 64;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string PeerName(const sockaddr_storage& address) {
    // The "-" stays when the address is of neither family, so the name is not empty.
    char text[INET6_ADDRSTRLEN] = "-";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

}  // namespace

int AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks about the calling thread. A failed call counts as one CPU, which still gives a
    // working server.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count < 1 ? 1 : (count > kMaxLoops ? kMaxLoops : count);
}

ServerLoop::ServerLoop(int listener, const ServeContext& context)
    : listener_(listener),
      context_(context),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // If either descriptor could not be made, listening_ stays false and IsReady reports the
    // failure.
    if (epoll_ && wake_) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_.Get();
        ::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wake_.Get(), &event);
        Listen(true);
    }
}

void ServerLoop::Listen(bool on) {
    // Every loop waits on the one listening socket; EPOLLEXCLUSIVE wakes one of them for a
    // new client instead of all.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.fd = listener_;
    // Records what the epoll set really holds: a failed add leaves false, a failed removal leaves
    // true.
    listening_ =
        ::epoll_ctl(epoll_.Get(), on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener_, &event) == 0 ? on
                                                                                              : !on;
}

// The eventfd keeps its count until it is read, so a wake-up sent before the loop sleeps is not
// lost. Set stopping first, or the loop wakes, sees it unset and sleeps again.
void ServerLoop::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
}

void ServerLoop::Tick() {
    // Deadlines use the steady clock, so setting the system time does not move them; only the HTTP
    // date follows the wall clock, and it is formatted at most once a second.
    clock_.ms = SteadyMs();
    const int64_t second = static_cast<int64_t>(std::time(nullptr));
    if (second != dateSecond_) {
        dateSecond_ = second;
        clock_.httpDate = FormatHttpDate(second);
    }
}

void ServerLoop::Run(const std::atomic<bool>& stopping) {
    epoll_event events[kEvents];
    Tick();
    while (!stopping) {
        int64_t wakeAt = nextSweep_;
        if (!listening_) {
            wakeAt = std::min(wakeAt, listenAgainAt_);
        }
        // With no deadline the wait is -1, which blocks until an event. Otherwise it is the time
        // left: a deadline at 5250 with the clock at 5000 waits 250 ms, and one already past waits
        // 0. The 60000 cap keeps the cast to int in range; waking early only computes the wait
        // again.
        const int64_t wait = wakeAt == INT64_MAX ? -1 : std::max<int64_t>(0, wakeAt - clock_.ms);
        const int n = ::epoll_wait(epoll_.Get(), events, kEvents,
                                   static_cast<int>(std::min<int64_t>(wait, 60000)));
        Tick();
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_) {
                Accept();
            } else if (fd == wake_.Get()) {
                // The read resets the counter. The event is level-triggered, so without it every
                // later epoll_wait would return at once.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake_.Get(), &count, sizeof count);
            } else {
                Serve(fd, false);
            }
        }
        if (!listening_ && clock_.ms >= listenAgainAt_) {
            Listen(true);
        }
        if (clock_.ms >= nextSweep_) {
            Sweep();
        }
    }
}

void ServerLoop::Accept() {
    // The limit lets existing connections have their turn during a burst. Clients still queued are
    // reported again, since the listener is level-triggered.
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        UniqueFd socket(::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length,
                                  SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting client keeps the listener readable, so it leaves the epoll set until
                // Run adds it back after the pause.
                Listen(false);
                listenAgainAt_ = clock_.ms + kListenPauseMs;
            }
            return;
        }
        // Without it the last piece of every answer on a kept connection waits for the
        // client's delayed acknowledgement.
        const int yes = 1;
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const int fd = socket.Get();
        epoll_event event{};
        // Both directions are registered once and edge-triggered: an event marks a change, so
        // OnReady has to continue until the socket would block.
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        event.data.fd = fd;
        if (::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &event) != 0) {
            continue;
        }
        connections_[fd] =
            std::make_unique<Connection>(std::move(socket), PeerName(address), context_, clock_);
        // Served at once, for a request that may already be there and to bring the new
        // connection's deadline into nextSweep_.
        Serve(fd, false);
    }
}

void ServerLoop::Serve(int fd, bool timer) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) {
        return;
    }
    Connection& connection = *it->second;
    if (!(timer ? connection.OnTimer() : connection.OnReady())) {
        connections_.erase(it);  // closing the socket takes it out of the epoll set
        return;
    }
    nextSweep_ = std::min(nextSweep_, connection.WakeAt());
}

void ServerLoop::Sweep() {
    // Reset before the due connections are served, because Serve lowers it again for those that
    // stay open.
    nextSweep_ = INT64_MAX;
    std::vector<int> due;
    for (const auto& [fd, connection] : connections_) {
        if (connection->WakeAt() <= clock_.ms) {
            due.push_back(fd);
        } else {
            nextSweep_ = std::min(nextSweep_, connection->WakeAt());
        }
    }
    // Served from a separate list, since Serve may erase from the map and that would invalidate
    // the iterator of the loop above.
    for (const int fd : due) {
        Serve(fd, true);
    }
}

}  // namespace catalogue
