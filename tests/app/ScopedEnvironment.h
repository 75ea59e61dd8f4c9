/*
 * Saves each variable's value the first time set or unset touches it, and restores all of them
 * when the object is destroyed. A variable changed several times in one test therefore gets back
 * the value it had before the first change.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace velmora::test {

// Sets and unsets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Copying is deleted, because two copies would each restore the same variables.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const std::string& value)
    {
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name)
    {
        remember(name);
        unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void remember(const char* name)
    {
        // Only the first call for a name stores a value; a later call would otherwise save the
        // test's own value.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            // nullopt marks a variable that did not exist, which the destructor unsets instead of
            // setting it to an empty value.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace velmora::test
