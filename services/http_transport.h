#pragma once
// How the online game service reaches its server: one request at a time is
// handed over, and its answer comes back once, later, on whatever thread the
// transport works on. The game's own transport (services/curl_transport.h)
// sends it through libcurl on a thread of its own; tests give one that answers
// as they script it.
#include <functional>
#include <string>

namespace clockhop {

namespace services {

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;     // the whole address, "http://127.0.0.1:8080/v1/runs"
    std::string body;    // JSON, for a POST
};

struct HttpAnswer {
    // 0: the server was not reached (no connection, a timeout, a broken
    // answer); `error` says why. Otherwise the HTTP status and the body.
    int status = 0;
    std::string body;
    std::string error;
};

class HttpTransport {
public:
    using Answered = std::function<void(HttpAnswer)>;
    virtual ~HttpTransport() = default;
    // Starts the request and returns at once. `answered` is called exactly
    // once, from any thread, even when the request cannot be made; never
    // after the transport is destroyed.
    virtual void send(HttpRequest request, Answered answered) = 0;
};

}  // namespace services

}  // namespace clockhop
