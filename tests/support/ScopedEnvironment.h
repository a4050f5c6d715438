/*
 * Changes environment variables of the process for as long as the object lives, noting their
 * earlier state before a change and putting it back in the destructor.
 */
#pragma once

#include <map>
#include <optional>

#include <QByteArray>
#include <QtGlobal>

namespace dotshift::testing {

// Sets or unsets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value.has_value()) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }

    void Set(const char* name, const QByteArray& value)
    {
        Save(name);
        qputenv(name, value);
    }
    void Unset(const char* name)
    {
        Save(name);
        qunsetenv(name);
    }

private:
    void Save(const char* name)
    {
        // Only the first change of a name is saved: after Set to "1" and then to "2", the value
        // from before both comes back. nullopt marks a variable that was not set, which is then
        // unset again instead of left empty.
        if (saved_.count(name) == 0) {
            saved_[name] = qEnvironmentVariableIsSet(name)
                               ? std::optional<QByteArray>(qgetenv(name))
                               : std::nullopt;
        }
    }

    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

}  // namespace dotshift::testing
