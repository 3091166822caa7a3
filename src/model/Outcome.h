#pragma once

#include <string>
#include <utility>

namespace brivon {

// Why an operation of the model failed, and the 1-based line of its input
// that the failure concerns (0 when it concerns no line).
struct Failure {
    int line = 0;
    std::string reason;

    // A failure that concerns no line of the input.
    static Failure Because(std::string reason) { return {0, std::move(reason)}; }

    // As the user reads it: "line N: reason", or the reason alone.
    std::string Message() const { return line > 0 ? "line " + std::to_string(line) + ": " + reason : reason; }

    friend bool operator==(const Failure&, const Failure&) = default;
};

// What an operation of the model produced, or why it failed: every model
// operation that can fail answers in this one shape.
template <typename T>
struct Outcome {
    Outcome(T produced) : ok(true), value(std::move(produced)) {}
    Outcome(Failure why) : failure(std::move(why)) {}

    bool ok = false;
    T value{};        // when ok
    Failure failure;  // when not
};

// An operation that produces nothing but may fail.
template <>
struct Outcome<void> {
    Outcome() : ok(true) {}
    Outcome(Failure why) : failure(std::move(why)) {}

    bool ok = false;
    Failure failure;  // when not ok
};

}  // namespace brivon
