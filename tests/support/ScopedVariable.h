/*
 * Sets or unsets an environment variable on construction and puts its earlier state back on
 * destruction.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// An environment variable set (or unset) for a test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        // Copied at once, because the pointer from getenv may go stale when the environment
        // changes.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        // An empty m_old means the variable was unset, which differs from set to empty text.
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
