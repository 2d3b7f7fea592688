// VLError: the exception of a broken precondition. Its text begins
// "ERROR : " followed by the module, the operation and the problem.
#pragma once

#include <stdexcept>
#include <string>

namespace vl {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message)
        : std::runtime_error(message.rfind("ERROR : ", 0) == 0 ? message : "ERROR : " + message) {}

    // A failure whose text is fixed word for word and carries no "ERROR : "
    // prefix of its own (callers and stored reports compare it exactly).
    static Error exact(const std::string& text) { return Error(text, Exact{}); }

private:
    struct Exact {};
    Error(const std::string& text, Exact) : std::runtime_error(text) {}
};

}  // namespace vl
