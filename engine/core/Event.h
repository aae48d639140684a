// A list of callbacks that can be raised safely while listeners add or remove themselves.
#pragma once

#include <functional>
#include <vector>

namespace Engine {

template <class... Args> class Event {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Callback cb) {
        listeners.push_back({nextId, std::move(cb), false});
        return nextId++;
    }
    void Remove(int id) {
        for (auto& l : listeners)
            if (l.id == id) l.removed = true;
        if (raising == 0) Sweep();
    }
    void Clear() {
        for (auto& l : listeners) l.removed = true;
        if (raising == 0) Sweep();
    }
    // Calls every listener present when raising began and not removed since.
    void Invoke(Args... args) {
        ++raising;
        size_t count = listeners.size();
        for (size_t i = 0; i < count && i < listeners.size(); ++i) {
            if (listeners[i].removed) continue;
            Callback cb = listeners[i].callback;  // a copy: the listener may remove itself
            cb(args...);
        }
        if (--raising == 0) Sweep();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& l : listeners) n += l.removed ? 0 : 1;
        return n;
    }

private:
    struct Listener {
        int id;
        Callback callback;
        bool removed;
    };
    void Sweep() { std::erase_if(listeners, [](const Listener& l) { return l.removed; }); }
    std::vector<Listener> listeners;
    int nextId = 1;
    int raising = 0;
};

} // namespace Engine
