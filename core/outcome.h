#pragma once

#include <string>
#include <utility>

// The result of an operation that can fail: success, or a reason fit to show
// a user. Reasons are sentences that end with a period, the system's too. A
// success may carry a caveat: what was done, but not all the way.
class Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::string reason) { return Outcome(sentence(std::move(reason)), std::string()); }
    static Outcome successWithCaveat(std::string caveat) { return Outcome(std::string(), sentence(std::move(caveat))); }

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    const std::string& caveat() const { return caveat_; }

private:
    Outcome() = default;
    Outcome(std::string reason, std::string caveat) : reason_(std::move(reason)), caveat_(std::move(caveat)) {}
    static std::string sentence(std::string text) {
        if (text.empty()) text = "Unknown error";
        if (text.back() != '.') text += '.';
        return text;
    }
    std::string reason_;
    std::string caveat_;
};
