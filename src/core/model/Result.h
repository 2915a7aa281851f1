#pragma once

#include <QString>

// Outcome of an operation that can be refused (an append to the tables, a read, a write, an
// import): ok, or the message the user is shown. A write the user cancelled is not ok and has no
// message.
struct Result {
    bool ok = true;
    QString message;
    bool cancelled = false;
    // Refused for what was asked, whatever the input holds: a front end's wrong usage.
    bool usage = false;
    explicit operator bool() const { return ok; }

    static Result Failure(const QString& text) { return {false, text, false}; }
    static Result Usage(const QString& text) { return {false, text, false, true}; }
    static Result Cancelled() { return {false, QString(), true}; }
};
