#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::db {

// Observers of a query or data source. A Subscription ends its observer when it goes out of scope,
// so a control that dies never hears from its data again.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (cancel_)
            std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

template <typename... Args>
class Signal {
public:
    using Observer = std::function<void(Args...)>;

    Signal() : observers_(std::make_shared<std::map<int, Observer>>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription connect(Observer observer)
    {
        const int id = next_++;
        (*observers_)[id] = std::move(observer);
        std::weak_ptr<std::map<int, Observer>> weak = observers_;
        return Subscription([weak, id] {
            if (auto observers = weak.lock())
                observers->erase(id);
        });
    }

    void send(Args... args) const
    {
        // An observer may subscribe or unsubscribe others while being called: walk a snapshot of ids.
        const auto observers = observers_;
        std::vector<int> ids;
        ids.reserve(observers->size());
        for (const auto& entry : *observers)
            ids.push_back(entry.first);
        for (int id : ids) {
            auto it = observers->find(id);
            if (it != observers->end()) {
                Observer observer = it->second;
                observer(args...);
            }
        }
    }

private:
    std::shared_ptr<std::map<int, Observer>> observers_;
    int next_ = 0;
};

}  // namespace velmora::db
