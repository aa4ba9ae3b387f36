/*
 * Serves the JSON API over HTTP by turning each route's request into a call on Service and writing
 * the returned Answer back. Connections run on a fixed set of threads fed by a bounded queue, so
 * handlers can call Service from several threads at once. Refusals by the library and exceptions
 * from handlers are also turned into JSON with an error code and a reason. bind() has to succeed
 * before run(), which then blocks until stop() is called from another thread.
 */
#include "server/http.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/service.h"

namespace server {

namespace {

// Connections waiting for a thread: at most `queued`; when full, the listening loop waits, so
// the kernel's backlog, not this process, holds what comes next.
class BoundedPool final : public httplib::TaskQueue {
public:
    // Both numbers are raised to at least 1: with a queue limit of 0 enqueue() would wait forever,
    // and with no threads no job would run. The threads start in the body, once all the members
    // they use exist.
    BoundedPool(int threads, int queued) : most_(std::size_t(std::max(1, queued))) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
    }
    ~BoundedPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(m_);
        // Also wakes on stopping_, or a caller blocked on a full queue would hang through
        // shutdown.
        room_.wait(lock, [&] { return jobs_.size() < most_ || stopping_; });
        if (stopping_) return;
        jobs_.push_back(std::move(fn));
        ready_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(m_);
            // The library shuts the queue down and the destructor does so again; the second call
            // finds no threads left and returns.
            if (stopping_ && threads_.empty()) return;
            stopping_ = true;
        }
        // Notifying and joining happen with the lock released, since the workers need it to take
        // the remaining jobs and leave.
        ready_.notify_all();
        room_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    void work() {
        for (;;) {
            // Declared outside the locked block so that the job runs, and is destroyed, without
            // holding the lock.
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(m_);
                ready_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
                if (jobs_.empty()) return;  // stopping, and nothing left to finish
                fn = std::move(jobs_.front());
                jobs_.pop_front();
                room_.notify_one();
            }
            fn();
        }
    }

    const std::size_t most_;
    std::mutex m_;
    std::condition_variable ready_, room_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

void send(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_content(a.body, "application/json");
}

// Short fixed codes for programs to test, beside the readable reason; a status not listed, such as
// 500, becomes "refused".
const char* statusCode(int status) {
    switch (status) {
        case 400:
            return "bad-request";
        case 404:
            return "not-found";
        case 405:
            return "method-not-allowed";
        case 408:
            return "timeout";
        case 413:
            return "body-too-large";
        case 414:
            return "uri-too-long";
        case 416:
            return "bad-range";
        default:
            return "refused";
    }
}

}  // namespace

struct HttpServer::Impl {
    // Held by reference, so the Service must outlive the server.
    Service& service;
    httplib::Server http;
};

HttpServer::HttpServer(Service& service, int threads, int queued) : impl_(new Impl{service, {}}) {
    httplib::Server& s = impl_->http;
    // The library calls this when it starts listening, then owns and deletes the pool.
    s.new_task_queue = [threads, queued] { return new BoundedPool(threads, queued); };
    s.set_payload_max_length(service.limits().maxBody);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    // A connection occupies one pool thread for as long as it stays open, so short idle time and a
    // cap on requests give the thread back to those waiting.
    s.set_keep_alive_timeout(2);
    s.set_keep_alive_max_count(100);
    // Answers go out at once: with Nagle's algorithm a short answer waits for the client's delayed ACK.
    s.set_tcp_nodelay(true);

    // The handlers capture `this`, so the HttpServer must stay at one address while it serves.
    s.Get("/v1", [this](const httplib::Request&, httplib::Response& res) { send(res, impl_->service.info()); });
    s.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, impl_->service.registerPlayer(req.body));
    });
    s.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, impl_->service.submitRun(req.body));
    });
    // The group takes a single path segment: "/v1/boards/a/b" matches no route and ends as a 404.
    s.Get(R"(/v1/boards/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> query;
        for (const auto& [k, v] : req.params) {
            // The library keeps repeated parameters, but the map holds one value per key, so
            // "?a=1&a=2" is refused rather than one value being picked silently.
            if (query.count(k)) {
                send(res, refusal(400, "bad-query", "\"" + k + "\" is given twice"));
                return;
            }
            query[k] = v;
        }
        send(res, impl_->service.board(req.matches[1], query));
    });
    // What no route answered, and what the library refused itself (a body too large, a bad
    // request line): a JSON reason like every other refusal.
    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // The library calls this for error statuses set by the routes and the exception handler
        // too; a body already written is kept.
        if (!res.body.empty()) return;
        std::string reason = res.status == 404   ? "there is no " + req.method + " " + req.path + " in this API (/v1)"
                             : res.status == 413 ? "the request body is larger than this server reads"
                                                 : "the request was refused (" + std::to_string(res.status) + ")";
        res.set_content(nlohmann::json{{"error", statusCode(res.status)}, {"reason", reason}}.dump(),
                        "application/json");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string why = "unknown error";
        try {
            // Rethrowing is how the type behind an exception_ptr is found; anything outside these
            // types keeps "unknown error".
            std::rethrow_exception(ep);
        } catch (const StoreError& e) {
            why = std::string("the database failed: ") + e.what();
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
        }
        res.status = 503;
        res.set_content(nlohmann::json{{"error", "unavailable"}, {"reason", why}}.dump(), "application/json");
    });
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const std::string& host, int port) {
    // With port 0 the system picks a free port, which is returned; failure gives -1 either way.
    if (port == 0) return impl_->http.bind_to_any_port(host);
    return impl_->http.bind_to_port(host, port) ? port : -1;
}

bool HttpServer::run() { return impl_->http.listen_after_bind(); }

void HttpServer::stop() { impl_->http.stop(); }

}  // namespace server
