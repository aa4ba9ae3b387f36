#pragma once
// The online game service's transport on libcurl: requests are made one after
// another on a thread of the transport's own, so the game thread never waits
// for the network. Only the game's program links it (and only where libcurl
// is built; the web build has none).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "services/http_transport.h"

namespace clockhop {

namespace services {

class CurlTransport final : public HttpTransport {
public:
    // Seconds a connection may take to be made, and a whole request.
    static constexpr long kConnectSeconds = 3;
    static constexpr long kRequestSeconds = 15;
    // An answer longer than this is cut off and counted as none.
    static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

    CurlTransport();
    // Requests not yet begun are answered as not sent; the one being made is
    // let finish (its time is bounded by the timeouts above).
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void send(HttpRequest request, Answered answered) override;

private:
    struct Job {
        HttpRequest request;
        Answered answered;
    };
    void work();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace services

}  // namespace clockhop
