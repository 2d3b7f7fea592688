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
};

}  // namespace vl
