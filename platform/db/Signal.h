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
    using Slot = std::function<void(Args...)>;

    Signal() : slots_(std::make_shared<std::map<int, Slot>>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription connect(Slot slot)
    {
        const int id = next_++;
        (*slots_)[id] = std::move(slot);
        std::weak_ptr<std::map<int, Slot>> weak = slots_;
        return Subscription([weak, id] {
            if (auto slots = weak.lock())
                slots->erase(id);
        });
    }

    void emit(Args... args) const
    {
        // A slot may subscribe or unsubscribe others while being called: walk a snapshot of ids.
        const auto slots = slots_;
        std::vector<int> ids;
        ids.reserve(slots->size());
        for (const auto& entry : *slots)
            ids.push_back(entry.first);
        for (int id : ids) {
            auto it = slots->find(id);
            if (it != slots->end()) {
                Slot slot = it->second;
                slot(args...);
            }
        }
    }

private:
    std::shared_ptr<std::map<int, Slot>> slots_;
    int next_ = 0;
};

}  // namespace velmora::db
