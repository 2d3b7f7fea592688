// VLTracker: a set of tokens held on an object; the object counts as locked
// (tracked) while the set is not empty. Tokens are texts, numbers or objects;
// an object token is held weakly and lapses when the object ceases to exist.
// Tracking twice with one token, or untracking a token that holds nothing, is
// an error in debug builds and ignored in release builds. Not counted: one
// untrack releases a token whatever happened before.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vl {

class VLTracker {
public:
    class Token {
    public:
        Token(std::string text) : value_(std::move(text)) {}
        Token(const char* text) : value_(std::string(text)) {}
        Token(double number) : value_(number) {}
        Token(int number) : value_(static_cast<double>(number)) {}
        template <class T>
        Token(const std::shared_ptr<T>& object) : value_(std::weak_ptr<const void>(object)) {}

        bool lapsed() const;
        bool sameAs(const Token& other) const;
        std::string describe() const;

    private:
        std::variant<std::string, double, std::weak_ptr<const void>> value_;
    };

    explicit VLTracker(bool debug = false) : debug_(debug) {}
    void setDebug(bool debug) { debug_ = debug; }

    void track(const Token& token);
    void untrack(const Token& token);
    bool isTracked() const;
    bool isTrackedBy(const Token& token) const;

private:
    void dropLapsed() const;

    bool debug_;
    mutable std::vector<Token> tokens_;
};

}  // namespace vl
