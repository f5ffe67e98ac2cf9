// An environment variable set (or unset) for a while and then put back as it was. Only on the
// tests' first thread, with no other thread reading the environment meanwhile: setenv is not
// safe beside a getenv on another thread.
#ifndef TARVO_TESTS_SUPPORT_SCOPED_ENV_H
#define TARVO_TESTS_SUPPORT_SCOPED_ENV_H

#include <cstdlib>
#include <optional>
#include <string>

namespace scoped_env {

class ScopedEnv {
  public:
    // nullopt unsets the variable.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name) {
        if (const char* old = std::getenv(name)) {
            mOld = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(mOld); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(mName, value->c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }
    const char* mName;
    std::optional<std::string> mOld;
};

}  // namespace scoped_env

#endif
