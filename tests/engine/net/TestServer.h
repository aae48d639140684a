// A local HTTP(S) server for the web client tests: routes are registered first, then Start() binds
// 127.0.0.1 on a free port and serves on its own thread until the server is destroyed.
#pragma once

#include "engine/net/WebClient.h"

#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestNet {

class TestServer {
public:
    TestServer() : server(std::make_unique<httplib::Server>()) {}
    TestServer(const std::string& certPath, const std::string& keyPath)
        : server(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str())), scheme("https") {}
    ~TestServer() {
        if (!thread.joinable()) return;
        server->stop();
        thread.join();
    }

    httplib::Server& Routes() { return *server; }

    void Start() {
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string Url(const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    std::unique_ptr<httplib::Server> server;
    std::string scheme = "http";
    int port = 0;
    std::thread thread;
};

// Holds handlers back until the test lets them go (or a safety limit passes, so a failing test
// cannot hang the server's shutdown).
class Gate {
public:
    void Wait() {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// Accepts one connection on 127.0.0.1, keeps the raw request head exactly as sent and answers 200 with
// an empty body. For checks the HTTP server library would hide (it drops empty header values).
class RawCapture {
public:
    RawCapture() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(listener, 1);
        thread = std::thread([this] { Serve(); });
    }
    ~RawCapture() {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // The request head up to and including the blank line; complete once the response arrived.
    std::string Head() {
        std::lock_guard lock(mutex);
        return head;
    }

private:
    void Serve() {
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) return;
        std::string received;
        char chunk[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            ssize_t count = ::recv(connection, chunk, sizeof(chunk), 0);
            if (count <= 0) break;
            received.append(chunk, static_cast<size_t>(count));
        }
        {
            std::lock_guard lock(mutex);
            head = received.substr(0, received.find("\r\n\r\n") + 4);
        }
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(connection, reply, sizeof(reply) - 1, 0);
        ::close(connection);
    }

    int listener = -1;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string head;
};

// Polls as a frame loop would until the operation is done; false if it never finishes.
inline bool PollUntilDone(Engine::WebClient& client, const Engine::WebOperation& operation) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!operation.IsDone() && std::chrono::steady_clock::now() < giveUp) {
        client.WaitForActivity(20);
        client.Poll();
    }
    // Once more so the completion callback of an operation finished by Cancel() runs.
    client.Poll();
    return operation.IsDone();
}

} // namespace TestNet
