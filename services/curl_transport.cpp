/*
 * Performs queued HTTP requests one at a time on a worker thread, reusing a single curl handle.
 * send adds a job under lock_ and wakes work, which takes it out, runs perform with the lock
 * released and calls the job's callback on the worker thread. The destructor sets stopping_, wakes
 * the worker and joins it; before ending, work answers the jobs still queued with an error.
 */
#include "services/curl_transport.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace clockhop {

namespace services {

namespace {

// libcurl's global start belongs to the process, so transports share this flag.
std::once_flag curlStarted;

struct Reading {
    std::string body;
    bool tooLong = false;
};

// libcurl calls this for each piece of the body. Returning less than it was given makes the
// transfer fail, and tooLong lets perform tell that from a network error. A body of exactly
// kMaxAnswerBytes still passes.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Reading*>(user);
    const std::size_t n = size * count;
    if (r->body.size() + n > CurlTransport::kMaxAnswerBytes) {
        r->tooLong = true;
        return 0;  // stops the transfer
    }
    r->body.append(data, n);
    return n;
}

HttpAnswer perform(CURL* curl, const HttpRequest& req) {
    HttpAnswer out;
    Reading reading;
    // Clears the previous request's options, such as a POST body, but keeps open connections for
    // reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CurlTransport::kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, CurlTransport::kRequestSeconds);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "clockhop");
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: application/json");
    if (req.method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this body, so req must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // A failed transfer keeps status 0 and drops any partial body. An HTTP error such as 404 is
    // not a failure here and goes on with its status.
    if (code != CURLE_OK) {
        out.error = reading.tooLong ? std::string("the answer was too long") : curl_easy_strerror(code);
        return out;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    out.status = int(status);
    out.body = std::move(reading.body);
    return out;
}

}  // namespace

CurlTransport::CurlTransport() {
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CurlTransport::send(HttpRequest request, Answered answered) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!stopping_) {
            jobs_.push_back({std::move(request), std::move(answered)});
            wake_.notify_one();
            return;
        }
    }
    HttpAnswer none;
    none.error = "the transport has closed";
    answered(std::move(none));
}

void CurlTransport::work() {
    CURL* curl = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before the queue is read, so waiting jobs are left for the closing loop
            // below.
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpAnswer a;
        if (curl)
            a = perform(curl, job.request);
        else
            a.error = "libcurl could not be started";
        if (job.answered) job.answered(std::move(a));
    }
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Taken out under the lock but answered without it, so a callback that calls send again
        // does not deadlock.
        left.swap(jobs_);
    }
    for (auto& job : left) {
        HttpAnswer none;
        none.error = "the transport has closed";
        if (job.answered) job.answered(std::move(none));
    }
    if (curl) curl_easy_cleanup(curl);
}

}  // namespace services

}  // namespace clockhop
