#pragma once
// The service over HTTP (cpp-httplib): the /v1 routes, limits on bodies, time
// and connections, and a JSON reason for every refusal.
#include <memory>
#include <string>

namespace server {

class Service;

class HttpServer {
public:
    // `threads` connections are served at once; up to `queued` more wait their turn, and past that
    // the server stops taking connections until one is done.
    HttpServer(Service& service, int threads, int queued);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0: a free one); the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when it could not.
    bool run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
