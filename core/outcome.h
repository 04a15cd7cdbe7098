#pragma once

#include <string>
#include <utility>

// The result of an operation that can fail: success, or a reason fit to show
// a user. Reasons are sentences that end with a period, the system's too.
class Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::string reason) {
        if (reason.empty()) reason = "Unknown error";
        if (reason.back() != '.') reason += '.';
        return Outcome(std::move(reason));
    }

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    Outcome() = default;
    explicit Outcome(std::string reason) : reason_(std::move(reason)) {}
    std::string reason_;
};
